/*
 * Draws the field stage, a framed panel holding a stack of translucent layers over which an audio
 * trace and its centroid are plotted. The stage is painted as a base and then a live part, and the
 * live part runs the layers in enum order inside one clip. The layers take their sizes and alphas
 * from parameter values, energy and the colours' dim factor. The trace layer returns a summary
 * that the centroid marker needs, so the trace has to run first or be computed again. The glow,
 * sheen and text helpers serve these methods and other users of the header.
 */
#include "ParallaxFieldDrawing.h"
#include "ParallaxFieldVisualizer.h"

#include "UI/Foundation/EmbeddedFonts.h"

#include <array>
#include <cmath>

namespace Rorizoroz
{
namespace fielddraw
{
void fillTopSheen (juce::Graphics& g, juce::Rectangle<float> area, float corner, float whiteAlpha)
{
    // An area without width or height draws nothing, so callers may pass rectangles whose size was
    // clamped to 0.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    g.setGradientFill (linear (juce::Colours::white.withAlpha (whiteAlpha), area.getCentreX(), area.getY(), juce::Colour (0x00ffffff),
                               area.getCentreX(), area.getBottom()));
    g.fillRoundedRectangle (area, corner);
}

namespace
{
/** Half the width of an ellipse at a height, 0 outside it. */
float halfWidthAt (juce::Rectangle<float> ellipse, float y) noexcept
{
    // Solves the ellipse equation for x. For an ellipse 20 wide and 10 high, 3 below its centre, v
    // is 3 / 5 = 0.6 and the half width is 10 * sqrt (1 - 0.36) = 8.
    const auto b = ellipse.getHeight() * 0.5f;

    // Keeps the division below away from 0. An empty hole ends here, and its answer of 0 makes
    // addEllipseRows fill the row from side to side.
    if (b <= 0.0f)
        return 0.0f;

    const auto v = (y - ellipse.getCentreY()) / b;
    return v >= 1.0f || v <= -1.0f ? 0.0f : ellipse.getWidth() * 0.5f * std::sqrt (1.0f - v * v);
}

/** Adds the part of outer (an ellipse) that lies outside hole (an ellipse inside it, or empty)
    as rows of rectangles rowHeight high, each as wide as the ellipses at the middle of its row.
    Rectangles make an edge table of one point per row and edge, where a path of a wide
    ellipse's flat top and bottom puts one almost at every pixel.
*/
void addEllipseRows (juce::Path& path, juce::Rectangle<float> outer, juce::Rectangle<float> hole, float rowHeight)
{
    const auto cx = outer.getCentreX();
    // Rows on whole device pixels, so that each rectangle's side touches one line of pixels.
    const auto first = std::floor (outer.getY() / rowHeight);

    // Counts in whole rows from the one holding the ellipse's top, so the row edges stay on
    // multiples of rowHeight wherever the ellipse starts.
    for (auto row = first; row * rowHeight < outer.getBottom(); row += 1.0f)
    {
        // The first and last rows are cut to the ellipse. With rows 0.5 high and a top at 3.2, the
        // first row is number 6, runs from 3.2 to 3.5 instead of from 3.0, and is measured at
        // 3.35.
        const auto y = juce::jmax (outer.getY(), row * rowHeight), bottom = juce::jmin ((row + 1.0f) * rowHeight, outer.getBottom());
        const auto middle = (y + bottom) * 0.5f;
        // The hole's half width is held to the outer one, so the side strips, o - h wide, never
        // get a negative width even where rounding puts the hole's edge outside.
        const auto o = halfWidthAt (outer, middle), h = juce::jmin (o, halfWidthAt (hole, middle));

        if (o <= 0.0f)
            continue;

        // Above and below the hole, or with no hole at all, the row is one rectangle; beside the
        // hole it is the two strips further down.
        if (h <= 0.0f)
        {
            path.addRectangle (cx - o, y, 2.0f * o, bottom - y);
            continue;
        }

        path.addRectangle (cx - o, y, o - h, bottom - y);
        path.addRectangle (cx + h, y, o - h, bottom - y);
    }
}
} // namespace

/** The one colour whose blend onto a pixel gives what blending the layers onto it one after the
    other gives, in the renderer's own 8-bit arithmetic (each blend truncates, so a stack of faint
    layers ends a little darker than exact arithmetic would): the layers are blended in integers
    onto black and onto white, and the colour and alpha are fitted to both results.
*/
juce::Colour stackedColour (const juce::PixelARGB* layers, int count)
{
    // Blends one component of every layer onto dst, index 0 first. The sources are premultiplied,
    // so they are added as they are and only dst is scaled. The shift cuts the fraction off at
    // every step, which makes the order of the layers matter to the result.
    const auto blendOnto = [layers, count] (int dst, int component) {
        for (int i = 0; i < count; ++i)
        {
            const auto& p = layers[i];
            const int source[] { p.getRed(), p.getGreen(), p.getBlue() };
            dst = source[component] + ((dst * (256 - p.getAlpha())) >> 8);
        }

        return dst;
    };

    // On black the stack leaves just its own premultiplied colour. The white result less the black
    // one is what survives of the background, summed here over the three components and averaged
    // below.
    int onBlack[3], kept = 0;

    for (int c = 0; c < 3; ++c)
    {
        onBlack[c] = blendOnto (0, c);
        kept += blendOnto (255, c) - onBlack[c];
    }

    // What is left of a white pixel under the stack gives the alpha: floor (255 (256 - a) / 256).
    const auto alpha = juce::jlimit (1, 255, 256 - juce::roundToInt (((float) kept / 3.0f + 0.5f) * 256.0f / 255.0f));
    // The alpha above is at least 1, so the divisions by it below are sound. As a check, one layer
    // of alpha 26 keeps floor (255 * 230 / 256) = 229; (229 + 0.5) * 256 / 255 rounds to 230, and
    // 256 - 230 gives 26 again.
    juce::uint8 rgb[3];

    for (int c = 0; c < 3; ++c)
    {
        // The straight component whose premultiplied value, (v a + 127) >> 8, comes nearest.
        const auto v = juce::jlimit (0, 255, juce::roundToInt ((float) onBlack[c] * 256.0f / (float) alpha));
        // Undoing the premultiplication can miss by a step after rounding, so both neighbours are
        // tried as well. For a black result of 13 at alpha 26, v is 128 and (128 * 26 + 127) >> 8
        // is 13, an exact hit that stays.
        auto best = v;

        // A neighbour has to be strictly nearer to win, so v is kept on a tie; candidates outside
        // 0 to 255 are passed over.
        for (const auto candidate : { v - 1, v + 1 })
            if (juce::isPositiveAndNotGreaterThan (candidate, 255)
                && std::abs (((candidate * alpha + 127) >> 8) - onBlack[c]) < std::abs (((best * alpha + 127) >> 8) - onBlack[c]))
                best = candidate;

        rgb[c] = (juce::uint8) best;
    }

    // This constructor takes straight components, not premultiplied ones, which is why they were
    // divided by the alpha above.
    return juce::Colour (rgb[0], rgb[1], rgb[2], (juce::uint8) alpha);
}

void drawEllipseGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int count)
{
    if (count < 1 || g.isClipEmpty())
        return;

    // The ellipses grow outwards and fade, in one colour, the smallest drawn first: every pixel
    // between two neighbours is covered by the larger of them and all beyond it. Each such ring
    // is filled once with the colour those ellipses make together, so each pixel of the glow is
    // blended once instead of once per ellipse; the rings are drawn as rows one device pixel high.
    constexpr int most = 8;
    // Higher counts are drawn as 8, which keeps the two fixed arrays below in bounds.
    count = juce::jmin (count, most);
    const auto base = colour.getFloatAlpha() * 0.12f;
    juce::Rectangle<float> ellipses[most];
    juce::PixelARGB layers[most];
    // Number of layers kept. Index 0 is the smallest and strongest ellipse, index n - 1 the
    // largest and faintest.
    int n = 0;

    // t falls from 1 to 1 / count while e, the share of the full growth, rises from 0. With a
    // count of 4 the growth sideways is 0, 6.5, 13 and 19.5 px and the alpha 0.12, 0.09, 0.06 and
    // 0.03 of the colour's, so the full 26 px is approached but not reached.
    for (int i = count; i >= 1; --i)
    {
        const auto t = (float) i / (float) count, e = 1.0f - t;
        const auto layer = colour.withAlpha (base * t);

        // A layer too faint for one step of 8-bit alpha is dropped. The alpha falls outwards, so
        // the dropped ones are the outermost and the ellipses kept are still direct neighbours.
        if (layer.getAlpha() == 0)
            continue;

        ellipses[n] = { area.getX() - 26.0f * e, area.getY() - 18.0f * e, juce::jmax (0.0f, area.getWidth() + 52.0f * e),
                        juce::jmax (0.0f, area.getHeight() + 36.0f * e) };
        // getPixelARGB gives premultiplied components, the form stackedColour adds up.
        layers[n++] = layer.getPixelARGB();
    }

    // One device pixel in the context's units: 0.5 at a scale of 2. Scales below 1 count as 1, so
    // a row is at most one unit high.
    const auto rowHeight = 1.0f / juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // Ring k lies between ellipses k - 1 and k and is covered by layers k to n - 1. With four
    // layers, ring 2 gets the stack of layers 2 and 3, and ring 0, which has no hole, gets all
    // four. The offset into layers keeps them in drawing order, smallest first, as stackedColour
    // needs.
    for (int k = n - 1; k >= 0; --k)
    {
        // An area of no size has an empty innermost ellipse, while the grown ones around it can
        // still be drawn.
        if (ellipses[k].isEmpty())
            continue;

        juce::Path rows;
        addEllipseRows (rows, ellipses[k], k > 0 ? ellipses[k - 1] : juce::Rectangle<float>(), rowHeight);
        g.setColour (stackedColour (layers + k, n - k));
        g.fillPath (rows);
    }
}

void drawStrokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float baseThickness, int count)
{
    if (path.isEmpty() || g.isClipEmpty())
        return;

    // Unlike the ellipses, these strokes do lie on top of each other and blend one by one, so the
    // middle of the line gathers the alpha of all of them.
    const auto base = colour.getFloatAlpha() * 0.14f;

    // With a count of 3 and a base of 1.4 the strokes are 1.4, 4.7 and 8.1 px thick at 0.14, 0.093
    // and 0.047 of the colour's alpha. A count below 1 skips the loop, so t never divides by 0.
    for (int i = count; i >= 1; --i)
    {
        const auto t = (float) i / (float) count;
        const auto c = colour.withAlpha (base * t);

        if (c.getAlpha() == 0)
            continue;

        g.setColour (c);
        g.strokePath (path, juce::PathStrokeType ((1.0f - t) * 10.0f + baseThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void drawFieldText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height, juce::Justification justification)
{
    const auto box = area.toNearestInt();

    // Tested after rounding: an area thinner than half a pixel becomes empty here and gets no
    // text.
    if (box.isEmpty())
        return;

    g.setFont (EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), juce::jmax (9.0f, height), juce::Font::bold));
    // One line at most, squeezed to no less than 0.8 of its width before it is shortened.
    g.drawFittedText (text, box, justification, 1, 0.8f);
}
} // namespace fielddraw

namespace
{
using namespace fielddraw;

juce::Rectangle<float> centred (float cx, float cy, float w, float h)
{
    return { cx - w / 2.0f, cy - h / 2.0f, w, h };
}

// Rounds the four edges, where toNearestInt rounds the position and the size. From x 10.4 and a
// width of 5.3 the right edge is 15.7, so this gives 10 to 16; rounding the size would end at 15
// and clip a column away.
juce::Rectangle<int> roundedEdges (juce::Rectangle<float> r)
{
    return juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getRight()),
                                                      juce::roundToInt (r.getBottom()));
}

