/*
 * Runs SemanticFxLayer over a seeded patch and checks the parameters it sets and what it reports.
 * FxFixture turns an analysis, a recipe, suppressors, a candidate index and a lane into the
 * layer's inputs, and the layer writes through a PlanAuthoritativeWriter into the state and report
 * that the tests read. Set those members before calling run, because the inputs are built there.
 * The tests cover delay, reverb, the gates, distortion with filter and FM, and modulation routes;
 * what the layer cannot do as asked is expected in the report as a degradation.
 */
#include "Genesis/Compiler/SemanticFx.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/ModRouteSlots.h"
#include "Genesis/Compiler/PlanAuthoritativeWriter.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
/** One candidate's semantic FX run over a seed state. */
struct FxFixture
{
    explicit FxFixture (PromptAnalysis promptAnalysis, juce::ValueTree seed = makeSeedState ({}))
        : analysis (std::move (promptAnalysis)), state (std::move (seed))
    {
        // The one listed family does not cover the effects, so their parameters reach the state
        // only if the layer turns on the writer's bypass.
        recipe.primaryParamFamilies = { "osc_core" };     // the layer writes past the families
    }

    void run (const char* seedMode = "CreateFromInit")
    {
        // Built here and not in the constructor, so that changes a test makes to the recipe,
        // flags, candidate or lane are taken in.
        const auto inputs = makeSoundDesignInputs (analysis, recipe, flags, candidateIndex, lane, PlanTargets {});
        PlanAuthoritativeWriter writer (schema, context, state, report, flags, recipe, seedMode, (int) analysis.soundType);
        SemanticFxLayer layer (inputs, writer, report);
        layer.apply();
        // Read after the first pass: the layer must switch the bypass off again, or later writes
        // through the same writer would skip the family check.
        bypassAfter = writer.isBypassed();
        const auto changes = report.parameterChanges.size();
        // The second pass uses the same inputs and writer. Comparing the number of parameter
        // changes shows whether the layer settles after one pass or keeps altering its own result.
        layer.apply();
        secondRunChanged = report.parameterChanges.size() != changes;
    }

    double value (const char* id) const { return storedValue (state, id); }
    // Tells a missing parameter from one stored as zero. A seeded parameter counts as present too,
    // so use this for ids the seed leaves out.
    bool wrote (const char* id) const { return readParameterValueFromState (state, id).found; }

    PromptAnalysis analysis;
    juce::ValueTree state;
    RecipePlan recipe;
    AbsoluteSuppressors flags;
    int candidateIndex = 0, lane = 0;
    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    PatchCompileReport report;
    // Both start as true, the failing answer, so a test that forgets to call run cannot pass its
    // EXPECT_FALSE checks.
    bool bypassAfter = true, secondRunChanged = true;
};

// Fixes wetness, width and aggression so that the prompt, style and lane decide the outcome.
// Scores not set here, such as motion, keep the defaults of PromptAnalysis. The words of the
// prompt do not become descriptors; a test that needs them adds them itself.
PromptAnalysis analysisWith (const char* prompt, int role, float wetness = 0.2f, float width = 0.5f)
{
    auto a = makeAnalysis (prompt, role);
    a.wetness = wetness;
    a.width = width;
    a.aggression = 0.0f;
    return a;
}
} // namespace

