/*
 * Checks MandalaVisualizer from the audio block to the painted pixel, and the timestamp it shares
 * with other UI code. A pushed block is resampled into the display buffer, which the tests read
 * directly; rendering then turns that buffer into radii around the centre, which they measure by
 * searching along a ray for a known line colour. Nothing is painted until a non-empty block has
 * arrived, so the drawing tests push one first. The fixture freezes the clock at zero, because
 * rotation and the frame's pulse follow it. Setters are judged by the repaints they cause, and
 * those tests first drain the counter of any repaints that are not under test.
 */
#include "UI/Oscillator/MandalaVisualizer.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Foundation/SharedUiTimestamp.h"
#include "UI/Foundation/MouseEvents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orvane::test;

// The geometry of a 400 px square follows from this: the hexagon radius is 400 x 0.48 x 0.85 =
// 163.2 and the figure radius 0.92 of that, about 150.1.
constexpr int size = 400;
const juce::Colour primaryLine = juce::Colour (0xff20a0e0).brighter (1.0f);

struct MandalaFixture : ::testing::Test
{
    MandalaVisualizer mandala;

    MandalaFixture()
    {
        mandala.setSize (size, size);
        mandala.clockMs = [] { return 0u; }; // no rotation: copy j starts at j x 60 degrees
    }

    juce::Image render() { return renderComponent (mandala, juce::Colours::transparentBlack); }

    /** The radius along the ray (clockwise from 3 o'clock on screen) whose pixel is most like
        the colour.
    */
    static float radiusMostLike (const juce::Image& image, float angle, juce::Colour colour)
    {
        // Steps outwards in quarter pixels from 5 to just under 180, which covers both the figure
        // at 150.1 and the hexagon's corners at 163.2. The strict comparison keeps the innermost
        // of equally good matches. Alpha is ignored, so a faint line of the right hue still
        // matches.
        const auto centre = (float) size * 0.5f;
        float best = -1.0f;
        int bestDistance = 1 << 20;

        for (float r = 5.0f; r < (float) size * 0.45f; r += 0.25f)
        {
            const auto px = (int) std::floor (centre + r * std::cos (angle)), py = (int) std::floor (centre + r * std::sin (angle));

            if (const auto d = colourDistance (image.getPixelAt (px, py).withAlpha ((juce::uint8) 255), colour); d < bestDistance)
                bestDistance = d, best = r;
        }

        return best;
    }

    static float figureRadius() { return MandalaVisualizer::getHexagonRadius ((float) size, (float) size) * 0.92f; }
};

TEST_F (MandalaFixture, NothingIsPaintedBeforeTheFirstBlock)
{
    // Frame, light scheme and backdrop are all switched on, so a blank picture can only come from
    // the lack of data and not from features that are off.
    mandala.setFrameStyle (1);
    mandala.setVisualState (findScheme (true));
    mandala.setDisplayMode (1);

    EXPECT_FALSE (mandala.hasData());
    EXPECT_EQ (countDifferentPixels (render(), { 0, 0, size, size }, juce::Colours::transparentBlack, 0), 0)
        << "not even the hexagon";

    mandala.pushWaveform (juce::AudioBuffer<float> (1, 0));
    EXPECT_FALSE (mandala.hasData()) << "an empty block is ignored";

    // Silence is data too: a block of zeros sets the flag, and the figure and its surroundings
    // appear.
    mandala.pushWaveform (makeBlock (64, [] (int) { return 0.0f; }));
    EXPECT_TRUE (mandala.hasData());
    EXPECT_GT (countDifferentPixels (render(), { 0, 0, size, size }, juce::Colours::transparentBlack), 1000);
}

