/*
 * Runs the Distortion module on whole stereo buffers and compares its output, sample by sample or
 * as a measured gain, with closed-form curves. The fixture's constructor writes lane 0 of a
 * snapshot, hands it to the module and then prepares it, so a test that edits the snapshot
 * afterwards has to call update() before it runs audio. Held samples and mix ramps live on in the
 * module between runs, which is why the table-driven tests build a new fixture for each case and
 * the mix ramp test keeps one.
 */
#include "FX/Modules/Distortion.h"
#include "FxModuleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using orvane::test::measureGainDb;
using orvane::test::processInBlocks;

namespace
{
constexpr double sampleRate = 48000.0;

/** A prepared Distortion reading lane 0 of its own snapshot; the tone is flat and the mix full
    unless a test says otherwise.
*/
struct DistortionFixture
{
    Distortion distortion;
    ParameterSnapshot snapshot;

    DistortionFixture (int algorithm, float driveDb = 0.0f, float mix = 1.0f)
    {
        auto& s = snapshot.fxSlots;
        s.distAlgo[0] = algorithm;
        s.distDrive[0] = driveDb;
        s.distMix[0] = mix;
        s.distTone[0] = 0.5f;
        // At 16 bits one BitCrush step is 1/65535, so the hold tests can compare held samples
        // within a single step.
        s.distBitDepth[0] = 16.0f;
        // Parameters go in before prepare() so that the mixer starts at the requested mix. The
        // other way round, the first 50 ms could be a mix ramp, and comparisons from sample 0
        // would fail.
        distortion.updateParameters (snapshot);
        distortion.prepare ({ sampleRate, 512, 2 });
    }

    void update() { distortion.updateParameters (snapshot); }

    /** Runs one stereo block holding the same samples on both channels; returns channel 1. */
    std::vector<float> run (const std::vector<float>& input)
    {
        juce::AudioBuffer<float> buffer (2, (int) input.size());
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data(), (int) input.size());

        processInBlocks (distortion, buffer, 512);
        // The pointer pair selects the vector's range constructor, so the result is a copy that
        // outlives the local buffer.
        return { buffer.getReadPointer (1), buffer.getReadPointer (1) + input.size() };
    }
};

// Both ends are included, hence the division by length - 1, which needs a length of at least 2.
// For example, ramp (501, -1.5, 1.5) climbs in steps of 0.006 and crosses 0 at index 250.
std::vector<float> ramp (int length, float from, float to)
{
    std::vector<float> values ((size_t) length);
    for (int i = 0; i < length; ++i)
        values[(size_t) i] = from + (to - from) * (float) i / (float) (length - 1);
    return values;
}
} // namespace

TEST (Distortion, EachShaperFollowsItsCurve)
{
    struct Case
    {
        const char* name;
        int algorithm;
        float driveDb;
        std::function<double (double)> curve;
        double tolerance;
    };

    // The driven case follows from 20 dB being a gain of 10, applied before the tanh. The curves
    // work in double, so the reference adds almost no rounding of its own.
    const Case cases[] = {
        { "Tape", 0, 0.0f, [] (double x) { return std::tanh (x); }, 1e-6 },
        { "Tape driven 20 dB", 0, 20.0f, [] (double x) { return std::tanh (10.0 * x); }, 1e-5 },
        { "Tube", 1, 0.0f, [] (double x) { return 0.5 * x / (0.5 * std::abs (x) + 1.0); }, 1e-6 },
        { "Diode", 2, 0.0f, [] (double x) { return juce::jlimit (-0.8, 0.8, x); }, 0.0 },
        { "HardClip", 3, 0.0f, [] (double x) { return juce::jlimit (-1.0, 1.0, x); }, 0.0 },
        { "BitCrush 16 bits", 4, 0.0f, [] (double x) { return std::round (65535.0 * x) / 65535.0; }, 1.0 / 65535.0 },  // a tie may round either way in float
        { "RateReduce", 5, 0.0f, [] (double x) { return x; }, 0.0 },
        { "Wavefold", 6, 0.0f, [] (double x) { return std::sin (4.0 * juce::MathConstants<double>::pi * x); }, 2e-4 },
    };

    // The range goes past full scale so that both the 0.8 and the 1.0 clip levels are reached on
    // each side.
    const auto input = ramp (501, -1.5f, 1.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DistortionFixture fixture (c.algorithm, c.driveDb);
        const auto output = fixture.run (input);

        // The sample-and-hold shapers start from the held value 0.
        const size_t first = c.algorithm == 4 || c.algorithm == 5 ? 1 : 0;
        if (first == 1)
        {
            // The input here is -1.5, so a result of 0 can only be the initial held value.
            EXPECT_EQ (output[0], 0.0f);
        }

        // The extra 1e-6 absorbs float rounding, also for the cases whose own tolerance is 0.
        for (size_t i = first; i < input.size(); ++i)
            ASSERT_NEAR (output[i], c.curve (input[i]), c.tolerance + 1e-6) << "input " << input[i];
    }
}

