/*
 * Pins how envelope shape text is read, chosen, written and repaired. The reader turns text into
 * points and segments and replaces what it cannot use; the sanitiser then bounds times, levels,
 * curves, segment ids and the point count for the voices. Further tests cover the step grid,
 * stated in the text or inferred from even Step segments, and dual documents that hold an env and
 * an lfo shape, from which one role is selected. Tables pair inputs with expected results, and
 * shapes are compared exactly, with describe printing both sides on a mismatch.
 */
#include "Processor/Modulation/MsegShapeJson.h"
#include "Support/HostileJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace ORVANE::Envelopes;

namespace ORVANE::Envelopes
{
// Compares the three fields exactly, without tolerance. It lives in the namespace of ModPoint so
// that the vector comparison in sameShape can find it by argument-dependent lookup.
static bool operator== (const ModPoint& a, const ModPoint& b)
{
    return a.t == b.t && a.l == b.l && a.c == b.c;
}
} // namespace ORVANE::Envelopes

namespace
{
constexpr auto C = SegmentShape::CustomCurve;
constexpr auto L = SegmentShape::Linear;
constexpr auto S = SegmentShape::Step;

MsegShape parse (const juce::String& text)
{
    MsegShape shape;
    parseMsegShape (text, shape.points, shape.shapes);
    return shape;
}

// Works on its by-value copy, so a case's input stays as the table states it while
// sanitiseMsegShape changes the points and segments in place.
MsegShape sanitised (MsegShape shape)
{
    sanitiseMsegShape (shape.points, shape.shapes);
    return shape;
}

/** A shape document of points at the given times, level 0.5, with the given segment ids. */
juce::String stepShapeText (std::initializer_list<double> times, int segmentId, const juce::String& extraKeys = {})
{
    juce::StringArray points, segments;

    for (auto t : times)
        points.add ("{\"t\": " + juce::String (t, 6) + ", \"l\": 0.5}");

    // Starts at 1 because n points enclose n - 1 segments: the times 0, 0.5 and 1 give two.
    for (size_t i = 1; i < times.size(); ++i)
        segments.add (juce::String (segmentId));

    // extraKeys goes in right after the segments array, so a caller's text has to begin with its
    // own comma.
    return "{\"points\": [" + points.joinIntoString (", ") + "], \"segments\": [" + segments.joinIntoString (", ") + "]"
         + extraKeys + "}";
}

std::string describe (const MsegShape& shape)
{
    std::ostringstream s;

    for (const auto& p : shape.points)
        s << '(' << p.t << ',' << p.l << ',' << p.c << ')';

    s << " |";

    for (auto id : shape.shapes)
        s << ' ' << (int) id;

    return s.str();
}

bool sameShape (const MsegShape& a, const MsegShape& b)
{
    return a.points == b.points && a.shapes == b.shapes;
}
} // namespace

//==============================================================================
struct ParseCase
{
    const char* name;
    const char* text;
    MsegShape expected;
};

