/*
 * Paints the card's parts with JUCE paths, gradients and glyph layouts, taking each colour by
 * index from the palette passed in. Text runs through one chain: makeFont picks the face, fitText
 * measures and places, drawFittedText draws; the legend and the range strip both end there. Larger
 * parts are built from smaller ones, such as the range strip from a well, a raised box and three
 * labels, or the knob from a face and a value layer. Painting order matters throughout, since
 * glows and bodies are partly covered by what follows them.
 */
#include "UI/FX/OrvaneEQVisuals.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SaturatingColour.h"

namespace Rorizoroz::OrvaneEQVisuals
{
namespace
{
using juce::Colour;
using juce::Path;
using juce::PathStrokeType;
using juce::Point;
using juce::Rectangle;

/** The point at a rotary angle (clockwise from 12 o'clock) and radius. */
Point<float> onCircle (Point<float> centre, float radius, float angle) noexcept
{
    // Screen y grows downwards, hence the minus: angle 0 gives (x, y - radius) and pi / 2 gives (x
    // + radius, y). Path::addCentredArc measures angles the same way, so knob arcs and pointers
    // line up.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void fillDisc (juce::Graphics& g, Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

juce::ColourGradient vertical (Colour top, float topY, Colour bottom, float bottomY, float x = 0.0f)
{
    return { top, x, topY, bottom, x, bottomY, false };
}

// The corner moves by the full inset even when the size is held at zero: a width of 1 with an
// inset of 0.6 gives 0, not -0.2.
Rectangle<float> insetOrEmpty (Rectangle<float> r, float inset)
{
    return { r.getX() + inset, r.getY() + inset, std::max (0.0f, r.getWidth() - 2.0f * inset),
             std::max (0.0f, r.getHeight() - 2.0f * inset) };
}

/** The open strokes of one letter in a cell of the width and height, from (x, 0). */
void addLetter (Path& path, juce::juce_wchar letter, float x, float cw, float ch)
{
    // Starts a new subpath on each call and adds the letter's x offset, so points are written
    // relative to the cell. Ellipses and arcs bypass it and must add x themselves.
    const auto line = [&path, x] (std::initializer_list<Point<float>> points)
    {
        auto first = true;
        for (auto p : points)
        {
            if (first)
                path.startNewSubPath (x + p.x, p.y);
            else
                path.lineTo (x + p.x, p.y);
            first = false;
        }
    };

    switch (letter)
    {
        case 'A': line ({ { 0, ch }, { cw / 2, 0 }, { cw, ch } }); break;
        case 'E':
            line ({ { cw, 0 }, { 0, 0 }, { 0, ch }, { cw, ch } });
            line ({ { 0, ch / 2 }, { 0.86f * cw, ch / 2 } });
            break;
        case 'N': line ({ { 0, ch }, { 0, 0 }, { cw, ch }, { cw, 0 } }); break;
        case 'O': path.addEllipse (x, 0, cw, ch); break;
        case 'Q':
            path.addEllipse (x, 0, cw, ch);
            line ({ { 0.62f * cw, 0.7f * ch }, { 1.02f * cw, 1.02f * ch } });
            break;
        case 'R':
        {
            const auto m = 0.26f * ch;
            line ({ { 0, ch }, { 0, 0 }, { cw - m, 0 } });
            // Continues the open subpath as a half circle from the top, through the right edge, to
            // a depth of 2m. That is 0.52 of the cell height, where the next line runs back to the
            // stem.
            path.addCentredArc (x + cw - m, m, m, m, 0.0f, 0.0f, juce::MathConstants<float>::pi);
            path.lineTo (x, 0.52f * ch);
            line ({ { 0.42f * cw, 0.52f * ch }, { cw, ch } });
            break;
        }
        case 'V': line ({ { 0, 0 }, { cw / 2, ch }, { cw, 0 } }); break;
        // An unsupported character adds no strokes, but drawStrokeWord still advances past it.
        default: break;
    }
}

void drawStrokeWord (juce::Graphics& g, const juce::String& word, Rectangle<float> bounds, float offset, float advance,
                     Colour top, Colour bottom)
{
    const auto h = bounds.getHeight();
    // The letter cell is the stroke's centre line, so it is smaller than the box by one stroke
    // width. A height of 20 gives a stroke of 3.7 and a cell 16.3 high and 13.9 wide.
    const auto t = std::max (0.185f * h, 1.1f);
    const auto ch = h - t;
    const auto cw = 0.88f * h - t;

    Path letters;
    auto n = 0;
    for (auto c : word)
    {
        addLetter (letters, c, (float) n * advance, c == 'Q' ? 1.06f * cw : cw, ch);
        ++n;
    }

    Path outline;
    PathStrokeType (t, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, letters);
    // Moving by half the stroke width puts the outer edge of the strokes, not their centre line,
    // on the top of the bounds.
    outline.applyTransform (juce::AffineTransform::translation (bounds.getX() + offset + t / 2.0f, bounds.getY() + t / 2.0f));

    g.setGradientFill (vertical (top, bounds.getY(), bottom, bounds.getBottom()));
    g.fillPath (outline);
}

void fillTriangle (juce::Graphics& g, Point<float> a, Point<float> b, Point<float> c)
{
    Path p;
    p.addTriangle (a, b, c);
    g.fillPath (p);
}
} // namespace

Colour times (Colour c, float alpha) noexcept { return SaturatingColour::withScaledAlpha (c, alpha); }

// JUCE's darker and brighter with the amount 1/k - 1; both truncate each channel.
Colour scaledBy (Colour c, float k) noexcept { return SaturatingColour::darker (c, 1.0f / k - 1.0f); }
// A k of 0.8 becomes an amount of 0.25. Since k is a divisor, it must not be zero.
Colour lightenedBy (Colour c, float k) noexcept { return SaturatingColour::brighter (c, 1.0f / k - 1.0f); }

juce::String pickRajdhaniStyleName (int weight, const juce::StringArray& availableStyles)
{
    // Both spellings of SemiBold are listed because the lookup below is case-sensitive.
    static const juce::StringArray mediumFirst { "Medium", "SemiBold", "Semibold", "Regular" };
    static const juce::StringArray semiBoldFirst { "SemiBold", "Semibold", "Medium", "Bold" };
    static const juce::StringArray boldFirst { "Bold", "SemiBold", "Semibold", "Medium" };
    static const juce::StringArray regularFirst { "Regular", "Medium" };

    // Any weight outside the four named ones uses the regular list.
    const auto& preferred = weight == medium ? mediumFirst : weight == semiBold ? semiBoldFirst : weight == bold ? boldFirst : regularFirst;

    // The weight's preference decides, not the order in which the available styles are listed.
    for (const auto& name : preferred)
        if (availableStyles.contains (name))
            return name;

    return {};
}

juce::String findRajdhaniStyleName (int weight)
{
    static const juce::StringArray embeddedStyles { "Regular", "Bold" };
    // With these two styles semiBold misses its first three names and lands on Bold, while medium
    // falls through to Regular.
    return pickRajdhaniStyleName (weight, embeddedStyles);
}

juce::Font makeFont (float height, int weight, float extraKerning)
{
    const auto style = findRajdhaniStyleName (weight);
    // With no matching style name the requested weight itself decides between bold and plain.
    const auto isBold = style.isEmpty() ? (weight == semiBold || weight == bold) : style == "Bold";
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, juce::jlimit (smallestTextHeight, 10000.0f, height),
                                    isBold ? juce::Font::bold : juce::Font::plain)
        .withExtraKerningFactor (extraKerning);
}

// Fits in two steps: first a smaller font, then a horizontal squeeze for what is still too wide.
// If a text is 200 wide at height 20 and the box is 100, the height becomes 14.4 and the width
// about 144. A minimum scale of 0.86 then limits the squeeze to about 0.705, so the text can still
// overrun the box slightly.
FittedText fitText (const juce::String& text, float x, float width, float centreY, const juce::Font& font, int justification,
                    float minimumHorizontalScale)
{
    FittedText fitted { font };
    const auto w = font.getStringWidthFloat (text);

    if (w > width && width > 0.0f && w > 0.0f)
    {
        // A font already smaller than the minimum keeps its own height as the floor, so fitting
        // never enlarges it.
        const auto floor = std::min (font.getHeight(), smallestTextHeight);
        const auto height = juce::jlimit (floor, 10000.0f, font.getHeight() * std::max (width / w, 0.72f));
        if (! juce::approximatelyEqual (height, font.getHeight()))
            fitted.font.setHeight (height);
    }

    const auto& f = fitted.font;
    // The cap height is estimated as a share of the font height, or of the ascent for another
    // typeface with a usable one. At height 20 the embedded face gives 10.08, which puts the
    // baseline 5.04 below centreY.
    float capHeight = 0.54f * f.getHeight();

    if (f.getTypefaceName().equalsIgnoreCase (EmbeddedFonts::rajdhani))
        capHeight = 0.504f * f.getHeight();
    else if (const auto ascent = f.getAscent(); std::isfinite (ascent) && ascent > 0.0f && f.getTypefacePtr() != nullptr)
        capHeight = 0.7f * ascent;

    // The huge line width prevents curtailing, so the full text is measured. drawFittedText must
    // lay out its glyphs with the same arguments for this placement to hold.
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (f, text, 0.0f, 0.0f, 1.0e10f, false);
    fitted.naturalWidth = glyphs.getBoundingBox (0, -1, true).getWidth();

    if (fitted.naturalWidth > width)
        fitted.horizontalScale = std::max (width / fitted.naturalWidth, 0.82f * minimumHorizontalScale);

    const auto drawnWidth = fitted.horizontalScale * fitted.naturalWidth;
    fitted.x = x;

    // Centring is tested before right, and anything else stays at the left edge. When the squeeze
    // has reached its limit the offset turns negative and the text overhangs the box on the left.
    if ((justification & juce::Justification::horizontallyCentred) != 0)
        fitted.x += (width - drawnWidth) / 2.0f;
    else if ((justification & juce::Justification::right) != 0)
        fitted.x += width - drawnWidth;

    fitted.baseline = centreY + capHeight / 2.0f;
    return fitted;
}

void drawFittedText (juce::Graphics& g, const juce::String& text, float x, float width, float centreY, const juce::Font& font,
                     Colour colour, int justification, float minimumHorizontalScale)
{
    if (text.isEmpty() || width <= 1.0f)
        return;

    const auto fitted = fitText (text, x, width, centreY, font, justification, minimumHorizontalScale);

    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (fitted.font, text, 0.0f, 0.0f, 1.0e10f, false);
    g.setColour (colour);
    // The glyphs are laid out at the origin so that the scale acts on the text alone; the
    // translation follows and is not scaled.
    glyphs.draw (g, juce::AffineTransform::scale (fitted.horizontalScale, 1.0f).translated (fitted.x, fitted.baseline));
}

void drawWordmark (juce::Graphics& g, Rectangle<float> bounds, const OrvaneEQPalette& palette)
{
    if (bounds.isEmpty())
        return;

    // The width sets only the spacing, while the height sets the letter size, so the box's
    // proportions matter. For a width of 773 the pitch is 100: the second word starts at 645 and
    // its Q at 719.
    const auto pitch = bounds.getWidth() / 7.73f;
    drawStrokeWord (g, "ORVANE", bounds, 0.0f, pitch, palette[72], palette[73]);
    drawStrokeWord (g, "EQ", bounds, 6.45f * pitch, 0.74f * pitch, palette[74], palette[75]);
}

Path makeHexagonPath (Point<float> centre, float radius)
{
    Path hexagon;
    hexagon.addPolygon (centre, 6, radius, 0.0f);
    return hexagon;
}

void drawHexEmblem (juce::Graphics& g, Rectangle<float> bounds, const OrvaneEQPalette& palette)
{
    if (bounds.isEmpty())
        return;

    // The radius comes from the height alone and the width only centres the emblem, so a box
    // narrower than the hexagon is overdrawn at the sides.
    const auto r = bounds.getHeight() / 2.0f;
    const auto m = std::max (0.13f * r, 1.2f);
    const Point<float> c (bounds.getCentreX(), bounds.getY() + r);

    g.setGradientFill (vertical (scaledBy (palette[1], 0.71428573f), bounds.getY(), palette[1], bounds.getBottom()));
    // The fill stops short of the ring stroked further down, which leaves a narrow gap between the
    // two.
    g.fillPath (makeHexagonPath (c, r - 1.6f * m));

    const auto s = 0.62f * r;
    // The three facets share this inner point and together tile the large triangle without
    // overlapping. It sits slightly right of centre, which makes the left and right facets
    // unequal.
    const Point<float> apex (c.x, c.y - 0.95f * s), inner (c.x + 0.08f * s, c.y + 0.3f * s);
    const Point<float> leftFoot (c.x - 0.82f * s, c.y + 0.62f * s), rightFoot (c.x + 0.82f * s, c.y + 0.62f * s);

    g.setGradientFill ({ palette[70], apex, palette[71], leftFoot, false });
    fillTriangle (g, apex, leftFoot, inner);
    g.setGradientFill ({ scaledBy (palette[70], 0.64516133f), apex, scaledBy (palette[71], 0.7692308f), rightFoot, false });
    fillTriangle (g, apex, inner, rightFoot);
    g.setColour (times (palette[71], 0.9f));
    fillTriangle (g, leftFoot, inner, rightFoot);

    const auto outer = makeHexagonPath (c, r - m / 2.0f);
    g.setGradientFill ({ palette[68], c.x - r, bounds.getY(), palette[69], c.x + r, bounds.getBottom(), false });
    g.strokePath (outer, PathStrokeType (m, PathStrokeType::mitered, PathStrokeType::butt));
    // The translucent stroke follows the same path but is 2.6 times as wide, so it tints the ring
    // and spreads beyond both its edges.
    g.setColour (times (palette[27], 0.35f));
    g.strokePath (outer, PathStrokeType (2.6f * m, PathStrokeType::mitered, PathStrokeType::butt));
}

void drawChevron (juce::Graphics& g, Point<float> centre, float size, int direction, Colour colour, float thickness)
{
    if (size <= 0.0f)
        return;

    // At size 10 a sideways chevron is 5.6 wide and 10 high, and a downward one is 10 wide and 5
    // high, before the stroke thickness.
    const auto c = 0.28f * size, d = 0.5f * size, q = size / 4.0f;
    const auto [cx, cy] = std::pair { centre.x, centre.y };
    Path chevron;

    // Only the sign of the direction counts, so any negative value points left and any positive
    // one right.
    if (direction < 0)
    {
        chevron.startNewSubPath (cx + c, cy - d);
        chevron.lineTo (cx - c, cy);
        chevron.lineTo (cx + c, cy + d);
    }
    else if (direction == 0)
    {
        chevron.startNewSubPath (cx - d, cy - q);
        chevron.lineTo (cx, cy + q);
        chevron.lineTo (cx + d, cy - q);
    }
    else
    {
        chevron.startNewSubPath (cx - c, cy - d);
        chevron.lineTo (cx + c, cy);
        chevron.lineTo (cx - c, cy + d);
    }

    g.setColour (colour);
    g.strokePath (chevron, PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded));
}

