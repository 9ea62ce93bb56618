/*
 * Checks the model that turns equaliser settings into a drawable response in dB. Settings pass
 * through buildTargetSnapshot, which sanitises them and designs the filter stages, and
 * evaluateSnapshotResponseDb then reads the result at one frequency. The expected values come from
 * independent sides: known reference points, an analog prototype, the module's own coefficient
 * function and, last, gains measured on the running equaliser. Crossfades, unusable stages and
 * non-finite numbers are covered by editing a finished snapshot by hand.
 */
#include "UI/FX/OrvaneEQResponseModel.h"

#include "FX/FxModuleTestSupport.h"
#include "FX/OrvaneEQTestSupport.h"
#include "Parameters/OrvaneEqSettings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Rorizoroz;
using ORVANE::DSP::BiquadCoefficients;
using ORVANE::DSP::OrvaneEQ;

namespace
{
// Results never go below this value, which replaces the minus infinity that a magnitude of zero
// would give.
constexpr double floorDb = -160.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

/** Settings with band 0 as given and every other band off. */
OrvaneEQ::BandSettings oneBand (int type, float frequency, float q, float gainDb, int slope = 1)
{
    OrvaneEQ::BandSettings settings;
    resetOrvaneEQBandSettings (settings);

    for (auto& band : settings.bands)
        band.on = false;

    // The values stand in the order type, frequency, q, gain, on, slope, so this also switches
    // band 0 back on after the loop. The remaining fields are the same in each test that fills a
    // band this way.
    settings.bands[0] = { type, frequency, q, gainDb, true, slope, false, -12.0f, 0.0f };
    return settings;
}

double responseDb (const OrvaneEQ::BandSettings& settings, double rate, double frequency)
{
    // A new snapshot is designed on each call. Tests that read many frequencies, or edit the
    // stages, build the snapshot once and evaluate it themselves.
    return evaluateSnapshotResponseDb (buildTargetSnapshot (settings, rate), frequency, floorDb);
}
} // namespace

TEST (OrvaneEQResponseModel, DesignsAsTheModuleAndMeetsItsReferencePoints)
{
    EXPECT_NEAR (responseDb (oneBand (4, 1000.0f, 1.0f, 6.0f), 48000.0, 1000.0), 6.0, 0.01);

    // Shelves and the peak at 0 dB are exactly the identity; a notch stays a notch.
    for (const int type : { 2, 3, 4 })
    {
        // The record is filled with 0.5 so that a design which reports success without writing
        // anything cannot pass as the identity.
        BiquadCoefficients out { 0.5, 0.5, 0.5, 0.5, 0.5 };
        ASSERT_TRUE (designBandBiquad (type, 48000.0, 1000.0, 1.0, 0.0, out)) << type;
        EXPECT_EQ (out, BiquadCoefficients {}) << type;
    }

    // The gain passed here is 0 dB as well, but a notch does not depend on it and must still cut
    // deeply at its centre.
    EXPECT_LT (responseDb (oneBand (5, 1000.0f, 1.0f, 0.0f), 48000.0, 1000.0), -40.0);

    // A failed design leaves the record alone.
    BiquadCoefficients kept { 0.5, 0.25, 0.125, 0.0, 0.0 };
    // Three reasons for failure are tried one at a time: a sample rate of 0, a type beyond the
    // last one, 6, and a q of 0.
    EXPECT_FALSE (designBandBiquad (4, 0.0, 1000.0, 1.0, 3.0, kept));
    EXPECT_FALSE (designBandBiquad (9, 48000.0, 1000.0, 1.0, 3.0, kept));
    EXPECT_FALSE (designBandBiquad (4, 48000.0, 1000.0, 0.0, 3.0, kept));
    EXPECT_EQ (kept, (BiquadCoefficients { 0.5, 0.25, 0.125, 0.0, 0.0 }));
}

