#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <memory>

namespace ORVANE::Generators
{

/** "Granular Hybrid": scatters the samples of short grains, read from a one-cycle sine
    seed, across the frame at random places, optionally smoothed ("Texture" above 0.6).
    The position moves the read window along the seed. Every render draws fresh random
    numbers, so two frames are never the same; loud frames are brought down to a peak of
    0.8. "Seed Wave" is kept and reported but the seed is always the sine cycle. The
    parameters have no keys.
*/
class GranularHybrid final : public IGenerator
{
public:
    enum ParameterId
    {
        seedWaveId = 1,
        grainSizeId,
        densityId,
        textureId
    };

    static constexpr int seedLength = 2048;
    static constexpr int maxGrains = 256;

    GranularHybrid();

    /** Renders with a freshly and randomly seeded generator. */
    void renderFrame (float position, juce::AudioBuffer<float>& output) override;

    /** The frame renderFrame makes, drawing from the given generator instead. */
    void renderFrameWith (juce::Random& random, float position, juce::AudioBuffer<float>& output) const;

    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores finite values limited to the parameter's range; "Seed Wave" and "Grain
        Size" are rounded to whole numbers (halves away from zero).
    */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

private:
    static const ParameterFieldTable<GranularHybrid, 4>& fields();

    juce::AudioBuffer<float> seedBuffer;
    float seedWave = 0.0f;
    float grainSize = 64.0f;    // samples, a whole number
    float density = 0.5f;
    float texture = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GranularHybrid)
};

/** The "Granular Hybrid" recipe: a GranularHybrid with its seed buffer filled. */
std::unique_ptr<IGenerator> createGranularHybrid();

} // namespace ORVANE::Generators
