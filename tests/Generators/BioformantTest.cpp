/*
 * Tests the organism at three depths. The outer tests set parameters and read the table, its
 * phases and rendered frames; after a change they call rebuildIfDirty before reading frames. The
 * tract tests use a model directly and follow its chain: organism state, tract shape, tract
 * analysis, formant set, each step fed by earlier results. The spectrum tests put that model
 * behind single stages such as excitation, grit, band caps and breath noise.
 */
#include "Generators/BioformantSpectrum.h"
#include "Generators/BioformantTensorOrganism.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ORVANE::Generators;
namespace bio = ORVANE::Generators::Bioformant;

namespace
{
constexpr int frameSize = BioformantTensorOrganism::frameSize;
constexpr int numBins = BioformantTensorOrganism::numBins;

bio::ParameterValues defaultValues()
{
    bio::ParameterValues values {};
    // A parameter's index is also its row in the table, so the defaults can be copied straight
    // across.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = bio::parameterTable()[i].defaultValue;
    return values;
}

// These values do not pass through the organism's setters, so a test should hand over numbers that
// are already in range, and whole where the parameter is a choice.
BioformantModel modelWith (std::initializer_list<std::pair<bio::ParameterIndex, float>> changes)
{
    auto values = defaultValues();
    for (const auto& [index, value] : changes)
        values[(size_t) index] = value;
    // The hash is taken after the changes, so it matches the values the model receives.
    return BioformantModel (values, BioformantModel::computeParameterHash (values));
}

// Differences are not wrapped: two phases a full turn apart count as a gap of 6.28. That is what
// lets the loop test see whether a track truly returns.
float largestPhaseGap (const BioformantTensorOrganism& organism, int a, int b)
{
    float gap = 0.0f;
    // Skips the first and last bins, DC and Nyquist, which have no free phase in a real signal.
    for (int k = 1; k < numBins - 1; ++k)
        gap = std::max (gap, std::abs (organism.getFramePhases (a)[k] - organism.getFramePhases (b)[k]));
    return gap;
}
} // namespace

//==============================================================================
TEST (Bioformant, ParametersAreKeyedLimitedAndRoundedAndOnlyRealChangesMarkTheTableStale)
{
    BioformantTensorOrganism organism;
    const auto infos = organism.getParameterInfos();
    ASSERT_EQ (infos.size(), 17u);
    EXPECT_EQ (infos[7].key, "bto.grit");
    EXPECT_EQ (organism.getParameterIdForKey ("bto.normMode"), 16);
    // As keys are case sensitive, the upper-case spelling is unknown and gives -1.
    EXPECT_EQ (organism.getParameterIdForKey ("BTO.GRIT"), -1);

    struct Case { int id; float value; float stored; };
    const Case cases[] { { 0, 2.4f, 2.0f }, { 0, 6.5f, 7.0f }, { 2, 40.0f, 12.0f }, { 8, -3.0f, -1.0f }, { 12, 3.51f, 4.0f }, { 3, 0.3f, 0.3f } };
    // One organism takes the cases in turn, so parameter 0 ends at 7. The rounding check below
    // depends on that.
    for (const auto& c : cases)
    {
        organism.setParameterById (c.id, c.value);
        EXPECT_EQ (organism.getParameterById (c.id), c.stored) << c.id << " " << c.value;
    }

    organism.rebuildIfDirty();
    EXPECT_FALSE (organism.needsRebuild());
    organism.setParameterById (0, 7.2f);    // rounds to the stored 7
    // Ids end at 16, so 17 is the first invalid one. Neither it nor an unknown key may cause a
    // rebuild.
    organism.setParameterById (17, 1.0f);
    organism.setParameter ("bto.unknown", 1.0f);
    EXPECT_FALSE (organism.needsRebuild());
    EXPECT_EQ (organism.getParameterById (17), 0.0f);

    organism.setParameter ("bto.grit", 0.8f);
    EXPECT_TRUE (organism.needsRebuild());
    // Written by key and read by id, which shows that both reach the same value.
    EXPECT_EQ (organism.getParameterById (7), 0.8f);
    EXPECT_EQ (organism.getParameter ("bto.grit"), 0.8f);
}

