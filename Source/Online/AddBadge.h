#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane::online
{

/** Paints the round badge with a plus sign of the browser's rows and menus into bounds: a
    circle of 0.42 times the smaller side of the bounds less a pixel each side, filled with
    fill at alpha 0xd9 and outlined in ink at 0xf2, and a plus of two ink strokes reaching 0.42
    times the radius from the centre.
*/
void drawAddBadge (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour ink, juce::Colour fill);

/** The badge's centre and radius in those bounds. */
struct AddBadgeGeometry
{
    juce::Point<float> centre;
    float radius = 0.0f;
};

AddBadgeGeometry getAddBadgeGeometry (juce::Rectangle<float> bounds);

} // namespace orvane::online
