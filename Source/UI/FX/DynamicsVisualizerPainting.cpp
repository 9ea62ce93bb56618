/*
 * Paints the dynamics display in layers, from the frame at the back to the status overlay in
 * front. paint brings the layout up to date, builds one set of colours and hands both to each
 * layer. The frame and grid change rarely, so they are kept in an image that is rebuilt only when
 * its key changes, while the readouts, curve, markers and meters are drawn afresh over it. Level
 * layers place decibels through levelX and levelY, with -60 to +6 dB as the working range. A new
 * telemetry record repaints just recordArea, so that rectangle has to cover whatever such a record
 * can alter. Nearly all colours pass through dimmed, which is where bypass fades the picture.
 */
#include "DynamicsVisualizer.h"

#include "RorizorozDynamicsPanel.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <array>
#include <cmath>

namespace Rorizoroz
{
namespace
{
using juce::Colour;
using RF = juce::Rectangle<float>;

// These stay the same on every skin; colours that follow the skin come from makeColours.
const Colour ink { 0xff020409 }, amber { 0xffffb03a }, orange { 0xffff850d }, cyan { 0xff35e7ff }, red { 0xffff4a3a },
    white { 0xffffffff }, black { 0xff000000 };

/** The editor's smallest text: a text is raised to it where its area has the room. */
constexpr float smallestTextHeight = 9.0f;

/** How far the graph's layers reach past it: the threshold knob and the crossover handles'
    halos around points on its edges.
*/
constexpr float graphReach = 16.0f;

/** How far a record's marks reach past the graph, focused and compact: the operating point
    (radius 6.44 and 4.42) and the ceiling's lines above a line at the graph's top edge (4.3).
*/
constexpr float recordReachExpanded = 8.0f, recordReachCompact = 5.0f;


// Leaves the gradient set as the current fill of g, so the next solid drawing has to set its own
// colour first. The last argument, false, makes the gradient linear; past p1 and p2 it holds their
// end colours.
void fillGradient (juce::Graphics& g, const juce::Path& path, Colour c1, juce::Point<float> p1, Colour c2, juce::Point<float> p2)
{
    g.setGradientFill (juce::ColourGradient (c1, p1, c2, p2, false));
    g.fillPath (path);
}

// Lets a plain rectangle go through fillGradient, which takes a path.
juce::Path rectPath (RF r)
{
    juce::Path p;
    p.addRectangle (r);
    return p;
}

/** True when b lies on the straight line from a to c, between them: the path turns there by
    less than a ten-thousandth of a radian, which the float scales' rounding can reach but no
    pixel shows.
*/
bool liesOnStraightRun (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) noexcept
{
    // The cross product is |u||v| times the sine of the turn, so comparing it with |u||v| tests
    // the angle whatever the step lengths. The dot product must be above zero, which rejects a
    // path that doubles back, and also a repeated point, whose zero step would pass the cross
    // test.
    const auto u = b - a, v = c - b;
    const auto cross = (double) u.x * v.y - (double) u.y * v.x, dot = (double) u.x * v.x + (double) u.y * v.y;
    return dot > 0.0 && std::abs (cross) <= 1.0e-4 * std::hypot ((double) u.x, (double) u.y) * std::hypot ((double) v.x, (double) v.y);
}
} // namespace

//==============================================================================
const SkinColourScheme& DynamicsVisualizer::getColourScheme() const
{
    return getComponentSkinColourScheme (this);
}

// Gives a second colour close to the mode's accent, so gradients between the two shift slightly.
// Modes outside 1 to 4 get a fixed blue.
juce::Colour DynamicsVisualizer::modeTintColour (int mode) noexcept
{
    const auto accent = modeAccentColour (mode);

    switch (mode)
    {
        case 1: return accent.brighter (0.08f);
        case 2: return accent.withRotatedHue (0.015f);
        case 3: return accent.brighter (0.1f);
        case 4: return accent.brighter (0.06f);
        default: return Colour (0xff65c9ff);
    }
}

// A negative cut becomes 0, so a caller may shrink an outline's cut without checking it first.
juce::Path DynamicsVisualizer::chamferedPath (juce::Rectangle<float> r, float cut)
{
    return makeChamferedRectPath (r, juce::jmax (0.0f, cut));
}

// Computes the static curve: the output level in dB for an input of x dB. The threshold is held to
// -60 to 6 dB and the ratio to at least 1. Example: threshold -20, ratio 4, no knee, x = 0 gives
// -20 + 20 / 4 = -15; with amount 0.5 the result is halfway between 0 and -15, so -7.5.
float DynamicsVisualizer::transferCurveOutput (float x) const noexcept
{
    const auto t = limit (-60.0f, 6.0f, params.thresholdDb);
    const auto r = juce::jmax (params.ratio, 1.0f);
    const auto full = t + (x - t) / r;
    auto o = x;

    if (r > 1.0001f)
    {
        // Inside the knee a parabola joins the two straight parts without a step. With threshold
        // -20, ratio 4 and knee 10, x = -15 gives -15 + 100 * -0.75 / 20 = -18.75, the same as the
        // straight part above the knee, -20 + 5 / 4. At x = -25 the added term would be zero.
        const auto k = juce::jmax (params.kneeDb, 0.0f);

        // A knee this small is treated as a hard corner, which keeps the division by 2k below away
        // from zero.
        if (k <= 0.001f)
            o = x <= t ? x : full;
        else if (x <= t + 0.5f * k)
            o = x > t - 0.5f * k ? x + (x - t + 0.5f * k) * (x - t + 0.5f * k) * (1.0f / r - 1.0f) / (2.0f * k) : x;
        else
            o = full;
    }

    // The ceiling comes after the blend with the unprocessed level, so it caps the output even
    // when amount is 0.
    return juce::jmin (params.ceilingDb, x + (o - x) * limit (0.0f, 1.0f, params.amount));
}

// Collects the colours once per paint. Light skins supply theirs from the scheme, other skins use
// fixed values, and accent and tint follow the mode in both cases. The result is also part of the
// backdrop's key, so a colour change here redraws the cached frame and grid.
DynamicsVisualizer::Colours DynamicsVisualizer::makeColours() const
{
    const auto& scheme = getColourScheme();
    Colours c;
    c.light = scheme.isLightScheme();
    c.accent = modeAccentColour (params.mode);
    c.tint = modeTintColour (params.mode);

    if (c.light)
    {
        const auto& v = scheme.visualizer;
        c.labelText = scheme.panel.textPrimary;
        c.valueText = v.label;
        c.panelTop = v.background;
        c.panelBottom = v.backgroundDeep;
        c.panelOutline = v.trace;
        c.plateTop = v.glowInner;
        c.plateBottom = v.glowOuter;
        c.gridMajor = v.sheen;
        c.gridMinor = v.sheenSoft;
    }
    else
    {
        c.labelText = Colour (0xff7e98a8);
        c.valueText = Colour (0xffc8e8f8);
        c.panelTop = Colour (0xff070f18);
        c.panelBottom = ink;
        c.panelOutline = Colour (0xff1a2c3c);
        c.plateTop = c.plateBottom = Colour (0xff02070d);
        c.gridMajor = Colour (0xff173044);
        c.gridMinor = Colour (0xff0e1b28);
    }

    return c;
}

// Replaces the colour's alpha instead of scaling it, so a caller that wants to keep a translucent
// skin colour passes that colour's own alpha. Example: 0.5 while bypassed becomes 0.2, stored as
// 51.
juce::Colour DynamicsVisualizer::dimmed (juce::Colour colour, float alpha) const noexcept
{
    // Alphas are fractions, multiplied by the bypass dimming and stored as a rounded byte.
    const auto a = limit (0.0f, 1.0f, alpha * (bypassed ? 0.4f : 1.0f));
    // The cast picks the overload of withAlpha that takes a byte; a float would be read as a
    // fraction from 0 to 1.
    return colour.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0f));
}

