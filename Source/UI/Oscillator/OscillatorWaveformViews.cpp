/*
 * Paints a petal figure, a wave-type badge and a line trace as JUCE paths. The figure and the
 * badge take their hexagon from one helper and use it twice, first as the clip for their content
 * and then as the outline stroked on top. Audio reaches the petal figure through setWaveform,
 * which resamples into a staging buffer before replacing the painted one, while the trace draws
 * whatever its buffer holds at paint time.
 */
#include "OscillatorWaveformViews.h"

#include "OscillatorSkinRoles.h"
#include "RosettePainter.h"

#include <cmath>

namespace
{
/** The flower's and the badge's hexagon: radius min (w, h) x factor about the centre. */
juce::Path makeViewHexagon (const juce::Component& view, float radiusFactor, juce::Point<float>& centre, float& radius)
{
    const auto w = (float) view.getWidth(), h = (float) view.getHeight();
    centre = { w * 0.5f, h * 0.5f };
    // The shorter side sets the size, so the hexagon fits a view of any shape: 200 x 100 with
    // factor 0.405 gives centre (100, 50) and radius 40.5.
    radius = juce::jmin (w, h) * radiusFactor;
    return RosettePainter::makeHexagon (centre, radius);
}
} // namespace

//==============================================================================
WavetableVisualizer::WavetableVisualizer()
{
    // AudioBuffer does not zero its memory when created. Staging needs no clearing because it is
    // written before it is copied.
    waveform.clear();
    clockMs = [] { return juce::Time::getMillisecondCounter(); };
}

void WavetableVisualizer::setWaveform (const juce::AudioBuffer<float>& block)
{
    // Resampling goes to staging, so a refused block leaves the last good cycle on display.
    if (! RosettePainter::resampleCycle (block, staging.getWritePointer (0), numPoints))
        return;

    waveform.copyFrom (0, 0, staging, 0, 0, numPoints);
    // Set after the copy and never reset, so the view keeps painting its last cycle once one has
    // arrived.
    dataArrived.exchange (true);
    repaint();
}

void WavetableVisualizer::setColours (juce::Colour newPrimary, juce::Colour newSecondary)
{
    if (newPrimary == primary && newSecondary == secondary)
        return;

    primary = newPrimary;
    secondary = newSecondary;
    repaint();
}

void WavetableVisualizer::applySkin (const SkinColourScheme& scheme)
{
    lightScheme = scheme.isLightScheme();
    panelColourBlock = scheme.visualizer;
    accentMuted = OscillatorSkinRoles::accentMuted (scheme);

    if (lightScheme && ! colourOverride)
        setColours (OscillatorSkinRoles::tableAccentA (scheme), OscillatorSkinRoles::tableAccentB (scheme));
}

void WavetableVisualizer::setColourOverride (juce::Colour newPrimary, juce::Colour newSecondary)
{
    // Never cleared again, and set even when the colours are unchanged, so later calls to
    // applySkin leave the layer colours alone.
    colourOverride = true;
    setColours (newPrimary, newSecondary);
}

