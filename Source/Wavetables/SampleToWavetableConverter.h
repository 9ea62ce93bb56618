#pragma once

#include "SampleAsset.h"

#include <cstdint>
#include <vector>

/*  Turns a loaded sample into a wavetable of native 2048-sample frames.

    Single Cycle finds one period of the sound (average magnitude difference over a window in
    the middle of the region), starts it at a rising zero crossing and resamples it to one frame.
    Texture 64 walks through the region and takes 64 single periods at evenly spaced places,
    following the period as it drifts and rotating each frame into phase with the one before,
    so that sweeping the table position morphs smoothly.

    Everything here is a pure function of its arguments: any thread (the conversion worker in
    practice), never the audio thread. No exception leaves convertSampleToWavetable.
*/
namespace ORVANE::Conversion
{

/** Asked between steps whether the conversion is to stop. */
struct ICancelToken
{
    virtual ~ICancelToken() = default;
    virtual bool isCancelled() const = 0;
};

/** Told how far the conversion has come (0..1) and what it is doing. */
struct IProgressSink
{
    virtual ~IProgressSink() = default;
    virtual void setProgress (float progress01, const juce::String& message) = 0;
};

enum class ConversionMode : int
{
    singleCycle = 0,
    texture64 = 1
};

struct SampleToWavetableSettings
{
    int mode = (int) ConversionMode::singleCycle;   // any value but texture64 converts as Single Cycle
    int channelMode = 0;                            // 0 mix, 1 left, 2 right, 3 side
    int textureFlag = 0;                            // 1 with Texture 64; enters only the content hash
    float regionStart01 = 0.0f, regionEnd01 = 1.0f;
    int frameSize = 2048;
    int textureFrameCount = 64;                     // below 1 means 64, above 128 means 128
    float targetPeak = 0.94406086f;                 // -0.5 dBFS
    float silenceThreshold = 0.00001f;
    int edgeFadeSamples = 16;
    int phaseSearchSamples = 256;                   // negative: no phase alignment
};

/** Result codes of a conversion. */
namespace ConversionCode
{
    inline constexpr int ok = 0;
    inline constexpr int notUsable = 3;         // unusable or too quiet
    inline constexpr int tooFewChannels = 4;
    inline constexpr int tooShort = 5;
    inline constexpr int regionTooShort = 6;
    inline constexpr int outOfMemory = 8;
    inline constexpr int cancelled = 9;
    inline constexpr int internalError = 10;
}

struct SampleToWavetableConverterOutput
{
    int code = ConversionCode::internalError;
    juce::String message;
    std::vector<float> samples;                 // frameCount x frameSize, frame after frame
    juce::String contentHash;                   // of the final samples
    juce::String sourceSampleHash, displayName, sourceDisplayName, modeName;
    int frameSize = 2048;
    int frameCount = 0;
    float regionStart01 = 0.0f, regionEnd01 = 1.0f;
    double sourceSampleRate = 44100.0;
    int sourceNumChannels = 0;
    juce::int64 sourceLengthSamples = 0;
};

/** Converts asset with settings; cancel and progress may be null. */
SampleToWavetableConverterOutput convertSampleToWavetable (const ORVANE::Sampling::SampleAsset& asset,
                                                           const SampleToWavetableSettings& settings,
                                                           const ICancelToken* cancel = nullptr,
                                                           IProgressSink* progress = nullptr);

//==============================================================================
// The building blocks, each a pure function.

/** Sample indices into the mono source: start inclusive, end exclusive. */
struct SampleRegion
{
    int64_t start = 0, end = 0;
    int64_t length() const noexcept { return end - start; }
};

struct PeriodEstimate
{
    double periodSamples = 0.0;     // 0 when nothing was found
    float confidence = 0.0f;        // 0..1
};

std::vector<float> mixSampleToMono (const ORVANE::Sampling::SampleAsset& asset, int channelMode);
void removeDcOffset (std::vector<float>& values);
float sampleCatmullRom (const std::vector<float>& source, double position);
std::vector<float> resampleCycle (const std::vector<float>& source, double startPosition, double length, int count);
int64_t findRisingZeroCrossing (const std::vector<float>& source, int64_t position, double period, SampleRegion region);
double rootNotePeriodHint (const ORVANE::Sampling::SampleAsset& asset);
PeriodEstimate estimatePeriod (const std::vector<float>& source, SampleRegion region, double sampleRate, double hint);
void conditionCycle (std::vector<float>& cycle, const SampleToWavetableSettings& settings);
juce::String baseNameWithoutExtension (const juce::String& name);
void fillConverterOutputInfo (SampleToWavetableConverterOutput& output, const ORVANE::Sampling::SampleAsset& asset,
                              const SampleToWavetableSettings& settings, int frameCount);

SampleToWavetableConverterOutput convertSingleCycle (const std::vector<float>& mono, const ORVANE::Sampling::SampleAsset& asset,
                                                     SampleRegion region, const SampleToWavetableSettings& settings,
                                                     const ICancelToken* cancel, IProgressSink* progress);
SampleToWavetableConverterOutput convertTexture64 (const std::vector<float>& mono, const ORVANE::Sampling::SampleAsset& asset,
                                                   SampleRegion region, const SampleToWavetableSettings& settings,
                                                   const ICancelToken* cancel, IProgressSink* progress);

} // namespace ORVANE::Conversion
