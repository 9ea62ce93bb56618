/*
 * Reduces the filter-bound routes to one number, so that a display can compare two values instead
 * of 32 routes.
 */
#include "ModulationDisplay.h"

namespace
{
constexpr uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t fnvPrime = 1099511628211ull;
constexpr int firstFilterDestination = 8;
constexpr int lastFilterDestination = 14;

void feed (uint64_t& hash, int32_t value) noexcept
{
    const auto bits = (uint32_t) value;
    for (int i = 0; i < 4; ++i)
    {
        hash ^= (bits >> (8 * i)) & 0xFFu;
        hash *= fnvPrime;
    }
}
} // namespace

uint64_t filterRouteSignature (const std::array<ModRoute, numModulationSlots>& routes) noexcept
{
    uint64_t hash = fnvOffsetBasis;
    bool any = false;

    for (const auto& r : routes)
    {
        // Depth is ignored here, so changing only a route's depth leaves the signature as it was.
        if (r.source == 0 || r.destination < firstFilterDestination || r.destination > lastFilterDestination)
            continue;

        feed (hash, r.source);
        feed (hash, r.destination);
        any = true;
    }

    if (! any)
        return 0;

    // 0 is reserved for "no filter route", so a hash that happens to land there becomes 1.
    return hash == 0 ? 1 : hash;
}
