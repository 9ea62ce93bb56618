#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** How the blended Forge frames are conditioned. */
enum class ForgeFinishMode : int32_t
{
    raw = 0,
    gentle = 1,
    standard = 2
};

/** One parameter a corner's recipe overrides: its index, an optional key and the value. */
struct ForgeTweak
{
    int32_t id = 0;
    juce::String key;
    float value = 0.0f;
};

/** One of the four parents of a Forge table: a recipe by name and its tweaks. */
struct ForgeCorner
{
    juce::String recipe;
    std::vector<ForgeTweak> tweaks;
};

/*  The record that describes one Forge wavetable: the blend position on the X/Y pad, the
    morph range the frames sweep, the finish, the preset name and the four parent corners.
    It travels as JSON under the root key "OrvaneForgePreset", in the oscillators' state
    properties and in preset files.
*/
struct ForgePresetSnapshot
{
    static constexpr int numCorners = 4;

    juce::String presetName { "Untitled" };
    float xyPadX = 0.5f;
    float xyPadY = 0.5f;
    ForgeFinishMode finishMode = ForgeFinishMode::standard;
    float zStart = 0.0f;
    float zEnd = 1.0f;
    int32_t snapshotSchemaVersion = 2;
    std::array<ForgeCorner, numCorners> corners;

    /** {"OrvaneForgePreset": {...}} with the morph range ordered and clamped to 0..1. */
    juce::var toJson() const;

    /** The deepest nesting a recipe's JSON text may have (it uses five levels). */
    static constexpr int maxJsonNesting = 16;

    /** The most tweaks a corner keeps when read from JSON; later ones are dropped. */
    static constexpr int maxTweaksPerCorner = 256;

    /** Reads what toJson writes; anything missing or of the wrong kind keeps the reader's
        default, and numbers are clamped to their field's range (the pad and the morph range
        to 0..1, ids to 32 bits, tweak values to finite floats; NaN reads as the default).
        Never fails.
    */
    static ForgePresetSnapshot fromJson (const juce::var& json);
};