Path makeBandTypeIconPath (int bandType, Rectangle<float> bounds)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // These are heights in screen coordinates: e is the bottom edge, f lies at 80 % of the height
    // from the top, t at 35 % and gHigh at 20 %.
    const auto e = y + h, f = e - 0.2f * h, gHigh = y + 0.2f * h, t = y + 0.35f * h;
    Path p;

    // Flat for 30 % of the width, an S-curve over the middle 40 %, then flat again. Both control
    // points sit at half the width, level with their ends, so the curve joins the flat parts
    // without a corner.
    const auto shelf = [&] (float from, float to)
    {
        p.startNewSubPath (x, from);
        p.lineTo (x + 0.3f * w, from);
        p.cubicTo (x + 0.5f * w, from, x + 0.5f * w, to, x + 0.7f * w, to);
        p.lineTo (x + w, to);
    };

    switch (bandType)
    {
        case 0:
            p.startNewSubPath (x, t);
            p.lineTo (x + 0.55f * w, t);
            p.quadraticTo (x + 0.78f * w, t, x + w, e);
            break;
        // The mirror image of case 0: its x fractions 0.55 and 0.78 become 0.45 and 0.22.
        case 1:
            p.startNewSubPath (x, e);
            p.quadraticTo (x + 0.22f * w, t, x + 0.45f * w, t);
            p.lineTo (x + w, t);
            break;
        case 2: shelf (gHigh, f); break;
        case 3: shelf (f, gHigh); break;
        // The second curve retraces the first one's shape in mirror image, so the two meet in a
        // sharp point at the bottom centre.
        case 5:
        {
            const auto u = y + 0.3f * h;
            p.startNewSubPath (x, u);
            p.lineTo (x + 0.36f * w, u);
            p.quadraticTo (x + 0.5f * w, u, x + 0.5f * w, e);
            p.quadraticTo (x + 0.5f * w, u, x + 0.64f * w, u);
            p.lineTo (x + w, u);
            break;
        }
        case 6:
            p.startNewSubPath (x, e);
            p.cubicTo (x + 0.35f * w, e, x + 0.38f * w, y, x + 0.5f * w, y);
            p.cubicTo (x + 0.62f * w, y, x + 0.65f * w, e, x + w, e);
            break;
        // Takes type 4 and every number without a case of its own. Unlike type 6, it has a flat
        // foot over 18 % of the width at each side.
        default:
            p.startNewSubPath (x, e);
            p.lineTo (x + 0.18f * w, e);
            p.cubicTo (x + 0.36f * w, e, x + 0.38f * w, y, x + 0.5f * w, y);
            p.cubicTo (x + 0.62f * w, y, x + 0.64f * w, e, x + 0.82f * w, e);
            p.lineTo (x + w, e);
            break;
    }

    return p;
}

