/*
 * Tests the capture of a wavetable into a numbered preview, and the provider that turns such a
 * capture, or a single scope cycle, into analysed previews, behaviour summaries and telemetry.
 * FakeSource feeds the provider: a test sets its table, scope audio, parameters or telemetry, then
 * asks the provider to build. The revision numbers are the main evidence, since an unchanged
 * number shows that earlier work was kept. The capture and the provider both hold state between
 * calls, so the order of the calls within a test decides the expected numbers.
 */
#include "Wavetables/OscillatorWavetablePreviews.h"
#include "Wavetables/WavetableAtlasDataProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using orvane::ui::WavetableAtlasDataProvider;

namespace
{
// Each call makes a new set with the same four shapes. Tests that need "the table was replaced"
// call it again, those that need "the table is unchanged" keep one pointer.
std::shared_ptr<WavetableSet> basicShapes()
{
    auto set = std::make_shared<WavetableSet>();
    set->initBasicShapes();
    return set;
}

/** A processor stand-in: plays `table` on both oscillators, captured as the processor does. */
struct FakeSource final : WavetableAtlasSource
{
    std::shared_ptr<WavetableSet> table;
    // Keeps the last capture and its revision per oscillator, so revisions go on counting for as
    // long as one FakeSource lives.
    OscillatorWavetablePreviews previews;
    std::optional<WavetableAtlasPreview> overridePreview;   // handed out instead of a capture
    // One channel of zero samples, so there is no scope audio to fall back on until setScopeSine
    // fills it.
    juce::AudioBuffer<float> scope { 1, 0 };
    // NaN stands for "no modulated position". The provider then takes the parameter, which is how
    // the first summary below gets its 0.5.
    float livePosition = std::numeric_limits<float>::quiet_NaN();
    std::map<juce::String, float> parameters { { "OSC1_WT_POSITION", 0.5f } };
    OscillatorVisualTelemetry visual {};

    // An override wins over the table and is handed out whatever the oscillator number. Without
    // one, the table is captured on demand.
    bool getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out) override
    {
        if (overridePreview.has_value())
        {
            out = *overridePreview;
            return true;
        }
        if (! previews.fill (oscillator, table, "Library"))
        {
            // Resets the caller's preview, so a failed request cannot leave an earlier capture in
            // it.
            out = {};
            return false;
        }
        out = previews.get (oscillator);
        return true;
    }

    // Goes through getRealWavetablePreview, so it obeys the same override and may itself trigger a
    // capture.
    bool getWavetableBehaviourSummary (int oscillator, WavetableBehaviourSummary& out) override
    {
        WavetableAtlasPreview p;
        if (! getRealWavetablePreview (oscillator, p))
            return false;
        out = makeBehaviourSummary (p);
        return out.isValid();
    }

    void copyOscillatorScopeBuffer (int, juce::AudioBuffer<float>& out) const override { out.makeCopyOf (scope); }
    float getLiveMorphPosition (int) const noexcept override { return livePosition; }
    OscillatorVisualTelemetry getOscillatorVisualTelemetry (int) const override { return visual; }

    // An unknown id gives nullopt rather than 0, because 0 is a legal parameter value.
    std::optional<float> getRawParameterValue (const juce::String& id) const override
    {
        const auto found = parameters.find (id);
        return found != parameters.end() ? std::optional<float> (found->second) : std::nullopt;
    }

    // Writes exactly one cycle without repeating its start: with 256 samples, index 64 holds the
    // peak of 1 and the zero that would fall at index 256 is left out.
    void setScopeSine (int samples)
    {
        scope.setSize (1, samples);
        for (int i = 0; i < samples; ++i)
            scope.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * i / samples));
    }
};
} // namespace

