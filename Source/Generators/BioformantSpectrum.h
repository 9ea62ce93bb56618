#pragma once

#include "Generators/BioformantModel.h"

namespace ORVANE::Generators
{

/** The spectrum of one Bioformant frame: for bins 1 to 900 of a 2048-point frame, the
    level of an excitation (one of five exciter modes) with a roughness gain, shaped by a
    blend of the formant curves and the tube response, a gentle tilt and a brightness
    roll-off; the phase of the formant and tube phases, a phase law and a grit-driven
    jitter. Breath noise is then added as a second component, and the energy of three
    bands is capped. Bins 0 and 901 to 1024 stay silent.
*/
class BioformantSpectrum
{
public:
    static constexpr int numBins = 1025;
    static constexpr int firstBreathBin = 12;

    explicit BioformantSpectrum (const BioformantModel& model) noexcept;

    /** Fills bins 1 to 900 of magnitudes and phases (numBins each, zeroed by the caller)
        for frame f of 64.
    */
    void buildFrameSpectrum (int f, float* magnitudes, float* phases) const noexcept;

    /** The seed of the per-bin hashes of frame f. */
    uint32_t frameSeed (int f) const noexcept;

    /** The excitation's level at bin k, within 0..8. */
    float exciterGain (int k, const Bioformant::OrganismState& s, int exciter) const noexcept;

    /** The per-bin roughness gain, within 0.42..1.92; exactly 1 with no grit. */
    float gritGain (int k, const Bioformant::OrganismState& s, uint32_t seed) const noexcept;

    /** The per-bin phase jitter, within -0.46..0.46; 0 with no grit. */
    float gritPhaseJitter (int k, const Bioformant::OrganismState& s, int exciter, uint32_t seed) const noexcept;

    /** The phase law's offset at bin k, within -pi..pi. */
    float phaseLawOffset (int k, int law, uint32_t seed, int f) const noexcept;

    /** Adds the breath noise of frame f to bins 12 to 900. */
    void addBreathNoise (int f, const Bioformant::FormantSet& set, const Bioformant::OrganismState& s, const Bioformant::TractAnalysis& info,
                         int species, int exciter, float* magnitudes, float* phases) const noexcept;

    /** Scales bins first..last (below numBins) down so their energy is at most limit. */
    static void capBandEnergy (float* magnitudes, int first, int last, float limit) noexcept;

private:
    const BioformantModel& model;
};

} // namespace ORVANE::Generators
