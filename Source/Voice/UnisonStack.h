#pragma once

#include "UnisonSpread.h"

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

    const UnisonSettings& getSettings() const noexcept { return settings; }
    void markLayoutDirty() noexcept { layoutDirty = true; }
    bool isLayoutDirty() const noexcept { return layoutDirty; }
    const UnisonLayout& getLayout() const noexcept { return layout; }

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

    /** Each lane's frequency in Hz for the stack frequency f: interval, detune factor and,
        with Drifting, the drift step of every copy.
    */
    template <bool Drifting>
    void computeFrequencies (float frequency, float* out) noexcept
    {
        const float t = detuneBlend;
        const float* targets = drift.copyTargets[(size_t) drift.stepIndex].data();
        const float smoothing = drift.smoothing;
        const float ownShare = (1.0f - drift.globalShare) * 20.0f * settings.drift;
        const float commonCents = drift.globalShare * drift.value * 20.0f * settings.drift;

        for (int c = 0; c < laneCount; ++c)
        {
            const float fi = frequency * interval[(size_t) c];
            const float fCents = fi * centsRatio[(size_t) c];
            const float limit = 0.2f * fi;
            float offset = hzOffset[(size_t) c];
            offset = offset < limit ? offset : limit;
            offset = offset > -limit ? offset : -limit;
            float fHz = fi + offset;
            fHz = fHz > 0.01f ? fHz : 0.01f;
            float f = fi < 5.0f ? fCents : fHz + (fCents - fHz) * t;

            if constexpr (Drifting)
            {
                float& value = drift.copyValue[(size_t) c];
                value += (targets[c] - value) * smoothing;
                f *= centsToRatio (value * ownShare + commonCents + drift.copyOffsetCents[(size_t) c]);
            }

            out[c] = f;
        }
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
