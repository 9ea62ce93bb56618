/*
 * Turns MSEG text into points, segment shapes and a step grid, and writes points and segments back
 * as text. The text is parsed into a tree by parseBoundedJson, selectMsegShapeVar may pick one
 * role out of that tree, and parseMsegShapeVar and readMsegStepGridVar each read the result
 * independently. The public functions that take text are thin wrappers around these helpers.
 * Parsing repairs counts but leaves values raw, so a shape has to pass through sanitiseMsegShape
 * before it is played.
 */
#include "MsegShapeJson.h"
#include "MsegShapeRoles.h"

#include "Core/JsonText.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Must stay equal to timeKey: pointToVar writes times under that key and readMsegPointTime reads
// them under this one, so a difference would make written times read back as 0.
const juce::Identifier timeKeyName { "t" };
}

namespace ORVANE::Envelopes
{
namespace
{
    const juce::Identifier pointsKey { "points" };
    const juce::Identifier segmentsKey { "segments" };
    const juce::Identifier timeKey { "t" };
    const juce::Identifier levelKey { "l" };
    const juce::Identifier curveKey { "c" };
    const juce::Identifier stepGridEnabledKey { "stepGridEnabled" };
    const juce::Identifier stepGridStepsKey { "stepGridSteps" };
    const juce::Identifier envKey { "env" };
    const juce::Identifier lfoKey { "lfo" };

    double toDouble (const juce::var& value)
    {
        return static_cast<double> (value);
    }

    /** A double narrowed to float without leaving float's range undefined: finite values too
        large for a float become infinities, which sanitising then drops.
    */
    float toFloat (double value)
    {
        constexpr auto largest = (double) std::numeric_limits<float>::max();

        // NaN and infinities fail this test and keep their value in the cast below; a finite 1e39
        // becomes infinity here, because casting it directly would be undefined.
        if (std::isfinite (value) && std::abs (value) > largest)
            return value > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

        return static_cast<float> (value);
    }

    /** A var converted to a 32-bit integer, saturating instead of overflowing; NaN reads 0. */
    int32_t toSaturatedInt (const juce::var& value)
    {
        constexpr auto lowest = std::numeric_limits<int32_t>::min();
        constexpr auto highest = std::numeric_limits<int32_t>::max();

        if (value.isInt() || value.isBool())
            return static_cast<int32_t> (static_cast<int> (value));

        if (value.isInt64())
            return (int32_t) std::clamp<juce::int64> (static_cast<juce::int64> (value), lowest, highest);

        // Text is read as a 64-bit number before clamping, so "5000000000" gives 2147483647
        // instead of wrapping.
        if (value.isString())
            return (int32_t) std::clamp<juce::int64> (value.toString().getLargeIntValue(), lowest, highest);

        if (value.isDouble())
        {
            const auto d = static_cast<double> (value);

            // NaN has to leave before the clamp, which would pass it through to an undefined
            // integer cast.
            if (std::isnan (d))
                return 0;

            // Both limits are exact as doubles, so the cast stays in range; it truncates towards
            // zero, 2.9 giving 2.
            return (int32_t) std::clamp (d, (double) lowest, (double) highest);
        }

        return 0;
    }

    ModPoint readPoint (const juce::var& element)
    {
        return { readMsegPointTime (element), toDouble (element[levelKey]), toFloat (toDouble (element[curveKey])) };
    }

    // Appends nothing when the value is no array. Elements that are not objects are skipped, so
    // the result can be shorter than the JSON array: two objects with a number between them give
    // two points.
    void appendPoints (const juce::var& array, std::vector<ModPoint>& points)
    {
        if (const auto* elements = array.getArray())
        {
            points.reserve ((size_t) elements->size());

            for (const auto& element : *elements)
                if (element.getDynamicObject() != nullptr)
                    points.push_back (readPoint (element));
        }
    }

    // JSON null arrives as a void var and counts as empty, as does {}. An array or a number counts
    // as present even when it is [] or 0, so selectMsegShapeVar does not switch roles for it.
    bool isEmptyMember (const juce::var& member)
    {
        if (member.isVoid() || member.isUndefined())
            return true;

        if (auto* object = member.getDynamicObject())
            return object->getProperties().isEmpty();

        return false;
    }

    juce::var pointToVar (const ModPoint& point)
    {
        // The returned var holds the reference-counted object and frees it with its last copy.
        auto* object = new juce::DynamicObject();
        object->setProperty (timeKey, point.t);
        object->setProperty (levelKey, point.l);
        object->setProperty (curveKey, (double) point.c);
        return juce::var (object);
    }

