#pragma once

#include <cstdint>

/** The band-limiting step correction (PolyBLEP) of a phase t in 0..1 advancing by dt per
    sample: a two-sample polynomial residual around the wrap, 0 elsewhere. Branch-free.
*/
inline float polyBlep (float t, float dt) noexcept
{
    const float x1 = t / dt;
    const float before = 2.0f * x1 - x1 * x1 - 1.0f;
    const float x2 = (t - 1.0f) / dt;
    const float after = x2 * x2 + 2.0f * x2 + 1.0f;
    return t < dt ? before : (t > 1.0f - dt ? after : 0.0f);
}

/** The band-limiting ramp correction (PolyBLAMP) for a corner of the waveform at the wrap. */
inline float polyBlamp (float t, float dt) noexcept
{
    const float x1 = t / dt - 1.0f;
    const float before = -x1 * x1 * x1 / 3.0f;
    const float x2 = (t - 1.0f) / dt + 1.0f;
    const float after = x2 * x2 * x2 / 3.0f;
    return t < dt ? before : (t > 1.0f - dt ? after : 0.0f);
}

/*  One band-limited oscillator: saw, pulse, sine or triangle, corrected at its
    discontinuities with PolyBLEP and at its corners with PolyBLAMP. The voice's sub
    oscillator. Audio thread only.
*/
class PolyBlepOscillator
{
public:
    enum Waveform : int { saw = 0, pulse = 1, sine = 2, triangle = 3 };

    /** Any value other than the four waveforms is silent. */
    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }
    int getWaveform() const noexcept { return waveform; }

    /** Writes one sample and advances the phase. frequency in Hz (negative runs the phase
        backwards without wrapping), pulse width 0..1 (not limited), phase offset in cycles.
    */
    void renderSample (float frequency, float pulseWidth, float phaseOffset, float& out, double sampleRate) noexcept;

    /** numSamples samples at per-sample frequencies (Hz), with a fixed pulse width and no phase
        offset, as the voice's sub oscillator plays. The waveform picks the loop once.
    */
    void render (const float* frequency, float pulseWidth, float* out, int numSamples, double sampleRate) noexcept;

    /** Moves the phase on as render() would, without working out the samples (for a sub
        oscillator that is not heard).
    */
    void advance (const float* frequency, int numSamples, double sampleRate) noexcept;

    /** The same at one frequency for every sample. */
    void advance (float frequency, int numSamples, double sampleRate) noexcept;

    float getPhase() const noexcept { return phase; }
    void setPhase (float newPhase) noexcept { phase = newPhase; }
    bool hasWrapped() const noexcept { return wrapped; }

private:
    template <int Waveform>
    static float valueOf (float p, float h, float pulseWidth) noexcept;

    template <int Waveform>
    float step (float frequency, float pulseWidth, float phaseOffset, double sampleRate) noexcept;

    void movePhase (float dt) noexcept;

    bool wrapped = false;
    float phase = 0.0f;
    int waveform = saw;
};
