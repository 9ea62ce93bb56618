/*
 * Runs whole compiles of a candidate plan over a seed state and checks the report, the resulting
 * state and the provenance. Tests build a DriverFixture, edit its plan and seed, and then call
 * compile(), which hands back the fixture's own result, so edits have to come first. A plan
 * stopped at a gate leaves an invalid state behind, while the oscillator balance failure, found
 * after the seed was copied, still returns one. The closing tests cover the minimum change count
 * and the lowering of a planned cutoff to make room for a brightness macro.
 */
#include "Genesis/Compiler/PatchCompilerDriver.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/CreateRules.h"
#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/Planner/RouteTargets.h"
#include "Genesis/GenerationCapabilityCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
/** One compile of a plan over a seed. */
struct DriverFixture
{
    explicit DriverFixture (juce::ValueTree seedState, AnalysisSpec spec = { "warm lead", roleLead, {}, {} })
        : seed (std::move (seedState)), analysis (makeAnalysis (spec))
    {
        // Comes back unchanged as generation.sourcePromptHash, which the gate test compares.
        analysis.promptHash = "sha256:abc";
        // Sets all four scores to the same value, whatever makeAnalysis gave them, so the prompts
        // in these tests do not differ in them.
        analysis.movement = analysis.noisiness = analysis.bassEnergy = analysis.aggression = 0.3f;
    }

    // The returned reference points into this fixture and is valid as long as the fixture lives.
    IntentCompileResult& compile() { return compileIntentCandidate (context, result, plan, seed, catalog, analysis); }

    juce::ValueTree seed;
    PromptAnalysis analysis;
    IntentCandidatePlan plan;
    GenerationCapabilityCatalog catalog = buildGenerationCapabilityCatalog();
    GenesisWavetableView view = factoryTablesView();
    // Holds a pointer to the view member, so view has to be declared first: members are
    // initialised in declaration order. A copied fixture would still point at the view of the
    // fixture it came from.
    IntentCompilerContext context { &view };
    IntentCompileResult result;
};

// The mode, source and independence flag set here are spelt out again in the first applied action
// of a Transform, so changing one means changing that expected text.
IntentCandidatePlan transformPlan (int candidateIndex = 0)
{
    IntentCandidatePlan plan;
    plan.isTransform = true;
    plan.seedMode = "VariationOfCurrent";
    plan.seedSource = "current_loaded_patch";
    plan.loadedPatchIndependent = false;
    plan.candidateIndex = candidateIndex;
    return plan;
}
} // namespace

