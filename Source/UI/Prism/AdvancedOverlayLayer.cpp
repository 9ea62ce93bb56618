/*
 * Draws ring gauges from feature values that setFeatures copied in earlier. paint works out a
 * padded area, a hexagon to clip to and a few shared radii, then hands those radii and two colours
 * to one helper per group of gauges, or to paintClockwork alone when the style is 1. The helpers
 * limit the raw features to ranges they can draw, and some note in lastPaint what they drew. Only
 * the level pulse carries state from one paint to the next, through previousLevel and flash.
 */
#include "AdvancedOverlayLayer.h"

#include "ViewDrawing.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;
using ViewDrawing::fillCircle;
using ViewDrawing::polar;
using ViewDrawing::strokeCircle;

// Replaces the colour's alpha instead of scaling it. The cast selects JUCE's byte overload, where
// 255 is opaque; without it the float overload, which expects 0..1, could be meant. 46 gives about
// 0.18.
juce::Colour alphaByte (juce::Colour c, int alpha) noexcept
{
    return c.withAlpha ((juce::uint8) alpha);
}
} // namespace

AdvancedOverlayLayer::AdvancedOverlayLayer()
{
    // Component alpha, visibility and overlayIntensity all start at zero or off, so the owner has
    // to raise all three before anything shows.
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
    setVisible (false);
}

AdvancedOverlayLayer::~AdvancedOverlayLayer() = default;

void AdvancedOverlayLayer::setFeatures (const VisualizerFeatureFrame& f)
{
    // Values are stored as they come; the paint helpers clamp those that set a size, count or
    // width.
    level = f.level;
    detune = f.detune;
    cutoff = f.cutoff;
    resonance = f.resonance;
    fmAmount = f.fmAmount;
    warpAmount = f.warpAmount;
    mutateAmount = f.mutateAmount;
    unisonSpread = f.unisonSpread;
    unisonVoices = f.unisonVoices;
    lfoPhases = { f.lfoPhase1, f.lfoPhase2, f.lfoPhase3, f.lfoPhase4 };
}

void AdvancedOverlayLayer::setOverlayStyle (int style)
{
    if (style == overlayStyle)
        return;

    // The number is not range-checked: paint compares it with 1 and treats every other value as
    // the gauge style.
    overlayStyle = style;
    repaint();
}

void AdvancedOverlayLayer::setOverlayIntensity (float intensity) noexcept
{
    // Unlike setOverlayStyle this asks for no repaint, so a new value waits for the next paint.
    overlayIntensity = juce::jlimit (0.0f, 1.0f, intensity);
}

juce::Colour AdvancedOverlayLayer::colourA() const noexcept
{
    // An alpha of zero means "not set". Most gauges overwrite the alpha, so the fallback's 0.85
    // shows only in the bright LFO markers, which use this colour unchanged.
    return primaryColour.getAlpha() != 0 ? primaryColour : juce::Colours::white.withAlpha (0.85f);
}

juce::Colour AdvancedOverlayLayer::colourB() const noexcept
{
    return overlayAccent.getAlpha() != 0 ? overlayAccent : juce::Colour (0xffff8c00);
}

