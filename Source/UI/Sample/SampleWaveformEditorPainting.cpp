/*
 * Draws the large waveform view and the thin overview strip from the shared peak cache; the
 * waveform itself comes from min/max buckets, not from sample data. In the editor, paint() syncs
 * the palette and lays out, then draws in three depths: a kept picture of backdrop, ruler and
 * waveform (or the empty card), the live marker layer, and last the drag readout and file-drop
 * frame. The kept picture is rebuilt through a key, so whatever paintStaticLayer reads has to be
 * part of that key. Marker positions come through shownValue and xFromPosition, which carry drag
 * capture and mirroring. The strip has no kept picture and repaints in full.
 */
#include "SampleWaveformEditor.h"

#include "SampleEditorChrome.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ReadoutMode.h"
#include "Wavetables/SampleAsset.h"

#include <cmath>

namespace
{
using MarkerId = SampleWaveformEditor::MarkerId;
using SampleChrome::colour;
namespace Role = SampleChrome;

// Opaque bases; each use below goes through byte or at, which give them their real alpha.
const juce::Colour black (0xff000000), white (0xffffffff);

// Replaces the colour's alpha with a value from 0 to 255; 0x1f, for example, is 31/255 or about 12
// %. The cast picks the integer overload of withAlpha, as the float one expects 0..1.
juce::Colour byte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

// The fractional counterpart of byte. It replaces the alpha rather than scaling it, and clamps
// first because withAlpha expects a float within 0..1.
juce::Colour at (juce::Colour c, float alpha)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

/** Halves away from zero, as the painting rounds. */
float roundAway (float v)
{
    return (float) std::lround (v);
}

// Two decimals below ten seconds and one from there on, so labels keep a similar width: 9.5 gives
// "9.50s" and 12.34 gives "12.3s".
juce::String timeLabel (double seconds)
{
    return juce::String (seconds, seconds < 10.0 ? 2 : 1) + "s";
}

// Only sets the fill; the caller must fill its shape straight afterwards, before another setColour
// replaces the gradient. The colours run from the top to the bottom edge of r.
void verticalGradient (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false));
}
} // namespace

// Looks the colour up on every call, so it follows the palette once that is synced. MarkerId::none
// drops out of the switch to a default Colour, which is fully transparent.
juce::Colour SampleWaveformEditor::markerColour (MarkerId marker) noexcept
{
    switch (marker)
    {
        case MarkerId::start: return colour (Role::accentWarmBright);
        case MarkerId::end: return colour (Role::markerEnd);
        case MarkerId::loopStart: return colour (Role::statusReady);
        case MarkerId::loopEnd: return colour (Role::accentCoolBright);
        case MarkerId::none: break;
    }

    return {};
}

//==============================================================================
void SampleWaveformEditor::paint (juce::Graphics& g)
{
    // Has to come before the first colour lookup: both layers read the palette through colour()
    // and isChromePaletteLight().
    syncChromePalette (*this);
    // The layout runs before the layers, since they place everything relative to waveArea.
    resized();
    const auto a = waveArea;
    const auto loaded = hasLoadedSample();

    // Everything under the markers changes only with the sample, its peaks, the visible range,
    // the focus, the size and the skin: it is kept as a picture, so a marker drag or a page
    // tick paints only the markers and what lies over them.
    SampleChrome::PictureKey key;
    // The key must hold every changeable input of paintStaticLayer and its helpers; one left out
    // would leave an old picture on screen. Hover, drag and marker values stay out because the
    // marker layer draws them live. The oscillator number, shown on the empty card, is const and
    // needs no entry.
    key.mix ((juce::uint64) loaded);
    key.mix ((juce::uint64) focused);
    key.mix ((juce::uint64) reverseDisplay);
    key.mix (visible.start);
    key.mix (visible.end);
    key.mix ((juce::uint64) sampleState.state);
    key.mix ((juce::uint64) sampleState.statusRevision);
    key.mix ((juce::uint64) sampleState.lengthSamples);
    key.mix ((juce::uint64) sampleState.numChannels);
    key.mix ((float) sampleState.sampleRate);
    // The three texts can appear as the empty card's subtitle, so a change in any of them has to
    // change the key. They enter as hashes.
    key.mix ((juce::uint64) sampleState.displayName.hashCode64());
    key.mix ((juce::uint64) sampleState.originalPath.hashCode64());
    key.mix ((juce::uint64) sampleState.statusText.hashCode64());
    // The asset is told apart by its address, not by its contents.
    key.mix ((juce::uint64) (juce::pointer_sized_uint) sample.get());
    // The published key tells one set of peaks from another, with -1 standing for no cache; the
    // next line adds whether there are peaks to draw at all.
    key.mix ((juce::uint64) (peakCache != nullptr ? peakCache->getPublishedKey() : -1));
    key.mix ((juce::uint64) (peakCache != nullptr && peakCache->hasPeaks()));
    staticLayer.draw (g, getWidth(), getHeight(), key, [this] (juce::Graphics& picture) { paintStaticLayer (picture); });

    // Loaded here means both the slot state and a present sample, so an empty, loading or failed
    // slot shows no markers.
    if (loaded)
        paintMarkerLayer (g);

    paintLegacyReadout (g);

    // Drawn last and without regard to the slot state, so the frame lies over waveform, markers
    // and empty card alike. It follows the component's bounds rather than waveArea.
    if (fileDragActive)
    {
        const auto c = colour (fileDragSupported ? Role::statusReady : Role::statusError);
        const juce::Rectangle<float> area (2.0f, 0.0f, std::max ((float) getWidth() - 4.0f, 0.0f), (float) getHeight());
        g.setColour (byte (c, 0x1f));
        g.fillRoundedRectangle (area, 8.0f);
        g.setColour (byte (c, 0x8c));
        g.drawRoundedRectangle (area, 8.0f, 1.4f);
    }
}

