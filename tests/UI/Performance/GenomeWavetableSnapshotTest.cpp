/*
 * Tests how a snapshot is built from an oscillator's wavetable and when a new one is published. A
 * score picks one of two oscillators, the full build cleans the preview's data and places the
 * selection, and the tracker compares each call with what went out before. A build through the
 * tracker returns 1 for a snapshot to publish, 0 for nothing new and 2 for a clear. The fake
 * source lets a test swap tables and positions between calls and counts the captures.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Performance/Genome/GenomeWavetableSnapshot.h"
#include "Wavetables/OscillatorWavetablePreviews.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orvane::performance;

// Makes a new set on each call, so two results with equal frames are still different objects.
// Appended frames repeat the first four in turn, so frame 9 copies frame 1, which needs at least
// four basic shapes to start from. The last resize cuts the set when fewer frames are wanted.
std::shared_ptr<WavetableSet> tableOfFrames (int frames)
{
    auto set = std::make_shared<WavetableSet>();
    set->initBasicShapes();
    while (set->getNumFrames() < frames)
        set->frames.push_back (set->frames[(size_t) set->getNumFrames() % 4]);
    set->frames.resize ((size_t) frames);
    return set;
}

/** Two oscillators whose tables and morph positions the test sets, captured as the processor does. */
struct TwoOscillatorSource final : WavetableAtlasSource
{
    std::array<std::shared_ptr<WavetableSet>, 2> tables;
    std::array<float, 2> positions { 0.0f, 0.0f };
    OscillatorWavetablePreviews previews;
    // Counts requests for the full preview, failed ones included. Summaries are not counted, so a
    // test can tell a new capture from a mere check.
    int previewCalls = 0;

    bool getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out) override
    {
        ++previewCalls;
        // Reads the table set at this moment. On failure out is emptied as well, so no earlier
        // preview stays in it.
        if (! previews.fill (oscillator, tables[(size_t) oscillator - 1], "Library"))
            return (out = {}, false);
        out = previews.get (oscillator);
        return true;
    }

    bool getWavetableBehaviourSummary (int oscillator, WavetableBehaviourSummary& out) override
    {
        if (! previews.fill (oscillator, tables[(size_t) oscillator - 1], "Library"))
            return false;
        out = makeBehaviourSummary (previews.get (oscillator));
        return out.isValid();
    }

    void copyOscillatorScopeBuffer (int, juce::AudioBuffer<float>& out) const override { out.setSize (1, 0); }
    float getLiveMorphPosition (int oscillator) const noexcept override { return positions[(size_t) oscillator - 1]; }

    OscillatorVisualTelemetry getOscillatorVisualTelemetry (int) const override
    {
        // Fixed values, so that telemetry gives no reason to publish between two calls.
        OscillatorVisualTelemetry values {};
        values[2] = 20000.0f;
        values[8] = 1.0f;
        return values;
    }

    std::optional<float> getRawParameterValue (const juce::String& id) const override
    {
        // Any id reads as a morph position: one starting with OSC2 as the second, all others as
        // the first.
        return positions[id.startsWith ("OSC2") ? 1 : 0];
    }
};

WavetableBehaviourSummary realSummary (int frames, float confidence = 1.0f)
{
    WavetableBehaviourSummary s;
    s.hasFrames = s.isRealFrames = s.populated = s.fresh = s.fromProcessor = s.hasMorphAxis = true;
    s.kind = 1;
    s.frameCount = frames;
    s.samplesPerFrame = 2048;
    s.previewConfidence = confidence;
    s.confidence = 0.5f;
    return s;
}
} // namespace