float clamp01 (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, v);
}

/** Hands a polyline to a path, leaving out the points that lie within a tolerance of the line
    between their neighbours kept: a trace of a few hundred samples in a small plot puts several
    points on one pixel, and each of them costs the strokes their joints and edges.
*/
class PolylineThinner
{
public:
    // The tolerance is kept squared, so that distances can be compared without a square root.
    PolylineThinner (juce::Path& destination, float tolerance) noexcept : path (destination), tolerance2 (tolerance * tolerance) {}

    // Holds points back until one arrives that a straight line from kept can't reach without
    // leaving some held point too far off; then the last held point becomes a corner. With a
    // tolerance of 0.1, (0, 0), (1, 0.05), (2, 0), (3, 1) become (0, 0), (2, 0), (3, 1): the
    // second point is 0.05 off the line to the third, but about 0.27 off the line to the fourth.
    void add (juce::Point<float> p)
    {
        if (! started)
        {
            path.startNewSubPath (p);
            kept = p;
            started = true;
            return;
        }

        // The test for numHeld > 0 guards the index below, and writing out at maxHeld leaves room
        // for the point stored after it.
        if (numHeld > 0 && (numHeld == maxHeld || ! allWithin (p)))
        {
            const auto last = held[(size_t) numHeld - 1];
            path.lineTo (last);
            kept = last;
            numHeld = 0;
        }

        held[(size_t) numHeld++] = p;
    }

    /** Ends the line at the last point given. */
    void finish()
    {
        // The newest points are still held when the input ends; without this call the line would
        // stop at the last corner. After a single point there is nothing to add.
        if (numHeld > 0)
            path.lineTo (held[(size_t) numHeld - 1]);

        numHeld = 0;
    }

private:
    /** True when every point held lies within the tolerance of the segment from kept to p. */
    bool allWithin (juce::Point<float> p) const noexcept
    {
        // The work is one pass over the held points for each point added, which maxHeld bounds.
        const auto d = p - kept;
        const auto length2 = d.x * d.x + d.y * d.y;

        for (int i = 0; i < numHeld; ++i)
        {
            const auto v = held[(size_t) i] - kept;
            // The nearest place on the segment, as a share of its length, held to its ends so that
            // a line doubling back is measured from its end point. When p falls on kept the length
            // is 0, and the distance is taken from kept itself.
            const auto t = length2 > 0.0f ? juce::jlimit (0.0f, 1.0f, (v.x * d.x + v.y * d.y) / length2) : 0.0f;
            const auto e = v - d * t;

            if (e.x * e.x + e.y * e.y > tolerance2)
                return false;
        }

        return true;
    }

    // Caps both the array and the search; even a perfectly straight run therefore gets a corner
    // every 16 points.
    static constexpr int maxHeld = 16;
    // Held by reference, so the path has to outlive the thinner.
    juce::Path& path;
    float tolerance2;
    // The last point written to the path, from which the next segment starts.
    juce::Point<float> kept;
    // Points since kept, oldest first; only the first numHeld are meaningful.
    std::array<juce::Point<float>, maxHeld> held;
    int numHeld = 0;
    bool started = false;
};
} // namespace

// The plot is the stage less the frame's inset and a margin: 10 px on every side when compact, 14
// at the sides and 15 above and below when expanded. A compact stage of 200 by 100 has a plot of
// 180 by 80. The inset s has to match the one in drawStageBase and drawStageLive, or the plot
// drifts against the frame. Sizes stop at 0 on a tiny stage.
juce::Rectangle<float> ParallaxFieldVisualizer::getPlotArea (juce::Rectangle<float> stage) const noexcept
{
    const auto s = expanded ? 6.0f : 4.0f;
    const juce::Rectangle<float> inner (stage.getX() + s, stage.getY() + s, juce::jmax (0.0f, stage.getWidth() - 2.0f * s),
                                        juce::jmax (0.0f, stage.getHeight() - 2.0f * s));
    const auto dx = expanded ? 8.0f : 6.0f, dy = expanded ? 9.0f : 6.0f;
    return { inner.getX() + dx, inner.getY() + dy, juce::jmax (0.0f, inner.getWidth() - 2.0f * dx), juce::jmax (0.0f, inner.getHeight() - 2.0f * dy) };
}

// The base has to come first, since its nearly opaque fills would hide the live part. The base
// depends on the stage, the colours and expanded; the parameter values, energy, pulse and audio
// enter in the live part.
void ParallaxFieldVisualizer::drawFieldStage (juce::Graphics& g, juce::Rectangle<float> stage, const FieldColours& colours) const
{
    drawStageBase (g, stage, colours);
    drawStageLive (g, stage, colours);
}

void ParallaxFieldVisualizer::drawStageBase (juce::Graphics& g, juce::Rectangle<float> stage, const FieldColours& c) const
{
    if (stage.getWidth() <= 0.0f || stage.getHeight() <= 0.0f)
        return;

    const auto x = stage.getX(), y = stage.getY(), w = stage.getWidth(), h = stage.getHeight();
    const auto outer = makeFieldFramePath (stage, expanded ? 11.0f : 8.5f);
    const auto s = expanded ? 6.0f : 4.0f;
    const juce::Rectangle<float> in (x + s, y + s, juce::jmax (0.0f, w - 2.0f * s), juce::jmax (0.0f, h - 2.0f * s));
    const auto inner = makeFieldFramePath (in, expanded ? 8.0f : 6.0f);

    // The cast picks the overload of withAlpha that takes 0 to 255, here about 22 percent; the
    // float overload takes 0 to 1. The shadow is the outer shape moved 2 px down and goes first,
    // so that the frame covers all but its lower rim.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 56));
    g.fillPath (outer, juce::AffineTransform::translation (0.0f, 2.0f));

    g.setGradientFill (linear (c.stageFill.withAlpha ((juce::uint8) 245), x, y, juce::Colour (0xfc050a10), x + w, y + h));
    g.fillPath (outer);

    g.setGradientFill (linear (c.stageFill.brighter (0.08f).withAlpha ((juce::uint8) 230), in.getX(), in.getY(),
                               c.stageShade.withAlpha ((juce::uint8) 250), in.getRight(), in.getBottom()));
    g.fillPath (inner);

    // The sheen takes the upper 34 percent of the inner frame, or what a 6 px margin leaves if
    // that is less: 20.4 px of a height of 60, but 3 px of a height of 15.
    fillTopSheen (g, { in.getX() + 6.0f, in.getY() + 6.0f, juce::jmax (0.0f, in.getWidth() - 12.0f),
                       juce::jmin (juce::jmax (0.0f, in.getHeight() - 12.0f), in.getHeight() * 0.34f) },
                  10.0f, c.dim * 0.055f);
}

