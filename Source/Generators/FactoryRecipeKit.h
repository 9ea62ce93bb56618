#pragma once

#include "Generators/FactoryWavetables.h"
#include "Generators/Source_Oscillator.h"

#include <cmath>
#include <cstdint>
#include <vector>

/*  The shared vocabulary of the factory recipes. Everything is single precision and
    written in the order the recipes state it, so tables come out bit-identical on every
    build (the build forbids contraction into fused multiply-adds).
*/
namespace ORVANE::Generators::FactoryRecipeKit
{

static constexpr float pi = 3.1415927f;
static constexpr float frameIncrement = 1.0f / (float) factoryFrameSize;

/** One cycle per frame at the nominal 44100 Hz: 44100 / 2048. */
static constexpr float cycleHz = 21.533203125f;
static constexpr float sampleRate = 44100.0f;

/** sin of x turns. */
inline float sinTurns (float x) noexcept { return std::sin (x * 2.0f * pi); }

/** The band-limiting residual with the fixed increment of one sample. */
inline float residual (float x) noexcept { return polyBlepResidual (x, frameIncrement); }

inline float saw (float x) noexcept { return 2.0f * x - 1.0f - residual (x); }

inline float square (float x, float width) noexcept
{
    const auto level = x < width ? 1.0f : -1.0f;
    return level + residual (x) - residual (std::fmod (x - width + 1.0f, 1.0f));
}

inline float frac (float x) noexcept { return x - std::floor (x); }

inline float lerp (float a, float b, float w) noexcept { return a + (b - a) * w; }

inline float clampTo (float v, float lo, float hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }

/** 32-bit xorshift with a fixed seed; next() gives the low 31 bits scaled into [0, 1]. */
struct Xorshift
{
    uint32_t state;

    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state & 0x7FFFFFFFu) * 4.656613e-10f;
    }
};

/** Cookbook biquad at 44100 Hz in transposed direct form II, starting from rest. */
struct Biquad
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    /** Band-pass with a constant 0 dB peak; alpha = sin (w) / divisor. */
    static Biquad bandPass (float centreHz, float divisor) noexcept
    {
        const auto w = 2.0f * pi * centreHz / sampleRate;
        const auto alpha = std::sin (w) / divisor;
        const auto a0 = 1.0f + alpha;
        Biquad f;
        f.b0 = alpha / a0;
        f.b1 = 0.0f;
        f.b2 = -alpha / a0;
        f.a1 = -2.0f * std::cos (w) / a0;
        f.a2 = (1.0f - alpha) / a0;
        return f;
    }

    static Biquad allPass (float centreHz, float divisor) noexcept
    {
        const auto w = 2.0f * pi * centreHz / sampleRate;
        const auto alpha = std::sin (w) / divisor;
        const auto a0 = 1.0f + alpha;
        Biquad f;
        f.b0 = (1.0f - alpha) / a0;
        f.b1 = -2.0f * std::cos (w) / a0;
        f.b2 = 1.0f;
        f.a1 = f.b1;
        f.a2 = (1.0f - alpha) / a0;
        return f;
    }

    float process (float x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

/** Sines of fixed partial ratios for every sample of a frame, sample-major: entry
    i * ratios.size() + k is sin of ratios[k] * t turns. A recipe whose ratios stay the same
    across the table computes its sines once instead of once per frame; the values are the
    same, so the table is too.
*/
inline std::vector<float> tabulatePartialSines (const std::vector<float>& ratios)
{
    std::vector<float> sines ((size_t) factoryFrameSize * ratios.size());
    auto* out = sines.data();

    for (int i = 0; i < factoryFrameSize; ++i)
    {
        const auto t = (float) i * frameIncrement;

        for (auto ratio : ratios)
            *out++ = sinTurns (ratio * t);
    }

    return sines;
}

/** Sum of gains[k] * sines[k] in term order. */
inline float weightedPartialSum (const float* sines, const float* gains, size_t count) noexcept
{
    float sum = 0.0f;

    for (size_t k = 0; k < count; ++k)
        sum += gains[k] * sines[k];

    return sum;
}

/** The frame loop every creator shares: 64 frames at p = f / 63, each computed into a
    zeroed scratch frame by renderFrame (f, p, frame), conditioned and copied into place.
*/
template <typename RenderFrame>
void renderTable (std::vector<float>& samples, RenderFrame&& renderFrame)
{
    samples.assign ((size_t) factoryTableSize, 0.0f);
    alignas (32) float frame[factoryFrameSize];

    for (int f = 0; f < factoryFrameCount; ++f)
    {
        std::fill (std::begin (frame), std::end (frame), 0.0f);
        const auto p = (float) f / (float) (factoryFrameCount - 1);
        renderFrame (f, p, frame);
        conditionFactoryFrame (frame, factoryFrameSize);
        std::copy (std::begin (frame), std::end (frame), samples.begin() + (ptrdiff_t) f * factoryFrameSize);
    }
}

} // namespace ORVANE::Generators::FactoryRecipeKit