TEST_F (MandalaFixture, BlocksAreResampledLinearlyToTheResolutionsPointCount)
{
    struct Case
    {
        int resolution, blockLength, expectedPoints;
    };

    // The cases cover shrinking, stretching and the single-sample block, where N - 1 is zero and
    // the one value has to fill the whole buffer.
    for (const auto c : { Case { 0, 512, 256 }, Case { 0, 2048, 256 }, Case { 0, 1, 256 }, Case { 1, 2048, 1024 },
                          Case { 1, 1, 1024 }, Case { 1, 512, 1024 } })
    {
        SCOPED_TRACE (juce::String (c.resolution) + " / " + juce::String (c.blockLength));
        mandala.setWaveformResolution (c.resolution);

        // A ramp: the resampled point j must sit at input position j (N - 1) / (L - 1).
        const auto n = c.blockLength;
        mandala.pushWaveform (makeBlock (n, [n] (int i) { return n == 1 ? 0.375f : (float) i / (float) (n - 1) * 2.0f - 1.0f; }));

        const auto& display = mandala.getDisplayBuffer();
        ASSERT_EQ (display.getNumChannels(), 1);
        ASSERT_EQ (display.getNumSamples(), c.expectedPoints);

        // A step of 37 divides neither 255 nor 1023, so the loop never reaches the last point;
        // that one is checked on its own below.
        for (int j = 0; j < c.expectedPoints; j += 37)
            EXPECT_NEAR (display.getSample (0, j), n == 1 ? 0.375f : (float) j / (float) (c.expectedPoints - 1) * 2.0f - 1.0f, 1.0e-5f);

        EXPECT_FLOAT_EQ (display.getSample (0, c.expectedPoints - 1), n == 1 ? 0.375f : 1.0f) << "the last point is the last sample";
    }

    // Two points in, a 512-sample block sits 511 / 255 = 2.0039 samples along: between input
    // samples 2 and 3 of a block of squares.
    mandala.setWaveformResolution (0);
    mandala.pushWaveform (makeBlock (512, [] (int i) { return (float) (i * i) * 1.0e-6f; }));
    const auto p = 511.0 / 255.0;
    // The expected value is 4 + 5 x 0.0039 = 4.0196, scaled by 1.0e-6. Taking the nearest sample
    // would give 4, and following the true square 4.0157; both miss by more than the tolerance of
    // 1.0e-9, so only linear interpolation passes.
    EXPECT_NEAR (mandala.getDisplayBuffer().getSample (0, 1), (float) (4.0 + (9.0 - 4.0) * (p - 2.0)) * 1.0e-6f, 1.0e-9f);
    EXPECT_FLOAT_EQ (mandala.getDisplayBuffer().getSample (0, 255), 511.0f * 511.0f * 1.0e-6f);
}

TEST_F (MandalaFixture, ChangingTheResolutionClearsTheFigureToSilence)
{
    mandala.pushWaveform (makeBlock (100, [] (int) { return 0.7f; }));
    // The buffer takes its new length at once, without waiting for a push. Until the next block
    // arrives it holds 1024 zeros, and the old 0.7 must not survive in it.
    mandala.setWaveformResolution (1);

    const auto& display = mandala.getDisplayBuffer();
    ASSERT_EQ (display.getNumSamples(), 1024);
    EXPECT_EQ (display.getMagnitude (0, 0, 1024), 0.0f);
    EXPECT_TRUE (mandala.hasData()) << "the flag is never reset";
}

TEST_F (MandalaFixture, NonFiniteSamplesDrawAsSilence)
{
    // 256 samples map one to one onto 256 points, so NaN lands on the even points and infinity on
    // the odd ones, and both must become zero.
    mandala.pushWaveform (makeBlock (256, [] (int i) { return i % 2 == 0 ? std::nanf ("") : INFINITY; }));
    EXPECT_EQ (mandala.getDisplayBuffer().getMagnitude (0, 0, 256), 0.0f);
}

