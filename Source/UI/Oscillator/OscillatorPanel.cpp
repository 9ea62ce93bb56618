/*
 * Builds and runs one oscillator's control panel: knobs, menus, engine buttons and a stack of
 * views that share one square. Parameter changes only leave atomic marks, which are taken up at
 * once on the message thread or else by the next timer tick; processor changes are posted to the
 * message queue. The refreshes that follow read the current engine and view mode from the
 * parameters and show the controls that belong to them. The constructor subscribes to its sources
 * and starts the timer last, and shutdown undoes both, once, while the views still exist.
 */
#include "OscillatorPanel.h"
#include "UI/Foundation/EditorActivity.h"

#include "GrainFieldTelemetry.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutMode.h"

namespace
{
// The constructor starts at 30 Hz, while resuming and resting use the interval in milliseconds; 33
// ms is the same rate, so the two must be changed together.
constexpr int timerHz = 30;
constexpr int resumeIntervalMs = 33;
constexpr int visualiserSize = 170;
const juce::Colour voicesAccent { 0xffff9a2e };
const juce::Colour darkTickDisabled { 0xff808080 };

/** One knob of the table: its caption, parameter suffix, destinations, display name suffix
    and tooltip.
*/
struct KnobRow
{
    // The knob and caption are pointers to members, so one static table serves the panels of both
    // oscillators; the constructor applies each row to its own object with this->*.
    ModulatableKnob OscillatorPanel::*knob;
    juce::Label OscillatorPanel::*caption;
    const char* captionText;
    const char* suffix;
    // One number for each oscillator. Grain Position has 0 in both, because that knob is given a
    // grainModulationTarget number instead.
    int destination1, destination2;
    const char* displayName;
    const char* tooltip;
};

// In the order the knobs are added; the wave chooser and the voices slider come after Position.
const KnobRow knobRows[] = {
    { &OscillatorPanel::wtPosKnob, &OscillatorPanel::wtPosLabel, "WT Pos", "WT_POSITION", 33, 34, "WT Position",
      "Wavetable Position" },
    { &OscillatorPanel::sampleStartKnob, &OscillatorPanel::sampleStartLabel, "Start", "SAMPLE_START", 183, 185, "Sample Start",
      "Sample Start (latched at note-on)" },
    { &OscillatorPanel::grainPositionKnob, &OscillatorPanel::grainPositionLabel, "Position", "GRAIN_POSITION", 0, 0,
      "Grain Position", "Grain Position" },
    { &OscillatorPanel::semiKnob, &OscillatorPanel::semiLabel, "Semi", "SEMITONE", 2, 3, "Semi", "Coarse Pitch (+/- 48 Semitones)" },
    { &OscillatorPanel::fineKnob, &OscillatorPanel::fineLabel, "Fine", "FINE", 5, 6, "Fine", "Fine Pitch (Cents)" },
    { &OscillatorPanel::volumeKnob, &OscillatorPanel::volumeLabel, "Volume", "LEVEL", 21, 22, "Level", "Oscillator Volume" },
    { &OscillatorPanel::pwKnob, &OscillatorPanel::pwLabel, "PW", "PW", 16, 17, "PW", "Pulse Width" },
    { &OscillatorPanel::detuneKnob, &OscillatorPanel::detuneLabel, "Detune", "UNISON_DETUNE", 23, 25, "Detune",
      "Unison Detune Amount" },
    { &OscillatorPanel::spreadKnob, &OscillatorPanel::spreadLabel, "Spread", "UNISON_SPREAD", 24, 26, "Spread",
      "Unison Stereo Spread" },
    { &OscillatorPanel::blendKnob, &OscillatorPanel::blendLabel, "Blend", "UNISON_BLEND", 27, 30, "Blend",
      "Unison Blend (Center vs Side)" },
    { &OscillatorPanel::driftKnob, &OscillatorPanel::driftLabel, "Drift", "UNISON_DRIFT", 29, 32, "Drift", "Analog Drift Simulation" },
};

// Only the exact id of oscillator 2 matches; any other text makes the panel oscillator 1.
bool isSecondOscillator (const OscillatorPanel::ParameterIds& ids) { return ids.engineType == "OSC2_ENGINE_TYPE"; }

// Looks the suffix up in knobRows, so the constructor's initialisers and its later loop draw on
// one table. "FINE" gives 5 for oscillator 1 and 6 for oscillator 2. A suffix that is not in the
// table gives 0, the number Grain Position has as well, so a misspelt one goes unnoticed.
int destinationOf (const char* suffix, bool osc2)
{
    for (const auto& row : knobRows)
        if (juce::String (row.suffix) == suffix)
            return osc2 ? row.destination2 : row.destination1;

    return 0;
}

/** Centre-and-size rows of the layout, in oscillator 2's coordinates. */
struct PlaceRow
{
    int cx, cy, w, h;
};

// Turns a centre into a top left corner and, when mirrored, reflects it about the panel's vertical
// middle; y is the same for both. In a panel 220 wide, the drift row { 20, 25, 35, 35 } starts at
// x 3, y 8, and mirrored at 220 - 35 - 3 = 182.
juce::Rectangle<int> placeFor (PlaceRow row, int width, bool mirrored)
{
    const int x = row.cx - row.w / 2;
    const int y = row.cy - row.h / 2;
    return { mirrored ? width - row.w - x : x, y, row.w, row.h };
}

// The sign is chosen after rounding, so 0.4 reads "0 st" and not "+0 st"; 2.6 reads "+3 st".
// Negative numbers bring their own sign.
juce::String semitoneText (double value)
{
    const int semis = juce::roundToInt (value);
    return (semis > 0 ? "+" : "") + juce::String (semis) + " st";
}
} // namespace

