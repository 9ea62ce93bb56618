/*
 * Runs a seven-step selector whose drawn position trails its value. The press, drag and wheel
 * handlers stamp the interaction time, let the base slider act, and then call followValue, which
 * compares the value with the smoother's target and starts the timer when they differ. The timer
 * callback advances the slide and the pulse, chooses its own interval and stops once neither is
 * needed. Hover, voice count, colours and pulse are plain state that a painter reads through the
 * getters.
 */
#include "UnisonModeStrip.h"

#include "OscillatorSkinRoles.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ScreenVisibility.h"

#include <cmath>

namespace
{
// The name and colour tables are indexed by mode, so they must keep the same order and hold
// numModes entries; chaosMode is an index into them too.
constexpr const char* names[] = { "Classic", "Hyper", "Diffused", "Binaural", "Chaos", "Shadow", "Fifth" };
constexpr juce::uint32 darkColours[] = { 0xff3cc8ff, 0xffff8c00, 0xffe040fb, 0xff00e676, 0xffff1744, 0xff536dfe, 0xffffd740 };
constexpr juce::uint32 lightColours[] = { 0xff567386, 0xffd84a3a, 0xffb46f4c, 0xff5f7d65, 0xffc92f2f, 0xff6b638c, 0xffa9893f };
constexpr int chaosMode = 4;
constexpr float pulseHz = 1.2f;
} // namespace

UnisonModeStrip::UnisonModeStrip()
    : OrvaneNoteDnaPlainSlider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    for (int i = 0; i < numModes; ++i)
    {
        modeNames[(size_t) i] = names[i];
        modeColours[(size_t) i] = juce::Colour (darkColours[i]);
    }

    setRange (0.0, (double) (numModes - 1), 1.0);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // The smoother counts timer ticks, not samples: six getNextValue calls make one slide. Current
    // and target start equal, so the strip opens at rest on its mode.
    position.reset (slideSteps);
    position.setCurrentAndTargetValue ((float) getValue());
    pulseClockMs = juce::Time::getMillisecondCounterHiRes();
}

UnisonModeStrip::~UnisonModeStrip()
{
    onHoverChanged = nullptr;
    stopTimer();
}

juce::Colour UnisonModeStrip::getDarkModeColour (int mode) noexcept
{
    return juce::Colour (darkColours[juce::jlimit (0, numModes - 1, mode)]);
}

juce::Colour UnisonModeStrip::getLightModeColour (int mode, const SkinColourScheme& scheme) noexcept
{
    mode = juce::jlimit (0, numModes - 1, mode);

    // Only this mode follows the skin, and only if the accent is not fully transparent; otherwise
    // it falls back to its table colour.
    if (mode == chaosMode)
        if (const auto accent = OscillatorSkinRoles::primaryAccent (scheme); accent.getAlpha() != 0)
            return accent;

    return juce::Colour (lightColours[mode]);
}

void UnisonModeStrip::setVoiceCount (int count)
{
    count = juce::jlimit (1, numMeterCells, count);

    if (count != voiceCount)
    {
        voiceCount = count;

        // A timer already running for a slide is left alone; its callback changes the interval
        // when the slide ends.
        if (count > 1 && ! isTimerRunning())
            startTimer (pulseIntervalMs);

        repaint();
    }

    // With one voice, a slide still under way keeps the timer, and the callback stops it
    // afterwards.
    if (voiceCount <= 1 && ! position.isSmoothing() && isTimerRunning())
        stopTimer();
}

void UnisonModeStrip::applyModeColours (const SkinColourScheme& scheme)
{
    const auto light = scheme.isLightScheme();

    for (int i = 0; i < numModes; ++i)
        modeColours[(size_t) i] = light ? getLightModeColour (i, scheme) : getDarkModeColour (i);

    repaint();
}

int UnisonModeStrip::segmentAt (float x) const noexcept
{
    // The 1 px minimum avoids a division by zero while the strip has no width. At 210 px a segment
    // is 30 px, so x = 95 gives floor (3.17) = 3; positions beyond the ends clamp to 0 or 6.
    const auto segmentWidth = juce::jmax ((float) getWidth() / (float) numModes, 1.0f);
    return juce::jlimit (0, numModes - 1, (int) std::floor (x / segmentWidth));
}

double UnisonModeStrip::proportionOfLengthToValue (double proportion)
{
    // Proportion 0.5 gives floor (3.5) = 3; the right edge, 1.0, would give 7 and is clamped to 6.
    return (double) juce::jlimit (0, numModes - 1, (int) std::floor (proportion * numModes));
}

double UnisonModeStrip::valueToProportionOfLength (double value)
{
    // Answers with the segment's centre: mode 3 gives 3.5 / 7 = 0.5, which maps back to mode 3.
    return juce::jlimit (0.0, 1.0, (value + 0.5) / numModes);
}

void UnisonModeStrip::recordInteraction() noexcept
{
    lastInteractionMs = juce::Time::getMillisecondCounter();
}

