#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The arpeggiator page's controls in its look-and-feel for one skin: the power switch off and
    on, a plain switch, plain and quiet buttons idle, hovered and pressed, lane cells (plain,
    bipolar at the centre, selected, dragged), the three cards, a well, the hex lattice, the
    mandala and the compact strip at 500 x 80.
*/
juce::Image paintArpControlsSheet (const SkinDescriptor& skin);
} // namespace orvane::test
