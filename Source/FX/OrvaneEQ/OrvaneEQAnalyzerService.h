#pragma once

#include "Core/PinnedTripleBuffer.h"
#include "OrvaneEQTelemetry.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ORVANE::DSP
{

/** One analysis result of an analyzer slot: 128 logarithmic bands, 20 Hz to the top of the
    spectrum (20 kHz at most), of the dry (input) and wet (output) signal. Levels in dB, -96
    and above; a full-scale sine centred on a band reads 0 dB.
*/
struct OrvaneEQSpectrumFrame
{
    static constexpr int numBands = 128;

    int slot = -1;
    uint64_t instanceSerial = 0;
    uint64_t routeGeneration = 0;
    uint64_t slotGeneration = 0;
    uint64_t frameSequence = 0;
    double sampleRate = 44100.0;
    uint64_t entrySequence = 0;                 // of the newest sample analysed
    std::array<float, numBands> inputLevels {};
    std::array<float, numBands> outputLevels {};
    uint64_t overruns = 0;                      // samples the slot's ring refused so far
    uint64_t timeStampMs = 0;                   // getMonotonicMilliseconds when made
    bool fresh = false;                         // set by the read: made less than 500 ms ago
};

/** Milliseconds of the monotonic high-resolution clock; 0 for a reading that is not above 0. */
uint64_t getMonotonicMilliseconds() noexcept;

/*  The spectrum analyzer behind the ORVANE EQ panels: one thread per processor, "ORVANE EQ
    Analyzer", serving up to eight EQ instances through eight slots, one per lane.

    Flow. A bound EQ module (the audio thread) hands every dry and wet sample to pushAudio,
    which writes it with its binding tags into the slot's 32768-entry single-producer ring,
    and every 16 samples a band snapshot to pushBandSnapshot, which copies it into the slot's
    band triple buffer; neither ever waits. The thread takes the ring 1024 samples at a time
    into 2048-sample histories and, once they are full, makes a frame of 2048-point Hann
    spectra per hop, published through the slot's spectrum triple buffer. The EQ panel reads
    the newest band snapshot and the newest frame on its timer.

    Binding. A slot works only while it is bound to an instance (its serial and the route
    table's generation, both non-zero), enabled by the panel's analyzer switch, demanded by a
    showing panel and not bypassed: then it is active. Every change of binding or flags, and
    every prepare, advances the slot's generation (never 0), so the thread drops the slot's
    history and entries tagged for an older generation or another binding are never mixed in.
    While no slot is active the thread sleeps on its wake event; otherwise it polls every
    3 ms while no full hop waits.

    Memory: the triple buffers are allocated in the constructor; a slot's ring and histories
    (1.5 MB) when the slot first becomes active, on the thread that changed its binding or
    flags or prepared the service (never the audio thread), under the slot-change lock, and
    kept until the service goes. An instance whose EQ
    panels never show an analyzer holds no ring.
*/
class OrvaneEQAnalyzerService final : public OrvaneEQTelemetrySink,
                                      private juce::Thread
{
public:
    static constexpr int numSlots = 8;
    static constexpr int ringSize = 32768;
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;   // 2048
    static constexpr int hopSize = 1024;
    static constexpr int maxHopsPerPass = 4;
    static constexpr int numBands = OrvaneEQSpectrumFrame::numBands;
    static constexpr int pollIntervalMs = 3;
    static constexpr uint64_t freshnessMs = 500;
    static constexpr double fallbackSampleRate = 44100.0;
    static constexpr float floorDb = -96.0f;

    /** Builds the slots, the FFT and the band edges for 44100 Hz and starts the thread. */
    OrvaneEQAnalyzerService();

    /** Deactivates every slot, wakes the thread and waits until it has left: it is never
        killed, and a pass ends within at most maxHopsPerPass transforms.
    */
    ~OrvaneEQAnalyzerService() override;

    //==============================================================================
    // Audio thread.
    void pushAudio (int analyzerSlot, uint64_t instanceSerial, uint64_t routeGeneration, float dryLeft, float dryRight,
                    float wetLeft, float wetRight) noexcept override;
    void pushBandSnapshot (const OrvaneEQAnalyzerSnapshot& snapshot) noexcept override;

    //==============================================================================
    // Message thread.

    /** Binds a slot (0..7) to an instance serial and route generation (both non-zero). A slot
        already bound to exactly these keeps its flags; any other bind starts it disabled, with
        no demand and not bypassed.
    */
    bool bindSlot (int slot, uint64_t instanceSerial, uint64_t routeGeneration);

    /** Unbinds a slot and clears its flags; a slot outside 0..7 is ignored. */
    void releaseSlot (int slot);

    /** True when the slot (0..7) is bound to exactly this non-zero serial and generation. */
    bool isSlotBound (int slot, uint64_t instanceSerial, uint64_t routeGeneration) const noexcept;

    /** The panel's analyzer switch, the module's bypass and the number of showing panels
        (below 1 counts as 0). Setting a value it already has changes nothing.
    */
    void setSlotEnabled (int slot, bool enabled);
    void setSlotBypassed (int slot, bool bypassed);
    void setSlotDemand (int slot, int count);

    bool isSlotActive (int slot) const noexcept;
    uint64_t getSlotGeneration (int slot) const noexcept;
    uint64_t getOverrunCount (int slot) const noexcept;

    /** Requests the host rate (44100 unless finite and above 1000 Hz) and restarts every
        slot's analysis. Called by prepareToPlay.
    */
    void prepare (double hostSampleRate);
    double getRequestedSampleRate() const noexcept { return requestedSampleRate.load(); }

    /** The newest band snapshot of a slot bound to that serial and generation, when it is
        theirs and was made at the requested rate. The EQ panel's timer.
    */
    bool readBandSnapshot (int slot, uint64_t instanceSerial, uint64_t routeGeneration,
                           OrvaneEQAnalyzerSnapshot& out) noexcept;

    /** The newest spectrum frame of an active slot bound to that serial and generation, when
        it belongs to the slot's current binding and generation; its fresh flag then says
        whether it was made less than 500 ms ago. out is unchanged on failure. The EQ panel's
        timer, through the processor.
    */
    bool readSpectrumFrame (int slot, uint64_t instanceSerial, uint64_t routeGeneration,
                            OrvaneEQSpectrumFrame& out) noexcept;

    /** Made at stampMs, read at nowMs: not in the future and less than 500 ms old. */
    static bool isFrameFresh (uint64_t stampMs, uint64_t nowMs) noexcept;

    /** The FFT bins [first, end) of each band at a sample rate. */
    struct BandEdges
    {
        std::array<int, numBands> first {};
        std::array<int, numBands> end {};
    };

    static BandEdges computeBandEdges (double sampleRate) noexcept;

    /** The thread, for diagnostics. */
    const juce::Thread& getWorkerThread() const noexcept { return *this; }

    /** Wakes the thread. Any thread. */
    void wake() noexcept;

private:
    struct RingEntry
    {
        float dryLeft = 0.0f, dryRight = 0.0f, wetLeft = 0.0f, wetRight = 0.0f;
    };

    struct EntryTag
    {
        uint64_t instanceSerial = 0, routeGeneration = 0, slotGeneration = 0, sequence = 0;
    };

    enum Stream { dryLeft, dryRight, wetLeft, wetRight, numStreams };

    struct Ring
    {
        std::array<RingEntry, ringSize> entries {};
        std::array<EntryTag, ringSize> tags {};

        // The analyzer thread only.
        std::array<std::array<float, fftSize>, numStreams> histories {};
    };

    struct AnalyzerSlot
    {
        // The input ring and the histories: the ring written by the audio thread, both read by
        // the analyzer thread. Set before the slot first turns active and never released while
        // the service runs.
        std::unique_ptr<Ring> ringStorage;
        std::atomic<Ring*> ring { nullptr };
        alignas (64) std::atomic<uint64_t> writeIndex { 0 };
        alignas (64) std::atomic<uint64_t> readIndex { 0 };
        std::atomic<uint64_t> overruns { 0 };
        std::atomic<uint64_t> entrySequence { 0 };

        // The binding: written by the message thread.
        alignas (64) std::atomic<uint64_t> instanceSerial { 0 };
        std::atomic<uint64_t> routeGeneration { 0 };
        std::atomic<uint64_t> slotGeneration { 1 };
        std::atomic<bool> enabled { false };
        std::atomic<int> demand { 0 };
        std::atomic<bool> bypassed { false };
        std::atomic<bool> active { false };

        // The analysis: the analyzer thread only.
        int fill = 0;
        uint64_t analysedSerial = 0, analysedRouteGeneration = 0, analysedSlotGeneration = 0;
        uint64_t newestSequence = 0;
        uint64_t frameCounter = 0;

        // Read by the EQ panel.
        PinnedTripleBuffer<OrvaneEQSpectrumFrame> spectra;
        PinnedTripleBuffer<OrvaneEQAnalyzerSnapshot> bandSnapshots;

        bool isBoundTo (uint64_t serial, uint64_t generation) const noexcept;
        bool isStillCurrent (uint64_t generation, uint64_t serial, uint64_t routeGen) const noexcept;
    };

    /** Every change of a slot's binding or flags: deactivate, advance the generation, change,
        recompute active, wake.
    */
    template <typename Change>
    void changeSlot (AnalyzerSlot& slot, Change&& change);

    static void advanceGeneration (AnalyzerSlot& slot) noexcept;
    static void recomputeActive (AnalyzerSlot& slot);
    bool isValidSlot (int slot) const noexcept { return slot >= 0 && slot < numSlots; }
    bool anySlotActive() const noexcept;

    void run() override;
    bool runAnalysisPass();
    bool analyseSlot (int index);
    void resetSlotAnalysis (AnalyzerSlot& slot) noexcept;
    void computeMagnitudes (const Ring& ring);
    void computeBandLevels (const float* a, const float* b, std::array<float, numBands>& levels) const noexcept;
    void updateBandEdges (double sampleRate) noexcept;

    std::unique_ptr<AnalyzerSlot[]> slots;

    // Serialises every change of a slot's binding or flags and the prepare that restarts
    // them (the message thread and the host's thread), so a slot's ring is published once and
    // the last change's active flag stands. Never taken by the audio or analyzer thread.
    std::mutex slotChangeLock;

    std::atomic<double> requestedSampleRate { fallbackSampleRate };
    std::atomic<uint64_t> requestedRateChange { 1 };
    uint64_t appliedRateChange = 0;
    double appliedSampleRate = fallbackSampleRate;

    juce::dsp::FFT fft { fftOrder };
    std::array<float, fftSize> window {};
    std::array<std::array<float, 2 * fftSize>, numStreams> work {};
    BandEdges bandEdges;

    juce::WaitableEvent wakeEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEQAnalyzerService)
};

} // namespace ORVANE::DSP
