#include "EditorActivity.h"

#include "Platform/MessageThread.h"

#include <algorithm>
#include <type_traits>

EditorActivity::EditorActivity (juce::Component& editorToWatch, std::function<float()> outputPeakDecibels)
    : editor (editorToWatch), outputPeak (std::move (outputPeakDecibels))
{
    lastInputSeconds = nowSeconds();
    editor.addMouseListener (this, true);
    editor.addKeyListener (this);
    startTimerHz (10);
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
    return activity == nullptr || activity->areOrnamentsMoving();
}

bool EditorActivity::audioViewsMayMove (const juce::Component& view)
{
    const auto* activity = find (view);
    return activity == nullptr || activity->isAudioLive();
}

void EditorActivity::noteInput()
{
    lastInputSeconds = nowSeconds();
    wake ({ Rest::ornaments });
}

void EditorActivity::noteSound()
{
    lastSoundSeconds = nowSeconds();
    wake ({ Rest::ornaments, Rest::audio });
}

template <typename TimerType>
bool EditorActivity::restTimer (const juce::Component& view, TimerType& timer, Rest why)
{
    // The host hands its activity out as const: resting is bookkeeping, not a change of state.
    auto* activity = const_cast<EditorActivity*> (find (view));

    if (activity == nullptr)
        return false;

    auto& list = activity->resting;
    const auto interval = timer.getTimerInterval();
    timer.stopTimer();

    const auto same = std::find_if (list.begin(), list.end(), [&] (const Resting& r) { return r.timerAddress() == &timer; });
    Resting entry { const_cast<juce::Component*> (&view), nullptr, nullptr, interval > 0 ? interval : (same != list.end() ? same->intervalMs : 33), why };

    if constexpr (std::is_same_v<TimerType, FrameTimer>)
        entry.frameTimer = &timer;
    else
        entry.timer = &timer;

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

void EditorActivity::restWhileHidden (const juce::Component& view, juce::Timer& timer, int intervalOutsideEditorMs)
{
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

void EditorActivity::wakeHiddenViews()
{
    wake ({ Rest::hidden });
}

void EditorActivity::wake (std::initializer_list<Rest> reasons)
{
    if (resting.empty())
        return;

    const auto woken = [&] (const Resting& r) { return std::find (reasons.begin(), reasons.end(), r.why) != reasons.end(); };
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
    return false;
}

void EditorActivity::timerCallback()
{
    if (outputPeak != nullptr && outputPeak() > soundThresholdDecibels)
        noteSound();
}