void ParallaxFieldVisualizer::drawStageLive (juce::Graphics& g, juce::Rectangle<float> stage, const FieldColours& c) const
{
    if (stage.getWidth() <= 0.0f || stage.getHeight() <= 0.0f)
        return;

    const auto x = stage.getX(), y = stage.getY(), w = stage.getWidth(), h = stage.getHeight();
    const auto s = expanded ? 6.0f : 4.0f;
    const juce::Rectangle<float> in (x + s, y + s, juce::jmax (0.0f, w - 2.0f * s), juce::jmax (0.0f, h - 2.0f * s));
    const auto hi = in.getHeight(), wi = in.getWidth();

    // Limited like the sheen, but placed at the bottom: the glow ends 6 px above the lower edge of
    // the inner frame once that is at least 12 px high.
    const auto glowH = juce::jmin (juce::jmax (0.0f, hi - 12.0f), hi * 0.32f);
    drawEllipseGlow (g, { in.getX() + 6.0f, in.getY() + 6.0f + juce::jmax (0.0f, hi - 12.0f) - glowH, juce::jmax (0.0f, wi - 12.0f), glowH },
                     c.fieldAccent.withAlpha ((value (depth) * 0.08f + 0.06f) * c.dim), 3);

    // These outlines are drawn before the clip is set, since half of the outer one's thickness
    // lies outside the stage.
    g.setColour (c.fieldFrame.withAlpha ((juce::uint8) 235));
    g.strokePath (makeFieldFramePath (in, expanded ? 8.0f : 6.0f), juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (c.dim * 0.05f));
    g.strokePath (makeFieldFramePath (stage, expanded ? 11.0f : 8.5f), juce::PathStrokeType (1.0f));

    // The layers' glows may spill over the frame but never beyond the stage.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (stage.getSmallestIntegerContainer());
    const auto plot = getPlotArea (stage);
    // Stays invalid until the trace layer has been drawn, and an invalid summary makes
    // drawCentroidMarker draw nothing.
    FieldTraceSummary trace;

    // Runs by enum value, so backdrop has to be the first layer, centroidMarker the last, and
    // trace has to lie before centroidMarker. The other layers return an empty summary, which is
    // why only the trace's result is kept.
    for (auto layer = (int) StageLayer::backdrop; layer <= (int) StageLayer::centroidMarker; ++layer)
    {
        const auto drawn = drawLayer (g, (StageLayer) layer, plot, c, trace);

        if ((StageLayer) layer == StageLayer::trace)
            trace = drawn;
    }
}

// Draws a single layer with the same clip and plot as drawStageLive, so a layer lands in the same
// place by either route. The return value is the trace's summary for the trace and the marker, and
// empty for the rest.
FieldTraceSummary ParallaxFieldVisualizer::drawStageLayer (juce::Graphics& g, StageLayer layer, juce::Rectangle<float> stage,
                                                           const FieldColours& colours) const
{
    if (stage.getWidth() <= 0.0f || stage.getHeight() <= 0.0f)
        return {};

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (stage.getSmallestIntegerContainer());
    const auto plot = getPlotArea (stage);
    // The marker can't be placed without a summary, so the samples are walked here without
    // building a path. The sums don't depend on the path, so the centroid equals the one
    // drawFieldTrace finds from the same state.
    const auto trace = layer == StageLayer::centroidMarker ? traceField (plot, nullptr) : FieldTraceSummary {};
    return drawLayer (g, layer, plot, colours, trace);
}

// The summary passed in matters to the marker alone, which hands it back unchanged; the trace
// returns a new one, and the layers that break fall through to the empty one.
FieldTraceSummary ParallaxFieldVisualizer::drawLayer (juce::Graphics& g, StageLayer layer, juce::Rectangle<float> p, const FieldColours& c,
                                                      const FieldTraceSummary& trace) const
{
    switch (layer)
    {
        case StageLayer::backdrop:       drawStageBackdrop (g, p, c); break;
        case StageLayer::mixLens:        drawMixLens (g, p, c); break;
        case StageLayer::precedenceBar:  drawPrecedenceBar (g, p, c); break;
        case StageLayer::anchorBar:      drawAnchorBar (g, p, c); break;
        case StageLayer::lobes:          drawFieldLobes (g, p, c); break;
        case StageLayer::airCrest:       drawAirCrest (g, p, c); break;
        case StageLayer::centerPillar:   drawCenterPillar (g, p, c); break;
        case StageLayer::trace:          return drawFieldTrace (g, p, c);
        case StageLayer::centroidMarker: drawCentroidMarker (g, p, trace, c); return trace;
    }

    return {};
}

