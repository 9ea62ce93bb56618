/*
 * Paints the static look of the Dynamics card and sets the text colours of its labels. paint keeps
 * the result as a cached picture and calls paintCard only when that picture has to be made again.
 * paintCard works from back to front: body, lattice, rims, then the plates through paintSections
 * and the header through paintHeader, and last a thin accent line. The plate rectangles come from
 * the layout, which must have run before they can show. The accent follows the current mode, while
 * most other colours depend on whether the skin is light.
 */
#include "RorizorozDynamicsPanel.h"

#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"

// The Dynamics card's picture: the card with its hexagon lattice, the header plate with the
// emblem and the title, the section plates and the SYSTEM strip.

namespace Rorizoroz
{
namespace
{
// Accent of the plates that do not follow the mode, so it stays the same in each mode.
const juce::Colour clean { 0xff35e7ff };
const juce::Colour ink { 0xffc8e8f8 };
const juce::Colour frame { 0xff1a2735 };

juce::Font orbitron (float height)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, height, juce::Font::bold);
}

// Draws with the colour already set on the graphics context, so callers set it first. The text
// stays on one line and may be squeezed down to minimumScale to fit.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float height, float minimumScale)
{
    g.setFont (orbitron (height));
    g.drawFittedText (text, box, juce::Justification::centredLeft, 1, minimumScale);
}

// The points lie left and right and the flat edges at top and bottom. halfWidth reaches to the
// points, so each flat edge is only halfWidth long.
juce::Path hexagon (float cx, float cy, float halfWidth, float halfHeight)
{
    juce::Path p;
    p.startNewSubPath (cx - halfWidth / 2.0f, cy - halfHeight);
    p.lineTo (cx + halfWidth / 2.0f, cy - halfHeight);
    p.lineTo (cx + halfWidth, cy);
    p.lineTo (cx + halfWidth / 2.0f, cy + halfHeight);
    p.lineTo (cx - halfWidth / 2.0f, cy + halfHeight);
    p.lineTo (cx - halfWidth, cy);
    p.closeSubPath();
    return p;
}

juce::ColourGradient linear (juce::Colour from, float x1, float y1, juce::Colour to, float x2, float y2)
{
    return { from, x1, y1, to, x2, y2, false };
}

// The scheme's card roles.
juce::Colour cardTop (const SkinColourScheme& s) { return s.fxRack.surface; }
juce::Colour cardBase (const SkinColourScheme& s) { return s.fxRack.background; }
juce::Colour cardGlow (const SkinColourScheme& s) { return s.fxRack.halo; }
// The scheme's own opacity is dropped; each use sets the one it needs.
juce::Colour hairline (const SkinColourScheme& s) { return s.panel.outline.withAlpha (1.0f); }
} // namespace

// Picks the longest title for the width. A compact card 300 wide leaves about 176 px for the
// title, just under 178, and so gets the middle form; at 400 wide about 262 px remain and the full
// title is used.
juce::String chooseDynamicsTitle (float titleWidth)
{
    return titleWidth >= 178.0f ? "ZEDAZ DYNAMICS" : titleWidth >= 118.0f ? "ZEDAZ DYN"
                                                                          : "ZEDAZ";
}