TEST (Bioformant, SnapshotsApplyByKeyBeforeIdAndSkipUnknownKeys)
{
    BioformantTensorOrganism organism;
    organism.rebuildIfDirty();
    // The second entry has no usable key or id, and the third has no key and so goes by its id 9.
    organism.setParametersFromSnapshots ({ { 3, "bto.grit", 0.9f, 2 },      // the key wins over the id
                                           { -1, "bto.nothing", 0.1f, 2 },
                                           { 9, {}, 0.7f, 1 } });

    EXPECT_EQ (organism.getParameterById (7), 0.9f);
    // Parameter 3 keeps its default although the first entry named its id, because the key took
    // that value to parameter 7.
    EXPECT_EQ (organism.getParameterById (3), 0.55f);
    EXPECT_EQ (organism.getParameterById (9), 0.7f);
    EXPECT_TRUE (organism.needsRebuild());

    const auto snapshot = organism.getParameterSnapshot();
    EXPECT_EQ (snapshot[7].key, "bto.grit");
    EXPECT_EQ (snapshot[7].value, 0.9f);
}

TEST (Bioformant, MutationLeavesCavityCountAndNormModeAlone)
{
    BioformantTensorOrganism organism;
    const auto before = organism.getParameterSnapshot();

    // A hundred rounds at full amount give the two protected parameters ample chance to move; a
    // single round might leave them alone by luck.
    for (int round = 0; round < 100; ++round)
        organism.mutate (1.0f);

    const auto after = organism.getParameterSnapshot();
    EXPECT_EQ (after[bio::cavityCount].value, before[bio::cavityCount].value);
    EXPECT_EQ (after[bio::normMode].value, before[bio::normMode].value);
    EXPECT_NE (after[bio::grit].value, before[bio::grit].value);
}

//==============================================================================
TEST (Bioformant, LoopingVowelPathsCloseThePhaseTracks)
{
    for (int path = 0; path < bio::numVowelPaths; ++path)
    {
        BioformantTensorOrganism organism;
        organism.setParameterById (bio::vowelPath, (float) path);
        organism.rebuildIfDirty();
        // These are the paths whose phases must meet again at the end of the table.
        const auto looping = path == 3 || path == 4 || path == 5 || path == 7;

        // On a looping path frame 63 must lead back to frame 0 without a phase jump. The lower
        // limit for the other paths shows that closing is not applied to them too.
        if (looping)
            EXPECT_LT (largestPhaseGap (organism, 0, 63), 1.0e-3f) << path;
        else
            EXPECT_GT (largestPhaseGap (organism, 0, 63), 0.5f) << path;

        // Within a table neighbouring frames follow each other: the tracks are unwrapped.
        for (int f = 1; f < BioformantTensorOrganism::numFrames; ++f)
            for (int k = 1; k < numBins - 1; ++k)
                ASSERT_LE (std::abs (organism.getFramePhases (f)[k] - organism.getFramePhases (f - 1)[k]), 3.1415927f + 1.0e-4f);
    }
}

TEST (Bioformant, OnTheSymmetricLoopsTheOrganismReturnsToItsStart)
{
    // Paths 3, 4 and 5 end on their first vowel and their motion is periodic, so the
    // organism at the end of the table is the one at its start.
    for (const auto path : { 3, 4, 5 })
    {
        const auto model = modelWith ({ { bio::vowelPath, (float) path } });
        // The two arguments describe the same place, as a position from 0 to 1 and as a frame
        // number: 0 goes with frame 0 and 1 with frame 63. The other tests keep the pair in step
        // as well, for example 0.3 with 19.
        const auto start = model.computeOrganismState (0.0f, 0);
        const auto end = model.computeOrganismState (1.0f, 63);
        EXPECT_NEAR (start.constrictionPlace, end.constrictionPlace, 1.0e-5f) << path;
        EXPECT_NEAR (start.lipOpening, end.lipOpening, 1.0e-5f) << path;
        EXPECT_NEAR (start.noiseAmount, end.noiseAmount, 1.0e-5f) << path;
        EXPECT_NEAR (start.toneBrightness, end.toneBrightness, 1.0e-5f) << path;
    }

    // An open path drifts across the table.
    const auto open = modelWith ({ { bio::vowelPath, 1.0f } });
    // Serves as the counterpart: if the state did not move along the path at all, the comparisons
    // above would pass without proving anything.
    EXPECT_GT (std::abs (open.computeOrganismState (0.0f, 0).lipOpening - open.computeOrganismState (1.0f, 63).lipOpening), 0.02f);
}

