#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The Parallax field display in a skin at a scale, fed a stereo block: the focus view
    (352 x 144) and the compact card's (272 x 68) side by side, one row per mode word (FOCUSED,
    IMMERSIVE, WIDE, DEEP, AIRLIT, BALANCED) and a last row bypassed.
*/
juce::Image paintParallaxFieldSheet (const SkinDescriptor& skin, float scale);
} // namespace orvane::test
