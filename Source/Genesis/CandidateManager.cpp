/*
 * Tracks the audition of Genesis candidates: a new list resets everything, a preview pairs an
 * entry with the patch to return to, and taking that patch ends the preview.
 */
#include "CandidateManager.h"

namespace orvane::intent
{

const IntentCandidate* CandidateManager::find (const juce::String& candidateId) const
{
    for (const auto& candidate : candidates)
        if (candidate.candidateId == candidateId)
            return &candidate;

    return nullptr;
}

void CandidateManager::replaceCandidates (juce::Array<IntentCandidate>&& list)
{
    candidates.swapWith (list);
    // The swap handed the previous candidates to the caller's list, so they are released here.
    list.clear();
    activePreview.reset();
    acceptedCandidate.reset();
    restoreSnapshot = {};
}

bool CandidateManager::beginPreview (const juce::String& candidateId, const juce::ValueTree& snapshot)
{
    const auto* candidate = find (candidateId);

    if (candidate == nullptr || ! candidate->state.isValid())
        return false;

    // ValueTree copies share their data, so without createCopy later edits to the patch would
    // change the snapshot too.
    restoreSnapshot = snapshot.createCopy();
    activePreview = *candidate;
    return true;
}

juce::ValueTree CandidateManager::takeRestoreSnapshot()
{
    auto taken = restoreSnapshot;
    restoreSnapshot = {};
    activePreview.reset();
    return taken;
}

bool CandidateManager::markAccepted (const juce::String& candidateId)
{
    const auto* candidate = find (candidateId);

    if (candidate == nullptr)
        return false;

    acceptedCandidate = *candidate;
    return true;
}

} // namespace orvane::intent
