/*
 * Tests the equaliser's filters from the inside out: the coefficient design, one biquad stage with
 * its state, then the bank that cascades stages per band and applies the stereo mode. Designs are
 * checked by evaluating their transfer function, banks by running a sine through them and
 * measuring what comes out, both against an analog prototype. A bank is first configured with a
 * structure key, which sets types, slopes, on states and mode, and then given coefficients
 * together with the frequency, Q and gain they were made for.
 */
#include "FX/OrvaneEQ/OrvaneEQFilterBank.h"
#include "FxModuleTestSupport.h"
#include "OrvaneEQTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ORVANE::DSP;
using orvane::test::analogBandMagnitude;

namespace
{
constexpr double sampleRate = 48000.0;

// Evaluates the transfer function on the unit circle, with z1 standing for one sample of delay and
// z2 for two. The leading 1.0 in the denominator is a0: the coefficients are normalised to it.
double digitalMagnitude (const BiquadCoefficients& c, double frequencyHz)
{
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / sampleRate);
    const auto z2 = z1 * z1;
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

/** A key with one band (band 0) of the type, slope and on state; the rest off. */
OrvaneEQStructureKey oneBandKey (int type, int slope, int mode = 0, bool on = true)
{
    OrvaneEQStructureKey key;
    // Off bands get fixed types and slopes, so two keys made here differ only in what the
    // arguments change, and reconfiguring from one to the other touches nothing else.
    key.types.fill (4);
    key.slopes.fill (1);
    key.types[0] = type;
    key.slopes[0] = slope;
    key.enabled[0] = on;
    key.mode = mode;
    return key;
}

/** The amplitude a bank gives a 0.1 sine on the chosen input channels, read on one output. */
double bankGain (OrvaneEQFilterBank& bank, double frequencyHz, bool leftIn, float rightSign, bool stereo, int outputChannel)
{
    const int length = 24000;
    std::vector<float> out ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        const auto x = 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        float l = 0.0f, r = 0.0f;
        bank.processSample (leftIn ? x : 0.0f, rightSign * x, stereo, l, r);
        out[(size_t) i] = outputChannel == 0 ? l : r;
    }

    // Only the second half is measured, 12000 samples or 250 cycles at 1 kHz, so the start-up
    // transient has died away. Dividing by the 0.1 input amplitude turns the reading into a gain.
    return orvane::test::toneAmplitude (out.data(), length / 2, length, frequencyHz, sampleRate) / 0.1;
}
} // namespace

TEST (OrvaneEQBiquad, EveryTypeMatchesItsAnalogPrototypeAcrossTheBand)
{
    struct Design { int type; double f0; double q; double gainDb; };
    const Design designs[] = {
        { 0, 1000.0, 0.707, 0.0 },  { 0, 12000.0, 4.0, 0.0 },  { 1, 80.0, 0.5, 0.0 },   { 1, 3000.0, 2.0, 0.0 },
        { 2, 120.0, 0.7, 9.0 },     { 2, 2000.0, 1.5, -12.0 }, { 3, 8000.0, 0.7, 6.0 },  { 3, 500.0, 0.4, -18.0 },
        { 4, 1000.0, 1.0, 6.0 },    { 4, 250.0, 8.0, -24.0 },  { 5, 50.0, 4.0, 0.0 },    { 5, 5000.0, 0.3, 0.0 },
        { 6, 1000.0, 1.0, 0.0 },    { 6, 15000.0, 12.0, 0.0 },
    };

    for (const auto& d : designs)
    {
        SCOPED_TRACE (testing::Message() << "type " << d.type << " at " << d.f0 << " Hz, Q " << d.q << ", " << d.gainDb << " dB");
        const auto c = computeBiquadCoefficients (d.type, sampleRate, d.f0, d.q, d.gainDb);
        ASSERT_TRUE (c.has_value());

        // 32 points from 20 Hz to about 20.2 kHz. The tolerance has an absolute part as well,
        // because the notch comes close to zero and a purely relative one would vanish there.
        for (double f = 20.0; f < 23000.0; f *= 1.25)
        {
            const auto expected = analogBandMagnitude (d.type, f, d.f0, d.q, d.gainDb, sampleRate);
            EXPECT_NEAR (digitalMagnitude (*c, f), expected, 1.0e-9 + 1.0e-9 * expected) << f << " Hz";
        }

        // At the centre: the peak its gain, the band-pass 0 dB, the notch nothing, the pass
        // types Q, the shelves half their gain.
        const double atCentre[] = { d.q, d.q, std::pow (10.0, d.gainDb / 40.0), std::pow (10.0, d.gainDb / 40.0),
                                    std::pow (10.0, d.gainDb / 20.0), 0.0, 1.0 };
        // The array is indexed by type, and so tells what each number selects: 0 and 1 the pass
        // types, 2 and 3 the shelves, 4 the peak, 5 the notch, 6 the band-pass. A 9 dB shelf reads
        // 10^(9/40) = 1.68 here, a 6 dB peak 10^(6/20) = 2.00.
        EXPECT_NEAR (digitalMagnitude (*c, d.f0), atCentre[d.type], 1.0e-9);
    }
}

