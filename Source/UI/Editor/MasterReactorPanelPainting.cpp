// The master section's drawing: background, honeycomb, Plasma Meter, the two shield styles,
// the shield glyphs, the MACROS strip, the product word and the floating readout.

#include "MasterReactorPanel.h"

#include "UI/Foundation/EmbeddedFonts.h"

#include <cmath>

namespace
{
// 64 segments span -60 to 0 dB, so neighbouring thresholds lie 60 / 63 = 0.952 dB apart.
// peakBandDb is one and a half such steps: wider than one step, so a peak between -60 and 0 dB
// cannot fall into a gap, and narrow enough that its marker covers at most two segments.
constexpr int meterSegments = 64;
constexpr float meterRangeDb = 60.0f;
constexpr float peakBandDb = 1.4285715f;
constexpr float sqrt3 = 1.7320508f;

/** A closed hexagon of radius r around (cx, cy), first corner straight up. */
juce::Path makeHexagon (float cx, float cy, float r)
{
    juce::Path hex;

    // Sine drives x and cosine is subtracted from y, so angle 0 is the top corner and the rest
    // follow clockwise: k = 1 gives (cx + 0.866 r, cy - 0.5 r).
    for (int k = 0; k < 6; ++k)
    {
        const auto angle = juce::degreesToRadians (60.0f * (float) k);
        const juce::Point<float> corner (cx + r * std::sin (angle), cy - r * std::cos (angle));

        if (k == 0)
            hex.startNewSubPath (corner);
        else
            hex.lineTo (corner);
    }

    hex.closeSubPath();
    return hex;
}

/** Calls cell (x, y) for every cell of an offset hexagon grid covering the area. */
template <typename Cell>
void forEachHexCell (juce::Rectangle<float> area, float rowStart, float rowStep, float columnStep, float columnStart,
                     float oddShift, Cell&& cell)
{
    // Rows and columns begin outside the area and run past its far edges, so cells cut by a border
    // are still drawn; callers clip to hide the overhang.
    for (auto yr = area.getY() - rowStart; yr < area.getBottom() + rowStart; yr += rowStep)
    {
        const auto row = (int) ((yr - area.getY()) / rowStep);
        // A row above the area can have index -1, and -1 % 2 is -1 in C++, so the test must be !=
        // 0 rather than == 1. With paintShield's start and step of 18 the rows run -1, 0, 1 and
        // the shift alternates.
        const auto shift = (row % 2 != 0) ? oddShift : 0.0f;

        for (auto xc = area.getX() - columnStart + shift; xc < area.getRight() + columnStart; xc += columnStep)
            cell (xc, yr);
    }
}

/** Clips to the shield's area and veils it in the panel colour at the shield's opacity. */
void fillShieldVeil (juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Colour background)
{
    // The narrowed clip outlives this function and also bounds the hexagons drawn next, so callers
    // must hold a ScopedSaveState before calling.
    g.reduceClipRegion (area.toNearestInt());
    g.setColour (background);
    // Opacity has to be set after the colour, because setColour replaces the alpha too. The clamp
    // is needed since setShieldPosition accepts values outside 0 to 1.
    g.setOpacity (juce::jlimit (0.0f, 1.0f, s));
    g.fillRect (area);
    g.setOpacity (1.0f);
}

// Fills an equilateral triangle whose centroid is c and whose corners all lie m away from it: the
// tip at m above, the base at 0.5 m below, with 0.866 being half the square root of 3.
void drawUpTriangle (juce::Graphics& g, juce::Point<float> c, float m)
{
    juce::Path triangle;
    triangle.addTriangle (c.x, c.y - m, c.x + 0.866f * m, c.y + 0.5f * m, c.x - 0.866f * m, c.y + 0.5f * m);
    g.fillPath (triangle);
}
} // namespace

const SkinColourScheme& MasterReactorPanel::getSkinColourScheme() const
{
    return findSkinColourScheme (*this);
}