void drawLegendDot (juce::Graphics& g, float cx, float cy, const juce::String& label, float fontHeight, float r, Colour colour,
                    const OrvaneEQPalette& palette, float labelOffset)
{
    if (r <= 0.0f)
        return;

    g.setColour (times (colour, 0.35f));
    // The glow reaches almost twice the dot's radius and goes first, so that the dot lies on top
    // of it.
    fillDisc (g, { cx, cy }, 1.9f * r);
    g.setGradientFill ({ lightenedBy (colour, 0.7407407f), cx - 0.4f * r, cy - r, scaledBy (colour, 0.86956525f), cx + 0.4f * r,
                         cy + r, false });
    fillDisc (g, { cx, cy }, r);
    // The label has a fixed room of 200, beyond which drawFittedText shrinks it. makeFont also
    // raises a font height under the minimum, so very small legends do not scale down further.
    drawFittedText (g, label, cx + labelOffset, 200.0f, cy, makeFont (fontHeight, semiBold, 0.16f), palette[19],
                    juce::Justification::left, 0.86f);
}

void drawFadingRule (juce::Graphics& g, float x, float top, float bottom, Colour colour)
{
    if (bottom <= top)
        return;

    // Both ends start at a fifth of the colour's alpha. On a rule 100 high the full colour holds
    // from 15 to 85.
    juce::ColourGradient fade = vertical (times (colour, 0.2f), top, times (colour, 0.2f), bottom, x);
    fade.addColour (0.15, colour);
    fade.addColour (0.85, colour);
    g.setGradientFill (fade);
    g.fillRect (Rectangle<float> (x - 0.5f, top, 1.0f, bottom - top));
}

