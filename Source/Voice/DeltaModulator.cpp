/*
 * Produces the samples of a self-modulating oscillator, singly or in blocks. Both render calls
 * pass through a dispatcher that turns the runtime waveform into a compile-time tag, so the sample
 * step is compiled separately per waveform. Pitched waveforms bend their read phase by their
 * recent outputs; the noise ones ignore frequency and phase modulation. Each step updates state
 * that the next one reads, so samples must be made in order.
 */
#include "DeltaModulator.h"

#include "PolyBlepOscillator.h"

#include <cmath>
#include <type_traits>

namespace
{
float blep (float t, float dt) noexcept
{
    return dt > 0.0f ? polyBlep (t, dt) : 0.0f;
}

float fractionOf (float x) noexcept
{
    // Floor, unlike truncation, also wraps negative phases upwards: -0.25 becomes 0.75.
    return x - std::floor (x);
}

float clampTo (float x, float low, float high) noexcept
{
    return x < low ? low : (x > high ? high : x);
}
} // namespace

void DeltaModulator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 1.0 ? newSampleRate : 44100.0;
    restart();
}

void DeltaModulator::restart() noexcept
{
    phase = 0.0f;
    lastOutput = 0.0f;
    previousOutput = 0.0f;
    triangleState = 0.0f;
    heldValue = 0.0f;
    // Zero makes the next noise sample draw a fresh value instead of holding the cleared one.
    holdCountdown = 0;
}

void DeltaModulator::setWaveform (int newWaveform) noexcept
{
    if (newWaveform != waveform && (newWaveform == triangle || waveform == triangle))
        triangleState = 0.0f;

    waveform = newWaveform;
}

template <int Waveform>
float DeltaModulator::step (float frequency, float feedback, float phaseModulation) noexcept
{
    // Written as !(x > low) so that NaN settings take the low bound.
    const float fb = ! (feedback > 0.0f) ? 0.0f : (feedback < 1.0f ? feedback : 1.0f);

    if constexpr (Waveform == whiteNoise || Waveform == pinkNoise)
    {
        if (--holdCountdown <= 0)
        {
            noise.renderSample (heldValue, Waveform == pinkNoise);
            // Feedback is read only at a draw, so a change waits for the current hold to end. At
            // 48000 Hz, feedback 0.5 gives 1 + 2400 * 0.25 = 601 samples; feedback 0 draws every
            // sample.
            holdCountdown = 1 + (int) ((float) (int) (0.05 * sampleRate) * fb * fb);
        }

        lastOutput = heldValue;
        return heldValue;
    }
    else
    {
        const double nyquistLimit = 0.499 * sampleRate;
        const double limited = ! (frequency > 0.0f) ? 0.0 : ((double) frequency < nyquistLimit ? (double) frequency : nyquistLimit);
        const float inc = clampTo ((float) (limited / sampleRate), 0.0f, 0.499f);

        const float average = (lastOutput + previousOutput) * 0.5f;
        previousOutput = lastOutput;
        // A NaN let through here would reach lastOutput and return through the feedback on every
        // later sample until a restart.
        const float pm = std::isfinite (phaseModulation) ? clampTo (phaseModulation, -100.0f, 100.0f) : 0.0f;
        // The offsets move only the read position, not the accumulator, so they never build up in
        // phase.
        const float p = fractionOf (phase + pm + 2.0f * fb * rationalTanh (average));

        float value = 0.0f;

        if constexpr (Waveform == sine)
        {
            value = std::sin (2.0f * 3.14159265358979f * p);
        }
        else if constexpr (Waveform == triangle)
        {
            const float edge = (p < 0.5f ? 1.0f : -1.0f) + blep (p, inc) - blep (fractionOf (p + 0.5f), inc);
            // A leaky integral of the square: half a cycle at slope inc spans about 0.5, hence the
            // gain of 4 below. The leak lets any starting offset die away.
            triangleState = edge * inc + (1.0f - inc) * triangleState;
            value = clampTo (4.0f * triangleState, -1.0f, 1.0f);
        }
        else if constexpr (Waveform == saw)
        {
            value = 2.0f * p - 1.0f - blep (p, inc);
        }
        else if constexpr (Waveform == square)
        {
            value = (p < 0.5f ? 1.0f : -1.0f) + blep (p, inc) - blep (fractionOf (p + 0.5f), inc);
        }

        phase = fractionOf (phase + inc);
        lastOutput = value;
        return value;
    }
}

template <typename Fn>
void DeltaModulator::dispatch (Fn&& fn)
{
    switch (waveform)
    {
        case sine:       fn (std::integral_constant<int, sine> {}); break;
        case triangle:   fn (std::integral_constant<int, triangle> {}); break;
        case saw:        fn (std::integral_constant<int, saw> {}); break;
        case square:     fn (std::integral_constant<int, square> {}); break;
        case whiteNoise: fn (std::integral_constant<int, whiteNoise> {}); break;
        case pinkNoise:  fn (std::integral_constant<int, pinkNoise> {}); break;
        // The silent tag matches no waveform branch, so the output is 0 while the phase still
        // advances.
        default:         fn (std::integral_constant<int, silent> {}); break;
    }
}

float DeltaModulator::renderSample (float frequency, float feedback, float phaseModulation) noexcept
{
    float out = 0.0f;
    dispatch ([&] (auto tag) { out = step<decltype (tag)::value> (frequency, feedback, phaseModulation); });
    return out;
}

void DeltaModulator::render (const float* frequency, const float* feedback, float* out, int numSamples) noexcept
{
    dispatch ([&] (auto tag)
    {
        // The waveform is chosen once per block, outside the loop.
        for (int i = 0; i < numSamples; ++i)
            out[i] = step<decltype (tag)::value> (frequency[i], feedback[i], 0.0f);
    });
}
