/*
 * Draws the filter page's response graph and prepares the paths it is drawn from. The rebuild
 * methods pass sampled dB values through buildCurvePath, which fits a cubic and stores the result
 * in pixels; paint later strokes those stored paths, so new values show up after a rebuild
 * followed by a repaint. Response curves go through a cached layer whose key contains
 * curvePathsVersion, and the methods here that change those paths raise it. The analyzer trace and
 * its history are stroked directly on each paint and need no version. Nodes, tooltip and analyzer
 * button are painted last, outside the plot's clip.
 */
#include "AdvancedFilterGraph.h"

#include "FilterPagePainters.h"
#include "Parameters/ParameterValueText.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
// Wanted horizontal distance in pixels between path points, per kind of curve. A larger value
// gives fewer line segments; buildCurvePath rounds the segment count up and limits it, so the real
// spacing can differ.
constexpr float curveStep = 2.05f, analyzerStep = 2.4f, historyStep = 2.75f;

/** Slopes of the shape-preserving piecewise cubic for equally spaced points (PCHIP). */
float endSlope (float d0, float d1) noexcept
{
    // Three-point estimate that leans on the nearest difference d0 and corrects it by the next
    // one, d1.
    auto m = (3.0f * d0 - d1) * 0.5f;

    // An end slope pointing against the first interval would make the curve overshoot the end
    // point, so it becomes flat: d0 = 1, d1 = 5 gives -1, hence 0. If the data turns around, the
    // slope is held to three times d0: d0 = 1, d1 = -4 gives 3.5, hence 3.
    if (m * d0 <= 0.0f)
        m = 0.0f;
    else if (d0 * d1 < 0.0f && std::abs (m) > std::abs (3.0f * d0))
        m = 3.0f * d0;

    return m;
}
} // namespace

