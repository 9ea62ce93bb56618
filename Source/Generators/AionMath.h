#pragma once

#include "Generators/GeneratorHash.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

/*  The small pure functions shared by every stage of the AION table build: the integer
    hashes that make all of its randomness a function of the genome seed, lattice noise built
    on them, and the smooth steps and windows its formulas are written in. Everything works
    in single precision, as the table build does.
*/
namespace ORVANE::Generators::aion
{

inline constexpr float pi = 3.1415927f;
inline constexpr float twoPi = 6.2831855f;
inline constexpr uint32_t goldenStep = 0x9E3779B9u;
inline constexpr uint32_t secondStep = 0x85EBCA6Bu;

/** Lattice coordinates may be negative; they hash as their 32-bit two's complement. */
constexpr uint32_t word (int value) noexcept { return static_cast<uint32_t> (value); }

constexpr uint32_t hash1 (uint32_t i, uint32_t seed, uint32_t salt) noexcept
{
    return mix (mix (i + goldenStep) ^ seed ^ salt);
}

constexpr uint32_t hash2 (uint32_t i, uint32_t j, uint32_t seed, uint32_t salt) noexcept
{
    return mix (mix (i + goldenStep) ^ mix (j + secondStep) ^ seed ^ salt);
}

inline float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
inline float lerp (float a, float b, float t) noexcept { return a + (b - a) * t; }

/** The cubic smooth step of a value already limited to [0, 1]. */
inline float sm (float r) noexcept { return r * r * (3.0f - 2.0f * r); }

/** How far x has come along the span of length d starting at a, limited to [0, 1]. */
inline float ramp (float x, float a, float d) noexcept { return clamp01 ((x - a) / d); }

inline float smoothstepBetween (float a, float b, float x) noexcept
{
    return sm (clamp01 ((x - a) / std::max (b - a, 1.0e-6f)));
}

/** A sine value mapped to [0, 1]. */
inline float pos (float s) noexcept { return clamp01 (0.5f * s + 0.5f); }

inline float gauss (float x, float centre, float width) noexcept
{
    const auto d = (x - centre) / width;
    return std::exp (-(d * d));
}

/** A phase brought into [-pi, pi]. Far-away phases are first reduced in one exact step, so
    the loop runs at most once; a non-finite phase gives 0, where the loop would never end.
*/
inline float wrap (float phase) noexcept
{
    if (! std::isfinite (phase))
        return 0.0f;

    if (std::abs (phase) > 2.0f * twoPi)
        phase = std::remainder (phase, twoPi);

    while (phase > pi)
        phase -= twoPi;

    while (phase < -pi)
        phase += twoPi;

    return phase;
}

/** A lattice of values v (m, n) at integer points, read at (x, y) with smooth-step weights. */
template <typename Lattice>
float smoothLatticeRead (float x, float y, Lattice&& v) noexcept
{
    const auto xf = std::floor (x);
    const auto yf = std::floor (y);
    const auto xi = (int) xf;
    const auto yi = (int) yf;
    const auto sx = sm (x - xf);
    const auto sy = sm (y - yf);
    return lerp (lerp (v (xi, yi), v (xi + 1, yi), sx), lerp (v (xi, yi + 1), v (xi + 1, yi + 1), sx), sy);
}

/** Value noise over the integer lattice of hash2 (seed, salt). */
inline float latticeNoise (uint32_t seed, uint32_t salt, float x, float y) noexcept
{
    return smoothLatticeRead (x, y, [seed, salt] (int m, int n) { return signedUnit (hash2 (word (m), word (n), seed, salt)); });
}

/** One line of the hash2 lattice at column m, interpolated between rows n and n + 1. */
inline float latticeColumn (uint32_t seed, uint32_t salt, int m, int n, float smoothedFraction) noexcept
{
    return lerp (signedUnit (hash2 (word (m), word (n), seed, salt)),
                 signedUnit (hash2 (word (m), word (n + 1), seed, salt)),
                 smoothedFraction);
}

/** A lattice value of channel c, hashed differently from latticeNoise. */
inline float latticeValue (uint32_t seed, int x, int y, int c) noexcept
{
    return signedUnit (mix (seed ^ mix (word (x) + goldenStep) ^ mix (word (y) + secondStep)
                            ^ (word (c) * 0x1F123BB5u + 0xA53A9B7Bu)));
}

/** Value noise over the lattice of latticeValue for channel c. */
inline float valueNoise2D (uint32_t seed, float x, float y, int c) noexcept
{
    return smoothLatticeRead (x, y, [seed, c] (int m, int n) { return latticeValue (seed, m, n, c); });
}

/** The log-spaced field column (0 to 255) of partial k (1 to 1023). */
int logBin (int k) noexcept;

inline constexpr int frameSize = 2048;

/** Root mean square of a frame of frameSize samples. */
float frameRms (const float* frame) noexcept;

/** Largest absolute sample of a frame of frameSize samples. */
float framePeak (const float* frame) noexcept;

/** Peak over RMS of a frame of frameSize samples. */
float frameCrestFactor (const float* frame) noexcept;

} // namespace ORVANE::Generators::aion
