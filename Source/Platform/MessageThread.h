#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/*  Telling the message thread from the others without taking a lock, and handing work to it.

    JUCE's own test guards the message thread's id with a mutex. Parameter callbacks can
    arrive on a host's audio thread, which must never lock, so the callbacks that have to know
    where they run ask here: once the message thread is noted, the test is one atomic load and
    a comparison of thread ids.
*/
namespace orvane::platform
{

/** Notes the calling thread as the message thread when it is the message thread; does
    nothing otherwise. The processor calls it as it is built. May lock.
*/
void noteMessageThread();

/** True on the message thread. Lock-free once the message thread is noted; before that it
    falls back to JUCE's test, which locks.
*/
bool isMessageThread() noexcept;

/** Whether work handed to the message thread ran there. */
enum class HandOverResult
{
    ranOnMessageThread,
    notTaken    // no message loop, or it did not start the work in time; the work never runs
};

/** Posts work to the message thread and waits until it has run there. When the message
    thread has not started it within takeUpTimeoutMs (it is busy, or waiting for the calling
    thread), the work is withdrawn and never runs. Once started, the work is waited for
    however long it takes. Any thread but the message thread and the audio thread; the work
    may reference the caller's locals.
*/
HandOverResult runOnMessageThreadAndWait (std::function<void()> work, int takeUpTimeoutMs);

/** Keeps a timer calling back every intervalMs. It is restarted only when it runs at another
    interval or not at all, because every restart puts its next callback a whole interval away.
    Message thread.
*/
inline void keepTimerEvery (juce::Timer& timer, int intervalMs)
{
    if (timer.getTimerInterval() != intervalMs)
        timer.startTimer (intervalMs);
}

} // namespace orvane::platform
