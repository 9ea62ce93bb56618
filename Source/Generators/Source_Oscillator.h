#pragma once

#include "Generators/IGenerator.h"

namespace ORVANE::Generators
{

/** The band-limiting correction of a phase t in 0..1 that advances by dt per sample:
    a two-sample polynomial residual around the wrap, 0 elsewhere. Applied to whatever t
    is, also outside 0..1.
*/
inline float polyBlepResidual (float t, float dt) noexcept
{
    if (t < dt)
    {
        const auto u = t / dt;
        return 2.0f * u - u * u - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const auto u = (t - 1.0f) / dt;
        return u * u + 2.0f * u + 1.0f;
    }

    return 0.0f;
}

/** One band-limited basic waveform over a settable number of cycles per frame; the leaf
    of composite recipes.
*/
class Source_Oscillator final : public IGenerator
{
public:
    enum Waveform
    {
        Saw = 0,
        Square = 1,
        Sine = 2,
        Triangle = 3
    };

    static constexpr int ratioId = 100;
    static constexpr int pulseWidthId = 101;
    static constexpr float minRatio = 0.1f;
    static constexpr float maxRatio = 8.0f;
    static constexpr float minPulseWidth = 0.05f;
    static constexpr float maxPulseWidth = 0.95f;

    /** Any waveform value outside 0..3 renders silence. Values are stored as given. */
    Source_Oscillator (int waveform, float pulseWidthStart, float pulseWidthEnd, float ratio);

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
    int waveform;
    float pulseWidthStart;
    float pulseWidthEnd;
    float ratio;
    float basePulseWidth;
    float baseRatio;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Source_Oscillator)
};

} // namespace ORVANE::Generators
