#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The hexagon both hexagonal button look-and-feels draw: inside a 2-pixel margin, centred,
    of radius half the shorter side, with flat top and bottom edges and points at the left and
    right.
*/
struct HexButtonShape
{
    float innerWidth = 0.0f;   // max (w - 4, 0)
    float innerHeight = 0.0f;  // max (h - 4, 0)
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::Path hexagon;

    /** The shape for a button of that size. */
    static HexButtonShape forSize (int width, int height);

    /** The button's accent: the thumb colour of its parent's look-and-feel, #FFFF8C00 when it
        has no parent.
    */
    static juce::Colour findAccent (const juce::Button& button);
};
