/*
 * Turns a stored four-corner snapshot into wavetable frames. The corners are first reduced to
 * distinct generators; then each frame renders the needed ones at its z, conditions them, blends
 * them by the pad position and finishes the blend in place. The generators and the smoothed gain
 * live for one call and carry state between frames, so frames have to be made in ascending order.
 * The mutation path passes the finished frames through a temporary table, while the initial table
 * is one generator's frame without any conditioning.
 */
#include "ForgeSnapshotRender.h"

#include "ForgeRecipes.h"
#include "Generators/FrameConditioning.h"
#include "Wavetables/WavetableMutation.h"

#include <algorithm>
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

// Tweaks are compared in list order and by exact value, so the same tweaks in another order count
// as a different corner. That only costs a second render; treating unlike corners as equal would
// change the sound. A NaN value equals nothing, itself included, and also leads to separate
// renders.
bool isSameCorner (const ForgeCorner& a, const ForgeCorner& b)
{
    const auto sameTweak = [] (const ParameterSnapshotEntry& p, const ParameterSnapshotEntry& q)
    {
        return p.id == q.id && p.key == q.key && p.schemaVersion == q.schemaVersion
               && p.value == q.value;
    };

    // The four-iterator form also compares the lengths, so a list that is merely the beginning of
    // the other does not match.
    return a.recipe == b.recipe && std::equal (a.tweaks.begin(), a.tweaks.end(), b.tweaks.begin(), b.tweaks.end(), sameTweak);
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

    // The pad position is used as it is: the page keeps it within 0..1.
    const auto x = finiteOr (snapshot.xyPadX, 0.0f);
    const auto y = finiteOr (snapshot.xyPadY, 0.0f);
    // Bilinear weights in corner order: x = 0.25 and y = 0.5 give 0.375, 0.125, 0.375 and 0.125.
    // They only decide which corners are rendered; the blend below forms the same products itself,
    // and the two must stay in agreement.
    const std::array<float, ForgePresetSnapshot::numCorners> weights { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };

    // A generator's frames follow from its recipe, its tweaks and the calls it gets, so corners
    // alike render alike: each distinct corner renders once, and only when some corner it
    // stands for weighs anything. A corner that weighs nothing reads silence.
    std::array<size_t, ForgePresetSnapshot::numCorners> sourceOf {};
    // Indexed by the representative corner, not by the corner that has the weight.
    std::array<bool, ForgePresetSnapshot::numCorners> renders {};

    for (size_t c = 0; c < sourceOf.size(); ++c)
    {
        sourceOf[c] = c;

        for (size_t d = 0; d < c; ++d)
        {
            if (isSameCorner (snapshot.corners[c], snapshot.corners[d]))
            {
                // An earlier corner is already resolved, so one step reaches the first of its
                // kind. With corners 0, 2 and 3 alike, sourceOf becomes 0, 1, 0, 0.
                sourceOf[c] = sourceOf[d];
                break;
            }
        }

        // Weights are gathered on the representative: at pad (1, 1) corner 0 weighs nothing, yet
        // it renders if corner 3 is its duplicate.
        renders[sourceOf[c]] = renders[sourceOf[c]] || weights[c] != 0.0f;
    }

    std::array<std::unique_ptr<IGenerator>, ForgePresetSnapshot::numCorners> corners;
    std::array<juce::AudioBuffer<float>, ForgePresetSnapshot::numCorners> cornerFrames;

    // Corners without a generator get a cleared buffer as well, because the blend reads all four
    // sources unconditionally.
    for (size_t c = 0; c < corners.size(); ++c)
    {
        cornerFrames[c].setSize (1, frameSize);
        cornerFrames[c].clear();

        if (renders[c])
        {
            corners[c] = createForgeGenerator (snapshot.corners[c].recipe);
            corners[c]->setParametersFromSnapshots (snapshot.corners[c].tweaks);     // skips values that are not finite
        }
    }

    const auto z0 = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.zStart, 0.0f));
    const auto z1 = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.zEnd, 1.0f));
    // A reversed range is put in order, so zStart 0.8 with zEnd 0.2 still runs upwards from 0.2 to
    // 0.8.
    const auto lo = std::min (z0, z1);
    const auto hi = std::max (z0, z1);
    const auto options = finishOptions (snapshot.finishMode);
    FrameConditioningOptions cornerOptions;
    cornerOptions.quality = quality;
    float smoothedGain = 1.0f;

    // The samples start undefined; the blend writes each of them before the finish reads them.
    juce::AudioBuffer<float> frames (1, numFrames * frameSize);

    for (int q = 0; q < numFrames; ++q)
    {
        if (shouldAbandon && shouldAbandon())
            return {};

        // Both ends are reached: 4 frames over 0.2..0.8 lie at 0.2, 0.4, 0.6 and 0.8. A single
        // frame takes lo, which also avoids dividing by zero.
        const auto z = lo + (hi - lo) * (numFrames > 1 ? (float) q / (float) (numFrames - 1) : 0.0f);

        for (size_t c = 0; c < corners.size(); ++c)
        {
            if (corners[c] == nullptr)
                continue;

            // Restores the one-channel frame length before each render, reusing the memory where
            // it can. The contents are not kept, hence the clear that follows.
            cornerFrames[c].setSize (1, frameSize, false, false, true);
            cornerFrames[c].clear();
            corners[c]->renderFrame (z, cornerFrames[c]);
            conditionWavetableFrame (cornerFrames[c].getWritePointer (0), cornerOptions);
        }

        const auto* c0 = cornerFrames[sourceOf[0]].getReadPointer (0);
        const auto* c1 = cornerFrames[sourceOf[1]].getReadPointer (0);
        const auto* c2 = cornerFrames[sourceOf[2]].getReadPointer (0);
        const auto* c3 = cornerFrames[sourceOf[3]].getReadPointer (0);
        auto* out = frames.getWritePointer (0, q * frameSize);

        for (int k = 0; k < frameSize; ++k)
            out[k] = y * (x * c3[k] + (1.0f - x) * c2[k]) + (1.0f - y) * (x * c1[k] + (1.0f - x) * c0[k]);

        // The finish works on the blend, not on the corners, and updates the gain that the next
        // frame starts from.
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

    // Only an abandoned render is empty, since a completed one has at least one frame.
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
