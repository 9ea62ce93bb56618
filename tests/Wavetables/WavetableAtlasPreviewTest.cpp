/*
 * Checks the preview data itself: whether its sizes and numbers are consistent, when it counts as
 * real, trusted or stale, and what is derived from it as frame metrics, CSV rows and summaries.
 * Small builders make a good preview or analysis, and most tests then spoil one property at a
 * time, so a failure points to a single condition. No provider or processor takes part, so times
 * and revisions are plain numbers set by hand.
 */
#include "Wavetables/WavetableAtlasPreview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// NaN compares false with both < and >, so a range check that only looks for values outside the
// limits would let it pass.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Builds silent frames stored one after another, so sample j of frame f is at f * samplesPerFrame
// + j. The per-frame vectors stay empty, which validate accepts.
WavetableAtlasPreview previewOf (int frames, int samplesPerFrame)
{
    WavetableAtlasPreview p;
    p.frameCount = frames;
    p.samplesPerFrame = p.sourceSamplesPerFrame = samplesPerFrame;
    p.samples.assign ((size_t) frames * (size_t) samplesPerFrame, 0.0f);
    return p;
}

/** A fresh real capture from the processor, as the provider leaves it. */
WavetableAtlasPreview realPreview (int frames, int samplesPerFrame)
{
    auto p = previewOf (frames, samplesPerFrame);
    p.kind = (int) AtlasPreviewKind::realFrames;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.fresh = p.populated = true;
    // A morph axis needs at least two frames to move between, so a one-frame preview is built
    // without one.
    p.hasMorphAxis = frames > 1;
    p.slot = 1;
    return p;
}

// Leaves failureReason at its default, which the CSV row prints as "none". The numbers set here
// all differ, so a value written to the wrong column changes the expected row.
WavetableAtlasAnalysis usableAnalysis()
{
    WavetableAtlasAnalysis a;
    a.analysisValid = true;
    a.atlasClass = (int) AtlasClass::dense;
    a.confidence = 0.75f;
    a.continuity = 0.5f;
    a.shellWorthiness = 0.25f;
    a.analysisRevision = 7;
    a.sourcePreviewRevision = 12;
    a.analysisCostMs = 1.23456;
    return a;
}
} // namespace

//==============================================================================
TEST (WavetableAtlasPreview, ValidateChecksSizesConfidenceAndTimes)
{
    struct Case
    {
        const char* name;
        std::function<void (WavetableAtlasPreview&)> change;
        bool valid;
    };

    // The base has 4 * 2048 = 8192 samples, so 8191 is one short. A per-frame vector may be empty
    // or hold one value per frame: 4 values pass, 3 do not.
    const Case cases[] = {
        { "4 x 2048 with empty per-frame vectors", [] (auto&) {}, true },
        { "one sample short", [] (auto& p) { p.samples.resize (8191); }, false },
        { "frameRms of 3 values", [] (auto& p) { p.frameRms.assign (3, 0.0f); }, false },
        { "frameCentroid of 4 values", [] (auto& p) { p.frameCentroid.assign (4, 0.5f); }, true },
        { "no frames", [] (auto& p) { p.frameCount = 0; p.samples.clear(); }, false },
        { "confidence 1.5", [] (auto& p) { p.confidence = 1.5f; }, false },
        { "confidence NaN", [] (auto& p) { p.confidence = notANumber; }, false },
        { "ageMs NaN", [] (auto& p) { p.ageMs = notANumber; }, false },
        { "capturedAtMs infinite", [] (auto& p) { p.capturedAtMs = std::numeric_limits<double>::infinity(); }, false },
        { "evaluatedAtMs NaN", [] (auto& p) { p.evaluatedAtMs = notANumber; }, false },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a new preview, so the changes do not add up.
        auto p = previewOf (4, 2048);
        c.change (p);
        EXPECT_EQ (p.validate(), c.valid) << c.name;
    }
}

