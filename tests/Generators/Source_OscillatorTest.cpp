/*
 * Checks Source_Oscillator through rendered frames and through its two parameters, ratio (id 100)
 * and pulsewidth (id 101). Waveforms are compared with their formulas at sample points, by
 * counting wraps or by measuring the share of high samples. The parameter tests cover listing,
 * clamping, the loss of the width sweep once a width is set, and mutation around the values given
 * to the constructor.
 */
#include "Generators/Source_Oscillator.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
constexpr double twoPi = 6.283185307179586;
const auto render = orvane::test::renderGeneratorFrame;

/** Counts the wraps of a rising ramp: runs of steep falling steps count once. */
int countFallingJumps (const float* x, int n)
{
    int jumps = 0;
    bool falling = false;

    for (int i = 1; i < n; ++i)
    {
        // A band-limited wrap may spread its fall of about 2 over several neighbouring samples.
        // Remembering whether the previous step was steep counts such a run as one jump.
        const auto steep = x[i] - x[i - 1] < -0.3f;
        jumps += steep && ! falling ? 1 : 0;
        falling = steep;
    }

    return jumps;
}
} // namespace

TEST (Source_Oscillator, WaveformsFollowTheirDefinitions)
{
    {
        SCOPED_TRACE ("sine: two cycles at ratio 2");
        Source_Oscillator sine (Source_Oscillator::Sine, 0.5f, 0.5f, 2.0f);
        const auto frame = render (sine, 0.0f);
        // The odd step of 97 shares no factor with 2048, so the checked samples fall at varied
        // phases of the cycle.
        for (int i = 0; i < frameSize; i += 97)
            EXPECT_NEAR (frame.getSample (0, i), std::sin (twoPi * 2.0 * i / frameSize), 2.0e-6);
    }
    {
        SCOPED_TRACE ("saw: rises from -1 to +1 once per cycle, band-limited at the wrap");
        Source_Oscillator saw (Source_Oscillator::Saw, 0.5f, 0.5f, 3.0f);
        const auto frame = render (saw, 0.0f);
        // Sample 100 is well away from a wrap, so the plain ramp holds: the phase is 300 / 2048 =
        // 0.1465 and the value about -0.707.
        EXPECT_NEAR (frame.getSample (0, 100), 2.0f * (3.0f * 100.0f / frameSize) - 1.0f, 1.0e-5f);
        EXPECT_FLOAT_EQ (frame.getSample (0, 0), 0.0f);   // the residual meets the jump halfway
        EXPECT_EQ (countFallingJumps (frame.getReadPointer (0), frameSize), 3);   // the first one straddles the frame start
    }
    {
        SCOPED_TRACE ("triangle: +1 at the cycle start, -1 halfway");
        Source_Oscillator triangle (Source_Oscillator::Triangle, 0.5f, 0.5f, 1.0f);
        const auto frame = render (triangle, 0.0f);
        EXPECT_FLOAT_EQ (frame.getSample (0, 0), 1.0f);
        EXPECT_FLOAT_EQ (frame.getSample (0, frameSize / 2), -1.0f);
        EXPECT_FLOAT_EQ (frame.getSample (0, frameSize / 4), 0.0f);
    }
    {
        SCOPED_TRACE ("square: the pulse width sweeps from start to end");
        Source_Oscillator square (Source_Oscillator::Square, 0.75f, 0.25f, 1.0f);

        // The width moves linearly with the position: halfway between 0.75 and 0.25 it is 0.5, or
        // about 1024 high samples. The tolerance allows two samples of error at the edges.
        for (const auto& [position, width] : std::array<std::pair<float, float>, 3> { { { 0.0f, 0.75f }, { 0.5f, 0.5f }, { 1.0f, 0.25f } } })
        {
            const auto frame = render (square, position);
            int high = 0;
            for (int i = 0; i < frameSize; ++i)
                high += frame.getSample (0, i) > 0.0f ? 1 : 0;
            EXPECT_NEAR ((float) high / frameSize, width, 2.0f / frameSize);
        }
    }
    {
        SCOPED_TRACE ("unknown waveform: silence");
        Source_Oscillator other (7, 0.5f, 0.5f, 1.0f);
        // Filled with ones instead of using the render helper, which clears its buffer first; only
        // then does a silent result prove that the oscillator itself wrote the zeros.
        auto buffer = juce::AudioBuffer<float> (1, frameSize);
        for (int i = 0; i < frameSize; ++i)
            buffer.setSample (0, i, 1.0f);
        other.renderFrame (0.3f, buffer);
        EXPECT_EQ (buffer.getMagnitude (0, 0, frameSize), 0.0f);
        EXPECT_EQ (other.getName(), "Oscillator");
    }
}

