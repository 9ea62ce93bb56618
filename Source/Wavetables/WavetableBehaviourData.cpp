/*
 * Converts wavetable behaviour data both ways between analysis results, models and JSON. On the
 * building side, per-frame slope and centroid become smoothed stress, stress becomes calm and
 * harsh regions, and buildBehaviourModel joins these with the analysis features. The isValid
 * methods hold the rules that both directions share: toJsonString leaves out models that break
 * them, and loadFromJson refuses a whole document for one such model. The two key tables drive
 * reading, writing and range checks of the aggregate, so a float added there is covered by all
 * three. Loading fills local containers and replaces the members only at the end.
 */
#include "WavetableBehaviourData.h"

#include "Core/JsonText.h"

#include <algorithm>
#include <cmath>

namespace
{
// Passed to parseBounded as the nesting limit. The documents written here need five levels: root
// object, models array, model, curve, and its number array.
constexpr int maxJsonNesting = 16;

// Ties a JSON key to the aggregate member it fills, so that reading, writing and validation can
// loop over one table instead of repeating the names.
struct FloatKey
{
    const char* key;
    float WavetableBehaviourAggregate::*member;
};

// The aggregate's document keys before "displayClass", in document order.
constexpr FloatKey featureKeys[] {
    { "roughness01", &WavetableBehaviourAggregate::roughness01 },
    { "flatness01", &WavetableBehaviourAggregate::flatness01 },
    { "volatility01", &WavetableBehaviourAggregate::volatility01 },
    { "crestFactor01", &WavetableBehaviourAggregate::crestFactor01 },
    { "entropy01", &WavetableBehaviourAggregate::entropy01 },
    { "centroidJitter01", &WavetableBehaviourAggregate::centroidJitter01 },
    { "frameDeltaEnergy01", &WavetableBehaviourAggregate::frameDeltaEnergy01 },
    { "continuity01", &WavetableBehaviourAggregate::continuity01 },
    { "correlationMean01", &WavetableBehaviourAggregate::correlationMean01 },
    { "correlationMin01", &WavetableBehaviourAggregate::correlationMin01 },
    { "zeroCrossDensity01", &WavetableBehaviourAggregate::zeroCrossDensity01 },
    { "derivativeEnergy01", &WavetableBehaviourAggregate::derivativeEnergy01 },
    { "outlierEnergy01", &WavetableBehaviourAggregate::outlierEnergy01 },
    { "resolutionAdequacy01", &WavetableBehaviourAggregate::resolutionAdequacy01 },
    { "classMargin01", &WavetableBehaviourAggregate::classMargin01 },
    { "shellWorthiness01", &WavetableBehaviourAggregate::shellWorthiness01 },
};

// After "displayClass".
constexpr FloatKey estimateKeys[] {
    { "brightnessProxy01", &WavetableBehaviourAggregate::brightnessProxy01 },
    { "brightnessConfidence01", &WavetableBehaviourAggregate::brightnessConfidence01 },
    { "confidence01", &WavetableBehaviourAggregate::confidence01 },
};

// Given to each set of regions that findBehaviourRegions finds. buildBehaviourCurve multiplies it
// by the preview's confidence, so 0.8 there yields 0.8 * 0.85 = 0.68 for the curve.
constexpr float regionConfidence = 0.85f;

// True for an empty vector as well, so callers compare the size with the expected frame count
// separately.
bool allUnit (const std::vector<float>& values) noexcept
{
    return std::all_of (values.begin(), values.end(), [] (float v) { return isUnitInterval (v); });
}

// The sizes must match frameCount exactly, because buildBehaviourCurve copies both vectors whole
// and takes frameCount as the number of points.
bool isRealCaptureWithCurves (const WavetableAtlasPreview& p)
{
    return p.isUsableRealPreview() && p.frameCentroid.size() == (size_t) p.frameCount
           && p.frameSlope.size() == (size_t) p.frameCount && allUnit (p.frameCentroid) && allUnit (p.frameSlope);
}

//==============================================================================
/** A JSON object (an array is not one, although juce::var calls it an object too). */
bool isJsonObject (const juce::var& v) { return v.getDynamicObject() != nullptr && ! v.isArray(); }

/** A member that exists and is not a method. */
bool lookUp (const juce::var& object, const char* key, juce::var& out)
{
    // Presence is tested apart from the value, so a key holding null is found and comes out as
    // void. readCurve relies on this to treat a null curve like a missing one.
    auto* o = object.getDynamicObject();
    if (o == nullptr || ! o->hasProperty (key))
        return false;

    out = o->getProperty (key);
    return ! out.isMethod();
}

// Only presence and finiteness are checked here. The value goes through juce::var's own
// conversion, and the 0..1 range is left to the isValid call of the structure being read.
bool readFiniteFloat (const juce::var& object, const char* key, float& out)
{
    juce::var v;
    if (! lookUp (object, key, v))
        return false;

    out = (float) v;
    return std::isfinite (out);
}

// On a bad element, out keeps the values read so far. That does no harm here, since a failed read
// makes loadFromJson drop the whole model.
bool readFloatArray (const juce::var& object, const char* key, std::vector<float>& out)
{
    juce::var v;
    if (! lookUp (object, key, v) || ! v.isArray())
        return false;

    out.clear();
    for (const auto& element : *v.getArray())
    {
        const auto value = (float) element;
        if (! std::isfinite (value))
            return false;
        out.push_back (value);
    }
    return true;
}

// The slot and origin keys are required outright. A missing stableId becomes an empty string and
// then fails the last test, just like one made of spaces.
bool readIdentity (const juce::var& element, WavetableBehaviourModel& m)
{
    juce::var id, slot, origin;
    if (! lookUp (element, "id", id) || ! isJsonObject (id) || ! lookUp (id, "slot", slot) || ! lookUp (id, "origin", origin))
        return false;

    m.slot = (int) slot;
    m.origin = (int) origin;
    juce::var stableId;
    m.stableId = lookUp (id, "stableId", stableId) ? stableId.toString().trim() : juce::String();
    return m.slot >= 1 && m.stableId.isNotEmpty() && m.origin >= 0 && m.origin <= 4;
}

// All 19 floats must be present, but their order in the document is free because each is looked up
// by key. The ranges are checked at the end by isValid.
bool readAggregate (const juce::var& element, WavetableBehaviourAggregate& a)
{
    juce::var object, displayClass, available;
    if (! lookUp (element, "aggregate", object) || ! isJsonObject (object))
        return false;

    for (const auto& k : featureKeys)
        if (! readFiniteFloat (object, k.key, a.*(k.member)))
            return false;

    for (const auto& k : estimateKeys)
        if (! readFiniteFloat (object, k.key, a.*(k.member)))
            return false;

    if (! lookUp (object, "displayClass", displayClass) || ! lookUp (object, "available", available))
        return false;

    a.displayClass = (int) displayClass;
    a.available = (bool) available;
    return a.isValid();
}

bool readCurve (const juce::var& element, WavetableBehaviourCurve& c)
{
    juce::var object;
    if (! lookUp (element, "curve", object) || object.isVoid())
        return true;   // a model without a curve keeps the default one

    // From here on a curve is present, so it must be complete: a value that is not an object, or a
    // missing key, fails the model instead of falling back to the default.
    juce::var points, authoritative;
    if (! isJsonObject (object) || ! lookUp (object, "points", points) || ! lookUp (object, "authoritative", authoritative))
        return false;

    // The count is taken as stated and not derived from the arrays; isValid below then demands
    // that both arrays have exactly this length.
    c.points = (int) points;
    c.authoritative = (bool) authoritative;

    return readFloatArray (object, "brightness01", c.brightness01) && readFloatArray (object, "roughness01", c.roughness01)
           && readFiniteFloat (object, "calmRegionStart01", c.calmRegionStart01)
           && readFiniteFloat (object, "calmRegionEnd01", c.calmRegionEnd01)
           && readFiniteFloat (object, "dangerOnset01", c.dangerOnset01)
           && readFiniteFloat (object, "curveConfidence01", c.curveConfidence01) && c.isValid();
}

bool readModel (const juce::var& element, WavetableBehaviourModel& m)
{
    if (! isJsonObject (element) || ! readIdentity (element, m) || ! readAggregate (element, m.aggregate)
        || ! readCurve (element, m.curve))
        return false;

    // A missing version is turned into an empty string, which isValid rejects, so the key is
    // required in effect.
    juce::var version;
    m.analysisVersion = lookUp (element, "analysisVersion", version) ? version.toString().trim() : juce::String();
    return m.isValid();
}

// Widens each float to double, the floating-point type that juce::var stores.
juce::var floatArray (const std::vector<float>& values)
{
    juce::Array<juce::var> array;
    array.ensureStorageAllocated ((int) values.size());
    for (const auto v : values)
        array.add ((double) v);
    return array;
}

// The raw DynamicObject pointers are reference counted; wrapping each one in a juce::var takes
// over its ownership. Properties keep the order in which they are set, so the order of these calls
// is the key order of the document.
juce::var modelToVar (const WavetableBehaviourModel& m)
{
    auto* id = new juce::DynamicObject();
    id->setProperty ("slot", m.slot);
    id->setProperty ("stableId", m.stableId.trim());
    id->setProperty ("origin", m.origin);

    auto* aggregate = new juce::DynamicObject();
    for (const auto& k : featureKeys)
        aggregate->setProperty (k.key, (double) (m.aggregate.*(k.member)));
    aggregate->setProperty ("displayClass", m.aggregate.displayClass);
    for (const auto& k : estimateKeys)
        aggregate->setProperty (k.key, (double) (m.aggregate.*(k.member)));
    aggregate->setProperty ("available", m.aggregate.available);

    auto* model = new juce::DynamicObject();
    model->setProperty ("id", juce::var (id));
    model->setProperty ("aggregate", juce::var (aggregate));

    // A curve without points is left out entirely, and readCurve turns the missing key back into a
    // default curve.
    if (m.curve.points > 0)
    {
        auto* curve = new juce::DynamicObject();
        curve->setProperty ("points", m.curve.points);
        curve->setProperty ("brightness01", floatArray (m.curve.brightness01));
        curve->setProperty ("roughness01", floatArray (m.curve.roughness01));
        curve->setProperty ("calmRegionStart01", (double) m.curve.calmRegionStart01);
        curve->setProperty ("calmRegionEnd01", (double) m.curve.calmRegionEnd01);
        curve->setProperty ("dangerOnset01", (double) m.curve.dangerOnset01);
        curve->setProperty ("curveConfidence01", (double) m.curve.curveConfidence01);
        curve->setProperty ("authoritative", m.curve.authoritative);
        model->setProperty ("curve", juce::var (curve));
    }

    model->setProperty ("analysisVersion", m.analysisVersion);
    return juce::var (model);
}
} // namespace