TEST (WavetableAtlasPreview, UsableRealPreviewNeedsEveryTrustFlag)
{
    // The unchanged preview has to pass first, or the failures below would prove nothing.
    EXPECT_TRUE (realPreview (4, 64).isUsableRealPreview());

    // Each entry breaks one requirement. The second replaces the whole preview, as a single frame
    // also changes the sample count and the morph axis.
    const std::function<void (WavetableAtlasPreview&)> breaks[] = {
        [] (auto& p) { p.kind = (int) AtlasPreviewKind::analyticFallback; },
        [] (auto& p) { p = realPreview (1, 64); },
        [] (auto& p) { p.fromProcessor = false; },
        [] (auto& p) { p.synthetic = true; },
        [] (auto& p) { p.populated = false; },
        [] (auto& p) { p.fresh = false; },
        [] (auto& p) { p.confidence = 0.0f; },
    };

    for (size_t i = 0; i < std::size (breaks); ++i)
    {
        auto p = realPreview (4, 64);
        breaks[i] (p);
        EXPECT_FALSE (p.isUsableRealPreview()) << i;
    }
}

TEST (WavetableAtlasPreview, TrustedAndRealFrameTestsNeedTheirOwnFlags)
{
    // Selects the last of four frames with selection state 2, so that both tests pass before a
    // case changes anything.
    auto selected = [] {
        auto p = realPreview (4, 64);
        p.hasSelectedFrame = true;
        p.selectedFrame = 3;
        p.selectionState = 2;
        return p;
    };

    EXPECT_TRUE (selected().isTrustedRealPreview());
    EXPECT_TRUE (selected().isRealFramePreview());

    struct Case
    {
        const char* name;
        std::function<void (WavetableAtlasPreview&)> change;
        bool trusted, realFrame;
    };

    // The two tests ask for different things. Trust needs a confidence of at least 0.6 and a
    // fresh, populated preview, but no selection. The real-frame test ignores those and needs
    // selection state 2 and a frame within range: index 4 of 4 frames fails. The one-frame case
    // also shrinks the samples and selects frame 0, so the frame count is what fails it.
    const Case cases[] = {
        { "confidence 0.59", [] (auto& p) { p.confidence = 0.59f; }, false, true },
        { "confidence 0.6", [] (auto& p) { p.confidence = 0.6f; }, true, true },
        { "stale", [] (auto& p) { p.fresh = false; }, false, true },
        { "not populated", [] (auto& p) { p.populated = false; }, false, true },
        { "selection demoted", [] (auto& p) { p.selectionState = 1; }, true, false },
        { "selected frame past the end", [] (auto& p) { p.selectedFrame = 4; }, true, false },
        { "no selected frame", [] (auto& p) { p.hasSelectedFrame = false; }, true, false },
        { "one frame", [] (auto& p) { p.frameCount = 1; p.samples.resize (64); p.selectedFrame = 0; }, false, false },
        { "synthesised", [] (auto& p) { p.synthetic = true; }, false, false },
        { "not from the processor", [] (auto& p) { p.fromProcessor = false; }, false, false },
        { "analytic", [] (auto& p) { p.kind = (int) AtlasPreviewKind::analyticFallback; }, false, false },
    };

    for (const auto& c : cases)
    {
        auto p = selected();
        c.change (p);
        EXPECT_EQ (p.isTrustedRealPreview(), c.trusted) << c.name;
        EXPECT_EQ (p.isRealFramePreview(), c.realFrame) << c.name;
    }
}

TEST (WavetableAtlasPreview, FrameMetricsFollowLevelSlopeAndTemporalCentroid)
{
    // Frame 0: a full-scale square (RMS 1, one jump of 2 per frame). Frame 1: silence.
    // Frame 2: a single impulse at the last sample (all weight at the end).
    constexpr int n = 64;
    auto p = previewOf (3, n);
    for (int j = 0; j < n; ++j)
        p.samples[(size_t) j] = j < n / 2 ? 1.0f : -1.0f;
    // Index 3 * 64 - 1 = 191 is the last sample of frame 2.
    p.samples[(size_t) (3 * n - 1)] = 0.5f;
    p.frameSlope = { 0.9f, 0.9f, 0.9f };   // a capture's frame-to-frame change, replaced

    p.recomputeFrameMetrics();

    ASSERT_EQ (p.frameRms.size(), 3u);
    EXPECT_FLOAT_EQ (p.frameRms[0], 1.0f);
    // The single drop from 1 to -1 is spread over 63 steps, about 0.032. The jump from the last
    // sample back to the first is not counted, or the sum would be 4.
    EXPECT_NEAR (p.frameSlope[0], 2.0f / (n - 1), 1e-6);
    EXPECT_NEAR (p.frameCentroid[0], 0.5f, 1e-6);   // |x| uniform over 0..n-1

    EXPECT_EQ (p.frameRms[1], 0.0f);
    EXPECT_EQ (p.frameSlope[1], 0.0f);
    // Silence has no weight to average, so the centroid needs a fixed value in place of 0 / 0.
    EXPECT_EQ (p.frameCentroid[1], 0.5f);           // silence reads as the middle

    // One sample of 0.5 among 64 gives sqrt (0.25 / 64) = 0.0625.
    EXPECT_NEAR (p.frameRms[2], std::sqrt (0.25f / n), 1e-6);
    EXPECT_NEAR (p.frameSlope[2], 0.5f / (n - 1), 1e-6);
    EXPECT_FLOAT_EQ (p.frameCentroid[2], 1.0f);

    // With 127 samples instead of 128 the preview is invalid, and the metrics are left empty
    // rather than read past the end.
    auto invalid = previewOf (2, 64);
    invalid.samples.pop_back();
    invalid.recomputeFrameMetrics();
    EXPECT_TRUE (invalid.frameRms.empty());
}

