/*
 * Tests the whole OrvaneEQ module: settings and modulation offsets go in through a snapshot, audio
 * is processed in place block by block, and levels, gains or internal state are read back.
 * EqFixture holds the module with its inputs and starts it settled, so a later set() is what
 * causes a glide or a crossfade. Steady tones are measured after the transients, while the shape
 * of a crossfade is compared sample by sample. RecordingSink, and at the end the real analyzer
 * service, receive the telemetry.
 */
#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "FxModuleTestSupport.h"
#include "OrvaneEQTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <limits>

using ORVANE::DSP::OrvaneEQ;
using orvane::test::measureGainDb;
using orvane::test::processInBlocks;

namespace
{
// sine and toneDb use this rate even when a fixture runs at another. At 44.1 kHz the EQ then sees
// the tone at a different frequency, which matters little where only fade lengths or a reported
// frequency are checked.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

/** Band 0 of the given type, frequency, Q, gain and slope; every other band off. */
OrvaneEqLaneSnapshot oneBand (int type, float frequency, float q, float gainDb, int slope = 1)
{
    OrvaneEqLaneSnapshot settings;
    for (auto& band : settings.bands)
        band.on = false;

    auto& band = settings.bands[0];
    band.type = type;
    band.frequency = frequency;
    band.q = q;
    band.gain = gainDb;
    band.slope = slope;
    band.on = true;
    return settings;
}

/** An EQ on lane 0 that starts out at the settings (no glide, no crossfade). */
struct EqFixture
{
    OrvaneEQ eq;
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;
    juce::dsp::ProcessSpec spec;

    explicit EqFixture (const OrvaneEqLaneSnapshot& settings, double rate = sampleRate, int channels = 2)
        : spec { rate, (juce::uint32) blockSize, (juce::uint32) channels }
    {
        snapshot.currentFxChainPosition = 0;
        snapshot.eqLanes[0] = settings;
        eq.prepare (spec);
        update();
        // The first prepare gives the module its rate so that the update can take the settings in;
        // this second one makes them the starting point. Without it the first block would still be
        // moving from the defaults to the settings.
        eq.prepare (spec);
    }

    void update()
    {
        eq.updateModulatedParameters (offsets);
        eq.updateParameters (snapshot);
    }

    void set (const OrvaneEqLaneSnapshot& settings)
    {
        snapshot.eqLanes[0] = settings;
        update();
    }

    /** Processes `count` samples of the buffer from `start`, one block. */
    void run (juce::AudioBuffer<float>& buffer, int start, int count)
    {
        // A view into the caller's buffer, so the output replaces the input there. Keep count at
        // or below blockSize, the maximum the module was prepared for.
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                            (size_t) start, (size_t) count);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
};

juce::AudioBuffer<float> sine (int channels, int length, double frequencyHz, float amplitude, float rightSign = 1.0f)
{
    // A rightSign of 1 gives a mid-only tone, -1 a side-only one, which is how the mode tests
    // address one part at a time.
    juce::AudioBuffer<float> buffer (channels, length);
    for (int i = 0; i < length; ++i)
    {
        const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        buffer.setSample (0, i, x);
        for (int c = 1; c < channels; ++c)
            buffer.setSample (c, i, rightSign * x);
    }
    return buffer;
}

double toneDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int end, double frequencyHz, float amplitude)
{
    return 20.0 * std::log10 (orvane::test::toneAmplitude (buffer.getReadPointer (channel), start, end, frequencyHz, sampleRate)
                              / amplitude);
}

/** Counts what a bound module reports. */
struct RecordingSink final : ORVANE::DSP::OrvaneEQTelemetrySink
{
    int samples = 0, snapshots = 0;
    std::vector<std::array<float, 4>> audio;
    ORVANE::DSP::OrvaneEQAnalyzerSnapshot last;

    void pushAudio (int, uint64_t, uint64_t, float dl, float dr, float wl, float wr) noexcept override
    {
        ++samples;
        // Samples are kept only while reserved room is left, so recording does not allocate inside
        // process; without a reserve they are counted but not stored.
        if (audio.size() < audio.capacity())
            audio.push_back ({ dl, dr, wl, wr });
    }

