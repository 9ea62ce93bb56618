/*
 * Turns a wavetable preview into numeric features, a class, a confidence figure and display text.
 * analyseAtlasPreview drives the work: it rejects unusable previews, answers an unchanged one from
 * the cache, then resamples the frames onto a fixed grid, measures single frames, compares
 * neighbours, and blends the results into table features and class scores. The steps depend on one
 * another, because the pair values read the frame features, the table features read the pair
 * values, and the scores read the finished table features. Failures leave through
 * markPreviewUnavailable, which replaces the preview's whole analysis, so anything a caller wants
 * to add must be set afterwards.
 */
#include "AtlasAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr float quietRms = 0.018f;
constexpr float quietPeak = 0.05f;

// Infinity is clamped to a limit, but a NaN compares false against both limits and passes through.
// The finite check at the end of analyseAtlasPreview relies on that to notice a broken metric.
float clamp01 (double x) noexcept { return (float) juce::jlimit (0.0, 1.0, x); }

// Milliseconds on JUCE's running counter, not a calendar time. Differences give costs, and stamps
// can be compared within one run of the system.
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

float meanOf (const std::vector<float>& values) noexcept
{
    if (values.empty())
        return 0.0f;
    return (float) (std::accumulate (values.begin(), values.end(), 0.0) / (double) values.size());
}

template <typename Member>
float featureMean (const std::vector<AtlasFrameFeatures>& features, Member member) noexcept
{
    if (features.empty())
        return 0.0f;

    double sum = 0.0;
    for (const auto& f : features)
        sum += f.*member;
    return (float) (sum / (double) features.size());
}

// A triangular score: 1 at the centre, falling to 0 at zero and at twice the centre. With centre
// 0.58, both 0.29 and 0.87 give 0.5. The centre must not be 0, since it is the divisor.
float closeness (float v, float centre) noexcept { return clamp01 (1.0 - std::abs (v - centre) / centre); }

// Gives 2 even for n below 2, so the caller has to test the result against its own minimum. For n
// = 200 the doubling stops at 128, because 256 would exceed it.
int largestPowerOfTwoNotAbove (int n) noexcept
{
    int p = 2;
    while (p * 2 <= n)
        p *= 2;
    return p;
}

float lerp (float a, float b, float t) noexcept { return a + (b - a) * t; }

struct Gates
{
    bool heroSmooth, structured, dense, turbulent;
};

// The first three gates need all their conditions, while the turbulent gate opens on a single one.
// Gates are not exclusive: a table that passes heroSmooth also passes structured, whose limits are
// all looser. An open gate adds a bonus in scoreAtlasClasses and a closed one vetoes nothing, so a
// class can win without its gate.
Gates gatesOf (const WavetableAtlasAnalysis& a) noexcept
{
    return { a.continuity >= 0.72f && a.correlationMean >= 0.74f && a.roughness <= 0.34f && a.zeroCrossDensity <= 0.38f
                 && a.centroidJitter <= 0.28f && a.shellWorthiness >= 0.68f,
             a.continuity >= 0.48f && a.correlationMean >= 0.46f && a.roughness <= 0.62f && a.zeroCrossDensity <= 0.66f
                 && a.shellWorthiness >= 0.42f,
             a.zeroCrossDensity >= 0.58f && a.derivativeEnergy >= 0.54f && a.roughness >= 0.52f && a.continuity >= 0.28f,
             a.continuity < 0.36f || a.correlationMean < 0.34f || a.centroidJitter >= 0.62f || a.outlierEnergy >= 0.6f
                 || a.volatility >= 0.64f };
}

void finishUnavailable (WavetableAtlasPreview& preview)
{
    auto& a = preview.analysis;
    a.sourcePreviewRevision = preview.previewRevision;
    a.analysedAtMs = nowMs();
    // The row is formatted last so that it is built from the stamped analysis. Code that changes
    // the analysis after this must format the row again.
    a.csvRow = formatAtlasAnalysisCsvRow (a);
}
} // namespace

