/*
 * Paints the shield chassis, its glow, the wave glyphs and the knobs straight from `palette`, so
 * new colours show at the next repaint. drawChassis layers three outlines from makeChassisPath and
 * takes its glow from glowInks, which gets the hue from glowColour and the strength from activity
 * and time. The constructor prepares the honeycomb tile and the noise glyphs, and makeWaveGlyph
 * fits copies of those glyphs to its box.
 */
#include "DeltaLookAndFeel.h"

#include "OscillatorSkinRoles.h"
#include "UI/Foundation/SaturatingColour.h"
#include "UI/Prism/VisualizerSchemeRoles.h"

#include <cmath>

namespace
{
const juce::PathStrokeType miteredStroke (float width) { return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt }; }

/** An alpha byte from 0..1: the nearest integer to 255 v, clamped. */
juce::uint8 alphaOf (float v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * v)); }

/** The alpha byte times the factor, to the nearest integer (ties to even), capped at 255. */
juce::Colour scaledAlpha (juce::Colour c, float factor)
{
    // The cap matters for factors above 1: 230 times 1.25 is 287.5, too large for a byte. An alpha
    // of 128 times 0.42 gives 53.76, so 54.
    return c.withAlpha ((juce::uint8) juce::jmin (255.0f, std::nearbyint ((float) c.getAlpha() * factor)));
}

// Joins 13 points across a unit box, which makeWaveGlyph scales to size. The fixed seed gives the
// same line each time.
juce::Path noiseGlyph (juce::int64 seed, bool pink)
{
    juce::Random random (seed);
    juce::Path path;
    path.startNewSubPath (0.0f, 0.5f);
    float y = 0.5f;

    for (int i = 1; i <= 12; ++i)
    {
        const float r = random.nextFloat();
        // The pink line moves at most 0.1 a step from its last height, so r = 0.75 takes y from
        // 0.5 to 0.55; the white line jumps straight to r.
        y = pink ? juce::jlimit (0.1f, 0.9f, y + (2.0f * r - 1.0f) * 0.1f) : r;
        path.lineTo ((float) i / 12.0f, y);
    }

    return path;
}
} // namespace

DeltaPalette makeDefaultDeltaPalette()
{
    // The values below are positional and must keep DeltaPalette's field order. Plate and well
    // repeat one colour, so their gradients come out flat.
    const juce::Colour base { 0xff14161a }, plate { 0xff1e2126 };
    return { juce::Colour (0xff00ffff), juce::Colour (0xffffa500), base.brighter (0.15f), base.darker (0.4f), plate, plate,
             base.darker (0.5f), base.darker (0.5f), juce::Colour (0x1affffff), juce::Colour (0x80000000), juce::Colour (0x99000000),
             juce::Colour (0x1affffff), juce::Colour (0xe6ffffff), juce::Colour (0xe6ffffff) };
}

DeltaPalette makeDeltaPalette (const SkinColourScheme& s)
{
    if (! s.isLightScheme())
        return makeDefaultDeltaPalette();

    const auto entry = [&s] (int k) { return VisualizerSchemeRoles::visualizerPaletteEntry (s, k); };
    return { OscillatorSkinRoles::deltaSignal (s),  OscillatorSkinRoles::deltaAccent (s), entry (5).brighter (0.1f),
             entry (6).darker (0.08f),              entry (5),                           entry (6),
             entry (5).darker (0.04f),              entry (6).darker (0.18f),            entry (2),
             entry (3),                             scaledAlpha (OscillatorSkinRoles::shadow (s), 0.42f),
             scaledAlpha (entry (8), 1.25f),        entry (19),                          entry (18) };
}