TEST (OrvaneEQResponseModel, EveryTypeAndSlopeFollowsItsAnalogPrototype)
{
    constexpr double rate = 48000.0;
    struct Case { int type, slope; float f0, q, gainDb; int stages; };
    // Slope sets the number of stages only for types 0 and 1, where slopes 0 to 3 give 1 to 4. The
    // other types have a single stage whatever the slope: the type 3 row has slope 3 and still
    // expects 1.
    const Case cases[] = {
        { 0, 0, 1000.0f, 0.707f, 0.0f, 1 }, { 0, 1, 1000.0f, 0.707f, 0.0f, 2 }, { 0, 2, 800.0f, 1.2f, 0.0f, 3 },
        { 0, 3, 1000.0f, 0.707f, 0.0f, 4 }, { 1, 0, 400.0f, 0.707f, 0.0f, 1 },  { 1, 1, 400.0f, 0.707f, 0.0f, 2 },
        { 1, 2, 300.0f, 2.0f, 0.0f, 3 },    { 1, 3, 5000.0f, 0.5f, 0.0f, 4 },   { 2, 1, 200.0f, 0.7f, 9.0f, 1 },
        { 3, 3, 5000.0f, 0.7f, -6.0f, 1 },  { 4, 1, 1000.0f, 4.0f, -18.0f, 1 }, { 5, 1, 1000.0f, 2.0f, 0.0f, 1 },
        { 6, 1, 1000.0f, 1.0f, 0.0f, 1 },
    };

    for (const auto& c : cases)
    {
        const auto snapshot = buildTargetSnapshot (oneBand (c.type, c.f0, c.q, c.gainDb, c.slope), rate);
        EXPECT_EQ (snapshot.bands[0].currentSection.stageCount, c.stages);

        for (int i = 0; i < 20; ++i)
        {
            const auto frequency = 20.0 * std::pow (1000.0, i / 19.0) * 0.999;
            // Stages in series multiply their magnitudes, so identical ones add up in dB and one
            // stage's value can be multiplied by their number. A magnitude of 0 gives minus
            // infinity here, which is why the comparison applies the floor to this side too.
            const auto expected = 20.0 * c.stages
                                * std::log10 (orvane::test::analogBandMagnitude (c.type, frequency, c.f0, c.q, c.gainDb, rate));
            EXPECT_NEAR (evaluateSnapshotResponseDb (snapshot, frequency, floorDb), std::max (expected, floorDb), 1.0e-6)
                << "type " << c.type << " slope " << c.slope << " at " << frequency << " Hz";
        }
    }

    // Four identical stages fall 48 dB per octave far above the corner.
    const auto steep = buildTargetSnapshot (oneBand (0, 200.0f, 0.707f, 0.0f, 3), rate);
    for (const auto& stage : steep.bands[0].currentSection.stages)
        EXPECT_EQ (stage, steep.bands[0].currentSection.stages[0]);
    // One second-order stage falls 12 dB per octave, so four give 48. The octave from 800 to 1600
    // Hz starts at four times the 200 Hz corner, where the slope is nearly straight.
    EXPECT_NEAR (evaluateSnapshotResponseDb (steep, 800.0, floorDb) - evaluateSnapshotResponseDb (steep, 1600.0, floorDb), 48.0, 1.5);
}

