/*
 * Checks, measures and condenses captures of an oscillator's frame stack, and turns their analysis
 * into text. The validity test comes first: the usable, trusted and exact-frame checks each build
 * on it, and the per-frame measurement leaves a preview that fails it untouched. The summary reads
 * counts, flags and the stored analysis rather than the samples, and takes over features only from
 * a usable analysis. No state is kept between calls, so each result depends on the record and
 * arguments passed in.
 */
#include "WavetableAtlasPreview.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::String fixed4 (double value)
{
    // snprintf cuts the text to 63 characters plus the terminator, so a huge value is shortened
    // instead of overrunning the buffer.
    char text[64];
    std::snprintf (text, sizeof (text), "%.4f", value);
    return text;
}

bool isFiniteUnit (float x) noexcept { return isUnitInterval (x); }

// Empty passes because the per-frame vectors are optional until recomputeFrameMetrics() fills
// them.
bool sizeIsEmptyOr (const std::vector<float>& values, int count) noexcept
{
    return values.empty() || values.size() == (size_t) count;
}
} // namespace

//==============================================================================
juce::String atlasClassName (std::int32_t atlasClass)
{
    switch (atlasClass)
    {
        case (std::int32_t) AtlasClass::heroSmooth: return "HeroSmooth";
        case (std::int32_t) AtlasClass::dense:      return "Dense";
        case (std::int32_t) AtlasClass::turbulent:  return "Turbulent";
        default:                                    return "Structured";
    }
}

juce::String atlasFailureReasonName (std::uint32_t reason)
{
    // Indexed by the numeric reason, so the order must match AtlasFailureReason. Code 6 gives
    // "analysisStale"; 7 is past the end and takes the fallback.
    static const char* const names[] { "none", "notRealPreview", "insufficientFrames", "insufficientSamples",
                                       "silentTable", "featureExtractionFailed", "analysisStale" };
    return reason < std::size (names) ? names[reason] : "featureExtractionFailed";
}

// The column order is shared with formatAtlasAnalysisCsvRow() and the literal row in
// makeUnavailableAtlasAnalysis(); a column added or moved here must change in both.
const char* const atlasAnalysisCsvHeader =
    "analysisValid,class,confidence,shellWorthiness,failureReason,analysisRevision,sourcePreviewRevision,"
    "analysisCostMs,continuity,roughness,flatness,frameDelta,zeroCrossDensity,centroidJitter,outlierEnergy,"
    "correlationMean,correlationMin,derivativeEnergy,crestFactor,entropy,volatility";

bool WavetableAtlasAnalysis::isUsable() const noexcept
{
    return analysisValid && failureReason == 0 && isFiniteUnit (confidence);
}

juce::String formatAtlasAnalysisCsvRow (const WavetableAtlasAnalysis& a)
{
    // Decides only the first two fields; the reason is written as stored. An analysis marked valid
    // with a NaN confidence therefore gives "0,Unavailable" and still the reason "none".
    const auto usable = a.isUsable();
    juce::StringArray fields;
    fields.add (usable ? "1" : "0");
    fields.add (usable ? atlasClassName (a.atlasClass) : juce::String ("Unavailable"));
    fields.add (fixed4 (a.confidence));
    fields.add (fixed4 (a.shellWorthiness));
    fields.add (atlasFailureReasonName (a.failureReason));
    fields.add (juce::String (a.analysisRevision));
    fields.add (juce::String (a.sourcePreviewRevision));

    // The casts give the braced list a single element type, which the loop needs. The order
    // follows the header from analysisCostMs on.
    for (const auto value : { a.analysisCostMs, (double) a.continuity, (double) a.roughness, (double) a.flatness,
                              (double) a.frameDelta, (double) a.zeroCrossDensity, (double) a.centroidJitter,
                              (double) a.outlierEnergy, (double) a.correlationMean, (double) a.correlationMin,
                              (double) a.derivativeEnergy, (double) a.crestFactor, (double) a.entropy,
                              (double) a.volatility })
        fields.add (fixed4 (value));

    return fields.joinIntoString (",");
}

WavetableAtlasAnalysis makeUnavailableAtlasAnalysis (std::uint32_t reason, const juce::String& detail)
{
    WavetableAtlasAnalysis analysis;
    analysis.failureReason = reason;
    analysis.analysisValid = false;
    analysis.descriptorText = detail;
    analysis.detailText = detail;
    analysis.csvHeader = atlasAnalysisCsvHeader;
    // Written as literal text: five leading fields, two zero revisions and fourteen zero values
    // make up the 21 columns of the header.
    analysis.csvRow = "0,Unavailable,0.00,0.00," + atlasFailureReasonName (reason)
                      + ",0,0,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00";
    return analysis;
}

