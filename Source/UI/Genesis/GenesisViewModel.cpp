#include "GenesisViewModel.h"

namespace orvane::intent
{

juce::String candidateRowStatusBadge (CandidateRowStatus status)
{
    switch (status)
    {
        case CandidateRowStatus::Idle:        return "IDLE";
        case CandidateRowStatus::Previewing:  return "PREVIEWING";
        case CandidateRowStatus::Current:     return "CURRENT";
        case CandidateRowStatus::Failed:      return "FAILED";
        case CandidateRowStatus::Unavailable:
        default:                              return "UNAVAILABLE";
    }
}

CandidateRowStatus makeCandidateRowStatus (int slot, bool available, bool previewFailed, int currentCandidateIndex,
                                           int activePreviewCandidateIndex) noexcept
{
    if (! available)
        return CandidateRowStatus::Unavailable;

    if (previewFailed)
        return CandidateRowStatus::Failed;

    if (slot == currentCandidateIndex && activePreviewCandidateIndex < 0)
        return CandidateRowStatus::Current;

    if (slot == activePreviewCandidateIndex)
        return CandidateRowStatus::Previewing;

    return CandidateRowStatus::Idle;
}

void GenesisViewModel::setState (GenesisViewState&& newState)
{
    state = std::move (newState);
    sendChangeMessage();
}

} // namespace orvane::intent