//==============================================================================
void AtlasAnalysisCache::store (const WavetableAtlasPreview& preview)
{
    // The keys and the analysis are copied together, so the preview must already hold its final
    // analysis when this is called. Storing earlier would tie the new revisions to an old result.
    previewRevision = preview.previewRevision;
    contentRevision = preview.contentRevision;
    identityRevision = preview.identityRevision;
    frameCount = preview.frameCount;
    samplesPerFrame = preview.samplesPerFrame;
    analysis = preview.analysis;
}

void markPreviewUnavailable (WavetableAtlasPreview& preview, std::uint32_t reason, const juce::String& detail)
{
    preview.analysis = makeUnavailableAtlasAnalysis (reason, detail);
    finishUnavailable (preview);
}

//==============================================================================
bool buildAtlasAnalysisBuffer (const WavetableAtlasPreview& preview, AtlasAnalysisBuffer& buffer)
{
    if (! preview.validate())
        return false;

    const int frames = std::min (preview.frameCount, AtlasAnalysisBuffer::maxFrames);
    const int n = largestPowerOfTwoNotAbove (std::min (preview.samplesPerFrame, AtlasAnalysisBuffer::maxFrameLength));

    // Two frames are the least that form a neighbouring pair. The length is tested after rounding
    // down to a power of two, so the minimum applies to the grid and not just to the source.
    if (frames <= 1 || n < AtlasAnalysisBuffer::minFrameLength)
        return false;

    buffer.frames = frames;
    buffer.frameLength = n;
    buffer.samples.assign ((size_t) frames * (size_t) n, 0.0f);

    const int sourceFrames = preview.frameCount;
    const int sourceLength = preview.samplesPerFrame;
    const auto at = [&] (int f, int s) { return preview.samples[(size_t) f * (size_t) sourceLength + (size_t) s]; };

    for (int k = 0; k < frames; ++k)
    {
        // Maps the first grid frame to the first source frame and the last to the last. With 100
        // source frames on a 64-frame grid, k = 1 lands at 99 / 63 = 1.571, a blend of 43% frame 1
        // and 57% frame 2. The upper neighbour is held at the last frame so that the end never
        // reads past the stack.
        const double fp = (double) k / (double) std::max (frames - 1, 1) * (double) std::max (sourceFrames - 1, 0);
        const int f0 = juce::jlimit (0, sourceFrames - 1, (int) std::floor (fp));
        const int f1 = std::min (f0 + 1, sourceFrames - 1);
        const auto ft = (float) (fp - f0);

        for (int j = 0; j < n; ++j)
        {
            const double sp = (double) j / (double) std::max (n - 1, 1) * (double) std::max (sourceLength - 1, 0);
            const int s0 = juce::jlimit (0, sourceLength - 1, (int) std::floor (sp));
            const int s1 = std::min (s0 + 1, sourceLength - 1);
            const auto st = (float) (sp - s0);

            const auto a = lerp (at (f0, s0), at (f0, s1), st);
            const auto b = lerp (at (f1, s0), at (f1, s1), st);
            buffer.samples[(size_t) k * (size_t) n + (size_t) j] = juce::jlimit (-1.0f, 1.0f, lerp (a, b, ft));
        }
    }

    // Allocated up front because the later loops write by index. Entry f of a pair vector belongs
    // to frames f and f + 1, hence one entry fewer than there are frames.
    buffer.features.assign ((size_t) frames, {});
    for (auto* pairs : { &buffer.correlation, &buffer.delta, &buffer.brightnessJump, &buffer.crossingJump,
                         &buffer.pairVolatility })
        pairs->assign ((size_t) (frames - 1), 0.0f);

    return true;
}

