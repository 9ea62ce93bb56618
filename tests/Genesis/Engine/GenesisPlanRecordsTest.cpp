/*
 * Checks how a parameter value is looked up in a state tree, and how the plan records file
 * findings, start out and copy. The lookup test builds one tree in which several nodes compete for
 * the same id, then reads it through a table of ids. The severity test drives addValidationIssue
 * and looks at the four tagged lists plus the untagged validationErrors. The last two tests fix
 * the values a fresh record holds and what two copies of a candidate still share. The tests share
 * no state, so they can run in any order.
 */
#include "Genesis/Engine/GenesisPlanRecords.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// Builds one PARAM node. Passing "Value" as valueKey stores the number under the capitalised
// property instead, which the UPPER case needs. The nullptr arguments mean that no undo manager
// records the writes.
juce::ValueTree param (const juce::String& id, const juce::var& value, const char* valueKey = "value")
{
    juce::ValueTree node { "PARAM" };
    node.setProperty ("id", id, nullptr);
    node.setProperty (valueKey, value, nullptr);
    return node;
}
} // namespace

// The ids compete on purpose: where two places hold the same id they hold different numbers, so
// the number read back shows which place won. Adding or reordering children can change the winner.
TEST (ReadParameterValueFromState, FindsTheRootPropertyFirstThenTheFirstNodeDepthFirst)
{
    juce::ValueTree state { "PARAMS_V2" };
    // The root says 1 and the child says 0, so a result of 1 can come only from the root property.
    state.setProperty ("ARP_ON", 1, nullptr);
    state.appendChild (param ("ARP_ON", 0), nullptr);

    // An earlier branch holds CUTOFF two levels down; a later sibling holds it at the top.
    juce::ValueTree branch { "GROUP" }, inner { "GROUP" };
    // A breadth-first search would meet the 880 node directly under the root before this one.
    // Expecting 440 therefore fixes the order as depth first, and the branch must be appended
    // before its 880 sibling.
    inner.appendChild (param ("CUTOFF", 440.0), nullptr);
    branch.appendChild (inner, nullptr);
    state.appendChild (branch, nullptr);
    state.appendChild (param ("CUTOFF", 880.0), nullptr);

    // Only a branch three levels deep holds DEEP.
    juce::ValueTree a { "A" }, b { "B" }, deepest { "C" };
    deepest.appendChild (param ("DEEP", 0.25), nullptr);
    b.appendChild (deepest, nullptr);
    a.appendChild (b, nullptr);
    state.appendChild (a, nullptr);

    // One node carries both spellings, 0.75 under "value" and 0.5 under "Value", to show which is
    // preferred.
    juce::ValueTree both = param ("BOTH", 0.75);
    both.setProperty ("Value", 0.5, nullptr);
    state.appendChild (both, nullptr);
    state.appendChild (param ("UPPER", 3, "Value"), nullptr);

    juce::ValueTree upperId { "PARAM" };
    upperId.setProperty ("ID", "BY_UPPER_ID", nullptr);
    upperId.setProperty ("value", 7, nullptr);
    state.appendChild (upperId, nullptr);

    // This node has no id property, so its type name is the only thing that can match. Its value
    // is the text "0.5", which must read back as 0.5f.
    juce::ValueTree byType { "BY_TYPE" };
    byType.setProperty ("value", "0.5", nullptr);
    state.appendChild (byType, nullptr);

    // The id matches but there is no value to read, so the lookup must report not found rather
    // than a found 0.
    juce::ValueTree bare { "PARAM" };
    bare.setProperty ("id", "NO_VALUE", nullptr);
    state.appendChild (bare, nullptr);

    struct Case { const char* id; bool found; float value; };
    const Case cases[] = {
        { "ARP_ON", true, 1.0f },       // the root property wins over a child
        { "CUTOFF", true, 440.0f },     // the earlier branch's match wins
        { "DEEP", true, 0.25f },
        { "BOTH", true, 0.75f },        // "value" before "Value"
        { "UPPER", true, 3.0f },
        { "BY_UPPER_ID", true, 7.0f },
        { "BY_TYPE", true, 0.5f },      // a text value reads as a number
        { "NO_VALUE", false, 0.0f },
        { "arp_on", false, 0.0f },      // exact case only
        { "MISSING", false, 0.0f },
        { "", false, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto read = readParameterValueFromState (state, c.id);
        EXPECT_EQ (read.found, c.found) << c.id;
        // In rows that expect no match the 0.0f is only a filler; what the lookup leaves in value
        // then is not part of the contract tested here.
        if (c.found)
        {
            EXPECT_FLOAT_EQ (read.value, c.value) << c.id;
        }
    }

    // A default-constructed tree refers to no node, and the lookup must take it and report not
    // found.
    EXPECT_FALSE (readParameterValueFromState (juce::ValueTree(), "ARP_ON").found);
}

// Adding the same message twice under one severity must leave one tagged entry in that severity's
// list and nothing in the other three.
TEST (CandidatePlan, FilesEachFindingOnceInTheListOfItsSeverity)
{
    struct Case
    {
        ValidationSeverity severity;
        const char* tagged;
        // A pointer to member lets a row name its list, so one loop body can test whichever list
        // the row expects.
        juce::StringArray CandidatePlan::*list;
    };
    // The last row casts 9, a value unlike the four named severities, and expects it to be filed
    // and tagged as a diagnostic instead of being dropped.
    const Case cases[] = {
        { severityHardReject, "[HardReject] m", &CandidatePlan::hardValidationErrors },
        { severityRepairAndRevalidate, "[RepairAndRevalidate] m", &CandidatePlan::repairValidationIssues },
        { severityAcceptWithWarning, "[AcceptWithWarning] m", &CandidatePlan::validationWarnings },
        { severityDiagnosticOnly, "[DiagnosticOnly] m", &CandidatePlan::validationDiagnostics },
        { static_cast<ValidationSeverity> (9), "[DiagnosticOnly] m", &CandidatePlan::validationDiagnostics },
    };
    const juce::StringArray CandidatePlan::*lists[] = { &CandidatePlan::hardValidationErrors, &CandidatePlan::repairValidationIssues,
                                                        &CandidatePlan::validationWarnings, &CandidatePlan::validationDiagnostics };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tagged);
        CandidatePlan plan;
        plan.addValidationIssue (c.severity, "m");
        // The repeat is what tests the duplicate rule: without it, the one-element comparison
        // below would pass even if repeats were appended.
        plan.addValidationIssue (c.severity, "m");

        EXPECT_EQ (plan.*(c.list), juce::StringArray (c.tagged));
        for (auto list : lists)
        {
            if (list != c.list)
            {
                EXPECT_TRUE ((plan.*list).isEmpty());
            }
        }

        // validationErrors holds the bare text without a tag, and is filled for hard rejects
        // alone. It drops duplicates too: two calls leave a single "m".
        EXPECT_EQ (plan.validationErrors, c.severity == severityHardReject ? juce::StringArray ("m") : juce::StringArray());
    }

    // The same message under two severities is two findings; texts differing in case are two.
    CandidatePlan plan;
    plan.addValidationIssue (severityHardReject, "R3 bad write");
    plan.addValidationIssue (severityHardReject, "r3 bad write");
    plan.addValidationIssue (severityAcceptWithWarning, "R3 bad write");
    EXPECT_EQ (plan.hardValidationErrors, juce::StringArray ("[HardReject] R3 bad write", "[HardReject] r3 bad write"));
    EXPECT_EQ (plan.validationErrors, juce::StringArray ("R3 bad write", "r3 bad write"));
    EXPECT_EQ (plan.validationWarnings, juce::StringArray ("[AcceptWithWarning] R3 bad write"));
}