//==============================================================================
void MasterReactorPanel::paint (juce::Graphics& g)
{
    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto b = layoutBounds.toFloat();
    const auto s = shieldPosition;
    const auto bg = scheme.master[0];

    // JUCE paints a component before its children, so handing the skin's colours over here means
    // the caption and knob already have them when they are drawn later in the same pass.
    levelCaption.setColour (juce::Label::textColourId, scheme.master[10]);
    knobLookAndFeel.reactorPalette = scheme.master;
    knobLookAndFeel.lightScheme = light;

    // Only the Plasma Meter mode lays down a background. In Hyper-Flux Core mode this method draws
    // just the border, the shield and the edge bands.
    if (reactorCoreMode == ReactorCoreMode::PlasmaMeter)
    {
        g.setColour (bg);
        g.fillRect (b);

        if (light)
        {
            g.setGradientFill (juce::ColourGradient (bg.brighter (0.08f), b.getX(), b.getY(), bg.darker (0.07f), b.getRight(),
                                                     b.getBottom(), false));
            g.fillRect (b);

            // The honeycomb fades out as the shield closes: at s = 0.25 o is 0.75 and the lines
            // are drawn at 0.75 x 0.65 = 0.49 of their own alpha; from about s = 0.99 the loop is
            // skipped altogether.
            if (const auto o = juce::jlimit (0.0f, 1.0f, 1.0f - s); o > 0.01f)
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (b.toNearestInt());
                const auto a = sqrt3 * 15.0f / 2.0f;

                forEachHexCell (b, 15.0f, 11.25f, 2.0f * a, a, a / 2.0f, [&] (float xc, float yr)
                {
                    const auto hex = makeHexagon (xc, yr, 6.9f);
                    g.setColour (scheme.master[2].withMultipliedAlpha (o * 0.65f));
                    g.strokePath (hex, juce::PathStrokeType (0.75f));
                    // A faint white copy, moved 0.45 px right and down, gives each line a lit edge
                    // so that it looks pressed into the surface.
                    g.setColour (juce::Colours::white.withAlpha (o * 0.025f));
                    g.strokePath (hex, juce::PathStrokeType (0.55f), juce::AffineTransform::translation (0.45f, 0.45f));
                });
            }
        }
    }

    // The half-pixel inset centres the 1 px stroke on whole pixels inside the panel, and jmax
    // keeps the size from going negative before the first layout. The shield starts 2 px in, so
    // the border stays visible when it is closed.
    g.setColour (MasterSectionColours::masterBorder (scheme));
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                            juce::jmax (b.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);

    // The meter goes down before the shield so that the veil and hexagons lie over it.
    if (isMeterShown())
    {
        g.setOpacity (1.0f - 2.0f * s);
        paintPlasmaMeter (g, displayArea.toFloat().reduced (2.0f), scheme);
        g.setOpacity (1.0f);
    }

    if (s > 0.01f)
    {
        if (microEtchedSkinEnabled)
            paintEtchedShield (g, b.reduced (2.0f), s, scheme);
        else
            paintShield (g, b.reduced (2.0f), s, scheme);

        // The product word fades in over the last 40 % of the travel: s = 0.8 gives strength 0.5
        // and s = 1 gives full strength.
        if (s > 0.6f)
            paintBrandStrip (g, { b.getX(), (float) shieldButtonArea.getBottom() + 16.0f, b.getWidth(), 14.0f }, (s - 0.6f) / 0.4f, scheme);
    }

    // In Hyper-Flux Core mode the four edges are shaded in the panel colour, wider and denser as
    // the shield closes: d = 0.5 gives bands of 30 px with an edge alpha of 0.325. Positions below
    // 0 draw none and those above 1 count as 1.
    if (const auto d = juce::jmin (s, 1.0f); reactorCoreMode == ReactorCoreMode::HyperFluxCore && d > 0.005f && s >= 0.0f)
    {
        const auto band = d * 40.0f + 10.0f;
        const auto edge = bg.withAlpha (d * 0.65f);
        const auto clear = bg.withAlpha (0.0f);
        const auto midX = b.getCentreX(), midY = b.getCentreY();

        // Each gradient starts at the panel's edge and is clear at the inner side of its band. The
        // bands overlap in the corners, which therefore get two layers.
        auto fillBand = [&] (juce::Rectangle<float> r, juce::Point<float> from, juce::Point<float> to)
        {
            g.setGradientFill (juce::ColourGradient (edge, from, clear, to, false));
            g.fillRect (r);
        };

        fillBand ({ b.getX(), b.getY(), b.getWidth(), band }, { midX, b.getY() }, { midX, b.getY() + band });
        fillBand ({ b.getX(), b.getBottom() - band, b.getWidth(), band }, { midX, b.getBottom() }, { midX, b.getBottom() - band });
        fillBand ({ b.getX(), b.getY(), band, b.getHeight() }, { b.getX(), midY }, { b.getX() + band, midY });
        fillBand ({ b.getRight() - band, b.getY(), band, b.getHeight() }, { b.getRight(), midY }, { b.getRight() - band, midY });
    }
}

