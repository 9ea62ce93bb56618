#pragma once

#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class CopperWrenAudioProcessor;
class ModulatableKnob;

namespace Rorizoroz
{
class DelayVisualizer;

/*  The Delay's card on the FX rack. Collapsed it shows the tap display over the time, feedback
    and mix knobs; expanded it adds rhythm, spread, character and tone (all modulation targets,
    named like "Delay 4 · Time"), the modulation rate and depth, Sync with its division box
    (shown only while Sync is on) and Ping-Pong. Every control binds its chain position's own
    parameter (rorizoroz_<lane>_delay_...; a position outside the chain keeps the fixed-chain
    ids).

    The display follows the Delay on the card's own lane: every 33 ms the card copies that
    lane's record from the processor (taps, tempo, the lane's Sync and Tone, the longest delay)
    and flashes the display when the module counted a new input onset. A new module on the
    lane is taken in without a flash. While the card is not on screen it only looks in now and
    then and repaints nothing. Message thread only.
*/
class RorizorozDelayPanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    RorizorozDelayPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                         juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozDelayPanel() override;

    /** Tap 0..7's time (0..1 of its range, clamped) and pan (a plain value), each one change
        without a gesture; another tap or a missing parameter does nothing.
    */
    void setTapTimeAndPan (int tap, float time, float pan);

    /** Tap 0..7's level (a plain value), one change without a gesture. */
    void setTapLevel (int tap, float level);

    /** Shows the division box exactly while the card is expanded and Sync is on. */
    void updateSyncVisibility();

    /** The lane's own parameters the card has no control for: the eight taps' time, level, pan
        and feedback (the display shows the taps but does not edit them). Other pages list them
        so that every host parameter stays reachable.
    */
    static juce::StringArray unboundParameterIds (int lane);

    /** One tick of the timer: on screen every 33 ms, taking in the lane's record when it is
        new; off screen every 250 ms, doing nothing else.
    */
    void tick();

    /** The timer's interval now, in ms. */
    int getPollInterval() const noexcept { return getTimerInterval(); }

    /** Takes in the lane's record when it is new. */
    void pollTelemetry();


    DelayVisualizer& getVisualizer() noexcept { return *visualizer; }

    enum Knob
    {
        timeKnob,
        feedbackKnob,
        mixKnob,
        toneKnob,
        rhythmKnob,
        spreadKnob,
        characterKnob,
        numKnobs
    };

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob]; }
    juce::Slider& getModRateSlider() noexcept { return modRateSlider; }
    juce::Slider& getModDepthSlider() noexcept { return modDepthSlider; }
    juce::ComboBox& getRateSyncBox() noexcept { return rateSyncBox; }
    juce::ToggleButton& getSyncButton() noexcept { return syncButton; }
    juce::ToggleButton& getPingPongButton() noexcept { return pingPongButton; }

    /** The caption of a knob or slider, by its text ("TIME" .. "MOD DP"); null for another. */
    juce::Label* findCaption (const juce::String& text) noexcept;

    void paint (juce::Graphics& g) override;

    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void paintSection (juce::Graphics& g) const;
    void layoutCompact (int headerH, int innerW, int contentH);
    void layoutExpanded (int headerH, int innerW, int contentH);
    juce::RangedAudioParameter* findTapParameter (const char* fixedStem, int tap) const;

    CopperWrenAudioProcessor* processor;
    juce::AudioProcessorValueTreeState& state;
    std::unique_ptr<DelayVisualizer> visualizer;
    unsigned int lastOnsetCount = 0;
    int lastModuleNumber = -2; // -2: no record taken in yet
    uint32_t lastSequence = 0;

    std::array<std::unique_ptr<ModulatableKnob>, numKnobs> knobs;
    juce::Slider modRateSlider, modDepthSlider;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 9> sliderAttachments;
    juce::ComboBox rateSyncBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateSyncAttachment;
    juce::ToggleButton syncButton { "Sync" }, pingPongButton { "Ping-Pong" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> syncAttachment, pingPongAttachment;
    std::array<PanelCaption, 9> captions; // TIME FEEDBACK MIX RHYTHM SPREAD CHAR TONE MOD RT MOD DP
    CachedLayerImage section;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozDelayPanel)
};
} // namespace Rorizoroz
