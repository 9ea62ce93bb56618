#pragma once

#include "WavetableAtlasPreview.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

/*  The atlas analysis: decides from a table's frame stack what kind of table it is.

    The frames are resampled onto at most 64 frames of a power-of-two length 32..256, each
    frame yields nine normalised features (level, peak, crest, crossings, slope energy,
    brightness, spectral flatness and entropy, outliers), neighbouring frames yield their
    correlation and change, and weighted sums of these give the thirteen table features, four
    class scores, the class with its margin and a confidence.

    Runs on the calling thread (message thread, or the thread building the processor for the
    factory precompute); never on the audio thread. Nothing throws: every failure becomes an
    unavailable analysis with its reason.
*/

/** The analysis a provider keeps for the preview it analysed last. */
struct AtlasAnalysisCache
{
    std::uint64_t analysisCounter = 0;
    std::uint64_t previewRevision = 0;
    std::uint64_t contentRevision = 0;
    std::uint64_t identityRevision = 0;
    std::int32_t frameCount = 0;
    std::int32_t samplesPerFrame = 0;
    WavetableAtlasAnalysis analysis;

    bool matches (std::uint64_t preview, std::uint64_t content, std::uint64_t identity, int frames,
                  int samples) const noexcept
    {
        return previewRevision == preview && contentRevision == content && identityRevision == identity
               && frameCount == frames && samplesPerFrame == samples;
    }

    void store (const WavetableAtlasPreview& preview);
};

struct AtlasFrameFeatures
{
    float rms = 0.0f;
    float peak = 0.0f;
    float crest = 0.0f;
    float zeroCrossDensity = 0.0f;
    float derivativeEnergy = 0.0f;
    float brightness = 0.0f;
    float flatness = 0.0f;
    float entropy = 0.0f;
    float outlierRatio = 0.0f;
};

struct AtlasAnalysisBuffer
{
    static constexpr int maxFrames = 64;
    static constexpr int maxFrameLength = 256;
    static constexpr int minFrameLength = 32;

    int frames = 0;                     // F
    int frameLength = 0;                // N
    std::vector<float> samples;         // F x N
    std::vector<AtlasFrameFeatures> features;
    std::vector<float> correlation, delta, brightnessJump, crossingJump, pairVolatility;   // F - 1 each

    const float* frame (int k) const noexcept { return samples.data() + (size_t) k * (size_t) frameLength; }
};

/** Fills the preview's analysis, through the cache when the preview is unchanged. */
void analyseAtlasPreview (AtlasAnalysisCache& cache, WavetableAtlasPreview& preview);

/** Gives the preview an unavailable analysis stamped now for its own revision. */
void markPreviewUnavailable (WavetableAtlasPreview& preview, std::uint32_t reason, const juce::String& detail);

/** Resamples the preview's frames bilinearly onto the analysis grid; false when the preview is
    not valid or has too few frames or samples.
*/
bool buildAtlasAnalysisBuffer (const WavetableAtlasPreview& preview, AtlasAnalysisBuffer& buffer);

/** The nine features of one frame of length n (a power of two, 32..256). The FFT's order must
    be log2 (n) and the window n points long.
*/
AtlasFrameFeatures extractAtlasFrameFeatures (const float* frame, int n, juce::dsp::FFT& fft,
                                              juce::dsp::WindowingFunction<float>& window);

/** Pearson correlation of two frames, negative results as 0; 0.5 when either is constant. */
float atlasFrameCorrelation (const float* a, const float* b, int n) noexcept;

/** Population standard deviation; the fallback for fewer than two values. */
float atlasStdDev (const std::vector<float>& values, float fallback) noexcept;

/** The descriptor words of the winning class, joined with " + ". */
juce::String describeAtlasAnalysis (std::int32_t atlasClass, const WavetableAtlasAnalysis& analysis,
                                    float meanPairVolatility);

/** The four class scores of an analysis's features, in class order, for a given mean pair
    volatility. Exposed for the display and for checking the ranking.
*/
std::array<float, 4> scoreAtlasClasses (const WavetableAtlasAnalysis& analysis, float meanPairVolatility) noexcept;
