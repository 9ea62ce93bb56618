#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  Compiling a candidate's planned performance macros into real modulation.

    Only routes that are allowed, audible and safe survive; every macro that is materialised has
    at least one route with a clearly perceptible effect (raised within the depth policy when it
    falls short); each macro gets a free or compatibly reusable macro number, its routes go into
    the performance slots MOD9..16, and its label is written when the macro still carries the
    default one. Every dropped route or macro is a degradation with a reason code, recorded in the
    resulting plan and the report. Nothing is written when a queued write has lost its schema
    entry; that is the only failure, an error of the report.

    Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

struct FilterPlan;
struct IntentCompilerContext;
struct PatchCompileReport;
struct PerformancePlan;
struct PromptAnalysis;
class ParameterSchema;

/** The inputs of one compile besides the candidate state and its report. */
struct PerformanceCompileInputs
{
    const juce::ValueTree& seedState;
    const juce::String& seedMode;           // the plan's seed mode text
    const PromptAnalysis& analysis;
    int variationLane = 0;
    bool namedAuthority = false;            // a named recipe (Analog Classics, archetype, instrument) was applied
    const PerformancePlan& planned;
    const FilterPlan& resolvedFilterPlan;   // the FILTER CORE plan as compiled
    const ParameterSchema& schema;
};

/** Compiles the planned macros into state; result is reset and then receives what was applied. */
void compilePerformanceMacroPlan (IntentCompilerContext& context, juce::ValueTree state, const PerformanceCompileInputs& inputs,
                                  PatchCompileReport& report, PerformancePlan& result);

/** The trimmed root property "MACRO<m>_LABEL" when present and not empty, else "MACRO <m>". */
juce::String readMacroLabel (const juce::ValueTree& state, int macro);

} // namespace orvane::intent
