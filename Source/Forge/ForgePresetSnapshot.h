#pragma once

#include <juce_core/juce_core.h>

/** How the blended Forge frames are conditioned. */
enum class ForgeFinishMode : int32_t
{
    raw = 0,
    gentle = 1,
    standard = 2
};

/*  The record that describes one Forge wavetable: the blend position on the X/Y pad, the
    morph range the 256 frames sweep, the finish and the preset name. The four parent corners
    join it with the Forge's recipes.
*/
struct ForgePresetSnapshot
{
    juce::String presetName { "Untitled" };
    float xyPadX = 0.5f;
    float xyPadY = 0.5f;
    ForgeFinishMode finishMode = ForgeFinishMode::standard;
    float zStart = 0.0f;
    float zEnd = 1.0f;
    int32_t snapshotSchemaVersion = 2;
};
