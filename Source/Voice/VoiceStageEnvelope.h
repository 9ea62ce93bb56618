#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

/*  The delay-attack-hold-decay-sustain-release envelope of a voice.

    Decay and release are exponential on the linear level and reach about 0.67 % of their
    distance (e^-5) after one stage time; only the attack is curved, and the curve shapes the
    value handed out, not the level, so a release started during a curved attack continues
    from the linear level. A decay or release ends within settleDistance of its target, or
    where a step no longer moves the level (in float, a long decay otherwise stalls a little
    short of its sustain). Everything rate-dependent is derived once per parameter update in
    prepareParameters(), so the per-sample path is multiplications, comparisons and, during a
    curved attack, one power.

    Audio thread only. The voice fills the inactive parameter block, prepares it and swaps it
    in; getNextSample() reads the active block once per call.
*/
class VoiceStageEnvelope
{
public:
    enum State : int
    {
        idle = 0,
        delay = 1,
        attack = 2,
        hold = 3,
        decay = 4,
        sustain = 5,
        release = 6
    };

    /** The seven values the voice sets (times in seconds, sustain 0..1, curve -1..1) and the
        six that prepareParameters() derives from them.
    */
    struct Parameters
    {
        float delay = 0.0f;
        float attack = 0.01f;
        float hold = 0.0f;
        float decay = 0.1f;
        float sustain = 1.0f;
        float release = 0.1f;
        float curve = 0.0f;

        int64_t delaySamples = 0;
        int64_t holdSamples = 0;
        float attackIncrement = 0.0f;
        float curvePower = 1.0f;
        float decayCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;
    };

    static constexpr double defaultSampleRate = 44100.0;

    /** A decay or release this close to its target has arrived. */
    static constexpr float settleDistance = 0.00001f;

    VoiceStageEnvelope() noexcept;