    void pushBandSnapshot (const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& snapshot) noexcept override
    {
        ++snapshots;
        last = snapshot;
    }
};
} // namespace

TEST (OrvaneEQ, WorksOutItsLengthsAndTopFrequencyFromTheRate)
{
    // The top is 0.45 of the rate, at most 20 kHz: 19845 Hz here, while 0.45 x 96000 = 43200 is
    // cut to 20000. Smoothing takes 10 ms, 441 samples, and the crossfade 5 ms: 220.5 samples,
    // rounded up to 221.
    EqFixture at44 (oneBand (4, 1000.0f, 1.0f, 0.0f), 44100.0);
    EXPECT_DOUBLE_EQ (at44.eq.getMaxBandFrequency(), 19845.0);
    EXPECT_EQ (at44.eq.getSmoothingLength(), 441);
    EXPECT_EQ (at44.eq.getCrossfadeLength(), 221);

    EqFixture at96 (oneBand (4, 1000.0f, 1.0f, 0.0f), 96000.0);
    EXPECT_DOUBLE_EQ (at96.eq.getMaxBandFrequency(), 20000.0);
    EXPECT_EQ (at96.eq.getCrossfadeLength(), 480);
}

TEST (OrvaneEQ, EachBandTypeAndCascadeMatchesItsAnalogPrototype)
{
    struct Case { int type; int slope; float f0; float q; float gainDb; double probeHz; int stages; };
    const Case cases[] = {
        { 0, 0, 1000.0f, 0.707f, 0.0f, 2000.0, 1 },  { 0, 3, 1000.0f, 0.707f, 0.0f, 1500.0, 4 },
        { 1, 1, 400.0f, 0.707f, 0.0f, 250.0, 2 },    { 2, 1, 200.0f, 0.7f, 9.0f, 60.0, 1 },
        { 3, 3, 5000.0f, 0.7f, -6.0f, 12000.0, 1 },  { 4, 1, 1000.0f, 1.0f, 6.0f, 1000.0, 1 },
        { 4, 1, 1000.0f, 4.0f, -18.0f, 1100.0, 1 },  { 5, 1, 1000.0f, 2.0f, 0.0f, 800.0, 1 },
        { 6, 1, 1000.0f, 1.0f, 0.0f, 1000.0, 1 },    { 6, 2, 1000.0f, 1.0f, 0.0f, 3000.0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " slope " << c.slope << " at " << c.probeHz << " Hz");
        EqFixture fixture (oneBand (c.type, c.f0, c.q, c.gainDb, c.slope));
        // Stages multiply in amplitude and so add in dB. Slope counts only for types 0 and 1:
        // there slope 3 means four stages, while the type 3 shelf with slope 3 still has one.
        const auto expectedDb = 20.0 * c.stages
                              * std::log10 (orvane::test::analogBandMagnitude (c.type, c.probeHz, c.f0, c.q, c.gainDb, sampleRate));
        EXPECT_NEAR (measureGainDb (fixture.eq, c.probeHz, sampleRate, 0), expectedDb, 0.02);
        EXPECT_NEAR (measureGainDb (fixture.eq, c.probeHz, sampleRate, 1), expectedDb, 0.02);
    }
}

TEST (OrvaneEQ, MidOnlyAndSideOnlyLeaveTheOtherPartAlone)
{
    struct Case { int mode; float rightSign; double expectedDb; };
    // With the tone purely mid or purely side, mode 1 must cut the first and pass the second, mode
    // 2 the reverse. Mode 0 filters left and right themselves, so even a side-only tone is cut.
    const Case cases[] = { { 0, -1.0f, -12.0 }, { 1, 1.0f, -12.0 }, { 1, -1.0f, 0.0 }, { 2, 1.0f, 0.0 }, { 2, -1.0f, -12.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << (c.rightSign < 0 ? " side" : " mid"));
        auto settings = oneBand (4, 1000.0f, 1.0f, -12.0f);
        settings.mode = c.mode;
        EqFixture fixture (settings);
        auto buffer = sine (2, 24000, 1000.0, 0.1f, c.rightSign);
        processInBlocks (fixture.eq, buffer, blockSize);

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (toneDb (buffer, channel, 12000, 24000, 1000.0, 0.1f), c.expectedDb, 0.01);
    }
}

