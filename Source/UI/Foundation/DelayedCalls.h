#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

/*  One-shot calls after a delay, owned by the object that posts them.

    juce::Timer::callAfterDelay makes a timer that lives until it fires: one still pending when
    its editor closes outlives the editor (and, when no message loop runs again, is never freed).
    An object holds a DelayedCalls instead; its calls are cancelled when it goes, so a call can
    never run after its owner, and nothing is left behind. Each call is removed before it runs,
    so a call may destroy its owner. Message thread only.
*/
class DelayedCalls
{
public:
    DelayedCalls();

    /** Cancels every call still pending. */
    ~DelayedCalls();

    /** Runs call once, about delayMs milliseconds from now (0 or less: at the next timer tick). */
    void callAfterDelay (int delayMs, std::function<void()> call);

    /** Cancels every call still pending. */
    void cancelAll();

    int getNumPending() const noexcept { return (int) pending.size(); }

private:
    class Call;
    void finished (Call& call);

    std::vector<std::unique_ptr<Call>> pending;

    JUCE_DECLARE_NON_COPYABLE (DelayedCalls)
};
