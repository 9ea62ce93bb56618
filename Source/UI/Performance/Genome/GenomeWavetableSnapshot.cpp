/*
 * Builds snapshots of the wavetable an oscillator is using and decides when a new one is worth
 * publishing. On each build the tracker summarises both oscillators, scores them and picks the
 * better one. If the cached snapshot for that oscillator still matches, only its scalar values are
 * refreshed; otherwise a full preview with samples is fetched and cached. What was last published
 * is remembered without samples and serves as the baseline for spotting changes. When neither
 * oscillator has a usable summary, a previously published snapshot is withdrawn once.
 */
#include "GenomeWavetableSnapshot.h"

#include <cmath>

namespace orvane::performance
{
namespace
{
    float clampSample (float x) noexcept
    {
        return std::isfinite (x) ? juce::jlimit (-1.0f, 1.0f, x) : 0.0f;
    }

    // Fills missing revisions from the one before: (7, 0, 0) becomes {7, 7, 7} and (7, 3, 0)
    // becomes {7, 3, 3}. Snapshots and cache checks both go through here, so they compare like
    // with like.
    std::array<std::uint64_t, 3> identityOf (std::uint64_t preview, std::uint64_t content, std::uint64_t identity) noexcept
    {
        const auto c = content != 0 ? content : preview;
        return { preview, c, identity != 0 ? identity : c };
    }

    bool framesReady (const WavetableAtlasPreview& p) noexcept { return p.fromProcessor && p.populated; }

    /** The analysis counts when it is valid, did not fail and its confidence lies in 0..1. */
    bool analysisCounts (const WavetableAtlasAnalysis& a) noexcept { return a.isUsable(); }

    /** Places the selection at the telemetry's morph position. */
    void applyTelemetry (const WavetableAtlasTelemetry* telemetry, GenomeWavetableSnapshot& s) noexcept
    {
        // Without valid telemetry or frames, the selection already in the snapshot stands.
        if (telemetry == nullptr || ! telemetry->isValid() || s.frameCount <= 0)
            return;

        s.hasPosition = true;
        s.position = unitOrZero (telemetry->values[0]);
        // Picks the frame nearest the position: with 5 frames, 0.6 * 4 = 2.4 selects frame 2.
        s.selectedFrame = s.frameCount > 1 ? juce::jlimit (0, s.frameCount - 1, juce::roundToInt (s.position * (float) (s.frameCount - 1)))
                                           : 0;
        if (! s.realFramePreview)
            s.state = 1;
    }

