#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

class CopperWrenAudioProcessor;

/** The modulation controls in one skin, for checking by eye: the sixteen source orbs at 44 px,
    idle and hovered, and modulatable knobs without routes, with three routes (unipolar and
    bipolar LFO) and under a source drag. Routes are written into the processor once.
*/
juce::Image renderModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor);

/** The modulatable knob's readouts in one skin, beside their knob: the base value while
    dragged, a route handle drag, a source drop, the live routes on hover, the Note DNA lock
    readout with WRITE armed and the MIDI learn status.
*/
juce::Image renderModulationReadoutSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor);

/** The bottom zone of the living matrix page at the page's size (1060 x 301) in one skin: the
    source dock over the destination footer, with routed orbs, a hovered orb with its name
    label and a scrolled card.
*/
juce::Image renderModulationDockSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor);

/** Route nodes in one skin: an LFO route, a negative velocity route, a macro route whose depth
    another route moves (values shown), a hovered node under a depth drop, a route-depth route
    and an empty slot.
*/
juce::Image renderModulationNodeSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor);
