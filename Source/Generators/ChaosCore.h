#pragma once

#include "Generators/IGenerator.h"

#include <array>
#include <memory>

namespace ORVANE::Generators
{

/** Frames traced from a chaotic system: a Lorenz or Thomas attractor integrated with
    fourth-order Runge-Kutta steps and viewed on a rotating plane, or the logistic map.
    The trace is saturated, optionally quantised to a breathing bit depth, stripped of its
    mean and normalised to 0.94. Every frame starts from the same state, so a frame
    depends only on the parameters and the position. The parameters have no keys.
*/
class ChaosCore final : public IGenerator
{
public:
    enum AttractorModel
    {
        Lorenz = 0,
        Thomas = 1,
        Logistic = 2
    };

    enum ParameterId
    {
        modelId = 0,
        chaosId,
        simRateId,
        projectionId,
        driveId,
        quantumBitsId,
        entropyId,
        numParameters
    };

    using State = std::array<float, 3>;

    ChaosCore() = default;

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores finite values as given (the renderer limits them where it must). */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    /** One Runge-Kutta step of size dt; parameter is rho (Lorenz) or b (Thomas). The
        result is limited to +-100 (Lorenz) or +-10 (Thomas).
    */
    State stepAttractor (const State& state, int attractor, float dt, float parameter) const noexcept;

    State attractorDerivative (const State& state, int attractor, float parameter) const noexcept;

private:
    int getRoundedModel() const noexcept;

    template <typename Self>
    static auto* fieldForId (Self& self, int id) noexcept
    {
        switch (id)
        {
            case modelId:       return &self.model;
            case chaosId:       return &self.chaos;
            case simRateId:     return &self.simRate;
            case projectionId:  return &self.projection;
            case driveId:       return &self.drive;
            case quantumBitsId: return &self.quantumBits;
            case entropyId:     return &self.entropy;
            default:            return decltype (&self.model) {};
        }
    }

    float model = 0.0f;
    float chaos = 0.2f;
    float simRate = 0.4f;
    float projection = 0.25f;
    float drive = 0.6f;
    float quantumBits = 0.0f;
    float entropy = 0.3f;
    float sigma = 10.0f;
    float beta = 8.0f / 3.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChaosCore)
};

/** The "Chaos Core" recipe: a ChaosCore with its construction values. */
std::unique_ptr<IGenerator> createChaosCore();

} // namespace ORVANE::Generators