// Lays two wide, faint strokes under the solid one, so the line seems to glow. The colour must
// arrive already dimmed: the halos replace its alpha through dimmed, so bypass fades them once,
// while the core is drawn with the colour exactly as given.
void DynamicsVisualizer::strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width) const
{
    const auto stroke = [&] (float alpha, float w) {
        g.setColour (dimmed (colour, alpha));
        g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    stroke (0x1c / 255.0f, width + 5.0f);
    stroke (0x33 / 255.0f, width + 2.0f);
    g.setColour (colour); // already dimmed by the caller
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Picks the text height from the area. Asked for 6.2 in a box 11 high it uses 9; in a box 7 high
// it uses 7; asked for 10 in a box 8 high it stays at 10.
void DynamicsVisualizer::drawOrbitronText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                           juce::Justification justification, juce::Colour colour, float height, bool bold) const
{
    // Rounded because drawFittedText takes a whole-number rectangle. Callers may pass widths that
    // have shrunk to zero or below, and the check after this drops such text.
    const auto box = area.toNearestInt();

    if (box.isEmpty())
        return;

    // Raised to the editor's smallest text where the area holds it, never below the asked height.
    const auto h = juce::jmax (height, juce::jmin (smallestTextHeight, (float) box.getHeight()));
    g.setColour (colour);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, h, bold ? juce::Font::bold : juce::Font::plain));
    // The text is kept to one line and may be squeezed to 72% of its width before it is shortened.
    g.drawFittedText (text, box, justification, 1, 0.72f);
}

//==============================================================================
void DynamicsVisualizer::paint (juce::Graphics& g)
{
    // Comes first because every layer below reads bounds that belong to the layout.
    ensureLayout();

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto c = makeColours();
    // Chooses between the two views: multiband shows spectra and a strip below, the other view
    // shows the transfer curve and the footer cells. Band splits, threshold, ceiling and meters
    // are drawn in both.
    const auto mb = isMultibandView();

    // Layers 1 and 3 come from one image; the header cells (layer 2) share no pixel with the
    // graph's background, so drawing it after both leaves the picture as it was. Layers wholly
    // outside the area being painted are left out: a record repaints only what it changes
    // (recordArea).
    drawBackdrop (g, c);
    drawHeaderReadouts (g, c);

    // One test covers all the graph's layers, so the margin must be at least as wide as the
    // furthest any of them draws outside graphBounds; otherwise a partial repaint would cut that
    // part away.
    if (g.clipRegionIntersects (graphBounds.expanded (graphReach).getSmallestIntegerContainer()))
    {
        if (mb)
            drawSpectra (g, c, graphBounds);

        drawBandSplits (g, c, graphBounds);

        if (! mb)
            drawTransferCurve (g, c);

        drawThresholdMarker (g, c);
        drawCeilingMarker (g);
    }

    drawMeters (g, c);

    if (mb)
    {
        if (g.clipRegionIntersects (multibandStripBounds.getSmallestIntegerContainer()))
            drawMultibandStrip (g, c, multibandStripBounds);
    }
    else
    {
        drawFooterReadouts (g, c);
    }

    // Comes after all the content so that its dark film covers everything; only the hit zones lie
    // above it.
    drawStatusOverlay (g, c);

    if (showHitZones)
        paintHitZones (g);
}

// Call it after the record has been taken in, with the view and staleness read before that. A
// change of either one touches the strip, footer or overlay, which lie outside recordArea, so the
// whole component is repainted.
void DynamicsVisualizer::repaintForRecord (bool viewBefore, bool staleBefore)
{
    if (viewBefore != isMultibandView() || staleBefore != isStale (currentTimeMs()))
        repaint();
    else
        repaint (recordArea());
}