//==============================================================================
OscillatorPanel::ParameterIds OscillatorPanel::ParameterIds::forOscillator (int oscillator)
{
    // Any number but 2 is taken as oscillator 1. The values are matched to the struct's fields by
    // position, so this list must keep their declaration order. The forge id follows a pattern of
    // its own: for oscillator 2 it is "osc2_forge_mode" beside "OSC2_ENGINE_TYPE".
    const juce::String n (oscillator == 2 ? 2 : 1);
    const auto p = "OSC" + n + "_";
    return { p + "ENGINE_TYPE", "osc" + n + "_forge_mode", p + "WT_TABLE", p + "WT_POSITION", p + "WAVE", p + "SEMITONE", p + "FINE",
             p + "LEVEL", p + "UNISON_VOICES", p + "PW", p + "UNISON_DETUNE", p + "UNISON_SPREAD", p + "UNISON_BLEND" };
}

int grainModulationTarget (int oscillator, int grainIndex) noexcept
{
    // Gives oscillator 1 the numbers 1 to 9 and oscillator 2 the numbers 10 to 18, so the two
    // ranges never meet; oscillator 2 with index 3 is 13. Both arguments are clamped, and 0 is
    // never returned, which is what the knobs without a grain target pass.
    return (juce::jlimit (1, 2, oscillator) == 2 ? 10 : 1) + juce::jlimit (0, 8, grainIndex);
}

bool isNativeReadoutMode() noexcept { return getReadoutMode() == ReadoutMode::Native; }

void OscillatorPanel::PrototypeAwareAdvancedVisButton::mouseDown (const juce::MouseEvent& e)
{
    // The modifiers are stored before the base class handles the press, so they are already in
    // place when the button reports its click, a callback that carries no mouse event.
    clickWithShift = e.mods.isShiftDown();
    clickWithAlt = e.mods.isAltDown();
    juce::ToggleButton::mouseDown (e);
}

