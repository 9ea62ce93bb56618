#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

class CopperWrenAudioProcessor;

/** The modulation controls in one skin, for checking by eye: the sixteen source orbs at 44 px,
    idle and hovered. Their rings and menus act on the processor's parameters.
*/
juce::Image renderModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor);
