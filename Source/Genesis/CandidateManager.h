#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <optional>

namespace orvane::intent
{

/*  The candidates of the latest Genesis run and the bookkeeping of auditioning one: which is
    being previewed, which was accepted, and the patch as it was before the preview, which a
    restore brings back. A plain member of the Genesis panel; it calls nothing in the processor
    or the interface. The optional members hold copies of list entries, so they stay valid when
    the list changes. Message thread only.
*/
class CandidateManager
{
public:
    /** Installs a run's candidates (the argument is left empty) and forgets any preview,
        acceptance and stored snapshot. An empty list clears everything.
    */
    void replaceCandidates (juce::Array<IntentCandidate>&& list);

    /** Starts previewing the first candidate with the id, keeping a deep copy of the snapshot
        for the restore. False, changing nothing, when no candidate has the id or its state is
        invalid.
    */
    bool beginPreview (const juce::String& candidateId, const juce::ValueTree& snapshot);

    /** The stored pre-preview snapshot (invalid when there is none); ends the preview. */
    juce::ValueTree takeRestoreSnapshot();

    /** Records the first candidate with the id as accepted; false, changing nothing, when none
        has it. The preview and its snapshot are left alone.
    */
    bool markAccepted (const juce::String& candidateId);

    const juce::Array<IntentCandidate>& getCandidates() const noexcept { return candidates; }
    const std::optional<IntentCandidate>& getActivePreview() const noexcept { return activePreview; }
    const std::optional<IntentCandidate>& getAcceptedCandidate() const noexcept { return acceptedCandidate; }
    bool hasRestoreSnapshot() const noexcept { return restoreSnapshot.isValid(); }

private:
    const IntentCandidate* find (const juce::String& candidateId) const;

    juce::ValueTree restoreSnapshot;
    juce::Array<IntentCandidate> candidates;
    std::optional<IntentCandidate> activePreview;
    std::optional<IntentCandidate> acceptedCandidate;
};

} // namespace orvane::intent