// Joins the parts that a record can change into one rectangle. A layer that starts to show live
// values elsewhere, or reaches further, must widen this too, or old pixels stay on screen. Without
// a valid layout the result is empty.
juce::Rectangle<int> DynamicsVisualizer::recordArea()
{
    ensureLayout();

    if (! layoutValid)
        return {};

    // The graph (curve fills, operating point, ceiling marks, spectra, lanes, reduction bars)
    // and the meters beside it.
    auto area = graphBounds.expanded (expanded ? recordReachExpanded : recordReachCompact)
                    .getUnion (inputMeterBounds.expanded (2.0f))
                    .getUnion (outputMeterBounds.expanded (2.0f));

    // The badge normally lies within the graph, but has a fixed size and sticks out of one
    // narrower than 76 px or lower than 26 px.
    if (expanded)
        area = area.getUnion (ceilingPillBounds().expanded (1.0f));

    // The header's cells from the input level on (focused) or the reduction on (compact). One
    // block over all of it paints faster than two whose clip every fill must follow.
    const auto header = headerRowLayout (getColourScheme().isLightScheme());

    // The index is that of the first live cell in the lists of drawHeaderReadouts: IN after THR,
    // RATIO and CEIL when focused, GR after THR when compact. The cells before it show settings.
    // When the row is too narrow for that cell, the header adds nothing.
    if (const auto first = header.cell (expanded ? 3 : 1); ! first.isEmpty())
        area = area.getUnion (header.row.withLeft (first.getX()).expanded (1.0f));

    // Rounds outward so that partly covered edge pixels are repainted too, then cuts the area to
    // the component.
    return area.getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

// Draws the frame and the graph's background from the cached image, rebuilding it when the key
// differs. Whatever drawFrame or drawGraphBackground comes to depend on must be reflected in the
// key, or the old picture will go on being shown.
void DynamicsVisualizer::drawBackdrop (juce::Graphics& g, const Colours& c)
{
    // The image is made in physical pixels so that it stays sharp on dense displays: a 300 by 200
    // component at scale 1.5 gets 450 by 300. Moving to a display with another scale changes the
    // key.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const BackdropKey key { getWidth(), getHeight(), scale, expanded, isMultibandView(), bypassed, params.mode, c };

    if (! backdrop.isValid() || ! (key == backdropKey))
    {
        backdrop = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), true);
        juce::Graphics image (backdrop);
        // Uses the rounded image size, not scale, so the drawing fills the image exactly. A width
        // of 301 at scale 1.25 rounds to 376 pixels, which makes the factor 376 / 301, about
        // 1.249. The division needs a component of non-zero size, which paint has already checked.
        image.addTransform (juce::AffineTransform::scale ((float) backdrop.getWidth() / (float) getWidth(),
                                                          (float) backdrop.getHeight() / (float) getHeight()));
        drawFrame (image, c);
        drawGraphBackground (image, c);
        backdropKey = key;
    }

    // Graphics draws images with the opacity of its current fill, so this belongs before the
    // layers that set translucent colours.
    g.drawImage (backdrop, getLocalBounds().toFloat());
}

// Gathers the lines into one path, so they cost one fill instead of one for each line. The caller
// sets the colour beforehand.
void DynamicsVisualizer::drawLines (juce::Graphics& g, const juce::Line<float>* lines, size_t count, float thickness)
{
    juce::Path path;

    for (size_t i = 0; i < count; ++i)
        path.addLineSegment (lines[i], thickness);

    g.fillPath (path);
}

// Walks along the line in fractions of its length, adding a quad for each dash, and fills them
// together in the current colour. At least one of dash and gap must be above zero, or the walk
// would not advance and the loop would not end.
void DynamicsVisualizer::drawDashedLine (juce::Graphics& g, juce::Line<float> line, float dash, float gap, float thickness)
{
    // The dashes where Graphics::drawDashedLine puts them, each the quad its drawLine fills.
    const auto delta = (line.getEnd() - line.getStart()).toDouble();
    const auto totalLength = delta.getDistanceFromOrigin();

    // A line this short has no room for a dash, and a length of zero would break the division that
    // follows.
    if (totalLength < 0.1)
        return;

    juce::Path path;
    const auto onePixel = 1.0 / totalLength;
    auto alpha = 0.0;

    // n switches between 0 for a dash and 1 for a gap. A line of 18 with dash and gap of 4 gets
    // dashes at 0 to 4, 8 to 12 and 16 to 18, the last one cut short by the limit of 1.0.
    for (int n = 0; alpha < 1.0; n = 1 - n)
    {
        const auto lastAlpha = alpha;
        alpha += (n == 0 ? dash : gap) * onePixel;

        if (n == 0)
            path.addLineSegment ({ line.getStart() + (delta * lastAlpha).toFloat(),
                                   line.getStart() + (delta * juce::jmin (1.0, alpha)).toFloat() },
                                 thickness);
    }

    g.fillPath (path);
}

// Draws the parts of the card that do not depend on levels: the outline, the plate behind the
// graph and the accent line at the top. It runs only when drawBackdrop rebuilds its image, so a
// live value read here would freeze on screen.
void DynamicsVisualizer::drawFrame (juce::Graphics& g, const Colours& c) const
{
    const auto o = outerBounds;
    const auto e = expanded;
    const auto k = e ? 26.0f : 16.0f;
    const auto outline = chamferedPath (o, k);

    fillGradient (g, outline, dimmed (c.panelTop, 0xfa / 255.0f), o.getTopLeft(), dimmed (c.panelBottom, 0xfe / 255.0f), o.getBottomRight());
    g.setColour (dimmed (c.accent, 0x1c / 255.0f));
    g.strokePath (chamferedPath (o.reduced (3.0f), k - 4.0f), juce::PathStrokeType (1.0f));
    g.setColour (dimmed (c.panelOutline, 0xd1 / 255.0f));
    g.strokePath (outline, juce::PathStrokeType (1.35f));
    g.setColour (dimmed (white, 0x0e / 255.0f));
    g.strokePath (chamferedPath (o.reduced (1.4f), k - 1.0f), juce::PathStrokeType (0.7f));

    // The graph's plate.
    const auto plate = graphBounds.expanded (e ? 13.0f : 8.0f, e ? 12.0f : (c.light ? 3.5f : 7.0f));
    const auto platePath = chamferedPath (plate, e ? 12.0f : 8.0f);
    // The skin's own alpha is handed back to dimmed, which would otherwise make a translucent
    // plate colour as opaque as the number given.
    fillGradient (g, platePath, dimmed (c.plateTop, c.plateTop.getFloatAlpha()), plate.getTopLeft(),
                  dimmed (c.plateBottom, c.plateBottom.getFloatAlpha()), plate.getBottomRight());
    g.setColour (dimmed (c.gridMajor, 0xb2 / 255.0f));
    g.strokePath (platePath, juce::PathStrokeType (1.0f));

    // The top accent line: the mode's colour fading in toward the middle, amber (red in LIMIT)
    // toward the right.
    const auto s = 0.86f * o.getWidth(), x0 = o.getX() + 0.07f * o.getWidth(), y = o.getY() + 2.0f;
    const auto second = params.mode == 4 ? red : amber;
    // The two strips overlap slightly so that one colour passes into the other. With an outer
    // width of 400, s is 344: the first strip starts at 28 and runs to about 217, reaching full
    // strength at 200, and the second runs from about 207 to 372, fading in from 200.
    fillGradient (g, rectPath ({ x0, y, 0.55f * s, 2.0f }), dimmed (c.accent, 0.0f), { x0, y }, dimmed (c.accent, 0x61 / 255.0f),
                  { x0 + 0.5f * s, y });
    fillGradient (g, rectPath ({ x0 + 0.52f * s, y, 0.48f * s, 2.0f }), dimmed (second, 0.0f), { x0 + 0.5f * s, y },
                  dimmed (second, 0x61 / 255.0f), { x0 + s, y });
}

