#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The Forge page's widgets in one skin at a scale, for checking by eye: the Z rail idle,
    hovered, dragged, with LINK WT lit and unlit; the RESET plate's four states; the visualiser
    slot in its classic, ATLAS front and ATLAS isometric views.
*/
juce::Image paintForgeWidgetSheet (const SkinDescriptor& skin, float scale);
} // namespace orvane::test
