/*
 * Follows a wavetable from its frames to its stored behaviour: smoothed values give a calm region
 * and a danger onset, these and the atlas analysis build a model, and models go to JSON and back.
 * basicShapesPreview supplies analysed input for the building tests, while modelJson and
 * documentOf compose text by hand, so the reader can be given documents the writer would not
 * produce. A refused load must leave the earlier models in place, so the refusal cases share one
 * data object.
 */
#include "Wavetables/AtlasAnalysis.h"
#include "Wavetables/WavetableBehaviourData.h"
#include "Wavetables/WavetableSet.h"
#include "Support/HostileJson.h"

#include <gtest/gtest.h>

namespace
{
// The curve keeps its default, which has no points, so the writer omits it. Display class 3 is
// accepted, while 4 makes a model invalid.
WavetableBehaviourModel modelOf (int slot, const juce::String& stableId)
{
    WavetableBehaviourModel m;
    m.slot = slot;
    m.stableId = stableId;
    m.origin = 1;
    m.aggregate.roughness01 = 0.25f;
    m.aggregate.displayClass = 3;
    m.aggregate.confidence01 = 0.5f;
    m.aggregate.available = true;
    m.analysisVersion = "test-1";
    return m;
}

// Both arguments go in as raw JSON: the schema brings its own quotes, and the caller joins several
// models with commas. An empty models text gives an empty array.
juce::String documentOf (const juce::String& models, const juce::String& schema = "\"1.0.0\"")
{
    return "{\"schemaVersion\": " + schema + ", \"models\": [" + models + "]}";
}

/** One model's JSON with a replaceable curve and aggregate member. */
juce::String modelJson (const juce::String& stableId, int slot, const juce::String& curve = "null",
                        const juce::String& aggregateExtra = "\"available\": true, \"displayClass\": 2")
{
    // Each key leaves a trailing comma, so aggregateExtra must not be empty; it closes the object
    // and lets a case drop or alter its members.
    juce::String aggregate;
    for (const auto* key : { "roughness01", "flatness01", "volatility01", "crestFactor01", "entropy01",
                             "centroidJitter01", "frameDeltaEnergy01", "continuity01", "correlationMean01",
                             "correlationMin01", "zeroCrossDensity01", "derivativeEnergy01", "outlierEnergy01",
                             "resolutionAdequacy01", "classMargin01", "shellWorthiness01", "brightnessProxy01",
                             "brightnessConfidence01", "confidence01" })
        aggregate << "\"" << key << "\": 0.5, ";

    return "{\"id\": {\"slot\": " + juce::String (slot) + ", \"stableId\": \"" + stableId + "\", \"origin\": 1},"
           " \"aggregate\": {" + aggregate + aggregateExtra + "}, \"curve\": " + curve
           + ", \"analysisVersion\": \"v1\"}";
}

/** Basic Shapes as the provider hands it over: captured, normalised and analysed. */
WavetableAtlasPreview basicShapesPreview()
{
    WavetableSet shapes;
    shapes.initBasicShapes();

    WavetableAtlasPreview p;
    p.frameCount = shapes.getNumFrames();
    p.samplesPerFrame = p.sourceSamplesPerFrame = WavetableSet::frameSize;
    for (const auto& f : shapes.frames)
        p.samples.insert (p.samples.end(), f.begin(), f.end());
    p.kind = 1;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.fresh = p.populated = p.hasMorphAxis = true;
    p.slot = 1;
    p.previewRevision = p.contentRevision = p.identityRevision = 1;
    p.recomputeFrameMetrics();

    AtlasAnalysisCache cache;
    // The result is left in p.analysis, so this runs after the samples and fields are filled in.
    analyseAtlasPreview (cache, p);
    return p;
}
} // namespace

