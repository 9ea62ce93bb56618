#pragma once

#include <juce_graphics/juce_graphics.h>

/*  How well one colour reads on another, as contrast ratios are defined for text: the relative
    luminance of sRGB colours and the ratio (L1 + 0.05) / (L2 + 0.05), 1 to 21. Pure.
*/

/** The least ratio at which text reads: body text 4.5, bold text of 14 px and more, icons and
    marks 3.
*/
constexpr double textContrastRatio = 4.5;
constexpr double largeTextContrastRatio = 3.0;
constexpr double markContrastRatio = 3.0;

/** The relative luminance of a colour, its alpha ignored. */
double relativeLuminance (juce::Colour colour) noexcept;

/** The contrast ratio of a colour drawn over an opaque ground (a translucent colour is blended
    over the ground first).
*/
double contrastRatioOver (juce::Colour drawn, juce::Colour ground) noexcept;

/** The colour darkened in steps of 15 % (at most 24 steps, its alpha kept) until it stands at
    least the ratio over the ground; the colour itself when it already does. For accents drawn
    as text or lines on a light ground, and for fills under a light text.
*/
juce::Colour darkenedToContrast (juce::Colour colour, juce::Colour ground, double minimumRatio) noexcept;

/** The text at the given alpha, or at the least alpha above it at which, drawn on the ground,
    it stands the ratio (fully opaque at most).
*/
juce::Colour withAlphaHoldingContrast (juce::Colour text, juce::uint8 alpha, juce::Colour ground, double minimumRatio) noexcept;

/** The colour changed as little as it takes to stand the ratio over the ground, its hue kept:
    a translucent colour first gains alpha; an opaque one that still falls short is deepened on
    a light ground or brightened on a dark one, in small steps. The colour itself when it
    already stands the ratio. For texts drawn on a ground the painter knows.
*/
juce::Colour holdingContrast (juce::Colour colour, juce::Colour ground, double minimumRatio) noexcept;

/** holdingContrast on two grounds, such as the two ends of a gradient: the colour changed as
    little as it takes to stand the ratio over both. Meant for grounds on the same side of the
    colour, where the second step only carries the first on.
*/
juce::Colour holdingContrastOnBoth (juce::Colour colour, juce::Colour ground, juce::Colour otherGround, double minimumRatio) noexcept;
