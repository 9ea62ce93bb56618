#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/*  The output meter of the master section: RMS with a 300 ms time constant, peaks held for
    two seconds and then falling, and a clip flag that stays set until the master panel or
    audio preparation clears it. Measured after the master level, on the audio thread.
*/
class OutputMeter
{
public:
    static constexpr float floorDecibels = -100.0f;

    /** Takes the sample rate and clears every accumulator, output and the clip flag. */
    void prepare (double sampleRate) noexcept;

    /** Measures one block (left and right; a mono buffer counts as both). Audio thread. */
    void process (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Returns the clip flag and clears it. Any thread. */
    bool takeClip() noexcept { return clipped.exchange (false); }
    bool hasClipped() const noexcept { return clipped.load(); }

    float getRmsDecibels (int channel) const noexcept { return rmsDecibels[(size_t) channel].load(); }
    float getPeakDecibels (int channel) const noexcept { return peakDecibels[(size_t) channel].load(); }

private:
    double sampleRate = 0.0;
    std::array<double, 2> meanSquare {};
    std::array<float, 2> peak {};
    std::array<double, 2> peakHoldSeconds {};
    // Silence until something is measured: a meter that has heard nothing reads the floor.
    std::array<std::atomic<float>, 2> rmsDecibels { floorDecibels, floorDecibels };
    std::array<std::atomic<float>, 2> peakDecibels { floorDecibels, floorDecibels };
    std::atomic<bool> clipped { false };
};