namespace
{
using namespace FilterPageColours;

// Frequencies that get a faint line and no text.
constexpr float unlabelledLinesHz[] = { 30, 40, 60, 70, 80, 90, 300, 400, 600, 700, 800, 900,
                                        3000, 4000, 6000, 7000, 8000, 9000, 14000, 18000 };
// Frequencies that get a line and a label. frequencyLabel cuts fractions off, so entries from 1000
// up should be whole thousands.
constexpr float labelledLinesHz[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
// Levels in response dB, placed with yForResponseDb. The analyzer uses its own scale,
// yForAnalyzerDb, so these labels do not measure the analyzer trace.
constexpr float levelLinesDb[] = { 24, 12, 0, -12, -24, -36, -48, -60 };

// A share of 0 keeps c and a share of 1 gives the hex colour. The hex value is ARGB, so it needs
// its leading ff to stay opaque.
juce::Colour mix (juce::Colour c, juce::uint32 hex, float share)
{
    return c.interpolatedWith (juce::Colour (hex), share);
}

juce::String frequencyLabel (float hz)
{
    // 500 becomes "500" and 2000 becomes "2k"; 1500 would be cut to "1k".
    return hz < 1000.0f ? juce::String ((int) hz) : juce::String ((int) (hz / 1000.0f)) + "k";
}

juce::String levelLabel (float db)
{
    if (db == 0.0f)
        return "0 dB";

    // The plus sign is added by hand, while the minus comes with the number: 12 gives "+12" and
    // -24 gives "-24".
    return (db > 0.0f ? "+" : "") + juce::String ((int) db);
}

juce::PathStrokeType roundStroke (float width)
{
    // Curved joints and round caps suit the smooth response curves, whose wide halo strokes would
    // otherwise show corners.
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

juce::PathStrokeType traceStroke (float width)
{
    // Bevelled joints cut corners off, so the sharp peaks of an analyzer trace do not grow spikes,
    // and butt caps end flush with the path.
    return { width, juce::PathStrokeType::beveled, juce::PathStrokeType::butt };
}
} // namespace

//==============================================================================
juce::ColourGradient AdvancedFilterGraph::makeAnalyzerGradient (const SkinColourScheme& s, juce::Rectangle<float> area, float x)
{
    // Both end points share one y, which makes the gradient purely horizontal: a colour belongs to
    // a position across the plot, whatever the level there.
    juce::ColourGradient gradient (juce::Colours::transparentBlack, area.getX(), area.getCentreY(), juce::Colours::transparentBlack,
                                   area.getRight(), area.getCentreY(), false);
    // Drops the two transparent stops given to the constructor, leaving just the stops added
    // below.
    gradient.clearColours();
    const auto shared = accentShared (s), a = accentA (s), b = accentB (s);
    // x is the overall opacity and scales each stop. The stops have their own weights as well,
    // rising from 0.64 at the left edge to 1 at 0.57 and easing to 0.88 at the right.
    gradient.addColour (0.0, mix (shared, 0xffdc6740, 0.52f).withMultipliedAlpha (0.64f * x));
    gradient.addColour (0.085, mix (shared, 0xfff09b2f, 0.28f).withMultipliedAlpha (0.72f * x));
    gradient.addColour (0.19, mix (shared, 0xffe4c94b, 0.46f).withMultipliedAlpha (0.82f * x));
    gradient.addColour (0.36, juce::Colour (0xff6bc45b).withMultipliedAlpha (0.86f * x));
    gradient.addColour (0.57, mix (a, 0xff35d2cf, 0.34f).withMultipliedAlpha (x));
    gradient.addColour (0.76, mix (a, 0xff568dff, 0.54f).withMultipliedAlpha (0.98f * x));
    gradient.addColour (0.9, mix (b, 0xff8a72e8, 0.38f).withMultipliedAlpha (0.93f * x));
    gradient.addColour (1.0, mix (b, 0xff8a72e8, 0.38f).withMultipliedAlpha (0.88f * x));
    return gradient;
}

AdvancedFilterGraph::HistoryStroke AdvancedFilterGraph::historyStroke (int entry, int count) noexcept
{
    // Runs from 0 for the first entry to 1 for the last. Fewer than two entries give 0, which
    // avoids dividing by zero.
    const auto t = count < 2 ? 0.0f : (float) entry / (float) (count - 1);
    const auto u = 1.0f - t;
    // The first value fades with the square of u, from 0.086 to 0.012, while the second shrinks
    // evenly from 0.84 to 0.52. With five entries, entry 2 has u = 0.5 and gets 0.0305 and 0.68.
    return { u * u * 0.074f + 0.012f, 0.52f + 0.32f * u };
}

juce::Rectangle<float> AdvancedFilterGraph::tooltipBounds (juce::Point<float> anchor, bool dragged) const noexcept
{
    const auto right = plotLeft + getPlotWidth(), bottom = plotTop + getPlotHeight();
    // The taller box makes room for the resonance line, which paintTooltip draws from 28 to 41
    // pixels below the top and only while dragging.
    const auto height = dragged ? 44.0f : 30.0f;
    // The box goes right of the anchor if 150 pixels are free there, or if that side has at least
    // as much room as the left. Otherwise it goes left, where 145 is the box width of 132 plus the
    // same gap of 13.
    auto x = (right - anchor.x >= 150.0f || right - anchor.x >= anchor.x - plotLeft) ? anchor.x + 13.0f : anchor.x - 145.0f;
    // Testing the left limit first lets it win when the plot is too narrow to satisfy both limits.
    // The right limit leaves 3 pixels beside the 132 wide box.
    x = x < 51.0f ? 51.0f : std::min (x, right - 135.0f);
    // Centred on the anchor, then kept inside the plot in the same way, with the top limit winning
    // in a very low plot.
    const auto y = anchor.y - height / 2.0f < 29.0f ? 29.0f : std::min (anchor.y - height / 2.0f, bottom - height - 3.0f);
    return { x, y, 132.0f, height };
}

juce::String AdvancedFilterGraph::tooltipValueText (int node) const
{
    const auto frequency = [this] (ParameterSlot slot) { return formatFrequencyValue (plainValue (slot, highestHz), false); };

    // Without the link each node shows its own cutoff. With it, node A sets the master frequency
    // and B's cutoff parameter is read as a distance in semitones.
    if (! isLinkOn())
        return "CUTOFF  " + frequency (node == nodeA ? cutoffA : cutoffB);

    if (node == nodeA)
        return "MASTER  " + frequency (cutoffA);

    // Position of B's cutoff on a logarithmic scale spanning three decades above lowestHz. The
    // inner maximum keeps zero or negative values away from the logarithm. Ten times lowestHz
    // gives p = 1/3, which reads as a spread of 20.0 st or an offset of -16.0 st.
    const auto p = juce::jlimit (0.0f, 1.0f, std::log10 (std::max (plainValue (cutoffB, highestHz), lowestHz) / lowestHz) / 3.0f);

    if (isLinkedBandNode (node))
        return "SPREAD  " + juce::String (60.0f * p, 1) + " st";

    // Maps 0..1 to -48..+48 semitones, so the middle of the scale means no offset.
    const auto offset = 96.0f * p - 48.0f;
    // The threshold matches the rounding to one decimal: 0.04 prints as "0.0" and must not get a
    // plus sign.
    return "OFFSET  " + juce::String (offset > 0.05f ? "+" : "") + juce::String (offset, 1) + " st";
}

juce::String AdvancedFilterGraph::tooltipCaption (int node) const
{
    // Tested before the filter type, because a linked band node gets this caption whatever type it
    // has.
    if (isLinkedBandNode (node))
        return "SHARED RESONANCE";

    const auto type = filterTypeOfNode (node);
    // Matters for type 9 alone, where the character picks the mode and with it the meaning of the
    // resonance control. A value outside 0..3 falls through to the general caption.
    const auto character = (int) std::lround (plainValue (node == nodeA ? characterA : characterB, 0.0f));

    // The type numbers line up with AdvancedFilterPanel::makeFilterCaptions, where 7 and 10 also
    // read FEEDBACK and 8 reads MORPH. A new type with its own resonance caption needs an entry in
    // both.
    switch (type)
    {
        case 7:
        case 10: return "FEEDBACK";
        case 8: return "MORPH";
        case 6: return "FORMANT Q";
        case 9:
            switch (character)
            {
                case 0: return "FORMANT Q";
                case 1: return "MORPH/Q";
                case 2: return "Q/TONE";
                case 3: return "SCREAM FREQ";
                default: break;
            }
            break;
        default: break;
    }

    return "RESONANCE";
}

//==============================================================================
void AdvancedFilterGraph::paintBackground (juce::Graphics& g, const SkinColourScheme& s) const
{
    const auto h = (float) getHeight();
    const auto plot = getPlotArea();
    const auto right = plot.getRight(), bottom = plot.getBottom();

    // Background and plot shading.
    g.setGradientFill (juce::ColourGradient::vertical (graphBackgroundTop (s), 0.0f, graphBackgroundBottom (s), h));
    g.fillAll();
    // The shade's own colour at zero opacity. Fading to it rather than to transparent black keeps
    // the gradients from shifting in hue.
    const auto clear = plotShade (s, 0.0f);
    g.setColour (plotShade (s, 0.11f));
    g.fillRect (plot);
    // Radial, from the centre to the bottom right corner, so the corners get the full shade and
    // the middles of the edges less.
    g.setGradientFill (juce::ColourGradient (clear, plot.getCentreX(), plot.getCentreY(), plotShade (s, 0.4f), right, bottom, true));
    g.fillRect (plot);
    g.setGradientFill (juce::ColourGradient::vertical (plotShade (s, 0.34f), plotTop, clear, plotTop + 30.0f));
    g.fillRect (plot);
    g.setGradientFill (juce::ColourGradient::vertical (clear, bottom - 38.0f, plotShade (s, 0.29f), bottom));
    g.fillRect (plot);
    {
        // Shaded at both edges and clear between 18% and 82% of the width.
        juce::ColourGradient sides (plotShade (s, 0.16f), plot.getX(), 0.0f, plotShade (s, 0.16f), right, 0.0f, false);
        sides.addColour (0.18, clear);
        sides.addColour (0.82, clear);
        g.setGradientFill (sides);
        g.fillRect (plot);
    }
    // A faint glow centred 62% across and 8 pixels above the middle, fading out towards the bottom
    // right corner.
    g.setGradientFill (juce::ColourGradient (accentA (s).withAlpha (0.015f), plotLeft + 0.62f * plot.getWidth(),
                                             plotTop + plot.getHeight() / 2.0f - 8.0f, juce::Colours::transparentBlack, right, bottom, true));
    g.fillRect (plot);

    // Grid and labels.
    g.setColour (graphMinorGrid (s).withAlpha (0.046f));
    for (auto hz : unlabelledLinesHz)
        g.drawLine (xForFrequency (hz), plotTop, xForFrequency (hz), bottom, 0.72f);

    g.setFont (makePanelFont (9.0f, 0));

    for (auto hz : labelledLinesHz)
    {
        // Powers of ten get a stronger and slightly thicker line. The exact comparison works
        // because the values come straight from the table.
        const auto major = hz == 100.0f || hz == 1000.0f || hz == 10000.0f;
        const auto x = xForFrequency (hz);
        g.setColour (graphGrid (s).withAlpha (major ? 0.155f : 0.095f));
        g.drawLine (x, plotTop, x, bottom, major ? 0.92f : 0.72f);
        g.setColour (textMuted (s).withAlpha (0.68f));
        // The box is 36 wide and starts 18 left of the line, which centres the text on it.
        // Rounding x puts the text on whole pixels while the line keeps its exact place.
        g.drawText (frequencyLabel (hz), juce::Rectangle<float> ((float) juce::roundToInt (x) - 18.0f, bottom + 5.0f, 36.0f, 13.0f),
                    juce::Justification::centred, false);
    }

    g.setFont (makePanelFont (minimumTextHeight, 0));

    for (auto db : levelLinesDb)
    {
        const auto y = yForResponseDb (db);
        const auto zero = db == 0.0f;
        g.setColour (zero ? graphZeroLine (s).withAlpha (0.34f) : graphGrid (s).withAlpha (0.085f));
        g.drawLine (plotLeft, y, right, y, zero ? 0.95f : 0.7f);
        g.setColour (textMuted (s).withAlpha (zero ? 0.76f : 0.62f));
        // Right-aligned so the numbers end at x = 43, and 14 high from 7 above the line, so they
        // are centred on it.
        g.drawText (levelLabel (db), juce::Rectangle<float> (6.0f, (float) juce::roundToInt (y) - 7.0f, 37.0f, 14.0f),
                    juce::Justification::centredRight, false);
    }
}

// Paints from back to front: background, analyzer, response curves, frame, nodes, tooltip and
// button. Reordering the calls changes what covers what.
void AdvancedFilterGraph::paint (juce::Graphics& g)
{
    const auto& s = findSkinColourScheme (*this);
    const auto w = (float) getWidth();
    const auto plot = getPlotArea();
    const auto right = plot.getRight(), bottom = plot.getBottom();

    // The background, shading, grid and labels change only with the size, the scale and the
    // skin; the curves only when their paths change: each is a layer drawn once per change.
    const auto width = getWidth(), height = getHeight();
    // The key holds just the skin, as the size is passed separately. Anything new that
    // paintBackground reads has to enter the key, or the layer keeps its old picture.
    backgroundLayer.draw (g, width, height, CachedLayerImage::Key().add (s.console).get(),
                          [&] (juce::Graphics& layer) { paintBackground (layer, s); });

    {
        // The saved state ends with this block and lifts the clip again, so that nodes and tooltip
        // may reach over the plot's edge.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (plot.toNearestInt());

        // Skips the curves when the area being repainted lies wholly outside the plot, for
        // instance on the button.
        if (! g.getClipBounds().isEmpty())
        {
            if (analyzerCaptureRequested && ! analyzerPath.isEmpty())
                paintAnalyzer (g, s);

            // Modulated curves replace the base curves once their values are ready; until then the
            // base curves stay visible.
            const auto modulated = modulationLayerInUse && modulationShownReady;
            // Switching between the two path sets does not raise the version, so the choice itself
            // has to be in the key.
            const auto key = CachedLayerImage::Key().add (curvePathsVersion).add (modulated).add (s.console).get();
            curveLayer.draw (g, width, height, key, [&] (juce::Graphics& layer) {
                // The layer has its own graphics context, which the clip set above does not reach,
                // so the curves are clipped again here.
                layer.reduceClipRegion (plot.toNearestInt());
                const auto& paths = modulated ? modulationPaths : basePaths;
                // A, B, then the combined curve, which comes last to lie on top and has the widest
                // stroke. The indices follow the order in buildCurvePaths.
                paintResponseCurve (layer, paths[0], accentA (s), 0.043f, 0.995f, 1.22f);
                paintResponseCurve (layer, paths[1], accentB (s), 0.039f, 0.985f, 1.2f);
                paintResponseCurve (layer, paths[2], accentShared (s), 0.028f, 1.0f, 1.62f);
            });
        }
    }

    // Plot frame.
    g.setColour (s.isLightScheme() ? border (s) : juce::Colours::black.withAlpha (0.62f));
    // Left and top are fixed numbers while the size follows the plot. A change to plotLeft or
    // plotTop has to be carried over here and to the two edge lines below.
    g.drawRect (juce::Rectangle<float> (47.25f, 25.25f, plot.getWidth() + 1.5f, plot.getHeight() + 1.5f), 1.25f);
    g.setColour (separator (s).withAlpha ((juce::uint8) 76));
    g.drawRect (plot, 0.85f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
    g.drawLine (49.0f, 26.65f, right - 1.0f, 26.65f, 0.65f);
    g.setColour (plotShade (s, 87.0f / 255.0f));
    g.drawLine (49.0f, bottom - 0.55f, right - 1.0f, bottom - 0.55f, 0.75f);

    // The same flag gates the base curves in rebuildBasePaths. Node B is painted second and covers
    // A where they meet.
    if (baseHasTarget)
    {
        paintNode (g, s, nodeA);
        paintNode (g, s, nodeB);
    }

    // An opacity of 0.004 is about one step of an 8-bit channel, so a tooltip fainter than that
    // would not be visible.
    if (haloNode != noNode && haloAlpha > 0.004f && haloValid)
        paintTooltip (g, s);

    // "LIVE ANALYZER".
    const auto button = getAnalyzerButtonArea().toFloat();
    g.setColour (analyzerButtonFill (s));
    g.fillRoundedRectangle (button, 3.0f);
    g.setColour (analyzerEnabled ? accentA (s).withAlpha (0.52f) : border (s).withAlpha (0.32f));
    // Placed from the right edge, so the outline, text and lamp keep together as the width
    // changes.
    g.drawRoundedRectangle (w - 131.5f, 5.5f, 106.0f, 16.0f, 3.0f, 0.85f);
    g.setColour (analyzerButtonText (s, analyzerEnabled));
    g.setFont (makePanelFont (minimumTextHeight, 1));
    g.drawText ("LIVE ANALYZER", juce::Rectangle<float> (w - 132.0f, 5.0f, 85.0f, 17.0f), juce::Justification::centred, false);
    g.setColour (analyzerEnabled ? accentA (s).withAlpha ((juce::uint8) 209) : textMuted (s).withAlpha ((juce::uint8) 82));
    g.fillEllipse (w - 39.0f, 11.0f, 5.0f, 5.0f);
}

void AdvancedFilterGraph::paintAnalyzer (juce::Graphics& g, const SkinColourScheme& s) const
{
    const auto plot = getPlotArea();
    // The fills need a closed shape down to the plot's bottom, but closing the original would make
    // its strokes run along the sides and bottom too. Hence the copy.
    auto closed = analyzerPath;
    closed.lineTo (plot.getRight(), plot.getBottom());
    closed.lineTo (plot.getX(), plot.getBottom());
    closed.closeSubPath();

    const auto count = analyzerTrace.getHistoryCount();

    // Runs backwards so that entry 0, the strongest, ends up on top.
    for (int entry = count - 1; entry >= 0; --entry)
    {
        const auto& path = analyzerHistoryPaths[(size_t) entry];

        // Entry 0 gets an extra wide, very faint stroke beneath its normal one.
        if (entry == 0)
        {
            g.setGradientFill (makeAnalyzerGradient (s, plot, 0.026f));
            g.strokePath (path, traceStroke (2.7f));
        }

        const auto stroke = historyStroke (entry, count);
        g.setGradientFill (makeAnalyzerGradient (s, plot, stroke.alpha));
        g.strokePath (path, traceStroke (stroke.width));
    }

    g.setGradientFill (makeAnalyzerGradient (s, plot, 0.205f));
    g.fillPath (closed);
    // A white sheen that begins to fade at the 0 dB line of the response scale; above that line it
    // keeps its starting strength.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha ((juce::uint8) 10), yForResponseDb (0.0f),
                                                       juce::Colours::white.withAlpha (0.0f), plot.getBottom()));
    g.fillPath (closed);

    // Wide and faint first, narrow and strong last: the overlapping strokes build a glow around a
    // bright line.
    for (const auto& [alpha, width] : { std::pair { 0.112f, 4.55f }, std::pair { 0.345f, 1.82f }, std::pair { 0.94f, 0.9f } })
    {
        g.setGradientFill (makeAnalyzerGradient (s, plot, alpha));
        g.strokePath (analyzerPath, traceStroke (width));
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 87));
    g.strokePath (analyzerPath, traceStroke (0.36f));
}

