/*
 * Turns a region of a sample into a cloud of short windowed reads, mixed to one stereo sample per
 * call. noteOn() validates the asset, caches its channel pointers and seeds two random generators;
 * renderSample() then advances the scan, counts down to the next spawn and sums the running
 * grains. A frame count of zero is the shared sign that nothing can be played. The unison setters
 * just mark the layout dirty, and it is rebuilt before a spawn reads it. Spawning draws from a
 * single random stream, so changing the order or number of draws changes the sound of existing
 * notes.
 */
#include "GrainSource.h"

#include "Wavetables/SampleAsset.h"
#include "Wavetables/WavetableSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float centrePan = 0.70710677f;
constexpr uint64_t defaultGrainSeed = 0xA0761D6478BD642FULL;
constexpr uint64_t golden64 = 0x9E3779B97F4A7C15ULL;
constexpr double twoPi = 6.283185307179586476925286766559;

float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

// NaN has to be caught first because std::clamp would pass it through; either infinity also
// becomes 0.
double clamp01 (double v) noexcept { return std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 0.0; }

// Rounding down makes negative values wrap upwards: -0.25 gives 0.75, so a negative scan rate runs
// backwards through 0..1.
double fractionOf (double x) noexcept { return x - std::floor (x); }

// A non-finite value becomes 0 whatever the bounds are.
float clampSetting (float value, float low, float high) noexcept
{
    return std::isfinite (value) ? std::clamp (value, low, high) : 0.0f;
}

// Each step is reversible, so different inputs keep different results. Zero maps to zero, hence
// callers add golden64 first.
uint64_t splitMix64Finalise (uint64_t x) noexcept
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

// Expects x in 0..1; the slope is zero at both ends, so a fade starts and stops without a corner.
double smoothstep (double x) noexcept { return x * x * (3.0 - 2.0 * x); }

/*  The three grain windows, tabulated once at start-up and read with linear interpolation:
    one table read per grain and sample instead of up to three cosines. With 4096 segments the
    reading stays within 1e-6 of the closed forms.
*/
class WindowTables
{
public:
    static constexpr int segments = 4096;

    WindowTables()
    {
        for (int i = 0; i <= segments; ++i)
        {
            // Dividing by segments puts k = 1 exactly on the extra last entry, which lets at()
            // read entry i + 1 for every segment.
            const double k = (double) i / segments;
            tables[0][(size_t) i] = (float) (0.5 - 0.5 * std::cos (twoPi * k));
            tables[1][(size_t) i] = (float) (0.35875 - 0.48829 * std::cos (twoPi * k) + 0.14128 * std::cos (2.0 * twoPi * k)
                                             - 0.01168 * std::cos (3.0 * twoPi * k));
            // Rises over the first quarter, stays at 1, then falls over the last quarter: k = 0
            // gives 0, k = 0.125 gives 0.5 and k = 0.25 gives 1.
            tables[2][(size_t) i] = (float) (k < 0.25 ? (1.0 + std::cos ((4.0 * k - 1.0) * juce::MathConstants<double>::pi)) * 0.5
                                             : k <= 0.75 ? 1.0
                                             : (1.0 + std::cos ((4.0 * k - 3.0) * juce::MathConstants<double>::pi)) * 0.5);
        }
    }

    /** The window's value at progress k, 0..1. */
    float at (int window, double k) const noexcept
    {
        const auto& table = tables[(size_t) std::clamp (window, 0, 2)];
        const double x = std::clamp (k, 0.0, 1.0) * segments;
        // At k = 1, x is 4096; holding i to 4095 makes t equal 1, so the last entry is returned
        // without reading past the table.
        const int i = std::min ((int) x, segments - 1);
        const float t = (float) (x - (double) i);
        return table[(size_t) i] + (table[(size_t) i + 1] - table[(size_t) i]) * t;
    }

private:
    std::array<std::array<float, segments + 1>, 3> tables {};
};

// Filled during static initialisation and constant afterwards, so rendering reads it without locks
// or trigonometry.
const WindowTables windowTables;

