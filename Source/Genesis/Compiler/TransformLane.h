#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/Planner/CandidatePlanner.h"

/*  The Transform lane: one Transform candidate refines the sound the user already has. It reads
    the prompt's descriptors and writes relative changes of the stored values, so that the four
    candidates of one prompt are four differently weighted refinements of the same sound.

    Its layers, in order: an atomic cleanup that only switches an effect or the arpeggiator off;
    the descriptor rules; score nudges for families the prompt did not name; broad fallbacks and
    a repair fill that keep a recognised request from making fewer than two changes. When
    nothing changed at all, the report gets a warning naming the prompt with directions to try.
    Rules never fail; later rules read what earlier ones wrote.

    Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

class ParameterSchema;
struct IntentCompilerContext;
struct PromptAnalysis;

/** Refines the candidate state for the plan's candidate index; everything is written into the
    state and the report.
*/
void runTransformLane (IntentCompilerContext& context, juce::ValueTree state, const IntentCandidatePlan& plan,
                       const PromptAnalysis& analysis, const ParameterSchema& schema, PatchCompileReport& report);

} // namespace orvane::intent