//==============================================================================
bool WavetableAtlasPreview::validate() const noexcept
{
    // Must precede the size check, since a negative count cast to size_t would become a huge
    // number.
    if (frameCount <= 0 || samplesPerFrame <= 0)
        return false;

    // Each count is widened before multiplying, so the product is not computed in 32-bit int.
    if (samples.size() != (size_t) frameCount * (size_t) samplesPerFrame)
        return false;

    if (! (sizeIsEmptyOr (frameRms, frameCount) && sizeIsEmptyOr (frameSlope, frameCount)
           && sizeIsEmptyOr (frameCentroid, frameCount)))
        return false;

    if (! isFiniteUnit (confidence))
        return false;

    return std::isfinite (capturedAtMs) && std::isfinite (buildCostMs) && std::isfinite (stampedAtMs)
           && std::isfinite (ageMs) && std::isfinite (evaluatedAtMs);
}

bool WavetableAtlasPreview::isUsableRealPreview() const noexcept
{
    // Any confidence above zero is enough here: 0.3 is usable, but falls short of the 0.6 that
    // isTrustedRealPreview() asks for.
    return validate() && kind == (std::int32_t) AtlasPreviewKind::realFrames && frameCount > 1 && samplesPerFrame > 0
           && fromProcessor && ! synthetic && populated && fresh && isFiniteUnit (confidence) && confidence > 0.0f;
}

bool WavetableAtlasPreview::isTrustedRealPreview() const noexcept
{
    return validate() && kind == (std::int32_t) AtlasPreviewKind::realFrames && frameCount > 1 && samplesPerFrame > 0
           && fromProcessor && ! synthetic && populated && fresh && confidence >= 0.6f;
}

bool WavetableAtlasPreview::isRealFramePreview() const noexcept
{
    // Neither populated, fresh nor a minimum confidence is required, so an older capture can still
    // report its exact frame.
    return validate() && kind == (std::int32_t) AtlasPreviewKind::realFrames && frameCount > 1 && samplesPerFrame > 0
           && fromProcessor && hasSelectedFrame && ! synthetic && selectionState == 2
           && juce::isPositiveAndBelow (selectedFrame, frameCount);
}

void WavetableAtlasPreview::recomputeFrameMetrics()
{
    if (! validate())
        return;

    const auto count = (size_t) frameCount;
    // A vector of the right size is kept, as the loop below overwrites every element anyway.
    if (frameRms.size() != count)
        frameRms.assign (count, 0.0f);
    if (frameSlope.size() != count)
        frameSlope.assign (count, 0.0f);
    if (frameCentroid.size() != count)
        frameCentroid.assign (count, 0.5f);

    const auto n = (size_t) samplesPerFrame;
    // At least 1, so that a one-sample frame does not divide by zero below.
    const auto lastIndex = (double) std::max<size_t> (n - 1, 1);

    for (size_t f = 0; f < count; ++f)
    {
        const float* x = samples.data() + f * n;
        double squares = 0.0, slope = 0.0, weighted = 0.0, magnitude = 0.0;

        for (size_t j = 0; j < n; ++j)
        {
            const double v = x[j];
            squares += v * v;
            magnitude += std::abs (v);
            weighted += (double) j * std::abs (v);

            if (j > 0)
                slope += std::abs (v - (double) x[j - 1]);
        }

        // For the frame 1, -1, 1, -1 the level is sqrt(4 / 4) = 1, the slope 6 / 3 = 2 is clamped
        // to 1, and the centroid is 6 / (3 x 4) = 0.5.
        frameRms[f] = juce::jlimit (0.0f, 1.0f, (float) std::sqrt (squares / (n < 2 ? 1.0 : (double) n)));
        frameSlope[f] = juce::jlimit (0.0f, 1.0f, (float) (slope / lastIndex));
        // A practically silent frame has no meaningful centroid and would divide by nearly zero,
        // so it gets the middle value.
        frameCentroid[f] = magnitude <= 1.0e-6 ? 0.5f
                                               : juce::jlimit (0.0f, 1.0f, (float) (weighted / (lastIndex * magnitude)));
    }
}