TEST (Bioformant, RenderInterpolatesTheTableIntoEveryChannel)
{
    BioformantTensorOrganism organism;
    // 100 samples is too short on purpose; the render must set the length and keep both channels.
    juce::AudioBuffer<float> buffer (2, 100);
    organism.renderFrame (1.0f, buffer);
    ASSERT_EQ (buffer.getNumSamples(), frameSize);
    ASSERT_EQ (buffer.getNumChannels(), 2);

    for (int n = 0; n < frameSize; ++n)
    {
        // Position 1 falls exactly on the last frame, so the samples must be equal, not just near.
        ASSERT_EQ (buffer.getSample (0, n), organism.getFrameSamples (63)[n]);
        ASSERT_EQ (buffer.getSample (1, n), organism.getFrameSamples (63)[n]);
    }

    organism.renderFrame (0.5f, buffer);
    // 0.5 x 63 = 31.5, an even mix of frames 31 and 32. The tolerance covers the rounding of the
    // blend.
    for (int n = 0; n < frameSize; ++n)
        ASSERT_NEAR (buffer.getSample (1, n), 0.5f * (organism.getFrameSamples (31)[n] + organism.getFrameSamples (32)[n]), 1.0e-6f);
}

TEST (Bioformant, FramesAreSilentAboveBin900AndCentredWithAJoinedSeam)
{
    BioformantTensorOrganism organism;
    // At grit 0 the roughness stage is neutral. Setting it to 1 checks the upper limit of the
    // spectrum with that stage at work.
    organism.setParameterById (bio::grit, 1.0f);
    organism.setParameterById (bio::exciterMode, 2.0f);
    organism.rebuildIfDirty();

    for (int f = 0; f < BioformantTensorOrganism::numFrames; ++f)
    {
        const auto* magnitudes = organism.getFrameMagnitudes (f);
        EXPECT_EQ (magnitudes[0], 0.0f);
        // Bins above the model's range must be exactly zero, since even a faint remainder would
        // add high partials.
        for (int k = bio::modelBins + 1; k < numBins; ++k)
            ASSERT_EQ (magnitudes[k], 0.0f) << f << " " << k;

        const auto* x = organism.getFrameSamples (f);
        double sum = 0.0;
        float largestStep = 0.0f;
        for (int n = 0; n < frameSize; ++n)
        {
            sum += x[n];
            // The first sample has no predecessor within the frame; its step from the last sample
            // is the seam, checked separately below.
            if (n > 0)
                largestStep = std::max (largestStep, std::abs (x[n] - x[n - 1]));
        }

        EXPECT_NEAR (sum / frameSize, 0.0, 1.0e-3) << f;
        // A repeating frame runs from its last sample into its first. That step may be no larger
        // than the largest one inside the frame, or the loop would click.
        EXPECT_LE (std::abs (x[0] - x[frameSize - 1]), largestStep) << f;
    }
}

//==============================================================================
TEST (BioformantTract, CavityCountSetsTheFormantCount)
{
    struct Case { float cavities; int formants; };
    // Formants grow more slowly than cavities: 2 and 3 cavities both give 3 formants, while 12
    // give 7.
    const Case cases[] { { 2.0f, 3 }, { 3.0f, 3 }, { 7.0f, 4 }, { 10.0f, 6 }, { 12.0f, 7 } };

    for (const auto& c : cases)
    {
        const auto model = modelWith ({ { bio::cavityCount, c.cavities } });
        const auto s = model.computeOrganismState (0.4f, 25);
        const auto tract = model.buildTractShape (s);
        const auto info = model.analyseTract (tract, s);
        EXPECT_EQ (model.buildFormantSet (tract, s, info).formantCount, c.formants) << c.cavities;
    }
}

