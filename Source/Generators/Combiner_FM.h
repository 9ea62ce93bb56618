#pragma once

#include "Generators/IGenerator.h"

#include <memory>

namespace ORVANE::Generators
{

/** Reads the carrier's frame at a phase displaced by the modulator's frame. One unit of
    modulator amplitude at index 1 shifts the read phase by a tenth of the frame.
*/
class Combiner_FM final : public IGenerator
{
public:
    static constexpr int fmIndexId = 200;
    static constexpr float maxFmIndex = 16.0f;

    /** Takes ownership of both children; the index pair is stored as given. */
    Combiner_FM (std::unique_ptr<IGenerator> carrier, std::unique_ptr<IGenerator> modulator,
                 float fmIndexAtStart, float fmIndexAtEnd);

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;
    void setParameter (const juce::String& key, float value) override;
    void setParameterById (int id, float value) override;
    float getParameter (const juce::String& key) const override;
    float getParameterById (int id) const override;
    int getParameterIdForKey (const juce::String& key) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;

private:
    std::unique_ptr<IGenerator> carrier;
    std::unique_ptr<IGenerator> modulator;
    float fmIndexStart;
    float fmIndexEnd;
    float baseFmIndexStart;
    float baseFmIndexEnd;
    juce::AudioBuffer<float> carrierBuffer;
    juce::AudioBuffer<float> modulatorBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Combiner_FM)
};

} // namespace ORVANE::Generators