//==============================================================================
OscillatorPanel::OscillatorPanel (ModulatableKnobContext& context, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                                  ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const ParameterIds& ids)
    : PanelBase (state, sliders, comboBoxes, buttons),
      semiKnob (context, destinationOf ("SEMITONE", isSecondOscillator (ids)), -1, {}, {}, 0),
      wtPosKnob (context, destinationOf ("WT_POSITION", isSecondOscillator (ids)), -1, {}, {}, 0),
      sampleStartKnob (context, destinationOf ("SAMPLE_START", isSecondOscillator (ids)), -1, {}, {}, 0),
      grainPositionKnob (context, 0, -1, {}, {}, grainModulationTarget (isSecondOscillator (ids) ? 2 : 1, 0)),
      fineKnob (context, destinationOf ("FINE", isSecondOscillator (ids)), -1, {}, {}, 0),
      volumeKnob (context, destinationOf ("LEVEL", isSecondOscillator (ids)), -1, {}, {}, 0),
      pwKnob (context, destinationOf ("PW", isSecondOscillator (ids)), -1, {}, {}, 0),
      detuneKnob (context, destinationOf ("UNISON_DETUNE", isSecondOscillator (ids)), -1, {}, {}, 0),
      spreadKnob (context, destinationOf ("UNISON_SPREAD", isSecondOscillator (ids)), -1, {}, {}, 0),
      blendKnob (context, destinationOf ("UNISON_BLEND", isSecondOscillator (ids)), -1, {}, {}, 0),
      driftKnob (context, destinationOf ("UNISON_DRIFT", isSecondOscillator (ids)), -1, {}, {}, 0),
      editor (context),
      processor (context.getSynthProcessor()),
      isOsc2 (isSecondOscillator (ids)),
      engineTypeId (ids.engineType),
      wtTableId (ids.wavetableTable),
      wtPositionId (ids.wavetablePosition),
      waveId (ids.wave),
      forgeModeId (ids.forgeMode)
{
    const int n = getOscillator();
    const juce::String oscName = "Osc" + juce::String (n) + " ";

    for (auto [button, text] : { std::pair { &engineButtons[0], "VA" }, { &engineButtons[1], "WT" }, { &engineButtons[2], "FORGE" }, { &engineButtons[3], "SMP" } })
    {
        button->setButtonText (text);
        button->setClickingTogglesState (true);
    }

    scratchBuffer.setSize (1, 256);

    // The stacked views, bottom to top.
    vaWaveformDisplay = std::make_unique<VaWaveformDisplay>();
    wavetableVisualizer = std::make_unique<WavetableVisualizer>();
    mandala = std::make_unique<MandalaVisualizer>();
    mandala->setFrameStyle (1);
    mandala->setWaveformResolution (1);
    mandala->setDisplayMode (1);

    for (juce::Component* view : { (juce::Component*) vaWaveformDisplay.get(), (juce::Component*) wavetableVisualizer.get(),
                                   (juce::Component*) mandala.get() })
    {
        // Adding order is stacking order, so these lie beneath all that is added later. They take
        // no clicks themselves, which lets a press pass to whatever lies under them.
        addAndMakeVisible (view);
        view->setInterceptsMouseClicks (false, false);
    }

    sampleDisplay = std::make_unique<SampleHexWaveformComponent> (n);
    addChildComponent (*sampleDisplay);
    overlayLayer = std::make_unique<AdvancedOverlayLayer>();
    addAndMakeVisible (*overlayLayer);
    overlayLayer->setInterceptsMouseClicks (false, false);
    orrery = std::make_unique<PrismOrreryHybrid>();
    addChildComponent (*orrery);
    // The orrery itself lets clicks through, but its child components can still be clicked.
    orrery->setInterceptsMouseClicks (false, true);
    orrery->toBehind (sampleDisplay.get());

    alienCompass = std::make_unique<AlienCompassViz>();
    hyperUnison = std::make_unique<HyperUnisonViz>();

    for (juce::Component* view : { (juce::Component*) alienCompass.get(), (juce::Component*) hyperUnison.get() })
    {
        addChildComponent (view);
        view->setInterceptsMouseClicks (false, false);
        view->toFront (false);
    }

    // This has to come after the last view is created, because getStackedViews leaves out null
    // ones. The flag includes the views' nested children, whose mouse events then reach the panel
    // too.
    for (auto* view : getStackedViews())
        view->addMouseListener (this, true);

    visualFeed = std::make_unique<OscillatorFeatureTracker> (n);

    // The atlas and its three settings from the state tree.
    atlasBinding = std::make_unique<WavetableAtlasBinding> (processor, parameterState, n, wtPositionId, engineTypeId, forgeModeId);
    atlasBinding->attachOrrery (orrery.get());
    atlasPresentationRevision = 7;
    atlasBinding->setHostProfile (0);
    atlasBinding->enablePerformanceGuard();
    atlasBinding->setAtlasVariant (0);
    const auto& tree = parameterState.state;
    atlasPrototypeEnabled = (bool) tree.getProperty ("ui.atlasPrototypeEnabled", false);
    atlasAnalyzerAidsEnabled = (bool) tree.getProperty ("ui.atlasAnalyzerAidsEnabled", false);
    atlasCameraOverride = (int) tree.getProperty ("ui.atlasCameraOverride", 0);
    // The stored settings go in first and the atlas is enabled last, so that it is switched on
    // with its variant, camera and revision already given.
    atlasBinding->setAnalyzerAidsEnabled (atlasAnalyzerAidsEnabled);
    atlasBinding->setCameraOverride (atlasCameraOverride);
    atlasBinding->setPresentationRevision (atlasPresentationRevision);
    atlasBinding->setAtlasEnabled (atlasPrototypeEnabled);

    updateVisualizationButton();
    overlayLayer->setAlpha (0.0f);
    overlayLayer->setVisible (false);

    hexToggleLookAndFeel = std::make_unique<HexagonalToggleLookAndFeel>();
    engineBayLookAndFeel = std::make_unique<EngineBayChromeLookAndFeel>();
    iconicHexLookAndFeel = std::make_unique<IconicHexLookAndFeel>();

    skinScheme = editor.getActiveSkin() != nullptr ? makeSkinColourScheme (*editor.getActiveSkin()) : SkinColourScheme {};
    applySkinColours();
    applyVisualiserColours();
    const auto tickDisabled = skinScheme.isLightScheme() ? skinScheme.status.neutral : darkTickDisabled;

    static const char* const engineTips[] = { "Virtual Analog: Classic waveforms", "Wavetable: Scannable tables",
                                              "Forge: Procedural generation", "Sample domain: Classic Sample or GRAINFIELD" };

    for (size_t i = 0; i < engineButtons.size(); ++i)
    {
        auto& button = engineButtons[i];
        addAndMakeVisible (button);
        button.addListener (this);
        button.setLookAndFeel (engineBayLookAndFeel.get());
        button.setClickingTogglesState (true);
        // A shared group id makes the four engine buttons exclusive: turning one on turns the
        // other three off. Each oscillator has an id of its own, so the two sets stay separate.
        button.setRadioGroupId (isOsc2 ? 200 : 100);
        button.setColour (juce::ToggleButton::tickDisabledColourId, tickDisabled);
        button.setTooltip (engineTips[i]);
    }

    // shutdown walks the same list of ids to unsubscribe. An id added here has to be added there
    // as well, or the parameter keeps a pointer to a destroyed panel.
    for (const auto& id : { waveId, engineTypeId, forgeModeId, juce::String ("VISUALIZATION_MODE"), getGrainfieldEnableParameterId() })
        parameterState.addParameterListener (id, this);

    // The listener reports only later changes, so the display is given the current waveform by
    // hand.
    if (parameterState.getParameter (waveId) != nullptr)
        vaWaveformDisplay->setWaveType ((int) rawValue (waveId, 0.0f));

    addAndMakeVisible (visButton);
    visButton.addListener (this);
    visButton.setButtonText ("Adv");
    visButton.setLookAndFeel (hexToggleLookAndFeel.get());
    // A click only notifies the panel and leaves the toggle state alone; code has to set the state
    // to match the mode.
    visButton.setClickingTogglesState (false);
    visButton.setColour (juce::ToggleButton::tickDisabledColourId, tickDisabled);

    overlayLayer->setOverlayIntensity (0.0f);
    updateEngineControls();
    atlasBinding->refreshVisibility();

    // The knobs, the wave chooser and the voices slider, in the table's order.
    for (const auto& row : knobRows)
    {
        auto& knob = this->*row.knob;
        const auto id = prefix() + row.suffix;
        addParameterKnob (knob, this->*row.caption, row.captionText, row.knob == &OscillatorPanel::semiKnob, id);
        knob.setModulationTarget (id, oscName + row.displayName);
        knob.setTooltip (row.knob == &OscillatorPanel::semiKnob && isNativeReadoutMode() ? juce::String() : juce::String (row.tooltip));

        // Everything below in the loop body runs once, on the grain position row. Placing it
        // inside the loop fixes the order in which the children are added, and with it their
        // stacking.
        if (row.knob != &OscillatorPanel::grainPositionKnob)
            continue;

        // The wave chooser and the voices slider follow the grain position knob.
        addAndMakeVisible (waveCombo);
        // The items must exist before the attachment is made, since it selects the parameter's
        // current choice among them. Ids start at 1 because a ComboBox uses 0 for no selection.
        waveCombo.addItemList ({ "Saw", "Square", "Sine", "Triangle" }, 1);
        comboBoxAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState, waveId, waveCombo));
        waveCombo.setNoteDnaBinding (&processor, &parameterState, waveId);
        waveCombo.setTooltip ("Select Base Waveform");

        addParameterKnob (voicesSlider, voicesLabel, "Voices", false, prefix() + "UNISON_VOICES");
        voicesSlider.setTooltip ("Unison Voices (1-16)");
        voicesReadout = std::make_unique<OrvanePlainSliderReadoutAdapter>();
        voicesReadout->attach (&voicesSlider, this, &parameterState, prefix() + "UNISON_VOICES", oscName + "Unison Voices", voicesAccent);
        voicesReadout->connectNoteDna (&processor);
    }

    semiKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // With no text box the knob needs another readout, so its value pops up while it is dragged,
    // unless the legacy readouts are hidden.
    semiKnob.setPopupDisplayEnabled (! legacyReadoutsHidden(), false, this, 2000);
    semiKnob.setNumDecimalPlacesToDisplay (0);
    semiKnob.setValueFormatter ([] (float value) { return semitoneText (value); });

    // These share their place with other knobs, so they start hidden; updateEngineControls shows
    // the one that suits the engine.
    for (auto* hidden : std::initializer_list<juce::Component*> { &sampleStartKnob, &sampleStartLabel, &grainPositionKnob, &grainPositionLabel })
        hidden->setVisible (false);

    // The value runs on a scale where 1 is the whole, so 0.256 reads "25.6%".
    grainPositionKnob.setValueFormatter ([] (float value) { return juce::String (value * 100.0f, 1) + "%"; });

    // The unison strip and its voice count.
    addAndMakeVisible (unisonStrip);
    unisonStrip.setLookAndFeel (&unisonStripLookAndFeel);
    unisonStrip.onValueChange = [this] { handleUnisonModeChange (unisonStrip, *this, unisonBubble, &skinScheme); };
    unisonModeAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState, prefix() + "UNISON_MODE", unisonStrip);
    unisonStrip.setNoteDnaBinding (&processor, &parameterState, prefix() + "UNISON_MODE");

    if (auto* voices = parameterState.getParameter (prefix() + "UNISON_VOICES"))
    {
        // The callback ignores its argument and asks the parameter itself, which is why the direct
        // call below can pass 0. The normalised value is clamped before conversion, so the rounded
        // voice count stays in the parameter's range. That direct call fills in the first count,
        // as the attachment has reported nothing yet.
        auto showVoices = [this, voices] (float) {
            const auto normalised = juce::jlimit (0.0f, 1.0f, voices->getValue());
            unisonStrip.setVoiceCount (juce::roundToInt (voices->convertFrom0to1 (normalised)));
        };
        unisonVoicesAttachment = std::make_unique<juce::ParameterAttachment> (*voices, showVoices);
        showVoices (0.0f);
    }

    addAndMakeVisible (loadButton);
    loadButton.setLookAndFeel (iconicHexLookAndFeel.get());
    loadButton.addListener (this);
    loadButton.setTooltip ("Load User Wavetable");

    if (editor.getActiveSkin() != nullptr)
        wavetableMenuLookAndFeel.applySkin (*editor.getActiveSkin());

    // The three source menus share this one look and feel, so it has to outlive its use by each of
    // them; the destructor detaches them all.
    wavetableCombo.setLookAndFeel (&wavetableMenuLookAndFeel);
    addAndMakeVisible (wavetableCombo);
    wavetableCombo.addListener (this);
    wavetableCombo.setTooltip ("Select Wavetable");

    sampleSlotDropdown.setLookAndFeel (&wavetableMenuLookAndFeel);
    addChildComponent (sampleSlotDropdown);
    sampleSlotDropdown.addListener (this);
    sampleSlotDropdown.setTextWhenNoChoicesAvailable ("Load...");
    sampleSlotDropdown.setTextWhenNothingSelected ("Load...");
    sampleSlotDropdown.setTooltip ("Load or manage sample slot");

    // The sample display's requests and its grain view's drags (which the display passes on)
    // reach the panel's operations.
    // Its right-click and double click do nothing here: the panel listens to its views and opens
    // the sample menu or the sample editor itself, once.
    {
        using Kind = SampleHexWaveformComponent::MarkerKind;
        // Wraps an operation so that it runs only while the panel exists and is not shutting down.
        // The display keeps these callbacks and may fire one late; the SafePointer turns null when
        // the panel is deleted, and the call then does nothing. Any arguments the display sends
        // are passed on after the panel itself.
        const auto safely = [safe = juce::Component::SafePointer<OscillatorPanel> (this)] (auto operation) {
            return [safe, operation] (auto... arguments) {
                if (safe != nullptr && ! safe->isShuttingDown)
                    operation (*safe, arguments...);
            };
        };
        auto& display = *sampleDisplay;
        display.onSampleFileDropped = safely ([] (OscillatorPanel& p, const juce::File& file) { p.sampleFileChosen (file); });
        display.onUnsupportedFileDropped = safely ([] (OscillatorPanel& p, const juce::File& file) { p.handleRejectedSampleFile (file); });
        display.onLoadRequested = safely ([] (OscillatorPanel& p) { p.openSampleFileChooser(); });
        display.onContextMenuRequested = [] {};
        display.onDoubleClicked = [] {};
        display.onCyclePlaybackMode = safely ([] (OscillatorPanel& p) { p.cycleSampleMode(); });
        display.onToggleReverse = safely ([] (OscillatorPanel& p) { p.toggleSampleReverse(); });
        display.onClassicEngineSelected = safely ([] (OscillatorPanel& p) { p.selectSampleEngine(); });
        display.onGrainEngineSelected = safely ([] (OscillatorPanel& p) { p.selectGranularEngine(); });
        display.onCycleGrainDirection = safely ([] (OscillatorPanel& p) { p.cycleGrainDirection(); });
        display.onToggleFreeze = safely ([] (OscillatorPanel& p) { p.toggleGrainFreeze(); });
        display.onGrainPositionDragStarted = safely ([] (OscillatorPanel& p) { p.beginGrainPositionDrag(); });
        display.onGrainPositionChanged = safely ([] (OscillatorPanel& p, float value) { p.grainPositionDragged (value); });
        display.onGrainPositionDragEnded = safely ([] (OscillatorPanel& p) { p.endGrainPositionDrag(); });
        display.onMarkerDragStarted = safely ([] (OscillatorPanel& p, Kind kind) { p.beginMarkerDrag (kind); });
        display.onMarkerMoved = safely ([] (OscillatorPanel& p, Kind kind, float position) { p.markerDragged (kind, position); });
        display.onMarkerDragEnded = safely ([] (OscillatorPanel& p, Kind kind) { p.endMarkerDrag (kind); });
    }

    recipeCombo.setLookAndFeel (&wavetableMenuLookAndFeel);
    addAndMakeVisible (recipeCombo);
    recipeCombo.addListener (this);
    recipeCombo.setTextWhenNoChoicesAvailable ("No User Presets");
    recipeCombo.setTextWhenNothingSelected ("Select User Recipe...");

    addAndMakeVisible (knobLabelsButton);
    knobLabelsButton.setLookAndFeel (hexToggleLookAndFeel.get());
    knobLabelsButton.setClickingTogglesState (true);
    knobLabelsButton.setToggleState (showKnobLabels, juce::dontSendNotification);
    knobLabelsButton.setColour (juce::ToggleButton::tickDisabledColourId, tickDisabled);
    knobLabelsButton.setTooltip ("Toggle Knob Labels");
    // The button has already toggled when onClick runs, so its state is the new setting and is
    // copied, not inverted.
    knobLabelsButton.onClick = [this] {
        showKnobLabels = knobLabelsButton.getToggleState();
        updateKnobCaptions();
    };

    // Some of these passes ran earlier, before the knobs, menus and attachments were set up; they
    // run again so that the finished panel reflects the current skin and parameters.
    applySkinColours();
    updateVisualizationButton();
    updateEngineControls();
    updateEngineButtons();
    refreshSourceMenus();
    updateKnobCaptions();

    // The tree and processor listeners and the timer come last, when everything their callbacks
    // touch has been built.
    parameterState.state.addListener (this);
    processor.addChangeListener (this);
    startTimerHz (timerHz);
}