TEST (MsegShapeJson, ParsesEveryFormAndRepairsWhatItCannotUse)
{
    const auto parseDefault = MsegShape { { { 0, 0, 0 }, { 0.001, 1, 0 }, { 0.25, 1, 0 }, { 0.5, 1, 0 } }, { L, L, L } };
    // 200 nested arrays, past the reader's depth limit. Kept in a named string because the case
    // stores just the c_str() pointer, which would dangle with a temporary.
    const std::string tooDeep = std::string (200, '[') + std::string (200, ']');
    const std::string bypass = orvane::test::jsonNestingBypass().toStdString();

    // The reader gives up the whole shape when the text is unusable or has fewer than two points,
    // but repairs the segments alone when their count does not fit: two points with two segments
    // get one CustomCurve. Ids are not range-checked here, so 42 and -3 pass through and are left
    // to the sanitiser. Numbers are cut to int32, so 1.9 reads as 1, which is Linear, and 1e30 as
    // the largest int32.
    const ParseCase cases[] = {
        { "empty text", "", parseDefault },
        { "not JSON", "mseg?", parseDefault },
        { "a number", "42", parseDefault },
        { "one point", R"({"points": [{"t": 0, "l": 1}], "segments": []})", parseDefault },
        { "shape document", R"({"points": [{"t": 0, "l": 0, "c": 0.5}, {"t": 1, "l": 1, "c": -0.25}, {"t": 2, "l": 0}], "segments": [7, 8]})",
          { { { 0, 0, 0.5f }, { 1, 1, -0.25f }, { 2, 0, 0 } }, { SegmentShape::ExpUp, SegmentShape::ExpDown } } },
        { "two points, two segments: repaired to one custom curve", R"({"points": [{"t": 0, "l": 0}, {"t": 1, "l": 1}], "segments": [1, 1]})",
          { { { 0, 0, 0 }, { 1, 1, 0 } }, { C } } },
        { "no segments key", R"({"points": [{"t": 0, "l": 0}, {"t": 1, "l": 1}, {"t": 2, "l": 0}]})",
          { { { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } }, { C, C } } },
        { "bare array, oldest form", R"([{"t": 0, "l": 0.25}, {"t": 0.5, "l": 0.75}, {"t": 1, "l": 0}])",
          { { { 0, 0.25, 0 }, { 0.5, 0.75, 0 }, { 1, 0, 0 } }, { C, C } } },
        { "missing keys read 0, order kept", R"({"points": [{"t": 1}, {"l": 0.5}], "segments": [2]})",
          { { { 1, 0, 0 }, { 0, 0.5, 0 } }, { SegmentShape::Sine } } },
        { "non-object points skipped", R"({"points": [1, {"t": 0, "l": 0}, "x", null, {"t": 1, "l": 1}], "segments": [5]})",
          { { { 0, 0, 0 }, { 1, 1, 0 } }, { SegmentShape::RampUp } } },
        { "unknown ids kept by the reader", R"({"points": [{"t": 0}, {"t": 1}, {"t": 2}], "segments": [42, -3]})",
          { { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } }, { (SegmentShape) 42, (SegmentShape) -3 } } },
        { "fractional and huge segment values saturate", R"({"points": [{"t": 0}, {"t": 1}, {"t": 2}], "segments": [1.9, 1e30]})",
          { { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } }, { L, (SegmentShape) std::numeric_limits<int32_t>::max() } } },
        { "integer literal too long to read safely", R"({"points": [{"t": 0}, {"t": 1}], "segments": [123456789012345678901234]})", parseDefault },
        { "nesting deeper than the bound", tooDeep.c_str(), parseDefault },
        { "the old scanners' bypass", bypass.c_str(), parseDefault },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = parse (c.text);
        EXPECT_TRUE (sameShape (shape, c.expected)) << describe (shape) << "  expected " << describe (c.expected);
    }
}

//==============================================================================
struct GridCase
{
    const char* name;
    juce::String text;
    MsegStepGrid expected;
};

