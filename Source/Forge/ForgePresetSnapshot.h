#pragma once

#include "Generators/IGenerator.h"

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

/** One parameter value a corner's recipe overrides: {id, key, value, schemaVersion}. The
    version is never written; an entry read from JSON carries its snapshot's version.
*/
using ParameterSnapshotEntry = ORVANE::Generators::IGenerator::ParameterSnapshot;

/** The tweak object {"id", "key" (only when not empty), "value"}. */
juce::var tweakToVar (const ParameterSnapshotEntry& tweak);

/** Reads a tweak object with the snapshot's schema version. Anything but an object gives
    {-1, "", 0}; a missing id reads as -1, a missing value as 0. A number that is not finite as
    a 32-bit float counts as missing, except a value: a tweak whose value is not finite is no
    tweak, and gives nothing.
*/
std::optional<ParameterSnapshotEntry> tweakFromVar (const juce::var& json, int32_t schemaVersion);

/** One of the four parents of a Forge table: a recipe by name and its tweaks, applied in order. */
struct ForgeCorner
{
    juce::String recipe;
    std::vector<ParameterSnapshotEntry> tweaks;

    /** {"recipe", "tweaks"}, both always written. */
    juce::var toJson() const;

    /** Anything but an object gives an empty corner; at most maxTweaksPerCorner tweaks are kept. */
    static ForgeCorner fromJson (const juce::var& json, int32_t schemaVersion);

    /** The most tweaks a corner keeps when read from JSON; later ones are dropped. */
    static constexpr int maxTweaksPerCorner = 256;
};

/*  The record that describes one Forge wavetable: the blend position on the X/Y pad, the
    morph range the frames sweep, the finish, the preset name and the four parent corners
    (corner 0 at pad (0, 0), 1 at (1, 0), 2 at (0, 1), 3 at (1, 1)). It travels as JSON under
    the root key "OrvaneForgePreset", in the oscillators' state properties and in preset files.
    Neither the record nor its reader clamps the pad position; the writer and the reader order
    and clamp the morph range.
*/
struct ForgePresetSnapshot
{
    static constexpr int numCorners = 4;
    static constexpr int32_t currentSchemaVersion = 2;

    juce::String presetName { "Untitled" };
    std::array<ForgeCorner, numCorners> corners;
    float xyPadX = 0.5f;
    float xyPadY = 0.5f;
    ForgeFinishMode finishMode = ForgeFinishMode::standard;
    float zStart = 0.0f;
    float zEnd = 1.0f;
    int32_t snapshotSchemaVersion = currentSchemaVersion;

    /** {"OrvaneForgePreset": {...}} with the morph range ordered and clamped to 0..1. */
    juce::var toJson() const;

    /** The Forge's compared text (commits, send signatures, the User Library, new presets):
        toJson in the project writer's multi-line form, so equal snapshots give equal texts.
    */
    juce::String toText() const;

    /** toJson on one line, for the Forge page's SAVE. */
    juce::String toSingleLineText() const;

    /** The deepest nesting a recipe's JSON text may have (it uses five levels). */
    static constexpr int maxJsonNesting = 16;

    /** Reads what toJson writes, starting from the defaults. Not an object, or no
        "OrvaneForgePreset" object: the defaults. Otherwise a missing name reads as empty text,
        a missing pad coordinate as 0 (a present one as it is), a missing schema version as 1,
        any finish text but "raw" and "gentle" (trimmed, any case) as standard, and the morph
        range is clamped and ordered. A number that is not finite as a 32-bit float counts as
        missing. Never fails.
    */
    static ForgePresetSnapshot fromJson (const juce::var& json);
};
