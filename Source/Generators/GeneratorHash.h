#pragma once

#include <cstdint>

/*  The integer hash behind the procedural generators' fixed randomness. Tables built from
    it are the same in every object, every run and on every thread.
*/
namespace ORVANE::Generators
{

/** The lowbias32 integer hash (multipliers 0x7FEB352D and 0x846CA68B). */
constexpr uint32_t mix (uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

/** The 24 high bits of a hash value as a float in [0, 1). */
constexpr float unit (uint32_t hash) noexcept
{
    return (float) (hash >> 8) * (1.0f / 16777216.0f);
}

/** The 24 high bits of a hash value as a float in [-1, 1). */
constexpr float signedUnit (uint32_t hash) noexcept
{
    return 2.0f * unit (hash) - 1.0f;
}

/** The 24 low bits of mix (value) as a float in [0, 1): the per-entry draw of the jitter
    tables of the older generators.
*/
constexpr float hashedUniform (uint32_t value) noexcept
{
    return (float) (mix (value) & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

} // namespace ORVANE::Generators