TEST (MandalaGeometry, TheHexagonHasFlatTopAndBottomAndCornersLeftAndRight)
{
    // In a 200 x 100 component R = 100 x 0.48 x 0.85 = 40.8 about (100, 50).
    EXPECT_FLOAT_EQ (MandalaVisualizer::getHexagonRadius (200.0f, 100.0f), 40.8f);
    const auto bounds = MandalaVisualizer::makeHexagon (200.0f, 100.0f).getBounds();
    EXPECT_NEAR (bounds.getX(), 59.2f, 1.0e-3f);
    EXPECT_NEAR (bounds.getRight(), 140.8f, 1.0e-3f);
    // The flat edges lie R x sqrt(3) / 2 = 35.3 from the centre, less than the 40.8 of the
    // corners, so the top is at about 14.7.
    EXPECT_NEAR (bounds.getY(), 50.0f - 40.8f * std::sqrt (3.0f) / 2.0f, 1.0e-3f);

    const auto hexagon = MandalaVisualizer::makeHexagon (200.0f, 100.0f);
    EXPECT_TRUE (hexagon.contains (60.0f, 50.0f));
    // At 34 above the centre the hexagon only spans 40.8 - 34 / sqrt(3) = 21.2 to each side, from
    // about 78.8 to 121.2. So x = 65 is outside and x = 100 inside.
    EXPECT_FALSE (hexagon.contains (65.0f, 50.0f - 34.0f)) << "the top-left edge is slanted";
    EXPECT_TRUE (hexagon.contains (100.0f, 50.0f - 34.0f)) << "the top edge is flat";
}

TEST_F (MandalaFixture, SilenceDrawsACircleAtTheMiddleRadiusOfEachResolution)
{
    // Layer 5 (primary lines, k = 1): silence at (b + (0.95 - b) / 2) R2: 0.6 R2 normal, 0.625 R2 detail.
    for (const auto& [resolution, fraction] : { std::pair { 0, 0.6f }, std::pair { 1, 0.625f } })
    {
        SCOPED_TRACE (resolution);
        mandala.setWaveformResolution (resolution);
        mandala.pushWaveform (makeBlock (300, [] (int) { return 0.0f; }));
        const auto image = render();

        for (const auto angle : { 0.3f, 1.4f, 2.9f, 4.4f, 5.9f })
            EXPECT_NEAR (radiusMostLike (image, angle, primaryLine), fraction * figureRadius(), 1.5f) << angle;
    }
}

TEST_F (MandalaFixture, FullScaleSamplesReachTheOuterRadius)
{
    // +1 sits at 0.95 R2 (the primary lines): a block at full scale draws its circle there.
    mandala.pushWaveform (makeBlock (300, [] (int) { return 1.0f; }));
    // The circle is expected at about 142.6 px, well within the range that the search covers.
    EXPECT_NEAR (radiusMostLike (render(), 0.3f, primaryLine), 0.95f * figureRadius(), 1.5f);
}

TEST_F (MandalaFixture, TheBackdropShowsOnlyInTheLightSchemeWithADisplayMode)
{
    // A silent block keeps the lines near the middle radius, so the probed corner stays free of
    // them.
    mandala.pushWaveform (makeBlock (256, [] (int) { return 0.0f; }));
    const auto light = findScheme (true);
    // Inside the hexagon near its right corner, outside the figure.
    const juce::Point<int> corner { size / 2 + (int) (MandalaVisualizer::getHexagonRadius (size, size) - 6.0f), size / 2 };

    struct Case
    {
        bool light;
        int displayMode;
        bool backdrop;
    };

    // The lit case has to stay last, because the check after the loop renders with the state it
    // leaves behind.
    for (const auto c : { Case { false, 0, false }, Case { false, 1, false }, Case { true, 0, false }, Case { true, 1, true } })
    {
        SCOPED_TRACE (juce::String ((int) c.light) + " " + juce::String (c.displayMode));
        mandala.setVisualState (c.light ? light : findScheme (false));
        mandala.setDisplayMode (c.displayMode);
        const auto pixel = render().getPixelAt (corner.x, corner.y);

        if (c.backdrop)
            EXPECT_LT (colourDistance (pixel, light.visualizer.glowInner.interpolatedWith (light.visualizer.glowOuter, 0.5f)), 24);
        else
            EXPECT_EQ (pixel.getAlpha(), 0);
    }

    // Outside the hexagon nothing is painted even with the backdrop.
    EXPECT_EQ (render().getPixelAt (2, 2).getAlpha(), 0);
}