TEST (SemanticFx, DelayStylesSetTheWholeModulePerCandidate)
{
    FxFixture f (analysisWith ("slap lead", roleLead));
    f.recipe.fxPlan.delayStyle = "slapback";
    f.candidateIndex = 2;
    f.run();

    // Sync is off, so the time in DELAY_TIME applies, yet DELAY_RATE_SYNC is still given a value.
    // Setting the whole module keeps leftovers of an earlier delay from showing through.
    EXPECT_EQ (f.value ("DELAY_SYNC"), 0.0);
    EXPECT_NEAR (f.value ("DELAY_TIME"), 106.0, 1e-4);
    EXPECT_NEAR (f.value ("DELAY_FEEDBACK"), 0.15, 1e-6);
    EXPECT_NEAR (f.value ("DELAY_MIX"), 0.15, 1e-6);
    EXPECT_EQ (f.value ("DELAY_RATE_SYNC"), 9.0);
    // A style is recorded twice, as requested and as applied, so a request that could not be met
    // stays visible.
    EXPECT_TRUE (f.report.requestedCapabilities.contains ("delay_style:slapback"));
    EXPECT_TRUE (f.report.appliedCapabilities.contains ("delay_style:slapback"));
    // No other effect is set up in this run, so all 12 parameters belong to the delay. The default
    // lane 0 is reported as SafeCore.
    EXPECT_TRUE (f.report.appliedActions.contains ("R3.4 P0 grammar overlay applied: params=12, routes=0, degradations=0, axis=SafeCore."));
    EXPECT_FALSE (f.bypassAfter);
    EXPECT_FALSE (f.secondRunChanged);

    // k is the candidate index. For the clocked style a word in the prompt picks the rate:
    // "triplet" gives 11 and "dotted" 10, while the row without either gives 9. Ping-pong comes
    // from its own style or, for dub, from the width.
    struct Case { const char* style; const char* prompt; int k; double rate, pingPong; };
    const Case cases[] = {
        { "dub", "dub lead", 1, 10, 1 },           // width 0.5 > 0.48
        { "ping_pong", "lead", 0, 9, 1 },
        { "clocked", "triplet lead", 1, 11, 0 },
        { "clocked", "dotted lead", 0, 10, 0 },
        { "clocked", "lead", 1, 9, 0 },
        { "tape", "lead", 0, 9, 0 },
        { "generic_delay", "lead", 3, 7, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        FxFixture g (analysisWith (c.prompt, roleLead));
        g.recipe.fxPlan.delayStyle = c.style;
        g.candidateIndex = c.k;
        g.run();
        EXPECT_EQ (g.value ("DELAY_RATE_SYNC"), c.rate);
        EXPECT_EQ (g.value ("DELAY_PING_PONG"), c.pingPong);
        // The bounds hold for each style in the table, so no candidate gets an inaudible delay or
        // one that swamps the sound.
        EXPECT_LE (g.value ("DELAY_MIX"), 0.28);
        EXPECT_GE (g.value ("DELAY_MIX"), 0.04);
    }
    // Same style and candidate as the last row of the table. The word "unsynced" alone turns sync
    // off, and the time then comes from DELAY_TIME.
    FxFixture unsynced (analysisWith ("unsynced lead", roleLead));
    unsynced.recipe.fxPlan.delayStyle = "generic_delay";
    unsynced.candidateIndex = 3;
    unsynced.run();
    EXPECT_EQ (unsynced.value ("DELAY_SYNC"), 0.0);
    EXPECT_NEAR (unsynced.value ("DELAY_TIME"), 475.0, 1e-4);
}

TEST (SemanticFx, ReverbEnginesFollowTheWordsWithinTheirCeilings)
{
    {
        // A plate has no dedicated engine: the approximation is recorded as a degradation.
        FxFixture f (analysisWith ("plate keys", roleKeys));
        f.recipe.fxPlan.reverbStyle = "plate";
        f.run();
        EXPECT_EQ (f.value ("REVERB_ALGORITHM"), 0.0);
        EXPECT_EQ (f.value ("REVERB_BYPASS"), 0.0);
        // One degradation has to appear everywhere a reader might look: as a reason, in the count,
        // as a substitute plan, in the summary line and among the skipped actions.
        EXPECT_EQ (f.report.degradationReasons, juce::StringArray ("dedicated_plate_algorithm_unavailable"));
        EXPECT_EQ (f.report.degradationCount, 1);
        EXPECT_EQ (f.report.substitutePlans,
                   juce::StringArray ("dedicated_plate_algorithm -> Legacy bright plate approximation with size, width, tone and pre-delay"));
        // The applied name differs from the plain style name, so the report does not claim a true
        // plate.
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("reverb_style:plate_approximation"));
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("reverb_engine:legacy"));
        EXPECT_TRUE (stringListAnyContains (f.report.appliedActions, ", degradations=1, axis=SafeCore."));
        EXPECT_TRUE (f.report.skippedActions.contains (
            "Capability degradation: dedicated_plate_algorithm; reason=dedicated_plate_algorithm_unavailable; "
            "substitute=Legacy bright plate approximation with size, width, tone and pre-delay."));
    }
    {
        // The style is just "hall"; "black hole" selects the engine and "freeze" the frozen tail.
        FxFixture f (analysisWith ("pad into a black hole freeze", rolePad));
        f.recipe.fxPlan.reverbStyle = "hall";
        f.run();
        EXPECT_EQ (f.value ("REVERB_ALGORITHM"), 3.0);
        EXPECT_EQ (f.value ("REVERB_FREEZE"), 1.0);
        EXPECT_TRUE (f.report.requestedCapabilities.contains ("reverb_freeze"));
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("reverb_freeze"));
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("reverb_engine:singularity"));
        // Long-tail ceilings of that engine: a size of at least 0.82, character 0.56.
        EXPECT_NEAR (f.value ("REVERB_SIZE"), 0.82, 1e-6);
        EXPECT_NEAR (f.value ("REVERB_CHARACTER"), 0.56, 1e-6);
        // The tolerance allows for a value stored as float and read back as double, where 0.58 can
        // come out slightly above the decimal figure.
        EXPECT_LE (f.value ("REVERB_LOW_DECAY"), 0.58 + 1e-6);
    }
    {
        // Without long-tail words the singularity engine keeps a small room.
        FxFixture f (analysisWith ("singularity pad", rolePad));
        f.recipe.fxPlan.reverbStyle = "hall";
        f.run();
        // The engine name alone does not earn the long-tail values: size stays at 0.45 instead of
        // 0.82, and character at 0.3 instead of 0.56.
        EXPECT_NEAR (f.value ("REVERB_SIZE"), 0.45, 1e-6);
        EXPECT_NEAR (f.value ("REVERB_CHARACTER"), 0.3, 1e-6);
    }
    struct EngineCase { const char* prompt; double engine; };
    // The style is the same in each row, so the words alone choose the engine. "advanced reverb"
    // stays on engine 0, and the check after the loop expects a recorded reason for that.
    const EngineCase engines[] = { { "shimmer pad", 2 }, { "event horizon pad", 1 }, { "cosmic wash pad", 1 },
                                   { "huge cinematic pad", 1 }, { "endless tail pad", 3 }, { "advanced reverb pad", 0 } };
    for (const auto& c : engines)
    {
        SCOPED_TRACE (c.prompt);
        FxFixture f (analysisWith (c.prompt, rolePad));
        f.recipe.fxPlan.reverbStyle = "hall";
        f.run();
        EXPECT_EQ (f.value ("REVERB_ALGORITHM"), c.engine);
        // The mix stays at or below 0.45 whichever engine is chosen, so a large space cannot bury
        // the dry sound.
        EXPECT_LE (f.value ("REVERB_MIX"), 0.45);
    }
    FxFixture advanced (analysisWith ("advanced reverb pad", rolePad));
    advanced.recipe.fxPlan.reverbStyle = "hall";
    advanced.run();
    EXPECT_EQ (advanced.report.degradationReasons, juce::StringArray ("advanced_reverb_safety_override"));
}

