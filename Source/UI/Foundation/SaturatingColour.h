#pragma once

#include <juce_graphics/juce_graphics.h>

/*  JUCE's colour operations with their amounts saturated instead of asserted.

    Painting multiplies alphas by strengths above 1 (1.2), factors below 0 and above 1 reach
    alpha scaling, and a few derived colours brighten or darken by computed amounts. JUCE
    asserts on alphas outside 0..1 and on negative brighten/darken amounts; these clamp first
    (non-finite amounts count as 0) and then call JUCE, so results stay bit-identical to
    JUCE's own for every amount JUCE accepts.
*/
namespace SaturatingColour
{
/** c with its alpha set to round (255 * alpha) after clamping alpha to 0..1. */
juce::Colour withAlpha (juce::Colour c, float alpha) noexcept;

/** c with its alpha multiplied by the factor clamped to 0..1 (never raised). */
juce::Colour withMultipliedAlpha (juce::Colour c, float factor) noexcept;

/** c with its alpha multiplied by the factor clamped at 0 (the result capped at 255). */
juce::Colour withScaledAlpha (juce::Colour c, float factor) noexcept;

/** JUCE's brighter with the amount clamped at 0. */
juce::Colour brighter (juce::Colour c, float amount) noexcept;

/** JUCE's darker with the amount clamped at 0. */
juce::Colour darker (juce::Colour c, float amount) noexcept;
} // namespace SaturatingColour
