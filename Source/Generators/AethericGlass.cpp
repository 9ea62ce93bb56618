/*
 * Builds a frame by adding sine partials and scaling the sum down if it is too loud. The
 * parameters and the position set each partial's frequency and gain; its starting phase comes from
 * the previous call and its end phase is stored for the next one. Rendering therefore changes the
 * object, and the order and length of the calls shape the result. Parameter access goes through
 * one field table shared by the info, setter, getter and snapshot methods.
 */
#include "Generators/AethericGlass.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr double twoPiDouble = 6.283185307179586;
constexpr float targetPeak = 0.95f;
} // namespace

AethericGlass::AethericGlass()
{
    // Room for the largest bank is taken here, so the resize in renderFrame does not have to
    // allocate.
    partialPhases.reserve (maxPartials);
}

const ParameterFieldTable<AethericGlass, 6>& AethericGlass::fields()
{
    // In every row the fifth number equals the member's initial value in the header, and the two
    // have to be changed together. The third and fourth are the range, which mutate repeats in its
    // own limits.
    static const ParameterFieldTable<AethericGlass, 6> table { {
        { fundamentalId, "Fundamental", 20.0f, 2000.0f, 220.0f, &AethericGlass::fundamental },
        { inharmonicityId, "Inharmonicity", 0.0f, 1.0f, 0.0f, &AethericGlass::inharmonicity },
        { densityId, "Density", 0.01f, 1.0f, 0.5f, &AethericGlass::density },
        { spectralTiltId, "Spectral Tilt", -1.0f, 1.0f, 0.0f, &AethericGlass::spectralTilt },
        { dampingId, "Damping", 0.0f, 1.0f, 0.5f, &AethericGlass::damping },
        { brightnessId, "Brightness", 0.0f, 1.0f, 0.5f, &AethericGlass::brightness },
    } };
    return table;
}

int AethericGlass::getPartialCount() const noexcept
{
    // The cast drops the fraction: density 0.5 gives 128.5 and so 128 partials, and 1 gives 256.
    // The lowest density, 0.01, gives 3 and is raised to 4.
    return juce::jlimit (4, maxPartials, (int) (density * 255.0f + 1.0f));
}

void AethericGlass::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    output.clear();
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    const auto pos = limitPosition (position);
    const auto numPartials = getPartialCount();

    // The list only grows. When the density falls, the phases of the unused partials stay frozen
    // and go on from there once it rises again.
    if ((int) partialPhases.size() < numPartials)
        partialPhases.resize ((size_t) numPartials, 0.0f);

    // At full inharmonicity the top partial is raised to 3 times its harmonic frequency, as
    // partial / count is 1 there; low partials of a large bank hardly move.
    const auto stretch = std::pow (inharmonicity, 1.5f);
    const auto effectiveDamping = damping + (1.0f - damping) * 0.8f * pos;
    const auto tilt = spectralTilt - 0.5f * pos;
    // With tilt between -1.5 and 1, slope stays within 0.5..1.75, so the base of the power below
    // is always between 0 and 1. The exponent runs from 6 down to 1, which means a higher tilt
    // keeps more of the high partials.
    const auto slope = 1.0f - 0.5f * tilt;
    const auto exponent = 2.0f * (1.0f - tilt) + 1.0f;
    const auto level = (1.0f - 0.3f * pos) * brightness;
    const auto count = (float) numPartials;
    auto* out = output.getWritePointer (0);

    for (int i = 1; i <= numPartials; ++i)
    {
        const auto partial = (float) i;
        const auto amplitude = std::pow (1.0f / (partial * slope + 1.0f), exponent) * (1.0f - 0.5f * partial / count)
                               / (1.0f + 0.05f * partial * effectiveDamping);
        const auto gain = amplitude * level;
        const auto increment = partial * (1.0f + 2.0f * stretch * partial / count) * fundamental / sampleRate;
        const auto phase = (double) partialPhases[(size_t) i - 1];

        // The partial turns a phasor by one step per sample in double precision (four
        // multiplications instead of a sine); over a frame its error stays far below a float's.
        const auto step = twoPiDouble * (double) increment;
        const auto stepCos = std::cos (step), stepSin = std::sin (step);
        auto c = std::cos (twoPiDouble * phase), s = std::sin (twoPiDouble * phase);

        for (int j = 0; j < numSamples; ++j)
        {
            // The sample is taken before the phasor turns, so the frame begins exactly at the
            // stored phase.
            out[j] += (float) s * gain;
            const auto nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
        }

        // High partials of high fundamentals step by more than a cycle per sample: only the
        // fraction is kept, so the phase never loses precision.
        const auto end = phase + (double) numSamples * (double) increment;
        partialPhases[(size_t) i - 1] = (float) (end - std::floor (end));
    }

    // A peak of 1.9 gets a gain of 0.5. A peak of 10 would need 0.095 but gets 0.2, and so remains
    // at 2. The threshold also keeps a silent frame from dividing by zero.
    const auto peak = output.getMagnitude (0, 0, numSamples);

    // Loud frames come down to the target peak, by at most a factor of 5; quiet ones stay.
    if (peak > 0.000001f)
        output.applyGain (juce::jlimit (0.2f, 1.0f, targetPeak / peak));
}

juce::String AethericGlass::getName() const
{
    return "Aetheric Glass";
}

void AethericGlass::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    // A new generator on every call, so mutations do not repeat. At amount 1 inharmonicity moves
    // by up to 0.2, density by up to 0.15 and damping by up to 0.1 either way; the other
    // parameters and the phases are untouched.
    juce::Random random;

    const auto u1 = random.nextFloat();
    inharmonicity = juce::jlimit (0.0f, 1.0f, inharmonicity + (2.0f * u1 - 1.0f) * 0.2f * amount);
    const auto u2 = random.nextFloat();
    density = juce::jlimit (0.01f, 1.0f, density + (u2 - 0.5f) * 0.3f * amount);
    const auto u3 = random.nextFloat();
    damping = juce::jlimit (0.0f, 1.0f, damping + (u3 - 0.5f) * 0.2f * amount);
}

std::vector<IGenerator::ParameterInfo> AethericGlass::getParameterInfos() const
{
    return describeFields (fields());
}

void AethericGlass::setParameterById (int id, float value)
{
    storeField (*this, fields(), id, value);
}

float AethericGlass::getParameterById (int id) const
{
    return readField (*this, fields(), id);
}

std::vector<IGenerator::ParameterSnapshot> AethericGlass::getParameterSnapshot() const
{
    return snapshotFields (*this, fields());
}

void AethericGlass::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
}

std::unique_ptr<IGenerator> createAethericGlass()
{
    return std::make_unique<AethericGlass>();
}

} // namespace ORVANE::Generators