//==============================================================================
void AdvancedOverlayLayer::paint (juce::Graphics& g)
{
    // Cleared before the early returns, so a paint that draws nothing also reports nothing.
    lastPaint = {};

    if (overlayIntensity <= 0.001f)
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    // The margin comes from the width on both axes: 200 by 100 gives a pad of 4 and an area of 192
    // by 92. The jmax calls stop a wide, very low component from producing a negative height.
    const auto pad = 0.02f * W;
    const juce::Rectangle<float> P (pad, pad, juce::jmax (W - 2.0f * pad, 0.0f), juce::jmax (H - 2.0f * pad, 0.0f));

    if (P.isEmpty())
        return;

    const auto inset = 0.04f * W;
    const juce::Rectangle<float> Q (P.getX() + inset, P.getY() + inset, juce::jmax (P.getWidth() - 2.0f * inset, 0.0f),
                                    juce::jmax (P.getHeight() - 2.0f * inset, 0.0f));
    const auto c = Q.getCentre();
    const auto R = juce::jmin (Q.getWidth(), Q.getHeight()) / 2.0f;
    lastPaint.drewAnything = true;
    lastPaint.padded = P;
    lastPaint.hexagonArea = Q;

    juce::Path hexagon;

    ViewDrawing::addPoints (
        hexagon, 6, [&] (int i) {
            // Angles run clockwise from the top, and starting at 30 degrees puts corners at the
            // far left and right, with flat edges above and below.
            const auto a = pi / 6.0f + (float) i * pi / 3.0f;
            return juce::Point<float> (c.x + R * std::sin (a), c.y - R * std::cos (a));
        },
        true);

    // Restores clip, transform and opacity on each way out, including the early returns below.
    juce::Graphics::ScopedSaveState state (g);
    // The clip has to come before the scale, or the hexagon would shrink along with the gauges. In
    // a 100-pixel square its flat sides lie 38.1 from the centre, while the outer radius D of 38.9
    // is drawn at 31.9 after scaling and so fits inside.
    g.reduceClipRegion (hexagon);
    g.addTransform (juce::AffineTransform::scale (0.82f, 0.82f, c.x, c.y));
    g.setOpacity (overlayIntensity);

    const auto S = juce::jmin (P.getWidth(), P.getHeight());
    const auto D = 0.46f * 0.88f * S, E = 0.38f * 0.88f * S, T = juce::jmax (0.006f * S, 1.0f);
    const auto A = colourA(), B = colourB();

    if (showHaloRing)
    {
        const auto R1 = 0.96f * D;
        const auto h = juce::jmax (T * 0.88f * 0.9f, 1.0f);
        g.setColour (alphaByte (A, 46));
        strokeCircle (g, c, R1, h);
        g.setColour (alphaByte (A, 224));
        fillCircle (g, polar (c, 0.995f * R1, markerPosition * twoPi), 1.1f * h);
        lastPaint.drewHalo = true;
    }

    // With only the halo on, painting ends here. The Clockwork style also sits behind this test:
    // it needs at least one of these flags, but does not care which.
    const auto anyGauge = showLevelPulse || showDetuneSweep || showCutoffArc || showFmRose || showWarpRing || showMutateRing
                          || showVoiceRing || showLfoOrbits || showTriangle;

    if (! anyGauge)
        return;

    if (overlayStyle == 1)
    {
        paintClockwork (g, c, D, E, A, B);
        return;
    }

    if (showLevelPulse)
        paintLevelPulse (g, c, D, B);

    if (showDetuneSweep)
        paintDetuneSweep (g, c, 0.92f * D, A);

    if (showCutoffArc)
        paintCutoffArc (g, c, 0.98f * D, B);

    if (showFmRose || showWarpRing || showMutateRing || showTriangle)
        paintModulationRings (g, c, E, D, A, B);

    if (showVoiceRing)
        paintVoiceRing (g, c, D, A);

    if (showLfoOrbits)
        paintLfoOrbits (g, c, D, A);
}

void AdvancedOverlayLayer::paintLevelPulse (juce::Graphics& g, juce::Point<float> c, float x, juce::Colour b)
{
    const auto L = juce::jlimit (0.0f, 1.0f, level);

    // A rise of more than 0.08 since the last paint restarts the flash. The decay below runs in
    // the same paint, so the ring is first drawn at 0.84 and lasts six paints, down to 0.04.
    if (L - previousLevel > 0.08f)
        flash = 1.0f;

    previousLevel = L;
    flash = juce::jlimit (0.0f, 1.0f, flash - flashDecayPerPaint);

    // The square root lifts quiet levels: 0.25 gives 0.5, so the disc has radius 0.275x and alpha
    // 0.21.
    g.setColour (b.withAlpha (0.12f + 0.18f * std::sqrt (L)));
    fillCircle (g, c, 0.55f * x * std::sqrt (L));

    if (flash > 0.001f)
    {
        g.setColour (b.withAlpha (0.22f * flash));
        // The ring widens as it fades, from 0.472x at a flash of 0.84 to 0.832x at 0.04.
        strokeCircle (g, c, ((1.0f - flash) * 0.45f + 0.4f) * x, juce::jmax (2.0f * flash, 1.0f));
    }
}

