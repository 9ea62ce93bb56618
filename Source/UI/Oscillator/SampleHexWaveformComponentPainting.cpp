// How the oscillator sample display paints: the body with its gradient and honeycomb, the
// waveform or the drop zone and status line, the markers with their shading and drag readout,
// the file-drag highlight, the buttons on their rails, and the button message over it all.

#include "SampleHexWaveformComponent.h"

#include "RosettePainter.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/UiGlyphs.h"

#include <cmath>

namespace
{
using Kind = SampleHexWaveformComponent::MarkerKind;
using Button = SampleHexWaveformComponent::Button;

// Positions in the sample palette, read as palette[accent] and so on. The enum is unscoped so that
// its names convert to the index directly. The values run from 0 to 17 by position, so inserting,
// removing or moving a name shifts those after it and changes which colour they fetch.
enum Entry
{
    bodyTop = 0,
    bodyUpper,
    bodyMiddle,
    bodyLower,
    accent,
    accentBright,
    accentWash,
    loopWash,
    startMarker,
    endMarker,
    loopStartMarker,
    loopEndMarker,
    highlight,
    // Holds position 13, so that warning stays at 14 and error at 15.
    spare,
    warning,
    error,
    bubbleFill,
    bubbleText
};

// Replaces the colour's alpha with a value out of 255 instead of scaling the one it has. The cast
// picks JUCE's 8-bit withAlpha overload; an int of 51 means 51/255, or 20 percent, whereas the
// float overload expects 0 to 1.
juce::Colour byte (juce::Colour c, int alpha) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

// Looks the colour up afresh on each call. An index used inside paintBackdrop() or the button
// painters must also be in the list that paint() adds to its key, or a change of that colour would
// not renew the stored pictures.
juce::Colour chrome (int index) noexcept
{
    return getChromePalette()[index];
}

/** A hexagonal button's outline: pointed at the left and right, flat top and bottom. */
juce::Path makeHexButtonShape (juce::Rectangle<float> r)
{
    // The points take 0.38 of the height, at most 5 px: a button 10 px high has its corners 3.8 px
    // in, one 20 px high stops at 5 rather than 7.6.
    const auto d = std::min (0.38f * r.getHeight(), 5.0f);
    juce::Path p;
    p.startNewSubPath (r.getX() + d, r.getY());
    p.lineTo (r.getRight() - d, r.getY());
    p.lineTo (r.getRight(), r.getCentreY());
    p.lineTo (r.getRight() - d, r.getBottom());
    p.lineTo (r.getX() + d, r.getBottom());
    p.lineTo (r.getX(), r.getCentreY());
    p.closeSubPath();
    return p;
}

// The kerning is a fraction of the font height, so 0.06 at 10.5 px adds about 0.6 px after each
// character.
juce::Font rajdhani (float height, bool bold, float kerning = 0.0f)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, bold ? juce::Font::bold : juce::Font::plain).withExtraKerningFactor (kerning);
}

// Curved joints and rounded ends keep thin strokes from spiking where the path turns sharply, as
// the waveform's edges often do.
const juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

//==============================================================================
bool SampleHexWaveformComponent::showsWaveform() const noexcept
{
    // While loading (1) or in error (4), an overview already held stays on show. In the empty (0)
    // and missing (3) states the drop zone appears even if an overview is still held. A loaded
    // sample without columns also falls back to the drop zone.
    return sample != nullptr && ! overview.empty() && (info.state == 1 || info.state == 2 || info.state == 4);
}