//==============================================================================
void ParallaxFieldVisualizer::drawStageBackdrop (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    // The backdrop is held to the plot, tighter than the stage clip, so its glows and lines end at
    // the plot's edge. The state saved here restores the wider clip for the next layer.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedEdges (p));

    const auto x = p.getX(), y = p.getY(), w = p.getWidth(), h = p.getHeight(), cx = p.getCentreX(), cy = p.getCentreY();
    const auto d = c.dim;
    // With width and bloom between 0 and 1 the ellipse spans 0.54 to 0.82 of the plot's width.
    const auto ew = (value (width) * 0.18f + 0.54f + value (bloom) * 0.1f) * w;
    const auto eh = (value (depth) * 0.16f + 0.38f) * h;
    const auto field = centred (cx, cy, ew, eh);

    drawEllipseGlow (g, field, c.fieldAccent.withAlpha ((value (width) * 0.05f + 0.05f) * d), 4);
    drawEllipseGlow (g, centred (cx, cy, ew * 0.56f, eh * 0.8f), c.fieldHighlight.withAlpha ((value (midEnergy) * 0.07f + 0.05f) * d), 4);
    g.setColour (c.fieldAccent.withAlpha ((value (mix) * 0.14f + 0.06f + value (width) * 0.04f) * d));
    g.drawEllipse (field, 1.0f);
    g.setColour (c.fieldAccentAlt.withAlpha ((value (air) * 0.04f + value (mix) * 0.16f + 0.05f) * d));
    g.drawEllipse (field.reduced (ew * 0.12f, eh * 0.16f), 1.0f);

    // The lines divide the middle 68 percent of the height evenly. In a plot 100 high from 0 the
    // three compact ones fall at 33, 50 and 67, the four expanded ones at 30, 43, 57 and 70. The
    // brighter second line is thus the centre line only when compact.
    const auto n = expanded ? 4 : 3;
    const auto t0 = y + 0.16f * h, t1 = y + h - 0.16f * h;

    for (int i = 0; i < n; ++i)
    {
        g.setColour (c.fieldAccent.withAlpha ((i == 1 ? 0.085f : 0.042f) * d));
        // Rounded to a whole unit, so that at a scale of 1 the line fills one row of pixels
        // instead of two fainter ones.
        g.fillRect (x, (float) juce::roundToInt (t0 + (t1 - t0) * (float) (i + 1) / (float) (n + 1)), w, 1.0f);
    }

    for (const auto f : { 0.25f, 0.5f, 0.75f })
    {
        // Comparing floats for equality is sound here, since f is the very constant 0.5f from the
        // list.
        g.setColour (f == 0.5f ? c.fieldAccentAlt.withAlpha (0.12f * d) : c.fieldAccent.withAlpha (0.04f * d));
        g.fillRect ((float) juce::roundToInt (x + w * f), y, 1.0f, h);
    }

    g.setColour (juce::Colours::white.withAlpha (d * 0.015f));

    for (auto sy = y + 3.0f; sy < y + h; sy += expanded ? 8.0f : 7.0f)
        g.fillRect (x, (float) juce::roundToInt (sy), w, 1.0f);

    // The arcs strengthen with the stage's aspect; a flat compact stage would pass full alpha.
    g.setColour (c.fieldAccent.withAlpha (juce::jmin (1.0f, w / juce::jmax (h, 1.0f) * 0.04f + 0.05f) * d));

    // One arc above and one below the centre line. Both control points sit 0.28 h away, and a
    // cubic with level controls reaches three quarters of that, so each arc peaks 0.21 h from the
    // centre.
    for (const auto sign : { -1.0f, 1.0f })
    {
        juce::Path arc;
        arc.startNewSubPath (x + 0.1f * w, cy);
        arc.cubicTo (x + 0.22f * w, cy + sign * 0.28f * h, x + 0.78f * w, cy + sign * 0.28f * h, x + 0.9f * w, cy);
        g.strokePath (arc, juce::PathStrokeType (1.0f));
    }
}

void ParallaxFieldVisualizer::drawMixLens (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    // The mix is clamped before it sets sizes and alphas; energy has a floor of 0.02, so silence
    // leaves a lens with a small share from it.
    const auto m = clamp01 (value (mix)), e = juce::jmax (0.02f, energy);
    const auto w = p.getWidth(), h = p.getHeight();
    const auto lens = centred (p.getCentreX(), p.getCentreY(), (m * 0.22f + 0.34f) * w, (e * 0.06f + m * 0.16f + 0.18f) * h);

    drawEllipseGlow (g, lens.expanded ((m * 0.03f + 0.05f) * w, 0.08f * h), c.fieldAccent.withAlpha ((m * 0.12f + 0.03f) * c.dim), 4);
    drawEllipseGlow (g, lens, c.fieldHighlight.withAlpha ((m * 0.1f + 0.02f) * c.dim), 3);

    const auto lx = lens.getX(), ly = lens.getY(), lw = lens.getWidth(), lh = lens.getHeight(), my = ly + lh / 2.0f;
    // Two cubics through the same corners, the second running back to the first's start. The
    // controls lie 0.32 of the lens height from its middle, so the eye opens to about 0.24 above
    // and below it.
    juce::Path eye;
    eye.startNewSubPath (lx + 0.16f * lw, my);
    eye.cubicTo (lx + 0.28f * lw, ly + 0.18f * lh, lx + lw - 0.28f * lw, ly + 0.18f * lh, lx + lw - 0.16f * lw, my);
    eye.cubicTo (lx + lw - 0.28f * lw, ly + lh - 0.18f * lh, lx + 0.28f * lw, ly + lh - 0.18f * lh, lx + 0.16f * lw, my);
    drawStrokeGlow (g, eye, c.fieldAccentAlt.withAlpha ((m * 0.15f + 0.06f) * c.dim), expanded ? 1.4f : 1.1f, 3);
}

