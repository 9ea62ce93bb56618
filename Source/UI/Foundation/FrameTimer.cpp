#include "FrameTimer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

/** The one juce::Timer of an interval. It runs while a frame timer runs at its interval and
    outlives them all: a callback may end any of them, the last one too, so it is never deleted
    while it calls them. A plug-in's editor is built on the host's thread before the host hands
    its run loop over, while the plug-in's own message thread may still be calling back: the
    list is locked as juce::Timer's is, and left unlocked while a callback runs.
*/
class FrameTimer::Pulse final : private juce::Timer
{
public:
    static Pulse& at (int intervalMs)
    {
        static juce::CriticalSection pulsesLock;
        static std::map<int, std::unique_ptr<Pulse>> pulses;
        const juce::ScopedLock sl (pulsesLock);
        auto& pulse = pulses[intervalMs];

        if (pulse == nullptr)
            pulse = std::make_unique<Pulse> (intervalMs);

        return *pulse;
    }

    explicit Pulse (int ms) : periodMs (ms) {}

    void add (FrameTimer& timer)
    {
        const juce::ScopedLock sl (lock);
        members.push_back (&timer);

        if (++running == 1)
            startTimer (periodMs);
    }

    void remove (FrameTimer& timer) noexcept
    {
        const juce::ScopedLock sl (lock);
        const auto it = std::find (members.begin(), members.end(), &timer);

        if (it == members.end())
            return;

        // A callback that ends a timer leaves its place empty, for the pass not to skip the next.
        if (passesUnderWay > 0)
            *it = nullptr;
        else
            members.erase (it);

        if (--running == 0)
            stopTimer();
    }

    int getNumRunning() const noexcept
    {
        const juce::ScopedLock sl (lock);
        return running;
    }

private:
    void timerCallback() override
    {
        // A timer started by a callback waits for the next tick, as a juce::Timer would. A
        // callback that runs a modal loop can start a pass inside this one: only the outermost
        // closes up the places left empty.
        const juce::ScopedLock sl (lock);
        const auto count = members.size();
        ++passesUnderWay;

        for (size_t i = 0; i < count; ++i)
        {
            if (auto* timer = members[i])
            {
                const juce::ScopedUnlock ul (lock);
                timer->timerCallback();
            }
        }

        if (--passesUnderWay == 0)
            members.erase (std::remove (members.begin(), members.end(), nullptr), members.end());
    }

    const int periodMs;
    juce::CriticalSection lock;
    std::vector<FrameTimer*> members;
    int running = 0, passesUnderWay = 0;
};

FrameTimer::~FrameTimer()
{
    stopTimer();
}

void FrameTimer::startTimer (int newIntervalMs)
{
    JUCE_ASSERT_MESSAGE_MANAGER_EXISTS

    if (newIntervalMs == intervalMs)
        return;

    stopTimer();

    if (newIntervalMs <= 0)
        return;

    intervalMs = newIntervalMs;
    Pulse::at (intervalMs).add (*this);
}

void FrameTimer::startTimerHz (int timesPerSecond)
{
    startTimer (timesPerSecond > 0 ? 1000 / timesPerSecond : 0);
}

void FrameTimer::stopTimer() noexcept
{
    if (intervalMs <= 0)
        return;

    Pulse::at (intervalMs).remove (*this);
    intervalMs = 0;
}

int FrameTimer::getNumRunningAt (int intervalMs)
{
    return Pulse::at (intervalMs).getNumRunning();
}