// Works from back to front: stored backdrop, classic content, stored buttons, then the grain
// status and file-drag highlight. The message bubble is left to paintOverChildren(), which runs
// after the child components have painted.
void SampleHexWaveformComponent::paint (juce::Graphics& g)
{
    // Runs before the first chrome() call, so the key and both layers read the colours it leaves
    // behind.
    syncChromePalette (*this);

    // One key serves both layers, so it has to hold each value that paintBackdrop() or
    // paintButtons() reads apart from the size, which is passed separately. showsWaveform()
    // belongs here because the honeycomb is fainter behind a waveform. Hover, drag and marker
    // values stay out: neither layer draws them, and adding them would redraw the pictures on
    // every mouse move.
    CachedLayerImage::Key key;
    key.add (palette.entries).add (showsWaveform()).add (isGrainEngine()).add (info.playbackMode).add (info.reverse).add (grainDirection).add (grainFrozen);

    for (const auto index : { 21, 22, 23, 25, 33 })
        key.add (chrome (index));

    backdropLayer.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) { paintBackdrop (layer); });

    const auto outline = makeHexagonOutline();
    const auto bounds = getLocalBounds().toFloat();
    // The body is a little larger than the outline: with a smaller side of 200 px its radius is
    // 0.41 x 218 = 89.4 px against 82. paintBackdrop() repeats this expression, and the two must
    // agree or the content would be clipped to a different shape from the one filled.
    const auto body = RosettePainter::makeHexagon (bounds.getCentre(), 0.41f * (std::min (bounds.getWidth(), bounds.getHeight()) + 18.0f));
    const auto a = getWaveformArea();

    {
        // The clip ends with this block. The button layer that follows sets its own clip while it
        // is being drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        if (! isGrainEngine())
            paintClassicContent (g, a, outline);
    }

    // Over the waveform, as the readout may reach a rail; painted under the body's clip.
    buttonLayer.draw (g, getWidth(), getHeight(), key.get(), [this, &body] (juce::Graphics& layer)
    {
        // Clips inside the layer's own graphics context, since the clip used for the classic
        // content has already been restored.
        layer.reduceClipRegion (body);
        paintButtons (layer);
    });

    // In the classic engine with no file held over the display nothing is left to draw, so the
    // second body clip is not set up.
    if (! isGrainEngine() && ! fileDragOver)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (body);

    if (isGrainEngine())
        paintGrainStatus (g);

    if (fileDragOver)
    {
        // The colour tells the user before the drop whether the file will be taken. This highlight
        // is drawn in both engines, over the waveform and the buttons.
        const auto k = fileDragAcceptable ? palette[highlight] : palette[error];
        g.setColour (byte (k, 31));
        g.fillPath (outline);
        g.setColour (byte (k, 102));
        g.drawRoundedRectangle (a.getX() - 8.0f, a.getY() - 10.0f, a.getWidth() + 16.0f, a.getHeight() + 20.0f, 8.0f, 1.0f);
    }
}

// Draws either the waveform or the drop zone, then the status line over whichever it was. The
// caller has already clipped to the body.
void SampleHexWaveformComponent::paintClassicContent (juce::Graphics& g, juce::Rectangle<float> a, const juce::Path& outline)
{
    g.setColour (byte (juce::Colours::white, 7));
    // Truncating puts the line on a whole pixel, so it stays one crisp row: an area at 40.3 with a
    // height of 33 has its middle at 56.8 and the line at 56.
    g.fillRect (juce::Rectangle<float> (a.getX(), std::trunc (a.getY() + a.getHeight() / 2.0f), a.getWidth(), 1.0f));

    if (showsWaveform())
    {
        paintWaveform (g, a);

        // The full markers, with shading and readout, are drawn for a loaded sample. While loading
        // or in error the kept waveform gets two faint lines for START and END instead.
        if (info.state == 2)
        {
            paintMarkers (g, a);
        }
        else
        {
            for (const auto& [value, colour, alpha, width] : { std::tuple { info.start, palette[startMarker], 0.45f, 1.0f },
                                                               std::tuple { info.end, palette[endMarker], 0.35f, 0.85f } })
            {
                // Markers are fractions of the whole sample, so 0.25 in an area 120 px wide lies
                // 30 px from its left edge.
                const auto x = a.getX() + value * a.getWidth();
                g.setColour (colour.withAlpha (alpha));
                g.drawLine (x, a.getY(), x, a.getBottom(), width);
            }
        }
    }
    else
    {
        paintDropZone (g, a);
    }

    // Empty and loaded slots show no status line, even if the record carries a text.
    if ((info.state == 1 || info.state == 3 || info.state == 4) && info.statusText.isNotEmpty())
    {
        const auto o = outline.getBounds();
        // Placed relative to the outline, not the waveform area: in an outline 164 px wide the bar
        // starts 32.8 px in and is 98.4 px wide. Its height stays 18 px at all sizes.
        const juce::Rectangle<float> r (o.getX() + 0.2f * o.getWidth(), o.getY() + 0.23f * o.getHeight(), 0.6f * o.getWidth(), 18.0f);
        const auto s = info.state == 4 ? palette[error] : info.state == 3 ? palette[warning] : palette[highlight];
        // A dark plate under the text keeps it readable over waveform peaks and the drop zone's
        // grid.
        g.setColour (byte (juce::Colours::black, 107));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (byte (s, 219));
        g.setFont (rajdhani (9.5f, false));
        // Messages are drawn as plain text, never interpreted.
        g.drawFittedText (info.statusText, r.toNearestInt().withHeight (18), juce::Justification::centred, 1);
    }
}

