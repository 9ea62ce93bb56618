/*
 * Exercises the writer that puts approved parameter values into a patch state. A write looks the
 * id up in the schema, brings the value into its legal form, stores it in the ValueTree and
 * records a line in the report. The tests therefore compare the stored value together with the
 * report text. Table, position, level and FM writes also update the oscillator body tracker in the
 * context, which the perception guard test fills before it writes.
 */
#include "Genesis/Compiler/ApprovedParameterWrites.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// Bundles everything one writer needs. The tests change the context and read the report through
// the fixture after construction, so the writer has to work on these very members and not on
// copies of them.
struct WriteFixture
{
    explicit WriteFixture (juce::ValueTree seed = makeSeedState ({})) : state (std::move (seed)) {}

    bool write (const juce::String& id, float value) { return writer.writeApprovedParameterById (id, value); }

    ParameterSchema schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    juce::ValueTree state;
    PatchCompileReport report;
    // Has to stay the last member: members are initialised in declaration order, and this one is
    // built from the four above it.
    ApprovedParameterWriter writer { schema, context, state, report };
};
} // namespace

TEST (ApprovedParameterWrites, ChangesAreWrittenAndLoggedOncePerRealWrite)
{
    WriteFixture f (makeSeedState ({ { "ATTACK", 0.005 } }));

    ASSERT_TRUE (f.write ("ATTACK", 0.5f));
    EXPECT_EQ (storedValue (f.state, "ATTACK"), 0.5);
    EXPECT_EQ (f.report.parameterChanges, juce::StringArray ("ATTACK: 0.005000 -> 0.500000"));
    EXPECT_EQ (f.report.appliedActions, juce::StringArray ("Set approved APVTS parameter ATTACK: 0.005000 -> 0.500000"));

    // The same value again is no change: it is not counted.
    ASSERT_TRUE (f.write ("ATTACK", 0.5f));
    EXPECT_EQ (f.report.parameterChanges.size(), 1);
    EXPECT_EQ (f.report.skippedActions, juce::StringArray ("Unchanged approved parameter: ATTACK remained 0.500000"));

    // A parameter missing from the seed is appended as a PARAM child and counted.
    ASSERT_TRUE (f.write ("DECAY", 1.25f));
    const auto added = f.state.getChild (f.state.getNumChildren() - 1);
    EXPECT_EQ (added.getType().toString(), "PARAM");
    EXPECT_EQ (added["id"].toString(), "DECAY");
    EXPECT_EQ ((double) added["value"], 1.25);
    // One fixture serves the whole test, so the lists keep growing and each index follows from the
    // order of the writes. A write inserted earlier shifts the later indexes.
    EXPECT_EQ (f.report.parameterChanges[1], "DECAY: (absent in seed) -> 1.250000");
    EXPECT_EQ (f.report.appliedActions[1], "Injected approved parameter missing from seed DECAY: (absent in seed) -> 1.250000");

    // Below the minimum stores the minimum, above the maximum the maximum; the line shows it.
    ASSERT_TRUE (f.write ("ATTACK", -3.0f));
    EXPECT_EQ (f.report.parameterChanges[2], "ATTACK: 0.500000 -> 0.000500");
    ASSERT_TRUE (f.write ("SUSTAIN", 7.0f));
    EXPECT_EQ (f.report.parameterChanges[3], "SUSTAIN: (absent in seed) -> 1.000000");
    // Not a number never reaches the state.
    ASSERT_TRUE (f.write ("DECAY", std::nanf ("")));
    // The write still returns true: NaN is replaced by 0.0005 and logged like an ordinary change.
    EXPECT_EQ (f.report.parameterChanges[4], "DECAY: 1.250000 -> 0.000500");
}