//==============================================================================
bool WavetableBehaviourAggregate::isValid() const noexcept
{
    if (displayClass < 0 || displayClass > 3)
        return false;

    for (const auto& k : featureKeys)
        if (! isUnitInterval (this->*(k.member)))
            return false;

    for (const auto& k : estimateKeys)
        if (! isUnitInterval (this->*(k.member)))
            return false;

    return true;
}

// A curve is either empty, with no values and no authority, or complete. An authoritative curve
// must have a confidence above zero, while a curve with confidence need not be authoritative.
bool WavetableBehaviourCurve::isValid() const noexcept
{
    if (points == 0)
        return brightness01.empty() && roughness01.empty() && ! authoritative;

    // The sign test comes first: a negative count cast to size_t would become a huge number.
    return points > 0 && brightness01.size() == (size_t) points && roughness01.size() == (size_t) points
           && allUnit (brightness01) && allUnit (roughness01) && isUnitInterval (calmRegionStart01)
           && isUnitInterval (calmRegionEnd01) && isUnitInterval (dangerOnset01) && isUnitInterval (curveConfidence01)
           && calmRegionStart01 <= calmRegionEnd01 && (! authoritative || curveConfidence01 > 0.0f);
}

// Decides both what toJsonString writes and what loadFromJson accepts. The strings are trimmed for
// the test only, so text made of spaces counts as empty while the members stay as they are.
bool WavetableBehaviourModel::isValid() const noexcept
{
    return slot >= 1 && stableId.trim().isNotEmpty() && origin >= 0 && origin <= 4 && aggregate.isValid()
           && curve.isValid() && analysisVersion.trim().isNotEmpty();
}