// Paints into the kept picture, from back to front. Nothing here may depend on hover, drag or
// marker values, because a change in those does not rebuild the picture.
void SampleWaveformEditor::paintStaticLayer (juce::Graphics& g)
{
    const auto a = waveArea;
    const auto loaded = hasLoadedSample();

    // Backdrop and ruler.
    drawSampleViewBackdrop (g, a, colour (focused ? Role::accentWarmBright : Role::statusReady), focused, 7.0f);
    const juce::Rectangle<float> inner (a.getX() + 1.0f, a.getY() + 1.0f, std::max (a.getWidth() - 2.0f, 0.0f),
                                        std::max (a.getHeight() - 2.0f, 0.0f));
    // The ruler band takes 22 pixels, or the whole inner height when the view is lower than that,
    // so the space left for the grid is never negative.
    const auto r = std::min (inner.getHeight(), 22.0f);
    g.setColour (byte (black, 0x3d));
    g.fillRoundedRectangle (inner.getX() + 2.0f, inner.getY() + 2.0f, std::max (inner.getWidth() - 4.0f, 0.0f), std::max (r - 4.0f, 0.0f), 4.0f);

    g.setColour (byte (white, 0x05));

    // Eleven lines cut the width into twelve equal parts. They belong to the view, not to time, so
    // they stay put while scrolling and zooming; rounding puts each one on a whole coordinate.
    for (int i = 1; i <= 11; ++i)
        g.fillRect (juce::Rectangle<float> (roundAway (inner.getX() + (float) i * inner.getWidth() / 12.0f), a.getY() + 9.0f, 1.0f,
                                            std::max (a.getBottom() - 4.0f - (a.getY() + 9.0f), 0.0f)));

    g.setColour (byte (colour (Role::statusReady), 0x08));

    // Quarter lines of the space below the ruler: with an inner height of 122 the ruler takes 22
    // and the lines fall 47, 72 and 97 below the inner top.
    for (int j = 1; j <= 3; ++j)
    {
        const auto y = inner.getY() + r + (float) j * (inner.getHeight() - r) * 0.25f;
        g.drawLine (inner.getX() + 1.0f, y, inner.getRight() - 1.0f, y, 1.0f);
    }

    // Both values are needed for a duration, and the rate is a divisor, so without either one the
    // ruler stays unlabelled.
    if (loaded && sampleState.sampleRate > 0.0 && sampleState.lengthSamples > 0)
    {
        const auto duration = (double) sampleState.lengthSamples / sampleState.sampleRate;
        g.setFont (makeRajdhaniFont (9.5f, 0));

        for (int k = 0; k <= 4; ++k)
        {
            const auto x = a.getX() + a.getWidth() * (float) k * 0.25f;
            // Five times spread evenly over the visible range. For an 8 s sample showing 0.25 to
            // 0.75 the labels are 2, 3, 4, 5 and 6 s.
            const auto t = ((double) visible.start + (double) (visible.end - visible.start) * k * 0.25) * duration;
            g.setColour (byte (white, 0x29));
            g.drawLine (x, a.getY() + 4.0f, x, a.getY() + 10.0f, 1.0f);
            g.setColour (colour (isChromePaletteLight() ? Role::lightTextPrimary : Role::textSecondary));
            // The label of the right edge ends before it instead of running out of the view.
            if (x + 56.0f > a.getRight())
                g.drawText (timeLabel (t), juce::Rectangle<float> (x - 56.0f, a.getY() + 4.0f, 52.0f, 12.0f), juce::Justification::centredRight, false);
            else
                g.drawText (timeLabel (t), juce::Rectangle<float> (x + 4.0f, a.getY() + 4.0f, 52.0f, 12.0f), juce::Justification::centredLeft, false);
        }
    }

    if (focused)
    {
        g.setColour (byte (colour (Role::accentWarmBright), 0x1f));
        g.drawLine (a.getX() + 9.0f, a.getY() + 1.5f, a.getRight() - 9.0f, a.getY() + 1.5f, 1.0f);
    }

    if (loaded)
        paintWaveform (g);

    // Tests the slot state alone, unlike the waveform above. A slot marked loaded whose sample is
    // absent therefore gets neither waveform nor card, just backdrop and grid.
    if (sampleState.state != (int) OscillatorSampleSlotState::loaded)
        paintEmptyState (g);
}

