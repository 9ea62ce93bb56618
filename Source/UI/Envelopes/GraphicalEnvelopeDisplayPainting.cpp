/*
 * Turns the envelope's state into a picture in two modes: msegMode 1 shows points and segments,
 * other values the DAHDSR envelope, which has no overlays. A paint derives one set of colours,
 * folds what the picture depends on into a key and redraws a kept image when that key differs.
 * State read by a layer's painting code therefore has to enter its key too, or the image goes
 * stale. The layer is built from grid to steps to curve, and overlays follow in stacking order.
 * Times and levels become pixels through toScreen(), with yB as the baseline that fills and bars
 * stand on.
 */
#include "GraphicalEnvelopeDisplay.h"

#include "UI/Foundation/CustomLookAndFeel.h"

#include <algorithm>
#include <cmath>

/*  Painting of the envelope display. A paint reads the state only (apart from taking the
    skin's colours from the look-and-feel in force and keeping its cached layer); the outline
    is the cached curvePath, and every grid loop visits only lines inside the view, a bounded
    number of them. The background, grids, steps and curve form one kept layer; the playhead,
    handles, selections, badge and tooltip are drawn over it on every paint while a playhead
    shows, and without one the whole picture is kept.
*/
namespace
{
using ORVANE::Envelopes::SegmentShape;

// Upper bounds on the lines one grid loop draws, so a tiny step in a wide view cannot stall a
// paint.
constexpr int maxMinorLines = 512, maxMajorLines = 256;
constexpr float minimumTextHeight = 9.0f; // the smallest text the editor draws anywhere

// Moves each colour channel the fraction k of its way to 255 and keeps the alpha: a channel of 55
// with k = 0.2 becomes 255 - 200 * 0.8 = 95.
juce::Colour lightenTowardWhite (juce::Colour c, float k)
{
    const auto channel = [k] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * (1.0f - k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Multiplies before dividing, since 5 / 6 alone would be 0 in whole numbers: a channel of 120
// scaled by 5 and 6 gives 100. The callers pass fractions below one, so the result fits a byte.
juce::Colour scaleChannels (juce::Colour c, int numerator, int denominator)
{
    const auto channel = [=] (juce::uint8 v) { return (juce::uint8) ((int) v * numerator / denominator); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

/** Fills 1-pixel columns at every multiple of `step` inside [viewStart, viewEnd), at most `most`. */
void drawTimeLines (juce::Graphics& g, double step, double viewStart, double viewEnd, double secondsPerPixel, int height, int most)
{
    // Zero would divide by zero below; the negated form also refuses NaN.
    if (! (step > 0.0))
        return;

    // The first multiple at or after the left edge: a view starting at 0.3 with step 0.25 gives k
    // = 2, a line at 0.5. Held as a double, so a view far from zero cannot overflow an int.
    auto k = std::ceil (viewStart / step);

    for (int drawn = 0; drawn < most && k * step < viewEnd; ++drawn, k += 1.0)
        g.fillRect ((float) juce::roundToInt ((k * step - viewStart) / secondsPerPixel), 0.0f, 1.0f, (float) height);
}
} // namespace

// Maps levels 0 to 1 onto -24 to +24 semitones with 0.5 as zero: 0.75 reads "+12", 0.25 reads
// "-12" and the centre reads "+0". The minus sign comes from the number itself.
juce::String GraphicalEnvelopeDisplay::semitoneLabel (double level)
{
    const auto s = juce::roundToInt ((level - 0.5) * 2.0 * 24.0);
    return s >= 0 ? "+" + juce::String (s) : juce::String (s);
}

// Gives, for example, "S3/16  +12" for segment 2 of 16 at level 0.75. Empty text means there is no
// tooltip, and both the bounds and the painting test for that.
juce::String GraphicalEnvelopeDisplay::getStepTooltipText (int segment) const
{
    if (! isStepSegment (segment) || segment + 1 >= (int) points.size())
        return {};

    return "S" + juce::String (segment + 1) + "/" + juce::String ((int) segments.size()) + "  " + semitoneLabel (points[(size_t) segment].l);
}

juce::Rectangle<float> GraphicalEnvelopeDisplay::getStepTooltipBounds (int segment) const
{
    const auto text = getStepTooltipText (segment);

    if (text.isEmpty())
        return {};

    const auto tw = tooltipFont().getStringWidthFloat (text), th = tooltipFont().getHeight();
    // The box is centred over the step, whatever its width.
    const auto mid = (toScreen (points[(size_t) segment].t, 0.0).x + toScreen (points[(size_t) segment + 1].t, 0.0).x) / 2.0f;
    const auto y = toScreen (0.0, points[(size_t) segment].l).y;
    // Leaves 10 pixels between the box and the step's level and 4 pixels beside the text. Near an
    // edge the box is pushed back inside the display.
    return juce::Rectangle<float> (mid - tw / 2.0f - 4.0f, y - 10.0f - th - 4.0f, tw + 8.0f, th + 4.0f).constrainedWithin (getLocalBounds().toFloat());
}

// One font for measuring and drawing, so the box fits the text it was sized for.
juce::Font GraphicalEnvelopeDisplay::tooltipFont()
{
    return juce::Font (10.0f);
}

GraphicalEnvelopeDisplay::PaintColours GraphicalEnvelopeDisplay::derivePaintColours()
{
    // The cast yields null for another look-and-feel, and the colours taken earlier stay in force.
    if (auto* skinned = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel()))
        colours = skinned->getColourScheme();

    const auto& palette = colours.visualizer;
    PaintColours c;
    // Either the scheme or the palette's own mode can ask for the light treatment, which decides
    // the choices below.
    c.light = colours.isLightScheme() || palette.mode == 1;
    c.background = c.light ? palette.glowOuter : scaleChannels (colours.panel.background, 5, 6);
    c.gridMajor = palette.sheen.withAlpha (0.16f);
    c.gridMinor = palette.sheenSoft.withAlpha (0.08f);
    const auto accent = getLookAndFeel().findColour (juce::Slider::thumbColourId);
    c.line = c.light ? palette.secondaryLine : accent;
    c.highlight = c.light ? palette.secondaryHot : accent.brighter (0.45f);
    // White reads on the dark skins' wells only; the light skin's well takes its ink.
    c.text = c.light ? colours.panel.textPrimary : juce::Colours::white;
    return c;
}

void GraphicalEnvelopeDisplay::paint (juce::Graphics& g)
{
    // Has to come first: the colours are part of the keys, which is how a change of skin repaints
    // the kept layers.
    const auto c = derivePaintColours();
    const auto width = getWidth(), height = getHeight();
    // Height of the drawing area below the 6-pixel top margin: a height of 100 gives hh = 92 and
    // yB = 98. The inner and outer limits keep very small components from going negative.
    const auto hh = (float) std::max (std::max (height - 4, 0) + 2 - 6, 0);
    const auto yB = hh + 6.0f;
    const auto underPlayhead = staticLayerKey (c);

    // Without a playhead nothing moves: the whole picture is one kept image, painted afresh only
    // when what it shows changes.
    if (! playheadActive && ! (playheadGlow > 0.0f))
    {
        // The key extends the static one by what the overlays read, because both are painted into
        // this single image.
        wholeLayer.draw (g, width, height, wholeLayerKey (underPlayhead), [&] (juce::Graphics& layer) {
            paintStaticLayer (layer, c, hh, yB);
            paintOverlays (layer, c);
        });
        return;
    }

    // Everything under the playhead changes only with an edit, a hover or the view: painted
    // into its kept layer when its key changes, copied on every other frame.
    staticLayer.draw (g, width, height, underPlayhead, [&] (juce::Graphics& layer) { paintStaticLayer (layer, c, hh, yB); });
    // Lies between the two layers, so handles and selections stay on top of the playhead. The
    // DAHDSR view has its own mapping from time and level to pixels.
    paintPlayhead (g, c, msegMode != 1 ? dahdsrToScreen (playheadTime, playheadLevel) : toScreen (playheadTime, playheadLevel), yB);
    paintOverlays (g, c);
}

void GraphicalEnvelopeDisplay::paintOverlays (juce::Graphics& g, const PaintColours& c) const
{
    if (msegMode != 1)
        return;

    for (int r = 0; r < selectedSegments.getNumRanges(); ++r)
    {
        for (auto i = selectedSegments.getRange (r).getStart(); i < selectedSegments.getRange (r).getEnd(); ++i)
        {
            juce::Path path;
            appendSegmentPath (i, path);

            // A selected index may yield no outline, and there is then nothing to stroke.
            if (! path.isEmpty())
            {
                g.setColour (c.line.withAlpha (0.7f));
                g.strokePath (path, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }
        }
    }

    // Follows the selection strokes, so a segment both selected and hovered shows the hover colour
    // on top.
    if (hoveredSegmentIndex >= 0)
    {
        juce::Path path;
        appendSegmentPath (hoveredSegmentIndex, path);
        g.setColour (c.highlight.withAlpha (0.9f));
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    paintHandles (g, c);
    paintBadgeAndSelection (g, c);

    if (isStepShape())
        paintStepTooltip (g, c);
}

// Starts from the static key, so a change underneath changes this one as well. Segment selection,
// hovered segment and point data are already in there and are not added again.
std::uint64_t GraphicalEnvelopeDisplay::wholeLayerKey (std::uint64_t underPlayhead) const
{
    CachedLayerImage::Key key;
    key.add (underPlayhead).add (hoveredPointIndex).add (dragPointIndex).add (dragMode).add (showStatusBadge).add (boxSelectActive);
    key.add (boxSelectRect.getX()).add (boxSelectRect.getY()).add (boxSelectRect.getWidth()).add (boxSelectRect.getHeight());

    for (int r = 0; r < selectedPoints.getNumRanges(); ++r)
        key.add (selectedPoints.getRange (r).getStart()).add (selectedPoints.getRange (r).getEnd());

    return key.get();
}

std::uint64_t GraphicalEnvelopeDisplay::staticLayerKey (const PaintColours& c)
{
    // The path enters the key as a counter that rises when the outline differs from the copy kept
    // here. An equal path rebuilt by an edit keeps its number and causes no repaint.
    if (! (curvePath == staticLayerCurve))
    {
        staticLayerCurve = curvePath;
        ++staticLayerCurveRevision;
    }

    CachedLayerImage::Key key;
    // The colours are hashed after their derivation, so a new skin that yields the same ones keeps
    // the layer.
    key.add (c.light).add (c.background).add (c.gridMajor).add (c.gridMinor).add (c.line).add (c.highlight).add (c.text);
    key.add (msegMode).add (staticLayerCurveRevision);

    // The DAHDSR picture does not read points, grid or steps, so the key ends here in that mode.
    if (msegMode != 1)
    {
        key.add (dahdsr.delay).add (dahdsr.attack).add (dahdsr.hold).add (dahdsr.decay).add (dahdsr.sustain).add (dahdsr.release);
        key.add (dahdsr.curve).add (dahdsrTotalTime);
        return key.get();
    }

    key.add (lfoMode).add (lfoGridDivisions).add (viewCentre).add (secondsPerPixel).add (tempoSyncEnabled).add (hostBpm).add (snapBeats);
    key.add (stepGridEnabled).add (stepGridSteps).add (stepVisualStyle).add (fullScreenMenuEnabled).add (releaseTail);
    // Hover and preview belong to this layer because paintSteps() brightens the hovered step and
    // draws the preview bar.
    key.add (hoveredSegmentIndex).add (stepPreviewActive).add (stepPreviewSegment).add (stepPreviewLevel);
    key.add (pointDragActive).add (dragTimeReadout).add (points.size()).add (segments.size());

    for (const auto& p : points)
        key.add (p.t).add (p.l).add (p.c);

    for (const auto& s : segments)
        key.add (s.shape).add (s.tension);

    for (int r = 0; r < selectedSegments.getNumRanges(); ++r)
        key.add (selectedSegments.getRange (r).getStart()).add (selectedSegments.getRange (r).getEnd());

    // Separates the two lists, whose lengths are not in the key. Without it, a selected range from
    // 2 to 4 would hash like the highlighted steps 2 and 4.
    key.add (-1);

    for (const auto step : highlightedSteps)
        key.add (step);

    return key.get();
}

void GraphicalEnvelopeDisplay::paintStaticLayer (juce::Graphics& g, const PaintColours& c, float hh, float yB) const
{
    const auto width = getWidth(), height = getHeight();

    g.fillAll (c.background);

    if (msegMode != 1)
    {
        drawGrid (g, getLocalBounds().toFloat(), c.gridMajor, c.gridMinor);
        // The curve's rectangle starts at the 6-pixel margin and its lower edge falls on yB.
        drawFilledCurve (g, { 2.0f, 6.0f, (float) std::max (width - 4, 0), hh }, c.line);
        return;
    }

    paintTimeAndLevelGrid (g, c);
    paintSteps (g, c, hh, yB);

    // A negative readout stands for no time to show.
    if (pointDragActive && dragTimeReadout >= 0.0)
    {
        const auto x = toScreen (dragTimeReadout, 0.0).x;

        if (x >= 0.0f && x <= (float) width)
        {
            // Snapped to a whole pixel, so the white column and its two tinted neighbours stay
            // sharp and touch without overlapping.
            const auto column = (float) juce::roundToInt (x);
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            g.fillRect (column, 0.0f, 1.0f, (float) height);
            g.setColour (c.highlight.withAlpha (0.4f));
            g.fillRect (column - 1.0f, 0.0f, 1.0f, (float) height);
            g.fillRect (column + 1.0f, 0.0f, 1.0f, (float) height);
        }
    }

    // Goes last in this layer, so the outline runs over grid, steps and drag line.
    paintCurve (g, c, yB);
}

void GraphicalEnvelopeDisplay::paintPlayhead (juce::Graphics& g, const PaintColours& c, juce::Point<float> p, float yB) const
{
    // The same condition by which paint() chooses its route.
    if (! playheadActive && ! (playheadGlow > 0.0f))
        return;

    // The glow scales all three alphas together, so the line, the halo and the dot fade as one.
    const auto k = std::clamp (playheadGlow, 0.0f, 1.0f);
    g.setColour (c.highlight.withAlpha (k * 0.22f));
    // The line runs from the baseline up to the top margin; halo and dot are centred on the
    // playhead's position.
    g.drawLine (p.x, yB, p.x, 6.0f, 1.0f);
    g.setColour (c.highlight.withAlpha (k * 0.3f));
    g.fillEllipse (p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f);
    g.setColour (c.highlight.withAlpha (k * 0.95f));
    g.fillEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f);
}

// Draws the level lines and then one kind of time grid, the first that applies: LFO divisions,
// beats of the host tempo, the step grid, or a round step chosen for the view's width.
void GraphicalEnvelopeDisplay::paintTimeAndLevelGrid (juce::Graphics& g, const PaintColours& c) const
{
    const auto width = getWidth(), height = getHeight();
    const auto viewWidth = std::max (width, 1) * secondsPerPixel;
    // The view in seconds: 400 pixels at 0.005 seconds each span 2 seconds, so a centre of 1 shows
    // 0 to 2. The width counts as at least one pixel, so that the span does not become zero.
    const auto viewStart = viewCentre - viewWidth / 2.0, viewEnd = viewCentre + viewWidth / 2.0;

    g.setColour (c.gridMinor);

    // Nine lines from the bottom edge up to the 6-pixel margin, an eighth of the range apart. With
    // a height of 100 the middle one lands at 53.
    for (int i = 0; i <= 8; ++i)
        g.fillRect (0.0f, (float) juce::roundToInt ((float) height + (6.0f - (float) height) * (float) i / 8.0f), (float) width, 1.0f);

    const auto lastTime = points.empty() ? 0.0 : points.back().t;

    if (lfoMode == 1)
    {
        // A length near zero is replaced by 1, since the division width is a divisor below.
        const auto length = lastTime > 1.0e-6 ? lastTime : 1.0;
        g.setColour (c.gridMajor.withAlpha (isStepShape() ? 0.4f : 0.28f));

        if (lfoGridDivisions <= 0)
            return;

        // Only the divisions inside the view, at most the bound of a grid.
        const auto division = length / lfoGridDivisions;
        // The ends of the cycle get no line, hence 1 to lfoGridDivisions - 1. With 16 divisions
        // over length 2 and a view starting at 0.5, drawing begins at division 4.
        const auto first = std::max (1, (int) std::ceil (viewStart / division));
        const auto last = std::min (lfoGridDivisions - 1, first + maxMinorLines - 1);

        for (int k = first; k <= last; ++k)
        {
            const auto x = (k * division - viewStart) / secondsPerPixel;

            if (x > width)
                break;

            if (x >= 0.0)
                g.fillRect ((float) juce::roundToInt (x), 0.0f, 1.0f, (float) height);
        }

        return;
    }

    if (tempoSyncEnabled && hostBpm > 0.0)
    {
        const auto beat = 60.0 / hostBpm;
        g.setColour (c.gridMinor);
        drawTimeLines (g, beat * snapBeats, viewStart, viewEnd, secondsPerPixel, height, maxMinorLines);
        g.setColour (c.gridMajor);
        drawTimeLines (g, beat, viewStart, viewEnd, secondsPerPixel, height, maxMajorLines);
        return;
    }

    if (stepGridSteps > 0 && ! points.empty())
    {
        // The step width below is a divisor and has to be above zero.
        if (! (lastTime > 0.0))
            return;

        const auto colour = c.line.brighter (0.6f).withAlpha (0.25f);
        const auto step = lastTime / stepGridSteps;
        // Starts one pixel left of the view, and the loop ends one pixel right of it, so lines on
        // the edges are not lost to rounding.
        const auto first = std::max (0, (int) std::floor ((viewStart - secondsPerPixel) / step));
        const auto last = std::min (stepGridSteps, first + maxMinorLines - 1);

        for (int k = first; k <= last; ++k)
        {
            const auto x = (k * step - viewStart) / secondsPerPixel;

            if (x > width + 1)
                break;

            if (x >= -1.0)
            {
                // Lines at multiples of four keep full strength and the others get 60 percent of
                // it.
                g.setColour (k % 4 == 0 ? colour : colour.withMultipliedAlpha (0.6f));
                g.fillRect ((float) juce::roundToInt (x), 0.0f, 1.0f, (float) height);
            }
        }

        return;
    }

    // With nothing to follow, the grid adapts to the zoom; minor lines fall halfway between the
    // major ones.
    const auto step = niceGridStep (viewWidth);
    g.setColour (c.gridMinor);
    drawTimeLines (g, step / 2.0, viewStart, viewEnd, secondsPerPixel, height, maxMinorLines);
    g.setColour (c.gridMajor);
    drawTimeLines (g, step, viewStart, viewEnd, secondsPerPixel, height, maxMajorLines);
}

void GraphicalEnvelopeDisplay::paintSteps (juce::Graphics& g, const PaintColours& c, float hh, float yB) const
{
    // Ensures that segments[i] and points[i + 1] exist throughout the loop below.
    if (! isStepShape() || points.size() < 2 || segments.size() + 1 != points.size())
        return;

    const auto width = (float) getWidth();
    const auto compact = fullScreenMenuEnabled;
    const auto sequencer = stepVisualStyle == StepVisualStyle::Sequencer;
    // Screen height of level 0.5, zero semitones, from which the sequencer bars grow up or down.
    // Classic bars stand on yB instead.
    const auto y0 = toScreen (0.0, 0.5).y;

    // Classic colours.
    const auto positiveFill = c.line.withAlpha (compact ? 0.26f : 0.3f);
    // Same hue and saturation as the line at three quarters of its brightness, so steps below the
    // centre can be told apart.
    const auto negativeFill = juce::Colour (c.line.getHue(), c.line.getSaturation(), std::min (c.line.getBrightness() * 0.75f, 1.0f), 1.0f)
                                  .withAlpha (compact ? 0.3f : 0.34f);
    const auto neutralFill = c.line.withAlpha (compact ? 0.22f : 0.26f);
    const auto positiveOutline = c.line.withAlpha (compact ? 0.8f : 0.9f);
    const auto otherOutline = scaleChannels (c.line, 5, 7).withAlpha (compact ? 0.85f : 0.95f);

    // Sequencer colours and card geometry.
    const auto cardAlpha = compact ? 0.75f : 0.85f;
    const auto cp = lightenTowardWhite (c.line, 3.0f / 23.0f).withAlpha (cardAlpha);
    const auto darker = scaleChannels (c.line, 20, 27);
    const auto cn = juce::Colour (darker.getHue() + 0.05f, darker.getSaturation(), darker.getBrightness(), 1.0f).withAlpha (cardAlpha);
    const auto cz = c.line.withAlpha (compact ? 0.5f : 0.6f);
    // Splits the height into a header for the number, a lane for the bar and a footer for the
    // label. With hh = 104, inner is 100, the header 18, laneTop 26, laneHeight 82 and the footer
    // 14, so the lane runs from 26 to 94.
    const auto inner = std::max (hh - 4.0f, 0.0f);
    const auto header = 0.18f * inner;
    const auto laneTop = header + 8.0f;
    const auto laneHeight = inner - header;
    const auto footer = std::min (laneHeight, 0.14f * inner);
    const auto laneColour = c.background.interpolatedWith (c.line, 0.12f);

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        if (segments[i].shape != (int) SegmentShape::Step)
            continue;

        const auto xStart = toScreen (points[i].t, 0.0).x, xEnd = toScreen (points[i + 1].t, 0.0).x;

        if (xEnd < 0.0f || xStart > width)
            continue;

        // Clamped to the view, so a step partly scrolled out keeps its visible part with a rounded
        // edge at the border.
        const auto x0 = std::clamp (xStart, 0.0f, width), x1 = std::clamp (xEnd, 0.0f, width);
        const auto level = points[i].l;
        const auto y = toScreen (0.0, level).y;
        // Levels from 0.48 to 0.52 take the neutral colour, about one semitone either side of the
        // centre. The narrower centred band also dims the step and gives its bar a fixed
        // thickness.
        const auto positive = level > 0.52, negative = level < 0.48, centred = std::abs (level - 0.5) < 0.01;
        const auto selected = selectedSegments.contains ((int) i);
        const auto hovered = hoveredSegmentIndex == (int) i;
        const auto highlighted = highlightedSteps.contains ((int) i);
        const auto previewing = stepPreviewActive && stepPreviewSegment == (int) i;

        if (! sequencer)
        {
            // Screen y grows downwards, so a level on or below the baseline leaves no bar to draw.
            if (y < yB)
            {
                auto fill = positive ? positiveFill : (negative ? negativeFill : neutralFill);

                // Selection wins over hover; a highlighted step then gets the stronger alpha in
                // either case.
                if (selected)
                    fill = fill.brighter (1.3f).withAlpha (0.95f);
                else if (hovered)
                    fill = fill.brighter (1.15f).withAlpha (0.75f);

                if (highlighted)
                    fill = fill.withAlpha (0.95f);

                const juce::Rectangle<float> bar (x0, y, x1 - x0, yB - y);
                g.setColour (fill);
                g.fillRoundedRectangle (bar, 2.5f);

                // A light strip of 12 percent of the bar's height, at most 1.5 pixels: a 10-pixel
                // bar gets 1.2. Bars under about 6 pixels fall below the 0.7 limit and go without.
                const auto sheen = std::clamp ((yB - y) * 0.12f, 0.6f, 1.5f);

                if (sheen > 0.7f)
                {
                    g.setColour (juce::Colours::white.withAlpha (0.07f));
                    g.fillRoundedRectangle ({ x0, y, x1 - x0, sheen }, 1.75f);
                }

                g.setColour (positive ? positiveOutline : otherOutline);
                g.drawRoundedRectangle (bar, 2.5f, highlighted ? 1.5f : 1.0f);
            }

            // Tested outside the bar's own condition, so a step without a visible bar can still
            // show its preview.
            if (previewing)
            {
                const auto py = toScreen (0.0, stepPreviewLevel).y;

                if (py < yB)
                {
                    const juce::Rectangle<float> preview (x0, py, x1 - x0, yB - py);
                    g.setColour (c.highlight.withAlpha (0.25f));
                    g.fillRoundedRectangle (preview, 2.5f);
                    g.setColour (c.highlight.withAlpha (0.85f));
                    g.drawRoundedRectangle (preview, 2.5f, 1.3f);
                }
            }

            continue;
        }

        // The card loses a pixel on either side, and a step this narrow would have nothing left.
        if (x0 + 1.0f >= x1)
            continue;

        const juce::Rectangle<float> lane (x0 + 1.0f, laneTop, std::max (x1 - x0 - 2.0f, 0.0f), laneHeight - footer);
        // Builds the bar between the centre line and a level, clipped to the lane. The step and
        // its preview share it, so the two line up.
        const auto barFor = [&] (double barLevel) {
            const auto by = toScreen (0.0, barLevel).y;
            const auto isCentred = std::abs (barLevel - 0.5) < 0.01;
            auto top = std::clamp (std::min (by, y0), lane.getY(), lane.getBottom());
            auto bottom = std::clamp (std::max (by, y0), lane.getY(), lane.getBottom());

            // A bar this thin would vanish, so it becomes a 1.5-pixel strip around its level.
            if (isCentred || bottom - top < 1.5f)
            {
                // std::clamp needs its upper limit not to lie below the lower one, which the inner
                // max guarantees for a lane shorter than the strip.
                top = std::clamp (by - 0.75f, lane.getY(), std::max (lane.getY(), lane.getBottom() - 1.5f));
                bottom = top + 1.5f;
            }

            return juce::Rectangle<float> (x0 + 3.0f, top, lane.getWidth() - 4.0f, bottom - top);
        };

        // The factors multiply: a centred step that is selected gets 0.6 * 1.25 = 0.75. The clamp
        // keeps the result a valid alpha when the product passes 1.
        auto emphasis = centred ? 0.6f : 1.0f;
        emphasis *= highlighted ? 1.15f : 1.0f;
        emphasis *= selected ? 1.25f : (hovered ? 1.1f : 1.0f);
        emphasis = std::clamp (emphasis, 0.0f, 1.0f);
        const auto emphasis2 = std::clamp (0.8f * emphasis, 0.0f, 1.0f);

        g.setColour (laneColour.withAlpha (0.4f).withAlpha (0.9f));
        g.fillRoundedRectangle (lane, 2.5f);

        const auto polarity = positive ? cp : (negative ? cn : cz);
        const auto bar = barFor (level);
        g.setColour (polarity.withAlpha (emphasis));
        g.fillRoundedRectangle (bar, 2.0f);
        g.setColour (polarity.brighter (0.3f).withAlpha (emphasis2));
        g.drawRoundedRectangle (bar, 2.0f, highlighted ? 2.0f : 1.0f);

        if (highlighted)
        {
            juce::Path marker;
            // A triangle at the left of the header, pointing right; the step number is
            // right-aligned to leave it room. With a header of 18 its corners lie at heights 10,
            // 17 and 24.
            marker.addTriangle (x0 + 3.0f, 10.0f, x0 + 9.0f, header / 2.0f + 8.0f, x0 + 3.0f, header + 6.0f);
            g.setColour (c.highlight.withAlpha (0.9f));
            g.fillPath (marker);
        }

        // Text is laid out in whole pixels, and the limits at 0 keep narrow cards from getting
        // negative sizes.
        const auto laneX = juce::roundToInt (x0 + 1.0f);
        const auto laneW = juce::roundToInt (lane.getWidth());
        g.setColour (c.text.withAlpha (0.9f));
        g.setFont (juce::Font (9.0f));
        g.drawText (juce::String ((int) i + 1), juce::Rectangle<int> (laneX + 2, 10, std::max (laneW - 4, 0), std::max (juce::roundToInt (header) - 4, 0)),
                    juce::Justification::centredRight, true);

        g.setColour (c.text.withAlpha (centred ? 0.5f : 0.85f));
        g.setFont (juce::Font (minimumTextHeight));
        // Narrow steps squeeze the label rather than cut it: "+1" must never stand for "+12".
        g.drawFittedText (semitoneLabel (level),
                          juce::Rectangle<int> (laneX + 1, juce::roundToInt (laneTop + laneHeight - footer) + 1, std::max (laneW - 2, 0),
                                                std::max (juce::roundToInt (footer) - 2, 0)),
                          juce::Justification::centred, 1, 0.5f);

        if (previewing)
        {
            auto preview = barFor (stepPreviewLevel);

            if (preview.getHeight() < 1.5f)
                preview.setHeight (1.5f);

            g.setColour (c.highlight.withAlpha (0.25f));
            g.fillRoundedRectangle (preview, 2.0f);
            g.setColour (c.highlight.withAlpha (0.85f));
            g.drawRoundedRectangle (preview, 2.0f, 1.3f);
        }
    }
}

void GraphicalEnvelopeDisplay::paintStepTooltip (juce::Graphics& g, const PaintColours& c) const
{
    // Drawn over everything else, so that no outline or handle crosses its text.
    const auto text = getStepTooltipText (hoveredSegmentIndex);

    if (text.isEmpty())
        return;

    // Uses the public bounds, so the drawn box and the reported one are the same.
    const auto box = getStepTooltipBounds (hoveredSegmentIndex);
    g.setColour (lightenTowardWhite (c.background, 0.2f).withAlpha (0.95f));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (c.highlight.withAlpha (0.9f));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setColour (c.text);
    g.setFont (tooltipFont());
    g.drawText (text, box.toNearestInt(), juce::Justification::centred, true);
}

void GraphicalEnvelopeDisplay::paintCurve (juce::Graphics& g, const PaintColours& c, float yB) const
{
    if (curvePath.isEmpty())
        return;

    // The tail needs a last point to start from and a positive length.
    const auto hasTail = releaseTail > 0.0f && points.size() >= 2;
    const auto end = points.empty() ? juce::Point<float>() : toScreen (points.back().t, points.back().l);
    // The tail falls in a straight line to level 0, releaseTail after the last point. Without a
    // tail this equals the last point, so the fill below needs no separate case.
    const auto tailEnd = hasTail ? toScreen (points.back().t + releaseTail, 0.0) : end;
    // A copy, because curvePath is the cached outline and must not grow a tail with each paint.
    auto withTail = curvePath;

    if (hasTail)
    {
        withTail.lineTo (end);
        withTail.lineTo (tailEnd);
    }

    // With an LFO step grid the bars already fill the area, so the gradient is left out.
    if (! (lfoMode == 1 && stepGridEnabled && stepGridSteps >= 1))
    {
        auto fill = withTail;
        // Drops to the baseline and runs back under the first point, which closes the area beneath
        // the curve.
        fill.lineTo (tailEnd.x, yB);
        fill.lineTo (points.empty() ? 0.0f : toScreen (points.front().t, 0.0).x, yB);
        fill.closeSubPath();
        g.setGradientFill (juce::ColourGradient (c.line.withAlpha (0.55f), 2.0f, 6.0f, c.line.withAlpha (0.04f), 2.0f, yB, false));
        g.fillPath (fill);
    }

    const juce::PathStrokeType thin (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Steps get a thin outline without glow, so that it does not smother the bars behind it.
    if (isStepShape())
    {
        g.setColour (c.line.withAlpha (0.7f));
        g.strokePath (curvePath, thin);
    }
    else
    {
        // The wide faint stroke goes first and forms a glow around the main line drawn over it.
        g.setColour (c.line.withAlpha (0.15f));
        g.strokePath (withTail, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (c.line);
        g.strokePath (curvePath, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (hasTail)
    {
        // Stroked separately and fainter than the curve, to set the release apart from the
        // editable shape; a dot marks where it ends.
        juce::Path tail;
        tail.startNewSubPath (end);
        tail.lineTo (tailEnd);
        g.setColour (c.line.withAlpha (0.35f));
        g.strokePath (tail, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (c.line.withAlpha (0.6f));
        g.fillEllipse (tailEnd.x - 2.4f, tailEnd.y - 2.4f, 4.8f, 4.8f);
    }
}

void GraphicalEnvelopeDisplay::paintHandles (juce::Graphics& g, const PaintColours& c) const
{
    const auto compact = fullScreenMenuEnabled;
    const auto stepShape = isStepShape() && segments.size() + 1 == points.size();
    const auto circle = [&g] (juce::Point<float> p, float radius) { g.fillEllipse (p.x - radius, p.y - radius, 2.0f * radius, 2.0f * radius); };

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto p = toScreen (points[i].t, points[i].l);
        const auto selected = selectedPoints.contains ((int) i);
        const auto hovered = hoveredPointIndex == (int) i;

        if (compact)
        {
            // The compact step view shows a handle for a selected or hovered step and leaves the
            // others bare.
            if (stepShape && isStepSegment ((int) i))
            {
                if (selected)
                {
                    g.setColour (c.highlight.withAlpha (0.9f));
                    circle (p, 3.0f);
                }
                else if (hovered)
                {
                    g.setColour (c.line.withAlpha (0.85f));
                    circle (p, 2.0f);
                }

                continue;
            }

            if (selected)
            {
                g.setColour (c.line.withAlpha (0.98f));
                circle (p, 5.0f);
                g.setColour (c.highlight.withAlpha (0.85f));
                g.drawEllipse (p.x - 4.5f, p.y - 4.5f, 9.0f, 9.0f, 1.0f);

                // A halo marks the handle being dragged, while points are moved or a curve is
                // bent.
                if ((int) i == dragPointIndex && (dragMode == EnvelopeDragMode::MovePoints || dragMode == EnvelopeDragMode::PointCurve))
                {
                    g.setColour (c.highlight.withAlpha (0.25f));
                    circle (p, 8.0f);
                }
            }
            else
            {
                g.setColour (hovered ? c.line.withAlpha (0.95f) : scaleChannels (c.line, 10, 11).withAlpha (0.9f));
                circle (p, 4.0f);
            }

            continue;
        }

        const auto radius = selected ? 8.0f : 6.0f;
        g.setColour (hovered ? lightenTowardWhite (c.line, 4.0f / 9.0f) : c.line);
        circle (p, radius);

        if (selected)
        {
            // The cast picks the overload that takes alpha from 0 to 255; 230 is about 0.9.
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
            g.drawEllipse (p.x - radius, p.y - radius, 2.0f * radius, 2.0f * radius, 1.5f);
        }
    }
}

juce::String GraphicalEnvelopeDisplay::getStatusBadgeText() const
{
    if (lfoMode == 1)
    {
        if (! isStepShape())
            return "LFO MSEG";

        // Builds a text such as "LFO Step • Classic • 16 steps". The bullets go through fromUTF8()
        // because they are not plain ASCII.
        auto text = juce::String ("LFO Step") + juce::String::fromUTF8 (" \xe2\x80\xa2 ")
                    + (stepVisualStyle == StepVisualStyle::Sequencer ? "Sequencer" : "Classic");
        // The grid's own count comes first; without one the segments are counted.
        const auto n = stepGridSteps > 0 ? stepGridSteps : (int) segments.size();

        if (n > 0)
            text << juce::String::fromUTF8 (" \xe2\x80\xa2 ") << n << " steps";

        return text;
    }

    return points.size() <= 3 ? "Env MSEG" + juce::String::fromUTF8 (" \xe2\x80\xa2 anchored") : juce::String ("Env MSEG");
}

void GraphicalEnvelopeDisplay::paintBadgeAndSelection (juce::Graphics& g, const PaintColours& c) const
{
    if (showStatusBadge && ! fullScreenMenuEnabled)
    {
        const auto text = getStatusBadgeText();
        const auto font = juce::Font (11.0f, juce::Font::bold);
        // The 14 extra pixels are 7 on either side, so the text starts at 15. A corner radius of
        // 10 on a height of 20 gives round ends.
        const juce::Rectangle<float> badge (8.0f, 12.0f, font.getStringWidthFloat (text) + 14.0f, 20.0f);
        g.setColour (lightenTowardWhite (c.background, 0.2f).withAlpha ((juce::uint8) 235));
        g.fillRoundedRectangle (badge, 10.0f);
        g.setColour (c.line.withAlpha ((juce::uint8) 191));
        g.drawRoundedRectangle (badge, 10.0f, 1.0f);
        g.setColour (c.text.withAlpha ((juce::uint8) 235));
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (15.0f, 13.0f, badge.getWidth() - 14.0f, 18.0f), juce::Justification::centredLeft, true);
    }

    // The box needs two points to span and is hidden while a new selection is being dragged.
    if (selectedPoints.size() >= 2 && ! boxSelectActive)
    {
        const auto bounds = getSelectionBounds();
        // The highest level pairs with the earliest time as the top left corner, since screen y
        // grows downwards.
        const auto box = juce::Rectangle<float> (toScreen (bounds.minTime, bounds.maxLevel), toScreen (bounds.maxTime, bounds.minLevel));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 153));
        g.drawRect (box, 1.0f);
        g.setColour (juce::Colours::white);

        // Eight grips, on the corners and the middles of the sides, each centred on its spot.
        for (const auto& p : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight(),
                               juce::Point<float> (box.getCentreX(), box.getY()), juce::Point<float> (box.getCentreX(), box.getBottom()),
                               juce::Point<float> (box.getX(), box.getCentreY()), juce::Point<float> (box.getRight(), box.getCentreY()) })
            g.fillRect (p.x - 2.5f, p.y - 2.5f, 5.0f, 5.0f);
    }

    // A rectangle that has not yet been pulled open in both directions is not drawn.
    if (boxSelectActive && boxSelectRect.getWidth() > 0 && boxSelectRect.getHeight() > 0)
    {
        g.setColour (c.highlight.withAlpha ((juce::uint8) 41));
        g.fillRect (boxSelectRect);
        g.setColour (c.highlight.withAlpha ((juce::uint8) 204));
        g.drawRect (boxSelectRect, 1);
    }
}