// Runs as the backdrop layer's painter, so its result is reused until the size or key changes.
// Apart from the honeycomb paths it changes no member.
void SampleHexWaveformComponent::paintBackdrop (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto body = RosettePainter::makeHexagon (bounds.getCentre(), 0.41f * (std::min (bounds.getWidth(), bounds.getHeight()) + 18.0f));
    const auto bb = body.getBounds();

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (body);

    // Body.
    const auto lower = palette[bodyLower];
    // The gradient runs down the body's bounding box, with the stops below given as fractions of
    // that height.
    juce::ColourGradient fill (palette[bodyTop], bb.getCentreX(), bb.getY(), chrome (22).withAlpha (0.975f), bb.getCentreX(), bb.getBottom(), false);
    fill.addColour (0.16, palette[bodyUpper]);
    fill.addColour (0.52, palette[bodyMiddle]);
    // Darkens the lower body colour by 25/27 per channel and keeps its alpha: 54 becomes 50. The
    // products are formed as int, so 255 x 25 does not overflow before the division.
    fill.addColour (0.84, juce::Colour ((juce::uint8) (lower.getRed() * 25 / 27), (juce::uint8) (lower.getGreen() * 25 / 27),
                                        (juce::uint8) (lower.getBlue() * 25 / 27), lower.getAlpha()));
    g.setGradientFill (fill);
    g.fillPath (body);

    // Honeycomb.
    g.setColour (palette[accent].withAlpha (0.02f));
    g.fillPath (body);
    {
        // The cells' outlines are made once per size; painting fills them.
        if (honeycombSize != getLocalBounds())
        {
            // The paths hold geometry alone, so a new palette or engine reuses them and only a new
            // size gets here. The local bounds start at the origin, which makes comparing them a
            // comparison of sizes.
            honeycombSize = getLocalBounds();
            const juce::Rectangle<float> inner (bb.getX() + 0.075f * bb.getWidth(), bb.getY() + 0.085f * bb.getHeight(), 0.85f * bb.getWidth(),
                                                0.83f * bb.getHeight());
            // Half the horizontal spacing, about 13 px. Cells in a row stand 2d, about 26 px,
            // apart, and a shifted row moves by d so that its cells fall between those of an
            // unshifted one.
            const auto d = 7.5f * std::sqrt (3.0f);
            juce::Path cells;

            for (auto y = inner.getY() - 15.0f; y < inner.getBottom() + 15.0f; y += 11.4f)
            {
                const auto row = (int) ((y - inner.getY()) / 11.4f);
                // Testing against 0 rather than 1 matters for negative rows: the first row starts
                // 15 px above the inner area and gets number -1, and -1 % 2 is -1 in C++.
                const auto shift = (row % 2 != 0) ? d : 0.0f;

                for (auto x = inner.getX() - d + shift; x < inner.getRight() + d; x += 2.0f * d)
                    cells.addPath (RosettePainter::makeHexagon ({ x, y }, 7.2f),
                                   juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 6.0f, x, y));
            }

            honeycombEdges.clear();
            honeycombSheen.clear();
            // Stroking many cells is the costly part, so the strokes are stored as fillable
            // outlines. The sheen is the same pattern, thinner and moved 0.45 px right and down,
            // which gives the edges a slight relief.
            juce::PathStrokeType (0.62f).createStrokedPath (honeycombEdges, cells);
            juce::PathStrokeType (0.48f).createStrokedPath (honeycombSheen, cells, juce::AffineTransform::translation (0.45f, 0.45f));
        }

        // Behind a waveform the pattern steps back from 0.07 to 0.05, and the sheen follows at
        // 0.22 of that, 0.011 instead of 0.0154.
        const auto k = showsWaveform() ? 0.05f : 0.07f;
        g.setColour (palette[accent].withAlpha (k));
        g.fillPath (honeycombEdges);
        g.setColour (palette[accentBright].withAlpha (0.22f * k));
        g.fillPath (honeycombSheen);
    }

}

