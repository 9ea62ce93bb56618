#include "UnisonVaOscillator.h"

#include "PolyBlepOscillator.h"
#include "VoiceMath.h"

#include <cmath>

namespace
{
constexpr int silentWaveform = -1;

template <int Waveform>
inline float laneValue (float p, float h, float pulseWidth) noexcept
{
    using namespace voicemath;

    if constexpr (Waveform == PolyBlepOscillator::saw)
    {
        return 2.0f * p - 1.0f - polyBlep (p, h);
    }
    else if constexpr (Waveform == PolyBlepOscillator::pulse)
    {
        const float edge = fractionOf (p - pulseWidth + 1.0f);
        return (pulseWidth > p ? 1.0f : -1.0f) + polyBlep (p, h) - polyBlep (edge, h);
    }
    else if constexpr (Waveform == PolyBlepOscillator::sine)
    {
        return sinCycle (p);
    }
    else if constexpr (Waveform == PolyBlepOscillator::triangle)
    {
        const float h2 = h < 0.5f ? h : 0.5f;
        const float q = p < 0.5f ? p + 0.5f : p - 0.5f;
        return 1.0f - 4.0f * std::abs (p - 0.5f) + 8.0f * h2 * polyBlamp (p, h2) - 8.0f * h2 * polyBlamp (q, h2);
    }
    else
    {
        return 0.0f;
    }
}

inline float usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
}
} // namespace

//==============================================================================
void UnisonVaOscillator::reseed (uint32_t seed) noexcept
{
    std::array<float, maxUnisonVoices> starts {};
    const int count = stack.reseed (seed, starts.data());

    for (int c = 0; c < count; ++c)
        phases[(size_t) c] = starts[(size_t) c];
}

void UnisonVaOscillator::restartPhases() noexcept
{
    for (int c = 0; c < stack.getCount(); ++c)
        phases[(size_t) c] = 0.0f;
}

void UnisonVaOscillator::scalePhases (float amount) noexcept
{
    for (int c = 0; c < stack.getCount(); ++c)
        phases[(size_t) c] = voicemath::fractionOf ((1.0f - amount) * phases[(size_t) c]);
}

//==============================================================================
void UnisonVaOscillator::renderSample (float frequency, float pulseWidth, float phaseOffset, float& left,
                                       float& right, double sampleRate) noexcept
{
    uint8_t wrapped = 0;
    render (&frequency, &pulseWidth, &phaseOffset, &left, &right, &wrapped, 1, sampleRate);
}

void UnisonVaOscillator::render (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                                 float* left, float* right, uint8_t* wrapped, int numSamples,
                                 double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    stack.prepareBlock (sampleRate);
    const float rate = usableRate (sampleRate);
    const bool drifting = stack.isDrifting();

    // Settings that hold for the whole block pick the compiled loop here, once.
    auto run = [&] (auto waveformTag)
    {
        constexpr int w = decltype (waveformTag)::value;

        if (drifting)
            renderBlock<w, true> (frequency, pulseWidth, phaseOffset, left, right, wrapped, numSamples, rate);
        else
            renderBlock<w, false> (frequency, pulseWidth, phaseOffset, left, right, wrapped, numSamples, rate);
    };

    switch (waveform)
    {
        case PolyBlepOscillator::saw:      run (std::integral_constant<int, PolyBlepOscillator::saw> {}); break;
        case PolyBlepOscillator::pulse:    run (std::integral_constant<int, PolyBlepOscillator::pulse> {}); break;
        case PolyBlepOscillator::sine:     run (std::integral_constant<int, PolyBlepOscillator::sine> {}); break;
        case PolyBlepOscillator::triangle: run (std::integral_constant<int, PolyBlepOscillator::triangle> {}); break;
        default:                           run (std::integral_constant<int, silentWaveform> {}); break;
    }
}

template <int Waveform, bool Drifting>
void UnisonVaOscillator::renderBlock (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                                      float* left, float* right, uint8_t* wrapped, int numSamples,
                                      float sampleRate) noexcept
{
    using namespace voicemath;
    constexpr int width = UnisonStack::laneWidth;
    static_assert (width == 4, "the sums below add four partial sums");

    const int lanes = stack.getLaneCount();
    const float invRate = 1.0f / sampleRate;
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    float* phase = phases.data();

    alignas (64) float laneFrequency[maxUnisonVoices];
    alignas (64) float wrapFlag[maxUnisonVoices];

    for (int s = 0; s < numSamples; ++s)
    {
        const float offset = boundedOffset (phaseOffset[s]);
        const float pw = pulseWidth[s];

        if constexpr (Drifting)
            stack.beginDriftSample();

        stack.computeFrequencies<Drifting> (frequency[s], laneFrequency);

        float sumL[width] = {}, sumR[width] = {};

        for (int g = 0; g < lanes; g += width)
        {
            for (int k = 0; k < width; ++k)
            {
                const int c = g + k;
                const float dt = laneFrequency[c] * invRate;
                const float value = laneValue<Waveform> (readPhaseOf (phase[c], offset), std::abs (dt), pw);

                float next = phase[c] + dt;
                next = (next < integralLimit && next > -integralLimit) ? next : 0.0f;
                const bool cycled = next >= 1.0f;
                phase[c] = cycled ? next - floorOf (next) : next;
                wrapFlag[c] = cycled ? 1.0f : 0.0f;

                sumL[k] += value * gainL[c];
                sumR[k] += value * gainR[c];
            }
        }

        left[s] = (sumL[0] + sumL[1]) + (sumL[2] + sumL[3]);
        right[s] = (sumR[0] + sumR[1]) + (sumR[2] + sumR[3]);
        wrappedThisSample = wrapFlag[0] != 0.0f;
        wrapped[s] = wrappedThisSample ? 1 : 0;

        if constexpr (Drifting)
            stack.endDriftSample();
    }
}
