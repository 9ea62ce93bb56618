#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The oscillator panels' components in one skin, for checking by eye: the mandala in normal
    and detail resolution, the unison mode strip with one voice and with sixteen voices and a
    hovered segment, and the XY pad with its puck.
*/
juce::Image paintOscillatorPanelsSheet (const SkinDescriptor& skin);

} // namespace orvane::test
