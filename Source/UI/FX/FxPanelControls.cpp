/*
 * Builds the FX panels' knobs and ties them to the plugin's parameters. makeFxKnob creates a knob
 * and hands it to bindFxKnob, which styles it, shows it on the panel and attaches it through
 * attachSlider. The knob and its attachment then live in the FxBoundKnob. Two helpers style
 * captions and read raw parameter values.
 */
#include "FxPanelControls.h"

#include "RorizorozFXModuleBase.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace Rorizoroz
{
FxBoundKnob::FxBoundKnob() = default;

FxBoundKnob::~FxBoundKnob()
{
    // The attachment listens to the knob, so it has to go first.
    attachment.reset();
    knob.reset();
}

int fxKnobLane (const RorizorozFXModuleBase& panel) noexcept
{
    // Slots 0 to 7 are their own lane; any other slot gives -1.
    return juce::isPositiveAndBelow (panel.getModuleSlot(), 8) ? panel.getModuleSlot() : -1;
}

void makeFxKnob (FxBoundKnob& target, RorizorozFXModuleBase& panel, CopperWrenAudioProcessorEditor& editor,
                 juce::AudioProcessorValueTreeState& state, const FxKnobSpec& knob, const juce::String& namePrefix,
                 const std::function<void (ModulatableKnob&)>& setUp)
{
    bindFxKnob (target,
                std::make_unique<ModulatableKnob> (editor, knob.destination, fxKnobLane (panel), panel.resolveParameterId (knob.fixedChainId),
                                                   namePrefix + juce::String::fromUTF8 (knob.nameEnding), 0),
                panel, state, setUp);
}

void bindFxKnob (FxBoundKnob& target, std::unique_ptr<ModulatableKnob> knob, RorizorozFXModuleBase& panel,
                 juce::AudioProcessorValueTreeState& state, const std::function<void (ModulatableKnob&)>& setUp)
{
    // The knob must not be null, as it is dereferenced next.
    target.knob = std::move (knob);
    auto& k = *target.knob;
    k.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    k.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    // Runs after the default style, so it can override it, and before the attachment, which sets
    // range and value from the parameter.
    if (setUp)
        setUp (k);

    panel.addAndMakeVisible (k);
    target.attachment = attachSlider (state, k.getParameterId(), k);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachSlider (juce::AudioProcessorValueTreeState& state,
                                                                                    const juce::String& id, juce::Slider& slider)
{
    // An unknown id yields an empty pointer: the slider still shows but moves no parameter.
    if (state.getParameter (id) == nullptr)
        return {};

    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);
}

void styleFxCaption (juce::Label& caption, juce::Component& parent, const juce::String& text, const juce::Font& font,
                     juce::uint8 alpha, juce::Justification justification)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (justification);
    // Alpha runs from 0 to 255, so 128 is about half.
    caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (alpha));
    caption.setFont (font);
    parent.addAndMakeVisible (caption);
}

float readPlainOrDefault (const std::atomic<float>* raw, const juce::RangedAudioParameter* parameter, float fallback) noexcept
{
    if (raw == nullptr)
        return fallback;

    // Relaxed is enough, as no other data depends on this read.
    const auto value = raw->load (std::memory_order_relaxed);

    if (std::isfinite (value))
        return value;

    // Reached only for NaN or infinity. The default is stored normalised: 0.5 on a linear 0 to 200
    // range returns 100.
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : fallback;
}
} // namespace Rorizoroz
