#pragma once

#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobContext.h"

#include <juce_graphics/juce_graphics.h>

class CopperWrenAudioProcessor;

namespace orvane::test
{

/** The sample editor's chrome in one skin, for checking by eye: the header buttons, the rail
    buttons, chooser and root-note box, and the dock's collapse button in every state, the
    sample-view well empty and with content, and status pills active and not, at the scale.
*/
juce::Image paintSampleChromeSheet (const SkinDescriptor& skin, float scale);

/** The waveform editor and its overview strip in one skin: a stereo sample zoomed in with the
    end marker being dragged and markers off their zero crossings, a mono sample, an empty slot
    and a reversed sample (focused), at the scale.
*/
juce::Image paintWaveformEditorSheet (CopperWrenAudioProcessor& processor, const SkinDescriptor& skin, float scale);

/** The grain field in Full and Compact style, dormant, frozen and live with grains, at the
    scale.
*/
juce::Image paintGrainFieldSheet (const SkinDescriptor& skin, float scale);

/** The grain control decks of both oscillators at the bay's width: oscillator 1 enabled with
    FREEZE on and short choice names, oscillator 2 disabled, at the scale. Sets the editor's
    grain parameters and puts them back.
*/
juce::Image paintGrainControlDeckSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin, float scale);

/** The sample bay of oscillator 1 at 872 x 357 in each slot state (empty with its pattern,
    loading, loaded stereo focused, loaded mono, missing, error) in the classic engine, and
    empty and loaded in the granular engine. Drives the editor's processor's first sample slot
    and engine parameters, and clears and restores them afterwards.
*/
juce::Image paintSampleBaySheet (ModulatableKnobContext& editor, const SkinDescriptor& skin);

/** The advanced dock collapsed, expanded without a sample and expanded with a stereo sample
    (markers moved, trace at a fixed time), in one skin. Uses the processor's first sample slot
    and clears it afterwards.
*/
juce::Image paintAdvancedDockSheet (CopperWrenAudioProcessor& processor, const SkinDescriptor& skin);

} // namespace orvane::test