TEST (MsegShapeJson, ReadsAndInfersTheStepGrid)
{
    // The gap of 0.125 is exact in binary and survives the six decimals that stepShapeText prints.
    const auto nineEven = std::initializer_list<double> { 0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0 };

    // Inference needs Step segments, id 16, whose lengths stay within 5 % of the first. With a
    // first gap of 0.125 the margin is 0.00625: a gap of 0.13 is off by 0.005 and passes, while
    // 0.14 is off by 0.015 and fails. A stated grid has its step count held to 1..128, so 500
    // gives 128, and 0 or a missing count gives 1. Switching the grid off does not stop inference.
    const GridCase cases[] = {
        { "9 points, 8 even Step segments", stepShapeText (nineEven, 16), { true, 8 } },
        { "an inner point moved by more than 5 % of the first gap",
          stepShapeText ({ 0, 0.125, 0.25, 0.375, 0.5 + 0.125 * 0.06, 0.625, 0.75, 0.875, 1.0 }, 16), {} },
        { "durations within 5 %", stepShapeText ({ 0, 0.125, 0.25, 0.38, 0.505, 0.63, 0.755, 0.88, 1.005 }, 16), { true, 8 } },
        { "one duration of 0.14", stepShapeText ({ 0, 0.125, 0.25, 0.39, 0.515, 0.64, 0.765, 0.89, 1.015 }, 16), {} },
        { "even gaps but Linear segments", stepShapeText (nineEven, 1), {} },
        { "first gap zero", stepShapeText ({ 0, 0, 0 }, 16), {} },
        { "explicit grid, 500 steps", stepShapeText ({ 0, 1 }, 1, R"(, "stepGridEnabled": true, "stepGridSteps": 500)"), { true, 128 } },
        { "explicit grid, 0 steps", stepShapeText ({ 0, 1 }, 1, R"(, "stepGridEnabled": true, "stepGridSteps": 0)"), { true, 1 } },
        { "explicit grid, steps missing", stepShapeText ({ 0, 1 }, 1, R"(, "stepGridEnabled": true)"), { true, 1 } },
        { "explicit grid, steps not finite", stepShapeText ({ 0, 1 }, 1, R"(, "stepGridEnabled": true, "stepGridSteps": 1e400)"), { true, 128 } },
        { "grid switched off, still inferred for the voices",
          stepShapeText (nineEven, 16, R"(, "stepGridEnabled": false, "stepGridSteps": 8)"), { true, 8 } },
        { "200 even steps clamp to 128", [] {
              // 201 points spaced one apart make 200 equal segments; the inferred count is held to
              // the same 128 as a stated one.
              juce::StringArray points, segments;
              for (int i = 0; i <= 200; ++i) points.add ("{\"t\": " + juce::String (i) + "}");
              for (int i = 0; i < 200; ++i) segments.add ("16");
              return "{\"points\": [" + points.joinIntoString (",") + "], \"segments\": [" + segments.joinIntoString (",") + "]}";
          }(), { true, 128 } },
        { "a bare array", R"([{"t": 0}, {"t": 1}])", {} },
        { "not JSON", "{", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto grid = readMsegStepGrid (c.text);
        EXPECT_EQ (grid.enabled, c.expected.enabled);
        EXPECT_EQ (grid.steps, c.expected.steps);
    }
}

//==============================================================================
TEST (MsegShapeJson, SelectsTheRoleOfADualDocument)
{
    // The two shapes differ in times, levels and segment id, so picking the wrong role cannot pass
    // by chance.
    const juce::String env = R"({"points": [{"t": 0, "l": 0}, {"t": 1, "l": 1}], "segments": [1]})";
    const juce::String lfo = R"({"points": [{"t": 0, "l": 0.5}, {"t": 2, "l": 1}], "segments": [2]})";

    // Results are compared as parsed shapes, because a selected role comes back in JUCE's own
    // layout and not as the original text.
    const auto shapeOf = [] (const juce::String& text) { return parse (text); };
    const auto dual = buildMsegJson (env, lfo);

    EXPECT_TRUE (sameShape (shapeOf (selectMsegShapeJson (dual, false)), shapeOf (env)));
    EXPECT_TRUE (sameShape (shapeOf (selectMsegShapeJson (dual, true)), shapeOf (lfo)));

    // An unusable member falls back to the other role.
    for (const auto* emptyLfo : { "{}", "null" })
    {
        SCOPED_TRACE (emptyLfo);
        const auto text = "{\"env\": " + env + ", \"lfo\": " + emptyLfo + "}";
        EXPECT_TRUE (sameShape (shapeOf (selectMsegShapeJson (text, true)), shapeOf (env)));
    }

    EXPECT_TRUE (sameShape (shapeOf (selectMsegShapeJson ("{\"lfo\": " + lfo + "}", false)), shapeOf (lfo)));

    // Any other member value is taken as it is.
    EXPECT_EQ (juce::JSON::parse (selectMsegShapeJson ("{\"env\": " + env + ", \"lfo\": [1, 2]}", true)),
               juce::JSON::parse ("[1, 2]"));

    // Text that is not a dual document comes back character for character.
    for (const auto& plain : { env, juce::String (" [ {\"t\":0} ]"), juce::String ("garbage"), juce::String() })
        EXPECT_EQ (selectMsegShapeJson (plain, true), plain);
}

TEST (MsegShapeJson, ARoleParsedInOnePassEqualsTheRoleSelectedThenParsed)
{
    // These two cover both grid paths: the first has two even Step segments, which infer a grid of
    // 2 steps, and the second states 12 steps beside a single segment of another shape.
    const juce::String steps = R"({"points": [{"t": 0, "l": 0}, {"t": 0.5, "l": 1}, {"t": 1, "l": 0.25}], "segments": [16, 16]})";
    const juce::String curve = R"({"points": [{"t": 0, "l": 0.5, "c": 0.3}, {"t": 2, "l": 1}], "segments": [2], "stepGridEnabled": true, "stepGridSteps": 12})";

    for (const auto& text : { buildMsegJson (steps, curve), buildMsegJson (curve, ""), "{\"lfo\": " + steps + "}", steps,
                              juce::String ("[{\"t\": 0}, {\"t\": 1, \"l\": 1}]"), juce::String ("garbage"), juce::String() })
    {
        for (const bool useLfo : { false, true })
        {
            SCOPED_TRACE (text + (useLfo ? " lfo" : " env"));
            // The longer route selects the text first and then parses it twice, once for the shape
            // and once for the grid. parseMsegShapeRole has to give the same results from a single
            // call.
            const auto selected = selectMsegShapeJson (text, useLfo);
            MsegShape once;
            const auto grid = parseMsegShapeRole (text, useLfo, once.points, once.shapes);

            EXPECT_TRUE (sameShape (once, parse (selected)));
            EXPECT_EQ (grid.enabled, readMsegStepGrid (selected).enabled);
            EXPECT_EQ (grid.steps, readMsegStepGrid (selected).steps);
        }
    }
}

TEST (MsegShapeJson, SectionChoiceTable)
{
    // Expected texts are JUCE's own multi-line layout of the chosen value.
    const auto layout = [] (const char* json) { return juce::JSON::toString (juce::JSON::parse (json)); };

    struct Case
    {
        const char* stored;
        bool useLfo;
        juce::String expected;
    };

    // An empty object counts as unusable and hands over to the other role, but a plain number does
    // not: an env of 3 is returned as 3. When neither role is usable the result is null. Text
    // without an env or lfo key, or text that does not parse, comes back untouched rather than
    // laid out again.
    const Case cases[] = {
        { R"({"env": {"a": 1}, "lfo": {"b": 2}})", false, layout (R"({"a": 1})") },
        { R"({"env": {"a": 1}, "lfo": {"b": 2}})", true, layout (R"({"b": 2})") },
        { R"({"env": {"a": 1}, "lfo": {}})", true, layout (R"({"a": 1})") },
        { R"({"env": {"a": 1}})", true, layout (R"({"a": 1})") },
        { R"({"lfo": {}})", true, "null" },
        { R"({"env": 3, "lfo": {"b": 2}})", false, "3" },
        { R"({"points": [], "segments": []})", true, R"({"points": [], "segments": []})" },
        { "{not json", false, "{not json" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (selectMsegShapeJson (c.stored, c.useLfo), c.expected) << c.stored << " lfo " << c.useLfo;
}

TEST (MsegShapeJson, WriterAndDualBuilderRoundTrip)
{
    // 0.001 has no exact binary form and the comparison below is exact, so the writer has to print
    // enough digits to read back the same double.
    const MsegShape shape { { { 0, 0, 0 }, { 0.001, 1, 0.25f }, { 0.5, 0.75, -1 } }, { SegmentShape::Bounce, SegmentShape::Chaos } };
    const auto text = msegShapeToJson (shape.points, shape.shapes);

    EXPECT_TRUE (sameShape (parse (text), shape)) << text;

    const auto object = juce::JSON::parse (text);
    ASSERT_NE (object.getDynamicObject(), nullptr);
    EXPECT_EQ (object.getDynamicObject()->getProperties().size(), 2) << "the processor writes only points and segments";

    // Empty or unparsable texts become null members.
    const auto dual = juce::JSON::parse (buildMsegJson ("", "oops"));
    ASSERT_TRUE (dual.isObject());
    // Checked on its own because reading a missing property also yields a void var, so isVoid
    // alone could not tell a null member from an absent one.
    EXPECT_TRUE (dual.getDynamicObject()->hasProperty ("env"));
    EXPECT_TRUE (dual["env"].isVoid());
    EXPECT_TRUE (dual["lfo"].isVoid());
}

//==============================================================================
struct SanitiseCase
{
    const char* name;
    MsegShape input;
    MsegShape expected;
};

TEST (MsegShapeJson, SanitisingMakesHostileShapesSafeForTheVoices)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const auto parseDefault = makeParseDefaultShape();

    // Dropping a point breaks the match between points and segments, so the segments left over
    // become CustomCurve; a list that is merely too long keeps its leading entries, where the
    // reader would have replaced them. Sorting moves points but not segment ids, since an id
    // belongs to a position along the line. Clamping holds levels to 0..1, curves to -1..1 and
    // times to 0..maxPublishedPointTime, so the point -5, -2, -7 becomes 0, 0, -1.
    const SanitiseCase cases[] = {
        { "a good shape is kept", { { { 0, 0, 0 }, { 1, 1, 0.5f } }, { L } }, { { { 0, 0, 0 }, { 1, 1, 0.5f } }, { L } } },
        { "reversed times are sorted, shapes keep their order",
          { { { 2, 0, 0 }, { 1, 1, 0 }, { 0, 0.5, 0 } }, { SegmentShape::Sine, SegmentShape::Square } },
          { { { 0, 0.5, 0 }, { 1, 1, 0 }, { 2, 0, 0 } }, { SegmentShape::Sine, SegmentShape::Square } } },
        { "equal times keep their text order", { { { 1, 0.25, 0 }, { 1, 0.75, 0 }, { 0, 0, 0 } }, { L, L } },
          { { { 0, 0, 0 }, { 1, 0.25, 0 }, { 1, 0.75, 0 } }, { L, L } } },
        { "non-finite points are dropped and the shapes repaired",
          { { { 0, 0, 0 }, { nan, 1, 0 }, { 1, inf, 0 }, { 2, 1, std::numeric_limits<float>::infinity() }, { 3, 1, 0 } }, { L, L, L, L } },
          { { { 0, 0, 0 }, { 3, 1, 0 } }, { C } } },
        { "levels, curves and times are clamped",
          { { { -5, -2, -7 }, { 5000, 3, 9 } }, { L } },
          { { { 0, 0, -1 }, { maxPublishedPointTime, 1, 1 } }, { L } } },
        { "unknown segment ids become custom curves",
          { { { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } }, { (SegmentShape) 17, (SegmentShape) -1 } },
          { { { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } }, { C, C } } },
        { "entries beyond the last segment are cut off", makeModeFallbackShape(),
          { makeParseDefaultShape().points, { SegmentShape::ExpUp, SegmentShape::ExpDown, L } } },
        { "too few entries become custom curves", { { { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } }, { L } },
          { { { 0, 0, 0 }, { 1, 1, 0 }, { 2, 0, 0 } }, { C, C } } },
        { "nothing finite left", { { { nan, 0, 0 }, { 1, nan, 0 } }, { L } }, parseDefault },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = sanitised (c.input);
        EXPECT_TRUE (sameShape (shape, c.expected)) << describe (shape) << "  expected " << describe (c.expected);
    }
}

TEST (MsegShapeJson, SanitisingCapsThePointCount)
{
    MsegShape huge;

    // Times fall from 100000 to 1, so the input is in reverse order and its smallest times come
    // last.
    for (int i = 0; i < 100000; ++i)
        huge.points.push_back ({ (double) (100000 - i), 0.5, 0 });

    huge.shapes.assign (huge.points.size() - 1, SegmentShape::Stair);
    const auto shape = sanitised (huge);

    ASSERT_EQ (shape.points.size(), (size_t) maxShapePoints);
    ASSERT_EQ (shape.shapes.size(), (size_t) maxShapePoints - 1);
    EXPECT_TRUE (std::is_sorted (shape.points.begin(), shape.points.end(),
                                 [] (const ModPoint& a, const ModPoint& b) { return a.t < b.t; }));
    // After sorting, the front is the smallest time kept. It sits at the bound, so the small times
    // at the end of the input were cut off by the cap before sorting could bring them forward.
    EXPECT_EQ (shape.points.front().t, maxPublishedPointTime) << "times above the bound clamp to it";
}