// Builds three paths in one pass: a closed shape for the fill, and the open upper and lower edges.
// Keeping the edges apart lets each have its own colour and width, and leaves the left and right
// ends unstroked.
void SampleHexWaveformComponent::paintWaveform (juce::Graphics& g, juce::Rectangle<float> a)
{
    const auto n = (int) overview.size();
    // A full-scale value reaches 45 percent of the height from the centre, leaving 5 percent free
    // above and below: 27 px of travel in an area 60 px high.
    const auto cy = a.getY() + a.getHeight() / 2.0f, amplitude = 0.45f * a.getHeight();
    juce::Path shape, tops, bottoms;

    // Reversed, the waveform is mirrored; the markers stay at their plain positions.
    const auto column = [this, n] (int j) -> const OverviewColumn& { return overview[(size_t) (info.reverse ? n - 1 - j : j)]; };
    // Dividing by n - 1 puts the first and last columns exactly on the area's edges: 97 columns
    // over 192 px stand 2 px apart. The max avoids a division by zero for a single column.
    const auto xOf = [&] (int j) { return a.getX() + a.getWidth() * (float) j / (float) std::max (n - 1, 1); };
    // Averages the two channels and subtracts because y grows downwards. With maxima of 0.8 and
    // 0.4 and an amplitude of 27 px, the point lies 0.6 x 27 = 16.2 px above the centre.
    const auto topOf = [&] (int j) { return cy - (column (j).leftMax + column (j).rightMax) / 2.0f * amplitude; };
    const auto bottomOf = [&] (int j) { return cy - (column (j).leftMin + column (j).rightMin) / 2.0f * amplitude; };

    for (int j = 0; j < n; ++j)
    {
        const juce::Point<float> top (xOf (j), topOf (j)), bottom (xOf (j), bottomOf (j));

        if (j == 0)
        {
            shape.startNewSubPath (top);
            tops.startNewSubPath (top);
            bottoms.startNewSubPath (bottom);
        }
        else
        {
            shape.lineTo (top);
            tops.lineTo (top);
            bottoms.lineTo (bottom);
        }
    }

    // Walks back from right to left along the lower edge, so that closing the path encloses the
    // band between the two edges.
    for (int j = n - 1; j >= 0; --j)
        shape.lineTo (xOf (j), bottomOf (j));

    shape.closeSubPath();
    g.setGradientFill (juce::ColourGradient (byte (palette[accentWash], 51), a.getX(), a.getY(), byte (palette[accent], 18), a.getRight(),
                                             a.getBottom(), false));
    g.fillPath (shape);
    g.setColour (byte (palette[accentBright], 199));
    g.strokePath (tops, roundStroke (1.15f));
    g.setColour (byte (palette[accent], 117));
    g.strokePath (bottoms, roundStroke (0.85f));
    g.setColour (byte (palette[accentBright], 51));
    g.drawLine (a.getX(), cy, a.getRight(), cy, 0.85f);
}

