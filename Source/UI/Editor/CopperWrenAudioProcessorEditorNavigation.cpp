// The editor's pages: showing one by index or name, the views that stand in for or cover the
// Synth page, the performance page over the whole window, and the pages suspended under it.

#include "CopperWrenAudioProcessorEditor.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/NoteDna/NoteDnaPanel.h"

namespace
{
const juce::Identifier uiHeaderPageId ("uiHeaderPage");
// Pages 0 to 5 have a header tab. Showing page 6, 7 or 8 leaves the stored "uiHeaderPage" as it
// was, so it keeps the last header page shown.
constexpr int lastHeaderPage = 5;
} // namespace

// The views covering the pages are closed before the index is checked, so an index out of range
// still closes them. hideFilterPage runs while currentPageIndex is still the old page and may show
// the Synth page for a moment; the visibility loop below then has the last word.
void CopperWrenAudioProcessorEditor::showPage (int index)
{
    dismissFeatureHelp();

    if (performancePageOpen)
        closePerformancePage();

    if (sampleEditorPanel != nullptr && sampleEditorPanel->isVisible())
        sampleEditorPanel->close();

    if (filterPageShown)
        hideFilterPage();

    // Keeps the requested index for the header and the stored state, apart from the index into the
    // page table. A request for 3 gives index 3 and tab 3; with nine pages, 1000 gives index 7 and
    // tab -1, so neither a header tab nor the stored page changes.
    auto tab = index;
    const auto count = (int) pages.size();

    if (index == secondToLastPageCode || index == lastPageCode)
    {
        index = index == secondToLastPageCode ? count - 2 : count - 1;
        tab = -1;
    }

    // The -1 that findPage returns for a component outside the table ends here, with the current
    // page kept.
    if (index < 0)
        return;

    if (index >= count)
        return;

    // The mutate page has no Note DNA aware controls: WRITE is left there.
    if (pages[(size_t) index] == rdPanel.get() && noteDnaService->isArmed())
        noteDnaService->disarm (true);

    // Must run before currentPageIndex is updated below, because the comparison tells a real page
    // change from showing the same page again.
    if (index != currentPageIndex && onboarding != nullptr)
        onboarding->cancelForPageChange();

    for (int i = 0; i < count; ++i)
        pages[(size_t) i]->setVisible (i == index);

    currentPageIndex = index;
    noteDnaPanel->setPageActive (index == noteDnaPage && ! backgroundPagesSuspended);

    if (header != nullptr)
    {
        if (index == noteDnaPage)
            header->setActivePage (-1);
        else if (tab >= 0 && tab <= lastHeaderPage)
            header->setActivePage (tab);
    }

    // Page 6, 7 or 8 requested by its plain index fails this test just as tab -1 does.
    if (tab >= 0 && tab <= lastHeaderPage)
        writeUiState (uiHeaderPageId, tab);

    resized();

    // The hooks run last, when the page is visible, currentPageIndex names it and the layout is
    // done.
    if (onboarding != nullptr)
        onboarding->runPageHooks (index);
}

void CopperWrenAudioProcessorEditor::showPageByName (const juce::String& name)
{
    if (name == "RD" || name == "R&D" || name == "RD_Panel" || name == "R&D Panel")
    {
        showRdPanel();
        return;
    }

    if (name == "WavetableTestPanel")
    {
        // The page goes through showPage by its plain index, above lastHeaderPage, so showPage
        // leaves the header's highlight on the previous tab. The call below clears it.
        showPage (findPage (envelopePanel.get()));

        if (header != nullptr)
            header->setActivePage (-1);

        return;
    }

    static const std::pair<const char*, int> named[] { { "Synth", synthPage }, { "Living Matrix", livingMatrixPage },
                                                      { "Arpeggiator", arpeggiatorPage }, { "Rorizoroz FX", fxPage },
                                                      { "Global", globalPage }, { "Forge", forgePage } };

    for (const auto& [pageName, index] : named)
        if (name == pageName)
            showPage (index);
}

// Clears the header's highlight after showPage, which does not touch it for a page beyond the
// header's tabs.
void CopperWrenAudioProcessorEditor::showRdPanel()
{
    showPage (findPage (rdPanel.get()));

    if (header != nullptr)
        header->setActivePage (-1);
}

int CopperWrenAudioProcessorEditor::findPage (const juce::Component* page) const
{
    const auto found = std::find (pages.begin(), pages.end(), page);
    return found != pages.end() ? (int) std::distance (pages.begin(), found) : -1;
}