/** The four-point cubic read of both channels at frame x, held to 0..last (frames beyond
    either end repeat the end frame). Inlined here because it is most of a grain's cost; the
    channels share the index arithmetic, and a mono sample reads once.
*/
inline void readStereoCubic (const float* left, const float* right, int last, double x, float& l, float& r) noexcept
{
    x = std::clamp (x, 0.0, (double) last);
    const int k = (int) x;
    const float t = (float) (x - (double) k);

    // Frames k - 1 to k + 2 all exist here, so no index needs clamping. With last = 10 this covers
    // k from 1 to 8.
    if (k >= 1 && k + 2 <= last)
    {
        const float* a = left + k - 1;
        l = catmullRomInterpolate (t, a[0], a[1], a[2], a[3]);

        // Equal pointers mean mono, because noteOn() points channel1 at channel0 when there is no
        // second channel.
        if (right != left)
        {
            const float* b = right + k - 1;
            r = catmullRomInterpolate (t, b[0], b[1], b[2], b[3]);
        }
        else
        {
            r = l;
        }

        return;
    }

    // Near the ends the missing neighbours are replaced by the end frame: k = 0 reads frames 0, 0,
    // 1, 2 when the sample is long enough.
    const int i0 = std::max (k - 1, 0), i1 = k, i2 = std::min (k + 1, last), i3 = std::min (k + 2, last);
    l = catmullRomInterpolate (t, left[i0], left[i1], left[i2], left[i3]);
    r = right != left ? catmullRomInterpolate (t, right[i0], right[i1], right[i2], right[i3]) : l;
}

/** The onset nearest to u (the earlier one of two equally near), or -1 when there is none. */
double nearestOnset (const std::vector<float>& onsets, double u) noexcept
{
    if (onsets.empty())
        return -1.0;

    // The binary search needs the onsets in ascending order. With onsets 0.2 and 0.6 and u = 0.3,
    // the distances are 0.1 and 0.3, so 0.2 is returned.
    const auto above = std::lower_bound (onsets.begin(), onsets.end(), (float) u);

    // The first onset has no predecessor, so this case must leave before the read of above - 1.
    if (above == onsets.begin())
        return *above;

    if (above == onsets.end())
        return onsets.back();

    const double before = *(above - 1), after = *above;
    return u - before <= after - u ? before : after;
}
} // namespace

//==============================================================================
ResolvedGrainParameters resolveGrainParameters (const GrainSettings& s, const GrainModulationOffsets& offsets) noexcept
{
    ResolvedGrainParameters defaults;
    // Offsets are in the setting's own unit and are added before clamping: density 100 plus 50
    // gives 120. A sum that overflows to infinity takes the fallback, not the upper bound.
    auto field = [&offsets] (int index, float setting, float fallback, float low, float high) noexcept
    {
        const float offset = offsets[(size_t) index];
        const float value = (std::isfinite (offset) ? offset : 0.0f) + (std::isfinite (setting) ? setting : fallback);
        return std::isfinite (value) ? std::clamp (value, low, high) : fallback;
    };

    ResolvedGrainParameters p;
    p.position = field (0, s.position, defaults.position, 0.0f, 1.0f);
    p.scanRate = field (1, s.scanRate, defaults.scanRate, -4.0f, 4.0f);
    p.sizeMs = field (2, s.sizeMs, defaults.sizeMs, 5.0f, 500.0f);
    p.density = field (3, s.density, defaults.density, 0.25f, 120.0f);
    p.spray = field (4, s.spray, defaults.spray, 0.0f, 1.0f);
    p.pitchSpread = field (5, s.pitchSpread, defaults.pitchSpread, 0.0f, 24.0f);
    p.coherence = field (6, s.coherence, defaults.coherence, 0.0f, 1.0f);
    p.stereoField = field (7, s.stereoField, defaults.stereoField, 0.0f, 1.0f);
    p.anchor = field (8, s.anchor, defaults.anchor, 0.0f, 1.0f);
    // Seed, direction, window and freeze have no modulation offset.
    p.seed = std::isfinite (s.seed) ? std::clamp (s.seed, 0.0f, 1.0f) : defaults.seed;
    p.direction = std::clamp (s.direction, 0, 3);
    p.window = std::clamp (s.window, 0, 2);
    p.freeze = s.freeze;
    return p;
}