void AdvancedFilterGraph::paintResponseCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float fillAlpha,
                                              float strokeAlpha, float width) const
{
    // Closing an empty path would still add the two bottom corners, so a curve with no data has to
    // stop here.
    if (path.isEmpty())
        return;

    const auto plot = getPlotArea();
    auto closed = path;
    closed.lineTo (plot.getRight(), plot.getBottom());
    closed.lineTo (plot.getX(), plot.getBottom());
    closed.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (fillAlpha), plot.getCentreX(), plotTop, colour.withAlpha (0.0f),
                                             plot.getCentreX(), plot.getBottom(), false));
    g.fillPath (closed);

    // Two halos, the line itself and a light core, each scaled by strokeAlpha so that the whole
    // curve dims together.
    g.setColour (colour.withAlpha (0.062f * strokeAlpha));
    g.strokePath (path, roundStroke (width + 3.05f));
    g.setColour (colour.withAlpha (0.235f * strokeAlpha));
    g.strokePath (path, roundStroke (width + 1.08f));
    g.setColour (colour.withAlpha (strokeAlpha));
    g.strokePath (path, roundStroke (width));
    g.setColour (colour.interpolatedWith (juce::Colours::white, 0.42f).withAlpha (0.58f * strokeAlpha));
    // The core is 31% of the line but at least 0.4 wide: 1.62 gives about 0.5, while 1.22 would
    // give 0.38 and is raised to 0.4.
    g.strokePath (path, roundStroke (std::max (0.31f * width, 0.4f)));
}

