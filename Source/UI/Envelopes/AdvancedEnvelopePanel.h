#pragma once

#include "GraphicalEnvelopeDisplay.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/NoteDnaDiscreteBinding.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteButtons.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/SourceDock.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class CopperWrenAudioProcessor;

/** The parameter ids of one envelope. */
struct EnvelopeParameterIds
{
    juce::StringArray dahdsrIds; // delay, attack, hold, decay, sustain, release, curve
    juce::String modeSwitchId;
    juce::String playModeId;
    juce::String loopEnableId;
    juce::String rateSyncId;
    juce::String timeId;
    juce::String releaseTimeId;

    /** The ids of envelope 0..3 (amplitude, filter, modulation 1 and 2), the time id being the
        shared "MSEG_TIME_SCALE" that a panel replaces by the envelope's own.
    */
    static EnvelopeParameterIds forEnvelope (int envelope);
};

/** The raw values of an id set's parameters and its play mode parameter, looked up once for
    the panel's timer; nullptr where the state has no such parameter.
*/
struct EnvelopeParameterValues
{
    std::array<const std::atomic<float>*, 7> dahdsr {};
    const std::atomic<float>* modeSwitch = nullptr;
    const std::atomic<float>* playMode = nullptr;
    const std::atomic<float>* time = nullptr;
    const std::atomic<float>* releaseTime = nullptr;
    juce::RangedAudioParameter* playModeParameter = nullptr;

    static EnvelopeParameterValues lookUp (juce::AudioProcessorValueTreeState& state, const EnvelopeParameterIds& ids);
};

/** The padlock toggle of an envelope panel: its text stays "🔒" or "🔓", and it draws a padlock,
    closed while on, as no interface font has those glyphs.
*/
class PadlockButton final : public juce::ToggleButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

/** A text button whose text is drawn small enough for the shape row's 36-pixel buttons. */
class ShapeTextButton final : public juce::TextButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

