#pragma once

#include <cstdint>

/*  White and pink noise from a 48-bit linear congruential generator. The pink output runs the
    white value through a six-pole filter and subtracts its running mean, so it carries no DC.
    Audio thread only.
*/
class NoiseGenerator
{
public:
    /** Seeds the generator (only the low 48 bits count). */
    void setSeed (uint64_t seed) noexcept { state = seed & stateMask; }

    /** One sample in -1..1 (white) or about -1..1 (pink). */
    void renderSample (float& out, bool pink) noexcept;

private:
    static constexpr uint64_t stateMask = (uint64_t (1) << 48) - 1;

    uint64_t state = 0;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f, b5 = 0.0f;
    float dc = 0.0f;
};
