/*
 * Renders noisy frames by reading short runs from a stored sine cycle and adding their samples one
 * by one at random indices of the output. The constructor fills the cycle once and rendering only
 * reads it. renderFrame supplies a fresh generator to renderFrameWith, which accumulates the
 * grains, optionally smooths them, then limits the level. Parameter access goes through the table
 * from fields(), which ties ids and ranges to members.
 */
#include "Generators/GranularHybrid.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float targetPeak = 0.8f;
constexpr float smoothingTexture = 0.6f;
} // namespace

GranularHybrid::GranularHybrid()
    : seedBuffer (1, seedLength)
{
    auto* seed = seedBuffer.getWritePointer (0);

    for (int i = 0; i < seedLength; ++i)
        seed[i] = std::sin (twoPi * (float) i / (float) seedLength);
}

const ParameterFieldTable<GranularHybrid, 4>& GranularHybrid::fields()
{
    static const ParameterFieldTable<GranularHybrid, 4> table { {
        { seedWaveId, "Seed Wave", 0.0f, 3.0f, 0.0f, &GranularHybrid::seedWave, true },
        { grainSizeId, "Grain Size", 8.0f, 512.0f, 64.0f, &GranularHybrid::grainSize, true },
        { densityId, "Density", 0.01f, 1.0f, 0.5f, &GranularHybrid::density },
        { textureId, "Texture", 0.0f, 1.0f, 0.5f, &GranularHybrid::texture },
    } };
    return table;
}

void GranularHybrid::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    juce::Random random;    // seeded randomly
    renderFrameWith (random, position, output);
}

void GranularHybrid::renderFrameWith (juce::Random& random, float position, juce::AudioBuffer<float>& output) const
{
    output.clear();
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    const auto pos = limitPosition (position);
    const auto numGrains = juce::jlimit (1, maxGrains, (int) (density * 128.0f));
    const auto sourceLength = seedBuffer.getNumSamples();
    const auto grainLength = (int) grainSize;
    // With the default 64-sample grain the span is 2048 - 64 - 1 = 1983, so position 1 centres the
    // starts near sample 1784 and grains stay inside the seed.
    const auto span = std::max (sourceLength - grainLength - 1, 0);
    const auto centreStart = (int) ((float) span * pos * 0.9f);
    const auto* seed = seedBuffer.getReadPointer (0);
    auto* out = output.getWritePointer (0);

    for (int grain = 0; grain < numGrains; ++grain)
    {
        if (grainLength >= sourceLength)
            continue;

        // nextInt needs a positive bound, hence the minimum of 1. Taking off half the jitter
        // leaves an offset of 0 to 99 for a bound of 198, so grains start at or after centreStart.
        const auto jitter = random.nextInt (std::max (span / 10, 1));
        const auto start = juce::jlimit (0, span, centreStart + jitter - jitter / 2);
        const auto amplitude = (0.5f + 0.5f * random.nextFloat()) * (1.0f - 0.8f * texture);

        // Each grain sample lands at its own random place in the frame.
        for (int i = 0; i < grainLength && start + i < sourceLength; ++i)
            out[random.nextInt (numSamples)] += amplitude * seed[start + i];
    }

    // Runs in place, so out[i - 1] is already smoothed and a lone 1 becomes 0.5, 0.25, 0.125 and
    // so on. Looping backwards would give a plain two-point average instead.
    if (texture > smoothingTexture && numSamples > 1)
        for (int i = 1; i < numSamples; ++i)
            out[i] = (out[i - 1] + out[i]) * 0.5f;

    const auto peak = output.getMagnitude (0, 0, numSamples);

    // The upper limit of 1 means quiet frames are not boosted, while a peak of 1.6 is halved. The
    // threshold avoids dividing by the zero peak of a silent frame.
    if (peak > 0.000001f)
        output.applyGain (juce::jlimit (0.1f, 1.0f, targetPeak / peak));
}

juce::String GranularHybrid::getName() const
{
    return "Granular Hybrid";
}

void GranularHybrid::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;
    density = juce::jlimit (0.01f, 1.0f, density + (random.nextFloat() - 0.5f) * 0.2f * amount);
}

std::vector<IGenerator::ParameterInfo> GranularHybrid::getParameterInfos() const
{
    return describeFields (fields());
}

void GranularHybrid::setParameterById (int id, float value)
{
    storeField (*this, fields(), id, value);
}

float GranularHybrid::getParameterById (int id) const
{
    return readField (*this, fields(), id);
}

std::vector<IGenerator::ParameterSnapshot> GranularHybrid::getParameterSnapshot() const
{
    return snapshotFields (*this, fields());
}

// Replaces the base class's key and duplicate handling: entries apply by id in list order, so the
// last finite value of a repeated id wins.
void GranularHybrid::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
}

std::unique_ptr<IGenerator> createGranularHybrid()
{
    return std::make_unique<GranularHybrid>();
}

} // namespace ORVANE::Generators
