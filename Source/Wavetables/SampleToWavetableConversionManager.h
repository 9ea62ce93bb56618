#pragma once

#include <juce_core/juce_core.h>

/*  The processor's worker that turns a loaded sample into a wavetable, on its own thread
    "ORVANE SampleToWavetableConversion", and hands each result to the message thread.

    Sample conversion is not part of this build: no job is ever queued, and the worker sleeps
    until it is asked to exit.
*/
class SampleToWavetableConversionManager final : public juce::Thread
{
public:
    static constexpr int stopTimeoutMs = 5000;

    /** Starts the worker; generatedRoot is the folder the generated tables are cached in. */
    explicit SampleToWavetableConversionManager (const juce::File& generatedRoot);
    ~SampleToWavetableConversionManager() override;

    const juce::File& getGeneratedRoot() const noexcept { return generatedRoot; }

private:
    void run() override;

    juce::File generatedRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleToWavetableConversionManager)
};