TEST (Distortion, DocumentedPointsOfTheShapers)
{
    struct Case { int algorithm; float input; float expected; float tolerance; };
    const Case cases[] = {
        { 0, 1.0f, 0.7616f, 1e-4f },    // Tape at full scale
        { 2, 5.0f, 0.8f, 0.0f },
        { 2, -5.0f, -0.8f, 0.0f },
        { 3, 3.0f, 1.0f, 0.0f },
        { 3, -3.0f, -1.0f, 0.0f },
        { 6, 0.125f, 1.0f, 2e-4f },     // the fold's peak
        { 6, 0.25f, 0.0f, 1e-4f },
    };

    for (const auto& c : cases)
    {
        DistortionFixture fixture (c.algorithm);
        // One sample is enough because none of these algorithms holds its input; 4 and 5 would
        // return their initial 0 here.
        EXPECT_NEAR (fixture.run ({ c.input })[0], c.expected, c.tolerance) << c.algorithm << " " << c.input;
    }
}

TEST (Distortion, SampleAndHoldTakesANewSampleEveryThresholdSamples)
{
    struct Case { int algorithm; float downsample; float rateReduce; int period; };
    // The periods fit 1 + 100 x amount: 0.5 gives 51, 1 gives 101 and 0 gives 1.
    const Case cases[] = {
        { 4, 0.5f, 0.0f, 51 },      // BitCrush: downsample 0.5
        { 5, 0.0f, 1.0f, 101 },     // RateReduce: rate reduce 1
        { 4, 0.0f, 0.0f, 1 },       // nothing held
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.period);
        DistortionFixture fixture (c.algorithm);
        fixture.snapshot.fxSlots.distDownsample[0] = c.downsample;
        fixture.snapshot.fxSlots.distRateReduce[0] = c.rateReduce;
        fixture.update();

        // Neighbouring inputs differ by 0.001, far more than the 1/65535 tolerance, so a hold that
        // is off by even one sample fails. Starting above 0 keeps the input distinct from the
        // initial held 0.
        const auto input = ramp (400, 0.001f, 0.4f);
        const auto output = fixture.run (input);

        // After the first period (the held 0), each period repeats the sample it started on.
        for (int i = c.period; i < 400; ++i)
        {
            // Integer division finds the start of the period: with period 51, sample 120 gives 2 x
            // 51 = 102.
            const int takenAt = (i / c.period) * c.period;
            ASSERT_NEAR (output[(size_t) i], input[(size_t) takenAt], 1.0f / 65535.0f) << i;
        }

        for (int i = 0; i < juce::jmin (c.period, 400); ++i)
            ASSERT_EQ (output[(size_t) i], i == 0 || c.period > 1 ? 0.0f : input[(size_t) i]);
    }
}

TEST (Distortion, BitDepthSetsTheNumberOfLevels)
{
    DistortionFixture fixture (4);
    fixture.snapshot.fxSlots.distBitDepth[0] = 4.0f;    // 15 steps
    fixture.update();

    // With 199 intervals, no input lands 15 times its value on a half, so the rounding direction
    // of ties cannot matter. An input near 0.25 becomes 3.75, rounds to 4 and should come out as
    // 4/15.
    const auto input = ramp (200, -1.0f, 1.0f);
    const auto output = fixture.run (input);

    // Sample 0 is skipped because it is still the held 0.
    for (size_t i = 1; i < input.size(); ++i)
        ASSERT_FLOAT_EQ (output[i], std::round (15.0f * input[i]) / 15.0f) << input[i];
}

