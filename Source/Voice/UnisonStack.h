#pragma once

#include "UnisonSpread.h"
#include "VoiceSimd.h"

#include <array>
#include <cstdint>
#include <random>

/*  What every oscillator stack (the virtual-analogue stack and the table sources) shares: the
    unison settings, the copy layout, the per-copy pitch factor and analog drift.

    The hot path works on copies held in contiguous 16-lane arrays ("lanes"), processed in
    groups of laneWidth with no branch per copy, so the compiler vectorises the loops. Lanes
    past the copy count (up to the next multiple of laneWidth) carry silent copies: gain 0,
    no detune. Everything that only changes with the settings is computed in prepareBlock(),
    never per sample.

    Drift: every copy follows white random targets through a one-pole low-pass, partly in
    common with the whole stack, around a fixed per-copy offset. The targets are drawn 32 at a
    time per copy from the copy's own xorshift32 stream. Since every copy steps through its
    targets in lock-step with the stack, one step index serves the stack and all copies.

    Audio thread only, apart from construction.
*/
class UnisonStack
{
public:
    static constexpr int laneWidth = 4;
    static constexpr int driftSteps = 32;

    /** Voices 1, every other setting 0, layout dirty, engine seeded from the clock. */
    UnisonStack();

    //==============================================================================
    /** Takes the oscillator's unison settings (the voice writes them once per sub-block) and
        marks the layout for rebuilding.
    */
    void setSettings (const UnisonSettings& newSettings) noexcept
    {
        settings = newSettings;
        layoutDirty = true;
    }

    /** Takes blend, phase randomness and drift (clamped to 0..1) and the mode unchanged, and
        marks the layout for rebuilding.
    */
    void setUnisonCharacter (float blend, float phaseRandom, float drift, int mode) noexcept;

    const UnisonLayout& getLayout() const noexcept { return layout; }

    /** Takes the layouts that draw nothing from the engine from `memo` (shared with other
        stacks, outliving this one) instead of building them itself; nullptr: builds them all.
        Not while rendering.
    */
    void useLayoutMemo (UnisonLayoutMemo* memo) noexcept { layoutMemo = memo; }

    /** The per-note reset: reseeds the drift streams and, with phase randomness on, the
        layout engine, rebuilds the layout when it is dirty, and writes each copy's start phase
        in cycles (the fractional part of its layout start phase) into startPhases[0..count-1].
        Returns the copy count.
    */
    int reseed (uint32_t seed, float* startPhases) noexcept;

    //==============================================================================
    /** Rebuilds the layout when it is marked dirty and its inputs changed (or the mode draws
        a fresh random layout at every rebuild), and refreshes the per-copy constants.
        Called once per rendered block, before the per-sample work.
    */
    void prepareBlock (double sampleRate) noexcept;

    int getCount() const noexcept { return layout.count; }
    int getLaneCount() const noexcept { return laneCount; }
    bool isDrifting() const noexcept { return drifting; }

    //==============================================================================
    /** Per-sample drift, stack part: call before computeFrequencies<true>. */
    void beginDriftSample() noexcept
    {
        if (drift.stepIndex >= driftSteps)
            refillDriftTargets();

        drift.value += (drift.targets[(size_t) drift.stepIndex] - drift.value) * drift.smoothing;
    }

    /** Per-sample drift, closing step: call after computeFrequencies<true>. */
    void endDriftSample() noexcept
    {
        if (++drift.stepIndex >= driftSteps)
            refillDriftTargets();
    }

    /** Opens a stretch of up to maxLength (1..driftSteps) samples over which the drawn
        targets hold, drawing new ones first when they are used up; returns its length. For
        sample loops that step the copies themselves: getFrequencyLanes() then gives the
        targets of the stretch's first sample, those of sample k following at a stride of
        maxUnisonVoices. Every sample of the stretch is a beginDriftSample() .. endDriftSample()
        pair: call stepCommonDrift() and closeDriftStretch() for them.
    */
    int openDriftStretch (int maxLength) noexcept
    {
        if (drift.stepIndex >= driftSteps)
            refillDriftTargets();

        const int left = driftSteps - (drift.stepIndex & (driftSteps - 1));
        return maxLength < left ? (maxLength > 1 ? maxLength : 1) : left;
    }

    /** Steps the stack-wide drift through `length` samples of the open stretch, writing the
        common cents every copy shares at each into commonCents.

        The step v + (t - v) s is taken as v (1 - s) + t s (1 - s is exact: s is 1 - e with e
        in 0.5..1), and four steps at a time from the value before them, so that the recursion
        through a stretch is one multiply and one add per four samples rather than a
        subtract, multiply and add per sample; every value stays within a few roundings of the
        one-step form's.
    */
    void stepCommonDrift (int length, float* commonCents) noexcept
    {
        const float* targets = drift.targets.data() + (drift.stepIndex & (driftSteps - 1));
        const float s = drift.smoothing, keep = 1.0f - s;
        const float keep2 = keep * keep, keep3 = keep2 * keep, keep4 = keep2 * keep2;
        const float scale = drift.globalShare * 20.0f * settings.drift;
        float value = drift.value;
        int k = 0;

        for (; k + 4 <= length; k += 4)
        {
            const float b1 = targets[k] * s;
            const float b2 = b1 * keep + targets[k + 1] * s;
            const float b3 = b2 * keep + targets[k + 2] * s;
            const float b4 = b3 * keep + targets[k + 3] * s;
            commonCents[k] = (value * keep + b1) * scale;
            commonCents[k + 1] = (value * keep2 + b2) * scale;
            commonCents[k + 2] = (value * keep3 + b3) * scale;
            value = value * keep4 + b4;
            commonCents[k + 3] = value * scale;
        }

        for (; k < length; ++k)
        {
            value = value * keep + targets[k] * s;
            commonCents[k] = value * scale;
        }

        drift.value = value;
    }