//==============================================================================
AtlasFrameFeatures extractAtlasFrameFeatures (const float* frame, int n, juce::dsp::FFT& fft,
                                              juce::dsp::WindowingFunction<float>& window)
{
    AtlasFrameFeatures out;

    // A bad pointer, length or transform size yields all-zero features, which the caller would
    // count as a quiet frame.
    if (frame == nullptr || n < AtlasAnalysisBuffer::minFrameLength || fft.getSize() != n)
        return out;

    // JUCE's frequency-only transform works in place and needs room for twice the transform size,
    // so the upper half is scratch space.
    std::vector<float> work ((size_t) (2 * n), 0.0f);
    for (int j = 0; j < n; ++j)
        work[(size_t) j] = juce::jlimit (-1.0f, 1.0f, frame[j]);

    // x points into the work buffer, which the window and the transform overwrite below.
    // Everything measured on the waveform, outliers included, therefore has to be finished before
    // the windowing call.
    const float* x = work.data();
    double squares = 0.0, magnitude = 0.0, weighted = 0.0, slopeEnergy = 0.0;
    float peak = 0.0f;
    int crossings = 0, lastSign = 0;

    for (int j = 0; j < n; ++j)
    {
        const double v = x[j];
        squares += v * v;
        magnitude += std::abs (v);
        weighted += (double) j * std::abs (v);
        peak = std::max (peak, std::abs (x[j]));

        // Samples within 0.0001 of zero have no sign and leave lastSign alone. A run of +, 0, -
        // thus counts as one crossing, and tiny noise around silence counts as none.
        const int sign = x[j] > 1.0e-4f ? 1 : (x[j] < -1.0e-4f ? -1 : 0);
        if (sign != 0)
        {
            if (lastSign != 0 && sign != lastSign)
                ++crossings;
            lastSign = sign;
        }

        if (j > 0)
            slopeEnergy += (v - x[j - 1]) * (v - x[j - 1]);
    }

    const double lastIndex = (double) std::max (n - 1, 1);
    const double rms = std::sqrt (squares / (double) n);
    const double temporalCentroid = magnitude <= 1.0e-9 ? 0.5 : weighted / (lastIndex * magnitude);

    // An outlier must stand well above the frame's own level and also be large in absolute terms.
    // At rms 0.2 the floor of 0.82 decides; at rms 0.4 the limit is 0.88. Above an rms of about
    // 0.455 the limit passes 1, which the clamped samples cannot reach, so a full-scale sine has
    // no outliers.
    const double threshold = std::max (2.2 * rms, 0.82);
    double outlierSum = 0.0;
    for (int j = 0; j < n; ++j)
        if (std::abs (x[j]) >= threshold)
            outlierSum += std::abs (x[j]);

    window.multiplyWithWindowingTable (work.data(), (size_t) n);
    fft.performFrequencyOnlyForwardTransform (work.data());

    const int bins = std::max (n / 2, 2);
    const double binSpan = (double) std::max (bins - 1, 1);
    double s = 0.0, logSum = 0.0, c = 0.0;

    // Starts at 1 to leave out the constant offset and stops before the Nyquist bin. For n = 256
    // this covers bins 1 to 127, so binSpan, 127, is both the number of bins summed and the
    // divisor that brings the top bin to 1.
    for (int k = 1; k < bins; ++k)
    {
        // The floor keeps the logarithm finite for empty bins. It also means a silent frame looks
        // like a perfectly even spectrum, with flatness and entropy near 1 rather than 0.
        const double p = std::max ((double) work[(size_t) k] * (double) work[(size_t) k], 1.0e-12);
        s += p;
        logSum += std::log (p);
        c += ((double) k / binSpan) * p;
    }

    const double spectralCentroid = s <= 1.0e-12 ? 0.5 : c / s;
    // Geometric mean of the bin powers over their arithmetic mean: 1 when all bins are equal, near
    // 0 when a few dominate. Averaging logarithms avoids the underflow a direct product would
    // risk.
    const double flatness = std::exp (logSum / binSpan) / std::max (s / binSpan, 1.0e-12);
    double entropy = 0.0;

    if (s > 1.0e-12)
    {
        for (int k = 1; k < bins; ++k)
        {
            const double q = std::max ((double) work[(size_t) k] * (double) work[(size_t) k], 1.0e-12) / s;
            if (q > 1.0e-12)
                entropy -= q * std::log (q);
        }
        // Dividing by the logarithm of the bin count, the largest entropy possible, makes the
        // value comparable between frame lengths.
        entropy /= std::log ((double) std::max (bins - 1, 2));
    }

    out.rms = clamp01 (rms);
    out.peak = clamp01 (peak);
    // A peak equal to the rms gives 0 and a ratio of 6 or more gives 1. A sine, at about 1.414,
    // gives 0.083. The floor under the rms prevents a division by zero on silence.
    out.crest = clamp01 ((peak / std::max (rms, 1.0e-4) - 1.0) / 5.0);
    out.zeroCrossDensity = clamp01 ((double) crossings / lastIndex);
    // Samples lie in -1..1, so a squared step is at most 4. The divisor is the total for a frame
    // that alternates between -1 and 1, which therefore scores 1.
    out.derivativeEnergy = clamp01 (slopeEnergy / (4.0 * lastIndex));
    // Not purely spectral: 38% comes from where in the frame the magnitude sits, so shifting a
    // waveform in time can change its brightness.
    out.brightness = clamp01 (0.62 * spectralCentroid + 0.38 * (double) clamp01 (temporalCentroid));
    out.flatness = clamp01 (flatness);
    out.entropy = clamp01 (entropy);
    out.outlierRatio = clamp01 (outlierSum / std::max (magnitude, 1.0e-9));
    return out;
}