OscillatorPanel::~OscillatorPanel()
{
    // A running gesture is cancelled first, while the sample display that owns it is still alive.
    cancelSampleDisplayGestures();

    // A component must not keep a look and feel that is destroyed before it, and several of these
    // belong to the panel, so every user is detached before any member goes.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &unisonStrip, &engineButtons[0], &engineButtons[1], &engineButtons[2], &engineButtons[3], &knobLabelsButton, &visButton,
             &loadButton, &wavetableCombo, &recipeCombo, &sampleSlotDropdown })
        child->setLookAndFeel (nullptr);

    sampleSlotDropdown.removeListener (this);
    wavetableCombo.removeListener (this);
    recipeCombo.removeListener (this);
    shutdown();
}

// Cancels the processor's shared write gesture only if this panel's sample display controls it; a
// gesture held by another control goes on undisturbed. A missing display or service leaves only
// the two drag states to reset.
void OscillatorPanel::cancelSampleDisplayGestures()
{
    // Whatever the drag states say, a write the display still owns must not outlive it.
    if (sampleDisplay != nullptr)
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == sampleDisplay.get())
                gesture.cancel();

    markerGesture = grainPositionGesture = 0;
}

void OscillatorPanel::shutdown()
{
    if (isShuttingDown)
        return;

    // The flag is set before anything is detached, so a callback that still arrives during the
    // teardown returns at once. It also makes a second call harmless, which matters because the
    // destructor calls shutdown even if it has run before.
    isShuttingDown = true;
    stopTimer();
    // Leaves the telemetry registry, which knows its watchers only by address and would otherwise
    // go on listing a deleted view.
    watchGrains (false);
    removeDisplayMouseListeners();
    parameterState.state.removeListener (this);
    processor.removeChangeListener (this);

    for (const auto& id : { waveId, engineTypeId, forgeModeId, juce::String ("VISUALIZATION_MODE"), getGrainfieldEnableParameterId() })
        parameterState.removeParameterListener (id, this);

    for (juce::Button* button : std::initializer_list<juce::Button*> { &engineButtons[0], &engineButtons[1], &engineButtons[2],
                                                                       &engineButtons[3], &visButton, &loadButton })
        button->removeListener (this);
}