TEST (SemanticFx, GatesOfTheEffects)
{
    {
        // The FX-depth lane supports a wet spatial prompt without styles.
        auto a = analysisWith ("wide pad", rolePad, 0.8f);
        // Added by hand because analysisWith leaves the descriptors empty, even though the prompt
        // says "wide".
        a.descriptors = { "wide" };
        FxFixture f (a);
        f.lane = laneFxDepth;
        f.run();
        // With no style in the plan, both effects are recorded as "supporting" and not under a
        // style name.
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("delay_style:supporting"));
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("reverb_style:supporting"));
        EXPECT_TRUE (stringListAnyContains (f.report.appliedActions, "axis=FXDepth."));
    }
    {
        // A suppressed or reduced effect is never set up, whatever its style.
        FxFixture f (analysisWith ("pad with less reverb", rolePad));
        f.recipe.fxPlan.delayStyle = "tape";
        f.recipe.fxPlan.reverbStyle = "hall";
        // The two effects are blocked in different ways: the delay by this flag, the reverb by
        // "less reverb" in the prompt. Both have a style, which must not win.
        f.flags.suppressDelay = true;
        f.run();
        EXPECT_FALSE (f.wrote ("DELAY_TIME"));
        EXPECT_FALSE (f.wrote ("REVERB_SIZE"));
        // A blocked effect is not even recorded as requested, so it cannot turn up later as an
        // unmet request.
        EXPECT_TRUE (f.report.requestedCapabilities.isEmpty());
    }
    {
        // The chorus suppressor gates the ensemble and the phaser; the phaser's own suppressor
        // gates the phaser.
        for (const auto* style : { "ensemble", "phaser" })
        {
            FxFixture f (analysisWith ("pad", rolePad));
            f.recipe.fxPlan.modulationStyle = style;
            f.flags.suppressChorus = true;
            f.run();
            // Covers both styles: with the chorus suppressed, asking for a phaser does not get
            // round the flag.
            EXPECT_TRUE (f.report.requestedCapabilities.isEmpty()) << style;
            EXPECT_FALSE (f.wrote ("CHORUS_RATE"));
            EXPECT_FALSE (f.wrote ("PHASER_RATE"));
        }
        FxFixture phaserOnly (analysisWith ("pad", rolePad));
        phaserOnly.recipe.fxPlan.modulationStyle = "phaser";
        phaserOnly.flags.suppressPhaser = true;
        phaserOnly.run();
        EXPECT_FALSE (phaserOnly.report.appliedCapabilities.contains ("modulation_fx:phaser"));
    }
    {
        FxFixture f (analysisWith ("pad", rolePad));
        f.recipe.fxPlan.modulationStyle = "phaser";
        f.run();
        EXPECT_TRUE (f.report.appliedCapabilities.contains ("modulation_fx:phaser"));
        // That makes 0.33; a change to the default motion would move this value.
        EXPECT_NEAR (f.value ("PHASER_MIX"), 0.24 + 0.18 * 0.5, 1e-6);   // motion 0.5 of the default analysis
        EXPECT_FALSE (f.wrote ("FILTER1_TYPE"));   // no filter colour asked for
    }
}