//==============================================================================
TEST (OscillatorWavetablePreviews, CapturesATableOnceAndAgainWhenItChanges)
{
    // One object serves the whole test, as the revisions checked below build on the fills before
    // them.
    OscillatorWavetablePreviews previews;
    const auto shapes = basicShapes();

    ASSERT_TRUE (previews.fill (1, shapes, "Library"));
    const auto& p = previews.get (1);
    EXPECT_EQ (p.frameCount, 4);
    EXPECT_EQ (p.samplesPerFrame, 2048);
    EXPECT_EQ (p.previewRevision, 1u);
    EXPECT_EQ (p.slot, 1);
    EXPECT_EQ (p.sourceLabel, "Library");
    EXPECT_NEAR (p.frameRms[0], std::sqrt (0.5), 1e-3);   // sine
    EXPECT_NEAR (p.frameRms[2], 1.0, 1e-3);               // square
    EXPECT_EQ (p.frameSlope[0], 0.0f);                    // the first frame has no predecessor
    EXPECT_GT (p.frameSlope[1], 0.0f);

    ASSERT_TRUE (previews.fill (1, shapes, "Library"));
    EXPECT_EQ (previews.get (1).previewRevision, 1u);      // same table: kept

    ASSERT_TRUE (previews.fill (1, basicShapes(), "Library"));
    EXPECT_EQ (previews.get (1).previewRevision, 2u);      // a new table object: captured again
    EXPECT_EQ (previews.get (2).previewRevision, 0u);      // oscillators count apart

    // A null table is refused and also clears the earlier capture: the frame count drops from 4 to
    // 0.
    EXPECT_FALSE (previews.fill (1, nullptr, "Library"));
    EXPECT_EQ (previews.get (1).frameCount, 0);
    // Only the oscillator number is wrong here; the same table was accepted for oscillator 1.
    EXPECT_FALSE (previews.fill (3, shapes, "Library"));
}

TEST (OscillatorWavetablePreviews, TheKeyFollowsTheTableContentOscillatorAndFrameCountNotTheAddress)
{
    WavetableSet table;
    table.initBasicShapes();
    WavetableAtlasPreview preview;
    // The caller owns the key and the counter. fillPreview compares with the key and updates both,
    // so they must be passed on unchanged from call to call.
    std::uint64_t lastKey = 0, revision = 0;

    ASSERT_TRUE (OscillatorWavetablePreviews::fillPreview (1, &table, "Library", preview, lastKey, revision));
    EXPECT_EQ (preview.previewRevision, 1u);
    ASSERT_TRUE (OscillatorWavetablePreviews::fillPreview (1, &table, "Library", preview, lastKey, revision));
    EXPECT_EQ (revision, 1u);                                  // unchanged: not rebuilt

    ASSERT_TRUE (OscillatorWavetablePreviews::fillPreview (2, &table, "Library", preview, lastKey, revision));
    EXPECT_EQ (preview.slot, 2);
    EXPECT_EQ (revision, 2u);                                  // another oscillator

    // New content in the same object, at the same address, with the same frame count.
    std::vector<float> frames (4 * 2048);
    // Frame 0 is a constant 1.5, outside the range of -1 to 1, and frames 1 to 3 are silent.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = i < 2048 ? 1.5f : 0.0f;
    table.loadFrames (frames, "Reloaded");
    ASSERT_TRUE (OscillatorWavetablePreviews::fillPreview (2, &table, "Mutation", preview, lastKey, revision));
    EXPECT_EQ (revision, 3u);
    EXPECT_EQ (preview.sourceLabel, "Mutation");
    EXPECT_EQ (preview.samples[0], 1.0f);                      // samples clamped to -1..1
    // Works out as 1.5 * 2048 / 4096 = 0.75. Had the clamped value of 1 been used, the result
    // would be 0.5.
    EXPECT_FLOAT_EQ (preview.frameSlope[1], 1.5f * 2048.0f / 4096.0f); // the change from the unclamped frame

    frames.resize (2 * 2048);
    table.loadFrames (frames, "Shorter");
    ASSERT_TRUE (OscillatorWavetablePreviews::fillPreview (2, &table, "Library", preview, lastKey, revision));
    EXPECT_EQ (preview.frameCount, 2);
    EXPECT_FALSE (preview.hasMorphAxis && preview.frameCount < 2);

    revision = std::numeric_limits<std::uint64_t>::max();
    // The table has not changed since the last call, so the key has to be cleared to force the
    // capture that makes the counter overflow.
    lastKey = 0;
    ASSERT_TRUE (OscillatorWavetablePreviews::fillPreview (2, &table, "Library", preview, lastKey, revision));
    EXPECT_EQ (revision, 1u);                                  // the counter wraps to 1, never 0
    EXPECT_EQ (preview.previewRevision, 1u);

    // A set without frames is refused. The key goes back to 0, so the refused table is not
    // remembered as captured.
    const WavetableSet empty;
    EXPECT_FALSE (OscillatorWavetablePreviews::fillPreview (2, &empty, "Library", preview, lastKey, revision));
    EXPECT_EQ (lastKey, 0u);
    EXPECT_EQ (preview.frameCount, 0);
}