TEST (Distortion, MixZeroPassesTheDrySignalAndMixChangesRampOver50Milliseconds)
{
    DistortionFixture fixture (2, 36.0f, 0.0f);     // Diode, full drive, dry
    // A constant 1.0 keeps the clipped wet signal at a constant 0.8, so any movement in the output
    // comes from the mix. The 4800 samples last 100 ms, twice the ramp.
    const std::vector<float> input (4800, 1.0f);

    const auto dry = fixture.run (input);
    for (auto sample : dry)
        ASSERT_EQ (sample, 1.0f);

    // The module is not prepared again here, since that would start the mixer at the new mix and
    // there would be no ramp to measure.
    fixture.snapshot.fxSlots.distMix[0] = 1.0f;
    fixture.update();
    const auto ramped = fixture.run (input);

    // Linear from dry (1.0) to the clipped wet signal (0.8) over 2400 samples.
    EXPECT_NEAR (ramped[1200], 0.9f, 0.002f);
    EXPECT_NEAR (ramped[2400], 0.8f, 1e-5f);
    // Exact equality shows that no dry signal is left once the ramp has ended.
    EXPECT_EQ (ramped[4000], 0.8f);
}

TEST (Distortion, ToneIsAHighShelfOfPlusMinusThreeDecibelsAtOneKilohertz)
{
    struct Case { float tone; double frequency; double expectedDb; double toleranceDb; };
    // Far above the shelf the gain is 6 x (tone - 0.5) dB, and far below it stays at 0 dB whatever
    // the tone.
    const Case cases[] = {
        { 0.5f, 100.0, 0.0, 0.001 },
        { 0.5f, 10000.0, 0.0, 0.001 },
        { 1.0f, 20.0, 0.0, 0.01 },
        { 1.0f, 1000.0, 1.5, 0.02 },     // a shelf's midpoint holds half its gain in dB
        { 1.0f, 15000.0, 3.0, 0.05 },
        { 0.0f, 15000.0, -3.0, 0.05 },
        { 0.0f, 20.0, 0.0, 0.01 },
    };

    for (const auto& c : cases)
    {
        DistortionFixture fixture (3);      // HardClip: the identity below full scale
        fixture.snapshot.fxSlots.distTone[0] = c.tone;
        fixture.update();
        EXPECT_NEAR (measureGainDb (fixture.distortion, c.frequency, sampleRate), c.expectedDb, c.toleranceDb)
            << "tone " << c.tone << " at " << c.frequency << " Hz";
    }
}

TEST (Distortion, ModulationMovesDriveMixAndToneWithinTheirRanges)
{
    // Full positive depth reaches the top of each range: 36 dB of drive into HardClip clips
    // 0.1 to 1.0, full mix, and tone 1 (+3 dB above the shelf).
    DistortionFixture fixture (3, 0.0f, 0.0f);
    // Offsets are indexed by target, then by lane; the fixture uses lane 0.
    ModulatedFxBlock offsets;
    offsets.offsets[(size_t) FxModTarget::distDrive][0] = 1.0f;
    offsets.offsets[(size_t) FxModTarget::distMix][0] = 1.0f;
    fixture.distortion.updateModulatedParameters (offsets);
    fixture.distortion.prepare ({ sampleRate, 512, 2 });   // the mixer starts at the modulated mix

    // 36 dB is a gain of about 63, which takes 0.1 to about 6.3, well past the clip level.
    EXPECT_EQ (fixture.run ({ 0.1f, -0.1f })[0], 1.0f);

    // Drive returns to 0 dB so that HardClip is linear again and only the shelf shapes the gain.
    // The mix offset stays at 1, because a dry output would hide the shelf.
    offsets.offsets[(size_t) FxModTarget::distDrive][0] = 0.0f;
    offsets.offsets[(size_t) FxModTarget::distTone][0] = 2.0f;  // a depth past 1 acts as 1
    fixture.distortion.updateModulatedParameters (offsets);
    EXPECT_NEAR (measureGainDb (fixture.distortion, 15000.0, sampleRate), 3.0, 0.05);
}

TEST (Distortion, AlgorithmIndicesOutsideTheListAreClamped)
{
    // The range passes the first peak of the fold, so algorithms 0 and 6 differ clearly: near
    // 0.125 Tape gives about 0.124 and Wavefold about 1.
    const auto input = ramp (64, -0.3f, 0.3f);

    struct Case { int index; int equivalent; };
    for (const auto& c : { Case { 9, 6 }, Case { -1, 0 }, Case { 1000, 6 } })
    {
        DistortionFixture clamped (c.index);
        DistortionFixture reference (c.equivalent);
        // Both fixtures process the same input from a fresh state, so the outputs must match
        // exactly, with no tolerance.
        EXPECT_EQ (clamped.run (input), reference.run (input)) << c.index;
    }
}