TEST (WavetableAtlasPreview, StalenessByAgeAndIdentity)
{
    auto p = realPreview (4, 64);
    p.capturedAtMs = 1000.0;
    p.tableIndex = 5;
    p.identityRevision = 9;
    p.contentRevision = 9;

    // The capture at 1000 is 200 ms old here, over the limit of 160. At 1100 it is 100 ms old, so
    // the cases below that differ only in identity are decided by identity alone.
    EXPECT_TRUE (p.isStale (1, 5, 9, 9, 1200.0, 160.0));
    EXPECT_FALSE (p.isStale (1, 5, 9, 9, 1100.0, 160.0));
    EXPECT_FALSE (p.isStale (1, -1, 0, 0, 1100.0, 160.0));   // unknown values do not count
    EXPECT_FALSE (p.isStale (1, 5, 9, 8, 1100.0, 160.0));    // an older content revision asked for

    EXPECT_TRUE (p.isStale (2, 5, 9, 9, 1100.0, 160.0));
    EXPECT_TRUE (p.isStale (1, 6, 9, 9, 1100.0, 160.0));
    EXPECT_TRUE (p.isStale (1, 5, 10, 9, 1100.0, 160.0));
    // Asking for content 10 when the capture holds 9 makes it stale, whereas asking for 8 above
    // does not.
    EXPECT_TRUE (p.isStale (1, 5, 9, 10, 1100.0, 160.0));
    // With a NaN clock the age is NaN too, and "age > limit" would be false, so this has to be
    // caught separately.
    EXPECT_TRUE (p.isStale (1, 5, 9, 9, std::numeric_limits<double>::quiet_NaN(), 160.0));
}

//==============================================================================
TEST (WavetableAtlasAnalysis, NamesOfClassesAndReasons)
{
    // These names also appear in the CSV rows checked below, so renaming one changes the exported
    // text.
    EXPECT_EQ (atlasClassName (0), "HeroSmooth");
    EXPECT_EQ (atlasClassName (3), "Turbulent");
    EXPECT_EQ (atlasClassName (7), "Structured");
    EXPECT_EQ (atlasFailureReasonName (6), "analysisStale");
    EXPECT_EQ (atlasFailureReasonName (9), "featureExtractionFailed");
}

TEST (WavetableAtlasAnalysis, UnavailableAnalysisCarriesReasonAndFixedRow)
{
    // The reason number picks the name in the CSV row, here "silentTable", while the text passed
    // in goes to the detail and the descriptor.
    const auto a = makeUnavailableAtlasAnalysis (4, "lowEnergyTable");
    EXPECT_FALSE (a.isUsable());
    EXPECT_EQ (a.failureReason, 4u);
    EXPECT_EQ (a.detailText, "lowEnergyTable");
    EXPECT_EQ (a.descriptorText, "lowEnergyTable");
    EXPECT_EQ (a.analysisRevision, 0u);
    EXPECT_EQ (a.csvRow, "0,Unavailable,0.00,0.00,silentTable,0,0,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,"
                         "0.00,0.00,0.00,0.00");
    EXPECT_TRUE (makeUnavailableAtlasAnalysis (9, {}).csvRow.startsWith ("0,Unavailable,0.00,0.00,featureExtractionFailed,"));

    const auto header = juce::StringArray::fromTokens (a.csvHeader, ",", {});
    // Header and row must keep the same number of columns. A new column has to be added to the
    // header, to this fixed row and to formatAtlasAnalysisCsvRow.
    EXPECT_EQ (header.size(), 21);
    EXPECT_EQ (juce::StringArray::fromTokens (a.csvRow, ",", {}).size(), 21);
}

