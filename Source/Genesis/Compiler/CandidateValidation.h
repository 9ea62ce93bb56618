#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/Planner/CandidatePlanner.h"

/*  Candidate validation: a compiled candidate becomes its CandidatePlan, and the compiled state
    is checked against the promises the prompt and the plan made. Nothing was written outside
    the parameter schema, every written value is in range, prompt routes are whole, a dry or
    no-chorus prompt left those effects silent, an arpeggio sound has its arpeggiator on, an
    explicit delay or reverb plan changed more than its mix, an Analog Classics patch kept its
    analogue body, the FILTER CORE topology is an allowed one and the performance macros are
    well formed.

    Every failed condition is a finding of one ValidationSeverity filed through
    CandidatePlan::addValidationIssue; checking never stops early, and one HardReject fails
    the candidate. Message thread only; stateless.
*/
namespace orvane::intent
{

struct GenerationCapabilityCatalog;

/** The candidate's plan-and-report record with every finding of the checks below. passed is
    true exactly when the compile result is ok and no HardReject was filed. The record's FILTER
    CORE plan leaves in canonical form. renderValidationEnabled is the engine's feature switch
    of that name; render validation itself is not performed either way.
*/
CandidatePlan validateIntentCandidate (const IntentCompileResult& compiled, const IntentCandidatePlan& plan,
                                       const juce::ValueTree& seedState, const GenerationCapabilityCatalog& catalog,
                                       bool renderValidationEnabled);

//==============================================================================
// The contract checks, in the order validateIntentCandidate runs them. Each files its findings
// in the record and returns nothing.

/** Every parameterChanges entry names a schema parameter whose value in the state is present,
    finite and inside its approved span.
*/
void checkParameterWritesAgainstSchema (const PatchCompileReport& report, const juce::ValueTree& state, CandidatePlan& record);

/** A suppressed delay, reverb or chorus was written only to silence it. */
void checkAbsoluteFxContracts (const PatchCompileReport& report, const RecipePlan& recipe, CandidatePlan& record);

/** An arpeggio sound has ARP_ON set and no arpeggiator write was skipped by the family gate,
    unless a Transform asked for the arpeggiator to be removed.
*/
void checkArpContract (const PatchCompileReport& report, const juce::ValueTree& state, const IntentCandidatePlan& plan,
                       CandidatePlan& record);

/** An explicit delay or reverb style changed a secondary control of that effect, not only its
    send.
*/
void checkExplicitFxPlanNotMixOnly (const PatchCompileReport& report, const IntentCandidatePlan& plan, CandidatePlan& record);

/** A patch the Analog Classics adapter made keeps both oscillators on the virtual-analogue
    engine with warp off, legal wave selectors and pulse widths.
*/
void checkAnalogClassicsContract (const PatchCompileReport& report, const juce::ValueTree& state, CandidatePlan& record);

/** Whether the state holds a finite value of id within 0.00001 of expected; files the R2-l
    rejection naming the reason otherwise.
*/
bool checkAnalogClassicsValue (const juce::ValueTree& state, const juce::String& id, float expected,
                               const juce::String& reason, CandidatePlan& record);

/** The record's FILTER CORE plan is an allowed topology; canonicalises it in place. */
void checkFilterCoreTopology (CandidatePlan& record);

/** Each materialised macro of the record's performance plan has a valid identity, distinct role
    and destinations, policy-bounded, effective routes that match the candidate's MOD slots,
    and one route that is heard.
*/
void checkPerformanceMacros (const juce::ValueTree& state, const juce::ValueTree& seedState, const juce::String& seedMode,
                             CandidatePlan& record);

} // namespace orvane::intent
