/*
 * Checks how a plan of one or two filter stages becomes stored parameter values. A test builds its
 * plan with small helpers, compiles it against an empty preset state, and then compares the
 * resolved plan, the values left in the state and the change, action and error lists of the
 * report. Since the state starts without parameters, a value found in it was put there by the
 * compile, and storedValue gives -12345 for one that was left out. Strategy names and errors are
 * compared as whole strings, so new wording in the compiler needs the same edit here.
 */
#include "Genesis/Compiler/FilterCoreCompile.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// Builds an active stage. The envelope amount of 1200 and the character 2 are fixed, so tests can
// look for them in the state; a linked spread or offset has to be set on the returned slot.
FilterSlotPlan slot (const char* model, const char* role, float cutoffHz, float resonance = 0.3f, float drive = 0.2f)
{
    FilterSlotPlan s;
    s.active = true;
    s.model = model;
    s.role = role;
    s.cutoffHz = cutoffHz;
    s.resonance = resonance;
    s.drive = drive;
    s.envAmount = 1200.0f;
    s.character = 2;
    return s;
}

FilterPlan plan (FilterSlotPlan a, FilterSlotPlan b = {}, const char* routing = "serial", bool link = false)
{
    FilterPlan p;
    p.enabled = true;
    p.strategyId = "planned";
    p.filterA = std::move (a);
    p.filterB = std::move (b);
    p.routing = routing;
    p.link = link;
    p.balance = 0.9f;
    p.keytrack = 0.5f;
    return p;
}

// Runs the whole compile in its constructor, so a test can hold it as const and read the results.
// Member initialisers finish before the constructor body starts, which is why the schema and the
// state are ready there although they are declared further down.
struct CompileFixture
{
    explicit CompileFixture (const FilterPlan& planned) { compileFilterCorePlan (context, state, planned, schema, report, resolved); }

    bool wrote (const char* id) const
    {
        // Searches the change log, not the state. The colon closes the id, so an id that is merely
        // the beginning of a longer one does not match.
        for (const auto& change : report.parameterChanges)
            if (change.startsWith (juce::String (id) + ":"))
                return true;
        return false;
    }

    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    juce::ValueTree state { makeSeedState ({}) };
    PatchCompileReport report;
    FilterPlan resolved;
};

const juce::String appliedLine = "Applied deterministic FILTER CORE architecture plan.";
} // namespace

// With Link on, this pair stores a width in semitones in the second cutoff, scaled so that 0 to 60
// semitones cover 20 Hz to 20 kHz. The requested 80 is cut to 50.04 and stored as 20 * 1000^0.834,
// about 6353; the slot's own 500 Hz plays no part in the expected value.
TEST (FilterCoreCompile, LinkedBandWindowCarriesItsSpreadInFilterTwosCutoff)
{
    auto b = slot ("hp12", "band_edge", 500.0f);
    b.linkedSpreadSemitones = 80.0f;
    const CompileFixture f (plan (slot ("lp24_ladder", "body", 1000.0f), b, "serial", true));

    ASSERT_TRUE (f.report.errors.isEmpty());
    EXPECT_EQ (f.resolved.strategyId, "linked_band_window");
    EXPECT_FLOAT_EQ (f.resolved.balance, 0.55f);
    // The window can open min(12 log2 18, 12 log2 40) = 50.04 semitones around 1000 Hz.
    const auto maxSpread = 12.0 * std::log2 (18.0);
    EXPECT_NEAR (f.resolved.filterB.linkedSpreadSemitones, maxSpread, 1e-4);
    EXPECT_EQ (f.resolved.filterB.cutoffSemantic, "linked_spread_semitones");
    EXPECT_NEAR (storedValue (f.state, "FILTER2_CUTOFF"), 20.0 * std::pow (1000.0, maxSpread / 60.0), 0.05);
    EXPECT_EQ (storedValue (f.state, "FILTER1_TYPE"), 0.0);
    EXPECT_EQ (storedValue (f.state, "FILTER2_TYPE"), 2.0);
    EXPECT_EQ (storedValue (f.state, "FILTER_LINK"), 1.0);
    // Resonance separates this pair from the linked colour offset in the next test: there it is
    // written, here it is not. The envelope amount of the second stage is left out in both.
    EXPECT_FALSE (f.wrote ("FILTER2_RESONANCE"));
    EXPECT_FALSE (f.wrote ("FILTER2_ENV_AMOUNT"));
    EXPECT_TRUE (f.wrote ("FILTER2_DRIVE"));
    // For an empty list the index is -1, for which juce::StringArray returns an empty string, so a
    // missing line shows up as a failed comparison.
    EXPECT_EQ (f.report.appliedActions[f.report.appliedActions.size() - 1], appliedLine);
}

