#include "CopperWrenAudioProcessorEditor.h"
#include "Core/DeveloperTrace.h"
#include "UI/Updater/UpdaterPresenter.h"

#include "ControlContextMenu.h"
#include "EditorPageMap.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Presets/PresetManager.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/NoteDna/NoteDnaPanel.h"
#include "UI/Modulation/ModulationManager.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"

#include <cstdlib>

namespace
{
const juce::Identifier uiMacroOpenId ("uiMacroOpen");
const juce::Identifier uiHeaderPageId ("uiHeaderPage");
const juce::Identifier uiScaleId ("uiScale");
const juce::Identifier uiThemeKeyId ("uiThemeKey");
const char* const fallbackSkinKey = "orvane.black";
const char* const firstRunSkinKey = "orvane.pro";

constexpr int lastHeaderPage = 5;

/** The software renderer's edge tables come and go in every paint, a few hundred kilobytes
    each for a large clip or path. glibc hands the top of its heap back to the system whenever
    more free memory lies there than twice the largest mapped block freed so far (128 kB until
    one is freed), so a process that never freed a large block shrinks and grows its heap in
    every frame, each page of it faulted in afresh: several percent of a core while a page
    animates. Freeing one large mapped block once raises both limits as any large temporary
    buffer would; what a paint frees then stays in the heap for the next one.
*/
void keepPaintScratchInTheHeap()
{
   #if defined(__GLIBC__)
    static const bool raised = [] {
        constexpr size_t size = 8u << 20;

        if (auto* block = static_cast<volatile char*> (std::malloc (size)))
        {
            block[0] = 0;
            block[size - 1] = 0;
            std::free (const_cast<char*> (block));
        }

        return true;
    }();
    juce::ignoreUnused (raised);
   #endif
}

} // namespace