//==============================================================================
DeltaLookAndFeel::DeltaLookAndFeel()
    : CustomLookAndFeel ((ThemeID) 0),
      hexTile (juce::Image::ARGB, 20, 20, true),
      whiteNoiseGlyph (noiseGlyph (90210, false)),
      pinkNoiseGlyph (noiseGlyph (424242, true))
{
    juce::Path hexagon;

    for (int k = 0; k < 6; ++k)
    {
        const auto theta = juce::degreesToRadians (60.0f * (float) k);
        // Angle 0 points up: corner 0 lies at (10, 2), corner 1 at about (16.9, 6). A radius of 8
        // keeps the line clear of the tile's edges, so repeats do not cut it.
        const juce::Point<float> corner { 10.0f + 8.0f * std::sin (theta), 10.0f - 8.0f * std::cos (theta) };

        if (k == 0)
            hexagon.startNewSubPath (corner);
        else
            hexagon.lineTo (corner);
    }

    hexagon.closeSubPath();
    juce::Graphics g (hexTile);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.strokePath (hexagon, miteredStroke (1.0f));
}

DeltaLookAndFeel::~DeltaLookAndFeel() = default;

juce::Path DeltaLookAndFeel::makeChassisPath (juce::Rectangle<float> r)
{
    // Widths scale with r, but the 10 px shoulder drop and the 15 px tab are fixed. In a 100 by
    // 100 box at the origin the top edge runs from x 15 to 85 and the sides run in to x 30 and 70
    // at y 85.
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    juce::Path outline;
    outline.startNewSubPath (x + 0.15f * w, y);
    outline.lineTo (x + 0.85f * w, y);
    outline.lineTo (x + w, y + 10.0f);
    outline.lineTo (x + 0.70f * w, y + h - 15.0f);
    outline.lineTo (x + 0.625f * w, y + h);
    outline.lineTo (x + 0.375f * w, y + h);
    outline.lineTo (x + 0.30f * w, y + h - 15.0f);
    outline.lineTo (x, y + 10.0f);
    outline.closeSubPath();
    return outline.createPathWithRoundedCorners (4.0f);
}

// The two blends meet at the accent: 0.25 is halfway from signal to accent, 0.75 halfway on to
// hot. glowInks replaces the resulting alpha with its own.
juce::Colour DeltaLookAndFeel::glowColour (float glow) const
{
    if (glow < 0.5f)
        return palette.signalColour.interpolatedWith (palette.accentColour, 2.0f * glow);

    return palette.accentColour.interpolatedWith (palette.glowHot.withAlpha ((juce::uint8) 0xe6), 2.0f * (glow - 0.5f));
}

namespace
{
juce::Rectangle<float> reducedBy (juce::Rectangle<float> r, float n) noexcept
{
    return { r.getX() + n, r.getY() + n, juce::jmax (0.0f, r.getWidth() - 2 * n), juce::jmax (0.0f, r.getHeight() - 2 * n) };
}
} // namespace

juce::Rectangle<float> DeltaLookAndFeel::wellArea (juce::Rectangle<float> bounds) noexcept
{
    return reducedBy (bounds, 9.0f);
}

DeltaLookAndFeel::GlowInks DeltaLookAndFeel::glowInks (float glow, double timeMs) const
{
    // The negated test also sends a NaN activity to the clear inks.
    if (! (glow > 0.01f))
        return {};

    const auto colour = glowColour (glow);
    // The breath swings between 0.70 and 1.00 of the glow about every 1571 ms. At glow 0.5 with
    // the sine at 0, d is 0.425, giving a wash alpha of 65 and a trace alpha of 98.
    const float d = juce::jlimit (0.0f, 1.0f, (float) (std::sin (0.004 * timeMs) * 0.15 + 0.85) * glow);
    return { colour.withAlpha (alphaOf (d * 0.6f)), colour.withAlpha (alphaOf (d * 0.9f)) };
}

