#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The oscillator panels' components in one skin, for checking by eye: the mandala in normal
    and detail resolution, the unison mode strip with one voice and with sixteen voices and a
    hovered segment, the XY pad with its puck, the wavetable flower, the five VA badges, the
    Forge trace and the sample display of a missing sample.
*/
juce::Image paintOscillatorPanelsSheet (const SkinDescriptor& skin);

/** Both oscillators' sample displays at 400 x 230 in one skin: empty, loaded with START being
    dragged, reversed, in LOOP mode with the button message, and in the granular engine.
*/
juce::Image paintSampleDisplaySheet (const SkinDescriptor& skin);

} // namespace orvane::test
