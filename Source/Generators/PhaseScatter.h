#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <memory>

namespace ORVANE::Generators
{

/** "Phase Scatter": a few Gaussian grains of displacement warp the phase of one cycle;
    the warped phase drives a harmonic bank and a saturated sine stack, crossfaded ("Mix")
    against a clean, slightly wobbling reference tone. The grains vanish at the frame's
    ends, so every frame starts and ends on the plain phase. A frame depends only on the
    parameters and the position; output is free of DC and peaks at most 0.96. The
    parameters have no keys.
*/
class PhaseScatter final : public IGenerator
{
public:
    enum ParameterId
    {
        scatterId = 1,
        spreadId,
        mixId
    };

    static constexpr int maxHarmonics = 48;
    static constexpr int maxGrains = 6;

    PhaseScatter() = default;

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores finite values limited to the parameter's range. */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

private:
    static const ParameterFieldTable<PhaseScatter, 3>& fields();

    float scatter = 0.3f;
    float spread = 0.6f;
    float mix = 0.8f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseScatter)
};

/** The "Phase Scatter" recipe: a PhaseScatter with its construction values. */
std::unique_ptr<IGenerator> createPhaseScatter();

} // namespace ORVANE::Generators
