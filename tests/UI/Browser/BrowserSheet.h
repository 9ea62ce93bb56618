#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The browser's visual language in one skin, for checking by eye: the four button roles in
    every state, plain and elevated cards, the main panel with its shadow, hearts, chips and
    the fonts at their sizes, at the scale.
*/
juce::Image paintBrowserStyleSheet (const SkinDescriptor& skin, float scale);

} // namespace orvane::test
