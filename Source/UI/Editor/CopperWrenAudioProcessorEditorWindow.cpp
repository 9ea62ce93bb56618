// The editor as a window: interface scale, monitor fit, macro panel slide, layout and painting.

#include "CopperWrenAudioProcessorEditor.h"
#include "UI/Updater/UpdaterPresenter.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"

namespace
{
const juce::Identifier uiScaleId ("uiScale");
const juce::Identifier uiMacroOpenId ("uiMacroOpen");

constexpr int slideTickMs = 16;
constexpr juce::uint8 slideVeilAlpha = 76;
constexpr int synthPageOverhang = 12;

void storeSetting (const juce::String& key, const juce::var& value)
{
    if (auto* settings = getGlobalSettingsFile())
    {
        settings->setValue (key, value);
        settings->saveIfNeeded();
    }
}
} // namespace

CopperWrenAudioProcessorEditor::WindowFit CopperWrenAudioProcessorEditor::getWindowFit() const
{
    if (findWindowFit)
        return findWindowFit();

    auto* window = getTopLevelComponent();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;

    if (peer == nullptr)
        return {};

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (peer->getBounds());

    if (display == nullptr)
        return {};

    // The window's own title bar and borders around its content, and the frame the window
    // manager adds (none yet while the window manager has not reported it).
    const auto frameSize = peer->getFrameSizeIfPresent();
    const auto managerFrame = frameSize ? *frameSize : juce::BorderSize<int>();
    auto frame = juce::Point<int> { managerFrame.getLeftAndRight(), managerFrame.getTopAndBottom() };

    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (window))
    {
        const auto border = resizable->getBorderThickness().addedTo (resizable->getContentComponentBorder());
        frame += { border.getLeftAndRight(), border.getTopAndBottom() };
    }

    return { display->userArea, frame };
}

void CopperWrenAudioProcessorEditor::setUiScale (float scale)
{
    const auto fit = getWindowFit();
    uiScale = EditorGeometry::scaleFittingWorkArea (scale, fit.workArea, fit.frame, macroPanelOpen);

    applyScaledSize (macroPanelOpen);

    // A window of its own that grew past the work area's edge moves back inside it.
    if (auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent()); window != nullptr && ! fit.workArea.isEmpty())
    {
        const auto area = fit.workArea;
        const auto b = window->getBounds();
        window->setTopLeftPosition (juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - b.getWidth()), b.getX()),
                                    juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - b.getHeight()), b.getY()));
    }

    if (masterPanel != nullptr)
        masterPanel->currentScale = uiScale;

    writeUiState (uiScaleId, (double) uiScale);
    storeSetting ("uiScaleGlobal", (double) uiScale);
    resized();
}

void CopperWrenAudioProcessorEditor::setScaleToMonitor (bool enabled)
{
    scaleToMonitorEnabled = enabled;

    if (masterPanel != nullptr)
        masterPanel->scaleToMonitorEnabled = enabled;

    storeSetting ("uiScaleToMonitor", enabled);

    if (enabled)
        fitScaleToMonitor();
}

void CopperWrenAudioProcessorEditor::fitScaleToMonitor()
{
    auto* peer = getPeer();

    if (peer == nullptr && getParentComponent() != nullptr)
        peer = getParentComponent()->getPeer();

    if (peer == nullptr)
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (peer->getBounds());

    if (display == nullptr)
        return;

    setUiScale (EditorGeometry::fitScaleToUserArea (display->userArea, macroPanelOpen));
}

void CopperWrenAudioProcessorEditor::toggleMacroPanel()
{
    if (macroSlide.isSliding())
        return;

    macroPanelOpen = ! macroPanelOpen;
    writeUiState (uiMacroOpenId, macroPanelOpen);
    macroSlide.start (macroPanelOpen);

    // The window grows at once when opening, and shrinks only once the panel has closed.
    if (macroPanelOpen)
        resizeWindowForMacroPanel (true);

    startTimer (slideTickMs);
}

void CopperWrenAudioProcessorEditor::resizeWindowForMacroPanel (bool open)
{
    // The wider window with the panel open may need a smaller scale to fit the display.
    if (open && EditorGeometry::scaleFittingWorkArea (uiScale, getWindowFit().workArea, getWindowFit().frame, true) < uiScale)
        return setUiScale (uiScale);

    applyScaledSize (open);
}

void CopperWrenAudioProcessorEditor::applyScaledSize (bool wide)
{
    using namespace EditorGeometry;

    const auto width = logicalWidth (wide);
    const auto scaled = [] (int side, float scale) { return (int) std::nearbyint ((double) side * scale); };
    windowConstrainer.setFixedAspectRatio ((double) width / height);
    windowConstrainer.setSizeLimits (scaled (width, minScale), scaled (height, minScale), scaled (width, maxScale), scaled (height, maxScale));

    scaledSize = scaledWindowSize (wide, uiScale);
    setBounds (getX(), getY(), scaledSize.x, scaledSize.y);
}

void CopperWrenAudioProcessorEditor::timerCallback()
{
    advanceMacroSlide();
}

void CopperWrenAudioProcessorEditor::advanceMacroSlide()
{
    if (performancePageOpen)
        return;

    if (! macroSlide.tick())
    {
        resized();
        return;
    }

    stopTimer();

    if (macroSlide.getState() == MacroSlide::Closed)
        resizeWindowForMacroPanel (macroPanelOpen);

    resized();
    repaint();   // the slide's veil goes
}

