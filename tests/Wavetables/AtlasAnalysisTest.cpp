/*
 * Builds wavetable previews from synthetic frames and checks the measured features, classes,
 * descriptor text and failure reasons against theory or pinned values. Feature tests hand one
 * frame straight to the extractor through featuresOf; analysis tests wrap frames with captureOf
 * and read what analyseAtlasPreview leaves in the preview. The analysed helper makes a new cache
 * for each call, so its run counter starts afresh, while the cache test holds one cache over
 * several calls to see reuse.
 */
#include "Wavetables/AtlasAnalysis.h"
#include "Wavetables/WavetableSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** A fresh real capture from the processor holding the given frames. */
WavetableAtlasPreview captureOf (const std::vector<std::vector<float>>& frames, std::uint64_t revision = 1)
{
    // The frames are laid end to end in one buffer, and the frame length is taken from the first
    // of them, so callers pass frames of equal length. With three frames of 64 samples the buffer
    // holds 192; the size check is tested by breaking that product.
    WavetableAtlasPreview p;
    p.frameCount = (int) frames.size();
    p.samplesPerFrame = p.sourceSamplesPerFrame = frames.empty() ? 0 : (int) frames.front().size();
    for (const auto& f : frames)
        p.samples.insert (p.samples.end(), f.begin(), f.end());
    p.kind = (int) AtlasPreviewKind::realFrames;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.fresh = p.populated = true;
    p.hasMorphAxis = frames.size() > 1;
    p.slot = 1;
    // One number drives all three revisions, so a test can present the same samples as a new
    // capture just by raising it.
    p.previewRevision = p.contentRevision = p.identityRevision = revision;
    return p;
}

std::vector<float> sine (int n, int cycles, float peak = 1.0f)
{
    // The phase starts at 0 and runs through whole cycles, so the frame loops without a jump and
    // its energy sits at the FFT bin numbered like the cycle count. twoPi comes first in the
    // product, which keeps the division by n in double.
    std::vector<float> x ((size_t) n);
    for (int j = 0; j < n; ++j)
        x[(size_t) j] = peak * (float) std::sin (twoPi * cycles * j / n);
    return x;
}

/** A band-limited saw: harmonics 1..harmonics of the given fundamental cycle count, at 1/h. */
std::vector<float> saw (int n, int cycles, int harmonics)
{
    // The highest partial, cycles times harmonics, has to stay below n / 2 or it folds back: 4 *
    // 31 = 124 is under 128 for 256 samples.
    std::vector<float> x ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin (twoPi * h * cycles * j / n) / h;
        x[(size_t) j] = (float) (0.5 * v);
    }
    return x;
}

AtlasFrameFeatures featuresOf (const std::vector<float>& frame)
{
    // The FFT order is log2 of the length, 8 for 256 samples, and the window has the same length.
    // A length that is not a power of two would leave the transform and the frame with different
    // sizes.
    const int n = (int) frame.size();
    juce::dsp::FFT fft (juce::roundToInt (std::log2 (n)));
    juce::dsp::WindowingFunction<float> window ((size_t) n, juce::dsp::WindowingFunction<float>::hann, true);
    return extractAtlasFrameFeatures (frame.data(), n, fft, window);
}

WavetableAtlasPreview analysed (WavetableAtlasPreview p)
{
    // The analysis is written into the by-value copy, so the caller's preview stays unanalysed and
    // the result has to be taken from the return value.
    AtlasAnalysisCache cache;
    analyseAtlasPreview (cache, p);
    return p;
}
} // namespace

