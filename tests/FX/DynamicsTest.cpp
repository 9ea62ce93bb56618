#include "FX/Modules/Dynamics.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>

/*  The Dynamics module measured from outside: static curves (a steady level in, the level
    out) for every mode, band layout and detector, the knee, upward gain, makeup, the limiter's
    push, the linked ceiling, the oversampled clip's aliasing, the crossovers, and the
    telemetry the panel reads.
*/
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

double toDb (double x) { return 20.0 * std::log10 (x); }
float fromDb (double db) { return (float) std::pow (10.0, db / 20.0); }

/** Settings that leave a steady level alone unless the curve acts: "Punch" (no knee
    widening), peak detector, side-chain filter off, fastest times, no knee, no makeup, clip
    off, ceiling 0 dB.
*/
DynamicsParameters plainSettings()
{
    DynamicsParameters p;
    p.mode = Dynamics::punch;
    p.detector = Dynamics::peakDetector;
    p.clip = Dynamics::clipOff;
    p.autoMakeup = false;
    p.threshold = -20.0f;
    p.ratio = 4.0f;
    p.amount = 1.0f;
    p.attack = 0.1f;
    p.release = 10.0f;
    p.knee = 0.0f;
    p.ceiling = 0.0f;
    p.scHpf = 20.0f;
    return p;
}

/** A module on lane 3, prepared at 48 kHz for 256-sample blocks. */
struct DynamicsFixture
{
    Dynamics dynamics;
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;

    explicit DynamicsFixture (const DynamicsParameters& p = {}, int channels = 2)
    {
        set (p);
        dynamics.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    }

    void set (const DynamicsParameters& p)
    {
        snapshot.currentFxChainPosition = 3;
        auto& s = snapshot.fxSlots;
        const size_t l = 3;
        s.dynMode[l] = p.mode;
        s.dynDetector[l] = p.detector;
        s.dynClip[l] = p.clip;
        s.dynAutoMakeup[l] = p.autoMakeup;
        s.dynDrive[l] = p.drive;
        s.dynThreshold[l] = p.threshold;
        s.dynRatio[l] = p.ratio;
        s.dynAmount[l] = p.amount;
        s.dynAttack[l] = p.attack;
        s.dynRelease[l] = p.release;
        s.dynKnee[l] = p.knee;
        s.dynMakeup[l] = p.makeup;
        s.dynOutput[l] = p.output;
        s.dynCeiling[l] = p.ceiling;
        s.dynMix[l] = p.mix;
        s.dynScHpf[l] = p.scHpf;
        s.dynBandMode[l] = p.bandMode;
        s.dynLowXover[l] = p.lowXover;
        s.dynHighXover[l] = p.highXover;
        s.dynLowTrim[l] = p.lowTrim;
        s.dynMidTrim[l] = p.midTrim;
        s.dynHighTrim[l] = p.highTrim;
        s.dynUpDownBalance[l] = p.upDownBalance;
        s.dynQuality[l] = p.quality;
        update();
    }

    void update()
    {
        dynamics.updateModulatedParameters (offsets);
        dynamics.updateParameters (snapshot);
    }

    /** Processes in 256-sample blocks, parameters read before each block as the chain does. */
    void run (juce::AudioBuffer<float>& buffer)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            update();
            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                                (size_t) start, (size_t) length);
            dynamics.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    /** The level (dB) a steady level (dB) on both channels comes out at after half a second. */
    double steadyOutDb (double inDb)
    {
        juce::AudioBuffer<float> buffer (2, (int) (0.5 * sampleRate));
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), fromDb (inDb), buffer.getNumSamples());

        run (buffer);
        return toDb (std::abs (buffer.getSample (0, buffer.getNumSamples() - 1)));
    }

    /** The gain (dB) for a sine on both channels, over the last half of a second. */
    double sineGainDb (double hz, float amplitude = 0.1f)
    {
        juce::AudioBuffer<float> buffer (2, (int) sampleRate);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate));

        run (buffer);
        const auto half = buffer.getNumSamples() / 2;
        return toDb (orvane::test::toneAmplitude (buffer.getReadPointer (0), half, buffer.getNumSamples(), hz, sampleRate) / amplitude);
    }

    DynamicsVisualTelemetry latest()
    {
        DynamicsVisualTelemetry record, newest;
        while (dynamics.readTelemetry (record))
            newest = record;

        return newest;
    }
};
} // namespace

