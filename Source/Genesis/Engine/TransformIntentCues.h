#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

/*  What a Transform run wants and whether its candidates did it. Before candidates are
    compiled the engine asks for the prompt's removal or release intent, the task type, the
    least number of public candidates and the intent class; after each compile the candidate
    compile deduplicates the candidate's parameter writes, picks out its primary transform
    writes and checks the intent's contract. Write inspection works on the texts of the compile
    report's parameterChanges. Stateless; the thread of the engine run.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** The prompt's Transform intent: "remove_arp", "remove_phaser", "remove_ensemble",
    "remove_chorus", "remove_reverb", "remove_delay" (each needs both its canonical intent and
    a removal phrase), "release_shorter", "release_longer", or empty.
*/
juce::String detectTransformIntent (const PromptAnalysis& analysis);

/** The task of a run. isTransformRun: the request's Transform flag is on or its seed mode is
    VariationOfCurrent; promptText: the request's prompt, for its mode cues.
*/
TransformTaskType classifyTransformTask (bool isTransformRun, const juce::String& promptText, const PromptAnalysis& analysis,
                                         const juce::String& intent);

/** Fills the candidate's primary transform writes (ids once, "id=value" per write) and
    atomicCleanupNoUnrelatedSupportEdits from its parameterChanges.
*/
void collectPrimaryTransformParams (const PromptAnalysis& analysis, const juce::String& intent, bool isAtomic, CandidatePlan& plan);

/** The R3 write dedupe: a repeated write of an id replaces that id's first entry in place, so
    each id is left once, in the order of first writes. Notes the count in appliedActions when
    anything repeated; returns the number of repeated writes.
*/
int dedupeParameterWrites (PatchCompileReport& report);

/** How many entries contain the text (case-sensitive); an empty text is in every entry. */
int countEntriesContaining (const juce::StringArray& entries, const juce::String& text);

/** 1 for AtomicCleanup, ParameterDelta, FxDelta and CreativeBroad; 0 for UnknownNoMutation and
    NewSoundInTransform; otherwise the requested count, 1 to 4.
*/
int minimumPublicCandidateCount (std::int32_t task, int requestedCount);

/** "create" for a run that is not a transform, "atomic_transform" for AtomicCleanup, else
    "transform".
*/
juce::String intentClassName (bool isTransformRun, std::int32_t task);

/** True for ParameterDelta and FxDelta. */
bool isParameterOrFxDelta (std::int32_t task);

/** Whether a removal intent ("remove_delay" ...) owns the parameter; no other intent owns any. */
bool removalIntentOwnsParameter (const juce::String& intent, const juce::String& parameterId);

/** The entry begins with the id and ":" and writes 0 ("-> 0.000000"). */
bool changeSetsParameterToZero (const juce::String& entry, const juce::String& parameterId);

/** Whether the candidate's writes keep the intent's promise (remove_delay: DELAY_MIX to 0, ...);
    an empty or unknown intent never does.
*/
bool isSemanticContractSatisfied (const juce::String& intent, const CandidatePlan& plan);

} // namespace orvane::intent
