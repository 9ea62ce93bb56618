#pragma once

#include <array>
#include <cstdint>

namespace orvane::performance
{
/** One event slice of the Fracture module's visual state, newest first. */
struct PerformanceFractureSlice
{
    float gate = 0.0f;          // 0..1
    float intensity = 0.0f;     // 0..1
    bool stutter = false;
    bool reverse = false;
};

/** The Fracture module's visual state as the frame carries it: values 0..1, flags and counts
    copied. In memory its float words 0, 4 and 8 are the progress, the gate and the spread.
*/
struct PerformanceFractureTelemetry
{
    float progress = 0.0f;
    bool stutterActive = false;     // the first flag
    bool reverseActive = false;
    bool sync = false;
    bool hostLocked = false;
    bool transportRunning = false;  // the fifth flag, the frame's gate while Fracture is present
    bool lastRejected = false;
    std::int32_t rateIndex = 0;
    float gate = 0.0f;
    std::int32_t sliceMs = 0;
    float quality = 0.0f;
    std::int32_t repeatCount = 1;
    float spread = 0.0f;
    float mix = 0.0f;
    std::int32_t eventCounter = 0;
    std::array<PerformanceFractureSlice, 16> slices {};
};

/*  One immutable snapshot of what the performance page samples of the sound, published on the
    message thread and read by the render engine. Every value is already normalised by the
    page: the oscillator blocks' entries (entry 3 the cutoff position on a logarithmic 0..1
    scale over 20 Hz .. 20 kHz, entry 9 (voice count - 1) / 15), the output levels mapped from
    -72..0 dB to 0..1, the macros 0..1. Readers still clamp what they read.
*/
struct PerformanceVisualTelemetryFrame
{
    enum PresentBits : std::uint32_t
    {
        voiceBlockA = 0x1,
        voiceBlockB = 0x2,
        macrosPresent = 0x4,
        controllersAndTransport = 0x8,
        parallaxState = 0x10,
        fractureState = 0x20,
        outputMeters = 0x40
    };

    static constexpr std::array<float, 24> defaultVoiceBlock() noexcept
    {
        std::array<float, 24> block {};
        block[2] = 20000.0f;
        block[3] = 1.0f;
        return block;
    }

    std::uint64_t sequence = 0;
    double timeMs = 0.0;
    std::uint32_t present = 0;
    std::array<float, 24> oscillatorA = defaultVoiceBlock();
    std::array<float, 24> oscillatorB = defaultVoiceBlock();
    std::array<float, 8> macros {};
    float pitchWheel = 0.5f;    // the 14-bit wheel / 16383
    float modWheel = 0.0f;      // controller 1 / 127
    float outputRms = 0.0f;
    float outputPeak = 0.0f;
    double tempo = 120.0;
    double transportValue = 0.0; // the processor's transport time in seconds, as it stored it
    bool parallaxPresent = false;
    std::array<float, 12> parallaxValues {}; // 0..1, values 4 and 9 (correlation, skew) -1..1
    bool fracturePresent = false;
    PerformanceFractureTelemetry fracture;
    float energyEstimate = 0.0f;
    float spreadEstimate = 0.0f;
    float mutationEstimate = 0.0f;
    float driveEstimate = 0.0f;
    bool gate = false;
};
} // namespace orvane::performance
