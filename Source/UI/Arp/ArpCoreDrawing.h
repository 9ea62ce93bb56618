#pragma once

#include "UI/Foundation/ArpCorePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct SkinColourScheme;

/*  The arpeggiator page's visual language: its font, chamfered cards, recessed wells, bevels,
    lane cells and the hex lattice, all drawn with vector primitives on each paint from an
    ArpCorePalette. Message thread, inside paint calls.
*/
namespace OrvaneUI::ArpCore
{
/** The smallest text the arpeggiator's painters draw: the lane cells' scale labels and value
    and the grid footer's captions, which would otherwise be smaller.
*/
constexpr float smallestTextHeight = 9.0f;

/** "Rajdhani" at the height and style (0 plain, 1 bold), kerned only when kerning is not 0. */
juce::Font makeArpCoreFont (float height, int styleFlags, float extraKerning);

/** The rectangle with its four corners cut at 45 degrees; a negative cut gives the plain
    rectangle, a cut over 0.28 of the shorter side is limited to it.
*/
juce::Path makeChamferedRect (juce::Rectangle<float> bounds, float cut);

/** The palette of a skin: the scheme's stored palette for the black skin, else derived. */
ArpCorePalette makeArpCorePalette (const SkinColourScheme& scheme);

/** A text colour held at 4.5:1 on the palette's wells at either end of their gradient, with
    the wash laid over them (none by default); a colour that already reads there is kept.
*/
juce::Colour readableOnWell (juce::Colour text, const ArpCorePalette& palette, juce::Colour wash = {});

/** Four bevel edges that stop short of the corners: top and left in one colour, bottom and
    right in the other.
*/
void drawChamferBevel (juce::Graphics& g, juce::Rectangle<float> bounds, float cut, const juce::Colour& topLeft,
                       const juce::Colour& bottomRight, float thickness);

/** A chamfered card: shadow, body gradient, inner panel (not sunken), outline and edge light. */
void drawArpCoreCard (juce::Graphics& g, juce::Rectangle<float> bounds, const ArpCorePalette& palette, float cut, bool sunken,
                      bool elevated);

/** A recessed well with rounded corners. */
void drawArpCoreWell (juce::Graphics& g, juce::Rectangle<float> bounds, const ArpCorePalette& palette, float cornerSize);

/** The well painted stroke by stroke, as drawArpCoreWell draws it through its kept picture. */
void paintArpCoreWellDirect (juce::Graphics& g, juce::Rectangle<float> bounds, const ArpCorePalette& palette, float cornerSize);

/** Where a lane cell puts its parts. A cell 43 px high or less has a track of height 0 and
    still has its thumb and value box.
*/
struct LaneCellGeometry
{
    juce::Rectangle<float> track; // 9 px wide
    float travelTop = 0, travelBottom = 0, travelMiddle = 0;
    float valueY = 0, centreX = 0;
    juce::Rectangle<float> fill;  // the accent bar along the track
    juce::Rectangle<float> thumb; // 24 x 18
    juce::Rectangle<float> valueBox;
};

LaneCellGeometry computeLaneCellGeometry (juce::Rectangle<float> cell, float position, bool bipolar);

/** One step's lane control: well, track, ticks, scale labels, thumb and value box. */
void drawLaneCell (juce::Graphics& g, juce::Rectangle<float> cell, float position, bool bipolar, bool selected, bool hovered,
                   bool dragging, const juce::String& topLabel, const juce::String& middleLabel, const juce::String& bottomLabel,
                   const juce::String& valueText, const ArpCorePalette& palette);

/** A faint hexagon lattice clipped to the bounds; nothing for an empty area or intensity <= 0. */
void drawHexLattice (juce::Graphics& g, juce::Rectangle<float> bounds, const ArpCorePalette& palette, float cellSize,
                     float intensity);
} // namespace OrvaneUI::ArpCore
