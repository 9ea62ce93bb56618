/*
 * Smooths incoming records into display values and derives the texts and rectangles of the display
 * from them. setVisualState only stores the newest record; the timer started in the constructor
 * then moves the display values towards it tick by tick, so several records between two ticks
 * count as one. Two flashes bypass the easing: they start on edges of the raw flags and fade by
 * themselves. describe and describeSliceStats read the eased values, so texts can trail the
 * record, while computeLayout depends only on the size and the expanded state.
 */
#include "FractureVisualizer.h"

#include "RorizorozFracturePanel.h"

#include <algorithm>
#include <cmath>

namespace Rorizoroz
{
namespace
{
/** A field of the record made finite (a non-finite value reads as its default, 0) and clamped. */
float target (float value, float low, float high) noexcept
{
    return juce::jlimit (low, high, std::isfinite (value) ? value : 0.0f);
}

float target (bool value) noexcept
{
    return value ? 1.0f : 0.0f;
}

/** One easing step, snapping onto the target once within FractureVisualizer::snapDistance. */
void ease (float& value, float goal, float k) noexcept
{
    // Each step closes the fraction k of the remaining gap: with k 0.17 a value going from 0 to 1
    // passes 0.17 and 0.3111. Without the snap it would only creep towards the goal.
    value += (goal - value) * k;

    if (std::abs (goal - value) <= FractureVisualizer::snapDistance)
        value = goal;
}

// Eased flags switch their texts halfway. From 0 that takes four ticks at k 0.17, six at 0.119 and
// nine at 0.0765.
bool isOn (float displayValue) noexcept
{
    return displayValue > 0.5f;
}

bool sameEvent (const FractureEvent& a, const FractureEvent& b) noexcept
{
    return a.stutter == b.stutter && a.reverse == b.reverse && a.gate == b.gate && a.intensity == b.intensity;
}

// A field added to the record must be compared here too, or setVisualState would drop a record
// that differs in that field alone. A NaN never equals itself, so a record containing one counts
// as changed.
bool sameRecord (const FractureVisualState& a, const FractureVisualState& b) noexcept
{
    return a.progress == b.progress && a.stutterActive == b.stutterActive && a.reverseActive == b.reverseActive
           && a.sync == b.sync && a.hostLocked == b.hostLocked && a.transportRunning == b.transportRunning
           && a.lastRejected == b.lastRejected && a.rateIndex == b.rateIndex && a.gate == b.gate && a.sliceMs == b.sliceMs
           && a.quality == b.quality && a.repeatCount == b.repeatCount && a.spread == b.spread && a.mix == b.mix
           && std::equal (a.events.begin(), a.events.end(), b.events.begin(), sameEvent) && a.waveform == b.waveform && a.stutterCount == b.stutterCount;
}
} // namespace

FractureVisualizer::FractureVisualizer()
{
    // Clicks pass through to whatever lies behind the display.
    setInterceptsMouseClicks (false, false);
    // A path point takes three stored values, a marker and two coordinates, so this reserves room
    // for the whole waveform plus a few spare.
    waveformPath.preallocateSpace (3 * FractureVisualState::waveformLength + 8);
    startTimer (timerIntervalMs);
}

FractureVisualizer::~FractureVisualizer()
{
    stopTimer();
}

void FractureVisualizer::setVisualState (const FractureVisualState& state)
{
    // Counted before the comparison, so repeated identical records are included.
    ++numRecords;

    if (sameRecord (state, visualState))
        return;

    visualState = state;
    repaint();
}

void FractureVisualizer::setExpanded (bool shouldBeExpanded)
{
    const auto value = shouldBeExpanded ? 1 : 0;

    if (value == expanded)
        return;

    expanded = value;
    repaint();
}

void FractureVisualizer::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    repaint();
}