TEST (OrvaneEQBiquad, GainTypesAtZeroDecibelsAreExactlyTheIdentityAndOthersAreNot)
{
    // Exact equality, not nearness: default coefficients are the identity, so a band at 0 dB adds
    // no rounding error.
    for (const int type : { 2, 3, 4 })
        EXPECT_EQ (computeBiquadCoefficients (type, sampleRate, 1000.0, 1.0, 0.0), BiquadCoefficients {}) << type;

    for (const int type : { 0, 1, 5, 6 })
        EXPECT_NE (computeBiquadCoefficients (type, sampleRate, 1000.0, 1.0, 0.0), BiquadCoefficients {}) << type;
}

TEST (OrvaneEQBiquad, ImpossibleDesignsFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { int type; double rate, f, q, gain; };
    const Case cases[] = {
        { 4, sampleRate, 0.0, 1.0, 6.0 },  { 4, sampleRate, 1000.0, 0.0, 6.0 }, { 4, -48000.0, 1000.0, 1.0, 6.0 },
        { 4, sampleRate, 1000.0, 1.0, nan }, { 0, sampleRate, nan, 1.0, 0.0 },  { 7, sampleRate, 1000.0, 1.0, 0.0 },
        { -1, sampleRate, 1000.0, 1.0, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (computeBiquadCoefficients (c.type, c.rate, c.f, c.q, c.gain).has_value())
            << c.type << " " << c.rate << " " << c.f << " " << c.q << " " << c.gain;
}

TEST (OrvaneEQBiquad, AStageTakesNonFiniteInputAsSilenceAndRecoversFromARunawayState)
{
    const auto lowPass = *computeBiquadCoefficients (0, sampleRate, 1000.0, 0.707, 0.0);
    BiquadState clean, dirty;

    // The clean stage gets 0 wherever the dirty one gets NaN, from the first sample on. Had one
    // NaN reached the state, the outputs after it would be NaN too and no longer compare equal.
    for (int i = 0; i < 64; ++i)
    {
        const auto x = i % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.3f;
        EXPECT_EQ (dirty.processSample (x, lowPass), clean.processSample (i % 7 == 0 ? 0.0f : 0.3f, lowPass)) << i;
    }

    // Poles outside the unit circle: the output grows until it leaves the float range, then
    // the stage starts over from silence.
    const BiquadCoefficients unstable { 1.0, 0.0, 0.0, -2.5, 1.6 };
    BiquadState runaway;
    // The poles have a radius of sqrt(1.6) = 1.26, so the output leaves the float range within a
    // few hundred samples and the loop goes through many restarts.
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE (std::isfinite (runaway.processSample (1.0f, unstable))) << i;
}

//==============================================================================
TEST (OrvaneEQFilterBank, LowAndHighPassCascadeOneStagePerTwelveDecibelsAndOtherTypesDoNot)
{
    // For types 0 and 1 the stages are slope + 1, so slope 3 gives four; the shelf with slope 3
    // keeps one.
    struct Case { int type; int slope; double f0; double q; double gainDb; double probeHz; int stages; };
    const Case cases[] = {
        { 0, 0, 1000.0, 0.707, 0.0, 2000.0, 1 }, { 0, 1, 1000.0, 0.707, 0.0, 2000.0, 2 },
        { 0, 3, 1000.0, 0.707, 0.0, 2000.0, 4 }, { 1, 2, 400.0, 1.2, 0.0, 200.0, 3 },
        { 3, 3, 4000.0, 0.7, 6.0, 12000.0, 1 },  { 4, 0, 1000.0, 2.0, -9.0, 1100.0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " slope " << c.slope);
        OrvaneEQFilterBank bank;
        bank.configure (oneBandKey (c.type, c.slope));
        ASSERT_TRUE (bank.setBandCoefficients (0, *computeBiquadCoefficients (c.type, sampleRate, c.f0, c.q, c.gainDb),
                                               { (float) c.f0, (float) c.q, (float) c.gainDb }));

        EXPECT_EQ (bank.exportBand (0).stageCount, c.stages);
        // The stages of a cascade are identical, so their gains multiply. An octave above its
        // corner the low-pass gives about 0.24 with one stage and about 0.003 with four, which is
        // why the tolerance below is relative.
        const auto expected = std::pow (analogBandMagnitude (c.type, c.probeHz, c.f0, c.q, c.gainDb, sampleRate), c.stages);
        EXPECT_NEAR (bankGain (bank, c.probeHz, true, 1.0f, true, 0), expected, 2.0e-3 * expected);
    }

    OrvaneEQFilterBank off;
    off.configure (oneBandKey (0, 3, 0, false));
    EXPECT_EQ (off.exportBand (0).stageCount, 0);
    float l = 0.0f, r = 0.0f;
    off.processSample (0.25f, -0.5f, true, l, r);
    EXPECT_EQ (l, 0.25f);
    EXPECT_EQ (r, -0.5f);
}

TEST (OrvaneEQFilterBank, StereoModesFilterLeftAndRightOrOnlyTheMidOrOnlyTheSide)
{
    // A -12 dB peak at 1 kHz, probed with a mid-only (L = R) and a side-only (L = -R) tone.
    const auto cut = std::pow (10.0, -12.0 / 20.0);
    struct Case { int mode; double midGain; double sideGain; };
    const Case cases[] = { { 0, cut, cut }, { 1, cut, 1.0 }, { 2, 1.0, cut } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        for (const auto side : { false, true })
        {
            OrvaneEQFilterBank bank;
            bank.configure (oneBandKey (4, 1, c.mode));
            bank.setBandCoefficients (0, *computeBiquadCoefficients (4, sampleRate, 1000.0, 1.0, -12.0), { 1000.0f, 1.0f, -12.0f });
            const auto expected = side ? c.sideGain : c.midGain;

            // Both outputs are read, since the filtered part has to return to left and right
            // alike. The second run starts with the state left by the first; the half that
            // bankGain does not measure absorbs that.
            for (const int channel : { 0, 1 })
                EXPECT_NEAR (bankGain (bank, 1000.0, true, side ? -1.0f : 1.0f, true, channel), expected, 1.0e-3)
                    << (side ? "side" : "mid") << " channel " << channel;
        }
    }

    // Not stereo: the left input through the mono states, on both outputs.
    OrvaneEQFilterBank mono;
    mono.configure (oneBandKey (4, 1, 1));
    mono.setBandCoefficients (0, *computeBiquadCoefficients (4, sampleRate, 1000.0, 1.0, -12.0), { 1000.0f, 1.0f, -12.0f });
    EXPECT_NEAR (bankGain (mono, 1000.0, true, 0.0f, false, 1), cut, 1.0e-3);
}

TEST (OrvaneEQFilterBank, MidOnlyWithNothingOnTheMidPathGivesTheInputsBack)
{
    OrvaneEQFilterBank bank;
    bank.configure (oneBandKey (4, 1, 1, false));
    juce::Random random (2);

    for (int i = 0; i < 1000; ++i)
    {
        const auto left = random.nextFloat() * 2.0f - 1.0f, right = random.nextFloat() * 2.0f - 1.0f;
        float l = 0.0f, r = 0.0f;
        bank.processSample (left, right, true, l, r);
        ASSERT_NEAR (l, left, 1.0e-7f);
        ASSERT_NEAR (r, right, 1.0e-7f);
    }
}

TEST (OrvaneEQFilterBank, ReconfiguringClearsOnlyWhatChanged)
{
    const auto lowPass = *computeBiquadCoefficients (0, sampleRate, 500.0, 0.707, 0.0);
    const auto makeBank = [&] (int mode)
    {
        OrvaneEQFilterBank bank;
        bank.configure (oneBandKey (0, 1, mode));
        bank.setBandCoefficients (0, lowPass, { 500.0f, 0.707f, 0.0f });
        return bank;
    };

    // Continuing at `from` keeps the sine unbroken across a reconfiguration. The right input is
    // half the left, so both mid and side carry signal.
    const auto feed = [] (OrvaneEQFilterBank& bank, int from, int count)
    {
        std::vector<float> out;
        for (int i = from; i < from + count; ++i)
        {
            float l = 0.0f, r = 0.0f;
            const auto x = (float) std::sin (0.01 * i);
            bank.processSample (x, 0.5f * x, true, l, r);
            out.push_back (l);
        }
        return out;
    };

    // Turning another band on (identity stages) leaves band 0 running undisturbed.
    auto untouched = makeBank (0), reconfigured = makeBank (0);
    feed (untouched, 0, 300);
    feed (reconfigured, 0, 300);
    auto key = oneBandKey (0, 1);
    key.enabled[3] = true;
    reconfigured.configure (key);
    EXPECT_EQ (feed (reconfigured, 300, 200), feed (untouched, 300, 200));

    // A new mode clears every state but keeps the coefficients and what they were made for.
    auto switched = makeBank (0);
    feed (switched, 0, 300);
    switched.configure (oneBandKey (0, 1, 1));
    EXPECT_FLOAT_EQ (switched.getDesignPoint (0).frequency, 500.0f);
    auto fresh = makeBank (1);
    // The fresh bank has heard nothing, so equality means the 300 samples fed before the switch
    // left no trace.
    EXPECT_EQ (feed (switched, 300, 200), feed (fresh, 300, 200));

    // A changed band forgets what its coefficients were made for.
    switched.configure (oneBandKey (1, 1, 1));
    // Type 0 became type 1, so the old coefficients no longer apply; -1 cannot be mistaken for a
    // frequency that was designed for.
    EXPECT_FLOAT_EQ (switched.getDesignPoint (0).frequency, -1.0f);
}
