#pragma once

#include "Generators/AionField.h"

#include <vector>

namespace ORVANE::Generators::aion
{

/** Magnitudes and phases of partials 1 to 1023 for each of the 64 frames; bin k holds
    partial k, bins 0 and 1024 stay 0. Sized once at construction.
*/
struct Spectrum
{
    Spectrum();

    float* magnitudeRow (int frame) noexcept { return magnitudes.data() + (size_t) frame * numPartialBins; }
    const float* magnitudeRow (int frame) const noexcept { return magnitudes.data() + (size_t) frame * numPartialBins; }
    float* phaseRow (int frame) noexcept { return phases.data() + (size_t) frame * numPartialBins; }
    const float* phaseRow (int frame) const noexcept { return phases.data() + (size_t) frame * numPartialBins; }

    std::vector<float> magnitudes;
    std::vector<float> phases;
};

/** The band targets of a frame (shares of the energy of partials 1 to 18, 19 to 64, 65 to
    192 and 193 to 1023), how closely and how strongly they are pulled, and two shaping
    values of the world's sculpt.
*/
struct BandProfile
{
    std::array<float, 4> targets;
    float tolerance, strength, shapeA, shapeB;
};

/** Where the partials roll off: the partial count the sliders ask for, the ceiling from
    which the roll-off starts and the partial at which it reaches 0.
*/
struct PartialCeiling
{
    int count, ceiling, end;
};

PartialCeiling partialCeiling (const Parameters& parameters, const Genome& genome) noexcept;

/** How strongly the low-partial floor is enforced in the genome's world. */
float worldBodyFactor (const Parameters& parameters, const Genome& genome) noexcept;

/** The world's floor for low partial k in frame i. */
float lowPartialFloor (const Genome& genome, int k, int i, float gravity, float anchor) noexcept;

/** A world-specific emphasis of partial k in frame i, 0 to about 1. */
float worldSculpt (const Genome& genome, int k, int i, int ceiling) noexcept;

BandProfile bandBalanceProfile (const Parameters& parameters, const Genome& genome, int i) noexcept;

/** The anchor of the low partials: the larger of the world's own and the slider's. */
float lowBandAnchor (const Parameters& parameters, const Genome& genome) noexcept;

/** Fills the magnitudes of every frame and clears the phases. */
void buildPartialMagnitudes (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept;

} // namespace ORVANE::Generators::aion
