/*
 * Gives per-note locks a bit-exact identity: hashing and lock equality both read a lock's payload
 * as raw bits, so float values and integer indices take the same path, and table equality is built
 * from note and lock equality.
 */
#include "NoteDnaRuntimeTable.h"

#include <cstring>

namespace ORVANE::NoteDNA
{
namespace
{
struct Fnv1a
{
    uint32_t hash = 2166136261u;

    void add (uint8_t byte) noexcept
    {
        hash ^= byte;
        hash *= 16777619u;
    }
};

uint32_t bitsOf (const NoteLock& lock) noexcept
{
    uint32_t bits = 0;
    // Copying the bytes yields the union's bits whichever member was stored. Compared as floats, a
    // NaN pattern would differ from itself and 0.0 would equal -0.0.
    std::memcpy (&bits, &lock.value, sizeof (bits));
    return bits;
}
} // namespace

uint32_t NoteLockSet::computeLockHash() const noexcept
{
    Fnv1a fnv;
    fnv.add (lockCount);

    // The second bound keeps the reads inside the 16 slots if lockCount is larger.
    for (int slot = 0; slot < (int) lockCount && slot < kMaxLocksPerNote; ++slot)
    {
        const auto& lock = locks[(size_t) slot];
        const auto target = (uint16_t) toIndex (lock.targetId);
        const auto bits = bitsOf (lock);

        fnv.add ((uint8_t) (target & 0xff));
        fnv.add ((uint8_t) (target >> 8));
        fnv.add (lock.mode);

        for (int shift = 0; shift < 32; shift += 8)
            fnv.add ((uint8_t) ((bits >> shift) & 0xff));
    }

    return fnv.hash;
}

void RuntimeTable::clear() noexcept
{
    for (auto& note : notes)
        note = NoteLockSet();

    generation = 0;
}

bool operator== (const NoteLock& a, const NoteLock& b) noexcept
{
    return a.targetId == b.targetId && a.mode == b.mode && bitsOf (a) == bitsOf (b);
}

bool operator== (const NoteLockSet& a, const NoteLockSet& b) noexcept
{
    return a.lockCount == b.lockCount && a.locks == b.locks && a.slotOfTarget == b.slotOfTarget && a.lockHash == b.lockHash;
}

bool operator== (const RuntimeTable& a, const RuntimeTable& b) noexcept
{
    return a.generation == b.generation && a.notes == b.notes;
}

} // namespace ORVANE::NoteDNA