TEST (ApprovedParameterWrites, DiscreteParametersKeepLegalValues)
{
    struct Case { const char* id; double stored; float requested; double written; };
    // What happens to an illegal request depends on the parameter. Voices and unison mode clamp to
    // the nearest end (40 becomes 16, -2 becomes 0), while DIST_ALGO, warp mode and reverb
    // algorithm fall back to a value that is neither the nearest end nor the stored one, as with 9
    // becoming 0 over a stored 1.
    const Case cases[] = {
        { "DIST_ALGO", 1, 9.0f, 0 },
        { "DIST_ALGO", 1, 5.6f, 6 },
        { "OSC1_WARP_MODE", 0, -1.0f, 2 },
        { "OSC2_WARP_MODE", 0, 7.0f, 7 },
        { "OSC2_UNISON_VOICES", 4, 0.0f, 1 },
        { "OSC2_UNISON_VOICES", 4, 40.0f, 16 },
        { "OSC1_UNISON_MODE", 3, -2.0f, 0 },
        { "OSC1_UNISON_MODE", 3, 9.0f, 6 },
        { "FILTER1_TYPE", 5, 20.0f, 5 },        // keeps the stored type
        { "FILTER2_TYPE", 30, 20.0f, 1 },       // neither is a type
        { "FILTER1_TYPE", 5, 2.5f, 2 },         // halves round to even
        { "REVERB_ALGORITHM", 1, 4.0f, 0 },
        { "FILTER_LINK", 0, 0.49f, 0 },          // a switch snaps at 0.5
        { "FILTER_LINK", 0, 0.5f, 1 },
        { "REVERB_BYPASS", 1, 0.2f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.id << " " << c.requested);
        // A fresh state for each row, because the filter type rows depend on the value stored
        // beforehand.
        WriteFixture f (makeSeedState ({ { c.id, c.stored } }));
        ASSERT_TRUE (f.write (c.id, c.requested));
        EXPECT_EQ (storedValue (f.state, c.id), c.written);
    }
}

TEST (ApprovedParameterWrites, StorageKeepsTheSeedsOwnForm)
{
    // A root property is written in place; a child's "Value" stays "Value".
    juce::ValueTree seed ("PARAMS_V2");
    seed.setProperty ("RELEASE", 0.05, nullptr);
    juce::ValueTree legacy ("PARAM");
    legacy.setProperty ("id", "DECAY", nullptr);
    legacy.setProperty ("Value", 0.1, nullptr);
    seed.appendChild (legacy, nullptr);
    // A node that names the parameter but holds no value receives one instead of a second node.
    juce::ValueTree empty ("PARAM");
    empty.setProperty ("id", "SUSTAIN", nullptr);
    seed.appendChild (empty, nullptr);

    // A ValueTree is a shared handle, so the fixture's state holds the same nodes as legacy and
    // empty, and the checks below can read the writes through those two handles.
    WriteFixture f (seed);
    ASSERT_TRUE (f.write ("RELEASE", 0.8f));
    ASSERT_TRUE (f.write ("DECAY", 0.3f));
    ASSERT_TRUE (f.write ("SUSTAIN", 0.6f));
    // This is 0.8f widened to double, so the float is stored without rounding it back to 0.8.
    EXPECT_DOUBLE_EQ ((double) f.state["RELEASE"], 0.800000011920929);
    EXPECT_FALSE (legacy.hasProperty ("value"));
    EXPECT_NEAR ((double) legacy["Value"], 0.3, 1e-7);
    EXPECT_NEAR ((double) empty["value"], 0.6, 1e-7);
    // Still the two nodes from the seed: neither child write appended a duplicate.
    EXPECT_EQ (f.state.getNumChildren(), 2);
    EXPECT_EQ (f.report.parameterChanges.size(), 3);
    EXPECT_EQ (f.report.parameterChanges[2], "SUSTAIN: (absent in seed) -> 0.600000");
}

TEST (ApprovedParameterWrites, RefusalsLeaveTheStateAndSayWhy)
{
    WriteFixture f;
    // The three entry points refuse the same unknown id in different places: the plain write and
    // the suppressor write add a skipped action, the direct-body write adds an error.
    EXPECT_FALSE (f.write ("NOT_A_PARAMETER", 1.0f));
    EXPECT_FALSE (f.writer.writeSuppressorParameter ("NOT_A_PARAMETER", 1.0f));
    EXPECT_FALSE (f.writer.writeDirectBodyParameter ("NOT_A_PARAMETER", 1.0f));
    EXPECT_EQ (f.report.skippedActions, juce::StringArray ("Rejected non-approved parameter ID: NOT_A_PARAMETER",
                                                           "Suppressor pre-pass skipped non-approved parameter ID: NOT_A_PARAMETER"));
    EXPECT_EQ (f.report.errors, juce::StringArray ("A2 direct-body correction lost approved parameter authority for NOT_A_PARAMETER."));

    EXPECT_FALSE (writeApprovedParameter (f.context, f.state, IntentParameterSpec {}, 1.0f, f.report));
    EXPECT_EQ (f.report.skippedActions[2], "Rejected empty approved parameter entry.");

    // A table write needs a run's wavetable view with a legal table.
    EXPECT_FALSE (f.write ("OSC1_WT_TABLE", 3.0f));
    EXPECT_EQ (f.report.errors.size(), 2);
    EXPECT_TRUE (f.report.errors[1].contains ("OSC1_WT_TABLE"));
    EXPECT_EQ (f.state.getNumChildren(), 0);
    EXPECT_TRUE (f.report.parameterChanges.isEmpty());
}