void DeltaLookAndFeel::drawChassis (juce::Graphics& g, juce::Rectangle<float> r, float glow)
{
    const auto outer = makeChassisPath (r);
    const auto plate = makeChassisPath (reducedBy (r, 4.0f));
    const auto well = makeChassisPath (wellArea (r));

    g.setColour (palette.dropShadow);
    // The shadow shows up to 4 px outside r, so the caller has to leave that margin inside the
    // component.
    g.fillPath (outer, juce::AffineTransform::translation (0.0f, 4.0f));
    g.setGradientFill (juce::ColourGradient (palette.bodyTop, r.getX(), r.getY(), palette.bodyBottom, r.getX(), r.getBottom(), false));
    g.fillPath (outer);
    g.setColour (palette.rimHighlight);
    g.strokePath (outer, miteredStroke (1.0f));
    g.setGradientFill (juce::ColourGradient (palette.plateTop, r.getX(), r.getY(), palette.plateBottom, r.getX(), r.getBottom(), false));
    g.fillPath (plate);
    g.setColour (palette.rimShadow.withAlpha ((juce::uint8) 0x80));
    g.strokePath (plate, miteredStroke (3.0f));

    // An r of 18 px or less in width leaves the well no width, so its fill, tile and glow are left
    // out.
    const auto wellBox = well.getBounds();

    if (! wellBox.isEmpty())
    {
        // The clip keeps tile and glow inside the well. It must end before the last outline, whose
        // 2 px line lies half outside the well.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (well);
        g.setGradientFill (juce::ColourGradient (palette.wellTop, wellBox.getX(), wellBox.getY(), palette.wellBottom, wellBox.getX(),
                                                 wellBox.getBottom(), false));
        g.fillPath (well);
        g.setTiledImageFill (hexTile, 0, 0, 1.0f);
        g.fillPath (well);

        if (glow > 0.01f)
        {
            const auto inks = glowInks (glow, (double) (clockMs ? clockMs() : juce::Time::getMillisecondCounter()));
            const auto centre = r.getCentre();
            g.setGradientFill (juce::ColourGradient (inks.wash, centre, juce::Colours::transparentBlack, { r.getX(), r.getBottom() }, true));
            g.fillPath (well);

            juce::Path trace;
            // Three spokes in one path, one down and two towards the upper corners, so the
            // translucent ink is laid only once where the upper two meet.
            trace.startNewSubPath (centre.x, centre.y + 10.0f);
            trace.lineTo (centre.x, r.getBottom() - 15.0f);
            trace.startNewSubPath (centre.x, centre.y - 10.0f);
            trace.lineTo (r.getX() + 15.0f, r.getY() + 15.0f);
            trace.startNewSubPath (centre.x, centre.y - 10.0f);
            trace.lineTo (r.getRight() - 15.0f, r.getY() + 15.0f);
            g.setColour (inks.trace);
            g.strokePath (trace, miteredStroke (1.5f));
        }
    }

    g.setColour (palette.rimShadow.withAlpha ((juce::uint8) 0xcc));
    g.strokePath (well, miteredStroke (2.0f));
}

juce::Path DeltaLookAndFeel::makeWaveGlyph (int wave, juce::Rectangle<float> q) const
{
    const float m = q.getY() + q.getHeight() / 2;
    juce::Path path;
    const auto polyline = [&path] (std::initializer_list<juce::Point<float>> points) {
        auto it = points.begin();
        path.startNewSubPath (*it);

        for (++it; it != points.end(); ++it)
            path.lineTo (*it);
    };

    switch (wave)
    {
        case 0:
            path.startNewSubPath (q.getX(), m);
            // Both control points coincide, so the curve covers three quarters of the way to them:
            // in a 16 px high box the humps stop 2 px from top and bottom.
            path.cubicTo ({ q.getX() + 0.25f * q.getWidth(), q.getY() }, { q.getX() + 0.25f * q.getWidth(), q.getY() },
                          { q.getX() + 0.5f * q.getWidth(), m });
            path.cubicTo ({ q.getX() + 0.75f * q.getWidth(), q.getBottom() }, { q.getX() + 0.75f * q.getWidth(), q.getBottom() },
                          { q.getRight(), m });
            break;
        case 1:
            polyline ({ { q.getX(), q.getY() + 0.85f * q.getHeight() }, { q.getX() + 0.5f * q.getWidth(), q.getY() + 0.15f * q.getHeight() },
                        { q.getRight(), q.getY() + 0.85f * q.getHeight() } });
            break;
        case 2:
            polyline ({ { q.getX(), q.getBottom() }, { q.getRight(), q.getY() }, { q.getRight(), q.getBottom() } });
            break;
        case 3:
        {
            const float low = q.getY() + 0.75f * q.getHeight(), high = q.getY() + 0.25f * q.getHeight();
            const float a = q.getX() + 0.25f * q.getWidth(), b = q.getX() + 0.75f * q.getWidth();
            polyline ({ { q.getX(), low }, { a, low }, { a, high }, { b, high }, { b, low }, { q.getRight(), low } });
            break;
        }
        case 4:
        case 5:
            path = wave == 4 ? whiteNoiseGlyph : pinkNoiseGlyph;
            // Scales first and moves second, as the other order would scale the box's position
            // too. The path is a copy, so the stored unit glyph stays reusable.
            path.applyTransform (juce::AffineTransform::scale (q.getWidth(), q.getHeight()).translated (q.getX(), q.getY()));
            break;
        // The path stays empty, and drawWaveGlyph then stops after the disc and ring.
        default:
            break;
    }

    return path;
}