    float frameStep (int frameCount) noexcept
    {
        return frameCount >= 2 ? 1.0f / (float) (frameCount - 1) : 1.0f;
    }
} // namespace

//==============================================================================
void GenomeWavetableSnapshot::reset() noexcept
{
    // The buffers are moved out before the members go back to their defaults, then cleared and
    // moved back. Clearing keeps their capacity, so refilling a snapshot of similar size needs no
    // new allocation.
    auto keptSamples = std::move (samples);
    auto keptTuples = std::move (frameTuples);
    *this = {};
    keptSamples.clear();
    keptTuples.clear();
    samples = std::move (keptSamples);
    frameTuples = std::move (keptTuples);
}

// Leaves out samples, frameTuples and valuesOnly. That lets a values-only snapshot refresh a
// cached full one without losing its samples or marking it as values only. A new scalar field must
// be added here, or it will go stale in the cache and be missing from what is published.
void GenomeWavetableSnapshot::copyScalarsFrom (const GenomeWavetableSnapshot& o) noexcept
{
    valid = o.valid;
    realFrames = o.realFrames;
    secondKind = o.secondKind;
    primaryReady = o.primaryReady;
    secondaryReady = o.secondaryReady;
    framesReady = o.framesReady;
    multiFrame = o.multiFrame;
    trusted = o.trusted;
    trustedMultiFrame = o.trustedMultiFrame;
    realFramePreview = o.realFramePreview;
    hasPosition = o.hasPosition;
    identity = o.identity;
    slot = o.slot;
    frameCount = o.frameCount;
    samplesPerFrame = o.samplesPerFrame;
    selectedFrame = o.selectedFrame;
    position = o.position;
    kind = o.kind;
    state = o.state;
    analysisTag = o.analysisTag;
    values = o.values;
}

//==============================================================================
void makeFullGenomeWavetableSnapshot (const WavetableAtlasPreview& p, const WavetableAtlasTelemetry* telemetry,
                                      GenomeWavetableSnapshot& s)
{
    s.reset();

    // An invalid preview leaves the snapshot reset, with valid still unset, so callers must check
    // that flag.
    if (! p.validate())
        return;

    s.valid = true;
    s.realFrames = p.kind == (std::int32_t) AtlasPreviewKind::realFrames;
    s.secondKind = p.kind == (std::int32_t) AtlasPreviewKind::analyticFallback;
    s.primaryReady = p.hasRealFrames;
    s.secondaryReady = ! p.synthetic;
    s.framesReady = framesReady (p);
    s.multiFrame = p.hasMorphAxis;
    s.trusted = p.isTrustedRealPreview();
    s.trustedMultiFrame = s.trusted && s.multiFrame;
    s.realFramePreview = p.isRealFramePreview();
    s.identity = identityOf (p.previewRevision, p.contentRevision, p.identityRevision);
    s.slot = p.slot;
    s.frameCount = p.frameCount;
    s.samplesPerFrame = p.samplesPerFrame;
    s.selectedFrame = p.selectedFrame;
    s.kind = p.kind;
    s.state = p.selectionState;
    s.analysisTag = p.analysis.atlasClass;
    s.values[0] = unitOrZero (p.confidence);

    if (p.hasSelectedFrame && p.selectedFrame >= 0 && p.frameCount > 0)
    {
        s.hasPosition = true;
        // Keeps the index within the frames and derives the position from it: frame 3 of 5 frames
        // gives 3 / 4 = 0.75.
        s.selectedFrame = std::min (p.selectedFrame, p.frameCount - 1);
        s.position = p.frameCount > 1 ? (float) s.selectedFrame / (float) (p.frameCount - 1) : 0.0f;
    }

    // Runs after the preview's own selection so that live telemetry overrides it, and after
    // frameCount and realFramePreview are set because it reads both.
    applyTelemetry (telemetry, s);

    if (analysisCounts (p.analysis))
    {
        const auto& a = p.analysis;
        // Fills values[1] to values[8]; values[0] holds the preview confidence. The order must
        // match the list in makeLightGenomeWavetableSnapshot, since change detection compares the
        // two index by index.
        const float measures[] = { a.continuity, a.roughness, a.flatness, a.frameDelta,
                                   a.centroidJitter, a.volatility, a.shellWorthiness, a.confidence };
        for (size_t i = 0; i < 8; ++i)
            s.values[i + 1] = unitOrZero (measures[i]);
    }

    const auto frames = (size_t) p.frameCount;
    // Samples are copied at the same flat index, so the preview must hold at least frameCount *
    // samplesPerFrame of them. Non-finite samples become 0 and the rest are limited to -1..1.
    s.samples.resize (frames * (size_t) p.samplesPerFrame);
    for (size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] = clampSample (p.samples[i]);

    const auto tupleValue = [] (const std::vector<float>& list, size_t frame, float missing)
    { return frame < list.size() ? unitOrZero (list[frame]) : missing; };

    // Four floats per frame: RMS, slope, centroid and a constant 0. Lists shorter than the frame
    // count are filled out with 0, or 0.5 for the centroid. isCacheHit relies on the size being
    // frameCount * 4.
    s.frameTuples.resize (frames * 4);
    for (size_t f = 0; f < frames; ++f)
    {
        auto* t = s.frameTuples.data() + f * 4;
        t[0] = tupleValue (p.frameRms, f, 0.0f);
        t[1] = tupleValue (p.frameSlope, f, 0.0f);
        t[2] = tupleValue (p.frameCentroid, f, 0.5f);
        t[3] = 0.0f;
    }
}

// Fills the scalars from a summary alone and leaves both buffers empty, with valuesOnly set to say
// so. This is the cheap path for when the tracker already holds matching samples.
void makeLightGenomeWavetableSnapshot (const WavetableBehaviourSummary& m, const WavetableAtlasTelemetry* telemetry,
                                       GenomeWavetableSnapshot& s)
{
    s.reset();

    if (! m.isValid())
        return;

    s.valid = true;
    s.valuesOnly = true;
    s.realFrames = m.isRealFrames;
    s.secondKind = m.isAnalytic;
    s.primaryReady = m.isRealFrames && ! m.isAnalytic;
    s.secondaryReady = ! m.synthetic;
    s.framesReady = m.fromProcessor && m.populated;
    s.multiFrame = m.hasMorphAxis;
    s.trusted = m.trusted;
    s.trustedMultiFrame = m.trustedMorph;
    s.realFramePreview = m.selectionExact;
    s.hasPosition = m.hasFrameSelection;
    s.identity = identityOf (m.previewRevision, m.contentRevision, m.identityRevision);
    s.slot = m.slot;
    s.frameCount = m.frameCount;
    s.samplesPerFrame = m.samplesPerFrame;
    // -1 marks that no frame is selected; valid telemetry can still replace it below.
    s.selectedFrame = m.hasFrameSelection ? m.selectedFrame : -1;
    s.position = unitOrZero (m.position01);
    s.kind = m.kind;
    s.state = m.selectionSource;
    s.analysisTag = m.displayClass;
    s.values = { unitOrZero (m.previewConfidence), unitOrZero (m.continuity), unitOrZero (m.roughness),
                 unitOrZero (m.flatness),          unitOrZero (m.frameDelta), unitOrZero (m.centroidJitter),
                 unitOrZero (m.volatility),        unitOrZero (m.shellWorthiness), unitOrZero (m.confidence) };

    applyTelemetry (telemetry, s);
}

// Returns 0 for an unusable summary; a usable one scores at least 2, from the base of 1 plus one
// frame.
int scoreGenomeWavetableSummary (const WavetableBehaviourSummary& m) noexcept
{
    if (! m.hasFrames || ! m.isValid() || m.frameCount <= 0 || m.samplesPerFrame <= 0 || ! isUnitInterval (m.previewConfidence)
        || ! isUnitInterval (m.position01))
        return 0;

    const bool real = m.kind == (std::int32_t) AtlasPreviewKind::realFrames;
    const bool primary = m.isRealFrames && ! m.isAnalytic;
    const bool secondary = ! m.synthetic;
    // The gap puts real frames ahead of everything else: without them the score peaks at 1 + 240 +
    // 256 + 100 = 597. A fresh real table with all bonuses, 64 frames and preview confidence 0.9
    // scores 1001 + 400 + 240 + 80 + 64 + 90 = 1875.
    int score = real ? 1001 : 1;

    if (real && m.frameCount >= 2 && m.fromProcessor && m.populated && m.fresh)
        score += 400;

    score += (primary ? 120 : 0) + (secondary ? 120 : 0);

    if (real && primary && secondary && std::isfinite (m.confidence) && m.confidence > 0.0f)
        score += 80;

    return score + std::min (m.frameCount, 256) + juce::roundToInt (std::min (m.previewConfidence, 1.0f) * 100.0f);
}

//==============================================================================
WavetableSnapshotTracker::WavetableSnapshotTracker (WavetableAtlasSource& source)
    : providers { { orvane::ui::WavetableAtlasDataProvider (source, 1, "OSC1_WT_POSITION"),
                    orvane::ui::WavetableAtlasDataProvider (source, 2, "OSC2_WT_POSITION") } }
{
}

// Makes the next usable build fetch a full preview and publish it, since neither cache entry nor
// the baseline counts any more. The cached buffers stay allocated for reuse.
void WavetableSnapshotTracker::forget() noexcept
{
    for (auto& entry : cache)
        entry.valid = false;

    hasLast = false;
    last.reset();
}

// Compares the key stored with the entry against the new summary, then checks that the buffers
// have the sizes it implies: 8 frames of 2048 samples need 16384 samples and 32 tuple floats.
// Position is not part of the key, so morph movement alone doesn't trigger a new preview.
bool WavetableSnapshotTracker::isCacheHit (const CacheEntry& e, const WavetableBehaviourSummary& m) const noexcept
{
    const auto& s = e.snapshot;
    return e.valid && e.identity == identityOf (m.previewRevision, m.contentRevision, m.identityRevision) && e.slot == m.slot
           && e.kind == m.kind && e.frameCount == m.frameCount && e.samplesPerFrame == m.samplesPerFrame && s.valid
           && ! s.valuesOnly && s.samples.size() == (size_t) m.frameCount * (size_t) m.samplesPerFrame
           && s.frameTuples.size() == (size_t) m.frameCount * 4;
}

// Compares against the last published snapshot, not the last one built, so slow drift adds up
// until it crosses a threshold.
bool WavetableSnapshotTracker::isSignificantChange (const GenomeWavetableSnapshot& s) const noexcept
{
    const auto& l = last;

    if (! hasLast || ! l.valid || s.valid != l.valid || s.identity != l.identity || s.slot != l.slot || s.kind != l.kind
        || s.frameCount != l.frameCount || s.samplesPerFrame != l.samplesPerFrame)
        return true;

    // The position must move a quarter of a frame step: with 5 frames that is 0.25 * 0.25 =
    // 0.0625. A smaller move still counts if it changes the selected frame, as from 0.37 to 0.38,
    // where the nearest frame goes from 1 to 2.
    if (std::abs (s.position - l.position) >= 0.25f * frameStep (s.frameCount) || s.selectedFrame != l.selectedFrame
        || s.hasPosition != l.hasPosition || s.realFramePreview != l.realFramePreview)
        return true;

    if (s.state != l.state || s.realFrames != l.realFrames || s.secondKind != l.secondKind || s.primaryReady != l.primaryReady
        || s.secondaryReady != l.secondaryReady || s.trusted != l.trusted || s.trustedMultiFrame != l.trustedMultiFrame
        || s.analysisTag != l.analysisTag)
        return true;

    for (size_t i = 0; i < s.values.size(); ++i)
        if (std::abs (s.values[i] - l.values[i]) >= 0.0025f)
            return true;

    return false;
}

WavetableSnapshotTracker::Result WavetableSnapshotTracker::publish (const GenomeWavetableSnapshot& snapshot,
                                                                    GenomeWavetableSnapshot& out)
{
    // valuesOnly is copied separately because copyScalarsFrom skips it. After a values-only
    // publish the receiver gets empty buffers and has to go on using the samples it received
    // earlier.
    out.copyScalarsFrom (snapshot);
    out.valuesOnly = snapshot.valuesOnly;
    out.samples = snapshot.samples;
    out.frameTuples = snapshot.frameTuples;

    hasLast = true;
    // The baseline takes only scalars, which is all that isSignificantChange reads.
    last.copyScalarsFrom (snapshot);
    return updated;
}

WavetableSnapshotTracker::Result WavetableSnapshotTracker::clearPublished (GenomeWavetableSnapshot& out) noexcept
{
    // Reports cleared once per published snapshot: forget drops the baseline, so repeated calls
    // return nothingToPublish until something valid is published again.
    if (! (hasLast && last.valid))
        return nothingToPublish;

    forget();
    out.reset();
    return cleared;
}

// Resets out first, so it holds data only when the result is updated. On nothingToPublish the
// caller should keep what it already has rather than take the empty out.
WavetableSnapshotTracker::Result WavetableSnapshotTracker::build (GenomeWavetableSnapshot& out)
{
    out.reset();

    std::array<WavetableBehaviourSummary, 2> summaries;
    std::array<WavetableAtlasTelemetry, 2> telemetry;
    std::array<bool, 2> hasTelemetry {};
    std::array<int, 2> scores {};

    for (size_t i = 0; i < 2; ++i)
    {
        auto& provider = providers[i];
        const int oscillator = (int) i + 1;
        // A summary that can't be built scores 0, the same as an unusable one. Telemetry is
        // optional and doesn't affect the score.
        scores[i] = provider.buildBehaviourSummary (oscillator, summaries[i]) ? scoreGenomeWavetableSummary (summaries[i]) : 0;
        hasTelemetry[i] = provider.buildTelemetry (oscillator, telemetry[i]);
    }

    if (scores[0] <= 0 && scores[1] <= 0)
        return clearPublished (out);

    // A tie goes to oscillator 1.
    const size_t chosen = scores[1] > scores[0] ? 1 : 0;
    const auto& summary = summaries[chosen];
    const auto* motion = hasTelemetry[chosen] ? &telemetry[chosen] : nullptr;
    auto& entry = cache[chosen];

    if (isCacheHit (entry, summary))
    {
        makeLightGenomeWavetableSnapshot (summary, motion, lightScratch);

        if (! lightScratch.valid)
            return clearPublished (out);

        // Brings the cached scalars up to date while its samples stay in place, so the entry can
        // be published whole just below.
        entry.snapshot.copyScalarsFrom (lightScratch);

        // The receiver last got a different table, for example after a switch to the other
        // oscillator and back. It needs the samples again, and the cache supplies them without
        // another buildPreview.
        if (! hasLast || ! last.valid || entry.snapshot.identity != last.identity || entry.snapshot.slot != last.slot
            || entry.snapshot.kind != last.kind || entry.snapshot.frameCount != last.frameCount
            || entry.snapshot.samplesPerFrame != last.samplesPerFrame)
            return publish (entry.snapshot, out);

        // The receiver already has the samples for this table, so sending the values is enough.
        if (isSignificantChange (lightScratch))
            return publish (lightScratch, out);

        return nothingToPublish;
    }

    if (providers[chosen].buildPreview (summary.slot, previewScratch) && previewScratch.validate())
    {
        makeFullGenomeWavetableSnapshot (previewScratch, motion, entry.snapshot);
        // The key comes from the snapshot just built, not from the summary that asked for it. If
        // the table changed between the two calls, the entry still describes the samples it really
        // holds.
        entry.identity = entry.snapshot.identity;
        entry.slot = entry.snapshot.slot;
        entry.kind = entry.snapshot.kind;
        entry.frameCount = entry.snapshot.frameCount;
        entry.samplesPerFrame = entry.snapshot.samplesPerFrame;
        entry.valid = entry.snapshot.valid;
        return publish (entry.snapshot, out);
    }

    return clearPublished (out);
}

} // namespace orvane::performance
