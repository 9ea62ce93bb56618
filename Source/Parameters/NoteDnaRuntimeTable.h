#pragma once

#include "NoteDnaTargetTable.h"

#include <array>
#include <cstdint>
#include <type_traits>

/*  The compiled, flat form of the per-note locks that the voices read on the audio thread:
    128 lock sets, each with up to 16 locks and a direct target-to-slot index, so that a voice
    finds a lock without searching. Plain data: copied with one block copy, compared by the
    table's generation and each note's lock hash.
*/
namespace ORVANE::NoteDNA
{

static constexpr int kMaxLocksPerNote = 16;
static constexpr int kNumNotes = 128;

/** One compiled lock. Continuous targets store the lock's value, discrete ones its index. */
struct NoteLock
{
    TargetId targetId = toTargetId (0);
    uint8_t mode = 0;   // LockMode
    union
    {
        float value = 0.0f;
        int32_t index;
    };

    LockMode getMode() const noexcept { return static_cast<LockMode> (mode); }
};

/** The compiled locks of one MIDI note. A default-constructed set is empty: a voice holding it
    applies no locks.
*/
struct NoteLockSet
{
    uint8_t lockCount = 0;
    std::array<NoteLock, kMaxLocksPerNote> locks {};
    std::array<int8_t, kTargetCount> slotOfTarget;   // slot of each target's lock, or -1
    uint32_t lockHash = 0;                           // 0 for a note without locks in the tree

    NoteLockSet() noexcept { slotOfTarget.fill (-1); }

    /** The lock on a target, or nullptr. Audio thread. */
    const NoteLock* findLock (TargetId target) const noexcept
    {
        const auto slot = slotOfTarget[(size_t) (toIndex (target) < kTargetCount ? toIndex (target) : 0)];
        return slot >= 0 ? &locks[(size_t) slot] : nullptr;
    }

    /** The 32-bit FNV-1a hash of lockCount and, per used slot, the target id (two bytes, low
        first), the mode byte and the four bytes of the value or index (lowest first).
    */
    uint32_t computeLockHash() const noexcept;
};

/** The compiled table of all 128 notes. The constructor and clear() give the empty table. */
struct RuntimeTable
{
    std::array<NoteLockSet, kNumNotes> notes {};
    uint64_t generation = 0;   // 0 when compiled; the publication's generation once published

    /** Back to the empty table, in place. */
    void clear() noexcept;

    /** The set of a note, clamped to 0..127. */
    const NoteLockSet& getNote (int midiNote) const noexcept { return notes[(size_t) juce::jlimit (0, kNumNotes - 1, midiNote)]; }
};

static_assert (std::is_trivially_copyable_v<RuntimeTable>);

bool operator== (const NoteLock&, const NoteLock&) noexcept;
bool operator== (const NoteLockSet&, const NoteLockSet&) noexcept;
bool operator== (const RuntimeTable&, const RuntimeTable&) noexcept;

} // namespace ORVANE::NoteDNA
