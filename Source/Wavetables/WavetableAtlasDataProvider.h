#pragma once

#include "AtlasAnalysis.h"
#include "WavetableAtlasPreview.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

/** The processor's per-oscillator display values, written once per block: 0 amplitude level,
    1 pitch, 2 cutoff in Hz, 3 resonance, 5 FM depth, 6 warp, 7 unison spread, 8 unison voices,
    9..14 LFO phases, 16 change of value 5, 17 change of the mutate amount, 18 change of the
    cutoff x 1e-4, 19 onset flag.
*/
using OscillatorVisualTelemetry = std::array<float, 23>;

/** What the atlas shows about an oscillator's motion, each value 0..1. */
struct WavetableAtlasTelemetry
{
    static constexpr int numValues = 14;

    std::array<float, numValues> values { 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 };
    std::int32_t unisonVoices = 1;
    float positionSpeed = 0.0f;
    float positionAcceleration = 0.0f;
    float valueSpeedA = 0.0f;
    float valueSpeedB = 0.0f;
    float activity = 0.0f;
    std::array<float, 4> auxValues {};
    std::uint64_t sequence = 0;
    bool changed = false;

    bool isValid() const noexcept;
};

/** One frame of the atlas view: the preview, the telemetry and the scope cycle to fall back on. */
struct WavetableAtlasFrame
{
    WavetableAtlasPreview preview;
    WavetableAtlasTelemetry telemetry;
    juce::AudioBuffer<float> fallbackAudio { 1, 0 };
    bool hasPreview = false;
    bool isAnalyticPreview = false;
};

/** The ten presentation flags of a presentation revision. */
std::array<bool, 10> makeAtlasPresentationFlags (int presentationRevision) noexcept;

//==============================================================================
/** What a provider reads from the processor. Implemented by the processor; every call comes
    from the provider's thread (the message thread, or the thread building the processor).
*/
class WavetableAtlasSource
{
public:
    virtual ~WavetableAtlasSource() = default;

    /** The oscillator's (1 or 2) real frame stack; false, with a default preview, when it
        has no table.
    */
    virtual bool getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out) = 0;

    /** The summary of that frame stack; false when there is none or it is not valid. */
    virtual bool getWavetableBehaviourSummary (int oscillator, WavetableBehaviourSummary& out) = 0;

    /** The oscillator's scope cycle as the last block drew it. */
    virtual void copyOscillatorScopeBuffer (int oscillator, juce::AudioBuffer<float>& out) const = 0;

    /** The modulated morph position of the last block; NaN when unknown. */
    virtual float getLiveMorphPosition (int oscillator) const noexcept = 0;

    /** The oscillator's display values of the last block (all zero while no voice plays). */
    virtual OscillatorVisualTelemetry getOscillatorVisualTelemetry (int oscillator) const = 0;

    /** A parameter's value in its own units; none for an unknown id. */
    virtual std::optional<float> getRawParameterValue (const juce::String& parameterId) const = 0;
};

namespace ORVANE::Visualization::Atlas
{
class IWavetableAtlasPreviewProvider
{
public:
    virtual ~IWavetableAtlasPreviewProvider() = default;
    virtual bool buildPreview (int oscillator, WavetableAtlasPreview& out) = 0;
};

class IWavetableAtlasTelemetryProvider
{
public:
    virtual ~IWavetableAtlasTelemetryProvider() = default;
    virtual bool buildTelemetry (int oscillator, WavetableAtlasTelemetry& out) = 0;
};
} // namespace ORVANE::Visualization::Atlas

//==============================================================================
namespace orvane::ui
{
/*  The source of everything the atlas view and the performance page show about one
    oscillator's table: the analysed frame stack, its display telemetry and behaviour summary,
    and whole atlas frames.

    A real preview is captured from the processor, normalised, time-stamped and analysed with
    this provider's cache; without a real frame stack the provider falls back to an analytic
    preview of 32 copies of the oscillator's scope cycle, which is never analysed.

    One provider belongs to one owner on one thread (message thread, or the thread building
    the processor for the factory precompute). Asked about the other oscillator, it answers
    through a temporary provider with empty caches.
*/
class WavetableAtlasDataProvider final : public ORVANE::Visualization::Atlas::IWavetableAtlasPreviewProvider,
                                         public ORVANE::Visualization::Atlas::IWavetableAtlasTelemetryProvider
{
public:
    /** oscillator is clamped to 1..2; positionParameterId names its morph position parameter. */
    WavetableAtlasDataProvider (WavetableAtlasSource& source, int oscillator, juce::String positionParameterId);

    /** A preview of the oscillator's real frame stack, analysed; false (with the no-data
        preview) when there is none.
    */
    bool buildPreview (int oscillator, WavetableAtlasPreview& out) override;

    /** Display telemetry from the processor's display values of the oscillator. */
    bool buildTelemetry (int oscillator, WavetableAtlasTelemetry& out) override;

    bool buildBehaviourSummary (int oscillator, WavetableBehaviourSummary& out);

    /** A whole atlas frame from the oscillator's display values; false when neither a real
        frame stack nor a usable scope cycle exists.
    */
    bool buildAtlasFrame (const OscillatorVisualTelemetry& visualState, WavetableAtlasFrame& frame);

    /** Display telemetry from one record of display values; advances the motion memory. */
    WavetableAtlasTelemetry buildDisplayMetrics (const OscillatorVisualTelemetry& visualState);

    /** The modulated morph position when known, else the parameter's, within 0..1. */
    float currentMorphPosition() const;

    void setPresentationFlags (const std::array<bool, 10>& flags) noexcept { presentationFlags = flags; }
    int getSlot() const noexcept { return slot; }
    const AtlasAnalysisCache& getAnalysisCache() const noexcept { return analysisCache; }

    /** Clears the analysis cache's key, so that the next frame is analysed afresh. */
    void forgetCachedAnalysis() noexcept { analysisCache.previewRevision = analysisCache.contentRevision = 0; }

private:
    static void resetToNoData (WavetableAtlasPreview& out, int slot);
    void normaliseRealPreview (WavetableAtlasPreview& preview) const;
    void stamp (WavetableAtlasPreview& preview) const;
    bool buildAnalyticPreview (const juce::AudioBuffer<float>& audio, WavetableAtlasPreview& out);
    std::unique_ptr<WavetableAtlasDataProvider> makeProviderFor (int oscillator) const;

    WavetableAtlasSource& source;
    int slot;
    juce::String positionParameterId;
    std::array<bool, 10> presentationFlags;

    std::uint64_t telemetrySequence = 0;
    std::uint64_t nextAnalyticRevision = 1;
    std::uint64_t lastAnalyticHash = 0;
    std::uint64_t lastAnalyticRevision = 0;
    AtlasAnalysisCache analysisCache;

    float lastPosition = 0.0f;
    float lastPositionSpeed = 0.0f;
    float lastValueA = 0.0f;
    float lastValueB = 0.0f;
    float lastActivity = 0.0f;
    double lastTelemetrySeconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableAtlasDataProvider)
};
} // namespace orvane::ui
