/*
 * Stops view timers while nothing happens in the editor and starts them again on input or sound. A
 * view hands its timer to rest or slowDownWhileResting, which stops it and keeps its interval and
 * reason in the resting list; wake later restarts the entries whose reason applies. Input wakes
 * ornaments, sound wakes ornaments and audio views, and wakeHiddenViews wakes hidden ones. Entries
 * on the slow tick get their callback from this object's own timer instead. Views find the
 * activity through their parent chain.
 */
#include "EditorActivity.h"

#include "Platform/MessageThread.h"

#include <algorithm>
#include <type_traits>

EditorActivity::EditorActivity (juce::Component& editorToWatch, std::function<float()> outputPeakDecibels)
    : editor (editorToWatch), outputPeak (std::move (outputPeakDecibels))
{
    // Opening the editor counts as input, so ornaments move at first without a touch.
    lastInputSeconds = nowSeconds();
    // The true asks for the events of all nested child components too, not just the editor's own.
    editor.addMouseListener (this, true);
    editor.addKeyListener (this);
    startTimer (levelIntervalMs);
}

EditorActivity::~EditorActivity()
{
    stopTimer();
    editor.removeKeyListener (this);
    editor.removeMouseListener (this);
}

bool EditorActivity::areOrnamentsMoving() const
{
    const auto now = nowSeconds();
    return now - lastInputSeconds < ornamentRestSeconds || now - lastSoundSeconds < ornamentRestSeconds;
}

bool EditorActivity::isAudioLive() const
{
    return nowSeconds() - lastSoundSeconds < audioRestSeconds;
}

const EditorActivity* EditorActivity::find (const juce::Component& view)
{
    for (auto* c = &view; c != nullptr; c = c->getParentComponent())
        if (const auto* host = dynamic_cast<const Host*> (c))
            return &host->getEditorActivity();

    return nullptr;
}

bool EditorActivity::ornamentsMayMove (const juce::Component& view)
{
    const auto* activity = find (view);
    // A view with no host above it has nothing to wake it, so it may always move.
    return activity == nullptr || activity->areOrnamentsMoving();
}

bool EditorActivity::audioViewsMayMove (const juce::Component& view)
{
    const auto* activity = find (view);
    return activity == nullptr || activity->isAudioLive();
}

void EditorActivity::noteInput()
{
    // Set before the callback and the wake, so code they run already sees the ornaments as moving.
    lastInputSeconds = nowSeconds();
    noteOrnamentsMoving (true);
    wake ({ Rest::ornaments });
}

void EditorActivity::noteSound()
{
    lastSoundSeconds = nowSeconds();
    noteOrnamentsMoving (true);
    wake ({ Rest::ornaments, Rest::audio });
}

void EditorActivity::noteOrnamentsMoving (bool moving)
{
    // Input and sound report here again and again; only a real change gets through to the
    // callback.
    if (moving == ornamentsMoving)
        return;

    ornamentsMoving = moving;

    if (onOrnamentsMovingChanged != nullptr)
        onOrnamentsMovingChanged (moving);
}

template <typename TimerType>
bool EditorActivity::restTimer (const juce::Component& view, TimerType& timer, Rest why, bool onSlowTick)
{
    // The host hands its activity out as const: resting is bookkeeping, not a change of state.
    auto* activity = const_cast<EditorActivity*> (find (view));

    if (activity == nullptr)
        return false;

    auto& list = activity->resting;
    // Read before the stop, because a stopped juce::Timer reports an interval of 0.
    const auto interval = timer.getTimerInterval();
    timer.stopTimer();

    const auto same = std::find_if (list.begin(), list.end(), [&] (const Resting& r) { return r.timerAddress() == &timer; });
    // A timer already stopped has no interval to read, so its earlier entry supplies it, and 33 ms
    // serves when there is none. A timer rested at 16 ms and rested again while stopped still
    // wakes at 16.
    Resting entry { const_cast<juce::Component*> (&view), nullptr, nullptr, interval > 0 ? interval : (same != list.end() ? same->intervalMs : 33), why, onSlowTick };

    if constexpr (std::is_same_v<TimerType, FrameTimer>)
        entry.frameTimer = &timer;
    else
        entry.timer = &timer;

    // One entry per timer: resting again replaces the reason and slow-tick flag, so a wake starts
    // it once.
    if (same != list.end())
        *same = entry;
    else
        list.push_back (entry);

    return true;
}

bool EditorActivity::rest (const juce::Component& view, juce::Timer& timer, Rest why)
{
    return restTimer (view, timer, why);
}

bool EditorActivity::rest (const juce::Component& view, FrameTimer& timer, Rest why)
{
    return restTimer (view, timer, why);
}

