#include "CopperWrenAudioProcessorEditor.h"

#include "EditorUtilities.h"
#include "Online/CatalogRecords.h"
#include "PresetPreviewControls.h"
#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"

/*  The main menu's callbacks: skins, interface scale, the monitor fit, the performance page's
    startup camera and the preset library, and the master section's own switches (its etched
    skin and floating readout), which its settings menu offers too. Both menus choose a scale
    the same way.
*/
void CopperWrenAudioProcessorEditor::installMainMenuCallbacks()
{
    header->onSelectSkin = [this] (const juce::String& key) { applyTheme (key, 1, true); };

    header->getInterfaceScale = [this] { return uiScale; };
    header->isScaleToMonitorEnabled = [this] { return scaleToMonitorEnabled; };

    // A chosen scale ends the monitor fit, which would otherwise replace it.
    header->onInterfaceScaleChosen = [this] (float scale)
    {
        if (scaleToMonitorEnabled)
            setScaleToMonitor (false);

        setUiScale (scale);
    };

    header->onScaleToMonitorChanged = [this] (bool enabled) { setScaleToMonitor (enabled); };

    // Saves made anywhere (the header, a page, another window of this processor) show in the
    // preset name. The manager outlives the editor, so its callback holds a safe pointer.
    audioProcessor.getPresetManager().onSaveFinished = [safeThis = juce::Component::SafePointer<CopperWrenAudioProcessorEditor> (this)]
                                                       (const PresetManager::SaveResult& result)
    {
        if (safeThis != nullptr && result.status == PresetManager::SaveResult::Saved && safeThis->header != nullptr)
            safeThis->header->refreshPresetName();
    };

    header->isMicroEtchedSkinEnabled = [this] { return masterPanel->microEtchedSkinEnabled; };
    header->onToggleMicroEtchedSkin = [this] { masterPanel->toggleMicroEtchedSkin(); };
    header->isFloatingHudEnabled = [this] { return masterPanel->floatingHudEnabled; };
    header->onToggleFloatingHud = [this] { masterPanel->toggleFloatingHud(); };
    masterPanel->onInterfaceScaleChosen = header->onInterfaceScaleChosen;

    header->isStartupCameraFree = [] { return readGenomeStartupCamera() == "free"; };
    header->onStartupCameraChanged = [this] (bool free)
    {
        // The page stores the choice itself; without one the editor writes it.
        if (performancePage != nullptr)
            performancePage->setStartupCamera (free ? 1 : 0);
        else if (auto* settings = getGlobalSettingsFile())
        {
            settings->setValue ("genomeStartupCamera", free ? "free" : "overview");
            settings->saveIfNeeded();
        }
    };
}

//==============================================================================
void CopperWrenAudioProcessorEditor::buildGenesisDock()
{
    genesisPanel = std::make_unique<orvane::intent::OrvaneDevIntentPanel> (audioProcessor);
    contentComponent.addChildComponent (*genesisPanel);

    GenesisDock::EditorAccess access;
    access.editor = this;
    access.content = &contentComponent;
    access.getScale = [this] { return uiScale; };
    access.isPerformancePageOpen = [this] { return performancePageOpen; };
    access.setHeaderLights = [this] (bool genome, bool genesis)
    {
        if (header != nullptr)
            header->setGenomeGenesisActive (genome, genesis);
    };
    access.showPerformancePageUnderPanel = [this]
    {
        if (performancePage != nullptr)
        {
            performancePage->setVisible (true);
            performancePage->toFront (false);
        }
    };
    access.returnToPerformancePage = [this]
    {
        if (performancePage != nullptr)
        {
            performancePage->setVisible (true);
            performancePage->toFront (true);
        }

        hideChromeForPerformancePage();
    };
    access.relayout = [this] { resized(); };
    access.getMediumPanelSize = [this] { return getGenesisMediumPanelSize(); };
    access.getFullPanelSize = [this]
    {
        const auto& s = genesisPanel->viewModel.state;
        return GenesisDock::getFullPanelSize (s.technicalDetailsShown && s.ready);
    };

    const auto constrain = [this] (juce::Rectangle<int> r) { return genesisDock->constrain (r); };
    const auto movedByUser = [this] { genesisDock->stopAutomaticPlacement(); };

    genesisPanel->onClose = [this] { genesisDock->hide(); };
    genesisPanel->onSwitchToMedium = [this] { setGenesisMediumPanelEnabled (true); };
    genesisPanel->onLayoutChanged = [this]
    {
        if (genesisDock != nullptr && genesisDock->isVisible())
            genesisDock->place (false);
    };
    genesisPanel->onMovedByUser = movedByUser;
    genesisPanel->constrainBounds = constrain;
    // Genesis saves through the header's own Save Preset dialog, so its naming and overwrite
    // questions are the same and the preset-saved hook reports back to the panel.
    genesisPanel->onSavePresetRequested = [this] { header->showSaveDialog(); };
    genesisPanel->refreshParticipationConsent();

    // The compact panel mirrors the full one and acts through it; it follows the published
    // state while hidden, and the editor resizes it when what it shows needs another height.
    genesisMediumPanel = std::make_unique<orvane::intent::GenesisMediumPanel> (genesisPanel->viewModel,
                                                                              genesisPanel->mediumPanelActions);
    contentComponent.addChildComponent (*genesisMediumPanel);
    genesisMediumPanel->onSwitchToMini = [this] { setGenesisMediumPanelEnabled (false); };
    genesisMediumPanel->onMovedByUser = movedByUser;
    genesisMediumPanel->constrainBounds = constrain;
    genesisMediumPanel->onLayoutChanged = [this] { genesisPanel->layoutFeedbackControls(); };
    genesisPanel->viewModel.addChangeListener (this);

    const auto mediumEnabled = readGenesisMediumPanelFlag();
    genesisDock = std::make_unique<GenesisDock> (std::move (access), genesisPanel.get(), genesisMediumPanel.get(),
                                                 mediumEnabled, getGlobalSettingsFile());
    genesisPanel->setFeedbackPopoverHost (mediumEnabled ? genesisMediumPanel.get() : nullptr);

    header->onOpenGenesis = [this] { genesisDock->toggle(); };
}

