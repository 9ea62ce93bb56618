/*
 * Checks how PlanAuthoritativeWriter decides whether a parameter or a modulation route reaches the
 * patch state. The cases build a WriterFixture, which owns the schema, state, report and recipe
 * the writer works on, send writes through the writer and then read back the state and the report.
 * They go from the family check alone, through the order of the gates in writeParameter, to
 * writeGenesisModRoute, where source, destination and depth must land together. Some tests change
 * the recipe or the schema after the writer is built, so they depend on the writer seeing those
 * members as they are at the time of the write.
 */
#include "Genesis/Compiler/PlanAuthoritativeWriter.h"

#include "Genesis/Compiler/ModRouteSlots.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// Members are built in declaration order and destroyed in reverse, so the writer, declared last,
// goes before the schema, context, state, report and recipe it was given. Keep it last when adding
// members.
struct WriterFixture
{
    explicit WriterFixture (juce::StringArray families = {}, juce::ValueTree seed = makeSeedState ({}),
                            const char* seedMode = "CreateFromInit", int role = rolePad, AbsoluteSuppressors flags = {})
        : state (std::move (seed))
    {
        recipe.primaryParamFamilies = std::move (families);
        writer = std::make_unique<PlanAuthoritativeWriter> (schema, context, state, report, flags, recipe, seedMode, role);
    }

    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    juce::ValueTree state;
    PatchCompileReport report;
    RecipePlan recipe;
    // Held by pointer because it is built in the constructor body, once the recipe has its
    // families.
    std::unique_ptr<PlanAuthoritativeWriter> writer;
};
} // namespace

TEST (PlanAuthoritativeWriter, PrimaryFamiliesAdmitTheirParameters)
{
    // Each row is a plan with a single family, so the answer depends on that family alone.
    // Matching respects case: FX_delay admits DELAY_SPREAD, but fx_delay does not admit DELAY_MIX.
    // A parameter can belong to several families, as DELAY_SPREAD does to width and FX_delay, and
    // a family can take part of a module: modulation admits OSC1_WT_POSITION but not OSC1_LEVEL.
    struct Case { const char* family; const char* id; bool admitted; };
    const Case cases[] = {
        { "envelope", "ATTACK", true },          { "performance", "RELEASE", true },    { "filter", "ATTACK", false },
        { "filter", "FILTER1_CUTOFF", true },    { "filter", "FILTER2_CUTOFF", false }, { "distortion", "FILTER1_DRIVE", true },
        { "warp", "OSC2_LEVEL", true },          { "osc_core", "NOISE_LEVEL", true },   { "modulation", "OSC1_WT_POSITION", true },
        { "modulation", "FM_DEPTH_A_B", true },  { "modulation", "OSC1_LEVEL", false }, { "unison", "VOICES", true },
        { "width", "REVERB_WIDTH", true },       { "width", "DELAY_SPREAD", true },     { "FX_delay", "DELAY_SPREAD", true },
        { "FX_reverb", "REVERB_SIZE", true },    { "FX_delay", "REVERB_SIZE", false },  { "FX_chorus_phaser", "PHASER_RATE", true },
        { "width", "CHORUS_MIX", true },         { "modulation", "LFO1_RATE", true },   { "modulation", "MOD3_DEPTH", true },
        { "experimental", "DIST_DRIVE", true },  { "performance", "GLIDE_TIME", true }, { "performance", "ARP_GATE", true },
        { "fx_delay", "DELAY_MIX", false },      { "envelope", "VISUALIZATION_MODE", true },
    };
    for (const auto& c : cases)
    {
        WriterFixture f ({ c.family });
        EXPECT_EQ (f.writer->admitsByPrimaryFamilies (c.id), c.admitted) << c.family << " " << c.id;
    }

    // The temporary fixture lives until the end of the full expression, so its writer is still
    // valid during the call.
    EXPECT_TRUE (WriterFixture().writer->admitsByPrimaryFamilies ("DIST_MIX"));    // no list admits everything
    // An arp sound may always set up its arpeggiator.
    WriterFixture arp ({ "FX_delay" }, makeSeedState ({}), "CreateFromInit", roleArp);
    EXPECT_TRUE (arp.writer->admitsByPrimaryFamilies ("ARP_RATE_SYNC"));
    // The exception for the arp role covers certain parameters, not the whole ARP_ prefix: with
    // the same role and families ARP_RATE_SYNC passes and ARP_SWING does not.
    EXPECT_FALSE (arp.writer->admitsByPrimaryFamilies ("ARP_SWING"));
}

