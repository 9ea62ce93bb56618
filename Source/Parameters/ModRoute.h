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

/** Whether two routes agree in every field; a NaN depth never agrees. */
inline bool isSameRoute (const ModRoute& a, const ModRoute& b) noexcept
{
    return a.source == b.source && a.destination == b.destination && a.grainTarget == b.grainTarget
           && a.eqParameter == b.eqParameter && a.depth == b.depth && a.lane == b.lane
           && a.eqInstanceSerial == b.eqInstanceSerial && a.eqEpoch == b.eqEpoch && a.eqBound == b.eqBound;
}

/** Number of modulation slots (MOD1 to MOD32). */
static constexpr int numModulationSlots = 32;