void CopperWrenAudioProcessorEditor::setGenesisMediumPanelEnabled (bool enabled)
{
    if (genesisPanel == nullptr || genesisMediumPanel == nullptr || genesisDock == nullptr
        || genesisDock->isMediumPanelEnabled() == enabled)
        return;

    genesisDock->setMediumPanelEnabled (enabled);
    genesisPanel->setFeedbackPopoverHost (enabled ? genesisMediumPanel.get() : nullptr);
}

juce::Point<int> CopperWrenAudioProcessorEditor::getGenesisMediumPanelSize() const
{
    const auto& s = genesisPanel->viewModel.state;
    return GenesisDock::getMediumPanelSize (s.participationDisabled, s.welcomePending, s.technicalDetailsShown,
                                            orvane::intent::GenesisMediumPanel::statusCardHeight (s.statusLine, 600));
}

void CopperWrenAudioProcessorEditor::fitGenesisPanel()
{
    // A panel's height follows its readiness and details; the dock re-places it only when that
    // size changed, so that publishing while the user types leaves the focus alone.
    auto* active = genesisDock != nullptr ? genesisDock->getActivePanel() : nullptr;

    if (active == nullptr || ! active->isVisible())
        return;

    const auto size = genesisDock->getPanelSize (active == genesisMediumPanel.get());

    if (active->getWidth() != size.x || active->getHeight() != size.y)
        genesisDock->place (false);
}

//==============================================================================
bool CopperWrenAudioProcessorEditor::hasWindowPeer() const
{
    return getPeer() != nullptr || (getParentComponent() != nullptr && getParentComponent()->getPeer() != nullptr);
}

void CopperWrenAudioProcessorEditor::parentHierarchyChanged()
{
    activity.wakeHiddenViews();

    auto* window = getTopLevelComponent();
    listenToWindowKeys (window != this ? window : nullptr);

    if (monitorFitWaitsForPeer && hasWindowPeer())
    {
        monitorFitWaitsForPeer = false;
        fitScaleToMonitor();
    }
    else if (hasWindowPeer())
    {
        // On a display at last: a stored scale too large for it is reduced.
        const auto fit = getWindowFit();

        if (EditorGeometry::scaleFittingWorkArea (uiScale, fit.workArea, fit.frame, macroPanelOpen) < uiScale)
            setUiScale (uiScale);
    }

    if (onboarding != nullptr)
        onboarding->requestCheck ("parent_hierarchy_changed", 0);
}

//==============================================================================
/*  The preset browser's callbacks: the header's Community shortcut, the previews of Community
    presets on the processor's preview player, and store products opened from the browser.
*/
void CopperWrenAudioProcessorEditor::installPresetBrowserCallbacks()
{
    header->onOpenCommunityPresets = [this]
    {
        presetBrowser->getSourceTree().selectSource (orvane::PresetSourceType::OnlineCatalog, {});
        presetBrowser->show();
    };

    auto& player = audioProcessor.getPreviewPlayer();
    presetBrowser->onPreviewRequested = [&player] (const juce::String& url) { PresetPreviewControls::toggle (player, url); };
    presetBrowser->onPreviewStopRequested = [&player] { PresetPreviewControls::stop (player); };
    presetBrowser->previewSnapshotProvider = [&player] { return PresetPreviewControls::readSnapshot (player); };
    presetBrowser->onStoreProductRequested = [this] (const orvane::store::ProductMetadata& product) { handleStoreProductRequest (product); };
}

void CopperWrenAudioProcessorEditor::handleStoreProductRequest (const orvane::store::ProductMetadata& product)
{
    using Kind = orvane::store::ProductKind;

    switch (product.type)
    {
        case Kind::PresetPack:
        {
            if (! orvane::online::isValidCatalogId (product.catalogPackId, 128))
                return;

            auto selection = presetBrowser->makePaidPackSelection (product.catalogPackId);

            if (selection.packId.isEmpty())
                return;

            presetBrowser->expansionSelection = selection;
            presetBrowser->getSourceTree().setExpansionSource (selection.packId, selection.displayName);

            if (presetBrowser->getSourceTree().selectSource (orvane::PresetSourceType::OnlineCatalog, selection.packId))
                presetBrowser->show();
            else
                presetBrowser->clearExpansion();

            return;
        }
        case Kind::ForgeParent:  showPageByName ("Forge"); break;
        case Kind::FilterModel:  showPageByName ("Synth"); break;
        case Kind::FxAlgorithm:  showPageByName ("Rorizoroz FX"); break;
        case Kind::Skin:
            // A skin product names its skin by id or settings key; the browser stays open and
            // takes the new skin with the rest of the editor. An unknown one changes nothing.
            if (const auto* skin = findSkin (product.id); skin != nullptr && ! skin->overlay)
                applyTheme (skin->id, 1, true);
            return;
        case Kind::WavetableBank:
        case Kind::Bundle:
        case Kind::Unknown:
        default:                 return;
    }

    presetBrowser->close();
}
