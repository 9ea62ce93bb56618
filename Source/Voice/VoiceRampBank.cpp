#include "VoiceRampBank.h"

VoiceRampBank::VoiceRampBank() noexcept = default;

void VoiceRampBank::reset (int ramp, int steps) noexcept
{
    length[ramp] = steps > 0 ? steps : 0;
    setCurrentAndTarget (ramp, target[ramp]);
}

void VoiceRampBank::resetParameterRamps (int steps) noexcept
{
    // The glide is re-timed by the voice itself; warp and flux amounts are never smoothed.
    for (int ramp = glide + 1; ramp < numRamps; ++ramp)
    {
        const bool unsmoothed = ramp == warpAmount1 || ramp == warpAmount2 || ramp == dnaFlux1 || ramp == dnaFlux2;
        reset (ramp, unsmoothed ? 0 : steps);
    }
}
