#pragma once

#include "WavetableAtlasPreview.h"
#include "WavetableRegistry.h"

#include <map>
#include <vector>

/*  Behaviour data: how each registered table behaves across its morph axis.

    A model holds the table's identity, the aggregate atlas features with its display class
    and a brightness estimate, and a curve of per-frame brightness and roughness with a calm
    region and the position where the table turns harsh. The factory precompute derives the
    models of the built-in tables; the product ships them as one JSON document, which the
    patch generator reads and queries by stable id or registry slot.

    Values are floats normalised to 0..1; their JSON keys end in "01". Message thread or a
    worker; never the audio thread.
*/

struct WavetableBehaviourAggregate
{
    float roughness01 = 0.0f;
    float flatness01 = 0.0f;
    float volatility01 = 0.0f;
    float crestFactor01 = 0.0f;
    float entropy01 = 0.0f;
    float centroidJitter01 = 0.0f;
    float frameDeltaEnergy01 = 0.0f;
    float continuity01 = 0.0f;
    float correlationMean01 = 0.0f;
    float correlationMin01 = 0.0f;
    float zeroCrossDensity01 = 0.0f;
    float derivativeEnergy01 = 0.0f;
    float outlierEnergy01 = 0.0f;
    float resolutionAdequacy01 = 0.0f;
    float classMargin01 = 0.0f;
    float shellWorthiness01 = 0.0f;
    std::int32_t displayClass = (std::int32_t) AtlasClass::structured;
    float brightnessProxy01 = 0.0f;
    float brightnessConfidence01 = 0.0f;
    float confidence01 = 0.0f;
    bool available = false;

    bool isValid() const noexcept;
};

struct WavetableBehaviourCurve
{
    std::int32_t points = 0;
    std::vector<float> brightness01;
    std::vector<float> roughness01;
    float calmRegionStart01 = 0.0f;
    float calmRegionEnd01 = 1.0f;
    float dangerOnset01 = 1.0f;
    float curveConfidence01 = 0.0f;
    bool authoritative = false;

    bool isValid() const noexcept;
};

struct WavetableBehaviourModel
{
    std::int32_t slot = 0;              // registry index, at least 1
    juce::String stableId;              // registry id, never empty
    std::int32_t origin = 0;            // WavetableOrigin, 0..4
    WavetableBehaviourAggregate aggregate;
    WavetableBehaviourCurve curve;
    juce::String analysisVersion;

    bool isValid() const noexcept;
};

/** Where a table is calm and where it turns harsh, as fractions of its morph axis. */
struct BehaviourRegions
{
    float calmRegionStart01 = 0.0f;
    float calmRegionEnd01 = 1.0f;
    float dangerOnset01 = 1.0f;
    float regionConfidence = 0.0f;
    bool valid = false;
};

/** Regions of a real, analysed capture from its per-frame roughness and brightness; not valid
    for any other preview.
*/
BehaviourRegions analyseBehaviourRegions (const WavetableAtlasPreview& preview);

/** Regions from per-frame stress values already smoothed (at least two): the longest run at or
    below the 35th percentile, and the first frame after it at or above the 75th.
*/
BehaviourRegions findBehaviourRegions (const std::vector<float>& smoothedStress);

/** The aggregate of an analysis; preview may be null. Brightness comes from the preview's
    frame centroids when it is a usable real capture, else from an estimate of the features.
*/
WavetableBehaviourAggregate buildBehaviourAggregate (const WavetableAtlasAnalysis& analysis,
                                                     const WavetableAtlasPreview* preview);

/** The curve of a usable real capture with valid regions; the default curve otherwise. */
WavetableBehaviourCurve buildBehaviourCurve (const WavetableAtlasPreview& preview, const BehaviourRegions& regions);

WavetableBehaviourModel buildBehaviourModel (const WavetableRegistryEntry& entry, const WavetableAtlasAnalysis& analysis,
                                             const WavetableAtlasPreview* preview, const BehaviourRegions& regions,
                                             const juce::String& analysisVersion);

//==============================================================================
/** A behaviour document: its models in order and their look-ups. */
class WavetableBehaviourData
{
public:
    /** Replaces everything with the document's models. On failure nothing changes and the
        message (also in getLastError) goes to errorOut when given.
    */
    bool loadFromJson (const juce::String& text, juce::String* errorOut = nullptr);

    /** The document of the valid models among these, on one line followed by a line end; an
        empty schema version is written as "1.0.0".
    */
    static juce::String toJsonString (const std::vector<WavetableBehaviourModel>& models,
                                      const juce::String& schemaVersion);

    /** The model of a stable id (trimmed), or null. */
    const WavetableBehaviourModel* findByStableId (const juce::String& stableId) const;

    /** The first model with this registry slot, or null. */
    const WavetableBehaviourModel* findBySlot (int slot) const;

    const std::vector<WavetableBehaviourModel>& getModels() const noexcept { return models; }
    const juce::String& getSchemaVersion() const noexcept { return schemaVersion; }
    const juce::String& getLastError() const noexcept { return lastError; }

private:
    std::vector<WavetableBehaviourModel> models;
    std::map<juce::String, size_t> byStableId;
    std::map<int, size_t> bySlot;
    juce::String schemaVersion;
    juce::String lastError;
};