void AdvancedFilterGraph::paintNode (juce::Graphics& g, const SkinColourScheme& s, int node) const
{
    const auto p = nodePosition (node);
    const auto c = node == nodeA ? accentA (s) : accentB (s);
    const auto dragged = node == dragNode;
    // Dragging counts as lit even when the pointer is no longer over the node.
    const auto lit = dragged || node == hoverNode;
    const auto circle = [&p] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (p); };

    if (lit)
    {
        g.setColour (c.withAlpha (dragged ? 0.125f : 0.076f));
        g.fillEllipse (circle (24.0f));
        g.setColour (c.withAlpha (dragged ? 0.5f : 0.3f));
        g.drawEllipse (circle (16.0f), dragged ? 1.25f : 0.9f);
    }

    // The dark disc goes down first, to set the coloured dot and ring apart from the curves
    // underneath.
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillEllipse (circle (10.8f));
    g.setColour (c.withAlpha (0.92f));
    g.fillEllipse (circle (5.8f));
    g.setColour (c.withAlpha (0.72f));
    g.drawEllipse (circle (10.2f), 0.82f);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.16f : 0.08f));
    g.fillEllipse (p.x - 1.0f, p.y - 2.05f, 1.55f, 1.55f);
}

void AdvancedFilterGraph::paintTooltip (juce::Graphics& g, const SkinColourScheme& s) const
{
    // Multiplied into each opacity below, so the tooltip fades in and out as one piece.
    const auto a = haloAlpha;
    // Decides both the box height and the third text line; the two must agree or the line would
    // hang below the box.
    const auto dragged = haloNode == dragNode;
    const auto c = haloNode == nodeA ? accentA (s) : accentB (s);
    const auto box = tooltipBounds (haloPosition, dragged);
    // Text starts on whole pixels, while the box keeps its fractional position and follows the
    // node smoothly.
    const auto x = (float) juce::roundToInt (box.getX()), y = (float) juce::roundToInt (box.getY());

    g.setColour (juce::Colours::black.withAlpha (0.2f * a));
    g.fillRoundedRectangle (box.translated (0.0f, 1.5f), 3.5f);
    g.setColour (juce::Colours::black.withAlpha (0.84f * a));
    g.fillRoundedRectangle (box, 3.5f);
    g.setColour (c.withAlpha (0.42f * a));
    // Half a pixel inside the box on each side, which is why the width is 131 and not 132.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, 131.0f, box.getHeight() - 1.0f, 3.5f, 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.045f * a));
    g.drawLine (box.getX() + 4.0f, box.getY() + 0.75f, box.getX() + 128.0f, box.getY() + 0.75f, 0.65f);

    g.setColour (c.withAlpha (0.96f * a));
    g.setFont (makePanelFont (9.6f, 1));
    g.drawText (haloNode == nodeA ? "FILTER A" : "FILTER B", juce::Rectangle<float> (x + 7.0f, y, 118.0f, std::min (box.getHeight(), 15.0f)),
                juce::Justification::centredLeft, false);
    g.setColour (textPrimary (s).withAlpha (0.92f * a));
    g.setFont (makePanelFont (10.0f, 1));
    g.drawText (tooltipValueText (haloNode), juce::Rectangle<float> (x + 7.0f, y + 15.0f, 118.0f, 14.0f), juce::Justification::centredLeft, false);

    if (dragged)
    {
        g.setColour (textLabel (s).withAlpha (0.8f * a));
        g.setFont (makePanelFont (9.3f, 1));
        g.drawText (tooltipCaption (haloNode) + "  " + resonanceValueText (haloNode),
                    juce::Rectangle<float> (x + 7.0f, y + 28.0f, 118.0f, 13.0f), juce::Justification::centredLeft, false);
    }
}

