/*
 * Turns the result of a generation run and the session's slot indices into the records that
 * candidate rows display, and holds the panel's published state. makeCandidateEntries builds four
 * entries in slot order and asks makeCandidateRowStatus for each status; candidateRowStatusBadge
 * turns such a status into text. A finished record reaches listeners through setState, which
 * stores it first and then posts the change message.
 */
#include "GenesisViewModel.h"

#include "GenesisCandidateNaming.h"
#include "Genesis/Engine/GenesisRunRecords.h"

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
    // The order of these tests is the priority. With slot 1 as Current and slot 2 being previewed,
    // slot 1 falls through to Idle and slot 2 becomes Previewing.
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

std::array<GenesisViewState::CandidateEntry, 4> makeCandidateEntries (const GenesisRunResult& run,
                                                                      const CandidateSlotSession& session)
{
    std::array<GenesisViewState::CandidateEntry, 4> entries;
    const CandidateNaming naming { run.plans, run.candidates };

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        auto& entry = entries[(size_t) i];
        // A failed run makes every slot unavailable, even if it left candidates behind. Slot 0
        // then reads "Candidate 1" with an empty tooltip, yet still gets its lane label, colour
        // and glyph.
        entry.available = run.passed && i < run.candidates.size();
        entry.laneLabel = naming.shortLabel (i);
        entry.name = entry.available ? naming.displayName (i) : "Candidate " + juce::String (i + 1);
        entry.tooltip = entry.available ? naming.tooltip (i) : juce::String();
        entry.colour = variationAxisAccentColour (naming.variationAxis (i));
        entry.glyph = candidateGlyphKind ((int) run.analysis.soundType, i);
        entry.status = makeCandidateRowStatus (i, entry.available, session.previewFailed[(size_t) i],
                                               session.currentCandidateIndex, session.activePreviewCandidateIndex);
    }

    return entries;
}

void GenesisViewModel::setState (GenesisViewState&& newState)
{
    state = std::move (newState);
    sendChangeMessage();
}

} // namespace orvane::intent
