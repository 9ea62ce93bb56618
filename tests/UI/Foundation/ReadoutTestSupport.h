#pragma once

#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/ReadoutMode.h"

/*  Readout helpers for the UI foundation tests: a clock that stands still until a test moves
    it, so delays, holds and throttles are driven without waiting, and a guard that puts the
    process-wide readout mode back.
*/
namespace orvane::test
{
class ManualReadoutClock
{
public:
    ManualReadoutClock()
    {
        nowMs() = 100000.0;
        OrvaneNativeReadoutOverlay::setClock (&read);
    }

    ~ManualReadoutClock() { OrvaneNativeReadoutOverlay::setClock (nullptr); }

    void advance (double milliseconds) { nowMs() += milliseconds; }

private:
    static double& nowMs()
    {
        static double time = 0.0;
        return time;
    }

    static double read() { return nowMs(); }
};

/** Sets a readout mode for the scope and restores Native (the process default) after it. */
class ReadoutModeScope
{
public:
    explicit ReadoutModeScope (ReadoutMode mode = ReadoutMode::Native) { setReadoutMode (mode); }
    ~ReadoutModeScope() { setReadoutMode (ReadoutMode::Native); }
};
} // namespace orvane::test
