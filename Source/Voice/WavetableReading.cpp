/*
 * Turns a phase and a table position into a sample, and prepares the data for faster reads of the
 * same kind. For a single reader, applyPhaseWarp bends the phase, estimateWarpedFrequency gives
 * the frequency to band-limit for, and readWavetableSample picks and blends mip levels, or reads
 * the raw frames when no level serves. For block reads, WavetableReadView::of checks a set against
 * the standard levels, and MorphedRowPool turns a level and frame pair into polynomial rows. Those
 * rows use the same coefficients as readMipFrame, so a change to one interpolation has to be made
 * in both places.
 */
#include "WavetableReading.h"

#include "VoiceSimd.h"
#include "Wavetables/WavetableSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float sqrt2 = 1.41421356237309515f;

// Written so that NaN fails the first comparison and gives 0, which keeps it out of the frame
// index computed from the result.
float clamp01 (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

/** The read at phase ph of a level's periodic frame of `length` samples: interpolation 1 is
    the cubic B-spline of samples k - 1 .. k + 2 between k and k + 1, any other the quadratic
    B-spline of samples k - 1 .. k + 1 around the nearest sample k. Both weigh their samples by
    positive shares that sum to 1.
*/
float readMipFrame (const float* data, int length, int mask, float ph, int interpolation) noexcept
{
    const bool cubic = interpolation == 1;
    // The added half makes truncation choose the nearest sample. With length 8 and ph 0.45, the
    // cubic read gets x = 3.6, so k = 3 and t = 0.6; the quadratic one gets x = 4.1, so k = 4 and
    // t = 0.1.
    const float x = (float) length * ph + (cubic ? 0.0f : 0.5f);
    const int k = (int) x;
    const float t = x - (float) k;
    // The mask wraps the taps around the cycle and relies on a power-of-two length: for k = 0 the
    // index -1 becomes length - 1. It also covers k = length, which the added half reaches near
    // the end of the cycle.
    const float y0 = data[(k - 1) & mask], y1 = data[k & mask], y2 = data[(k + 1) & mask];

    if (cubic)
    {
        const float y3 = data[(k + 2) & mask];
        const float c0 = (y0 + y2) * (1.0f / 6.0f) + y1 * (2.0f / 3.0f);
        const float c1 = 0.5f * (y2 - y0);
        const float c2 = 0.5f * (y0 + y2) - y1;
        const float c3 = (y3 - y0) * (1.0f / 6.0f) + 0.5f * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + c0;
    }

    const float c2 = 0.5f * (y0 + y2) - y1;
    // At t = 0.5, right on sample k, the weights come to 1/8, 3/4 and 1/8.
    return (c2 * t + (y1 - y0)) * t + 0.5f * (y0 + y1);
}

float readMipLevel (const WavetableMipLevel& level, int numFrames, float ph, float pos, int interpolation) noexcept
{
    if (! level.isUsable ((size_t) numFrames))
        return 0.0f;

    // With 5 frames and pos 0.6, x is 2.4: frames 2 and 3 are read and the second counts for 0.4.
    // At pos 1 k is already the last frame, so k1 is held there instead of running past the data.
    const float x = (float) (numFrames - 1) * pos;
    const int k = (int) x;
    const int k1 = k + 1 < numFrames ? k + 1 : numFrames - 1;
    const float* base = level.samples.data();
    const float a = readMipFrame (base + (size_t) k * (size_t) level.length, level.length, level.mask, ph, interpolation);
    const float b = readMipFrame (base + (size_t) k1 * (size_t) level.length, level.length, level.mask, ph, interpolation);
    const float v = a + (b - a) * (x - (float) k);
    return std::isfinite (v) ? v : 0.0f;
}

float readFrames (const WavetableSet& set, float ph, float pos, int interpolation) noexcept
{
    // Needs at least one frame and a position in 0..1; readWavetableSample ensures both before it
    // calls.
    const int n = set.getNumFrames();
    const float x = (float) (n - 1) * pos;
    const int k = (int) x;
    const int k1 = k + 1 < n ? k + 1 : n - 1;
    const float a = WavetableFrameRef (set.frames[(size_t) k].data()).sampleAt (ph, interpolation);
    const float b = WavetableFrameRef (set.frames[(size_t) k1].data()).sampleAt (ph, interpolation);
    const float v = a + (b - a) * (x - (float) k);
    return std::isfinite (v) ? v : 0.0f;
}

float warpUnwrapped (float p, int mode, float b) noexcept
{
    // An amount of 0 leaves the phase alone in every mode. The other results may leave 0..1, and
    // applyPhaseWarp wraps them.
    if (b == 0.0f)
        return p;

    const float a = std::abs (b);

    switch (mode)
    {
        case (int) PhaseWarp::bend:
        {
            // The exponent runs from 1 to 4, so p = 0.5 becomes 0.0625 at b = 1 and, by mirroring
            // the cycle, 0.9375 at b = -1. The floor of 1.0e-9 below keeps the logarithm finite at
            // x = 0.
            const float exponent = 1.0f + 3.0f * a;
            const float x = b > 0.0f ? p : 1.0f - p;
            const float bent = std::exp (std::log (std::max (x, 1.0e-9f)) * exponent);
            return b > 0.0f ? bent : 1.0f - bent;
        }

        case (int) PhaseWarp::sync:
        {
            // At b = 0.25 the stretch is 3, so p = 0.5 gives 1.5, which wraps to 0.5. Negative
            // amounts measure from the end of the cycle, so the restarts line up with p = 1
            // instead of p = 0.
            const float stretch = 1.0f + 8.0f * a;

            if (b > 0.0f)
                return p * stretch;

            const float x = (1.0f - p) * stretch;
            return 1.0f - (x - std::floor (x));
        }

        case (int) PhaseWarp::mirror:
            // The phase turns back at 1 - b: with b = 0.25, p = 0.9 reads at 0.6. Negative amounts
            // fold the start instead, so p = 0.1 reads at 0.4.
            if (b > 0.0f)
                return p <= 1.0f - b ? p : 2.0f * (1.0f - b) - p;

            return p >= a ? p : 2.0f * a - p;

        case (int) PhaseWarp::fm:
            return p + 0.25f * b * std::sin (2.0f * juce::MathConstants<float>::pi * p);

        case (int) PhaseWarp::quantize:
        {
            // The amount acts twice: it lowers the step count from 64 towards 4 (34 at a = 0.5)
            // and blends the staircase in. Positive amounts round the phase down to a step,
            // negative ones up.
            const float steps = juce::jlimit (4.0f, 64.0f, std::round (64.0f - 60.0f * a));

            if (b > 0.0f)
                return p + (std::floor (steps * p) / steps - p) * a;

            return p + (1.0f - std::floor (steps * (1.0f - p)) / steps - p) * a;
        }

        case (int) PhaseWarp::formantShift:
            return p + 0.12f * b * std::sin (4.0f * juce::MathConstants<float>::pi * p);

        case (int) PhaseWarp::softSync:
            return b > 0.0f ? softSyncFold (p, a) : 1.0f - softSyncFold (1.0f - p, a);

        default:
            return p;
    }
}
} // namespace