//==============================================================================
void CopperWrenAudioProcessorEditor::showFilterPage()
{
    if (performancePageOpen)
        closePerformancePage();

    if (sampleEditorPanel != nullptr && sampleEditorPanel->isVisible())
        sampleEditorPanel->close();

    if (currentPageIndex != synthPage)
        showPage (synthPage);

    // Set after showPage, which would hide the filter page again if the flag were already true.
    // The Synth page is hidden after it too, since showPage and closing the performance page can
    // both make it visible.
    filterPageShown = true;

    if (synthPanel != nullptr)
        synthPanel->setVisible (false);

    if (advancedFilterPanel != nullptr)
    {
        advancedFilterPanel->setVisible (true);
        advancedFilterPanel->toFront (true);
        advancedFilterPanel->graph.setGraphActive (true);
    }

    if (header != nullptr)
        header->setActiveNavigationTarget (HeaderPanel::Filter);

    resized();
}

void CopperWrenAudioProcessorEditor::hideFilterPage()
{
    filterPageShown = false;

    if (advancedFilterPanel != nullptr)
    {
        advancedFilterPanel->setVisible (false);
        advancedFilterPanel->graph.setGraphActive (false);
    }

    // The Synth page comes back only if it is the current page; on another page it has to stay
    // hidden.
    if (currentPageIndex == synthPage)
    {
        if (synthPanel != nullptr)
            synthPanel->setVisible (true);

        if (header != nullptr)
            header->setActiveNavigationTarget (HeaderPanel::Synth);
    }

    resized();
}

void CopperWrenAudioProcessorEditor::showSampleEditor (int oscillator)
{
    if (sampleEditorPanel == nullptr)
        return;

    if (filterPageShown)
        hideFilterPage();

    if (currentPageIndex != synthPage)
        showPage (synthPage);

    // Opened after the page change because showPage closes a visible sample editor. If the editor
    // is already open on the Synth page, no page change happens and this call just passes the new
    // oscillator.
    sampleEditorPanel->open (oscillator);

    // The sample editor covers the synth page: the page under it paints nothing.
    if (synthPanel != nullptr)
        synthPanel->setVisible (false);

    if (header != nullptr)
        header->setActiveNavigationTarget (HeaderPanel::Sample);

    resized();
}

void CopperWrenAudioProcessorEditor::closeSampleEditor()
{
    if (sampleEditorPanel != nullptr)
        sampleEditorPanel->close();

    // Each condition guards against the Synth page appearing where something else belongs: another
    // current page, the filter page in its place, or the performance page over the window.
    if (synthPanel != nullptr && currentPageIndex == synthPage && ! filterPageShown && ! backgroundPagesSuspended)
        synthPanel->setVisible (true);

    if (header != nullptr)
        header->setActiveNavigationTarget (HeaderPanel::Synth);
}

//==============================================================================
void CopperWrenAudioProcessorEditor::openPerformancePage()
{
    if (performancePage == nullptr)
        return;

    if (onboarding != nullptr)
        onboarding->dismissCard();

    if (performancePageOpen)
    {
        if (header != nullptr)
            header->setGenomeGenesisActive (true, false);

        performancePage->toFront (true);
        return;
    }

    if (filterPageShown)
        hideFilterPage();

    if (sampleEditorPanel != nullptr && sampleEditorPanel->isVisible())
        sampleEditorPanel->close();

    // Set before suspendBackgroundPages, which returns at once while the flag is false. The filter
    // page and sample editor are closed before this, so resuming later has neither to restore.
    performancePageOpen = true;

    if (header != nullptr)
        header->setGenomeGenesisActive (true, false);

    suspendBackgroundPages();

    performancePage->setVisible (true);
    performancePage->toFront (true);
    resized();
    // Activated last, once the page is visible, in front and laid out.
    performancePage->activatePage();
}

void CopperWrenAudioProcessorEditor::closePerformancePage()
{
    if (! performancePageOpen)
        return;

    if (performancePage != nullptr)
    {
        performancePage->deactivatePage();
        performancePage->setVisible (false);
    }

    performancePageOpen = false;

    if (genesisDock != nullptr && genesisDock->isVisible())
        genesisDock->hide();

    if (header != nullptr)
        header->setGenomeGenesisActive (false, false);

    // Shows the page in currentPageIndex again, which did not change while the performance page
    // was open. When showPage is the caller, it then switches from there to the requested page.
    resumeBackgroundPages();
    resized();
}