// The colours are stored in the labels, so a change of skin shows in them only after this has run
// again.
void RorizorozDynamicsPanel::colourLabels()
{
    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto p = light ? scheme.panel.textPrimary.withAlpha (0.86f) : juce::Colours::white.withAlpha (0.80f);
    const auto q = light ? scheme.panel.textSecondary.withAlpha (0.82f) : juce::Colours::white.withAlpha (0.62f);
    const auto r = light ? scheme.controls.controlText.withAlpha (0.88f) : ink.withAlpha (0.78f);
    const auto o = light ? scheme.controls.controlTextDim.withAlpha (0.86f) : juce::Colour (0xffffb03a).withAlpha (0.76f);
    const auto set = [] (juce::Label& label, juce::Colour c) { label.setColour (juce::Label::textColourId, c); };

    set (sectionLabels[modeChoice], p);

    for (auto c : { detectorChoice, bandModeChoice, clipChoice, qualityChoice })
        set (sectionLabels[(size_t) c], q);

    for (auto k : { thresholdKnob, amountKnob, mixKnob, driveKnob, ratioKnob, attackKnob, releaseKnob, outputKnob, kneeKnob, scHpfKnob })
    {
        set (knobLabels[(size_t) k], p);
        set (getReadoutOf (k), r);
    }

    // These two knobs have a quieter caption and a readout colour of their own. Each knob belongs
    // to just one of the two lists, so the loops do not overwrite each other.
    for (auto k : { ceilingKnob, makeupKnob })
    {
        set (knobLabels[(size_t) k], q);
        set (getReadoutOf (k), o);
    }
}

void RorizorozDynamicsPanel::paint (juce::Graphics& g)
{
    // The card (lattice, plates, header) changes only with the size, skin, mode and state: it
    // is kept as a picture, painted afresh when one of them changed.
    const auto& scheme = getSkinColourScheme();
    CachedLayerImage::Key key;
    // The key must hold each changing value that the picture depends on, or an old picture stays
    // on screen. The plate rectangles are not in it because the layout derives them from the size
    // and the expanded state, which are covered. A new input to that layout or to paintCard has to
    // be added here.
    key.add (isExpanded()).add (currentMode()).add (isHeaderGripHovered()).add (scheme.isLightScheme());
    key.add (scheme.fxRack.surface).add (scheme.fxRack.background).add (scheme.fxRack.halo).add (scheme.panel.outline);
    key.add (scheme.panel.textSecondary).add (editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    cardPicture.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) {
        // The base class paints into the same cached picture, beneath the card, so state that it
        // draws has to be part of the key too.
        RorizorozFXModuleBase::paint (layer);

        // The outline is inset by 1 px on each side, so a card of 2 px or less has nothing to
        // fill.
        if (getWidth() > 2 && getHeight() > 2)
            paintCard (layer);
    });
}

void RorizorozDynamicsPanel::paintCard (juce::Graphics& g) const
{
    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto w = juce::jmax (0.0f, W - 2.0f), h = juce::jmax (0.0f, H - 2.0f);
    const auto accent = modeAccentColour (currentMode());
    const auto e = isExpanded();
    const juce::Rectangle<float> outer { 1.0f, 1.0f, w, h };
    // The inset is the same on both sides: 2.6 at the left, and 2.6 + (W - 2) - 3.2 = W - 2.6 at
    // the right.
    const juce::Rectangle<float> inner { 2.6f, 2.6f, juce::jmax (0.0f, w - 3.2f), juce::jmax (0.0f, h - 3.2f) };

    if (light)
    {
        g.setGradientFill (linear (cardTop (scheme).brighter (0.025f), 1.0f, 1.0f, cardBase (scheme), 1.0f + w, 1.0f + h));
        g.fillRoundedRectangle (outer, 9.0f);
        g.setColour (cardBase (scheme).withAlpha (0.88f));
        g.fillRoundedRectangle (inner, 8.0f);
    }
    else
    {
        g.setGradientFill (linear (juce::Colour (0xff070d13), 1.0f, 1.0f, juce::Colour (0xff03060b), 1.0f + w, 1.0f + h));
        g.fillRoundedRectangle (outer, 9.0f);
        g.setGradientFill (linear (juce::Colour (0xfb081018), inner.getX(), inner.getY(), juce::Colour (0xfc03060b), inner.getRight(),
                                   inner.getBottom()));
        g.fillRoundedRectangle (inner, 8.0f);
    }

    // The lattice: columns are not staggered.
    g.setColour (light ? hairline (scheme).withAlpha (e ? 0.055f : 0.035f) : juce::Colours::white.withAlpha (e ? 0.018f : 0.012f));
    const auto cell = e ? 82.0f : 54.0f;
    const juce::PathStrokeType thin (0.55f);

    // Neighbours in a row touch at their points, as the step equals the full width. Rows keep a
    // gap: expanded, a hexagon is 0.58 * 82 = 47.6 high and the step is 59.
    for (auto cx = 25.0f; cx < 1.0f + w; cx += cell)
        for (auto cy = 47.0f; cy < 1.0f + h; cy += 0.72f * cell)
            g.strokePath (hexagon (cx, cy, cell / 2.0f, 0.29f * cell), thin);

    const juce::Rectangle<float> rim { 3.0f, 3.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f) };
    g.setColour (light ? cardGlow (scheme).withAlpha (0.48f) : juce::Colours::white.withAlpha (0.04f));
    g.drawRoundedRectangle (outer, 9.0f, light ? 1.1f : 1.0f);
    g.setColour (light ? hairline (scheme).withAlpha (0.32f) : frame.withAlpha (0.78f));
    g.drawRoundedRectangle (rim, 8.0f, light ? 0.8f : 1.0f);

    // Plates and header go over the lattice and the rims, so they have to be painted after them.
    paintSections (g);
    paintHeader (g, { 0.0f, 0.0f, W, H });

    const auto i = e ? 24.0f : 18.0f, y = e ? 63.0f : 49.0f, rw = juce::jmax (0.0f, W - 2.0f * i);
    // A radial gradient centred on the line's left end: the line fades in from nothing, reaches
    // the accent at its middle and keeps it to the right end. At 63 or 49 it lies just below the
    // header plate.
    g.setGradientFill ({ juce::Colour (0x00ffffff), i, y, accent.withAlpha (light ? 0.26f : 0.16f), i + rw / 2.0f, y, true });
    g.fillRect (juce::Rectangle<float> (i, y, rw, 1.0f));
}

