/*
 * Paints the equaliser graph in layers, keeping the parts that change less often as pictures under
 * content keys. paint() first brings the curves up to date, then builds three keys, each extending
 * the one before: backdrop, input spectrum, whole picture. The matching layers nest the same way,
 * so the backdrop is drawn into the input layer and that into the picture, followed by the output
 * spectrum, target curve, glow, response curve and band handles. The bypass veil and the badges go
 * straight onto the component over the finished picture. A drawing step inside a layer may depend
 * only on values in that layer's key.
 */
#include "UI/FX/OrvaneEQGraph.h"

namespace Rorizoroz
{
using namespace OrvaneEQVisuals;

namespace
{
using Stroke = juce::PathStrokeType;

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

/** A spectrum of 128 levels (dB) as a path over the plot; non-finite levels at the bottom. */
juce::Path makeSpectrumPath (const std::array<float, ORVANE::DSP::OrvaneEQSpectrumFrame::numBands>& levels,
                             const OrvaneEQPlotGeometry& geometry)
{
    juce::Path path;
    const auto n = (int) levels.size();

    for (int i = 0; i < n; ++i)
    {
        const auto v = levels[(size_t) i];
        // Maps 26 dB to the top of the plot and -54 dB to the bottom, clamped: -14 dB gives (26 +
        // 14) / 80 = 0.5, half way down. The finiteness test comes first because a NaN would pass
        // through the clamp into the path.
        const auto level = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, (26.0f - v) / 80.0f) : 1.0f;
        // Points are spaced evenly in log frequency: the first lies at 20 Hz, the last at 20 *
        // 1000 = 20000 Hz. The cast to double keeps i / (n - 1) from being an integer division.
        const juce::Point<float> p (geometry.xForFrequency (20.0 * std::pow (1000.0, i / (double) (n - 1))),
                                    geometry.y + geometry.height * level);
        i == 0 ? path.startNewSubPath (p) : path.lineTo (p);
    }

    return path;
}

// Takes the path by value, so the caller's own path stays open and can still be stroked without an
// outline along the sides and bottom.
juce::Path closedAlongBottom (juce::Path path, const OrvaneEQPlotGeometry& geometry)
{
    // The bounds are read before any line is added. The path ends at its right edge, so the
    // outline goes down there, back along the bottom and up to the start.
    const auto bounds = path.getBounds();
    path.lineTo (bounds.getRight(), geometry.getBottom());
    path.lineTo (bounds.getX(), geometry.getBottom());
    path.closeSubPath();
    return path;
}
} // namespace

void OrvaneEQGraph::paint (juce::Graphics& g)
{
    // Must precede the keys, since pictureKey takes curveRebuilds, and the drawing below uses the
    // paths.
    if (curvesDirty)
        rebuildCurves();

    const auto geometry = getPlotGeometry();
    const auto plot = geometry.getBounds().toNearestInt();
    const auto width = getWidth(), height = getHeight();
    const auto showSpectra = analyzerEnabled && hasAnalyzerFrame && analyzerFrame.fresh && ! bypassed;
    const auto showCurves = hasTargetSnapshot || hasLiveSnapshot;

    // Holds the layout mode and the palette entries that paintBackdrop, drawGrid and
    // drawAxisLabels read. A further colour used there has to be added here, or a change to it
    // would leave the old backdrop standing.
    CachedLayerImage::Key backdropKey;
    backdropKey.add (compact);
    for (const int entry : { 11, 12, 13, 15, 16, 17, 18 })
        backdropKey.add (palette[entry]);

    // The input spectrum follows its own frame; the output spectrum is tinted by the curves.
    auto inputKey = backdropKey;
    // The levels join the key only while they are shown, so frames arriving with the spectra
    // hidden do not change it.
    inputKey.add (showSpectra);
    if (showSpectra)
        inputKey.add (palette[48]).add (palette[49]).add (analyzerFrame.inputLevels);

    // Starting from inputKey means that whatever changes the input layer also changes the picture
    // containing it. Nothing of liveSnapshot's bands is in the key, so a change to their state or
    // position has to show up in curveRebuilds.
    auto pictureKey = inputKey;
    pictureKey.add (showCurves).add (curveRebuilds).add (palette.colours).add (palette.light);
    if (showSpectra)
        pictureKey.add (analyzerFrame.outputLevels);
    if (showCurves)
        pictureKey.add (bypassed).add (selectedBand).add (hasTargetSnapshot).add (hasLiveSnapshot);

    // Selecting another band changes only this outermost key; inputKey and backdropKey stay as
    // they were, and the layers beneath can be reused.
    pictureLayer.draw (g, width, height, pictureKey.get(), [&] (juce::Graphics& picture)
    {
        inputLayer.draw (picture, width, height, inputKey.get(), [&] (juce::Graphics& layer)
        {
            backdrop.draw (layer, width, height, backdropKey.get(), [this] (juce::Graphics& fill) { paintBackdrop (fill); });

            if (showSpectra)
            {
                // Clipping waits until the backdrop is drawn, because the axis labels lie outside
                // the plot.
                layer.reduceClipRegion (plot);
                drawInputSpectrum (layer, geometry);
            }
        });

        picture.reduceClipRegion (plot);

        if (showSpectra)
            drawOutputSpectrum (picture, geometry);

        if (hasTargetSnapshot)
            drawTargetCurve (picture);

        if (hasLiveSnapshot)
        {
            // blendGlow writes to this image's pixels directly, so neither the clip nor the
            // transform of the graphics context applies to it. It therefore works in device pixels
            // and checks the image bounds itself.
            auto sprite = pictureLayer.getImage();
            drawResponseCurve (picture, geometry, sprite);
            drawBandHandles (picture);
        }
    });

    // The veil lies over curves and handles but not over the badges, which are drawn after it.
    if (bypassed)
    {
        g.setColour (palette[67]);
        g.fillRect (geometry.getBounds());
    }

    // stereoMode is in none of the keys, so the badges cannot move into a cached layer without
    // adding it.
    drawStatusBadges (g, geometry);
}