//==============================================================================
BehaviourRegions findBehaviourRegions (const std::vector<float>& smoothed)
{
    BehaviourRegions regions;
    const int n = (int) smoothed.size();
    // With fewer than two values there is no axis to measure, and the span n - 1 used as divisor
    // below would be zero for a single one. The returned default has valid set to false.
    if (n < 2)
        return regions;

    // Sorting works on a copy because the run search below needs the values in frame order.
    auto sorted = smoothed;
    std::sort (sorted.begin(), sorted.end());
    // Picks the value at the nearest rank without interpolating. Ties round to the even index in
    // the default rounding mode: with 7 values, 0.75 * 6 = 4.5 selects index 4.
    const auto percentile = [&sorted, n] (double fraction)
    { return sorted[(size_t) juce::jlimit (0, n - 1, (int) std::nearbyint (fraction * (n - 1)))]; };

    // For 0.2, 0.2, 0.3, 0.6, 0.9 the ranks are 1.4 and 3, rounded to 1 and 3, so low is 0.2 and
    // high is 0.6. Frames 0 and 1 form the calm run and frame 3 is the onset, which gives start 0,
    // end 0.25 and onset 0.75.
    const float low = percentile (0.35), high = percentile (0.75);

    int bestFirst = 0, bestLast = 0, runFirst = -1;
    // Runs one step past the last frame. There calm is false without reading the vector, which
    // closes a run that reaches the end.
    for (int i = 0; i <= n; ++i)
    {
        const bool calm = i < n && smoothed[(size_t) i] <= low + 1.0e-6f;

        if (calm && runFirst < 0)
            runFirst = i;

        if (! calm && runFirst >= 0)
        {
            // Both sides are lengths minus one. The comparison is strict, so of two runs of three
            // frames the earlier one stays.
            if (i - 1 - runFirst > bestLast - bestFirst)
            {
                bestFirst = runFirst;
                bestLast = i - 1;
            }
            runFirst = -1;
        }
    }

    // The last frame stands as the onset when no later frame reaches the high mark, or when the
    // calm run already extends to the end, as it does for constant input.
    int onset = n - 1;
    for (int i = bestLast + 1; i < n; ++i)
        if (smoothed[(size_t) i] >= high - 1.0e-6f)
        {
            onset = i;
            break;
        }

    // Dividing by n - 1 places the first frame at 0 and the last at exactly 1.
    const auto span = (float) (n - 1);
    regions.calmRegionStart01 = (float) bestFirst / span;
    regions.calmRegionEnd01 = (float) bestLast / span;
    regions.dangerOnset01 = (float) onset / span;
    regions.regionConfidence = regionConfidence;
    regions.valid = true;
    return regions;
}