void WavetableVisualizer::paint (juce::Graphics& g)
{
    if (! dataArrived.load())
        return;

    juce::Point<float> centre;
    float h = 0.0f;
    // Here h receives the hexagon's radius, not a height. A 200 x 200 view gives 200 x 0.408 =
    // 81.6, and the figure inside gets 0.92 of that, about 75.
    const auto hexagon = makeViewHexagon (*this, 0.48f * 0.85f, centre, h);
    const auto t = (double) (clockMs ? clockMs() : juce::Time::getMillisecondCounter());

    {
        // The clip must end before the outline is stroked, or the outer half of the 1.5 px line
        // would be cut away.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (hexagon);

        RosettePainter::Style figure;
        figure.centre = centre;
        figure.radius = 0.92f * h;
        figure.base = 0.3f;
        figure.twoPassLines = true;
        RosettePainter::paintLayers (g, waveform.getReadPointer (0), waveform.getNumSamples(), figure, primary, secondary, t, scratch);
    }

    // The outline's alpha swings between 0.70 and 1.0 about once every 2.1 seconds (2 pi / 0.003
    // ms). The phase is wrapped in double because a large millisecond count would lose precision
    // as a float.
    const auto pulse = 0.85f + 0.15f * (float) std::sin (std::fmod (0.003 * t, juce::MathConstants<double>::twoPi));
    g.setColour (secondary.withAlpha (juce::jlimit (0.0f, 1.0f, pulse)));
    g.strokePath (hexagon, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
VaDisplayPalette makeDefaultVaDisplayPalette()
{
    const juce::Colour orange { 0xffd05c00 };
    // The fields are filled by position: core, halo, glow, backdrop, outline.
    return { orange, orange.brighter (0.8f).withAlpha ((juce::uint8) 0xcc), juce::Colour (0xff20a0e0).withAlpha ((juce::uint8) 0x80),
             juce::Colour (0xff10122a).brighter (0.05f), orange };
}

VaDisplayPalette makeVaDisplayPalette (const SkinColourScheme& scheme)
{
    using namespace OscillatorSkinRoles;

    if (! scheme.isLightScheme())
        return makeDefaultVaDisplayPalette();

    const auto accent = waveAccent (scheme);
    // The outline lies 38 percent of the way from the faint accent to the wave accent.
    return { accent, accent.brighter (0.34f).withAlpha ((juce::uint8) 0xd6), waveAccentDeep (scheme).withAlpha ((juce::uint8) 0x80),
             recess (scheme), accentFaint (scheme).interpolatedWith (accent, 0.38f) };
}

void VaWaveformDisplay::setWaveType (int type)
{
    if (type != waveType)
    {
        waveType = type;
        repaint();
    }
}

juce::Path VaWaveformDisplay::makeGlyph (int type, juce::Point<float> c, float q)
{
    juce::Path glyph;
    const auto triangle = [&] {
        // Equilateral, with each corner at distance q from the centre: q = 10 about (0, 0) gives
        // (0, -10), (-8.66, 5) and (8.66, 5). Turning it about c therefore keeps it within the
        // same radius.
        glyph.addTriangle (c.x, c.y - q, c.x - 0.866f * q, c.y + 0.5f * q, c.x + 0.866f * q, c.y + 0.5f * q);
    };

    switch (type)
    {
        case 0: // saw: the triangle turned a quarter clockwise, its apex pointing right
            triangle();
            glyph.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, c.x, c.y));
            break;

        case 1: // square
            glyph.startNewSubPath (c.x - q, c.y);
            glyph.lineTo (c.x - q, c.y - q);
            glyph.lineTo (c.x, c.y - q);
            glyph.lineTo (c.x, c.y + q);
            glyph.lineTo (c.x + q, c.y + q);
            glyph.lineTo (c.x + q, c.y);
            break;

        case 2: // sine
            glyph.startNewSubPath (c.x - q, c.y);
            // A quadratic curve reaches only half way to its control point, so the sine peaks at q
            // / 2, half the square's height.
            glyph.quadraticTo (c.x - q * 0.5f, c.y - q, c.x, c.y);
            glyph.quadraticTo (c.x + q * 0.5f, c.y + q, c.x + q, c.y);
            break;

        case 3: // triangle
            triangle();
            break;

        // The empty path tells paint to skip the strokes.
        default:
            break;
    }

    return glyph;
}

void VaWaveformDisplay::paint (juce::Graphics& g)
{
    juce::Point<float> centre;
    float r = 0.0f;
    const auto hexagon = makeViewHexagon (*this, 0.5f * 0.81f, centre, r);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (hexagon);
        g.fillAll (palette.backdrop);

        const auto glyph = makeGlyph (waveType, centre, 0.35f * r);

        if (! glyph.isEmpty())
        {
            const auto stroke = [&] (float width, juce::Colour colour) {
                g.setColour (colour);
                g.strokePath (glyph, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            };

            // Widest first, since each stroke covers the middle of the one before; the halo shows
            // only 0.1 px on either side of the core.
            stroke (8.0f, palette.glyphGlow);
            stroke (2.0f, palette.glyphHalo);
            stroke (1.8f, palette.glyphCore);
        }
    }

    g.setColour (palette.outline);
    g.strokePath (hexagon, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
WaveformComponent::WaveformComponent()
{
    buffer.clear();
}

void WaveformComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (border);
    g.drawRect (getLocalBounds(), 1);

    const auto n = buffer.getNumSamples();

    // A single sample would make the divisor n - 1 zero, and the owner can resize the buffer
    // through getBuffer.
    if (n < 2)
        return;

    const auto w = (float) juce::jmax (getWidth() - 8, 0), h = (float) juce::jmax (getHeight() - 8, 0);
    const auto* s = buffer.getReadPointer (0);
    scratch.clear();
    // Each point takes three floats in a JUCE path, a marker and two coordinates, so the path need
    // not grow inside the loop.
    scratch.preallocateSpace (3 * n + 3);

    for (int i = 0; i < n; ++i)
    {
        // For a component 108 px high, h is 100: +1 lands at y = 4, 0 at 54 and -1 at 104. Samples
        // beyond that range are not clamped and leave the inset.
        const juce::Point<float> p { 4.0f + (float) i / (float) (n - 1) * w, h * 0.5f + 4.0f - h * s[i] * 0.5f };

        if (i == 0)
            scratch.startNewSubPath (p);
        else
            scratch.lineTo (p);
    }

    g.setColour (trace);
    g.strokePath (scratch, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