//==============================================================================
void FractureVisualizer::timerCallback()
{
    const auto& s = visualState;

    // A pulse cycle lasts about 143 ticks, and pulse swings between 0 and 1.
    phase = std::fmod (phase + 0.007f, 1.0f);
    pulse = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * phase);

    ease (display.live, target (s.stutterActive), 0.17f);
    ease (display.reverse, target (s.reverseActive), 0.17f);
    ease (display.sync, target (s.sync), 0.119f);
    ease (display.locked, target (s.hostLocked), 0.119f);
    ease (display.playing, target (s.transportRunning), 0.0935f);
    ease (display.tail, target (s.lastRejected), 0.0765f);
    ease (display.gate, target (s.gate, 0.0f, 1.0f), 0.17f);
    ease (display.sliceMs, target (s.sliceMs, 0.0f, 220.0f), 0.17f);
    ease (display.confidence, target (s.quality, 0.0f, 1.0f), 0.119f);
    // The count is clamped as an integer, so a repeatCount of 0 is shown as 1 and anything above 8
    // as 8.
    ease (display.loops, (float) juce::jlimit (1, 8, s.repeatCount), 0.1445f);
    ease (display.spread, target (s.spread, 0.0f, 1.0f), 0.17f);
    ease (display.mix, target (s.mix, 0.0f, 1.0f), 0.17f);

    for (size_t i = 0; i < display.steps.size(); ++i)
    {
        auto& step = display.steps[i];
        const auto& event = s.events[i];
        ease (step.active, target (event.stutter), 0.17f);
        ease (step.reversed, target (event.reverse), 0.17f);
        ease (step.gate, target (event.gate, 0.0f, 1.0f), 0.17f);
        ease (step.level, target (event.intensity, 0.0f, 1.0f), 0.17f);
    }

    for (size_t j = 0; j < display.waveform.size(); ++j)
        ease (display.waveform[j], target (s.waveform[j], -1.0f, 1.0f), 0.22f);

    // Not eased, because it picks a division name by index in describe; the clamp keeps that index
    // within 0 to 15.
    gridIndex = juce::jlimit (0, 15, s.rateIndex);

    // The flashes start on the raw record's rising edges and decay in the same tick.
    const auto locked = s.sync && s.transportRunning && s.hostLocked;

    // Only the change to locked starts the flash, so a lock that persists does not restart it. All
    // three flags must hold, and losing any one of them re-arms the edge.
    if (locked && ! wasLocked)
        lockFlash = 1.0f;

    if (s.lastRejected && ! wasHeld)
        holdFlash = 1.0f;

    wasLocked = locked;
    wasHeld = s.lastRejected;
    // The subtraction makes the flash reach exactly 0 rather than shrink endlessly. A flash
    // started in this tick is already 0.888 when it is first drawn, then 0.787 and 0.696.
    lockFlash = juce::jmax (lockFlash * 0.9f - 0.012f, 0.0f);
    holdFlash = juce::jmax (holdFlash * 0.88f - 0.014f, 0.0f);

    // Easing goes on while the display is hidden, so it is up to date when shown again; only the
    // repaint is saved.
    if (isShowing())
        repaint();
}

//==============================================================================
FractureVisualizer::Readout FractureVisualizer::describe() const
{
    Readout r;
    // The flash starts on the raw edge, so the hold text can appear before the slower eased tail
    // passes 0.5.
    const auto held = isOn (display.tail) || holdFlash > flashVisible;
    const auto flashing = lockFlash > flashVisible;
    const auto lowConfidence = display.confidence < confidenceThreshold;

    r.sync = { isOn (display.sync) ? "SYNC" : "FREE", 1.0f };
    // The order is the priority: a hold hides a lock flash, which in turn hides the live state.
    r.state = { held ? "HOLD" : flashing ? "LOCK" : isOn (display.live) ? "LIVE" : "DRY", 1.0f };

    if (isOn (display.sync))
        r.grid = { "GRID " + getFractureDivisionNames()[gridIndex].toUpperCase(), 1.0f };
    else
        r.grid = { "FREE-RUN", 0.82f };

    // The tests go from the most basic condition upwards, so the host lock is considered only with
    // sync on and the transport running. The strength of a locked clock exceeds 1, reaching about
    // 1.18 at the start of a flash.
    if (! isOn (display.sync))
        r.clock = { "LOCAL CLOCK", 0.82f };
    else if (! isOn (display.playing))
        r.clock = { "HOST STOPPED", 0.92f };
    else if (! isOn (display.locked))
        r.clock = { "HOST ACQUIRE", 1.0f };
    else
        r.clock = { "HOST LOCKED", 1.02f + 0.18f * lockFlash };

    if (held)
        r.capture = { "TAIL HOLD", 0.96f + 0.18f * holdFlash };
    else if (lowConfidence)
        r.capture = { "LOW CONF", 0.86f };
    else
        r.capture = { flashing ? "LOCKED" : "CAPTURE OK", 0.78f + 0.22f * lockFlash };

    r.direction = isOn (display.reverse) ? Chip { "REVERSE", 1.0f } : Chip { "FORWARD", 0.84f };

    // The same priority as the capture chip, except that with no hold, low confidence or flash the
    // window status keeps its default.
    if (held)
    {
        r.windowStatus = "TAIL HOLD";
        r.windowStatusAlpha = 0.72f + 0.22f * holdFlash;
    }
    else if (lowConfidence)
    {
        r.windowStatus = "LOW CONF " + juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, display.confidence) * 100.0f)) + "%";
        r.windowStatusAlpha = 0.78f;
    }
    else if (flashing)
    {
        r.windowStatus = "LOCKED";
        r.windowStatusAlpha = 0.62f + 0.24f * lockFlash;
    }

    return r;
}