//==============================================================================
float softSyncFold (float x, float amount) noexcept
{
    // s eases from 0 to 1 with the amount and drives every breakpoint. The curve rises to h at g,
    // falls to m at f2 and climbs to 1 at x = 1. At full amount g = 0.22, h = 0.98, f2 = 0.30 and
    // m = 0.03.
    const float c = std::min (amount, 1.0f);
    const float s = (3.0f - 2.0f * c) * c * c;
    const float e = 0.78f - 0.52f * s;
    const float f = (0.16f - 0.08f * s) / 2.0f;
    const float g = std::max (e - f, 0.02f);
    const float h = 0.86f + 0.12f * s;

    float shaped;

    if (x <= g)
    {
        shaped = h * x / std::max (g, 1.0e-6f);
    }
    else
    {
        const float f2 = std::min (e + f, 0.98f);
        const float m = 0.16f - 0.13f * s;

        if (x >= f2)
        {
            shaped = m + (1.0f - m) * (x - f2) / std::max (1.0f - f2, 1.0e-6f);
        }
        else
        {
            // The fall is a smoothstep, flat at both ends, and meets the straight pieces at h and
            // m without a jump.
            const float k = (x - g) / std::max (f2 - g, 1.0e-6f);
            shaped = h + (m - h) * (3.0f - 2.0f * k) * k * k;
        }
    }

    // Blending by s makes the fold vanish at amount 0, where x comes back unchanged.
    return x + (shaped - x) * s;
}

