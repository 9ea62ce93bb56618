/*
 * Draws the master level knob and the settings menu, and gives names to entries of a scheme's
 * detail colours. The knob knows the skin through two public fields, reactorPalette and
 * lightScheme, which have to be set before it draws; until then it uses default colours in its
 * dark form. The menu instead asks the scheme held by its CustomLookAndFeel base on each call. Its
 * size and draw methods belong together: the width reserved for an item has to cover the insets
 * and arrow that drawing takes away.
 */
#include "MasterReactorLookAndFeels.h"

#include "UI/Foundation/MenuPainter.h"

namespace
{
const juce::Colour knobGreen (0xff00ff88);
const juce::Colour knobCyan (0xff00e0ff);
const juce::Colour knobOrange (0xffff4400);

// Rounded ends reach half the thickness past each angle, so a stroke looks slightly longer than
// its range.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

//==============================================================================
ReactorKnobLookAndFeel::ReactorKnobLookAndFeel()
    : reactorPalette (makeDefaultMasterColours())
{
}

// The light skin uses one colour at every position. Otherwise two blends meet at cyan in the
// middle, so there is no jump: 0.25 is halfway from green to cyan, 0.75 halfway from cyan to
// orange.
juce::Colour ReactorKnobLookAndFeel::valueColour (float position) const
{
    if (lightScheme)
        return reactorPalette[5];

    return position < 0.5f ? knobGreen.interpolatedWith (knobCyan, 2.0f * position)
                           : knobCyan.interpolatedWith (knobOrange, 2.0f * (position - 0.5f));
}

void ReactorKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                               float startAngle, float endAngle, juce::Slider&)
{
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    // Everything scales with this radius, which is a little under half the shorter side to leave a
    // margin for the strokes. A 50 pixel square gives radius 24, arc 21.6, body 15.6 and track
    // width 2.88.
    const auto radius = (float) juce::jmin (width, height) * 0.48f;
    const auto arcRadius = 0.9f * radius;
    const auto bodyRadius = 0.65f * radius;
    const auto trackWidth = 0.12f * radius;

    g.setColour (lightScheme ? reactorPalette[23] : juce::Colour (0xff050505));
    strokeArc (g, cx, cy, arcRadius, startAngle, endAngle, trackWidth);

    // For a range of 1.25 pi to 2.75 pi, position 0.5 gives 2 pi, which points straight up.
    const auto valueAngle = startAngle + position * (endAngle - startAngle);
    const auto value = valueColour (position);

    g.setColour (value);
    strokeArc (g, cx, cy, arcRadius, startAngle, valueAngle, 0.4f * trackWidth);
    // A translucent second pass over the thin core makes the glow. At 1.2 track widths it spills a
    // tenth of the track's width past each side.
    g.setColour (value.withAlpha (lightScheme ? 0.28f : 0.4f));
    strokeArc (g, cx, cy, arcRadius, startAngle, valueAngle, 1.2f * trackWidth);

    const auto top = lightScheme ? reactorPalette[3].brighter (0.12f) : juce::Colour (0xff202225);
    const auto bottom = lightScheme ? reactorPalette[3].darker (0.18f) : juce::Colour (0xff101113);
    g.setGradientFill (juce::ColourGradient (top, cx, cy - bodyRadius, bottom, cx, cy + bodyRadius, false));
    g.fillEllipse (cx - bodyRadius, cy - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);
    g.setColour (lightScheme ? reactorPalette[4] : juce::Colours::white.withAlpha ((juce::uint8) 26));
    g.drawEllipse (cx - bodyRadius, cy - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius, 1.0f);

    // The rotation below ends with this scope, so it does not leak to later painting. The pointer
    // must come after the body, which would otherwise cover it.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (valueAngle, cx, cy));
    g.setColour (juce::Colours::black.withAlpha (lightScheme ? 0.55f : 0.8f));
    // The pointer is laid out as if aimed at 12 o'clock, where angles start, and the transform
    // turns it to the value. This dark bed is 4 wide; the coloured bar on top is 2 wide, leaving a
    // pixel of dark on each side.
    g.fillRoundedRectangle (cx - 2.0f, cy - bodyRadius + 2.0f, 4.0f, bodyRadius * 0.5f, 2.0f);
    g.setColour (value);
    g.fillRoundedRectangle (cx - 1.0f, cy - bodyRadius + 4.0f, 2.0f, bodyRadius * 0.4f, 1.0f);
}

//==============================================================================
ReactorMenuLookAndFeel::ReactorMenuLookAndFeel()
    : CustomLookAndFeel (ThemeID::OrvaneBlack)
{
}

