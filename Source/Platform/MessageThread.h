#pragma once

#include <juce_events/juce_events.h>

/*  Telling the message thread from the others without taking a lock.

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

} // namespace orvane::platform