void UnisonModeStrip::followValue()
{
    // Comparing with the target, not the current position, makes repeated calls during a slide
    // harmless. A new value in mid-slide takes six fresh steps from where the position stands.
    if (const auto value = (float) getValue(); value != position.getTargetValue())
    {
        position.setTargetValue (value);

        if (! isTimerRunning())
            startTimer (frameIntervalMs);
    }
}

//==============================================================================
void UnisonModeStrip::mouseMove (const juce::MouseEvent& e)
{
    if (const auto index = segmentAt (e.position.x); index != hoverIndex)
    {
        hoverIndex = index;

        if (onHoverChanged)
            onHoverChanged (index);

        repaint();
    }

    OrvaneNoteDnaPlainSlider::mouseMove (e);
}

void UnisonModeStrip::mouseExit (const juce::MouseEvent& e)
{
    hoverIndex = -1;

    if (onHoverChanged)
        onHoverChanged (-1);

    repaint();
    OrvaneNoteDnaPlainSlider::mouseExit (e); // the slider's own exit deletes its value popup
}

void UnisonModeStrip::mouseDown (const juce::MouseEvent& e)
{
    // Stamped before the base class runs, since a value change it causes may be judged at once by
    // the age of this stamp.
    recordInteraction();
    OrvaneNoteDnaPlainSlider::mouseDown (e);

    // A menu press opens the control's menu and never chooses a mode.
    if (e.mods.isPopupMenu() || ! isEnabled())
        return;

    const auto index = segmentAt (e.position.x);

    if (getGestureState() == Idle)
    {
        setValue (index, juce::sendNotificationAsync);
    }
    else if (getGestureState() == Capturing && isDiscreteNoteDnaTarget (getBoundParameterId()))
    {
        if (auto* service = findBoundService())
        {
            auto& gesture = service->getGesture();

            // The silent set follows only if the gesture belongs to this strip and accepts the
            // value. It brings no valueChanged, so the followValue call below starts the slide.
            if (gesture.isActive() && gesture.getControl() == this && gesture.writeDiscreteValue (getBoundParameterId(), index))
                setValue (index, juce::dontSendNotification);
        }
    }

    followValue();
}

void UnisonModeStrip::mouseDrag (const juce::MouseEvent& e)
{
    recordInteraction();
    OrvaneNoteDnaPlainSlider::mouseDrag (e);
    followValue();
}

void UnisonModeStrip::mouseUp (const juce::MouseEvent& e)
{
    OrvaneNoteDnaPlainSlider::mouseUp (e);
    followValue();
}

void UnisonModeStrip::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    recordInteraction();
    OrvaneNoteDnaPlainSlider::mouseWheelMove (e, wheel);
    followValue();
}

bool UnisonModeStrip::keyPressed (const juce::KeyPress& key)
{
    recordInteraction();
    const auto mods = key.getModifiers();

    // Returning false leaves modified arrows, like other unused keys, to the parent components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    double delta = 0.0;

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        delta = getInterval();
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        delta = -getInterval();
    else
        return false;

    // At either end the clamp leaves the value as it is, and the key still counts as handled.
    setValue (juce::jlimit (getMinimum(), getMaximum(), getValue() + delta), juce::sendNotificationSync);
    return true;
}

void UnisonModeStrip::valueChanged()
{
    followValue();
}

void UnisonModeStrip::timerCallback()
{
    // Read before the step, so the tick that completes a slide still repaints; with one voice, the
    // next tick finds no slide and stops the timer.
    const auto sliding = position.isSmoothing();

    if (sliding)
        position.getNextValue();

    if (voiceCount <= 1)
    {
        pulse = 0.0f;

        if (! sliding)
        {
            stopTimer();
            return;
        }
    }
    else if (! sliding)
    {
        // The pulse is an ornament: it rests with the editor's ornaments and while the strip is
        // hidden, and moves at no more than 30 frames a second.
        if (! EditorActivity::ornamentsMayMove (*this))
            return (void) EditorActivity::rest (*this, *this, EditorActivity::Rest::ornaments);

        if (! isShownOnScreen (*this))
            return EditorActivity::restWhileHidden (*this, *this, pulseIntervalMs);
    }

    if (voiceCount > 1)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // A long gap between ticks counts as 0.1 s at most, so the phase then moves by no more
        // than 0.1 * 1.2 * 2 pi, about 0.75 radians.
        const auto dt = juce::jlimit (0.0, 0.1, (now - pulseClockMs) * 0.001);
        pulseClockMs = now;
        pulsePhase += (float) dt * pulseHz * juce::MathConstants<float>::twoPi;

        if (pulsePhase > juce::MathConstants<float>::twoPi)
            pulsePhase = std::fmod (pulsePhase, juce::MathConstants<float>::twoPi);

        pulse = 0.5f + 0.5f * std::sin (pulsePhase);
    }

    // A slide ticks at its own pace; the pulse alone runs at the ornaments' frame rate.
    if (const auto interval = position.isSmoothing() ? frameIntervalMs : pulseIntervalMs; getTimerInterval() != interval)
        startTimer (interval);

    repaint();
}