/*  The editor of the envelopes: one envelope, or in its dual form two between which a page
    button switches. An envelope is a DAHDSR envelope edited with seven knobs, or an MSEG shape
    edited in the display with a row of MSEG controls (time, release time, play mode, rate,
    steps, loop). The full variant is the envelope page's (one per envelope); the compact
    variant is the synth page's dual panel.

    Each envelope keeps two shapes, one for its envelope role and one for its LFO role, stored
    together in the envelope's MSEG state property. Every committed edit of the display becomes
    one named undo step of the processor ("Amp MSEG Edit", ...) and reaches the host's
    onMsegShapeChanged. Preset loads, undo and redo come back through the processor's change
    broadcasts, mode switches and play modes through a 33 ms timer; a tick with nothing new
    repaints nothing.

    Message thread only.
*/
class AdvancedEnvelopePanel final : public PanelBase
    , private FrameTimer
    , private juce::ChangeListener
{
public:
    /** One envelope (index 0..3); compact 1 is the synth page's variant, 0 the full one. */
    AdvancedEnvelopePanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                           ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const juce::String& title, int envelope,
                           int compact, const EnvelopeParameterIds& ids);

    /** Two envelopes, switched by the page button. */
    AdvancedEnvelopePanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                           ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const juce::String& primaryTitle,
                           const juce::String& secondaryTitle, int primaryEnvelope, int secondaryEnvelope, int compact,
                           const EnvelopeParameterIds& primary, const EnvelopeParameterIds& secondary);

    ~AdvancedEnvelopePanel() override;

    /** Set by the synth page: opens the envelope page (double-click on the title strip, the
        display's "Full Screen Editor").
    */
    std::function<void()> onOpenFullEditor;

    /** The level and time of an envelope's sounding voice; empty: the processor's telemetry. */
    std::function<std::pair<float, double> (int)> readEnvelope;

    /** Receives (envelope index, shape text) after every MSEG edit, changed or not. */
    std::function<void (int, const juce::String&)> onMsegShapeChanged;

    void applySkin (const SkinDescriptor& skin);

    //==============================================================================
    void selectEnvelope (bool secondary);
    void applyMode (bool mseg);
    void updateModeVisibility();
    void pullDahdsrIntoDisplay();
    void commitMsegEdit (const juce::String& shapeJson);

    /** Writes the mode switch through an armed Note DNA write; false when none takes it. */
    bool writeModeThroughNoteDna (juce::Component& source, const juce::String& parameterId, int value);

    /** One run of the 33 ms timer (public so that tests drive it). */
    void tick() { timerCallback(); }

    /** The widths of the full variant's MSEG row items for a row width: time, release time, play
        mode, rate, then steps and loop when shown; each shrinks toward its minimum as the row
        narrows.
    */
    static std::vector<int> msegRowWidths (int rowWidth, bool steps, bool loop);

    /** The undo step name of an envelope's MSEG edits. */
    static juce::String undoNameFor (int envelope);

    /** The shape an envelope's LFO role starts from when it has none. */
    static const char* const defaultLfoShapeJson;

    //==============================================================================
    // What the tests and the screenshot sheet look at.
    GraphicalEnvelopeDisplay& getDisplay() noexcept { return display; }
    int getActiveEnvelope() const noexcept { return activeEnvelope; }
    bool isMsegShown() const noexcept { return msegShown; }
    bool isCompact() const noexcept { return compactLayout == 1; }

    juce::ToggleButton dahdsrButton, msegButton;
    PadlockButton lockButton;
    juce::ToggleButton shapesToggle { "Shapes" }, labelsToggle { "L" }, pageButton;
    juce::Label lfoBadge, titleLabel;
    std::array<ShapeTextButton, 8> shapeButtons;
    juce::Component dahdsrGroup, msegGroup;
    OrvaneNoteDnaDiscreteToggleButton loopToggle { "Loop" };
    juce::ComboBox playModeCombo, stepsCombo;
    OrvaneNoteDnaDiscreteComboBox rateCombo;
    std::array<juce::Label, 6> captionLabels;
    juce::Label curveLabel, timeLabel, releaseLabel, stepsLabel;
    ModSourceComponent modSourceOrb;

    /** The nine knobs of the active envelope: delay .. curve, MSEG time, MSEG release time. */
    std::array<ModulatableKnob*, 9> activeKnobs {};

    /** The two shapes an envelope keeps. */
    struct MsegShapeSlots
    {
        juce::String envJson, lfoJson;
        bool hasEnv = false, hasLfo = false;
    };

    const MsegShapeSlots& getShapeSlots (int envelope) { return shapeSlots[envelope]; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    struct MsegViewState
    {
        float zoom = 1.0f, viewStart = 0.0f;
        bool userZoomed = false, autoFit = true;
    };

    using KnobSet = std::array<std::unique_ptr<ModulatableKnob>, 9>;

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void buildControls();
    void buildFullControls();
    void buildCompactControls();
    void createKnobSet (KnobSet& set, int envelope);
    void bindActiveKnobs();
    void hideAllKnobs();
    void bindCompactKnob (ModulatableKnob& knob, juce::Label& caption, const juce::String& parameterId);
    void layOutFull();
    void layOutCompact();
    void layOutMsegRow (juce::Rectangle<int> inner);
    void onLockChanged();
    void writeMode (juce::Button& button, int value);
    void followPlayModeRole (bool lfo, const juce::String& leaving);
    void updatePlayhead (bool lfo);
    void setTimeAndTail (float timeScale, float tail);

    const EnvelopeParameterIds& activeIds() const noexcept { return secondarySelected ? secondaryIds : primaryIds; }
    const EnvelopeParameterValues& activeValues() const noexcept { return secondarySelected ? secondaryValues : primaryValues; }
    static float readRaw (const std::atomic<float>* value);
    bool hasParameter (const juce::String& id) const;
    const juce::Identifier* msegProperty() const;
    void colourModeButtons();

    ModulatableKnobContext& editor;
    CopperWrenAudioProcessor& processor;
    const juce::String primaryTitle, secondaryTitle;
    const int primaryEnvelope, secondaryEnvelope, compactLayout;
    const bool dualEnvelope;
    EnvelopeParameterIds primaryIds, secondaryIds;
    EnvelopeParameterValues primaryValues, secondaryValues;

    int activeEnvelope = 0;
    bool secondarySelected = false, msegShown = false, skipNextTick = false, suppressLockCallback = false;
    std::map<int, MsegShapeSlots> shapeSlots;
    std::map<int, MsegViewState> viewStates;
    int lastWrittenEnvelope = -1;
    juce::String lastWrittenJson;
    float lastPlayModeValue = -1.0f;
    bool playModeResyncPending = false;
    bool labelsShown = true;   // each knob carries its label unless the user hides them
    bool reloadAfterDrag = false;
    bool envelopeSelected = false;
    bool dahdsrPulled = false;

    SkinPalette paletteCopy;
    bool paletteValid = false;

    GraphicalEnvelopeDisplay display;
    KnobSet primaryKnobs, secondaryKnobs;
    NoteDnaDiscreteBinding dahdsrModeBinding, msegModeBinding;

    SliderAttachments ownSliderAttachments;
    ComboBoxAttachments ownComboBoxAttachments;
    ButtonAttachments ownButtonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedEnvelopePanel)
};
