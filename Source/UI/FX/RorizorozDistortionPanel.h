#pragma once

#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <memory>

namespace Rorizoroz
{
class DistortionScope;

/*  The Distortion's card on the FX rack: the algorithm menu, the transfer-curve scope and the
    Drive, Tone and Mix knobs (modulation targets named like "Distortion 1 · Drive"); in the
    focus view also Bits and Downsample for BitCrush, or Rate and Downsample for RateReduce.
    Every 33 ms the card hands the knob positions, the algorithm and the bypass state to the
    scope; the scope reads nothing from the audio thread. Message thread only.
*/
class RorizorozDistortionPanel final : public RorizorozFXModuleBase
    , private FrameTimer
    , private juce::ComboBox::Listener
{
public:
    RorizorozDistortionPanel (CopperWrenAudioProcessorEditor& editor, juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozDistortionPanel() override;

    enum Knob
    {
        driveKnob,
        toneKnob,
        mixKnob,
        numKnobs
    };

    enum Rotary
    {
        bitsRotary,
        rateRotary,
        downsampleRotary,
        numRotaries
    };

    void applySkin (const SkinDescriptor& skin) override;

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Label& getKnobCaption (Knob knob) noexcept { return knobCaptions[(size_t) knob]; }
    juce::Slider& getRotary (Rotary rotary) noexcept { return rotaries[(size_t) rotary]; }
    juce::Label& getRotaryCaption (Rotary rotary) noexcept { return rotaryCaptions[(size_t) rotary]; }
    juce::ComboBox& getAlgorithmBox() noexcept { return algorithmBox; }
    DistortionScope& getScope() noexcept { return *scope; }

    /** One tick of the timer: hands the current settings to the scope. */
    void tick();

    static constexpr int timerIntervalMs = 33;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void comboBoxChanged (juce::ComboBox* box) override;
    void updateAlgorithmControls();

    CustomLookAndFeel menuLookAndFeel;
    std::unique_ptr<DistortionScope> scope;
    juce::ComboBox algorithmBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> algorithmAttachment;
    std::array<FxBoundKnob, numKnobs> knobs;
    std::array<PanelCaption, numKnobs> knobCaptions;
    std::array<juce::Slider, numRotaries> rotaries;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numRotaries> rotaryAttachments;
    std::array<PanelCaption, numRotaries> rotaryCaptions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozDistortionPanel)
};
} // namespace Rorizoroz
