/*
 * Runs the analog classics adapter on real prompts and checks the parameters it leaves in the
 * state. A prompt and role become an analysis, the candidate index picks one of four takes, and
 * apply writes the values and logs them in the report. The tests cover a full create, the takes of
 * the separate kinds, a transform that keeps more of the existing sound, and the limits set by
 * suppressors and the schema.
 */
#include "Genesis/Compiler/AnalogClassicsAdapter.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/ModRouteSlots.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// Holds everything one adapter run needs. The inputs are built inside apply, so a test may change
// the flags or the schema after construction and still have them count.
struct AdapterFixture
{
    // The default seed is evaluated anew for each fixture, so two fixtures do not share one tree.
    AdapterFixture (const char* prompt, int role, int candidate, juce::ValueTree seed = makeSeedState ({}))
        : analysis (makeAnalysis (prompt, role)), k (candidate), state (std::move (seed))
    {
    }

    bool apply (bool transform = false)
    {
        const auto inputs = makeSoundDesignInputs (analysis, recipe, flags, k, laneSafeCore, PlanTargets {});
        return applyAnalogClassicsAdapter (context, state, inputs, transform, schema, report);
    }

    double value (const char* id) const { return storedValue (state, id); }
    // The colon ends the ID, so a longer ID that begins with the same letters does not match.
    bool changed (const char* id) const { return stringListAnyStartsWith (report.parameterChanges, juce::String (id) + ":"); }

    PromptAnalysis analysis;
    int k;
    RecipePlan recipe;
    AbsoluteSuppressors flags;
    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    juce::ValueTree state;
    PatchCompileReport report;
};
} // namespace

TEST (AnalogClassicsAdapter, ACreateCandidateBecomesTheWholeRecipeOnTheAnalogueEngine)
{
    // The seed starts with another engine type and an FM depth of 1.2, so the zeros expected for
    // them must have been written by the adapter.
    AdapterFixture f ("clean acid bass", roleBass, 3, makeSeedState ({ { "OSC1_ENGINE_TYPE", 1 }, { "FM_DEPTH_A_B", 1.2 } }));
    ASSERT_TRUE (f.apply());

    EXPECT_EQ (f.value ("OSC1_ENGINE_TYPE"), 0.0);
    EXPECT_EQ (f.value ("OSC2_ENGINE_TYPE"), 0.0);
    EXPECT_EQ (f.value ("FM_DEPTH_A_B"), 0.0);
    EXPECT_EQ (f.value ("OSC1_WARP_MODE"), 0.0);
    EXPECT_EQ (f.value ("VISUALIZATION_MODE"), 3.0);
    // A clean acid bass on its fourth take: the drives are tamed, the algorithm ends on Diode.
    EXPECT_NEAR (f.value ("DIST_DRIVE"), 3.15, 1e-5);
    EXPECT_NEAR (f.value ("DIST_MIX"), 0.069, 1e-6);
    EXPECT_NEAR (f.value ("FILTER1_DRIVE"), 0.135, 1e-6);
    EXPECT_EQ (f.value ("DIST_ALGO"), 2.0);
    EXPECT_EQ (f.value ("GLIDE_TIME"), 90.0);
    EXPECT_EQ (f.value ("FILTER1_CUTOFF"), 680.0);
    // The expected spread is 0.03 scaled by 0.88, which is 0.0264.
    EXPECT_NEAR (f.value ("OSC2_UNISON_SPREAD"), 0.03 * 0.88, 1e-6);
    // No chorus: neither its rate nor its depth is touched.
    EXPECT_FALSE (f.changed ("CHORUS_RATE"));
    EXPECT_FALSE (f.changed ("CHORUS_DEPTH"));
    // The summary must be the last entry. Takes are logged from 1 while the index counts from 0,
    // so candidate 3 reads as 4/4.
    EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1],
               "R2-l Analog Classics adapter applied: analogEngineUsed=true; analogRecipeId=acid_bass_va; analogRecipeFamily=acid_bass; "
               "osc1EngineType=0; osc2EngineType=0; staticWarp=off; variation=4/4.");
    EXPECT_TRUE (f.report.appliedCapabilities.contains ("oscillator_engine:virtual_analog"));

    AdapterFixture none ("warm pad", rolePad, 0);
    EXPECT_FALSE (none.apply());
    // The seed had no children, so an empty tree proves that a prompt without a match wrote
    // nothing.
    EXPECT_EQ (none.state.getNumChildren(), 0);
}

