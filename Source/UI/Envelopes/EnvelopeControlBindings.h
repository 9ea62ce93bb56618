#pragma once

#include "UI/Foundation/PanelBase.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/*  The small free functions the envelope panels build their MSEG controls with: the texts of
    the play mode and of the tempo divisions, binding controls to parameters, styling and
    enabling them, and the rule that keeps the amplitude envelope out of the LFO play modes
    while it plays an MSEG shape. They hold no state. Message thread.
*/
namespace orvane::envelopes
{

/** "Env" alone without the LFO modes; with them "Env", "LFO Retrig", "LFO Sync", or with short
    labels "Env", "Retrig", "Sync". Panels pass their envelope index as lfoModesAvailable, so
    the amplitude envelope (0) offers only "Env".
*/
juce::StringArray makePlayModeItems (bool lfoModesAvailable, bool shortLabels);

/** Clears the box without notification and adds makePlayModeItems as ids 1, 2, 3. */
void fillPlayModeCombo (juce::ComboBox& box, bool lfoModesAvailable, bool shortLabels);

/** The 16 tempo divisions from "4 Bars" to "1/32", in the rate parameters' choice order. */
juce::StringArray makeSyncDivisionItems();

/** Shows the slider in the parent and binds it to the parameter with an attachment appended
    to the list, which owns it.
*/
void attachSliderToParameter (juce::AudioProcessorValueTreeState& state, PanelBase::SliderAttachments& attachments,
                              juce::Slider& slider, juce::Component& parent, const juce::String& parameterId);

/** Shows the box in the parent, adds the items as ids 1, 2, ... (choice k is id k + 1) and
    binds it to the parameter with an attachment appended to the list.
*/
void attachComboBoxToParameter (juce::AudioProcessorValueTreeState& state, PanelBase::ComboBoxAttachments& attachments,
                                juce::ComboBox& box, juce::Component& parent, const juce::String& parameterId,
                                const juce::StringArray& items);

/** The box's colours from a skin palette: field background, text, the outline at alpha 0x59
    and the accent arrow.
*/
void styleEnvelopeComboBox (juce::ComboBox& box, const SkinPalette& palette);

/** Enables the component and lets it and its children take clicks, or neither. */
void setControlActive (juce::Component& component, bool active);

void centreComboText (juce::ComboBox& box);

/** For the amplitude envelope (index 0) in MSEG mode (the mode switch's raw value) with an
    LFO play mode: sets the play mode back to "Env" with host notification and returns true.
    Any other envelope, or a missing parameter (nullptr), changes nothing and returns false.
*/
bool forceEnvelopePlayMode (int envelope, const std::atomic<float>* modeSwitch, const std::atomic<float>* playMode,
                            juce::RangedAudioParameter* playModeParameter);

} // namespace orvane::envelopes
