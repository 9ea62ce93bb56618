/*
 * Lays out the step grid, turns mouse gestures into parameter changes and repaints when what it
 * shows has changed. A press picks a drag mode and a step, dragging edits that step's parameter,
 * and release ends the gesture; presses outside the steps and the footer draw a lasso for the
 * selection. The focused lane decides which parameter the bottom row of every column reads and
 * writes. A timer tick refreshes the step length that the timing lane's conversions need, restarts
 * the pulse on a new trigger and compares a snapshot with the last one painted.
 */
#include "HeliosArpComponent.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr int timerIntervalMs = 16;
// Taken off once per tick, so a pulse of 1 is gone after 13 ticks, about 208 ms at the 16 ms
// interval.
constexpr float pulseDecay = 0.08f;
constexpr double waveWindowMs = 260.0;

struct Lane
{
    const char* prefix;
    const char* tab;
    const char* labels[3];
    bool bipolar;
    // In the parameter's plain units, not 0..1; a double click converts it before writing.
    float resetValue;
};

// The order is fixed: the lane switches below and the fallback array in getShownLaneValue use the
// same indices, so a lane that is moved or added must change there too.
constexpr Lane lanes[] { { "arpStepPitch_", "PITCH", { "+24", "0", "-24" }, true, 0.0f },
                         { "arpStepRatchet_", "RATCHET", { "8", "4", "1" }, false, 1.0f },
                         { "arpStepProb_", "PROB", { "100", "50", "0" }, false, 1.0f },
                         { "arpStepHTiming_", "H-T", { "+50", "0", "-50" }, true, 0.0f },
                         { "arpStepHVel_", "H-V", { "+20", "0", "-20" }, true, 0.0f } };

float plainOf (const juce::RangedAudioParameter& p)
{
    const auto& range = p.getNormalisableRange();
    // The stored 0..1 value may lie between legal steps; snapping gives the value the parameter's
    // range allows.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p.getValue())));
}

float normalisedOf (const juce::RangedAudioParameter& p, float value)
{
    const auto& range = p.getNormalisableRange();
    // Snaps in plain units first, so the host receives a normalised value that maps back to a
    // legal one.
    return range.convertTo0to1 (range.snapToLegalValue (value));
}

void setNormalised (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    // Expects a value already in 0..1; an unknown ID is ignored.
    if (auto* p = state.getParameter (id))
        p->setValueNotifyingHost (value);
}

juce::String signedText (double value, const char* unit)
{
    // Values this close to zero, negative zero included, become plain 0 and show without a sign.
    if (std::abs (value) < 0.0005)
        value = 0.0;

    return (value > 0.0005 ? "+" : "") + juce::String (value, 1) + unit;
}
} // namespace

HeliosArpComponent::HeliosArpComponent (juce::AudioProcessorValueTreeState& s)
    : state (s), humanizeRandom (std::random_device {}())
{
    const std::tuple<juce::TextButton*, const char*, std::function<void()>> buttons[] {
        { &randomizeButton, "Randomize pattern", [this] { randomizePattern(); } },
        { &humanizeButton, "Humanize pattern", [this] { humanizePattern(); } },
        { &clearButton, "Clear pattern", [this] { clearPattern(); } }
    };

    for (const auto& [button, tooltip, action] : buttons)
    {
        button->setLookAndFeel (&arpLookAndFeel);
        button->setTooltip (tooltip);
        button->onClick = action;
        addAndMakeVisible (*button);
    }

    clearButton.getProperties().set ("arpCoreQuiet", true);
    // An opaque component promises to fill its whole area when painting, since JUCE draws nothing
    // behind it.
    setOpaque (true);
    // The size change calls resized(), which places the buttons, so they must be set up first.
    setSize (1024, 498);
    startTimer (timerIntervalMs);
}

HeliosArpComponent::~HeliosArpComponent()
{
    // Closes a lane gesture still open, so the host is not left with a begin that has no end.
    endLaneGesture();
    stopTimer();

    // JUCE requires that no component still uses a look-and-feel when that object is destroyed.
    for (auto* button : { &randomizeButton, &humanizeButton, &clearButton })
        button->setLookAndFeel (nullptr);
}

