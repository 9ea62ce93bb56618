/*
 * Eases the drop-down's hover, press and focus emphasis with a timer. Mouse, focus, visibility and
 * enablement events start or stop the timer; a tick then reads the targets afresh, moves the
 * amounts one step toward them, repaints if the step is big enough to see and stops the timer once
 * all three amounts have settled. An event that changes a target must therefore also call
 * updateAnimationTimer(), or a settled drop-down stays as it was.
 */
#include "OrvaneDropdown.h"

namespace
{
constexpr int tickMs = 16;
constexpr float riseFactor = 0.24f;
constexpr float fallFactor = 0.18f;
constexpr float repaintThreshold = 0.0008f;
constexpr float settleThreshold = 0.003f;

float ease (float amount, float target) noexcept
{
    // Going from 0 to 1 gives 0.24 after one tick and 0.24 + 0.76 x 0.24 = 0.4224 after two; the
    // steps shrink with the distance, so the amount nears its target without passing it.
    const auto k = target > amount ? riseFactor : fallFactor;
    return juce::jlimit (0.0f, 1.0f, amount + (target - amount) * k);
}
} // namespace

OrvaneDropdown::OrvaneDropdown()
    : juce::ComboBox (juce::String())
{
    setWantsKeyboardFocus (true);
    updateAnimationTargets();
}

OrvaneDropdown::~OrvaneDropdown()
{
    stopTimer();
}

void OrvaneDropdown::updateAnimationTargets()
{
    const auto enabled = isEnabled();
    hoverTarget = enabled && isMouseOver (true) ? 1.0f : 0.0f;
    pressTarget = enabled && isMouseButtonDown() ? 1.0f : 0.0f;
    focusTarget = enabled && juce::Component::getCurrentlyFocusedComponent() == this ? 1.0f : 0.0f;
}

void OrvaneDropdown::updateAnimationTimer()
{
    if (isShowing() && isEnabled())
    {
        if (! isTimerRunning())
            startTimer (tickMs);
    }
    else
    {
        stopTimer();
    }
}

OrvaneDropdown::Amounts OrvaneDropdown::stepAmounts (Amounts current, Amounts targets) noexcept
{
    return { ease (current.hover, targets.hover), ease (current.press, targets.press), ease (current.focus, targets.focus) };
}

bool OrvaneDropdown::isSettled (Amounts current, Amounts targets) noexcept
{
    return std::abs (current.hover - targets.hover) <= settleThreshold
        && std::abs (current.press - targets.press) <= settleThreshold
        && std::abs (current.focus - targets.focus) <= settleThreshold;
}

//==============================================================================
void OrvaneDropdown::mouseEnter (const juce::MouseEvent&) { updateAnimationTimer(); }
// Leaving needs the timer as much as entering does: the next tick reads a hover target of 0 and
// the fade begins.
void OrvaneDropdown::mouseExit (const juce::MouseEvent&) { updateAnimationTimer(); }

void OrvaneDropdown::mouseDown (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseDown (e);
    updateAnimationTimer();
}

void OrvaneDropdown::mouseUp (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseUp (e);
    updateAnimationTimer();
}

void OrvaneDropdown::focusGained (FocusChangeType)
{
    repaint();
    updateAnimationTimer();
}

void OrvaneDropdown::focusLost (FocusChangeType)
{
    repaint();
    updateAnimationTimer();
}

void OrvaneDropdown::visibilityChanged()
{
    updateAnimationTargets();
    updateAnimationTimer();
}

void OrvaneDropdown::enablementChanged()
{
    juce::ComboBox::enablementChanged();
    repaint();
    updateAnimationTargets();
    updateAnimationTimer();
    repaint();
}

void OrvaneDropdown::timerCallback()
{
    updateAnimationTargets();

    const Amounts before { hoverAmount, pressAmount, focusAmount };
    const Amounts targets { hoverTarget, pressTarget, focusTarget };
    const auto after = stepAmounts (before, targets);

    hoverAmount = after.hover;
    pressAmount = after.press;
    focusAmount = after.focus;

    if (std::abs (after.hover - before.hover) > repaintThreshold || std::abs (after.press - before.press) > repaintThreshold
        || std::abs (after.focus - before.focus) > repaintThreshold)
        repaint();

    // The amounts are not snapped to their targets, so they may rest up to 0.003 away from 0 or 1.
    if (isSettled (after, targets))
        stopTimer();
}