// The glyph, the MACROS caption and the readout are drawn here, after the children, because the
// buttons below them are invisible and supply only the hover state.
void MasterReactorPanel::paintOverChildren (juce::Graphics& g)
{
    const auto& scheme = getSkinColourScheme();
    const auto b = layoutBounds.toFloat();
    const auto shieldHovered = shieldButton.isMouseOver (false);

    if (microEtchedSkinEnabled)
        paintEtchedShieldGlyph (g, shieldButtonArea.toFloat(), shieldHovered, shieldClosed, scheme);
    else
        paintShieldGlyph (g, shieldButtonArea.toFloat(), shieldHovered, shieldClosed, scheme);

    if (! macroStripArea.isEmpty())
    {
        const auto m = macroStripArea;
        g.setColour (MasterSectionColours::macroStripLine (scheme));
        g.fillRect (m.getX(), m.getY(), m.getWidth(), 1);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 9.0f, juce::Font::bold).withExtraKerningFactor (0.18f));
        g.setColour (macroButton.isMouseOver (false) ? MasterSectionColours::macroCaptionHover (scheme)
                                                     : MasterSectionColours::macroCaption (scheme));
        g.drawFittedText ("MACROS", m.getX() + 10, m.getY() + 2, juce::jmax (m.getWidth() - 20, 0), juce::jmax (m.getHeight() - 4, 0),
                          juce::Justification::centred, 1);
    }

    // This tests the shieldClosed flag rather than the position, so the word appears as soon as
    // the shield is told to open, whatever is left of its travel.
    if (reactorCoreMode == ReactorCoreMode::HyperFluxCore && ! shieldClosed)
        paintBrandStrip (g, { b.getX(), (float) shieldButtonArea.getBottom() + 14.0f, b.getWidth(), 14.0f }, 1.0f, scheme);

    // The readout waits until the shield is both told to open and practically out of the way, so
    // it never floats over a moving shield.
    if (floatingHudEnabled && mouseInside && ! shieldClosed && shieldPosition < 0.01f)
        paintFloatingHud (g, scheme);
}

//==============================================================================
bool MasterReactorPanel::isMeterShown() const noexcept
{
    // The meter counts as shown only for positions below 0.5; at exactly 0.5 the expression is 0
    // and the answer is false. An empty display area, as before the first layout, also rules it
    // out.
    return reactorCoreMode == ReactorCoreMode::PlasmaMeter && ! displayArea.isEmpty() && 1.0f - 2.0f * shieldPosition > 0.0f;
}

void MasterReactorPanel::paintPlasmaMeter (juce::Graphics& g, juce::Rectangle<float> area, const SkinColourScheme& scheme) const
{
    // Two 10 px columns with a 4 px gap make 24 px, centred in the area: the left one starts 12 px
    // before the middle and the right one ends 12 px after it.
    const auto leftX = area.getX() + area.getWidth() / 2.0f - 12.0f;
    const auto rightX = leftX + 14.0f;

    g.setColour (scheme.isLightScheme() ? scheme.master[23] : juce::Colour (0xff08090b));
    g.fillRect (leftX, area.getY(), 10.0f, area.getHeight());
    g.fillRect (rightX, area.getY(), 10.0f, area.getHeight());

    // Each segment fills 70 % of its slot and the rest is the gap: a height of 320 px gives a
    // pitch of 5 and segments of 3.5 px. The 0.5 px minimum keeps them drawable in a very low
    // area.
    const auto pitch = area.getHeight() / (float) meterSegments;
    const auto segmentHeight = juce::jmax (pitch * 0.7f, 0.5f);

    for (int i = 0; i < meterSegments; ++i)
    {
        const auto y = area.getBottom() - (float) (i + 1) * pitch;
        // Segment 0 is the lowest and lights from -60 dB, segment 42 from -20 dB, segment 63 from
        // 0 dB. Silence at -100 lies below them all, so nothing lights.
        const auto threshold = (float) i * (meterRangeDb / (float) (meterSegments - 1)) - meterRangeDb;
        const auto top = i == meterSegments - 1;

        auto lit = [&] (float levelDb, float peakDb)
        {
            // The top segment ignores the level and follows the clip flag, which both channels
            // share, so a clip lights both columns. The peak marker is added on its own: a peak of
            // -19.8 dB lights segments 41 and 42, one of -19.3 dB only segment 42.
            const auto levelLit = top ? clipLatched : levelDb >= threshold;
            return levelLit || (peakDb >= threshold && peakDb < threshold + peakBandDb);
        };

        if (lit (meterLeftDb, peakHoldLeftDb))
            paintMeterSegment (g, { leftX, y, 10.0f, segmentHeight }, i, scheme);

        if (lit (meterRightDb, peakHoldRightDb))
            paintMeterSegment (g, { rightX, y, 10.0f, segmentHeight }, i, scheme);
    }
}

