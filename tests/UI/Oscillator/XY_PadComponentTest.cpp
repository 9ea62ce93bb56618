/*
 * Drives an XY_PadComponent with made-up mouse events and direct calls, and checks its position,
 * callbacks, click glow, puck colours and painted pixels. PadFixture counts the callbacks and
 * fixes the size at 200 by 100, from which the expected coordinates are worked out. An ordinary
 * press moves the puck; a control or middle press starts the glow instead, provided a callback is
 * set. The glow is aged by calling timerCallback directly, so no test waits for real time.
 */
#include "UI/Oscillator/XY_PadComponent.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys middleButton { juce::ModifierKeys::middleButtonModifier };

struct PadFixture : ::testing::Test
{
    XY_PadComponent pad;
    int positionCalls = 0, dragEnds = 0, alternates = 0;

    PadFixture()
    {
        // Sized before the callbacks are attached, so nothing that resizing triggers can reach the
        // counters.
        pad.setSize (200, 100);
        pad.onPositionChanged = [this] { ++positionCalls; };
        pad.onDragEnd = [this] { ++dragEnds; };
    }

    // A negative x in pressedAt means that it was not given, and the event then counts as pressed
    // where it is. A drag away from its start has to pass the real press point.
    juce::MouseEvent at (juce::Point<float> p, juce::ModifierKeys mods = leftButton, juce::Point<float> pressedAt = { -1, -1 })
    {
        return mouseEvent (pad, p, mods, pressedAt.x < 0 ? p : pressedAt);
    }
};

TEST_F (PadFixture, ThePositionFollowsThePointerClampedAndThePuckStaysInside)
{
    // 200 x 100: m = 100, so x = (px - 25) / 150 and y = (py - 25) / 50; the puck is 50 px.
    struct Case
    {
        juce::Point<int> point;
        float x, y;
        juce::Rectangle<int> puck;
    };

    // Worked for the last case: x = (55 - 25) / 150 = 0.2 and y = (35 - 25) / 50 = 0.2, which puts
    // the puck's corner at (30, 10), half its size up and left of the pointer. The points (-40,
    // -9) and (400, 300) lie outside and clamp to 0 and 1.
    for (const auto& c : { Case { { 25, 25 }, 0.0f, 0.0f, { 0, 0, 50, 50 } }, Case { { 175, 75 }, 1.0f, 1.0f, { 150, 50, 50, 50 } },
                           Case { { 100, 50 }, 0.5f, 0.5f, { 75, 25, 50, 50 } }, Case { { -40, -9 }, 0.0f, 0.0f, { 0, 0, 50, 50 } },
                           Case { { 400, 300 }, 1.0f, 1.0f, { 150, 50, 50, 50 } }, Case { { 55, 35 }, 0.2f, 0.2f, { 30, 10, 50, 50 } } })
    {
        SCOPED_TRACE (c.point.toString());
        pad.setPositionFromMouse (c.point);
        EXPECT_FLOAT_EQ (pad.x, c.x);
        EXPECT_FLOAT_EQ (pad.y, c.y);
        EXPECT_EQ (pad.mandala->getBounds(), c.puck);
    }

    EXPECT_EQ (positionCalls, 6) << "one call per update";
    // The same point as the last case, so the result is false, yet the callback still runs and
    // makes the count 7.
    EXPECT_FALSE (pad.setPositionFromMouse ({ 55, 35 })) << "no move";
    EXPECT_EQ (positionCalls, 7) << "called even without a move";
}

TEST_F (PadFixture, APadUnderTwoPixelsIgnoresPositioning)
{
    // One short side is enough for a refusal. The position keeps its starting 0.5 untouched, which
    // is why an exact comparison works.
    for (const auto& [w, h] : { std::pair { 1, 80 }, std::pair { 80, 1 }, std::pair { 0, 0 } })
    {
        pad.setSize (w, h);
        EXPECT_FALSE (pad.setPositionFromMouse ({ 0, 0 }));
        EXPECT_EQ (pad.x, 0.5f);
    }

    EXPECT_EQ (positionCalls, 0);
}