//==============================================================================
TEST (DynamicsGainLaw, KneeRatioAmountAndModeShapeTheDownwardCurve)
{
    struct Case
    {
        int mode;
        float levelDb, thresholdDb, ratio, kneeDb, amount, expectedDb;
    };

    const auto clean = Dynamics::clean, punch = Dynamics::punch, limit = Dynamics::limit, upDown = Dynamics::upDown;

    for (const auto& c : {
             Case { punch, -10.0f, -20.0f, 4.0f, 0.0f, 1.0f, -7.5f },        // hard knee: 10 dB over at 4:1
             Case { punch, -20.5f, -20.0f, 4.0f, 0.0f, 1.0f, 0.0f },         // below: untouched
             Case { punch, -10.0f, -20.0f, 4.0f, 0.0f, 0.5f, -3.75f },       // amount scales the change
             Case { punch, -10.0f, -20.0f, 1.0f, 0.0f, 1.0f, 0.0f },         // 1:1 never compresses
             Case { punch, -16.25f, -20.0f, 4.0f, 7.5f, 1.0f, -2.8125f },    // top of a 7.5 dB knee meets the line
             Case { punch, -20.0f, -20.0f, 4.0f, 7.5f, 1.0f, 0.0f },         // at the threshold, mid-knee
             Case { punch, -23.75f, -20.0f, 4.0f, 7.5f, 1.0f, 0.0f },        // bottom of the knee
             Case { clean, -15.5f, -20.0f, 4.0f, 6.0f, 1.0f, -3.375f },      // "Clean" widens 6 dB to 9 (amount 1)
             Case { upDown, -15.5f, -20.0f, 4.0f, 6.0f, 1.0f, -3.375f },
             Case { punch, -15.5f, -20.0f, 4.0f, 6.0f, 1.0f, -3.375f },
             Case { punch, -17.0f, -20.0f, 4.0f, 6.0f, 1.0f, -2.25f },       // past a 6 dB knee: on the line
             Case { limit, 0.0f, -20.0f, 20.0f, 0.0f, 1.0f, 0.0f } })        // the limiter does not compress
    {
        EXPECT_NEAR (Dynamics::computeGainDb (c.levelDb, c.thresholdDb, c.ratio, c.kneeDb, c.mode, c.amount), c.expectedDb, 1.0e-4f)
            << "mode " << c.mode << " level " << c.levelDb << " knee " << c.kneeDb;
    }

    // "Clean" with amount 0.5 widens a 6 dB knee to 7.5 dB: 3.74 dB over is still inside it.
    EXPECT_GT (Dynamics::computeGainDb (-16.26f, -20.0f, 4.0f, 6.0f, clean, 0.5f), -0.5f * 0.75f * 3.74f);
    EXPECT_NEAR (Dynamics::computeGainDb (-16.25f, -20.0f, 4.0f, 6.0f, clean, 0.5f), -0.5f * 2.8125f, 1.0e-4f);

    // The soft knee is continuous and never lifts.
    auto previous = 0.0f;
    for (auto level = -40.0f; level <= 0.0f; level += 0.01f)
    {
        const auto g = Dynamics::computeGainDb (level, -20.0f, 6.0f, 12.0f, punch, 1.0f);
        ASSERT_LE (g, 0.0f);
        ASSERT_NEAR (g, previous, 0.02f) << level;
        previous = g;
    }
}

TEST (DynamicsGainLaw, UpwardGainFadesOutTowardMinusSixtyAndStaysWithinTwentyFourDecibels)
{
    EXPECT_EQ (Dynamics::computeUpwardGainDb (-20.0f, -20.0f, 4.0f, 1.0f), 0.0f);
    EXPECT_EQ (Dynamics::computeUpwardGainDb (-5.0f, -20.0f, 4.0f, 1.0f), 0.0f);
    EXPECT_EQ (Dynamics::computeUpwardGainDb (-60.0f, -20.0f, 4.0f, 1.0f), 0.0f);
    EXPECT_EQ (Dynamics::computeUpwardGainDb (-90.0f, -20.0f, 4.0f, 1.0f), 0.0f);
    // 20 dB under a -20 dB threshold at 4:1 is half way to -60: 0.75 x 20 x 0.5.
    EXPECT_NEAR (Dynamics::computeUpwardGainDb (-40.0f, -20.0f, 4.0f, 1.0f), 7.5f, 1.0e-4f);
    EXPECT_NEAR (Dynamics::computeUpwardGainDb (-40.0f, -20.0f, 4.0f, 0.5f), 3.75f, 1.0e-4f);

    for (auto threshold = -60.0f; threshold <= 0.0f; threshold += 5.0f)
        for (auto level = -120.0f; level <= 0.0f; level += 0.5f)
            ASSERT_LE (Dynamics::computeUpwardGainDb (level, threshold, 20.0f, 1.0f), 24.0f);
}