void RorizorozDynamicsPanel::paintSections (juce::Graphics& g) const
{
    if (! isExpanded())
    {
        // The rectangle is empty until the compact layout has filled it.
        if (compactSectionBounds.getWidth() > 0 && compactSectionBounds.getHeight() > 0)
            drawDynamicsSection (g, compactSectionBounds, "PRIMARY", true);

        return;
    }

    // In the order in which layoutExpanded fills sectionBounds. There must be a title for each
    // entry, as both are read with the same index.
    static const juce::String titles[] { "PRIMARY DYNAMICS", "TIMING", "CHARACTER", "OUTPUT" };

    // Only the first plate takes the mode's accent.
    for (size_t i = 0; i < sectionBounds.size(); ++i)
        drawDynamicsSection (g, sectionBounds[i], titles[i], i == 0);

    const auto strip = systemStripBounds;

    if (strip.getWidth() <= 0 || strip.getHeight() <= 0)
        return;

    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto area = strip.toFloat();
    const auto path = makeChamferedRectPath (area, 8.0f);
    g.setGradientFill (light ? linear (cardTop (scheme).withAlpha (0.76f), area.getX(), area.getY(), cardBase (scheme).withAlpha (0.86f),
                                       area.getRight(), area.getBottom())
                             : linear (juce::Colour (0xf003060b), area.getX(), area.getY(), juce::Colour (0xc7081018), area.getRight(),
                                       area.getBottom()));
    g.fillPath (path);
    g.setColour (light ? hairline (scheme).withAlpha (0.38f) : frame.withAlpha (0.52f));
    g.strokePath (path, juce::PathStrokeType (0.85f));

    g.setColour (light ? scheme.panel.textSecondary.withAlpha (0.72f) : ink.withAlpha (0.60f));
    // The text box is at most 70 px wide, the width that layoutExpanded skips before its first
    // control in the strip.
    drawText (g, "SYSTEM", { strip.getX() + 14, strip.getY(), juce::jmin (70, juce::jmax (0, strip.getWidth() - 28)), strip.getHeight() }, 8.2f, 0.7f);
}

