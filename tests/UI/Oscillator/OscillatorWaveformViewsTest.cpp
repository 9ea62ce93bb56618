/*
 * Renders the wavetable flower, the VA badge and the waveform trace off screen and checks the
 * pixels, the colours they hold and how often the badge repaints. The flower and badge fixtures
 * give each test a new 400 px view on a transparent canvas, so whatever is painted stands out from
 * what is left clear. Expected positions are worked out from the views' proportions and sampled
 * with some tolerance for anti-aliasing. The flower's clock is replaced before it paints, since
 * its picture depends on the time.
 */
#include "UI/Oscillator/OscillatorWaveformViews.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orvane::test;

constexpr int size = 400;

/** The radius along a ray (clockwise from 3 o'clock) whose pixel is most like the colour. */
float radiusMostLike (const juce::Image& image, float angle, juce::Colour colour)
{
    const auto centre = (float) size * 0.5f;
    float best = -1.0f;
    int bestDistance = 1 << 20;

    // Quarter-pixel steps keep the result well within the 1.5 px its caller allows. The ray ends
    // before 180 px, inside the 200 px half side.
    for (float r = 5.0f; r < (float) size * 0.45f; r += 0.25f)
    {
        const auto c = image.getPixelAt ((int) std::floor (centre + r * std::cos (angle)), (int) std::floor (centre + r * std::sin (angle)));

        // Alpha is forced to opaque so that a partly covered pixel is judged by its colour alone.
        // The strict comparison keeps the innermost radius among equals.
        if (const auto d = colourDistance (c.withAlpha ((juce::uint8) 255), colour); d < bestDistance)
            bestDistance = d, best = r;
    }

    return best;
}

struct FlowerFixture : ::testing::Test
{
    WavetableVisualizer flower;

    FlowerFixture()
    {
        flower.setSize (size, size);
        // Time stands still at 0, so a picture depends only on the cycle, the size and the
        // colours.
        flower.clockMs = [] { return 0u; };
    }

    juce::Image render() { return renderComponent (flower, juce::Colours::transparentBlack); }
    // 400 x 0.48 x 0.85 x 0.92 = 150.1 px. Without the last factor it is the outline's radius,
    // 163.2 px.
    static float petalRadius() { return (float) size * 0.48f * 0.85f * 0.92f; }
};

TEST_F (FlowerFixture, NothingIsDrawnBeforeTheFirstBlockNotEvenTheOutline)
{
    EXPECT_EQ (countDifferentPixels (render(), { 0, 0, size, size }, juce::Colours::transparentBlack, 0), 0);
    // A block without samples must not count as data.
    flower.setWaveform (juce::AudioBuffer<float> (1, 0));
    EXPECT_FALSE (flower.hasData());

    // Data is a matter of length, not of level: eight zeros are a cycle and must be drawn.
    flower.setWaveform (makeBlock (8, [] (int) { return 0.0f; }));
    EXPECT_TRUE (flower.hasData());
    EXPECT_GT (countDifferentPixels (render(), { 0, 0, size, size }, juce::Colours::transparentBlack), 1000);
}

TEST_F (FlowerFixture, BlocksBecomeTheCycleAt1024Points)
{
    // Both ends of the ramp must map to the ends of the cycle: point k reads block position k x
    // 2047 / 1023, so point 101 falls at 202.1, between two samples. A ramp is exact under linear
    // interpolation, hence the tight tolerance.
    flower.setWaveform (makeBlock (2048, [] (int i) { return (float) i / 2047.0f * 2.0f - 1.0f; }));
    const auto& cycle = flower.getWaveform();
    ASSERT_EQ (cycle.getNumSamples(), 1024);

    for (int k = 0; k < 1024; k += 101)
        EXPECT_NEAR (cycle.getSample (0, k), (float) k / 1023.0f * 2.0f - 1.0f, 1.0e-5f) << k;

    flower.setWaveform (makeBlock (1, [] (int) { return -0.25f; }));
    const auto range = cycle.findMinMax (0, 0, 1024);
    EXPECT_EQ (range.getStart(), -0.25f) << "one sample: a constant cycle";
    EXPECT_EQ (range.getEnd(), -0.25f);
}

