#include "OrvaneDevIntentPanel.h"

/*  The full panel's side of the compact panel: the publication of what it shows (one
    GenesisViewState rebuilt from the panel's own controls and session on every change), and the
    actions through which the compact panel runs this panel's operations.
*/
namespace orvane::intent
{

void OrvaneDevIntentPanel::bindViewModelActions()
{
    auto& a = mediumPanelActions;

    // Setting the box with notification makes this panel react as to typing.
    a.onPromptChanged = [this] (const juce::String& text)
    {
        if (text != promptEditor.getText())
            promptEditor.setText (text, true);
    };
    a.onModeSelected = [this] (int index) { selectModeManually (index); };
    a.onGenerate = [this] { generate(); };
    a.onIdea = [this] { loadNextStarterIdea(); };
    a.onCandidateClicked = [this] (int slot) { previewCandidate (slot); };

    // The action buttons' own clicks, so that both panels take the same branch (a pending
    // Transform confirmation turns restore, details and accept into its own choices).
    const auto clickOf = [] (juce::Button& button)
    {
        return [&button]
        {
            if (button.onClick)
                button.onClick();
        };
    };
    a.onRestore = clickOf (restoreButton);
    a.onDetails = clickOf (detailsButton);
    a.onAccept = clickOf (acceptButton);
    a.onSave = [this] { openSaveDialog(); };
    a.onStartCreating = [this] { startCreating(); };
    a.onReEnableGenesis = [this] { reEnableGenesis(); };
    a.onClose = [this]
    {
        if (onClose)
            onClose();
    };
}

void OrvaneDevIntentPanel::publishViewState()
{
    GenesisViewState s;

    s.prompt = promptEditor.getText();
    s.mode = getMode();
    s.heardChips = heardChips;

    s.baseLabel = genesisBaseShortLabel();
    s.statusLine = makeStatusLine (statusText);
    s.statusIsError = statusIsError;
    s.statusIsAccent = statusIsAccent;

    // What a click can do: each button's own enablement and that of its parents.
    s.generateEnabled = generateButton.isEnabled();
    s.restoreEnabled = restoreButton.isEnabled();
    s.detailsEnabled = detailsButton.isEnabled();
    s.acceptEnabled = acceptButton.isEnabled();
    s.saveEnabled = saveButton.isEnabled();

    s.restoreText = restoreButton.getButtonText();
    s.acceptText = acceptButton.getButtonText();
    s.saveText = saveButton.getButtonText();
    s.detailsText = transformBaseInterlockShown ? detailsButton.getButtonText()
                                                : (technicalDetailsShown ? "Hide Details" : "Technical Details");

    s.technicalDetailsText = technicalDetailsText;
    s.technicalDetailsShown = technicalDetailsShown;
    s.participationDisabled = ! participationEnabled;
    s.welcomePending = participationEnabled && ! welcomeSeen;
    s.ready = participationEnabled && welcomeSeen;

    CandidateSlotSession slots;
    slots.currentCandidateIndex = currentCandidateIndex;
    slots.activePreviewCandidateIndex = activePreviewCandidateIndex;
    slots.previewFailed = candidatePreviewFailed;
    s.candidates = makeCandidateEntries (lastRunResult, slots);

    viewModel.setState (std::move (s));
}

} // namespace orvane::intent
