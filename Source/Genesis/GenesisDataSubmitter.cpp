#include "GenesisDataSubmitter.h"

namespace orvane::intent
{

GenesisDataSubmitter::GenesisDataSubmitter()
    : juce::Thread ("OrvaneGenesisDataSubmitter")
{
    // Whoever asks the thread to exit also wakes it, so a stop never waits out its timeout.
    addListener (this);
}

GenesisDataSubmitter::~GenesisDataSubmitter()
{
    started.store (false);
    stop();
    removeListener (this);
}

void GenesisDataSubmitter::stop()
{
    // The exit signal also wakes the thread (exitSignalSent), and a cycle does no blocking
    // work, so the wait ends at once.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void GenesisDataSubmitter::startOnce()
{
    bool expected = false;

    if (started.compare_exchange_strong (expected, true))
        startThread (juce::Thread::Priority::low);
}

void GenesisDataSubmitter::setParticipationEnabled (bool enabled)
{
    if (participationEnabled.exchange (enabled) && ! enabled)
        pendingQuarantine.store (true);

    wakeUp();
}

void GenesisDataSubmitter::requestQuarantine()
{
    pendingQuarantine.store (true);
    wakeUp();
}

void GenesisDataSubmitter::wakeUp()
{
    nextWaitMs.store (-1);
    wakeEvent.signal();
}

void GenesisDataSubmitter::exitSignalSent()
{
    wakeEvent.signal();
}

void GenesisDataSubmitter::run()
{
    while (! threadShouldExit())
    {
        const auto waitMs = nextWaitMs.exchange (-1);
        wakeEvent.wait (waitMs > 0 ? waitMs : -1);
    }
}

} // namespace orvane::intent
