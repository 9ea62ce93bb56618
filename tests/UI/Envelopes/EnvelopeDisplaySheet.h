#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The envelope display in its kinds, large (470 x 255) and compact, in one skin: DAHDSR, an
    Env MSEG with a selection box and its badge, an LFO MSEG, and an LFO step sequence in the
    Classic and the Sequencer look with a step's hover tooltip.
*/
juce::Image paintEnvelopeDisplaySheet (const SkinDescriptor& skin);

} // namespace orvane::test
