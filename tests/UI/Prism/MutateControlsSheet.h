#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The mutate page's controls in its look-and-feel for one skin: lane buttons idle, hovered,
    pressed and lit and the primary MUTATE button; the algorithm box and its popup menu with a
    highlighted, a ticked, an inactive and a sub-menu item; knobs at 0, 0.5 and 1 with their lane
    labels.
*/
juce::Image paintMutateControlsSheet (const SkinDescriptor& skin);
} // namespace orvane::test
