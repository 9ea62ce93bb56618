#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane::intent
{

struct GenesisRunResult;

/** The generation mode shared by the Genesis panels. */
enum class GenesisMode
{
    create = 0,
    transform = 1,
    librarySeed = 2
};

/** What one candidate slot shows: no candidate, a candidate at rest, being previewed, accepted
    as Current, or one whose last preview failed.
*/
enum class CandidateRowStatus
{
    Unavailable = 0,
    Idle = 1,
    Previewing = 2,
    Current = 3,
    Failed = 4
};

/** The badge text a candidate row shows for a status ("UNAVAILABLE" for unknown values). */
juce::String candidateRowStatusBadge (CandidateRowStatus status);

/** A slot's status from the session: a failed preview wins, then Current (only while no preview
    is active), then Previewing, else Idle; a slot without candidate is Unavailable.
*/
CandidateRowStatus makeCandidateRowStatus (int slot, bool available, bool previewFailed, int currentCandidateIndex,
                                           int activePreviewCandidateIndex) noexcept;

/** The glyph every candidate slot shows while no sound role gives one of its own. */
inline constexpr int fallbackCandidateGlyph = 14;

/*  Everything the full Genesis panel shows, published as one record whenever any of it changes.
    Other views mirror it and never write it back; each publication replaces the whole record.
*/
struct GenesisViewState
{
    struct CandidateEntry
    {
        bool available = false;
        CandidateRowStatus status = CandidateRowStatus::Unavailable;
        juce::String laneLabel;
        juce::String name;
        juce::String tooltip;
        juce::Colour colour { 0xff14c7e6 };
        int glyph = fallbackCandidateGlyph;
    };

    juce::String title { "ORVANE GENESIS" };
    juce::String subtitle { "Deterministic Sound Design" };
    juce::String prompt;
    GenesisMode mode = GenesisMode::create;
    juce::StringArray heardChips;
    std::array<CandidateEntry, 4> candidates;
    juce::String baseLabel;
    juce::String statusLine;
    bool statusIsError = false;
    bool statusIsAccent = false;
    bool generateEnabled = false;
    bool restoreEnabled = false;
    bool detailsEnabled = false;
    bool acceptEnabled = false;
    bool saveEnabled = false;
    juce::String restoreText { "Restore Previous" };
    juce::String detailsText { "Technical Details" };
    juce::String acceptText { "Accept as Current" };
    juce::String saveText { "Save Preset" };
    juce::String technicalDetailsText;
    bool technicalDetailsShown = false;
    bool participationDisabled = false;
    bool welcomePending = false;
    bool ready = true;
};

/** What the session says of the candidate slots: the slot accepted as Current, the slot being
    previewed (-1 when none) and whose last preview failed.
*/
struct CandidateSlotSession
{
    int currentCandidateIndex = -1;
    int activePreviewCandidateIndex = -1;
    std::array<bool, 4> previewFailed {};
};

/** The four slots' entries for a run: a slot is available when the run passed and holds its
    candidate, and then carries the candidate's display name and tooltip; every slot takes its
    lane label and lane colour from its variation axis and its glyph from the run's sound role.
*/
std::array<GenesisViewState::CandidateEntry, 4> makeCandidateEntries (const GenesisRunResult& run,
                                                                      const CandidateSlotSession& session);

/*  Holds the last published GenesisViewState and tells its listeners, through JUCE's
    asynchronous change message, that a new one arrived: every setState notifies, and several
    before the message loop runs give one callback, which reads the newest state. Listeners read
    `state` directly. Message thread only.
*/
class GenesisViewModel : public juce::ChangeBroadcaster
{
public:
    GenesisViewModel() = default;
    ~GenesisViewModel() override = default;

    /** Takes over every field of the given record and notifies, even when nothing changed. */
    void setState (GenesisViewState&& newState);

    GenesisViewState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisViewModel)
};

} // namespace orvane::intent