TEST (BioformantTract, TheNasalBranchAddsPolesZerosAndNotches)
{
    const auto closed = modelWith ({ { bio::nasalBranch, 0.0f } });
    const auto open = modelWith ({ { bio::nasalBranch, 1.0f } });

    // Looping over addresses avoids copying the models and lets the comparison below tell which
    // one is in hand.
    for (const auto* model : { &closed, &open })
    {
        const auto s = model->computeOrganismState (0.5f, 31);
        const auto tract = model->buildTractShape (s);
        const auto info = model->analyseTract (tract, s);
        const auto set = model->buildFormantSet (tract, s, info);
        const auto nasal = model == &open;
        EXPECT_EQ (set.nasalPoleCount, nasal ? 2 : 0);
        EXPECT_EQ (set.nasalZeroCount, nasal ? 3 : 0);

        for (int k = 1; k <= bio::modelBins; ++k)
        {
            // The level and phase limits must hold in each bin, whether the branch is shut or
            // fully open.
            const auto level = model->tractLevelDb (k, tract, s, info);
            ASSERT_GE (level, -12.0f);
            ASSERT_LE (level, 10.0f);
            ASSERT_LE (std::abs (model->tractPhase (k, tract, s, info)), 0.85f);
        }
    }
}

TEST (BioformantTract, AUniformTubeReflectsNothing)
{
    const auto model = modelWith ({});
    bio::TractShape tract;
    // The tract is filled in by hand because a junction reflects in proportion to the difference
    // of its two areas. Equal areas leave exactly zero, which permits the strict comparisons
    // below.
    tract.areas.fill (1.0f);
    tract.lipRadiation = 1.0f;     // no lip reflection either
    tract.tractLength = 1.0f;
    const auto s = model.computeOrganismState (0.0f, 0);
    const auto info = model.analyseTract (tract, s);

    for (const auto r : info.reflections)
        EXPECT_EQ (r, 0.0f);
    EXPECT_EQ (info.junctionRoughness, 0.0f);
    EXPECT_EQ (info.reflectionCentre, 0.0f);
    EXPECT_EQ (info.lipRatio, 1.0f);

    // What is left is the glottis term: 0.36 (1 - 0.75) / (1 + 0.75) against the unit path.
    const auto glottis = 0.36f * 0.25f / 1.75f;
    for (const auto k : { 1, 300, 700 })
    {
        const auto level = model.tractLevelDb (k, tract, s, info);
        const auto scale = k > 0.82f * 900.0f ? 0.7f : 1.0f;   // the top fade starts at bin 738
        // The small glottis term adds to the unit path or subtracts from it, depending on its
        // phase at the bin. With 0.36 x 0.25 / 1.75 = 0.051, the level lies between about -0.46
        // and +0.44 dB.
        EXPECT_LE (level, scale * 20.0f * std::log10 (1.0f + glottis) + 1.0e-4f) << k;
        EXPECT_GE (level, scale * 20.0f * std::log10 (1.0f - glottis) - 1.0e-4f) << k;
    }
}

//==============================================================================
TEST (BioformantSpectrum, ExciterModesShapeTheExcitation)
{
    const auto model = modelWith ({});
    const BioformantSpectrum spectrum (model);
    const auto s = model.computeOrganismState (0.3f, 19);

    for (int k = 10; k < 400; ++k)
    {
        // Mode 3 falls a further 0.55 dB per bin.
        const auto darkStep = (spectrum.exciterGain (k + 1, s, 3) / spectrum.exciterGain (k + 1, s, 0))
                              / (spectrum.exciterGain (k, s, 3) / spectrum.exciterGain (k, s, 0));
        // Dividing by mode 0 removes what the modes share, and dividing neighbouring bins leaves
        // just the slope. A fall of 0.55 dB is a factor of about 0.939 per bin.
        ASSERT_NEAR (20.0f * std::log10 (darkStep), -0.55f, 1.0e-3f) << k;

        // Mode 1 keeps odd bins and lowers even ones.
        const auto ratio = spectrum.exciterGain (k, s, 1) / spectrum.exciterGain (k, s, 0);
        // Even bins get quieter as the tone gets brighter: brightness 0 gives a factor of 1, 0.5
        // gives 0.825 and 1 gives 0.65.
        ASSERT_NEAR (ratio, k % 2 == 1 ? 1.0f : 0.65f + 0.35f * (1.0f - s.toneBrightness), 1.0e-5f) << k;
    }
}