//==============================================================================
GrainSource::GrainSource() : engine (0x47524149u)
{
    // grainsSpawnedSinceClear starts true, so this first clear really writes the neutral values
    // into the grains.
    clearGrains();
}

// A xorshift step with a multiplied output; the top 24 bits scaled by 1 / 2^24 give a value from 0
// up to but not including 1. The state must not be zero, or it would stay zero.
double GrainSource::nextUnit() noexcept
{
    auto x = grainSeed;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    grainSeed = x;
    return (double) ((x * 0x2545F4914F6CDD1DULL) >> 40) * (1.0 / 16777216.0);
}

// Several setter calls between two samples cost a single rebuild.
void GrainSource::rebuildLayoutIfDirty() noexcept
{
    if (! layoutDirty)
        return;

    rebuildUnisonLayout (engine, unison, layout);
    layoutDirty = false;
}

void GrainSource::noteOn (const ORVANE::Sampling::SampleAsset* newAsset, const std::array<int, 4>& info,
                          float seedParameter) noexcept
{
    asset = newAsset;
    noteInfo = info;
    frames = 0;
    // The previous note's pointers are dropped before the check, so a rejected asset leaves frames
    // at 0 and no stale channel behind.
    channel0 = channel1 = nullptr;

    // Checked once here rather than per sample: the asset cannot change while the voice pins it.
    if (asset != nullptr && (asset->numChannels == 1 || asset->numChannels == 2) && asset->buffer.getNumChannels() >= 1
        && asset->lengthSamples > 0 && asset->lengthSamples == (juce::int64) asset->buffer.getNumSamples())
    {
        frames = asset->buffer.getNumSamples();
        channel0 = asset->buffer.getReadPointer (0);
        // Falling back to channel0 also covers an asset that claims two channels while its buffer
        // holds one.
        channel1 = asset->numChannels == 2 && asset->buffer.getNumChannels() >= 2 ? asset->buffer.getReadPointer (1) : channel0;
        assetRate = std::isfinite (asset->sampleRate) && asset->sampleRate > 0.0 ? asset->sampleRate : 44100.0;
    }

    const auto seedWord = (uint64_t) std::llround (clamp01 (seedParameter) * 4294967295.0);
    // Going through uint32_t stops a negative int from sign-extending: -1 fills the low 32 bits
    // and leaves the high 32 clear.
    auto word = [&info] (size_t i) { return (uint64_t) (uint32_t) info[i]; };

    // The four words enter through different shifts and odd multipliers, so the same values in
    // another order normally seed another stream.
    uint64_t x = ((((word (0) << 16) ^ word (2)) << 16) ^ (word (1) * golden64)) ^ (word (3) * 0xD1B54A32D192ED03ULL) ^ seedWord;
    x = splitMix64Finalise (x + golden64);
    // A zero state would lock nextUnit() at zero, so it is replaced.
    grainSeed = x != 0 ? x : defaultGrainSeed;

    // Without frames the note spawns no grain, so its layout is never read: it is seeded and
    // laid out only for a note that can play, sparing every other note the engine's seeding.
    layoutDirty = true;

    if (frames > 0)
    {
        // The layout's generator gets its own derived seed and is separate from grainSeed, so a
        // layout rebuild leaves the grain stream where it was.
        const uint64_t y = splitMix64Finalise ((x ^ 0x554E49534F4EULL) + golden64);
        engine.seed ((uint32_t) y);
        rebuildLayoutIfDirty();
    }

    clearGrains();
    // A countdown of 0 makes the first rendered sample spawn at once, and a last density of 0
    // turns off the density rescaling for that sample.
    scanPhase = spawnCountdown = lastDensity = 0.0;
    clearCounters();
    resetRequest = false;
}

