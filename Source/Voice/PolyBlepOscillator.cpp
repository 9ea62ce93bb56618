#include "PolyBlepOscillator.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
constexpr int silentWaveform = -1;
}

template <int Waveform>
float PolyBlepOscillator::valueOf (float p, float h, float pulseWidth) noexcept
{
    if constexpr (Waveform == saw)
    {
        return 2.0f * p - 1.0f - polyBlep (p, h);
    }
    else if constexpr (Waveform == pulse)
    {
        const float shifted = p - pulseWidth + 1.0f;
        return (pulseWidth > p ? 1.0f : -1.0f) + polyBlep (p, h) - polyBlep (shifted - std::floor (shifted), h);
    }
    else if constexpr (Waveform == sine)
    {
        return std::sin (2.0f * 3.14159265358979f * p);
    }
    else if constexpr (Waveform == triangle)
    {
        // Runs from -1 at p = 0 up to +1 at p = 0.5; the corrections use an increment of at
        // most half a cycle so that both corners keep their own correction window.
        const float h2 = h < 0.5f ? h : 0.5f;
        const float q = p < 0.5f ? p + 0.5f : p - 0.5f;
        return 1.0f - 4.0f * std::abs (p - 0.5f) + 8.0f * h2 * polyBlamp (p, h2) - 8.0f * h2 * polyBlamp (q, h2);
    }
    else
    {
        return 0.0f;
    }
}

template <int Waveform>
float PolyBlepOscillator::step (float frequency, float pulseWidth, float phaseOffset, double sampleRate) noexcept
{
    wrapped = false;
    const float x = phase + phaseOffset;
    const float p = x - std::floor (x);
    const float dt = (float) (frequency / sampleRate);
    const float value = valueOf<Waveform> (p, std::abs (dt), pulseWidth);

    movePhase (dt);
    return value;
}

inline void PolyBlepOscillator::movePhase (float dt) noexcept
{
    phase += dt;

    // Subtracting the whole cycles at once equals subtracting 1 until below 1 (exactly, below
    // 2^23); a phase beyond that, or a non-finite one, restarts at 0.
    if (phase >= 1.0f)
    {
        phase = phase < 8388608.0f ? phase - std::floor (phase) : 0.0f;
        wrapped = true;
    }
    else if (! std::isfinite (phase))
    {
        phase = 0.0f;
    }
}

void PolyBlepOscillator::renderSample (float frequency, float pulseWidth, float phaseOffset, float& out,
                                       double sampleRate) noexcept
{
    switch (waveform)
    {
        case saw:      out = step<saw> (frequency, pulseWidth, phaseOffset, sampleRate); break;
        case pulse:    out = step<pulse> (frequency, pulseWidth, phaseOffset, sampleRate); break;
        case sine:     out = step<sine> (frequency, pulseWidth, phaseOffset, sampleRate); break;
        case triangle: out = step<triangle> (frequency, pulseWidth, phaseOffset, sampleRate); break;
        default:       out = step<silentWaveform> (frequency, pulseWidth, phaseOffset, sampleRate); break;
    }
}

void PolyBlepOscillator::advance (const float* frequency, int numSamples, double sampleRate) noexcept
{
    // The phase steps exactly as render() moves it; the increment is only worked out again
    // where the frequency changes. Held in locals, so no store can alias the frequencies.
    PolyBlepOscillator moved;
    moved.phase = phase;
    moved.wrapped = wrapped;

    float lastFrequency = std::numeric_limits<float>::quiet_NaN();
    float dt = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        if (frequency[i] != lastFrequency)
        {
            lastFrequency = frequency[i];
            dt = (float) (lastFrequency / sampleRate);
        }

        moved.wrapped = false;
        moved.movePhase (dt);
    }

    phase = moved.phase;
    wrapped = moved.wrapped;
}

void PolyBlepOscillator::advance (float frequency, int numSamples, double sampleRate) noexcept
{
    const float dt = (float) (frequency / sampleRate);

    // With an increment below a cycle a finite phase stays finite, so only the wrap needs a
    // test per sample.
    if (numSamples > 0 && std::abs (dt) < 1.0f && std::isfinite (phase))
    {
        float p = phase;
        bool w = false;

        for (int i = 0; i < numSamples; ++i)
        {
            p += dt;
            w = p >= 1.0f;

            if (w)
                p = p < 8388608.0f ? p - std::floor (p) : 0.0f;
        }

        phase = p;
        wrapped = w;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        wrapped = false;
        movePhase (dt);
    }
}

void PolyBlepOscillator::render (const float* frequency, float pulseWidth, float* out, int numSamples,
                                 double sampleRate) noexcept
{
    auto run = [&] (auto tag)
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = step<decltype (tag)::value> (frequency[i], pulseWidth, 0.0f, sampleRate);
    };

    switch (waveform)
    {
        case saw:      run (std::integral_constant<int, saw> {}); break;
        case pulse:    run (std::integral_constant<int, pulse> {}); break;
        case sine:     run (std::integral_constant<int, sine> {}); break;
        case triangle: run (std::integral_constant<int, triangle> {}); break;
        default:       run (std::integral_constant<int, silentWaveform> {}); break;
    }
}