TEST_F (MandalaFixture, TheFramePulsesInTheBlueOrTheAccentsHalo)
{
    mandala.pushWaveform (makeBlock (256, [] (int) { return 0.0f; }));
    mandala.setFrameStyle (1);
    // A pixel just inside the right corner, under the 1.5 px stroke.
    const auto edgeColour = [&] { return render().getPixelAt ((int) ((float) size * 0.5f + MandalaVisualizer::getHexagonRadius (size, size) - 1.0f), size / 2); };

    // t = 0: q = 0.85; the 1.5 px stroke covers the corner at about that alpha.
    const auto dark = edgeColour();
    // Alpha is forced to 255 because the pulse makes the stroke translucent; only its hue is
    // compared.
    EXPECT_LT (colourDistance (dark.withAlpha ((juce::uint8) 255), juce::Colour (0xff20a0e0)), 12);

    const auto light = findScheme (true);
    mandala.setVisualState (light);
    mandala.setDisplayMode (1);
    const auto halo = edgeColour();
    const auto expected = light.accents.primaryHalo.withAlpha ((juce::uint8) 255);
    // The tolerance is wider than for the dark frame because the backdrop shines through the
    // translucent stroke and shifts the colour.
    EXPECT_LT (colourDistance (halo.withAlpha ((juce::uint8) 255), expected), 60)
        << "the halo's hue over the backdrop, not the blue";
    EXPECT_GT (colourDistance (halo, dark), 60);
}

TEST_F (MandalaFixture, LockedColoursResistSetColoursAndLightSchemes)
{
    const auto light = findScheme (true);
    // Shows first that a light scheme does replace the colours of an unlocked mandala. Without
    // this, the checks after locking could pass merely because schemes never touch them.
    mandala.setVisualState (light);
    EXPECT_EQ (mandala.getPrimaryColour(), light.accents.primary) << "the light scheme brings its accents";
    EXPECT_EQ (mandala.getSecondaryColour(), light.accents.secondary);

    mandala.setLockedColours (juce::Colours::red, juce::Colours::green);
    mandala.setColours (juce::Colours::blue, juce::Colours::yellow);
    mandala.setVisualState (light);

    EXPECT_TRUE (mandala.areColoursLocked());
    EXPECT_EQ (mandala.getPrimaryColour(), juce::Colours::red);
    EXPECT_EQ (mandala.getSecondaryColour(), juce::Colours::green);
}

TEST_F (MandalaFixture, TheStyleOverrideClampsAndAnEqualRecordDoesNotRepaint)
{
    // A hidden JUCE component ignores repaint calls, so it has to be visible before they are
    // counted.
    mandala.setVisible (true);
    RepaintCounter repaints (mandala);

    MandalaStyleOverride style;
    style.widthFactor = 5.0f;
    style.lineFactor = -1.0f;
    style.glowFactor = 9.0f;
    style.fillFactor = 2.5f;
    style.overallFactor = 4.0f;
    mandala.setStyleOverride (style);

    const auto& stored = mandala.getStyleOverride();
    EXPECT_EQ (stored.widthFactor, 3.0f);
    EXPECT_EQ (stored.lineFactor, 0.0f);
    EXPECT_EQ (stored.glowFactor, 2.0f);
    EXPECT_EQ (stored.fillFactor, 2.0f);
    EXPECT_EQ (stored.overallFactor, 1.5f);
    EXPECT_EQ (repaints.take(), 1);

    // The raw record still says 5.0 where 3.0 is stored, so clamping must come before the
    // comparison; otherwise each call with this record would repaint.
    mandala.setStyleOverride (style);
    EXPECT_EQ (repaints.take(), 0) << "the same record, clamped the same";

    mandala.clearStyleOverride();
    EXPECT_FALSE (mandala.hasStyleOverride());
    EXPECT_EQ (repaints.take(), 1);
    // Clearing when there is no override changes nothing, so it must not repaint either.
    mandala.clearStyleOverride();
    EXPECT_EQ (repaints.take(), 0);
}