//==============================================================================
void AdvancedFilterGraph::buildCurvePath (const float* q, int n, juce::Path& path, juce::Rectangle<float> plot, float step,
                                          const std::function<float (float)>& y)
{
    // Cleared before the checks, so an early return leaves an empty path, which the painting code
    // skips.
    path.clear();

    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f || n < 2)
        return;

    // Slopes of the shape-preserving cubic through equally spaced points.
    constexpr int maximumPoints = ResponseResult::numPoints;
    // The slope array is sized for response curves but serves analyzer traces as well. An input
    // longer than numPoints asserts in debug builds and otherwise loses its last points.
    jassert (n <= maximumPoints);
    n = std::min (n, maximumPoints);
    std::array<float, maximumPoints> slope {};

    for (int i = 1; i < n - 1; ++i)
    {
        const auto before = q[i] - q[i - 1], after = q[i + 1] - q[i];
        // Harmonic mean of the neighbouring differences, so the smaller one dominates: 1 and 3
        // give 1.5. At a peak, a dip or a flat stretch the slope is 0, which prevents overshoot;
        // the same test rules out a zero divisor.
        slope[(size_t) i] = before * after <= 0.0f ? 0.0f : 2.0f * before * after / (before + after);
    }

    // Two points have a single difference, while endSlope needs two, so the curve is a straight
    // line.
    if (n == 2)
    {
        slope[0] = slope[1] = q[1] - q[0];
    }
    else
    {
        slope[0] = endSlope (q[1] - q[0], q[2] - q[1]);
        // Mirrors the left end: the difference nearest the end goes first.
        slope[(size_t) n - 1] = endSlope (q[n - 1] - q[n - 2], q[n - 2] - q[n - 3]);
    }

    const auto dx = plot.getWidth() / (float) (n - 1);
    // Segments per interval, from 1 to 6. With step 2.05, points 5 pixels apart get 3 segments;
    // points 20 apart would need 10 and are held to 6. The floor of 0.75 guards against a zero or
    // tiny step.
    const auto steps = juce::jlimit (1, 6, (int) std::ceil (dx / std::max (step, 0.75f)));
    const auto left = plot.getX();

    // A path stores each point as a marker and two coordinates, hence the factor of 3.
    path.preallocateSpace (3 * (1 + (n - 1) * steps));
    path.startNewSubPath (left, y (q[0]));

    for (int j = 0; j < n - 1; ++j)
    {
        const auto a = q[j], b = q[j + 1];
        const auto ma = slope[(size_t) j], mb = slope[(size_t) j + 1];
        const auto low = std::min (a, b), high = std::max (a, b);

        // Starts at 1 because the interval's first point was already added, by the previous
        // interval or by startNewSubPath.
        for (int s = 1; s <= steps; ++s)
        {
            const auto t = (float) s / (float) steps;
            const auto t2 = t * t, t3 = t2 * t;
            // Cubic Hermite formula with slopes per interval, so dx plays no part. For the values
            // 0, 1, 4 the slopes start 0 and 1.5, and the middle of the first interval comes to
            // 0.5 - 0.125 * 1.5 = 0.3125.
            const auto h = (t3 - 2.0f * t2 + t) * ma + (2.0f * t3 - 3.0f * t2 + 1.0f) * a + (3.0f * t2 - 2.0f * t3) * b
                           + (t3 - t2) * mb;
            // Limiting the value to its two neighbours removes any rounding overshoot. This is
            // done in dB, before y turns the level into a pixel position.
            path.lineTo (left + ((float) j + t) * dx, y (juce::jlimit (low, high, h)));
        }
    }
}

