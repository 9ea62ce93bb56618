#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The header's drawing: the colour roles it takes from a skin's scheme, the hexagonal badges
    of its launch, undo, redo and help buttons and their icons. Everything is vector drawing,
    rebuilt on every paint from the scheme and the buttons' states. Message thread.
*/
namespace HeaderPainter
{

/** The scheme colours the header paints with, under the names its drawing uses. */
struct Roles
{
    bool light = false;
    juce::Colour surface, surfaceRaised, surfaceSunken, textPrimary, textSecondary, highlight, shadow;
    juce::Colour headerBase, accent, accentStrong, accentSoft, chromeAccent;
    juce::Colour wellTop, wellBottom, wellAccent, wellOutline;
    juce::Colour displayTop, displayBottom, displayText, displayAccent, secondaryAccent;

    // Derived: the header's base, shade, raised and sunken surfaces and its accent lines.
    juce::Colour base() const;
    juce::Colour shade() const;
    juce::Colour raised (float amount) const;
    juce::Colour sunken (float amount) const;
    juce::Colour lineAccent() const;
};

Roles makeRoles (const SkinColourScheme& scheme);

/** The screen the preset's name stands on: the top and bottom of its gradient, and the name's
    colour, the display accent where it reads as body text on the whole screen, else the
    display text.
*/
struct PresetScreen
{
    juce::Colour top, bottom, name;
};

PresetScreen makePresetScreen (const Roles& roles);

/** The colour with its alpha byte multiplied by the factor (rounded, capped at 255). */
juce::Colour alphaTimes (juce::Colour c, float factor);

/** A hexagon with vertical sides and a point at the top and bottom; empty for an empty area. */
juce::Path makeHeaderHexagon (juce::Rectangle<float> area);

/** How a badge's button is. */
struct ButtonLook
{
    bool enabled = true, hovered = false, pressed = false;

    static ButtonLook of (const juce::Button& b);
};

/** Draws a badge over a button's bounds and returns its core, where the icon goes (empty, and
    nothing drawn, when the bounds are too small for a badge).
*/
juce::Rectangle<float> drawHexBadge (juce::Graphics& g, juce::Rectangle<float> bounds, const Roles& roles,
                                     juce::Colour accent, ButtonLook look, bool active, bool withLed);

void drawHelixIcon (juce::Graphics&, juce::Rectangle<float> core, juce::Colour accent, ButtonLook, bool active);
void drawSparkIcon (juce::Graphics&, juce::Rectangle<float> core, juce::Colour accent, ButtonLook, bool active);
/** WRITE's note: in the accent while armed, else in the skin's icon colour. */
void drawWriteIcon (juce::Graphics&, juce::Rectangle<float> core, juce::Colour accent, juce::Colour iconColour, ButtonLook,
                    bool armed, bool noteSelected, bool capturing);

/** The undo (backwards) or redo (forwards) arrow in the icon colour. */
void drawArrowIcon (juce::Graphics&, juce::Rectangle<float> core, juce::Colour iconColour, ButtonLook, bool forwards);
void drawQuestionIcon (juce::Graphics&, juce::Rectangle<float> core, juce::Colour iconColour, ButtonLook, bool active);

} // namespace HeaderPainter
