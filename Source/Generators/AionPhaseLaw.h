#pragma once

#include "Generators/AionPartials.h"

namespace ORVANE::Generators::aion
{

/** The depth of the world's small amplitude ripple; frame alignment reads it too. */
float worldRippleDepth (int world) noexcept;

/** The gain that pulls a band holding the given share of a frame's energy towards its
    target share: 1 within the tolerance (or for an empty band), else in [0.45, 1.85].
*/
float bandGain (float share, float target, float tolerance, float strength) noexcept;

/** Pulls the energy of the four partial bands towards the world's target shares, carves
    the upper partials by the world's suppression and applies the world's ripple.
*/
void balanceBands (Spectrum& spectrum, const Parameters& parameters, const Genome& genome) noexcept;

/** The final phase of every partial by the phase law, continuous from frame to frame: a
    partial's phase moves by at most pi between adjacent frames.
*/
void applyPhaseLaw (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept;

/** Every spectral stage of a build in order: the partial magnitudes, the world's partials
    and timbre, the band balance and the phase law.
*/
void buildSpectrum (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept;

} // namespace ORVANE::Generators::aion