// Finds a cell by stepping over those before it, trimming the last one that fits to the space
// left. In a row 100 wide with cells of 40 and gaps of 8, the cells cover 0 to 40, 48 to 88 and 96
// to 100; index 3 gives an empty rectangle.
juce::Rectangle<float> DynamicsVisualizer::ReadoutRowLayout::cell (int index) const noexcept
{
    auto x = row.getX();

    for (int i = 0; i <= index; ++i)
    {
        const auto width = juce::jmin (cellWidth, row.getRight() - x);

        if (width <= 0.0f || row.getHeight() <= 0.0f)
            break;

        if (i == index)
            return { x, row.getY(), width, row.getHeight() };

        // The gap is trimmed as well, so x cannot pass the right edge of the row.
        x += width + juce::jmax (0.0f, juce::jmin (gap, row.getRight() - x - width));
    }

    return {};
}

void DynamicsVisualizer::drawReadoutRow (juce::Graphics& g, const Colours& c, const std::vector<ReadoutCell>& cells,
                                         const ReadoutRowLayout& layout, float cut, float labelPart, bool header) const
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto cell = layout.cell ((int) i);

        // Once one cell has no room, none after it has, so the row ends here.
        if (cell.isEmpty())
            break;

        // A cell wholly outside the area being painted is left out (a record repaints only the
        // cells it changes).
        if (g.clipRegionIntersects (cell.expanded (1.0f).getSmallestIntegerContainer()))
            drawReadoutCell (g, c, cell, cut, labelPart, header, cells[i]);
    }
}

// Draws one cell with its label aligned right and its value aligned left, so both sit against the
// same seam, labelPart from the left edge, and values start level across a row.
void DynamicsVisualizer::drawReadoutCell (juce::Graphics& g, const Colours& c, juce::Rectangle<float> cell, float cut, float labelPart,
                                          bool header, const ReadoutCell& text) const
{
    const auto e = expanded;
    const auto path = chamferedPath (cell, cut);
    // A trimmed cell can be narrower than its label part. The value's width then drops below zero
    // and drawOrbitronText leaves it out.
    const auto part = juce::jmin (labelPart, cell.getWidth());
    const auto fill = header ? (c.light ? 0.92f : 0.86f) : 0xc2 / 255.0f;
    const auto edge = header ? (c.light ? 0.92f : 0.85f) : 0x8c / 255.0f;
    g.setColour (dimmed (ink, fill));
    g.fillPath (path);
    g.setColour (dimmed (c.panelOutline, edge));
    g.strokePath (path, juce::PathStrokeType (header ? 0.8f : 0.75f));

    float labelHeight, valueHeight;

    if (header)
    {
        labelHeight = e ? 9.2f : (c.light ? 5.8f : 6.2f);
        valueHeight = e ? 10.2f : (c.light ? 6.0f : 6.6f);
    }
    else
    {
        labelHeight = e ? 7.8f : 5.9f;
        valueHeight = e ? 8.4f : 6.1f;
    }

    const auto valueGap = header ? 2.0f : 1.0f;
    drawOrbitronText (g, text.label, { cell.getX() + 1.0f, cell.getY(), part - 2.0f, cell.getHeight() }, juce::Justification::centredRight,
                      dimmed (text.colour, 1.0f), labelHeight, true);
    drawOrbitronText (g, text.value, { cell.getX() + part + valueGap, cell.getY(), cell.getWidth() - part - 2.0f * valueGap, cell.getHeight() },
                      juce::Justification::centredLeft, dimmed (c.valueText, c.valueText.getFloatAlpha()), valueHeight, true);
}

// Builds the cells for the current size, with shorter number formats in the compact one. Their
// order is a rule: recordArea counts on the live levels following the settings, at index 3 focused
// and 1 compact.
void DynamicsVisualizer::drawHeaderReadouts (juce::Graphics& g, const Colours& c) const
{
    const auto hb = headerBounds;

    if (hb.getWidth() <= 0.0f || hb.getHeight() <= 0.0f)
        return;

    const auto e = expanded;
    std::vector<ReadoutCell> cells;

    if (e)
        cells = { { "THR", formatDecibels (params.thresholdDb), orange },
                  { "RATIO", juce::String (params.ratio, 1) + " : 1", orange },
                  { "CEIL", formatDecibels (params.ceilingDb), amber },
                  { "IN", formatDecibels (inputLevelDb), cyan },
                  { "GR", formatDecibels (gainReductionDb), orange },
                  { "OUT", formatDecibels (outputLevelDb), amber } };
    else
        cells = { { "THR", formatCompactDecibels (params.thresholdDb), orange },
                  { "GR", formatCompactDecibels (gainReductionDb), orange },
                  { "OUT", formatCompactDecibels (outputLevelDb), amber } };

    drawReadoutRow (g, c, cells, headerRowLayout (c.light), e ? 7.0f : 5.0f, e ? 38.0f : 23.0f, true);
}