float applyPhaseWarp (float phase, int warpMode, float warpAmount) noexcept
{
    if (warpMode == (int) PhaseWarp::off)
        return phase;

    const float warped = warpUnwrapped (phase, warpMode, warpAmount);
    const float wrapped = warped - std::floor (warped);
    // A tiny negative phase such as -1.0e-9 rounds to exactly 1 once its floor is subtracted, so
    // it is sent to 0. NaN fails the comparison and also gives 0.
    return wrapped < 1.0f ? wrapped : 0.0f;
}

float warpHarmonicFactor (int warpMode, float warpAmount) noexcept
{
    // Only the size of the amount matters, and a non-finite one counts as no warp. The bend and
    // sync factors equal the exponent and stretch in warpUnwrapped, so they should change
    // together.
    const float r = std::isfinite (warpAmount) ? std::min (std::abs (warpAmount), 1.0f) : 0.0f;

    switch (warpMode)
    {
        case (int) PhaseWarp::bend:         return 1.0f + 3.0f * r;
        case (int) PhaseWarp::sync:         return 1.0f + 8.0f * r;
        case (int) PhaseWarp::mirror:       return 1.0f + 2.0f * r;
        case (int) PhaseWarp::fm:           return 1.0f + 1.6f * r;
        case (int) PhaseWarp::quantize:     return 1.0f + 4.0f * r;
        case (int) PhaseWarp::formantShift: return 1.0f + 1.55f * r;
        case (int) PhaseWarp::softSync:     return 1.0f + 17.0f * r * r * (3.0f - 2.0f * r);
        default:                            return 1.0f;
    }
}

float estimateWarpedFrequency (TableUnisonVoice& reader, float frequency, float increment, float phaseOffset,
                               int warpMode, float warpAmount, double sampleRate) noexcept
{
    const double sr = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
    const float offset = std::isfinite (phaseOffset) ? phaseOffset : 0.0f;

    // The difference is taken against the reader's last call, so call this once per sample and in
    // order. The first call uses 0, as there is no earlier offset to compare with.
    const float delta = reader.hasPreviousPhaseOffset ? offset - reader.previousPhaseOffset : 0.0f;
    reader.hasPreviousPhaseOffset = true;
    reader.previousPhaseOffset = offset;

    float instantaneous = std::abs (delta + increment) * (float) sr;
    instantaneous = std::isfinite (instantaneous) ? instantaneous : 0.0f;

    const float played = std::isfinite (frequency) ? std::abs (frequency) : 0.0f;
    // At 48000 Hz, an increment of 0.01 and an offset step of 0.02 give 1440 Hz against a played
    // 480 Hz. Taking the larger keeps modulation that runs against the phase from lowering the
    // estimate below the note itself.
    const float e = std::max (instantaneous, played) * warpHarmonicFactor (warpMode, warpAmount);

    if (! std::isfinite (e) || e < 1.0f)
        return 1.0f;

    return std::min (e, std::max (0.49f * (float) sr, 1.0f));
}

