#pragma once

#include "WavetableSet.h"

#include <cstdint>
#include <memory>

/*  Mutation of whole wavetables: a new table made from a source table, a mode, an amount, a
    seed and the spectral-modal shaping values. The result is a deterministic function of
    these inputs, so a saved mutation is rebuilt exactly from what it stored.

    Message thread or the Forge worker; never the audio thread.
*/
namespace ORVANE::Generators
{

static constexpr int numMutationModes = 8;
static constexpr int defaultMutationMode = 2;     // "Wavefold"

/** The mode used in requests: 0..7 kept, anything else the default. */
int sanitiseMutationMode (int mode) noexcept;

/** A new seed, never 0 and never previous. */
int64_t makeFreshSeed (int64_t previous);

/** The mutated copy of source, or null when source is null or has no frames. */
std::shared_ptr<WavetableSet> renderMutatedWavetable (const std::shared_ptr<WavetableSet>& source, int mode, float amount,
                                                      int64_t seed, float density, float decay, float gain);

} // namespace ORVANE::Generators