void ParallaxFieldVisualizer::drawPrecedenceBar (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    // A precedence of 0.5 is neutral; 0 and 1 give a lead of -1 and 1. At 0.75 the lead is 0.5,
    // the bar stands on the right and is 0.16 of aw wide.
    const auto lead = juce::jlimit (-1.0f, 1.0f, (value (precedence) - 0.5f) * 2.0f), s = std::abs (lead);

    // Values from about 0.49 to 0.51 draw nothing, so the bar doesn't jump between the sides
    // around neutral.
    if (s <= 0.02f)
        return;

    const auto right = lead >= 0.0f;
    const auto d = right ? 1.0f : -1.0f;
    const auto w = p.getWidth(), h = p.getHeight();
    const auto ax = p.getX() + 0.07f * w, ay = p.getY() + 0.18f * h;
    const auto aw = juce::jmax (0.0f, w - 0.14f * w), ah = juce::jmax (0.0f, h - 0.36f * h), am = ay + ah / 2.0f;

    const auto bw = (s * 0.12f + 0.1f) * aw;
    // Centred 0.42 of its width in from the inset's edge, so 0.08 of it reaches past that edge.
    // That is under 0.02 of aw at most and stays within the plot's 7 percent margin.
    const auto bar = centred (right ? ax + aw - 0.42f * bw : ax + 0.42f * bw, am, bw, ah);
    // The gradient runs from the outer edge inwards on either side, so its ends swap with the
    // side.
    const auto outerX = right ? bar.getRight() : bar.getX(), innerX = right ? bar.getX() : bar.getRight();
    g.setGradientFill (linear (c.fieldAccent.withAlpha ((s * 0.18f + 0.05f) * c.dim), outerX, am, juce::Colour (0x00ffffff), innerX, am));
    g.fillRoundedRectangle (bar, bw * 0.16f);

    const auto sh = (s * 0.08f + 0.08f) * ah;
    // The streak leans towards the leading side by 0.06 to 0.11 of aw.
    const auto streak = centred (ax + aw / 2.0f + d * aw * (s * 0.05f + 0.06f), am, 0.58f * aw, sh);
    const auto fromX = right ? streak.getRight() : streak.getX(), toX = right ? streak.getX() : streak.getRight();
    g.setGradientFill (linear (c.fieldText.withAlpha ((s * 0.14f + 0.05f) * c.dim), fromX, am, juce::Colour (0x00ffffff), toX, am));
    g.fillRoundedRectangle (streak, sh / 2.0f);

    const auto xe = right ? ax + aw - 2.0f : ax + 2.0f;
    g.setColour (c.fieldAccentAlt.withAlpha ((s * 0.3f + 0.18f) * c.dim));
    g.fillRoundedRectangle ({ xe - 1.0f, am - 0.13f * ah, 2.0f, 0.26f * ah }, 1.0f);
}

void ParallaxFieldVisualizer::drawAnchorBar (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    const auto a = clamp01 (value (anchor)), e = juce::jmax (0.05f, energy);
    const auto w = p.getWidth(), h = p.getHeight();
    const auto t0 = p.getY() + 0.18f * h, t1 = p.getY() + h - 0.18f * h;
    // Anchor 1 puts the bar at the top of the range and 0 at the bottom. In a plot 100 high from 0
    // the range is 18 to 82, and an anchor of 0.25 gives 18 + 64 * 0.75 = 66.
    const auto yc = t0 + (t1 - t0) * (1.0f - a);
    const auto bw = 0.78f * w, bh = expanded ? e * 4.0f + 3.0f : e * 3.0f + 2.0f;
    const auto rx = p.getCentreX() - bw / 2.0f;
    const juce::Rectangle<float> bar (rx, yc - bh / 2.0f, bw, bh);

    drawEllipseGlow (g, bar.expanded (0.05f * w, 2.2f * bh), c.fieldAccent.withAlpha ((e * 0.08f + 0.05f + a * 0.06f) * c.dim), 3);
    // A linear gradient keeps its end colour beyond its last point, so this fill rises to the
    // middle and stays level to the right. The second fill fades from the left end across the
    // whole bar and brightens the half the first leaves faint.
    g.setGradientFill (linear (juce::Colour (0x00ffffff), rx, yc, c.fieldAccentAlt.withAlpha ((e * 0.24f + 0.26f) * c.dim), rx + bw / 2.0f, yc));
    g.fillRoundedRectangle (bar, bh / 2.0f);
    g.setGradientFill (linear (c.fieldAccent.withAlpha ((a * 0.18f + 0.18f) * c.dim), rx, yc, juce::Colour (0x00ffffff), rx + bw, yc));
    g.fillRoundedRectangle (bar, bh / 2.0f);

    g.setColour (c.fieldText.withAlpha ((e * 0.18f + 0.32f) * c.dim));
    // End ticks three times the bar's height, each 2 px wide and 1 px in from the bar's end.
    g.fillRoundedRectangle ({ rx + 1.0f, yc - 1.5f * bh, 2.0f, 3.0f * bh }, 1.0f);
    g.fillRoundedRectangle ({ rx + bw - 3.0f, yc - 1.5f * bh, 2.0f, 3.0f * bh }, 1.0f);
}

void ParallaxFieldVisualizer::drawFieldLobes (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    const auto W = clamp01 (value (width)), B = clamp01 (value (bloom)), S = clamp01 (value (sideEnergy));
    const auto M = clamp01 (value (midEnergy)), X = clamp01 (value (mix)), K = juce::jlimit (-1.0f, 1.0f, value (skew));
    // The energy floor applies to the lobes' height, while pulse scales their alphas and leaves
    // their sizes alone.
    const auto E = juce::jmax (0.02f, energy), D = value (depth), Pu = pulse;
    const auto w = p.getWidth(), h = p.getHeight(), cx = p.getCentreX(), cy = p.getCentreY();

    // The side lobes' centres lie 0.18 to 0.34 of the plot's width from its middle, further apart
    // as width grows.
    const auto o = (W * 0.16f + 0.18f) * w;
    const auto lw = (W * 0.14f + 0.15f + B * 0.1f + S * 0.06f + X * 0.08f) * w;
    const auto lh = (E * 0.18f + 0.24f + D * 0.1f) * h;

    // Skew trades width between the side lobes: at 1 the left one shrinks to 0.86 and the right
    // one grows to 1.14, with the centres unmoved.
    drawEllipseGlow (g, centred (cx - o, cy, (1.0f - K * 0.14f) * lw, lh), c.fieldAccent.withAlpha ((S * 0.08f + 0.08f + X * 0.1f) * Pu * c.dim), 4);
    drawEllipseGlow (g, centred (cx + o, cy, (1.0f + K * 0.14f) * lw, lh), c.fieldAccentAlt.withAlpha ((W * 0.08f + 0.1f + X * 0.12f) * Pu * c.dim), 4);
    drawEllipseGlow (g, centred (cx, cy, (M * 0.12f + 0.18f + X * 0.14f) * w, (D * 0.12f + 0.2f + X * 0.05f) * h),
                     c.fieldHighlight.withAlpha ((M * 0.08f + 0.06f + X * 0.1f) * Pu * c.dim), 4);
}