//==============================================================================
TEST (WavetableAtlasDataProvider, RealPreviewIsNormalisedAnalysedAndCached)
{
    // Follows one provider through a first build, a repeat and a replaced table. The slope
    // expected of the first frame is that of a full sine: it travels 0 to 1 to -1 to 0, a distance
    // of 4, over the 2047 steps between 2048 samples.
    FakeSource source;
    source.table = basicShapes();
    WavetableAtlasDataProvider provider (source, 1, "OSC1_WT_POSITION");

    WavetableAtlasPreview first, second;
    ASSERT_TRUE (provider.buildPreview (1, first));
    EXPECT_TRUE (first.isUsableRealPreview());
    EXPECT_EQ (first.sourceLabel, "Library");
    EXPECT_GT (first.capturedAtMs, 0.0);
    ASSERT_TRUE (first.analysis.isUsable());
    EXPECT_EQ (first.analysis.atlasClass, (int) AtlasClass::turbulent);
    // The capture's frame-to-frame change is replaced by each frame's own mean slope.
    EXPECT_NEAR (first.frameSlope[0], 4.0 / 2047.0, 1e-4);

    ASSERT_TRUE (provider.buildPreview (1, second));
    // An equal analysis revision shows that the second build reused the stored analysis.
    EXPECT_EQ (second.analysis.analysisRevision, first.analysis.analysisRevision);

    source.table = basicShapes();
    WavetableAtlasPreview third;
    ASSERT_TRUE (provider.buildPreview (1, third));
    // A replaced table moves both counters by exactly one: one new capture, one new analysis.
    EXPECT_EQ (third.previewRevision, first.previewRevision + 1);
    EXPECT_EQ (third.analysis.analysisRevision, first.analysis.analysisRevision + 1);

    // The other oscillator is answered by a fresh provider every time: never a cache hit.
    WavetableAtlasPreview other1, other2;
    ASSERT_TRUE (provider.buildPreview (2, other1));
    ASSERT_TRUE (provider.buildPreview (2, other2));
    EXPECT_EQ (other1.slot, 2);
    EXPECT_EQ (other1.analysis.analysisRevision, 1u);
    EXPECT_EQ (other2.analysis.analysisRevision, 1u);
}

TEST (WavetableAtlasDataProvider, AnOldCaptureIsStaleAndNotAnalysed)
{
    FakeSource source;
    // Captures directly and hands out a backdated copy, because a capture made on request would
    // carry a current time. At 200 ms old, the provider no longer counts it as fresh.
    source.previews.fill (1, basicShapes(), "Library");
    auto old = source.previews.get (1);
    old.capturedAtMs = juce::Time::getMillisecondCounterHiRes() - 200.0;
    source.overridePreview = old;

    WavetableAtlasDataProvider provider (source, 1, "OSC1_WT_POSITION");
    WavetableAtlasPreview p;
    ASSERT_TRUE (provider.buildPreview (1, p));   // an analysis failure is not a build failure
    EXPECT_FALSE (p.fresh);
    EXPECT_EQ (p.analysis.failureReason, (std::uint32_t) AtlasFailureReason::analysisStale);
    EXPECT_EQ (p.analysis.detailText, "stalePreview");
}

