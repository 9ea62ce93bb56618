#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The oscillator panels' components in one skin, for checking by eye: the mandala in normal
    and detail resolution, the unison mode strip with one voice and with sixteen voices and a
    hovered segment, the XY pad with its puck, the wavetable flower, the five VA badges, the
    Forge trace and the sample display stand-in.
*/
juce::Image paintOscillatorPanelsSheet (const SkinDescriptor& skin);

} // namespace orvane::test