    //==============================================================================
    /** Sets the rate (Hz) the envelope is clocked at and returns it to idle with level 0 and
        both counters 0; a rate not above 0 (or not finite) becomes 44100. The derived values of
        the parameter blocks follow at the next prepareParameters().
    */
    void setSampleRate (double newSampleRate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    /** Clamps the seven set values of a block in place and derives the other six for this
        envelope's sample rate. Non-finite values are treated as their lower bound (curve 0).
    */
    void prepareParameters (Parameters& block) const noexcept;

    /** The block the voice writes; it is not read until activateInactiveParameters(). */
    Parameters& getInactiveParameters() noexcept { return parameterBlocks[1 - activeIndex]; }

    /** Prepares the inactive block and makes it the one getNextSample() reads. */
    void activateInactiveParameters() noexcept;

    const Parameters& getActiveParameters() const noexcept { return parameterBlocks[activeIndex]; }

    //==============================================================================
    /** Restarts from level 0 in the delay stage, whatever the envelope was doing. */
    void noteOn() noexcept;

    /** Enters the release from any stage but idle. */
    void noteOff() noexcept;

    /** Returns to idle with level 0 and both counters 0. */
    void reset() noexcept;

    /** Advances one sample and returns the value, 0..1. */
    float getNextSample() noexcept;

    /** Advances numSamples samples as that many getNextSample() calls would, writing their
        values into out (or dropping them when out is null). Idle, sustain, delay and hold take
        no per-sample work, and an attack raises its curve only for values written.
    */
    void advance (float* out, int numSamples) noexcept;

    /** True while the envelope is idle or in its decay, sustain or release: the stages
        advanceSettlingTogether() takes.
    */
    bool isSettling() const noexcept { return state == idle || state >= decay; }

    /** Advances up to four settling envelopes (see isSettling()) by numSamples samples each,
        exactly as that many getNextSample() calls on each would. The values of the first go
        to firstValues unless it is null. The exponential steps of the envelopes do not depend
        on each other, so they run side by side instead of one envelope after another.
    */
    static void advanceSettlingTogether (VoiceStageEnvelope* const* envelopes, int count, float* firstValues,
                                         int numSamples) noexcept;

    //==============================================================================
    State getState() const noexcept { return state; }
    bool isIdle() const noexcept { return state == idle; }

    /** The linear level, 0..1, as last computed. */
    float getLevel() const noexcept { return level; }

    /** The current value without advancing: the level clamped to 0..1, raised to the active
        block's curve power while in the attack. What modulation and displays read.
    */
    float getCurrentValue() const noexcept;

    /** Calls of getNextSample() since the last note-on; any thread may read it. */
    int64_t getSampleCounter() const noexcept { return sampleCounter.load (std::memory_order_relaxed); }

private:
    double sampleRate = defaultSampleRate;
    State state = idle;
    float level = 0.0f;
    int64_t stageCounter = 0;
    std::atomic<int64_t> sampleCounter { 0 };

    Parameters parameterBlocks[2];
    int activeIndex = 0;
};

//==============================================================================
inline void VoiceStageEnvelope::advance (float* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (state == idle || state == sustain)
    {
        // Idle returns 0; sustain holds the level at the sustain value, which the per-sample
        // path would clamp to 0..1 (non-finite giving 0).
        float value = 0.0f;

        if (state == sustain)
        {
            level = parameterBlocks[activeIndex].sustain;
            value = level >= 0.0f && std::isfinite (level) ? std::min (level, 1.0f) : 0.0f;
        }

        sampleCounter.store (sampleCounter.load (std::memory_order_relaxed) + numSamples, std::memory_order_relaxed);

        if (out != nullptr)
            std::fill_n (out, numSamples, value);

        return;
    }

    if (state == decay || state == release)
    {
        // The two exponential stages in a tight loop: the same steps getNextSample() takes, up
        // to the sample at which the stage settles; the rest of the block then runs on.
        const auto& p = parameterBlocks[activeIndex];
        const bool decaying = state == decay;
        int i = 0;

        while (i < numSamples)
        {
            bool settled;
            const float previous = level;

            if (decaying)
            {
                level = (level - p.sustain) * p.decayCoefficient + p.sustain;
                settled = std::abs (level - p.sustain) < settleDistance || level == previous;
                level = settled ? p.sustain : level;
            }
            else
            {
                level *= p.releaseCoefficient;
                settled = level < settleDistance || level == previous;
                level = settled ? 0.0f : level;
            }

            if (out != nullptr)
                out[i] = level >= 0.0f && std::isfinite (level) ? std::min (level, 1.0f) : 0.0f;

            ++i;

            if (settled)
            {
                state = decaying ? sustain : idle;
                break;
            }
        }

        sampleCounter.store (sampleCounter.load (std::memory_order_relaxed) + i, std::memory_order_relaxed);
        advance (out != nullptr ? out + i : nullptr, numSamples - i);
        return;
    }

    if (state == delay || state == hold)
    {
        // The counted stages: the value is constant (0 in the delay, 1 in the hold), so the
        // counter jumps to the sample at which the stage ends, or to the end of the block.
        const auto& p = parameterBlocks[activeIndex];
        const bool delaying = state == delay;
        const auto stageEnd = delaying ? p.delaySamples : p.holdSamples;
        const auto taken = (int) std::min ((int64_t) numSamples, std::max ((int64_t) 1, stageEnd - stageCounter));
        stageCounter += taken;
        level = delaying ? 0.0f : 1.0f;

        if (stageCounter >= stageEnd)
            state = delaying ? attack : decay;

        sampleCounter.store (sampleCounter.load (std::memory_order_relaxed) + taken, std::memory_order_relaxed);

        if (out != nullptr)
            std::fill_n (out, taken, level);

        advance (out != nullptr ? out + taken : nullptr, numSamples - taken);
        return;
    }

    if (state == attack)
    {
        // The level rises by the same additions getNextSample() makes; the curve is raised only
        // where a value is stored.
        const auto& p = parameterBlocks[activeIndex];
        const auto increment = p.attackIncrement;
        int i = 0;
        bool peaked = false;

        if (out == nullptr)
        {
            while (i < numSamples && ! peaked)
            {
                level += increment;
                peaked = level >= 1.0f;
                ++i;
            }
        }
        else
        {
            while (i < numSamples && ! peaked)
            {
                level += increment;
                peaked = level >= 1.0f;
                float value = std::clamp (peaked ? 1.0f : level, 0.0f, 1.0f);

                if (p.curvePower != 1.0f)
                    value = std::pow (value, p.curvePower);

                out[i++] = value >= 0.0f && std::isfinite (value) ? std::min (value, 1.0f) : 0.0f;
            }
        }

        if (peaked)
        {
            level = 1.0f;
            stageCounter = 0;
            state = hold;
        }

        sampleCounter.store (sampleCounter.load (std::memory_order_relaxed) + i, std::memory_order_relaxed);
        advance (out != nullptr ? out + i : nullptr, numSamples - i);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float value = getNextSample();

        if (out != nullptr)
            out[i] = value;
    }
}

inline float VoiceStageEnvelope::getNextSample() noexcept
{
    // Only this thread writes the counter, so a relaxed load and store suffice; readers on other
    // threads still never see a torn value.
    sampleCounter.store (sampleCounter.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    const auto& p = parameterBlocks[activeIndex];
    float value = 0.0f;

    switch (state)
    {
        case idle:
            return 0.0f;

        case delay:
            ++stageCounter;
            level = 0.0f;

            if (stageCounter >= p.delaySamples)
                state = attack;

            break;

        case attack:
            level += p.attackIncrement;

            if (level >= 1.0f)
            {
                level = 1.0f;
                stageCounter = 0;
                state = hold;
            }

            value = std::clamp (level, 0.0f, 1.0f);

            if (p.curvePower != 1.0f)
                value = std::pow (value, p.curvePower);

            break;

        case hold:
            ++stageCounter;
            level = 1.0f;

            if (stageCounter >= p.holdSamples)
                state = decay;

            value = 1.0f;
            break;

        case decay:
        {
            const float previous = level;
            level = (level - p.sustain) * p.decayCoefficient + p.sustain;

            // Near the sustain a step can round back to the level it started from, and the
            // decay would then stall short of the sustain for good: that is its end too.
            if (std::abs (level - p.sustain) < settleDistance || level == previous)
            {
                level = p.sustain;
                state = sustain;
            }

            value = level;
            break;
        }

        case sustain:
            level = p.sustain;
            value = level;
            break;

        case release:
        {
            const float previous = level;
            level *= p.releaseCoefficient;

            if (level < settleDistance || level == previous)
            {
                level = 0.0f;
                state = idle;
            }

            value = level;
            break;
        }

        default:
            level = 0.0f;
            break;
    }

    if (! (value >= 0.0f) || ! std::isfinite (value))
        return 0.0f;

    return std::min (value, 1.0f);
}