// With frames at 0, renderSample() returns before it touches the cleared pointers. Apart from
// activeCount, the counters keep their values until the next noteOn().
void GrainSource::release() noexcept
{
    clearGrains();
    asset = nullptr;
    channel0 = channel1 = nullptr;
    frames = 0;
    noteInfo = {};
    grainFieldRequested = grainFieldActive = false;
}

// Fields not reset here, such as position and length, may stay stale because spawnGrain() writes
// the complete grain before activating it for rendering.
void GrainSource::clearGrains() noexcept
{
    // Grains that were never spawned since the last clear still hold what it wrote: a note of
    // another engine (which starts and ends with a clear) then skips the loop over all of them.
    if (grainsSpawnedSinceClear)
    {
        for (auto& g : grains)
        {
            g.active = false;
            g.increment = 1.0;
            g.panLeft = g.panRight = centrePan;
            g.gain = 1.0f;
        }

        grainsSpawnedSinceClear = false;
    }

    activeCount = 0;
}

// spawnAttempts also picks the unison copy and the alternating direction, so zeroing it restarts
// both: copy 0, forward.
void GrainSource::clearCounters() noexcept
{
    spawnAttempts = spawned = dropped = samplesProcessed = 0;
    activeCount = maxActive = 0;
}

void GrainSource::setStatusFlags (bool requested, bool active) noexcept
{
    grainFieldRequested = requested;
    grainFieldActive = active;
}

//==============================================================================
void GrainSource::setSampleRate (double newRate) noexcept
{
    // An invalid rate is treated as 44100. Going from 44100 to 88200 turns an increment of 1 into
    // 0.5 and a length of 4410 into 8820.
    const double sr = std::isfinite (newRate) && newRate > 0.0 ? newRate : 44100.0;
    const double old = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;

    if (sr != old)
    {
        const double ratio = sr / old;
        auto rescale = [ratio] (int value) noexcept
        {
            // Zero stays zero so a finished grain is not revived; other counts stay at least 1.
            // Clamping comes before the cast because converting an out-of-range double to int is
            // undefined.
            if (value == 0)
                return 0;

            const double scaled = std::round ((double) value * ratio);
            return (int) std::clamp (scaled, 1.0, (double) std::numeric_limits<int>::max());
        };

        for (auto& g : grains)
        {
            if (! g.active)
                continue;

            const double increment = g.increment * old / sr;
            if (std::isfinite (increment) && increment != 0.0)
                g.increment = increment;

            g.length = rescale (g.length);
            // Length and remaining are rounded separately, so remaining is capped to keep window
            // progress from going below 0.
            g.remaining = std::min (rescale (g.remaining), g.length);
            g.age = std::max (g.length - g.remaining, 0);
        }

        // The countdown is in output samples and needs scaling to keep its time; scanPhase is a
        // fraction of the region and does not.
        if (spawnCountdown > 0.0)
        {
            const double countdown = spawnCountdown * ratio;
            spawnCountdown = std::isfinite (countdown) && countdown > 0.0 ? countdown : 0.0;
        }
    }

    sampleRate = sr;
}

// Running grains keep the pitch, pan and gain they were spawned with; a new layout reaches later
// spawns.
void GrainSource::setVoiceCount (int voices) noexcept
{
    const int count = std::clamp (voices, 1, maxUnisonVoices);
    if (count != unison.voices)
    {
        unison.voices = count;
        layoutDirty = true;
    }
}

void GrainSource::setDetuneAndSpread (float detune, float spread) noexcept
{
    // The candidate is cleaned before the comparison: a NaN never equals itself and would mark the
    // layout dirty on every call.
    UnisonSettings next = unison;
    next.detune = clampSetting (detune, 0.0f, 1.0f);
    next.spread = clampSetting (spread, 0.0f, 1.0f);
    if (! (next == unison))
    {
        unison = next;
        layoutDirty = true;
    }
}

void GrainSource::setUnisonCharacter (float blend, float phaseRandom, float drift, int mode) noexcept
{
    UnisonSettings next = unison;
    next.blend = clampSetting (blend, 0.0f, 1.0f);
    next.phaseRandom = clampSetting (phaseRandom, 0.0f, 1.0f);
    next.drift = clampSetting (drift, 0.0f, 1.0f);
    next.mode = std::clamp (mode, 0, numUnisonModes - 1);
    if (! (next == unison))
    {
        unison = next;
        layoutDirty = true;
    }
}