TEST (WavetableAtlasDataProvider, ScopeCycleFallsBackToAnAnalyticPreview)
{
    FakeSource source;   // no table: no real frame stack
    source.setScopeSine (256);
    WavetableAtlasDataProvider provider (source, 1, "OSC1_WT_POSITION");

    WavetableAtlasFrame frame;
    ASSERT_TRUE (provider.buildAtlasFrame ({}, frame));
    EXPECT_TRUE (frame.hasPreview);
    EXPECT_TRUE (frame.isAnalyticPreview);

    const auto& p = frame.preview;
    // The single 256-sample cycle is repeated to fill 32 frames, which is why the first and last
    // 256 samples must match.
    EXPECT_EQ (p.frameCount, 32);
    EXPECT_EQ (p.samplesPerFrame, 256);
    EXPECT_FLOAT_EQ (p.confidence, 0.2f);
    EXPECT_EQ (p.sourceLabel, "Analytic Legacy Waveform");
    EXPECT_EQ (p.statusText, "noRealFrameStack");
    EXPECT_EQ (p.analysis.failureReason, (std::uint32_t) AtlasFailureReason::notRealPreview);
    EXPECT_EQ (p.analysis.detailText, "analyticFallback");
    EXPECT_TRUE (std::equal (p.samples.begin(), p.samples.begin() + 256, p.samples.end() - 256));
    EXPECT_NEAR (p.frameRms[31], std::sqrt (0.5), 1e-3);
    // Identical frames do not change from one to the next, hence exactly 0. The mean slope within
    // one of these sine frames would be about 4 / 255, so that measure is not used here.
    EXPECT_EQ (p.frameSlope[5], 0.0f);
    EXPECT_GE (p.buildCostMs, 0.0);

    // Flag 4 (default) keeps the revision while the audio stays; without it every frame is new.
    WavetableAtlasFrame again;
    provider.buildAtlasFrame ({}, again);
    EXPECT_EQ (again.preview.previewRevision, p.previewRevision);

    // Revision 2 switches flag 4 off, and the same scope audio then gets a new preview revision on
    // each build.
    provider.setPresentationFlags (makeAtlasPresentationFlags (2));
    WavetableAtlasFrame a, b;
    provider.buildAtlasFrame ({}, a);
    provider.buildAtlasFrame ({}, b);
    EXPECT_NE (a.preview.previewRevision, b.preview.previewRevision);
}

TEST (WavetableAtlasDataProvider, NothingToShowGivesTheNoDataPreview)
{
    // Neither a table nor scope samples are set, so both the real and the analytic route have
    // nothing to work on.
    FakeSource source;
    WavetableAtlasDataProvider provider (source, 1, "OSC1_WT_POSITION");

    WavetableAtlasFrame frame;
    EXPECT_FALSE (provider.buildAtlasFrame ({}, frame));
    EXPECT_FALSE (frame.hasPreview);
    EXPECT_EQ (frame.fallbackAudio.getNumSamples(), 0);

    WavetableAtlasPreview p;
    // The build fails but still fills in the label and status, so a caller must go by the return
    // value and not by whether the preview has text.
    EXPECT_FALSE (provider.buildPreview (1, p));
    EXPECT_EQ (p.sourceLabel, "No Preview Data");
    EXPECT_EQ (p.statusText, "noPreviewData");
    EXPECT_EQ (p.analysis.detailText, "noPreviewData");
}

