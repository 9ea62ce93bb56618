/*
 * Checks the frame operations of MutationFrameBuffer on tiny frames of four samples, where each
 * expected value can be worked out by hand. flatFrames builds a buffer from one value per frame
 * and firstSamples reads it back, so a whole buffer can be compared as a short list.
 */
#include "Generators/MutationFrameBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using namespace ORVANE::Generators;

namespace
{
/** Frames of length 4: frame f holds the value values[f] in every sample. */
MutationFrameBuffer flatFrames (std::initializer_list<float> values)
{
    MutationFrameBuffer buffer;
    for (auto v : values)
        buffer.samples.insert (buffer.samples.end(), 4, v);
    return buffer;
}

// Looks at one sample in four, so it describes a buffer fully only while its frames are flat.
std::vector<float> firstSamples (const MutationFrameBuffer& buffer)
{
    std::vector<float> firsts;
    for (size_t i = 0; i < buffer.samples.size(); i += 4)
        firsts.push_back (buffer.samples[i]);
    return firsts;
}
} // namespace

TEST (MutationFrameBuffer, ResampleInterpolatesBetweenWholeFrames)
{
    auto three = flatFrames ({ 0.0f, 1.0f, 4.0f });
    // Five frames over three are read at 0, 0.5, 1, 1.5 and 2; at 1.5 the result is halfway
    // between 1 and 4, which is 2.5.
    three.resampleFrames ({}, 5, 4);
    EXPECT_EQ (firstSamples (three), (std::vector<float> { 0.0f, 0.5f, 1.0f, 2.5f, 4.0f }));

    auto one = flatFrames ({ 3.0f });
    one.resampleFrames ({}, 3, 4);
    EXPECT_EQ (firstSamples (one), (std::vector<float> { 3.0f, 3.0f, 3.0f }));

    // Two samples do not make up one frame of four, so there is nothing to resample and the
    // reference is used instead.
    MutationFrameBuffer tooShort ({ 1.0f, 2.0f });
    tooShort.resampleFrames (flatFrames ({ 7.0f, 8.0f }), 2, 4);
    EXPECT_EQ (firstSamples (tooShort), (std::vector<float> { 7.0f, 8.0f })) << "takes the reference";
}

TEST (MutationFrameBuffer, RmsMatchPullsTowardTheReferenceWithinItsRatio)
{
    const auto reference = flatFrames ({ 1.0f, 1.0f, 0.0f, 1.0f });
    auto frames = flatFrames ({ 0.5f, 0.01f, 0.0f, 0.0f });
    frames.matchFrameRms (reference, 4, 3.0f, 0.5f);

    // ratio 2 halfway: x1.5; ratio 100 limited to 3, halfway: x2; silent both: kept; silent own: copied.
    EXPECT_EQ (firstSamples (frames), (std::vector<float> { 0.75f, 0.02f, 0.0f, 1.0f }));

    // One frame against four: when the sizes differ the buffer is left as it was, even at full
    // strength.
    auto mismatched = flatFrames ({ 0.5f });
    mismatched.matchFrameRms (reference, 4, 3.0f, 1.0f);
    EXPECT_EQ (firstSamples (mismatched), std::vector<float> { 0.5f });
}

TEST (MutationFrameBuffer, FinishingLimitsFramesOrTheWholeBufferByMode)
{
    const auto reference = flatFrames ({ 0.5f, 0.5f });

    auto generated = flatFrames ({ 2.0f, 0.5f });
    // The first frame becomes 2, -2, 2, 2 with mean 1; removing the mean gives 1, -3, 1, 1, so the
    // negative sample sets the peak.
    generated.samples[1] = -2.0f;
    // A single infinity would make the mean infinite and spoil the whole frame, so it has to be
    // replaced before the mean is taken.
    generated.samples[6] = std::numeric_limits<float>::infinity();
    generated.finishModeOutput (reference, 4, 5);
    EXPECT_NEAR (std::abs (generated.samples[1]), MutationFrameBuffer::framePeakCeiling, 1.0e-6f) << "peak 3 after the mean";
    EXPECT_TRUE (std::all_of (generated.samples.begin(), generated.samples.end(), [] (float x) { return std::isfinite (x); }));
    EXPECT_NEAR (std::accumulate (generated.samples.begin() + 4, generated.samples.end(), 0.0f), 0.0f, 1.0e-6f) << "mean removed";

    // Modes 0..2: only a buffer peaking above 4 is scaled, to peak 2.
    auto folded = flatFrames ({ 3.0f, 8.0f });
    folded.finishModeOutput (reference, 4, 2);
    // One gain of 2 / 8 applies to both frames, which keeps their relative level: 3 becomes 0.75.
    // The mean stays, or these flat frames would vanish.
    EXPECT_EQ (firstSamples (folded), (std::vector<float> { 0.75f, 2.0f }));

    auto mild = flatFrames ({ 3.0f, -3.9f });
    mild.finishModeOutput (reference, 4, 0);
    EXPECT_EQ (firstSamples (mild), (std::vector<float> { 3.0f, -3.9f }));

    EXPECT_FLOAT_EQ (measureRms (std::vector<float> { 3.0f, -4.0f }.data(), 2), std::sqrt (12.5f));
    EXPECT_EQ (measureRms (nullptr, 3), 0.0f);
}