TEST_F (PadFixture, DragEndOnlyAfterTheDragMovedThePosition)
{
    const juce::Point<float> centre { 100.0f, 50.0f }; // the starting position (0.5, 0.5)

    pad.mouseDown (at (centre));
    EXPECT_TRUE (pad.isDragging());
    pad.mouseUp (at (centre));
    EXPECT_EQ (positionCalls, 1);
    EXPECT_EQ (dragEnds, 0) << "a press and release in place";

    // Out and back to where it began: the intermediate move counts.
    pad.mouseDown (at (centre));
    // This moves x and y to 0.9 and the next drag brings them back, so comparing only the start
    // and the end would miss the movement. The press and two drags add three position calls to the
    // one from before.
    pad.mouseDrag (at ({ 160.0f, 70.0f }, leftButton, centre));
    pad.mouseDrag (at (centre, leftButton, centre));
    pad.mouseUp (at (centre, leftButton, centre));
    EXPECT_EQ (dragEnds, 1);
    EXPECT_FLOAT_EQ (pad.x, 0.5f);
    EXPECT_FALSE (pad.isDragging());
    EXPECT_EQ (positionCalls, 4);
}

TEST_F (PadFixture, ControlOrMiddleClickCallsTheAlternateActionOnlyWhenThereIsOne)
{
    // First without a callback: the press must neither glow nor fall through to an ordinary move.
    for (const auto mods : { ctrlLeft, middleButton })
    {
        pad.mouseDown (at ({ 30.0f, 30.0f }, mods));
        pad.mouseUp (at ({ 30.0f, 30.0f }, mods));
        EXPECT_EQ (pad.getGlow(), 0.0f) << "no callback: no glow";
        EXPECT_EQ (pad.x, 0.5f) << "and no move";
    }

    pad.onAlternateClick = [this] { ++alternates; };

    for (const auto mods : { ctrlLeft, middleButton })
    {
        pad.mouseDown (at ({ 30.0f, 30.0f }, mods));
        // Taken as an ordinary drag this would put x at about 0.97, so the alternate press has to
        // claim the whole gesture up to the release.
        pad.mouseDrag (at ({ 170.0f, 30.0f }, mods));
        pad.mouseUp (at ({ 170.0f, 30.0f }, mods));
    }

    EXPECT_EQ (alternates, 2);
    // No messages are pumped here, so the timer is running but has not ticked, and the glow is
    // still full.
    EXPECT_EQ (pad.getGlow(), 1.0f);
    EXPECT_TRUE (pad.isTimerRunning());
    EXPECT_EQ (pad.x, 0.5f) << "an alternate press never moves the puck";
    EXPECT_EQ (positionCalls, 0);
    EXPECT_EQ (dragEnds, 0);
}

TEST_F (PadFixture, TheGlowDecaysByAFixedStepPerTickAndThenTheTimerStops)
{
    pad.onAlternateClick = [] {};
    pad.mouseDown (at ({ 30.0f, 30.0f }, ctrlLeft));

    // Twelve steps of 0.08 take away 0.96 and leave 0.04. The thirteenth would go below zero, so
    // it ends at exactly 0 and stops the timer. The tolerance covers the rounding of repeated
    // float subtraction.
    for (int tick = 1; tick <= 12; ++tick)
    {
        pad.timerCallback();
        EXPECT_NEAR (pad.getGlow(), 1.0f - 0.08f * (float) tick, 1.0e-5f) << tick;
        EXPECT_TRUE (pad.isTimerRunning());
    }

    pad.timerCallback();
    EXPECT_EQ (pad.getGlow(), 0.0f) << "13 ticks, about 0.2 s";
    EXPECT_FALSE (pad.isTimerRunning());
}

