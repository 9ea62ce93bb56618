#pragma once

#include <cstdint>

/*  The routing flags and frame counters an orrery view publishes into its atlas view after
    every change of its routing, for the atlas view's diagnostics. Value-initialised: all zero.
*/
struct AtlasHostCadence
{
    bool atlasExclusive = false;    // the atlas layer owns the frames
    bool hostAnimating = false;     // the orrery view's own timer runs
    bool atlasAnimating = false;    // the atlas view's timer runs, as read back from it
    bool atlasFrameCounted = false; // the last frame was counted as an atlas frame
    int32_t bypassedFrames = 0;
    int32_t skippedLayerFrames = 0;
    int32_t atlasFrames = 0;

    bool operator== (const AtlasHostCadence&) const = default;
};