TEST (AnalogClassicsAdapter, EachKindWritesItsOwnTakes)
{
    struct Case { const char* prompt; int role; int k; const char* id; double value; };
    // Each row picks one value that sets a kind, a take or a word of the prompt apart from its
    // neighbours. Effects need both a request and a kind that allows them: on take 2 an acid lead
    // with delay gets a mix of 0.1, while an acid bass with the same request stays at 0.
    const Case cases[] = {
        { "mono analog bass", roleBass, 2, "OSC2_SEMITONE", -12 },
        { "classic saw lead", roleLead, 3, "OSC2_WAVE", 1 },
        { "detuned analog lead", roleLead, 2, "OSC2_FINE", 12 },
        { "classic saw lead", roleLead, 0, "VOICES", 4 },
        { "mono classic saw lead", roleLead, 3, "GLIDE_TIME", 42 },
        { "pwm lead", roleLead, 1, "OSC1_PW", 0.44 },
        { "pwm pad", rolePad, 2, "VOICES", 9 },
        { "juno pad", rolePad, 2, "NOISE_LEVEL", 0.028 },
        { "juno pad", rolePad, 0, "OSC2_UNISON_VOICES", 2 },
        { "classic keys", roleKeys, 1, "OSC1_WAVE", 0 },
        { "classic keys", roleKeys, 0, "REVERB_MIX", 0.055 },
        { "classic saw lead", roleLead, 0, "REVERB_MIX", 0 },       // no reverb asked for
        { "classic saw lead with reverb", roleLead, 0, "REVERB_MIX", 0.05 },
        { "acid lead with delay", roleLead, 2, "DELAY_MIX", 0.1 },
        { "acid bass with delay", roleBass, 2, "DELAY_MIX", 0 },
    };
    for (const auto& c : cases)
    {
        // A new fixture with an empty seed for each row keeps one row's writes out of the next.
        AdapterFixture f (c.prompt, c.role, c.k);
        ASSERT_TRUE (f.apply()) << c.prompt;
        EXPECT_NEAR (f.value (c.id), c.value, 1e-5) << c.prompt << " " << c.id;
    }

    // Candidate index 4 takes the first take again and says so.
    AdapterFixture fifth ("pwm lead", roleLead, 4);
    fifth.apply();
    // Index 4 wraps to take 0, whose pulse width is 0.34; take 1 would give the 0.44 seen in the
    // table.
    EXPECT_NEAR (fifth.value ("OSC1_PW"), 0.34, 1e-6);
    EXPECT_TRUE (stringListAnyContains (fifth.report.appliedActions, "variation=1/4."));
}

TEST (AnalogClassicsAdapter, ATransformOnlyRaisesTheExistingFilter)
{
    // The seed puts some values above the recipe and some below, so that both keeping and raising
    // are seen.
    AdapterFixture f ("acid lead", roleLead, 2,
                      makeSeedState ({ { "FILTER1_RESONANCE", 0.7 }, { "FILTER1_ENV_AMOUNT", 1000 }, { "GLIDE_TIME", 100 },
                                       { "FILTER1_DRIVE", 0.0 }, { "OSC1_WAVE", 2 } }));
    ASSERT_TRUE (f.apply (true));
    EXPECT_NEAR (f.value ("FILTER1_RESONANCE"), 0.7, 1e-6);     // 0.52 is lower
    // The existing 1000 is below the recipe's amount and is lifted to it.
    EXPECT_EQ (f.value ("FILTER1_ENV_AMOUNT"), 2700.0);
    EXPECT_EQ (f.value ("GLIDE_TIME"), 100.0);
    EXPECT_NEAR (f.value ("FILTER1_DRIVE"), 0.12, 1e-6);
    // The waveform is a choice and not a level, so it is set outright, from 2 down to 0.
    EXPECT_EQ (f.value ("OSC1_WAVE"), 0.0);
    // Parameters outside the targeted set must have no change entry at all, not even one that
    // repeats the old value.
    EXPECT_FALSE (f.changed ("FILTER1_CUTOFF"));
    EXPECT_FALSE (f.changed ("VOICES"));
    EXPECT_TRUE (stringListAnyContains (f.report.appliedActions, "staticWarp=off; transform=targeted; variation=3/4."));
}

TEST (AnalogClassicsAdapter, SuppressorsAndTheSchemaStillHold)
{
    AdapterFixture f ("acid lead with delay and reverb", roleLead, 2, makeSeedState ({ { "DELAY_MIX", 0.3 } }));
    // The prompt asks for both effects and take 2 of an acid lead would set the delay mix to 0.1.
    // The flags have to win over that, and also bring the seeded 0.3 down to 0.
    f.flags.suppressDelay = true;
    f.flags.suppressReverb = true;
    ASSERT_TRUE (f.apply());
    EXPECT_EQ (f.value ("DELAY_MIX"), 0.0);
    EXPECT_EQ (f.value ("REVERB_MIX"), 0.0);

    AdapterFixture partial ("classic keys", roleKeys, 0);
    // With VOICES as the only approved ID, the other writes are refused and logged one by one, yet
    // the run still succeeds and the 7 voices land.
    partial.schema = ParameterSchema();
    partial.schema.add ("VOICES", 1, 16, 8, true, false, "voices.");
    ASSERT_TRUE (partial.apply());
    EXPECT_EQ (partial.value ("VOICES"), 7.0);
    EXPECT_TRUE (partial.report.skippedActions.contains ("R2-l rejected non-approved Analog Classics parameter ID: OSC1_ENGINE_TYPE"));
}
