#include "OrvaneDevIntentPanel.h"

/*  The full panel's publication of what it shows: one GenesisViewState rebuilt from the panel's
    own controls and session on every change, read by the compact panel.
*/
namespace orvane::intent
{

void OrvaneDevIntentPanel::publishViewState()
{
    GenesisViewState s;

    s.prompt = promptEditor.getText();
    s.mode = mode;
    s.heardChips = heardChips;

    s.statusLine = statusText;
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
    s.detailsText = technicalDetailsShown ? "Hide Details" : "Technical Details";

    s.technicalDetailsText = technicalDetails;
    s.technicalDetailsShown = technicalDetailsShown;
    s.participationDisabled = ! participationEnabled;
    s.welcomePending = participationEnabled && ! welcomeSeen;
    s.ready = participationEnabled && welcomeSeen;

    for (int i = 0; i < (int) s.candidates.size(); ++i)
    {
        auto& entry = s.candidates[(size_t) i];
        entry.available = false;
        entry.laneLabel = "Core";
        entry.name = "Candidate " + juce::String (i + 1);
        entry.status = makeCandidateRowStatus (i, entry.available, false, -1, -1);
    }

    viewModel.setState (std::move (s));
}

} // namespace orvane::intent