void HeliosArpComponent::setVisualizerEnabled (bool enabled)
{
    visualizerEnabled = enabled;
    repaint (getStepArea().toNearestInt());
}

//==============================================================================
juce::Rectangle<float> HeliosArpComponent::getStepArea() const noexcept
{
    // At 1024 by 498 this is 992 by 394: 16 pixels are left at each side, 82 at the bottom belong
    // to the footer and its margin, and 22 more separate the rows from the window's top and the
    // footer. The inner clamps keep a tiny window from giving a negative size. stepAt and the
    // lasso test repeat the 16 and 14 as literals, so change them together.
    return { 16.0f, 14.0f, (float) juce::jmax (0, getWidth() - 32), (float) juce::jmax (0, juce::jmax (0, getHeight() - 82) - 22) };
}

int HeliosArpComponent::getNumSteps() const noexcept
{
    return arpRuntime != nullptr ? arpRuntime->getNumSteps() : ArpRuntime::numSteps;
}

HeliosArpComponent::StepCellLayout HeliosArpComponent::computeStepCellLayout (juce::Rectangle<float> area, int index,
                                                                              int count) const noexcept
{
    // 992 pixels over 16 steps gives columns 62 wide; a count of zero gives empty columns instead
    // of a division by zero.
    const auto c = count > 0 ? area.getWidth() / (float) count : 0.0f;
    StepCellLayout l;
    l.column = { area.getX() + (float) index * c, area.getY(), c, area.getHeight() };
    auto rest = l.column;
    // Cuts rows from the top and takes no more than is left, so in a short window the lower rows
    // shrink to nothing.
    const auto take = [&rest] (float h) { return rest.removeFromTop (juce::jmin (rest.getHeight(), h)); };
    l.header = take (22.0f);
    l.toggle = take (62.0f);
    l.velocity = take (94.0f);
    l.gate = take (40.0f);
    l.trigger = take (26.0f);
    // The lane gets what remains: 394 - (22 + 62 + 94 + 40 + 26) = 150 pixels at the default
    // height.
    l.lane = rest;
    l.inner = { l.column.getX() + 4.0f, l.column.getY() + 3.0f, juce::jmax (0.0f, c - 8.0f), juce::jmax (0.0f, area.getHeight() - 6.0f) };
    return l;
}

juce::Rectangle<float> HeliosArpComponent::getFooterPanel() const noexcept
{
    return { 12.0f, (float) juce::jmax (0, getHeight() - 82), (float) juce::jmax (0, getWidth() - 24), 66.0f };
}

juce::Rectangle<float> HeliosArpComponent::getLaneTab (int lane) const noexcept
{
    const auto footer = getFooterPanel();
    // Reserves 225 pixels at the right for the three buttons and up to 96 at the left before the
    // first tab. With a footer 1000 wide, 775 remain, and less 96 and four gaps of 5 each tab is
    // 659 / 5 = 131.8 wide. The last one ends near x = 797, short of the buttons that resized()
    // starts at 817.
    const auto l = juce::jmax (0.0f, footer.getWidth() - 225.0f);
    const auto m = juce::jmin (l, 96.0f);
    const auto t = (l - m - 20.0f) / 5.0f;
    return { 22.0f + m + (float) lane * (t + 5.0f), footer.getY() + 10.0f, t, 46.0f };
}

void HeliosArpComponent::resized()
{
    const auto footer = getFooterPanel();
    const auto x0 = footer.getWidth() - 183.0f;
    const auto y = juce::roundToInt (footer.getY() + 16.0f);

    // The offsets of 64 are a button's 58 pixels plus a gap of 6.
    for (auto [button, dx] : { std::pair { &randomizeButton, 0.0f }, { &humanizeButton, 64.0f }, { &clearButton, 128.0f } })
        button->setBounds (juce::roundToInt (x0 + dx), y, 58, 34);
}

