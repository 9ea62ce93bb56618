#pragma once

#include <juce_core/juce_core.h>

/*  Which Genesis mode a prompt's wording asks for. The classifier reads the words only: no typo
    correction and no synonym rules. Pure function over constant tables; any thread.
*/
namespace orvane::intent
{

struct PromptModeCue
{
    int mode = 1;             ///< 0 Create, 1 Transform, 2 Library Seed (numbered as SeedMode)
    bool explicitCue = false; ///< the wording held one of the cue phrases
};

/** The mode the raw prompt asks for; without any cue phrase mode 1 with explicitCue false,
    which callers read as "no cue".
*/
PromptModeCue classifyPromptModeCues (const juce::String& prompt);

/** True when the prepared text (a normalised prompt with a blank added at each end) holds a
    sound-type word or one of the instrument words.
*/
bool hasSoundOrInstrumentWord (const juce::String& preparedText);

} // namespace orvane::intent
