#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  Compiling a candidate's FILTER CORE plan into its two filter slots.

    The plan is canonicalised, its topology named (the strategy) with the balance that topology
    prescribes, Filter-B's cutoff resolved when it follows Filter-A, and the FILTER1_, FILTER2_
    and shared filter parameters written through the approved write. The resolved plan is kept
    for the validation and the performance macro compile. A rejected plan leaves an error
    "FILTER CORE plan rejected: <reason>" in the report, which fails the candidate's compile.

    Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

struct FilterPlan;
struct FilterSlotPlan;
struct IntentCompilerContext;
struct PatchCompileReport;
class ParameterSchema;

/** Compiles planned into state; resolved always receives the plan as far as the compile got
    (a copy of planned, then canonicalised and resolved).
*/
void compileFilterCorePlan (IntentCompilerContext& context, juce::ValueTree state, const FilterPlan& planned,
                            const ParameterSchema& schema, PatchCompileReport& report, FilterPlan& resolved);

/** False, after rejecting the plan, when the slot is active and its model token is unknown. */
bool checkFilterSlotModelToken (PatchCompileReport& report, const FilterSlotPlan& slot, const juce::String& slotName);

/** Adds "FILTER CORE plan rejected: " + reason to the report's errors. */
void rejectFilterCorePlan (PatchCompileReport& report, const juce::String& reason);

} // namespace orvane::intent