void MasterReactorPanel::paintMeterSegment (juce::Graphics& g, juce::Rectangle<float> r, int index, const SkinColourScheme& scheme) const
{
    // The top segment is the clip light, red with a nearly white core. The inset is capped at half
    // the size, so a 0.5 px high segment is reduced by 0.25 px rather than a full pixel.
    if (index == meterSegments - 1)
    {
        g.setColour (juce::Colour (0xffff0000));
        g.fillRect (r);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
        g.fillRect (r.reduced (juce::jmin (1.0f, r.getWidth() / 2.0f), juce::jmin (1.0f, r.getHeight() / 2.0f)));
        return;
    }

    const auto colour = meterSegmentColour ((float) index / (float) (meterSegments - 1), scheme);
    g.setColour (colour);
    g.fillRect (r);
    // The same colour at a quarter alpha, 1 px wider on both sides, leaves a soft glow beside the
    // segment without changing the segment itself.
    g.setColour (colour.withAlpha ((juce::uint8) 64));
    g.fillRect (r.getX() - 1.0f, r.getY(), r.getWidth() + 2.0f, r.getHeight());
}

// Blends along four legs whose ends match -36, -18, -6 and 0 dB on the meter scale. Segment 42 has
// q = 0.667, which is 0.89 of the way from c1 to c2. The top segment never gets here, so the
// meter's largest q is 62 / 63.
juce::Colour MasterReactorPanel::meterSegmentColour (float q, const SkinColourScheme& scheme)
{
    q = juce::jlimit (0.0f, 1.0f, q);
    const auto light = scheme.isLightScheme();
    const juce::Colour c0 = light ? scheme.master[6] : juce::Colour (0xff008080);
    const juce::Colour c1 = light ? scheme.master[7] : juce::Colour (0xff00e0ff);
    const juce::Colour c2 = light ? juce::Colour (0xffe6a23c) : juce::Colour (0xffffd000);
    const juce::Colour c3 (0xffff2020);

    if (q < 0.4f)
        return c0.interpolatedWith (c1, q / 0.4f);

    if (q < 0.7f)
        return c1.interpolatedWith (c2, (q - 0.4f) / 0.3f);

    if (q < 0.9f)
        return c2.interpolatedWith (c3, (q - 0.7f) / 0.2f);

    return c3.interpolatedWith (juce::Colours::white, (q - 0.9f) / 0.1f);
}