TEST_F (PadFixture, ThePucksColoursBlendTheCornersWithTheOppositeHueAsSecond)
{
    const auto tl = juce::Colour (0xffff0000), tr = juce::Colour (0xff00ff00), bl = juce::Colour (0xff0000ff), br = juce::Colour (0xffffffff);
    pad.setCornerColours (tl, tr, bl, br);
    // The comparison is exact and each blend rounds to 8-bit channels, so the nesting counts: top
    // pair, bottom pair, then the two results.
    EXPECT_EQ (pad.mandala->getPrimaryColour(), tl.interpolatedWith (tr, 0.5f).interpolatedWith (bl.interpolatedWith (br, 0.5f), 0.5f));

    struct Case
    {
        juce::Point<int> point;
        juce::Colour primary, secondary;
    };

    // Each point sits exactly on a corner, so no other corner mixes in: (25, 25) gives x = 0 and y
    // = 0. The second colour lies half a turn round the hue circle, cyan for red, with a distance
    // of 1 allowed for rounding.
    for (const auto& c : { Case { { 25, 25 }, tl, juce::Colour (0xff00ffff) }, Case { { 175, 25 }, tr, juce::Colour (0xffff00ff) },
                           Case { { 25, 75 }, bl, juce::Colour (0xffffff00) } })
    {
        SCOPED_TRACE (c.point.toString());
        pad.setPositionFromMouse (c.point);
        EXPECT_EQ (pad.mandala->getPrimaryColour(), c.primary);
        EXPECT_LE (colourDistance (pad.mandala->getSecondaryColour(), c.secondary), 1);
    }

    EXPECT_FALSE (pad.mandala->hasStyleOverride()) << "dark style";
}

TEST_F (PadFixture, TheLightStyleDeepensTheColoursAndInstallsTheOverride)
{
    const auto light = findScheme (true);
    // Four equal corners make the blend the same wherever the puck is, so the expected colour
    // follows from this one.
    pad.setCornerColours (juce::Colour (0xffff4040), juce::Colour (0xffff4040), juce::Colour (0xffff4040), juce::Colour (0xffff4040));
    pad.applyVisualState (light, light);

    EXPECT_TRUE (pad.isLightStyle());
    EXPECT_EQ (pad.getAccent(), light.oscillatorPairs[4].brighter (0.16f));
    EXPECT_FALSE (pad.mandala->isLightScheme()) << "the pad styles its puck itself";
    EXPECT_EQ (pad.mandala->getDisplayMode(), 0);

    const auto first = deepSaturatedColour (juce::Colour (0xffff4040), 0.96f);
    EXPECT_EQ (pad.mandala->getPrimaryColour(), first);
    ASSERT_TRUE (pad.mandala->hasStyleOverride());
    const auto& style = pad.mandala->getStyleOverride();
    EXPECT_EQ (style.primary, first.withAlpha ((juce::uint8) 250));
    EXPECT_EQ (style.outline.getAlpha(), 0);
    EXPECT_EQ (style.core.getAlpha(), 0);
    EXPECT_EQ (style.innerCore.getAlpha(), 0);
    // The cap of 2 takes over once amount1 passes about 1.52.
    EXPECT_FLOAT_EQ (style.lineFactor, juce::jmin (2.0f, 1.32f * light.xyPad.amount1));
    EXPECT_FLOAT_EQ (style.widthFactor, 1.56f);
    EXPECT_FLOAT_EQ (style.glowFactor, 0.44f * light.xyPad.amount2);
    EXPECT_FLOAT_EQ (style.fillFactor, 0.58f);

    pad.applyVisualState (findScheme (false), findScheme (false));
    EXPECT_FALSE (pad.mandala->hasStyleOverride()) << "the dark style clears it";
    EXPECT_EQ (pad.getAccent().getARGB(), 0xffff8c00u);
}

