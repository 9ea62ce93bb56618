#pragma once

#include "Generators/GeneratorParameterTable.h"

#include <memory>

namespace ORVANE::Generators
{

/** "Crystalline Formant": a source-filter voice. A jittered harmonic series, a breath
    layer and a crackle layer drive four vowel formant band-passes (A, E, I, O, U) and
    three resonators between them. The morph position walks 0.15 of the vowel cycle from
    the "Vowel (AEIOU)" value and fades three overlapping windows of colour in and out
    (early: voiced, middle: breath, late: crackle and noise). Filters restart every frame,
    so a frame depends only on the parameters and the position. Output is free of DC and
    peaks at most 0.92. The parameters have no keys.
*/
class CrystallineFormant final : public IGenerator
{
public:
    enum ParameterId
    {
        vowelId = 1,
        bandwidthId,
        noiseColorId,
        cracklinessId,
        formantSpreadId,
        gainId
    };

    static constexpr int numFormants = 4;
    static constexpr int numResonators = 3;

    /** The four formant band-passes of one frame. */
    struct FormantDesign
    {
        std::array<float, numFormants> frequenciesHz {};
        std::array<float, numFormants> qualities {};
        std::array<float, numFormants> gains {};
    };

    CrystallineFormant() = default;

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores finite values limited to the parameter's range. */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    /** The formants the frame at a position (limited to 0..1) is filtered with. */
    FormantDesign designFormants (float position) const noexcept;

private:
    /** The per-frame controls derived from the parameters and the position. */
    struct Controls
    {
        float pos, w1, w2, w3;
        float voiced, breath, crackle, formantShift, spread, narrowness, darkness, resonance, air;
        float vowelPhase, lateCrackle, lateNoise, breathColour, grit, spreadTilt;
    };

    struct Biquad
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f, s1 = 0.0f, s2 = 0.0f;

        void design (float frequencyHz, float quality, float sampleRate) noexcept;
        float process (float input) noexcept;
    };

    static const ParameterFieldTable<CrystallineFormant, 6>& fields();

    Controls computeControls (float position) const noexcept;
    FormantDesign designFormants (const Controls& c) const noexcept;
    float excitation (const Controls& c, int sampleIndex, float t, const float* harmonicAmplitudes,
                      const float* harmonicOffsets, int numHarmonics, float amplitudeSum) const noexcept;

    float sampleRate = 44100.0f;
    float vowel = 0.0f;
    float bandwidth = 4.0f;
    float noiseColor = 0.5f;
    float crackliness = 0.0f;
    float formantSpread = 0.0f;
    float gain = 0.8f;
    std::array<Biquad, numFormants + numResonators> filters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrystallineFormant)
};

/** The "Crystalline Formant" recipe: a CrystallineFormant with its construction values. */
std::unique_ptr<IGenerator> createCrystallineFormant();

} // namespace ORVANE::Generators