float atlasFrameCorrelation (const float* a, const float* b, int n) noexcept
{
    if (n < 2)
        return 0.0f;

    double meanA = 0.0, meanB = 0.0;
    for (int i = 0; i < n; ++i)
    {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= n;
    meanB /= n;

    double covariance = 0.0, squaresA = 0.0, squaresB = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double da = a[i] - meanA, db = b[i] - meanB;
        covariance += da * db;
        squaresA += da * da;
        squaresB += db * db;
    }

    // A constant frame has no variance to divide by, so the neutral 0.5 is returned. Two identical
    // silent frames therefore score 0.5, not 1.
    if (squaresA <= 1.0e-12 || squaresB <= 1.0e-12)
        return 0.5f;

    return (float) juce::jlimit (0.0, 1.0, covariance / std::sqrt (squaresA * squaresB));
}

float atlasStdDev (const std::vector<float>& values, float fallback) noexcept
{
    if (values.size() < 2)
        return fallback;

    const double mean = std::accumulate (values.begin(), values.end(), 0.0) / (double) values.size();
    double squares = 0.0;
    for (const auto v : values)
        squares += ((double) v - mean) * ((double) v - mean);
    return (float) std::sqrt (squares / (double) values.size());
}

//==============================================================================
std::array<float, 4> scoreAtlasClasses (const WavetableAtlasAnalysis& a, float meanPairVolatility) noexcept
{
    const auto gates = gatesOf (a);

    // In each of the four sums the weights total 1 before the gate bonus, which keeps the classes
    // comparable. Changing one weight calls for a matching change elsewhere in its sum. A strong
    // score plus its bonus can exceed 1 and is then clamped, so ties at 1 are possible.
    const double hero = 0.27 * a.continuity + 0.20 * a.correlationMean + 0.15 * (1.0 - a.roughness)
                        + 0.10 * (1.0 - a.zeroCrossDensity) + 0.08 * (1.0 - a.centroidJitter)
                        + 0.08 * (1.0 - a.outlierEnergy) + 0.12 * a.shellWorthiness + (gates.heroSmooth ? 0.18 : 0.0);
    const double structured = 0.22 * a.continuity + 0.16 * a.correlationMean + 0.14 * (1.0 - a.roughness)
                              + 0.10 * (1.0 - a.zeroCrossDensity) + 0.08 * (1.0 - a.centroidJitter)
                              + 0.10 * (1.0 - a.flatness) + 0.10 * closeness (a.continuity, 0.58f)
                              + 0.10 * a.shellWorthiness + (gates.structured ? 0.10 : 0.0);
    const double dense = 0.24 * a.zeroCrossDensity + 0.20 * a.derivativeEnergy + 0.16 * a.roughness + 0.10 * a.flatness
                         + 0.10 * a.entropy + 0.08 * a.outlierEnergy + 0.06 * closeness (a.continuity, 0.45f)
                         + 0.06 * a.volatility + (gates.dense ? 0.16 : 0.0);
    const double turbulent = 0.22 * (1.0 - a.continuity) + 0.18 * (1.0 - a.correlationMean) + 0.16 * a.centroidJitter
                             + 0.16 * a.outlierEnergy + 0.14 * a.volatility + 0.08 * meanPairVolatility
                             + 0.06 * a.flatness + (gates.turbulent ? 0.20 : 0.0);

    // The position in this array becomes atlasClass in analyseAtlasPreview, so the order has to
    // agree with the AtlasClass values.
    return { clamp01 (hero), clamp01 (structured), clamp01 (dense), clamp01 (turbulent) };
}

