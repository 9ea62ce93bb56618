#pragma once

#include "WavetableSet.h"
#include "Generators/IGenerator.h"
#include "Generators/MutationFrameBuffer.h"

#include <cstdint>
#include <memory>

/*  Mutation of whole wavetables: a new table made from a source table, a mode, an amount, a
    seed and the three spectral-modal settings. The render copies the source frames, reshapes
    them with one of eight algorithms (0 spectral FM, 1 HCM, 2 wavefold, 3 spectral modal,
    4 Genesis recombination, 5 chaos, 6 spectral lattice, 7 harmonic manifold), blends the
    result with the source by the amount and levels it; the new table is named after the source
    with " (M)" appended. It is a pure function of its inputs, so a saved mutation is rebuilt
    exactly from the seed it stored.

    Message thread or the Forge worker, possibly both at once; never the audio thread.
*/
namespace ORVANE::Generators
{

static constexpr int numMutationModes = 8;
static constexpr int defaultMutationMode = 2;     // "Wavefold"

/** The mode used in requests: 0..7 kept, anything else the default. */
int sanitiseMutationMode (int mode) noexcept;

/** A new seed, never 0 and (unless eight draws in a row fail) never previous. */
int64_t makeFreshSeed (int64_t previous);

/** The seed an automatic mutation of a source derives: a 64-bit text hash of the oscillator
    and the source, never 0.
*/
int64_t hashMutationSeed (int oscillator, bool fromForge, const juce::String& source);

/** A spectral-modal mutation setting (0.5 .. 2.0) mapped to 0..1. */
float mapSpectralModalSetting (float value) noexcept;

/** The mutated copy of source, or null when source is null, has no frames or has a frame
    without samples. An amount of 0.001 or less returns the source frames unchanged.
*/
std::shared_ptr<WavetableSet> renderMutatedWavetable (const std::shared_ptr<WavetableSet>& source, int mode, float amount,
                                                      int64_t seed, float density, float decay, float gain);

/** A new set holding the buffer's frames under the name; null when it holds fewer than 2048 samples. */
std::shared_ptr<WavetableSet> makeWavetableSetFromFrames (const MutationFrameBuffer& frames, const juce::String& name);

/** Fills out with frameCount frames of frameLength samples from the generator of mode 4..7,
    set up from the amount and the three settings. False (out left as zeros) for another mode,
    and for mode 4 when the source has no first frame.
*/
bool renderGeneratorMutationFrames (int mode, const WavetableSet& source, std::vector<float>& out, int frameCount, int frameLength,
                                    float amount, juce::Random& rng, float density, float decay, float gain);

} // namespace ORVANE::Generators