void OscillatorPanel::removeDisplayMouseListeners()
{
    for (auto* view : getStackedViews())
        view->removeMouseListener (this);
}

// Views that are null are left out, so callers need no checks of their own. The same list serves
// to add the mouse listener, to remove it and to give every view the same bounds; a view missing
// from it would miss all three.
std::vector<juce::Component*> OscillatorPanel::getStackedViews() const
{
    std::vector<juce::Component*> views;

    for (juce::Component* view : { (juce::Component*) vaWaveformDisplay.get(), (juce::Component*) wavetableVisualizer.get(),
                                   (juce::Component*) mandala.get(), (juce::Component*) sampleDisplay.get(),
                                   (juce::Component*) overlayLayer.get(), (juce::Component*) orrery.get(),
                                   (juce::Component*) alienCompass.get(), (juce::Component*) hyperUnison.get() })
        if (view != nullptr)
            views.push_back (view);

    return views;
}

//==============================================================================
void OscillatorPanel::setSuspended (bool suspended)
{
    // Suspending stops the timer, leaves the grain registry so that the voices need not publish
    // for this panel, and halts the orrery's animation.
    if (suspended)
    {
        stopTimer();
        watchGrains (false);

        if (orrery != nullptr && orrery->isAnimationActive())
            orrery->setAnimationActive (false);

        return;
    }

    // A panel that is not on screen stays suspended. Watching is not taken up again here: with the
    // sample engine, the next tick reaches refreshGrainFieldView.
    if (isShuttingDown || ! onScreen())
        return;

    if (orrery != nullptr && ! orrery->isAnimationActive())
        orrery->setAnimationActive (true);

    startTimer (resumeIntervalMs);
}

