#pragma once

#include "FxPanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class CopperWrenAudioProcessorEditor;
class ModulatableKnob;

namespace Rorizoroz
{
class RorizorozFXModuleBase;

/*  Building blocks of the FX module cards' controls, shared by the panels. Message thread. */

/** One modulatable knob of a card: its fixed-chain id, modulation destination, caption and
    the ending of its display name (" · Drive").
*/
struct FxKnobSpec
{
    const char* fixedChainId;
    int destination;
    const char* caption;
    const char* nameEnding;
};

/** A card's knob with its attachment; the attachment, declared last, is destroyed first. */
struct FxBoundKnob
{
    FxBoundKnob();
    ~FxBoundKnob();

    std::unique_ptr<ModulatableKnob> knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

/** Builds the described knob on a panel at its chain position: a rotary without text box, named
    namePrefix + its name ending, added visible. setUp (may be empty) runs before the knob is
    bound, because the attachment takes the parameter's range, default and texts; an id the state
    does not hold binds nothing.
*/
void makeFxKnob (FxBoundKnob& target, RorizorozFXModuleBase& panel, CopperWrenAudioProcessorEditor& editor,
                 juce::AudioProcessorValueTreeState& state, const FxKnobSpec& knob, const juce::String& namePrefix,
                 const std::function<void (ModulatableKnob&)>& setUp = {});

/** The same for a knob already built (a subclass of ModulatableKnob) with fxKnobLane and
    fxKnobName: styled, set up, added and bound to its parameter id.
*/
void bindFxKnob (FxBoundKnob& target, std::unique_ptr<ModulatableKnob> knob, RorizorozFXModuleBase& panel,
                 juce::AudioProcessorValueTreeState& state, const std::function<void (ModulatableKnob&)>& setUp = {});

/** The FX lane of a card's knobs: its chain position, or -1 outside 0..7. */
int fxKnobLane (const RorizorozFXModuleBase& panel) noexcept;

/** An attachment of the slider to the id, or null when the state holds no such parameter. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachSlider (juce::AudioProcessorValueTreeState& state,
                                                                                    const juce::String& id, juce::Slider& slider);

/** A card's caption: the text, justification and font, white at the alpha byte, added visible. */
void styleFxCaption (juce::Label& caption, juce::Component& parent, const juce::String& text, const juce::Font& font,
                     juce::uint8 alpha, juce::Justification justification = juce::Justification::centred);

/** The parameter's plain value from its raw atomic, or its default when the read is not finite;
    the fallback when there is no such parameter.
*/
float readPlainOrDefault (const std::atomic<float>* raw, const juce::RangedAudioParameter* parameter, float fallback) noexcept;
} // namespace Rorizoroz