//==============================================================================
juce::String HeliosArpComponent::laneParameterId (int step) const
{
    // Lane IDs count from 0, unlike the ARP_ step IDs, which count from 1: the first column is
    // arpStepPitch_0 but ARP_STEP_1.
    return lanes[focusedLane].prefix + juce::String (step);
}

juce::RangedAudioParameter* HeliosArpComponent::getLaneParameter (int step) const
{
    return state.getParameter (laneParameterId (step));
}

ArpStepState HeliosArpComponent::getShownStep (int step) const
{
    // Without a runtime the grid shows the struct's defaults.
    return arpRuntime != nullptr ? arpRuntime->step (step) : ArpStepState {};
}

float HeliosArpComponent::getShownLaneValue (int step) const
{
    // The parameter wins when it exists; otherwise the step state's field for the lane is used,
    // listed in the order of the lanes table.
    if (auto* p = getLaneParameter (step))
        return plainOf (*p);

    const auto s = getShownStep (step);
    const float fields[] { s.pitch, (float) s.ratchet, s.probability, s.humanizeTiming, s.humanizeVelocity };
    return fields[focusedLane];
}

float HeliosArpComponent::laneBarPosition (float v) const noexcept
{
    // Maps a plain lane value to a bar height where 0 is the bottom and 1 the top, the reverse of
    // the mapping in setLaneValueFromY. The scales must match or the bar would leave the mouse.
    switch (focusedLane)
    {
        case 0: return (v + 24.0f) / 48.0f;
        case 1: return (v - 1.0f) / 7.0f;
        case 2: return v;
        case 3:
        {
            // Timing is a fraction of the step once the step length is known, else seconds. With a
            // step of 0.125 s, a value of 0.04 is 5 ms and sits at (5 + 50) / 100 = 0.55.
            const auto ms = stepPeriodSeconds > 0.0 ? v * stepPeriodSeconds * 1000.0 : v * 1000.0;
            return (float) ((ms + 50.0) / 100.0);
        }
        default: return (100.0f * v + 20.0f) / 40.0f;
    }
}

juce::String HeliosArpComponent::formatLaneValue (float v) const
{
    switch (focusedLane)
    {
        case 0:
        {
            const auto r = juce::roundToInt (v);
            return r > 0 ? "+" + juce::String (r) : juce::String (r);
        }
        case 1: return juce::String (juce::roundToInt (v));
        case 2: return juce::String (100.0 * v, 1) + "%";
        case 3: return signedText (stepPeriodSeconds > 0.0 ? v * stepPeriodSeconds * 1000.0 : v * 1000.0, "ms");
        default: return signedText (100.0 * v, "%");
    }
}

juce::StringArray HeliosArpComponent::laneScaleLabels() const
{
    const auto& lane = lanes[focusedLane];
    return { lane.labels[0], lane.labels[1], lane.labels[2] };
}

float HeliosArpComponent::activityWaveAlpha (double elapsedMs) noexcept
{
    // A time ahead of the clock gives no wave, just as one past the window does.
    if (elapsedMs < 0.0 || elapsedMs >= waveWindowMs)
        return 0.0f;

    // Fades in a straight line from 0.72: halfway, at 130 ms, it is 0.36. The cut at 0.02 ends the
    // wave a little before the window does, and with it the repaints tick() makes for it.
    const auto a = (float) (0.72 - 0.72 * elapsedMs / waveWindowMs);
    return a > 0.02f ? a : 0.0f;
}

//==============================================================================
void HeliosArpComponent::selectStep (int index, bool additive)
{
    if (additive)
    {
        // An additive click toggles just this step and leaves the others selected. Ranges exclude
        // their end, so index to index + 1 is one step.
        if (selection.contains (index))
            selection.removeRange ({ index, index + 1 });
        else
            selection.addRange ({ index, index + 1 });

        return;
    }

    if (selection.size() == 1 && selection.contains (index))
        return;

    selection.clear();
    selection.addRange ({ index, index + 1 });
}