//==============================================================================
TEST (AtlasFrameFeatures, SineFollowsTheory)
{
    // Four cycles of a unit sine in 256 samples: a Hann window leaves bins 3, 4, 5 with powers
    // 1/4, 1, 1/4, so the spectral centroid is 4/127 and the entropy that of (1, 4, 1) / 6 over
    // ln 127. Seven sign changes inside the frame; slope energy (2 pi c)^2 / 2N.
    constexpr int n = 256;
    const auto f = featuresOf (sine (n, 4));

    const double temporalCentroid = 128.0 / 255.0;   // |x| is symmetric about sample N/2
    const double spectralCentroid = 4.0 / 127.0;
    // The three powers sum to 1.5, giving shares 1/6, 4/6 and 1/6. That is 0.868 nats, and
    // dividing by ln 127 = 4.844 gives about 0.179, where 1 would be an even spread over 127 bins.
    const double entropy = -(2.0 / 6.0 * std::log (1.0 / 6.0) + 4.0 / 6.0 * std::log (4.0 / 6.0)) / std::log (127.0);

    EXPECT_NEAR (f.rms, std::sqrt (0.5), 1e-4);
    EXPECT_NEAR (f.peak, 1.0, 1e-4);
    // Crest is peak over rms, less 1, divided by 5: (1.4142 - 1) / 5 = 0.083 for a sine.
    EXPECT_NEAR (f.crest, (std::sqrt (2.0) - 1.0) / 5.0, 1e-3);
    EXPECT_NEAR (f.zeroCrossDensity, 7.0 / 255.0, 1e-6);
    // The summed squared steps come to 631.65 / 512 = 1.234. Dividing by 255 gaps and by 4, the
    // square of a step from -1 to 1, leaves about 0.00121, hence the tight tolerance.
    EXPECT_NEAR (f.derivativeEnergy, std::pow (twoPi * 4, 2) / (2.0 * n) / (4.0 * 255.0), 2e-5);
    EXPECT_NEAR (f.brightness, 0.62 * spectralCentroid + 0.38 * temporalCentroid, 2e-3);
    EXPECT_NEAR (f.entropy, entropy, 0.01);
    EXPECT_LT (f.flatness, 1e-3);
    EXPECT_EQ (f.outlierRatio, 0.0f);   // nothing reaches max (2.2 rms, 0.82) = 1.556
}

TEST (AtlasFrameFeatures, SawBrightnessFollowsItsHarmonicWeights)
{
    // Harmonics at bins 4h with power 1/h^2: the spectral centroid is 4/127 times
    // H(31) / sum (1/h^2), about 2.5 times the sine's.
    constexpr int n = 256, harmonics = 31;
    // Weighting bin 4h by 1/h^2 leaves a sum of 4/h, so the harmonic number divided by the sum of
    // squares scales the sine's centroid: 4.027 / 1.613 = 2.50. The partials lie 4 bins apart, so
    // their three-bin Hann peaks do not overlap.
    double harmonic = 0.0, squares = 0.0;
    for (int h = 1; h <= harmonics; ++h)
    {
        harmonic += 1.0 / h;
        squares += 1.0 / ((double) h * h);
    }

    const auto f = featuresOf (saw (n, 4, harmonics));
    const double spectralCentroid = 4.0 / 127.0 * harmonic / squares;
    EXPECT_NEAR (f.brightness, 0.62 * spectralCentroid + 0.38 * (128.0 / 255.0), 3e-3);

    const auto sineFeatures = featuresOf (sine (n, 4));
    // By ideal slopes each of the 31 partials adds 0.25 of the sine's energy, 7.75 times in all,
    // because the 1/h level cancels the h times steeper slope. Steps between samples fall short of
    // the slope near the top of the range, so the bound is 5.
    EXPECT_GT (f.derivativeEnergy, 5.0f * sineFeatures.derivativeEnergy);
    EXPECT_GT (f.entropy, sineFeatures.entropy);
}