//==============================================================================
void MasterReactorPanel::paintShield (juce::Graphics& g, juce::Rectangle<float> area, float s, const SkinColourScheme& scheme) const
{
    juce::Graphics::ScopedSaveState saved (g);
    fillShieldVeil (g, area, s, scheme.master[0]);

    const auto centre = area.getCentre();
    // Half the diagonal, so the distance ratio below is 0 at the centre and 1 at a corner.
    const auto reach = std::sqrt (area.getWidth() * area.getWidth() / 4.0f + area.getHeight() * area.getHeight() / 4.0f);
    const auto a = sqrt3 * 12.0f;
    const auto light = scheme.isLightScheme();
    const auto o = juce::jmin (1.0f, 1.0f - s);

    forEachHexCell (area, 18.0f, 18.0f, a, a, a / 2.0f, [&] (float xc, float yr)
    {
        // The hexagons open from the centre outwards. At s = 0.25 the middle stands at 0.625 while
        // cells beyond about half the reach are still hidden; the corners start at s = 0.48 and
        // are full grown at 0.88, before the shield has finished closing.
        auto grow = s * 2.5f - centre.getDistanceFrom ({ xc, yr }) / reach * 1.2f;

        if (grow < 0.0f)
            return;

        grow = juce::jmin (grow, 1.0f);

        if (grow <= 0.001f)
            return;

        // A cubic ease-out makes cells open quickly and settle slowly: grow = 0.5 already gives
        // 0.875, a radius of 5.46 out of 6.24.
        const auto eased = 1.0f - std::pow (1.0f - grow, 3.0f);
        juce::Path hex;
        hex.addPolygon ({ xc, yr }, 6, 6.24f * eased, 0.0f);

        if (light)
        {
            // On light skins the outlines fade as the shield closes, leaving a plain veil at the
            // end; on dark skins the filled hexagons stay.
            if (o > 0.01f)
            {
                g.setColour (scheme.master[2].withMultipliedAlpha (o * 0.65f));
                g.strokePath (hex, juce::PathStrokeType (0.9f));
                g.setColour (juce::Colours::white.withAlpha (eased * 0.024f * o));
                g.strokePath (hex, juce::PathStrokeType (0.7f), juce::AffineTransform::translation (0.45f, 0.45f));
            }
        }
        else
        {
            g.setColour (scheme.master[0].brighter (0.02f));
            g.fillPath (hex);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 8));
            g.strokePath (hex, juce::PathStrokeType (0.8f));
        }
    });
}

void MasterReactorPanel::paintEtchedShield (juce::Graphics& g, juce::Rectangle<float> area, float s, const SkinColourScheme& scheme) const
{
    juce::Graphics::ScopedSaveState saved (g);
    fillShieldVeil (g, area, s, scheme.master[0]);

    const auto a = sqrt3 * 14.0f / 2.0f;
    const auto sc = juce::jlimit (0.0f, 1.0f, s);
    // Every cell grows at once here, with no spread from the centre: the radius is 7 x s, clamped
    // so that a position above 1 cannot enlarge it.
    const auto radius = 7.0f * sc;
    const auto light = scheme.isLightScheme();
    const auto o = juce::jmin (1.0f, 1.0f - s);

    // With a light skin and a nearly closed shield the lines would be invisible, so the whole grid
    // is skipped once the veil is down.
    if (light && o <= 0.01f)
        return;

    forEachHexCell (area, 14.0f, 10.5f, 2.0f * a, a, a / 2.0f, [&] (float xc, float yr)
    {
        const auto hex = makeHexagon (xc, yr, radius);

        if (light)
        {
            g.setColour (scheme.master[2].withMultipliedAlpha (o * 0.8f));
            g.strokePath (hex, juce::PathStrokeType (0.9f));
            g.setColour (juce::Colours::white.withAlpha (o * 0.026f));
            g.strokePath (hex, juce::PathStrokeType (0.7f), juce::AffineTransform::translation (0.45f, 0.45f));
        }
        else
        {
            // A dark line with a faint light one half a pixel away reads as a groove. The dark
            // line's alpha is fixed, while the highlight grows with the shield up to 0.04.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
            g.strokePath (hex, juce::PathStrokeType (1.0f));
            g.setColour (juce::Colours::white.withAlpha (sc * 0.04f));
            g.strokePath (hex, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.5f, 0.5f));
        }
    });
}

void MasterReactorPanel::paintShieldGlyph (juce::Graphics& g, juce::Rectangle<float> area, bool hovered, bool closed,
                                           const SkinColourScheme& scheme) const
{
    // A closed shield takes precedence over hovering, so the glyph shows no hover colour until the
    // shield opens.
    const auto colour = closed ? MasterSectionColours::shieldGlyphActive (scheme)
                               : hovered ? MasterSectionColours::shieldGlyphHover (scheme)
                                         : MasterSectionColours::shieldGlyphIdle (scheme);
    const auto c = area.getCentre();

    g.setColour (colour);
    g.strokePath (makeHexagon (c.x, c.y, area.getWidth() / 2.0f), juce::PathStrokeType (1.5f));
    g.setColour (colour.withAlpha (closed ? 0.8f : 0.3f));
    drawUpTriangle (g, c, area.getWidth() * 0.25f);
}

