/*
 * Selects a ring from a captured pick frame in two ways, by a ray through a page point and by a
 * score that needs no pointer. pickRingAt works in view space, with the camera at the origin
 * looking down negative z, and then checks the hit against the ring's screen position.
 * pickNearestVisibleRing uses only the stored screen values and depth. Both return an index into
 * frame.rings, which holds only for that same frame.
 */
#include "GenomePicking.h"

#include <cmath>
#include <limits>

namespace orvane::performance
{
namespace
{
struct Vector3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    float dot (const Vector3& o) const noexcept { return x * o.x + y * o.y + z * o.z; }
    float length() const noexcept { return std::sqrt (dot (*this)); }
};

// A point through a column-major 4 x 4 matrix (w taken as 1).
Vector3 transformPoint (const std::array<float, 16>& m, const HelixVector& p) noexcept
{
    return { m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
             m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] };
}
} // namespace

int pickRingAt (const GenomePickFrame& frame, juce::Point<float> pagePoint, juce::Point<float> pageSize)
{
    const auto focalX = frame.projection[0], focalY = frame.projection[5];
    // The focal terms and viewport sizes are divisors below, so a frame without a usable
    // projection picks nothing.
    if (std::abs (focalX) <= 1.0e-6f || std::abs (focalY) <= 1.0e-6f || frame.viewportWidth <= 0 || frame.viewportHeight <= 0)
        return -1;

    const auto viewportW = (float) frame.viewportWidth, viewportH = (float) frame.viewportHeight;
    // The page and the viewport may differ in scale: x 400 on a page 800 wide is pixel 800 in a
    // viewport 1600 wide.
    const auto px = viewportW * pagePoint.x / juce::jmax (pageSize.x, 1.0f);
    const auto py = viewportH * pagePoint.y / juce::jmax (pageSize.y, 1.0f);

    // The pixel is mapped to -1..1, with y flipped because pixels count downwards, and dividing by
    // the focal terms undoes the projection at depth -1.
    Vector3 direction { (2.0f * px / viewportW - 1.0f) / focalX, (1.0f - 2.0f * py / viewportH) / focalY, -1.0f };
    if (const auto length = direction.length(); length > 1.0e-6f)
        direction = { direction.x / length, direction.y / length, direction.z / length };
    else
        direction = { 0.0f, 0.0f, -1.0f };

    const auto& m = frame.modelView;
    // Radii are in world units, so they need the model's scale to match the transformed centres.
    // One column's length stands for all axes, which presumes uniform scaling.
    const auto scale = juce::jmax (Vector3 { m[0], m[1], m[2] }.length(), 1.0e-4f);

    int best = -1;
    auto bestT = std::numeric_limits<float>::max();
    for (size_t i = 0; i < frame.rings.size(); ++i)
    {
        const auto& ring = frame.rings[i];
        const auto centre = transformPoint (m, ring.worldCentre);
        const auto radius = juce::jmax (ring.outerRadius, 0.01f) * scale;
        const auto b = direction.dot (centre);
        // With a unit direction the sphere is met at b -+ sqrt (disc). A centre at (0, 0, -5) with
        // radius 1, seen straight ahead, gives b = 5, disc = 1 and a nearest hit at 4.
        const auto disc = b * b - (centre.dot (centre) - radius * radius);
        if (disc < 0.0f)
            continue;
        auto t = b - std::sqrt (disc);
        // A negative near hit means that the camera is inside the sphere or past it; the far hit
        // tells which, and if it is negative too the ring lies behind.
        if (t < 0.0f)
            t = b + std::sqrt (disc);
        if (t < 0.0f)
            continue;
        if (juce::Point<float> (px, py).getDistanceFrom ({ ring.screenX, ring.screenY }) > juce::jmax (1.45f * ring.screenRadius, 10.0f))
            continue;
        if (t < bestT)
        {
            bestT = t;
            best = (int) i;
        }
    }
    return best;
}

int pickNearestVisibleRing (const GenomePickFrame& frame, const std::function<bool (const GenomePickRing&)>& accept)
{
    const auto w = (float) frame.viewportWidth, h = (float) frame.viewportHeight;
    const juce::Point<float> middle (w / 2.0f, h / 2.0f);

    int best = -1;
    auto bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < frame.rings.size(); ++i)
    {
        const auto& ring = frame.rings[i];
        if (accept != nullptr && ! accept (ring))
            continue;

        const juce::Point<float> centre (ring.screenX, ring.screenY);
        // These are the distances beyond the viewport's edges, 0 inside: a centre at x 830 in a
        // width of 800 gives 30.
        const auto dx = juce::jmax (0.0f, -centre.x, centre.x - w), dy = juce::jmax (0.0f, -centre.y, centre.y - h);
        const auto outside = std::sqrt (dx * dx + dy * dy);
        // Depth costs nothing up to 2.25 and at most 260, while a ring at or behind the camera
        // costs at least 5000 and so wins only when little else is left.
        const auto depth = ring.viewDepth > 0.0f ? juce::jlimit (0.0f, 260.0f, (ring.viewDepth - 2.25f) * 34.0f)
                                                 : std::abs (ring.viewDepth) * 120.0f + 5000.0f;
        // The lowest score wins. A screen radius of 10 adds 72, and lying 30 pixels outside adds
        // 75 + 640, a step that favours rings inside the viewport without excluding the others.
        const auto score = juce::jmax (18.0f - ring.screenRadius, 0.0f) * 9.0f + depth + centre.getDistanceFrom (middle)
                           + (outside > 0.0f ? 2.5f * outside + 640.0f : 0.0f);
        if (score < bestScore)
        {
            bestScore = score;
            best = (int) i;
        }
    }
    return best;
}

} // namespace orvane::performance