// Code that fills in only part of a plan leaves these values standing, so changing a default
// changes what such a plan reports.
TEST (GenesisPlanRecords, DefaultsAreTheReportDefaults)
{
    const CandidatePlan plan;
    EXPECT_TRUE (plan.loadedPatchIndependent);
    EXPECT_TRUE (plan.diversity.diversityTargetMet);
    // Flags that start false are gathered here as member pointers; the two that start true are
    // checked separately above.
    const bool CandidatePlan::*falseFlags[] = {
        &CandidatePlan::passed, &CandidatePlan::suppressorPrePassApplied, &CandidatePlan::repairFillAttempted,
        &CandidatePlan::finalResultPassed, &CandidatePlan::partialCandidateSet, &CandidatePlan::atomicTransformIntent,
        &CandidatePlan::semanticContractSatisfied, &CandidatePlan::atomicCleanupNoUnrelatedSupportEdits,
        &CandidatePlan::previewApplyAttempted, &CandidatePlan::previewApplyVerified, &CandidatePlan::rorizorozProjectionApplied,
        &CandidatePlan::rorizorozDelayCleared, &CandidatePlan::rorizorozReverbCleared
    };
    for (auto flag : falseFlags)
        EXPECT_FALSE (plan.*flag);
    EXPECT_FALSE (plan.diversity.bestEffortAccepted);
    EXPECT_EQ (plan.transformTaskType, transformNone);
    EXPECT_EQ (plan.userOutcomeKind, outcomeSuccess);

    const FilterPlan filter;
    EXPECT_FALSE (filter.enabled);
    EXPECT_EQ (filter.strategyId, "none");
    EXPECT_EQ (filter.routing, "serial");
    // Exact comparison works for 0, 1 and 20000, which a float holds exactly. Values such as 0.82
    // further down use EXPECT_FLOAT_EQ, which allows a few units of rounding.
    EXPECT_EQ (filter.balance, 0.0f);
    EXPECT_EQ (filter.keytrack, 1.0f);
    for (const auto* slot : { &filter.filterA, &filter.filterB })
    {
        EXPECT_FALSE (slot->active);
        EXPECT_EQ (slot->role, "none");
        EXPECT_EQ (slot->model, "lp12");
        EXPECT_EQ (slot->cutoffSemantic, "absolute_hz");
        EXPECT_EQ (slot->cutoffHz, 20000.0f);
    }

    const RecipePlan recipe;
    EXPECT_FLOAT_EQ (recipe.adaptiveDiversityTarget, 0.82f);
    EXPECT_EQ (recipe.textureFamily, "general");
    EXPECT_EQ (recipe.maxMutationPasses, 2);
    EXPECT_EQ (recipe.fxPlan.delayStyle, "none");
    EXPECT_EQ (recipe.fxPlan.spatialStyle, "none");
    EXPECT_TRUE (recipe.fxPlan.secondaryControlsDeferred);
    EXPECT_EQ (recipe.modPlan.routeFamily, "none");
    EXPECT_EQ (recipe.modPlan.clocking, "free_or_deferred");
    EXPECT_EQ (recipe.modPlan.modSlotPolicy, "hybrid");
    EXPECT_EQ (recipe.modPlan.allocationMode, "reserved_slots_phase1");
    EXPECT_EQ (recipe.performancePlan.strategyId, "none");

    const ModRoutePlan route;
    EXPECT_EQ (route.clocking, "source_driven");
    EXPECT_EQ (route.polarity, "bipolar");
    EXPECT_EQ (route.syncDivision, -1);
    EXPECT_EQ (route.preferredSlot, 1);

    const PerformanceMacroPlan macro;
    // The requested index starts at 1 while the applied index starts at 0, so the two differ until
    // something sets them.
    EXPECT_EQ (macro.macroIndex, 1);
    EXPECT_EQ (macro.requestedMacroIndex, 1);
    EXPECT_EQ (macro.appliedMacroIndex, 0);
    EXPECT_EQ (macro.ownershipStatus, "free");
    EXPECT_EQ (macro.role, "none");

    const IntentFidelity fidelity;
    EXPECT_FLOAT_EQ (fidelity.intendedWetness, 0.2f);
    EXPECT_FLOAT_EQ (fidelity.predictedBrightness, 0.5f);
    EXPECT_FLOAT_EQ (fidelity.intentFidelityScore, 1.0f);
    EXPECT_TRUE (fidelity.passedIntentFidelity);
    EXPECT_EQ (fidelity.fidelityProxyVersion, "r3_2_calibrated_v0");
    EXPECT_EQ (fidelity.fidelityProxyMode, "warning");

    const IntentCandidate candidate;
    // The state stays invalid until a tree is assigned, as the next test does before writing
    // properties.
    EXPECT_FALSE (candidate.state.isValid());
    EXPECT_EQ (candidate.generationInfo.system, "OrvaneIntentEngine");
}

