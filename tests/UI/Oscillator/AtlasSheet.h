#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The wavetable atlas at 400 x 300 in one skin, for checking by eye: without data in its
    rectangle and in the Prism hexagon, a real table with the analyzer aids on, and an
    analytic fallback; at scale 2 each view is painted at twice its pixels.
*/
juce::Image paintAtlasSheet (const SkinDescriptor& skin, float scale = 1.0f);
} // namespace orvane::test