juce::String describeAtlasAnalysis (std::int32_t atlasClass, const WavetableAtlasAnalysis& a, float meanPairVolatility)
{
    juce::StringArray words;
    const auto addIf = [&words] (bool holds, const char* word)
    {
        if (holds)
            words.add (word);
    };

    // The limits repeat those in gatesOf and should move with them; the pair-volatility limit of
    // 0.55 exists only here. Words are tested one by one, so a class that won without its gate
    // still gets whichever words apply.
    switch (atlasClass)
    {
        case (std::int32_t) AtlasClass::heroSmooth:
            addIf (a.continuity >= 0.72f, "high continuity");
            addIf (a.correlationMean >= 0.74f, "strong inter-frame correlation");
            addIf (a.roughness <= 0.34f, "low roughness");
            addIf (a.shellWorthiness >= 0.68f, "shell-worthy silhouette");
            break;
        case (std::int32_t) AtlasClass::structured:
            addIf (a.continuity >= 0.48f, "readable continuity");
            addIf (a.roughness <= 0.62f, "controlled roughness");
            addIf (a.zeroCrossDensity <= 0.66f, "bounded line pressure");
            addIf (a.correlationMean >= 0.46f, "coherent frame progression");
            break;
        case (std::int32_t) AtlasClass::dense:
            addIf (a.zeroCrossDensity >= 0.58f, "high cross density");
            addIf (a.derivativeEnergy >= 0.54f, "elevated derivative energy");
            addIf (a.roughness >= 0.52f, "complex local texture");
            addIf (a.continuity >= 0.28f, "retained macro continuity");
            break;
        case (std::int32_t) AtlasClass::turbulent:
            addIf (a.continuity < 0.36f, "low continuity");
            addIf (a.correlationMean < 0.34f, "weak inter-frame correlation");
            addIf (a.centroidJitter >= 0.62f, "high centroid jitter");
            addIf (a.outlierEnergy >= 0.6f, "bursty outlier energy");
            addIf (meanPairVolatility >= 0.55f, "phase-like discontinuity");
            break;
        default:
            break;
    }

    // Tops up a thin description with general words. The count is tested once, so one class word
    // can be followed by two more, for example with flatness 0.7 and shell worthiness 0.2.
    if (words.size() < 2)
    {
        addIf (a.flatness >= 0.6f, "noise-leaning spectrum");
        addIf (a.shellWorthiness <= 0.32f, "low shell worthiness");
        addIf (a.shellWorthiness >= 0.68f, "stable shell candidate");
    }

    return words.isEmpty() ? juce::String ("feature-complete") : words.joinIntoString (" + ");
}

