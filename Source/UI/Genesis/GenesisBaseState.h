#pragma once

#include <juce_core/juce_core.h>

namespace orvane::intent
{

/** What a Transform would start from, as the full Genesis panel derives it from its session. */
enum class GenesisBaseState
{
    none = 0,
    generatedCandidatesNoPreview = 1,
    previewUnaccepted = 2,
    acceptedCurrent = 3,
    acceptedCurrentWithManualEdits = 4,
    savedPresetCurrent = 5,
    restoredPrevious = 6,
    unknown = 7
};

/** The base state's fixed id text, the datalog's "genesisBaseState" ("unknown" for any value
    outside the enumeration).
*/
juce::String genesisBaseStateId (GenesisBaseState state);

/** The short status line shown for a raw status text: the session's own sentences become
    their short forms, " Base preserved: Current sound." is dropped, and a text longer than 72
    characters is cut to 69 and ended by "..."; a closing "Left out: ..." sentence follows the
    short form whole.
*/
juce::String makeStatusLine (const juce::String& text);

} // namespace orvane::intent
