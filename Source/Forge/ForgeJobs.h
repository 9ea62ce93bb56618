#pragma once

#include "Forge/ForgePresetSnapshot.h"
#include "Wavetables/WavetableSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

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

/** A Forge table request, and the same record coming back with the rendered frames or a
    finished table.
*/
struct ForgeGenerationJob
{
    ForgePresetSnapshot snapshot;
    int32_t target = 0;
    int32_t request = 0;           // the commit's number
    int32_t generation = 0;        // the Forge generation at the commit
    juce::AudioBuffer<float> frames;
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