void RorizorozDynamicsPanel::drawDynamicsSection (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                                  bool useModeAccent) const
{
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;

    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto e = isExpanded();
    const auto a = area.toFloat();
    const auto path = makeChamferedRectPath (a, e ? 9.0f : 7.0f);
    // The accent colours both the bar and the title, so one flag decides whether the plate changes
    // with the mode.
    const auto accent = useModeAccent ? modeAccentColour (currentMode()) : clean;

    g.setGradientFill (light ? linear (cardTop (scheme).withAlpha (0.82f), a.getX(), a.getY(), cardBase (scheme).withAlpha (0.92f), a.getRight(),
                                       a.getBottom())
                             : linear (juce::Colour (0xdb081018), a.getX(), a.getY(), juce::Colour (0xf203060b), a.getRight(), a.getBottom()));
    g.fillPath (path);
    g.setColour (light ? hairline (scheme).withAlpha (0.42f) : frame.withAlpha (0.66f));
    g.strokePath (path, juce::PathStrokeType (0.9f));

    const auto barW = juce::jmax (0.0f, a.getWidth() - 2.0f);
    // A 2 px bar under the top edge that fades out towards the right.
    g.setGradientFill (linear (accent.withAlpha (light ? 0.32f : 0.24f), a.getX() + 1.0f, a.getY() + 2.0f, juce::Colour (0x00ffffff),
                               a.getX() + 1.0f + barW, a.getY() + 2.0f));
    g.fillRect (juce::Rectangle<float> (a.getX() + 1.0f, a.getY() + 2.0f, barW, 2.0f));

    const auto d = e ? 10 : 9;
    g.setColour (accent.withAlpha (light ? 0.96f : 0.92f));
    // The box ends 4 + 13 = 17 px below the plate's top, inside the band that both layouts keep
    // free above the knob captions. A larger box would need a larger band there.
    drawText (g, title, { area.getX() + d, area.getY() + 4, juce::jmax (0, area.getWidth() - 2 * d), 13 }, 8.0f, 0.62f);
}