// Returns invalid regions unless the preview passes every condition, among them more than one
// frame and one slope and centroid value per frame, which the indexing below depends on.
BehaviourRegions analyseBehaviourRegions (const WavetableAtlasPreview& p)
{
    if (! (p.validate() && p.kind == (int) AtlasPreviewKind::realFrames && p.frameCount > 1 && p.samplesPerFrame > 0
           && p.fromProcessor && ! p.synthetic && p.frameCentroid.size() == (size_t) p.frameCount
           && p.frameSlope.size() == (size_t) p.frameCount))
        return {};

    const auto n = (size_t) p.frameCount;
    std::vector<float> stress (n);
    // The weights add up to 1, so inputs within 0..1 stay there: slope 0.2 and centroid 0.6 give
    // 0.09 + 0.33 = 0.42.
    for (size_t i = 0; i < n; ++i)
        stress[i] = juce::jlimit (0.0f, 1.0f, 0.45f * p.frameSlope[i] + 0.55f * p.frameCentroid[i]);

    // Starts as a copy so that the first and last frames, which lack a neighbour, keep their raw
    // stress. The loop reads from stress and not from smoothed, or each result would leak into the
    // next. Neighbours 0.2 and 0.4 around 0.6 give (0.2 + 1.2 + 0.4) / 4 = 0.45.
    auto smoothed = stress;
    for (size_t i = 1; i + 1 < n; ++i)
        smoothed[i] = (stress[i - 1] + 2.0f * stress[i] + stress[i + 1]) / 4.0f;

    return findBehaviourRegions (smoothed);
}

