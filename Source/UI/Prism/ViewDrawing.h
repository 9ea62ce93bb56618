#pragma once

#include "UI/Foundation/SaturatingColour.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/*  The small drawing steps the animated views share: circles about a centre, points on a
    circle, alphas given as fractions (clamped, never asserted), the 0..1 clamp and a point's
    test against a convex polygon.
*/
namespace ViewDrawing
{
inline float clamp01 (float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, x);
}

/** c with the alpha byte nearest to 255 x, x clamped to 0..1. */
inline juce::Colour alpha (juce::Colour c, float x) noexcept
{
    return SaturatingColour::withAlpha (c, x);
}

/** The point at the angle (radians, from the x axis towards +y) and radius about the centre. */
inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle) noexcept
{
    return { centre.x + std::cos (angle) * radius, centre.y + std::sin (angle) * radius };
}

/** Appends pointAt (0) to pointAt (n - 1) to the path as one sub-path, closed when asked. */
template <typename PointAt>
void addPoints (juce::Path& path, int n, PointAt&& pointAt, bool closed)
{
    for (int i = 0; i < n; ++i)
    {
        const juce::Point<float> p = pointAt (i);

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    if (closed)
        path.closeSubPath();
}

inline void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

/** A uniform value in [0, 1) from one 32-bit generator output: its top 24 bits times 2^-24,
    the same on every standard library (a distribution object may differ in the last bits).
*/
inline float unitFromDraw (juce::uint32 n) noexcept
{
    return (float) (n >> 8) * (1.0f / 16777216.0f);
}

/** Whether the point lies inside the convex polygon of the n corners, taken in order either way
    round; a point on an edge counts as inside. For the views that ask it of many points a
    frame, where a path's contains would flatten the path for every point.
*/
inline bool isInsideConvex (const juce::Point<float>* corners, int n, juce::Point<float> p) noexcept
{
    auto anyLeft = false, anyRight = false;

    for (int i = 0; i < n; ++i)
    {
        const auto a = corners[i], b = corners[(i + 1) % n];
        const auto cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyLeft = anyLeft || cross > 0.0f;
        anyRight = anyRight || cross < 0.0f;
    }

    return n > 2 && ! (anyLeft && anyRight);
}

inline void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, thickness);
}
} // namespace ViewDrawing
