#pragma once

#include <array>
#include <cstdint>

namespace orvane::performance
{
/*  One immutable snapshot of what the performance page samples of the sound, published on the
    message thread and read by the render engine. Every value is already normalised by the
    page: the oscillator blocks' entries (entry 3 the cutoff position on a logarithmic 0..1
    scale over 20 Hz .. 20 kHz, entry 9 (voice count - 1) / 15), the output levels mapped from
    -72..0 dB to 0..1, the macros 0..1. Readers still clamp what they read.
*/
struct PerformanceVisualTelemetryFrame
{
    std::array<float, 24> oscillatorA {};
    std::array<float, 24> oscillatorB {};
    float outputRms = 0.0f;
    float outputPeak = 0.0f;
    std::array<float, 8> macros {};
    float pitchWheel = 0.5f; // last pitch-wheel position / 16383
    float modWheel = 0.0f;   // last controller 1 value / 127
    bool parallaxPresent = false;
    std::array<float, 12> parallaxValues {};
    bool fracturePresent = false;
    std::array<float, 9> fractureValues {}; // by word position; 0, 4 and 8 are read
    bool fractureActive = false;
    std::int32_t fractureEventCount = 0;
};
} // namespace orvane::performance
