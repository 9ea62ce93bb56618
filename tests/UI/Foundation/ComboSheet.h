#pragma once

#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

/** The combo box of one skin in its states, at twice its size: idle, hovered, focused, pressed,
    half faded in, disabled, 20 and 60 pixels high, too narrow for a text well, and with its
    selected text hidden by a transparent text colour.
*/
juce::Image renderComboSheet (const SkinDescriptor& skin);