TEST (OrvaneEQ, ADynamicBandMovesOnlyWithTheLevelAboveItsThreshold)
{
    // A peak at 1 kHz, 0 dB static, -0.5 dB per dB above -30 dB: a quiet tone passes, a loud
    // one (its detector envelope between its mean and its peak, -10..-6 dB) is cut by 10..12 dB,
    // and the cut the band reports is the cut the tone gets.
    auto settings = oneBand (4, 1000.0f, 1.0f, 0.0f);
    settings.bands[0].dynamicOn = true;
    settings.bands[0].dynamicThreshold = -30.0f;
    settings.bands[0].dynamicAmount = -0.5f;

    {
        EqFixture fixture (settings);
        // 0.003 is about -50.5 dB, some 20 dB under the threshold, so the dynamic gain must be
        // exactly 0, not merely small.
        auto quiet = sine (2, 24000, 1000.0, 0.003f);
        processInBlocks (fixture.eq, quiet, blockSize);
        EXPECT_NEAR (toneDb (quiet, 0, 12000, 24000, 1000.0, 0.003f), 0.0, 0.01);
        EXPECT_EQ (fixture.eq.getBandRuntime (0).dynamicGain, 0.0f);
    }

    EqFixture fixture (settings);
    auto loud = sine (2, 24000, 1000.0, 0.5f);
    processInBlocks (fixture.eq, loud, blockSize);
    const auto& band = fixture.eq.getBandRuntime (0);
    // For a 0.5 sine the rectified mean is 0.318, or -9.9 dB, and the peak is -6.0 dB; the limits
    // add about half a dB on either side. A level of -8 dB would give a gain of -0.5 x (-8 + 30) =
    // -11 dB.
    EXPECT_GT (band.detectorLevel, -10.5f);
    EXPECT_LT (band.detectorLevel, -5.5f);
    EXPECT_NEAR (band.dynamicGain, -0.5f * (band.detectorLevel + 30.0f), 1.0e-4f);
    // The static gain is 0, so the effective gain is the dynamic one. The tolerance covers the
    // ripple of the envelope: the band is read after the last sample, the tone over the last 4000.
    EXPECT_NEAR (toneDb (loud, 0, 20000, 24000, 1000.0, 0.5f), band.effectiveGain, 0.3);
}

TEST (OrvaneEQ, DynamicGainStopsAtTwentyFourDecibelsAndNeedsAGainTypeAndAnAmount)
{
    struct Case { int type; float staticDb; float amount; double expectedDb; };
    const Case cases[] = {
        { 4, 10.0f, 1.0f, 24.0 },   // +10 static and about +33 dynamic, limited to +24
        { 0, 0.0f, 1.0f, 0.0 },     // a low-pass cannot be dynamic: at its corner with Q 1 it passes 0 dB
        { 4, 3.0f, 0.0f, 3.0 },     // no amount, no dynamics
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto settings = oneBand (c.type, 1000.0f, 1.0f, c.staticDb);
        settings.bands[0].dynamicOn = true;
        settings.bands[0].dynamicThreshold = -40.0f;
        settings.bands[0].dynamicAmount = c.amount;
        EqFixture fixture (settings);
        const auto measured = measureGainDb (fixture.eq, 1000.0, sampleRate);

        EXPECT_NEAR (measured, c.expectedDb, 0.05);

        if (c.type == 0 || c.amount == 0.0f)
        {
            // -80 is what the detector reads when the band is not dynamic in effect, even though
            // dynamicOn is set and a tone has been playing.
            EXPECT_EQ (fixture.eq.getBandRuntime (0).detectorLevel, -80.0f);
        }
    }
}

TEST (OrvaneEQ, AMonoPreparedEqFollowsTheMonoEnvelope)
{
    auto settings = oneBand (4, 1000.0f, 1.0f, 0.0f);
    settings.bands[0].dynamicOn = true;
    settings.bands[0].dynamicThreshold = -30.0f;
    settings.bands[0].dynamicAmount = -0.5f;
    EqFixture fixture (settings, sampleRate, 1);

    auto loud = sine (1, 24000, 1000.0, 0.5f);
    processInBlocks (fixture.eq, loud, blockSize);
    // Below -9 dB means a level above -12 dB, as -0.5 x (-12 + 30) = -9. A band that followed an
    // envelope the one-channel block does not feed would stay near 0.
    EXPECT_LT (fixture.eq.getBandRuntime (0).dynamicGain, -9.0f);
    EXPECT_NEAR (toneDb (loud, 0, 20000, 24000, 1000.0, 0.5f), fixture.eq.getBandRuntime (0).effectiveGain, 0.3);
}

