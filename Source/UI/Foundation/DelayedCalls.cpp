/*
 * Runs posted functions once after a delay, each through its own timer, which the pending list
 * owns until it fires or is cancelled.
 */
#include "DelayedCalls.h"

#include <algorithm>

class DelayedCalls::Call final : public juce::Timer
{
public:
    Call (DelayedCalls& ownerToUse, std::function<void()> callToRun) : owner (ownerToUse), call (std::move (callToRun)) {}

    ~Call() override { stopTimer(); }

    void timerCallback() override
    {
        stopTimer();
        // The function moves to the stack because finished() deletes this object; from there on no
        // member may be touched.
        auto toRun = std::move (call);
        owner.finished (*this); // deletes this

        if (toRun)
            toRun();
    }

private:
    DelayedCalls& owner;
    std::function<void()> call;
};

DelayedCalls::DelayedCalls() = default;

DelayedCalls::~DelayedCalls()
{
    cancelAll();
}

void DelayedCalls::callAfterDelay (int delayMs, std::function<void()> call)
{
    pending.push_back (std::make_unique<Call> (*this, std::move (call)));
    pending.back()->startTimer (juce::jmax (1, delayMs));
}

void DelayedCalls::cancelAll()
{
    // Moved out first: destroying a call's function may destroy things that post again.
    auto cancelled = std::move (pending);
    pending.clear();
    cancelled.clear();
}

void DelayedCalls::finished (Call& call)
{
    const auto found = std::find_if (pending.begin(), pending.end(), [&call] (const auto& p) { return p.get() == &call; });

    if (found == pending.end())
        return;

    // Taken out before the erase, so the call is destroyed on return, when the list is already
    // consistent.
    const auto owned = std::move (*found);
    pending.erase (found);
}