// juce::ValueTree is a reference-counted handle, so copying a record copies the handle and not the
// node behind it. Strings and arrays copy by value.
TEST (GenesisPlanRecords, ACopiedCandidateSharesItsStateAndCopiesTheRest)
{
    CandidatePoolEntry entry;
    entry.candidate.candidateId = "candidate_1";
    entry.candidate.state = juce::ValueTree { "PARAMS_V2" };
    // The braces fill the route by position: the third entry is the destination and the fourth the
    // depth, both read back below. Reordering the fields of the record would break this line.
    entry.plan.candidatePlan.modPlan.routes.add ({ "breathing_filter", "LFO3", "Cutoff1", 0.14f, "free", "bipolar", 0.16f, -1, 1, 0 });
    entry.plan.compile.addError ("R2-c lost write");

    auto copy = entry;
    copy.candidate.candidateId = "candidate_2";
    // This write goes through the copy but lands in the shared node, so the original sees the
    // label too. A caller that needs a separate state must call createCopy() on the tree.
    copy.candidate.state.setProperty ("MACRO1_LABEL", "BRIGHTNESS", nullptr);
    // getReference is needed because operator[] on a juce::Array returns the element by value, and
    // a change to that temporary would be lost.
    copy.plan.candidatePlan.modPlan.routes.getReference (0).depth = 0.5f;
    copy.plan.compile.addWarning ("R3 repeated write");

    EXPECT_EQ (entry.candidate.candidateId, "candidate_1");
    EXPECT_EQ (entry.candidate.state.getProperty ("MACRO1_LABEL").toString(), "BRIGHTNESS");
    EXPECT_FLOAT_EQ (entry.plan.candidatePlan.modPlan.routes[0].depth, 0.14f);
    EXPECT_EQ (entry.plan.candidatePlan.modPlan.routes[0].destination, "Cutoff1");
    EXPECT_EQ (entry.plan.compile.errors, juce::StringArray ("R2-c lost write"));
    EXPECT_TRUE (entry.plan.compile.warnings.isEmpty());
    EXPECT_EQ (copy.plan.compile.warnings, juce::StringArray ("R3 repeated write"));
}