//==============================================================================
TEST (DynamicsStaticCurve, EveryDetectorAndBandLayoutFollowsTheCurve)
{
    // A steady level on both channels: all three detectors read it exactly, and a steady
    // level passes the low band of either split whole, so every layout shows the curve.
    // -20 dB threshold, 4:1, hard knee.
    struct Case
    {
        int mode, detector, bandMode;
        double inDb, outDb;
    };

    const auto punch = Dynamics::punch, upDown = Dynamics::upDown;

    for (const auto& c : { Case { punch, Dynamics::peakDetector, Dynamics::fullBand, -30.0, -30.0 },
                           Case { punch, Dynamics::peakDetector, Dynamics::fullBand, -10.0, -17.5 },
                           Case { punch, Dynamics::peakDetector, Dynamics::fullBand, 0.0, -15.0 },
                           Case { punch, Dynamics::rmsDetector, Dynamics::fullBand, -10.0, -17.5 },
                           Case { punch, Dynamics::hybridDetector, Dynamics::fullBand, -10.0, -17.5 },
                           Case { punch, Dynamics::peakDetector, Dynamics::twoBand, -10.0, -17.5 },
                           Case { punch, Dynamics::hybridDetector, Dynamics::threeBand, -10.0, -17.5 },
                           Case { punch, Dynamics::peakDetector, Dynamics::threeBand, -30.0, -30.0 },
                           Case { Dynamics::clean, Dynamics::peakDetector, Dynamics::fullBand, -10.0, -17.5 },
                           Case { upDown, Dynamics::peakDetector, Dynamics::fullBand, -10.0, -17.5 } })
    {
        auto p = plainSettings();
        p.mode = c.mode;
        p.detector = c.detector;
        p.bandMode = c.bandMode;
        p.upDownBalance = -1.0f;
        DynamicsFixture f (p);
        EXPECT_NEAR (f.steadyOutDb (c.inDb), c.outDb, 0.05) << "mode " << c.mode << " detector " << c.detector
                                                              << " bands " << c.bandMode << " in " << c.inDb;
    }
}

TEST (DynamicsStaticCurve, UpwardBalanceLiftsQuietLevelsAndBlendsWithTheDownwardCurve)
{
    // "Up/Down MB" (three bands even when "Full" is chosen). Balance 1 is upward only: 20 dB
    // under the threshold gains 7.5 dB; a loud level is left alone. Balance 0 gives each half.
    struct Case
    {
        float balance;
        double inDb, outDb;
    };

    for (const auto& c : { Case { 1.0f, -40.0, -32.5 }, Case { 1.0f, -10.0, -10.0 }, Case { 1.0f, -70.0, -70.0 },
                           Case { 0.0f, -40.0, -36.25 }, Case { 0.0f, -10.0, -13.75 } })
    {
        auto p = plainSettings();
        p.mode = Dynamics::upDown;
        p.upDownBalance = c.balance;
        DynamicsFixture f (p);
        EXPECT_NEAR (f.steadyOutDb (c.inDb), c.outDb, 0.05) << "balance " << c.balance << " in " << c.inDb;
    }
}

