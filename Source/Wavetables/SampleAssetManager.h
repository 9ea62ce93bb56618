#pragma once

#include <juce_core/juce_core.h>

namespace ORVANE::Sampling
{

/*  Turns sample files into decoded, cached sample assets for the two oscillators on its own
    worker thread, "ORVANE SampleAssetManager", so that neither the message thread nor the
    audio thread ever decodes a file.

    Sample loading is not part of this build: no request is ever queued, and the worker sleeps
    until it is asked to exit.
*/
class SampleAssetManager final : private juce::Thread
{
public:
    static constexpr int stopTimeoutMs = 5000;

    /** Starts the worker; contentRoot is the folder that will hold the sample cache. */
    explicit SampleAssetManager (const juce::File& contentRoot);
    ~SampleAssetManager() override;

    const juce::File& getContentRoot() const noexcept { return contentRoot; }

    /** The worker thread, for diagnostics. */
    const juce::Thread& getWorkerThread() const noexcept { return *this; }

private:
    void run() override;

    juce::File contentRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleAssetManager)
};

} // namespace ORVANE::Sampling