void HeliosArpComponent::endLaneGesture()
{
    // Clearing the pointer makes this harmless to call again, so each path that may interrupt a
    // drag calls it without checking first.
    if (laneGestureParameter != nullptr)
        laneGestureParameter->endChangeGesture();

    laneGestureParameter = nullptr;
}

int HeliosArpComponent::stepAt (float x) const noexcept
{
    const auto n = getNumSteps();
    const auto c = getStepArea().getWidth() / (float) juce::jmax (1, n);
    // The cast drops the fraction: with columns 62 wide, x = 100 gives 84 / 62 = 1.35, so step 1.
    // The limit keeps a point on or past the right edge in the last step.
    return juce::jlimit (0, juce::jmax (0, n - 1), c > 0.0f ? (int) ((x - 16.0f) / c) : 0);
}

void HeliosArpComponent::setLaneValueFromY (int step, float y)
{
    // During a drag the parameter the gesture began on is used, so the begin, the values and the
    // end all reach the same one.
    auto* p = laneGestureParameter != nullptr ? laneGestureParameter : getLaneParameter (step);

    if (p == nullptr)
        return;

    const auto row = computeStepCellLayout (getStepArea(), step, getNumSteps()).lane;
    const auto a = juce::jmax (0.0f, row.getHeight() - 8.0f);
    // The bar's travel leaves room for padding and 25 pixels of the row: a lane 150 high gives 142
    // - 25 - 10 = 107. The floor of 1 avoids dividing by zero in a flattened lane.
    const auto usable = juce::jmax (1.0f, juce::jmax (0.0f, a - juce::jmin (a, 25.0f) - 10.0f));
    // Height grows upwards while y grows downwards, hence the 1 minus; the middle of the travel
    // gives 0.5.
    const auto t = juce::jlimit (0.0f, 1.0f, 1.0f - (y - (row.getY() + 9.0f)) / usable);

    float value = t;

    switch (focusedLane)
    {
        // Pitch lands on whole semitone values: t = 0.75 gives 48 * 0.75 - 24 = 12.
        case 0: value = (float) juce::roundToInt (48.0f * t - 24.0f); break;
        case 1: value = (float) juce::roundToInt (7.0f * t + 1.0f); break;
        case 2: value = t; break;
        case 3:
        {
            // The scale runs from -50 to +50 ms. At t = 0.54 that is 4 ms, which in a step of
            // 0.125 s is stored as 0.032; results beyond 0.05 of a step are held at that limit.
            const auto seconds = (100.0 * t - 50.0) / 1000.0;
            value = (float) (stepPeriodSeconds > 0.0 ? juce::jlimit (-0.05, 0.05, seconds / stepPeriodSeconds) : seconds);
            break;
        }
        default: value = (40.0f * t - 20.0f) / 100.0f; break;
    }

    p->setValueNotifyingHost (normalisedOf (*p, value));
}

void HeliosArpComponent::repaintColumn (int step)
{
    // An index outside the grid, such as the -1 for no hover, is ignored, so callers need not test
    // it.
    if (juce::isPositiveAndBelow (step, getNumSteps()))
        repaint (computeStepCellLayout (getStepArea(), step, getNumSteps()).column.expanded (2.0f).getSmallestIntegerContainer());
}

