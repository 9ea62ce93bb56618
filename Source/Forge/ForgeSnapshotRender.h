#pragma once

#include "ForgeJobs.h"
#include "Generators/IGenerator.h"

#include <functional>
#include <memory>

/*  Rendering a Forge snapshot through its corner generators: each frame renders the four
    corners' recipes at one morph position, levels each corner frame by the Forge quality,
    blends them by the pad's X and Y and levels the blend by the snapshot's finish. The table an
    oscillator plays after a commit and the start of a Forge mutation are the same render.
    Worker threads only.
*/

/** Frames of a Forge table. */
inline constexpr int forgeTableFrames = 256;

/** The Forge quality when none is set: 0 leaves the corner frames unlevelled, 1 and 2 level them. */
inline constexpr int defaultForgeQuality = 1;

/** numFrames frames, channel 0 back to back: frame q at z = lo + (hi - lo) q / (numFrames - 1),
    lo and hi the snapshot's morph range limited to 0..1; corner 0 at pad (0, 0), 1 at (1, 0),
    2 at (0, 1), 3 at (1, 1). One smoothed gain carries across the frames' finish.
    shouldAbandon, when given, is asked before every frame; a true answer ends the render with
    an empty buffer.
*/
juce::AudioBuffer<float> renderForgeSnapshotFrames (const ForgePresetSnapshot& snapshot, int numFrames,
                                                    int quality = defaultForgeQuality,
                                                    const std::function<bool()>& shouldAbandon = {});

/** The snapshot rendered as a Forge table and mutated, named after the target; null when the
    mutation gave no table or the render was abandoned.
*/
std::shared_ptr<WavetableSet> renderForgeSnapshotMutation (const ForgePresetSnapshot& snapshot, const ForgeSnapshotMutation& mutation,
                                                           int32_t target, int quality = defaultForgeQuality,
                                                           const std::function<bool()>& shouldAbandon = {});

/** The live Forge table an oscillator (1 or 2) plays before its first Forge result: one frame
    of the "Classic Saw" recipe at morph position 0, named "Forge 1" or "Forge 2".
*/
std::shared_ptr<WavetableSet> makeInitialForgeTable (int oscillator);