bool WavetableAtlasPreview::isStale (int otherSlot, int otherTableIndex, std::uint64_t identity,
                                     std::uint64_t otherContentRevision, double nowMs, double maxAgeMs) const noexcept
{
    if (otherSlot != slot)
        return true;
    // A negative index or a zero revision means unknown on either side, and skips that comparison
    // instead of making the preview stale.
    if (otherTableIndex >= 0 && tableIndex >= 0 && otherTableIndex != tableIndex)
        return true;
    if (identity != 0 && identityRevision != 0 && identity != identityRevision)
        return true;
    // Only an older revision counts; a preview newer than the caller's revision passes.
    if (otherContentRevision != 0 && contentRevision != 0 && contentRevision < otherContentRevision)
        return true;

    // A capture time ahead of nowMs counts as age 0. With the difference as first argument,
    // std::max hands a NaN through, and the next line then reports it as stale. An age of exactly
    // maxAgeMs is still accepted.
    const auto age = std::max (nowMs - capturedAtMs, 0.0);
    return ! std::isfinite (age) || age > maxAgeMs;
}

//==============================================================================
bool WavetableBehaviourSummary::isValid() const noexcept
{
    // Trust is not required, so a summary of an analytic preview can be valid too.
    return hasFrames && frameCount > 0 && samplesPerFrame > 0 && isFiniteUnit (previewConfidence)
           && isFiniteUnit (position01);
}

WavetableBehaviourSummary makeBehaviourSummary (const WavetableAtlasPreview& p)
{
    WavetableBehaviourSummary s;
    s.hasFrames = p.kind != 0 && p.frameCount > 0 && p.samplesPerFrame > 0;
    s.isRealFrames = p.kind == (std::int32_t) AtlasPreviewKind::realFrames;
    s.isAnalytic = p.kind == (std::int32_t) AtlasPreviewKind::analyticFallback;
    s.populated = p.populated;
    s.fresh = p.fresh;
    s.fromProcessor = p.fromProcessor;
    s.hasMorphAxis = p.hasMorphAxis;
    s.synthetic = p.synthetic;
    s.previewRevision = p.previewRevision;
    s.contentRevision = p.contentRevision != 0 ? p.contentRevision : p.previewRevision;
    // Falls back on the content revision resolved just above, so the order matters: preview
    // revision 7 with both others 0 gives 7 for all three.
    s.identityRevision = p.identityRevision != 0 ? p.identityRevision : s.contentRevision;
    s.sourceToken = p.sourceToken;
    s.slot = p.slot;
    s.frameCount = p.frameCount;
    s.samplesPerFrame = p.samplesPerFrame;
    s.kind = p.kind;

    s.hasFrameSelection = p.hasSelectedFrame && p.selectedFrame >= 0 && p.selectedFrame < p.frameCount;
    s.selectedFrame = s.hasFrameSelection ? p.selectedFrame : -1;
    s.selectionSource = p.selectionState;
    // Frame 3 of 5 gives 3 / 4 = 0.75. A single frame or no selection gives 0, which also avoids
    // dividing by zero.
    s.position01 = s.hasFrameSelection && p.frameCount > 1 ? (float) p.selectedFrame / (float) (p.frameCount - 1) : 0.0f;
    s.selectionExact = s.hasFrames && s.isRealFrames && p.frameCount > 1 && p.fromProcessor && ! p.synthetic
                       && p.selectionState == 2;

    // Copied even when the analysis is not usable, whereas the features below then stay 0.
    s.displayClass = p.analysis.atlasClass;
    s.previewConfidence = unitOrZero (p.confidence);

    if (p.analysis.isUsable())
    {
        const auto& a = p.analysis;
        s.continuity = unitOrZero (a.continuity);
        s.roughness = unitOrZero (a.roughness);
        s.flatness = unitOrZero (a.flatness);
        s.frameDelta = unitOrZero (a.frameDelta);
        s.centroidJitter = unitOrZero (a.centroidJitter);
        s.volatility = unitOrZero (a.volatility);
        s.shellWorthiness = unitOrZero (a.shellWorthiness);
        s.confidence = unitOrZero (a.confidence);
    }

    // Uses the conditions of isTrustedRealPreview() except validate(), so the sizes of the sample
    // and per-frame vectors play no part here.
    s.trusted = s.hasFrames && isFiniteUnit (s.previewConfidence) && isFiniteUnit (s.position01) && s.isRealFrames
                && p.frameCount > 1 && p.fromProcessor && ! p.synthetic && p.populated && p.fresh
                && s.previewConfidence >= 0.6f;
    s.trustedMorph = s.trusted && s.hasMorphAxis;
    return s;
}
