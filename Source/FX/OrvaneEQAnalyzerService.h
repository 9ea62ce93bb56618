#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace ORVANE::DSP
{

/*  The spectrum analyzer service of the ORVANE EQ modules: one worker thread per processor,
    "ORVANE EQ Analyzer", that turns the audio the EQ modules feed it into spectra for their
    panels.

    No EQ module exists in this build, so the worker has no slot to analyse and sleeps until
    it is woken or asked to exit.
*/
class OrvaneEQAnalyzerService final : private juce::Thread
{
public:
    /** Longest wait for the worker to stop, in milliseconds. */
    static constexpr int stopTimeoutMs = 1500;
    static constexpr double fallbackSampleRate = 44100.0;

    /** Starts the worker. */
    OrvaneEQAnalyzerService();
    ~OrvaneEQAnalyzerService() override;

    /** Takes the host rate (44100 Hz unless finite and above 1000 Hz), advances the generation
        and wakes the worker. Called by prepareToPlay while audio is stopped.
    */
    void prepare (double hostSampleRate);

    /** Wakes the worker. Any thread. */
    void wake() { notify(); }

    double getSampleRate() const noexcept { return sampleRate.load(); }
    uint32_t getGeneration() const noexcept { return generation.load(); }

    /** The worker thread, for diagnostics. */
    const juce::Thread& getWorkerThread() const noexcept { return *this; }

private:
    void run() override;

    std::atomic<double> sampleRate { fallbackSampleRate };
    std::atomic<uint32_t> generation { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEQAnalyzerService)
};

} // namespace ORVANE::DSP