CopperWrenAudioProcessorEditor::CopperWrenAudioProcessorEditor (CopperWrenAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p),
      activity (*this, [&meter = p.getOutputMeter()] { return juce::jmax (meter.getPeakDecibels (0), meter.getPeakDecibels (1)); })
{
    keepPaintScratchInTheHeap();
    addAndMakeVisible (contentComponent);
    keepTooltipWindowWhile (true);
    activity.onOrnamentsMovingChanged = [this] (bool moving) { keepTooltipWindowWhile (moving); };
    setWantsKeyboardFocus (true);
    setConstrainer (&windowConstrainer);
    setResizable (true, false);
    installControlContextMenuServices();

    modulationManager = std::make_unique<ModulationManager> (audioProcessor.getValueTreeState());
    modulationManager->restWith (*this);
    noteDnaService = std::make_unique<NoteDnaInteractionService> (audioProcessor, this);
    noteDnaService->onStateChanged = [this] { refreshNoteDnaIndicators(); };

    auto restoredKey = getGlobalSettingsFile() != nullptr ? getGlobalSettingsFile()->getValue ("uiThemeKey").trim() : juce::String();

    if (restoredKey.isEmpty() && audioProcessor.getValueTreeState().state.hasProperty (uiThemeKeyId))
        restoredKey = readUiState (uiThemeKeyId).toString().trim();

    if (restoredKey.isEmpty())
        restoredKey = firstRunSkinKey;

    lookAndFeel = std::make_unique<CustomLookAndFeel> (ThemeID::OrvaneBlack);
    setLookAndFeel (lookAndFeel.get());
    applyTheme (restoredKey, 0, false);

    audioProcessor.addChangeListener (this);

    const auto storedMacroOpen = readUiState (uiMacroOpenId);

    if (! storedMacroOpen.isVoid())
        macroPanelOpen = (bool) storedMacroOpen;

    macroSlide = MacroSlide (macroPanelOpen);

    auto& presetManager = audioProcessor.getPresetManager();
    HeaderPanel::PresetActions presetActions;
    presetActions.getCurrentPresetName = [&presetManager] { return presetManager.getCurrentPresetName(); };
    presetActions.saveNewPreset = [&presetManager, safeEditor = juce::Component::SafePointer<CopperWrenAudioProcessorEditor> (this)]
                                  (const juce::String& name, std::function<void (bool, const juce::String&)> done)
    {
        presetManager.saveNewPreset (name, [done = std::move (done), safeEditor] (const PresetManager::SaveResult& result)
        {
            if (result.status == PresetManager::SaveResult::Saved && safeEditor != nullptr && safeEditor->genesisPanel != nullptr)
                safeEditor->genesisPanel->handlePresetSaved();

            if (done)
                done (result.status == PresetManager::SaveResult::Saved, result.message);
        });
    };
    presetActions.hasUserPreset = [&presetManager] (const juce::String& name) { return presetManager.hasUserPreset (name); };
    presetActions.loadPreviousPreset = [&presetManager] { presetManager.loadPreviousPreset(); };
    presetActions.loadNextPreset = [&presetManager] { presetManager.loadNextPreset(); };
    presetActions.initialisePreset = [&presetManager] { presetManager.initialisePreset(); };
    presetActions.getLibraryPresets = [&presetManager] { return presetManager.getIndex().getPresets(); };
    presetActions.loadLibraryPreset = [&presetManager] (const orvane::PresetInfo& record)
    {
        return presetManager.loadPreset (record, presetManager.getActiveCompareSlot());
    };
    presetActions.canDeleteCurrentPreset = [&presetManager]
    {
        return isDeletableUserPreset (presetManager.getCurrentPreset(), presetManager.getUserPresetFolder());
    };
    presetActions.deleteCurrentPreset = [&presetManager]
    {
        const auto record = presetManager.getCurrentPreset();
        presetManager.deletePreset (record.name);
        return ! record.file.existsAsFile();
    };

    header = std::make_unique<HeaderPanel> (std::move (presetActions));
    header->onToggleNoteDnaWrite = [this] { noteDnaService->toggleWrite(); };
    header->onOpenNoteDnaPanel = [this] {
        showPage (noteDnaPage);
        noteDnaPanel->refreshLockList (true);

        if (noteDnaPanel->isShowing())
            noteDnaPanel->grabKeyboardFocus();
    };
    header->setNoteDnaWriteState (false, false, false);
    header->applySkin (*getActiveSkin());
    header->onUndo = [this] { audioProcessor.undo(); };
    header->onRedo = [this] { audioProcessor.redo(); };
    refreshUndoButtons();

    auto& state = audioProcessor.getValueTreeState();
    masterPanel = std::make_unique<MasterReactorPanel> (audioProcessor, state, sliderAttachments, comboBoxAttachments,
                                                        buttonAttachments);
    masterPanel->onToggleMacroPanel = [this] { toggleMacroPanel(); };
    masterPanel->onScaleToMonitorChanged = [this] (bool enabled) { setScaleToMonitor (enabled); };
    masterPanel->onThemeKeySelected = [this] (const juce::String& key) { applyTheme (key, 1, true); };

    macroOverlay = std::make_unique<MasterMacroOverlay> (audioProcessor);
    macroOverlay->setVisible (true);
    heliosMiniPanel = std::make_unique<HeliosMiniPanel> (state);

    buildPages();
    livingMatrixPanel->setHelpHotspotVisible (featureHelpVisible);

    contentComponent.addAndMakeVisible (*header);
    installHeaderCallbacks();

    contentComponent.addAndMakeVisible (*masterPanel);
    pages = { synthPanel.get(), livingMatrixPanel.get(), arpPanel.get(), fxPanel.get(), globalPanel.get(),
              forgePanel.get(), noteDnaPanel.get(), rdPanel.get(), envelopePanel.get() };

    for (auto* page : pages)
        contentComponent.addAndMakeVisible (page);

    contentComponent.addChildComponent (*advancedFilterPanel);
    advancedFilterPanel->onCloseRequested = [this] { hideFilterPage(); };
    advancedFilterPanel->onOpenMatrixRequested = [this] { showPage (livingMatrixPage); };

    keyboard = std::make_unique<OrvaneKeyboard> (audioProcessor);
    keyboard->setNoteDnaService (noteDnaService.get());
    contentComponent.addAndMakeVisible (*keyboard);

    sampleEditorPanel = std::make_unique<SampleEditorPanel> (audioProcessor, audioProcessor.getValueTreeState());
    sampleEditorPanel->onCloseRequested = [this] { closeSampleEditor(); };
    sampleEditorPanel->setHelpMode (featureHelpVisible);
    contentComponent.addChildComponent (*sampleEditorPanel);

    contentComponent.addChildComponent (*macroOverlay);
    contentComponent.addChildComponent (*heliosMiniPanel);
    heliosMiniPanel->onOpen = [this] {
        showPage (arpeggiatorPage);
        header->setActivePage (arpeggiatorPage);
    };

    performancePage = std::make_unique<orvane::performance::PerformancePagePanel> (audioProcessor, audioProcessor.getPresetManager());
    performancePage->onExit = [this] { closePerformancePage(); };
    performancePage->onGenesis = [this]
    {
        if (genesisDock != nullptr)
            genesisDock->toggle();
    };
    performancePage->onBrowse = [this]
    {
        if (header != nullptr && header->onOpenPresetBrowser)
            header->onOpenPresetBrowser();
    };
    contentComponent.addChildComponent (*performancePage);

    buildGenesisDock();

    // The preset browser covers the whole window while open; the preset name and the menu's
    // "Open Full Browser..." toggle it.
    presetBrowser = std::make_unique<orvane::PresetBrowserOverlay> (presetManager, audioProcessor.getStoreProductCatalog());
    contentComponent.addChildComponent (*presetBrowser);
    header->onOpenPresetBrowser = [this] {
        if (presetBrowser->getFadeTarget() > 0.5f)
            presetBrowser->close();
        else
            presetBrowser->show();
    };
    installPresetBrowserCallbacks();

    topLayer.setInterceptsMouseClicks (false, true);
    contentComponent.addAndMakeVisible (topLayer);

    // The updater's status strip, in front of everything and shown only while it has something
    // to say; making it starts the automatic check. The main menu's item checks on demand. A
    // build without a release service has neither: the item says so.
    if (const auto* lease = audioProcessor.getUpdaterLease(); lease != nullptr && lease->getCoordinator() != nullptr)
    {
        const auto coordinator = lease->getCoordinator();
        updaterPresenter = std::make_unique<fernquartz::updater::UpdaterPresenter> (coordinator);
        topLayer.addChildComponent (*updaterPresenter);
        header->onCheckForUpdates = [coordinator] { coordinator->requestManualCheck(); };
    }
    else
    {
        header->onCheckForUpdates = [this]
        {
            const auto productName = juce::String::fromUTF8 (fernquartz::updater::makeUpdaterConfiguration().productName.c_str());
            OrvaneDialog::show (topLayer, fernquartz::updater::makeUpdatesUnavailableRequest (productName), {});
        };
    }

    header->onOpenGenome = [this] { openPerformancePage(); };
    header->onOpenEnvelopePage = [this] { showPageByName ("WavetableTestPanel"); };

    const auto storedPage = readUiState (uiHeaderPageId);
    const auto page = storedPage.isVoid() ? 0 : juce::jlimit (0, lastHeaderPage, (int) storedPage);
    showPage (page);
    header->setActivePage (page);

    applyTheme (restoredKey, 0, false);

    if (auto* settings = getGlobalSettingsFile())
        scaleToMonitorEnabled = settings->getBoolValue ("uiScaleToMonitor", false);

    masterPanel->scaleToMonitorEnabled = scaleToMonitorEnabled;

    auto scale = 1.0f;
    const auto globalScale = getGlobalSettingsFile() != nullptr ? getGlobalSettingsFile()->getDoubleValue ("uiScaleGlobal", 1.0) : 1.0;

    if (globalScale > 0.0)
        scale = (float) globalScale;
    else if (const auto stored = readUiState (uiScaleId); ! stored.isVoid())
        scale = (float) (double) stored;

    setUiScale (scale);

    OnboardingFlow::Host guide;
    guide.layer = &topLayer;
    guide.isOnScreen = [this] { return isShowing() && isVisible() && getPeer() != nullptr; };
    guide.getSynthPage = [this] { return static_cast<juce::Component*> (synthPanel.get()); };
    guide.getForgePage = [this] { return static_cast<juce::Component*> (forgePanel.get()); };
    guide.getCurrentPage = [this] { return currentPageIndex; };
    guide.showPage = [this] (int index) { showPage (index); };
    guide.showPresetBrowser = [this] { presetBrowser->show(); };
    guide.openLink = [this] (const juce::String& address)
    {
        if (linkOpener)
            linkOpener (address);
    };
    onboarding = std::make_unique<OnboardingFlow> (std::move (guide));
    header->onReplaySynthTour = [this] { replaySynthTour(); };
    header->onReplayForgeTour = [this] { replayForgeTour(); };
    header->onResetSynthTour = [this] { resetSynthTour(); };
    header->onResetForgeTour = [this] { resetForgeTour(); };
    header->onOpenSynthManual = [this] { openSynthManual(); };
    header->onOpenForgeManual = [this] { openForgeManual(); };
    onboarding->requestCheck ("constructor_async", 0);

    if (scaleToMonitorEnabled)
    {
        juce::Component::SafePointer<CopperWrenAudioProcessorEditor> safeThis (this);
        juce::MessageManager::callAsync ([safeThis]
                                         {
                                             if (safeThis == nullptr)
                                                 return;

                                             // A host may give the window its peer later: the fit waits for it.
                                             if (safeThis->hasWindowPeer())
                                                 safeThis->fitScaleToMonitor();
                                             else
                                                 safeThis->monitorFitWaitsForPeer = true;
                                         });
    }
}