// An offset can point either way, so its scale is shifted: -48 to +48 semitones cover 20 Hz to 20
// kHz and no offset sits at about 632. The requested 60 is held by the tighter of two limits, 48
// and the 18 kHz ceiling, which leaves 10.18 semitones, stored as 20 * 1000^0.606 or about 1315.
TEST (FilterCoreCompile, LinkedOffsetStaysInsideTheWrittenCutoffSpan)
{
    auto b = slot ("bp12", "colour", 500.0f);
    b.linkedOffsetSemitones = 60.0f;
    const CompileFixture f (plan (slot ("lp12", "body", 10000.0f), b, "serial", true));

    ASSERT_TRUE (f.report.errors.isEmpty());
    EXPECT_EQ (f.resolved.strategyId, "linked_color_offset");
    // +48 at most, and 10 kHz can only rise to 18 kHz: 12 log2 1.8 = 10.18 semitones.
    const auto offset = 12.0 * std::log2 (1.8);
    EXPECT_NEAR (f.resolved.filterB.linkedOffsetSemitones, offset, 1e-4);
    EXPECT_EQ (f.resolved.filterB.cutoffSemantic, "linked_offset_semitones");
    EXPECT_NEAR (storedValue (f.state, "FILTER2_CUTOFF"), 20.0 * std::pow (1000.0, (offset + 48.0) / 96.0), 0.05);
    EXPECT_TRUE (f.wrote ("FILTER2_RESONANCE"));
    EXPECT_FALSE (f.wrote ("FILTER2_ENV_AMOUNT"));
}