//==============================================================================
void HeliosArpComponent::mouseDown (const juce::MouseEvent& e)
{
    if (arpRuntime == nullptr)
        return;

    // Ends what an earlier press may have left open before the drag state is set anew.
    endLaneGesture();
    dragMode = DragMode::none;
    dragStep = -1;
    const auto pos = e.position;

    // The tabs lie inside the footer panel, so they must be tested before the footer swallows the
    // press.
    for (int k = 0; k < 5; ++k)
    {
        if (getLaneTab (k).contains (pos))
        {
            focusedLane = k;
            repaint();
            return;
        }
    }

    // The rest of the footer does nothing; without this a press there would start a lasso and
    // clear the selection.
    if (getFooterPanel().contains (pos))
        return;

    const auto n = getNumSteps();

    if (n == 0)
        return;

    const auto additive = e.mods.isShiftDown();

    if (getStepArea().contains (pos))
    {
        const auto i = stepAt (pos.x);
        dragStep = i;
        const auto cell = computeStepCellLayout (getStepArea(), i, n);

        if (cell.header.contains (pos))
        {
            selectStep (i, additive);
            dragMode = DragMode::select;
        }
        else if (cell.trigger.contains (pos))
        {
            selectStep (i, additive);
            dragMode = DragMode::triggerRow;
        }
        else if (cell.lane.contains (pos))
        {
            selectStep (i, additive);

            // With shift held the press only changes the selection and leaves the lane's value
            // alone.
            if (additive)
            {
                dragMode = DragMode::select;
            }
            else if (auto* p = getLaneParameter (i))
            {
                // The gesture opens before the first value is written and stays open until
                // endLaneGesture(), so the host can treat the whole drag as one edit. The press
                // itself already moves the bar to the mouse.
                p->beginChangeGesture();
                laneGestureParameter = p;
                dragMode = DragMode::lane;
                setLaneValueFromY (i, pos.y);
            }
        }
        else
        {
            selectStep (i, additive);

            if (cell.toggle.contains (pos))
            {
                dragMode = DragMode::toggle;

                // The step switches on the press, and dragging on from here changes nothing more.
                // Velocity and gate work the other way round: the press only picks the mode and
                // the value moves with the first drag.
                if (i < ArpRuntime::numSteps)
                    setNormalised (state, "ARP_STEP_" + juce::String (i + 1), getShownStep (i).enabled ? 0.0f : 1.0f);
            }
            else if (cell.velocity.contains (pos))
            {
                dragMode = DragMode::velocity;
            }
            else if (cell.gate.contains (pos))
            {
                dragMode = DragMode::gate;
            }
        }
    }
    else
    {
        if (! additive)
            selection.clear();

        lassoActive = true;
        lassoAnchor = e.getPosition();
        // Stays empty until the mouse is dragged, so a plain click outside the steps selects
        // nothing on release.
        lassoBounds = {};
        dragMode = DragMode::lasso;
    }

    repaint();
}

void HeliosArpComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (arpRuntime == nullptr)
        return;

    if (dragMode == DragMode::lasso)
    {
        // Built from two corners, so the lasso can be dragged in any direction.
        lassoBounds = juce::Rectangle<int> (lassoAnchor, e.getPosition());
        repaint();
        return;
    }

    if (! juce::isPositiveAndBelow (dragStep, getNumSteps()))
        return;

    const auto cell = computeStepCellLayout (getStepArea(), dragStep, getNumSteps());
    const auto n = juce::String (dragStep + 1);

    if (dragMode == DragMode::velocity)
    {
        // The top of the row is 1 and the bottom 0: 47 pixels down a row 94 high gives 0.5.
        // Dragging beyond the row holds the limit.
        const auto v = 1.0f - juce::jlimit (0.0f, 1.0f, (e.position.y - cell.velocity.getY()) / cell.velocity.getHeight());

        if (dragStep < ArpRuntime::numSteps)
            setNormalised (state, "ARP_VEL_" + n, v);
    }
    else if (dragMode == DragMode::gate)
    {
        // Left to right is 0 to 1, with a floor of 0.01 so that a drag cannot bring the normalised
        // gate to zero.
        const auto g = juce::jmax (0.01f, juce::jlimit (0.0f, 1.0f, (e.position.x - cell.gate.getX()) / cell.gate.getWidth()));

        if (dragStep < ArpRuntime::numSteps)
            setNormalised (state, "ARP_GATE_" + n, g);
    }
    else if (dragMode == DragMode::lane)
    {
        setLaneValueFromY (dragStep, e.position.y);
    }
    else
    {
        // The select, toggle and trigger row modes do not follow the mouse, so there is nothing to
        // repaint.
        return;
    }

    repaintColumn (dragStep);
}

