#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The orrery view, the alien compass and the advanced overlay in one skin, each fed a recorded
    note: the orrery in display modes 0, 1 and 2 and a fifth of a second after a change from 0
    to 1 (its "VA" flash); the compass; the overlay with every gauge in the Advanced HUD style
    and in the Clockwork style.
*/
juce::Image paintOrreryViewsSheet (const SkinDescriptor& skin);
} // namespace orvane::test