// Lays the shading down first, then the marker lines, then the drag readout, so that a wash does
// not dull a line and no line crosses the readout.
void SampleHexWaveformComponent::paintMarkers (juce::Graphics& g, juce::Rectangle<float> a)
{
    const auto xOf = [&a, this] (Kind kind) { return a.getX() + markerValue (kind) * a.getWidth(); };
    const auto loop = info.playbackMode == 2;
    // Taking the smaller and larger position lets the shading work whichever of START and END
    // comes first.
    const auto lo = std::min (xOf (Kind::start), xOf (Kind::end)), hi = std::max (xOf (Kind::start), xOf (Kind::end));

    g.setColour (byte (juce::Colours::black, 46));
    // Darkens what lies outside the range. With the area from x = 10 to 130 and START at 0.25, lo
    // is 40 and the left shade covers 10 to 40; at START 0 its width is 0.
    g.fillRect (juce::Rectangle<float> (std::min (lo, a.getX()), a.getY(), std::max (lo - a.getX(), 0.0f), a.getHeight()));
    g.fillRect (juce::Rectangle<float> (std::min (a.getRight(), hi), a.getY(), std::max (a.getRight() - hi, 0.0f), a.getHeight()));

    // An empty range gets no wash or frame; the marker lines further down are still drawn.
    if (lo < hi)
    {
        g.setColour (palette[startMarker].withAlpha (dragging ? 0.17f : 0.12f));
        g.fillRect (juce::Rectangle<float> (lo, a.getY(), hi - lo, a.getHeight()));
        g.setColour (byte (palette[startMarker], 46));
        g.drawRoundedRectangle (lo - 0.5f, a.getY() - 2.0f, hi - lo + 1.0f, a.getHeight() + 4.0f, 3.0f, 0.7f);

        if (loop)
        {
            // The loop positions are held inside the range for the wash alone. The LOOP IN and
            // LOOP OUT lines are drawn at their own unlimited positions.
            const auto l1 = juce::jlimit (lo, hi, xOf (Kind::loopStart)), l2 = juce::jlimit (lo, hi, xOf (Kind::loopEnd));

            if (l1 != l2)
            {
                g.setColour (palette[loopWash].withAlpha (dragging ? 0.16f : 0.10f));
                g.fillRect (juce::Rectangle<float> (std::min (l1, l2), a.getY(), std::abs (l2 - l1), a.getHeight()));
            }
        }
    }

    const struct
    {
        Kind kind;
        Entry colour;
        bool main;
    } lines[] { { Kind::start, startMarker, true }, { Kind::end, endMarker, true }, { Kind::loopStart, loopStartMarker, false },
                { Kind::loopEnd, loopEndMarker, false } };

    for (const auto& line : lines)
    {
        // Loop markers appear in playback mode 2 alone.
        if (! line.main && ! loop)
            continue;

        const auto x = xOf (line.kind);
        const auto c = palette[line.colour];
        float alpha = line.main ? 0.68f : 0.52f, width = line.main ? 1.25f : 0.95f;

        // The dragged marker is tested before hover, so a marker that is both gets the drag look:
        // a soft 6 px halo under a thicker, nearly opaque line.
        if (dragging && activeMarker == line.kind)
        {
            g.setColour (byte (c, 41));
            g.drawLine (x, a.getY() - 4.0f, x, a.getBottom() + 4.0f, 6.0f);
            alpha = 0.96f;
            width = 2.15f;
        }
        else if (hoverMarker == line.kind)
        {
            alpha = 0.84f;
            width = 1.75f;
        }

        g.setColour (c.withAlpha (alpha));
        g.drawLine (x, a.getY() - 2.0f, x, a.getBottom() + 2.0f, width);
    }

    if (! dragging || activeMarker == Kind::none)
        return;

    // Indexed by MarkerKind's numeric value, so the order must follow that enum. The empty first
    // label stands for none, which has already returned above.
    const char* labels[] { "", "START", "END", "LOOP IN", "LOOP OUT" };
    const auto value = markerValue (activeMarker);
    auto text = juce::String (labels[(int) activeMarker]) + " " + juce::String (value * 100.0f, 1) + "%";

    // The time is added once length and rate are known, which also keeps the division from meeting
    // a rate of 0. For 441000 samples at 44100 Hz, a marker at 0.25 reads 25.0% and 2.50s.
    if (info.lengthSamples > 0 && info.sampleRate > 0.0)
        text << "  " << juce::String ((double) info.lengthSamples * value / info.sampleRate, 2) << "s";

    // The box is 82 px wide and centred on the marker, but may overhang the area by at most 8 px
    // on either side: a left edge at right - 74 puts the right edge at right + 8. Its bottom stays
    // 6 px above the area.
    const juce::Rectangle<float> box (juce::jlimit (a.getX() - 8.0f, a.getRight() - 74.0f, xOf (activeMarker) - 41.0f), a.getY() - 22.0f, 82.0f, 16.0f);
    g.setColour (byte (juce::Colours::black, 184));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (byte (palette[highlight], 166));
    g.drawRoundedRectangle (box, 4.0f, 0.8f);
    g.setColour (byte (juce::Colours::white, 230));
    g.setFont (rajdhani (9.0f, true));
    g.drawFittedText (text, box.translated (3.0f, 0.0f).withWidth (76.0f).toNearestInt(), juce::Justification::centred, 1);
}

