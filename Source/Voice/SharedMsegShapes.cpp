/*
 * Keeps the built shapes of each envelope in two slots that are overwritten in turn. The
 * constructor does the reserving, and get() looks a generation up and, on a miss, builds into one
 * slot, lending the one sortOrder buffer to every build.
 */
#include "SharedMsegShapes.h"

#include "ResidentPages.h"

#include <algorithm>

SharedMsegShapes::SharedMsegShapes()
{
    constexpr auto capacity = (size_t) ORVANE::Envelopes::maxShapePoints;

    // Reserved and made resident here: a shape published while notes play is built into
    // pages already written, on the audio thread.
    for (auto& pair : built)
        for (auto& b : pair)
        {
            b.shape.points.reserve (capacity);
            b.shape.segmentShapes.reserve (capacity);
            makePagesResident (b.shape.points.data(), capacity * sizeof (b.shape.points[0]));
            makePagesResident (b.shape.segmentShapes.data(), capacity * sizeof (b.shape.segmentShapes[0]));
        }

    sortOrder.reserve (capacity);
    makePagesResident (sortOrder.data(), capacity * sizeof (sortOrder[0]));
}

const MsegRuntimeShape& SharedMsegShapes::get (int envelope, uint64_t generation, const ORVANE::Envelopes::ModPoint* points,
                                               int numPoints, const ORVANE::Envelopes::SegmentShape* segments,
                                               int numSegments) noexcept
{
    const auto e = (size_t) std::clamp (envelope, 0, ORVANE::Envelopes::numEnvelopes - 1);
    auto& pair = built[e];

    // The valid flag matters because an empty slot's generation is 0 and would otherwise match a
    // request for 0.
    for (auto& b : pair)
        if (b.valid && b.generation == generation)
            return b.shape;

    // The first build goes to slot 1, the next to slot 0. A hit leaves newest alone, so the slot
    // replaced is the one built longer ago, even if it was read last.
    const int older = 1 - newest[e];
    auto& target = pair[(size_t) older];
    buildMsegRuntimeShape (target.shape, sortOrder, points, numPoints, segments, numSegments);
    target.generation = generation;
    target.valid = true;
    newest[e] = older;
    return target.shape;
}