// Used both to draw the header and to find the area a record repaints, so the two cannot drift
// apart. Cells have a minimum width, and a narrow header loses cells at the right: focused at
// width 160, each is raised from 20 to 34, three fit in full, the fourth is cut to 18 and the last
// two are dropped.
DynamicsVisualizer::ReadoutRowLayout DynamicsVisualizer::headerRowLayout (bool light) const noexcept
{
    const auto hb = headerBounds;
    const auto e = expanded;
    const auto w = hb.getWidth(), h = hb.getHeight();
    const auto side = e ? 16.0f : 5.0f;
    const auto top = e ? 5.0f : (light ? 1.0f : 2.0f), cellH = h - (e ? 10.0f : (light ? 6.0f : 4.0f));
    // The space left runs to the header's edge.
    return { { hb.getX() + side, hb.getY() + top, hb.getRight() - hb.getX() - side, cellH },
             e ? juce::jmax ((w - 40.0f) / 6.0f, 34.0f) : juce::jmax ((w - 8.0f) / 3.0f, 50.0f),
             e ? 8.0f : 4.0f };
}

// Draws the graph's dark ground, grid, scale labels and reference lines. Like drawFrame it ends up
// in the cached image, so the threshold, ceiling and levels are left to the live layers.
void DynamicsVisualizer::drawGraphBackground (juce::Graphics& g, const Colours& c) const
{
    const auto gb = graphBounds;

    if (gb.getWidth() <= 0.0f || gb.getHeight() <= 0.0f)
        return;

    const auto e = expanded;
    const auto back = chamferedPath (gb.expanded (1.0f), e ? 4.0f : 3.0f);
    fillGradient (g, back, dimmed (Colour (0xff090e14), 0xf5 / 255.0f), { gb.getCentreX(), gb.getY() }, dimmed (ink, 0xe6 / 255.0f),
                  { gb.getCentreX(), gb.getBottom() });

    const auto a = c.light ? gb.reduced (1.5f, 1.0f) : gb;
    // Grid lines are filled rectangles 1 unit thick, placed at rounded positions, so at
    // whole-number scales they cover full pixels instead of blurring over two.
    const auto line = [&g] (float x, float y, float w, float h) { g.fillRect (RF (x, y, w, h)); };

    // Minor grid.
    g.setColour (dimmed (c.gridMinor, e ? 0.28f : 0.22f));
    const auto n = e ? 18 : 10;

    for (int i = 1; i < n; ++i)
        line ((float) juce::roundToInt (a.getX() + a.getWidth() * (float) i / (float) n), a.getY(), 1.0f, a.getHeight());

    const auto step = e ? 6.0f : 12.0f;

    // Starts one step above -60 and stops short of 0 dB, since the major grid draws both of those.
    // Focused rows are 6 dB apart, compact ones 12.
    for (auto db = -60.0f + step; db < 0.0f; db += step)
        line (a.getX(), (float) juce::roundToInt (levelY (db)), a.getWidth(), 1.0f);

    // Major grid every 12 dB, labelled in a wide focused card.
    // Labelled in a wide focused card, where 12 dB leave room for a label's height (a
    // short graph would stack them onto each other).
    const auto labelled = e && gb.getWidth() > 430.0f && gb.getHeight() * 12.0f / 66.0f >= 11.0f;

    // Lines run from -60 to 0 dB although the scale goes on to +6. Since the height stands for 66
    // dB, 12 dB take up the 11 px needed for a label once the graph is 60.5 px high.
    for (int db = -60; db <= 0; db += 12)
    {
        g.setColour (dimmed (c.gridMajor, e ? 0.56f : 0.46f));
        line ((float) juce::roundToInt (levelX ((float) db)), a.getY(), 1.0f, a.getHeight());
        line (a.getX(), (float) juce::roundToInt (levelY ((float) db)), a.getWidth(), 1.0f);

        if (labelled)
        {
            const auto y = levelY ((float) db);

            // A light skin's dark labels end where the dark plate begins (13 px left of the
            // graph), so that none of their digits sits dark on dark.
            if (c.light)
                drawOrbitronText (g, juce::String (db), { gb.getX() - 36.0f, y - 5.5f, 22.0f, 11.0f }, juce::Justification::centredRight,
                                  dimmed (c.labelText, 0xd1 / 255.0f), 6.7f, false);
            else
                drawOrbitronText (g, juce::String (db), { gb.getX() - 28.0f, y - 6.0f, 23.0f, 12.0f }, juce::Justification::centredRight,
                                  dimmed (Colour (0xff7e98a8), 0xb8 / 255.0f), 8.0f, false);
        }
    }

    g.setColour (dimmed (amber, params.mode == 4 ? 0.22f : 0.12f));
    g.drawLine (a.getX(), levelY (0.0f), a.getRight(), levelY (0.0f), e ? 1.2f : 0.9f);
    g.setColour (dimmed (white, e ? 0.07f : 0.055f));
    // The diagonal where output equals input. It ends at 0 dB, 60 of the 66 dB across and up, so
    // in a graph 330 px wide it stops after 300 px.
    g.drawLine (a.getX(), a.getBottom(), a.getX() + a.getWidth() * 60.0f / 66.0f, a.getBottom() - a.getHeight() * 60.0f / 66.0f,
                e ? 1.0f : 0.8f);

    // The mode's wash.
    fillGradient (g, back, dimmed (c.accent, 0x05 / 255.0f), gb.getTopLeft(), dimmed (c.tint, 0x0d / 255.0f), gb.getBottomRight());
}