// Runs on each paint while a sample is loaded. It reads shownValue, not markerValue, so a marker
// moved by a Note DNA capture follows the drag although its parameter does not. Shading and loop
// tint go down first, then the markers, then the warnings over them.
void SampleWaveformEditor::paintMarkerLayer (juce::Graphics& g)
{
    const auto a = waveArea;

    // Outside start..end, then the loop.
    const auto clampX = [&a] (float x) { return juce::jlimit (a.getX(), a.getRight(), x); };
    const auto xs = xFromPosition (shownValue (MarkerId::start)), xe = xFromPosition (shownValue (MarkerId::end));
    // A mirrored display puts the start to the right of the end, so the edges are sorted: at x 80
    // and 20 the kept region is still 20 to 80. Clamping handles scrolled views; if the region
    // lies wholly off to the left, lo and hi both become the left edge and the right-hand shade
    // covers the whole view.
    const auto lo = clampX (std::min (xs, xe)), hi = clampX (std::max (xs, xe));
    g.setColour (byte (black, 0x70));

    if (lo > a.getX())
        g.fillRect (juce::Rectangle<float> (a.getX(), a.getY(), lo - a.getX(), a.getHeight()));

    if (a.getRight() > hi)
        g.fillRect (juce::Rectangle<float> (hi, a.getY(), a.getRight() - hi, a.getHeight()));

    const auto xl = xFromPosition (shownValue (MarkerId::loopStart)), xr = xFromPosition (shownValue (MarkerId::loopEnd));
    const auto la = clampX (std::min (xl, xr)), lb = clampX (std::max (xl, xr));

    // A loop that is empty or wholly outside the view clamps to a single x and gets neither tint
    // nor edge lines.
    if (la < lb)
    {
        g.setColour (colour (Role::loopFill));
        g.fillRect (juce::Rectangle<float> (la, a.getY(), lb - la, a.getHeight()));
        g.setColour (at (colour (Role::accentCool), isChromePaletteLight() ? 0.42f : 0.28f));
        g.drawLine (la, a.getY() + 2.0f, lb, a.getY() + 2.0f, 1.0f);
        g.drawLine (la, a.getBottom() - 2.0f, lb, a.getBottom() - 2.0f, 1.0f);
    }

    // Later markers cover earlier ones where they coincide, so the loop markers lie over start and
    // end. The last argument gives start and end the slightly wider tab.
    for (const auto m : { MarkerId::start, MarkerId::end, MarkerId::loopStart, MarkerId::loopEnd })
        paintMarker (g, m, markerColour (m), m == MarkerId::start || m == MarkerId::end);

    // Markers away from every zero crossing.
    if (peakCache != nullptr && peakCache->hasPeaks())
    {
        g.setColour (byte (colour (Role::statusWarning), 0xb8));

        for (const auto m : { MarkerId::start, MarkerId::end, MarkerId::loopStart, MarkerId::loopEnd })
        {
            const auto x = xFromPosition (shownValue (m));

            // Markers outside the view are dropped before the cache is asked. The rest are warned
            // about when no crossing lies within the radius of 48 samples, which is 1 ms at 48
            // kHz.
            if (x < a.getX() || x > a.getRight()
                || peakCache->hasZeroCrossingWithin (sampleIndexOf (shownValue (m)), warningRadiusSamples))
                continue;

            juce::Path triangle;
            triangle.addTriangle (x - 4.0f, a.getBottom() - 8.0f, x + 4.0f, a.getBottom() - 8.0f, x, a.getBottom() - 1.0f);
            g.fillPath (triangle);
        }
    }
}