void MasterReactorPanel::paintEtchedShieldGlyph (juce::Graphics& g, juce::Rectangle<float> area, bool hovered, bool closed,
                                                 const SkinColourScheme& scheme) const
{
    const auto light = scheme.isLightScheme();
    // Hovering changes the colour only on light skins with the shield open; dark skins use one
    // fixed grey for the open state.
    auto colour = closed ? scheme.master[8]
                         : light ? scheme.master[hovered ? 13 : 12] : juce::Colour (0xff2a2c30).brighter (0.2f);
    colour = colour.withAlpha (closed ? (juce::uint8) 204 : (juce::uint8) 255);
    const auto c = area.getCentre();

    g.setColour (colour);
    g.strokePath (makeHexagon (c.x, c.y, area.getWidth() * 0.45f), juce::PathStrokeType (closed ? 1.5f : 1.2f));

    if (closed)
        g.setColour ((light ? scheme.master[8] : juce::Colour (0xff00e0ff)).withAlpha ((juce::uint8) 102));
    else
        g.setColour (colour.withAlpha (light ? 0.22f : 0.3f));

    drawUpTriangle (g, c, area.getWidth() * 0.22f);
}

void MasterReactorPanel::paintBrandStrip (juce::Graphics& g, juce::Rectangle<float> area, float strength,
                                          const SkinColourScheme& scheme) const
{
    // The strength is cut off at the low end and capped at 1 below, since a shield position above
    // 1 would yield more than full strength.
    if (strength <= 0.01f)
        return;

    g.setColour (MasterSectionColours::brandText (scheme).withMultipliedAlpha (juce::jmin (strength, 1.0f)));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold).withExtraKerningFactor (0.3f));
    g.drawText ("ORVANE", area, juce::Justification::centred, false);
}

void MasterReactorPanel::paintFloatingHud (juce::Graphics& g, const SkinColourScheme& scheme) const
{
    const auto light = scheme.isLightScheme();
    juce::String text;
    juce::Colour accent;

    if (knobArea.contains (hoverPosition))
    {
        text = juce::String (levelKnob.getValue(), 1) + " dB";
        accent = light ? scheme.master[8] : juce::Colour (0xff00e0ff);
    }
    else if (displayArea.contains (hoverPosition) && reactorCoreMode == ReactorCoreMode::PlasmaMeter)
    {
        // One figure serves both channels, the louder peak hold. It reads -INF at -60 dB or less,
        // and the frame turns red on a latched clip or a peak above -0.1 dB.
        const auto peak = juce::jmax (peakHoldLeftDb, peakHoldRightDb);
        text = "PK " + (peak <= meterFloorDb ? juce::String ("-INF") : juce::String (peak, 1));
        accent = clipLatched || peak > -0.1f ? juce::Colour (0xffff2020) : scheme.master[8];
    }

    // The text stays empty when the pointer is elsewhere, or over the display in Hyper-Flux Core
    // mode, and then no box is drawn.
    if (text.isEmpty())
        return;

    const auto font = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f, juce::Font::bold);
    const auto boxWidth = std::ceil (font.getStringWidthFloat (text)) + 12.0f;
    auto left = (float) hoverPosition.x + 14.0f;

    // The box normally sits right of the pointer and flips to the left when it would leave the
    // panel: in a 200 px wide panel, x = 180 with a 50 px box would end at 244, so it starts at
    // 126 instead.
    if (left + boxWidth > (float) getWidth())
        left = (float) hoverPosition.x - boxWidth - 4.0f;

    auto top = (float) hoverPosition.y - 10.0f;

    // Near the upper edge the box moves below the pointer: y = 6 would give -4, so the top becomes
    // 20.
    if (top < 0.0f)
        top = (float) hoverPosition.y + 14.0f;

    const juce::Rectangle<float> box (left, top, boxWidth, 20.0f);
    g.setColour (scheme.master[0].withAlpha ((juce::uint8) 242));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    g.setFont (font);
    g.setColour (scheme.master[14]);
    g.drawText (text, box, juce::Justification::centred, false);
}