TEST_F (FlowerFixture, ASilentCycleDrawsItsPetalsOnACircleAndTheOutlineInTheSecondary)
{
    // At zero level the petal line lies at 0.625 x 150.1 = 93.8 px in whatever direction. Four
    // angles spread round the circle also catch a figure that is off centre.
    flower.setWaveform (makeBlock (512, [] (int) { return 0.0f; }));
    const auto image = render();
    const auto line = juce::Colour (0xff20a0e0).brighter (1.0f);

    // Layer 5: (0.65 x 0.5 + 0.3) x 1.0 x R.
    for (const auto angle : { 0.3f, 1.9f, 3.5f, 5.1f })
        EXPECT_NEAR (radiusMostLike (image, angle, line), 0.625f * petalRadius(), 1.5f) << angle;

    // t = 0: the outline at alpha 0.85 in the secondary, just inside the right corner.
    const auto outline = image.getPixelAt ((int) ((float) size * 0.5f + (float) size * 0.48f * 0.85f - 1.0f), size / 2);
    // The pixel is at x = 362, 1 px inside the 163.2 px radius. Making it opaque takes the
    // outline's own alpha out of the comparison.
    EXPECT_LT (colourDistance (outline.withAlpha ((juce::uint8) 255), juce::Colour (0xffd05c00)), 12);
}

TEST_F (FlowerFixture, TheKeptLinesFollowANewCycleSizeAndTimeLikeAFreshView)
{
    // The line outlines are kept between frames: after each change the view must paint what a
    // view that never painted before paints.
    const auto saw = makeBlock (512, [] (int i) { return (float) i / 511.0f * 2.0f - 1.0f; });
    const auto bump = makeBlock (512, [] (int i) { return std::sin ((float) i / 511.0f * juce::MathConstants<float>::pi); });
    // This first render fills the kept outlines from the saw, so that each later change has
    // something stale to replace.
    flower.setWaveform (saw);
    render();

    struct Case
    {
        // Points at a block declared above, which outlives the loop.
        const juce::AudioBuffer<float>* cycle;
        int side;
        juce::uint32 timeMs;
    };

    // The first case changes only the cycle and the second only the size; the third changes the
    // time and goes back to the saw.
    for (const auto c : { Case { &bump, size, 0u }, Case { &bump, 300, 0u }, Case { &saw, 300, 1234u } })
    {
        SCOPED_TRACE (juce::String (c.side) + " at " + juce::String (c.timeMs));
        flower.setWaveform (*c.cycle);
        flower.setSize (c.side, c.side);
        flower.clockMs = [t = c.timeMs] { return t; };

        WavetableVisualizer fresh;
        fresh.setSize (c.side, c.side);
        fresh.clockMs = flower.clockMs;
        fresh.setWaveform (*c.cycle);

        const auto kept = render(), expected = renderComponent (fresh, juce::Colours::transparentBlack);
        int worst = 0;

        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                worst = std::max (worst, colourDistance (kept.getPixelAt (x, y), expected.getPixelAt (x, y)));

        // The largest distance over the whole picture must be 0, as both views run the same
        // drawing on the same input.
        EXPECT_EQ (worst, 0);
    }
}

TEST_F (FlowerFixture, TheLightSkinBringsTheTableAccentsUnlessTheOwnerOverrides)
{
    const auto light = findScheme (true);
    flower.applySkin (light);
    EXPECT_EQ (flower.getPrimaryColour(), light.oscillatorPairs[2]);
    EXPECT_EQ (flower.getSecondaryColour(), light.oscillatorPairs[3]);

    // The override must outlast a later applySkin, which would otherwise bring the table accents
    // back.
    flower.setColourOverride (juce::Colours::red, juce::Colours::green);
    flower.applySkin (light);
    EXPECT_EQ (flower.getPrimaryColour(), juce::Colours::red);

    // A new view is needed here, since the flower now carries the override.
    WavetableVisualizer dark;
    dark.applySkin (findScheme (false));
    EXPECT_EQ (dark.getPrimaryColour().getARGB(), 0xff20a0e0u) << "dark skins keep the view's own colours";
}

//==============================================================================
struct BadgeFixture : ::testing::Test
{
    VaWaveformDisplay badge;

    BadgeFixture() { badge.setSize (size, size); }

    juce::Image renderType (int type)
    {
        badge.setWaveType (type);
        return renderComponent (badge, juce::Colours::transparentBlack);
    }

    static constexpr float cx = size * 0.5f;
    // Half the glyph's extent: 0.35 x 200 x 0.81 = 56.7 px. The saw's apex is thus expected at x =
    // 256.7.
    static float q() { return 0.35f * (float) size * 0.5f * 0.81f; }
};

