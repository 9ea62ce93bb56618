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
    attachment.reset();
    knob.reset();
}

void makeFxKnob (FxBoundKnob& target, RorizorozFXModuleBase& panel, CopperWrenAudioProcessorEditor& editor,
                 juce::AudioProcessorValueTreeState& state, const FxKnobSpec& spec, const juce::String& namePrefix,
                 const std::function<void (ModulatableKnob&)>& setUp)
{
    const auto slot = panel.getModuleSlot();
    const auto lane = juce::isPositiveAndBelow (slot, 8) ? slot : -1;
    const auto id = panel.resolveParameterId (spec.fixedChainId);

    target.knob = std::make_unique<ModulatableKnob> (editor, spec.destination, lane, id,
                                                     namePrefix + juce::String::fromUTF8 (spec.nameEnding), 0);
    auto& knob = *target.knob;
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (setUp)
        setUp (knob);

    panel.addAndMakeVisible (knob);
    target.attachment = attachSlider (state, id, knob);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachSlider (juce::AudioProcessorValueTreeState& state,
                                                                                    const juce::String& id, juce::Slider& slider)
{
    if (state.getParameter (id) == nullptr)
        return {};

    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);
}

void styleFxCaption (juce::Label& caption, juce::Component& parent, const juce::String& text, const juce::Font& font,
                     juce::uint8 alpha, juce::Justification justification)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (justification);
    caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (alpha));
    caption.setFont (font);
    parent.addAndMakeVisible (caption);
}

float readPlainOrDefault (const std::atomic<float>* raw, const juce::RangedAudioParameter* parameter, float fallback) noexcept
{
    if (raw == nullptr)
        return fallback;

    const auto value = raw->load (std::memory_order_relaxed);

    if (std::isfinite (value))
        return value;

    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : fallback;
}
} // namespace Rorizoroz
