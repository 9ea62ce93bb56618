/*
 * Finds the step grid of a shape's JSON text. An explicit flag is tried first; without one, the
 * points and segments are checked for evenly spaced step segments. Both routes clamp the step
 * count to 1..128, and text that fits neither gives the default, disabled grid.
 */
#include "MsegShapeJson.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int maxGridSteps = 128;
constexpr double gridGapTolerance = 0.05;

/** A value as a whole number the way a var converts it, but without overflow; anything that
    is neither a number nor text gives 0.
*/
int64_t readWholeNumber (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return (int64_t) static_cast<juce::int64> (value);

    if (value.isString())
        return value.toString().getLargeIntValue();

    if (value.isDouble())
    {
        const auto d = (double) value;
        // The limits keep the cast within int64_t, and NaN or infinity becomes 0.
        return std::isfinite (d) ? (int64_t) std::clamp (std::trunc (d), -1.0e15, 1.0e15) : 0;
    }

    return 0;
}

int clampSteps (int64_t steps)
{
    return (int) std::clamp<int64_t> (steps, 1, maxGridSteps);
}

bool isInferredGrid (const juce::var& points, const juce::var& segments)
{
    const auto* pointArray = points.getArray();
    const auto* segmentArray = segments.getArray();

    if (pointArray == nullptr || segmentArray == nullptr)
        return false;

    const auto numPoints = pointArray->size();

    // At least two points also means at least one segment, so the loop below cannot pass on an
    // empty list.
    if (numPoints < 2 || segmentArray->size() != numPoints - 1)
        return false;

    const auto stepCode = (int64_t) ORVANE::Envelopes::SegmentShape::Step;

    for (const auto& segment : *segmentArray)
        if (readWholeNumber (segment) != stepCode)
            return false;

    const auto firstGap = readMsegPointTime (pointArray->getReference (1)) - readMsegPointTime (pointArray->getReference (0));

    // Written as a negated comparison so that NaN fails too, as in the gap test below.
    if (! (firstGap > 0.0))
        return false;

    // Each gap is compared with the first, so small deviations cannot add up. With times 0, 0.25
    // and 0.51 the gaps differ by 0.01, within 5 % of 0.25 (0.0125); a last time of 0.52 would
    // fail.
    for (int i = 2; i < numPoints; ++i)
    {
        const auto gap = readMsegPointTime (pointArray->getReference (i)) - readMsegPointTime (pointArray->getReference (i - 1));

        if (! (std::abs (gap - firstGap) <= gridGapTolerance * firstGap))
            return false;
    }

    return true;
}
} // namespace

ORVANE::Envelopes::MsegStepGrid parseMsegShapeJson (const juce::String& shapeJson)
{
    const auto parsed = juce::JSON::parse (shapeJson);
    // This pointer and the property references below belong to parsed, which must outlive them.
    const auto* object = parsed.getDynamicObject();

    if (object == nullptr)
        return {};

    const auto& enabled = object->getProperty ("stepGridEnabled");

    // Only a true boolean decides here; false or a missing flag goes on to the inference. A
    // missing step count reads as 0 and becomes 1.
    if (enabled.isBool() && (bool) enabled)
        return { true, clampSteps (readWholeNumber (object->getProperty ("stepGridSteps"))) };

    const auto& segments = object->getProperty ("segments");

    if (isInferredGrid (object->getProperty ("points"), segments))
        return { true, clampSteps (segments.size()) };

    return {};
}

double readMsegPointTime (const juce::var& point)
{
    const auto* object = point.getDynamicObject();

    if (object == nullptr || ! object->hasProperty ("t"))
        return 0.0;

    return (double) object->getProperty ("t");
}