TEST (DynamicsStaticCurve, MakeupLimiterPushAndOutputStack)
{
    struct Case
    {
        const char* what;
        std::function<void (DynamicsParameters&)> change;
        double inDb, outDb;
    };

    const std::vector<Case> cases {
        // The default curve (-18 dB, 4:1, amount 0.5) earns (1 - 1/4) x 18 x 0.3 x 0.5 dB.
        { "auto makeup", [] (DynamicsParameters& p) { p.autoMakeup = true; p.threshold = -18.0f; p.amount = 0.5f; }, -40.0, -40.0 + 2.025 },
        { "manual makeup and output", [] (DynamicsParameters& p) { p.makeup = 3.0f; p.output = -5.0f; }, -40.0, -42.0 },
        { "drive into the curve", [] (DynamicsParameters& p) { p.drive = 20.0f; }, -30.0, -17.5 },
        { "limit push at -1 dB", [] (DynamicsParameters& p) { p.mode = Dynamics::limit; p.ceiling = -1.0f; }, -40.0, -39.5 },
        { "limit push at -24 dB", [] (DynamicsParameters& p) { p.mode = Dynamics::limit; p.ceiling = -24.0f; }, -60.0, -48.0 },
        { "limit push at half amount", [] (DynamicsParameters& p) { p.mode = Dynamics::limit; p.ceiling = -24.0f; p.amount = 0.5f; }, -60.0, -54.0 },
        { "ceiling holds", [] (DynamicsParameters& p) { p.mode = Dynamics::limit; p.ceiling = -6.0f; }, 0.0, -6.0 },
        { "hard clip", [] (DynamicsParameters& p) { p.clip = Dynamics::clipHard; p.ratio = 1.0f; p.drive = 12.0f; }, -6.0, 0.0 },
        { "soft clip", [] (DynamicsParameters& p) { p.clip = Dynamics::clipSoft; p.ratio = 1.0f; }, -6.0, toDb (std::tanh (0.5011872)) },
    };

    for (const auto& c : cases)
    {
        auto p = plainSettings();
        c.change (p);
        DynamicsFixture f (p);
        EXPECT_NEAR (f.steadyOutDb (c.inDb), c.outDb, 0.05) << c.what;
    }
}

//==============================================================================
TEST (DynamicsCeiling, IsLinkedAcrossTheChannelsAndHoldsEvenWhenDry)
{
    auto p = plainSettings();
    p.ratio = 1.0f;
    p.ceiling = -1.0f;
    DynamicsFixture f (p);

    // Four blocks, so the settings' 15 ms ramps from a new module's values are over.
    const int length = 4 * blockSize;
    juce::AudioBuffer<float> buffer (2, length);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.2f, length);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.3f, length);
    f.run (buffer);

    const auto c = fromDb (-1.0);
    EXPECT_NEAR (buffer.getSample (0, length - 1), c, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, length - 1), 0.3f * c / 1.2f, 1.0e-5f);

    const auto t = f.latest();
    EXPECT_TRUE (t.ceilingHit);
    EXPECT_NEAR (t.ceilingReductionDb, toDb (c / 1.2), 1.0e-3);

    // Mix 0: the undriven input comes out, still under the ceiling.
    p.mix = 0.0f;
    p.drive = 12.0f;
    DynamicsFixture dry (p);
    juce::AudioBuffer<float> quiet (2, length), loud (2, length);
    quiet.clear();
    loud.clear();
    juce::FloatVectorOperations::fill (quiet.getWritePointer (0), 0.5f, length);
    juce::FloatVectorOperations::fill (loud.getWritePointer (0), -1.0f, length);
    dry.run (quiet);
    dry.run (loud);
    EXPECT_NEAR (quiet.getSample (0, length - 1), 0.5f, 1.0e-6f);
    EXPECT_NEAR (loud.getSample (0, length - 1), -c, 1.0e-6f);
}

TEST (DynamicsClip, OversamplingKeepsTheClipsHarmonicsFromFoldingBack)
{
    // A 7 kHz tone driven hard into the clipper: its fifth harmonic (35 kHz) folds to 13 kHz
    // at 48 kHz unless the clip runs at twice the rate. The output is 6 dB down so that the
    // ceiling does not clip the band-limited wave's overshoot again.
    for (const auto clip : { Dynamics::clipHard, Dynamics::clipSoft })
    {
        std::array<double, 2> foldedDb {};

        for (const auto quality : { Dynamics::highQuality, Dynamics::oversampledQuality })
        {
            auto p = plainSettings();
            p.ratio = 1.0f;
            p.clip = clip;
            p.drive = 18.0f;
            p.output = -6.0f;
            p.quality = quality;
            DynamicsFixture f (p);

            juce::AudioBuffer<float> buffer (2, (int) (0.5 * sampleRate));
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 7000.0 * i / sampleRate));

            f.run (buffer);
            const auto* out = buffer.getReadPointer (0);
            const int from = buffer.getNumSamples() / 2, to = buffer.getNumSamples();
            const auto fundamental = orvane::test::toneAmplitude (out, from, to, 7000.0, sampleRate);
            foldedDb[quality == Dynamics::highQuality ? 0 : 1] = toDb (orvane::test::toneAmplitude (out, from, to, 13000.0, sampleRate) / fundamental);
        }

        EXPECT_GT (foldedDb[0], -40.0) << "clip " << clip << ": the plain clip should fold audibly";
        EXPECT_LT (foldedDb[1], foldedDb[0] - 15.0) << "clip " << clip;
    }
}