//==============================================================================
void GrainSource::spawnGrain (float frequency, double lo, double hi, double width, int rootNote,
                              const ResolvedGrainParameters& p) noexcept
{
    auto slot = std::find_if (grains.begin(), grains.end(), [] (const Grain& g) { return ! g.active; });

    // A drop still counts as an attempt, so the copy rotation and the alternating direction move
    // on. It draws no random numbers here. A one-frame sample never spawns.
    if (slot == grains.end() || frames <= 1 || ! std::isfinite (frequency) || frequency <= 0.0f)
    {
        ++dropped;
        ++spawnAttempts;
        return;
    }

    const double last = (double) (frames - 1);

    // Place: the scan position within the region, pulled towards the nearest onset.
    double u = fractionOf (scanPhase + (double) p.position) * width + lo;

    // The pull is partial: u = 0.30, an onset at 0.40 and anchor 0.5 give 0.35. The search spans
    // the whole sample, so u may leave the region; the next step clamps it back.
    if (p.anchor > 0.0f && asset->onsetsReady)
        if (const double onset = nearestOnset (asset->onsets, u); onset >= 0.0)
            u = std::clamp (u + (onset - u) * (double) p.anchor, 0.0, 1.0);

    // A region of almost no width would divide by nearly zero, so its grains start at lo.
    double w = width > 0.000001 ? std::clamp ((u - lo) / width, 0.0, 1.0) : 0.0;
    // Scatter runs from 1 at coherence 0 to 0.2 at coherence 1. The bipolar draw happens even with
    // spray at 0, which keeps the later draws aligned.
    const double scatter = (1.0 - (double) p.coherence) * 0.8 + 0.2;
    w = std::clamp (w + nextBipolar() * (double) p.spray * scatter, 0.0, 1.0);

    bool reversed = false;
    // Alternating starts forward, as attempt 0 is even. Random direction takes one extra draw,
    // shifting the stream for what follows.
    switch (p.direction)
    {
        case 1: reversed = true; break;
        case 2: reversed = (spawnAttempts & 1) != 0; break;
        case 3: reversed = nextUnit() >= 0.5; break;
        default: break;
    }

    // Copies are dealt out in rotation by attempt number; the minimum of 1 prevents a modulo by
    // zero.
    const auto& copy = layout.entries[(size_t) (spawnAttempts % (uint64_t) std::max (layout.count, 1))];

    // With root note 57 the reference is 220 Hz, so a frequency of 440 Hz gives a ratio of 2.
    const double keyRatio = (double) frequency / (440.0 * std::exp2 ((std::clamp (rootNote, 0, 127) - 69) / 12.0));
    // Coherence narrows the spread to a quarter at most: 12 semitones at coherence 1 become plus
    // or minus 3.
    const double spread = std::exp2 (nextBipolar() * (double) p.pitchSpread * ((1.0 - (double) p.coherence) * 0.75 + 0.25) / 12.0);
    // The rate ratio corrects for differing rates: a 48000 Hz sample rendered at 96000 Hz advances
    // 0.5 frames per output sample at its root pitch.
    double increment = keyRatio * assetRate / sampleRate * (double) copy.pitchRatio * spread;
    if (reversed)
        increment = -increment;
    if (increment == 0.0 || ! std::isfinite (increment))
        increment = reversed ? -1.0 : 1.0;

    const auto maxLength = (long long) std::ceil (sampleRate * 0.5);
    long long length = std::min (std::llround ((double) p.sizeMs * 0.001 * sampleRate), maxLength);
    if (length <= 0)
        length = 1;

    const double pan = std::clamp (nextBipolar() * (double) p.stereoField * scatter
                                       + (double) (copy.panRight - copy.panLeft) * (double) centrePan,
                                   -1.0, 1.0);
    // Pan -1..1 maps to a quarter circle. The factor of root 2 applied below makes the centre 1 on
    // both sides and a hard left about 1.414 and 0.
    const double angle = (pan + 1.0) * juce::MathConstants<double>::pi * 0.25;

    auto& g = *slot;
    g.active = true;
    grainsSpawnedSinceClear = true;
    g.position = (w * width + lo) * last;
    g.increment = increment;
    g.lowerBound = lo * last;
    g.upperBound = hi * last;
    g.length = (int) length;
    g.remaining = (int) length;
    g.age = 0;
    g.panLeft = (float) (std::cos (angle) * juce::MathConstants<double>::sqrt2);
    g.panRight = (float) (std::sin (angle) * juce::MathConstants<double>::sqrt2);
    // Density times length in seconds is the expected overlap: 40 grains per second of 100 ms
    // overlap four deep, which halves the gain. The minimum of 1 stops sparse grains from being
    // boosted.
    g.gain = (float) ((double) copy.gain / std::sqrt (std::max ((double) p.density * (double) p.sizeMs * 0.001, 1.0)));
    g.normalisedPosition = (float) (w * width + lo);
    g.window = p.window;

    ++spawned;
    ++spawnAttempts;
}

