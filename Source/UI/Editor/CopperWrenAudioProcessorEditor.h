#pragma once

#include "EditorGeometry.h"
#include "EditorUtilities.h"
#include "EnvelopePageSlot.h"
#include "FeatureHelpCallout.h"
#include "GenesisDock.h"
#include "GlobalPanel.h"
#include "HeaderPanel.h"
#include "MasterMacroOverlay.h"
#include "OnboardingFlow.h"
#include "Platform/SafeLinkOpener.h"
#include "MasterReactorPanel.h"
#include "OrvaneKeyboard.h"
#include "UI/Genesis/GenesisMediumPanel.h"
#include "UI/Genesis/OrvaneDevIntentPanel.h"
#include "UI/Arp/ArpPanel.h"
#include "UI/Browser/PresetBrowserOverlay.h"
#include "UI/Arp/HeliosMiniPanel.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/Filter/AdvancedFilterPanel.h"
#include "UI/Forge/ForgePanel.h"
#include "UI/Foundation/CanonicalMenuLookAndFeel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Modulation/LivingMatrixPanel.h"
#include "UI/Modulation/ModulatableKnobContext.h"
#include "UI/Performance/PerformancePagePanel.h"
#include "UI/Oscillator/SynthPanel.h"
#include "UI/Prism/RD_Panel.h"
#include "UI/Sample/SampleEditorPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class CopperWrenAudioProcessor;
namespace fernquartz::updater { class UpdaterPresenter; }
class ModulationManager;
class NoteDnaInteractionService;
class NoteDnaPanel;

