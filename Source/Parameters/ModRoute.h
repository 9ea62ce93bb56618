#pragma once

#include <cstdint>

/** One modulation route as the modulation matrix evaluates it.

    source, destination, grainTarget and eqParameter are the choice indices of MODn_SRC,
    MODn_DST, MODn_GRAIN_DST and MODn_OEQ_DST (0 means off or none); depth is -1..1; lane is
    the FX chain position 0..7 the route acts on, -1 when none. eqBound tells whether the
    route's ORVANE EQ binding was still current when the route was read.
*/
struct ModRoute
{
    int32_t source = 0;
    int32_t destination = 0;
    int32_t grainTarget = 0;
    int32_t eqParameter = 0;
    float depth = 0.0f;
    int32_t lane = -1;
    uint64_t eqInstanceSerial = 0;
    uint64_t eqEpoch = 0;
    bool eqBound = false;
};

/** Number of modulation slots (MOD1 to MOD32). */
static constexpr int numModulationSlots = 32;
