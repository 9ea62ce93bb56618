#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <memory>

namespace ORVANE::Generators
{

/** "Aetheric Glass": an additive bank of 4 to 256 sine partials on a stretched,
    inharmonic series, with a tilted and damped amplitude curve. Every partial keeps its
    phase from one frame to the next, so a table rendered in ascending order drifts
    continuously and rendering the same position twice gives two different frames. Frames
    are computed at 44100 Hz whatever rate they are played at. The parameters have no keys.
*/
class AethericGlass final : public IGenerator
{
public:
    enum ParameterId
    {
        fundamentalId = 1,
        inharmonicityId,
        densityId,
        spectralTiltId,
        dampingId,
        brightnessId
    };

    static constexpr int maxPartials = 256;

    AethericGlass();

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores finite values limited to the parameter's range. */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    /** The number of partials the density gives, 4..256. */
    int getPartialCount() const noexcept;

private:
    static const ParameterFieldTable<AethericGlass, 6>& fields();

    float sampleRate = 44100.0f;
    std::vector<float> partialPhases;   // cycles, carried from frame to frame
    float fundamental = 220.0f;
    float inharmonicity = 0.0f;
    float density = 0.5f;
    float spectralTilt = 0.0f;
    float damping = 0.5f;
    float brightness = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AethericGlass)
};

/** The "Aetheric Glass" recipe: an AethericGlass with its construction values. */
std::unique_ptr<IGenerator> createAethericGlass();

} // namespace ORVANE::Generators