CopperWrenAudioProcessorEditor::~CopperWrenAudioProcessorEditor()
{
    stopTimer();
    listenToWindowKeys (nullptr);

    if (genesisDock != nullptr)
        genesisDock->releaseDesktop();

    if (genesisPanel != nullptr)
        genesisPanel->viewModel.removeChangeListener (this);

    if (featureHelpCallout != nullptr)
        featureHelpCallout->dismissNow();

    onboarding.reset();

    noteDnaService->onStateChanged = nullptr;
    noteDnaService->disarm (true);

    header->onCheckForUpdates = nullptr;
    audioProcessor.removeChangeListener (this);

    sliderAttachments.clear();
    comboBoxAttachments.clear();
    buttonAttachments.clear();
    setLookAndFeel (nullptr);
}

void CopperWrenAudioProcessorEditor::buildPages()
{
    auto& p = audioProcessor;

    synthPanel = std::make_unique<SynthPanel> (*this, p.getValueTreeState(), sliderAttachments, comboBoxAttachments, buttonAttachments);
    wireSynthPanel();
    advancedFilterPanel = std::make_unique<AdvancedFilterPanel> (*this, p.getValueTreeState());
    arpPanel = std::make_unique<ArpPanel> (p.getValueTreeState(), sliderAttachments, comboBoxAttachments, buttonAttachments);
    arpRuntime = std::make_unique<ArpRuntime> (p.getArpeggiator(), p.getValueTreeState(),
                                               [&p] { return p.getTelemetry().getTransportTempo(); });
    arpPanel->attachArpRuntime (arpRuntime.get());
    livingMatrixPanel = std::make_unique<LivingMatrixPanel> (p.getValueTreeState(), sliderAttachments, comboBoxAttachments,
                                                             buttonAttachments, &modSourceProvider);
    livingMatrixPanel->macroOverlay = macroOverlay.get();
    livingMatrixPanel->cablesDrawnByHost = true;
    livingMatrixPanel->repaintCables();
    globalPanel = std::make_unique<GlobalPanel> (*this, p.getValueTreeState(), sliderAttachments, comboBoxAttachments, buttonAttachments);
    forgePanel = std::make_unique<ForgePanel> (p);
    envelopePanel = std::make_unique<EnvelopePageSlot> (p, *this, sliderAttachments, comboBoxAttachments, buttonAttachments);
    rdPanel = std::make_unique<RD_Panel> (p);
    fxPanel = std::make_unique<RD_Panel2> (*this, p.getValueTreeState(), sliderAttachments, comboBoxAttachments, buttonAttachments);
    noteDnaPanel = std::make_unique<NoteDnaPanel> (p, *noteDnaService);
    noteDnaPanel->applySkinPalette (*getActiveSkin());
    noteDnaPanel->canJumpToControl = [this] (const juce::String& id) { return canJumpToNoteDnaControl (id); };
    noteDnaPanel->jumpToControl = [this] (const juce::String& id) { return jumpToNoteDnaControl (id); };

    envelopePanel->setHelpHotspot ("help.envelopes");
}

