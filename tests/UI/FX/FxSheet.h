#pragma once

#include <juce_graphics/juce_graphics.h>

class CopperWrenAudioProcessorEditor;

/** The FX rack's parts in the editor's current skin, at scale 1: the bay cards in their five
    states (normal, hovered, pressed, selected, dimmed) with count badges, and module cards
    collapsed, with the grip hovered, and expanded.
*/
juce::Image renderFxPartsSheet (CopperWrenAudioProcessorEditor& editor);
