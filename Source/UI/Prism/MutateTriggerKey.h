#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  The mutate trigger key: one text that lists every input of an oscillator's mutation (Forge
    mode, DNA flux, algorithm, amount, the three shape values, the seed and what it is derived
    from), so that an automatic re-apply whose inputs did not really change can be skipped.
    The Prism core and the mutate page build it alike, e.g.
    osc=2|forge=0|dna=0|mode=3|amt=0.2500000|a=1.0000000|b=1.0000000|c=1.0000000|seed=auto_bootstrap:table:17|table:17
    Message thread.
*/
juce::String makeMutateTriggerKey (const juce::AudioProcessorValueTreeState& state, int oscillator, bool dnaFluxActive);
