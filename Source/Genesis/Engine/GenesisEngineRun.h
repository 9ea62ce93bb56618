#pragma once

#include "Genesis/Engine/CandidateAttempt.h"
#include "Genesis/Engine/GenesisRunRecords.h"

/*  One Genesis generation. The panel calls runGenesisEngine once per click of Generate, on the
    message thread, and gets back either up to four candidate patches with their reports or a
    refusal with a user message and a developer reason that names the gate.

    The run never touches the live patch: it reads only the seed the panel hands in, every
    candidate is compiled into its own copy of that seed, and the candidates leave the run as
    complete state trees inside the result. Every refusal is a returned record, never an
    exception, and no refusal falls back to another seed or mode. Synchronous, no locks; the
    run allocates freely (nothing here is on the audio thread).
*/
namespace orvane::intent
{

struct GenerationCapabilityCatalog;
struct GenesisWavetableView;
struct LibrarySeedEntry;

/** The run over a prepared wavetable view; requestedCount is clamped to 1..4. */
GenesisRunResult runGenesisEngine (const GenesisRequest& request, const GenesisSeed& seed, const GenerationCapabilityCatalog& catalog,
                                   int requestedCount, const GenesisFeatureFlags& flags, const GenesisWavetableView& wavetables);

/** The panel's form: builds the wavetable view from the engine context (the registry entries
    of the allowed tables, with the bank's names and flags through the two callbacks) and runs
    the form above. The library seed entries are those the panel ranked its seed from.
*/
GenesisRunResult runGenesisEngine (const GenesisRunRequest& request, const juce::Array<LibrarySeedEntry>& librarySeedEntries,
                                   const GenesisSeed& seed, const GenerationCapabilityCatalog& catalog, int requestedCount,
                                   const GenesisRunOptions& options, const GenesisEngineContext& context,
                                   const GenesisTableNameCallback& tableNameForIndex,
                                   const GenesisTableFlagCallback& tableFlagForIndex);

/** The wavetable view of an engine context: the registry entries that received an index and
    are among the allowed tables, in registry order, over the context's behaviour data.
*/
GenesisWavetableView makeGenesisWavetableView (const GenesisEngineContext& context);

//==============================================================================
// The steps of a run that decide from its facts and counts alone.

/** Clamps the requested count to the target 1..4, analyses the prompt, classifies a Transform
    and arms the arpeggiator guard; the target, analysis and Transform facts go into result.
*/
GenesisRunFacts analyseGenesisRun (const GenesisRequest& request, const GenesisSeed& seed, int requestedCount, GenesisRunResult& result);

/** The attempts a run may make: three per wanted candidate, 8 to 12. */
int maximumAttemptCount (int target) noexcept;

/** The pool selection: up to target entries, one at a time, each the best remaining by its
    selection score and its distance from those already picked (the earliest wins a tie); an
    entry whose parameter set nearly repeats a pick is taken only as a best-effort fallback,
    marked so in its plan record. The picked pool indices in pick (presentation) order.
*/
std::vector<int> selectPoolCandidates (std::vector<CandidatePoolEntry>& pool, int target);

/** What a run's outcome is decided from, once the pool selection is done. */
struct GenesisRunCounts
{
    int picked = 0;
    int attempted = 0;
    int zeroChangeRejects = 0;
    bool anyHardValidationError = false;
    bool contractSatisfied = true;      // not atomic, or some pick keeps the atomic contract
};

/** Whether the run passed, why a passed Transform set is partial, and the outcome code,
    developer reason, outcome kind and user message.
*/
struct GenesisRunOutcome
{
    bool passed = false;
    juce::String partialCandidateSetReason;     // empty for a full set or a failed run
    juce::String finalFailureReason;            // empty when passed
    juce::String developerReason;               // empty when passed
    UserOutcomeKind kind = outcomeSuccess;
    juce::String userMessage;
};

GenesisRunOutcome decideRunOutcome (const GenesisRunFacts& facts, const GenesisRunCounts& counts);

} // namespace orvane::intent
