#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/*  The atlas records.

    A WavetableAtlasPreview is one capture of an oscillator's frame stack, prepared for the
    atlas analysis, with the analysis that belongs to it. A WavetableAtlasAnalysis is what the
    analysis found (class, confidence, thirteen features, descriptors and a CSV line), and a
    WavetableBehaviourSummary the compact view of both that the performance page reads.

    All three are plain values. Every feature, score and confidence in them is normalised to
    0..1. They are built and read off the audio thread.
*/

//==============================================================================
/** Classes of the atlas analysis. */
enum class AtlasClass : std::int32_t
{
    heroSmooth = 0,
    structured = 1,
    dense = 2,
    turbulent = 3
};

/** Why an analysis is not usable. */
enum class AtlasFailureReason : std::uint32_t
{
    none = 0,
    notRealPreview = 1,
    insufficientFrames = 2,
    insufficientSamples = 3,
    silentTable = 4,
    featureExtractionFailed = 5,
    analysisStale = 6
};

/** "HeroSmooth", "Structured", "Dense" or "Turbulent"; any other code is "Structured". */
juce::String atlasClassName (std::int32_t atlasClass);

/** "none", "notRealPreview", ... "analysisStale"; any other code is "featureExtractionFailed". */
juce::String atlasFailureReasonName (std::uint32_t reason);

//==============================================================================
struct WavetableAtlasAnalysis
{
    std::int32_t atlasClass = (std::int32_t) AtlasClass::structured;
    float continuity = 0.0f;
    float roughness = 0.0f;
    float flatness = 0.0f;
    float frameDelta = 0.0f;
    float zeroCrossDensity = 0.0f;
    float centroidJitter = 0.0f;
    float outlierEnergy = 0.0f;
    float correlationMean = 0.0f;
    float correlationMin = 0.0f;
    float derivativeEnergy = 0.0f;
    float crestFactor = 0.0f;
    float entropy = 0.0f;
    float volatility = 0.0f;
    float shellWorthiness = 0.0f;
    float confidence = 0.0f;
    float resolutionAdequacy = 0.0f;
    float classMargin = 0.0f;
    bool analysisValid = false;
    std::uint32_t failureReason = 0;
    std::uint64_t analysisRevision = 0;
    std::uint64_t sourcePreviewRevision = 0;
    double analysedAtMs = 0.0;
    double analysisCostMs = 0.0;
    juce::String descriptorText;
    juce::String detailText;
    juce::String csvHeader;
    juce::String csvRow;

    /** Valid, no failure reason, and a finite confidence within 0..1. */
    bool isUsable() const noexcept;
};

/** The CSV header line of an analysis. */
extern const char* const atlasAnalysisCsvHeader;

/** The 21-field CSV value line: usable flag, class name (or "Unavailable"), confidence, shell
    worthiness, reason name, the two revisions, then the cost and the thirteen features, every
    real number with 4 decimals.
*/
juce::String formatAtlasAnalysisCsvRow (const WavetableAtlasAnalysis& analysis);

/** A default analysis that carries a failure reason and its detail word. */
WavetableAtlasAnalysis makeUnavailableAtlasAnalysis (std::uint32_t reason, const juce::String& detail);

//==============================================================================
/** Where a preview's frames came from. */
enum class AtlasPreviewKind : std::int32_t
{
    none = 0,
    realFrames = 1,
    analyticFallback = 2
};

