#pragma once

#include "Generators/IGenerator.h"

#include <memory>

namespace ORVANE::Generators
{

/** Crossfades the frames of two generators; the mix is fixed at construction (the weight
    of B at morph positions 0 and 1).
*/
class Combiner_Mixer final : public IGenerator
{
public:
    /** Takes ownership of both children; the mix values are stored as given. */
    Combiner_Mixer (std::unique_ptr<IGenerator> generatorA, std::unique_ptr<IGenerator> generatorB,
                    float mixAtStart, float mixAtEnd);

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;
    void setParameter (const juce::String& key, float value) override;
    void setParameterById (int id, float value) override;
    float getParameter (const juce::String& key) const override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;

private:
    std::unique_ptr<IGenerator> generatorA;
    std::unique_ptr<IGenerator> generatorB;
    float mixStart;
    float mixEnd;
    juce::AudioBuffer<float> bufferA;
    juce::AudioBuffer<float> bufferB;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Combiner_Mixer)
};

} // namespace ORVANE::Generators