TEST (OrvaneEQResponseModel, TargetSnapshotClampsAndFallsBackAsTheModuleDoes)
{
    const auto defaults = makeDefaultOrvaneEQBandSettings();

    const auto high = buildTargetSnapshot (oneBand (4, 30000.0f, 1.0f, 3.0f), 44100.0);
    // The upper limit depends on the rate: 0.45 * 44100 = 19845 Hz. The stage is then compared
    // with the module's own design at that clamped frequency, so clamping after the design would
    // be caught.
    EXPECT_FLOAT_EQ (high.bands[0].frequency, 19845.0f);
    const auto designed = ORVANE::DSP::computeBiquadCoefficients (4, 44100.0, 19845.0, 1.0, 3.0);
    ASSERT_TRUE (designed.has_value());
    EXPECT_EQ (high.bands[0].currentSection.stages[0], *designed);

    EXPECT_FLOAT_EQ (buildTargetSnapshot (oneBand (4, 5.0f, 1.0f, 3.0f), 48000.0).bands[0].frequency, 20.0f);

    for (const double rate : { 0.0, (double) notANumber, -44100.0 })
        EXPECT_DOUBLE_EQ (buildTargetSnapshot (oneBand (4, 1000.0f, 1.0f, 3.0f), rate).sampleRate, 48000.0) << rate;

    // Everything is out of range or NaN at once. Type 9, slope 7 and the NaN q fall back to the
    // defaults of band 0, and the NaN gain becomes 0 dB. Mode 5 comes out as 2 and the output of
    // 40 dB is limited to 24.
    auto odd = oneBand (9, 1000.0f, notANumber, notANumber, 7);
    odd.mode = 5;
    odd.output = 40.0f;
    const auto fallen = buildTargetSnapshot (odd, 48000.0);
    EXPECT_EQ (fallen.bands[0].type, defaults.bands[0].type);
    EXPECT_EQ (fallen.bands[0].slope, defaults.bands[0].slope);
    EXPECT_FLOAT_EQ (fallen.bands[0].q, defaults.bands[0].q);
    EXPECT_FLOAT_EQ (fallen.bands[0].staticGain, 0.0f);
    EXPECT_EQ (fallen.currentMode, 2);
    EXPECT_EQ (fallen.previousMode, 2);
    EXPECT_FLOAT_EQ (fallen.outputGainDb, 24.0f);
    EXPECT_FALSE (fallen.crossfading);

    // A disabled band runs no stages; the off bands of oneBand contribute nothing.
    EXPECT_EQ (fallen.bands[3].currentSection.stageCount, 0);

    // All bands off: the output gain alone, at every frequency, also above Nyquist.
    auto silentBands = oneBand (4, 1000.0f, 1.0f, 12.0f);
    silentBands.bands[0].on = false;
    silentBands.output = 3.0f;
    // With no stage running there is nothing that depends on frequency, so even 40 kHz at a rate
    // of 48 kHz must give the plain 3 dB.
    for (const double f : { 20.0, 1000.0, 20000.0, 40000.0 })
        EXPECT_NEAR (responseDb (silentBands, 48000.0, f), 3.0, 1.0e-9) << f;

    // Above half the rate a stage reads as at half the rate.
    const auto lowPass = buildTargetSnapshot (oneBand (0, 5000.0f, 0.707f, 0.0f), 48000.0);
    EXPECT_DOUBLE_EQ (evaluateSnapshotResponseDb (lowPass, 30000.0, floorDb), evaluateSnapshotResponseDb (lowPass, 24000.0, floorDb));
}

TEST (OrvaneEQResponseModel, CrossfadeMixesBothSetsAsComplexValues)
{
    auto snapshot = buildTargetSnapshot (oneBand (4, 1000.0f, 1.0f, 9.0f), 48000.0);
    // The stages are taken from a second snapshot, a high-pass with slope 2, so the two sets
    // differ in shape, phase and number of stages. Equal sets would give the same result for any
    // mix.
    snapshot.bands[0].previousSection = buildTargetSnapshot (oneBand (1, 2000.0f, 0.707f, 0.0f, 2), 48000.0).bands[0].currentSection;
    snapshot.crossfading = true;
    snapshot.crossfadeProgress = 0.25f;

    for (const double f : { 100.0, 1000.0, 1800.0, 6000.0 })
    {
        const auto target = evaluateChannelResponse (snapshot, f, OrvaneEQFilterSet::target);
        const auto previous = evaluateChannelResponse (snapshot, f, OrvaneEQFilterSet::previous);
        // At progress 0.25 the target has a quarter of the weight. The complex values are added
        // before the magnitude is taken, so phase differences can cancel; averaging the two dB
        // values would miss that.
        EXPECT_NEAR (evaluateSnapshotResponseDb (snapshot, f, floorDb), 20.0 * std::log10 (std::abs (0.25 * target + 0.75 * previous)),
                     1.0e-9)
            << f;
    }

    // The progress is clamped; without the flag the previous set is ignored.
    snapshot.crossfadeProgress = 3.0f;
    EXPECT_NEAR (evaluateSnapshotResponseDb (snapshot, 1000.0, floorDb), 9.0, 0.01);
    snapshot.crossfadeProgress = 0.0f;
    snapshot.crossfading = false;
    EXPECT_NEAR (evaluateSnapshotResponseDb (snapshot, 1000.0, floorDb), 9.0, 0.01);
}

