/*
 * Checks the phase filter in two ways: by asking the model for its stage count, feedback and
 * magnitude, and by running a sine or noise through it and measuring the samples that come out.
 * Each model is prepared before it gets parameters or audio. The audio tests compare the output
 * with itself, with a second model or with a fixed limit, so no stored reference is needed.
 */
#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/PhaseFilterModel.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
using namespace orvane::test;
using ORVANEFilters::PhaseFilterModel;

TEST (PhaseFilterModel, CharacterSetsStagesAndTheFeedbackCeiling)
{
    struct Case { int character, stages; float feedbackAtFullResonance; };
    // Character 7 lies beyond 0 to 3 and must give the same four stages and 0.98 ceiling as
    // character 1.
    const Case cases[] = { { 0, 2, 0.98f }, { 1, 4, 0.98f }, { 2, 6, 0.96f }, { 3, 8, 0.94f }, { 7, 4, 0.98f } };

    for (const auto& c : cases)
    {
        PhaseFilterModel model;
        model.prepare ({ 48000.0, 64, 2 });
        model.setParameters (1000.0f, 1.0f, 0.0f, c.character, 440.0f);
        EXPECT_EQ (model.getStageCount(), c.stages) << c.character;
        EXPECT_FLOAT_EQ (model.getFeedback(), c.feedbackAtFullResonance) << c.character;

        // At the cutoff every stage turns the phase by half a cycle and the even chain passes
        // the signal unchanged, so only the feedback's one-sample delay is left in the loop:
        // 1 / |1 - feedback e^(-j w)|, well below 1 / (1 - feedback).
        const auto loop = 1.0 - (double) c.feedbackAtFullResonance * std::polar (1.0, -juce::MathConstants<double>::twoPi * 1000.0 / 48000.0);
        // For feedback 0.98, w = 0.1309 and |1 - 0.98 e^(-j w)| is about 0.131, so the expected
        // gain is about 7.6, not 50.
        EXPECT_NEAR (model.getMagnitudeForFrequency (1000.0, 48000.0), 1.0 / std::abs (loop), 1.0e-3);
    }
}

// A stage-count change fades between the two chains over 30 ms instead of jumping.
TEST (PhaseFilterModel, ChangesItsStageCountWithoutAClick)
{
    constexpr double rateHz = 48000.0;
    constexpr int block = 64;
    PhaseFilterModel model;
    model.prepare ({ rateHz, block, 2 });
    model.reset();

    const auto input = makeSine (220.0, rateHz, block * 200, 0.5f);
    juce::AudioBuffer<float> buffer (2, block);
    std::vector<float> out;
    // The second flag starts true so that the test fails if the later check is never reached.
    bool crossfadingAfterSwitch = false, crossfadingLater = true;

    for (int b = 0; b < 200; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (input.data() + b * block, block, buffer.getWritePointer (ch));

        model.setParameters (900.0f, 0.6f, 0.0f, b < 100 ? 1 : 3, 440.0f);
        model.process (juce::dsp::AudioBlock<float> (buffer));
        out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);

        if (b == 100)
            crossfadingAfterSwitch = model.isCrossfading();

        // The fade lasts 1440 samples, 22.5 blocks, so this is block 123. By its end 24 blocks, or
        // 1536 samples, have passed since the switch.
        if (b == 100 + (int) (0.03 * rateHz) / block + 1)
            crossfadingLater = model.isCrossfading();
    }

    // Each step looks back one sample, so from must be at least 1. Starting at a block boundary
    // includes the jump into that block.
    const auto largestStep = [&out] (size_t from, size_t to)
    {
        float step = 0.0f;

        for (auto i = from; i < to; ++i)
            step = std::max (step, std::abs (out[i] - out[i - 1]));

        return step;
    };

    // The steady windows leave out the start-up and the fade, on both stage counts.
    const auto steady = std::max (largestStep (50 * block, 100 * block), largestStep (150 * block, 200 * block));
    const auto aroundSwitch = largestStep (100 * block, 130 * block);
    EXPECT_TRUE (crossfadingAfterSwitch);
    EXPECT_FALSE (crossfadingLater);
    EXPECT_LE (aroundSwitch, 1.5f * steady);
}

TEST (PhaseFilterModel, ProcessesOnlyTheFirstChannelOfAMonoBlockAndMatchesStereo)
{
    const auto input = makeNoise (256, 0.5f, 4);
    const ModelSettings settings { 1500.0f, 0.8f, 0.3f, 2 };

    PhaseFilterModel stereo, mono;
    stereo.prepare ({ 44100.0, 256, 2 });
    mono.prepare ({ 44100.0, 256, 2 });
    const auto expected = renderThrough (stereo, settings, input, 64, 0, 2);
    const auto actual = renderThrough (mono, settings, input, 64, 0, 1);
    EXPECT_EQ (expected, actual);
}

// Below drive 0.01 the filter stays linear; above it every output sample is saturated.
TEST (PhaseFilterModel, SaturatesOnlyAboveDriveOneHundredth)
{
    const auto loud = makeSine (300.0, 48000.0, 4800, 4.0f);

    for (auto [drive, limited] : { std::pair { 0.01f, false }, std::pair { 0.02f, true } })
    {
        PhaseFilterModel model;
        model.prepare ({ 48000.0, 480, 2 });
        const auto out = renderThrough (model, { 1000.0f, 0.0f, drive, 1 }, loud, 480);
        // The first half is skipped to let the filter settle. The comparison is by magnitude, so a
        // negative peak counts too.
        const auto peak = std::abs (*std::max_element (out.begin() + 2400, out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
        // The equality works both ways: at drive 0.01 the peak must exceed 1, and at 0.02 it must
        // not.
        EXPECT_EQ (peak <= 1.0f, limited) << drive;
    }
}

} // namespace
