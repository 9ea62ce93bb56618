#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Rorizoroz
{
/** The ORVANE EQ's colours: the skin's 77-entry EQ block and whether the skin is the light one
    (which lowers several fill alphas in the graph). Copied whole; the panel hands a copy to its
    graph, the look-and-feel reads it from its own scheme.
*/
struct OrvaneEQPalette
{
    static constexpr int numColours = (int) std::tuple_size_v<EqColours>;

    EqColours colours = makeDefaultEqColours();
    bool light = false;

    /** Entry k; an index outside the block reads as transparent black. */
    juce::Colour operator[] (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, numColours) ? colours[(size_t) index] : juce::Colour();
    }

    static OrvaneEQPalette fromScheme (const SkinColourScheme& scheme) noexcept { return { scheme.eq, scheme.isLightScheme() }; }

    bool operator== (const OrvaneEQPalette&) const = default;
};

/*  The drawing kit of the ORVANE EQ card, shared by its panel, graph and look-and-feel: fonts
    and fitted text, the stroke-letter wordmark, the hexagon emblem, chevrons, band-type icons,
    legend dots, wells, raised boxes, the range strip and the knob. Free functions that paint
    on the message thread and keep no state; an empty box draws nothing.

    Colour arithmetic: "C x a" multiplies C's alpha by a (rounded, capped at 255); "scaled by k"
    is JUCE's darker (channels multiplied by k, truncated) and "lightened by k" its brighter.
*/
namespace OrvaneEQVisuals
{
/** C x a: the alpha multiplied by a, rounded and capped at 255. */
juce::Colour times (juce::Colour c, float alpha) noexcept;
/** Each of R, G, B multiplied by k and truncated; alpha kept. */
juce::Colour scaledBy (juce::Colour c, float k) noexcept;
/** Each of R, G, B set to 255 - (255 - channel) k, truncated; alpha kept. */
juce::Colour lightenedBy (juce::Colour c, float k) noexcept;

/** Font weights of the card. */
enum Weight
{
    regular = 0,
    medium = 1,
    semiBold = 2,
    bold = 3
};

/** The first of the weight's preferred style names that the list holds, or empty. */
juce::String pickRajdhaniStyleName (int weight, const juce::StringArray& availableStyles);

/** The style the card's "Rajdhani" draws a weight in. The product embeds Regular and Bold only
    (the system's style list does not see embedded faces), so Medium draws as Regular and
    SemiBold as Bold.
*/
juce::String findRajdhaniStyleName (int weight);

/** No text of the card is drawn under 9 px at scale 1, the compact card's included. */
constexpr float smallestTextHeight = 9.0f;

/** "Rajdhani" at the height (9..10000) and weight, with an extra kerning factor. */
juce::Font makeFont (float height, int weight, float extraKerning);

/** How drawFittedText places a text: the font it draws with (shrunk to at most 72 % when the
    text is too wide, never below 9 px), the horizontal squeeze (never below 0.82 of the minimum scale), the
    laid-out width before the squeeze, the left edge and the baseline.
*/
struct FittedText
{
    juce::Font font;
    float horizontalScale = 1.0f;
    float naturalWidth = 0.0f;
    float x = 0.0f;
    float baseline = 0.0f;
};

FittedText fitText (const juce::String& text, float x, float width, float centreY, const juce::Font& font, int justification,
                    float minimumHorizontalScale);

/** One line of text in a box of the width, its capitals centred on centreY; justification 1
    left, 2 right, 4 (or 36) centred. Nothing for an empty text or a width of 1 or less.
*/
void drawFittedText (juce::Graphics& g, const juce::String& text, float x, float width, float centreY, const juce::Font& font,
                     juce::Colour colour, int justification, float minimumHorizontalScale);

/** "ORVANE EQ" in stroke letters filling the bounds' height. */
void drawWordmark (juce::Graphics& g, juce::Rectangle<float> bounds, const OrvaneEQPalette& palette);

/** A hexagon with its first corner at the top. */
juce::Path makeHexagonPath (juce::Point<float> centre, float radius);

/** The faceted hexagon emblem in a box as high as the emblem. */
void drawHexEmblem (juce::Graphics& g, juce::Rectangle<float> bounds, const OrvaneEQPalette& palette);

/** A chevron pointing left (-1), down (0) or right (1). */
void drawChevron (juce::Graphics& g, juce::Point<float> centre, float size, int direction, juce::Colour colour, float thickness);

/** The outline of a band type's response (0 low-pass .. 6 band-pass; any other type the peak). */
juce::Path makeBandTypeIconPath (int bandType, juce::Rectangle<float> bounds);

/** A glowing dot with its label to the right. */
void drawLegendDot (juce::Graphics& g, float centreX, float centreY, const juce::String& label, float fontHeight, float radius,
                    juce::Colour colour, const OrvaneEQPalette& palette, float labelOffset);

/** A one-pixel vertical rule fading towards both ends. */
void drawFadingRule (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour);

/** A sunken rounded well divided into segments. */
void drawWell (juce::Graphics& g, juce::Rectangle<float> bounds, int segments, float cornerSize, const OrvaneEQPalette& palette);

/** An amber, glowing raised box; emphasis scales the glow. */
void drawRaisedBox (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize, const OrvaneEQPalette& palette,
                    float emphasis);

/** The "12 dB | 24 dB | 48 dB" range strip with the middle segment marked. */
void drawRangeStrip (juce::Graphics& g, juce::Rectangle<float> bounds, float fontHeight, const OrvaneEQPalette& palette);

/** The rotary knob, 76 px across at scale 1; value 0..1 between the two rotary angles. */
void drawKnob (juce::Graphics& g, juce::Point<float> centre, float scale, float value, float startAngle, float endAngle,
               bool disabled, bool hovered, const OrvaneEQPalette& palette);

/** What drawKnob draws that does not follow the value: shadow, ticks, body, ring, cap, the
    hover ring and the two end dots.
*/
void drawKnobFace (juce::Graphics& g, juce::Point<float> centre, float scale, float startAngle, float endAngle, bool disabled,
                   bool hovered, const OrvaneEQPalette& palette);

/** What drawKnob draws over the face for the value: the value arc and the pointer. */
void drawKnobValue (juce::Graphics& g, juce::Point<float> centre, float scale, float value, float startAngle, float endAngle,
                    bool disabled, const OrvaneEQPalette& palette);

/** The number of ticks drawKnob draws at a scale. */
int knobTickCount (float scale) noexcept;

/** The component's "oeqCompact" property (false when absent). */
bool isCompact (const juce::Component& component);
} // namespace OrvaneEQVisuals
} // namespace Rorizoroz