// Picks the buckets inside the visible range and draws one or two lanes from them, each as a
// filled and stroked envelope with a thin column per bucket on top.
void SampleWaveformEditor::paintWaveform (juce::Graphics& g)
{
    if (peakCache == nullptr)
        return;

    const auto a = waveArea;
    // The buckets span the whole sample and their number follows the view's width, not the zoom.
    // Zooming in therefore spreads fewer buckets over the same width. The peaks member serves as
    // the buffer.
    peakCache->copyPeaksForWidth ((int) a.getWidth(), peaks);

    if (peaks.empty())
        return;

    const auto n = (int) peaks.size();
    const auto channels = sample != nullptr ? sample->numChannels : sampleState.numChannels;
    // Any channel count is folded to one or two lanes: 0 still gives one, 6 gives two. The asset's
    // own count is preferred to the slot state's.
    const auto lanes = juce::jlimit (1, 2, channels);
    // First visible bucket, with e below as the end, itself excluded. With 1000 buckets and a
    // range of 0.25 to 0.5, buckets 250 to 499 are drawn. The limits keep at least one bucket and
    // never pass n, so every index into peaks is valid.
    const auto i0 = juce::jlimit (0, n - 1, (int) std::floor ((float) n * visible.start));
    const auto i1 = (int) std::ceil (visible.end * (float) n);
    const auto e = i1 >= i0 + 1 ? std::min (n, i1) : i0 + 1;

    // Bucket centres measured without the mirror: the data is what mirrors.
    const auto plainX = [&] (float p) { return (p - visible.start) / std::max (visible.end - visible.start, 0.0001f) * a.getWidth() + a.getX(); };
    // Averages the bucket's two edges. At 400 pixels for the range 0.25 to 0.5 of 1000 buckets,
    // bucket 250 spans 0 to 1.6 and is centred 0.8 from the left.
    const auto bucketX = [&] (int i) { return (plainX ((float) i / (float) n) + plainX ((float) (i + 1) / (float) n)) * 0.5f; };
    // Reversal swaps which bucket is read and leaves x alone: of 1000 buckets, place 250 then
    // shows bucket 749.
    const auto bucket = [&] (int i) -> const SamplePeakCache::PeakBucket& { return peaks[(size_t) (reverseDisplay ? n - 1 - i : i)]; };

    for (int c = 0; c < lanes; ++c)
    {
        float y, height;

        // A single lane takes the middle 64 % of the height, leaving 18 % above and below. Two
        // lanes share it with a gap of 6: a height of 206 gives 100 each, the second starting at
        // 106.
        if (lanes == 1)
        {
            y = a.getY() + 0.18f * a.getHeight();
            height = std::max (0.64f * a.getHeight(), 0.0f);
        }
        else
        {
            height = (a.getHeight() - 6.0f) * 0.5f;
            y = a.getY() + (float) c * (height + 6.0f);
        }

        y += 2.0f;
        height = std::max (height - 4.0f, 0.0f);
        const juce::Rectangle<float> lane (a.getX(), y, a.getWidth(), height);
        const auto cy = y + height * 0.5f, amp = height * 0.48f;
        // Turns a sample value into y, upwards being positive. In a lane 100 high, 1.0 lies 48
        // above the centre, while 1.2 would lie 57.6 above and is held at the lane's top edge.
        const auto map = [&] (float v) { return juce::jlimit (y, y + height, cy - amp * v); };
        const auto minOf = [c] (const SamplePeakCache::PeakBucket& b) { return c == 0 ? b.minL : b.minR; };
        const auto maxOf = [c] (const SamplePeakCache::PeakBucket& b) { return c == 0 ? b.maxL : b.maxR; };

        g.setColour (at (colour (Role::statusReady), focused ? 0.052f : 0.03f));
        g.fillRoundedRectangle (lane, 4.0f);
        g.setColour (byte (white, 0x08));
        g.drawLine (lane.getX(), cy, lane.getRight(), cy, 1.0f);

        // One closed outline: along the maxima from left to right, then back along the minima.
        juce::Path envelope;
        envelope.startNewSubPath (bucketX (i0), map (maxOf (bucket (i0))));

        for (int i = i0 + 1; i < e; ++i)
            envelope.lineTo (bucketX (i), map (maxOf (bucket (i))));

        for (int i = e - 1; i >= i0; --i)
            envelope.lineTo (bucketX (i), map (minOf (bucket (i))));

        envelope.closeSubPath();
        g.setColour (at (colour (Role::statusReady), focused ? 0.24f : 0.15f));
        g.fillPath (envelope);
        g.setColour (at (colour (Role::accentCoolBright), focused ? 0.78f : 0.55f));
        g.strokePath (envelope, juce::PathStrokeType (focused ? 1.15f : 0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setColour (at (colour (Role::statusReady), focused ? 0.62f : 0.42f));

        for (int i = i0; i < e; ++i)
        {
            const auto top = map (maxOf (bucket (i))), bottom = map (minOf (bucket (i)));

            // A bucket whose minimum equals its maximum has no column; in silence the envelope's
            // stroke is what stays visible.
            if (bottom > top)
                g.fillRect (juce::Rectangle<float> (roundAway (bucketX (i)), top, 1.0f, bottom - top));
        }

        if (lanes == 2)
        {
            g.setColour (byte (white, 0x47));
            g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 10.0f));
            g.drawText (c == 0 ? "L" : "R", juce::Rectangle<float> (lane.getX(), lane.getY(), 18.0f, lane.getHeight()), juce::Justification::centred,
                        false);
        }
    }
}