    MsegShape makeShape (std::initializer_list<ModPoint> points, std::initializer_list<SegmentShape> shapes)
    {
        return { std::vector<ModPoint> (points), std::vector<SegmentShape> (shapes) };
    }
} // namespace

//==============================================================================
const juce::Identifier& getMsegJsonProperty (int envelope)
{
    static const juce::Identifier properties[] = { "AMP_MSEG_JSON", "FILTER_MSEG_JSON", "MOD1_MSEG_JSON", "MOD2_MSEG_JSON" };
    jassert (juce::isPositiveAndBelow (envelope, numEnvelopes));
    // The assertion stops debug builds on a bad index; release builds clamp it, so -1 gives the
    // amplitude property and 7 the last one. The table is static, so the returned reference stays
    // valid.
    return properties[juce::jlimit (0, numEnvelopes - 1, envelope)];
}

const char* getMsegPlayModeParameterId (int envelope)
{
    static const char* const ids[] = { "AMP_MSEG_PLAY_MODE", "FILTER_MSEG_PLAY_MODE", "MOD1_MSEG_PLAY_MODE", "MOD2_MSEG_PLAY_MODE" };
    jassert (juce::isPositiveAndBelow (envelope, numEnvelopes));
    return ids[juce::jlimit (0, numEnvelopes - 1, envelope)];
}

MsegShape makeEnvelopeDefaultShape()
{
    return makeShape ({ { 0.0, 0.0, 0.0f }, { 0.001, 1.0, 0.0f }, { 0.5, 1.0, 0.0f } },
                      { SegmentShape::Linear, SegmentShape::Linear });
}

MsegShape makeLfoDefaultShape()
{
    // The first and last levels are both 0.5, so starting over from the end causes no jump in
    // level.
    return makeShape ({ { 0.0, 0.5, 0.0f }, { 0.25, 1.0, 0.0f }, { 0.75, 0.0, 0.0f }, { 1.0, 0.5, 0.0f } },
                      { SegmentShape::Linear, SegmentShape::Linear, SegmentShape::Linear });
}

MsegShape makeParseDefaultShape()
{
    return makeShape ({ { 0.0, 0.0, 0.0f }, { 0.001, 1.0, 0.0f }, { 0.25, 1.0, 0.0f }, { 0.5, 1.0, 0.0f } },
                      { SegmentShape::Linear, SegmentShape::Linear, SegmentShape::Linear });
}

MsegShape makeModeFallbackShape()
{
    auto shape = makeParseDefaultShape();
    // Four entries stand against three segments. sanitiseMsegShape drops no point of this shape,
    // so it cuts LogDown and keeps the first three.
    shape.shapes = { SegmentShape::ExpUp, SegmentShape::ExpDown, SegmentShape::Linear, SegmentShape::LogDown };
    return shape;
}

//==============================================================================
juce::var parseBoundedJson (const juce::String& text)
{
    return orvane::json::parseBounded (text, maxJsonNesting);
}

namespace
{
void parseMsegShapeVar (const juce::var& root, std::vector<ModPoint>& points, std::vector<SegmentShape>& shapes)
{
    // Cleared first so that vectors a caller reuses carry nothing over from an earlier shape.
    points.clear();
    shapes.clear();

    if (root.getDynamicObject() != nullptr)
    {
        appendPoints (root[pointsKey], points);

        if (const auto* segments = root[segmentsKey].getArray())
        {
            shapes.reserve ((size_t) segments->size());

            // The id is cast unchecked: an unknown one such as 99 stays in the list until
            // sanitiseMsegShape replaces it.
            for (const auto& segment : *segments)
                shapes.push_back ((SegmentShape) toSaturatedInt (segment));
        }
    }
    else if (root.isArray())
    {
        appendPoints (root, points);
    }

    // Points and shapes are replaced together, so segments read from the text cannot end up paired
    // with the default's points.
    if (points.size() < 2)
    {
        auto fallback = makeParseDefaultShape();
        points = std::move (fallback.points);
        shapes = std::move (fallback.shapes);
        return;
    }

    // The count is checked against the points that were kept, not the elements in the text. Four
    // elements of which one is no object leave three points, so three segments no longer fit and
    // become two CustomCurve entries. A bare array of five points gets four.
    if (shapes.size() != points.size() - 1)
        shapes.assign (points.size() - 1, SegmentShape::CustomCurve);
}

MsegStepGrid readMsegStepGridVar (const juce::var& root)
{
    if (root.getDynamicObject() == nullptr)
        return {};

    // Only a boolean true settles the grid here; false, a number or a missing key goes on to the
    // inference below. With true and no step count, the count reads 0 and is clamped to 1.
    if (const auto& enabled = root[stepGridEnabledKey]; enabled.isBool() && static_cast<bool> (enabled))
        return { true, std::clamp (toSaturatedInt (root[stepGridStepsKey]), 1, maxStepGridSteps) };

    // The inference looks at the raw arrays, in text order and including elements that
    // appendPoints would skip, so it does not depend on parsed or sanitised points.
    const auto* points = root[pointsKey].getArray();
    const auto* segments = root[segmentsKey].getArray();

    if (points == nullptr || segments == nullptr)
        return {};

    const auto numPoints = points->size();

    if (numPoints < 2 || segments->size() != numPoints - 1)
        return {};

    for (const auto& segment : *segments)
        if (toSaturatedInt (segment) != (int32_t) SegmentShape::Step)
            return {};

    const auto timeOf = [points] (int i) { return readMsegPointTime (points->getReference (i)); };
    const auto firstGap = timeOf (1) - timeOf (0);

    // Written as a negated condition so that NaN is rejected along with zero, negative and
    // infinite gaps.
    if (! (std::isfinite (firstGap) && firstGap > 0.0))
        return {};

    // Each gap is compared with the first one, not with its neighbour, so a slow drift cannot slip
    // through. With a first gap of 0.25 the others may run from 0.2375 to 0.2625.
    for (int i = 1; i < numPoints - 1; ++i)
        if (! (std::abs ((timeOf (i + 1) - timeOf (i)) - firstGap) <= 0.05 * firstGap))
            return {};

    // Five points at 0, 0.25, 0.5, 0.75 and 1 joined by four Step segments give a grid of 4 steps.
    return { true, std::clamp (numPoints - 1, 1, maxStepGridSteps) };
}

/** The member of the asked role of a dual document (see selectMsegShapeJson); nullopt for a
    document that is not dual.
*/
std::optional<juce::var> selectMsegShapeVar (const juce::var& root, bool useLfo)
{
    auto* object = root.getDynamicObject();

    // The presence of a key is enough, even when its value is null. Such a document yields a
    // result, possibly a void var, which callers must tell apart from nullopt.
    if (object == nullptr || ! (object->hasProperty (envKey) || object->hasProperty (lfoKey)))
        return std::nullopt;

    auto taken = object->getProperty (useLfo ? lfoKey : envKey);

    // When both members are empty, the other role's empty member is returned, and
    // parseMsegShapeVar then falls back to the parse default.
    if (isEmptyMember (taken))
        taken = object->getProperty (useLfo ? envKey : lfoKey);

    return taken;
}
} // namespace

void parseMsegShape (const juce::String& text, std::vector<ModPoint>& points, std::vector<SegmentShape>& shapes)
{
    parseMsegShapeVar (text.isNotEmpty() ? parseBoundedJson (text) : juce::var(), points, shapes);
}

MsegStepGrid readMsegStepGrid (const juce::String& shapeText)
{
    return readMsegStepGridVar (parseBoundedJson (shapeText));
}

juce::String selectMsegShapeJson (const juce::String& text, bool useLfo)
{
    if (const auto taken = selectMsegShapeVar (parseBoundedJson (text), useLfo))
        return juce::JSON::toString (*taken);

    return text;
}

MsegStepGrid parseMsegShapeRole (const juce::String& text, bool useLfo, std::vector<ModPoint>& points,
                                 std::vector<SegmentShape>& shapes)
{
    const auto root = text.isNotEmpty() ? parseBoundedJson (text) : juce::var();
    const auto taken = selectMsegShapeVar (root, useLfo);
    // Refers to one of the two locals above, which both outlive it; points and grid are thereby
    // read from the same role.
    const auto& shape = taken ? *taken : root;
    parseMsegShapeVar (shape, points, shapes);
    return readMsegStepGridVar (shape);
}

bool isDualMsegJson (const juce::String& text)
{
    // The var is kept in a local because getDynamicObject returns a plain pointer into it, which
    // would dangle if the var were a temporary.
    const auto root = parseBoundedJson (text);
    const auto* object = root.getDynamicObject();
    return object != nullptr && (object->hasProperty (envKey) || object->hasProperty (lfoKey));
}

// Stricter than selectMsegShapeVar: there is no switch to the other role, and an array stored as
// the role does not count. For {"env": null} this is false for both roles although isDualMsegJson
// is true.
bool hasMsegRole (const juce::String& text, bool useLfo)
{
    const auto root = parseBoundedJson (text);
    const auto* object = root.getDynamicObject();

    if (object == nullptr || ! (object->hasProperty (envKey) || object->hasProperty (lfoKey)))
        return false;

    const auto member = object->getProperty (useLfo ? lfoKey : envKey);
    return member.getDynamicObject() != nullptr && ! isEmptyMember (member);
}

juce::var msegShapeToVar (const std::vector<ModPoint>& points, const std::vector<SegmentShape>& shapes)
{
    juce::Array<juce::var> pointArray;
    pointArray.ensureStorageAllocated ((int) points.size());

    for (const auto& point : points)
        pointArray.add (pointToVar (point));

    juce::Array<juce::var> shapeArray;
    shapeArray.ensureStorageAllocated ((int) shapes.size());

    // Shapes are stored as their integer ids, the form toSaturatedInt reads back.
    for (const auto shape : shapes)
        shapeArray.add ((int) shape);

    auto* document = new juce::DynamicObject();
    document->setProperty (pointsKey, pointArray);
    document->setProperty (segmentsKey, shapeArray);
    return juce::var (document);
}

juce::String msegShapeToJson (const std::vector<ModPoint>& points, const std::vector<SegmentShape>& shapes)
{
    return juce::JSON::toString (msegShapeToVar (points, shapes));
}

juce::String buildMsegJson (const juce::String& envelopeText, const juce::String& lfoText)
{
    auto* document = new juce::DynamicObject();
    // The texts are parsed, not pasted in, so one malformed input cannot spoil the whole document;
    // its null member makes selectMsegShapeVar take the other role.
    document->setProperty (envKey, parseBoundedJson (envelopeText));
    document->setProperty (lfoKey, parseBoundedJson (lfoText));
    return juce::JSON::toString (juce::var (document));
}

//==============================================================================
void sanitiseMsegShape (std::vector<ModPoint>& points, std::vector<SegmentShape>& shapes)
{
    const auto numParsed = points.size();

    // Non-finite points go before the clamping and sorting: clamping would leave NaN in place, and
    // NaN times break the ordering the sort requires.
    points.erase (std::remove_if (points.begin(), points.end(),
                                  [] (const ModPoint& p)
                                  { return ! (std::isfinite (p.t) && std::isfinite (p.l) && std::isfinite (p.c)); }),
                  points.end());

    // Cut before sorting, so the points kept are the first in the list, not the earliest in time.
    if (points.size() > (size_t) maxShapePoints)
        points.resize ((size_t) maxShapePoints);

    if (points.size() < 2)
    {
        auto fallback = makeParseDefaultShape();
        points = std::move (fallback.points);
        shapes = std::move (fallback.shapes);
        return;
    }

    for (auto& p : points)
    {
        p.t = std::clamp (p.t, 0.0, maxPublishedPointTime);
        p.l = std::clamp (p.l, 0.0, 1.0);
        p.c = std::clamp (p.c, -1.0f, 1.0f);
    }

    // Points at equal times keep their order, so a vertical jump keeps its direction; this also
    // covers times that were clamped to the same limit. Segment entries do not move with the
    // points: entry i shapes the gap after the i-th sorted point.
    std::stable_sort (points.begin(), points.end(),
                      [] (const ModPoint& a, const ModPoint& b) { return a.t < b.t; });

    // Entries beyond the last segment are never played; a list that no longer fits the points
    // (points were dropped, or entries are missing) cannot be trusted segment by segment.
    if (points.size() == numParsed && shapes.size() > points.size() - 1)
        shapes.resize (points.size() - 1);
    else if (shapes.size() != points.size() - 1)
        shapes.assign (points.size() - 1, SegmentShape::CustomCurve);

    // Runs last so that it covers whichever list the steps above left; ids 0 to 16 pass.
    for (auto& shape : shapes)
        if (! juce::isPositiveAndNotGreaterThan ((int32_t) shape, maxSegmentShapeId))
            shape = SegmentShape::CustomCurve;
}

} // namespace ORVANE::Envelopes

ORVANE::Envelopes::MsegStepGrid parseMsegShapeJson (const juce::String& shapeJson)
{
    return ORVANE::Envelopes::readMsegStepGrid (shapeJson);
}

double readMsegPointTime (const juce::var& point)
{
    const auto* object = point.getDynamicObject();
    return object != nullptr ? static_cast<double> (object->getProperty (timeKeyName)) : 0.0;
}