void GrainSource::renderSample (float frequency, float regionA, float regionB, int rootNote, const GrainSettings& settings,
                                const GrainModulationOffsets& offsets, float& left, float& right, double sr) noexcept
{
    // Cleared before the early return, so an unplayable note yields silence; such calls advance no
    // counter.
    left = right = 0.0f;

    if (! std::isfinite (sr) || sr <= 0.0 || frames <= 0)
        return;

    // Must precede the countdown and the grain reads, which are both measured in samples at the
    // current rate.
    if (sr != sampleRate)
        setSampleRate (sr);

    rebuildLayoutIfDirty();
    const auto p = resolveGrainParameters (settings, offsets);

    // A density change keeps the elapsed share of the wait for the next grain.
    if (lastDensity > 0.0 && (double) p.density != lastDensity && spawnCountdown > 0.0)
    {
        // Doubling the density from 10 to 20 with 1000 samples left leaves 500.
        const double scaled = spawnCountdown * lastDensity / (double) p.density;
        spawnCountdown = std::isfinite (scaled) && scaled > 0.0 ? scaled : 0.0;
    }
    lastDensity = p.density;

    const double a = clamp01 (regionA), b = clamp01 (regionB);
    const double lo = std::min (a, b), hi = std::max (a, b);
    const double width = std::max (hi - lo, 0.0);

    // Handled before the scan and countdown advance, so a grain is attempted on this very sample.
    // Running grains, the random stream and the attempt count carry on.
    if (resetRequest)
    {
        scanPhase = 0.0;
        spawnCountdown = 0.0;
        resetRequest = false;
    }

    // Freeze holds the scan phase while grains go on spawning from it.
    if (! p.freeze)
        scanPhase = fractionOf (scanPhase + (double) p.scanRate / sampleRate);

    spawnCountdown -= 1.0;
    if (spawnCountdown <= 0.0)
    {
        spawnGrain (frequency, lo, hi, width, rootNote, p);
        // Drawn after the spawn and even when it was dropped; moving it would reorder the stream.
        const double gap = nextBipolar();
        // Density 12 at 44100 Hz waits 3675 samples, and coherence 0.72 varies that by about 6
        // percent either way. Coherence 1 gives an even spacing. The lower limit of 1 allows at
        // most one spawn per sample.
        spawnCountdown = std::max (1.0, sampleRate / std::max ((double) p.density, 0.25)
                                            * (1.0 + 0.22 * (1.0 - (double) p.coherence) * gap));
    }

    const int lastFrame = frames - 1;
    const double fadeSamples = std::max (0.005 * sampleRate, 1.0);
    float sumL = 0.0f, sumR = 0.0f;
    int running = 0;

    for (auto& g : grains)
    {
        if (! g.active)
            continue;

        if (g.remaining <= 0)
        {
            g.active = false;
            continue;
        }

        // Grains only run on samples of two frames or more; a non-finite read is caught in
        // the sum below.
        float l = 0.0f, r = 0.0f;
        readStereoCubic (channel0, channel1, lastFrame, g.position, l, r);

        // Progress is 0 on a grain's first sample and 1 - 1 / length on its last.
        const float window = windowTables.at (g.window, 1.0 - (double) g.remaining / (double) std::max (g.length, 1));

        // Fade over the last 5 ms before the region's bound when the grain would reach it
        // before its window closes.
        double edge = 1.0;
        const double step = std::abs (g.increment);
        if (g.remaining >= 2 && step > 0.0 && std::isfinite (step))
        {
            // Distance left to the bound the grain is moving towards.
            const double q = g.increment > 0.0 ? g.upperBound - g.position : g.position - g.lowerBound;
            // The negated test also catches NaN. For 100 frames left, step 2 and 80 samples
            // remaining, the grain would need 158 frames, so it fades: 50 steps out of 220.5 at
            // 44100 Hz give a level of about 0.13.
            if (! (q >= 0.0) || ! std::isfinite (q))
                edge = 0.0;
            else if (q < (double) (g.remaining - 1) * step)
                edge = step > q ? 0.0 : smoothstep (std::clamp (q / step / fadeSamples, 0.0, 1.0));
        }

        ++g.age;
        --g.remaining;
        g.position += g.increment;

        const float s = (float) edge * window * g.gain;
        sumL += s * l * g.panLeft;
        sumR += s * r * g.panRight;

        // A grain ending here has already been added to the sums but is left out of the running
        // count, and its slot is free for the next spawn.
        if (g.position < g.lowerBound || g.position > g.upperBound || g.remaining < 1)
            g.active = false;
        else
            ++running;
    }

    // One non-finite grain silences its side for this sample instead of passing on.
    left = finiteOrZero (sumL);
    right = finiteOrZero (sumR);
    activeCount = running;
    maxActive = std::max (maxActive, running);

    // Tested before the increment, so publications fall on samples 128, 256 and so on.
    const bool publishNow = (samplesProcessed & 127) == 127;
    ++samplesProcessed;

    // Relaxed order is enough because the flag carries no other data; the publisher orders the
    // snapshot itself.
    if (publishNow && displayEnabled.load (std::memory_order_relaxed))
        publishDisplay (p, lo, width);
}

