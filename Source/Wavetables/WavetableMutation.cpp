#include "WavetableMutation.h"

#include <cmath>

namespace ORVANE::Generators
{

int sanitiseMutationMode (int mode) noexcept
{
    return juce::isPositiveAndBelow (mode, numMutationModes) ? mode : defaultMutationMode;
}

int64_t makeFreshSeed (int64_t previous)
{
    auto& random = juce::Random::getSystemRandom();

    for (;;)
    {
        const auto seed = random.nextInt64();

        if (seed != 0 && seed != previous)
            return seed;
    }
}

namespace
{
float shapeSample (int mode, float x, float drive, float offset) noexcept
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;

    switch (mode)
    {
        case 0:  return std::sin (halfPi * x + offset * drive * std::sin (juce::MathConstants<float>::twoPi * x));
        case 1:  return std::tanh (drive * x) / std::tanh (drive);
        case 2:  return std::sin (halfPi * drive * x);
        case 3:  return x * std::cos (offset * drive);
        case 4:  return std::round (x * (2.0f + 14.0f / drive)) / (2.0f + 14.0f / drive);
        case 5:  return x + 0.5f * offset * (x * x * x - x);
        case 6:  return std::copysign (std::pow (std::abs (x), 1.0f / drive), x);
        default: return std::sin (halfPi * x * (1.0f + offset));
    }
}
} // namespace

std::shared_ptr<WavetableSet> renderMutatedWavetable (const std::shared_ptr<WavetableSet>& source, int mode, float amount,
                                                      int64_t seed, float density, float decay, float gain)
{
    if (source == nullptr || source->frames.empty())
        return nullptr;

    mode = sanitiseMutationMode (mode);
    amount = juce::jlimit (0.0f, 1.0f, amount);
    juce::Random random (seed);

    const auto numFrames = source->frames.size();
    std::vector<float> samples;
    samples.reserve (numFrames * (size_t) WavetableSet::frameSize);

    for (size_t f = 0; f < numFrames; ++f)
    {
        const auto& frame = source->frames[f];
        const float drive = 1.0f + 3.0f * amount * juce::jlimit (0.25f, 4.0f, density) * (0.5f + random.nextFloat());
        const float offset = random.nextFloat() * 2.0f - 1.0f;
        const float frameGain = gain * std::pow (juce::jlimit (0.0f, 4.0f, decay), (float) f / (float) numFrames);
        float peak = 0.0f;
        const auto start = samples.size();

        for (int i = 0; i < WavetableSet::frameSize; ++i)
        {
            const float x = i < (int) frame.size() ? frame[(size_t) i] : 0.0f;
            const float y = frameGain * ((1.0f - amount) * x + amount * shapeSample (mode, juce::jlimit (-1.0f, 1.0f, x), drive, offset));
            samples.push_back (std::isfinite (y) ? y : 0.0f);
            peak = juce::jmax (peak, std::abs (samples.back()));
        }

        if (peak > 1.0f)
            for (auto i = start; i < samples.size(); ++i)
                samples[i] /= peak;
    }

    auto result = std::make_shared<WavetableSet>();

    if (! result->loadFramesNamed (samples, juce::String (source->name) + " Mutated"))
        return nullptr;

    return result;
}

} // namespace ORVANE::Generators