//==============================================================================
void CopperWrenAudioProcessorEditor::resized()
{
    using namespace EditorGeometry;

    // Every change of the page shown lays the editor out: the views that rest while hidden
    // look again whether they show.
    activity.wakeHiddenViews();

    // Resized from outside (the window's frame dragged, a host): the scale follows the height.
    if (! followingWindowSize && scaledSize.y > 0 && getHeight() > 0 && std::abs (getHeight() - scaledSize.y) > 1)
    {
        const juce::ScopedValueSetter<bool> following (followingWindowSize, true);
        return setUiScale ((float) getHeight() / (float) height);
    }

    const auto b = macroColumnShown (macroSlide.getProgress());
    const auto contentWidth = closedWidth + b;
    const auto fullWidth = juce::roundToInt ((float) getWidth() / uiScale);
    const auto fullHeight = juce::roundToInt ((float) getHeight() / uiScale);
    const juce::Rectangle<int> fullArea (0, 0, fullWidth, fullHeight);

    contentComponent.setTransform (juce::AffineTransform::scale (uiScale));
    contentComponent.setBounds (0, 0, contentWidth, height);

    if (header != nullptr)
        header->setBounds (0, 0, 1065 + b, headerHeight);

    if (masterPanel != nullptr)
        masterPanel->setBounds (1075 + b, 5, 90, 822);

    const auto overlayWidth = macroOverlayWidth (b);

    for (auto* column : { static_cast<juce::Component*> (macroOverlay.get()), static_cast<juce::Component*> (heliosMiniPanel.get()) })
    {
        if (column == nullptr)
            continue;

        column->setVisible (b >= 1 && ! backgroundPagesSuspended);
        column->setAlpha (macroSlide.getProgress());
    }

    if (macroOverlay != nullptr)
        macroOverlay->setBounds (1078, 48, overlayWidth, 665);

    if (heliosMiniPanel != nullptr)
        heliosMiniPanel->setBounds (1078, 717, overlayWidth, 107);

    if (keyboard != nullptr)
    {
        keyboard->setBounds (keyboardArea);

        if (keyboard->isVisible())
            keyboard->toFront (false);
    }

    for (auto* page : pages)
        page->setBounds (pageArea);

    if (synthPanel != nullptr && currentPageIndex == synthPage && b > 0)
        synthPanel->setBounds (pageArea.withWidth (pageArea.getWidth() + juce::jmin (b, synthPageOverhang)));

    if (advancedFilterPanel != nullptr)
        advancedFilterPanel->setBounds (pageArea);

    // The sample editor covers the page row across the master section and the macro column;
    // the header and the keyboard stay usable (a loaded sample is played from the keyboard), and
    // its own SAMPLER and X lead back.
    if (sampleEditorPanel != nullptr)
    {
        sampleEditorPanel->setBounds (0, pageArea.getY(), contentWidth, pageArea.getHeight());

        if (sampleEditorPanel->isVisible())
            sampleEditorPanel->toFront (false);
    }

    if (performancePage != nullptr)
    {
        performancePage->setBounds (fullArea);

        if (performancePage->isVisible())
            performancePage->toFront (false);
    }

    if (presetBrowser != nullptr)
    {
        presetBrowser->setBounds (fullArea);

        if (presetBrowser->isVisible())
            presetBrowser->toFront (false);
    }

    topLayer.setBounds (fullArea);
    topLayer.toFront (false);

    if (updaterPresenter != nullptr)
        updaterPresenter->setBounds (8, 44, juce::jmin (360, fullWidth - 16), 36);

    if (genesisDock != nullptr && genesisDock->isVisible())
        genesisDock->place (false);

    hideChromeForPerformancePage();
}

void CopperWrenAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto background = lookAndFeel != nullptr ? lookAndFeel->getColourScheme().panel.surface
                                                   : makeDefaultSkinColourScheme().panel.surface;
    g.fillAll (background);

    if (macroSlide.isSliding())
        g.fillAll (juce::Colours::black.withAlpha (slideVeilAlpha));
}

void CopperWrenAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // The living cables may cross from the matrix page into the macro overlay: drawn here, over
    // every child, in the content's (logical) coordinates and only inside the page and overlay.
    auto* page = livingMatrixPanel.get();

    if (page == nullptr || ! page->isVisible() || ! page->showLivingCables || performancePageOpen
        || (onboarding != nullptr && onboarding->getCard() != nullptr && onboarding->getCard()->isVisible()))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (contentComponent.getTransform());
    auto area = page->getBounds();

    if (macroOverlay != nullptr && macroOverlay->isVisible() && macroOverlay->getAlpha() > 0.001f)
        area = area.getUnion (macroOverlay->getBounds());

    g.reduceClipRegion (area.getIntersection (contentComponent.getLocalBounds()));
    page->drawLivingCables (g, &contentComponent);
}

void CopperWrenAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (header == nullptr || ! e.mods.isRightButtonDown() || e.eventComponent != this)
        return;

    if (! getLocalArea (&contentComponent, header->getBounds()).contains (e.getPosition()))
        return;

    if (! e.mods.isCtrlDown() && ! e.mods.isShiftDown())
        showPage (secondToLastPageCode);

    if (e.mods.isCtrlDown())
        showPage (lastPageCode);

    if (e.mods.isShiftDown())
        showPage (fxPage);
}