void HeliosArpComponent::mouseUp (const juce::MouseEvent&)
{
    endLaneGesture();

    if (lassoActive)
    {
        lassoActive = false;
        const auto area = getStepArea();
        const auto n = getNumSteps();
        const auto c = area.getWidth() / (float) juce::jmax (1, n);

        // A lasso without width or height counts as empty and selects nothing. Steps are only
        // added here; mouseDown has already cleared the old selection unless shift was held.
        if (! lassoBounds.isEmpty())
            for (int i = 0; i < n; ++i)
                if (juce::Rectangle<float> ((float) i * c + 16.0f, 14.0f, c, area.getHeight()).toNearestInt().intersects (lassoBounds))
                    selection.addRange ({ i, i + 1 });

        repaint();
    }

    dragStep = -1;
    dragMode = DragMode::none;
}

void HeliosArpComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (arpRuntime == nullptr || ! getStepArea().contains (e.position) || getNumSteps() == 0)
        return;

    const auto i = stepAt (e.position.x);

    if (! computeStepCellLayout (getStepArea(), i, getNumSteps()).lane.contains (e.position))
        return;

    // The reset below opens and closes a gesture of its own, so an earlier one must be closed
    // first.
    endLaneGesture();
    selectStep (i, false);

    if (auto* p = getLaneParameter (i))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (lanes[focusedLane].resetValue));
        p->endChangeGesture();
    }

    repaintColumn (i);
}

void HeliosArpComponent::mouseMove (const juce::MouseEvent& e)
{
    int hovered = -1;

    if (getStepArea().contains (e.position) && getNumSteps() > 0)
        if (const auto i = stepAt (e.position.x); computeStepCellLayout (getStepArea(), i, getNumSteps()).lane.contains (e.position))
            hovered = i;

    if (hovered != hoverStep)
    {
        // Both the column left behind and the one entered need a repaint, so the old index is used
        // before it is replaced.
        repaintColumn (hoverStep);
        hoverStep = hovered;
        repaintColumn (hoverStep);
    }
}

void HeliosArpComponent::mouseExit (const juce::MouseEvent&)
{
    endLaneGesture();
    lassoActive = false;
    // Forgetting the dragged step also makes later drag events do nothing until the next press.
    hoverStep = dragStep = -1;
    dragMode = DragMode::none;
    repaint();
}

//==============================================================================
void HeliosArpComponent::randomizePattern()
{
    juce::Random random;

    for (int n = 1; n <= ArpRuntime::numSteps; ++n)
    {
        // About half the steps come out on, and the gate keeps the 0.01 floor used when dragging.
        // The lane parameters are left as they are.
        const auto on = random.nextFloat(), velocity = random.nextFloat(), gate = random.nextFloat();
        setNormalised (state, "ARP_STEP_" + juce::String (n), on >= 0.5f ? 1.0f : 0.0f);
        setNormalised (state, "ARP_VEL_" + juce::String (n), velocity);
        setNormalised (state, "ARP_GATE_" + juce::String (n), 0.01f + 0.99f * gate);
    }
}

void HeliosArpComponent::clearPattern()
{
    for (int n = 1; n <= ArpRuntime::numSteps; ++n)
    {
        setNormalised (state, "ARP_STEP_" + juce::String (n), 0.0f);
        setNormalised (state, "ARP_VEL_" + juce::String (n), 0.0f);
        // Half of the normalised range, not zero, so a cleared step still has a gate length when
        // it is switched on again.
        setNormalised (state, "ARP_GATE_" + juce::String (n), 0.5f);
    }
}

