#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  Which part of the editor shows each automatable parameter while a page's own panel is not
    part of the build. Every parameter of the layout belongs to exactly one part, so every
    parameter a host can automate stays reachable from the editor.
*/
enum class EditorPart
{
    Synth,
    LivingMatrix,
    Arpeggiator,
    Fx,
    Global,
    Forge,
    NoteDna,
    Mutate,
    Envelopes,
    Filter,
    SampleEditor,
    Master,
    Macros
};

/** The part that shows a parameter id. */
EditorPart editorPartOf (const juce::String& parameterId);

/** The ids of the parameter state's parameters that a part shows, in layout order. */
juce::StringArray parameterIdsOf (EditorPart part, const juce::AudioProcessorValueTreeState& state);

/** What no page control shows yet, listed in the strip under the FX rack so that a host's
    every parameter stays reachable: the synth parameters the synth page does not bind, then the
    fixed FX chain's parameters (the FX rack edits each lane's own), then the lanes' parameters
    no module card binds (the Delay's taps).
*/
juce::StringArray fxPageStandInParameterIds (const juce::AudioProcessorValueTreeState& state);
