#include "VoiceStageEnvelope.h"

#include <algorithm>
#include <cmath>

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