juce::Colour ReactorMenuLookAndFeel::getMenuAccent() const
{
    return getColourScheme().header.menuAccentSoft;
}

// Scales the accent's own alpha to 45% instead of setting it, so a translucent accent gets fainter
// still.
juce::Colour ReactorMenuLookAndFeel::getMenuTickMark() const
{
    return getColourScheme().header.menuAccent.withMultipliedAlpha (0.45f);
}

void ReactorMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The check comes first because JUCE's findColour asserts on a colour that was not set.
    g.fillAll (isColourSpecified (juce::PopupMenu::backgroundColourId) ? findColour (juce::PopupMenu::backgroundColourId)
                                                                       : juce::Colours::black);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
    g.setColour (getMenuAccent());
    // Painted after the outline, so the stripe lies over the left edge.
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 2.0f, (float) height));
}

// Lays an item out from the outside in: r is the area less 2 pixels a side, the arrow takes its
// share from the right, and text and tick use what is left. The shortcut text, icon and custom
// colour are ignored.
void ReactorMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                const juce::String& text, const juce::String&, const juce::Drawable*,
                                                const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
        g.fillRect (area.getX() + 5, area.getY(), juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    auto r = area.reduced (2);

    // A disabled item gets no highlight under the pointer.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
    }

    // The current choice reads in the tick's colour, as in the header's menu.
    auto textColour = isTicked && ! isHighlighted ? getMenuTickMark()
                                                  : findColour (isHighlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId);

    // Sets the alpha to 97 of 255, about 38%, in place of whatever the chosen colour had.
    if (! isActive)
        textColour = textColour.withAlpha ((juce::uint8) 97);

    juce::Rectangle<int> arrowArea;

    // Has to happen before the text area is worked out, since it shrinks r and so keeps the text
    // out from under the arrow.
    if (hasSubMenu)
        arrowArea = r.removeFromRight (juce::jmin (24, r.getWidth()));

    // The text starts 8 in and ends 4 before the edge. An item 200 wide with a submenu has r =
    // 196, then 172 after the arrow, and leaves 160 for text.
    const auto textArea = juce::Rectangle<int> (r.getX() + 8, r.getY(), juce::jmax (r.getWidth() - 12, 0), r.getHeight());
    g.setFont (getPopupMenuFont());
    g.setColour (textColour);
    g.drawText (text, textArea, juce::Justification::centredLeft, true);

    if (isTicked)
        MenuPainter::drawTickMarks (g, r, getMenuTickMark());

    if (hasSubMenu && ! arrowArea.isEmpty())
    {
        const auto c = arrowArea.toFloat().getCentre();
        juce::Path arrow;
        // A triangle 7 wide and 8 high, pointing right.
        arrow.addTriangle (c.x - 3.0f, c.y - 4.0f, c.x - 3.0f, c.y + 4.0f, c.x + 4.0f, c.y);
        g.setColour (textColour);
        g.fillPath (arrow);
    }
}

// Called by JUCE to size each item before the menu is shown; the results go out through the two
// references.
void ReactorMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                        int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = juce::jmax (standardHeight / 2, 4);
        return;
    }

    // The 54 covers the 4 of outer inset, 12 around the text and 24 for an arrow, with 14 to
    // spare. A text 100 wide gives 154, one of 20 is raised to 88, and one of 400 is held at 360
    // and cut short when drawn.
    idealWidth = juce::jlimit (88, 360, juce::roundToInt (getPopupMenuFont().getStringWidthFloat (text)) + 54);
    idealHeight = juce::jmax (standardHeight, 20);
}

//==============================================================================
namespace MasterSectionColours
{
// These accessors keep the block's index numbers in one place. Most roles sit at 12 to 18, but the
// active shield glyph takes entry 9.
juce::Colour masterBorder (const SkinColourScheme& s)      { return s.masterDetail[12]; }
juce::Colour macroStripLine (const SkinColourScheme& s)    { return s.masterDetail[13]; }
juce::Colour macroCaption (const SkinColourScheme& s)      { return s.masterDetail[14]; }
juce::Colour macroCaptionHover (const SkinColourScheme& s) { return s.masterDetail[15]; }
juce::Colour shieldGlyphIdle (const SkinColourScheme& s)   { return s.masterDetail[16]; }
juce::Colour shieldGlyphHover (const SkinColourScheme& s)  { return s.masterDetail[17]; }
juce::Colour shieldGlyphActive (const SkinColourScheme& s) { return s.masterDetail[9]; }
juce::Colour brandText (const SkinColourScheme& s)         { return s.masterDetail[18]; }
} // namespace MasterSectionColours