void RorizorozDynamicsPanel::paintHeader (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    const auto e = isExpanded();
    // Same limit as in layoutContent, which centres the buttons in this plate using the same top
    // edge and height.
    const auto narrow = ! e && bounds.getWidth() < 340.0f;
    const auto px = bounds.getX() + (e ? 18.0f : 10.0f), py = bounds.getY() + (e ? 10.0f : 7.0f);
    const auto pw = bounds.getWidth() - (e ? 36.0f : 20.0f), ph = e ? 50.0f : (narrow ? 36.0f : 40.0f);

    // With the margins taken off, this skips the whole header, emblem and title included, on a
    // compact card under 200 px or an expanded one under 216.
    if (pw < 180.0f || ph < 34.0f)
        return;

    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const auto mode = currentMode();
    const auto accent = modeAccentColour (mode);
    const auto right = juce::Colour (mode == 4 ? 0xffff4a3a : 0xffffb03a);
    const auto plate = makeChamferedRectPath ({ px, py, pw, ph }, e ? 14.0f : 11.0f);
    const auto innerPlate = makeChamferedRectPath ({ px + 2.0f, py + 2.0f, juce::jmax (0.0f, pw - 4.0f), juce::jmax (0.0f, ph - 4.0f) },
                                                   e ? 11.0f : 8.5f);

    // Dark in both skins.
    g.setGradientFill (linear (juce::Colour (light ? 0xf6081018 : 0xf0081018), px, py, juce::Colour (light ? 0xfb03060b : 0xf703060b), px + pw,
                               py + ph));
    g.fillPath (plate);
    g.setColour (light ? accent.withAlpha (0.30f) : juce::Colour (0x09ffffff));
    g.strokePath (plate, juce::PathStrokeType (light ? 1.05f : 1.0f));
    g.setColour (light ? cardGlow (scheme).withAlpha (0.42f) : frame.withAlpha (0.60f));
    g.strokePath (innerPlate, juce::PathStrokeType (0.8f));

    // The light along the bottom edge is made of two bars. The left one covers 62 % of the width
    // and fades in from the left end; the right one starts at 60 %, so they overlap slightly and
    // leave no gap. The right gradient begins at the middle, so at its bar's start it has already
    // reached a fifth of its strength.
    const auto q = e ? 30.0f : 24.0f, ry = py + ph - 2.0f, rx = px + q, rw = juce::jmax (0.0f, pw - 2.0f * q), mid = rx + rw / 2.0f;
    g.setGradientFill ({ accent.withAlpha (0.0f), rx, ry, accent.withAlpha (0.34f), (mid - 15.0f), ry, true });
    g.fillRect (juce::Rectangle<float> (rx, ry, juce::jmax (0.0f, 0.62f * rw), 2.0f));
    g.setGradientFill (linear (right.withAlpha (0.0f), mid, ry, right.withAlpha (0.36f), rx + rw, ry));
    g.fillRect (juce::Rectangle<float> (rx + 0.6f * rw, ry, juce::jmax (0.0f, 0.4f * rw), 2.0f));

    // Painted before the emblem and the title, so that both stay on top of the pattern.
    drawHeaderHexPattern (g, { px + 4.0f, py + 4.0f, juce::jmax (0.0f, pw - 8.0f), juce::jmax (0.0f, ph - 8.0f) });

    const auto s = e ? 32.0f : (narrow ? 22.0f : 25.0f);
    drawZedazEmblem (g, { px + 0.22f * s, py + ph / 2.0f - s / 2.0f, s, s });
    // The emblem's right edge: its offset of 0.22 * s plus its own width s.
    const auto edge = px + 1.22f * s;

    float tx, tw, ty, th, fontHeight;
    juce::String title;

    if (e)
    {
        tx = edge + 12.0f;
        // The amount taken off at the right keeps the title clear of the buttons. Expanded it ends
        // at W - 150, while the bypass button starts at W - 113. Changing button sizes or gaps in
        // layoutContent means changing this too. The floor of 36 keeps a usable box on a narrow
        // card.
        tw = juce::jmax (36.0f, px + pw - 118.0f - tx - 14.0f);
        ty = py + 8.0f;
        th = ph - 12.0f;
        title = "ZEDAZ DYNAMICS";
        fontHeight = 21.0f;
    }
    else
    {
        tx = edge + (narrow ? 6.0f : 7.0f);
        // The compact title ends at W - 90, or W - 81 when narrow, and the bypass button starts at
        // W - 82 or W - 75.
        tw = juce::jmax (36.0f, px + pw - (narrow ? 64.0f : 73.0f) - tx - 7.0f);
        ty = py + 5.0f;
        th = ph - 9.0f;
        // Only the compact header shortens the title; the expanded one relies on squeezing the
        // text.
        title = chooseDynamicsTitle (tw);
        fontHeight = narrow ? 13.6f : 15.2f;
    }

    // Expanded, the title takes 24 of the 38 px and the line below it gets the other 14. Compact,
    // the title has the full height to itself.
    const auto titleH = e ? juce::jmin (th, 24.0f) : th;
    g.setColour (light ? accent.brighter (0.08f).withAlpha (1.0f) : accent.withAlpha (1.0f));
    drawText (g, title, { juce::roundToInt (tx), juce::roundToInt (ty), juce::roundToInt (tw), juce::roundToInt (titleH) }, fontHeight,
              e ? 0.68f : 0.64f);

    if (e)
    {
        g.setColour (ink.withAlpha (light ? 0.74f : 0.55f));
        drawText (g, "RORIZOROZ SHIELD PROCESSOR",
                  juce::Rectangle<float> (tx, ty + titleH, tw, th - titleH).toNearestInt(), 9.5f, 0.6f);
    }
}