TEST_F (BadgeFixture, EachWaveHasItsGlyphAndOtherTypesOnlyTheBackdrop)
{
    const auto backdrop = badge.palette.backdrop;
    const auto q = BadgeFixture::q();

    // A point on each glyph, and one every other glyph leaves empty.
    struct Case
    {
        int type;
        juce::Point<float> onGlyph;
    };

    for (const auto& c : { Case { 0, { cx + q, cx } },                   // the saw's apex points right
                           Case { 1, { cx - q, cx - 0.5f * q } },        // the square's left rise
                           Case { 2, { cx - 0.5f * q, cx - 0.5f * q } }, // the sine's crest
                           Case { 3, { cx, cx - q } } })                 // the triangle's apex
    {
        SCOPED_TRACE (c.type);
        const auto image = renderType (c.type);
        EXPECT_LT (colourDistance (image.getPixelAt ((int) c.onGlyph.x, (int) c.onGlyph.y), badge.palette.glyphCore), 40);
        // 1.6 x q is 90.7 px below the centre, clear of the glyphs, which are expected to reach
        // about q from it.
        EXPECT_LT (colourDistance (image.getPixelAt ((int) cx, (int) (cx + 1.6f * q)), backdrop), 2) << "away from the glyph";
    }

    const auto blank = renderType (4);
    // The corners of this square are 141 px from the centre, short of the outline, which is
    // sampled below at 161 px.
    const auto inner = juce::Rectangle<int> (100, 100, 200, 200);
    EXPECT_EQ (countDifferentPixels (blank, inner, backdrop, 1), 0) << "type 4: backdrop only";
    const auto edge = blank.getPixelAt ((int) (cx + (float) size * 0.5f * 0.81f - 1.0f), (int) cx);
    EXPECT_LT (colourDistance (edge.withAlpha ((juce::uint8) 255), badge.palette.outline), 40) << "and the outline";
}

TEST_F (BadgeFixture, TheSameTypeTwiceRepaintsOnce)
{
    // JUCE drops repaint calls on a component that is not visible, so without this nothing would
    // be counted.
    badge.setVisible (true);
    RepaintCounter repaints (badge);
    badge.setWaveType (2);
    badge.setWaveType (2);
    EXPECT_EQ (repaints.take(), 1);
    badge.setWaveType (0);
    // The count starts again after each take(), so this 1 belongs to the change to type 0 alone.
    EXPECT_EQ (repaints.take(), 1);
}

TEST (VaDisplayPalette, TheDefaultIsOrangeOnDeepBlueWithABlueGlow)
{
    const auto p = makeDefaultVaDisplayPalette();
    EXPECT_EQ (p.glyphCore.getARGB(), 0xffd05c00u);
    EXPECT_EQ (p.outline.getARGB(), 0xffd05c00u);
    EXPECT_EQ (p.glyphGlow.getARGB(), 0x8020a0e0u);
    EXPECT_EQ (p.glyphHalo.getAlpha(), 0xcc);
    EXPECT_GT (p.glyphHalo.getBrightness(), juce::Colour (0xffd05c00).getBrightness());
    EXPECT_GT (p.backdrop.getBrightness(), juce::Colour (0xff10122a).getBrightness());
}

//==============================================================================
TEST (WaveformTrace, AnUntouchedBufferIsAFlatLineThroughTheMiddle)
{
    WaveformComponent trace;
    // An odd height gives the line a true middle row, 50.
    trace.setSize (300, 101);
    auto image = renderComponent (trace, juce::Colours::transparentBlack);

    EXPECT_LT (colourDistance (image.getPixelAt (150, 50), trace.trace), 60) << "the line at mid-height";
    EXPECT_EQ (image.getPixelAt (150, 25), trace.background);
    EXPECT_EQ (image.getPixelAt (0, 40), trace.border);

    // Full scale reaches the 4 px inset: +1 at its top.
    trace.getBuffer().clear();
    // Samples are written straight into the trace's buffer with no further call, so the next
    // render must read them from there.
    for (int i = 0; i < WaveformComponent::numSamples; ++i)
        trace.getBuffer().setSample (0, i, 1.0f);

    image = renderComponent (trace, juce::Colours::transparentBlack);
    EXPECT_LT (colourDistance (image.getPixelAt (150, 4), trace.trace), 60);
    // The middle row is bare again: the line has moved up and left nothing behind.
    EXPECT_EQ (image.getPixelAt (150, 50), trace.background);
}
} // namespace