TEST (WavetableAtlasDataProvider, SummaryTakesTheCachedAnalysisAndTheMorphPosition)
{
    // The order matters: the first summary has to run before buildPreview, the second after it,
    // since only buildPreview supplies the analysis that changes the class.
    FakeSource source;
    source.table = basicShapes();
    WavetableAtlasDataProvider provider (source, 1, "OSC1_WT_POSITION");

    WavetableBehaviourSummary before;
    ASSERT_TRUE (provider.buildBehaviourSummary (1, before));
    EXPECT_EQ (before.displayClass, (int) AtlasClass::structured);   // nothing analysed yet
    EXPECT_EQ (before.selectedFrame, 2);                              // parameter 0.5 of 4 frames
    EXPECT_EQ (before.selectionSource, 1);
    EXPECT_FLOAT_EQ (before.position01, 0.5f);

    WavetableAtlasPreview p;
    ASSERT_TRUE (provider.buildPreview (1, p));
    source.livePosition = 1.0f;   // the modulated position wins over the parameter

    WavetableBehaviourSummary after;
    ASSERT_TRUE (provider.buildBehaviourSummary (1, after));
    EXPECT_EQ (after.displayClass, (int) AtlasClass::turbulent);
    EXPECT_FLOAT_EQ (after.confidence, p.analysis.confidence);
    // Position 1 selects the last of four frames, index 3, and not an index past the end.
    EXPECT_EQ (after.selectedFrame, 3);
    EXPECT_TRUE (after.trustedMorph);

    source.table.reset();
    WavetableBehaviourSummary none;
    EXPECT_FALSE (provider.buildBehaviourSummary (1, none));
    // Nothing selected is -1, because 0 would name the first frame.
    EXPECT_EQ (none.selectedFrame, -1);
    EXPECT_EQ (none.displayClass, 1);
}

TEST (WavetableAtlasDataProvider, TelemetryMapsDisplayValuesAndMotion)
{
    // The telemetry is a plain array read by index, so these positions must agree with the ones
    // the provider reads.
    FakeSource source;
    source.visual[0] = 0.8f;      // level
    source.visual[1] = -1200.0f;  // pitch
    source.visual[2] = 2000.0f;   // cutoff
    source.visual[8] = 40.0f;     // unison voices
    source.visual[19] = 1.0f;     // onset
    WavetableAtlasDataProvider provider (source, 1, "OSC1_WT_POSITION");

    WavetableAtlasTelemetry t;
    ASSERT_TRUE (provider.buildTelemetry (1, t));
    // Comes from the parameter, as the live position is still NaN.
    EXPECT_FLOAT_EQ (t.values[0], 0.5f);
    EXPECT_FLOAT_EQ (t.values[1], 0.8f);
    EXPECT_NEAR (t.values[6], 2.0 / 3.0, 1e-5);   // 2 of the 3 decades from 20 Hz
    EXPECT_FLOAT_EQ (t.values[13], 1.0f);
    // The 40 voices set above are limited to 16.
    EXPECT_EQ (t.unisonVoices, 16);
    EXPECT_FLOAT_EQ (t.activity, 1.0f);           // the onset flag
    EXPECT_TRUE (t.changed);
    EXPECT_EQ (t.sequence, 1u);
    EXPECT_EQ (t.positionSpeed, 0.0f);            // no earlier telemetry

    ASSERT_TRUE (provider.buildTelemetry (1, t));
    EXPECT_EQ (t.sequence, 2u);

    WavetableAtlasTelemetry other;
    ASSERT_TRUE (provider.buildTelemetry (2, other));
    // Oscillator 2 starts its own sequence at 1, although two builds for oscillator 1 came before.
    EXPECT_EQ (other.sequence, 1u);

    EXPECT_TRUE (WavetableAtlasTelemetry {}.isValid());
    WavetableAtlasTelemetry broken;
    // The default telemetry is valid, so the voice count of 0 alone makes this one fail.
    broken.unisonVoices = 0;
    EXPECT_FALSE (broken.isValid());
}

TEST (WavetableAtlasDataProvider, PresentationFlagsByRevision)
{
    // An unknown revision such as 9 gets the same flags as revision 3. Revision 2 loses flag 4,
    // revision 7 gains flag 9 but not flag 8, and revision 1 has every flag off.
    const std::array<bool, 10> defaults { 1, 1, 1, 1, 1, 1, 0, 0, 0, 0 };
    EXPECT_EQ (makeAtlasPresentationFlags (9), defaults);
    EXPECT_EQ (makeAtlasPresentationFlags (3), defaults);
    EXPECT_FALSE (makeAtlasPresentationFlags (2)[4]);
    EXPECT_TRUE (makeAtlasPresentationFlags (7)[9]);
    EXPECT_FALSE (makeAtlasPresentationFlags (7)[8]);
    EXPECT_EQ (makeAtlasPresentationFlags (1), (std::array<bool, 10> {}));
}