void OrvaneEQGraph::paintBackdrop (juce::Graphics& g) const
{
    const auto geometry = getPlotGeometry();
    g.fillAll (palette[11]);
    g.setGradientFill ({ palette[12], 0.0f, geometry.y, palette[13], 0.0f, geometry.getBottom(), false });
    g.fillRect (geometry.getBounds());
    drawGrid (g, geometry);
    drawAxisLabels (g, geometry);
}

void OrvaneEQGraph::drawGrid (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const
{
    const double frequencies[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };

    for (size_t i = 0; i < std::size (frequencies); ++i)
    {
        const auto inner = i > 0 && i + 1 < std::size (frequencies);
        g.setColour (inner ? times (palette[15], 0.8f) : palette[15]);
        // Rounding to a whole coordinate keeps the one-unit line from smearing over two pixel
        // columns at integer scales.
        g.fillRect ((float) juce::roundToInt (geometry.xForFrequency (frequencies[i])), geometry.y, 1.0f, geometry.height);
    }

    for (const double gain : { 12.0, 6.0, -6.0, -12.0, -18.0, 0.0 })
    {
        g.setColour (gain == 0.0 ? palette[17] : palette[16]);
        g.fillRect (geometry.x, (float) juce::roundToInt (geometry.yForGain (gain)), geometry.width, 1.0f);
    }

    // The bottom edge is moved up by its own thickness so that it lies inside the plot.
    g.setColour (palette[15]);
    g.fillRect (geometry.x, geometry.getBottom() - 1.0f, geometry.width, 1.0f);
}

void OrvaneEQGraph::drawAxisLabels (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const
{
    const auto font = makeFont (compact ? 7.6f : 13.4f, medium, 0.0f);
    const auto colour = palette[18];
    const auto label = [&] (const juce::String& text, float x, float width, float centreY, int justification)
    { drawFittedText (g, text, x, width, centreY, font, colour, justification, 0.86f); };

    const auto columnWidth = compact ? 14.0f : 22.0f;
    // The labels are right-aligned, so they end 9 units left of the plot, or 3 when compact.
    const auto columnX = geometry.x - (compact ? 3.0f : 9.0f) - columnWidth;
    label ("dB", columnX, columnWidth, geometry.y + (compact ? 2.2f : 1.0f), juce::Justification::right);

    for (const int gain : { 12, 6, 0, -6, -12, -18, -24 })
        label ((gain > 0 ? "+" : "") + juce::String (gain), columnX, columnWidth, geometry.yForGain (gain), juce::Justification::right);

    const auto rowY = geometry.getBottom() + (compact ? 8.0f : 12.0f);
    const std::pair<double, const char*> marks[] = { { 20, "20" },   { 50, "50" }, { 100, "100" }, { 200, "200" }, { 500, "500" },
                                                     { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" } };
    for (const auto& [frequency, text] : marks)
        label (text, geometry.xForFrequency (frequency) - 20.0f, 40.0f, rowY, 36);

    // "20k Hz" at the right end when it keeps its distance from "10k", else "20k" alone.
    const auto gap = compact ? 2.0f : 4.0f, spare = compact ? 4.0f : 10.0f;
    // The text may overhang the plot by gap. With a plot ending at 500, x20k also 500, gap 4,
    // "20k" 22 wide and "Hz" 14 wide, the pair starts at min(504 - 40, 500 - 11) = 464 and needs
    // "10k" to end by 454.
    const auto right = geometry.getRight() + gap;
    const auto w20k = font.getStringWidthFloat ("20k"), wHz = font.getStringWidthFloat ("Hz"), w10k = font.getStringWidthFloat ("10k");
    const auto x20k = geometry.xForFrequency (20000.0);
    auto a = std::min (right - (gap + w20k + wHz), x20k - w20k / 2.0f);
    const auto b = geometry.xForFrequency (10000.0) + w10k / 2.0f;

    if (a >= b + spare)
    {
        label ("20k", a, w20k + 1.0f, rowY, juce::Justification::left);
        label ("Hz", a + w20k + gap, wHz + 1.0f, rowY, juce::Justification::left);
        return;
    }

    a = std::min (right - w20k, x20k - w20k / 2.0f);
    auto width = w20k + 1.0f;

    // Alone, "20k" would start at min(504 - 22, 489) = 482 in that example. If "10k" ended at 480,
    // it would be pushed to 485 and its box cut to 504 - 485 + 1 = 20; the inner max keeps the
    // width positive when no room is left.
    if (b + spare / 2.0f > a)
    {
        a = b + spare / 2.0f;
        width = std::max (right - a, 1.0f) + 1.0f;
    }

    label ("20k", a, width, rowY, juce::Justification::left);
}

void OrvaneEQGraph::drawInputSpectrum (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const
{
    const auto input = makeSpectrumPath (analyzerFrame.inputLevels, geometry);
    // The fill keeps its full colour down to 35% of the plot height, then fades to a quarter at
    // the bottom.
    g.setGradientFill ({ palette[49], 0.0f, geometry.y + 0.35f * geometry.height, times (palette[49], 0.25f), 0.0f,
                         geometry.getBottom(), false });
    g.fillPath (closedAlongBottom (input, geometry));
    g.setColour (palette[48]);
    g.strokePath (input, Stroke (compact ? 0.6f : 0.9f, Stroke::mitered, Stroke::butt));
}

void OrvaneEQGraph::drawOutputSpectrum (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const
{
    const auto output = makeSpectrumPath (analyzerFrame.outputLevels, geometry);
    // The tint runs across the plot from left to right; its height argument is just the middle of
    // the plot.
    const auto tint = [&] (float alpha) { return makeTintGradient (geometry.x, geometry.getRight(), geometry.y + geometry.height / 2.0f, alpha); };

    g.setGradientFill (tint (palette.light ? 0.08f : (compact ? 0.12f : 0.16f)));
    g.fillPath (closedAlongBottom (output, geometry));

    if (! compact)
    {
        // The strokes go from wide and faint to narrow and strong, 4.4, 1.8, 1.0 and 0.35 units,
        // so each leaves the edge of the previous one visible as a halo. Compact mode keeps only
        // the fill and one line.
        g.setGradientFill (tint (palette.light ? 0.07f : 0.12f));
        g.strokePath (output, Stroke (4.4f, Stroke::curved, Stroke::rounded));
        g.setGradientFill (tint (0.4f));
        g.strokePath (output, Stroke (1.8f, Stroke::curved, Stroke::rounded));
    }

    g.setGradientFill (tint (1.0f));
    g.strokePath (output, Stroke (compact ? 0.8f : 1.0f, Stroke::curved, Stroke::rounded));

    if (! compact)
    {
        g.setColour (palette[51]);
        g.strokePath (output, Stroke (0.35f, Stroke::curved, Stroke::rounded));
    }
}

void OrvaneEQGraph::drawTargetCurve (juce::Graphics& g) const
{
    // The dashes are held as closed shapes, hence a fill and not a stroke.
    g.setColour (bypassed ? times (palette[54], 0.6f) : palette[54]);
    g.fillPath (targetDashes);
}

void OrvaneEQGraph::drawResponseCurve (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry, juce::Image& target)
{
    // The glow is made at device resolution, limited to scales 1 to 4, and is rendered again when
    // its content is dirty or the scale has moved by more than 0.01, for instance on another
    // display.
    const auto sigma = juce::jlimit (1.0f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    if (glowDirty || std::abs (sigma - glowScale) > 0.01f)
        renderGlowImage (geometry, sigma);

    // The plot's corner goes over in device pixels: at scale 2 an origin of (30, 12) becomes (60,
    // 24). This comes before the strokes so that the line lies on top of its glow.
    if (! glowPixels.empty())
        blendGlow (target, { juce::roundToInt (sigma * geometry.x), juce::roundToInt (sigma * geometry.y) });

    const auto k = compact ? 1.35f : 2.0f;
    const Stroke::JointStyle joint = Stroke::curved;

    // With k = 2 the strokes are 8.4, 4.4 and 2 units wide, each one narrower and stronger than
    // the last. Swapping the order would bury the core line.
    g.setGradientFill (makeResponseGradient (1.0f, bypassed ? 0.1f : 0.16f, false));
    g.strokePath (livePath, Stroke (4.2f * k, joint, Stroke::rounded));
    g.setGradientFill (makeResponseGradient (1.0f, bypassed ? 0.18f : 0.32f, false));
    g.strokePath (livePath, Stroke (2.2f * k, joint, Stroke::rounded));
    g.setGradientFill (makeResponseGradient (palette.light ? 0.85f : (compact ? 0.42f : 0.8f), bypassed ? 0.55f : 1.0f, true));
    g.strokePath (livePath, Stroke (k, joint, Stroke::rounded));
}

void OrvaneEQGraph::blendGlow (juce::Image& target, juce::Point<int> plotOrigin) const
{
    // The glow covers the plot one device pixel per pixel, as drawing it as an image stretched
    // over the plot would at an integer scale; only the pixels it holds are blended.
    if (target.getFormat() != juce::Image::RGB)
        return;

    // Blending reads the existing pixels as well as writing them, so the access has to be
    // readWrite.
    juce::Image::BitmapData dest (target, juce::Image::BitmapData::readWrite);

    for (size_t column = 0; column < glowColumns.size(); ++column)
    {
        const auto x = plotOrigin.x + (int) column;
        const auto& span = glowColumns[column];
        // Each column stores just one run of rows, relative to the plot, with endRow exclusive.
        // Both ends are clamped to the image.
        const auto first = std::max (span.firstRow + plotOrigin.y, 0), end = std::min (span.endRow + plotOrigin.y, dest.height);

        // Columns outside the image and empty runs are dropped here, before getPixelPointer, which
        // does no range check of its own in release builds.
        if (! juce::isPositiveAndBelow (x, dest.width) || first >= end)
            continue;

        // Skips the stored pixels that were clamped off. With firstRow 5 and a plot origin of -8,
        // the run would start at row -3; first is 0, so reading starts 0 + 8 - 5 = 3 pixels in.
        const auto* from = glowPixels.data() + span.offset + (first - plotOrigin.y - span.firstRow);
        auto* to = dest.getPixelPointer (x, first);

        // The source is packed downwards, one pixel per row, while the target advances by a whole
        // line in bytes. The cast to PixelRGB relies on the format test at the top.
        for (int y = first; y < end; ++y, ++from, to += dest.lineStride)
            reinterpret_cast<juce::PixelRGB*> (to)->blend (*from);
    }
}

void OrvaneEQGraph::drawBandHandles (juce::Graphics& g) const
{
    const auto geometry = getPlotGeometry();
    const float dashes[] = { compact ? 1.3f : 1.8f, compact ? 1.5f : 2.2f };
    const auto bands = (int) liveSnapshot.bands.size();

    // The lines get a pass of their own before the handles, so that no band's dashes cross another
    // band's disc.
    for (int band = 0; band < bands; ++band)
    {
        if (! liveSnapshot.bands[(size_t) band].enabled)
            continue;

        // Rounding and adding a half centres the line on a pixel column: 120.3 becomes 120.5.
        const auto x = (float) juce::roundToInt (getHandlePosition (band).x) + 0.5f;
        juce::Path line, dashed;
        line.startNewSubPath (x, geometry.y);
        line.lineTo (x, geometry.getBottom());
        Stroke (compact ? 0.9f : 1.2f, Stroke::mitered, Stroke::butt).createDashedStroke (dashed, line, dashes, 2);
        // Band colours start at entry 59 and the idle badge uses 65, which leaves room for six
        // bands.
        g.setColour (times (times (palette[59 + band], bypassed ? 0.5f : 1.0f), 0.85f));
        g.fillPath (dashed);
    }

    const auto r = compact ? 3.4f : 6.2f;

    for (int band = 0; band < bands; ++band)
    {
        if (! liveSnapshot.bands[(size_t) band].enabled)
            continue;

        const auto p = getHandlePosition (band);
        const auto colour = palette[59 + band];
        const auto selected = band == selectedBand;
        // withAlpha replaces the alpha instead of scaling it, so the colour's own alpha is
        // multiplied in here once and reused for each layer.
        const auto e = colour.getFloatAlpha() * (bypassed ? 0.55f : 1.0f);

        g.setColour (colour.withAlpha (e * (selected ? 0.3f : 0.18f)));
        fillDisc (g, p, 1.75f * r);
        g.setColour (palette[58]);
        // One unit larger than the body and centred 0.8 below it, so the rim shows mostly
        // underneath, like a shadow.
        g.fillEllipse (p.x - r - 1.0f, p.y - r - 0.2f, 2.0f * (r + 1.0f), 2.0f * (r + 1.0f));

        const auto body = selected ? scaledBy (colour, 0.8f) : scaledBy (colour, 0.7407407f);
        g.setColour ((selected ? body.withRotatedHue (-0.03f) : body).withAlpha (e));
        fillDisc (g, p, r);

        const auto gloss = (selected ? 0.66f : 0.74f) * r;
        g.setGradientFill ({ lightenedBy (colour, 0.64516133f).withAlpha (e), p.x - 0.4f * gloss, p.y - 0.6f * gloss, colour.withAlpha (e),
                             p.x + 0.4f * gloss, p.y + gloss, true });
        fillDisc (g, p, gloss);
        g.setColour (times (palette[57], 0.55f));
        g.fillEllipse (p.x - 0.45f * gloss, p.y - 0.65f * gloss, 0.7f * gloss, 0.55f * gloss);
    }
}

void OrvaneEQGraph::drawStatusBadges (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const
{
    // Bypass takes precedence over the idle notice, since both use the right corner. The channel
    // badge sits on the left and can appear beside either.
    if (bypassed)
        drawBadge (g, geometry, "BYPASSED", palette[66], true);
    else if (analyzerEnabled && ! (hasAnalyzerFrame && analyzerFrame.fresh))
        drawBadge (g, geometry, compact ? "IDLE" : "ANALYZER IDLE", palette[65], true);

    if (stereoMode == 1)
        drawBadge (g, geometry, compact ? "MID" : "MID CHANNEL RESPONSE", palette[20], false);
    else if (stereoMode == 2)
        drawBadge (g, geometry, compact ? "SIDE" : "SIDE CHANNEL RESPONSE", palette[20], false);
}

void OrvaneEQGraph::drawBadge (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry, const juce::String& text, juce::Colour colour,
                               bool onTheRight) const
{
    const auto font = makeFont (compact ? 7.0f : 11.5f, semiBold, 0.08f);
    const auto inset = compact ? 4.0f : 7.0f;
    const auto height = compact ? 10.0f : 16.0f;
    const auto width = font.getStringWidthFloat (text) + (compact ? 8.0f : 14.0f);
    const juce::Rectangle<float> box (onTheRight ? geometry.getRight() - inset - width : geometry.x + inset, geometry.y + inset, width,
                                      height);

    g.setColour (times (palette[11], 0.85f));
    g.fillRoundedRectangle (box, height / 2.0f);
    // Insetting by half the line width keeps the outline within the box.
    g.setColour (times (colour, 0.75f));
    g.drawRoundedRectangle (box.reduced (0.5f), height / 2.0f, 1.0f);
    drawFittedText (g, text, box.getX(), box.getWidth(), box.getCentreY(), font, colour, 36, 0.86f);
}
} // namespace Rorizoroz
