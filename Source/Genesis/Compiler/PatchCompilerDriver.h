#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/Planner/CandidatePlanner.h"

/*  The patch compiler driver: one candidate plan becomes one candidate patch, a private deep copy
    of the seed in which the compile stages wrote their parameters, with its provenance and its
    compile report. It alone decides which stages run and in which order:

      gates -> seed copy -> absolute suppressors -> body (Analog Classics adapter, else the
      Transform lane, else sound-type mapping and a named recipe) -> oscillator body balance ->
      FILTER CORE and performance macros (not for a Transform) -> minimum change count

    Every problem is an error line of the report, never an exception: gate errors stop before
    the seed is copied; later errors let the compile finish with ok false. The seed and the plan
    are only read. Message thread, one call per candidate; one context serves a run's candidates
    one after the other.
*/
namespace orvane::intent
{

class ParameterSchema;
struct GenerationCapabilityCatalog;
struct IntentCompilerContext;
struct PromptAnalysis;

/** Compiles the plan into result (cleared first) and returns it. */
IntentCompileResult& compileIntentCandidate (IntentCompilerContext& context, IntentCompileResult& result,
                                             const IntentCandidatePlan& plan, const juce::ValueTree& seedState,
                                             const GenerationCapabilityCatalog& catalog, const PromptAnalysis& analysis);

/** A copy of state with the FILTER CORE plan compiled into it (with a scratch report), and the
    plan as resolved on that copy; state itself is untouched.
*/
juce::ValueTree simulateFilterCorePlan (IntentCompilerContext& context, const juce::ValueTree& state, const FilterPlan& plan,
                                        const ParameterSchema& schema, FilterPlan& resolved);

/** The fewest real parameter changes a candidate must make. */
int minimumChangeCount (bool transform, int soundRole, const juce::String& seedMode, int variationLane) noexcept;

} // namespace orvane::intent
