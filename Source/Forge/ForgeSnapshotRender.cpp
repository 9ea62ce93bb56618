#include "ForgeSnapshotRender.h"

#include "ForgeRecipes.h"
#include "Generators/FrameConditioning.h"
#include "Wavetables/WavetableMutation.h"

#include <array>

namespace
{
using namespace ORVANE::Generators;

constexpr int frameSize = WavetableSet::frameSize;

FrameLevelOptions finishOptions (ForgeFinishMode mode) noexcept
{
    // Any other stored value takes the standard finish.
    if (mode == ForgeFinishMode::raw)
        return FrameLevelOptions::raw();

    if (mode == ForgeFinishMode::gentle)
        return FrameLevelOptions::gentle();

    return FrameLevelOptions::standard();
}

/** A value from outside that is not finite counts as missing. */
float finiteOr (float value, float missing) noexcept
{
    return std::isfinite (value) ? value : missing;
}
} // namespace

juce::AudioBuffer<float> renderForgeSnapshotFrames (const ForgePresetSnapshot& snapshot, int numFrames, int quality,
                                                    const std::function<bool()>& shouldAbandon)
{
    numFrames = std::max (1, numFrames);
    std::array<std::unique_ptr<IGenerator>, ForgePresetSnapshot::numCorners> corners;
    std::array<juce::AudioBuffer<float>, ForgePresetSnapshot::numCorners> cornerFrames;

    for (size_t c = 0; c < corners.size(); ++c)
    {
        const auto& corner = snapshot.corners[c];
        corners[c] = createForgeGenerator (corner.recipe);
        corners[c]->setParametersFromSnapshots (corner.tweaks);     // skips values that are not finite
        cornerFrames[c].setSize (1, frameSize);
    }

    const auto z0 = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.zStart, 0.0f));
    const auto z1 = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.zEnd, 1.0f));
    const auto lo = std::min (z0, z1);
    const auto hi = std::max (z0, z1);

    // The pad position is used as it is: the page keeps it within 0..1.
    const auto x = finiteOr (snapshot.xyPadX, 0.0f);
    const auto y = finiteOr (snapshot.xyPadY, 0.0f);
    const auto options = finishOptions (snapshot.finishMode);
    FrameConditioningOptions cornerOptions;
    cornerOptions.quality = quality;
    float smoothedGain = 1.0f;

    juce::AudioBuffer<float> frames (1, numFrames * frameSize);

    for (int q = 0; q < numFrames; ++q)
    {
        if (shouldAbandon && shouldAbandon())
            return {};

        const auto z = lo + (hi - lo) * (numFrames > 1 ? (float) q / (float) (numFrames - 1) : 0.0f);

        for (size_t c = 0; c < corners.size(); ++c)
        {
            cornerFrames[c].setSize (1, frameSize, false, false, true);
            cornerFrames[c].clear();
            corners[c]->renderFrame (z, cornerFrames[c]);
            conditionWavetableFrame (cornerFrames[c].getWritePointer (0), cornerOptions);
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
                                                           int32_t target, int quality,
                                                           const std::function<bool()>& shouldAbandon)
{
    // The same render as the table the oscillator plays, so a mutation starts from that table.
    const auto frames = renderForgeSnapshotFrames (snapshot, forgeTableFrames, quality, shouldAbandon);

    if (frames.getNumSamples() == 0)
        return nullptr;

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

std::shared_ptr<WavetableSet> makeInitialForgeTable (int oscillator)
{
    juce::AudioBuffer<float> frame (1, frameSize);
    frame.clear();
    createForgeGenerator ("Classic Saw")->renderFrame (0.0f, frame);

    const auto* samples = frame.getReadPointer (0);
    auto table = std::make_shared<WavetableSet>();
    table->loadFramesNamedUtf8 ({ samples, samples + frameSize }, oscillator == 1 ? "Forge 1" : "Forge 2");
    return table;
}
