#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/*  The eight global LFOs.

    Each block the processing block sets every LFO's shape, polarity, mode and effective rate,
    then renders all eight sample by sample into channels 0..7 of the modulation source
    buffer, which every voice reads. Phases, random generators and glide smoothers persist
    across blocks (and across audio preparation, which only resets the glide ramps), so the
    LFOs run freely through the whole session.

    An LFO in envelope mode runs its phase once from 0 to 1 and holds; the first note-on of a
    block restarts it. For the LFO displays each LFO leaves a scope trace: the output last
    seen in each 1/256 of the phase, every entry under its own sequence number.
*/

/** What one LFO displays: 256 phase buckets and the settings they were drawn with. Written
    only by the audio thread, read by the LFO displays without locks.
*/
struct LfoScopeTrace
{
    static constexpr int numBuckets = 256;

    struct Bucket
    {
        std::atomic<uint32_t> sequence { 0 };   // odd while being written
        std::atomic<int32_t> changeCount { 0 };
        std::atomic<float> phase { 0.0f };
        std::atomic<float> value { 0.0f };
    };

    struct BucketValue
    {
        int32_t changeCount = 0;
        float phase = 0.0f;
        float value = 0.0f;
    };

    /** Copies one bucket; false when the copy raced a write (read it again later). Any thread. */
    bool readBucket (int index, BucketValue& out) const noexcept;

    std::array<Bucket, numBuckets> buckets;
    std::atomic<int32_t> changeCount { 0 };   // shape, polarity or mode changed, or the phase wrapped
    std::atomic<float> lastPhase { 0.0f };
    std::atomic<float> lastValue { 0.0f };
    std::atomic<int32_t> shape { 0 };
    std::atomic<int32_t> bipolar { 0 };
    std::atomic<int32_t> envelope { 0 };
};

class LfoBank
{
public:
    static constexpr int numLfos = 8;
    static constexpr float minimumRateHz = 0.001f;
    static constexpr float maximumRateHz = 100.0f;

    enum Shape { sine = 0, saw = 1, square = 2, triangle = 3, sampleAndHold = 4, sampleAndGlide = 5 };

    /** The rate of an LFO before modulation: the division of the tempo when synced (and both
        tempo and division are positive), else the free rate in Hz. A division index outside
        0..15 counts as one beat.
    */
    static float computeBaseRate (bool sync, int rateSyncIndex, float freeRateHz, double tempoBpm) noexcept;

    /** The base rate plus the previous block's modulation, held within 0.001..100 Hz. */
    static float computeEffectiveRate (float baseRateHz, float modulationHz) noexcept;

    /** Takes the sample rate and resets the glide ramps to 50 ms. Not the audio thread. */
    void prepare (double sampleRate);

    /** Audio thread, once per block before render(). */
    void setBlockSettings (int lfo, int shape, bool bipolar, bool envelope, float effectiveRateHz) noexcept;

    /** Rewrites the traces' settings and counts a change when they differ from those last
        shown (or were never shown). Audio thread.
    */
    void publishDisplaySettings() noexcept;

    /** Renders numSamples of all eight LFOs into channels 0..7 of the buffer (which must hold
        at least 8 channels of numSamples) and updates the traces; then keeps each LFO's last
        sample and phase. Audio thread.
    */
    void render (juce::AudioBuffer<float>& modulationSources, int numSamples) noexcept;

    /** Restarts every LFO in envelope mode (a note was played). Audio thread. */
    void retriggerEnvelopes() noexcept;

    /** The last output of an LFO in the last block; any thread. */
    float getLastOutput (int lfo) const noexcept { return lastOutput[(size_t) lfo].load (std::memory_order_relaxed); }

    /** The phase of an LFO at the end of the last block, 0..1. Audio thread. */
    float getPhase (int lfo) const noexcept { return runtimes[(size_t) lfo].phase; }

    const LfoScopeTrace& getTrace (int lfo) const noexcept { return traces[(size_t) lfo]; }

private:
    struct LfoRuntime
    {
        bool bipolar = false;
        bool envelope = false;
        juce::Random random;
        double sampleRate = 0.0;
        float rate = 1.0f;
        int32_t shape = sine;
        float phase = 0.0f;
        float heldValue = 0.0f;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> glide;
    };

    struct PublishedSettings
    {
        int32_t shape = 0;
        bool bipolar = false;
        bool envelope = false;
        bool published = false;
    };

    void renderLfo (int lfo, float* channel, int numSamples) noexcept;
    template <int shape> void renderLfoShape (int lfo, float* channel, int numSamples) noexcept;
    void writeBucket (LfoScopeTrace& trace, int bucket, float phase, float value) noexcept;

    std::array<LfoRuntime, numLfos> runtimes;
    std::array<LfoScopeTrace, numLfos> traces;
    std::array<PublishedSettings, numLfos> published {};
    std::array<std::atomic<float>, numLfos> lastOutput {};
};