void CopperWrenAudioProcessorEditor::wireSynthPanel()
{
    auto& p = audioProcessor;
    synthPanel->onAmpMsegShapeChanged = [&p] (const juce::String& shape) { p.publishMsegShape (0, shape); };
    synthPanel->onFilterMsegShapeChanged = [&p] (const juce::String& shape) { p.publishMsegShape (1, shape); };
    synthPanel->onMod1MsegShapeChanged = [&p] (const juce::String& shape) { p.publishMsegShape (2, shape); };
    synthPanel->onMod2MsegShapeChanged = [&p] (const juce::String& shape) { p.publishMsegShape (3, shape); };
    synthPanel->onOpenAdvancedFilter = [this] { showFilterPage(); };
    synthPanel->onOpenEnvelopeTestPage = [this] { showPageByName ("WavetableTestPanel"); };

    for (auto* oscillator : { synthPanel->oscillator1.get(), synthPanel->oscillator2.get() })
    {
        oscillator->onShowRdPanel = [safe = juce::Component::SafePointer<CopperWrenAudioProcessorEditor> (this)] {
            if (safe != nullptr)
                safe->showRdPanel();
        };
        oscillator->onShowSampleEditor = [safe = juce::Component::SafePointer<CopperWrenAudioProcessorEditor> (this),
                                          n = oscillator->getOscillator()] {
            if (safe != nullptr)
                safe->showSampleEditor (n);
        };
    }
}

