#pragma once

#include "VoiceMath.h"
#include "Wavetables/WavetableMipLevels.h"

#include <array>
#include <cstdint>
#include <vector>

class WavetableSet;

/*  Reading a WavetableSet in a wavetable oscillator.

    A read morphs between the two frames around the table position and takes the
    band-limited mip level whose harmonics fit below half the sample rate at the frequency
    being played; just above a level's limit the next smaller level fades in over half an
    octave, so a sweep never steps audibly from one level to the next. Phase warps bend the
    read phase and so widen the played spectrum: each warp has a harmonic factor by which the
    level choice treats the frequency as higher, and phase modulation counts through the
    instantaneous frequency it causes.

    Within a level a read interpolates between samples with a B-spline: "Cubic (High
    Fidelity)" (interpolation 1) the cubic one through four samples, "Linear (Fast)" (any
    other) the quadratic one through the three around the nearest sample, one multiply-add
    less. A B-spline weighs its samples by positive shares that sum to 1, and passes a level's
    harmonic k of N samples with sinc^p (k / N) (p = 4 cubic, 3 quadratic) but each of its
    interpolation images, which fold back as aliases, with about (k / N)^p. The levels store
    sixteen samples per period of their highest harmonic, so every image lies at least 94 dB
    (cubic) or 71 dB (quadratic) below its harmonic, and no harmonic loses more than 0.2 dB;
    only the first levels, capped at a frame's length, keep fewer and serve the lowest notes.

    The free functions here are the plain, one-reader form (also the fallback for sets without
    usable levels); the table sources run the same rules over all unison copies at once.
    Audio thread safe: nothing allocates.
*/

/** The warp modes of the wavetable oscillators. */
enum class PhaseWarp : int
{
    off = 0, bend = 1, sync = 2, mirror = 3, fm = 4, quantize = 5, formantShift = 6, softSync = 7
};

inline constexpr int numPhaseWarps = 8;

/** One unison reader of a table source. */
struct TableUnisonVoice
{
    bool wrapped = false;
    float phase = 0.0f;                     // cycles 0..1
    float previousPhaseOffset = 0.0f;       // the phase offset of the reader's previous sample
    bool hasPreviousPhaseOffset = false;
};

/** The warped phase 0..1 of phase p for a warp mode and an amount -1..1. Mode 0 returns p
    unchanged; other modes wrap the result into 0..1 (a mode outside 1..7 applies no warp).
*/
float applyPhaseWarp (float phase, int warpMode, float warpAmount) noexcept;

/** How much a warp widens the played spectrum (1 for none), for the mip-level choice. */
float warpHarmonicFactor (int warpMode, float warpAmount) noexcept;

/** The "Soft Sync" fold of x for an amount a >= 0. */
float softSyncFold (float x, float amount) noexcept;

/** The frequency in Hz that the mip choice treats as the highest fundamental of the warped,
    phase-modulated cycle; 1 when there is none. Updates the reader's previous phase offset.
*/
float estimateWarpedFrequency (TableUnisonVoice& reader, float frequency, float increment, float phaseOffset,
                               int warpMode, float warpAmount, double sampleRate) noexcept;

/** One band-limited sample of the set at a phase (cycles), a table position 0..1 and the
    frequency (Hz) the mip choice is made for. Interpolation 1 reads a level with the cubic
    B-spline, any other value with the quadratic one. A set without usable levels falls back to
    reading its frames (Catmull-Rom or linear, see WavetableFrameRef); no frames gives 0.
*/
float readWavetableSample (const WavetableSet& set, float phase, float position, float frequency,
                           double sampleRate, int interpolation) noexcept;

//==============================================================================
/** What the table sources need of one set for a block of samples, gathered once when the
    voice pins its tables. A set whose levels are exactly the standard eleven (harmonic limits
    1024 down to 1, halving) and all usable takes the fast path, where the level for L
    harmonics follows from L's binary exponent alone; any other set is read through
    readWavetableSample.
*/
struct WavetableReadView
{
    static constexpr int maxLevels = (int) wavetableMipLevelSpecs.size();

    const WavetableSet* set = nullptr;
    int numFrames = 0;
    bool fastPath = false;

    std::array<const float*, maxLevels> data {};
    std::array<int, maxLevels> length {};
    std::array<int, maxLevels> mask {};
    std::array<float, maxLevels> lengthF {};

    /** An empty view (no table) for nullptr. */
    static WavetableReadView of (const WavetableSet* set) noexcept;
};

/** The two frames a table position morphs between, and the share of the second. */
struct FramePair
{
    int first = 0;
    int second = 0;
    float fraction = 0.0f;

    bool operator== (const FramePair&) const = default;
};

/** The frames of a set of numFrames frames (at least 1) at a position 0..1. */
inline FramePair framesAt (int numFrames, float position) noexcept
{
    FramePair pair;
    const float x = (float) (numFrames - 1) * position;
    pair.first = (int) x;
    pair.second = pair.first + 1 < numFrames ? pair.first + 1 : numFrames - 1;
    pair.fraction = x - (float) pair.first;
    return pair;
}