TEST (SemanticFx, DistortionFilterColourAndFmFollowThePromptsWords)
{
    // Each row gives a prompt and a lane, then the expected DIST_ALGO and FILTER1_TYPE. The plain
    // "lead" row contains no effect word, so its distortion and filter come from the
    // ExperimentalEdge lane. "rate reduce" names a kind of distortion and must not be read as a
    // wish for less of it, unlike "reduce distortion" further down.
    struct Case { const char* prompt; int lane; double algorithm; double filterType; };
    const Case cases[] = {
        { "bitcrush lead", laneSafeCore, 4, -12345 },
        { "distortion with rate reduce lead", laneSafeCore, 5, -12345 },
        { "wavefold lead", laneSafeCore, 6, -12345 },
        { "tube distortion lead", laneSafeCore, 1, -12345 },
        { "lead", laneExperimentalEdge, 3, 1 },
        { "fuzz comb lead", laneSafeCore, 0, 7 },
        { "vowel lead", laneHarmonicBody, -12345, 6 },
        { "phase lead", laneHarmonicBody, -12345, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prompt);
        auto a = analysisWith (c.prompt, roleLead);
        // Held at one value for all rows, so warmth cannot account for a difference between them.
        a.warmth = 0.3f;
        FxFixture f (a);
        f.lane = c.lane;
        f.run();
        EXPECT_EQ (f.value ("DIST_ALGO"), c.algorithm);
        EXPECT_EQ (f.value ("FILTER1_TYPE"), c.filterType);
    }

    {
        // Raise-only: a louder drive already in the patch is kept.
        FxFixture f (analysisWith ("distorted lead", roleLead), makeSeedState ({ { "DIST_DRIVE", 30.0 }, { "DIST_MIX", 0.0 } }));
        f.run();
        EXPECT_EQ (f.value ("DIST_DRIVE"), 30.0);
        EXPECT_NEAR (f.value ("DIST_MIX"), 0.12, 1e-6);
        EXPECT_EQ (f.value ("DIST_BITDEPTH"), 16.0);
    }
    // Both prompts also name the distortion, so these rows show that a request for less wins over
    // the mention itself.
    for (const auto* reduced : { "less drive, distorted lead", "reduce distortion lead" })
    {
        FxFixture f (analysisWith (reduced, roleLead));
        f.run();
        EXPECT_FALSE (f.wrote ("DIST_ALGO")) << reduced;
    }

    // " fm" is looked for as written, so an opening "fm" counts only through the analysis's term.
    struct FmCase { const char* prompt; float metallic; double algorithm; };
    // Words decide the first two rows, where metallic is 0. The next three have no FM word: 0.53
    // gives algorithm 2, 0.49 gives 1, and 0.3 is too low to bring in FM. In the last row "less
    // fm" wins over both the word "operator" and a metallic score of 0.9.
    const FmCase fm[] = { { "operator feedback keys", 0, 6 }, { "keys fm double carrier", 0, 5 }, { "keys", 0.53f, 2 },
                          { "keys", 0.49f, 1 }, { "keys", 0.3f, -12345 }, { "less fm operator keys", 0.9f, -12345 } };
    for (const auto& c : fm)
    {
        SCOPED_TRACE (c.prompt);
        auto a = analysisWith (c.prompt, roleKeys);
        a.metallic = c.metallic;
        FxFixture f (a);
        f.run();
        EXPECT_EQ (f.value ("FM_ALGO"), c.algorithm);
    }
}

