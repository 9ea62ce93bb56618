#pragma once

#include "VoiceMath.h"
#include "Wavetables/WavetableMipLevels.h"

#include <array>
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
    frequency (Hz) the mip choice is made for. Interpolation 1 is Catmull-Rom, any other value
    linear. A set without usable levels falls back to reading its frames; no frames gives 0.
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
    holds still: a read then loads one row of four values instead of two frames' worth of
    neighbours. Row k of a level holds what a read between samples k and k + 1 needs: for
    Catmull-Rom, sample k and the cubic's coefficients c1, c2, c3 (as the interpolation works
    them out from samples k - 1 .. k + 2, so a read gives the same value either way); for linear
    reads, sample k, the step to sample k + 1 and two zeros.

    The storage is sized at construction; afterwards it is audio-thread only and never
    allocates. A level's rows are rebuilt when they are asked for with other frames or another
    interpolation, or after invalidate().
*/
class MorphedLevelCache
{
public:
    static constexpr int rowWidth = 4;

    MorphedLevelCache();

    /** Forgets every level's rows (the set changed). */
    void invalidate() noexcept;

    /** The rows of `level` of the view's set morphed for `frames`: row k starts at index
        rowWidth k (16-byte aligned).
    */
    const float* get (const WavetableReadView& view, int level, const FramePair& frames, bool cubic) noexcept;

    /** Whether every morphed sample of the level's rows, as get() last built them, lies within
        +-boundedLimit: then no row holds anything but modest finite values, and a read at a
        fraction 0..1 (a sum of four terms, none larger than 6 boundedLimit) and any blend of
        such reads stay finite.
    */
    bool isBounded (int level) const noexcept { return keys[(size_t) level].bounded; }

    static constexpr float boundedLimit = 1.0e30f;

    /** Rows of eight for reading `level` and its next level up (the last level pairs with
        itself) at one position, for levels whose next one up is as long or half as long: row k
        holds row k of the level, then the next level's cubic for the same reads, as a
        polynomial in the fraction t of the level's own position. Where the next level is half
        as long its position is (k + t) / 2, so row k carries that level's row k / 2 with
        (t + k mod 2) / 2 put in for its fraction. Row k starts at index pairWidth k (32-byte
        aligned).
    */
    const float* getPaired (const WavetableReadView& view, int level, const FramePair& frames, bool cubic) noexcept;

    /** isBounded of both levels of getPaired's rows, as it last built them. */
    bool isPairBounded (int level) const noexcept { return pairKeys[(size_t) level].bounded; }

    static constexpr int pairWidth = 2 * rowWidth;

private:
    struct Key
    {
        FramePair frames;
        bool cubic = false;
        bool valid = false;
        bool bounded = false;
    };

    std::vector<float> storage;
    std::vector<float> morphed;     // one morphed frame with a sample of wrap before and two after
    size_t base = 0;                // the first 16-byte aligned index of storage
    std::array<size_t, WavetableReadView::maxLevels> offsets {};
    std::array<Key, WavetableReadView::maxLevels> keys {};

    std::vector<float> pairStorage;
    size_t pairBase = 0;            // the first 32-byte aligned index of pairStorage
    std::array<size_t, WavetableReadView::maxLevels> pairOffsets {};
    std::array<Key, WavetableReadView::maxLevels> pairKeys {};
};