TEST (OrvaneEQ, AGainChangeGlidesOverTenMilliseconds)
{
    EqFixture fixture (oneBand (4, 1000.0f, 1.0f, 0.0f));
    auto buffer = sine (2, 4800, 1000.0, 0.1f);
    fixture.run (buffer, 0, 240);
    fixture.set (oneBand (4, 1000.0f, 1.0f, 12.0f));

    for (int start = 240; start < buffer.getNumSamples(); start += blockSize)
        fixture.run (buffer, start, std::min (blockSize, buffer.getNumSamples() - start));

    // The gain moves linearly in dB over 480 samples; read a cycle around each point.
    struct Point { int centre; double expectedDb; double tolerance; };
    // After 120 of 480 samples the gain is a quarter of 12 dB, 3 dB. The window of 48 samples is
    // one cycle, during which the gain itself moves by 1.2 dB; hence the wide tolerance until it
    // has settled.
    const Point points[] = { { 240 + 120, 3.0, 0.8 }, { 240 + 240, 6.0, 0.8 }, { 240 + 360, 9.0, 0.8 }, { 2400, 12.0, 0.05 } };

    for (const auto& p : points)
        EXPECT_NEAR (toneDb (buffer, 0, p.centre - 24, p.centre + 24, 1000.0, 0.1f), p.expectedDb, p.tolerance) << p.centre;
}

TEST (OrvaneEQ, AStructureChangeIsALinearCrossfadeOf221SamplesAt44100Hertz)
{
    // Turning a +12 dB peak off: the new structure passes the input, the old one keeps running
    // exactly as an EQ that was never changed, and the output goes from one to the other in
    // steps of 1/221.
    constexpr double rate = 44100.0;
    const auto peak = oneBand (4, 1000.0f, 1.0f, 12.0f);
    // Both start the same and get equal blocks. Only one is changed after 512 samples, so the
    // other shows what the old structure would have put out during the fade.
    EqFixture reference (peak, rate), changed (peak, rate);

    juce::AudioBuffer<float> input (2, 1024);
    juce::Random random (4);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1024; ++i)
            input.setSample (c, i, random.nextFloat() - 0.5f);

    auto old = input, faded = input;
    reference.run (old, 0, 256);
    reference.run (old, 256, 256);
    reference.run (old, 512, 256);
    changed.run (faded, 0, 256);
    changed.run (faded, 256, 256);

    auto off = peak;
    off.bands[0].on = false;
    changed.set (off);
    EXPECT_TRUE (changed.eq.isCrossfading());
    changed.run (faded, 512, 256);

    for (int k = 1; k <= 256; ++k)
    {
        const auto i = 511 + k;
        // The first sample after the change already has 1/221 of the new structure, and sample 221
        // has all of it: at k = 110 the mix is 110/221 = 0.498. The 35 samples after that must be
        // the bare input.
        const auto t = std::min (k, 221) / 221.0f;
        for (int c = 0; c < 2; ++c)
        {
            const auto p = old.getSample (c, i), x = input.getSample (c, i);
            ASSERT_NEAR (faded.getSample (c, i), p + (x - p) * t, 2.0e-6f) << "sample " << k << " of the fade";
        }
    }

    EXPECT_FALSE (changed.eq.isCrossfading());
}

