#pragma once

#include <juce_graphics/juce_graphics.h>

/*  How well one colour reads on another, as contrast ratios are defined for text: the relative
    luminance of sRGB colours and the ratio (L1 + 0.05) / (L2 + 0.05), 1 to 21. Pure.
*/

/** The relative luminance of a colour, its alpha ignored. */
double relativeLuminance (juce::Colour colour) noexcept;

/** The contrast ratio of a colour drawn over an opaque ground (a translucent colour is blended
    over the ground first).
*/
double contrastRatioOver (juce::Colour drawn, juce::Colour ground) noexcept;