// Draws one marker: stem, tab, pointer and letter. The colour is taken by value because the light
// skin replaces it below.
void SampleWaveformEditor::paintMarker (juce::Graphics& g, MarkerId marker, juce::Colour c, bool main)
{
    const auto a = waveArea;
    const auto x = xFromPosition (shownValue (marker));

    // The margin of 20 exceeds the tab's width, so a marker just outside the view still shows its
    // tab, pushed back inside the edge.
    if (x < a.getX() - 20.0f || x > a.getRight() + 20.0f)
        return;

    const auto light = isChromePaletteLight();
    // Dragging outranks hovering, so a marker that is both gets the drag look.
    const auto dragged = dragging && marker == activeMarker;
    const auto hovered = ! dragged && marker == hoverMarker;
    const auto lit = dragged || hovered;
    const auto emphasis = dragged ? 1.0f : hovered ? 0.88f
                                                   : (focused ? 0.74f : 0.52f);
    const auto stem = dragged ? 2.0f : hovered ? 1.45f
                                               : 1.0f;

    // On the light skin all four markers share one badge colour, and the letters tell them apart.
    if (light)
        c = colour (Role::lightMarkerBadge);

    const auto base = light ? 0.68f : 0.46f;
    g.setColour (at (c, base * emphasis));
    g.drawLine (x, a.getY() + 15.0f, x, a.getBottom() - 2.0f, light ? stem + 0.35f : stem);
    g.setColour (at (black, light ? 0.52f : 0.42f));
    g.drawLine (x + 1.0f, a.getY() + 18.0f, x + 1.0f, a.getBottom() - 2.0f, 1.0f);

    const auto h = lit ? 18.0f : 16.0f;
    const auto w = main ? 18.0f : 17.0f;
    // Both sizes start 1 below the top of the wave area (9 - 8 and 10 - 9), so a lit tab grows
    // downwards by 2 instead of jumping.
    const auto top = a.getY() + (lit ? 10.0f : 9.0f) - h / 2.0f;
    auto left = x - w / 2.0f;
    // Keeps the tab 1 inside the wave area even when the marker stands at its edge; stem and
    // pointer tip stay at the true x.
    left = left < a.getX() + 1.0f ? a.getX() + 1.0f : std::min (left, a.getRight() - w - 1.0f);
    const juce::Rectangle<float> tab (left, top, w, h);
    const auto tabPath = makeChamferedRectPath (tab, 3.5f);

    g.setColour (byte (black, 0x8f));
    g.fillPath (makeChamferedRectPath (tab.translated (0.0f, 1.25f), 3.5f));

    juce::ColourGradient body (byte (colour (Role::raisedFace), 0xeb), left + w / 2.0f, top, byte (colour (Role::baseDeep), 0xfa),
                               left + w / 2.0f, top + h, false);
    body.addColour (0.55, byte (colour (Role::panelFace), 0xd1));
    g.setGradientFill (body);
    g.fillPath (tabPath);
    // Kept in a variable because the contrast calculation for the letter needs the same tint
    // again.
    const auto tint = at (c, light ? (lit ? 0.24f : 0.15f) : (lit ? 0.16f : 0.08f));
    g.setColour (tint);
    g.fillPath (tabPath);

    const juce::PathStrokeType outline (light ? 1.05f : 0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (light ? at (c, 0.34f) : at (white, 0.055f));
    g.strokePath (tabPath, outline);

    g.setColour (at (c, light ? (lit ? 0.9f : 0.66f) : (lit ? 0.76f : 0.42f)));
    g.drawLine (left + 3.0f, top + h - 1.0f, left + w - 3.0f, top + h - 1.0f, light ? 1.15f : 1.0f);

    juce::Path pointer;
    // The base sits centred under the tab and the tip at x. For a main marker at the left edge the
    // tab's centre is 10 to the right of x, so the pointer slants back to the exact position.
    pointer.addTriangle (left + w / 2.0f - 3.5f, top + h - 1.0f, left + w / 2.0f + 3.5f, top + h - 1.0f, x, top + h + 4.0f);
    g.setColour (at (c, (light ? 0.46f : 0.32f) * emphasis));
    g.fillPath (pointer);

    g.setFont (makeRajdhaniFont (10.5f, 1));
    const auto* letter = markerInfo (marker).letter;

    if (light)
    {
        g.setColour (byte (black, 0x6b));
        g.drawText (letter, tab.translated (0.0f, 1.0f), juce::Justification::centred, false);
    }

    // The letter reads on the tinted tab's face over the tab's shadow: its middle on the light
    // skin, its lighter top on the dark ones.
    const auto face = colour (Role::wellMid)
                          .overlaidWith (byte (black, 0x8f))
                          .overlaidWith (light ? byte (colour (Role::panelFace), 0xd1) : byte (colour (Role::raisedFace), 0xeb))
                          .overlaidWith (tint);
    // face rebuilds the colour behind the letter by stacking the same layers as above: well,
    // shadow, body, tint. A change to the tab's colours or alphas has to be made there too, or the
    // contrast is measured against the wrong background.
    g.setColour (holdingContrast (at (c, lit ? 0.98f : (light ? 0.9f : 0.76f)), face, textContrastRatio));
    g.drawText (letter, tab, juce::Justification::centred, false);
}

// Draws the card for a slot that is not loaded, with title, subtitle and accent chosen by its
// state. A state outside the switch leaves the title empty and gets the bare card.
void SampleWaveformEditor::paintEmptyState (juce::Graphics& g)
{
    const auto a = waveArea;
    juce::String title, subtitle;
    auto accent = colour (Role::statusReady);

    switch (sampleState.state)
    {
        case (int) OscillatorSampleSlotState::empty:
            title = "DROP OR LOAD SAMPLE";
            subtitle = juce::String ("OSC ") + (oscillator == 2 ? "B" : "A") + " sample slot is empty";
            break;
        case (int) OscillatorSampleSlotState::loading:
            title = "LOADING SAMPLE";
            subtitle = sampleState.displayName;
            break;
        case (int) OscillatorSampleSlotState::missing:
            title = "MISSING SAMPLE";
            subtitle = sampleState.originalPath;
            accent = colour (Role::statusWarning);
            break;
        case (int) OscillatorSampleSlotState::error:
            title = "SAMPLE ERROR";
            subtitle = sampleState.statusText;
            accent = colour (Role::statusError);
            break;
        default:
            break;
    }

    // Inset by 18 on each side; in a very small view the size stops at zero instead of going
    // negative.
    const juce::Rectangle<float> card (a.getX() + 18.0f, a.getY() + 18.0f, std::max (a.getWidth() - 36.0f, 0.0f),
                                       std::max (a.getHeight() - 36.0f, 0.0f));
    verticalGradient (g, card, byte (colour (Role::wellTop), 0xd1), byte (colour (Role::wellMid), 0xeb));
    g.fillRoundedRectangle (card, 9.0f);
    g.setColour (byte (accent, 0x94));
    g.drawRoundedRectangle (card, 9.0f, 1.1f);
    g.setColour (byte (accent, 0x21));
    g.drawLine (card.getX() + 18.0f, card.getY() + 1.0f, card.getRight() - 18.0f, card.getY() + 1.0f, 1.0f);

    if (title.isEmpty())
        return;

    // The title stands midway down the card: it reads on both of the card's colours.
    const auto w = std::max (a.getWidth() - 40.0f, 0.0f);
    g.setColour (holdingContrastOnBoth (byte (accent, 0xe6), colour (Role::wellTop), colour (Role::wellMid), largeTextContrastRatio));
    g.setFont (makeRajdhaniFont (18.0f, 1));
    g.drawText (title, juce::Rectangle<float> (a.getCentreX() - w / 2.0f, a.getCentreY() - 14.0f, w, 28.0f), juce::Justification::centred, false);

    if (subtitle.isNotEmpty())
    {
        // Paths and messages are drawn as plain text, never interpreted.
        g.setColour (byte (colour (Role::textPrimary), 0xb2));
        g.setFont (makeRajdhaniFont (11.0f, 0));
        // Placed so that its centre falls 28 below the middle of the wave area, clear of the
        // title, which reaches 14 below it. At a height of 200 the box runs from 60 to 196 and
        // centres on 128. Long paths are fitted into at most two lines.
        const juce::Rectangle<int> box ((int) roundAway (a.getX()) + 32, (int) roundAway (a.getY()) + 60,
                                        std::max ((int) roundAway (a.getWidth()) - 64, 0), std::max ((int) roundAway (a.getHeight()) - 64, 0));
        g.drawFittedText (subtitle, box, juce::Justification::centred, 2);
    }
}

// Shows the dragged marker's time and sample number in a small box, in modes other than Native and
// Off and only during a drag. It checks this itself, so paint calls it unconditionally.
void SampleWaveformEditor::paintLegacyReadout (juce::Graphics& g)
{
    const auto mode = getReadoutMode();

    if (mode == ReadoutMode::Native || mode == ReadoutMode::Off || ! dragging || activeMarker == MarkerId::none)
        return;

    const auto a = waveArea;
    const auto index = sampleIndexOf (dragValue);
    const auto seconds = sampleState.sampleRate > 0.0 ? (double) index / sampleState.sampleRate : 0.0;
    // For the start marker at index 24000 and 48 kHz this reads "S  0.500s  #24000". Without a
    // sample rate the time stays at 0.000s and the index still shows.
    const auto text = juce::String (markerInfo (activeMarker).letter) + "  " + juce::String (seconds, 3) + "s  #" + juce::String (index);
    auto x = xFromPosition (dragValue) - 72.0f;
    // The box is 144 wide and centred on the marker; 148 is that width plus the margin of 4 kept
    // at the right edge.
    x = x < a.getX() + 4.0f ? a.getX() + 4.0f : std::min (x, a.getRight() - 148.0f);
    const juce::Rectangle<float> box (x, a.getBottom() - 28.0f, 144.0f, 20.0f);
    const auto c = byte (markerColour (activeMarker), 0xd1);

    g.setColour (byte (colour (Role::wellTop), 0xf0));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (c);
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setFont (makeRajdhaniFont (11.0f, 1));
    g.drawText (text, box, juce::Justification::centred, false);
}

//==============================================================================
void SampleOverviewStrip::paint (juce::Graphics& g)
{
    syncChromePalette (*this);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The side margins of 2 match xOf, so fractions 0 and 1 fall exactly on the panel's left and
    // right edges.
    const juce::Rectangle<float> panel (2.0f, 2.0f, std::max (w - 4.0f, 0.0f), std::max (h - 4.0f, 0.0f));
    drawSampleViewBackdrop (g, panel, colour (focused ? Role::accentWarmBright : Role::accentCool), focused, 5.0f);

    const juce::Rectangle<float> inner (panel.getX() + 5.0f, panel.getY() + 4.0f, std::max (panel.getWidth() - 10.0f, 0.0f),
                                        std::max (panel.getHeight() - 8.0f, 0.0f));
    verticalGradient (g, inner, byte (colour (Role::wellTop), 0x80), byte (colour (Role::baseDeep), 0xe6));
    g.fillRoundedRectangle (inner, 4.0f);

    g.setColour (byte (white, 0x05));

    for (int i = 1; i <= 7; ++i)
        g.fillRect (juce::Rectangle<float> (roundAway (inner.getX() + (float) i * inner.getWidth() / 8.0f), inner.getY(), 1.0f, inner.getHeight()));

    const auto cool = colour (Role::accentCool);
    const auto xl = xOf (loopStart), xr = xOf (loopEnd);

    // An empty loop, or one whose end lies before its start, gets no tint.
    if (xr > xl)
    {
        g.setColour (byte (cool, 0x13));
        g.fillRoundedRectangle (juce::Rectangle<float> (xl, inner.getY(), xr - xl, inner.getHeight()), 3.0f);
        g.setColour (byte (cool, 0x33));
        g.drawLine (xl, inner.getCentreY(), xr, inner.getCentreY(), 1.0f);
    }

    if (peakCache != nullptr)
    {
        peakCache->copyPeaksForWidth ((int) inner.getWidth(), peaks);
        const auto n = (int) peaks.size();
        const auto cy = inner.getCentreY(), amp = inner.getHeight() * 0.42f;
        g.setColour (at (cool, focused ? 0.52f : 0.34f));

        for (int i = 0; i < n; ++i)
        {
            const auto& b = peaks[(size_t) i];
            // Both channels share one column that takes the outer extremes: maxima of 0.3 and 0.5
            // draw up to 0.5. With no peaks the loop does not run, so n is never a zero divisor.
            const auto top = cy - std::max (b.maxL, b.maxR) * amp, bottom = cy - std::min (b.minL, b.minR) * amp;

            if (bottom > top)
                g.fillRect (juce::Rectangle<float> (roundAway (inner.getX() + (float) i / (float) n * inner.getWidth()), top, 1.0f, bottom - top));
        }
    }

    // The start and end brackets, ticks pointing inwards.
    const auto top = panel.getY() + 4.0f, bottom = panel.getBottom() - 4.0f;
    g.setColour (byte (colour (Role::accentWarmBright), 0xb8));

    // The direction is the sign of the tick: the start's ticks run 7 to the right, the end's 7 to
    // the left, so the pair encloses the played part.
    for (const auto& [position, direction] : { std::pair { markerStart, 1.0f }, std::pair { markerEnd, -1.0f } })
    {
        const auto x = roundAway (xOf (position));

        if (bottom > top)
            g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));

        g.drawLine (x, top, x + 7.0f * direction, top, 1.1f);
        g.drawLine (x, bottom, x + 7.0f * direction, bottom, 1.1f);
    }

    g.setColour (byte (cool, 0x94));

    for (const auto position : { loopStart, loopEnd })
        if (panel.getBottom() - 5.0f > panel.getY() + 5.0f)
            g.fillRect (juce::Rectangle<float> (roundAway (xOf (position)), panel.getY() + 5.0f, 1.0f, panel.getHeight() - 10.0f));

    // The window is drawn after peaks and brackets and is nearly transparent, so they stay
    // readable through it. It shows the strip's own visible range.
    const auto wx = xOf (visible.start), wr = xOf (visible.end);
    const juce::Rectangle<float> window (wx, panel.getY() + 2.0f, std::max (wr - wx, 0.0f), std::max (panel.getHeight() - 4.0f, 0.0f));
    g.setColour (byte (white, 0x0d));
    g.fillRoundedRectangle (window, 3.0f);

    if (focused)
    {
        g.setColour (at (colour (Role::accentWarmBright), 0.58f));
        g.drawRoundedRectangle (window, 3.0f, 1.15f);
    }
    else
    {
        g.setColour (at (white, 0.22f));
        g.drawRoundedRectangle (window, 3.0f, 0.9f);
    }

    g.setColour (byte (white, 0x0b));
    g.drawLine (window.getX() + 3.0f, panel.getY() + 3.0f, window.getRight() - 3.0f, panel.getY() + 3.0f, 1.0f);
}
