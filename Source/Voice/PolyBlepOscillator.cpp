#include "PolyBlepOscillator.h"

#include <cmath>

float PolyBlepOscillator::waveformValue (int waveform, float p, float h, float pulseWidth) noexcept
{
    switch (waveform)
    {
        case saw:
            return 2.0f * p - 1.0f - polyBlep (p, h);

        case pulse:
        {
            const float shifted = p - pulseWidth + 1.0f;
            return (pulseWidth > p ? 1.0f : -1.0f) + polyBlep (p, h) - polyBlep (shifted - std::floor (shifted), h);
        }

        case sine:
            return std::sin (2.0f * 3.14159265358979f * p);

        case triangle:
        {
            // Runs from -1 at p = 0 up to +1 at p = 0.5; the corrections use an increment of at
            // most half a cycle so that both corners keep their own correction window.
            const float h2 = h < 0.5f ? h : 0.5f;
            const float q = p < 0.5f ? p + 0.5f : p - 0.5f;
            return 1.0f - 4.0f * std::abs (p - 0.5f) + 8.0f * h2 * polyBlamp (p, h2) - 8.0f * h2 * polyBlamp (q, h2);
        }

        default:
            return 0.0f;
    }
}

void PolyBlepOscillator::renderSample (float frequency, float pulseWidth, float phaseOffset, float& out,
                                       double sampleRate) noexcept
{
    wrapped = false;
    const float x = phase + phaseOffset;
    const float p = x - std::floor (x);
    const float dt = (float) (frequency / sampleRate);
    const float value = waveformValue (waveform, p, std::abs (dt), pulseWidth);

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

    out = value;
}