//==============================================================================
TEST (DynamicsBands, SplitsSumFlatAndTrimsActOnTheirBand)
{
    // With the curve flat (1:1) the split bands sum back to the input's level at every
    // frequency; a trim moves only its own band.
    struct Case
    {
        int bandMode;
        float lowTrim, midTrim, highTrim;
        double hz, gainDb;
    };

    for (const auto& c : { Case { Dynamics::twoBand, 0, 0, 0, 60.0, 0.0 }, Case { Dynamics::twoBand, 0, 0, 0, 480.0, 0.0 },
                           Case { Dynamics::twoBand, 0, 0, 0, 6000.0, 0.0 }, Case { Dynamics::threeBand, 0, 0, 0, 60.0, 0.0 },
                           Case { Dynamics::threeBand, 0, 0, 0, 700.0, 0.0 }, Case { Dynamics::threeBand, 0, 0, 0, 12000.0, 0.0 },
                           Case { Dynamics::threeBand, 6, 0, 0, 30.0, 6.0 }, Case { Dynamics::threeBand, 6, 0, 0, 12000.0, 0.0 },
                           Case { Dynamics::threeBand, 0, -6, 0, 600.0, -6.0 }, Case { Dynamics::threeBand, 0, 0, -6, 15000.0, -6.0 },
                           Case { Dynamics::twoBand, 0, 6, 0, 600.0, 0.0 } })
    {
        auto p = plainSettings();
        p.ratio = 1.0f;
        p.bandMode = c.bandMode;
        p.lowTrim = c.lowTrim;
        p.midTrim = c.midTrim;
        p.highTrim = c.highTrim;
        DynamicsFixture f (p);
        EXPECT_NEAR (f.sineGainDb (c.hz), c.gainDb, 0.3) << "bands " << c.bandMode << " at " << c.hz << " Hz";
    }
}

TEST (DynamicsBands, ALoudBandIsCompressedWithoutTouchingAQuietOne)
{
    // Three bands: a loud 60 Hz tone and a quiet 8 kHz one. Only the low band crosses the
    // threshold, so the high tone keeps its level while the low one is pulled down.
    auto p = plainSettings();
    p.bandMode = Dynamics::threeBand;
    p.threshold = -30.0f;
    p.release = 200.0f;
    DynamicsFixture f (p);

    juce::AudioBuffer<float> buffer (2, (int) sampleRate);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 60.0 * i / sampleRate)
                                             + 0.01 * std::sin (juce::MathConstants<double>::twoPi * 8000.0 * i / sampleRate)));

    f.run (buffer);
    const auto* out = buffer.getReadPointer (0);
    const int from = buffer.getNumSamples() / 2, to = buffer.getNumSamples();
    EXPECT_NEAR (toDb (orvane::test::toneAmplitude (out, from, to, 8000.0, sampleRate) / 0.01), 0.0, 0.5);
    EXPECT_LT (toDb (orvane::test::toneAmplitude (out, from, to, 60.0, sampleRate) / 0.5), -10.0);

    const auto t = f.latest();
    EXPECT_TRUE (t.multiband);
    EXPECT_LT (t.bandGainDb[0], -10.0f);
    EXPECT_EQ (t.bandGainDb[2], 0.0f);
    EXPECT_GT (t.bandLevel[0], t.bandLevel[2]);
    EXPECT_GT (t.bandLevel[2], 0.0f);
}