void SampleHexWaveformComponent::paintDropZone (juce::Graphics& g, juce::Rectangle<float> a)
{
    juce::String text;

    // An acceptable file held over the display replaces the state's text. An unsupported one
    // leaves it, and the error-coloured highlight from paint() gives the answer.
    if (fileDragOver && fileDragAcceptable)
        text = "DROP TO LOAD";
    else
        switch (info.state)
        {
            case 0: text = "DROP SAMPLE"; break;
            case 1: text = "LOADING"; break;
            // Reached when the sample is loaded but has no columns to show, so its name stands in
            // for the waveform.
            case 2: text = info.displayName.isNotEmpty() ? info.displayName : juce::String ("SAMPLE"); break;
            case 3: text = "MISSING"; break;
            case 4: text = "ERROR"; break;
            default: text = "SAMPLE"; break;
        }

    const auto s = info.state == 4 ? palette[error] : info.state == 3 ? palette[warning] : palette[highlight];
    // The max calls here and below keep sizes from going negative when the display is very small.
    const juce::Rectangle<float> z (a.getX() + 2.0f, a.getY() + 6.0f, std::max (a.getWidth() - 4.0f, 0.0f), std::max (a.getHeight() - 12.0f, 0.0f));
    g.setColour (byte (s, 19));
    g.fillRoundedRectangle (z, 6.0f);
    // Kept in a variable because the contrast calculation below needs the same strength that the
    // grid is drawn with.
    const auto gridStrength = fileDragOver ? 0.72f : 0.44f;
    drawChromeHexGrid (g, { z.getX() + 3.0f, z.getY() + 2.0f, std::max (z.getWidth() - 6.0f, 0.0f), std::max (z.getHeight() - 4.0f, 0.0f) }, s,
                       gridStrength, 10.5f);
    const auto band = byte (juce::Colours::black, 56);
    g.setColour (band);
    g.fillRoundedRectangle (z.getX() + 10.0f, z.getY() + 0.28f * z.getHeight(), std::max (z.getWidth() - 20.0f, 0.0f), 0.44f * z.getHeight(), 5.0f);
    // The text stands on the band over the body's middle, crossed by the grid's dark lines (0.3
    // of its strength): it holds the body text's ratio there.
    const auto ground = palette[bodyMiddle].withAlpha (1.0f)
                            .overlaidWith (byte (s, 19))
                            .overlaidWith (juce::Colours::black.withAlpha (0.3f * gridStrength))
                            .overlaidWith (band);
    // The ground repeats the tint, grid and band in the order they were painted. Changing one of
    // those alphas above means changing it there too, or the text colour is worked out for a
    // background that is not on screen.
    g.setColour (holdingContrast (byte (s, 224), ground, textContrastRatio));
    // The size is picked by comparing the text itself, so rewording the empty state's prompt must
    // be done here as well, or it would switch to 14 px.
    g.setFont (rajdhani (text == "DROP SAMPLE" ? 13.0f : 14.0f, true));
    // Names are drawn as plain text, never interpreted.
    g.drawFittedText (text,
                      { juce::roundToInt (a.getX()) + 2, juce::roundToInt (a.getY()), std::max (juce::roundToInt (a.getWidth()) - 4, 0),
                        juce::roundToInt (a.getHeight()) },
                      juce::Justification::centred, 2);
}

//==============================================================================
void SampleHexWaveformComponent::paintButtons (juce::Graphics& g)
{
    // Each rail is painted before its two buttons, as it runs beneath both of them.
    const auto ul = getButtonArea (Button::upperLeft), ur = getButtonArea (Button::upperRight);
    const auto ll = getButtonArea (Button::lowerLeft), lr = getButtonArea (Button::lowerRight);

    paintButtonRail (g, ul, ur);
    // The upper pair works as a switch: exactly one of the two is lit, following the engine.
    paintHexButton (g, ul, 1, palette[accent], ! isGrainEngine());
    paintHexButton (g, ur, 12, palette[highlight], isGrainEngine());
    paintButtonRail (g, ll, lr);

    if (! isGrainEngine())
    {
        // Indexed directly by the playback mode, relying on setSampleInfo() to keep it within 0 to
        // 2.
        const int modeGlyphs[] { 17, 18, 19 };
        paintHexButton (g, ll, modeGlyphs[info.playbackMode], info.playbackMode == 2 ? palette[loopStartMarker] : palette[highlight], true);
        paintHexButton (g, lr, info.reverse ? 21 : 20, info.reverse ? palette[highlight] : palette[accent], info.reverse);
        return;
    }

    // Indexed by the grain direction, which must be 0 to 3. Forward and reverse share glyphs 20
    // and 21 with the classic reverse button, and alternate shares 19 with loop mode.
    const int directionGlyphs[] { 20, 21, 19, 12 };
    paintHexButton (g, ll, directionGlyphs[grainDirection], palette[highlight], true);
    paintHexButton (g, lr, 18, grainFrozen ? palette[highlight] : palette[accent], grainFrozen);
}

// Drawn directly rather than in the button layer, because the status text is not part of the
// layers' key and would otherwise go stale there.
void SampleHexWaveformComponent::paintGrainStatus (juce::Graphics& g)
{
    const auto u = getButtonArea (Button::lowerLeft).getUnion (getButtonArea (Button::lowerRight)).toFloat();
    g.setColour (byte (palette[bubbleText], 194));
    // 9 px, the editor's smallest text, rather than 6.8.
    g.setFont (rajdhani (9.0f, false, 0.04f));
    g.drawText (grainView.statusText(), juce::Rectangle<float> (u.getX() - 8.0f, u.getBottom() + 1.0f, u.getWidth() + 16.0f, 11.0f),
                juce::Justification::centred, false);
}

