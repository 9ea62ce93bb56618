/*
 * Pins the editor's size arithmetic to worked numbers and steps the macro column's slide tick by
 * tick, with no window or timer. The logical area is 1340 x 832 with the macro column open and
 * 1170 x 832 with it closed; the 170 between them is the column's full width. Scales stay within
 * 0.5 and 2, and MacroSlide runs between Closed and Open with a progress from 0 to 1.
 */
#include "UI/Editor/EditorGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace EditorGeometry;

TEST (EditorGeometry, ScalesAreClampedAndWindowsSizedFromTheLogicalArea)
{
    EXPECT_EQ (clampUiScale (0.3f), 0.5f);
    EXPECT_EQ (clampUiScale (2.5f), 2.0f);
    EXPECT_EQ (clampUiScale (1.25f), 1.25f);
    // NaN compares false with both limits, so a plain clamp could let it through; it becomes 1
    // instead.
    EXPECT_EQ (clampUiScale (std::nanf ("")), 1.0f);

    struct Case { bool open; float scale; int width, height; };

    for (const auto& c : { Case { true, 1.25f, 1675, 1040 }, Case { false, 1.25f, 1462, 1040 },   // 1462.5: ties go to even
                           Case { true, 1.0f, 1340, 832 }, Case { false, 1.0f, 1170, 832 },
                           Case { true, 0.5f, 670, 416 }, Case { false, 2.0f, 2340, 1664 } })
    {
        SCOPED_TRACE (juce::String (c.scale) + (c.open ? " open" : " closed"));
        const auto size = scaledWindowSize (c.open, c.scale);
        EXPECT_EQ (size.x, c.width);
        EXPECT_EQ (size.y, c.height);
    }
}

TEST (EditorGeometry, TheMonitorFitLeavesEightyPixelsAndFloorsToHundredths)
{
    // Each axis loses 80 pixels before the division and the smaller quotient wins: 1366 x 728
    // gives 1286 / 1340 = 0.96 and 648 / 832 = 0.7788, hence 0.77.
    struct Case { int width, height; bool open; float expected; };

    for (const auto& c : { Case { 1920, 1040, true, 1.15f },     // min (960 / 832, 1840 / 1340) = 1.1538
                           Case { 1920, 1080, false, 1.20f },    // 1000 / 832 = 1.2019
                           Case { 1366, 728, true, 0.77f },      // 648 / 832 = 0.7788
                           Case { 60, 60, true, 0.5f },          // smaller than the margin
                           Case { 7680, 4320, false, 2.0f } })
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        EXPECT_NEAR (fitScaleToUserArea ({ 0, 0, c.width, c.height }, c.open), c.expected, 1.0e-6f);
    }
}

TEST (EditorGeometry, AChosenScaleIsReducedToTheLargestThatFitsTheWorkArea)
{
    // The work area less the frame is divided by the logical area, without the 80-pixel margin,
    // and floored to hundredths: 2679 / 1340 = 1.9993 gives 1.99, one pixel more gives 2. A chosen
    // 1 is not enlarged, 0.5 holds even where the window will not fit, and an empty area sets no
    // limit, so 3 is only clamped to 2.
    struct Case
    {
        float chosen;
        int width, height, frameHeight;
        bool open;
        float expected;
    };

    // 1600 x 1000 with a 28-pixel title bar: (1000 - 28) / 832 = 1.168 -> 1.16.
    for (const auto& c : { Case { 2.0f, 1600, 1000, 28, false, 1.16f }, Case { 2.0f, 1600, 1000, 0, false, 1.2f },
                           Case { 1.0f, 1600, 1000, 28, false, 1.0f }, Case { 2.0f, 1200, 2000, 0, true, 0.89f },
                           Case { 2.0f, 2680, 1664, 0, true, 2.0f }, Case { 2.0f, 2679, 1664, 0, true, 1.99f },
                           Case { 1.0f, 640, 400, 28, false, 0.5f }, Case { 0.2f, 640, 400, 0, false, 0.5f },
                           Case { 3.0f, 0, 0, 0, false, 2.0f } })
    {
        SCOPED_TRACE (juce::String (c.chosen) + " on " + juce::String (c.width) + "x" + juce::String (c.height));
        EXPECT_FLOAT_EQ (scaleFittingWorkArea (c.chosen, { 0, 0, c.width, c.height }, { 0, c.frameHeight }, c.open), c.expected);
    }
}

TEST (EditorGeometry, TheMacroColumnGrowsWithTheSlide)
{
    EXPECT_EQ (macroColumnShown (1.0f), 170);
    EXPECT_EQ (macroColumnShown (0.0f), 0);
    EXPECT_EQ (macroColumnShown (0.5f), 85);
    EXPECT_EQ (macroColumnShown (0.999f), 169);   // truncated

    // The overlay is 16 narrower than the column and stops at 0.
    EXPECT_EQ (macroOverlayWidth (170), 154);
    EXPECT_EQ (macroOverlayWidth (0), 0);
    EXPECT_EQ (macroOverlayWidth (16), 0);
    EXPECT_EQ (macroOverlayWidth (17), 1);
}

TEST (MacroSlide, OpeningTakesSixtyFiveTicksAndClosingNine)
{
    MacroSlide slide (false);
    EXPECT_EQ (slide.getState(), MacroSlide::Closed);
    ASSERT_TRUE (slide.start (true));

    int ticks = 0;

    // The tick that returns true ends the loop uncounted, hence ticks + 1 below; the closing count
    // starts at 1 instead.
    while (! slide.tick())
        ++ticks;

    // The slide ends on the tick that starts less than 0.005 short: 0.92^n < 0.005 from n = 64.
    EXPECT_EQ (ticks + 1, 65);
    EXPECT_EQ (slide.getState(), MacroSlide::Open);
    EXPECT_EQ (slide.getProgress(), 1.0f);

    ASSERT_TRUE (slide.start (false));
    EXPECT_FALSE (slide.start (true)) << "a second toggle within a slide changes nothing";

    ticks = 1;

    while (! slide.tick())
        ++ticks;

    EXPECT_EQ (ticks, 9);
    EXPECT_EQ (slide.getState(), MacroSlide::Closed);
    EXPECT_EQ (slide.getProgress(), 0.0f);
}

TEST (MacroSlide, JumpingToTheEndFinishesARunningSlide)
{
    MacroSlide slide (true);
    slide.start (false);
    slide.tick();
    // The jump goes to the end the slide was heading for, here Closed, not back to where it began.
    slide.jumpToEnd();
    EXPECT_EQ (slide.getState(), MacroSlide::Closed);
    EXPECT_EQ (slide.getProgress(), 0.0f);

    slide.start (true);
    slide.jumpToEnd();
    EXPECT_EQ (slide.getState(), MacroSlide::Open);
    EXPECT_EQ (slide.getProgress(), 1.0f);
}
} // namespace
