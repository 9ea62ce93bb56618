#include "ForgeSnapshotRender.h"

#include "Generators/AethericGlass.h"
#include "Generators/AionMorphogeneticFieldEngine.h"
#include "Generators/BioformantTensorOrganism.h"
#include "Generators/ChaosCore.h"
#include "Generators/CrystallineFormant.h"
#include "Generators/FractalFM.h"
#include "Generators/FrameConditioning.h"
#include "Generators/GenesisSpectralRecombinator.h"
#include "Generators/GranularHybrid.h"
#include "Generators/HarmonicManifoldEngine.h"
#include "Generators/PhaseScatter.h"
#include "Generators/Source_Oscillator.h"
#include "Generators/SpectralLatticeResonator.h"
#include "Generators/SpectralModalGenerator.h"
#include "Wavetables/WavetableMutation.h"

#include <array>

namespace
{
using namespace ORVANE::Generators;

constexpr int snapshotMutationFrames = 256;
constexpr int frameSize = WavetableSet::frameSize;

using Creator = std::unique_ptr<IGenerator> (*)();

struct EngineRecipe
{
    const char* name;
    Creator create;
};

const std::array<EngineRecipe, 12> engineRecipes { {
    { "Aetheric Glass", createAethericGlass },
    { "Crystalline Formant", createCrystallineFormant },
    { "Fractal FM", createFractalFM },
    { "Phase Scatter", createPhaseScatter },
    { "Granular Hybrid", createGranularHybrid },
    { "Spectral Modal", createSpectralModalGenerator },
    { "Genesis Engine", createGenesisSpectralRecombinator },
    { "Bioformant Tensor Organism", createBioformantTensorOrganism },
    { "Spectral Lattice Resonator", createSpectralLatticeResonator },
    { "Harmonic Manifold Engine", createHarmonicManifoldEngine },
    { "AION Morphogenetic Field", createAionMorphogeneticField },
    { "Chaos Core", createChaosCore },
} };

FrameLevelOptions finishOptions (ForgeFinishMode mode) noexcept
{
    // Any other stored value takes the standard finish.
    if (mode == ForgeFinishMode::raw)
        return FrameLevelOptions::raw();

    if (mode == ForgeFinishMode::gentle)
        return FrameLevelOptions::gentle();

    return FrameLevelOptions::standard();
}

float limit01 (float value) noexcept
{
    return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
}
} // namespace

std::unique_ptr<IGenerator> createForgeEngineGenerator (const juce::String& recipe)
{
    for (const auto& engine : engineRecipes)
        if (recipe == engine.name)
            return engine.create();

    return std::make_unique<Source_Oscillator> (Source_Oscillator::Saw, 0.5f, 0.5f, 1.0f);
}

juce::AudioBuffer<float> renderForgeSnapshotFrames (const ForgePresetSnapshot& snapshot, int numFrames)
{
    numFrames = std::max (1, numFrames);
    std::array<std::unique_ptr<IGenerator>, ForgePresetSnapshot::numCorners> corners;
    std::array<juce::AudioBuffer<float>, ForgePresetSnapshot::numCorners> cornerFrames;

    for (size_t c = 0; c < corners.size(); ++c)
    {
        const auto& corner = snapshot.corners[c];
        corners[c] = createForgeEngineGenerator (corner.recipe);

        std::vector<IGenerator::ParameterSnapshot> tweaks;
        for (const auto& tweak : corner.tweaks)
            tweaks.push_back ({ tweak.id, tweak.key, tweak.value, snapshot.snapshotSchemaVersion });

        corners[c]->setParametersFromSnapshots (tweaks);
        cornerFrames[c].setSize (1, frameSize);
    }

    const auto z0 = limit01 (snapshot.zStart);
    const auto z1 = limit01 (snapshot.zEnd);
    const auto lo = std::min (z0, z1);
    const auto hi = std::max (z0, z1);
    const auto x = snapshot.xyPadX;
    const auto y = snapshot.xyPadY;
    const auto options = finishOptions (snapshot.finishMode);
    float smoothedGain = 1.0f;

    juce::AudioBuffer<float> frames (1, numFrames * frameSize);

    for (int q = 0; q < numFrames; ++q)
    {
        const auto z = lo + (hi - lo) * (numFrames > 1 ? (float) q / (float) (numFrames - 1) : 0.0f);

        for (size_t c = 0; c < corners.size(); ++c)
        {
            cornerFrames[c].setSize (1, frameSize, false, false, true);
            cornerFrames[c].clear();
            corners[c]->renderFrame (z, cornerFrames[c]);
        }

        const auto* c0 = cornerFrames[0].getReadPointer (0);
        const auto* c1 = cornerFrames[1].getReadPointer (0);
        const auto* c2 = cornerFrames[2].getReadPointer (0);
        const auto* c3 = cornerFrames[3].getReadPointer (0);
        auto* out = frames.getWritePointer (0, q * frameSize);

        for (int k = 0; k < frameSize; ++k)
            out[k] = y * (x * c3[k] + (1.0f - x) * c2[k]) + (1.0f - y) * (x * c1[k] + (1.0f - x) * c0[k]);

        conditionFrameSamples (out, frameSize, options, &smoothedGain);
    }

    return frames;
}

std::shared_ptr<WavetableSet> renderForgeSnapshotMutation (const ForgePresetSnapshot& snapshot, const ForgeSnapshotMutation& mutation,
                                                           int32_t target)
{
    const auto frames = renderForgeSnapshotFrames (snapshot, snapshotMutationFrames);
    const auto* samples = frames.getReadPointer (0);

    auto temporary = std::make_shared<WavetableSet>();

    if (! temporary->loadFramesNamedUtf8 ({ samples, samples + frames.getNumSamples() }, "Temp for Mutate"))
        return nullptr;

    auto mutated = renderMutatedWavetable (temporary, mutation.mode, mutation.amount, mutation.seed, mutation.density,
                                           mutation.decay, mutation.gain);

    // Loading the same frames again under the live name would rebuild identical levels.
    if (mutated != nullptr)
        mutated->name = getLiveForgeTableName (target);

    return mutated;
}