TEST (OrvaneEQResponseModel, InvalidStagesAreTransparentAndSilenceIsTheFloor)
{
    const BiquadCoefficients broken { std::numeric_limits<double>::infinity(), 0.0, 0.0, 0.0, 0.0 };
    EXPECT_EQ (evaluateBiquadResponse (broken, 48000.0, 1000.0), std::complex<double> (1.0, 0.0));
    EXPECT_EQ (evaluateBiquadResponse ({}, 0.0, 1000.0), std::complex<double> (1.0, 0.0));
    EXPECT_EQ (evaluateBiquadResponse ({}, 48000.0, -1.0), std::complex<double> (1.0, 0.0));

    // A pole on the unit circle at the probe: the denominator vanishes.
    EXPECT_EQ (evaluateBiquadResponse ({ 1.0, 0.0, 0.0, -2.0, 1.0 }, 48000.0, 0.0), std::complex<double> (0.0, 0.0));

    auto snapshot = buildTargetSnapshot (oneBand (4, 1000.0f, 1.0f, 0.0f), 48000.0);
    // A stage of zeros lets nothing through, and the logarithm of 0 must end at the floor.
    snapshot.bands[0].currentSection.stages[0] = { 0.0, 0.0, 0.0, 0.0, 0.0 };
    EXPECT_DOUBLE_EQ (evaluateSnapshotResponseDb (snapshot, 1000.0, floorDb), floorDb);
    // The stage is put back to the identity first, so the NaN output gain is the only thing left
    // that can lead to the floor.
    snapshot.bands[0].currentSection.stages[0] = {};
    snapshot.outputGainDb = notANumber;
    EXPECT_DOUBLE_EQ (evaluateSnapshotResponseDb (snapshot, 1000.0, floorDb), floorDb);
}

TEST (OrvaneEQResponseModel, PictureAndSoundAgree)
{
    constexpr double rate = 48000.0;

    // Three settings cover different parts of the design: peaks and gains on top of the defaults,
    // then filters with several stages and an output offset, then both shelves with a band-pass.
    auto threeBands = makeDefaultOrvaneEQBandSettings();
    threeBands.bands[1].gain = 6.0f;
    threeBands.bands[2] = { 4, 1200.0f, 2.5f, -9.0f, true, 1, false, -12.0f, 0.0f };
    threeBands.bands[4].gain = -4.0f;

    auto filters = oneBand (1, 80.0f, 0.707f, 0.0f, 1);
    filters.bands[1] = { 0, 9000.0f, 0.9f, 0.0f, true, 3, false, -12.0f, 0.0f };
    filters.bands[2] = { 5, 3000.0f, 4.0f, 0.0f, true, 1, false, -12.0f, 0.0f };
    filters.output = -2.5f;

    auto shelves = oneBand (2, 150.0f, 0.8f, 10.0f);
    shelves.bands[1] = { 3, 6000.0f, 0.7f, -7.5f, true, 1, false, -12.0f, 0.0f };
    shelves.bands[2] = { 6, 700.0f, 0.5f, 0.0f, true, 1, false, -12.0f, 0.0f };

    for (const auto* settings : { &threeBands, &filters, &shelves })
    {
        // Each settings gets its own equaliser, so no filter state carries over from one to the
        // next. The parameters go in before the second prepare, so the measurements start from a
        // prepare that already had them.
        OrvaneEQ eq;
        ParameterSnapshot parameters;
        ModulatedFxBlock offsets;
        // The settings are stored in lane 0, and the chain position is set to the same 0.
        parameters.currentFxChainPosition = 0;
        parameters.eqLanes[0] = *settings;
        const juce::dsp::ProcessSpec spec { rate, 256, 2 };
        eq.prepare (spec);
        eq.updateModulatedParameters (offsets);
        eq.updateParameters (parameters);
        eq.prepare (spec);

        const auto picture = buildTargetSnapshot (*settings, rate);

        // The probes pass by 3000 Hz, the centre of the notch in the second settings. The response
        // there is so deep and steep that a tolerance of 0.1 dB would hardly hold, so new probes
        // should keep clear of notch centres.
        for (const double f : { 30.0, 60.0, 120.0, 250.0, 500.0, 1000.0, 1200.0, 2000.0, 3500.0, 4000.0, 8000.0, 12000.0, 16000.0 })
            EXPECT_NEAR (orvane::test::measureGainDb (eq, f, rate), evaluateSnapshotResponseDb (picture, f, floorDb), 0.1)
                << f << " Hz, settings " << (settings == &threeBands ? "bands" : settings == &filters ? "filters" : "shelves");
    }
}
