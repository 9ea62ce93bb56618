#pragma once

#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class CopperWrenAudioProcessor;
class FXModule;
class FXVisualizerHost;
class ModulatableKnob;
class ModulationFxTelemetry;

namespace Rorizoroz
{
/*  The card of a modulation effect on the FX rack (the Phaser's and the Chorus's): the hexagonal
    display over rate, depth and mix, and expanded also feedback and the centre (frequency or
    delay), each a modulation target of the chain position's own parameter named like
    "Phaser 2 · Rate". Mode steps the display through its views.

    Every 33 ms the card takes at most one output frame and one set of working values from the
    module of its type the chain runs on the card's own lane, and hands them to the display; a
    lane without one gives nothing. While the card is not on screen it only looks in now and
    then and takes nothing. Message thread only.
*/
class RorizorozModulationFxPanel : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    /** What sets one module type's card apart. */
    struct Config
    {
        const char* moduleType;
        std::array<FxKnobSpec, 5> knobs; // in Knob order
        juce::uint32 primaryColour, secondaryColour;
        int startView;
        ModulationFxTelemetry* (*findTelemetry) (FXModule* module);
    };

    RorizorozModulationFxPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                                juce::AudioProcessorValueTreeState& state, int moduleSlot, const Config& config);
    ~RorizorozModulationFxPanel() override;
    enum Knob
    {
        rateKnob,
        depthKnob,
        feedbackKnob,
        centreKnob,
        mixKnob,
        numKnobs
    };

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Label& getCaption (Knob knob) noexcept { return captions[(size_t) knob]; }
    juce::TextButton& getModeButton() noexcept { return modeButton; }
    FXVisualizerHost& getVisualizerHost() noexcept { return *visualizerHost; }

    /** One tick of the timer: on screen every 33 ms, feeding the display; off screen every
        250 ms, doing nothing else.
    */
    void tick();


    int getPollInterval() const noexcept { return getTimerInterval(); }

    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void feedDisplay();

    CopperWrenAudioProcessor* processor;
    ModulationFxTelemetry* (*findTelemetry) (FXModule*);
    std::unique_ptr<FXVisualizerHost> visualizerHost;
    juce::TextButton modeButton { "Mode" };
    std::array<FxBoundKnob, numKnobs> knobs;
    std::array<PanelCaption, numKnobs> captions;
    juce::AudioBuffer<float> frameBlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozModulationFxPanel)
};
} // namespace Rorizoroz