TEST (AtlasFrameFeatures, HelpersOnSmallCases)
{
    // b is 2a + 1, so its correlation of 1 shows that gain and offset do not count. The flat frame
    // has no variance to divide by and gets the middle value 0.5, and a length of 1 gives 0.
    const std::vector<float> a { 0.0f, 1.0f, 2.0f, 3.0f }, b { 1.0f, 3.0f, 5.0f, 7.0f }, down { 3.0f, 2.0f, 1.0f, 0.0f };
    const std::vector<float> flat { 0.2f, 0.2f, 0.2f, 0.2f };
    EXPECT_FLOAT_EQ (atlasFrameCorrelation (a.data(), b.data(), 4), 1.0f);
    EXPECT_FLOAT_EQ (atlasFrameCorrelation (a.data(), down.data(), 4), 0.0f);   // -1 reads as 0
    EXPECT_FLOAT_EQ (atlasFrameCorrelation (a.data(), flat.data(), 4), 0.5f);
    EXPECT_FLOAT_EQ (atlasFrameCorrelation (a.data(), b.data(), 1), 0.0f);

    // The deviation is the population form: mean 2, squared distances 1 and 1, root of 2 / 2 = 1.
    // The second argument is the answer when there are too few values to spread.
    EXPECT_FLOAT_EQ (atlasStdDev ({ 1.0f, 3.0f }, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (atlasStdDev ({ 5.0f }, 0.25f), 0.25f);
}

//==============================================================================
TEST (AtlasAnalysis, BasicShapesAreTurbulentWithTheKnownFeatures)
{
    WavetableSet shapes;
    shapes.initBasicShapes();
    const auto p = analysed (captureOf (shapes.frames, 3));
    const auto& a = p.analysis;

    ASSERT_TRUE (a.isUsable()) << a.detailText;
    EXPECT_EQ (a.atlasClass, (int) AtlasClass::turbulent);
    EXPECT_EQ (a.correlationMean, 0.0f);
    EXPECT_EQ (a.correlationMin, 0.0f);
    EXPECT_EQ (a.outlierEnergy, 0.0f);
    EXPECT_FLOAT_EQ (a.resolutionAdequacy, 1.0f / 8.0f);   // N 256 of 128, F 4 of 32
    // These figures are pinned to within 0.02 rather than derived, so a changed weight or
    // threshold in the analysis shows up here.
    EXPECT_NEAR (a.frameDelta, 0.65, 0.02);
    EXPECT_NEAR (a.continuity, 0.32, 0.02);
    EXPECT_NEAR (a.volatility, 0.45, 0.02);
    EXPECT_NEAR (a.shellWorthiness, 0.52, 0.02);
    EXPECT_NEAR (a.classMargin, 0.12, 0.02);
    EXPECT_NEAR (a.confidence, 0.43, 0.02);
    // The two revisions count different things: 3 is the number given to the capture, 1 is the
    // first successful run of a new cache.
    EXPECT_EQ (a.sourcePreviewRevision, 3u);
    EXPECT_EQ (a.analysisRevision, 1u);
    EXPECT_TRUE (a.csvRow.startsWith ("1,Turbulent,"));
    EXPECT_TRUE (a.descriptorText.contains ("low continuity")) << a.descriptorText;
    EXPECT_TRUE (a.descriptorText.contains ("weak inter-frame correlation")) << a.descriptorText;

    const auto scores = scoreAtlasClasses (a, 0.0f);
    EXPECT_NEAR (scores[0], 0.55, 0.03);
    EXPECT_NEAR (scores[1], 0.59, 0.03);
    EXPECT_NEAR (scores[2], 0.09, 0.03);
}

TEST (AtlasAnalysis, IdenticalSineFramesAreSmoothAndContinuous)
{
    const auto frame = sine (2048, 1);
    const auto p = analysed (captureOf ({ frame, frame }));
    const auto& a = p.analysis;

    ASSERT_TRUE (a.isUsable());
    EXPECT_FLOAT_EQ (a.correlationMean, 1.0f);
    EXPECT_EQ (a.frameDelta, 0.0f);
    EXPECT_EQ (a.centroidJitter, 0.0f);
    EXPECT_GT (a.continuity, 0.9f);
    EXPECT_LT (a.roughness, 0.1f);
    // Two classes are ruled out and the choice among the others is left open, so the test does not
    // depend on small shifts in the scores.
    EXPECT_NE (a.atlasClass, (int) AtlasClass::turbulent);
    EXPECT_NE (a.atlasClass, (int) AtlasClass::dense);
}

TEST (AtlasAnalysis, WhiteNoiseIsTurbulentAndFlat)
{
    // The fixed seed gives the same noise on each run, which the statistical tolerances below rely
    // on.
    juce::Random random (1234);
    std::vector<std::vector<float>> frames (64, std::vector<float> (2048));
    for (auto& f : frames)
        for (auto& x : f)
            x = random.nextFloat() * 2.0f - 1.0f;

    // Binding a reference to a member of the returned preview keeps the whole temporary alive
    // until the end of the scope.
    const auto& a = analysed (captureOf (frames)).analysis;
    ASSERT_TRUE (a.isUsable());
    // Resampling 2048 onto 256 by linear reading keeps every 8th sample about independent:
    // crossings at half the samples; exponentially distributed bin powers give a flatness
    // near exp(-0.577) = 0.56.
    EXPECT_NEAR (a.zeroCrossDensity, 0.5, 0.05);
    EXPECT_NEAR (a.flatness, 0.56, 0.1);
    // For exponentially distributed powers the entropy is about ln 127 - 0.423 = 4.42, or 0.91
    // after division by ln 127, so 0.85 leaves room for chance.
    EXPECT_GT (a.entropy, 0.85f);
    EXPECT_LT (a.correlationMean, 0.34f);
    EXPECT_EQ (a.atlasClass, (int) AtlasClass::turbulent);
    EXPECT_FLOAT_EQ (a.resolutionAdequacy, 1.0f);
}

TEST (AtlasAnalysis, FailuresBecomeUnavailableAnalyses)
{
    struct Case
    {
        const char* name;
        std::function<void (WavetableAtlasPreview&)> change;
        AtlasFailureReason reason;
        const char* detail;
    };

    const auto loud = sine (64, 2);
    // Each change spoils a good capture in one respect. A status text given with a non-real kind
    // comes back as the detail. The short frames are loud at 0.5, so their length is what fails;
    // the silent ones hold 0.01, so near silence counts as silence; and the broken one has 191
    // samples where 3 * 64 = 192 are due.
    const Case cases[] = {
        { "analytic", [] (auto& p) { p.kind = 2; p.statusText = "invalidSourceContext"; },
          AtlasFailureReason::notRealPreview, "invalidSourceContext" },
        { "no kind", [] (auto& p) { p.kind = 0; }, AtlasFailureReason::notRealPreview, "nonRealPreview" },
        { "stale", [] (auto& p) { p.fresh = false; }, AtlasFailureReason::analysisStale, "stalePreview" },
        { "one frame", [&] (auto& p) { p = captureOf ({ loud }); }, AtlasFailureReason::insufficientFrames, "frameCount<2" },
        { "31 samples", [] (auto& p) { p = captureOf (std::vector<std::vector<float>> (8, std::vector<float> (31, 0.5f))); },
          AtlasFailureReason::insufficientSamples, "samplesPerFrame<32" },
        { "silent", [] (auto& p) { p = captureOf (std::vector<std::vector<float>> (3, std::vector<float> (64, 0.01f))); },
          AtlasFailureReason::silentTable, "lowEnergyTable" },
        { "broken sizes", [] (auto& p) { p.samples.pop_back(); },
          AtlasFailureReason::insufficientSamples, "analysisBufferBuildFailed" },
    };

    for (const auto& c : cases)
    {
        auto p = captureOf ({ loud, loud, loud }, 5);
        c.change (p);
        // Some changes replace the whole capture and with it the revision, so it is set again for
        // the check that a failure still names its source.
        p.previewRevision = 5;
        const auto& a = analysed (p).analysis;
        EXPECT_FALSE (a.isUsable()) << c.name;
        EXPECT_EQ (a.failureReason, (std::uint32_t) c.reason) << c.name;
        EXPECT_EQ (a.detailText, c.detail) << c.name;
        EXPECT_EQ (a.analysisRevision, 0u) << c.name;
        EXPECT_EQ (a.sourcePreviewRevision, 5u) << c.name;
        EXPECT_TRUE (a.csvRow.startsWith ("0,Unavailable,0.0000,0.0000,")) << c.name << ": " << a.csvRow;
    }
}

TEST (AtlasAnalysis, QuietFramesLowerTheConfidence)
{
    const auto loud = sine (256, 3);
    const std::vector<float> silent (256, 0.0f);

    const auto& allLoud = analysed (captureOf ({ loud, loud, loud, loud })).analysis;
    const auto& oneLoud = analysed (captureOf ({ silent, loud, silent, silent })).analysis;
    ASSERT_TRUE (oneLoud.isUsable());
    EXPECT_LT (oneLoud.confidence, allLoud.confidence);

    // 48 samples a frame are read on 32.
    auto p = captureOf ({ sine (48, 2), sine (48, 3) });
    // A 48-sample frame does not fit a power-of-two transform, so the buffer steps down to 32
    // points rather than up to 64.
    AtlasAnalysisBuffer buffer;
    ASSERT_TRUE (buildAtlasAnalysisBuffer (p, buffer));
    EXPECT_EQ (buffer.frameLength, 32);
    EXPECT_EQ (buffer.frames, 2);
}

TEST (AtlasAnalysis, TheCacheAnswersAnUnchangedPreview)
{
    WavetableSet shapes;
    shapes.initBasicShapes();
    AtlasAnalysisCache cache;

    auto first = captureOf (shapes.frames, 1);
    analyseAtlasPreview (cache, first);
    auto again = captureOf (shapes.frames, 1);
    analyseAtlasPreview (cache, again);
    // Equal times alone could come from two runs within the same millisecond; the unchanged run
    // number shows that the stored result was reused.
    EXPECT_EQ (again.analysis.analysisRevision, first.analysis.analysisRevision);
    EXPECT_EQ (again.analysis.analysedAtMs, first.analysis.analysedAtMs);

    // The samples are the same as before, so the new run comes from the revisions alone: the cache
    // does not compare sample data.
    auto recaptured = captureOf (shapes.frames, 2);
    analyseAtlasPreview (cache, recaptured);
    EXPECT_EQ (recaptured.analysis.analysisRevision, first.analysis.analysisRevision + 1);

    // A silent table is remembered too, and is not counted as a run.
    auto silent = captureOf (std::vector<std::vector<float>> (2, std::vector<float> (64, 0.0f)), 3);
    analyseAtlasPreview (cache, silent);
    // Runs one and two were the first capture and the recapture. The silent table moves the
    // remembered revision to 3 but leaves the count at 2.
    EXPECT_EQ (cache.analysisCounter, 2u);
    EXPECT_EQ (cache.previewRevision, 3u);
}

TEST (AtlasAnalysis, DescriptorsAndTies)
{
    WavetableAtlasAnalysis a;
    a.continuity = 0.8f;
    a.correlationMean = 0.8f;
    a.roughness = 0.1f;
    a.shellWorthiness = 0.9f;
    EXPECT_EQ (describeAtlasAnalysis (0, a, 0.0f),
               "high continuity + strong inter-frame correlation + low roughness + shell-worthy silhouette");

    WavetableAtlasAnalysis plain;
    plain.shellWorthiness = 0.5f;
    plain.zeroCrossDensity = 0.9f;
    EXPECT_EQ (describeAtlasAnalysis (2, plain, 0.0f), "high cross density");
    // Roughness is unchanged since the call above, yet it is now described: the class index passed
    // in takes part in choosing the phrases.
    plain.flatness = 0.7f;
    plain.shellWorthiness = 0.2f;
    EXPECT_EQ (describeAtlasAnalysis (1, plain, 0.0f), "controlled roughness + noise-leaning spectrum + low shell worthiness");
    // Values of 0.5 lie between the low and high wordings, so no phrase applies and the fallback
    // text is returned instead of an empty string.
    WavetableAtlasAnalysis none;
    none.continuity = 0.5f;
    none.correlationMean = 0.5f;
    none.shellWorthiness = 0.5f;
    EXPECT_EQ (describeAtlasAnalysis (3, none, 0.0f), "feature-complete");
}