TEST (PatchCompilerDriver, GatesStopTheCompileBeforeTheSeedIsCopied)
{
    // Builds an oscillator request whose engine spelling decides whether the alias is looked up:
    // "forge" with an unknown alias is an error, "Forge" is not.
    const auto forge = [] (const char* kind, const char* alias)
    {
        OscillatorPlan o;
        o.engine = kind;
        o.sourceAliasId = alias;
        return o;
    };
    struct Case
    {
        const char* name;
        // Takes both the plan and the seed by reference, so a case can spoil either one, even
        // replace the seed with an invalid tree.
        std::function<void (IntentCandidatePlan&, juce::ValueTree&)> edit;
        juce::StringArray errors;
    };
    const Case cases[] = {
        { "an unknown recipe schema", [] (IntentCandidatePlan& p, juce::ValueTree&) { p.recipeSchemaVersion = "1.0.1"; },
          { "Unsupported recipe schema version: 1.0.1" } },
        { "no seed", [] (IntentCandidatePlan&, juce::ValueTree& s) { s = {}; },
          { "Seed state is required for the Phase 2 APVTS compiler slice." } },
        { "an unknown capability", [] (IntentCandidatePlan& p, juce::ValueTree&) { p.capabilities = { "teleport", "levitate" }; },
          { "Unknown generated capability: teleport", "Unknown generated capability: levitate", "Capability resolution failed." } },
        { "an unknown Forge alias", [&] (IntentCandidatePlan& p, juce::ValueTree&) { p.oscillators.add (forge ("forge", "no_such_forge")); },
          { "Unknown Forge alias: no_such_forge" } },
        { "an unknown modulation alias", [] (IntentCandidatePlan& p, juce::ValueTree&) { p.modRouteAliasIds = { "no_such_route" }; },
          { "Unknown modulation route alias: no_such_route" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DriverFixture f (makeSeedState ({ { "FILTER1_CUTOFF", 1000 } }));
        // Set before the case's edit so that the provenance check below has a preset id to find
        // even when the compile is refused.
        f.plan.sourcePresetId = "library:glass";
        c.edit (f.plan, f.seed);
        const auto& result = f.compile();
        // Joining the lines compares their number and order too. Two unknown capabilities, for
        // example, must give one line each in plan order, followed by the closing "Capability
        // resolution failed."
        EXPECT_EQ (result.report.errors.joinIntoString ("\n"), c.errors.joinIntoString ("\n"));
        EXPECT_FALSE (result.ok);
        EXPECT_FALSE (result.report.passed);
        // An invalid state together with an empty action list shows that the gate returned before
        // the seed was cloned, since cloning is itself logged as an applied action.
        EXPECT_FALSE (result.state.isValid());
        EXPECT_TRUE (result.report.appliedActions.isEmpty());
        // The provenance is filled all the same.
        EXPECT_EQ (result.generation.compilerVersion, "patch-compiler-0.5.0");
        EXPECT_EQ (result.generation.sourcePromptHash, "sha256:abc");
        EXPECT_EQ (result.generation.sourcePresetIds, juce::StringArray ("library:glass"));
    }

    // A Forge request spelt with a capital is no Forge lookup.
    DriverFixture f (makeSeedState ({}), { "bright", roleLead, { "bright" }, {} });
    // Replaces the whole plan, so the oscillator has to be added afterwards or it would be lost.
    f.plan = transformPlan();
    f.plan.oscillators.add (forge ("Forge", "no_such_forge"));
    EXPECT_FALSE (f.compile().report.errors.joinIntoString ("").contains ("Forge alias"));
}

TEST (PatchCompilerDriver, ATransformRefinesACopyOfTheSeed)
{
    DriverFixture f (makeSeedState ({ { "FILTER1_CUTOFF", 1000 } }), { "brighter", roleLead, { "bright" }, {} });
    f.plan = transformPlan();
    // A filter core is planned on purpose: the disabled filterPlan checked below then shows that a
    // Transform ignores it, not that none was asked for.
    f.plan.plan.filterCorePlan = singleLowpass();
    const auto& result = f.compile();

    EXPECT_TRUE (result.ok) << result.report.errors.joinIntoString ("\n");
    EXPECT_TRUE (result.report.passed);
    // The "bright" descriptor multiplies the seeded cutoff by 1.7: 1000 Hz becomes 1700 Hz.
    EXPECT_NEAR (storedValue (result.state, "FILTER1_CUTOFF"), 1700.0, 1e-3);
    EXPECT_EQ (storedValue (f.seed, "FILTER1_CUTOFF"), 1000.0);       // the seed is never written
    EXPECT_FALSE (result.filterPlan.enabled);                          // no FILTER CORE for a Transform
    EXPECT_EQ (result.performancePlan.strategyId, "none");
    EXPECT_EQ (result.report.appliedActions[0], "Cloned intent seed APVTS state. Seed mode=VariationOfCurrent; seed source="
                                                "current_loaded_patch; loadedPatchIndependent=false.");
    EXPECT_TRUE (result.report.appliedActions.contains ("A2 oscillator body classifier=DONOR_OWNED; donor oscillator asymmetry preserved."));
    EXPECT_EQ (result.report.skippedActions[result.report.skippedActions.size() - 1],
               "Generated traceability remains in PresetInfo::generated metadata; no arbitrary APVTS root markers were written.");

    // Nothing to change: the Transform is rejected as zero-change.
    DriverFixture empty (makeSeedState ({}), { "florp", roleLead, {}, {} });
    // The prompt carries no descriptors and the plan asks for nothing beyond the Transform itself,
    // so no parameter moves and the zero-change rule applies.
    empty.plan = transformPlan();
    const auto& rejected = empty.compile();
    EXPECT_FALSE (rejected.ok);
    EXPECT_TRUE (rejected.report.zeroChangeTransform);
    EXPECT_EQ (rejected.report.errors, juce::StringArray ("Rejected zero-change Transform candidate: no approved APVTS parameter changed."));
}

TEST (PatchCompilerDriver, AGenericCreateBodyKeepsBothOscillatorsAudible)
{
    // The lead's mapping sets OSC2_LEVEL to 0.725; at MIX 0.3 the second oscillator's share is
    // too small, and raising its level to 0.7 x 0.35 / 0.3 brings the ratio to 0.35.
    DriverFixture f (makeSeedState ({ { "OSC1_LEVEL", 1 }, { "OSC2_LEVEL", 1 }, { "MIX", 0.3 } }), { "florp", roleLead, {}, {} });
    // The plan keeps its default values, which compile as CreateFromInit; the action expected
    // below confirms it.
    const auto& result = f.compile();
    // With OSC1_LEVEL at 1, the first oscillator weighs 0.7 and the second 0.3 x 0.725 = 0.2175, a
    // ratio of about 0.31. Raising OSC2_LEVEL to about 0.8167 makes the second weigh 0.245, and
    // 0.245 / 0.7 = 0.35.
    EXPECT_NEAR (storedValue (result.state, "OSC2_LEVEL"), 0.7 * 0.35 / 0.3, 1e-5);
    EXPECT_TRUE (result.report.appliedActions.contains ("A2 GENERIC_CREATE_DUAL_BODY correction applied; direct-body ratio=0.3500."));
    EXPECT_TRUE (result.report.appliedActions.contains ("A2 oscillator body classifier=GENERIC_CREATE_DUAL_BODY; direct-body ratio=0.3500."));
    EXPECT_TRUE (result.report.appliedActions.contains (
        "CreateFromInit uses the generated init template and does not fall back to the loaded patch."));
    // Rules out the balance error alone; whether the whole candidate passes is not asserted here.
    EXPECT_FALSE (result.report.errors.contains (
        "A2 generic direct-body invariant could not be satisfied with bounded OSC1/OSC2 level and Mix controls."));

    // Where only MIX could restore the balance, the candidate fails: MIX is not a parameter
    // Genesis may write.
    DriverFixture lopsided (makeSeedState ({ { "OSC1_LEVEL", 1 }, { "OSC2_LEVEL", 1 }, { "MIX", 0.9 } }), { "florp", roleLead, {}, {} });
    const auto& failed = lopsided.compile();
    EXPECT_FALSE (failed.ok);
    EXPECT_TRUE (failed.report.errors.contains (
        "A2 generic direct-body invariant could not be satisfied with bounded OSC1/OSC2 level and Mix controls."));
    // Unlike a compile stopped at a gate, this failure leaves a readable state, with MIX still at
    // its seeded value.
    EXPECT_NEAR (storedValue (failed.state, "MIX"), 0.9, 1e-6);
}

TEST (PatchCompilerDriver, MinimumChangeCounts)
{
    struct Case
    {
        bool transform;
        int role;
        const char* mode;
        int lane, minimum;
    };
    // A Transform needs a single change even for a texture, which needs 12 when created from init.
    // For a lead created from init, laneSafeCore asks for one more change than lane 2 (9 against
    // 8), while a lead from a library seed needs 5 on that same lane.
    const Case cases[] = {
        { true, roleTexture, "VariationOfCurrent", laneSafeCore, 1 },
        { false, roleTexture, "CreateFromInit", 2, 12 },
        { false, roleLead, "CreateFromInit", 2, 8 },
        { false, roleLead, "CreateFromInit", laneSafeCore, 9 },
        { false, roleLead, "RetrievalSeed", laneSafeCore, 5 },
        { false, roleBass, "RetrievalSeed", 3, 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (minimumChangeCount (c.transform, c.role, c.mode, c.lane), c.minimum) << c.role << " " << c.mode << " " << c.lane;
}

TEST (PatchCompilerDriver, ABrightnessMacroGetsCutoffHeadroomOnlyWhereTheSoundAllowsIt)
{
    // A cutoff 0.4 semitones above the highest one a one-route brightness macro is heard from.
    const auto headroom = maxCutoffForSemitoneSwing (macroRouteDepthLimit (8, 1), 3.1f);
    // 0.4 semitones is a factor of 2^(0.4 / 12), about 1.023, so the planned cutoff lies roughly
    // 2.3 % too high and stays within the half semitone a pad tolerates.
    const auto planned = headroom * std::pow (2.0f, 0.4f / 12.0f);
    // StringArray::contains matches a whole entry, not a part of one, so these two texts must
    // equal the logged lines exactly.
    const juce::String lowered = "A1 CreateFromInit lowered planned Filter-A cutoff by a bounded sound-family-safe amount to create "
                                 "BRIGHTNESS headroom.";
    const juce::String preserved = "A1 CreateFromInit preserved planned static cutoff because required BRIGHTNESS headroom would "
                                   "materially alter sound-design intent.";
    struct Case
    {
        const char* name;
        AnalysisSpec spec;
        const char* mode;
        bool lowers;
    };
    const Case cases[] = {
        { "a pad tolerates half a semitone", { "florp pad", rolePad, {}, {} }, "CreateFromInit", true },
        { "a bright prompt keeps its cutoff", { "bright pad", rolePad, { "bright" }, {} }, "CreateFromInit", false },
        { "an fx sound keeps its cutoff", { "florp", roleFx, {}, {} }, "CreateFromInit", false },
        { "a library seed is never lowered", { "florp pad", rolePad, {}, {} }, "RetrievalSeed", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DriverFixture f (makeSeedState ({ { "FILTER1_CUTOFF", 1000 } }), c.spec);
        f.plan.seedMode = c.mode;
        f.plan.plan.filterCorePlan = singleLowpass();
        f.plan.plan.filterCorePlan.filterA.cutoffHz = planned;
        PerformanceMacroPlan macro;
        macro.role = "Brightness";
        // One route, matching the count of 1 given to macroRouteDepthLimit above; adding a second
        // would call for a different headroom.
        macro.routes.add ({ "Cutoff1", 0.3f });
        f.plan.plan.performancePlan.macros.add (macro);

        const auto& result = f.compile();
        EXPECT_EQ (result.report.appliedActions.contains (lowered), c.lowers);
        // A library seed must log neither line: its cutoff is not lowered, and the "preserved"
        // message is reserved for CreateFromInit.
        EXPECT_EQ (result.report.skippedActions.contains (preserved), ! c.lowers && juce::String (c.mode) == "CreateFromInit");
        // The two candidates differ by about 2.3 %, so a tolerance of 0.5 Hz tells them apart for
        // any headroom above about 22 Hz.
        EXPECT_NEAR (result.filterPlan.filterA.cutoffHz, c.lowers ? headroom : planned, 0.5);
        EXPECT_NEAR (f.plan.plan.filterCorePlan.filterA.cutoffHz, planned, 1e-3);     // the plan itself is only read
    }
}