void OscillatorPanel::timerCallback()
{
    // Pending changes are taken before the visibility and rest checks, so a hidden or resting
    // panel still updates its controls. The result is kept, because at rest it decides whether the
    // views are fed.
    const auto noticed = processPendingNotifications();

    if (isShuttingDown)
        return;

    // Hidden, the timer rests until the editor shows the page again; what came in meanwhile
    // is taken then.
    if (! onScreen())
    {
        watchGrains (false);
        return EditorActivity::restWhileHidden (*this, *this, resumeIntervalMs);
    }

    // At rest (no sound and no touch for a while) the views keep the picture they show, and
    // what other threads change is taken on the editor's slow tick; a change is fed to the
    // views once, for them to picture the new state.
    if (! EditorActivity::ornamentsMayMove (*this))
    {
        EditorActivity::slowDownWhileResting (*this, *this);

        if (noticed)
            feedViews();

        return;
    }

    feedViews();

    if (isSampleEngine())
        refreshGrainFieldView();
}

// Sets an overlay from one frame of features. Mode 0 hides it and returns; modes 1 and 2 show it
// at full intensity, differ in style and advance its phase by a small step on each call, so the
// speed depends on how often this is called. In mode 1, level 0.5 and warp 0.5 give (1 + 0.5 +
// 0.2) * 0.000225, about 0.00038.
void OscillatorPanel::updateAdvancedOverlay (AdvancedOverlayLayer& overlay, const VisualizerFeatureFrame& telemetry, int mode)
{
    overlay.setFeatures (telemetry);

    if (mode == 0)
    {
        overlay.setOverlayIntensity (0.0f);
        overlay.setOverlayStyle (0);
        overlay.setVisible (false);
        return;
    }

    overlay.setVisible (true);
    overlay.setOverlayIntensity (1.0f);
    overlay.setOverlayStyle (mode == 2 ? 1 : 0);

    const auto level = juce::jlimit (0.0f, 1.0f, telemetry.level);
    // Modulation amounts can be negative; their size alone drives the speed and colour, limited to
    // 1.
    const auto warp = juce::jlimit (0.0f, 1.0f, std::abs (telemetry.warpAmount));
    const auto fm = juce::jlimit (0.0f, 1.0f, std::abs (telemetry.fmAmount));
    const auto mutate = juce::jlimit (0.0f, 1.0f, std::abs (telemetry.mutateAmount));

    if (mode == 1)
        overlay.overlayPhase += (1.0f + level + 0.4f * warp) * 2.25e-4f;
    else if (mode == 2)
        overlay.overlayPhase += (1.0f + 0.3f * fm + 0.6f * mutate) * 1.575e-4f;

    // Keeps only the fraction once the phase passes 1, so 1.0002 becomes 0.0002 and the motion
    // goes on without a jump or a growing loss of precision.
    if (overlay.overlayPhase > 1.0f)
        overlay.overlayPhase -= std::floor (overlay.overlayPhase);

    const juce::Colour base { 0xffff8c00 };
    // The accent starts from orange each time and is not carried over, so the shift cannot build
    // up. Warp 0.5 and mutate 0.5 move the hue by 0.075 + 0.125 = 0.2; both at 1 would give 0.4
    // and are held at 0.3.
    overlay.overlayAccent = base.withHue (base.getHue() + juce::jmin (0.15f * warp + 0.25f * mutate, 0.3f)).withAlpha (1.0f);
    overlay.repaint();
}

//==============================================================================
void OscillatorPanel::parameterChanged (const juce::String& parameterId, float newValue)
{
    if (isShuttingDown)
        return;

    // This may run on a thread other than the message thread, so it touches no component and only
    // stores atomics. For the wave the latest value replaces one not yet taken. The last branch
    // serves the engine type, forge mode and grainfield ids, the others the constructor subscribes
    // to.
    if (parameterId == waveId)
        pendingWave.store ((int) newValue);
    else if (parameterId == "VISUALIZATION_MODE")
        visualisationModeChanged.store (true);
    else
        engineChanged.store (true);

    // On the message thread the change is applied at once; from elsewhere it waits for
    // timerCallback.
    if (juce::MessageManager::existsAndIsCurrentThread())
        processPendingNotifications();
}

// Applies what parameterChanged left behind and tells the caller whether there was anything, which
// timerCallback needs while the views are at rest. It works on components, so it belongs to the
// message thread.
bool OscillatorPanel::processPendingNotifications()
{
    if (isShuttingDown)
        return false;

    // Exchanging reads the mark and clears it in one step, so a change arriving in between is not
    // lost. The empty mark is -1 because wave 0 is a real choice.
    const int wave = pendingWave.exchange (-1);

    if (wave >= 0)
        vaWaveformDisplay->setWaveType (wave);

    // Both flags are cleared before either is acted on. A change that comes in during the refresh
    // sets its flag again and is handled on the next pass.
    const bool engine = engineChanged.exchange (false);
    const bool mode = visualisationModeChanged.exchange (false);

    if (engine)
        refreshEngineState();

    if (mode)
        switchVisualization();

    return wave >= 0 || engine || mode;
}