void HeliosArpComponent::humanizePattern()
{
    if (arpRuntime == nullptr)
        return;

    std::array<std::pair<juce::RangedAudioParameter*, juce::RangedAudioParameter*>, ArpRuntime::numSteps> targets {};

    for (int i = 0; i < ArpRuntime::numSteps; ++i)
    {
        targets[(size_t) i] = { state.getParameter ("arpStepHTiming_" + juce::String (i)), state.getParameter ("arpStepHVel_" + juce::String (i)) };

        // All the targets are gathered before the first write, so one missing parameter leaves the
        // whole pattern untouched instead of half changed.
        if (targets[(size_t) i].first == nullptr || targets[(size_t) i].second == nullptr)
            return;
    }

    // Dividing by 16777216, which is 2 to the power 24, turns the upper 24 bits of a 32-bit draw
    // into a float from 0 up to but not including 1.
    const auto uniform = [this] { return (float) (humanizeRandom() >> 8) * (1.0f / 16777216.0f); };
    const auto write = [] (juce::RangedAudioParameter& p, float value) {
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalisedOf (p, value));
        p.endChangeGesture();
    };

    for (auto [timing, velocity] : targets)
    {
        // Timing falls within 0.05 of a step either way and velocity within 0.075: a draw of 0.75
        // gives 0.025 and 0.0375.
        write (*timing, (uniform() - 0.5f) * 0.1f);
        write (*velocity, (uniform() - 0.5f) * 0.15f);
    }

    repaint();
}

//==============================================================================
double HeliosArpComponent::nowMs() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

HeliosArpComponent::Shown HeliosArpComponent::captureShown() const
{
    Shown shown;
    shown.pulse = pulse;
    shown.currentStep = arpRuntime != nullptr ? arpRuntime->currentStep() : -1;
    // The snapshot has room for the fixed step count only, so a larger count is cut here.
    const auto n = juce::jmin (getNumSteps(), ArpRuntime::numSteps);

    for (int i = 0; i < n; ++i)
    {
        const auto s = getShownStep (i);
        const auto at = (size_t) (4 * i);
        shown.values[at] = s.enabled ? 1.0f : 0.0f;
        shown.values[at + 1] = s.velocity;
        shown.values[at + 2] = s.gate;
        // Stores the bar's position, not the raw value, so a tempo change that moves a timing bar,
        // or another focused lane, counts as a change.
        shown.values[at + 3] = laneBarPosition (getShownLaneValue (i));
    }

    return shown;
}

void HeliosArpComponent::tick()
{
    // At rest no step pulses, and hidden nothing shows: the steps a host changes are taken on
    // the slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);

    // While hidden the pulse and the step length stay as they were; they catch up on the next
    // visible tick.
    if (! (showingTest ? showingTest() : isShownOnScreen (*this)))
        return;

    // Fades before the trigger test, so a step that fires in this tick is shown at full strength.
    if (pulse > 0.0f)
        pulse = juce::jmax (0.0f, pulse - pulseDecay);

    bool waves = false;

    if (arpRuntime != nullptr)
    {
        // Read afresh on every visible tick because rate and tempo can change while playing; the
        // timing lane's text, bars and edits all use it.
        stepPeriodSeconds = arpStepPeriodSeconds (arpRuntime->rateIndex(), arpRuntime->tempoBpm());
        const auto k = arpRuntime->currentStep();

        if (juce::isPositiveAndBelow (k, getNumSteps()))
        {
            const auto triggered = arpRuntime->lastTriggerMs (k);

            // The time is compared as well as the step, so a step that fires twice in a row pulses
            // again. A time of 0 means it has not fired.
            if (triggered > 0.0 && (k != pulseStep || triggered != pulseTriggerTime))
            {
                pulse = 1.0f;
                pulseStep = k;
                pulseTriggerTime = triggered;
            }
        }

        if (visualizerEnabled)
        {
            const auto now = nowMs();

            // One visible wave is enough, so the search stops there; steps that are off do not
            // count.
            for (int i = 0; i < juce::jmin (getNumSteps(), ArpRuntime::numSteps) && ! waves; ++i)
                waves = activityWaveAlpha (now - arpRuntime->lastTriggerMs (i)) > 0.0f && getShownStep (i).enabled;
        }
    }

    auto shown = captureShown();
    shown.waves = waves;

    // A wave fades with the clock and not with any step value, so while one is visible the grid
    // repaints on every tick; otherwise it repaints only when the snapshot differs.
    if (waves || ! (shown == lastShown))
    {
        lastShown = shown;
        repaint (getStepArea().expanded (2.0f).getSmallestIntegerContainer());
    }
}

void HeliosArpComponent::timerCallback()
{
    tick();
}
