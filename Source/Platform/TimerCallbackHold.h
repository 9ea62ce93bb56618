#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace orvane::platform
{

/** Keeps the message thread from calling any timer back while an object whose constructor
    starts a timer of its own is built on another thread. JUCE's parameter tree is one: it starts
    its flush timer first and only then fills the table that timer walks, so a host building the
    plug-in on a thread of its own would have the flush run over a half-built table.

    Nothing ever waits for the message thread. The hold is a timer of the shortest interval,
    started before the object, so the message thread calls it back before any timer the object
    starts. If it gets there while the object is still being built, it waits there until the
    hold is released; if it gets there later, the hold just ends. A host that blocks its message
    thread until the building thread returns is therefore never waited for. On the message
    thread, with the message manager locked or absent, nothing is held.

    The code between the hold and its release must not wait for the message thread. Made on the
    building thread; release() and the destructor (which releases) on any thread.
*/
class TimerCallbackHold
{
public:
    TimerCallbackHold();
    ~TimerCallbackHold();

    /** Lets the message thread go on. Calls after the first do nothing. */
    void release() noexcept;

    /** True while the message thread waits in the hold. */
    bool isHoldingMessageThread() const noexcept;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (TimerCallbackHold)
};

} // namespace orvane::platform