//==============================================================================
TEST (WavetableBehaviourRegions, CalmRunAndDangerOnset)
{
    struct Case
    {
        std::vector<float> smoothed;
        float start, end, onset;
    };

    // Positions are index / (count - 1). In the first case the calm run covers indices 1 and 2 of
    // four values, giving 1/3 and 2/3, and the 0.9 at index 3 gives an onset of 3/3. An onset of 1
    // also stands for no danger at all, as in the flat third case. The last case has 0.9 at
    // indices 1 and 3 and still expects 1, because peaks before the calm run do not count.
    const Case cases[] = {
        { { 0.2f, 0.1f, 0.1f, 0.9f }, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f },
        { { 0.1f, 0.1f, 0.5f, 0.9f, 0.2f }, 0.0f, 0.25f, 0.5f },
        { { 0.5f, 0.5f }, 0.0f, 1.0f, 1.0f },                               // everything calm
        { { 0.1f, 0.9f, 0.1f, 0.9f, 0.1f, 0.1f, 0.2f }, 4.0f / 6.0f, 5.0f / 6.0f, 1.0f },   // the longer run wins
    };

    for (const auto& c : cases)
    {
        const auto r = findBehaviourRegions (c.smoothed);
        ASSERT_TRUE (r.valid);
        EXPECT_FLOAT_EQ (r.calmRegionStart01, c.start);
        EXPECT_FLOAT_EQ (r.calmRegionEnd01, c.end);
        EXPECT_FLOAT_EQ (r.dangerOnset01, c.onset);
        EXPECT_FLOAT_EQ (r.regionConfidence, 0.85f);
    }

    // The samples stay the same here, so the kind alone must switch the regions off.
    WavetableAtlasPreview analytic = basicShapesPreview();
    analytic.kind = 2;
    EXPECT_FALSE (analyseBehaviourRegions (analytic).valid);
    // One value has no span to place a region in, as count - 1 would be zero.
    EXPECT_FALSE (findBehaviourRegions ({ 0.5f }).valid);
}