void DeltaLookAndFeel::drawWaveGlyph (juce::Graphics& g, juce::Rectangle<float> b, int wave, bool highlighted)
{
    g.setColour (palette.wellBottom.withAlpha ((juce::uint8) 0xeb));
    g.fillEllipse (b);
    g.setColour (highlighted ? palette.accentColour.withAlpha (0.42f) : palette.rimHighlight.withAlpha (0.18f));
    g.drawEllipse (b, 1.0f);

    const float inset = b.getWidth() / 4;
    const juce::Rectangle<float> q (b.getX() + inset, b.getY() + inset, juce::jmax (0.0f, 0.5f * b.getWidth()),
                                    juce::jmax (0.0f, b.getHeight() - 0.5f * b.getWidth()));
    const auto glyph = makeWaveGlyph (wave, q);

    if (glyph.isEmpty())
        return;

    g.setColour (palette.signalColour);
    g.strokePath (glyph, miteredStroke (1.5f));
}

void DeltaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float start, float end,
                                         juce::Slider& slider)
{
    const juce::Point<float> centre { (float) x + (float) width / 2, (float) y + (float) height / 2 };
    const float m = (float) juce::jmin (width, height) / 2;
    const float angle = start + pos * (end - start);

    // The width alone picks the style. In a 40 px square m is 20 and r is 16, so the 4 px stroke
    // ends 2 px short of the edge.
    if (width >= 40)
    {
        const float r = m - 4.0f;
        juce::Path track, value;
        track.addCentredArc (centre.x, centre.y, r, r, 0.0f, start, end, true);
        value.addCentredArc (centre.x, centre.y, r, r, 0.0f, start, angle, true);
        g.setColour (palette.trackColour);
        g.strokePath (track, miteredStroke (4.0f));
        g.setColour (palette.signalColour);
        g.strokePath (value, miteredStroke (4.0f));
        return;
    }

    const juce::Rectangle<float> disc ((float) x + 2, (float) y + 2, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 4));
    g.setColour (palette.plateTop.brighter (0.1f));
    g.fillEllipse (disc);
    g.setColour (palette.rimShadow.withAlpha ((juce::uint8) 0xcc));
    g.drawEllipse (disc, 1.0f);

    juce::Path pointer;
    // Built around the origin pointing up, then turned and only afterwards moved to the centre. In
    // a 30 px knob it spans y -11 to -5, its tip 2 px inside the disc.
    pointer.addRectangle (-1.5f, 4.0f - m, 3.0f, 6.0f);
    // The slider's name decides, case included: a renamed feedback knob would lose its accent
    // pointer. The arc style has returned by now and shows no warning.
    const bool warn = slider.getName().contains ("Feedback") && pos > 0.7f;
    g.setColour (warn ? palette.accentColour : palette.signalColour);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
}
