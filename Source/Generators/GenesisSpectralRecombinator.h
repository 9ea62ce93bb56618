#pragma once

#include "Generators/IGenerator.h"
#include "Generators/SpectralPartials.h"

#include <cstdint>
#include <memory>

namespace ORVANE::Generators
{

/** "Genesis Engine": breeds a 64-frame table from one source cycle. The source spectrum is
    stretched, blended with a power-law spectrum whose harmonics carry hashed phases, its
    strongest peaks become partials, a body mode varies them, and the partials are
    resynthesised frame by frame with an attack, per-partial decay, narrowing bandwidth and
    optional per-frame jitter. Every frame is brought to the same RMS; the table peaks at 0.988.

    The table is a pure function of the five parameters, the seed and the source frame; only
    mutate draws from a randomly seeded generator. The whole table is built on the first render
    after a change and renderFrame then only picks a frame. The static operations touch no
    object and use thread-local scratch, so any thread may run them. The parameters have no keys.
*/
class GenesisSpectralRecombinator final : public IGenerator
{
public:
    enum ParameterId
    {
        geneShiftId = 0,
        hybridBlendId,
        bodyStiffnessId,
        procShapeId,
        instabilityId,
        numParameters
    };

    static constexpr int frameSize = 2048;
    static constexpr int defaultFrameCount = 64;
    static constexpr uint32_t defaultSeed = 0x1234ABCDu;

    GenesisSpectralRecombinator();

    void renderFrame (float position, juce::AudioBuffer<float>& output) override;
    juce::String getName() const override;
    void mutate (float amount) override;
    std::vector<ParameterInfo> getParameterInfos() const override;

    /** Stores a finite value as given (every use limits it to 0..1); any id marks the table stale. */
    void setParameterById (int id, float value) override;
    float getParameterById (int id) const override;
    std::vector<ParameterSnapshot> getParameterSnapshot() const override;
    void setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots) override;

    //==============================================================================
    /** The generator's own source cycle: harmonics at 1/k in cosine phase, the even ones
        scaled by 1 - shape; mean removed, peak 0.988. The buffer becomes 1 x 2048.
    */
    static void synthesiseFrame (juce::AudioBuffer<float>& frame, float shape);

    /** Builds max (1, frameCount) frames from a 2048-sample source into out. */
    static void recombineSpectralFrames (const float* source, int frameCount, std::vector<float>& out, float geneShift,
                                         float hybridBlend, float bodyStiffness, float procShape, float instability,
                                         uint32_t seed);

    /** recombineSpectralFrames on channel 0 of source, zero-padded or cut to 2048 samples. */
    static void renderFramesFromSource (const juce::AudioBuffer<float>& source, std::vector<float>& out, int frameCount,
                                        float geneShift, float hybridBlend, float bodyStiffness, float procShape,
                                        float instability, uint32_t seed);

    /** One frame of the 64-frame table of source at a position, served from a per-thread
        cache keyed by a hash of the source and the parameters quantised to 16 bits.
    */
    static void renderMutationFrames (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& output,
                                      float position, float geneShift, float hybridBlend, float bodyStiffness,
                                      float procShape, float instability, uint32_t seed);

    /** How many tables the calling thread's preview cache has built (for tests). */
    static int getMutationCacheBuildCount() noexcept;

private:
    float geneShift = 0.5f;
    float hybridBlend = 0.3f;
    float bodyStiffness = 0.5f;
    float procShape = 0.0f;
    float instability = 0.0f;
    juce::AudioBuffer<float> sourceFrame;
    std::vector<float> frames;
    bool dirty = true;
    int frameCount = defaultFrameCount;
    uint32_t seed = defaultSeed;
};

/** Sorts the partials by bin, applies body mode 0..4 and gives every sounding partial a
    random phase, drawing from rng in a fixed order.
*/
void applyPartialVariation (std::vector<SpectralPartial>& partials, juce::Random& rng, int frameSize, int mode);

/** decay = (0.9 + 0.099 stiffness)^(1 + 0.8 bin / (frameSize / 2)): high partials die faster. */
void setPartialDecays (std::vector<SpectralPartial>& partials, float stiffness, int frameSize);

/** The "Genesis Engine" recipe: a recombinator in its construction state. */
std::unique_ptr<IGenerator> createGenesisSpectralRecombinator();

} // namespace ORVANE::Generators