void ParallaxFieldVisualizer::drawAirCrest (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    const auto A = clamp01 (value (air)), e = juce::jmax (0.03f, energy);
    const auto w = p.getWidth(), h = p.getHeight(), y = p.getY();
    // The crest's band is 0.24 * 0.58, about 0.139, of the plot's height: some 14 px of 100.
    const auto bx = p.getX() + 0.08f * w, bw = juce::jmax (0.0f, w - 0.16f * w), hb = 0.24f * h * 0.58f;

    drawEllipseGlow (g, { bx, y, bw, hb }, c.fieldAccentAlt.withAlpha ((A * 0.08f + 0.02f) * c.dim), 3);

    const auto t = A * 1.4f + 1.0f + e * 0.8f;
    const juce::Rectangle<float> ribbon (bx, y + 0.82f * hb - t / 2.0f, bw, t);
    // Fades in from the left end to the middle, then holds its full alpha to the right end.
    g.setGradientFill (linear (juce::Colour (0x00ffffff), bx, ribbon.getCentreY(), c.fieldText.withAlpha ((A * 0.24f + 0.08f + e * 0.08f) * c.dim),
                               bx + bw / 2.0f, ribbon.getCentreY()));
    g.fillRoundedRectangle (ribbon, t / 2.0f);

    // More air lifts the control points from 0.18 to 0.08 of the band, which moves the arc's top
    // from about 0.39 to 0.31 of it.
    const auto cy = y + (0.18f - A * 0.1f) * hb;
    juce::Path arc;
    arc.startNewSubPath (bx + 0.08f * bw, y + hb);
    arc.cubicTo (bx + 0.22f * bw, cy, bx + bw - 0.22f * bw, cy, bx + bw - 0.08f * bw, y + hb);
    drawStrokeGlow (g, arc, c.fieldAccentAlt.withAlpha ((A * 0.12f + 0.04f) * c.dim), expanded ? 1.15f : 0.95f, 2);
}

void ParallaxFieldVisualizer::drawCenterPillar (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    const auto C = clamp01 (value (centerLock));
    const auto w = p.getWidth(), h = p.getHeight();
    // The floor of 8 px rules in small plots: at full centerLock a width of 180 would give 6.5 px,
    // and 300 gives 10.8.
    const auto pw = juce::jmax (8.0f, (C * 0.026f + 0.01f) * w), ph = (C * 0.18f + 0.56f) * h;
    const auto pillar = centred (p.getCentreX(), p.getCentreY(), pw, ph);

    drawEllipseGlow (g, pillar.expanded (0.06f * w, 0.1f * h), c.fieldAccentAlt.withAlpha ((energy * 0.06f + C * 0.12f + 0.1f) * c.dim), 4);
    g.setGradientFill (linear (juce::Colours::white.withAlpha ((C * 0.22f + 0.18f) * c.dim), pillar.getCentreX(), pillar.getY(),
                               c.fieldAccentAlt.withAlpha ((C * 0.26f + 0.3f) * c.dim), pillar.getCentreX(), pillar.getBottom()));
    g.fillRoundedRectangle (pillar, pw * 0.52f);

    // A brighter core inside the pillar, 0.56 of its width, fading out towards the bottom.
    const auto core = pillar.reduced (0.22f * pw, 0.04f * ph);
    g.setGradientFill (linear (juce::Colours::white.withAlpha ((C * 0.14f + 0.42f) * c.dim), core.getCentreX(), core.getY(), juce::Colour (0x00ffffff),
                               core.getCentreX(), core.getBottom()));
    g.fillRoundedRectangle (core, core.getWidth() / 2.0f);
}

