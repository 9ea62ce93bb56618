#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  The eleven FX module types.

    A type is named by text everywhere outside the audio thread: the factory's keys, the
    names stored in the chain state and the prefixes of the per-lane parameter ids. Names are
    compared exactly (case-sensitive); the index of a name in this table is the type's number
    in the engine's per-type bookkeeping and in the audio side's fixed-size records.
*/

struct FxModuleTypeInfo
{
    const char* name;       // "Distortion" .. "OrvaneEQ"
    const char* prefix;     // of the per-lane parameter ids: "dist" .. "oeq"
    const char* keyword;    // of the fixed-chain ids: "DIST" .. "DYN"; empty for OrvaneEQ
};

/** The types in table order; the value is the type's index. */
enum class FxModuleType : int
{
    distortion, eq, delay, reverb, chorus, phaser, parallax, fracture, prism, dynamics, orvaneEq
};

static constexpr int numFxModuleTypes = 11;

inline constexpr std::array<FxModuleTypeInfo, numFxModuleTypes> fxModuleTypes { {
    { "Distortion", "dist", "DIST" },
    { "EQ", "eq", "EQ" },
    { "Delay", "delay", "DELAY" },
    { "Reverb", "reverb", "REVERB" },
    { "Chorus", "chorus", "CHORUS" },
    { "Phaser", "phaser", "PHASER" },
    { "Parallax", "parallax", "PARALLAX" },
    { "Fracture", "fracture", "FRACTURE" },
    { "Prism", "prism", "PRISM" },
    { "Dynamics", "dyn", "DYN" },
    { "OrvaneEQ", "oeq", "" },
} };

static_assert ((int) FxModuleType::orvaneEq == numFxModuleTypes - 1);

constexpr const FxModuleTypeInfo& getFxModuleTypeInfo (FxModuleType type) noexcept
{
    return fxModuleTypes[(size_t) type];
}

/** 0..10 for a type name of the table, -1 for any other text. Any thread. */
int getFxModuleTypeIndex (const juce::String& typeName) noexcept;

/** The table row of a type name, or nullptr. Any thread. */
const FxModuleTypeInfo* findFxModuleType (const juce::String& typeName) noexcept;