void SampleHexWaveformComponent::paintButtonRail (juce::Graphics& g, juce::Rectangle<int> left, juce::Rectangle<int> right)
{
    // Spans both buttons, or takes the other one's area when one is empty.
    const auto u = (left.isEmpty() ? right : right.isEmpty() ? left : left.getUnion (right)).toFloat();
    // Reaches 5 px past the buttons at each side, 1 px above and 3 px below them.
    const juce::Rectangle<float> r (u.getX() - 5.0f, u.getY() - 1.0f, u.getWidth() + 10.0f, u.getHeight() + 4.0f);
    const auto outer = makeChamferedRectPath (r, 6.0f);

    // Every fill below builds its edge table over the clip's rows; a clip of the rail's own
    // area (nothing is drawn outside it) keeps them small.
    const juce::Graphics::ScopedSaveState saved (g);
    // The extra 2 px leave room for the outer half of the rail's edge stroke.
    g.reduceClipRegion (r.getSmallestIntegerContainer().expanded (2));
    g.setColour (byte (juce::Colours::black, 46));
    g.fillPath (outer);
    g.setGradientFill (juce::ColourGradient (byte (chrome (22).interpolatedWith (chrome (33), 0.08f), 71), r.getX(), r.getY(),
                                             byte (chrome (21), 133), r.getX(), r.getBottom(), false));
    g.fillPath (makeChamferedRectPath ({ r.getX() + 0.7f, r.getY() + 0.5f, r.getWidth() - 1.4f, r.getHeight() - 1.0f }, 5.0f));
    g.setColour (byte (juce::Colours::white, 6));
    g.strokePath (outer, juce::PathStrokeType (0.6f));
}

// Builds the button up in layers: shadow, rim, graded face, accent tint, sheen, edge strokes and
// glyph. The active state changes strengths and widths but no geometry, so a button does not move
// when it is switched.
void SampleHexWaveformComponent::paintHexButton (juce::Graphics& g, juce::Rectangle<int> area, int glyph, juce::Colour a, bool act)
{
    const auto pick = [act] (float on, float off) { return act ? on : off; };
    const auto b = area.toFloat();
    const juce::Rectangle<float> bp (b.getX() + 0.45f, b.getY() + 0.45f, std::max (b.getWidth() - 0.9f, 0.0f), std::max (b.getHeight() - 0.9f, 0.0f));
    const auto outer = makeHexButtonShape (bp);
    const auto inner = makeHexButtonShape ({ bp.getX() + 1.1f, bp.getY() + 1.0f, std::max (bp.getWidth() - 2.2f, 0.0f), std::max (bp.getHeight() - 2.0f, 0.0f) });

    // As for the rail: the button's paths are filled inside a clip of its own area.
    const juce::Graphics::ScopedSaveState clipped (g);
    // The 3 px margin holds the shadow, moved down by 0.9 px, and the outer half of the 1.35 px
    // edge stroke.
    g.reduceClipRegion (area.expanded (3));

    g.setColour (juce::Colours::black.withAlpha (pick (0.28f, 0.18f)));
    g.fillPath (outer, juce::AffineTransform::translation (0.0f, 0.9f));
    g.setGradientFill (juce::ColourGradient (byte (chrome (21), 97), 0.0f, bp.getY(), byte (chrome (22), 184), 0.0f, bp.getBottom(), false));
    g.fillPath (outer);

    juce::ColourGradient face (chrome (25).interpolatedWith (chrome (33), 0.08f).withAlpha (pick (0.9f, 0.8f)), 0.0f, bp.getY(),
                               byte (chrome (21), 250), 0.0f, bp.getBottom(), false);
    face.addColour (0.46, chrome (23).interpolatedWith (a, pick (0.16f, 0.08f)).withAlpha (pick (0.88f, 0.78f)));
    face.addColour (0.78, byte (chrome (22).interpolatedWith (a, pick (0.1f, 0.04f)), 235));
    g.setGradientFill (face);
    g.fillPath (inner);
    g.setColour (a.withAlpha (pick (0.11f, 0.05f)));
    g.fillPath (inner);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The sheen is a plain rectangle, so without this clip it would show past the button's
        // slanted ends.
        g.reduceClipRegion (inner);
        // Covers the upper 42 percent of the button, or less if the inner height is smaller, and
        // fades to nothing at its lower edge.
        const juce::Rectangle<float> sheen (bp.getX() + 1.6f, bp.getY() + 1.2f, std::max (bp.getWidth() - 3.2f, 0.0f),
                                            std::min (std::max (bp.getHeight() - 2.4f, 0.0f), 0.42f * bp.getHeight()));
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pick (0.12f, 0.07f)), 0.0f, sheen.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, sheen.getBottom(), false));
        g.fillRect (sheen);
    }

    g.setColour (byte (juce::Colours::black, 107));
    g.strokePath (outer, roundStroke (1.35f));
    g.setColour (juce::Colours::white.withAlpha (pick (0.042f, 0.026f)));
    g.strokePath (inner, roundStroke (0.52f));
    g.setColour (a.withAlpha (pick (0.52f, 0.28f)));
    g.strokePath (inner, roundStroke (pick (0.9f, 0.72f)));

    // Shortens the highlight line at both ends by 17 percent of the width, at most 4.5 px: 3.4 px
    // for a width of 20.
    const auto m = std::min (0.17f * bp.getWidth(), 4.5f);
    g.setColour (a.withAlpha (pick (0.18f, 0.11f)));
    g.drawLine (bp.getX() + m, bp.getY() + 2.65f, bp.getRight() - m, bp.getY() + 2.65f, 0.72f);

    drawUiGlyph (g, { bp.getX() + 3.2f, bp.getY() + 2.0f, std::max (bp.getWidth() - 6.4f, 0.0f), std::max (bp.getHeight() - 4.0f, 0.0f) }, glyph,
                 juce::Colour (0xffbed5df).interpolatedWith (a, pick (0.28f, 0.16f)).withAlpha (pick (0.88f, 0.68f)), pick (0.92f, 0.78f), 0.0);
}