void CopperWrenAudioProcessorEditor::suspendBackgroundPages()
{
    if (! performancePageOpen)
        return;

    // A running slide is finished at once because its timer stops here. If it ends Closed, the
    // window still has to be narrowed, as no further advanceMacroSlide step will do it.
    if (macroSlide.isSliding())
    {
        macroSlide.jumpToEnd();
        stopTimer();

        if (macroSlide.getState() == MacroSlide::Closed)
            resizeWindowForMacroPanel (false);
    }

    noteDnaPanel->setPageActive (false);
    backgroundPagesSuspended = true;

    if (synthPanel != nullptr)
        synthPanel->setSuspended (true);
    hideChromeForPerformancePage();
}

// Does nothing unless the performance page is open and the background is suspended, so the flags
// must be set before the call. currentPageIndex is left alone, which lets resumeBackgroundPages
// find the page to show.
void CopperWrenAudioProcessorEditor::hideChromeForPerformancePage()
{
    if (! performancePageOpen || ! backgroundPagesSuspended)
        return;

    for (auto* c : { static_cast<juce::Component*> (header.get()), static_cast<juce::Component*> (masterPanel.get()),
                     static_cast<juce::Component*> (macroOverlay.get()), static_cast<juce::Component*> (heliosMiniPanel.get()),
                     static_cast<juce::Component*> (keyboard.get()), static_cast<juce::Component*> (sampleEditorPanel.get()),
                     static_cast<juce::Component*> (advancedFilterPanel.get()) })
        if (c != nullptr)
            c->setVisible (false);

    for (auto* page : pages)
        page->setVisible (false);

    if (performancePage != nullptr)
    {
        performancePage->setVisible (true);
        // Raised without taking the keyboard focus; openPerformancePage asks for the focus itself.
        performancePage->toFront (false);
    }
}

void CopperWrenAudioProcessorEditor::resumeBackgroundPages()
{
    backgroundPagesSuspended = false;

    for (auto* c : { static_cast<juce::Component*> (header.get()), static_cast<juce::Component*> (masterPanel.get()),
                     static_cast<juce::Component*> (keyboard.get()) })
        if (c != nullptr)
            c->setVisible (true);

    for (int i = 0; i < (int) pages.size(); ++i)
        pages[(size_t) i]->setVisible (i == currentPageIndex);

    if (synthPanel != nullptr)
        synthPanel->setSuspended (false);

    // The macro panel and the arpeggiator strip share one column and return only if it is at least
    // partly open: progress 0 keeps both hidden, 0.5 or 1 shows both.
    const auto columnShown = macroSlide.getProgress() > 0.0f;

    if (macroOverlay != nullptr)
        macroOverlay->setVisible (columnShown);

    if (heliosMiniPanel != nullptr)
        heliosMiniPanel->setVisible (columnShown);

    noteDnaPanel->setPageActive (currentPageIndex == noteDnaPage);

    // The highlight is derived from the page: 6 gives -1 for no tab, 3 gives 3, and 7 or 8 gives
    // 0.
    if (header != nullptr)
        header->setActivePage (currentPageIndex == noteDnaPage ? -1 : currentPageIndex <= lastHeaderPage ? currentPageIndex : 0);
}

//==============================================================================
bool CopperWrenAudioProcessorEditor::canJumpToNoteDnaControl (const juce::String& parameterId) const
{
    const auto target = ORVANE::NoteDNA::findTargetByParameterId (parameterId);
    return target.has_value() && noteDnaTargetPage (ORVANE::NoteDNA::getTargetDescriptor (*target)) != NoteDnaTargetPage::None;
}

bool CopperWrenAudioProcessorEditor::jumpToNoteDnaControl (const juce::String& parameterId)
{
    const auto target = ORVANE::NoteDNA::findTargetByParameterId (parameterId);

    if (! target.has_value())
        return false;

    // Stays null when the target has no page, which makes the result false.
    juce::Component* host = nullptr;
    const auto page = noteDnaTargetPage (ORVANE::NoteDNA::getTargetDescriptor (*target));

    switch (page)
    {
        case NoteDnaTargetPage::SynthPage:
            showPage (synthPage);
            host = synthPanel.get();
            break;
        case NoteDnaTargetPage::SampleEditorOsc1:
        case NoteDnaTargetPage::SampleEditorOsc2:
            // Both sample targets share this branch; the page value picks oscillator 1 or 2.
            showSampleEditor (page == NoteDnaTargetPage::SampleEditorOsc1 ? 1 : 2);
            host = sampleEditorPanel.get();
            break;
        case NoteDnaTargetPage::FilterPage:
            showFilterPage();
            host = getFilterPage();
            break;
        case NoteDnaTargetPage::None:
        default: break;
    }

    // Success is read from the host's visibility, since the show methods return nothing and can
    // leave early, as showSampleEditor does without a panel.
    return host != nullptr && host->isVisible();
}
