#pragma once

#include "UI/Foundation/SaturatingColour.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/*  The small drawing steps the animated views share: circles about a centre, points on a
    circle, alphas given as fractions (clamped, never asserted) and the 0..1 clamp.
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

inline void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

inline void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, thickness);
}
} // namespace ViewDrawing