// Samples transferCurveOutput over the whole input range, fills the area below it, marks the
// region above the threshold, then strokes the curve and puts the operating point on top. The
// fills come first so that they do not veil the line.
void DynamicsVisualizer::drawTransferCurve (juce::Graphics& g, const Colours& c) const
{
    const auto gb = graphBounds;

    if (gb.getWidth() <= 0.0f || gb.getHeight() <= 0.0f)
        return;

    const auto e = expanded;
    // n counts segments, so there are n + 1 points: 129 focused and 81 compact. The points array
    // must hold the larger number.
    const auto n = e ? 128 : 80;

    // The sampled curve, less the points that lie on a straight run between their neighbours:
    // below the knee, above it and along the ceiling the curve is straight, and fewer points
    // make its strokes and fills much cheaper to build without moving a line.
    std::array<juce::Point<float>, 129> points;
    size_t count = 0;

    for (int i = 0; i <= n; ++i)
    {
        const auto in = -60.0f + 66.0f * (float) i / (float) n;
        const juce::Point<float> p { levelX (in), levelY (transferCurveOutput (in)) };

        // A point the scales could not place is left out rather than handed to the path.
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            continue;

        // When the new point continues the run, it takes the place of the run's end. The run's
        // start stays put, so each new step is compared with the direction of the whole run and
        // not just of the step before it.
        if (count >= 2 && liesOnStraightRun (points[count - 2], points[count - 1], p))
            points[count - 1] = p;
        else
            points[count++] = p;
    }

    juce::Path curve, fill;
    // The fill starts and ends on the graph's bottom edge, which closes the area under the curve;
    // curve itself stays open for stroking.
    fill.startNewSubPath (levelX (-60.0f), gb.getBottom());

    for (size_t i = 0; i < count; ++i)
    {
        if (i == 0)
            curve.startNewSubPath (points[i]);
        else
            curve.lineTo (points[i]);

        fill.lineTo (points[i]);
    }

    fill.lineTo (gb.getRight(), gb.getBottom());
    fill.closeSubPath();

    // Gain reduction is a negative number of dB, so the sign is turned; 18 dB count as full. At -9
    // dB r is 0.5, and the fill's first alpha becomes 0.025 + 0.02 = 0.045.
    const auto r = limit (0.0f, 1.0f, -gainReductionDb / 18.0f);
    const auto m = limit (0.0f, 1.0f, params.amount);
    fillGradient (g, fill, dimmed (c.tint, 0.025f + 0.04f * r), gb.getTopLeft(), dimmed (c.accent, 0.09f + 0.11f * m), gb.getBottomRight());

    const auto xT = levelX (params.thresholdDb);

    // Skipped when the threshold is within 2 px of the right edge, or beyond it, where the width
    // would be negligible or negative.
    if (xT < gb.getRight() - 2.0f)
        fillGradient (g, rectPath ({ xT, gb.getY(), gb.getRight() - xT, gb.getHeight() }), dimmed (c.accent, 0.018f + 0.06f * r),
                      { xT, gb.getY() }, dimmed (c.tint, 0.06f + 0.055f * m), gb.getBottomRight());

    if (params.mode == 2)
        fillGradient (g, fill, dimmed (amber, 0x03 / 255.0f), gb.getBottomLeft(), dimmed (amber, 0x0b / 255.0f), gb.getTopRight());

    if (params.mode == 1)
    {
        // PUNCH: three slanted strokes at the knee.
        const auto yT = levelY (transferCurveOutput (params.thresholdDb));
        g.setColour (dimmed (Colour (0xffff3bbd), 0x6b / 255.0f));

        for (const auto k : { -1.0f, 0.0f, 1.0f })
            if (e)
                g.drawLine (xT + 7.0f * k, yT - 18.0f, xT + 7.0f * k + 4.0f, yT - 5.0f, 1.0f);
            else
                g.drawLine (xT + 4.0f * k, yT - 10.0f, xT + 4.0f * k + 2.5f, yT - 3.0f, 0.75f);
    }

    // strokeGlow draws its core with the colour as it is, so bypass has to be applied here.
    strokeGlow (g, curve, dimmed (c.accent, 1.0f), e ? 2.15f : 1.55f);

    // The operating point.
    const juce::Point<float> p { levelX (limit (-60.0f, 6.0f, inputLevelDb)), levelY (limit (-60.0f, 6.0f, outputLevelDb)) };
    // The point shows the measured input and output levels, so it can sit off the computed curve.
    // Its outer radius is 0.92 times l, 6.44 focused and 4.42 compact; a larger l also needs a
    // larger recordReachExpanded or recordReachCompact.
    const auto l = e ? 7.0f : 4.8f;
    const auto dot = [&g, p] (float radius, Colour colour) {
        g.setColour (colour);
        g.fillEllipse (RF (2.0f * radius, 2.0f * radius).withCentre (p));
    };
    // From largest to smallest, so that each disc remains visible as a ring around the next.
    dot (0.92f * l, dimmed (c.accent, 0x38 / 255.0f));
    dot (0.68f * l, dimmed (white, 0x4c / 255.0f));
    dot (0.44f * l, dimmed (c.valueText, 0xeb / 255.0f));
}

// Marks the threshold with a dashed line, a soft band and a knob placed at the height of the curve
// there, so the knob also moves with ratio, knee, amount and ceiling. All of them grow stronger
// while the threshold is the active target.
void DynamicsVisualizer::drawThresholdMarker (juce::Graphics& g, const Colours& c) const
{
    const auto gb = graphBounds;

    if (gb.getWidth() <= 0.0f || gb.getHeight() <= 0.0f)
        return;

    const auto e = expanded, hot = activeTarget == DragTarget::Threshold;
    const auto xT = levelX (params.thresholdDb), yH = levelY (transferCurveOutput (params.thresholdDb));
    g.setColour (dimmed (c.accent, hot ? 0.92f : 0.56f));
    drawDashedLine (g, { xT, gb.getY(), xT, gb.getBottom() }, 4.0f, 4.0f, hot ? 1.45f : 1.0f);

    const auto a = e ? 10.0f : 7.0f;
    g.setColour (dimmed (c.accent, hot ? 0.24f : 0.14f));
    g.fillRoundedRectangle ({ xT - 0.5f * a, gb.getY(), a, gb.getHeight() }, 0.45f * a);

    const auto r = e ? 11.0f : 7.2f;
    const auto knob = RF (2.0f * r, 2.0f * r).withCentre ({ xT, yH });
    // The size given is a diameter: with r = 11 the knob is 22 across and its core 9.24.
    const auto core = knob.withSizeKeepingCentre (0.84f * r, 0.84f * r);
    g.setColour (dimmed (c.accent, hot ? 0.32f : 0.2f));
    g.fillEllipse (knob);
    g.setColour (dimmed (c.accent, 1.0f));
    g.fillEllipse (core);
    g.setColour (dimmed (white, 0x61 / 255.0f));
    g.drawEllipse (core, 0.75f);

    if (e)
        drawOrbitronText (g, "THRESHOLD", { xT - 44.0f, gb.getBottom() - 17.0f, 88.0f, 13.0f }, juce::Justification::centred,
                          dimmed (c.accent, 1.0f), 8.4f, true);
}