float readWavetableSample (const WavetableSet& set, float phase, float position, float frequency,
                           double sampleRate, int interpolation) noexcept
{
    const int n = set.getNumFrames();

    if (n == 0)
        return 0.0f;

    const float ph = phase - std::floor (phase);
    const float pos = clamp01 (position);
    const auto& levels = set.mipLevels;

    // If one of these fails, the read falls through to the raw frames at the end. The frequency
    // threshold also keeps the division below away from zero.
    const bool bandLimited = set.mipsReady && ! levels.empty() && std::isfinite (frequency)
                             && std::isfinite (sampleRate) && std::abs (frequency) > 1.1920929e-7f && sampleRate > 0.0;

    if (bandLimited)
    {
        // At 48000 Hz and 600 Hz, 40 harmonics fit. With the standard levels the loop stops at
        // limit 32, the first that is not above 40, which relies on limits that descend. If none
        // fits, the last level is used.
        const float harmonics = std::max ((float) (0.5 * sampleRate) / std::abs (frequency), 1.0f);
        const size_t last = levels.size() - 1;
        size_t i = last;

        for (size_t k = 0; k < levels.size(); ++k)
        {
            if ((float) levels[k].harmonicLimit <= harmonics)
            {
                i = k;
                break;
            }
        }

        if (levels[i].isUsable ((size_t) n))
        {
            const float vi = readMipLevel (levels[i], n, ph, pos, interpolation);
            const size_t j = std::min (i + 1, last);
            const float o = (float) std::max (levels[i].harmonicLimit, 1);
            float v = vi;

            // With 40 harmonics and limit 32, t is about 0.6, so level 32 counts for 0.6 and level
            // 16 for the rest. At exactly 32 t is 0 and only the next level sounds, which is also
            // what is read just below 32, so the switch is seamless.
            if (j != i && levels[j].isUsable ((size_t) n) && harmonics < o * sqrt2)
            {
                const float t = clamp01 ((harmonics - o) / (o * sqrt2 - o));
                const float vj = readMipLevel (levels[j], n, ph, pos, interpolation);
                v = vj + (vi - vj) * t;
            }

            return std::isfinite (v) ? v : 0.0f;
        }
    }

    return readFrames (set, ph, pos, interpolation);
}

//==============================================================================
WavetableReadView WavetableReadView::of (const WavetableSet* set) noexcept
{
    WavetableReadView view;

    if (set == nullptr)
        return view;

    view.set = set;
    view.numFrames = set->getNumFrames();
    const auto& levels = set->mipLevels;

    bool fast = set->mipsReady && view.numFrames > 0 && levels.size() == (size_t) maxLevels;

    // The loop stops at the first level that fails, leaving later entries null, so the per-level
    // arrays may be relied on only when fastPath is true.
    for (size_t k = 0; fast && k < levels.size(); ++k)
    {
        const auto& level = levels[k];
        // The morphed rows are sized for the standard lengths.
        fast = level.isUsable ((size_t) view.numFrames) && level.harmonicLimit == wavetableMipLevelSpecs[k].harmonicLimit
            && level.length == wavetableMipLevelSpecs[k].length;

        view.data[k] = level.samples.data();
        view.length[k] = level.length;
        view.mask[k] = level.mask;
        view.lengthF[k] = (float) level.length;
    }

    view.fastPath = fast;
    return view;
}

//==============================================================================
MorphedRowPool::MorphedRowPool (int numSlotsPerLevel)
    : slotsPerLevel (std::max (2, numSlotsPerLevel))
{
    size_t total = 0;
    int longest = 0;

    for (size_t k = 0; k < wavetableMipLevelSpecs.size(); ++k)
    {
        // Each level starts where the previous one ends. A level of 16 samples with 2 slots takes
        // 2 * 16 * 4 = 128 floats, and as every size is a multiple of four, aligning the base
        // aligns all rows.
        offsets[k] = total;
        total += (size_t) slotsPerLevel * (size_t) wavetableMipLevelSpecs[k].length * rowWidth;
        longest = std::max (longest, wavetableMipLevelSpecs[k].length);
    }

    storage.assign (total + rowWidth, 0.0f);
    // Skips to the next 16-byte boundary: an address ending 4 bytes past one needs 12 bytes, or 3
    // floats, which the spare rowWidth above covers. It holds only as long as storage keeps this
    // buffer.
    base = (size_t) ((16 - (reinterpret_cast<uintptr_t> (storage.data()) & 15)) & 15) / sizeof (float);
    morphed.assign ((size_t) longest + 3, 0.0f);
    slots.resize ((size_t) slotsPerLevel * wavetableMipLevelSpecs.size());
}