// The full refresh after an engine change: buttons, controls, recipe and sample menus, then the
// orrery and the atlas. Each step reads the engine from the parameters afresh, so several changes
// taken together need only one run.
void OscillatorPanel::refreshEngineState()
{
    if (isShuttingDown)
        return;

    updateEngineButtons();
    updateEngineControls();
    refreshRecipeMenu();
    refreshSampleSlot();

    if (orrery != nullptr)
    {
        const auto domain = getEngineDomain();
        orrery->setVfoMode (domain == EngineDomain::forge);
        // Virtual analog gives 1, sample 2, and wavetable and forge both 0; updateEngineControls
        // uses the same numbers and has to agree.
        orrery->setDisplayMode (domain == EngineDomain::virtualAnalog ? 1 : domain == EngineDomain::sample ? 2 : 0);
    }

    if (atlasBinding != nullptr)
        atlasBinding->refreshVisibility();
}

// Defers a smaller refresh, just the engine buttons and controls, until the current message has
// been handled. The panel may be deleted before then, so the SafePointer is tested when the
// message runs.
void OscillatorPanel::postEngineRefresh()
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<OscillatorPanel> (this)] {
        if (safe != nullptr && ! safe->isShuttingDown)
        {
            safe->updateEngineButtons();
            safe->updateEngineControls();
        }
    });
}

void OscillatorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (isShuttingDown || source != &processor)
        return;

    // The refresh is posted, not run inside the broadcast, and the panel is checked again on
    // arrival since it may have closed meanwhile.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<OscillatorPanel> (this)] {
        if (safe != nullptr && ! safe->isShuttingDown)
            safe->refreshFromProcessor();
    });
}

void OscillatorPanel::refreshFromProcessor()
{
    refreshSourceMenus();
    refreshSampleSlot();
    repaint();
}

//==============================================================================
void OscillatorPanel::resized()
{
    const int width = getWidth();
    const bool mirrored = ! isOsc2;
    // Four knobs share one place and four choosers another, because updateEngineControls shows one
    // of each at a time: pulse width for virtual analog, wavetable position for wavetable and
    // forge, sample start or grain position for sample. A change to those visibility rules could
    // make them overlap.
    const PlaceRow knobRow { 52, 285, 49, 49 }, chooserRow { 110, 16, 112, 16 };

    const std::pair<juce::Component*, PlaceRow> rows[] = {
        { &driftKnob, { 20, 25, 35, 35 } },
        { &volumeKnob, { 197, 25, 35, 35 } },
        { &detuneKnob, { 205, 127, 35, 35 } },
        { &blendKnob, { 14, 127, 35, 35 } },
        { &fineKnob, { 170, 285, 49, 49 } },
        { &wtPosKnob, knobRow },
        { &sampleStartKnob, knobRow },
        { &grainPositionKnob, knobRow },
        { &pwKnob, knobRow },
        { &voicesSlider, { 40, 79, 36, 36 } },
        { &spreadKnob, { 182, 79, 36, 36 } },
        { &loadButton, { 28, 226, 17, 17 } },
        { &knobLabelsButton, { 190, 226, 21, 21 } },
        { &visButton, { 112, 274, 17, 17 } },
        { &unisonStrip, { 110, 82, 122, 24 } },
        { &waveCombo, chooserRow },
        { &wavetableCombo, chooserRow },
        { &recipeCombo, chooserRow },
        { &sampleSlotDropdown, chooserRow },
    };

    for (const auto& [component, row] : rows)
        component->setBounds (placeFor (row, width, mirrored));

    // The semi knob lies outside the table but is mirrored too: in a panel 220 wide, x is 82 for
    // oscillator 2 and 78 for oscillator 1. Its caption goes above it, where the other captions go
    // below their knobs.
    semiKnob.setBounds (isOsc2 ? 82 : width - 142, 310, 60, 60);
    semiLabel.setBounds (semiKnob.getX() + semiKnob.getWidth() / 2 - 30, semiKnob.getY() - 18, 60, 15);

    // Only the row as a whole is mirrored; inside it the buttons run from left to right in both
    // panels, so VA is always the leftmost. The four take 3 * 34 + 32 = 134 pixels, and 134 + 43
    // gives the 177.
    const int buttonsX = isOsc2 ? 43 : width - 177;

    for (size_t i = 0; i < engineButtons.size(); ++i)
        engineButtons[i].setBounds (buttonsX + 34 * (int) i, 33, 32, 32);

    // The 195 is the square's 170 plus the margin of 25, which puts oscillator 1's square the same
    // distance from the opposite edge.
    const juce::Rectangle<int> visualiserArea (isOsc2 ? 25 : width - 195, 93, visualiserSize, visualiserSize);

    for (auto* view : getStackedViews())
        view->setBounds (visualiserArea);

    for (auto [caption, knob] : { std::pair<juce::Label*, juce::Component*> { &fineLabel, &fineKnob }, { &volumeLabel, &volumeKnob }, { &detuneLabel, &detuneKnob }, { &voicesLabel, &voicesSlider }, { &spreadLabel, &spreadKnob }, { &blendLabel, &blendKnob }, { &driftLabel, &driftKnob }, { &wtPosLabel, &wtPosKnob }, { &sampleStartLabel, &sampleStartKnob }, { &grainPositionLabel, &grainPositionKnob }, { &pwLabel, &pwKnob } })
        placeKnobCaption (*caption, *knob);
}