//==============================================================================
void analyseAtlasPreview (AtlasAnalysisCache& cache, WavetableAtlasPreview& preview)
{
    const auto detailOr = [&preview] (const char* fallback)
    { return preview.statusText.isNotEmpty() ? preview.statusText : juce::String (fallback); };

    // These checks come before the cache lookup because kind and freshness are not part of the
    // cache key: a stale preview with unchanged revisions would otherwise receive the stored
    // result. They also leave the cache untouched, so its last analysis can still serve once the
    // preview is usable again.
    if (preview.kind != (std::int32_t) AtlasPreviewKind::realFrames)
        return markPreviewUnavailable (preview, (std::uint32_t) AtlasFailureReason::notRealPreview, detailOr ("nonRealPreview"));
    if (! preview.fresh)
        return markPreviewUnavailable (preview, (std::uint32_t) AtlasFailureReason::analysisStale, detailOr ("stalePreview"));
    if (preview.frameCount < 2)
        return markPreviewUnavailable (preview, (std::uint32_t) AtlasFailureReason::insufficientFrames, "frameCount<2");
    if (preview.samplesPerFrame < AtlasAnalysisBuffer::minFrameLength)
        return markPreviewUnavailable (preview, (std::uint32_t) AtlasFailureReason::insufficientSamples, "samplesPerFrame<32");

    // A hit returns the stored analysis with its original revision, time and cost, and the counter
    // does not advance. Stored failures are returned the same way. A new cache holds a frame count
    // of 0 and cannot match here, since at least two frames are required by now.
    if (cache.matches (preview.previewRevision, preview.contentRevision, preview.identityRevision, preview.frameCount,
                       preview.samplesPerFrame))
    {
        preview.analysis = cache.analysis;
        return;
    }

    const auto start = nowMs();
    AtlasAnalysisBuffer buffer;

    if (! buildAtlasAnalysisBuffer (preview, buffer))
    {
        markPreviewUnavailable (preview,
                                (std::uint32_t) (preview.frameCount > 1 ? AtlasFailureReason::insufficientSamples
                                                                        : AtlasFailureReason::insufficientFrames),
                                "analysisBufferBuildFailed");
        cache.store (preview);
        return;
    }

    const int frames = buffer.frames, n = buffer.frameLength;
    // One transform and one window serve all frames, since the grid gives them the same length.
    // That length is a power of two, so the logarithm is a whole number.
    juce::dsp::FFT fft (juce::roundToInt (std::log2 (n)));
    juce::dsp::WindowingFunction<float> window ((size_t) n, juce::dsp::WindowingFunction<float>::hann, true);

    int quietFrames = 0;
    float loudestRms = 0.0f, loudestPeak = 0.0f;

    for (int k = 0; k < frames; ++k)
    {
        const auto f = extractAtlasFrameFeatures (buffer.frame (k), n, fft, window);
        buffer.features[(size_t) k] = f;
        quietFrames += f.rms <= quietRms ? 1 : 0;
        loudestRms = std::max (loudestRms, f.rms);
        loudestPeak = std::max (loudestPeak, f.peak);
    }

    const float quietRatio = clamp01 ((double) quietFrames / (double) frames);

    // Both limits must hold for the loudest frame. A lone sample of 0.2 in 256 has an rms of only
    // 0.0125, but its peak exceeds 0.05, so the table is still analysed.
    if (loudestRms <= quietRms && loudestPeak <= quietPeak)
    {
        markPreviewUnavailable (preview, (std::uint32_t) AtlasFailureReason::silentTable, "lowEnergyTable");
        preview.analysis.analysisCostMs = nowMs() - start;
        // The row made inside markPreviewUnavailable predates the cost, so it is formatted again
        // before the result is cached.
        preview.analysis.csvRow = formatAtlasAnalysisCsvRow (preview.analysis);
        cache.store (preview);
        return;
    }

    // Neighbouring frames.
    for (int f = 0; f + 1 < frames; ++f)
    {
        const float* a = buffer.frame (f);
        const float* b = buffer.frame (f + 1);
        const auto& fa = buffer.features[(size_t) f];
        const auto& fb = buffer.features[(size_t) f + 1];

        double squares = 0.0;
        for (int i = 0; i < n; ++i)
            squares += ((double) b[i] - a[i]) * ((double) b[i] - a[i]);

        // Half the rms difference: frames held at -1 and 1 differ by 2 everywhere and give 1.
        const auto delta = clamp01 (std::sqrt (squares / (4.0 * n)));
        const auto correlation = atlasFrameCorrelation (a, b, n);
        const auto brightnessJump = clamp01 (2.0 * std::abs (fb.brightness - fa.brightness));
        const auto crossingJump = clamp01 (2.0 * std::abs (fb.zeroCrossDensity - fa.zeroCrossDensity));
        const auto slopeJump = clamp01 (1.8 * std::abs (fb.derivativeEnergy - fa.derivativeEnergy));

        buffer.delta[(size_t) f] = delta;
        buffer.correlation[(size_t) f] = correlation;
        buffer.brightnessJump[(size_t) f] = brightnessJump;
        buffer.crossingJump[(size_t) f] = crossingJump;
        // The weights total 1, with lost correlation counting most. A correlation of 0.5 and a
        // delta of 0.2 with no other jumps give 0.225 + 0.05 = 0.275.
        buffer.pairVolatility[(size_t) f] = clamp01 (0.45 * (1.0 - correlation) + 0.25 * delta + 0.15 * crossingJump
                                                     + 0.07 * brightnessJump + 0.08 * slopeJump);
    }

    // Aggregates.
    std::vector<float> brightness;
    brightness.reserve ((size_t) frames);
    for (const auto& f : buffer.features)
        brightness.push_back (f.brightness);

    // The deviation of values in 0..1 is at most 0.5, so the gain spreads the useful range;
    // anything above about 0.357 reads as 1.
    const auto brightnessSpread = clamp01 (2.8 * atlasStdDev (brightness, 0.0f));
    const auto meanBrightnessJump = clamp01 (meanOf (buffer.brightnessJump));
    const auto meanCrossingJump = clamp01 (meanOf (buffer.crossingJump));
    const auto meanPairVolatility = clamp01 (meanOf (buffer.pairVolatility));
    const auto frameDelta = clamp01 (meanOf (buffer.delta));
    const auto deltaSpread = clamp01 (atlasStdDev (buffer.delta, 0.0f));

    const bool hasPairs = ! buffer.correlation.empty();
    const auto correlationMean = hasPairs ? clamp01 (meanOf (buffer.correlation)) : 0.5f;
    const auto correlationMin = hasPairs ? clamp01 (*std::min_element (buffer.correlation.begin(), buffer.correlation.end()))
                                         : correlationMean;

    const auto zcd = featureMean (buffer.features, &AtlasFrameFeatures::zeroCrossDensity);
    const auto flatness = featureMean (buffer.features, &AtlasFrameFeatures::flatness);
    const auto crest = featureMean (buffer.features, &AtlasFrameFeatures::crest);
    const auto entropy = featureMean (buffer.features, &AtlasFrameFeatures::entropy);
    const auto outlier = featureMean (buffer.features, &AtlasFrameFeatures::outlierRatio);
    const auto derivative = featureMean (buffer.features, &AtlasFrameFeatures::derivativeEnergy);

    WavetableAtlasAnalysis a;
    a.roughness = clamp01 (0.32 * derivative + 0.22 * zcd + 0.18 * flatness + 0.12 * crest + 0.08 * entropy + 0.08 * outlier);
    a.centroidJitter = clamp01 (0.64 * brightnessSpread + 0.36 * meanBrightnessJump);
    // Needs centroidJitter from the line above. The minimum correlation is weighted separately so
    // that one hard break shows: with 63 pairs, one at 0 and the rest at 1, the mean stays at
    // 0.984, yet the correlation part falls from 0.54 to about 0.354.
    a.continuity = clamp01 (0.18 * correlationMin + 0.36 * correlationMean + 0.16 * (1.0 - frameDelta)
                            + 0.14 * (1.0 - a.centroidJitter) + 0.10 * (1.0 - meanCrossingJump)
                            + 0.06 * (1.0 - meanPairVolatility));
    a.volatility = clamp01 (0.24 * a.centroidJitter + 0.34 * frameDelta + 0.20 * meanPairVolatility + 0.12 * outlier
                            + 0.10 * (1.0 - correlationMean));
    a.flatness = clamp01 (flatness);
    a.zeroCrossDensity = clamp01 (zcd);
    a.outlierEnergy = clamp01 (outlier);
    a.derivativeEnergy = clamp01 (derivative);
    a.crestFactor = clamp01 (crest);
    a.entropy = clamp01 (entropy);
    a.frameDelta = frameDelta;
    a.correlationMean = correlationMean;
    a.correlationMin = correlationMin;
    // Judged on the analysis grid, not the source size. 128 samples by 32 frames is enough for 1;
    // 64 by 16 gives 0.5 * 0.5 = 0.25.
    a.resolutionAdequacy = clamp01 (n / 128.0) * clamp01 (frames / 32.0);
    // Comes last among the features because it reads continuity, roughness, jitter, crossings and
    // outliers from the analysis itself; the scores below then read it in turn.
    a.shellWorthiness = clamp01 (0.34 * a.continuity + 0.24 * correlationMean + 0.14 * (1.0 - a.roughness)
                                 + 0.10 * (1.0 - a.zeroCrossDensity) + 0.08 * (1.0 - a.centroidJitter)
                                 + 0.10 * (1.0 - a.outlierEnergy));

    // Classification: the best score wins; equal scores keep the class order.
    const auto scores = scoreAtlasClasses (a, meanPairVolatility);
    std::array<int, 4> order { 0, 1, 2, 3 };
    std::stable_sort (order.begin(), order.end(), [&scores] (int x, int y) { return scores[(size_t) x] > scores[(size_t) y]; });

    a.atlasClass = order[0];
    // The lead over the runner-up, full at 0.45. Scores of 0.80 and 0.62 give 0.18 / 0.45 = 0.4.
    a.classMargin = clamp01 ((scores[(size_t) order[0]] - scores[(size_t) order[1]]) / 0.45);

    const auto coverage = clamp01 (0.72 * a.resolutionAdequacy + 0.28 * (1.0 - quietRatio));
    const auto spread = clamp01 (2.0 * (correlationMean - correlationMin));
    const auto stability = clamp01 (0.44 * (1.0 - deltaSpread) + 0.28 * (1.0 - spread) + 0.28 * (1.0 - quietRatio));
    // Coverage weighs more than the margin, so a close decision on a well-resolved, steady table
    // still rates well: margin 0.4 with coverage and stability at 1 gives 0.136 + 0.42 + 0.24 =
    // 0.796.
    a.confidence = clamp01 (0.34 * a.classMargin + 0.42 * coverage + 0.24 * stability);

    a.analysisValid = true;
    a.failureReason = 0;
    a.analysisRevision = ++cache.analysisCounter;
    a.sourcePreviewRevision = preview.previewRevision;
    a.analysedAtMs = nowMs();
    a.descriptorText = describeAtlasAnalysis (a.atlasClass, a, meanPairVolatility);
    a.analysisCostMs = nowMs() - start;
    a.csvHeader = atlasAnalysisCsvHeader;
    a.csvRow = formatAtlasAnalysisCsvRow (a);

    const bool allFinite = std::isfinite (a.continuity) && std::isfinite (a.roughness) && std::isfinite (a.flatness)
                           && std::isfinite (a.frameDelta) && std::isfinite (a.zeroCrossDensity)
                           && std::isfinite (a.centroidJitter) && std::isfinite (a.outlierEnergy)
                           && std::isfinite (a.correlationMean) && std::isfinite (a.correlationMin)
                           && std::isfinite (a.derivativeEnergy) && std::isfinite (a.crestFactor)
                           && std::isfinite (a.entropy) && std::isfinite (a.volatility)
                           && std::isfinite (a.shellWorthiness) && std::isfinite (a.confidence);

    if (allFinite)
    {
        preview.analysis = a;
    }
    else
    {
        markPreviewUnavailable (preview, (std::uint32_t) AtlasFailureReason::featureExtractionFailed,
                                "nonFiniteStructureMetric");
        // The failure replaced the analysis and its revision, so a new number is drawn here, the
        // second one in this run. Revisions therefore rise but need not be consecutive.
        preview.analysis.analysisRevision = ++cache.analysisCounter;
        preview.analysis.analysedAtMs = nowMs();
        preview.analysis.analysisCostMs = nowMs() - start;
        preview.analysis.csvRow = formatAtlasAnalysisCsvRow (preview.analysis);
    }

    cache.store (preview);
}
