#pragma once

#include "NoiseGenerator.h"

/*  "Delta", the voice's third oscillator: a feedback phase-modulation oscillator whose output
    the voice routes into the phase of the two main oscillators and, at its own level, into
    the mix. Its feedback uses the mean of its last two outputs through a rational tanh, and
    its two noise waveforms are sample-and-hold noise whose hold time grows with the feedback
    up to 50 ms. Audio thread only, apart from prepare().
*/
class DeltaModulator
{
public:
    enum Waveform : int { sine = 0, triangle = 1, saw = 2, square = 3, whiteNoise = 4, pinkNoise = 5 };

    /** Sets the rate (44100 Hz when not above 1) and clears the running state. */
    void prepare (double sampleRate) noexcept;

    /** Chooses the waveform 0..5 (others are silent). Switching to or from the triangle clears
        its integrator, so the new wave starts clean.
    */
    void setWaveform (int newWaveform) noexcept;
    int getWaveform() const noexcept { return waveform; }

    /** Seeds the noise waveforms' generator. */
    void setNoiseSeed (uint64_t seed) noexcept { noise.setSeed (seed); }

    //==============================================================================
    /** One sample. frequency in Hz (limited to just below half the rate), feedback 0..1
        (clamped), phase modulation in cycles (clamped to -100..100).
    */
    float renderSample (float frequency, float feedback, float phaseModulation) noexcept;

    /** numSamples samples with no phase modulation: frequency and feedback per sample. */
    void render (const float* frequency, const float* feedback, float* out, int numSamples) noexcept;

    /** Clears the phase and the running state (oscillator sync); the noise stream goes on. */
    void restart() noexcept;

    float getPhase() const noexcept { return phase; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** tanh (x) by a rational approximation, accurate within the unit range the feedback uses. */
    static float rationalTanh (float x) noexcept
    {
        const float x2 = x * x;
        const float x4 = x2 * x2;
        const float x6 = x4 * x2;
        return x * (x6 + 378.0f * x4 + 17325.0f * x2 + 135135.0f)
               / (28.0f * x6 + 3150.0f * x4 + 62370.0f * x2 + 135135.0f);
    }

private:
    static constexpr int silent = -1;

    template <int Waveform>
    float step (float frequency, float feedback, float phaseModulation) noexcept;

    template <typename Fn>
    void dispatch (Fn&& fn);

    double sampleRate = 44100.0;
    float phase = 0.0f;
    float lastOutput = 0.0f;
    float previousOutput = 0.0f;
    float triangleState = 0.0f;
    float heldValue = 0.0f;
    int holdCountdown = 0;
    int waveform = sine;
    NoiseGenerator noise;
};