void AdvancedOverlayLayer::paintDetuneSweep (juce::Graphics& g, juce::Point<float> c, float x, juce::Colour a)
{
    const auto d = juce::jlimit (-2400.0f, 2400.0f, detune);
    // 0.05 degrees per cent: 100 cents turn the needle by 5 degrees, and the clamp stops it at 120
    // either way.
    const auto a0 = juce::degreesToRadians (d * 0.05f);
    juce::Path spiral;

    ViewDrawing::addPoints (
        spiral, 60, [&] (int i) {
            // Sixty points have 59 gaps, so u reaches exactly 1 at the last one. The spiral covers
            // a quarter turn, and an LFO phase of 0.5 turns it by a further eighth.
            const auto u = (float) i / 59.0f;
            return polar (c, 0.4f * x + (0.88f * x - 0.4f * x) * u, (u + lfoPhases[0]) * twoPi * 0.25f + a0);
        },
        false);

    g.setColour (alphaByte (a, 56));
    g.strokePath (spiral, juce::PathStrokeType (1.0f));

    if (std::abs (d) > 6.0f)
    {
        g.setColour (alphaByte (a, 191));
        g.drawLine ({ polar (c, 0.72f * x, a0), polar (c, 0.95f * x, a0) }, 1.2f);
        lastPaint.drewDetuneNeedle = true;
    }
}

void AdvancedOverlayLayer::paintCutoffArc (juce::Graphics& g, juce::Point<float> c, float x, juce::Colour b)
{
    const auto f = juce::jlimit (20.0f, 20000.0f, cutoff);
    // Maps 20 Hz to 0, about 632 Hz to 0.5 and 20 kHz to 1. The clamp above keeps the logarithm's
    // argument at 1 or more.
    const auto v = std::log (f / 20.0f) / std::log (1000.0f);
    const auto r = juce::jlimit (0.0f, 1.0f, resonance);
    const auto k = juce::jmax (1.0f + 3.5f * r, 1.0f);
    juce::Path arc;
    // JUCE measures arc angles clockwise from the top, so the arc starts at the left, and at 632
    // Hz it passes over the top to the right.
    arc.addCentredArc (c.x, c.y, x, x, 0.0f, -pi / 2.0f, twoPi * v - pi / 2.0f, true);

    g.setColour (alphaByte (b, 191));
    g.strokePath (arc, juce::PathStrokeType (k));

    if (r > 0.01f)
    {
        g.setColour (alphaByte (b, 56));
        g.strokePath (arc, juce::PathStrokeType (k + 2.0f));
    }
}

void AdvancedOverlayLayer::paintModulationRings (juce::Graphics& g, juce::Point<float> c, float e, float d, juce::Colour a, juce::Colour b)
{
    // Between 4 and 64 dots, so the division below cannot be by zero. An amount of 0.5 or -0.5
    // gives 34.
    const auto n = juce::jmin (64, (int) (juce::jmin (std::abs (fmAmount), 1.0f) * 60.0f + 4.0f));
    g.setColour (alphaByte (a, 71));

    for (int j = 0; j < n; ++j)
    {
        const auto angle = twoPi * (float) j / (float) n + 0.5f * lfoPhases[1];
        // The radius depends on the final angle, phase included, so the three-lobed figure stays
        // in place while the dots slide along it.
        const auto radius = (0.5f * std::sin (3.0f * angle) + 0.5f) * (0.95f * d - 0.9f * e) + 0.9f * e;
        fillCircle (g, polar (c, radius, angle), 1.2f);
    }

    lastPaint.roseDots = n;

    if (showWarpRing)
    {
        const auto w = juce::jmin (std::abs (warpAmount), 1.0f);
        g.setColour (juce::Colour (0x8c20a0e0));
        strokeCircle (g, c, 0.65f * e + (0.92f * e - 0.65f * e) * w, 1.6f);
    }

    if (showMutateRing)
    {
        const auto m = juce::jmin (std::abs (mutateAmount), 1.0f);
        g.setColour (juce::Colour (0x8ce02050));
        strokeCircle (g, c, 0.5f * e + (0.82f * e - 0.5f * e) * m, 1.6f);
    }

    if (showTriangle && triangleArmed)
    {
        juce::Path triangle;

        ViewDrawing::addPoints (
            triangle, 3, [&] (int j) {
                // A full phase is a full turn, so wrapping from 1 to 0 causes no jump.
                return polar (c, 0.58f * e, twoPi * (float) j / 3.0f + twoPi * overlayPhase);
            },
            true);
        g.setColour (alphaByte (b, 191));
        g.strokePath (triangle, juce::PathStrokeType (1.2f));
    }
}

