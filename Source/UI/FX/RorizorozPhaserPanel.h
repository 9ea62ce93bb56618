#pragma once

#include "RorizorozFXModuleBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class CopperWrenAudioProcessor;
class FXVisualizerHost;
class ModulatableKnob;

namespace Rorizoroz
{
/*  The Phaser's card on the FX rack: the hexagonal display over rate, depth and mix, and
    expanded also feedback and centre frequency, each a modulation target of the lane's own
    parameter named like "Phaser 2 · Rate". Mode steps the display through its views (it starts
    on the mandalas, view 1).

    Every 33 ms the card takes at most one output frame and one set of working values from the
    Phaser the chain runs on the card's own lane, and hands them to the display; a lane without
    a Phaser gives nothing. While the card is not on screen it only looks in now and then and
    takes nothing. Message thread only.
*/
class RorizorozPhaserPanel final : public RorizorozFXModuleBase
    , private juce::Timer
{
public:
    RorizorozPhaserPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                          juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozPhaserPanel() override;

    enum Knob
    {
        rateKnob,
        depthKnob,
        feedbackKnob,
        centreKnob,
        mixKnob,
        numKnobs
    };

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob]; }
    juce::Label& getCaption (Knob knob) noexcept { return captions[(size_t) knob]; }
    juce::TextButton& getModeButton() noexcept { return modeButton; }
    FXVisualizerHost& getVisualizerHost() noexcept { return *visualizerHost; }

    /** One tick of the timer: on screen every 33 ms, feeding the display; off screen every
        250 ms, doing nothing else.
    */
    void tick();

    /** How the card tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    int getPollInterval() const noexcept { return getTimerInterval(); }

    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void feedDisplay();

    CopperWrenAudioProcessor* processor;
    std::unique_ptr<FXVisualizerHost> visualizerHost;
    juce::TextButton modeButton { "Mode" };
    std::array<std::unique_ptr<ModulatableKnob>, numKnobs> knobs;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> attachments;
    std::array<PanelCaption, numKnobs> captions;
    juce::AudioBuffer<float> frameBlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozPhaserPanel)
};
} // namespace Rorizoroz