TEST (DeepSaturatedColour, DarkensThenRaisesSaturationKeepingHue)
{
    struct Case
    {
        juce::uint32 argb;
        float alpha, saturation, brightness;
    };

    // #8040c0 darkens to (88, 44, 133): saturation 0.669 x 1.55 caps at 1; #808090 to
    // (88, 88, 100): 0.12 x 1.55 = 0.186.
    for (const auto c : { Case { 0xff8040c0, 0.8f, 1.0f, 133.0f / 255.0f }, Case { 0xff808090, 0.96f, 0.186f, 100.0f / 255.0f } })
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.argb));
        const auto in = juce::Colour (c.argb);
        const auto out = deepSaturatedColour (in, c.alpha);
        EXPECT_NEAR (out.getSaturation(), c.saturation, 0.01f);
        // Brightness is the largest channel after darkening, 133 in the first case; raising the
        // saturation must leave it alone.
        EXPECT_NEAR (out.getBrightness(), c.brightness, 0.01f);
        EXPECT_NEAR (out.getHue(), in.getHue(), 0.01f);
        // The alpha passed in replaces the colour's own: 0.8 gives 204 and 0.96 gives 245.
        EXPECT_EQ (out.getAlpha(), juce::roundToInt (c.alpha * 255.0f));
    }
}

TEST_F (PadFixture, TheDarkPadPaintsItsFrameCrossHairAndGlow)
{
    // With the puck hidden, the pixels read below come from the pad's own painting.
    pad.mandala->setVisible (false);
    auto image = renderComponent (pad, juce::Colours::transparentBlack);
    // A point on the left edge. Its alpha is forced to full before comparing, because the image
    // starts transparent and only the colour matters.
    const auto frame = image.getPixelAt (0, 20);
    EXPECT_LT (colourDistance (frame.withAlpha ((juce::uint8) 255), juce::Colour (0xffffa500)), 90) << "orange frame";
    EXPECT_GT (image.getPixelAt (30, 50).getBrightness(), image.getPixelAt (30, 40).getBrightness()) << "cross-hair";

    pad.onAlternateClick = [] {};
    pad.mouseDown (at ({ 30.0f, 30.0f }, ctrlLeft));
    image = renderComponent (pad, juce::Colours::transparentBlack);
    EXPECT_GT (image.getPixelAt (30, 30).getBrightness(), 0.45f) << "white glow at full";
    EXPECT_GT (image.getPixelAt (1, 20).getRed(), 200);
}
} // namespace

namespace
{
using namespace orvane::test;

// A dark skin of another accent (arctic ion's ice) frames the pad and its glow in that accent; a
// transparent accent brings the pad's own orange back.
TEST_F (PadFixture, TheDarkFrameTakesASkinsOwnAccentAndGoesBackToOrange)
{
    pad.mandala->setVisible (false);
    const juce::Colour ice { 0xff38c7e6 };
    pad.setDarkStyleAccent (ice);
    auto image = renderComponent (pad, juce::Colours::transparentBlack);
    EXPECT_LT (colourDistance (image.getPixelAt (0, 20).withAlpha ((juce::uint8) 255), ice), 90) << "ice frame";

    pad.onAlternateClick = [] {};
    pad.mouseDown (at ({ 30.0f, 30.0f }, ctrlLeft));
    image = renderComponent (pad, juce::Colours::transparentBlack);
    // The ice accent has far more blue than red and orange the reverse, so this comparison tells
    // the two apart.
    EXPECT_GT (image.getPixelAt (1, 20).getBlue(), image.getPixelAt (1, 20).getRed()) << "the glow in the accent";

    // A default Colour is transparent, which is the reset value. The glow is still full from the
    // press above, so the same pixel must turn red again.
    pad.setDarkStyleAccent ({});
    image = renderComponent (pad, juce::Colours::transparentBlack);
    EXPECT_GT (image.getPixelAt (1, 20).getRed(), 200) << "orange again";
}
} // namespace