TEST (SemanticFx, SemanticRoutesLandWholeOrBecomeDegradations)
{
    // Both runs below use this same plan, so their different outcomes come from the seed mode, the
    // seed and the lane. Two routes have endpoints the layer supports, and the two pitch_ routes
    // do not. The routes prefer slots 2, 3, 4 and 5 in that order.
    const auto routesOf = [] (RecipePlan& recipe)
    {
        recipe.modPlan.routeFamily = "evolving";
        recipe.modPlan.routes.add (ModRoutePlan ("wt_scan", "LFO3", "WT1Position", 0.4f, "sync", "unipolar", 0.0f, 12, 2, 1));
        recipe.modPlan.routes.add (ModRoutePlan ("pitch_drift", "LFO2", "Cutoff1", 0.2f, "free", "bipolar", 1.0f, -1, 3, 0));
        recipe.modPlan.routes.add (ModRoutePlan ("pitch_wobble", "LFO4", "Pitch", 0.2f, "free", "bipolar", 1.0f, -1, 4, 0));
        recipe.modPlan.routes.add (ModRoutePlan ("velocity_drive", "Velocity", "Filter1Drive", 0.9f, "free", "bipolar", 0.0f, -1, 5, 0));
    };

    FxFixture f (analysisWith ("pad", rolePad));
    routesOf (f.recipe);
    f.lane = laneExperimentalEdge;
    f.run();

    EXPECT_EQ (f.value ("MOD2_SRC"), 3.0);
    EXPECT_EQ (f.value ("MOD2_DST"), 33.0);
    // The planned depth of 0.4 becomes 0.432 in this lane, 1.08 times as much.
    EXPECT_NEAR (f.value ("MOD2_DEPTH"), 0.432, 1e-6);
    EXPECT_EQ (f.value ("MOD5_SRC"), 13.0);
    EXPECT_NEAR (f.value ("MOD5_DEPTH"), 0.7, 1e-6);         // bounded to 0.7
    // The unsupported routes leave their slots empty, and velocity_drive still goes to its own
    // slot 5 instead of moving up.
    EXPECT_FALSE (f.wrote ("MOD3_SRC"));
    EXPECT_FALSE (f.wrote ("MOD4_SRC"));
    // The LFO of a synced route is set up before the route.
    EXPECT_EQ (f.value ("LFO3_SYNC"), 1.0);
    EXPECT_EQ (f.value ("LFO3_RATE_SYNC"), 12.0);
    EXPECT_EQ (f.value ("LFO3_SHAPE"), 1.0);
    EXPECT_EQ (f.value ("LFO3_BIPOLAR"), 0.0);
    // LFO4 drives the omitted pitch_wobble route, so it must stay untouched.
    EXPECT_FALSE (f.wrote ("LFO4_SHAPE"));

    EXPECT_TRUE (f.report.appliedCapabilities.contains ("mod_route_family:evolving"));
    EXPECT_TRUE (f.report.appliedCapabilities.contains ("mod_route_family:evolving:wt_scan"));
    // One reason for each unsupported route; repeated reasons are kept, so the list agrees with
    // the count in the summary line.
    EXPECT_EQ (f.report.degradationReasons, juce::StringArray ("unsupported_mod_route_endpoint", "unsupported_mod_route_endpoint"));
    EXPECT_TRUE (f.report.appliedCapabilities.contains ("mod_route:omitted"));
    EXPECT_TRUE (stringListAnyContains (f.report.appliedActions, ", routes=2, degradations=2, axis=ExperimentalEdge."));

    // Varying a patch that already uses every prompt slot keeps the user's routes.
    auto used = makeSeedState ({});
    // A source in each of the eight slots is enough to mark them as occupied, even without a
    // destination.
    for (int slot = 1; slot <= 8; ++slot)
        used.setProperty (juce::Identifier ("MOD" + juce::String (slot) + "_SRC"), 1.0, nullptr);
    FxFixture full (analysisWith ("pad", rolePad), used);
    routesOf (full.recipe);
    // The mode matters: CreateFromInit would write to the preferred slots whatever they hold.
    full.run ("VariationOfCurrent");
    // All four routes fail now: the two unsupported ones as before, and the two that landed above
    // because no slot is free.
    EXPECT_EQ (full.report.degradationReasons.size(), 4);
    EXPECT_EQ (full.report.degradationReasons.joinIntoString (",").contains ("no_empty_genesis_mod_slot"), true);
    // The family counts as applied only if at least one of its routes landed; here none did.
    EXPECT_FALSE (full.report.appliedCapabilities.contains ("mod_route_family:evolving"));
    EXPECT_FALSE (stringListAnyContains (full.report.appliedActions, "Applied complete Genesis mod route"));
}