TEST (BioformantSpectrum, WithoutGritTheRoughnessStageIsNeutral)
{
    const auto model = modelWith ({ { bio::grit, 0.0f } });
    const BioformantSpectrum spectrum (model);
    const auto s = model.computeOrganismState (0.6f, 38);

    for (int k = 1; k <= bio::modelBins; ++k)
    {
        // A gain of exactly 1 and a jitter of exactly 0 are required, so that a sound without grit
        // is not altered even by rounding.
        ASSERT_EQ (spectrum.gritGain (k, s, spectrum.frameSeed (38)), 1.0f);
        ASSERT_EQ (spectrum.gritPhaseJitter (k, s, 2, spectrum.frameSeed (38)), 0.0f);
    }
}

TEST (BioformantSpectrum, BandCapsOnlyLowerABandToItsLimit)
{
    std::vector<float> magnitudes ((size_t) numBins, 0.0f);
    std::fill (magnitudes.begin() + 1, magnitudes.begin() + 33, 5.0f);   // energy 800 in bins 1..32
    std::fill (magnitudes.begin() + 33, magnitudes.begin() + 161, 1.0f); // energy 128 in bins 33..160

    // Energy 800 against a cap of 390 scales the band by sqrt (390 / 800), about 0.70, so 5
    // becomes roughly 3.49. The second band holds 128, under its cap of 240, and must stay as it
    // is.
    BioformantSpectrum::capBandEnergy (magnitudes.data(), 1, 32, 390.0f);
    BioformantSpectrum::capBandEnergy (magnitudes.data(), 33, 160, 240.0f);

    double low = 0.0;
    for (int k = 1; k <= 32; ++k)
        low += magnitudes[(size_t) k] * magnitudes[(size_t) k];
    EXPECT_NEAR (low, 390.0, 1.0e-3);
    // Both ends of a range are inclusive. Bin 33 still being 1 shows that the first cap stopped at
    // bin 32 and the second changed nothing.
    EXPECT_EQ (magnitudes[33], 1.0f);
    EXPECT_EQ (magnitudes[0], 0.0f);
}

TEST (BioformantSpectrum, BreathNoiseFillsBinsTwelveTo900OnlyWhenMixedIn)
{
    struct Case { float breathMix; float turbulence; bool adds; };
    // The mix decides, not the turbulence: full turbulence at mix 0 adds nothing, while a mix of
    // 0.001 already adds noise without any turbulence.
    const Case cases[] { { 0.0f, 1.0f, false }, { 0.001f, 0.0f, true }, { 0.6f, 0.5f, true } };

    for (const auto& c : cases)
    {
        const auto model = modelWith ({ { bio::breathMix, c.breathMix }, { bio::turbulence, c.turbulence } });
        const BioformantSpectrum spectrum (model);
        const auto s = model.computeOrganismState (0.5f, 31);
        const auto tract = model.buildTractShape (s);
        const auto info = model.analyseTract (tract, s);
        const auto set = model.buildFormantSet (tract, s, info);

        // Starting from silence means that whatever is found afterwards was put there by the
        // breath stage.
        std::vector<float> magnitudes ((size_t) numBins, 0.0f);
        std::vector<float> phases ((size_t) numBins, 0.0f);
        spectrum.addBreathNoise (31, set, s, info, model.getSpecies(), model.getExciterMode(), magnitudes.data(), phases.data());

        int sounding = 0;
        for (int k = 0; k < numBins; ++k)
        {
            if (k < BioformantSpectrum::firstBreathBin || k > bio::modelBins)
            {
                ASSERT_EQ (magnitudes[(size_t) k], 0.0f) << k;
            }

            sounding += magnitudes[(size_t) k] > 0.0f ? 1 : 0;
        }

        // Bins 12 to 900 are 889 bins, so more than 800 sounding means the noise fills nearly the
        // whole range.
        EXPECT_EQ (sounding > 800, c.adds) << c.breathMix << " " << sounding;
    }
}