TEST_F (MandalaFixture, TheOverrideShowsOnlyInTheLightScheme)
{
    // The sine starts at zero, so the first point of copy 0, on the ray to the right, lies at the
    // middle radius. That is the place where the red line is looked for at the end.
    mandala.pushWaveform (makeBlock (256, [] (int i) { return std::sin ((float) i * 0.1f); }));
    mandala.setVisualState (findScheme (false));
    render(); // a cycle's first frame fills its petals one by one, the next ones turn kept pictures
    const auto plain = render();

    MandalaStyleOverride style;
    style.primary = juce::Colours::red;
    style.core = juce::Colours::white;
    style.halo = juce::Colours::yellow;
    mandala.setStyleOverride (style);
    // The same number of painted pixels and the same centre pixel show that the stored override
    // left the dark picture alone.
    EXPECT_EQ (countDifferentPixels (render(), { 0, 0, size, size }, juce::Colours::transparentBlack, 0),
               countDifferentPixels (plain, { 0, 0, size, size }, juce::Colours::transparentBlack, 0));
    EXPECT_EQ (render().getPixelAt (size / 2, size / 2), plain.getPixelAt (size / 2, size / 2)) << "stored, not shown";

    mandala.setVisualState (findScheme (true));
    const auto shown = render();
    EXPECT_EQ (shown.getPixelAt (size / 2, size / 2), juce::Colours::white) << "the core dot";
    // The override's red must show near x = 200 + 0.6 x 150.1, about 290, at the height of the
    // centre.
    EXPECT_GT (peakChromaNear (shown, { (float) size * 0.5f + 0.6f * figureRadius(), (float) size * 0.5f }, 2), 100);
}

TEST_F (MandalaFixture, TheTimerRepaintsOnlyOnceFedAndWhileOnScreen)
{
    mandala.setVisible (true);
    auto onScreen = true;
    mandala.isOnScreen = [&] { return onScreen; };
    RepaintCounter repaints (mandala);

    mandala.timerCallback();
    EXPECT_EQ (repaints.take(), 0) << "not fed yet";

    mandala.pushWaveform (makeBlock (32, [] (int) { return 0.0f; }));
    // The push may have asked for repaints of its own; they are discarded so that the next count
    // and area belong to the timer alone.
    repaints.take();
    repaints.takeAreas();
    mandala.timerCallback();
    EXPECT_EQ (repaints.take(), 1);
    // The timer invalidates only the figure's area and not the whole component, so that area has
    // to contain all that a frame paints. The next test checks this.
    EXPECT_EQ (repaints.takeAreas().getBounds(), mandala.getFigureArea());

    onScreen = false;
    mandala.timerCallback();
    EXPECT_EQ (repaints.take(), 0);
}

TEST_F (MandalaFixture, TheFigureAreaHoldsEverythingAFramePaints)
{
    // The widest figure: full-scale detail lines, the double frame, the light backdrop and an
    // override's outline, halo and core, in a component wider than tall.
    mandala.setSize (size + 40, size);
    mandala.setVisualState (findScheme (true));
    mandala.setDisplayMode (1);
    mandala.setFrameStyle (1);
    mandala.setWaveformResolution (1);
    MandalaStyleOverride look;
    look.outline = look.halo = look.core = juce::Colours::white;
    look.widthFactor = 3.0f;
    mandala.setStyleOverride (look);
    mandala.pushWaveform (makeBlock (64, [] (int i) { return i % 2 == 0 ? 1.0f : -1.0f; }));

    const auto image = render();
    const auto area = mandala.getFigureArea();
    // If the area were as wide as the component, no pixel could fall beside it and the count of
    // outside pixels would prove little.
    ASSERT_LT (area.getWidth(), mandala.getWidth());
    int outside = 0, inside = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++(area.contains (x, y) ? inside : outside);

    EXPECT_GT (inside, 0);
    EXPECT_EQ (outside, 0);
}

