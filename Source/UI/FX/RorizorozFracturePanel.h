#pragma once

#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

namespace Rorizoroz
{
class FractureVisualizer;

/** The sixteen divisions of the Fracture rate in sync mode, "4 Bars" to "1/32". */
const juce::StringArray& getFractureDivisionNames();

/** The division index 0..15 of a rate value: round (clamp (v, 0, 1) x 15), the index the module uses. */
int getFractureDivisionIndex (double rateValue) noexcept;

/** The free rate of a value: 0.5 x 32^v Hz with two decimals ("2.83 Hz"). */
juce::String formatFractureFreeRate (double value);

/*  The Fracture's card on the FX rack: the step monitor under its header, Rate, Slice and Mix;
    in the focus view also Gate, Chance, Swing, Jitter, Reverse, Spread, the Repeat count, SYNC
    and the CLOCK readout. With SYNC on the Rate knob shows the musical division the module
    plays and a drag steps between divisions; nothing else ever writes the rate. "TT" switches
    the card's tooltips and is kept in the project.

    Every 33 ms while on screen the card takes the newest record of the Fracture on its own lane
    into the monitor and brings the sync texts and the bypass state up to date; off screen it
    only looks in now and then. Message thread only.
*/
class RorizorozFracturePanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    RorizorozFracturePanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                            juce::AudioProcessorValueTreeState& state, int moduleSlot);
    ~RorizorozFracturePanel() override;

    enum Knob
    {
        rateKnob,
        sliceKnob,
        gateKnob,
        chanceKnob,
        swingKnob,
        jitterKnob,
        reverseKnob,
        spreadKnob,
        mixKnob,
        numKnobs
    };

    enum Caption
    {
        clockReadout = numKnobs,
        repeatCaption,
        monitorHeader,
        numCaptions
    };

    void paint (juce::Graphics& g) override;

    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Slider& getRepeatKnob() noexcept { return *repeatKnob; }
    juce::Label& getCaption (int caption) noexcept { return captions[(size_t) caption]; }
    juce::ToggleButton& getSyncButton() noexcept { return syncButton; }
    juce::ToggleButton& getTooltipToggle() noexcept { return tooltipToggle; }
    FractureVisualizer& getMonitor() noexcept { return *stepVisualizer; }
    bool areTooltipsEnabled() const noexcept { return tooltipsEnabled; }

    /** One tick of the timer. */
    void tick();


    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void applyTooltips();
    void refreshSyncPresentation();
    void applyControlVisibility();
    void setTooltipsEnabled (bool enabled);
    void paintSection (juce::Graphics& g) const;

    CopperWrenAudioProcessor* processor;
    juce::AudioProcessorValueTreeState& parameterState;
    std::unique_ptr<FractureVisualizer> stepVisualizer;
    std::array<FxBoundKnob, numKnobs> knobs;
    juce::ToggleButton syncButton { "SYNC" };
    std::unique_ptr<juce::Slider> repeatKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> syncAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> repeatAttachment;
    std::array<PanelCaption, numCaptions> captions;
    juce::ToggleButton tooltipToggle { "TT" };
    bool tooltipsEnabled = false;
    CachedLayerImage section;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozFracturePanel)
};
} // namespace Rorizoroz