void drawWell (juce::Graphics& g, Rectangle<float> bounds, int segments, float corner, const OrvaneEQPalette& palette)
{
    if (bounds.isEmpty())
        return;

    g.setColour (times (palette[31], 0.85f));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (palette[32]);
    // Half a pixel of inset keeps the one-pixel border inside the bounds.
    g.drawRoundedRectangle (insetOrEmpty (bounds, 0.5f), corner, 1.0f);

    g.setColour (times (palette[32], 0.8f));
    // Starting at 1 draws dividers between segments only: three segments over a width of 90 give
    // lines centred at 30 and 60. With one segment or fewer there are none.
    for (int i = 1; i < segments; ++i)
        g.fillRect (Rectangle<float> (bounds.getX() + (float) i * bounds.getWidth() / (float) segments - 0.5f,
                                      bounds.getY() + 0.22f * bounds.getHeight(), 1.0f, 0.56f * bounds.getHeight()));
}

void drawRaisedBox (juce::Graphics& g, Rectangle<float> bounds, float corner, const OrvaneEQPalette& palette, float emphasis)
{
    if (bounds.isEmpty())
        return;

    g.setColour (times (palette[27], 0.55f * emphasis));
    // The glow is stroked along a box one pixel larger, so at a thickness of 2.2 it reaches about
    // 2.1 beyond the bounds. Callers need that much room around the box, or it is clipped.
    g.drawRoundedRectangle (bounds.expanded (1.0f), corner + 1.0f, 2.2f);
    g.setColour (palette[28]);
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (palette[24]);
    g.drawRoundedRectangle (insetOrEmpty (bounds, 0.6f), corner, 1.25f);
}