TEST_F (MandalaFixture, SettersRepaintOnlyOnAChange)
{
    mandala.setVisible (true);
    RepaintCounter repaints (mandala);

    // These are the values a new mandala already has, so none of the four calls may repaint.
    mandala.setFrameStyle (0);
    mandala.setDisplayMode (0);
    mandala.setWaveformResolution (0);
    mandala.setColours (mandala.getPrimaryColour(), mandala.getSecondaryColour());
    EXPECT_EQ (repaints.take(), 0);

    mandala.setFrameStyle (1);
    mandala.setDisplayMode (2);
    mandala.setWaveformResolution (1);
    mandala.setColours (juce::Colours::red, juce::Colours::blue);
    // One repaint for each of the four changed settings.
    EXPECT_EQ (repaints.take(), 4);
}
} // namespace

namespace
{
TEST (SharedUiTimestamp, AdvancesForwardAndAfterAJumpBackOfMoreThanASecond)
{
    // The stamp outlives a single test. If this one runs again, the stamp stands at base + 5000,
    // more than a second ahead, so stepping back to base is accepted.
    const juce::uint32 base = 0x70000000u;
    SharedUiTimestamp::advance (base);
    // Each step builds on the value left by the one before. From base + 10, the time base - 500 is
    // 510 ms older and is refused, while base - 991 is 1001 ms older and is taken as a restarted
    // clock.
    const std::pair<juce::uint32, juce::uint32> steps[] { { base + 10, base + 10 },   // forward
                                                          { base + 10, base + 10 },   // equal
                                                          { base - 500, base + 10 },  // a little older: kept
                                                          { base - 991, base - 991 }, // more than 1000 ms older: taken
                                                          { base + 5000, base + 5000 } };

    for (const auto& [now, stored] : steps)
        EXPECT_EQ (SharedUiTimestamp::advance (now), stored) << now - base;

    EXPECT_EQ (SharedUiTimestamp::read(), base + 5000);
}

TEST_F (MandalaFixture, ThrottledPushesTakeAtMostOneBlockPer30MsAndAdvanceTheSharedStamp)
{
    juce::uint32 now = 0x71000000u;
    mandala.clockMs = [&now] { return now; };
    mandala.setThrottledPush (true);

    juce::AudioBuffer<float> quiet (1, 256), loud (1, 256);
    // An AudioBuffer made with a size starts with undefined contents, so both are cleared before
    // use.
    quiet.clear();
    loud.clear();
    // The block is as long as the display buffer, so sample 0 becomes point 0, and reading that
    // point tells which block was last accepted.
    loud.setSample (0, 0, 1.0f);

    mandala.pushWaveform (quiet);
    EXPECT_EQ (SharedUiTimestamp::read(), now);
    now += 29;
    mandala.pushWaveform (loud);
    EXPECT_EQ (mandala.getDisplayBuffer().getSample (0, 0), 0.0f); // dropped
    // The shared stamp moves on even though the block was dropped.
    EXPECT_EQ (SharedUiTimestamp::read(), now);
    // Now 30 ms after the accepted push but only 1 ms after the dropped one. The block is taken,
    // so a dropped push does not restart the wait.
    now += 1;
    mandala.pushWaveform (loud);
    EXPECT_EQ (mandala.getDisplayBuffer().getSample (0, 0), 1.0f);

    mandala.setThrottledPush (false);
    // The clock has not moved since the last accepted block, so only switching the throttle off
    // lets this one through.
    mandala.pushWaveform (quiet);
    EXPECT_EQ (mandala.getDisplayBuffer().getSample (0, 0), 0.0f);

    int pressed = 0;
    mandala.onMouseDown = [&pressed] { ++pressed; };
    click (mandala);
    EXPECT_EQ (pressed, 1);
}
} // namespace
