#pragma once

#include "Forge/ForgePresetSnapshot.h"
#include "Wavetables/WavetableSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>

/** The settings of one DNA-flux re-mutation of an oscillator's table. */
struct DnaFluxRequest
{
    int32_t mode = 2;              // mutation mode 0..7
    float amount = 1.0f;
    int64_t seed = 0;
    float smfDensity = 1.0f;
    float smfDecay = 1.0f;
    float smfGain = 1.0f;
    bool forgeSource = false;      // mutate the oscillator's live Forge table
};

/** Forge targets: oscillator 1, oscillator 2 or both. */
enum ForgeTarget : int32_t
{
    forgeTargetOscillator1 = 1,
    forgeTargetOscillator2 = 2,
    forgeTargetBoth = 3
};

/** True when two targets (1, 2 or 3) share an oscillator. */
constexpr bool forgeTargetsOverlap (int32_t a, int32_t b) noexcept
{
    return (a & b & forgeTargetBoth) != 0;
}

/** The name of a live Forge table: "Live Forge 1", "Live Forge 2" or "Live Forge Both". */
constexpr const char* getLiveForgeTableName (int32_t target) noexcept
{
    return target == forgeTargetOscillator1 ? "Live Forge 1" : target == forgeTargetOscillator2 ? "Live Forge 2" : "Live Forge Both";
}

/** A mutation of a re-rendered Forge snapshot; the settings are already mapped to 0..1. */
struct ForgeSnapshotMutation
{
    int32_t mode = 2;
    float amount = 0.0f;
    int64_t seed = 0;
    float density = 0.0f, decay = 0.0f, gain = 0.0f;
};

/** A Forge table request, and the same record coming back with its rendered frames and the
    finished table built from them (named after the target, with its band-limited levels), so
    that installing it only swaps pointers. A request with a mutation comes back with the
    mutated table.
*/
struct ForgeGenerationJob
{
    ForgePresetSnapshot snapshot;
    std::optional<ForgeSnapshotMutation> mutation;
    int32_t target = 0;
    int32_t requestId = 0;         // the commit's number
    int32_t epoch = 0;             // the Forge epoch at the commit
    juce::AudioBuffer<float> renderedSamples;
    std::shared_ptr<WavetableSet> table;
};

/** A DNA-flux request, and the same record coming back with its result table. */
struct ForgeMutationJob
{
    int32_t oscillator = 0;
    DnaFluxRequest request;
    std::shared_ptr<WavetableSet> source;
    std::shared_ptr<WavetableSet> result;
};
