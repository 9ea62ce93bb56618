/*
 * Checks DeltaLookAndFeel by drawing into in-memory images and reading pixels back, with no window
 * involved. Palettes, the hex tile and the noise glyphs are compared as plain values; the chassis,
 * wave glyphs and knobs are drawn through a small helper that hands a juce::Graphics to a lambda,
 * and the results are compared whole or probed at chosen pixels. The tests share no state, since
 * each one makes its own look-and-feel. The chassis glow depends on time, so that test replaces
 * the clock and sets the moment of each paint itself.
 */
#include "UI/Oscillator/DeltaLookAndFeel.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Oscillator/OscillatorSkinRoles.h"
#include "UI/Prism/VisualizerSchemeRoles.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
// Any alpha above zero counts as a whole pixel, so soft edges count in full. Callers therefore
// compare the result only with generous lower bounds.
int opaquePixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return count;
}

// A juce::Image is a handle to shared pixel data, so the returned image holds what the painter
// drew through g. Each call starts on a new canvas, which lets two results be compared without
// leftovers from an earlier paint.
juce::Image paint (int w, int h, const std::function<void (juce::Graphics&)>& painter)
{
    auto image = makeCanvas (w, h);
    juce::Graphics g (image);
    painter (g);
    return image;
}

TEST (DeltaLookAndFeel, ThePaletteIsTheDarkDefaultOrTheLightSkinsRoles)
{
    const auto dark = makeDefaultDeltaPalette();
    EXPECT_EQ (dark.signalColour, juce::Colour (0xff00ffff));
    EXPECT_EQ (dark.bodyTop, juce::Colour (0xff14161a).brighter (0.15f));
    EXPECT_EQ (dark.wellBottom, juce::Colour (0xff14161a).darker (0.5f));
    EXPECT_EQ (dark.dropShadow, juce::Colour (0x99000000));

    for (const auto& skin : getSkinCatalogue())
    {
        // The same expectations run for many skins, so the id in the trace is what tells which one
        // failed.
        SCOPED_TRACE (skin.id);
        const auto s = resolveSkinColourScheme (skin);
        const auto p = makeDeltaPalette (s);

        // A dark skin has no influence on the palette: the result must equal the default as a
        // whole, and the role checks further down do not apply to it.
        if (! s.isLightScheme())
        {
            EXPECT_EQ (p, dark);
            continue;
        }

        const auto entry = [&s] (int k) { return VisualizerSchemeRoles::visualizerPaletteEntry (s, k); };
        EXPECT_EQ (p.signalColour, OscillatorSkinRoles::deltaSignal (s));
        EXPECT_EQ (p.accentColour, OscillatorSkinRoles::deltaAccent (s));
        EXPECT_EQ (p.bodyBottom, entry (6).darker (0.08f));
        EXPECT_EQ (p.rimShadow, entry (3));
        EXPECT_EQ (p.glowHot, entry (18));
        // The alpha is raised by a quarter and capped: 128 becomes 160, while 220 would give 275
        // and is held at 255, the most an 8-bit channel can store.
        EXPECT_EQ (p.trackColour.getAlpha(), juce::jmin (255, (int) std::nearbyint (entry (8).getAlpha() * 1.25f)));
        // Scaling down needs no cap: a shadow alpha of 100 becomes 42. Both sides round to the
        // nearest integer, so a truncating cast in the palette would show up here.
        EXPECT_EQ (p.dropShadow.getAlpha(), (int) std::nearbyint (OscillatorSkinRoles::shadow (s).getAlpha() * 0.42f));
    }
}

