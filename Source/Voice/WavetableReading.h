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
        +-boundedLimit: the interpolations weigh their samples by shares that are positive and
        sum to 1, and no coefficient exceeds a few times the largest sample, so every read, and
        any blend of reads, then stays finite.
    */
    bool isBounded (int level) const noexcept { return keys[(size_t) level].bounded; }

    static constexpr float boundedLimit = 1.0e30f;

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
};