// Draws the ceiling as a line with faint lines above it and a wash over the area it closes off,
// plus a badge with its value when focused.
void DynamicsVisualizer::drawCeilingMarker (juce::Graphics& g) const
{
    const auto gb = graphBounds;

    if (gb.getWidth() <= 0.0f || gb.getHeight() <= 0.0f)
        return;

    // Red stands for a ceiling at work: LIMIT mode, a reported hit, or more than 0.05 dB of
    // reduction. The small margin keeps tiny residues from switching the colour.
    const auto active = params.mode == 4 || telemetry.ceilingHit || -ceilingReductionDb > 0.05f;
    const auto colour = active ? red : amber;
    const auto e = limit (0.0f, 1.0f, -ceilingReductionDb / 12.0f);
    const auto yC = levelY (params.ceilingDb);

    // A ceiling at or above the graph's top leaves no area to wash.
    if (yC > gb.getY())
        fillGradient (g, rectPath ({ gb.getX(), gb.getY(), gb.getWidth(), yC - gb.getY() }),
                      dimmed (colour, 0.16f * e + (active ? 0.09f : 0.032f)), gb.getTopLeft(), dimmed (colour, 0.0f), { gb.getX(), yC });

    // Each line is 1.65 px above the one before and fainter by 0.026. The third, 2 px thick,
    // reaches 3.3 + 1 = 4.3 px above the ceiling, which recordReachCompact has to cover.
    for (int i = 0; i <= (active ? 2 : 1); ++i)
    {
        const auto y = yC - 1.65f * (float) i;
        g.setColour (dimmed (colour, 0.13f * e + (active ? 0.15f : 0.07f) - 0.026f * (float) i));
        g.drawLine (gb.getX(), y, gb.getRight(), y, active ? 2.0f : 1.25f);
    }

    g.setColour (dimmed (colour, active ? 0.98f : 0.62f));
    g.drawLine (gb.getX(), yC, gb.getRight(), yC, active ? 2.25f : 1.45f);

    if (! expanded)
        return;

    const auto pill = ceilingPillBounds();
    g.setColour (dimmed (ink, 0xd6 / 255.0f));
    g.fillRoundedRectangle (pill, 5.0f);
    g.setColour (dimmed (colour, active ? 0.9f : 0.64f));
    g.drawRoundedRectangle (pill, 5.0f, 1.0f);

    const auto text = dimmed (colour, active ? 1.0f : 0xd1 / 255.0f);
    // Name and value share the badge equally, 11.5 px each of its 23.
    drawOrbitronText (g, "CEILING", pill.withHeight (11.5f), juce::Justification::centred, text, 7.8f, true);
    drawOrbitronText (g, juce::String (params.ceilingDb, 1), pill.withTrimmedTop (11.5f), juce::Justification::centred, text, 9.2f, true);
}

// Centres the badge roughly on the ceiling line and keeps it inside the graph. In a graph from 0
// to 300, a ceiling at y = 100 puts its top at 88, one at 0 moves it down to 3, and one at 298
// moves it up to 276. Drawing and recordArea both use it, so they agree on the place.
juce::Rectangle<float> DynamicsVisualizer::ceilingPillBounds() const noexcept
{
    const auto gb = graphBounds;
    const auto yC = levelY (params.ceilingDb);
    const auto top = yC - 12.0f < gb.getY() + 3.0f ? gb.getY() + 3.0f : juce::jmin (yC - 12.0f, gb.getBottom() - 24.0f);
    return { gb.getRight() - 76.0f, top, 72.0f, 23.0f };
}

// Draws both level meters, then a slim red bar at the right side of the output meter for the
// ceiling's reduction.
void DynamicsVisualizer::drawMeters (juce::Graphics& g, const Colours& c) const
{
    drawMeter (g, c, inputMeterBounds, inputLevelDb, cyan, "IN", "INPUT");
    drawMeter (g, c, outputMeterBounds, outputLevelDb, params.mode == 4 ? red : amber, "OUT", "OUTPUT");

    const auto m = outputMeterBounds;
    const auto amount = limit (0.0f, 1.0f, -ceilingReductionDb / 18.0f);

    // Up to 1% of the 18 dB scale, which is 0.18 dB, neither the bar nor its outline appears.
    if (amount <= 0.01f || m.getWidth() <= 0.0f || m.getHeight() <= 0.0f)
        return;

    const auto e = expanded;
    const auto w = e ? 7.0f : 4.0f, inset = e ? 10.0f : 7.0f;
    const RF span { m.getRight() - (e ? 4.0f : 2.0f) - w, m.getY() + inset, w, juce::jmax (0.0f, m.getHeight() - 2.0f * inset) };
    g.setColour (dimmed (red, 0xf0 / 255.0f));
    // Trimming the top makes the bar grow upward from its base: 9 dB of reduction fills the lower
    // half.
    g.fillRoundedRectangle (span.withTrimmedTop (span.getHeight() * (1.0f - amount)), 2.0f);
    g.setColour (dimmed (red, 0x38 / 255.0f));
    g.drawRoundedRectangle (span, 2.0f, 0.7f);
}