void AdvancedFilterGraph::buildCurvePaths (const ResponseResult& curves, bool ready, CurvePaths& paths)
{
    // Raised before the ready check, since emptying the paths changes the picture as well.
    ++curvePathsVersion;

    if (! ready)
    {
        for (auto& path : paths)
            path.clear();
        return;
    }

    const auto y = [this] (float db) { return yForResponseDb (db); };
    const auto plot = getPlotArea();
    buildCurvePath (curves.slotACurveDb.data(), ResponseResult::numPoints, paths[0], plot, curveStep, y);
    buildCurvePath (curves.slotBCurveDb.data(), ResponseResult::numPoints, paths[1], plot, curveStep, y);
    buildCurvePath (curves.combinedCurveDb.data(), ResponseResult::numPoints, paths[2], plot, curveStep, y);
}

void AdvancedFilterGraph::rebuildBasePaths()
{
    // Needs both a target and shown values; otherwise the base curves are emptied.
    buildCurvePaths (baseShown, baseHasTarget && baseHasShown, basePaths);
}

void AdvancedFilterGraph::rebuildModulationPaths()
{
    buildCurvePaths (modulationShown, modulationTargetReady && modulationShownReady, modulationPaths);
}

void AdvancedFilterGraph::clearModulationPaths()
{
    // The cached curve layer would keep showing the old curves if the version stayed the same.
    ++curvePathsVersion;

    for (auto& path : modulationPaths)
        path.clear();
}