TEST (OrvaneEQ, ChangesDuringACrossfadeWaitAndOnlyTheNewestIsKept)
{
    constexpr double rate = 44100.0;
    const auto withType = [] (int type)
    {
        auto settings = oneBand (type, 1000.0f, 1.0f, 6.0f);
        return settings;
    };

    struct Case { int secondType; int thirdType; int samplesFading; int finalType; };
    const Case cases[] = {
        { 6, 1, 442, 1 },   // two more changes: one more crossfade, to the last
        { 6, 5, 221, 5 },   // back to the structure being faded in: the waiting change is dropped
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.thirdType);
        EqFixture fixture (withType (4), rate);
        auto buffer = sine (2, 600, 1000.0, 0.1f);
        fixture.set (withType (5));

        int fading = 0;
        for (int i = 0; i < 600; ++i)
        {
            if (i == 100)
                fixture.set (withType (c.secondType));
            if (i == 150)
                fixture.set (withType (c.thirdType));

            // Asked before each one-sample block, so this counts the samples that pass through a
            // fade. First row: 4 to 5 takes 221, type 6 is replaced by 1 while waiting, then 5 to
            // 1 takes another 221, 442 in all. Second row: type 5 is already the target, so
            // nothing follows.
            fading += fixture.eq.isCrossfading() ? 1 : 0;
            fixture.run (buffer, i, 1);
        }

        EXPECT_EQ (fading, c.samplesFading);
        EXPECT_EQ (fixture.eq.getCurrentBank().getBandType (0), c.finalType);
    }
}

TEST (OrvaneEQ, AModeChangeCrossfadesWithoutRedesigningTheBands)
{
    EqFixture fixture (oneBand (4, 1000.0f, 1.0f, -12.0f));
    auto buffer = sine (2, 512, 1000.0, 0.1f);
    fixture.run (buffer, 0, 256);
    const auto before = fixture.eq.getCurrentBank().getDesignPoint (0);

    auto midOnly = oneBand (4, 1000.0f, 1.0f, -12.0f);
    midOnly.mode = 1;
    fixture.set (midOnly);
    EXPECT_TRUE (fixture.eq.isCrossfading());
    // At 48 kHz the fade takes 240 samples, so this block completes it and the current bank read
    // below is the new one.
    fixture.run (buffer, 256, 256);

    const auto after = fixture.eq.getCurrentBank().getDesignPoint (0);
    EXPECT_EQ (after.frequency, before.frequency);
    EXPECT_EQ (after.gain, before.gain);
    EXPECT_EQ (fixture.eq.getCurrentBank().getMode(), 1);
}

TEST (OrvaneEQ, FrequencyModulationTravelsTheWholeRangeUpToTheTopBandFrequency)
{
    struct Case { double rate; float depth; float expectedHz; };
    // Depth 1 goes to the top, which is 19845 Hz at 44.1 kHz, and -1 to 20 Hz. NaN counts as no
    // modulation.
    const Case cases[] = { { 48000.0, 1.0f, 20000.0f }, { 44100.0, 1.0f, 19845.0f }, { 48000.0, -1.0f, 20.0f },
                           { 48000.0, 0.0f, 1000.0f }, { 48000.0, notANumber, 1000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, depth " << c.depth);
        EqFixture fixture (oneBand (4, 1000.0f, 1.0f, 6.0f), c.rate);
        fixture.offsets.eqBands[0][0].frequency = c.depth;
        fixture.update();
        auto buffer = sine (2, 32, 1000.0, 0.1f);
        // At 48 kHz 32 samples are a fifteenth of the 480-sample glide, so the frequency can only
        // be within 1 % if modulation takes effect without that glide.
        fixture.run (buffer, 0, 32);
        EXPECT_NEAR (fixture.eq.getBandRuntime (0).frequency, c.expectedHz, 0.01f * c.expectedHz);
    }
}

TEST (OrvaneEQ, NonFiniteSamplesAreRepairedAndExtraChannelsLeftAlone)
{
    // The default layout is flat, so what goes in comes out.
    OrvaneEqLaneSnapshot flat;
    EqFixture fixture (flat, sampleRate, 2);

    juce::AudioBuffer<float> buffer (3, 4);
    const float left[] = { 0.5f, notANumber, std::numeric_limits<float>::infinity(), 0.25f };
    const float right[] = { notANumber, -0.5f, 0.75f, std::numeric_limits<float>::infinity() };
    for (int i = 0; i < 4; ++i)
    {
        buffer.setSample (0, i, left[i]);
        buffer.setSample (1, i, right[i]);
        buffer.setSample (2, i, notANumber);
    }

    fixture.run (buffer, 0, 4);

    // The two sides are repaired differently. A bad left sample becomes 0, as at index 1, where
    // the right holds -0.5; a bad right sample takes the left one, as at index 0, where it becomes
    // 0.5. The third channel keeps its NaN, which shows that it was not touched.
    const float expectedLeft[] = { 0.5f, 0.0f, 0.0f, 0.25f };
    const float expectedRight[] = { 0.5f, -0.5f, 0.75f, 0.25f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), expectedLeft[i]) << i;
        EXPECT_EQ (buffer.getSample (1, i), expectedRight[i]) << i;
        EXPECT_TRUE (std::isnan (buffer.getSample (2, i)));
    }

    // A one-channel block runs through the mono states.
    EqFixture cut (oneBand (4, 1000.0f, 1.0f, -12.0f));
    auto mono = sine (1, 24000, 1000.0, 0.1f);
    processInBlocks (cut.eq, mono, blockSize);
    EXPECT_NEAR (toneDb (mono, 0, 12000, 24000, 1000.0, 0.1f), -12.0, 0.01);
}

