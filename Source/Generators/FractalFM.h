#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <memory>

namespace ORVANE::Generators
{

/** "Fractal FM": a recursive chain of up to eight phase modulators whose ratios come
    from six fixed ratio families, feeding a carrier with two feedback passes, plus a
    branch layer tapped from the chain and a three-tone auxiliary layer. A frame depends
    only on the parameters and the position; output is free of DC and peaks at most 0.88.
    The parameters have no keys.
*/
class FractalFM final : public IGenerator
{
public:
    enum ParameterId
    {
        ratioId = 1,
        indexId,
        feedbackId,
        recursionDepthId,
        instabilityId,
        levelId
    };

    static constexpr int maxStages = 8;
    static constexpr int numFamilies = 6;

    /** The ratio family (0..5) and the fraction towards the next that a "Ratio" value gives. */
    struct FamilyChoice
    {
        int family;
        float fraction;
    };

    FractalFM() = default;

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores finite values limited to the parameter's range; "Recursion Depth" is
        rounded to a whole number of stages (halves away from zero).
    */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    static FamilyChoice chooseFamily (float ratio) noexcept;

private:
    static const ParameterFieldTable<FractalFM, 6>& fields();

    float ratio = 2.0f;
    float index = 2.0f;
    float feedback = 0.0f;
    float instability = 0.0f;
    float level = 0.9f;
    float recursionDepth = 3.0f;    // a whole number of stages, 1..8

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FractalFM)
};

/** The "Fractal FM" recipe: a FractalFM with its construction values. */
std::unique_ptr<IGenerator> createFractalFM();

} // namespace ORVANE::Generators