//==============================================================================
TEST (GenomeWavetableSnapshot, AnOscillatorScoresByKindReadinessFramesAndConfidence)
{
    struct Case
    {
        const char* what;
        WavetableBehaviourSummary summary;
        int score;
    };

    auto analytic = realSummary (32);
    analytic.kind = 2;
    analytic.isRealFrames = false;
    analytic.isAnalytic = analytic.synthetic = true;
    auto stale = realSummary (64);
    stale.fresh = false;
    auto noAnalysis = realSummary (64);
    noAnalysis.confidence = 0.0f;
    auto unknownPosition = realSummary (64);
    unknownPosition.position01 = std::numeric_limits<float>::quiet_NaN();

    // The rows show what each field is worth: a stale table loses 400, one without analysis loses
    // 80, and a previewConfidence of 0.5 brings 50 of its 100. The analytic fallback keeps just
    // its frames and confidence over a base of 1, which puts it at 133 against 1885 for the first
    // row.
    const Case cases[] = {
        { "real, ready, analysed", realSummary (64), 1001 + 400 + 240 + 80 + 64 + 100 },
        { "frames capped at 256", realSummary (1000, 0.5f), 1001 + 400 + 240 + 80 + 256 + 50 },
        { "analytic fallback", analytic, 1 + 32 + 100 },
        { "stale", stale, 1001 + 240 + 80 + 64 + 100 },
        { "no analysis", noAnalysis, 1001 + 400 + 240 + 64 + 100 },
        { "unknown position", unknownPosition, 0 },
        { "empty", WavetableBehaviourSummary {}, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scoreGenomeWavetableSummary (c.summary), c.score) << c.what;
}

TEST (GenomeWavetableSnapshot, AFullSnapshotClampsItsListsAndTheTelemetryPlacesTheSelection)
{
    OscillatorWavetablePreviews previews;
    ASSERT_TRUE (previews.fill (1, tableOfFrames (5), "Library"));
    auto preview = previews.get (1);
    // Such samples still pass validate, so the build itself has to clean them: 3.0 is clamped to 1
    // and the NaN becomes 0.
    preview.samples[0] = 3.0f;
    preview.samples[1] = std::numeric_limits<float>::quiet_NaN();
    preview.frameCentroid.clear();   // a short list reads as the middle
    preview.frameRms.assign (5, 0.25f);
    preview.frameSlope.assign (5, 0.0f);
    preview.selectedFrame = 1;
    preview.hasSelectedFrame = true;
    preview.selectionState = 2;
    ASSERT_TRUE (preview.validate());

    GenomeWavetableSnapshot s;
    // With no telemetry the position comes from the selected frame: 1 / (5 - 1) = 0.25.
    makeFullGenomeWavetableSnapshot (preview, nullptr, s);
    EXPECT_TRUE (s.valid && s.realFrames && s.realFramePreview && s.hasPosition && ! s.valuesOnly);
    EXPECT_EQ (s.selectedFrame, 1);
    EXPECT_FLOAT_EQ (s.position, 0.25f);
    EXPECT_EQ (s.state, 2);
    ASSERT_EQ (s.samples.size(), (size_t) 5 * 2048);
    EXPECT_EQ (s.samples[0], 1.0f);
    EXPECT_EQ (s.samples[1], 0.0f);
    // Five frames of four metrics. The level comes first in each group, the centroid third and the
    // slope fourth.
    ASSERT_EQ (s.frameTuples.size(), (size_t) 20);
    EXPECT_EQ (s.frameTuples[0], 0.25f);
    EXPECT_EQ (s.frameTuples[2], 0.5f);
    EXPECT_EQ (s.frameTuples[3], 0.0f);

    // The morph position moves the selection; a preview without an exact selection is state 1.
    WavetableAtlasTelemetry motion;
    motion.values[0] = 0.8f;
    preview.hasSelectedFrame = false;
    preview.selectionState = 0;
    makeFullGenomeWavetableSnapshot (preview, &motion, s);
    EXPECT_TRUE (s.hasPosition);
    EXPECT_EQ (s.selectedFrame, 3);   // round (0.8 x 4)
    EXPECT_EQ (s.state, 1);
    EXPECT_FALSE (s.realFramePreview);

    // Trusted from a confidence of 0.6 on; trusted over many frames only with a morph axis.
    for (const auto& [confidence, trusted] : { std::pair { 0.6f, true }, std::pair { 0.59f, false } })
    {
        preview.confidence = confidence;
        makeFullGenomeWavetableSnapshot (preview, &motion, s);
        EXPECT_EQ (s.trusted, trusted) << confidence;
        EXPECT_EQ (s.trustedMultiFrame, trusted) << confidence;
    }

    // A preview that does not validate gives the empty snapshot.
    preview.samples.pop_back();
    // s still holds the last good snapshot, so this also checks that a rejected preview overwrites
    // it.
    makeFullGenomeWavetableSnapshot (preview, &motion, s);
    EXPECT_FALSE (s.valid);
    EXPECT_EQ (s.selectedFrame, -1);
    EXPECT_EQ (s.analysisTag, 1);
    EXPECT_TRUE (s.samples.empty());
}

//==============================================================================
TEST (GenomeWavetableSnapshot, TheTrackerPublishesOnlyWhatAViewerWouldSee)
{
    TwoOscillatorSource source;
    // Separate sets with the same shapes, so both oscillators score alike.
    source.tables = { tableOfFrames (5), tableOfFrames (5) };
    // The tracker asks the source again on later builds, so the source has to outlive it.
    WavetableSnapshotTracker tracker (source);
    GenomeWavetableSnapshot out;

    // A tie takes oscillator 1, whole, with its frames.
    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_EQ (out.slot, 1);
    EXPECT_FALSE (out.valuesOnly);
    EXPECT_EQ (out.samples.size(), (size_t) 5 * 2048);

    // Nothing changed: nothing to publish, no new capture.
    const auto calls = source.previewCalls;
    EXPECT_EQ (buildGenomeWavetableSnapshot (tracker, out), 0);
    EXPECT_EQ (source.previewCalls, calls);
    // A call with nothing to publish still resets out, so the return value must be checked before
    // out is used.
    EXPECT_FALSE (out.valid);

    // Morph moves around a quarter of a frame step (1/4 for five frames): 0.0624 is below it.
    source.positions[0] = 0.0624f;
    EXPECT_EQ (buildGenomeWavetableSnapshot (tracker, out), 0);
    // A quarter of the step is 0.25 / 4 = 0.0625. The distance counts from the published 0: had
    // the silent move to 0.0624 become the reference, this one would be 0.0002 away and stay
    // silent too.
    source.positions[0] = 0.0626f;
    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_TRUE (out.valuesOnly);
    EXPECT_TRUE (out.samples.empty() && out.frameTuples.empty());
    EXPECT_FLOAT_EQ (out.position, 0.0626f);

    // A more telling table on oscillator 2 (many more frames) is captured whole.
    source.tables[1] = tableOfFrames (200);
    // Frames add to the score, so 200 against 5 moves the choice. The viewer holds the other
    // oscillator's table at this point, so scalars alone would not do.
    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_EQ (out.slot, 2);
    EXPECT_FALSE (out.valuesOnly);
    EXPECT_EQ (out.frameCount, 200);

    // Back to oscillator 1: its cached copy is published whole without a new capture.
    source.tables[1] = tableOfFrames (2);
    const auto before = source.previewCalls;
    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_EQ (out.slot, 1);
    EXPECT_FALSE (out.valuesOnly);
    EXPECT_EQ (out.samples.size(), (size_t) 5 * 2048);
    EXPECT_EQ (source.previewCalls, before);

    // A new table on oscillator 1 is a new identity: captured again.
    source.tables[0] = tableOfFrames (5);
    source.tables[1] = nullptr;
    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_GT (source.previewCalls, before);
    EXPECT_FALSE (out.valuesOnly);

    // Neither oscillator has a table: cleared once, then nothing.
    source.tables[0] = nullptr;
    EXPECT_EQ (buildGenomeWavetableSnapshot (tracker, out), 2);
    EXPECT_FALSE (out.valid);
    EXPECT_EQ (buildGenomeWavetableSnapshot (tracker, out), 0);

    // After the clear the cache is forgotten: the next table is captured whole.
    source.tables[0] = tableOfFrames (5);
    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_FALSE (out.valuesOnly);
}

TEST (GenomeWavetableSnapshot, AProcessorsOscillatorIsShownWithItsAnalysis)
{
    CopperWrenAudioProcessor processor;
    WavetableSnapshotTracker tracker (processor.getAtlasSource());
    GenomeWavetableSnapshot out;

    ASSERT_EQ (buildGenomeWavetableSnapshot (tracker, out), 1);
    EXPECT_TRUE (out.valid && out.realFrames && out.framesReady && out.primaryReady && out.secondaryReady);
    // Compares with the snapshot's own counts, so the test does not depend on which table the
    // processor starts with.
    EXPECT_EQ (out.samples.size(), (size_t) out.frameCount * (size_t) out.samplesPerFrame);
    EXPECT_EQ (out.frameTuples.size(), (size_t) out.frameCount * 4);
    EXPECT_EQ (buildGenomeWavetableSnapshot (tracker, out), 0);
}
