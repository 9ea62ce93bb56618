#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

/*  The candidate report: one single-line JSON object, schema "1.5.0", that says how a
    candidate was planned, compiled, validated, measured and selected. It is kept with the
    candidate, in the preset's provenance and in the session datalog, so its keys, their order
    and their types are a stored format. Each builder returns a fresh object; nothing is shared
    between reports. Runs on the thread of the engine run.
*/
namespace orvane::intent
{

/** The schema version every candidate report carries. */
inline constexpr const char* candidateReportSchemaVersion = "1.5.0";

/** The report text of a candidate record, on one line. */
juce::String candidateReportToJson (const CandidatePlan& plan);

juce::var recipePlanToVar (const RecipePlan& plan);
juce::var fxPlanToVar (const RecipeFxPlan& plan);
juce::var modPlanToVar (const RecipeModPlan& plan);
juce::var filterPlanToVar (const FilterPlan& plan);
juce::var filterSlotPlanToVar (const FilterSlotPlan& slot);
juce::var performancePlanToVar (const PerformancePlan& plan);
juce::var intentFidelityToVar (const IntentFidelity& fidelity);
juce::var diversityToVar (const CandidateDiversity& diversity);
juce::var patchCompileReportToVar (const PatchCompileReport& report);

} // namespace orvane::intent