void drawRangeStrip (juce::Graphics& g, Rectangle<float> bounds, float fontHeight, const OrvaneEQPalette& palette)
{
    if (bounds.isEmpty())
        return;

    const auto corner = 0.22f * bounds.getHeight();
    const auto d = bounds.getWidth() / 3.0f;
    drawWell (g, bounds, 3, corner, palette);
    // The box is one pixel narrower than its segment so that its body fits between the dividers:
    // for a width of 90 it spans 30.5 to 59.5. The well has to be drawn first, as it would
    // otherwise cover the box.
    drawRaisedBox (g, { bounds.getX() + d + 0.5f, bounds.getY(), std::max (d - 1.0f, 0.0f), bounds.getHeight() }, corner, palette,
                   0.8f);

    const auto font = makeFont (fontHeight, medium, 0.0f);
    const char* labels[] = { "12 dB", "24 dB", "48 dB" };

    for (int i = 0; i < 3; ++i)
        drawFittedText (g, labels[i], bounds.getX() + (float) i * d, d, bounds.getCentreY(), font, palette[i == 1 ? 25 : 20],
                        juce::Justification::centred, 0.86f);
}

// A scale of exactly 0.8 still gets the smaller count.
int knobTickCount (float scale) noexcept { return scale > 0.8f ? 48 : 32; }

