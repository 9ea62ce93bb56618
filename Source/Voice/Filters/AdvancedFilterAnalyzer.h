#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace ORVANE::Visualization
{

/*  The filter page's analyzer of the processor's output. The audio thread copies each block
    into two 32768-sample rings (left and right) while the filter page has switched the input
    on; the worker thread "ORVANE Filter Core Analyzer" turns them into response data. The
    rings are made when the input is first switched on, and kept.

    The filter page is not part of this build: nothing switches the input on, and the worker
    sleeps until it is woken or asked to exit.
*/
class AdvancedFilterAnalyzer final : private juce::Thread
{
public:
    static constexpr int ringSize = 32768;
    static constexpr int stopTimeoutMs = 1500;
    static constexpr double fallbackSampleRate = 44100.0;

    /** Starts the worker. */
    AdvancedFilterAnalyzer();
    ~AdvancedFilterAnalyzer() override;

    /** Copies channel 0 and channel 1 (channel 0 twice for mono) into the rings as far as
        there is room and counts what did not fit. Does nothing while the input is off.
        Audio thread; no allocation, no lock.
    */
    void pushAudio (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Switches the input; switching off an input that was on clears the dropped count. The
        first switch on makes the rings: never on the audio thread.
    */
    void setInputEnabled (bool enabled);
    bool isInputEnabled() const noexcept { return inputEnabled.load(); }

    /** The host rate if above 1000 Hz, else 44100 Hz. */
    void setSampleRate (double hostSampleRate) noexcept;
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Samples that did not fit into the rings since the input was last switched off. */
    int64_t getDroppedSampleCount() const noexcept { return droppedSamples.load(); }

    /** Wakes the worker. Any thread. */
    void wake() { notify(); }

    /** The worker thread, for diagnostics. */
    const juce::Thread& getWorkerThread() const noexcept { return *this; }

private:
    void run() override;

    std::atomic<bool> inputEnabled { false };
    std::atomic<double> sampleRate { fallbackSampleRate };
    std::atomic<int64_t> droppedSamples { 0 };

    juce::AbstractFifo ringFifo { ringSize };
    std::array<std::vector<float>, 2> rings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedFilterAnalyzer)
};

} // namespace ORVANE::Visualization