void CopperWrenAudioProcessorEditor::installHeaderCallbacks()
{
    header->onPageSelected = [this] (int index) { showPage (index); };
    header->onNavigate = [this] (HeaderPanel::NavigationTarget target) { navigate (target); };
    header->onHelpModeChanged = [this] (bool on) { setFeatureHelpVisible (on); };
    header->setHelpModeActive (featureHelpVisible);
    installMainMenuCallbacks();
}

void CopperWrenAudioProcessorEditor::navigate (HeaderPanel::NavigationTarget target)
{
    switch (target)
    {
        case HeaderPanel::Synth:  showPage (synthPage); break;
        case HeaderPanel::Sample: showSampleEditor (sampleEditorPanel != nullptr ? sampleEditorPanel->getFocusedOscillator() : 1); break;
        case HeaderPanel::Filter: showFilterPage(); break;
        case HeaderPanel::Matrix: showPage (livingMatrixPage); break;
        case HeaderPanel::Arp:    showPage (arpeggiatorPage); break;
        case HeaderPanel::Fx:     showPage (fxPage); break;
        case HeaderPanel::Forge:  showPage (forgePage); break;
        case HeaderPanel::Global: showPage (globalPage); break;
    }
}

//==============================================================================
const SkinDescriptor* CopperWrenAudioProcessorEditor::getActiveSkin() const
{
    if (const auto* skin = findSkin (activeThemeKey))
        return skin;

    return &getSkinCatalogue().front();
}

OrvaneNativeReadoutOverlay& CopperWrenAudioProcessorEditor::getKnobReadoutOverlay()
{
    if (knobReadout == nullptr)
        knobReadout = std::make_unique<OrvaneNativeReadoutOverlay>();

    return *knobReadout;
}

