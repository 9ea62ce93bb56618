#pragma once

#include "Telemetry/GenesisDataSubmitter.h"

#include <functional>

namespace orvane::intent
{
/*  The consent to Genesis data collection and the submitter it steers, for one processor.

    The consent lives in the global settings file (true when absent). start() hands the stored
    value to the submitter and starts its thread; setEnabled() stores a new value, saves the
    file at once and hands the stored value on: a withdrawn consent also asks the submitter to
    quarantine what it holds. Message thread.
*/
class GenesisParticipation
{
public:
    /** onChanged runs after every setEnabled(). */
    explicit GenesisParticipation (std::function<void()> onChanged);

    void start();

    /** Stops the submitter within its bounded wait. */
    void stop();

    bool isEnabled() const;
    void setEnabled (bool enabled);

    /** Asks the submitter for an upload attempt at once, without waiting out a retry delay:
        after a preset save or a rating has been logged. Any thread.
    */
    void wakeSubmitter() { submitter.wakeUp(); }

    const GenesisDataSubmitter& getSubmitter() const noexcept { return submitter; }

private:
    GenesisDataSubmitter submitter;
    std::function<void()> onChanged;

    JUCE_DECLARE_NON_COPYABLE (GenesisParticipation)
};
} // namespace orvane::intent