TEST (DeltaLookAndFeel, TileAndNoiseGlyphsAreBuiltOnceAndTheSameOnEveryRun)
{
    // Two separate objects must agree, so a glyph or tile that varied from instance to instance
    // would fail.
    DeltaLookAndFeel a, b;
    EXPECT_TRUE (sameImage (a.getHexTile(), b.getHexTile()));
    EXPECT_EQ (a.getHexTile().getWidth(), 20);
    EXPECT_GT (a.getHexTile().getPixelAt (10, 2).getAlpha(), 0) << "the top vertex";
    EXPECT_EQ (a.getHexTile().getPixelAt (10, 10).getAlpha(), 0) << "an outline only";

    using Getter = const juce::Path& (DeltaLookAndFeel::*) () const noexcept;

    for (Getter glyphs : { Getter (&DeltaLookAndFeel::getWhiteNoiseGlyph), Getter (&DeltaLookAndFeel::getPinkNoiseGlyph) })
    {
        const auto& one = (a.*glyphs)();
        EXPECT_TRUE (one == (b.*glyphs)());
        std::vector<juce::Point<float>> points;

        for (juce::Path::Iterator it (one); it.next();)
            points.push_back ({ it.x1, it.y1 });

        // Thirteen vertices make twelve equal steps across a width of 1, hence 1/12 for the second
        // x. ASSERT ends the test on a wrong count, because front(), back() and points[1] need
        // those elements to exist.
        ASSERT_EQ (points.size(), 13u);
        EXPECT_EQ (points.front(), juce::Point<float> (0.0f, 0.5f));
        EXPECT_FLOAT_EQ (points.back().x, 1.0f);
        EXPECT_FLOAT_EQ (points[1].x, 1.0f / 12.0f);
    }

    // The pink glyph wanders by at most 0.1 a step and stays within 0.1..0.9.
    std::vector<float> ys;

    for (juce::Path::Iterator it (a.getPinkNoiseGlyph()); it.next();)
        ys.push_back (it.y1);

    // Starts at 1 because each step needs a predecessor; the first point was already pinned to 0.5
    // above. The extra 1.0e-6 absorbs float rounding in the subtraction.
    for (size_t i = 1; i < ys.size(); ++i)
    {
        EXPECT_LE (std::abs (ys[i] - ys[i - 1]), 0.1f + 1.0e-6f);
        EXPECT_TRUE (ys[i] >= 0.1f && ys[i] <= 0.9f);
    }
}

TEST (DeltaLookAndFeel, TheChassisGlowsBreathesAndLosesItsWellWhenNarrow)
{
    DeltaLookAndFeel look;
    juce::uint32 now = 0;
    // The lambda reads now by reference, so assigning to now sets the time for the next paint.
    look.clockMs = [&now] { return now; };

    EXPECT_EQ (look.glowColour (0.25f), look.palette.signalColour.interpolatedWith (look.palette.accentColour, 0.5f));
    EXPECT_EQ (look.glowColour (1.0f), look.palette.glowHot.withAlpha ((juce::uint8) 0xe6));

    // The chassis starts at x = 2 and is 140 wide by default, so its middle is x = 72, the column
    // the stem is probed in.
    const auto chassis = [&look] (float glow, float w = 140.0f) {
        return paint (150, 150, [&] (juce::Graphics& g) { look.drawChassis (g, { 2.0f, 2.0f, w, 140.0f }, glow); });
    };

    const auto quiet = chassis (0.0f);
    EXPECT_TRUE (sameImage (quiet, chassis (0.01f))) << "0.01 or less draws no glow";
    EXPECT_GT (opaquePixels (quiet), 8000);

    // The Y trace lights along its stem; its strength breathes with the clock.
    const auto stemAt = [] (const juce::Image& image) { return image.getPixelAt (72, 110); };
    // 392.7 rounds to 393 ms, and 393 x 0.004 = 1.572, near enough to pi / 2 for the peak. The
    // trough below is 1178 ms, or 4.712.
    now = (juce::uint32) juce::roundToInt (juce::MathConstants<double>::halfPi / 0.004); // sin = 1
    const auto bright = chassis (1.0f);
    now = (juce::uint32) juce::roundToInt (3.0 * juce::MathConstants<double>::halfPi / 0.004); // sin = -1
    const auto dim = chassis (1.0f);
    EXPECT_GT (colourDistance (stemAt (bright), stemAt (quiet)), 60);
    EXPECT_GT (colourDistance (stemAt (bright), stemAt (dim)), 4);

    // A narrow chassis has no well: the same with or without glow, but still a body.
    const auto narrow = chassis (1.0f, 17.0f);
    EXPECT_TRUE (sameImage (narrow, chassis (0.0f, 17.0f)));
    // Two blank images would also be equal, so this proves that something was drawn: the narrow
    // box covers 17 x 140 = 2380 pixels.
    EXPECT_GT (opaquePixels (narrow), 500);

    // The outline: chamfered top corners, a tab at the bottom.
    const auto outline = DeltaLookAndFeel::makeChassisPath ({ 0.0f, 0.0f, 100.0f, 100.0f });
    EXPECT_TRUE (outline.contains (50.0f, 2.0f));
    EXPECT_FALSE (outline.contains (1.0f, 1.0f));
    EXPECT_TRUE (outline.contains (50.0f, 98.0f));
    EXPECT_FALSE (outline.contains (20.0f, 98.0f));
}