void CopperWrenAudioProcessorEditor::applyTheme (const juce::String& key, int source, bool persist)
{
    auto trimmed = key.trim();

    if (trimmed.isEmpty())
        trimmed = fallbackSkinKey;

    const auto* skin = findSkin (trimmed);

    if (skin == nullptr || skin->overlay)
    {
        if (source == 0)
            selectedThemeKey = fallbackSkinKey;

        DBG ("Unknown or non-base theme key; using Orvane Black without persisting fallback: " << trimmed);
        skin = &getSkinCatalogue().front();
        persist = false;
    }
    else
    {
        selectedThemeKey = skin->id;
    }

    activeThemeKey = skin->id;

    if (lookAndFeel != nullptr)
        lookAndFeel->applySkin (*skin);

    applySkinToMenuLookAndFeel (getCanonicalMenuLookAndFeel(),
                                lookAndFeel != nullptr ? lookAndFeel->getColourScheme() : resolveSkinColourScheme (*skin),
                                skin->palette);

    if (header != nullptr)
        header->applySkin (*skin);

    if (presetBrowser != nullptr)
        presetBrowser->applySkin();

    if (globalPanel != nullptr)
        globalPanel->applySkin (*skin);

    if (envelopePanel != nullptr)
        envelopePanel->applySkin (*skin);

    if (noteDnaPanel != nullptr)
        noteDnaPanel->applySkinPalette (*skin);

    if (forgePanel != nullptr)
        forgePanel->applySkinPalette (lookAndFeel != nullptr ? lookAndFeel->getColourScheme() : resolveSkinColourScheme (*skin));

    if (synthPanel != nullptr)
        synthPanel->applySkin (*skin);

    if (fxPanel != nullptr)
        fxPanel->getRackPanel().applySkin (skin);
    if (masterPanel != nullptr)
        masterPanel->setActiveThemeKey (activeThemeKey);

    if (persist)
    {
        if (auto* settings = getGlobalSettingsFile())
        {
            settings->setValue ("uiThemeKey", selectedThemeKey);
            settings->saveIfNeeded();
        }
    }

    // The stand-in pages take their colours from the look-and-feel when they paint.
    sendLookAndFeelChange();
    repaint();
}

void CopperWrenAudioProcessorEditor::setThemeById (ThemeID themeId, int source)
{
    if (themeId == (ThemeID) 2)
        themeId = ThemeID::OrvaneBlack;

    const auto* skin = findSkinByThemeId (themeId);
    applyTheme (skin != nullptr ? skin->id : juce::String (fallbackSkinKey), source, true);
}

void CopperWrenAudioProcessorEditor::setFeatureHelpVisible (bool visible)
{
    featureHelpVisible = visible;

    if (synthPanel != nullptr)
        synthPanel->setFeatureHelpVisible (visible);

    if (arpPanel != nullptr)
        arpPanel->setFeatureHelpVisible (visible);

    if (forgePanel != nullptr)
        forgePanel->setFeatureHelpVisible (visible);

    if (fxPanel != nullptr)
        fxPanel->setFeatureHelpVisible (visible);

    if (livingMatrixPanel != nullptr)
        livingMatrixPanel->setHelpHotspotVisible (visible);

    if (advancedFilterPanel != nullptr)
        advancedFilterPanel->setFeatureHelpVisible (visible);

    if (envelopePanel != nullptr)
        envelopePanel->setFeatureHelpVisible (visible);

    if (globalPanel != nullptr)
        globalPanel->setFeatureHelpVisible (visible);

    if (macroOverlay != nullptr)
        macroOverlay->setHelpHotspotVisible (visible);

    if (sampleEditorPanel != nullptr)
        sampleEditorPanel->setHelpMode (visible);
}

void CopperWrenAudioProcessorEditor::showFeatureHelp (const juce::String& helpId, juce::Component& anchor,
                                                      const juce::String& sectionKey)
{
    const auto* record = orvane::help::findFeatureHelpRecord (helpId);

    if (record == nullptr)
    {
        orvane::writeDeveloperTrace ("ORVANE Help: missing record " + helpId);
        return;
    }

    if (featureHelpCallout != nullptr)
        featureHelpCallout->dismissNow();

    auto* callout = new orvane::help::FeatureHelpCallout (*record, sectionKey);
    callout->onOpenLink = [safeThis = juce::Component::SafePointer<CopperWrenAudioProcessorEditor> (this)] (const juce::String& url)
    {
        if (safeThis != nullptr && safeThis->linkOpener)
            safeThis->linkOpener (url);
    };
    featureHelpCallout = callout;
    callout->showNextTo (anchor, contentComponent);
}

void CopperWrenAudioProcessorEditor::dismissFeatureHelp()
{
    if (featureHelpCallout != nullptr)
        featureHelpCallout->beginDismiss();
}

juce::Component* CopperWrenAudioProcessorEditor::getPage (int index) noexcept
{
    return juce::isPositiveAndBelow (index, (int) pages.size()) ? pages[(size_t) index] : nullptr;
}