TEST (ApprovedParameterWrites, TableWritesStayOnRegisteredTablesAndTrackTheBody)
{
    struct Case { std::vector<int> registered; float requested; double written; };
    const Case cases[] = {
        { { 1, 2, 5 }, 5.0f, 5 },
        { { 1, 2, 5 }, 4.0f, 1 },          // not registered: Basic Shapes
        { { 3, 9 }, 4.0f, 3 },             // not even Basic Shapes: the first registered
        { { 40, 9 }, 40.0f, 9 },           // beyond the schema's range
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.requested);
        // The context only holds a pointer to the view, so the view is declared before the fixture
        // and outlives it.
        GenesisWavetableView view;
        for (const auto index : c.registered)
            view.entries.push_back ({ index, "t" + juce::String (index), false, true });
        WriteFixture f;
        f.context.wavetableView = &view;
        ASSERT_TRUE (f.write ("OSC2_WT_TABLE", c.requested));
        EXPECT_EQ (storedValue (f.state, "OSC2_WT_TABLE"), c.written);
        // The tracker counts oscillators from zero, so OSC2 is index 1. It receives the table that
        // was really stored: a request for 4 with 1, 2 and 5 registered leaves 1 here.
        EXPECT_EQ (f.context.body.tableIndex[1], (int) c.written);
    }

    GenesisWavetableView outOfRange;
    outOfRange.entries.push_back ({ 40, "t40", false, true });
    WriteFixture f;
    f.context.wavetableView = &outOfRange;
    // Table 40 is the only one registered and lies outside the schema's range, so there is nothing
    // to fall back to and the write is refused.
    EXPECT_FALSE (f.write ("OSC1_WT_TABLE", 1.0f));
    EXPECT_EQ (f.report.errors.size(), 1);

    // Positions, levels and FM depth land in the tracker as written.
    WriteFixture body;
    body.write ("OSC1_WT_POSITION", 0.25f);
    body.write ("OSC2_LEVEL", 3.0f);
    body.write ("FM_DEPTH_A_B", 1.5f);
    EXPECT_FLOAT_EQ (body.context.body.position[0], 0.25f);
    EXPECT_FLOAT_EQ (body.context.body.level[1], 1.0f);
    EXPECT_FLOAT_EQ (body.context.body.fmDepth, 1.5f);
}

TEST (ApprovedParameterWrites, PerceptionGuardAdjustmentsAreReported)
{
    // A harsh table (no curve) and a soft prompt: a full level is pulled back.
    WavetableFixture tables ({ { 3, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } });
    WriteFixture f (makeSeedState ({ { "OSC1_WT_TABLE", 3 }, { "OSC1_LEVEL", 0.5 } }));
    f.context.wavetableView = &tables.view;
    auto analysis = makeAnalysis ("soft pad", rolePad);
    analysis.aggression = analysis.digital = analysis.metallic = 0.0f;
    // Runs after the view and the seed are in place and before the write, so that the tracker
    // already knows table 3 when the guard judges the new level.
    initOscillatorBodyTracker (f.context, f.state, analysis);

    ASSERT_TRUE (f.write ("OSC1_LEVEL", 1.0f));
    EXPECT_TRUE (f.context.perceptionGuardFired);
    ASSERT_EQ (f.report.appliedActions.size(), 2);
    EXPECT_EQ (f.report.appliedActions[0], "Perception guard adjusted OSC1_LEVEL from 1.000000 to 0.758000.");
    // The change line carries the adjusted level, not the requested 1.0; the request appears only
    // in the guard's own action line.
    EXPECT_EQ (f.report.parameterChanges, juce::StringArray ("OSC1_LEVEL: 0.500000 -> 0.758000"));
    EXPECT_FLOAT_EQ (f.context.body.level[0], 0.758f);
}