//==============================================================================
TEST (DynamicsParameters, ModeBandLayoutQualityAndModulationResolve)
{
    struct Case
    {
        int mode, bandMode, quality;
        int expectedBandMode, expectedQuality;
    };

    for (const auto& c : { Case { Dynamics::upDown, Dynamics::fullBand, 1, Dynamics::threeBand, 1 },
                           Case { Dynamics::upDown, Dynamics::twoBand, 1, Dynamics::twoBand, 1 },
                           Case { Dynamics::limit, Dynamics::twoBand, 1, Dynamics::fullBand, 1 },
                           Case { Dynamics::limit, Dynamics::threeBand, 2, Dynamics::fullBand, 2 },
                           Case { Dynamics::punch, Dynamics::threeBand, 2, Dynamics::threeBand, 1 },
                           Case { Dynamics::punch, Dynamics::fullBand, 7, Dynamics::fullBand, 1 },
                           Case { Dynamics::punch, 5, 0, Dynamics::threeBand, 0 } })
    {
        auto p = plainSettings();
        p.mode = c.mode;
        p.bandMode = c.bandMode;
        p.quality = c.quality;
        DynamicsFixture f (p);
        EXPECT_EQ (f.dynamics.getResolvedParameters().bandMode, c.expectedBandMode) << "mode " << c.mode;
        EXPECT_EQ (f.dynamics.getResolvedParameters().quality, c.expectedQuality) << "mode " << c.mode;
    }

    // Modulation moves a value within its range at the module's lane; wild values clamp.
    auto p = plainSettings();
    p.mode = 9;
    p.lowXover = 10.0f;
    p.highTrim = 40.0f;
    DynamicsFixture f (p);
    f.offsets.offsets[(size_t) FxModTarget::dynThreshold][3] = 1.0f;
    f.offsets.offsets[(size_t) FxModTarget::dynMix][3] = -1.0f;
    f.offsets.offsets[(size_t) FxModTarget::dynRatio][0] = 1.0f;   // another lane's
    f.update();

    const auto& r = f.dynamics.getResolvedParameters();
    EXPECT_EQ (r.mode, Dynamics::limit);
    EXPECT_EQ (r.lowXover, 60.0f);
    EXPECT_EQ (r.highTrim, 12.0f);
    EXPECT_NEAR (r.threshold, 0.0f, 1.0e-4f);
    EXPECT_NEAR (r.mix, 0.0f, 1.0e-4f);
    EXPECT_NEAR (r.ratio, 4.0f, 1.0e-4f);

    // A new module reads no offsets of its own before the first modulated update.
    Dynamics fresh;
    ParameterSnapshot snapshot;
    snapshot.currentFxChainPosition = 0;
    snapshot.fxSlots.dynThreshold[0] = -30.0f;
    snapshot.fxSlots.dynRatio[0] = 2.0f;
    fresh.updateParameters (snapshot);
    EXPECT_NEAR (fresh.getResolvedParameters().threshold, -30.0f, 1.0e-4f);
    EXPECT_NEAR (fresh.getResolvedParameters().ratio, 2.0f, 1.0e-4f);
}

TEST (DynamicsChannels, AMonoBlockIsTheLeftOfAnEqualStereoPair)
{
    auto p = plainSettings();
    p.clip = Dynamics::clipSoft;
    p.drive = 6.0f;
    DynamicsFixture stereo (p, 2), mono (p, 1);

    juce::AudioBuffer<float> a (2, 4 * blockSize), b (1, 4 * blockSize);
    juce::Random random (5);

    for (int i = 0; i < a.getNumSamples(); ++i)
    {
        const auto x = 2.0f * random.nextFloat() - 1.0f;
        a.setSample (0, i, x);
        a.setSample (1, i, x);
        b.setSample (0, i, x);
    }

    stereo.run (a);
    mono.run (b);

    for (int i = 0; i < b.getNumSamples(); ++i)
        ASSERT_EQ (b.getSample (0, i), a.getSample (0, i)) << i;
}