TEST (WavetableAtlasAnalysis, CsvRowWritesFourDecimalsAndHidesUnusableClasses)
{
    // The row starts with the usable flag, class, confidence, shell worthiness and reason, then
    // the two revisions, the cost and the continuity. The cost of 1.23456 is rounded to 1.2346.
    const auto usable = usableAnalysis();
    EXPECT_EQ (formatAtlasAnalysisCsvRow (usable),
               "1,Dense,0.7500,0.2500,none,7,12,1.2346,0.5000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,"
               "0.0000,0.0000,0.0000,0.0000,0.0000");

    auto nanConfidence = usable;
    nanConfidence.confidence = notANumber;
    EXPECT_TRUE (formatAtlasAnalysisCsvRow (nanConfidence).startsWith ("0,Unavailable,"));

    // A failure reason hides the class even though analysisValid is still true, but the confidence
    // and the revisions are written as they are.
    auto failed = usable;
    failed.failureReason = 2;
    EXPECT_TRUE (formatAtlasAnalysisCsvRow (failed).startsWith ("0,Unavailable,0.7500,0.2500,insufficientFrames,7,12,"));
}

//==============================================================================
TEST (WavetableBehaviourSummary, SelectionPositionAndTrust)
{
    // Frame 3 of 5 lies at 3 / (5 - 1) = 0.75. The content and identity revisions are left unset,
    // which is what brings in the preview revision 4.
    auto p = realPreview (5, 64);
    p.selectedFrame = 3;
    p.hasSelectedFrame = true;
    p.selectionState = 2;
    p.previewRevision = 4;
    p.analysis = usableAnalysis();

    const auto s = makeBehaviourSummary (p);
    EXPECT_TRUE (s.isValid());
    EXPECT_TRUE (s.hasFrameSelection);
    EXPECT_TRUE (s.selectionExact);
    EXPECT_EQ (s.selectedFrame, 3);
    EXPECT_FLOAT_EQ (s.position01, 0.75f);
    EXPECT_EQ (s.contentRevision, 4u);    // falls back to the preview revision
    EXPECT_EQ (s.identityRevision, 4u);
    EXPECT_EQ (s.displayClass, (int) AtlasClass::dense);
    EXPECT_FLOAT_EQ (s.confidence, 0.75f);
    EXPECT_FLOAT_EQ (s.continuity, 0.5f);
    EXPECT_TRUE (s.trusted);
    EXPECT_TRUE (s.trustedMorph);

    // An unusable analysis gives no values; a selection outside the frames is none.
    p.analysis.failureReason = 5;
    // Five frames end at index 4, so 5 is out of range and is reported as -1, not moved to the
    // last frame.
    p.selectedFrame = 5;
    const auto unusable = makeBehaviourSummary (p);
    EXPECT_EQ (unusable.confidence, 0.0f);
    EXPECT_EQ (unusable.continuity, 0.0f);
    EXPECT_FALSE (unusable.hasFrameSelection);
    EXPECT_EQ (unusable.selectedFrame, -1);

    // Low preview confidence and a single frame are not trusted.
    auto doubtful = realPreview (5, 64);
    // Lies below the 0.6 that trust requires.
    doubtful.confidence = 0.5f;
    EXPECT_FALSE (makeBehaviourSummary (doubtful).trusted);

    auto single = realPreview (1, 64);
    single.selectedFrame = 0;
    single.hasSelectedFrame = true;
    const auto one = makeBehaviourSummary (single);
    // With one frame the divisor frames - 1 would be 0, so the position is fixed at 0. The summary
    // stays valid although it is not trusted.
    EXPECT_EQ (one.position01, 0.0f);
    EXPECT_FALSE (one.trusted);
    EXPECT_TRUE (one.isValid());

    // A default preview has no frames, so there is nothing to summarise.
    EXPECT_FALSE (makeBehaviourSummary (WavetableAtlasPreview {}).isValid());
}
