#pragma once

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

} // namespace orvane::intent
