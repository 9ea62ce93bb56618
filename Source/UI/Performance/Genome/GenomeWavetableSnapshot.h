#pragma once

#include "Wavetables/WavetableAtlasDataProvider.h"

#include <array>
#include <cstdint>
#include <vector>

/*  The wavetable the performance view draws beside the genome: one oscillator's frames, its
    morph position and nine 0..1 measures, captured only when something visible changed.

    The view's names for the atlas records' fields, as this file reads them:

        frames ready        the preview comes from the processor and is populated
        stale               the preview is not fresh
        selection valid     the preview has a selected frame
        state (2 complete)  the preview's selection state (2 exact)
        multi-frame         the preview has a morph axis (more than one frame)
        primary ready       the preview holds real frames
        secondary ready     the preview is not synthesised
        analysis tag        the analysis's class
        the nine values     the preview's confidence, then the analysis's continuity, roughness,
                            flatness, frame change, centroid jitter, volatility, shell
                            worthiness and confidence (the last decides whether it counts)
        identity            the preview, content and identity revisions

    A summary's real-frame-preview flag is its exact selection, its has-position flag its
    frame selection, its state its selection source.

    Message thread only; the tracker holds no lock.
*/
namespace orvane::performance
{

struct GenomeWavetableSnapshot
{
    static constexpr int numValues = 9;

    bool valid = false;
    bool valuesOnly = false;
    bool realFrames = false;
    bool secondKind = false;
    bool primaryReady = false;
    bool secondaryReady = false;
    bool framesReady = false;
    bool multiFrame = false;
    bool trusted = false;
    bool trustedMultiFrame = false;
    bool realFramePreview = false;
    bool hasPosition = false;
    std::array<std::uint64_t, 3> identity {};
    std::int32_t slot = 0;
    std::int32_t frameCount = 0;
    std::int32_t samplesPerFrame = 0;
    std::int32_t selectedFrame = -1;
    float position = 0.0f;
    std::int32_t kind = 0;
    std::int32_t state = 0;
    std::int32_t analysisTag = 1;
    std::array<float, numValues> values {};
    std::vector<float> samples;     // frameCount x samplesPerFrame, each within -1..1; empty when values only
    std::vector<float> frameTuples; // 4 per frame: level, slope, centroid, 0; empty when values only

    /** Back to the empty snapshot, keeping the lists' storage. */
    void reset() noexcept;

    /** Every field but the two lists (and valuesOnly) taken from other. */
    void copyScalarsFrom (const GenomeWavetableSnapshot& other) noexcept;
};

/** The whole snapshot of a preview (empty when it does not validate); the telemetry's morph
    position, when given and valid, places the selection.
*/
void makeFullGenomeWavetableSnapshot (const WavetableAtlasPreview& preview, const WavetableAtlasTelemetry* telemetry,
                                      GenomeWavetableSnapshot& out);

/** The values-only snapshot of a summary (empty when it is not valid). */
void makeLightGenomeWavetableSnapshot (const WavetableBehaviourSummary& summary, const WavetableAtlasTelemetry* telemetry,
                                       GenomeWavetableSnapshot& out);

/** How telling an oscillator's table is; 0 when its summary is unusable. */
int scoreGenomeWavetableSummary (const WavetableBehaviourSummary& summary) noexcept;

//==============================================================================
/** Chooses the oscillator the view shows, keeps a full copy per oscillator and tells when a
    snapshot is worth publishing.
*/
class WavetableSnapshotTracker
{
public:
    /** Binds the two providers: oscillator 1 with "OSC1_WT_POSITION", 2 with "OSC2_WT_POSITION". */
    explicit WavetableSnapshotTracker (WavetableAtlasSource& source);

    enum Result
    {
        nothingToPublish = 0,
        updated = 1,
        cleared = 2
    };

    /** Resets out, then writes a new snapshot (updated), an empty one (cleared) or nothing. */
    Result build (GenomeWavetableSnapshot& out);

    /** Forgets the caches and what was published, as after a view reset. */
    void forget() noexcept;

private:
    struct CacheEntry
    {
        GenomeWavetableSnapshot snapshot;
        std::array<std::uint64_t, 3> identity {};
        std::int32_t slot = 0, kind = 0, frameCount = 0, samplesPerFrame = 0;
        bool valid = false;
    };

    bool isCacheHit (const CacheEntry& entry, const WavetableBehaviourSummary& summary) const noexcept;
    bool isSignificantChange (const GenomeWavetableSnapshot& light) const noexcept;
    Result publish (const GenomeWavetableSnapshot& snapshot, GenomeWavetableSnapshot& out);
    Result clearPublished (GenomeWavetableSnapshot& out) noexcept;

    std::array<orvane::ui::WavetableAtlasDataProvider, 2> providers;
    std::array<CacheEntry, 2> cache;
    WavetableAtlasPreview previewScratch;
    GenomeWavetableSnapshot lightScratch;

    bool hasLast = false;
    GenomeWavetableSnapshot last; // scalars only

    JUCE_DECLARE_NON_COPYABLE (WavetableSnapshotTracker)
};

/** The page's call on activation, every tick and after a view reset. */
inline int buildGenomeWavetableSnapshot (WavetableSnapshotTracker& tracker, GenomeWavetableSnapshot& out)
{
    return (int) tracker.build (out);
}

} // namespace orvane::performance