void drawKnobFace (juce::Graphics& g, Point<float> c, float s, float startAngle, float endAngle, bool disabled, bool hovered,
                   const OrvaneEQPalette& palette)
{
    // Written as a negation so that a NaN scale is rejected too.
    if (! (s > 0.0f))
        return;

    const auto dim = palette[23];

    g.setColour (times (palette[42], 0.6f));
    fillDisc (g, { c.x, c.y + 3.0f * s }, 28.0f * s);

    const auto ticks = knobTickCount (s);
    g.setColour (disabled ? times (palette[43], 0.6f) : palette[43]);
    // The ticks go round the full circle regardless of the start and end angles; 48 of them are
    // 7.5 degrees apart. They start at radius 27.6, just outside the body's 26.5.
    for (int i = 0; i < ticks; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) ticks;
        g.drawLine ({ onCircle (c, 27.6f * s, angle), onCircle (c, 29.6f * s, angle) }, std::max (0.8f * s, 0.6f));
    }

    g.setGradientFill (vertical (palette[40], c.y - 26.5f * s, palette[41], c.y + 15.9f * s, c.x));
    fillDisc (g, c, 26.5f * s);

    // At scale 1 the ring's stroke covers radii 22.0 to 23.2, so its inner edge just meets the cap
    // drawn next.
    const auto ringRadius = 22.0f * s + 0.6f;
    g.setColour (palette[42]);
    g.drawEllipse (c.x - ringRadius, c.y - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius, std::max (1.2f * s, 0.8f));

    const auto capRadius = 22.0f * s;
    g.setGradientFill ({ palette[38], c.x - 7.7f * s, c.y - capRadius, palette[39], c.x + 5.5f * s, c.y + capRadius, false });
    fillDisc (g, c, capRadius);

    if (hovered && ! disabled)
    {
        g.setColour (times (palette[27], 0.35f));
        g.drawEllipse (c.x - capRadius, c.y - capRadius, 2.0f * capRadius, 2.0f * capRadius, 1.0f);
    }

    // The end dots lie outside everything the value draws, so they may come first.
    const auto dot = std::max (1.6f * s, 0.9f);
    g.setColour (disabled ? dim : palette[45]);
    fillDisc (g, onCircle (c, 33.0f * s, startAngle), dot);
    g.setColour (disabled ? dim : palette[47]);
    fillDisc (g, onCircle (c, 33.0f * s, endAngle), dot);
}