//==============================================================================
TEST (DynamicsTelemetry, SpectraLevelsAndCountersReachThePanel)
{
    // A sine on bin 10 (937.5 Hz at 48 kHz) of amplitude 0.5 reads 0.5 x 256 / 256 x the Hann
    // window's coherent gain 0.5, i.e. -12 dB, in its band on both sides at unity settings.
    auto p = plainSettings();
    p.ratio = 1.0f;
    DynamicsFixture f (p);

    DynamicsVisualTelemetry record;
    EXPECT_FALSE (f.dynamics.readTelemetry (record));
    EXPECT_EQ (record.inputSpectrumDb[40], 0.0f) << "a record never published reads 0";

    juce::AudioBuffer<float> start (2, 100);
    start.clear();
    f.run (start);
    ASSERT_TRUE (f.dynamics.readTelemetry (record));
    EXPECT_EQ (record.blockCounter, 1);
    EXPECT_EQ (record.inputSpectrumDb[40], -120.0f) << "no analysis before 256 samples";
    EXPECT_EQ (record.inputPeakDb, -180.0f);
    EXPECT_EQ (record.outputPeakDb, -180.0f);
    EXPECT_FALSE (record.multiband);
    EXPECT_EQ (record.bandGainDb, (std::array<float, 3> {}));

    // Settle the settings' ramps (a new module starts from its own values), then a tone.
    juce::AudioBuffer<float> silence (2, 4 * blockSize);
    silence.clear();
    f.run (silence);
    f.latest();

    juce::AudioBuffer<float> tone (2, 8 * blockSize);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            tone.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 937.5 * i / sampleRate));

    f.run (tone);
    const auto t = f.latest();
    EXPECT_EQ (t.blockCounter, 8) << "three records waited; the later blocks' were dropped";

    int band = 0;
    while (f.dynamics.getSpectrumBandBins (band).second <= 10)
        ++band;

    ASSERT_LE (f.dynamics.getSpectrumBandBins (band).first, 10);
    EXPECT_NEAR (t.inputSpectrumDb[(size_t) band], -12.04f, 0.05f);
    EXPECT_NEAR (t.outputSpectrumDb[(size_t) band], -12.04f, 0.05f);
    EXPECT_LT (t.inputSpectrumDb[(size_t) band + 30], -60.0f);
    EXPECT_NEAR (t.inputPeakDb, toDb (0.5), 0.01);
    EXPECT_EQ (t.thresholdDb, -20.0f);
    EXPECT_EQ (t.ceilingDb, 0.0f);
    EXPECT_EQ (t.amount, 1.0f);
    EXPECT_EQ (t.mode, Dynamics::punch);
    EXPECT_EQ (t.detector, Dynamics::peakDetector);

    // Reading frees the ring: the next block is published again, counting on.
    f.run (start);
    EXPECT_EQ (f.latest().blockCounter, 14);
}

TEST (DynamicsTelemetry, BandTableSpreadsNinetySixBandsFromTwentyHertz)
{
    // At 48 kHz a bin is 93.75 Hz; bands 0..20 end below 93.75 Hz and all read bin 0 alone,
    // band 21 reaches into bin 1, and the last band ends at 20 kHz, bin 214.
    DynamicsFixture f;

    for (int b = 0; b <= 20; ++b)
        EXPECT_EQ (f.dynamics.getSpectrumBandBins (b), (std::pair { 0, 1 })) << b;

    EXPECT_EQ (f.dynamics.getSpectrumBandBins (21), (std::pair { 0, 2 }));
    EXPECT_EQ (f.dynamics.getSpectrumBandBins (22).first, 1);
    EXPECT_EQ (f.dynamics.getSpectrumBandBins (95).second, 214);

    for (int b = 1; b < 96; ++b)
        EXPECT_GE (f.dynamics.getSpectrumBandBins (b).first, f.dynamics.getSpectrumBandBins (b - 1).first);

    // "Eco" analyses every 2048 samples: after 1024 samples its spectra still read -120 dB.
    auto p = plainSettings();
    p.quality = Dynamics::ecoQuality;
    DynamicsFixture eco (p);
    juce::AudioBuffer<float> noise (2, 1024);
    juce::Random random (2);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            noise.setSample (c, i, random.nextFloat() - 0.5f);

    eco.run (noise);
    EXPECT_EQ (eco.latest().inputSpectrumDb[60], -120.0f);
}

//==============================================================================
TEST (DynamicsAudioThread, NeverAllocatesOrLocksInAnyModeLayoutOrQuality)
{
    for (const auto quality : { Dynamics::ecoQuality, Dynamics::highQuality, Dynamics::oversampledQuality })
    {
        for (const auto bandMode : { Dynamics::fullBand, Dynamics::twoBand, Dynamics::threeBand })
        {
            auto p = plainSettings();
            p.quality = quality;
            p.bandMode = bandMode;
            p.clip = Dynamics::clipSoft;
            DynamicsFixture f (p);

            juce::AudioBuffer<float> buffer (2, 4 * blockSize);
            juce::Random random (9);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

            orvane::test::AudioThreadGuard guard;
            f.run (buffer);
            p.mode = Dynamics::glue;
            p.bandMode = (bandMode + 1) % 3;
            f.set (p);
            f.run (buffer);
            DynamicsVisualTelemetry record;
            f.dynamics.readTelemetry (record);
            guard.disarm();
            ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::abs (buffer.getSample (0, i)) <= 1.0f);
        }
    }
}