// Maps the snapshot's samples to points in the plot and sums them up in one pass, filling the path
// only if one is given. With no channel or fewer than two samples the summary comes back invalid
// and the path untouched. The centroid is in the plot's coordinates, so it holds only for the same
// p.
FieldTraceSummary ParallaxFieldVisualizer::traceField (juce::Rectangle<float> p, juce::Path* path, float tolerance) const
{
    FieldTraceSummary summary;
    const auto n = audioSnapshot.getNumSamples();

    if (audioSnapshot.getNumChannels() < 1 || n < 2)
        return summary;

    const auto* left = audioSnapshot.getReadPointer (0);
    // A mono snapshot is read as both channels, so side is 0 throughout and the trace becomes a
    // line through the centre.
    const auto* right = audioSnapshot.getReadPointer (audioSnapshot.getNumChannels() > 1 ? 1 : 0);
    const auto np = juce::jmax (1, juce::jmin (n, expanded ? 320 : 190));
    // np is a target: the division rounds down, so the loop may visit more. 1000 samples with a
    // target of 190 give a step of 5 and 200 points.
    const auto step = juce::jmax (1, n / np);

    const auto w = p.getWidth(), h = p.getHeight(), cx = p.getCentreX(), cy = p.getCentreY();
    const auto gs = value (width) * 0.95f + 0.85f + value (bloom) * 0.35f;
    const auto gm = value (depth) * 0.52f + 0.84f;
    const auto sx = (value (width) * 0.13f + 0.24f + value (bloom) * 0.06f) * w;
    const auto sy = (1.0f - value (centerLock) * 0.26f) * (value (depth) * 0.11f + 0.3f) * h;
    // Zero at a precedence of 0.5 and 0.09 either way at the ends, as a share of the vertical
    // offset that is added to x.
    const auto tilt = (value (precedence) - 0.5f) * 0.18f;
    const auto xc = cx + w * 0.06f * value (skew);

    // A path stores three floats for a point, its marker, x and y. This is room for every point
    // visited; thinning can only need less.
    if (path != nullptr)
        path->preallocateSpace (3 * (n / step + 1));

    // The thinner needs some path to refer to; without a destination it is given no points and
    // leaves this one empty.
    juce::Path unused;
    PolylineThinner line (path != nullptr ? *path : unused, tolerance);
    double sumX = 0.0, sumY = 0.0, sumW = 0.0;

    for (int i = 0; i < n; i += step)
    {
        // Half the difference and half the sum of the channels. A positive side moves the point
        // right and a positive mid moves it up, since y grows downwards. At a tilt of 0.09 a
        // vertical offset of 100 shifts x by 9, while a sideways one of 100 shifts y by only 0.54.
        const auto side = (left[i] - right[i]) * 0.5f * gs;
        const auto mid = (left[i] + right[i]) * 0.5f * gm;
        const auto hx = side * sx, vy = mid * sy;
        const auto px = xc + hx + vy * tilt, py = cy - vy + hx * tilt * 0.06f;
        const auto weight = clamp01 (std::abs (side) * 1.2f + std::abs (mid) * 0.8f);

        if (path != nullptr)
            line.add ({ px, py });

        // Summed for every point visited, including those the thinner leaves out, so the centroid
        // doesn't depend on the tolerance.
        sumX += (double) weight * px;
        sumY += (double) weight * py;
        sumW += weight;
        summary.peak = juce::jmax (summary.peak, weight);
    }

    line.finish();

    // Complete silence has no weight to divide by: the summary stays invalid and no dot or marker
    // is drawn, although the path has been filled.
    if (sumW > 0.0)
    {
        summary.centroidX = (float) (sumX / sumW);
        summary.centroidY = (float) (sumY / sumW);
        summary.density = clamp01 ((float) (sumW / np) * 2.2f);
        summary.valid = true;
    }

    return summary;
}

FieldTraceSummary ParallaxFieldVisualizer::drawFieldTrace (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const
{
    if (audioSnapshot.getNumChannels() < 1 || audioSnapshot.getNumSamples() < 2)
        return {};

    // The trace is cut at the plot's edge, so loud samples can't run over the frame; the marker
    // drawn later has only the stage clip.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedEdges (p));

    // Points nearer than a tenth of a device pixel to the line through their neighbours are left
    // out: no stroke moves by more than that.
    juce::Path trace;
    const auto summary = traceField (p, &trace, 0.1f / juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor()));
    const auto mixValue = value (mix), airValue = value (air);

    // From wide and soft to narrow and strong, the crisp line last so that the glows don't veil
    // it. All three use the same thinned path.
    drawStrokeGlow (g, trace, c.fieldHighlight.withAlpha ((airValue * 0.18f + 0.14f + mixValue * 0.1f) * c.dim), expanded ? 1.65f : 1.3f, 3);
    drawStrokeGlow (g, trace, c.fieldAccent.withAlpha ((mixValue * 0.28f + 0.16f) * c.dim), expanded ? 1.1f : 0.9f, 2);
    g.setColour (c.fieldAccentAlt.withAlpha ((mixValue * 0.22f + 0.56f + airValue * 0.18f) * c.dim));
    g.strokePath (trace, juce::PathStrokeType (expanded ? 1.28f : 1.04f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (summary.valid)
    {
        // A small dot at the centroid, stronger with the loudest weight seen. When the marker
        // layer follows, its disc of radius 4 or 5 is centred on the same point and covers it.
        const auto r = expanded ? 2.6f : 2.0f;
        g.setColour (c.fieldText.withAlpha ((summary.peak * 0.22f + 0.38f) * c.dim));
        g.fillEllipse (summary.centroidX - r, summary.centroidY - r, 2.0f * r, 2.0f * r);
    }

    return summary;
}

void ParallaxFieldVisualizer::drawCentroidMarker (juce::Graphics& g, juce::Rectangle<float> p, const FieldTraceSummary& summary,
                                                  const FieldColours& c) const
{
    if (! summary.valid)
        return;

    // The disc is 2 r wide, its glow starts from an ellipse 2.8 r wide and the ring lies 2 px
    // outside the disc: 8, 11.2 and 12 px when compact.
    const auto r = expanded ? 5.0f : 4.0f, gx = summary.centroidX, gy = summary.centroidY;

    g.setColour (c.fieldAccent.withAlpha (c.dim * 0.1f));
    // Ties the marker to the plot's centre; drawn first, so the disc covers the line's end.
    g.drawLine (p.getCentreX(), p.getCentreY(), gx, gy, 1.0f);
    drawEllipseGlow (g, centred (gx, gy, 2.8f * r, 2.8f * r), c.fieldAccent.withAlpha ((summary.density * 0.1f + 0.12f) * c.dim), 3);
    g.setGradientFill (linear (c.fieldText.withAlpha (c.dim * 0.92f), gx, gy - r, c.fieldAccentAlt.withAlpha (c.dim * 0.88f), gx, gy + r));
    g.fillEllipse (gx - r, gy - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colours::white.withAlpha (c.dim * 0.35f));
    g.drawEllipse (gx - r - 2.0f, gy - r - 2.0f, 2.0f * r + 4.0f, 2.0f * r + 4.0f, 1.0f);
}
} // namespace Rorizoroz
