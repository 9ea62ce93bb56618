#pragma once

#include "MandalaVisualizer.h"
#include "OscillatorWaveformViews.h"
#include "SampleHexWaveformComponent.h"
#include "UnisonModeFeedback.h"
#include "UnisonModeStrip.h"
#include "UnisonModeStripLookAndFeel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Foundation/HexagonalToggleLookAndFeel.h"
#include "UI/Foundation/IconicHexLookAndFeel.h"
#include "UI/Foundation/OrvaneDropdown.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Prism/AdvancedOverlayLayer.h"
#include "UI/Prism/AlienCompassViz.h"
#include "UI/Prism/HyperUnisonViz.h"
#include "UI/Prism/OscillatorFeatureTracker.h"
#include "UI/Prism/PrismOrreryHybrid.h"
#include "UI/Oscillator/WavetableAtlasBinding.h"
#include "Platform/SafeLinkOpener.h"
#include "Processor/GeneratedWavetableLibrary.h"
#include "Processor/OscillatorSampleSlots.h"
#include "Processor/OscillatorSideState.h"

#include <atomic>
#include <functional>
#include <memory>
#include "UI/Foundation/ScreenVisibility.h"

class CopperWrenAudioProcessor;
class NoteDnaWriteGesture;

/*  The editor of one main oscillator on the synth page: the engine buttons (VA, WT, FORGE,
    SMP), eleven modulatable knobs and the unison voices slider, the wave selector, the
    wavetable, Forge recipe and sample slot drop-downs, the load button, the unison mode strip,
    the stacked oscillator views and visualisers in a 170 px square, and the "Adv" and labels
    toggles. Oscillator 1's panel is the mirror image of oscillator 2's.

    The engine domain (VA, Wavetable, Forge, Sample) is read from the engine type and the Forge
    mode; it decides which controls and views show. Parameter and state-tree notifications may
    arrive on any thread: they only raise atomic flags, and the refreshes run on the message
    thread (at once when the notification came there, else on the panel's next 33 ms tick).
    Processor broadcasts rebuild the source drop-downs from a posted message.

    Before deletion the owner calls shutdown (also run by the destructor); afterwards every
    posted refresh, notification and broadcast is ignored. Message thread.
*/
class OscillatorPanel : public PanelBase
    , public juce::ChangeListener
    , public FrameTimer
    , public juce::ComboBox::Listener
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::Button::Listener
    , public juce::ValueTree::Listener
    , public juce::FileDragAndDropTarget
{
public:
    enum class EngineDomain
    {
        virtualAnalog,
        wavetable,
        forge,
        sample
    };

    /** The menus of the three choosers and of the panel's pop-ups: the skin's menu colours
        with an accent stripe down the left edge, rounded highlights and a tick bar.
    */
    class WavetableMenuLookAndFeel : public CustomLookAndFeel
    {
    public:
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                                bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColour) override;
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                        int& idealHeight) override;
    };

    /** The engine buttons: three nested hexagons with the engine's glyph, lit in the engine's
        colour while on. The colours start at their dark-skin values; applySkin recolours them.
    */
    class EngineBayChromeLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void applySkin (const SkinColourScheme& scheme);
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

        /** The engine colour of a button by its text; else its own tick colour, else WT's. */
        juce::Colour getEngineAccent (const juce::Button& button) const;

        bool lightSkin = false;
        SkinColourScheme scheme; // the skin's colour blocks the palette mirrors
        juce::Colour glyphBaseLight { scheme.visualizer.label };
        std::array<juce::Colour, 4> engineColours { juce::Colour (0xffe040fb), juce::Colour (0xffff8c00), juce::Colour (0xff3cc8ff),
                                                    juce::Colour (0xffe39a28) };
        juce::Colour outerTop { 0xff25262b }, outerBottom { 0xff090b10 }, middleTop { 0xf2000000 }, middleBottom { 0xff111317 },
            innerTop { 0xff26282c }, innerBottom { 0xff0f1114 }, outerOutline { 0x1fffffff }, outerGlint { 0x8c000000 },
            glyphDark { 0xff7a828f };
        // The glyph of the lit engine, over the inner hexagon washed in the engine's colour.
        juce::Colour glyphOn { 0xe0ffffff };
    };

    /** The four engine colours (VA, WT, FORGE, SMP) of a skin. */
    static std::array<juce::Colour, 4> makeEngineColours (const SkinColourScheme& scheme);

    /** The engine glyph in a box: a saw for "VA", a sine period for "WT", a V for "FORGE";
        empty for any other text.
    */
    static juce::Path makeEngineGlyphPath (const juce::String& text, float x, float y, float w, float h);

    /** The "Adv" toggle: records Shift and Alt at each press for the click handler. */
    class PrototypeAwareAdvancedVisButton : public juce::ToggleButton
    {
    public:
        ~PrototypeAwareAdvancedVisButton() override = default;
        void mouseDown (const juce::MouseEvent&) override;

        bool clickWithShift = false, clickWithAlt = false;
    };

    /** The thirteen identifiers the synth page hands each panel. */
    struct ParameterIds
    {
        juce::String engineType, forgeMode, wavetableTable, wavetablePosition, wave, semitone, fine, level, unisonVoices,
            pulseWidth, unisonDetune, unisonSpread, unisonBlend;

        /** "OSC1_ENGINE_TYPE", "osc1_forge_mode", ... for oscillator 1 or 2. */
        static ParameterIds forOscillator (int oscillator);
    };

    OscillatorPanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                     ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const ParameterIds& ids);
    ~OscillatorPanel() override;

    //==============================================================================
    /** Opens the mutation page (a double click over a visualiser); set by the owner. */
    std::function<void()> onShowRdPanel;

    /** Opens the sample editor for this oscillator; set by the owner. */
    std::function<void()> onShowSampleEditor;

    /** Whether the panel is on screen; empty: isShowing. Tests without a screen set it. */
    std::function<bool()> isOnScreen;

    //==============================================================================
    int getOscillator() const noexcept { return isOsc2 ? 2 : 1; }
    EngineDomain getEngineDomain() const;
    bool isSampleEngine() const { return getEngineDomain() == EngineDomain::sample; }
    bool isAtlasCapableEngine() const { return getEngineDomain() != EngineDomain::virtualAnalog; }

    /** The domain a pair of raw engine type and Forge mode values stand for. */
    static EngineDomain domainFor (float engineType, float forgeMode) noexcept;

    juce::String getSampleStartParameterId() const { return prefix() + "SAMPLE_START"; }
    juce::String getGrainfieldEnableParameterId() const { return prefix() + "GRAINFIELD_ENABLE"; }

    //==============================================================================
    /** Stops the animation (true) or, when the panel is on screen, restarts it (false). */
    void setSuspended (bool suspended);

    /** One-shot teardown before deletion; later calls do nothing. */
    void shutdown();
    bool isShutDown() const noexcept { return isShuttingDown; }

    //==============================================================================
    // Refreshes (message thread).
    void updateEngineControls();

    /** The engine's own view among the stacked ones (the VA waveform, the wavetable flower, the
        mandala) shows, unless the orrery shows over it: its plate covers them all.
    */
    void updateStackedViews();
    void updateEngineButtons();
    void refreshSourceMenus();
    void refreshFromProcessor();
    void refreshEngineState();
    void refreshSampleSlot();
    void updateKnobCaptions();
    void updateVisualizationButton();
    void updateVisualizationTooltip();

    //==============================================================================
    // The visualiser: the "VISUALIZER" menu, the atlas flag and camera, the mode switch.
    void showVisualizationMenu();
    void handleVisualizationMenuResult (int id);
    void setAtlasPrototypeEnabled (bool enabled);
    void applyAtlasPrototypeEnabled (bool enabled);
    void switchVisualization();

    /** Shows a menu (menu, options, result callback); empty: showMenuAsync. Tests set it. */
    std::function<void (juce::PopupMenu, juce::PopupMenu::Options, std::function<void (int)>)> launchMenu;
    void switchToSampleEngine();

    /** Takes a skin: the menus, the scheme, every look-and-feel, button colour and view. */
    void applySkin (const SkinDescriptor& skin);
    void applySkinColours();
    void applyVisualiserColours();

    /** What a file chooser asks for: its title, initial file and patterns. */
    struct ChooserRequest
    {
        juce::String title;
        juce::File initialFile;
        juce::String patterns;
    };

    /** The user wavetable chooser's completion: imports the file into this oscillator. */
    void handleWavetableFileChosen (const juce::File& file);

    /** The two sample choosers (given the initial file), their completions and the load. */
    static ChooserRequest makeSampleFileChooser (const juce::File& initialFile);
    static ChooserRequest makeLocateSampleChooser (const juce::File& initialFile);
    void sampleFileChosen (const juce::File& file);
    void missingSampleLocated (const juce::File& file);
    void openSampleFileChooser();

    //==============================================================================
    // The sample slot: its menu, its drop-down, its status and the files dropped on the views.
    void showSampleBayMenu();
    void handleSampleSlotMenuResult (int itemId, const juce::String& sourcePath);
    void openSampleEditor();
    void handleRejectedSampleFile (const juce::File& file);
    bool isOverVisualiser (const juce::MouseEvent& e) const;
    bool isPointOverEngineDisplays (juce::Point<int> point) const;

    /** The slot drop-down's text: by state "Load...", "Loading", the name (or "Sample"),
        "Missing", "Error"; at most 18 characters.
    */
    static juce::String sampleSlotLabel (const OscillatorSampleState& state);

    /** The slot drop-down's tooltip: name, path, format line, status; else the default. */
    static juce::String sampleSlotTooltip (const OscillatorSampleState& state);

    /** The sample menu's item that shows the sample's folder in the file manager. */
    static constexpr const char* revealItemText = "Show in File Manager";

    /** Starts the file manager for "Show in File Manager"; empty: a child process. Tests set it. */
    orvane::platform::ProcessLauncher revealLauncher;

    /** Copies a path for "Copy Path"; empty: the system clipboard. Tests set it. */
    std::function<void (const juce::String&)> copyToClipboard;

    //==============================================================================
    // The sample and grain field controls: each edit is one host gesture, or a per-note lock
    // while Note DNA WRITE is armed.
    bool isSampleEngineSelected() const;
    bool selectSampleEngine();
    bool selectGranularEngine();
    void cycleSampleMode();
    void toggleSampleReverse();
    void cycleGrainDirection();
    void toggleGrainFreeze();
    void beginMarkerDrag (SampleHexWaveformComponent::MarkerKind kind);
    void markerDragged (SampleHexWaveformComponent::MarkerKind kind, float position);
    void endMarkerDrag (SampleHexWaveformComponent::MarkerKind kind);
    void beginGrainPositionDrag();
    void grainPositionDragged (float value);
    void endGrainPositionDrag();
    juce::String grainParamId (const juce::String& suffix) const;

    /** Brings the grain view up to date and watches the voices' grains while it shows them. */
    void refreshGrainFieldView();

    //==============================================================================
    // The right-click menu: the six visualisation options and the unison mode.
    void showVisualisationMenu (const juce::MouseEvent& e);
    void handleVisualisationMenuResult (int id, const juce::String& unisonModeId);
    static constexpr int firstUnisonModeItemId = 100;

    struct VisualisationOptions
    {
        bool boostKeyFlashes, showFmConstellation, showWarpRing, showMutateRing, showUnisonSwarm, showLfoTrails;
    };

    VisualisationOptions getVisualisationOptions() const noexcept
    {
        return { boostKeyFlashes, showFmConstellation, showWarpRing, showMutateRing, showUnisonSwarm, showLfoTrails };
    }

    int getMarkerGesture() const noexcept { return markerGesture; }
    int getGrainPositionGesture() const noexcept { return grainPositionGesture; }

    /** The overlay's per-tick feed for a visualisation mode. */
    static void updateAdvancedOverlay (AdvancedOverlayLayer& overlay, const VisualizerFeatureFrame& telemetry, int mode);

    /** The file name of a recipe path: the text after the last '/' or '\\'. */
    static juce::String recipeFileName (const juce::String& path);

    /** A recipe's menu text: its file name up to the last '.' (not a leading one). */
    static juce::String recipeItemText (const juce::String& path);

    /** The item ids of the recipe drop-down's missing and empty entries. */
    static constexpr int missingRecipeItemId = 998, emptyRecipeItemId = 999;

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void buttonClicked (juce::Button*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // The children, public for the synth page, the tests and the screenshot sheet.
    std::array<juce::ToggleButton, 4> engineButtons;
    ModulatableKnob semiKnob, wtPosKnob, sampleStartKnob, grainPositionKnob, fineKnob, volumeKnob, pwKnob, detuneKnob, spreadKnob,
        blendKnob, driftKnob;
    OrvaneNoteDnaPlainSlider voicesSlider;
    juce::ComboBox wavetableCombo;
    OrvaneNoteDnaDiscreteComboBox waveCombo;
    juce::ComboBox recipeCombo;
    OrvaneDropdown sampleSlotDropdown;
    juce::Label semiLabel, fineLabel, volumeLabel, pwLabel, voicesLabel, detuneLabel, spreadLabel, blendLabel, wtPosLabel, driftLabel,
        sampleStartLabel, grainPositionLabel;
    std::unique_ptr<VaWaveformDisplay> vaWaveformDisplay;
    std::unique_ptr<WavetableVisualizer> wavetableVisualizer;
    std::unique_ptr<MandalaVisualizer> mandala;
    std::unique_ptr<SampleHexWaveformComponent> sampleDisplay;
    juce::TextButton loadButton;
    juce::ToggleButton knobLabelsButton;
    UnisonModeStripLookAndFeel unisonStripLookAndFeel;
    UnisonModeStrip unisonStrip;
    std::unique_ptr<AdvancedOverlayLayer> overlayLayer;
    std::unique_ptr<PrismOrreryHybrid> orrery;
    std::unique_ptr<AlienCompassViz> alienCompass;
    std::unique_ptr<HyperUnisonViz> hyperUnison;
    std::unique_ptr<OscillatorFeatureTracker> visualFeed;
    std::unique_ptr<WavetableAtlasBinding> atlasBinding;
    PrototypeAwareAdvancedVisButton visButton;

    //==============================================================================
    // State the tests read.
    int getCurrentWavetableIndex() const noexcept { return currentWavetableIndex; }
    bool areKnobLabelsShown() const noexcept { return showKnobLabels; }
    const juce::FileChooser* getFileChooser() const noexcept { return sampleFileChooser.get(); }
    const SkinColourScheme& getSkinScheme() const noexcept { return skinScheme; }
    bool isAtlasPrototypeEnabled() const noexcept { return atlasPrototypeEnabled; }
    bool areAtlasAnalyzerAidsEnabled() const noexcept { return atlasAnalyzerAidsEnabled; }
    int getAtlasCameraOverride() const noexcept { return atlasCameraOverride; }

    /** The eight stacked views, bottom to top (absent ones skipped). */
    std::vector<juce::Component*> getStackedViews() const;

    /** The four knobs at the shared place and their captions. */
    std::array<ModulatableKnob*, 4> getSharedPlaceKnobs() noexcept { return { &wtPosKnob, &sampleStartKnob, &grainPositionKnob, &pwKnob }; }

    /** Opens a chooser for files and calls back with the chosen one (empty when cancelled);
        empty: an asynchronous juce::FileChooser the panel keeps. Tests catch the requests here.
    */
    static std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)>& chooserLauncher();

    /** Opens a chooser for files through chooserLauncher, or as an asynchronous chooser kept in
        holder (replacing the one there); the completion gets the chosen file, empty when cancelled.
    */
    static void launchFileChooser (std::unique_ptr<juce::FileChooser>& holder, const ChooserRequest& request,
                                   std::function<void (const juce::File&)> completion);

    static constexpr const char* wavetableLoadFailedTitle = "Wavetable Load Failed";
    static constexpr const char* wavetableLoadFailedMessage =
        "Could not read the selected audio file. Please ensure it is a valid wavetable (mono, 2048 samples per frame).";

