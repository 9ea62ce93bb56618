#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The oscillator's animated views in one skin, each fed a recorded note (an onset, then a held
    level with LFOs, FM, warp, mutation and five unison voices) for a second of 60 Hz ticks:
    the mandalizer, the VA orrery and the Hyper Core in the oscillator panel's hexagon and the
    master section's rectangle; below them the mandalizer and the Hyper Core before any sound
    and each view just after the onset.
*/
juce::Image paintPrismViewsSheet (const SkinDescriptor& skin);
} // namespace orvane::test
