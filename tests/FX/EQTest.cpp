/*
 * Measures a three-band EQ, low shelf, mid peak and high shelf, through its gain in dB at chosen
 * frequencies. Each case builds a fresh fixture from normalised settings, optionally adds
 * modulation offsets, then compares the measured gain with the expected one. The neutral case
 * instead compares noise sample by sample before and after processing.
 */
#include "FX/Modules/EQ.h"
#include "FxModuleTestSupport.h"

#include <gtest/gtest.h>

using orvane::test::measureGainDb;

namespace
{
constexpr double sampleRate = 48000.0;

struct EqSettings
{
    // Cases fill these by position and leave out the trailing ones, so { 1.0f } raises only the
    // low shelf. Reordering the members would silently change what the cases test. Gains of 0.5
    // mean 0 dB.
    float low = 0.5f, midFreq = 0.5f, midGain = 0.5f, midQ = 1.0f, high = 0.5f;
};

/** A prepared EQ reading its settings at lane 0. */
struct EqFixture
{
    EQ eq;
    ParameterSnapshot snapshot;

    explicit EqFixture (EqSettings settings, double rate = sampleRate)
    {
        auto& s = snapshot.fxSlots;
        s.eqLowGain[0] = settings.low;
        s.eqMidFreq[0] = settings.midFreq;
        s.eqMidGain[0] = settings.midGain;
        s.eqMidQ[0] = settings.midQ;
        s.eqHighGain[0] = settings.high;
        eq.updateParameters (snapshot);
        eq.prepare ({ rate, 256, 2 });
    }

    // The rate must be the one given to the constructor, as the fixture doesn't store it.
    double gainAt (double frequency, double rate = sampleRate) { return measureGainDb (eq, frequency, rate); }
};
} // namespace

TEST (ThreeBandEq, CentredGainsPassTheSignalUnchanged)
{
    EqFixture fixture ({});
    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (3);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    // Processing overwrites the buffer, so the comparison needs this copy.
    juce::AudioBuffer<float> original (buffer);
    orvane::test::processInBlocks (fixture.eq, buffer, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), original.getSample (c, i), 1e-6f);
}

TEST (ThreeBandEq, EachBandReachesItsGainWhereItsShapeSays)
{
    struct Case { const char* what; EqSettings settings; double frequency; double expectedDb; double toleranceDb; };
    // Gains map linearly, 24 x (value - 0.5) dB: 0.75 gives +6 and 0 gives -12. The mid frequency
    // is geometric, 200 x 25^value Hz, so 0.5 lands on 1 kHz. At its corner frequency a shelf has
    // reached half its dB gain.
    const Case cases[] = {
        { "low shelf up, well below 150 Hz", { 1.0f }, 20.0, 12.0, 0.1 },
        { "low shelf down", { 0.0f }, 20.0, -12.0, 0.1 },
        { "low shelf midpoint", { 1.0f }, 150.0, 6.0, 0.02 },
        { "low shelf leaves the top alone", { 1.0f }, 15000.0, 0.0, 0.02 },
        { "high shelf up", { 0.5f, 0.5f, 0.5f, 1.0f, 1.0f }, 20000.0, 12.0, 0.2 },
        { "high shelf midpoint", { 0.5f, 0.5f, 0.5f, 1.0f, 1.0f }, 4000.0, 6.0, 0.02 },
        { "high shelf down", { 0.5f, 0.5f, 0.5f, 1.0f, 0.0f }, 4000.0, -6.0, 0.02 },
        { "peak centred at 1 kHz", { 0.5f, 0.5f, 1.0f }, 1000.0, 12.0, 0.02 },
        { "peak cut at 1 kHz", { 0.5f, 0.5f, 0.0f }, 1000.0, -12.0, 0.02 },
        { "peak at 200 Hz", { 0.5f, 0.0f, 1.0f }, 200.0, 12.0, 0.02 },
        { "peak at 5 kHz", { 0.5f, 1.0f, 1.0f }, 5000.0, 12.0, 0.02 },
        { "gain 0.75 is +6 dB", { 0.5f, 0.5f, 0.75f }, 1000.0, 6.0, 0.02 },
    };

    for (const auto& c : cases)
    {
        EqFixture fixture (c.settings);
        EXPECT_NEAR (fixture.gainAt (c.frequency), c.expectedDb, c.toleranceDb) << c.what;
    }
}

TEST (ThreeBandEq, AHigherQNarrowsThePeak)
{
    // Starts above the peak's full 12 dB, so the first and widest Q has a limit to stay under.
    double previous = 13.0;

    for (const auto q : { 0.3f, 1.0f, 4.0f, 18.0f })
    {
        EqFixture fixture ({ 0.5f, 0.5f, 1.0f, q });
        const auto anOctaveUp = fixture.gainAt (2000.0);
        EXPECT_LT (anOctaveUp, previous) << "Q " << q;
        previous = anOctaveUp;
    }

    EXPECT_LT (previous, 0.5) << "at Q 18 an octave away is almost untouched";
}

TEST (ThreeBandEq, OffsetsMoveEachValueTowardTheEndsOfItsRange)
{
    struct Case { FxModTarget target; float depth; double frequency; double expectedDb; };
    const Case cases[] = {
        { FxModTarget::eqLow, 1.0f, 20.0, 12.0 },
        { FxModTarget::eqLow, -1.0f, 20.0, -12.0 },
        { FxModTarget::eqHigh, 1.0f, 20000.0, 12.0 },
        { FxModTarget::eqMidGain, 0.5f, 1000.0, 6.0 },     // halfway from 0.5 toward 1
    };

    for (const auto& c : cases)
    {
        EqFixture fixture ({});
        ModulatedFxBlock offsets;
        // An offset covers that fraction of the way from the setting to the end of its range:
        // depth 0.5 takes 0.5 to 0.75, depth -1 takes it to 0.
        offsets.offsets[(size_t) c.target][0] = c.depth;
        fixture.eq.updateModulatedParameters (offsets);
        EXPECT_NEAR (fixture.gainAt (c.frequency), c.expectedDb, 0.2) << (int) c.target << " " << c.depth;
    }

    // The mid frequency moves the peak: full depth puts it at 5 kHz.
    EqFixture fixture ({ 0.5f, 0.5f, 1.0f });
    ModulatedFxBlock offsets;
    offsets.offsets[(size_t) FxModTarget::eqMidFreq][0] = 1.0f;
    fixture.eq.updateModulatedParameters (offsets);
    EXPECT_NEAR (fixture.gainAt (5000.0), 12.0, 0.02);
}

TEST (ThreeBandEq, BandsAboveNyquistOfAVeryLowHostRateStayStable)
{
    // At 8 kHz the 5 kHz peak and the 4 kHz shelf would sit at or above Nyquist.
    EqFixture fixture ({ 1.0f, 1.0f, 1.0f, 18.0f, 1.0f }, 8000.0);
    const auto gain = fixture.gainAt (1000.0, 8000.0);

    // Minus infinity would pass the upper limit below, so finiteness is checked separately.
    EXPECT_TRUE (std::isfinite (gain));
    EXPECT_LT (gain, 30.0);
}