// Draws one meter unless it has no size or lies outside the area being painted. The margin of 2
// matches the one recordArea puts around the meters.
void DynamicsVisualizer::drawMeter (juce::Graphics& g, const Colours& c, juce::Rectangle<float> m, float levelDb, juce::Colour colour,
                                    const juce::String& shortLabel, const juce::String& longLabel) const
{
    if (m.getWidth() <= 0.0f || m.getHeight() <= 0.0f || ! g.clipRegionIntersects (m.expanded (2.0f).getSmallestIntegerContainer()))
        return;

    const auto e = expanded;
    // The focused inset of 17 leaves room above and below the bar for the labels, each 12 px high.
    const auto inner = m.reduced (e ? 11.0f : 5.0f, e ? 17.0f : 6.0f);
    // The minimum is applied last, so the bar keeps 5 px even where the meter is narrower. An
    // inner width of 20 gives 7.2 focused, but 7 compact because of the cap.
    const auto barW = juce::jmax (juce::jmin (0.36f * inner.getWidth(), e ? 10.0f : 7.0f), 5.0f);
    const auto bar = RF (inner.getCentreX() - 0.5f * barW, inner.getY(), barW, inner.getHeight());

    const auto frame = bar.expanded (e ? 5.0f : 3.0f, 2.0f);
    g.setColour (dimmed (ink, 0xbd / 255.0f));
    g.fillRoundedRectangle (frame, 3.0f);
    g.setColour (dimmed (c.gridMajor, 0x4c / 255.0f));
    g.drawRoundedRectangle (frame, 3.0f, 0.65f);

    // Maps the level to a fraction of the bar: -27 dB gives 33 / 66 = 0.5, and anything at or
    // below -60 dB leaves it unlit.
    const auto level = limit (0.0f, 1.0f, (limit (-60.0f, 6.0f, levelDb) + 60.0f) / 66.0f);
    const auto lit = bar.withTrimmedTop (bar.getHeight() * (1.0f - level));

    if (lit.getHeight() > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (dimmed (colour, 0x75 / 255.0f), lit.getTopLeft(), dimmed (colour, 0xf0 / 255.0f),
                                                 lit.getBottomLeft(), false));
        g.fillRoundedRectangle (lit, 2.0f);
    }

    // The ticks divide the bar evenly and do not stand on round decibel values: ten parts of 66 dB
    // are 6.6 dB each. The array must hold n + 1 of them.
    const auto n = e ? 10 : 7;
    std::array<juce::Line<float>, 11> ticks;
    g.setColour (dimmed (c.gridMajor, e ? 0.66f : 0.46f));

    for (int i = 0; i <= n; ++i)
    {
        const auto y = bar.getY() + bar.getHeight() * (float) i / (float) n;
        const auto reach = (i % 2 != 0) ? 3.0f : 5.0f;
        ticks[(size_t) i] = { bar.getX() - reach, y, bar.getRight() + reach, y };
    }

    drawLines (g, ticks.data(), (size_t) n + 1, 0.55f);

    // The line at the top of the lit part is left out for the lowest 2% of the scale, up to about
    // -58.7 dB, so a silent meter shows no marker.
    if (level > 0.02f)
    {
        g.setColour (dimmed (white, 0x33 / 255.0f));
        g.drawLine (bar.getX() - 3.0f, lit.getY(), bar.getRight() + 3.0f, lit.getY(), 0.8f);
    }

    if (e)
    {
        const auto text = c.light ? dimmed (c.labelText, 0xd1 / 255.0f) : dimmed (c.labelText, 1.0f);
        drawOrbitronText (g, shortLabel, m.withHeight (12.0f), juce::Justification::centred, text, 7.2f, true);
        drawOrbitronText (g, longLabel, m.withTrimmedTop (m.getHeight() - 12.0f), juce::Justification::centred, text, 7.2f, true);
    }
}

// Shows the settings that the header leaves out. Paint calls it only outside the multiband view,
// which has its strip instead.
void DynamicsVisualizer::drawFooterReadouts (juce::Graphics& g, const Colours& c) const
{
    const auto fb = footerBounds;

    if (fb.getWidth() <= 0.0f || fb.getHeight() <= 0.0f)
        return;

    // Indexed by clipMode, whose range check below uses the number of names; a new name needs that
    // number raised as well.
    static const char* const clipNames[] { "OFF", "SOFT", "HARD" };
    const auto e = expanded;
    const auto mix = juce::String (juce::roundToInt (params.mix * 100.0f)) + "%";
    std::vector<ReadoutCell> cells;

    if (e)
        cells = { { "KNEE", juce::String (params.kneeDb, 1) + " dB", orange },
                  { "MODE", describeMode (params.mode, params.bandLayout), c.accent },
                  { "CLIP", juce::isPositiveAndBelow (params.clipMode, 3) ? clipNames[params.clipMode] : "UNKNOWN", amber },
                  { "AUTO", params.autoMakeup ? "MAKEUP" : "MANUAL", cyan },
                  { "MIX", mix, cyan } };
    else
        cells = { { "KNEE", juce::String (params.kneeDb, 1), orange }, { "MIX", mix, cyan } };

    const auto w = fb.getWidth();
    const auto side = e ? 12.0f : 26.0f, gap = e ? 7.0f : 6.0f;
    // The numbers repeat side and gap, so they must change together: 24 is two sides of 12 and 28
    // is four gaps of 7, while compact has two sides of 26 and one gap of 6. A focused width of
    // 352 gives (352 - 52) / 5 = 60 for each cell.
    const auto cellW = e ? juce::jmax ((w - 24.0f - 28.0f) / 5.0f, 46.0f) : juce::jmax ((w - 52.0f - 6.0f) / 2.0f, 56.0f);
    const auto inset = e ? 2.5f : 1.0f;
    const auto y = fb.getY() + inset + (! e && c.light ? 2.0f : 0.0f);
    const auto cellH = fb.getHeight() - 2.0f * inset;
    drawReadoutRow (g, c, cells, { { fb.getX() + side, y, fb.getWidth() - 2.0f * side, cellH }, cellW, gap }, e ? 6.0f : 5.0f,
                    e ? 38.0f : 28.0f, false);
}

// Darkens the whole card when isStale says so, and more strongly under bypass. The bypass notice
// comes after the same check, so it too appears only in that state.
void DynamicsVisualizer::drawStatusOverlay (juce::Graphics& g, const Colours& c) const
{
    if (! isStale (currentTimeMs()))
        return;

    // The overlay itself is not dimmed: it is the dimming.
    const auto b = getLocalBounds().toFloat();
    const auto e = expanded;
    g.setColour (black.withAlpha (bypassed ? 0.46f : 0.26f));
    g.fillPath (chamferedPath (b.reduced (2.0f), e ? 22.0f : 14.0f));

    if (! bypassed)
        return;

    // Takes 62% of the width up to 170 px: a card 200 wide gets a notice of 124.
    const auto pill = RF (juce::jmin (0.62f * b.getWidth(), 170.0f), 32.0f).withCentre (b.getCentre());
    g.setColour (ink.withAlpha ((juce::uint8) 0xd9));
    g.fillRoundedRectangle (pill, 5.0f);
    g.setColour (orange.withAlpha ((juce::uint8) 0x85));
    g.drawRoundedRectangle (pill, 5.0f, 0.9f);
    drawOrbitronText (g, "ZEDAZ BYPASSED", pill, juce::Justification::centred, c.valueText.withAlpha ((juce::uint8) 0xc7), 10.0f, true);
}
} // namespace Rorizoroz