template <typename TimerType>
bool EditorActivity::slowDown (const juce::Component& view, TimerType& timer)
{
    const auto* activity = find (view);

    // False tells the caller to carry on at full rate, either outside an editor or while ornaments
    // move.
    if (activity == nullptr || activity->areOrnamentsMoving())
        return false;

    if (timer.isTimerRunning())
        return restTimer (view, timer, Rest::ornaments, true);

    // Called back from the slow tick, the timer is already there; one its view stopped stays
    // stopped.
    const auto& list = activity->resting;
    return std::any_of (list.begin(), list.end(), [&] (const Resting& r) { return r.timerAddress() == &timer && r.onSlowTick; });
}

bool EditorActivity::slowDownWhileResting (const juce::Component& view, juce::Timer& timer)
{
    return slowDown (view, timer);
}

bool EditorActivity::slowDownWhileResting (const juce::Component& view, FrameTimer& timer)
{
    return slowDown (view, timer);
}

int EditorActivity::getNumOnSlowTick() const noexcept
{
    return (int) std::count_if (resting.begin(), resting.end(), [] (const Resting& r) { return r.onSlowTick; });
}

void EditorActivity::runSlowTick()
{
    // A timer its view started again meanwhile has left the slow tick.
    resting.erase (std::remove_if (resting.begin(), resting.end(), [] (const Resting& r) { return r.onSlowTick && r.view != nullptr && r.isRunning(); }),
                   resting.end());

    // A callback may rest, wake or delete views, its own too: the list is copied first and
    // each view called only while it still waits on the slow tick.
    std::vector<Resting> due;

    for (const auto& r : resting)
        if (r.onSlowTick && r.view != nullptr)
            due.push_back (r);

    for (const auto& r : due)
    {
        const auto stillDue = std::any_of (resting.begin(), resting.end(), [&] (const Resting& other) {
            return other.timerAddress() == r.timerAddress() && other.onSlowTick && other.view != nullptr;
        });

        // The view is tested again here because an earlier callback in this loop may have deleted
        // it.
        if (stillDue && r.view != nullptr)
            r.call();
    }
}

void EditorActivity::restWhileHidden (const juce::Component& view, juce::Timer& timer, int intervalOutsideEditorMs)
{
    // rest returns false only when no editor hosts the view; the timer then has no wake to wait
    // for and keeps running at the given interval.
    if (! rest (view, timer, Rest::hidden))
        orvane::platform::keepTimerEvery (timer, intervalOutsideEditorMs);
}

void EditorActivity::restWhileHidden (const juce::Component& view, FrameTimer& timer, int intervalOutsideEditorMs)
{
    // A frame timer that runs at the interval already keeps its place.
    if (! rest (view, timer, Rest::hidden))
        timer.startTimer (intervalOutsideEditorMs);
}

void EditorActivity::Resting::start() const
{
    if (timer != nullptr)
        timer->startTimer (intervalMs);
    else
        frameTimer->startTimer (intervalMs);
}

bool EditorActivity::Resting::isRunning() const
{
    return timer != nullptr ? timer->isTimerRunning() : frameTimer->isTimerRunning();
}

void EditorActivity::Resting::call() const
{
    if (timer != nullptr)
        timer->timerCallback();
    else
        frameTimer->timerCallback();
}

void EditorActivity::wakeHiddenViews()
{
    wake ({ Rest::hidden });
}

void EditorActivity::wake (std::initializer_list<Rest> reasons)
{
    if (resting.empty())
        return;

    const auto woken = [&] (const Resting& r) { return std::find (reasons.begin(), reasons.end(), r.why) != reasons.end(); };
    // Due entries leave the list before any timer starts, so the list is not being walked while
    // timers restart. Entries whose view is gone are dropped on the way, whatever their reason.
    std::vector<Resting> waking;

    for (auto it = resting.begin(); it != resting.end();)
    {
        if (it->view == nullptr)
        {
            it = resting.erase (it);
        }
        else if (woken (*it))
        {
            waking.push_back (*it);
            it = resting.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (const auto& r : waking)
        if (r.view != nullptr)
            r.start();
}

bool EditorActivity::keyPressed (const juce::KeyPress&, juce::Component*)
{
    noteInput();
    wakeHiddenViews();
    // Reports the key as unused, so watching does not keep it from other handlers.
    return false;
}

void EditorActivity::timerCallback()
{
    // Nothing announces the end of movement, so each quiet reading compares the times again and
    // reports the change to rest.
    if (outputPeak != nullptr && outputPeak() > soundThresholdDecibels)
        noteSound();
    else
        noteOrnamentsMoving (areOrnamentsMoving());

    // The slow interval must be at least the level interval, or the division gives 0 and the
    // modulo fails. With 500 and 100 ms, say, the counter runs 1, 2, 3, 4, 0 and every fifth
    // reading runs the slow tick.
    constexpr int readingsPerSlowTick = slowTickIntervalMs / levelIntervalMs;
    levelReadings = (levelReadings + 1) % readingsPerSlowTick;

    if (levelReadings == 0)
        runSlowTick();
}
