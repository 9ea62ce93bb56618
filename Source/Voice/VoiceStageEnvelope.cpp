#include "VoiceStageEnvelope.h"

#include "VoiceSimd.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float minimumStageSeconds = 0.0001f;

// Stage lengths beyond this many samples (millions of years) only guard the float-to-integer
// conversion.
constexpr float maximumStageSamples = 4.0e18f;

float atLeast (float value, float lowest) noexcept
{
    return std::isfinite (value) ? std::max (value, lowest) : lowest;
}

int64_t stageSamples (float rate, float seconds) noexcept
{
    const auto samples = std::floor (rate * seconds + 0.5f);
    return (int64_t) std::clamp (samples, 0.0f, maximumStageSamples);
}

float stageCoefficient (float seconds, double rate) noexcept
{
    if (! (seconds > 0.0f) || ! (rate > 0.0))
        return 0.0f;

    // After one stage time the remaining distance is e^-5 of what it was.
    return (float) std::exp (-5.0 / std::max (1.0, (double) seconds * rate));
}
} // namespace

VoiceStageEnvelope::VoiceStageEnvelope() noexcept
{
    prepareParameters (parameterBlocks[0]);
    parameterBlocks[1] = parameterBlocks[0];
}

void VoiceStageEnvelope::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : defaultSampleRate;
    reset();
}

void VoiceStageEnvelope::prepareParameters (Parameters& block) const noexcept
{
    block.delay = atLeast (block.delay, 0.0f);
    block.attack = atLeast (block.attack, minimumStageSeconds);
    block.hold = atLeast (block.hold, 0.0f);
    block.decay = atLeast (block.decay, minimumStageSeconds);
    block.sustain = std::isfinite (block.sustain) ? std::clamp (block.sustain, 0.0f, 1.0f) : 0.0f;
    block.release = atLeast (block.release, minimumStageSeconds);
    block.curve = std::isfinite (block.curve) ? block.curve : 0.0f;

    const auto rate = (float) sampleRate;
    block.delaySamples = stageSamples (rate, block.delay);
    block.holdSamples = stageSamples (rate, block.hold);
    block.attackIncrement = 1.0f / (rate * block.attack);
    block.curvePower = std::pow (10.0f, -std::clamp (block.curve, -1.0f, 1.0f));
    block.decayCoefficient = stageCoefficient (block.decay, sampleRate);
    block.releaseCoefficient = stageCoefficient (block.release, sampleRate);
}

void VoiceStageEnvelope::activateInactiveParameters() noexcept
{
    const auto inactive = 1 - activeIndex;
    prepareParameters (parameterBlocks[inactive]);
    activeIndex = inactive;
}

void VoiceStageEnvelope::noteOn() noexcept
{
    stageCounter = 0;
    level = 0.0f;
    sampleCounter.store (0, std::memory_order_relaxed);
    state = delay;
}

void VoiceStageEnvelope::noteOff() noexcept
{
    if (state != idle)
        state = release;
}

void VoiceStageEnvelope::reset() noexcept
{
    state = idle;
    level = 0.0f;
    stageCounter = 0;
    sampleCounter.store (0, std::memory_order_relaxed);
}

float VoiceStageEnvelope::getCurrentValue() const noexcept
{
    const auto clamped = std::clamp (level, 0.0f, 1.0f);

    if (state == attack)
    {
        const auto power = getActiveParameters().curvePower;
        return power == 1.0f ? clamped : std::pow (clamped, power);
    }

    return clamped;
}

void VoiceStageEnvelope::advanceSettlingTogether (VoiceStageEnvelope* const* envelopes, int count, float* firstValues,
                                                  int numSamples) noexcept
{
    using namespace voicesimd;
    constexpr int lanes = 4;
    count = std::clamp (count, 0, lanes);

    if (count == 0 || numSamples <= 0)
        return;

    // The value rule of getNextSample(): NaN and negative give 0, above 1 gives 1.
    const auto valueOf = [] (float x) { return x >= 0.0f && std::isfinite (x) ? std::min (x, 1.0f) : 0.0f; };

    // Envelopes that only hold (sustain or idle) take no steps at all.
    if (std::all_of (envelopes, envelopes + count, [] (const VoiceStageEnvelope* e) { return e->state == sustain || e->state == idle; }))
    {
        for (int k = 0; k < count; ++k)
        {
            auto& e = *envelopes[k];
            e.sampleCounter.store (e.sampleCounter.load (std::memory_order_relaxed) + numSamples, std::memory_order_relaxed);

            if (e.state == sustain)
                e.level = e.getActiveParameters().sustain;
        }

        if (firstValues != nullptr)
            std::fill_n (firstValues, numSamples, envelopes[0]->state == sustain ? valueOf (envelopes[0]->level) : 0.0f);

        return;
    }

    // Every settling stage is one step level = (level - target) * coefficient + target: the
    // release aims at 0 (where the step is exactly level * coefficient), sustain and idle sit
    // on their target with coefficient 0. A lane that has settled stays on its target, so the
    // lanes never leave the loop. Only the decay measures its settling distance both ways.
    alignas (16) float levels[lanes] {}, targets[lanes] {}, coefficients[lanes] {}, lowerSpans[lanes] {};

    for (int k = 0; k < count; ++k)
    {
        const auto& e = *envelopes[k];
        const auto& p = e.getActiveParameters();
        lowerSpans[k] = settleDistance;

        if (e.state == decay)
        {
            levels[k] = e.level;
            targets[k] = p.sustain;
            coefficients[k] = p.decayCoefficient;
        }
        else if (e.state == release)
        {
            levels[k] = e.level;
            coefficients[k] = p.releaseCoefficient;
            lowerSpans[k] = std::numeric_limits<float>::infinity();
        }
        else if (e.state == sustain)
        {
            levels[k] = targets[k] = p.sustain;
        }
    }

    auto level = load (levels);
    const auto target = load (targets);
    const auto coefficient = load (coefficients);
    const auto lowerSpan = load (lowerSpans);
    const auto distance = broadcast (settleDistance);

    constexpr int allLanes = (1 << lanes) - 1;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto next = (level - target) * coefficient + target;
        const auto offset = next - target;
        const auto unmoved = (next <= level) & (next >= level);
        const auto settled = ((offset < distance) & (-offset < lowerSpan)) | unmoved;
        level = select (settled, target, next);

        if (firstValues != nullptr)
            firstValues[i] = valueOf (firstLane (level));

        // Once every lane sits on its target, the rest of the block holds.
        if (anyLane (settled) == allLanes)
        {
            if (firstValues != nullptr)
                std::fill (firstValues + i + 1, firstValues + numSamples, firstValues[i]);

            break;
        }
    }

    store (levels, level);

    for (int k = 0; k < count; ++k)
    {
        auto& e = *envelopes[k];
        e.sampleCounter.store (e.sampleCounter.load (std::memory_order_relaxed) + numSamples, std::memory_order_relaxed);

        if (e.state == idle)
            continue;

        e.level = levels[k];

        // A lane on its target took the settling step: decay becomes sustain, release idle.
        if (levels[k] == targets[k])
            e.state = e.state == decay ? sustain : (e.state == release ? idle : e.state);
    }
}