TEST (OrvaneEQ, SettingsAreSanitisedAndALaneOutsideTheChainChangesNothing)
{
    EqFixture fixture (oneBand (4, 1000.0f, 1.0f, 6.0f));

    // Finite numbers out of range go to the nearest limit, such as Q 100 to 18. Choices out of
    // range do not: type 9 and slope 7 fall back to 2 and 1, not to the highest legal value. The
    // NaN gain keeps the 6 dB that the fixture started with.
    auto wild = oneBand (9, 50000.0f, 100.0f, notANumber, 7);
    wild.bands[0].dynamicThreshold = -100.0f;
    wild.bands[0].dynamicAmount = std::numeric_limits<float>::infinity();
    wild.mode = 3;
    wild.output = 30.0f;
    fixture.set (wild);

    const auto& band = fixture.eq.getSettings().bands[0];
    EXPECT_EQ (band.type, 2) << "the default layout's first band is a low shelf";
    EXPECT_EQ (band.slope, 1);
    EXPECT_EQ (band.frequency, 20000.0f);
    EXPECT_EQ (band.q, 18.0f);
    EXPECT_EQ (band.gain, 6.0f) << "a non-finite gain keeps the last good one";
    EXPECT_EQ (band.dynamicThreshold, -60.0f);
    EXPECT_EQ (band.dynamicAmount, 0.0f);
    EXPECT_EQ (fixture.eq.getSettings().mode, 0);
    EXPECT_EQ (fixture.eq.getSettings().output, 24.0f);

    fixture.offsets.eqBands[0][0].gain = 0.5f;
    fixture.update();
    // Position 9 is no valid lane. Lane 0 gets new content in the same update, which must be
    // ignored, and the 0.5 gain offset is still set, so a static gain of exactly 6 dB shows that
    // it was dropped.
    fixture.snapshot.currentFxChainPosition = 9;
    fixture.snapshot.eqLanes[0] = OrvaneEqLaneSnapshot {};
    fixture.update();
    EXPECT_EQ (fixture.eq.getLane(), -1);
    EXPECT_EQ (fixture.eq.getSettings().bands[0].frequency, 20000.0f);

    auto buffer = sine (2, 32, 1000.0, 0.1f);
    fixture.run (buffer, 0, 32);
    EXPECT_EQ (fixture.eq.getBandRuntime (0).staticGain, 6.0f) << "the modulation was zeroed";
}

