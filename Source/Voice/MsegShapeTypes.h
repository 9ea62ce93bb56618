#pragma once

#include "Core/SharedObjectPublisher.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/*  The multi-segment envelope shape as the processor publishes it to the voices.

    Each of the four envelopes (0 amplitude, 1 filter, 2 modulation 1, 3 modulation 2) has its
    own publisher. The message thread (or a restore) builds a PublishedShape from the shape's
    JSON text, sanitised and sorted, and publishes it; a voice pins the current block once per
    render call, rebuilds its run-time copy when the block's generation differs from the one it
    built from, and unpins it. A published block is never changed.
*/
namespace ORVANE::Envelopes
{

/** One point of a shape: time, level and the point's curve (tension), -1..1. */
struct ModPoint
{
    double t = 0.0;
    double l = 0.0;
    float c = 0.0f;
};

/** How a segment joins its two points. Any value outside 1..16 plays as CustomCurve. */
enum class SegmentShape : int32_t
{
    CustomCurve = 0,
    Linear = 1,
    Sine = 2,
    Triangle = 3,
    Square = 4,
    RampUp = 5,
    RampDown = 6,
    ExpUp = 7,
    ExpDown = 8,
    LogUp = 9,
    LogDown = 10,
    Bounce = 11,
    Stair = 12,
    SampleAndHold = 13,
    SampleAndGlide = 14,
    Chaos = 15,
    Step = 16
};

/** Whether a shape is a step grid, and its number of steps (1..128). */
struct MsegStepGrid
{
    bool enabled = false;
    int steps = 1;
};

static constexpr int numEnvelopes = 4;

/** The most points a voice's envelope can play; publishers cap shapes to this. */
static constexpr int maxShapePoints = 1024;

/** One published shape of one envelope, with the step grid read from the same text. */
struct PublishedShape
{
    std::vector<ModPoint> points;
    std::vector<SegmentShape> segments;
    MsegStepGrid stepGrid;

    std::atomic<int32_t> pins { 0 };
    uint64_t generation = 0;
};

using ShapePublisher = orvane::SharedObjectPublisher<PublishedShape>;

/** The processor's four shape publishers, in envelope order. */
using ShapePublishers = std::array<ShapePublisher, numEnvelopes>;

} // namespace ORVANE::Envelopes
