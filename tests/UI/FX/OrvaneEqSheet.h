#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The ORVANE EQ's drawing kit in a skin, at scale 1: wordmark and emblem at two sizes,
    chevrons, the seven band-type icons on and off, legend dots, wells, a raised box, the range
    strip, fitted text and the knob at 0, 0.5 and 1 (hovered, disabled).
*/
juce::Image paintOrvaneEqVisualsSheet (const SkinDescriptor& skin);
} // namespace orvane::test
