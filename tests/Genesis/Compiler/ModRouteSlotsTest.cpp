/*
 * Exercises the helpers that tell whether a modulation slot is free, search report lines and find
 * routes written in pieces. The slot test reads the preset state, while the route check works from
 * the report: it sets the recorded parameter changes against the action lines that claim a slot
 * and leaves its findings in the candidate plan.
 */
#include "Genesis/Compiler/ModRouteSlots.h"

#include "CompilerTestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

TEST (ModRouteSlots, IdsEmptySlotsAndListTests)
{
    EXPECT_EQ (modRouteParameterId (7, "SRC"), "MOD7_SRC");
    EXPECT_EQ (modRouteParameterId (32, "DEPTH"), "MOD32_DEPTH");

    // Values within half a step of zero count as unset: 0.4 and -0.49 leave slot 1 free, while 0.5
    // takes slot 2 and -1 takes slot 3, each with one field alone. Slot 5 has no entries and is
    // free too.
    const auto state = makeSeedState ({ { "MOD1_SRC", 0.4 }, { "MOD1_DST", -0.49 }, { "MOD2_SRC", 0.5 }, { "MOD3_DST", -1.0 },
                                        { "MOD4_DEPTH", 0.9 } });
    EXPECT_TRUE (isModSlotEmpty (state, 1));
    EXPECT_FALSE (isModSlotEmpty (state, 2));
    EXPECT_FALSE (isModSlotEmpty (state, 3));
    EXPECT_TRUE (isModSlotEmpty (state, 4));    // a depth alone is no route
    EXPECT_TRUE (isModSlotEmpty (state, 5));

    EXPECT_TRUE (changeEntryIsFor ("MOD3_SRC: 0.000000 -> 1.000000", "MOD3_SRC"));
    EXPECT_FALSE (changeEntryIsFor ("MOD30_SRC: 0.000000 -> 1.000000", "MOD3"));

    const juce::StringArray list { "alpha beta", "alpha gamma", "delta" };
    EXPECT_TRUE (stringListAnyStartsWith (list, "alpha"));
    EXPECT_FALSE (stringListAnyStartsWith (list, "Alpha"));
    EXPECT_EQ (stringListCountStartsWith (list, "alpha"), 2);
    EXPECT_TRUE (stringListAnyContains (list, "gam"));
    // An empty search text is found in any entry, but an empty list has no entry to find it in.
    EXPECT_TRUE (stringListAnyContains (list, ""));
    EXPECT_FALSE (stringListAnyContains ({}, ""));
    EXPECT_EQ (stringListCountStartsWith ({}, ""), 0);
}

TEST (ModRouteSlots, PromptAndReservedSlotsMustBeWrittenAsWholeRoutes)
{
    const auto change = [] (const char* id) { return juce::String (id) + ": 0.000000 -> 1.000000"; };
    const juce::String complete3 = "Applied complete Genesis mod route lfo_to_cutoff in MOD3 (R3.2 P0 MOD1-8).";
    const juce::String complete30 = "Applied complete Genesis mod route explicit_simple_lfo_to_cutoff_reserved_fallback in MOD30 (reserved MOD30-32).";
    const auto finding = [] (int slot)
    {
        return "[HardReject] Incomplete Genesis modulation route write rejected for MOD" + juce::String (slot)
             + "; SRC/DST/DEPTH must be owned by the same route action.";
    };

    struct Case
    {
        const char* name;
        juce::StringArray changes, actions, findings;
    };
    // To cover a slot, an action needs both the route opening and the exact slot name. "MOD30"
    // begins with "MOD3" and still does not cover it, and "Moved MOD30 (reserved)" names the right
    // slot without the opening.
    const Case cases[] = {
        { "a lone depth", { change ("MOD2_DEPTH") }, {}, { finding (2) } },
        { "a whole route", { change ("MOD3_SRC"), change ("MOD3_DST"), change ("MOD3_DEPTH") }, { complete3 }, {} },
        { "performance slots are checked elsewhere", { change ("MOD12_SRC"), change ("MOD12_DEPTH") }, {}, {} },
        { "slot 30's action does not cover slot 3", { change ("MOD3_DST") }, { complete30 }, { finding (3) } },
        { "a marker without the route opening", { change ("MOD30_SRC") }, { "Moved MOD30 (reserved)" }, { finding (30) } },
        { "reserved slots in order", { change ("MOD32_SRC"), change ("MOD31_DST"), change ("MOD8_SRC") }, {},
          { finding (8), finding (31), finding (32) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PatchCompileReport report;
        report.parameterChanges = c.changes;
        report.appliedActions = c.actions;
        CandidatePlan candidate;
        checkCompleteRouteWrites (report, candidate);
        // Findings come in slot order, whatever the order of the changes: 32, 31, 8 gives 8, 31,
        // 32. The next check expects as many entries in the general error list.
        EXPECT_EQ (candidate.hardValidationErrors, c.findings);
        EXPECT_EQ (candidate.validationErrors.size(), c.findings.size());
    }
}
