#pragma once

#include "Generators/BioformantModel.h"
#include "Generators/IGenerator.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ORVANE::Generators
{

/** "Bioformant Tensor Organism": vocal, creature-like tables. The acoustic model
    (BioformantModel) moves a vocal tract along a vowel path; BioformantSpectrum turns
    each of 64 table positions into a spectrum of 1025 bins. The phases are linked from
    frame to frame (and closed into a loop on the looping vowel paths 3, 4, 5 and 7), every
    spectrum is turned into a 2048-sample frame, shaped by a modulated saturation stage and
    finished (DC, seam smoothing, level; peak at most 0.988). renderFrame interpolates the
    two nearest of the 64 frames.

    Everything random is drawn from hashes of the parameters, so a table is a pure
    function of the 17 parameters; only mutate draws from a randomly seeded source.

    Locking: the first render after a change rebuilds the table under buildLock, testing
    the flag again inside, so two threads rendering one object build it once. Setters,
    mutate and the snapshot operations take no lock; one thread at a time drives them.
*/
class BioformantTensorOrganism final : public IGenerator
{
public:
    static constexpr int numFrames = 64;
    static constexpr int frameSize = 2048;
    static constexpr int numBins = frameSize / 2 + 1;

    BioformantTensorOrganism();

    /** Any worker or message thread. Every channel of the output receives the frame; an
        output without channels or of another length becomes one of 2048 samples.
    */
    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;

    /** Moves eleven continuous parameters by up to amount (0..1) of their spreads and
        steps vowel path, species, exciter mode and phase law by one with small
        probabilities. An amount of 0 or less changes nothing.
    */
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Finite values are limited to the parameter's range (and rounded for the whole
        number ones); a value that differs from the stored one marks the table stale.
    */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    void setParameter (const juce::String& key, float value) override;
    float getParameter (const juce::String& key) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;

    /** Entries with a key go to the parameter of that key (unknown keys are skipped),
        entries without one to their id; the table is rebuilt on the next render.
    */
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    //==============================================================================
    uint32_t computeParameterHash() const noexcept;
    Bioformant::OrganismState computeOrganismState (float position, int frame) const noexcept;

    /** Rebuilds the table when a change made it stale. */
    void rebuildIfDirty();

    bool needsRebuild() const noexcept { return dirty.load(); }

    /** The tensors of frame f (0..63) as last built; call rebuildIfDirty first. */
    const float* getFrameSamples (int f) const noexcept { return frames.data() + (size_t) f * frameSize; }
    const float* getFrameMagnitudes (int f) const noexcept { return magnitudes.data() + (size_t) f * numBins; }
    const float* getFramePhases (int f) const noexcept { return phases.data() + (size_t) f * numBins; }

private:
    float* frameSamples (int f) noexcept { return frames.data() + (size_t) f * frameSize; }
    float* frameMagnitudes (int f) noexcept { return magnitudes.data() + (size_t) f * numBins; }
    float* framePhases (int f) noexcept { return phases.data() + (size_t) f * numBins; }

    void linkFramePhases (bool closeLoop) noexcept;
    void synthesiseSpectrumFrame (int f);
    void applyVoiceSaturation (int f, const BioformantModel& model, const Bioformant::OrganismState& state,
                               const Bioformant::TractAnalysis& info) noexcept;
    void finishFrame (int f, const BioformantModel& model) noexcept;

    Bioformant::ParameterValues parameters {};
    std::vector<float> frames;
    std::vector<float> magnitudes;
    std::vector<float> phases;
    std::atomic<bool> dirty { true };
    std::mutex buildLock;
    uint32_t parameterHash = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BioformantTensorOrganism)
};

/** The "Bioformant Tensor Organism" recipe: a generator in its construction state. */
std::unique_ptr<IGenerator> createBioformantTensorOrganism();

} // namespace ORVANE::Generators