std::array<juce::String, 4> FractureVisualizer::describeSliceStats() const
{
    // Rounding eased values makes the numbers run: when the loops go from 2 to 8, the first ticks
    // give 2.87 and 3.61, shown as 3x and 4x.
    return { juce::String (juce::roundToInt (display.sliceMs)) + " ms", juce::String (juce::roundToInt (display.loops)) + "x",
             juce::String (juce::roundToInt (display.spread * 100.0f)) + "%", juce::String (juce::roundToInt (display.mix * 100.0f)) + "%" };
}

float FractureVisualizer::captureWindowWidth (float sliceMs, float areaWidth, bool focusView) noexcept
{
    // Slices from 10 to 220 ms map to 0 to 1, and the exponent below 1 widens short ones. For 115
    // ms in a 200 wide area outside the focus view, 0.5 becomes 0.566 and the width 40 + 148 *
    // 0.566, about 124. The inner clamp also keeps a negative base out of pow.
    const auto s = std::pow (juce::jlimit (0.0f, 1.0f, (sliceMs - 10.0f) / 210.0f), 0.82f);
    const auto narrowest = areaWidth * (focusView ? 0.18f : 0.2f), widest = areaWidth * (focusView ? 0.96f : 0.94f);
    return juce::jlimit (narrowest, widest, narrowest + (widest - narrowest) * s);
}

FractureVisualizer::Layout FractureVisualizer::computeLayout() const noexcept
{
    Layout l;
    // One pixel is given up so that the card, shifted by half a pixel, still fits within the
    // component.
    const auto W = (float) juce::jmax (getWidth() - 1, 0), H = (float) juce::jmax (getHeight() - 1, 0);

    if (W <= 0.0f || H <= 0.0f)
        return l;

    l.card = { 0.5f, 0.5f, W, H };
    const auto focus = expanded != 0;
    const auto inset = focus ? 10.0f : 8.0f;
    const auto x0 = inset + 0.5f, y0 = x0;
    const auto w = juce::jmax (W - 2.0f * inset, 0.0f), h = juce::jmax (H - 2.0f * inset, 0.0f);

    // Heights are taken from what is left, header first, so a small display runs out of room
    // without any height turning negative. At 301 by 201 without focus, h is 184: the header takes
    // 12, the bottom band 16 and the gap 2, leaving R at 154, of which the window gets 52.36 and
    // the steps 98.64.
    const auto headerH = juce::jmin (h, focus ? 22.0f : 12.0f);
    auto rest = h - headerH;
    const auto bottomH = juce::jmin (rest, focus ? 34.0f : 16.0f);    // the slice strip, or an empty band
    rest -= bottomH;
    const auto underHeader = juce::jmin (rest, focus ? 4.0f : 2.0f);
    const auto R = rest - underHeader;
    const auto windowH = R * (focus ? 0.36f : 0.34f);
    const auto aboveWindow = R - windowH;
    const auto stepsH = aboveWindow - juce::jmin (aboveWindow, focus ? 4.0f : 3.0f);

    l.header = { x0, y0, w, headerH };
    l.steps = { x0, y0 + headerH + underHeader, w, stepsH };
    // Placed from the bottom edge upwards, so the gap left out of stepsH falls between the steps
    // and the window.
    l.window = { x0, y0 + h - bottomH - windowH, w, windowH };

    if (focus)
        l.strip = { x0, y0 + h - bottomH, w, bottomH };

    return l;
}
} // namespace Rorizoroz