TEST (PlanAuthoritativeWriter, GatesApplyInOrderBeforeTheApprovedWrite)
{
    // Both seeds are non-zero and differ from the values written later, so a silenced mix (0.0),
    // an untouched mix (0.1) and a stored one (0.6) can be told apart.
    WriterFixture f ({ "FX_delay", "FX_reverb" }, makeSeedState ({ { "DELAY_MIX", 0.1 }, { "REVERB_MIX", 0.2 } }), "CreateFromInit",
                     rolePad, { false, true, false, false, false });

    // Outside the families: skipped, handled.
    EXPECT_TRUE (f.writer->writeParameter ("ATTACK", 0.4f));
    // The call returned true although nothing was stored: true means the write was dealt with, and
    // the reason is left in the report.
    EXPECT_EQ (f.report.skippedActions[0], "Plan-authoritative skip: ATTACK is outside primary families [FX_delay, FX_reverb].");
    // The suppressor comes first: a reverb level lands as silence even with a reverb style.
    f.recipe.fxPlan.reverbStyle = "hall";
    EXPECT_TRUE (f.writer->writeParameter ("REVERB_MIX", 0.7f));
    // 0.0 is neither the requested 0.7 nor the seeded 0.2, so the suppressor replaced the value
    // instead of just blocking the write.
    EXPECT_EQ (storedValue (f.state, "REVERB_MIX"), 0.0);
    // A delay style reserves the delay for the semantic FX layer: nothing written, no line.
    f.recipe.fxPlan.delayStyle = "tape";
    // Taken before the call because a reserved write still returns true; the unchanged count is
    // what shows that it was silent.
    const auto skipped = f.report.skippedActions.size();
    EXPECT_TRUE (f.writer->writeParameter ("DELAY_MIX", 0.6f));
    EXPECT_NEAR (storedValue (f.state, "DELAY_MIX"), 0.1, 1e-6);
    EXPECT_EQ (f.report.skippedActions.size(), skipped);
    // With the bypass on, the family check and the reservation step aside.
    f.writer->setBypass (true);
    // The delay style is still "tape" here, so this write lands through the bypass and not because
    // the reservation was lifted.
    EXPECT_TRUE (f.writer->writeParameter ("DELAY_MIX", 0.6f));
    EXPECT_NEAR (storedValue (f.state, "DELAY_MIX"), 0.6, 1e-6);
    EXPECT_TRUE (f.writer->writeParameter ("ATTACK", 0.4f));
    EXPECT_NEAR (storedValue (f.state, "ATTACK"), 0.4, 1e-6);
    // Ids outside the schema are refused.
    EXPECT_FALSE (f.writer->writeParameter ("DELAY_NOT_A_PARAMETER", 0.6f));
    EXPECT_EQ (f.report.skippedActions[f.report.skippedActions.size() - 1], "Rejected non-approved parameter ID: DELAY_NOT_A_PARAMETER");
}

TEST (PlanAuthoritativeWriter, ModulationStylesReserveOnlyTheirExactEffect)
{
    struct Case { const char* style; const char* id; bool written; };
    const Case cases[] = {
        { "ensemble", "CHORUS_MIX", false }, { "ensemble", "PHASER_MIX", true }, { "Ensemble", "CHORUS_MIX", true },
        { "phaser", "PHASER_MIX", false },   { "phaser", "CHORUS_MIX", true },   { "none", "CHORUS_MIX", true },
    };
    for (const auto& c : cases)
    {
        WriterFixture f;
        f.recipe.fxPlan.modulationStyle = c.style;
        // The result is true for written and reserved parameters alike, so the stored value has to
        // tell them apart.
        EXPECT_TRUE (f.writer->writeParameter (c.id, 0.5f));
        // Exact comparison works because 0.5 has an exact binary form and passes from float to
        // double unchanged.
        EXPECT_EQ (storedValue (f.state, c.id) == 0.5, c.written) << c.style << " " << c.id;
    }
}

