#pragma once

#include "Core/SlotRing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace ORVANE::Visualization
{

/** One spectrum of the voices' output: 128 band levels on a log axis from 20 Hz. */
struct AnalyzerSpectrum
{
    static constexpr int numBands = 128;

    std::array<float, numBands> bandLevelDb {}; ///< dB, -96 or above
    double sampleRate = 44100.0;                ///< the rate the spectrum was computed at
    int64_t sequence = 0;                       ///< 1 for the first spectrum after a capture restart
    int64_t droppedSamples = 0;                 ///< samples lost to full rings since capture went on
};

/*  The filter page's analyzer of the voices' output.

    Three threads touch it. The audio thread hands it each block the voices rendered through
    pushAudio, which copies the block into two 32768-sample rings (left and right) and
    publishes the new write position; it signals nothing, so it never takes a lock. The thread
    "ORVANE Filter Core Analyzer" sleeps while capture is off and, while it is on, looks at the
    rings once the next hop can have arrived (no sooner than 3 ms, no later than 20 ms), cuts
    them into 2048-sample Hann-windowed frames with a hop of 1024 and turns each frame into a
    128-band spectrum, which it leaves in a four-place ring. The
    message thread switches capture, sets the sample rate and takes the newest spectrum.

    Above 48 kHz only the lowest bins of a frame reach a band (the bands end at 20 kHz), so the
    audio is first brought down by 2 (from 88.2 kHz) or by 4 (from 176.4 kHz) through half-band
    filters and each frame is transformed at that rate: the same 2048 input samples per frame,
    the same hop, the same bin frequencies, a half or a quarter of the transform.

    Capture restarts are made safe by a generation count: the audio thread publishes a block
    only when the generation did not change while it copied, and the analyzer publishes a
    spectrum only when the generation it started from is still current. A new sample rate is
    adopted at the next restart.
*/
class AdvancedFilterAnalyzer final : private juce::Thread
{
public:
    static constexpr int ringSize = 32768;
    static constexpr int frameSize = 2048;
    static constexpr int hopSize = 1024;
    static constexpr int maximumHopsPerPass = 4;
    static constexpr int pollIntervalMs = 3;
    static constexpr int numBands = AnalyzerSpectrum::numBands;
    static constexpr double fallbackSampleRate = 44100.0;
    static constexpr float floorDb = -96.0f;

    /** Who runs the analysis: the analyzer's own thread, or the caller through
        analysePendingAudio (a test that steps it).
    */
    enum class Stepping
    {
        ownThread,
        byCaller
    };

    /** Starts the thread (at low priority, asleep while capture is off) unless the caller steps. */
    explicit AdvancedFilterAnalyzer (Stepping stepping = Stepping::ownThread);

    /** Switches capture off and waits for the thread to leave; the thread never does more than
        four hops of work between checks, so the wait is short.
    */
    ~AdvancedFilterAnalyzer() override;

    //==============================================================================
    /** Copies channel 0 and channel 1 (channel 0 twice for mono) into the rings as far as there
        is room, and counts what did not fit. Does nothing while capture is off. Audio thread:
        no allocation, no lock, no signal.
    */
    void pushAudio (const juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    /** Switches capture; switching on starts a new generation (the analyzer drops what the
        rings hold and restarts its sequence), switching off clears the dropped count. The
        first switch on makes the rings. Message thread.
    */
    void setCaptureEnabled (bool enabled);
    bool isCaptureEnabled() const noexcept { return captureEnabled.load(); }

    /** The rate of the audio that will arrive: the host rate if above 1000 Hz, else 44100 Hz.
        Taken at the next capture restart. Message thread.
    */
    void setSampleRate (double hostSampleRate) noexcept;

    /** Copies the newest waiting spectrum into out and frees every waiting place; false (out
        unchanged) when none is waiting. Message thread.
    */
    bool drainNewestSpectrum (AnalyzerSpectrum& out) noexcept;

    /** Samples that did not fit into the rings since capture was last switched off. */
    int64_t getDroppedSampleCount() const noexcept { return droppedSamples.load(); }

    /** Samples accepted into the rings since construction. */
    int64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }

    //==============================================================================
    /** Analyses up to maxHops hops waiting in the rings, first restarting for a new capture
        generation; returns the number of hops taken. The analyzer thread, or the caller of an
        analyzer it steps.
    */
    int analysePendingAudio (int maxHops = maximumHopsPerPass) noexcept;

    //==============================================================================
    /** Bins of each band of a 2048-point transform at a rate: band b covers bins
        firstBin[b] .. endBin[b] - 1, in equal ratios from 20 Hz to the lower of 20 kHz and one
        bin below Nyquist (topFrequencyHz).
    */
    struct BandTable
    {
        std::array<int, numBands> firstBin {}, endBin {};
        double topFrequencyHz = 0.0;
    };

    static BandTable makeBandTable (double sampleRate) noexcept;

    /** The analyzer thread, for diagnostics. */
    const juce::Thread& getWorkerThread() const noexcept { return *this; }

#if ORVANE_TEST_SEAMS
    /** Runs between pushAudio's copy and its publication (audio thread), so that a test can
        restart capture in the middle of a block. nullptr removes it.
    */
    using PushHook = void (*) (AdvancedFilterAnalyzer&);
    static void setPushHookForTesting (PushHook hook) noexcept;
#endif

private:
    void run() override;
    void restart() noexcept;
    void analyseFrame() noexcept;

    /** Halves the rate of a stream through a half-band filter (its zero taps skipped). */
    struct HalfBandDecimator
    {
        std::vector<float> oddTaps;   // taps 1, 3, 5 ... of the symmetric filter (the others are zero)
        float centreTap = 0.5f;
        std::vector<float> history;   // the newest input last
        int length = 0;               // taps of the whole filter (odd)

        /** Designs the filter (allocates: at construction). */
        void design (float normalisedTransitionWidth);
        void reset() noexcept;
        /** Filters count (even) samples in place and leaves count / 2 outputs at the start. */
        void process (float* samples, int count) noexcept;
    };

    static constexpr int maximumDecimation = 4;
    bool isCurrent (int64_t generation) const noexcept;

    // Audio thread -> analyzer.
    alignas (64) std::atomic<int64_t> writePosition { 0 };
    alignas (64) std::atomic<int64_t> readPosition { 0 };
    alignas (64) std::atomic<int64_t> droppedSamples { 0 };
    std::atomic<bool> captureEnabled { false };
    std::atomic<int64_t> captureGeneration { 0 };
    std::atomic<double> requestedSampleRate { fallbackSampleRate };

    // Made once, on the message thread, before the audio thread can see capture on.
    std::vector<float> leftRing, rightRing;

    // The analyzer's own state.
    double activeSampleRate = fallbackSampleRate;
    int64_t adoptedGeneration = 0;
    int64_t spectrumSequence = 0;
    int frameFill = 0;
    int decimation = 1;            // input samples per frame sample: 1, 2 or 4
    juce::dsp::FFT fullFft { 11 }, halfFft { 10 }, quarterFft { 9 };
    std::array<float, frameSize> window {}, halfWindow {}, quarterWindow {};
    // Per channel: the last stage alone (to 44.1 or 48 kHz), or the wide stage before it.
    std::array<HalfBandDecimator, 2> wideStage, narrowStage44k, narrowStage48k;
    std::array<HalfBandDecimator, 2>* narrowStage = &narrowStage48k;
    std::array<float, hopSize> leftHop {}, rightHop {};
    std::array<float, frameSize> leftFrame {}, rightFrame {};
    // One complex transform of both channels: its input, then both channels' bin powers, in
    // leftFftData; its output in rightFftData.
    std::array<float, 2 * frameSize> leftFftData {}, rightFftData {};
    BandTable bands;

    SlotRing<AnalyzerSpectrum, 4> spectra;
    juce::WaitableEvent captureEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedFilterAnalyzer)
};

} // namespace ORVANE::Visualization