// Looks at the hint, then at the level's other slots, and rebuilds the least recently used one if
// none matches. The view must carry the standard levels, since a rebuild reads its data pointers
// and lengths directly.
int MorphedRowPool::acquire (const TableKey& table, const WavetableReadView& view, int level, const FramePair& frames,
                             bool cubic, int hint) noexcept
{
    Slot* first = slots.data() + (size_t) (level * slotsPerLevel);

    const auto holds = [&] (const Slot& slot)
    {
        return slot.lastCall != 0 && slot.frames == frames && slot.cubic == cubic && slot.table == table;
    };

    if (hint >= 0 && hint < slotsPerLevel && holds (first[hint]))
    {
        // Stamping a hit matters as much as stamping a rebuild: without it, a later request in the
        // same call could replace rows already handed out.
        first[hint].lastCall = call;
        return hint;
    }

    // Slots never filled have a stamp of 0, below any real call number, so they are used up before
    // a filled one is replaced.
    int victim = 0;
    uint64_t oldest = std::numeric_limits<uint64_t>::max();

    for (int i = 0; i < slotsPerLevel; ++i)
    {
        auto& slot = first[i];

        if (holds (slot))
        {
            slot.lastCall = call;
            return i;
        }

        // The least recently used: the slots this call already reads were used last, so they
        // stay put (a call reads two tables, and a level has at least two slots).
        if (slot.lastCall < oldest)
        {
            oldest = slot.lastCall;
            victim = i;
        }
    }

    build (level, victim, view, frames, cubic);
    auto& slot = first[victim];
    slot.table = table;
    slot.frames = frames;
    slot.cubic = cubic;
    slot.lastCall = call;
    return victim;
}

void MorphedRowPool::build (int level, int slot, const WavetableReadView& view, const FramePair& frames, bool cubic) noexcept
{
    using namespace voicesimd;
    const auto l = (size_t) level;
    float* out = storage.data() + rowIndex (level, slot);

    const int length = view.length[l];
    const float* a = view.data[l] + (size_t) frames.first * (size_t) length;
    const float* b = view.data[l] + (size_t) frames.second * (size_t) length;
    const float fraction = frames.fraction;
    float* m = morphed.data();
    float* body = m + 1;

    for (int k = 0; k < length; ++k)
        body[k] = a[k] + (b[k] - a[k]) * fraction;

    // Adds the cyclic neighbours so the loop below needs no masking: m[k + 1] is sample k, and the
    // last group's y3 ends exactly at m[length + 2].
    m[0] = body[length - 1];
    body[length] = body[0];
    body[length + 1] = body[1];

    // Four rows at a time (every level's length is a multiple of four): the taps k - 1 .. k + 2
    // of samples k .. k + 3 as columns, then the rows back out by a transpose.
    const Float4 half = broadcast (0.5f), sixth = broadcast (1.0f / 6.0f), limit = broadcast (boundedLimit);
    Mask4 bounded = allOf (true);

    for (int k = 0; k < length; k += 4)
    {
        const Float4 y0 = loadUnaligned (m + k), y1 = loadUnaligned (m + k + 1);
        const Float4 y2 = loadUnaligned (m + k + 2), y3 = loadUnaligned (m + k + 3);
        Float4 c0, c1, c2, c3;

        // False for NaN as well.
        bounded = bounded & (abs (y1) <= limit);

        if (cubic)
        {
            c0 = (y0 + y2) * sixth + y1 * broadcast (2.0f / 3.0f);
            c1 = half * (y2 - y0);
            c2 = half * (y0 + y2) - y1;
            c3 = (y3 - y0) * sixth + half * (y1 - y2);
        }
        else
        {
            // The same quadratic as in readMipFrame, padded with c3 = 0 so that both
            // interpolations share one row layout.
            c0 = half * (y0 + y1);
            c1 = y1 - y0;
            c2 = half * (y0 + y2) - y1;
            c3 = broadcast (0.0f);
        }

        // Before this, c0 holds the constant terms of four samples; afterwards it holds all four
        // coefficients of sample k, ready to be stored as its row.
        transpose (c0, c1, c2, c3);
        float* row = out + (size_t) k * rowWidth;
        store (row, c0);
        store (row + rowWidth, c1);
        store (row + 2 * rowWidth, c2);
        store (row + 3 * rowWidth, c3);
    }

    // 15 has a bit for each of the four lanes. A lane stays set only if all its samples passed, so
    // one oversized or NaN sample marks the whole slot as unbounded.
    slots[(size_t) (level * slotsPerLevel + slot)].bounded = anyLane (bounded) == 15;
}

//==============================================================================
void MorphedLevelCache::setTable (const WavetableSet* set, uint64_t version) noexcept
{
    // The slot hints from the previous table are left in place: acquire compares the full key
    // before it accepts one, so a stale hint costs only a search.
    table.set = set;
    table.version = version;
    table.serial = set != nullptr ? set->getSerial() : 0;
}