void OscillatorPanel::placeKnobCaption (juce::Label& caption, const juce::Component& knob)
{
    caption.setFont (EmbeddedFonts::makeFont ("Rajdhani", 10.0f, juce::Font::plain));

    if (caption.getJustificationType() != juce::Justification::centredTop)
        caption.setJustificationType (juce::Justification::centredTop);

    if (caption.getBorderSize() != juce::BorderSize<int>())
        caption.setBorderSize ({});

    // The caption is 12 pixels wider than the knob on either side, so that longer words fit: a
    // knob 35 wide gets a caption of 59, centred under it. It reads the knob's bounds, so the knob
    // must be placed first.
    const int width = knob.getWidth() + 24;
    caption.setBounds (knob.getX() + knob.getWidth() / 2 - width / 2, knob.getBottom() + 1, width, 14);
}

void OscillatorPanel::updateKnobCaptions()
{
    for (auto* caption : { &semiLabel, &fineLabel, &volumeLabel, &voicesLabel, &detuneLabel, &spreadLabel, &blendLabel, &driftLabel })
        caption->setVisible (showKnobLabels);

    // These four knobs come and go with the engine, so their captions also need the knob to be
    // visible. updateEngineControls therefore has to set the knobs before it calls this.
    for (auto [caption, knob] : { std::pair<juce::Label*, juce::Component*> { &pwLabel, &pwKnob }, { &wtPosLabel, &wtPosKnob }, { &sampleStartLabel, &sampleStartKnob }, { &grainPositionLabel, &grainPositionKnob } })
        caption->setVisible (showKnobLabels && knob->isVisible());

    repaint();
}

void OscillatorPanel::updateStackedViews()
{
    const auto domain = getEngineDomain();
    // View mode 3 shows the orrery in the same square, so the engine's own view is hidden beneath
    // it. The sample engine is left out of the test, though none of these three views belongs to
    // it.
    const auto underOrrery = domain != EngineDomain::sample && getVisualizationMode() == 3;

    for (auto [view, visible] : { std::pair<juce::Component*, bool> { vaWaveformDisplay.get(), domain == EngineDomain::virtualAnalog },
                                  { wavetableVisualizer.get(), domain == EngineDomain::wavetable },
                                  { mandala.get(), domain == EngineDomain::forge } })
        if (view != nullptr)
            view->setVisible (visible && ! underOrrery);
}

// Decides which controls and views are visible, from the engine, the grainfield switch and the
// view mode. It derives everything from the parameters and keeps no state of its own, so it can be
// run again at any time, as the constructor does.
void OscillatorPanel::updateEngineControls()
{
    const auto domain = getEngineDomain();
    const bool va = domain == EngineDomain::virtualAnalog, wavetable = domain == EngineDomain::wavetable;
    const bool forge = domain == EngineDomain::forge, sample = domain == EngineDomain::sample;
    // The raw value of a switch is a float, so it is compared with the midpoint. The grainfield
    // counts only while the sample engine is chosen; left on under another engine it changes
    // nothing here.
    const bool grainField = sample && rawValue (getGrainfieldEnableParameterId(), 0.0f) > 0.5f;
    const int mode = (int) rawValue ("VISUALIZATION_MODE", 0.0f);

    updateStackedViews();

    // Each row pairs a component with its condition. The null test is for the views held by
    // pointer; the members given by address always exist.
    for (auto [component, visible] : { std::pair<juce::Component*, bool> { &waveCombo, va }, { &pwKnob, va }, { &wavetableCombo, wavetable }, { &recipeCombo, forge }, { &wtPosKnob, wavetable || forge }, { sampleDisplay.get(), sample }, { &sampleSlotDropdown, sample }, { &loadButton, wavetable || sample }, { &sampleStartKnob, sample && ! grainField }, { &grainPositionKnob, grainField }, { alienCompass.get(), ! sample && mode == 4 }, { hyperUnison.get(), ! sample && mode == 5 } })
        if (component != nullptr)
            component->setVisible (visible);

    loadButton.setTooltip (sample ? "Load Sample" : "Load User Wavetable");

    if (orrery != nullptr)
    {
        // With the sample engine the orrery shows whatever the view mode is, as a background kept
        // behind the sample display. With the other engines it appears only in mode 3.
        if (sample)
        {
            orrery->setDisplayMode (2);
            orrery->setVisible (true);

            if (sampleDisplay != nullptr)
                orrery->toBehind (sampleDisplay.get());
        }
        else
        {
            orrery->setDisplayMode (va ? 1 : 0);
            orrery->setVisible (mode == 3);
        }
    }

    if (overlayLayer != nullptr)
    {
        if (sample)
        {
            // The alpha is cleared along with the visibility, so leaving the sample engine later
            // depends on the branch below to make the overlay opaque again.
            overlayLayer->setAlpha (0.0f);
            overlayLayer->setVisible (false);
        }
        else if (mode == 1 || mode == 2)
        {
            overlayLayer->setOverlayStyle (mode == 2 ? 1 : 0);
            overlayLayer->setVisible (true);
            overlayLayer->setOverlayIntensity (1.0f);

            // Shown without a fade (construction, an engine change): it must not stay transparent.
            if (! animator.isAnimating (overlayLayer.get()))
                overlayLayer->setAlpha (1.0f);
        }
        else
        {
            overlayLayer->setVisible (false);
        }
    }

    if (sampleDisplay != nullptr)
        sampleDisplay->setEngineMode (grainField);

    if (sample)
        refreshSampleSlot();

    // These two run last because they build on what was set above; the captions in particular read
    // the knobs' new visibility.
    refreshGrainFieldView();
    updateKnobCaptions();
}

//==============================================================================
float OscillatorPanel::rawValue (const juce::String& id, float fallback) const
{
    // An id the state does not know yields a null pointer, and the caller's fallback is returned.
    // The value found is in the parameter's own range, not normalised, which is why callers can
    // cast it straight to a mode number.
    if (auto* value = parameterState.getRawParameterValue (id))
        return value->load();

    return fallback;
}