/*  The editor window of one processor.

    Architecture. The editor builds every page, overlay and editor-side service in its
    constructor and none later; switching pages only shows and hides them. Every child lives in
    one content component whose coordinates are logical (1170 wide, 1340 with the macro panel
    open, 832 high) and which carries the interface scale as a transform, so the window is the
    logical size times the scale (0.5..2.0). The children never call each other: each exposes
    std::function members that the editor fills, and the editor pushes state back through their
    setters.

    Pages by index: 0 Synth, 1 Living Matrix, 2 Arpeggiator, 3 FX, 4 Global, 5 Forge, 6 Note DNA,
    7 the mutate page, 8 the envelope page; 0..5 are the header's pages and the values of the
    stored "uiHeaderPage". The FILTER tab shows the filter page in place of the Synth page, the
    SAMPLE tab the sample editor over it, and the Genome button the performance page over the
    whole window.

    The arpeggiator strip, sample editor and performance page have small stand-ins of their own.

    State. The scale, the macro panel and the last header page are stored with the instance
    ("uiScale", "uiMacroOpen", "uiHeaderPage"); the scale and the monitor fit are also stored in
    the application's settings ("uiScaleGlobal", which wins, and "uiScaleToMonitor").

    Threads. Everything here runs on the message thread; posted calls hold a safe pointer to the
    editor and do nothing once it is gone.
*/
class CopperWrenAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                             public juce::DragAndDropContainer,
                                             public juce::ChangeListener,
                                             public orvane::help::FeatureHelpHost,
                                             public ModulatableKnobContext,
                                             public EditorActivity::Host,
                                             private juce::Timer
{
public:
    /** Page indexes of the page table. */
    enum Page
    {
        synthPage = 0,
        livingMatrixPage = 1,
        arpeggiatorPage = 2,
        fxPage = 3,
        globalPage = 4,
        forgePage = 5,
        noteDnaPage = 6,
        mutatePage = 7,
        envelopePage = 8,
        numPages = 9
    };

    /** showPage codes for the last two pages of the table. */
    static constexpr int secondToLastPageCode = 1000;
    static constexpr int lastPageCode = 1001;

    explicit CopperWrenAudioProcessorEditor (CopperWrenAudioProcessor& processor);
    ~CopperWrenAudioProcessorEditor() override;

    //==============================================================================
    // Window and scale (CopperWrenAudioProcessorEditorWindow.cpp)

    /** Applies a scale, clamped to 0.5..2.0 and reduced to the largest that fits the display's
        work area (getWindowFit): sizes the window and stores the scale with the instance and in
        the settings.
    */
    void setUiScale (float scale);

    /** The work area of the window's display and what the window adds around the editor (title
        bar, borders); an empty area while the editor is on no display.
    */
    struct WindowFit
    {
        juce::Rectangle<int> workArea;
        juce::Point<int> frame;
    };

    WindowFit getWindowFit() const;

    /** Replaces the display lookup of getWindowFit (tests without a display). */
    std::function<WindowFit()> findWindowFit;

    /** The monitor fit switch: stored in the settings; switching it on fits the scale now. */
    void setScaleToMonitor (bool enabled);

    /** The largest scale at which the window keeps 80 pixels clear of the monitor's work area;
        nothing without a window on a display.
    */
    void fitScaleToMonitor();

    /** Opens or closes the macro panel with its slide; ignored while a slide runs. */
    void toggleMacroPanel();

    /** One step of the macro panel slide; the editor's 16 ms timer calls it while it runs. */
    void advanceMacroSlide();

    float getUiScale() const noexcept { return uiScale; }
    bool isScaleToMonitorEnabled() const noexcept { return scaleToMonitorEnabled; }
    bool isMacroPanelOpen() const noexcept { return macroPanelOpen; }
    const MacroSlide& getMacroSlide() const noexcept { return macroSlide; }

    //==============================================================================
    // Page navigation (CopperWrenAudioProcessorEditorNavigation.cpp)

    /** Shows page 0..8 (1000 and 1001 for the last two); out-of-range indexes only close the
        views that cover the pages.
    */
    void showPage (int index);

    /** Shows a page by one of its names ("Synth", "Living Matrix", "Arpeggiator",
        "Rorizoroz FX", "Global", "Forge", "RD", "R&D", "RD_Panel", "R&D Panel",
        "WavetableTestPanel"); case-sensitive, unknown names do nothing.
    */
    void showPageByName (const juce::String& name);

    void showRdPanel();
    void showFilterPage();
    void hideFilterPage();

    /** Opens the sample editor over the Synth page on oscillator 1 or 2. */
    void showSampleEditor (int oscillator);
    void closeSampleEditor();

    void openPerformancePage();
    void closePerformancePage();

    int getCurrentPageIndex() const noexcept { return currentPageIndex; }
    bool isFilterPageShown() const noexcept { return filterPageShown; }
    bool isPerformancePageOpen() const noexcept { return performancePageOpen; }
    bool areBackgroundPagesSuspended() const noexcept { return backgroundPagesSuspended; }

    //==============================================================================
    // Skins

    /** The skin in use: the catalogue skin of the active key, or the first catalogue skin. */
    const SkinDescriptor* getActiveSkin() const override;

    /** Applies a skin by key (trimmed; empty means "orvane.black") to the look-and-feels and
        the children. An unknown key or an overlay skin falls back to the first catalogue skin
        and is never stored; otherwise, with persist, the key is stored in the settings as
        "uiThemeKey". source is 0 when the editor restores its skin, 1 for a user's choice.
    */
    void applyTheme (const juce::String& key, int source, bool persist);

    /** Applies the first non-overlay skin of a theme (2 reads as 0), storing the choice. */
    void setThemeById (ThemeID themeId, int source);

    const juce::String& getActiveThemeKey() const noexcept { return activeThemeKey; }
    const juce::String& getSelectedThemeKey() const noexcept { return selectedThemeKey; }

    //==============================================================================
    /** Shows or hides the pages' help marks (the header's help mode). */
    void setFeatureHelpVisible (bool visible);
    bool isFeatureHelpVisible() const noexcept { return featureHelpVisible; }

    /** Shows the help record beside the anchor, replacing a callout on show at once. */
    void showFeatureHelp (const juce::String& helpId, juce::Component& anchor, const juce::String& sectionKey) override;

    /** Fades out the help callout on show; page changes call it. */
    void dismissFeatureHelp() override;

    orvane::help::FeatureHelpCallout* getFeatureHelpCallout() const noexcept { return featureHelpCallout.getComponent(); }

    /** Opens manual pages in the browser: the platform's safe opener (https addresses on the
        product's hosts only, never through a shell). Tests replace it.
    */
    std::function<void (const juce::String&)> linkOpener = [] (const juce::String& address)
    {
        orvane::platform::openExternalLink (address);
    };

    //==============================================================================
    // Genesis (CopperWrenAudioProcessorEditorWiring.cpp)

    /** The dock of the Genesis panels: shown, hidden, switched and placed through it. */
    GenesisDock& getGenesisDock() noexcept { return *genesisDock; }
    /** The full Genesis panel and the compact panel that mirrors it. */
    orvane::intent::OrvaneDevIntentPanel* getGenesisPanel() noexcept { return genesisPanel.get(); }
    orvane::intent::GenesisMediumPanel* getGenesisMediumPanel() noexcept { return genesisMediumPanel.get(); }

    /** Shows the compact (true) or the full Genesis panel from now on, storing the choice; a
        visible panel is replaced at its place by the other, which takes the keyboard focus.
    */
    void setGenesisMediumPanelEnabled (bool enabled);

    /** True while a stored monitor fit waits for the window to get its peer (tried once then). */
    bool isMonitorFitWaitingForPeer() const noexcept { return monitorFitWaitsForPeer; }

    //==============================================================================
    // First-run guidance; the header's main menu replays and resets the tours.
    void replaySynthTour() { onboarding->replaySynthTour(); }
    void replayForgeTour() { onboarding->replayForgeTour(); }
    void resetSynthTour() { onboarding->resetSynthTour(); }
    void resetForgeTour() { onboarding->resetForgeTour(); }
    void openSynthManual() { onboarding->openSynthManual(); }
    void openForgeManual() { onboarding->openForgeManual(); }
    OnboardingFlow& getOnboarding() noexcept { return *onboarding; }

    //==============================================================================
    // Children, for the wiring of later pages and for tests.
    HeaderPanel* getHeader() noexcept { return header.get(); }
    orvane::PresetBrowserOverlay* getPresetBrowser() noexcept { return presetBrowser.get(); }
    juce::Component* getPage (int index) noexcept;

    /** The living matrix page, always there. */
    LivingMatrixPanel& getLivingMatrixPanel() noexcept { return *livingMatrixPanel; }

    /** The envelope page's slot: the page and the strip of the envelope parameters it leaves. */
    EnvelopePageSlot* getEnvelopePage() noexcept { return envelopePanel.get(); }
    juce::Component* getMasterPanel() noexcept { return masterPanel.get(); }
    MasterMacroOverlay* getMacroOverlay() noexcept { return macroOverlay.get(); }
    /** The window of the controls' tooltips, there while the ornaments move: at rest its
        polling of the pointer would only find the pointer away. Null at rest.
    */
    juce::TooltipWindow* getTooltipWindow() noexcept { return tooltipWindow.get(); }
    MasterReactorPanel* getMasterSection() noexcept { return masterPanel.get(); }
    HeliosMiniPanel* getArpStrip() noexcept { return heliosMiniPanel.get(); }
    juce::Component* getKeyboard() noexcept { return keyboard.get(); }
    OrvaneKeyboard* getOnScreenKeyboard() noexcept { return keyboard.get(); }
    AdvancedFilterPanel* getFilterPage() noexcept { return advancedFilterPanel.get(); }
    SampleEditorPanel* getSampleEditor() noexcept { return sampleEditorPanel.get(); }
    juce::Component* getPerformancePage() noexcept { return performancePage.get(); }
    juce::Component& getContentComponent() noexcept { return contentComponent; }
    juce::Component& getTopLayer() noexcept { return topLayer; }

    /** The updater's status strip; null when the processor holds no updater coordinator. */
    fernquartz::updater::UpdaterPresenter* getUpdaterPresenter() const noexcept { return updaterPresenter.get(); }
    NoteDnaInteractionService& getNoteDnaService() noexcept { return *noteDnaService; }
    NoteDnaPanel* getNoteDnaPanel() noexcept { return noteDnaPanel.get(); }

    /** The Note DNA page's jump to a target's control: whether one of the pages hosts a control
        for the parameter id, and showing that page (true when its host is visible afterwards).
    */
    bool canJumpToNoteDnaControl (const juce::String& parameterId) const;
    bool jumpToNoteDnaControl (const juce::String& parameterId);

    /** The index of the modulation routes the pages' knobs show; lives as long as the editor. */
    ModulationManager& getModulationManager() noexcept override { return *modulationManager; }

    /** What the modulatable knobs of the pages use of the editor. */
    CopperWrenAudioProcessor& getSynthProcessor() override { return audioProcessor; }
    const EditorActivity& getEditorActivity() const override { return activity; }
    juce::Component& getPopupParent() override { return *this; }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void timerCallback() override;

    /** The keys that reach the window but no focused control of the editor (in the standalone
        nothing has the focus until a click): the window hands them to keyPressed.
    */
    struct WindowKeys final : juce::KeyListener
    {
        explicit WindowKeys (CopperWrenAudioProcessorEditor& e) : editor (e) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

        CopperWrenAudioProcessorEditor& editor;
        juce::Component::SafePointer<juce::Component> window;
    };

    WindowKeys windowKeys { *this };
    void listenToWindowKeys (juce::Component* window);

    void buildPages();
    void wireSynthPanel();
    void installHeaderCallbacks();
    void installMainMenuCallbacks();   // CopperWrenAudioProcessorEditorWiring.cpp
    void buildGenesisDock();           // CopperWrenAudioProcessorEditorWiring.cpp
    void fitGenesisPanel();            // CopperWrenAudioProcessorEditorWiring.cpp
    juce::Point<int> getGenesisMediumPanelSize() const;
    void installPresetBrowserCallbacks();   // CopperWrenAudioProcessorEditorWiring.cpp
    void handleStoreProductRequest (const orvane::store::ProductMetadata& product);
    bool hasWindowPeer() const;
    void navigate (HeaderPanel::NavigationTarget target);
    void refreshNoteDnaIndicators();
    void refreshUndoButtons();
    void writeUiState (const juce::Identifier& property, const juce::var& value);
    juce::var readUiState (const juce::Identifier& property) const;
    void resizeWindowForMacroPanel (bool open);

    void suspendBackgroundPages();
    void resumeBackgroundPages();

    /** Makes the tooltip window while the ornaments move, and lets it go once they rest with
        no tip on show.
    */
    void keepTooltipWindowWhile (bool ornamentsMove);
    void hideChromeForPerformancePage();
    int findPage (const juce::Component* page) const;

    //==============================================================================
    CopperWrenAudioProcessor& audioProcessor;
    EditorActivity activity;   // reads the output meter: after audioProcessor
    std::unique_ptr<CustomLookAndFeel> lookAndFeel;
    SharedLookAndFeelScope sharedMenuLookAndFeel;
    juce::String activeThemeKey { "orvane.black" };
    juce::String selectedThemeKey { "orvane.black" };

    // Made before the pages and destroyed after them: their knobs listen to it.
    std::unique_ptr<ModulationManager> modulationManager;
    std::unique_ptr<OrvaneNativeReadoutOverlay> knobReadout;
    std::unique_ptr<NoteDnaInteractionService> noteDnaService;
    std::unique_ptr<HeaderPanel> header;
    std::unique_ptr<orvane::PresetBrowserOverlay> presetBrowser;
    std::unique_ptr<MasterReactorPanel> masterPanel;

    // The arpeggiator page's view of the running arpeggiator; outlives the page.
    std::unique_ptr<ArpRuntime> arpRuntime;

    std::unique_ptr<SynthPanel> synthPanel;
    std::unique_ptr<AdvancedFilterPanel> advancedFilterPanel;
    std::unique_ptr<LivingMatrixPanel> livingMatrixPanel;
    std::unique_ptr<ArpPanel> arpPanel;
    std::unique_ptr<ForgePanel> forgePanel;
    std::unique_ptr<GlobalPanel> globalPanel;
    std::unique_ptr<EnvelopePageSlot> envelopePanel;
    std::unique_ptr<RD_Panel> rdPanel;
    std::unique_ptr<RD_Panel2> fxPanel;
    std::unique_ptr<NoteDnaPanel> noteDnaPanel;

    std::unique_ptr<MasterMacroOverlay> macroOverlay;
    std::unique_ptr<HeliosMiniPanel> heliosMiniPanel;
    std::unique_ptr<OrvaneKeyboard> keyboard;
    std::unique_ptr<SampleEditorPanel> sampleEditorPanel;
    std::unique_ptr<orvane::performance::PerformancePagePanel> performancePage;
    std::unique_ptr<orvane::intent::OrvaneDevIntentPanel> genesisPanel;
    std::unique_ptr<orvane::intent::GenesisMediumPanel> genesisMediumPanel;   // destroyed before the full panel
    std::unique_ptr<GenesisDock> genesisDock;

    juce::Component contentComponent;
    juce::Component topLayer;
    std::unique_ptr<fernquartz::updater::UpdaterPresenter> updaterPresenter; // on the top layer

    // Shows the controls' tooltips; none appears without one.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    static constexpr int tooltipDelayMs = 700;

    bool featureHelpVisible = false;
    juce::Component::SafePointer<orvane::help::FeatureHelpCallout> featureHelpCallout;
    std::unique_ptr<OnboardingFlow> onboarding;
    float uiScale = 1.0f;

    // The window keeps the editor's aspect ratio when its frame is dragged (or a host resizes
    // it), and the scale follows its height; scaledSize is the size the scale last set.
    juce::ComponentBoundsConstrainer windowConstrainer;
    juce::Point<int> scaledSize;
    bool followingWindowSize = false;
    void applyScaledSize (bool wide);
    bool macroPanelOpen = true;
    bool scaleToMonitorEnabled = false;
    bool monitorFitWaitsForPeer = false;
    MacroSlide macroSlide { true };
    EditorModSourceProvider modSourceProvider;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboBoxAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    std::vector<juce::Component*> pages;
    int currentPageIndex = 0;
    bool filterPageShown = false;
    bool performancePageOpen = false;
    bool backgroundPagesSuspended = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperWrenAudioProcessorEditor)
};