struct WavetableAtlasPreview
{
    std::uint64_t previewRevision = 0;
    std::uint64_t contentRevision = 0;      // 0: same as previewRevision
    std::uint64_t sourceToken = 0;          // 0: 1
    std::uint64_t identityRevision = 0;     // 0: same as contentRevision
    std::int32_t frameCount = 0;
    std::int32_t sourceSamplesPerFrame = 0;
    std::int32_t samplesPerFrame = 0;
    std::int32_t tableIndex = -1;
    std::int32_t sourceEngine = -1; // the oscillator's engine type when classified; -1 unknown
    std::int32_t selectedFrame = -1;
    double capturedAtMs = 0.0;
    double buildCostMs = 0.0;
    double stampedAtMs = 0.0;
    double ageMs = 0.0;
    double evaluatedAtMs = 0.0;             // when the atlas last classified it
    std::vector<float> samples;             // frameCount x samplesPerFrame, frame after frame
    std::vector<float> frameRms;            // empty or frameCount long
    std::vector<float> frameSlope;
    std::vector<float> frameCentroid;
    std::int32_t kind = (std::int32_t) AtlasPreviewKind::none;
    float confidence = 0.0f;
    bool hasRealFrames = false;
    bool isAnalytic = false;
    std::int32_t slot = 0;
    juce::String sourceLabel;
    bool fromProcessor = false;
    bool hasSelectedFrame = false;
    bool synthetic = false;
    bool hasMorphAxis = false;
    bool fresh = false;
    bool populated = false;
    std::int32_t selectionState = 0;        // 0 none, 2 exact
    juce::String statusText;
    WavetableAtlasAnalysis analysis;

    /** Counts positive, samples and per-frame vectors sized to them, confidence within 0..1 and
        the time values finite.
    */
    bool validate() const noexcept;

    /** A valid, fresh, populated real capture of more than one frame from the processor. */
    bool isUsableRealPreview() const noexcept;

    /** A valid real capture of more than one frame from the processor, not synthesised,
        populated and fresh, with a confidence of at least 0.6: one the atlas may build a shell on.
    */
    bool isTrustedRealPreview() const noexcept;

    /** A valid real capture of more than one frame from the processor, not synthesised, whose
        selected frame is exact and lies inside the stack.
    */
    bool isRealFramePreview() const noexcept;

    /** Sizes the per-frame vectors and recomputes level, roughness (mean absolute slope) and
        brightness (temporal centroid) of every frame. Only for a valid preview.
    */
    void recomputeFrameMetrics();

    /** True when the preview no longer describes the given source: another slot, another table
        index or identity, an older content revision, or an age above maxAgeMs.
    */
    bool isStale (int slot, int tableIndex, std::uint64_t identity, std::uint64_t contentRevision,
                  double nowMs, double maxAgeMs) const noexcept;
};

//==============================================================================
struct WavetableBehaviourSummary
{
    bool hasFrames = false;
    bool isRealFrames = false;
    bool isAnalytic = false;
    bool populated = false;
    bool fresh = false;
    bool fromProcessor = false;
    bool hasMorphAxis = false;
    bool synthetic = false;
    std::uint64_t previewRevision = 0;
    std::uint64_t contentRevision = 0;
    std::uint64_t identityRevision = 0;
    std::uint64_t sourceToken = 0;
    std::int32_t slot = 0;
    std::int32_t frameCount = 0;
    std::int32_t samplesPerFrame = 0;
    std::int32_t kind = 0;
    bool hasFrameSelection = false;
    bool selectionExact = false;
    std::int32_t selectedFrame = -1;
    std::int32_t selectionSource = 0;       // 0 none, 1 from the morph position, 2 exact
    float position01 = 0.0f;
    std::int32_t displayClass = (std::int32_t) AtlasClass::structured;
    float previewConfidence = 0.0f;
    float continuity = 0.0f;
    float roughness = 0.0f;
    float flatness = 0.0f;
    float frameDelta = 0.0f;
    float centroidJitter = 0.0f;
    float volatility = 0.0f;
    float shellWorthiness = 0.0f;
    float confidence = 0.0f;
    bool trusted = false;
    bool trustedMorph = false;

    bool isValid() const noexcept;
};

WavetableBehaviourSummary makeBehaviourSummary (const WavetableAtlasPreview& preview);

/** 0 for a non-finite value, else the value clamped to 0..1. */
inline float unitOrZero (float x) noexcept
{
    return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
}

/** True for a finite value within 0..1. */
inline bool isUnitInterval (float x) noexcept
{
    return std::isfinite (x) && x >= 0.0f && x <= 1.0f;
}
