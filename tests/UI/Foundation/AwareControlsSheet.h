#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

/** Four panels of the Note DNA aware controls in one skin, at twice their size: idle, hovered (the
    slider's native readout), WRITE armed without a note (a press is refused and says why) and
    writing a note's value (the live readout of the write). Runs a processor of its own.
*/
juce::Image renderAwareControlsSheet (const SkinDescriptor& skin);
