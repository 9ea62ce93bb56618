#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/*  The list of preset records found on disk, refreshed by the scan thread
    "ORVANE Preset Scan Thread".

    Preset files are not part of this build: the index holds no records, and its scan thread
    has no root to visit, so it sleeps until it is asked to exit.
*/
class PresetIndex
{
public:
    static constexpr int stopTimeoutMs = 2000;

    PresetIndex();
    ~PresetIndex();

    /** Starts the scan thread (a full scan of every root). */
    void startFullScan();

    /** Stops the scan thread, waiting at most stopTimeoutMs. */
    void stopScan();

    int getNumRecords() const noexcept { return 0; }

    /** The scan thread, for diagnostics. */
    const juce::Thread& getScanThread() const noexcept { return scanThread; }

private:
    class ScanThread final : public juce::Thread
    {
    public:
        ScanThread() : juce::Thread ("ORVANE Preset Scan Thread") {}
        ~ScanThread() override { stopThread (stopTimeoutMs); }

    private:
        void run() override;
    };

    ScanThread scanThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetIndex)
};

} // namespace orvane