//==============================================================================
/** Rows of a set's levels already morphed between two frames, for a table position that
    holds still: a read then loads one row of four values instead of two frames' worth of taps.
    Row k of a level holds the coefficients c0 .. c3 of the interpolation's polynomial in the
    fraction t of the read's segment k (see readWavetableSample): for the cubic B-spline the
    segment between samples k and k + 1, for the quadratic one (c3 = 0) the segment around
    sample k.

    The pool keeps a fixed number of slots per level, each holding one level's rows for one
    table, frame pair and interpolation; the rows are a pure function of those, so every reader
    asking for the same ones shares a slot. The table sources of one processor's voices share
    one pool: all of them render on one audio thread, one call after another. A render call
    starts with beginCall(), and the slots it gets stay untouched until the next beginCall();
    a missing slot replaces the one least recently used by an earlier call.

    The storage is sized at construction; afterwards it is audio-thread only and never
    allocates.
*/
class MorphedRowPool
{
public:
    static constexpr int rowWidth = 4;

    /** Which table rows are made of: its address, the version it was handed in with and its
        content serial, so that a later table at a recycled address never matches.
    */
    struct TableKey
    {
        const WavetableSet* set = nullptr;
        uint64_t version = 0;
        uint64_t serial = 0;

        bool operator== (const TableKey&) const = default;
    };

    /** slotsPerLevel (at least 2: a call reads two tables) slots for every level. */
    explicit MorphedRowPool (int slotsPerLevel);

    int getSlotsPerLevel() const noexcept { return slotsPerLevel; }

    /** Starts a render call: slots handed out from here on are not replaced before the next. */
    void beginCall() noexcept { ++call; }

    /** The slot of `level` holding the rows of the view's set (identified by `table`) morphed
        for `frames`, built now if no slot holds them. `hint` is the slot to look at first.
    */
    int acquire (const TableKey& table, const WavetableReadView& view, int level, const FramePair& frames,
                 bool cubic, int hint) noexcept;

    /** The rows of a slot: row k starts at index rowWidth k (16-byte aligned). */
    const float* rowsOf (int level, int slot) const noexcept
    {
        return storage.data() + rowIndex (level, slot);
    }

    /** Whether every morphed sample of a slot's rows lies within +-boundedLimit (see
        MorphedLevelCache::isBounded).
    */
    bool isBounded (int level, int slot) const noexcept { return slotAt (level, slot).bounded; }

    static constexpr float boundedLimit = 1.0e30f;

private:
    struct Slot
    {
        TableKey table;
        FramePair frames;
        uint64_t lastCall = 0;      // 0: never filled
        bool cubic = false;
        bool bounded = false;
    };

    const Slot& slotAt (int level, int slot) const noexcept { return slots[(size_t) (level * slotsPerLevel + slot)]; }

    size_t rowIndex (int level, int slot) const noexcept
    {
        return base + offsets[(size_t) level] + (size_t) slot * (size_t) wavetableMipLevelSpecs[(size_t) level].length * rowWidth;
    }

    void build (int level, int slot, const WavetableReadView& view, const FramePair& frames, bool cubic) noexcept;

    int slotsPerLevel = 2;
    std::vector<float> storage;
    std::vector<float> morphed;     // one morphed frame with a sample of wrap before and two after
    size_t base = 0;                // the first 16-byte aligned index of storage
    std::array<size_t, WavetableReadView::maxLevels> offsets {};
    std::vector<Slot> slots;        // level by level
    uint64_t call = 1;
};

/** One reader's view of a MorphedRowPool: the table it reads and the slot each level came
    from last.
*/
class MorphedLevelCache
{
public:
    static constexpr int rowWidth = MorphedRowPool::rowWidth;

    /** Reads from `pool` (which must outlive the cache); nullptr leaves the cache without rows. */
    void usePool (MorphedRowPool* pool) noexcept { rows = pool; }
    bool hasPool() const noexcept { return rows != nullptr; }

    /** The table the rows are made of, and the version it was handed in with. */
    void setTable (const WavetableSet* set, uint64_t version) noexcept;

    /** The rows of `level` of the view's set morphed for `frames`: row k starts at index
        rowWidth k (16-byte aligned). Valid until the pool's next beginCall().
    */
    const float* get (const WavetableReadView& view, int level, const FramePair& frames, bool cubic) noexcept
    {
        auto& slot = slotOf[(size_t) level];
        slot = rows->acquire (table, view, level, frames, cubic, slot);
        return rows->rowsOf (level, slot);
    }

    /** Whether every morphed sample of the level's rows, as get() last returned them, lies
        within +-boundedLimit: the interpolations weigh their samples by shares that are
        positive and sum to 1, and no coefficient exceeds a few times the largest sample, so
        every read, and any blend of reads, then stays finite.
    */
    bool isBounded (int level) const noexcept { return rows->isBounded (level, slotOf[(size_t) level]); }

    static constexpr float boundedLimit = MorphedRowPool::boundedLimit;

private:
    MorphedRowPool* rows = nullptr;
    MorphedRowPool::TableKey table;
    std::array<int, WavetableReadView::maxLevels> slotOf {};
};
