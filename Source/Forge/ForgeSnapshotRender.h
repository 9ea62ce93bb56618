#pragma once

#include "ForgeJobs.h"
#include "Generators/IGenerator.h"

#include <memory>

/*  Rendering a Forge snapshot through its corner generators, for the mutation of an
    oscillator's live Forge table: each frame blends the four corners' frames at one morph
    position by the pad's X and Y and is levelled by the snapshot's finish. Worker threads only.
*/

/** The generator of a Forge recipe name (exact comparison). The engine recipes give their
    engines in their default settings; every other name gives the default saw oscillator.
    Never null.
*/
std::unique_ptr<ORVANE::Generators::IGenerator> createForgeEngineGenerator (const juce::String& recipe);

/** numFrames frames, channel 0 back to back: frame q at z = lo + (hi - lo) q / (numFrames - 1),
    lo and hi the snapshot's morph range limited to 0..1; corner 0 at pad (0, 0), 1 at (1, 0),
    2 at (0, 1), 3 at (1, 1). One smoothed gain carries across the frames' finish.
*/
juce::AudioBuffer<float> renderForgeSnapshotFrames (const ForgePresetSnapshot& snapshot, int numFrames);

/** The snapshot re-rendered at 256 frames and mutated, named after the target; null when the
    mutation gave no table.
*/
std::shared_ptr<WavetableSet> renderForgeSnapshotMutation (const ForgePresetSnapshot& snapshot, const ForgeSnapshotMutation& mutation,
                                                           int32_t target);