void AdvancedFilterGraph::rebuildAnalyzerPath()
{
    analyzerPath.clear();

    // Leaves the path empty, which also makes paint skip the history strokes.
    if (! analyzerTrace.hasData())
        return;

    const auto y = [this] (float db) { return yForAnalyzerDb (db); };
    buildCurvePath (analyzerTrace.getLevels().data(), FilterAnalyzerTrace::numBands, analyzerPath, getPlotArea(), analyzerStep, y);
}

void AdvancedFilterGraph::rebuildAnalyzerHistoryPaths()
{
    const auto y = [this] (float db) { return yForAnalyzerDb (db); };
    // Without data the count is 0, so the loop below empties the whole history.
    const auto count = analyzerTrace.hasData() ? analyzerTrace.getHistoryCount() : 0;

    // Covers the full depth and not just the entries in use, so paths from a longer history do not
    // linger.
    for (int entry = 0; entry < FilterAnalyzerTrace::historyDepth; ++entry)
    {
        if (entry < count)
            buildCurvePath (analyzerTrace.getHistory (entry).data(), FilterAnalyzerTrace::numBands,
                            analyzerHistoryPaths[(size_t) entry], getPlotArea(), historyStep, y);
        else
            analyzerHistoryPaths[(size_t) entry].clear();
    }
}

const juce::Path& AdvancedFilterGraph::getAnalyzerHistoryPath (int entry) const noexcept
{
    // An index out of range gives the nearest entry: -1 returns entry 0.
    return analyzerHistoryPaths[(size_t) juce::jlimit (0, FilterAnalyzerTrace::historyDepth - 1, entry)];
}

void AdvancedFilterGraph::resized()
{
    // The paths hold pixel positions, so a new size makes all of them stale, whether or not the
    // values changed.
    rebuildBasePaths();
    rebuildModulationPaths();
    rebuildAnalyzerPath();
    rebuildAnalyzerHistoryPaths();
}