TEST (FilterCoreCompile, TopologyNamesTheStrategyAndItsBalance)
{
    struct Case
    {
        const char* name;
        FilterPlan planned;
        const char* strategy;
        float balance;
    };
    // Unlike "planned", this strategy id is expected to come through the compile unchanged.
    auto performance = plan (slot ("lp12", "body", 800.0f), slot ("peak", "accent", 3000.0f));
    performance.strategyId = "performance_balance";
    // The capital in "Parallel" also checks that the routing token is matched without regard to
    // case. Keep the comb row at index 4, because the last check of the test reads it by position.
    const Case cases[] = {
        { "single stage", plan (slot ("lp12", "body", 800.0f)), "single_stage_safe", 0.9f },
        { "parallel", plan (slot ("lp12", "body", 800.0f), slot ("bp12", "air", 3000.0f), "Parallel"), "parallel_dual_color", 0.5f },
        { "phase", plan (slot ("lp12", "body", 800.0f), slot ("phase", "motion", 3000.0f)), "serial_body_phase", 0.6f },
        { "formant", plan (slot ("lp12", "body", 800.0f), slot ("formant", "vowel", 3000.0f)), "serial_body_formant", 0.55f },
        { "comb", plan (slot ("lp12", "body", 800.0f), slot ("comb", "metal", 3000.0f, 0.3f, 0.9f)), "serial_body_comb", 0.5f },
        { "performance", performance, "performance_balance", 0.5f },
        { "articulation", plan (slot ("lp12", "body", 800.0f), slot ("notch", "carve", 3000.0f)), "serial_body_articulation", 0.55f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const CompileFixture f (c.planned);
        // A failed ASSERT leaves the whole test function, so the rows after the failing one are
        // not run.
        ASSERT_TRUE (f.report.errors.isEmpty());
        EXPECT_EQ (f.resolved.strategyId, c.strategy);
        EXPECT_FLOAT_EQ (f.resolved.balance, c.balance);
        EXPECT_NEAR (storedValue (f.state, "FILTER_BALANCE"), c.balance, 1e-6);
        EXPECT_EQ (f.wrote ("FILTER2_TYPE"), c.planned.filterB.active);
    }
    // The comb row asks for a drive of 0.9 and gets 0.62, so the resolved plan can differ from the
    // request in more than balance and strategy.
    EXPECT_FLOAT_EQ (CompileFixture (cases[4].planned).resolved.filterB.drive, 0.62f);
}

// The role outranks what the slot and the plan ask for: lp12, parallel and Link go in, and hp12,
// serial and no Link come out, in the resolved plan as well as in the state.
TEST (FilterCoreCompile, HighpassCleanupIsAlwaysASerialUnlinkedHighpass)
{
    const CompileFixture f (plan (slot ("lp24_ladder", "body", 900.0f), slot ("lp12", "highpass_cleanup", 120.0f), "parallel", true));
    ASSERT_TRUE (f.report.errors.isEmpty());
    EXPECT_EQ (f.resolved.filterB.model, "hp12");
    EXPECT_EQ (f.resolved.routing, "serial");
    EXPECT_FALSE (f.resolved.link);
    EXPECT_EQ (f.resolved.filterB.cutoffSemantic, "absolute_hz");
    // The notch row above has the same strategy name with a balance of 0.55, so the name alone
    // does not settle the balance.
    EXPECT_FLOAT_EQ (f.resolved.balance, 0.45f);
    EXPECT_EQ (f.resolved.strategyId, "serial_body_articulation");
    EXPECT_EQ (storedValue (f.state, "FILTER2_TYPE"), 2.0);
    EXPECT_EQ (storedValue (f.state, "FILTER_ROUTING"), 0.0);
    EXPECT_EQ (storedValue (f.state, "FILTER_LINK"), 0.0);
    // Without Link the second cutoff is a plain frequency again, and the envelope amount that
    // linked pairs leave out is written.
    EXPECT_NEAR (storedValue (f.state, "FILTER2_CUTOFF"), 120.0, 1e-3);
    EXPECT_TRUE (f.wrote ("FILTER2_ENV_AMOUNT"));
}

TEST (FilterCoreCompile, WrittenValuesAndCharacterSelections)
{
    {
        // "MORPH " resolves to a type in spite of its capitals and trailing space. The two cutoffs
        // lie outside the written range on either side: 10 Hz is raised to 25 and 19000 Hz lowered
        // to 18000.
        const CompileFixture f (plan (slot ("MORPH ", "body", 10.0f), slot ("sem", "colour", 19000.0f)));
        ASSERT_TRUE (f.report.errors.isEmpty());
        EXPECT_EQ (storedValue (f.state, "FILTER1_TYPE"), 8.0);
        EXPECT_FALSE (f.wrote ("FILTER1_CHARACTER"));     // morph has no Character
        EXPECT_EQ (storedValue (f.state, "FILTER2_CHARACTER"), 2.0);
        EXPECT_NEAR (storedValue (f.state, "FILTER1_CUTOFF"), 25.0, 1e-4);
        EXPECT_NEAR (storedValue (f.state, "FILTER2_CUTOFF"), 18000.0, 1e-2);
        EXPECT_NEAR (storedValue (f.state, "KEYTRACK"), 0.5, 1e-6);
        EXPECT_NEAR (storedValue (f.state, "FILTER1_ENV_AMOUNT"), 1200.0, 1e-3);
    }
    {
        const CompileFixture f (plan (slot ("lp12", "body", 19000.0f)));
        EXPECT_NEAR (storedValue (f.state, "FILTER1_CUTOFF"), 18000.0, 1e-2);
        EXPECT_EQ (storedValue (f.state, "FILTER1_CHARACTER"), 2.0);
        EXPECT_FALSE (f.wrote ("FILTER2_TYPE"));
    }
}

// A plan has to be judged as a whole before the first write. Some rows fault just the second
// stage, so a compile that wrote stage one first would leave children in the state and fail here.
TEST (FilterCoreCompile, RejectedPlansWriteNothing)
{
    auto blankRole = slot ("bp12", " ", 3000.0f);
    auto inactiveA = plan (slot ("lp12", "body", 800.0f), slot ("bp12", "air", 3000.0f));
    inactiveA.filterA.active = false;
    struct Case
    {
        const char* name;
        FilterPlan planned;
        const char* error;
    };
    const Case cases[] = {
        { "link outside the domain", plan (slot ("lp24_ladder", "body", 800.0f), slot ("comb", "metal", 2000.0f), "serial", true),
          "FILTER CORE plan rejected: Link requested for a model outside the automatic Link domain." },
        { "unknown Filter-A model", plan (slot ("moog", "body", 800.0f)), "FILTER CORE plan rejected: Filter-A has unknown model token 'moog'." },
        { "unknown Filter-B model", plan (slot ("lp12", "body", 800.0f), slot ("zz9", "air", 800.0f)),
          "FILTER CORE plan rejected: Filter-B has unknown model token 'zz9'." },
        { "no Filter-A", inactiveA, "FILTER CORE plan rejected: enabled plan requires active Filter-A." },
        { "blank Filter-B role", plan (slot ("lp12", "body", 800.0f), blankRole),
          "FILTER CORE plan rejected: active Filter-B requires a meaningful semantic role." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const CompileFixture f (c.planned);
        // Comparing the whole list also demands that a rejected plan reports exactly one error.
        EXPECT_EQ (f.report.errors, juce::StringArray (c.error));
        EXPECT_EQ (f.state.getNumChildren(), 0);
        EXPECT_TRUE (f.report.appliedActions.isEmpty());
    }

    // A disabled plan writes and logs nothing, and resolves to its neutral form.
    auto disabled = plan (slot ("lp12", "body", 800.0f));
    disabled.enabled = false;
    const CompileFixture off (disabled);
    EXPECT_TRUE (off.report.errors.isEmpty());
    EXPECT_TRUE (off.report.appliedActions.isEmpty());
    EXPECT_EQ (off.state.getNumChildren(), 0);
    // The plan went in with an active first stage, so the false here shows that the resolved plan
    // is not a copy of the input.
    EXPECT_FALSE (off.resolved.filterA.active);
}

// A gap in the schema is handled differently from a bad plan: the missing id is reported, yet
// KEYTRACK is still stored. The steps are spelled out because CompileFixture builds the full
// schema itself.
TEST (FilterCoreCompile, AMissingSchemaEntryIsReportedAndTheOtherWritesGoOn)
{
    const auto full = buildIntentParameterSchema();
    ParameterSchema schema;
    for (const auto& spec : full.entries())
        if (spec.id != "FILTER_BALANCE")
            schema.add (spec.id, spec.minValue, spec.maxValue, spec.defaultValue, spec.isDiscrete, spec.isToggle, spec.description);

    IntentCompilerContext context;
    auto state = makeSeedState ({});
    PatchCompileReport report;
    FilterPlan resolved;
    compileFilterCorePlan (context, state, plan (slot ("lp12", "body", 800.0f)), schema, report, resolved);
    EXPECT_EQ (report.errors, juce::StringArray ("FILTER CORE plan rejected: approved parameter missing from catalog: FILTER_BALANCE"));
    EXPECT_NEAR (storedValue (state, "KEYTRACK"), 0.5, 1e-6);
}
