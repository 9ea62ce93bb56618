#pragma once

#include "UnisonStack.h"

#include <array>
#include <cstdint>

/*  The "Virtual Analog" source of an oscillator slot: up to 16 PolyBLEP copies spread by the
    unison layout, detune factor and analog drift of its UnisonStack.

    The copies live in 16-lane arrays and one block of samples is rendered per call: settings
    that hold for the block (waveform, drift on or off) select the compiled loop once, so the
    per-sample loop holds no branch on them, and the loop over copies vectorises.

    Audio thread only, apart from construction.
*/
class UnisonVaOscillator
{
public:
    UnisonVaOscillator() = default;

    //==============================================================================
    /** Waveform of every copy: 0 saw, 1 pulse, 2 sine, 3 triangle, anything else silent.
        The voice writes it before each sub-block.
    */
    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }
    int getWaveform() const noexcept { return waveform; }

    /** Unison settings for the next block; marks the layout for rebuilding. */
    void setSettings (const UnisonSettings& settings) noexcept { stack.setSettings (settings); }
    UnisonStack& getStack() noexcept { return stack; }
    const UnisonStack& getStack() const noexcept { return stack; }

    /** The per-note reset: reseeds drift and layout and restarts every copy at its start phase. */
    void reseed (uint32_t seed) noexcept;

    //==============================================================================
    /** Renders numSamples samples. Per sample: the stack frequency in Hz, the pulse width, the
        phase offset in cycles (the voice's phase modulation). Writes the stereo stack output
        (overwriting) and into `wrapped` whether copy 0 completed a cycle in that sample (1) or
        not (0). sampleRate is the render rate in Hz.
    */
    void render (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                 float* left, float* right, uint8_t* wrapped, int numSamples, double sampleRate) noexcept;

    /** One sample; the same as render() with a block of one. */
    void renderSample (float frequency, float pulseWidth, float phaseOffset, float& left, float& right,
                       double sampleRate) noexcept;

    /** Whether copy 0 completed a cycle during the last rendered sample (for oscillator sync). */
    bool hasWrappedThisSample() const noexcept { return wrappedThisSample; }

    //==============================================================================
    /** Hard sync: every copy restarts at phase 0. */
    void restartPhases() noexcept;

    /** Soft sync: every copy's phase p becomes the fractional part of (1 - amount) * p. */
    void scalePhases (float amount) noexcept;

    float getPhase (int copy) const noexcept { return phases[(size_t) (copy & (maxUnisonVoices - 1))]; }

private:
    template <int Waveform, bool Drifting>
    void renderBlock (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                      float* left, float* right, uint8_t* wrapped, int numSamples, float sampleRate) noexcept;

    /** renderBlock for a stack of one lane group, in whole groups of four samples; returns how
        many samples it rendered. */
    template <int Waveform, bool Drifting>
    int renderFourCopiesInSampleLanes (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                                       float* left, float* right, uint8_t* wrapped, int numSamples,
                                       float sampleRate) noexcept;

    UnisonStack stack;
    alignas (64) std::array<float, maxUnisonVoices> phases {};
    int waveform = 0;
    bool wrappedThisSample = false;
};