TEST (OrvaneEQ, ABoundModuleReportsEverySampleAndABandSnapshotEverySixteen)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        EqFixture fixture (oneBand (4, 1000.0f, 1.0f, -6.0f), sampleRate, channels);
        RecordingSink sink;
        sink.audio.reserve (256);
        fixture.eq.bindTelemetry (&sink, 3, 11, 7);

        auto buffer = sine (channels, 256, 1000.0, 0.1f, -1.0f);
        // Processing overwrites the buffer, so the dry samples are compared with this copy. With
        // two channels the sign of -1 makes left and right differ, which exposes swapped channels.
        const auto input = buffer;
        fixture.run (buffer, 0, 256);

        EXPECT_EQ (sink.samples, 256);
        EXPECT_EQ (sink.snapshots, 16);
        EXPECT_EQ (sink.last.analyzerSlot, 3);
        EXPECT_EQ (sink.last.instanceSerial, 11u);
        EXPECT_EQ (sink.last.routeGeneration, 7u);
        EXPECT_EQ (sink.last.bands[0].type, 4);
        EXPECT_EQ (sink.last.bands[0].currentSection.stageCount, 1);
        EXPECT_FALSE (sink.last.bands[1].enabled);

        for (int i = 0; i < 256; ++i)
        {
            const auto& a = sink.audio[(size_t) i];
            ASSERT_EQ (a[0], input.getSample (0, i));
            // With one channel, channels - 1 is 0: the mono sample is reported on both sides.
            ASSERT_EQ (a[1], input.getSample (channels - 1, i));
            ASSERT_EQ (a[2], buffer.getSample (0, i));
            ASSERT_EQ (a[3], buffer.getSample (channels - 1, i));
        }

        fixture.eq.clearTelemetry();
        fixture.run (buffer, 0, 256);
        EXPECT_EQ (sink.samples, 256);

        fixture.eq.bindTelemetry (&sink, 3, 0, 7);
        fixture.run (buffer, 0, 256);
        EXPECT_EQ (sink.samples, 256) << "an identity with serial 0 is off";
    }
}

TEST (OrvaneEQ, StaysFiniteUnderABoundsSweep)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { -1.0e5f, -1.0f, 0.0f, 0.5f, 1.0f, 30.0f, 1.0e5f, notANumber, inf, -inf };
    const float amplitudes[] = { 1.0e-30f, 1.0f, 1.0e5f, 1.0e30f };

    for (const auto value : values)
    {
        OrvaneEqLaneSnapshot settings;
        for (auto& band : settings.bands)
        {
            band.frequency = value;
            band.q = value;
            band.gain = value;
            band.dynamicOn = true;
            band.dynamicThreshold = value;
            band.dynamicAmount = value;
            band.slope = (int) std::clamp (value, -5.0f, 5.0f);
        }
        settings.output = value;

        // Starts from the defaults and is then given the extreme values, so the change itself is
        // swept as well as the settled state.
        EqFixture fixture (OrvaneEqLaneSnapshot {});
        for (auto& perBand : fixture.offsets.eqBands[0])
            perBand = { value, value, value, value, value };
        fixture.set (settings);

        for (const auto amplitude : amplitudes)
        {
            juce::AudioBuffer<float> buffer (2, 2048);
            juce::Random random (3);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 2048; ++i)
                    buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

            processInBlocks (fixture.eq, buffer, blockSize);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 2048; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "value " << value << " amplitude " << amplitude;
        }
    }
}

TEST (OrvaneEQ, SixDynamicBandsReportingToTheAnalyzerAllocateNothing)
{
    OrvaneEqLaneSnapshot settings;
    for (auto& band : settings.bands)
    {
        band.dynamicOn = true;
        band.dynamicAmount = -0.5f;
        band.dynamicThreshold = -40.0f;
    }

    // Declared before the fixture, so the service outlives the module that is given a pointer to
    // it. The slot has to be bound, enabled and demanded, or it stays inactive, the audio pushed
    // to it is ignored and the reporting path goes untested.
    ORVANE::DSP::OrvaneEQAnalyzerService analyzer;
    analyzer.prepare (sampleRate);
    ASSERT_TRUE (analyzer.bindSlot (0, 5, 9));
    analyzer.setSlotEnabled (0, true);
    analyzer.setSlotDemand (0, 1);

    EqFixture fixture (settings);
    fixture.eq.bindTelemetry (&analyzer, 0, 5, 9);
    auto buffer = sine (2, blockSize, 1000.0, 0.5f);

    // The service, the fixture and the buffer, which may allocate when they are set up, exist by
    // now; from here to disarm only updates and processing run.
    orvane::test::AudioThreadGuard guard;
    for (int i = 0; i < 16; ++i)
    {
        // i % 3 + 2 gives 2, 3 or 4, the types with a gain, so a changed band can stay dynamic: at
        // i = 4, band 4 gets type 3.
        fixture.snapshot.eqLanes[0].bands[(size_t) (i % 6)].type = i % 3 + 2;
        fixture.update();
        fixture.run (buffer, 0, blockSize);
    }
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