TEST (DeltaLookAndFeel, WaveGlyphsAndKnobStyles)
{
    DeltaLookAndFeel look;
    const juce::Rectangle<float> face { 2.0f, 2.0f, 40.0f, 40.0f };
    const auto glyphOf = [&look, &face] (int wave, bool highlighted) {
        return paint (44, 44, [&] (juce::Graphics& g) { look.drawWaveGlyph (g, face, wave, highlighted); });
    };

    // The reference for the comparisons below. The values -1 and 6 lie just outside the valid
    // waves 0 to 5, one on each side.
    const auto bare = glyphOf (-1, false);
    EXPECT_TRUE (sameImage (bare, glyphOf (6, false))) << "unknown waves: disc and ring only";
    EXPECT_FALSE (sameImage (bare, glyphOf (-1, true))) << "the highlighted ring";

    for (int wave = 0; wave < 6; ++wave)
    {
        EXPECT_FALSE (sameImage (bare, glyphOf (wave, false))) << wave;
        // The outline must stay inside the box it was given; the comparison box is 0.1 px larger
        // on each side to allow for rounding.
        const auto bounds = look.makeWaveGlyph (wave, { 12.0f, 12.0f, 20.0f, 20.0f }).getBounds();
        EXPECT_TRUE (juce::Rectangle<float> (11.9f, 11.9f, 20.2f, 20.2f).contains (bounds)) << wave;
    }

    EXPECT_TRUE (look.makeWaveGlyph (7, { 0, 0, 10, 10 }).isEmpty());

    // 39 px: a disc with a pointer, accent for a feedback knob above 0.7; 40 px: arcs.
    juce::Slider feedback ("Delta Feedback"), plain;
    const auto knob = [&look] (juce::Slider& s, int size, float pos) {
        return paint (size, size, [&] (juce::Graphics& g) {
            look.drawRotarySlider (g, 0, 0, size, size, pos, -2.4f, 2.4f, s);
        });
    };

    const auto centreOf = [] (const juce::Image& image) { return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2); };
    EXPECT_GT (centreOf (knob (plain, 39, 0.5f)).getAlpha(), 0) << "the disc";
    EXPECT_EQ (centreOf (knob (plain, 40, 0.5f)).getAlpha(), 0) << "arcs only";

    const auto pointerAt = [] (const juce::Image& image) { return image.getPixelAt (19, 5); }; // the pointer at the top
    // Forcing the alpha to 255 removes the effect of partial coverage, leaving only the hue to
    // compare.
    EXPECT_EQ (pointerAt (knob (feedback, 39, 0.5f)).withAlpha ((juce::uint8) 255), look.palette.signalColour);
    EXPECT_EQ (pointerAt (knob (plain, 39, 0.5f)).withAlpha ((juce::uint8) 255), look.palette.signalColour);

    // Pointer straight up at 0.5 with a symmetric range; above 0.7 it turns, so test the colour
    // at its own place.
    const float pos = 0.8f, angle = -2.4f + pos * 4.8f;
    // The point 12.5 px above the centre is turned with the pointer. At 0.8 the angle is -2.4 +
    // 3.84 = 1.44 rad, which puts it at about (31.9, 17.9), so pixel (32, 18) is read.
    const auto tip = juce::Point<float> (0.0f, 7.0f - 19.5f).rotatedAboutOrigin (angle) + juce::Point<float> (19.5f, 19.5f);
    const auto warned = knob (feedback, 39, pos).getPixelAt (juce::roundToInt (tip.x), juce::roundToInt (tip.y));
    EXPECT_LT (colourDistance (warned.withAlpha ((juce::uint8) 255), look.palette.accentColour), 40);
    const auto exact = knob (feedback, 39, 0.7f);
    // At 0.7 the angle is 0.96 rad and the pixel read is (30, 12). This pins the limit as
    // exclusive: the accent starts above 0.7, not at it.
    const float a7 = -2.4f + 0.7f * 4.8f;
    const auto tip7 = juce::Point<float> (0.0f, 7.0f - 19.5f).rotatedAboutOrigin (a7) + juce::Point<float> (19.5f, 19.5f);
    EXPECT_LT (colourDistance (exact.getPixelAt (juce::roundToInt (tip7.x), juce::roundToInt (tip7.y)).withAlpha ((juce::uint8) 255),
                               look.palette.signalColour),
               40)
        << "at exactly 0.7 it is the signal colour";
}
} // namespace