private:
    bool onScreen() const { return isOnScreen ? isOnScreen() : isShownOnScreen (*this); }
    juce::String prefix() const { return isOsc2 ? "OSC2_" : "OSC1_"; }
    juce::Identifier forgeRecipeProperty() const { return OscillatorSideState::forgeRecipeFileProperty (getOscillator()); }
    float rawValue (const juce::String& id, float fallback) const;
    void writeParameterInGesture (const juce::String& id, float normalisedValue);
    void writeEngineType (int engine);
    void placeKnobCaption (juce::Label& caption, const juce::Component& knob);
    void selectEngine (EngineDomain domain);
    void selectWavetable (int id);
    void selectRecipe (int id);
    void refreshRecipeMenu();
    void fillRecipeMenu();
    void refreshWavetableMenu();
    bool processPendingNotifications(); // true when one came in
    void clickVisualizationButton (bool alt, bool shift);
    void feedViews();
    void applyStateProperty (const juce::Identifier& property);
    void writeVisualizationMode (int mode);
    int getVisualizationMode() const;
    void postEngineRefresh();
    void removeDisplayMouseListeners();
    void launchChooser (const ChooserRequest& request, std::function<void (OscillatorPanel&, const juce::File&)> done);
    void cancelSampleDisplayGestures();

    /** Shows a menu (through launchMenu when set); its result reaches a panel still standing. */
    void showMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (OscillatorPanel&, int)> onResult);

    /** What the slot shows: the processor's slot state, the conversion and the sample the
        voices play (kept alive while it is shown).
    */
    struct SampleSlotView
    {
        OscillatorSampleState state;
        SampleToWavetableStatus conversion;
        std::shared_ptr<ORVANE::Sampling::SampleAsset> sample;
    };

    SampleSlotView readSampleSlot() const;
    juce::PopupMenu buildSampleSlotMenu (const SampleSlotView& slot, bool forDropdown) const;
    void sampleSlotDropdownChanged();

    /** A click's per-note write of a choice parameter: NotStarted (the caller edits the
        parameter), Capturing (written, or cancelled when refused) or Rejected (nothing written).
    */
    int writeDiscreteThroughNoteDna (juce::Component* owner, const juce::String& id, const juce::String& label,
                                     const std::function<int (int)>& nextValue);
    juce::String markerParameterId (SampleHexWaveformComponent::MarkerKind kind) const;
    NoteDnaWriteGesture* findSampleDisplayGesture() const;
    void watchGrains (bool watch);
    int beginContinuousDrag (const juce::String& id, const juce::String& label);
    void endContinuousDrag (const juce::String& id, int& gestureState);

    bool isShuttingDown = false;
    ModulatableKnobContext& editor;
    CopperWrenAudioProcessor& processor;
    int currentWavetableIndex = 1;
    WavetableMenuLookAndFeel wavetableMenuLookAndFeel;
    bool isOsc2 = false;

    bool boostKeyFlashes = false, showFmConstellation = true, showWarpRing = true, showMutateRing = true, showUnisonSwarm = true,
         showLfoTrails = true;

    std::unique_ptr<OrvanePlainSliderReadoutAdapter> voicesReadout;
    int markerGesture = 0, grainPositionGesture = 0;
    bool watchingGrains = false; // registered with the voices' grain telemetry
    std::unique_ptr<juce::FileChooser> sampleFileChooser;
    bool showKnobLabels = true;
    std::unique_ptr<HexagonalToggleLookAndFeel> hexToggleLookAndFeel;
    std::unique_ptr<EngineBayChromeLookAndFeel> engineBayLookAndFeel;
    SkinColourScheme skinScheme;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> unisonModeAttachment;
    std::unique_ptr<juce::BubbleMessageComponent> unisonBubble;
    std::unique_ptr<juce::ParameterAttachment> unisonVoicesAttachment;
    std::unique_ptr<IconicHexLookAndFeel> iconicHexLookAndFeel;
    juce::AudioBuffer<float> scratchBuffer;
    juce::String engineTypeId, wtTableId, wtPositionId, waveId, forgeModeId;

    bool atlasPrototypeEnabled = false, atlasAnalyzerAidsEnabled = false;
    int atlasCameraOverride = 0, atlasPresentationRevision = 7;
    juce::ComponentAnimator animator;

    // Raised by notifications from any thread, taken by the message thread.
    std::atomic<int> pendingWave { -1 };
    std::atomic<bool> engineChanged { false }, visualisationModeChanged { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (OscillatorPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorPanel)
};

/** The grain sub-target of a grain parameter index 0..8 of oscillator 1 or 2 (clamped). */
int grainModulationTarget (int oscillator, int grainIndex) noexcept;

/** True when the process-wide readout mode is Native. */
bool isNativeReadoutMode() noexcept;