TEST (WavetableBehaviourModel, BasicShapesCurveAndBrightness)
{
    const auto p = basicShapesPreview();
    const auto regions = analyseBehaviourRegions (p);
    ASSERT_TRUE (regions.valid);

    WavetableRegistryEntry entry;
    entry.index = 1;
    entry.id = "orvane.basic.shapes";
    entry.origin = WavetableOrigin::BuiltIn;
    const auto m = buildBehaviourModel (entry, p.analysis, &p, regions, "r1");
    ASSERT_TRUE (m.isValid());

    const auto& c = m.curve;
    ASSERT_EQ (c.points, 4);
    for (const auto b : c.brightness01)
        EXPECT_NEAR (b, 0.5f, 0.01f);
    // Sine and triangle travel 4 per cycle, saw and square 2 (their wrap is outside the frame).
    EXPECT_NEAR (c.roughness01[0] / c.roughness01[1], 2.0f, 0.05f);
    EXPECT_NEAR (c.roughness01[3] / c.roughness01[2], 2.0f, 0.05f);
    // The ratios above are 4 / 2, which puts the shapes with travel 2 at frames 1 and 2. Those two
    // are the calm region, 1/3 to 2/3 of the way through four frames, and the onset is frame 3, at
    // 3/3.
    EXPECT_FLOAT_EQ (c.calmRegionStart01, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (c.calmRegionEnd01, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (c.dangerOnset01, 1.0f);
    EXPECT_FLOAT_EQ (c.curveConfidence01, 0.85f);
    EXPECT_TRUE (c.authoritative);

    EXPECT_NEAR (m.aggregate.brightnessProxy01, 0.5f, 0.01f);
    EXPECT_EQ (m.aggregate.brightnessConfidence01, 1.0f);
    EXPECT_EQ (m.aggregate.displayClass, (int) AtlasClass::turbulent);
    EXPECT_TRUE (m.aggregate.available);

    // Without a preview: no curve, and brightness estimated from the features at lower trust.
    const auto estimated = buildBehaviourModel (entry, p.analysis, nullptr, regions, "r1");
    // Valid regions are not enough: without sample frames the curve stays empty.
    EXPECT_EQ (estimated.curve.points, 0);
    const auto& g = estimated.aggregate;
    // The weights add up to 1, so features within 0 to 1 keep the estimate in that range. Zero
    // crossings 0.5, flatness 0.25 and roughness 1 give 0.15 + 0.3 + 0.3 = 0.75.
    EXPECT_FLOAT_EQ (g.brightnessProxy01, 0.3f * (1.0f - g.zeroCrossDensity01) + 0.4f * (1.0f - g.flatness01)
                                              + 0.3f * g.roughness01);
    // An estimate stays below half trust however confident the analysis is: a confidence of 0.8
    // gives 0.36.
    EXPECT_FLOAT_EQ (g.brightnessConfidence01, std::min (0.45f * g.confidence01, 0.49f));
    EXPECT_EQ (buildBehaviourAggregate (makeUnavailableAtlasAnalysis (4, "x"), nullptr).brightnessConfidence01, 0.0f);
}

//==============================================================================
TEST (WavetableBehaviourData, RoundTripKeepsValidModelsInOrder)
{
    const auto p = basicShapesPreview();
    WavetableRegistryEntry entry;
    entry.index = 1;
    entry.id = "orvane.basic.shapes";
    const auto withCurve = buildBehaviourModel (entry, p.analysis, &p, analyseBehaviourRegions (p), "r1");

    auto invalid = modelOf (3, "broken");
    // Class 4 is out of range, and toJsonString leaves such a model out instead of failing.
    invalid.aggregate.displayClass = 4;

    const std::vector<WavetableBehaviourModel> models { withCurve, modelOf (2, "b"), invalid };
    // A blank version is replaced by 1.0.0, as the expected start of the text shows.
    const auto text = WavetableBehaviourData::toJsonString (models, " ");

    EXPECT_TRUE (text.endsWith ("}\n"));
    EXPECT_FALSE (text.trimEnd().containsChar ('\n'));
    EXPECT_TRUE (text.startsWith ("{\"schemaVersion\": \"1.0.0\", \"models\": [{\"id\": {\"slot\": 1, "));
    EXPECT_EQ (text.indexOf ("\"curve\""), text.lastIndexOf ("\"curve\""));   // only the model with points

    WavetableBehaviourData data;
    // A successful load must clear an old message, not just leave it alone.
    juce::String error = "stale";
    ASSERT_TRUE (data.loadFromJson (text, &error)) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (data.getSchemaVersion(), "1.0.0");
    ASSERT_EQ (data.getModels().size(), 2u);

    // The floats are compared exactly, so the writer has to print enough digits for each value to
    // read back as the same float.
    const auto& back = data.getModels()[0];
    EXPECT_EQ (back.stableId, withCurve.stableId);
    EXPECT_EQ (back.curve.brightness01, withCurve.curve.brightness01);
    EXPECT_EQ (back.curve.roughness01, withCurve.curve.roughness01);
    EXPECT_EQ (back.curve.dangerOnset01, withCurve.curve.dangerOnset01);
    EXPECT_EQ (back.aggregate.continuity01, withCurve.aggregate.continuity01);
    EXPECT_EQ (back.aggregate.displayClass, withCurve.aggregate.displayClass);
    EXPECT_EQ (back.aggregate.available, withCurve.aggregate.available);
    EXPECT_EQ (data.getModels()[1].curve.points, 0);

    // Writing what was read gives the same text.
    EXPECT_EQ (WavetableBehaviourData::toJsonString (data.getModels(), "1.0.0"), text);

    ASSERT_NE (data.findByStableId (" b "), nullptr);
    EXPECT_EQ (data.findByStableId ("b")->slot, 2);
    EXPECT_EQ (data.findBySlot (1)->stableId, "orvane.basic.shapes");
    EXPECT_EQ (data.findBySlot (3), nullptr);
    EXPECT_EQ (data.findByStableId ("broken"), nullptr);
}

TEST (WavetableBehaviourData, ReaderRefusesBrokenDocumentsAndKeepsWhatItHad)
{
    struct Case
    {
        juce::String text;
        juce::String error;
    };

    // The first three texts fail at the root, before a member is looked at. The id " a " is a
    // duplicate because ids are trimmed before they are compared. The curve at index 1 claims 3
    // points but lists two brightness values, and its error shows that the index counts from zero.
    // The later cases cover a missing available, class 4, slot 0, a blank id and an entry that is
    // no object.
    const Case cases[] = {
        { "[1, 2]", "Wavetable behavior data root is not a JSON object." },
        { "not json", "Wavetable behavior data root is not a JSON object." },
        { orvane::test::jsonNestingBypass(), "Wavetable behavior data root is not a JSON object." },
        { documentOf ({}, "\"  \""), "Wavetable behavior data has no schemaVersion." },
        { "{\"models\": []}", "Wavetable behavior data has no schemaVersion." },
        { "{\"schemaVersion\": \"1\", \"models\": {}}", "Wavetable behavior data has no models array." },
        { documentOf (modelJson ("a", 1) + ", " + modelJson (" a ", 2)), "Duplicate wavetable behavior stableId: a" },
        { documentOf (modelJson ("a", 1) + ", "
                      + modelJson ("b", 2, "{\"points\": 3, \"brightness01\": [0.1, 0.2], \"roughness01\": [0, 0, 0],"
                                           " \"calmRegionStart01\": 0, \"calmRegionEnd01\": 1, \"dangerOnset01\": 1,"
                                           " \"curveConfidence01\": 0.5, \"authoritative\": true}")),
          "Invalid wavetable behavior model at index 1." },
        { documentOf (modelJson ("a", 1, "null", "\"displayClass\": 2")), "Invalid wavetable behavior model at index 0." },
        { documentOf (modelJson ("a", 1, "null", "\"available\": true, \"displayClass\": 4")),
          "Invalid wavetable behavior model at index 0." },
        { documentOf (modelJson ("a", 0)), "Invalid wavetable behavior model at index 0." },
        { documentOf (modelJson ("  ", 1)), "Invalid wavetable behavior model at index 0." },
        { documentOf ("42"), "Invalid wavetable behavior model at index 0." },
    };

    WavetableBehaviourData data;
    // This model has to survive each refused load below. Two of the texts begin with a good model,
    // so the size check also shows that nothing is taken over from a partly read document.
    ASSERT_TRUE (data.loadFromJson (documentOf (modelJson ("kept", 7)), nullptr));

    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (data.loadFromJson (c.text, &error)) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
        ASSERT_EQ (data.getModels().size(), 1u);
        EXPECT_NE (data.findByStableId ("kept"), nullptr);
    }
}

TEST (WavetableBehaviourData, EmptyListsNullCurvesAndSharedSlots)
{
    WavetableBehaviourData data;
    // An empty array is a valid document, unlike a missing one, and the error pointer may be null.
    ASSERT_TRUE (data.loadFromJson (documentOf ({}), nullptr));
    EXPECT_TRUE (data.getModels().empty());

    // Only the stableId has to be unique. Models may share a slot, and the slot lookup then
    // returns the first in document order.
    ASSERT_TRUE (data.loadFromJson (documentOf (modelJson ("first", 5) + ", " + modelJson ("second", 5)), nullptr));
    EXPECT_EQ (data.findBySlot (5)->stableId, "first");
    EXPECT_EQ (data.findByStableId ("second")->slot, 5);

    const auto& curve = data.getModels()[0].curve;   // "curve": null keeps the default curve
    EXPECT_EQ (curve.points, 0);
    EXPECT_EQ (curve.calmRegionEnd01, 1.0f);
    EXPECT_EQ (curve.dangerOnset01, 1.0f);
    EXPECT_FALSE (curve.authoritative);
}
