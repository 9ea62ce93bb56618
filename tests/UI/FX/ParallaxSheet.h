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

/** Parallax cards on a processor of their own in a skin at a scale: compact before anything
    played, bypassed and playing a chord; focused (380 x 320) before anything played and
    bypassed, and focused wide (560 x 420) playing.
*/
juce::Image paintParallaxCardSheet (const SkinDescriptor& skin, float scale);
} // namespace orvane::test