void AdvancedOverlayLayer::paintVoiceRing (juce::Graphics& g, juce::Point<float> c, float d, juce::Colour a)
{
    const auto D3 = 0.84f * d;
    // At least one voice, because n divides the circle below.
    const auto n = juce::jlimit (1, 16, unisonVoices);
    const auto s = juce::jlimit (0.0f, 1.0f, unisonSpread);
    g.setColour (alphaByte (a, 166));
    strokeCircle (g, c, D3, 1.9999999f * s + 0.6f);
    const auto w = 0.02f * D3 * s;

    for (int j = 0; j < n; ++j)
    {
        const auto angle = twoPi * (float) j / (float) n + 0.3f * lfoPhases[2];
        // Dots swing between D3 - 3w and D3 + w. With no spread w is 0 and they sit on the ring;
        // at full spread they range from 0.94 to 1.02 of D3.
        fillCircle (g, polar (c, D3 - w + 2.0f * w * std::sin (2.0f * angle), angle), 1.3f);
    }

    lastPaint.voiceDots = n;
}

void AdvancedOverlayLayer::paintLfoOrbits (juce::Graphics& g, juce::Point<float> c, float d, juce::Colour a)
{
    const auto D4 = 0.78f * d;

    for (int j = 0; j < 4; ++j)
    {
        const auto theta = lfoPhases[(size_t) j] * twoPi;
        // The four orbits step inwards from 0.85 to 0.69 of D4.
        const auto radius = (0.85f - 0.16f * (float) j / 3.0f) * D4;
        g.setColour (alphaByte (a, 71));
        strokeCircle (g, c, radius, 0.8f);
        // A marker is bright in the first half of its cycle and dim in the second.
        g.setColour (std::sin (theta) >= 0.0f ? a : alphaByte (a, 38));
        fillCircle (g, polar (c, radius, theta), 1.2f);
    }
}

void AdvancedOverlayLayer::paintClockwork (juce::Graphics& g, juce::Point<float> c, float d, float e, juce::Colour a, juce::Colour b)
{
    juce::Path gear;

    ViewDrawing::addPoints (
        gear, 24, [&] (int i) {
            // Alternating radii over 24 points make 12 shallow teeth.
            return polar (c, (i % 2 == 0 ? 0.8f : 0.76f) * d, twoPi * (float) i / 24.0f + 0.2f * overlayPhase);
        },
        true);
    g.setColour (alphaByte (b, 153));
    g.strokePath (gear, juce::PathStrokeType (1.5f));

    g.setColour (alphaByte (a, 76));

    for (int j = 0; j < 6; ++j)
    {
        const auto angle = twoPi * (float) j / 6.0f + twoPi * lfoPhases[0];
        // As e is about 0.83 of d, the spokes run from roughly 0.74d to 0.9d and cross the gear's
        // outline.
        g.drawLine ({ polar (c, 0.9f * e, angle), polar (c, 0.9f * d, angle) }, 1.4f);
    }

    lastPaint.drewGear = true;
}
