#include "UI/Foundation/OrvaneDropdown.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Amounts = OrvaneDropdown::Amounts;

TEST (OrvaneDropdown, EmphasisRisesByAQuarterAndFadesMoreSlowly)
{
    // Rising keeps 76 % of the distance left each tick, fading 82 %.
    Amounts a;
    const Amounts hovered { 1.0f, 0.0f, 0.0f };

    a = OrvaneDropdown::stepAmounts (a, hovered);
    EXPECT_NEAR (a.hover, 0.24f, 1.0e-6f);
    a = OrvaneDropdown::stepAmounts (a, hovered);
    EXPECT_NEAR (a.hover, 0.4224f, 1.0e-6f);

    int ticks = 2;

    while (! OrvaneDropdown::isSettled (a, hovered))
    {
        a = OrvaneDropdown::stepAmounts (a, hovered);
        ++ticks;
    }

    // 1 - 0.76^n within 0.003 of 1 first at n = ceil (ln 0.003 / ln 0.76) = 22.
    EXPECT_EQ (ticks, 22);
    EXPECT_LT (a.hover, 1.0f) << "a settled amount is left where it is, not snapped";

    const Amounts rest;
    a = { 1.0f, 1.0f, 1.0f };
    a = OrvaneDropdown::stepAmounts (a, rest);
    EXPECT_NEAR (a.hover, 0.82f, 1.0e-6f);
    EXPECT_NEAR (a.press, 0.82f, 1.0e-6f);
    EXPECT_NEAR (a.focus, 0.82f, 1.0e-6f);

    ticks = 1;

    while (! OrvaneDropdown::isSettled (a, rest))
    {
        a = OrvaneDropdown::stepAmounts (a, rest);
        ++ticks;
    }

    EXPECT_EQ (ticks, 30);   // ceil (ln 0.003 / ln 0.82)
}

TEST (OrvaneDropdown, AmountsStayWithinZeroAndOne)
{
    const auto a = OrvaneDropdown::stepAmounts ({ 1.5f, -0.5f, 0.0f }, { 1.0f, 0.0f, 1.0f });
    EXPECT_LE (a.hover, 1.0f);
    EXPECT_GE (a.press, 0.0f);
}

TEST (OrvaneDropdown, TheTimerRunsOnlyWhileShowingAndEnabledAndStopsOnceSettled)
{
    OrvaneDropdown box;
    box.setBounds (0, 0, 120, 24);

    // Not on screen: no event starts the timer, even with amounts far from their targets.
    box.hoverAmount = 0.6f;
    box.updateAnimationTimer();
    box.setVisible (false);
    box.setVisible (true);
    EXPECT_FALSE (box.isTimerRunning());

    // A tick eases toward the targets, which are 0 for a box the mouse is not over.
    box.startTimer (16);
    box.timerCallback();
    EXPECT_NEAR (box.hoverAmount, 0.6f * 0.82f, 1.0e-6f);
    EXPECT_TRUE (box.isTimerRunning());

    box.hoverAmount = 0.002f;
    box.timerCallback();
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_GT (box.hoverAmount, 0.0f);
}

TEST (OrvaneDropdown, ADisabledDropDownAimsEveryAmountAtZero)
{
    OrvaneDropdown box;
    box.hoverTarget = box.pressTarget = box.focusTarget = 1.0f;
    box.setEnabled (false);

    EXPECT_EQ (box.hoverTarget, 0.0f);
    EXPECT_EQ (box.pressTarget, 0.0f);
    EXPECT_EQ (box.focusTarget, 0.0f);
    EXPECT_FALSE (box.isTimerRunning());
}
} // namespace