void RorizorozDynamicsPanel::drawHeaderHexPattern (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto e = isExpanded();
    // Height is 0.58 of the width in both states, the same proportion as in the card's lattice.
    // The start and end offsets bound the centres of the hexagons, so the outlines reach half a
    // width further.
    const auto x0 = area.getX() + (e ? 365.0f : 74.0f), cw = e ? 55.0f : 39.0f, ch = e ? 31.9f : 22.62f;
    // The step is shorter than the hexagon is wide, so neighbours overlap: 45.1 px against 55 when
    // expanded.
    const auto xe = area.getRight() - 98.0f, cy = area.getCentreY() - 1.0f, step = 0.82f * cw;
    const auto light = getSkinColourScheme().isLightScheme();

    if (xe <= x0)
        return;

    g.setColour (juce::Colours::white.withAlpha (light ? (e ? 0.03f : 0.022f) : (e ? 0.035f : 0.026f)));
    const juce::PathStrokeType stroke (0.7f);

    for (auto cx = x0; cx < xe; cx += step)
    {
        const auto k = (int) ((cx - x0) / step);
        // Odd values of k move the hexagon down by 0.18 of its height, about 5.7 px expanded and
        // 4.1 compact, which makes the row zigzag.
        g.strokePath (hexagon (cx, cy + ((k & 1) != 0 ? 0.18f * ch : 0.0f), cw / 2.0f, ch / 2.0f), stroke);
    }
}

void RorizorozDynamicsPanel::drawZedazEmblem (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto accent = modeAccentColour (currentMode());
    const auto w2 = juce::jmax (0.0f, area.getWidth() - 2.0f), h2 = juce::jmax (0.0f, area.getHeight() - 2.0f);
    // The 1 px inset leaves some room for the outline strokes. For an area of 32 the octagon is 30
    // wide with corners cut by 6.6.
    const auto x0 = area.getX() + 1.0f, y0 = area.getY() + 1.0f, c = 0.22f * w2;

    const auto octagon = makeCutCornerPath ({ x0, y0, w2, h2 }, c);

    g.setGradientFill (linear (accent.withAlpha (0.20f), x0, y0, juce::Colour (0x1a03060b), x0 + w2, y0 + h2));
    g.fillPath (octagon);
    // The same outline is stroked twice, wide and faint first and then thin and stronger, which
    // gives a soft glow around a sharp line.
    g.setColour (accent.withAlpha (0.12f));
    g.strokePath (octagon, juce::PathStrokeType (4.0f));
    g.setColour (accent.withAlpha (0.52f));
    g.strokePath (octagon, juce::PathStrokeType (1.0f));

    // The fractions centre the triangle: 0.24 + 0.52 + 0.24 across and 0.18 + 0.64 + 0.18 down.
    const auto tx = x0 + 0.24f * w2, ty = y0 + 0.18f * h2, tw = juce::jmax (0.0f, 0.52f * w2), th = juce::jmax (0.0f, 0.64f * h2);
    const juce::Point<float> apex { tx + tw / 2.0f, ty }, bottomLeft { tx, ty + th }, bottomRight { tx + tw, ty + th };
    juce::Path triangle;
    triangle.addTriangle (apex, bottomRight, bottomLeft);

    g.setGradientFill ({ accent.brighter (0.22f).withAlpha (1.0f), apex, accent.darker (0.18f).withAlpha (1.0f), { tx + tw / 2.0f, ty + th }, false });
    g.fillPath (triangle);
    g.setColour (accent.brighter (0.45f).withAlpha (0.62f));
    g.strokePath (triangle, juce::PathStrokeType (0.9f));

    // The dots grow with the emblem but not below 1.7: an area of 32 gives 1.92, while 25 would
    // give 1.5 and is raised.
    const auto d = juce::jmax (1.7f, 0.06f * area.getWidth());
    g.setColour (accent.withAlpha (0.60f));

    for (const auto& p : { apex, bottomLeft, bottomRight })
        g.fillEllipse (p.x - d / 2.0f, p.y - d / 2.0f, d, d);
}
} // namespace Rorizoroz
