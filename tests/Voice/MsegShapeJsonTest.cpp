/*
 * Checks how a shape document in JSON becomes a step grid. The grid is either stated outright,
 * with its step count held to 1 to 128, or recognised from evenly spaced points joined by segments
 * of code 16. Input that gives neither, broken text included, yields a disabled grid with one
 * step. The last test covers the helper that reads the time of a single point.
 */
#include "Processor/Modulation/MsegShapeJson.h"

#include <gtest/gtest.h>

namespace
{
/** A shape document with points at the given times and `numSegments` segments of one code. */
juce::String makeShape (std::initializer_list<double> times, int numSegments, int segmentCode, const juce::String& extra = {})
{
    juce::StringArray points;

    for (auto t : times)
        points.add ("{\"t\": " + juce::String (t, 6) + ", \"l\": 0.5, \"c\": 0}");

    juce::StringArray segments;

    for (int i = 0; i < numSegments; ++i)
        segments.add (juce::String (segmentCode));

    return "{\"points\": [" + points.joinIntoString (", ") + "], \"segments\": [" + segments.joinIntoString (", ") + "]" + extra + "}";
}
} // namespace

TEST (MsegShapeJson, StepGridIsReadOrRecognised)
{
    struct Case
    {
        const char* name;
        juce::String json;
        bool enabled;
        int steps;
    };

    const std::initializer_list<double> evenTimes { 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0 };

    // The spacing tolerance is bracketed around a step of 0.125: 0.255 is 0.005 late, 4 % of a
    // step, and passes, while 0.2575 is 0.0075 late, 6 %, and fails. Nine points need eight
    // segments, so seven are refused. A count of 1e300 must come out as 128, so it has to be
    // limited before it becomes an int, a conversion that is undefined for values out of range.
    const Case cases[] {
        { "even step segments", makeShape (evenTimes, 8, 16), true, 8 },
        { "an explicit false does not stop recognition", makeShape (evenTimes, 8, 16, ", \"stepGridEnabled\": false"), true, 8 },
        { "inner point moved by 4 % of a step", makeShape ({ 0.0, 0.125, 0.255, 0.375 }, 3, 16), true, 3 },
        { "inner point moved by 6 % of a step", makeShape ({ 0.0, 0.125, 0.2575, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0 }, 8, 16), false, 1 },
        { "one segment is not a step", "{\"points\": [{\"t\": 0}, {\"t\": 0.5}, {\"t\": 1}], \"segments\": [16, 1]}", false, 1 },
        { "segment count off by one", makeShape (evenTimes, 7, 16), false, 1 },
        { "first gap not positive", makeShape ({ 0.5, 0.5, 0.5 }, 2, 16), false, 1 },
        { "one point", makeShape ({ 0.0 }, 0, 16), false, 1 },
        { "explicit grid", "{\"stepGridEnabled\": true, \"stepGridSteps\": 12}", true, 12 },
        { "explicit grid, too many steps", "{\"stepGridEnabled\": true, \"stepGridSteps\": 500}", true, 128 },
        { "explicit grid, zero steps", "{\"stepGridEnabled\": true, \"stepGridSteps\": 0}", true, 1 },
        { "explicit grid, no step count", "{\"stepGridEnabled\": true}", true, 1 },
        { "explicit grid, huge fractional count", "{\"stepGridEnabled\": true, \"stepGridSteps\": 1e300}", true, 128 },
        { "explicit grid, count as text", "{\"stepGridEnabled\": true, \"stepGridSteps\": \"9\"}", true, 9 },
        { "a bare point array", "[{\"t\": 0}, {\"t\": 1}]", false, 1 },
        { "not JSON", "points: none", false, 1 },
        { "empty", "", false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto grid = parseMsegShapeJson (c.json);
        EXPECT_EQ (grid.enabled, c.enabled);
        EXPECT_EQ (grid.steps, c.steps);
    }
}

TEST (MsegShapeJson, RecognisedGridCountIsCapped)
{
    std::vector<double> times;

    // The points run to 3.0, so recognition cannot rely on times ending at 1. Multiplying the
    // index keeps rounding errors from adding up along the 300 steps.
    for (int i = 0; i <= 300; ++i)
        times.push_back (i * 0.01);

    juce::Array<juce::var> points, segments;

    for (auto t : times)
    {
        // DynamicObject is reference counted and the var made below takes a reference, so this
        // plain new needs no delete.
        auto* point = new juce::DynamicObject();
        point->setProperty ("t", t);
        points.add (juce::var (point));
    }

    for (size_t i = 1; i < times.size(); ++i)
        segments.add (16);

    auto* shape = new juce::DynamicObject();
    shape->setProperty ("points", points);
    shape->setProperty ("segments", segments);

    // The temporary var holds the sole reference to the shape and releases it when this statement
    // ends, so the raw pointer must not be used afterwards.
    const auto grid = parseMsegShapeJson (juce::JSON::toString (juce::var (shape)));
    EXPECT_TRUE (grid.enabled);
    EXPECT_EQ (grid.steps, 128);
}

TEST (MsegShapeJson, PointTime)
{
    EXPECT_EQ (readMsegPointTime (juce::JSON::parse ("{\"t\": 0.75, \"l\": 1}")), 0.75);
    EXPECT_EQ (readMsegPointTime (juce::JSON::parse ("{\"l\": 1}")), 0.0);
    // A bare number is not taken for a time: 3.0 gives 0.0, just as an object without "t" does.
    EXPECT_EQ (readMsegPointTime (juce::var (3.0)), 0.0);
    EXPECT_EQ (readMsegPointTime (juce::var()), 0.0);
}