TEST (PlanAuthoritativeWriter, RoutesKeepTheUsersSlotsWhenVaryingTheCurrentPatch)
{
    // Slots 1 and 2 are taken and slot 3 is the first free one. A juce::ValueTree is a handle to
    // shared data, so the blocks below pass createCopy(); otherwise a route written in one block
    // would show up in the next.
    const auto used = makeSeedState ({ { "MOD1_SRC", 1 }, { "MOD1_DST", 8 }, { "MOD2_SRC", 3 }, { "MOD2_DST", 11 } });

    {
        WriterFixture f ({}, used.createCopy(), "VariationOfCurrent");
        // Slot 1 is preferred, within a search range of 1 to 8. Slots 1 and 2 hold routes, so
        // source 4, destination 33 and depth 0.25 go to MOD3.
        ASSERT_TRUE (f.writer->writeGenesisModRoute (1, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
        EXPECT_EQ (storedValue (f.state, "MOD1_SRC"), 1.0);
        EXPECT_EQ (storedValue (f.state, "MOD3_SRC"), 4.0);
        EXPECT_EQ (storedValue (f.state, "MOD3_DST"), 33.0);
        EXPECT_DOUBLE_EQ (storedValue (f.state, "MOD3_DEPTH"), 0.25);
        EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1],
                   "Applied complete Genesis mod route wt_drift in MOD3 (R3.2 P0 MOD1-8) after empty-slot remap.");
        // One change for each of source, destination and depth; the occupied slots add none.
        EXPECT_EQ (f.report.parameterChanges.size(), 3);
    }
    {
        // The preferred slot is free: no remap.
        WriterFixture f ({}, used.createCopy(), "VariationOfCurrent");
        ASSERT_TRUE (f.writer->writeGenesisModRoute (5, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
        EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1],
                   "Applied complete Genesis mod route wt_drift in MOD5 (R3.2 P0 MOD1-8).");
    }
    {
        // Setting the destinations alone is enough to make the slots count as occupied; no source
        // is stored.
        juce::ValueTree full ("PARAMS_V2");
        for (int slot = 1; slot <= 8; ++slot)
            full.setProperty (juce::Identifier (modRouteParameterId (slot, "DST")), 8.0, nullptr);
        WriterFixture f ({}, full, "VariationOfCurrent");
        EXPECT_FALSE (f.writer->writeGenesisModRoute (1, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
        EXPECT_EQ (f.report.skippedActions,
                   juce::StringArray ("modRouteSkippedNoEmptySlot: skipped wt_drift because VariationOfCurrent has no empty R3.2 P0 MOD1-8 slot."));
        // The search for a slot fails before the first write, so no half-finished route is left
        // behind.
        EXPECT_TRUE (f.report.parameterChanges.isEmpty());
    }
    {
        // A Create candidate starts from INIT: the preferred slot is used whatever it holds.
        WriterFixture f ({}, used.createCopy(), "CreateFromInit");
        ASSERT_TRUE (f.writer->writeGenesisModRoute (1, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
        EXPECT_EQ (storedValue (f.state, "MOD1_SRC"), 4.0);
    }
    {
        // Outside the plan's families nothing of the route is written, and none is reported.
        WriterFixture f ({ "filter" }, makeSeedState ({}), "CreateFromInit");
        EXPECT_FALSE (f.writer->writeGenesisModRoute (1, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
        EXPECT_TRUE (f.report.parameterChanges.isEmpty());
        EXPECT_FALSE (stringListAnyContains (f.report.appliedActions, "Applied complete Genesis mod route"));
        // Source, destination and depth are each skipped with their own line. Although
        // writeParameter answers true for such skips, the route as a whole must answer false.
        EXPECT_EQ (f.report.skippedActions.size(), 3);
        f.writer->setBypass (true);
        // The same fixture and arguments now succeed, so the family check was the one obstacle.
        EXPECT_TRUE (f.writer->writeGenesisModRoute (1, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
    }
    {
        // A route whose depth is refused logs no complete action.
        WriterFixture f ({}, makeSeedState ({}), "CreateFromInit");
        // The replacement schema knows MOD1_SRC and MOD1_DST but not MOD1_DEPTH, so the first two
        // parts can pass while the third is refused as an unknown id.
        f.schema = ParameterSchema();
        f.schema.add ("MOD1_SRC", 0, 25, 0, true, false, "source.");
        f.schema.add ("MOD1_DST", 0, 246, 0, true, false, "destination.");
        EXPECT_FALSE (f.writer->writeGenesisModRoute (1, 1, 8, 4.0f, 33.0f, 0.25f, "wt_drift", "R3.2 P0 MOD1-8"));
        EXPECT_FALSE (stringListAnyContains (f.report.appliedActions, "Applied complete Genesis mod route"));
    }
}