//==============================================================================
juce::Rectangle<float> SampleHexWaveformComponent::getFlashBubbleArea() const
{
    // The bubble is centred over the lower pair whichever button was pressed; its pointer, placed
    // in paintOverChildren(), picks out the button.
    const auto u = getButtonArea (Button::lowerLeft).getUnion (getButtonArea (Button::lowerRight));
    const auto font = rajdhani (10.5f, true, 0.06f);
    // Fits the text plus 12 px, held between 54 and 78 px. The font must match the one
    // paintOverChildren() sets, or the measured width would not suit the text drawn.
    const auto e = juce::jlimit (54.0f, 78.0f, font.getStringWidthFloat (flashText) + 12.0f);
    const auto gx = (float) (u.getX() + u.getWidth() / 2) - e / 2.0f;
    // Keeps 4 px free at either side: in a display 200 px wide, a 70 px bubble starts at 126 at
    // most and so ends at 196. The left margin is checked first.
    const auto bx = gx < 4.0f ? 4.0f : std::min (gx, (float) std::max (getWidth() - 8, 0) + 4.0f - e);
    // Sits 20 px above the buttons, leaving a 2 px gap under its 18 px height, but no nearer than
    // 6 px to the top.
    return { bx, std::max ((float) u.getY() - 20.0f, 6.0f), e, 18.0f };
}

// Painted after the children so that the message also covers the grain field, and without the
// body's clip, so the bubble may extend past the hexagon.
void SampleHexWaveformComponent::paintOverChildren (juce::Graphics& g)
{
    if (! flashActive || flashText.isEmpty())
        return;

    // Without a usable button area the pointer falls back to the lower left button.
    const auto anchor = flashArea.getWidth() >= 1 && flashArea.getHeight() >= 1 ? flashArea : getButtonArea (Button::lowerLeft);
    const auto bubble = getFlashBubbleArea();
    const auto bx = bubble.getX(), by = bubble.getY(), e = bubble.getWidth();
    // Keeps the pointer's centre 10 px from the bubble's ends, so its 10 px base clears the 4.5 px
    // rounded corners. The least width of 54 px keeps the two limits in order.
    const auto px = juce::jlimit (bx + 10.0f, bx + e - 10.0f, (float) (anchor.getX() + anchor.getWidth() / 2));

    juce::Path path;
    path.addRoundedRectangle (bubble, 4.5f);
    path.addTriangle (px - 5.0f, by + 17.5f, px, by + 23.0f, px + 5.0f, by + 17.5f);
    path.setUsingNonZeroWinding (true);

    g.setColour (byte (juce::Colours::black, 76));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (palette[bubbleFill]);
    g.fillPath (path);
    g.setColour (byte (flashColour, 163));
    g.strokePath (path, roundStroke (0.85f));
    g.setColour (byte (juce::Colours::white, 11));
    g.strokePath (path, roundStroke (0.45f));

    g.setColour (byte (palette[bubbleText].interpolatedWith (flashColour, 0.18f), 240));
    g.setFont (rajdhani (10.5f, true, 0.06f));
    // Leaves 5 px at each side. Text too wide for a 78 px bubble is squeezed, and shortened if
    // need be, to stay on one line.
    g.drawFittedText (flashText, { juce::roundToInt (bx) + 5, juce::roundToInt (by) + 1, juce::roundToInt (e) - 10, 16 }, juce::Justification::centred,
                      1);
}