TEST (Source_Oscillator, ParametersAreListedByWaveformButAcceptedByAll)
{
    for (int waveform = 0; waveform < 4; ++waveform)
    {
        SCOPED_TRACE (waveform);
        Source_Oscillator oscillator (waveform, 0.5f, 0.5f, 1.0f);
        // Only the square lists its pulse width, yet the snapshot and the key lookup include it
        // for each of the four waveforms, so a stored width survives on a sine too.
        EXPECT_EQ (oscillator.getParameterInfos().size(), waveform == Source_Oscillator::Square ? 2u : 1u);
        EXPECT_EQ (oscillator.getParameterSnapshot().size(), 2u);
        EXPECT_EQ (oscillator.getParameterIdForKey ("pulsewidth"), 101);

        oscillator.setParameter ("pulsewidth", 0.3f);
        EXPECT_FLOAT_EQ (oscillator.getParameterById (101), 0.3f);
    }
}

TEST (Source_Oscillator, SettersClampAndCollapseTheSweep)
{
    // Ratio is held within 0.1 .. 8 and pulse width within 0.05 .. 0.95. A negative ratio goes to
    // the lower limit and is not mirrored.
    struct Case { const char* key; int id; float value; float expected; };
    const std::array<Case, 6> cases { {
        { "ratio", 100, 20.0f, 8.0f },
        { "ratio", 100, 0.0f, 0.1f },
        { "ratio", 100, -5.0f, 0.1f },
        { "pulsewidth", 101, 1.0f, 0.95f },
        { "pulsewidth", 101, 0.0f, 0.05f },
        { "pulsewidth", 101, 0.4f, 0.4f },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + juce::String (c.value));
        // Two separate oscillators, so that the key path and the id path each start from the
        // constructor's values and cannot hide a failure of the other.
        Source_Oscillator byKey (Source_Oscillator::Square, 0.75f, 0.25f, 1.0f);
        Source_Oscillator byId (Source_Oscillator::Square, 0.75f, 0.25f, 1.0f);
        byKey.setParameter (c.key, c.value);
        byId.setParameterById (c.id, c.value);
        EXPECT_FLOAT_EQ (byKey.getParameter (c.key), c.expected);
        EXPECT_FLOAT_EQ (byId.getParameterById (c.id), c.expected);
    }

    // After "pulsewidth" the sweep is gone: both ends of the table carry the same width.
    Source_Oscillator square (Source_Oscillator::Square, 0.75f, 0.25f, 1.0f);
    square.setParameter ("pulsewidth", 0.5f);
    const auto first = render (square, 0.0f);
    const auto last = render (square, 1.0f);
    for (int i = 0; i < frameSize; i += 31)
        EXPECT_EQ (first.getSample (0, i), last.getSample (0, i));

    // A NaN compares false with both limits, so clamping alone would let it through; the setter
    // has to ignore it and keep the ratio of 1.
    square.setParameter ("ratio", std::nanf (""));
    EXPECT_FLOAT_EQ (square.getParameter ("ratio"), 1.0f);
}

TEST (Source_Oscillator, MutationStaysAroundTheConstructionValues)
{
    Source_Oscillator square (Source_Oscillator::Square, 0.5f, 0.5f, 2.0f);
    square.setParameter ("ratio", 6.0f);
    square.setParameter ("pulsewidth", 0.9f);

    // With amount 0 the result is the constructor's 2.0 and 0.5, not the 6.0 and 0.9 set just
    // before.
    square.mutate (0.0f);
    EXPECT_FLOAT_EQ (square.getParameter ("ratio"), 2.0f);
    EXPECT_FLOAT_EQ (square.getParameter ("pulsewidth"), 0.5f);

    // Mutation is random, so the bounds are tried many times. Each run starts again from the
    // constructor's values; if the changes accumulated, the parameters could drift past these
    // limits.
    for (int run = 0; run < 50; ++run)
    {
        square.mutate (1.0f);
        EXPECT_LE (std::abs (square.getParameter ("ratio") - 2.0f), 0.22f);
        EXPECT_LE (std::abs (square.getParameter ("pulsewidth") - 0.5f), 0.44f);
    }
}
