#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

class CopperWrenAudioProcessor;
class CopperWrenAudioProcessorEditor;

namespace orvane::test
{
/** Oscillator 1's Prism core at 200 x 200 in one skin, with a played note in its scope: the
    WARP page and the MUTATE page (Genesis Recomb, four knobs), each with Audition off and on,
    and the MUTATE page with AUTO on and in DNA flux view.
*/
juce::Image paintPrismCoreSheet (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor, const SkinDescriptor& skin);
} // namespace orvane::test