WavetableBehaviourAggregate buildBehaviourAggregate (const WavetableAtlasAnalysis& a, const WavetableAtlasPreview* p)
{
    WavetableBehaviourAggregate g;
    g.roughness01 = unitOrZero (a.roughness);
    g.flatness01 = unitOrZero (a.flatness);
    g.volatility01 = unitOrZero (a.volatility);
    g.crestFactor01 = unitOrZero (a.crestFactor);
    g.entropy01 = unitOrZero (a.entropy);
    g.centroidJitter01 = unitOrZero (a.centroidJitter);
    g.frameDeltaEnergy01 = unitOrZero (a.frameDelta);
    g.continuity01 = unitOrZero (a.continuity);
    g.correlationMean01 = unitOrZero (a.correlationMean);
    g.correlationMin01 = unitOrZero (a.correlationMin);
    g.zeroCrossDensity01 = unitOrZero (a.zeroCrossDensity);
    g.derivativeEnergy01 = unitOrZero (a.derivativeEnergy);
    g.outlierEnergy01 = unitOrZero (a.outlierEnergy);
    g.resolutionAdequacy01 = unitOrZero (a.resolutionAdequacy);
    g.classMargin01 = unitOrZero (a.classMargin);
    g.shellWorthiness01 = unitOrZero (a.shellWorthiness);
    // Copied without a range check; a class outside 0..3 is caught later by isValid.
    g.displayClass = a.atlasClass;
    g.confidence01 = unitOrZero (a.confidence);
    // Tests the analysis's own confidence and not the value already passed through unitOrZero. The
    // fallback below reads this flag, so it has to be set first.
    g.available = a.analysisValid && a.failureReason == 0 && isUnitInterval (a.confidence);

    if (p != nullptr && p->isUsableRealPreview() && p->frameCentroid.size() == (size_t) p->frameCount
        && allUnit (p->frameCentroid))
    {
        // Measured brightness is the mean of the frame centroids and gets full confidence: 0.2,
        // 0.4 and 0.6 give 0.4.
        double sum = 0.0;
        for (const auto c : p->frameCentroid)
            sum += unitOrZero (c);
        g.brightnessProxy01 = unitOrZero ((float) (sum / (double) p->frameCount));
        g.brightnessConfidence01 = 1.0f;
    }
    else
    {
        // Estimates brightness from features set above. Zero-cross density 0.5, flatness 0.25 and
        // roughness 0.6 give 0.15 + 0.3 + 0.18 = 0.63.
        g.brightnessProxy01 = unitOrZero (0.3f * (1.0f - g.zeroCrossDensity01) + 0.4f * (1.0f - g.flatness01)
                                          + 0.3f * g.roughness01);
        // Keeps an estimate below 0.5, well apart from the 1 of a measured value: confidence 0.8
        // becomes 0.36. Without a usable analysis it is 0.
        g.brightnessConfidence01 = g.available ? std::min (0.45f * g.confidence01, 0.49f) : 0.0f;
    }

    return g;
}

WavetableBehaviourCurve buildBehaviourCurve (const WavetableAtlasPreview& p, const BehaviourRegions& r)
{
    // The regions arrive as a parameter and may come from any caller, so the rules that
    // WavetableBehaviourCurve::isValid will apply to them are checked again here.
    const bool regionsUsable = r.valid && isUnitInterval (r.calmRegionStart01) && isUnitInterval (r.calmRegionEnd01)
                               && isUnitInterval (r.dangerOnset01) && isUnitInterval (r.regionConfidence)
                               && r.regionConfidence > 0.0f && r.calmRegionStart01 <= r.calmRegionEnd01;

    if (! regionsUsable || ! isRealCaptureWithCurves (p))
        return {};

    WavetableBehaviourCurve c;
    c.points = p.frameCount;
    c.brightness01 = p.frameCentroid;
    c.roughness01 = p.frameSlope;
    c.calmRegionStart01 = r.calmRegionStart01;
    c.calmRegionEnd01 = r.calmRegionEnd01;
    c.dangerOnset01 = r.dangerOnset01;
    c.curveConfidence01 = unitOrZero (p.confidence * r.regionConfidence);
    // Follows from the confidence, which keeps the isValid rule for authoritative curves. A
    // preview with confidence 0 still yields a curve with points, but not an authoritative one.
    c.authoritative = c.curveConfidence01 > 0.0f;
    return c;
}