void GrainSource::publishDisplay (const ResolvedGrainParameters& p, double lo, double width) noexcept
{
    GrainDisplaySnapshot s;
    s.samplesProcessed = samplesProcessed;
    s.spawned = spawned;
    s.dropped = dropped;
    // This is the scan point before anchor and spray, so grains may start elsewhere.
    s.scanPosition = (float) (clamp01 (fractionOf (scanPhase + (double) p.position)) * width + lo);
    s.activeDensity = std::clamp ((float) activeCount / (float) maxGrains, 0.0f, 1.0f);
    s.anchor = p.anchor;
    s.activeCount = activeCount;
    s.freeze = p.freeze;
    s.onsetsAvailable = asset != nullptr && asset->onsetsReady && ! asset->onsets.empty();
    s.grainFieldRequested = grainFieldRequested;
    s.grainFieldActive = grainFieldActive;
    s.sampleAvailable = frames > 0;

    const float halfSecond = (float) std::max (sampleRate * 0.5, 1.0);
    int n = 0;

    for (const auto& g : grains)
    {
        // Once 32 entries are filled the rest are skipped, so grainEntries can be below
        // activeCount.
        if (! g.active || n == GrainDisplaySnapshot::maxEntries)
            continue;

        auto& e = s.grains[(size_t) n++];
        e.normalisedPosition = g.normalisedPosition;
        e.progress = 1.0f - (float) g.remaining / (float) std::max (g.length, 1);
        e.sizeFraction = std::clamp ((float) g.length / halfSecond, 0.0f, 1.0f);
        // Recovers a pan from the two gains: equal gains give 0, and hard left or right gives -1
        // or 1.
        e.pan = std::clamp ((g.panRight - g.panLeft) * centrePan, -1.0f, 1.0f);
    }

    s.grainEntries = n;
    publisher.publish (s);
}