//==============================================================================
void CopperWrenAudioProcessorEditor::refreshNoteDnaIndicators()
{
    if (header != nullptr)
    {
        const auto stateNow = noteDnaService->writeState;
        header->setNoteDnaWriteState (stateNow != NoteDnaInteractionService::Off, noteDnaService->selectedNote >= 0,
                                      stateNow == NoteDnaInteractionService::Capturing);
    }

    if (noteDnaPanel != nullptr && noteDnaPanel->isPageActive())
        noteDnaPanel->refreshLockList (true);

    if (keyboard != nullptr)
        keyboard->repaint();
}

void CopperWrenAudioProcessorEditor::refreshUndoButtons()
{
    if (header == nullptr)
        return;

    auto& history = audioProcessor.getUndoHistory();
    header->undoButton.setEnabled (history.getNumUndoSteps() > 0);
    header->redoButton.setEnabled (history.getNumRedoSteps() > 0);
}

void CopperWrenAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (genesisPanel != nullptr && source == &genesisPanel->viewModel)
    {
        fitGenesisPanel();
        return;
    }

    refreshUndoButtons();

    if (header != nullptr)
        header->refreshPresetName();

    if (genesisPanel != nullptr)
        genesisPanel->refreshParticipationConsent();

    const auto chosen = selectedThemeKey.trim();

    if (chosen.isNotEmpty() && chosen != activeThemeKey)
        if (const auto* skin = findSkin (chosen); skin != nullptr && ! skin->overlay)
            applyTheme (chosen, 0, false);
}

//==============================================================================
void CopperWrenAudioProcessorEditor::writeUiState (const juce::Identifier& property, const juce::var& value)
{
    audioProcessor.setUiStateProperty (property, value);
}

juce::var CopperWrenAudioProcessorEditor::readUiState (const juce::Identifier& property) const
{
    const auto& tree = audioProcessor.getValueTreeState().state;
    return tree.hasProperty (property) ? tree[property] : juce::var();
}

bool CopperWrenAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto& mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && noteDnaService->isArmed())
    {
        if (auto& gesture = noteDnaService->getGesture(); gesture.isActive())
            gesture.cancel();
        else
            noteDnaService->disarm (true);

        return true;
    }

    if ((key.getKeyCode() == 'I' || key.getKeyCode() == 'i') && mods.isCtrlDown())
    {
        genesisDock->toggle();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey && genesisDock->isVisible())
    {
        genesisDock->hide();
        return true;
    }

    // Undo: Ctrl+Z; redo: Ctrl+Shift+Z or Ctrl+Y (the command key on a Mac). A text field
    // with the focus keeps these keys for its own text.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (mods.isCommandDown() && ! mods.isAltDown() && (letter == 'Z' || (letter == 'Y' && ! mods.isShiftDown())))
    {
        if (letter == 'Z' && ! mods.isShiftDown())
            audioProcessor.undo();
        else
            audioProcessor.redo();

        return true;
    }

    return false;
}

bool CopperWrenAudioProcessorEditor::WindowKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A key that passed through the editor on its way up was not used there and is not now.
    return editor.keyPressed (key);
}

void CopperWrenAudioProcessorEditor::listenToWindowKeys (juce::Component* window)
{
    if (window == windowKeys.window.getComponent())
        return;

    if (auto* old = windowKeys.window.getComponent())
        old->removeKeyListener (&windowKeys);

    windowKeys.window = window;

    if (window != nullptr)
        window->addKeyListener (&windowKeys);
}

void CopperWrenAudioProcessorEditor::visibilityChanged()
{
    activity.wakeHiddenViews();

    if (onboarding != nullptr && isShowing())
        onboarding->requestCheck ("visibility_changed", 0);
}

void CopperWrenAudioProcessorEditor::keepTooltipWindowWhile (bool ornamentsMove)
{
    if (ornamentsMove && tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
    else if (! ornamentsMove && tooltipWindow != nullptr && ! tooltipWindow->isVisible())
        tooltipWindow.reset();
}

//==============================================================================
juce::AudioProcessorEditor* CopperWrenAudioProcessor::createEditor()
{
    return new CopperWrenAudioProcessorEditor (*this);
}