void drawKnobValue (juce::Graphics& g, Point<float> c, float s, float value, float startAngle, float endAngle, bool disabled,
                    const OrvaneEQPalette& palette)
{
    if (! (s > 0.0f))
        return;

    // A non-finite value counts as 0. With angles of -2.4 and 2.4, a value of 0.75 puts the
    // pointer at 1.2.
    const auto a = startAngle + (endAngle - startAngle) * juce::jlimit (0.0f, 1.0f, std::isfinite (value) ? value : 0.0f);
    const auto dim = palette[23];

    // At or near zero the arc is left out, since its rounded caps would otherwise show as a dot;
    // the pointer is still drawn.
    if (value > 0.001f)
    {
        Path arc;
        arc.addCentredArc (c.x, c.y, 20.4f * s, 20.4f * s, 0.0f, startAngle, a, true);
        const auto thickness = std::max (2.3f * s, 1.2f);

        if (! disabled)
        {
            // The wide translucent stroke has to precede the solid arc, which then covers its
            // middle and leaves a halo. A disabled knob gets no halo.
            g.setColour (times (palette[27], 0.65f));
            g.strokePath (arc, PathStrokeType (2.4f * thickness, PathStrokeType::curved, PathStrokeType::rounded));
        }

        g.setColour (disabled ? dim : palette[45]);
        g.strokePath (arc, PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded));
    }

    g.setColour (disabled ? dim : palette[46]);
    // The tip ends at 20.24, practically on the arc's centre line at 20.4, so pointer and arc
    // join. Drawing it last keeps it on top of the arc.
    g.drawLine ({ onCircle (c, 6.6f * s, a), onCircle (c, 20.24f * s, a) }, std::max (2.0f * s, 1.1f));
}

void drawKnob (juce::Graphics& g, Point<float> c, float s, float value, float startAngle, float endAngle, bool disabled,
               bool hovered, const OrvaneEQPalette& palette)
{
    // The face must come first, because the arc and pointer lie within the cap's radius and the
    // cap would paint over them. The face takes no value, so a value change affects only the
    // second call.
    drawKnobFace (g, c, s, startAngle, endAngle, disabled, hovered, palette);
    drawKnobValue (g, c, s, value, startAngle, endAngle, disabled, palette);
}

bool isCompact (const juce::Component& component)
{
    // Reads this component's own property only; a parent's setting is not consulted.
    return (bool) component.getProperties().getWithDefault ("oeqCompact", false);
}
} // namespace Rorizoroz::OrvaneEQVisuals
