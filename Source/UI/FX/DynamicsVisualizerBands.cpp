/*
 * Paints the spectra, the band lanes with their crossover markers and trim columns, and the strip
 * of value cells, from the component's params and telemetry. drawSpectra, drawBandSplits and
 * drawMultibandStrip read those fields and hand positions, values and colours to the smaller
 * drawing methods. They share firstSplitX, secondSplitX and params.bandLayout, so spectrum
 * colours, lanes and markers meet at the same x. activeTarget picks the highlighted handle in the
 * graph and its cell in the strip alike. The methods are const and paint back to front, so the
 * order of calls decides what covers what.
 */
#include "DynamicsVisualizer.h"

#include <array>
#include <cmath>

namespace Rorizoroz
{
namespace
{
using juce::Colour;
using RF = juce::Rectangle<float>;

const Colour ink { 0xff020409 }, amber { 0xffffb03a }, white { 0xffffffff }, violet { 0xffa66bff };
// Indexed low, mid, high. Two bands use entries 0 and 2, so the high band keeps its colour when
// the mid band comes or goes.
const Colour bandColours[] { Colour (0xff26d9ff), Colour (0xff31e58f), Colour (0xff5e8cff) };


/** A tick label: 20 .. 500, then 1.0k .. 5.0k and 10k, 20k. */
juce::String tickLabel (int hz)
{
    if (hz < 1000)
        return juce::String (hz);

    // From 10000 on the division is an integer one and drops any remainder, which costs nothing
    // for 10000 and 20000, the ticks that reach it.
    return (hz < 10000 ? juce::String (hz / 1000.0f, 1) : juce::String (hz / 1000)) + "k";
}
} // namespace

// Draws the input as one thin unfilled line first, then the output over it, filled and cut at the
// crossovers so that each band has its own colour. Without a band layout the output is a single
// segment in the accent colour.
void DynamicsVisualizer::drawSpectra (juce::Graphics& g, const Colours& c, juce::Rectangle<float> gb) const
{
    if (gb.getWidth() <= 0.0f || gb.getHeight() <= 0.0f)
        return;

    constexpr auto n = DynamicsVisualTelemetry::numSpectrumBands;
    using Points = std::array<juce::Point<float>, (size_t) n>;

    // The points of a spectrum the scale can place, lowest band first.
    const auto place = [&gb] (const DynamicsVisualTelemetry::Spectrum& values, Points& points) {
        // Points past the returned count hold no spectrum data, so callers must go by the count
        // and not by the array's size.
        size_t count = 0;

        for (int i = 0; i < n; ++i)
        {
            // Dividing by n - 1 puts the first band on the graph's left edge and the last on its
            // right edge.
            const auto x = gb.getX() + gb.getWidth() * (float) i / (float) (n - 1);
            // The scale here runs from -78 to +6 dB, wider than the level scale of the transfer
            // view: -78 gives 0 (bottom), -36 gives 42 / 84 = 0.5 (middle), +6 gives 1 (top).
            const auto y = gb.getBottom() - gb.getHeight() * limit (0.0f, 1.0f, (values[(size_t) i] + 78.0f) / 84.0f);

            // A value the scale could not place is left out rather than handed to the path.
            if (std::isfinite (y))
                points[count++] = { x, y };
        }

        return count;
    };

    // A segment [from, to] inside its own clip. Only the points that reach into the clip are
    // built into paths: the fill from the last point at or left of the clip to the first at or
    // right of it, the line with two more on each side, so that its joins there are whole.
    // Inside the clip these paths draw what the whole spectrum's would.
    const auto segment = [&] (const Points& points, size_t count, bool filled, float width, float from, float to, Colour colour,
                              float alpha) {
        from = limit (gb.getX(), gb.getRight(), from);
        to = limit (gb.getX(), gb.getRight(), to);

        // An empty spectrum has to leave here, because count - 1 below is unsigned and would wrap.
        // Segments under one pixel wide are skipped too.
        if (to - from < 1.0f || count == 0)
            return;

        // Both ends of the clip are rounded the same way, so neighbouring bands meet on one pixel
        // column: with a split at 100.4 one ends at 100 and the next starts there. Top and bottom
        // round outwards to keep partly covered rows.
        const auto left = juce::roundToInt (from), top = (int) std::floor (gb.getY());
        const juce::Rectangle<int> clip { left, top, juce::jmax (1, juce::roundToInt (to) - left),
                                          juce::jmax (1, (int) std::ceil (gb.getBottom()) - top) };
        // first and last are inclusive indices. With points at x 10, 20, 30, 40, 50 and a clip
        // from 22 to 38, first stops at 1 (x 20) and last at 3 (x 40).
        size_t first = 0, last = count - 1;

        while (first + 1 < count && points[first + 1].x <= (float) clip.getX())
            ++first;

        while (last > first && points[last - 1].x >= (float) clip.getRight())
            --last;

        // reduceClipRegion can only shrink the clip, so it must be restored on leaving; otherwise
        // the next band would be cut to the overlap with this one and vanish.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (clip);

        if (filled)
        {
            juce::Path fill;
            fill.startNewSubPath (points[first].x, gb.getBottom());

            for (auto i = first; i <= last; ++i)
                fill.lineTo (points[i]);

            // The whole spectrum's fill closes at the graph's right edge.
            fill.lineTo (last + 1 == count ? gb.getRight() : points[last].x, gb.getBottom());
            fill.closeSubPath();
            // The gradient spans the graph's full height, not the curve's, so bands of different
            // loudness fade alike. At alpha 0.62 it runs from about 0.068 at the top to 0.022 at
            // the bottom.
            g.setGradientFill (juce::ColourGradient (dimmed (colour, 0.11f * alpha), { gb.getX(), gb.getY() }, dimmed (colour, 0.035f * alpha),
                                                     { gb.getX(), gb.getBottom() }, false));
            g.fillPath (fill);
        }

        juce::Path line, outline;
        // The test keeps the unsigned index from wrapping below 0, and jmin keeps end on the last
        // point. In the example above, with five points, start is 0 and end is 4.
        const auto start = first >= 2 ? first - 2 : 0, end = juce::jmin (last + 2, count - 1);
        line.startNewSubPath (points[start]);

        for (auto i = start + 1; i <= end; ++i)
            line.lineTo (points[i]);

        juce::PathStrokeType (width).createStrokedPath (outline, line);
        g.setColour (dimmed (colour, alpha));
        g.fillPath (outline);
    };

    Points input, output;
    const auto inputCount = place (telemetry.inputSpectrumDb, input);
    segment (input, inputCount, false, 0.65f, gb.getX(), gb.getRight(), c.light ? c.valueText : Colour (0xff7e98a8), 0.22f);

    const auto outputCount = place (telemetry.outputSpectrumDb, output);
    const auto band = [&] (float from, float to, Colour colour) { segment (output, outputCount, true, 1.15f, from, to, colour, 0.62f); };
    const auto layout = params.bandLayout;

    if (layout == 1 || layout == 2)
    {
        const auto x1 = firstSplitX();
        // With two bands x2 equals x1, so the high band begins right at the split and no mid
        // segment is drawn.
        const auto x2 = layout == 2 ? secondSplitX() : x1;
        band (gb.getX(), x1, bandColours[0]);

        if (layout == 2)
            band (x1, x2, bandColours[1]);

        band (x2, gb.getRight(), bandColours[2]);
    }
    else
    {
        band (gb.getX(), gb.getRight(), c.accent);
    }
}

// Layers the graph's band view: lanes at the back, then frequency ticks when expanded, crossover
// markers, trim columns and last the frame. Everything except the frame is placed from x1 and x2
// or the frequency scale.
void DynamicsVisualizer::drawBandSplits (juce::Graphics& g, const Colours& c, juce::Rectangle<float> gb) const
{
    const auto layout = params.bandLayout;

    // The view can already be multiband because the telemetry says so while params.bandLayout is
    // still 0; nothing is drawn until the layout is 1 or 2.
    if (! isMultibandView() || (layout != 1 && layout != 2) || gb.getWidth() <= 0.0f || gb.getHeight() <= 0.0f)
        return;

    const auto e = expanded, three = layout == 2;
    const auto x1 = firstSplitX(), x2 = three ? secondSplitX() : gb.getRight();
    const auto region = [&gb] (float from, float to) { return RF (from, gb.getY(), juce::jmax (0.0f, to - from), gb.getHeight()); };
    // The floor of 0.04 keeps a silent band's lane faintly visible. The index is low, mid, high as
    // in bandColours, so two bands read entries 0 and 2.
    const auto level = [this] (int band) { return limit (0.04f, 1.0f, telemetry.bandLevel[(size_t) band]); };

    drawBandLane (g, region (gb.getX(), x1), bandColours[0], level (0), params.lowTrimDb);

    if (three)
    {
        drawBandLane (g, region (x1, x2), bandColours[1], level (1), params.midTrimDb);
        drawBandLane (g, region (x2, gb.getRight()), bandColours[2], level (2), params.highTrimDb);
    }
    else
    {
        drawBandLane (g, region (x1, gb.getRight()), bandColours[2], level (2), params.highTrimDb);
    }

    if (e)
    {
        // The lines first, as one path, then their labels (a label lies between two lines,
        // dozens of pixels from either neighbour).
        constexpr int ticks[] { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
        std::array<juce::Line<float>, std::size (ticks)> lines;

        for (size_t i = 0; i < lines.size(); ++i)
        {
            const auto x = frequencyX ((float) ticks[i]);
            lines[i] = { x, gb.getY(), x, gb.getBottom() };
        }

        g.setColour (dimmed (c.gridMinor, 0x57 / 255.0f));
        drawLines (g, lines.data(), lines.size(), 0.55f);

        for (size_t i = 0; i < lines.size(); ++i)
            drawOrbitronText (g, tickLabel (ticks[i]), { lines[i].getStartX() - 18.0f, gb.getBottom() - 14.0f, 36.0f, 11.0f },
                              juce::Justification::centred, dimmed (c.light ? c.valueText : Colour (0xff7e98a8), 0xa3 / 255.0f), 7.0f,
                              false);
    }

    drawSplitMarker (g, c, x1, three ? "LOW / MID" : "SPLIT", formatFrequencyLabel (firstSplitFrequency()), bandColours[0],
                     activeTarget == DragTarget::LowSplit);

    if (three)
        drawSplitMarker (g, c, x2, "MID / HIGH", formatFrequencyLabel (params.highCrossoverHz), bandColours[2],
                         activeTarget == DragTarget::HighSplit);

    const auto gain = [this] (int band) { return telemetry.bandGainDb[(size_t) band]; };
    drawBandTrimColumn (g, region (gb.getX(), x1), "LOW", params.lowTrimDb, gain (0), bandColours[0], DragTarget::LowTrim);

    if (three)
    {
        drawBandTrimColumn (g, region (x1, x2), "MID", params.midTrimDb, gain (1), bandColours[1], DragTarget::MidTrim);
        drawBandTrimColumn (g, region (x2, gb.getRight()), "HIGH", params.highTrimDb, gain (2), bandColours[2], DragTarget::HighTrim);
    }
    else
    {
        drawBandTrimColumn (g, region (x1, gb.getRight()), "HIGH", params.highTrimDb, gain (2), bandColours[2], DragTarget::HighTrim);
    }

    // The frame is pushed outwards by 2 or 1.4 pixels so that its stroke surrounds the graph
    // instead of covering its edge.
    g.setColour (dimmed (c.accent, e ? 0.22f : 0.16f));
    g.drawRoundedRectangle (gb.expanded (e ? 2.0f : 1.4f), e ? 5.0f : 3.0f, e ? 1.1f : 0.8f);
}

void DynamicsVisualizer::drawBandLane (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float activity, float trimDb) const
{
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto a = activity;
    // One number serves as extra opacity and as a lift of the wave in parts of the lane's height:
    // trim -12 dB gives -0.025, 0 dB gives 0.0075, +12 dB gives 0.04. The gradient takes just its
    // positive part, while the wave also sinks for negative values.
    const auto h = (limit (-12.0f, 12.0f, trimDb) + 12.0f) * 0.065f / 24.0f - 0.025f;
    g.setGradientFill (juce::ColourGradient (dimmed (colour, 0.065f * a + 0.035f + juce::jmax (h, 0.0f)), r.getTopLeft(),
                                             dimmed (colour, 0.115f * a + 0.09f), r.getBottomLeft(), false));
    g.fillRect (r);

    const auto n = expanded ? 26 : 12;
    // The wave's rest line rises with activity, from 18% of the height above the floor at 0 to 46%
    // at 1.
    const auto base = r.getBottom() - (0.28f * a + 0.18f) * r.getHeight();
    juce::Path wave;
    wave.startNewSubPath (r.getX(), r.getBottom());

    for (int i = 0; i <= n; ++i)
    {
        const auto t = (float) i / (float) n;
        // In a lane 200 pixels high with activity 0.5 and no trim, the line lies 64 + 1.5 pixels
        // above the floor and the sine moves it by up to 3 pixels either way.
        const auto y = base + std::sin (juce::MathConstants<float>::twoPi * 1.7f * t) * 0.03f * a * r.getHeight() - h * r.getHeight();
        wave.lineTo (r.getX() + r.getWidth() * t, limit (r.getY() + 10.0f, r.getBottom() - 8.0f, y));
    }

    wave.lineTo (r.getRight(), r.getBottom());
    wave.closeSubPath();
    g.setColour (dimmed (colour, 0.06f * a + 0.05f));
    g.fillPath (wave);
    g.setColour (dimmed (colour, 0.2f * a + 0.16f));
    // The path is closed, so this stroke also runs down the lane's sides and along its floor,
    // which marks the band's borders.
    g.strokePath (wave, juce::PathStrokeType (expanded ? 0.75f : 0.55f));
}

// Takes x as already placed by the caller and reads the vertical extent from graphBounds. Dashed
// line and diamond stay exactly on x; the value pill alone may shift sideways.
void DynamicsVisualizer::drawSplitMarker (juce::Graphics& g, const Colours& c, float x, const juce::String& label, const juce::String& value,
                                          juce::Colour colour, bool hot) const
{
    const auto gb = graphBounds;
    const auto e = expanded;
    g.setColour (dimmed (colour, hot ? 0.95f : 0.62f));
    drawDashedLine (g, { x, gb.getY(), x, gb.getBottom() }, 6.0f, 4.0f, hot ? 1.55f : 1.0f);

    const auto k = e ? 8.0f : 5.8f;
    const juce::Point<float> centre { x, gb.getY() + 0.36f * gb.getHeight() };
    g.setColour (dimmed (colour, hot ? 0.34f : 0.2f));
    g.fillEllipse (RF (3.8f * k, 3.8f * k).withCentre (centre));

    juce::Path diamond;
    diamond.addQuadrilateral (centre.x, centre.y - k, centre.x + k, centre.y, centre.x, centre.y + k, centre.x - k, centre.y);
    g.setColour (dimmed (colour, hot ? 0.96f : 0.78f));
    g.fillPath (diamond);
    g.setColour (dimmed (white, 0x57 / 255.0f));
    g.strokePath (diamond, juce::PathStrokeType (0.75f));

    const auto w = e ? 78.0f : 50.0f, h = e ? 27.0f : 15.0f;
    // The pill's centre stays half a width inside the graph. In a graph from 0 to 300 with a 78
    // pixel pill, a marker at x 20 gets its pill centred on 39, flush with the left edge.
    const RF pill { limit (gb.getX() + 0.5f * w, gb.getRight() - 0.5f * w, x) - 0.5f * w, gb.getY() + (e ? 20.0f : 10.0f) - 0.5f * h, w, h };
    g.setColour (dimmed (ink, 0xc7 / 255.0f));
    g.fillRoundedRectangle (pill, e ? 4.0f : 3.0f);
    g.setColour (dimmed (colour, hot ? 0.88f : 0.58f));
    g.drawRoundedRectangle (pill, e ? 4.0f : 3.0f, 0.8f);

    const auto valueColour = dimmed (c.valueText, c.valueText.getFloatAlpha());

    if (e)
    {
        const auto labelH = juce::jmin (h, 12.0f);
        drawOrbitronText (g, label, pill.withHeight (labelH), juce::Justification::centred, dimmed (colour, 1.0f), 7.0f, true);
        drawOrbitronText (g, value, pill.withTrimmedTop (labelH), juce::Justification::centred, valueColour, 8.0f, true);
    }
    else
    {
        drawOrbitronText (g, value, pill.reduced (2.0f, 0.0f), juce::Justification::centred, valueColour, 5.4f, true);
    }
}

void DynamicsVisualizer::drawBandTrimColumn (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, float trimDb,
                                             float gainChangeDb, juce::Colour colour, DragTarget target) const
{
    // A band squeezed under 16 pixels loses its column, since rail, knob and reduction bar would
    // crowd each other; its trim can still be read in the strip.
    if (r.getWidth() < 16.0f || r.getHeight() <= 0.0f)
        return;

    const auto e = expanded, hot = activeTarget == target;
    const auto cx = r.getCentreX();
    const auto ty = r.getY() + (e ? 18.0f : 10.0f), tb = r.getBottom() - (e ? 22.0f : 13.0f);

    g.setColour (dimmed (colour, hot ? 0.48f : 0.28f));
    g.drawLine (cx, tb, cx, ty, hot ? 1.25f : 0.8f);

    // Gain reduction arrives as a negative change: -9 dB fills half the bar, -18 dB or more
    // reduction fills it, and a boost gives 0 and so no bar.
    const auto a = limit (0.0f, 1.0f, -gainChangeDb / 18.0f);

    if (a > 0.01f)
    {
        const auto w = e ? 5.0f : 3.0f;
        g.setColour (dimmed (amber, 0.42f * a + 0.2f));
        // The bar hangs from the rail's top and grows downwards. jmax guards against a graph so
        // low that ty lies below tb.
        g.fillRoundedRectangle ({ cx + (e ? 12.0f : 7.0f) - 0.5f * w, ty, w, juce::jmax (0.0f, (tb - ty) * a) }, 2.0f);
    }

    const auto radius = e ? 5.4f : 4.0f;
    // -12 dB sits at tb, 0 dB halfway and +12 dB at ty. With ty 20 and tb 120, a trim of +6 dB
    // lands at 120 - 100 * 18 / 24 = 45. A larger trim stops at the rail's end.
    const juce::Point<float> knob { cx, tb + (ty - tb) * (limit (-12.0f, 12.0f, trimDb) + 12.0f) / 24.0f };
    const auto face = RF (2.0f * radius, 2.0f * radius).withCentre (knob);
    g.setColour (dimmed (colour, hot ? 0.38f : 0.22f));
    g.fillEllipse (RF (3.8f * radius, 3.8f * radius).withCentre (knob));
    g.setColour (dimmed (colour, hot ? 1.0f : 0xd6 / 255.0f));
    g.fillEllipse (face);
    g.setColour (dimmed (white, 0x47 / 255.0f));
    g.drawEllipse (face, 0.7f);

    const auto pill = RF (e ? 62.0f : 36.0f, e ? 14.0f : 9.0f).withCentre ({ cx, r.getBottom() - (e ? 8.0f : 5.0f) });
    g.setColour (dimmed (ink, 0x9e / 255.0f));
    g.fillRoundedRectangle (pill, e ? 3.0f : 2.0f);
    drawOrbitronText (g, e ? label + " " + juce::String (trimDb, 1) : label, pill.reduced (1.0f, 0.0f), juce::Justification::centred,
                      dimmed (colour, 0xf2 / 255.0f), e ? 7.0f : 5.0f, true);
}

void DynamicsVisualizer::drawMultibandStrip (juce::Graphics& g, const Colours& c, juce::Rectangle<float> s) const
{
    const auto layout = params.bandLayout;

    if ((layout != 1 && layout != 2) || s.getWidth() <= 0.0f || s.getHeight() <= 0.0f)
        return;

    const auto e = expanded, three = layout == 2;
    const auto panel = chamferedPath (s.reduced (e ? 11.0f : 6.0f, e ? 4.0f : 2.0f), e ? 7.0f : 4.0f);
    g.setColour (dimmed (ink, 0xe0 / 255.0f));
    g.fillPath (panel);
    g.setColour (dimmed (c.panelOutline, 0xad / 255.0f));
    g.strokePath (panel, juce::PathStrokeType (0.85f));

    const auto percent = juce::String (juce::roundToInt (params.balance * 100.0f)) + "%";
    // Comparing the same target as the graph's handles lights a cell together with its marker or
    // trim column.
    const auto cell = [&] (int index, const juce::String& label, const juce::String& value, Colour colour, DragTarget target) {
        drawMultibandCell (g, c, multibandCellBounds (index), label, value, colour, activeTarget == target);
    };

    cell (0, "UP/DN", percent, violet, DragTarget::Balance);
    cell (1, three ? "LOW/MID" : "SPLIT", formatFrequencyShort (firstSplitFrequency()), bandColours[0], DragTarget::LowSplit);

    // Cell 2 belongs to the second crossover. Two bands leave it undrawn and the trims still start
    // at cell 3.
    if (three)
        cell (2, "MID/HIGH", formatFrequencyShort (params.highCrossoverHz), bandColours[2], DragTarget::HighSplit);

    cell (3, "LOW", formatSignedTenths (params.lowTrimDb), bandColours[0], DragTarget::LowTrim);

    if (three)
    {
        cell (4, "MID", formatSignedTenths (params.midTrimDb), bandColours[1], DragTarget::MidTrim);
        cell (5, "HIGH", formatSignedTenths (params.highTrimDb), bandColours[2], DragTarget::HighTrim);
    }
    else
    {
        // With two bands the high trim moves up into cell 4, the place of the mid trim in three,
        // and cell 5 stays undrawn. Hit testing has to follow the same assignment.
        cell (4, "HIGH", formatSignedTenths (params.highTrimDb), bandColours[2], DragTarget::HighTrim);
    }
}

void DynamicsVisualizer::drawMultibandCell (juce::Graphics& g, const Colours& c, juce::Rectangle<float> r, const juce::String& label,
                                            const juce::String& value, juce::Colour colour, bool hot) const
{
    // multibandCellBounds returns an empty rectangle when there is no strip, and such a cell ends
    // here.
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto e = expanded;
    const auto path = chamferedPath (r, e ? 5.0f : 3.0f);
    g.setColour (dimmed (ink, hot ? 0.96f : 0.9f));
    g.fillPath (path);
    g.setColour (dimmed (colour, hot ? 0.3f : 0.18f));
    // The band colour goes on as a thin tint over the nearly opaque ink, so the cell stays dark
    // enough for its text while still showing its band.
    g.fillPath (path);
    g.setColour (dimmed (colour, hot ? 0.88f : 0.58f));
    g.strokePath (path, juce::PathStrokeType (hot ? 1.15f : 0.8f));

    const auto text = r.reduced (2.0f, 0.0f);
    // The label takes its height first and the value gets the rest, so in a cell no higher than 13
    // pixels (8 when compact) nothing remains for the value.
    const auto labelH = juce::jmin (r.getHeight(), e ? 13.0f : 8.0f);
    drawOrbitronText (g, label, text.withHeight (labelH), juce::Justification::centred, dimmed (colour.brighter (0.18f), 1.0f),
                      e ? 7.2f : 5.0f, true);
    drawOrbitronText (g, value, text.withTrimmedTop (labelH), juce::Justification::centred, dimmed (c.valueText, 0xf5 / 255.0f),
                      e ? 8.2f : 5.5f, true);
}
} // namespace Rorizoroz