// Only assembles and does not validate; a model that breaks the rules is dropped later by
// toJsonString. Without a preview the curve stays the empty default, which is valid.
WavetableBehaviourModel buildBehaviourModel (const WavetableRegistryEntry& entry, const WavetableAtlasAnalysis& analysis,
                                             const WavetableAtlasPreview* preview, const BehaviourRegions& regions,
                                             const juce::String& analysisVersion)
{
    WavetableBehaviourModel m;
    m.slot = entry.index;
    m.stableId = entry.id;
    m.origin = (int) entry.origin;
    m.aggregate = buildBehaviourAggregate (analysis, preview);
    if (preview != nullptr)
        m.curve = buildBehaviourCurve (*preview, regions);
    m.analysisVersion = analysisVersion;
    return m;
}

//==============================================================================
juce::String WavetableBehaviourData::toJsonString (const std::vector<WavetableBehaviourModel>& models,
                                                   const juce::String& schemaVersion)
{
    // Invalid models are skipped silently, so the array can be shorter than the input. Duplicate
    // stable ids are not filtered, and loadFromJson refuses a document that contains them, so
    // callers should pass unique ones.
    juce::Array<juce::var> modelArray;
    for (const auto& m : models)
        if (m.isValid())
            modelArray.add (modelToVar (m));

    auto* root = new juce::DynamicObject();
    const auto version = schemaVersion.trim();
    root->setProperty ("schemaVersion", version.isEmpty() ? juce::String ("1.0.0") : version);
    root->setProperty ("models", modelArray);
    // The arguments ask for a single line and at most 15 decimal places.
    return juce::JSON::toString (juce::var (root), true, 15) + "\n";
}

bool WavetableBehaviourData::loadFromJson (const juce::String& text, juce::String* errorOut)
{
    // Records the message in both places and returns false, so each error exit is one return
    // statement. It touches none of the loaded data.
    const auto fail = [this, errorOut] (const juce::String& message)
    {
        lastError = message;
        if (errorOut != nullptr)
            *errorOut = message;
        return false;
    };

    const auto root = orvane::json::parseBounded (text, maxJsonNesting);
    if (! isJsonObject (root))
        return fail ("Wavetable behavior data root is not a JSON object.");

    juce::var version, modelArray;
    // The version only has to be present and not blank; it is stored without being compared with a
    // supported one.
    const auto schema = lookUp (root, "schemaVersion", version) ? version.toString().trim() : juce::String();
    if (schema.isEmpty())
        return fail ("Wavetable behavior data has no schemaVersion.");

    if (! lookUp (root, "models", modelArray) || ! modelArray.isArray())
        return fail ("Wavetable behavior data has no models array.");

    // Everything is collected in locals, so any failure below leaves the previous document and its
    // look-ups intact. The maps hold indices, which stay correct while the vector grows.
    std::vector<WavetableBehaviourModel> loaded;
    std::map<juce::String, size_t> stableIds;
    std::map<int, size_t> slots;
    const auto& elements = *modelArray.getArray();

    for (int i = 0; i < elements.size(); ++i)
    {
        WavetableBehaviourModel m;
        if (! readModel (elements.getReference (i), m))
            return fail ("Invalid wavetable behavior model at index " + juce::String (i) + ".");

        m.stableId = m.stableId.trim();
        // loaded.size() is the index this model is about to get, so both maps must be filled
        // before push_back, which also moves m away.
        if (! stableIds.emplace (m.stableId, loaded.size()).second)
            return fail ("Duplicate wavetable behavior stableId: " + m.stableId);

        // Unlike stable ids, slots may repeat: emplace leaves an existing entry alone, so the
        // first model with a slot is the one found.
        slots.emplace (m.slot, loaded.size());
        loaded.push_back (std::move (m));
    }

    // Nothing can be rejected any more. Replacing the models invalidates pointers that the find
    // methods returned earlier.
    models = std::move (loaded);
    byStableId = std::move (stableIds);
    bySlot = std::move (slots);
    schemaVersion = schema;
    lastError.clear();
    if (errorOut != nullptr)
        errorOut->clear();
    return true;
}

const WavetableBehaviourModel* WavetableBehaviourData::findByStableId (const juce::String& stableId) const
{
    // The keys were trimmed on loading, so the argument is trimmed to match.
    const auto found = byStableId.find (stableId.trim());
    return found != byStableId.end() ? &models[found->second] : nullptr;
}

// The returned pointer refers into the models vector and holds until the next successful load.
const WavetableBehaviourModel* WavetableBehaviourData::findBySlot (int slot) const
{
    const auto found = bySlot.find (slot);
    return found != bySlot.end() ? &models[found->second] : nullptr;
}