    /** Closes a stretch of `length` samples (as many endDriftSample() calls). */
    void closeDriftStretch (int length) noexcept
    {
        drift.stepIndex += length;

        if (drift.stepIndex >= driftSteps)
            refillDriftTargets();
    }

    /** Each lane's frequency in Hz for the stack frequency f: interval, detune factor and,
        with Drifting, the drift step of every copy. `out` is 16-byte aligned.
    */
    template <bool Drifting>
    void computeFrequencies (float frequency, float* out) noexcept
    {
        using namespace voicesimd;
        const Float4 f = broadcast (frequency);
        const Float4 blend = broadcast (detuneBlend);
        const Float4 five = broadcast (5.0f), fifth = broadcast (0.2f), lowest = broadcast (0.01f);
        const Float4 smoothing = broadcast (drift.smoothing);
        const Float4 ownShare = broadcast ((1.0f - drift.globalShare) * 20.0f * settings.drift);
        const Float4 commonCents = broadcast (drift.globalShare * drift.value * 20.0f * settings.drift);
        const float* targets = drift.copyTargets[(size_t) drift.stepIndex].data();

        for (int c = 0; c < laneCount; c += laneWidth)
        {
            const Float4 fi = f * load (interval.data() + c);
            const Float4 fCents = fi * load (centsRatio.data() + c);
            const Float4 limit = fi * fifth;
            const Float4 offset = maxOf (minOf (load (hzOffset.data() + c), limit), -limit);
            const Float4 fHz = maxOf (fi + offset, lowest);
            Float4 result = select (fi < five, fCents, fHz + (fCents - fHz) * blend);

            if constexpr (Drifting)
            {
                Float4 value = load (drift.copyValue.data() + c);
                value = value + (load (targets + c) - value) * smoothing;
                store (drift.copyValue.data() + c, value);
                result = result * centsRatioNear (value * ownShare + commonCents + load (drift.copyOffsetCents.data() + c));
            }

            store (out + c, result);
        }
    }

    /** Everything a lane's frequency is made of for the current sample (after
        beginDriftSample), for sample loops that work the frequencies out lane group by lane
        group as computeFrequencies does: f x interval, the cents factor or the Hz offset
        blended by detuneBlend, then with drift each copy's value stepped towards its target
        and the cents it gives.
    */
    struct FrequencyLanes
    {
        const float* interval;
        const float* centsRatio;
        const float* hzOffset;
        float detuneBlend;
        float* driftValue;
        const float* driftTargets;
        const float* driftOffsetCents;
        float smoothing;
        float ownShare;
        float commonCents;
    };

    FrequencyLanes getFrequencyLanes() noexcept
    {
        return { interval.data(), centsRatio.data(), hzOffset.data(), detuneBlend, drift.copyValue.data(),
                 drift.copyTargets[(size_t) (drift.stepIndex & (driftSteps - 1))].data(), drift.copyOffsetCents.data(),
                 drift.smoothing, (1.0f - drift.globalShare) * 20.0f * settings.drift,
                 drift.globalShare * drift.value * 20.0f * settings.drift };
    }

    /** How far the drift can move before its targets are drawn again (which may also change
        its smoothing): the samples left until then, the smoothing, the common value and the
        cents one unit of it is worth. Every target lies in -1..1, so each sample moves a value
        v by at most smoothing (1 + max (1, |v|)).
    */
    struct DriftReach
    {
        int samples;
        float smoothing;
        float commonValue;
        float commonCentsPerUnit;
    };

    DriftReach getDriftReach() const noexcept
    {
        return { drift.stepIndex < driftSteps ? driftSteps - drift.stepIndex : 0, drift.smoothing, drift.value,
                 drift.globalShare * 20.0f * settings.drift };
    }

    //==============================================================================
    /** Per-lane output gains: layout gain times pan, 0 on silent lanes. */
    alignas (64) std::array<float, maxUnisonVoices> gainLeft {};
    alignas (64) std::array<float, maxUnisonVoices> gainRight {};

private:
    bool updateDetunePow() noexcept;
    void rebuildLayout() noexcept;
    void refreshLaneConstants() noexcept;
    void refillDriftTargets() noexcept;

    UnisonSettings settings;
    UnisonSettings builtSettings;
    UnisonLayout layout;
    UnisonLayoutMemo* layoutMemo = nullptr;
    std::mt19937 engine;
    bool layoutDirty = true;
    bool layoutEverBuilt = false;
    bool drifting = false;
    int laneCount = laneWidth;
    double sampleRate = 0.0;

    float cachedDetune = -1.0f;
    float detunePow = 1.0f;
    int constantsMode = -1;
    float detuneBlend = 0.0f;

    alignas (64) std::array<float, maxUnisonVoices> interval {};
    alignas (64) std::array<float, maxUnisonVoices> centsRatio {};
    alignas (64) std::array<float, maxUnisonVoices> hzOffset {};

    struct DriftState
    {
        uint32_t rng = 1;
        float value = 0.0f;
        std::array<float, driftSteps> targets {};
        int stepIndex = driftSteps;
        float smoothing = 0.0f;
        float globalShare = 0.0f;
        float lastDrift = 0.0f;
        double lastSampleRate = 0.0;

        alignas (64) std::array<uint32_t, maxUnisonVoices> copyRng {};
        alignas (64) std::array<float, maxUnisonVoices> copyValue {};
        alignas (64) std::array<float, maxUnisonVoices> copyOffsetCents {};
        alignas (64) std::array<std::array<float, maxUnisonVoices>, driftSteps> copyTargets {};
    } drift;
};
