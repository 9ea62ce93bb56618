#pragma once

#include "DynamicsVisualizer.h"
#include "FXModuleComponent.h"
#include "FxPanelControls.h"
#include "RorizorozFXModuleBase.h"
#include "ZedazSegmentedControl.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CopperWrenAudioProcessor;

namespace Rorizoroz
{
/** The Dynamics mode's accent: PUNCH magenta, GLUE amber, UP/DN violet, LIMIT red, else cyan. */
juce::Colour modeAccentColour (int mode) noexcept;

/** x clamped to 0..1 as a whole percentage: "50%". */
juce::String formatPercent (float x);

/** Milliseconds as the card shows them: "5.5 ms", "10.0 ms", "120 ms", "1.50 s". */
juce::String formatDynamicsTime (float ms);

/** The band mode the Dynamics module runs: the parameter clamped to 0..2, 3-Band for a Full
    setting in Up/Dn MB, Full in Limit.
*/
int effectiveDynamicsBandMode (int mode, float bandModeValue) noexcept;

/** The compact card's painted title for the room it has: "ZEDAZ DYNAMICS" from 178 px,
    "ZEDAZ DYN" from 118 px, else "ZEDAZ".
*/
juce::String chooseDynamicsTitle (float titleWidth);

/*  The "Zedaz Dynamics" card of the FX rack's Dynamics module.

    Five segmented selectors (mode, detector, band mode, clip, quality) carry hidden combo boxes
    bound to their parameters; thirteen knobs, five hidden sliders (crossovers and band trims,
    which the display's handles drag), the AUTO/MAN makeup switch and twelve readouts. The
    rules: Up/Dn MB never runs in Full (it moves the band mode to 3-Band, and back when left),
    Limit always runs in Full, and the oversampled quality is full-band only (shown as High, the
    setting kept). A drag on the display is one host gesture of its parameter.

    Every 33 ms while on screen the card brings the selectors, readouts and the display's
    settings up to date and takes one telemetry record of the Dynamics at its own chain position
    into the display's meters. Message thread only.
*/
class RorizorozDynamicsPanel final : public RorizorozFXModuleBase
    , private FrameTimer
{
public:
    /** The lists are the module component's; null lists are kept by the panel itself. */
    RorizorozDynamicsPanel (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor* processor,
                            juce::AudioProcessorValueTreeState& state, int moduleSlot,
                            FXModuleComponent::ComboAttachments* comboAttachments = nullptr,
                            FXModuleComponent::ButtonAttachments* buttonAttachments = nullptr);
    ~RorizorozDynamicsPanel() override;

    enum Knob
    {
        thresholdKnob,
        amountKnob,
        mixKnob,
        driveKnob,
        ratioKnob,
        attackKnob,
        releaseKnob,
        outputKnob,
        kneeKnob,
        scHpfKnob,
        upDownBalanceKnob,
        ceilingKnob,
        makeupKnob,
        numKnobs
    };

    enum PlainSlider
    {
        lowCrossoverSlider,
        highCrossoverSlider,
        lowTrimSlider,
        midTrimSlider,
        highTrimSlider,
        numSliders
    };

    enum Choice
    {
        modeChoice,
        detectorChoice,
        bandModeChoice,
        clipChoice,
        qualityChoice,
        numChoices
    };

    /** The readouts, in the knobs' order for the first ten, then ceiling and makeup. */
    static constexpr int numReadouts = 12;

    /** The plain value of a fixed-chain key ("DYN_THRESHOLD") at this chain position, or the
        fallback when the parameter does not exist or reads non-finite.
    */
    float getParameterValue (const juce::String& key, float fallback) const;

    /** One visualiser drag: Begin opens the parameter's gesture and writes, Update writes, End
        writes and closes it. A key without a parameter at this position does nothing.
    */
    void setParameterFromDrag (const juce::String& key, float plainValue, DynamicsVisualizer::DragPhase phase);

    /** A click on a selector's segment, applied with the mode and band rules. */
    void onSegmentSelected (juce::ComboBox& box, int value);

    void refreshSegmentSelectors();
    void updateMakeupModeButton();
    void refreshSkinColours();
    void syncVisualizerParameters();
    void updateValueReadouts();

    /** The settings record the display is given. */
    DynamicsVisualizer::ParameterSnapshot makeParameterSnapshot() const;

    /** One tick of the timer. */
    void tick();

    /** Hands one telemetry record to the display: non-finite levels become -120 dB and
        non-finite reductions 0, the six settings come from the display's own, and the meters
        take one ballistic step toward the record. The tick's second half.
    */
    void acceptTelemetry (DynamicsVisualTelemetry record);


    ModulatableKnob& getKnob (Knob knob) noexcept { return *knobs[(size_t) knob].knob; }
    juce::Slider& getSlider (PlainSlider slider) noexcept { return sliders[(size_t) slider]; }
    juce::ComboBox& getBox (Choice choice) noexcept { return boxes[(size_t) choice]; }
    ZedazSegmentedControl& getSelector (Choice choice) noexcept { return selectors[(size_t) choice]; }
    juce::Label& getSectionLabel (Choice choice) noexcept { return sectionLabels[(size_t) choice]; }
    juce::Label& getKnobLabel (Knob knob) noexcept { return knobLabels[(size_t) knob]; }
    juce::Label& getSliderLabel (PlainSlider slider) noexcept { return sliderLabels[(size_t) slider]; }
    juce::Label& getReadout (int index) noexcept { return readouts[(size_t) index]; }
    juce::TextButton& getMakeupModeButton() noexcept { return makeupModeButton; }
    DynamicsVisualizer& getVisualizer() noexcept { return *visualizer; }
    bool isUpDownForcedBand() const noexcept { return upDownForcedBand; }

    const std::array<juce::Rectangle<int>, 4>& getSectionBounds() const noexcept { return sectionBounds; }
    juce::Rectangle<int> getCompactSectionBounds() const noexcept { return compactSectionBounds; }
    juce::Rectangle<int> getSystemStripBounds() const noexcept { return systemStripBounds; }

    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    static constexpr int timerIntervalMs = 33;
    static constexpr int hiddenIntervalMs = 250;

protected:
    void layoutContent() override;

private:
    void timerCallback() override { tick(); }
    void wireVisualizerCallbacks();
    void setUpSegmentSelectors();
    void refreshBandModeSegments();
    void takeTelemetry();
    void layoutCompact (int innerW, int top, int bodyH);
    void layoutExpanded (int innerW, int top, int bodyH);
    void applyVisibility();
    int currentMode() const;

    // A parameter of this chain position, found once: the card reads each of them every tick.
    struct ParameterHandle
    {
        const std::atomic<float>* raw = nullptr;
        const juce::RangedAudioParameter* parameter = nullptr;
    };

    ParameterHandle findParameter (const juce::String& key) const;
    float knobValue (Knob knob) const noexcept;
    float sliderValue (PlainSlider slider) const noexcept;
    float choiceValue (Choice choice) const noexcept;
    bool autoMakeupValue() const noexcept;

    // What the selectors, readouts, makeup button and colours are computed from; a tick whose
    // inputs equal the last one's recomputes none of them.
    struct TickInputs
    {
        std::array<float, static_cast<size_t> (numKnobs) + numSliders + numChoices + 1> values {};
        const void* scheme = nullptr;
        std::array<juce::uint32, 10> skin {};
        bool expanded = false, makeupOn = false;

        bool operator== (const TickInputs& other) const noexcept;
    };

    TickInputs readTickInputs() const;
    juce::Label& getReadoutOf (Knob knob) noexcept;
    void paintCard (juce::Graphics& g) const;
    void paintSections (juce::Graphics& g) const;
    void paintHeader (juce::Graphics& g, juce::Rectangle<float> bounds) const;
    void drawDynamicsSection (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, bool useModeAccent) const;
    void drawZedazEmblem (juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawHeaderHexPattern (juce::Graphics& g, juce::Rectangle<float> area) const;
    void colourLabels();

    CopperWrenAudioProcessor* processor;
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<DynamicsVisualizer> visualizer;
    // Draws the card's captions and readouts in their own colours and fitted to their width
    // (the skin's look draws every label in the skin's text colour); declared before them.
    struct CardLabelLook final : public juce::LookAndFeel_V4
    {
        void drawLabel (juce::Graphics& g, juce::Label& label) override;
    };

    CardLabelLook labelLook;
    std::array<FxBoundKnob, numKnobs> knobs;
    std::array<juce::Slider, numSliders> sliders;
    std::array<juce::ComboBox, numChoices> boxes;
    std::array<ZedazSegmentedControl, numChoices> selectors;
    juce::TextButton makeupModeButton;
    std::array<juce::Label, numChoices> sectionLabels;
    std::array<juce::Label, numKnobs> knobLabels;
    std::array<juce::Label, numSliders> sliderLabels;
    std::array<juce::Label, numReadouts> readouts;
    juce::Label hintLabel;
    std::array<juce::Rectangle<int>, 4> sectionBounds;
    juce::Rectangle<int> compactSectionBounds, systemStripBounds;
    bool upDownForcedBand = false;
    std::array<ParameterHandle, numKnobs> knobParameters;
    std::array<ParameterHandle, numSliders> sliderParameters;
    std::array<ParameterHandle, numChoices> choiceParameters;
    ParameterHandle autoMakeupParameter;
    std::optional<TickInputs> lastTickInputs;
    CachedLayerImage cardPicture;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numSliders> sliderAttachments;

    // The parameter whose gesture a visualiser drag opened; closed by End, a new Begin and the
    // destructor, so a drag never leaves a gesture open.
    juce::RangedAudioParameter* openGesture = nullptr;

    // Used when the panel is built without a module component's lists; declared last so the
    // attachments go before the boxes and the button.
    FXModuleComponent::ComboAttachments ownComboAttachments;
    FXModuleComponent::ButtonAttachments ownButtonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozDynamicsPanel)
};
} // namespace Rorizoroz
