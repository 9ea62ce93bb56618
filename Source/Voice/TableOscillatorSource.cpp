#include "TableOscillatorSource.h"

#include "VoiceSimd.h"
#include "Wavetables/WavetableSet.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
using namespace voicemath;

constexpr int noWarp = -1;          // a mode outside 0..7: no warp, but the phase is wrapped
constexpr float fluxThreshold = 0.00001f;
constexpr float largestFinite = std::numeric_limits<float>::max();

float clamp01 (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

/** The per-sample constants of a warp: everything that depends on the amount alone. */
struct WarpSample
{
    float amount = 0.0f;        // b
    float magnitude = 0.0f;     // |b|
    bool positive = true;
    bool identity = true;       // b == 0 leaves the phase alone in every mode
    float stretch = 1.0f;       // "Bend +/-" exponent, "Sync" stretch
    float steps = 64.0f;        // "Quantize"
    float s = 0.0f, g = 0.0f, h = 0.0f, f2 = 0.0f, m = 0.0f;            // "Soft Sync"
    float invRise = 0.0f, invFall = 0.0f, invTail = 0.0f;
    float harmonicFactor = 1.0f;
};

template <int Warp>
WarpSample prepareWarp (float b) noexcept
{
    WarpSample w;
    w.amount = b;
    w.magnitude = std::abs (b);
    w.positive = b > 0.0f;
    w.identity = b == 0.0f;
    w.harmonicFactor = warpHarmonicFactor (Warp, b);

    if constexpr (Warp == (int) PhaseWarp::bend)
        w.stretch = 1.0f + 3.0f * w.magnitude;
    else if constexpr (Warp == (int) PhaseWarp::sync)
        w.stretch = 1.0f + 8.0f * w.magnitude;
    else if constexpr (Warp == (int) PhaseWarp::quantize)
        w.steps = juce::jlimit (4.0f, 64.0f, std::round (64.0f - 60.0f * w.magnitude));
    else if constexpr (Warp == (int) PhaseWarp::softSync)
    {
        const float c = std::min (w.magnitude, 1.0f);
        w.s = (3.0f - 2.0f * c) * c * c;
        const float e = 0.78f - 0.52f * w.s;
        const float f = (0.16f - 0.08f * w.s) / 2.0f;
        w.g = std::max (e - f, 0.02f);
        w.h = 0.86f + 0.12f * w.s;
        w.f2 = std::min (e + f, 0.98f);
        w.m = 0.16f - 0.13f * w.s;
        w.invRise = 1.0f / std::max (w.g, 1.0e-6f);
        w.invFall = 1.0f / std::max (w.f2 - w.g, 1.0e-6f);
        w.invTail = 1.0f / std::max (1.0f - w.f2, 1.0e-6f);
    }

    return w;
}

using namespace voicesimd;

inline Float4 softSyncLanes (Float4 x, const WarpSample& w) noexcept
{
    const Float4 h = broadcast (w.h), m = broadcast (w.m), g = broadcast (w.g), f2 = broadcast (w.f2);
    const Float4 rise = h * x * broadcast (w.invRise);
    const Float4 k = (x - g) * broadcast (w.invFall);
    const Float4 fall = h + (m - h) * (broadcast (3.0f) - broadcast (2.0f) * k) * k * k;
    const Float4 tail = m + (broadcast (1.0f) - m) * (x - f2) * broadcast (w.invTail);
    const Float4 shaped = select (x <= g, rise, select (x >= f2, tail, fall));
    return x + (shaped - x) * broadcast (w.s);
}

/** The warped, wrapped phases of p (0..1): the laws of applyPhaseWarp, four readers at a time.
    The sign of the amount holds for the whole sample, so it picks the law by a plain branch.
*/
template <int Warp>
inline Float4 warpLanes (Float4 p, const WarpSample& w) noexcept
{
    if constexpr (Warp == (int) PhaseWarp::off)
    {
        return p;
    }
    else
    {
        if (w.identity)
            return select (p < broadcast (1.0f), p, broadcast (0.0f));

        const Float4 one = broadcast (1.0f);
        Float4 x = p;

        if constexpr (Warp == (int) PhaseWarp::bend)
        {
            const Float4 base = w.positive ? p : one - p;
            const Float4 bent = exp2Of (log2Of (maxOf (base, broadcast (1.0e-9f))) * broadcast (w.stretch));
            x = w.positive ? bent : one - bent;
        }
        else if constexpr (Warp == (int) PhaseWarp::sync)
        {
            x = w.positive ? p * broadcast (w.stretch) : one - fractionOf ((one - p) * broadcast (w.stretch));
        }
        else if constexpr (Warp == (int) PhaseWarp::mirror)
        {
            if (w.positive)
            {
                const Float4 fold = broadcast (1.0f - w.amount);
                x = select (p <= fold, p, broadcast (2.0f * (1.0f - w.amount)) - p);
            }
            else
            {
                const Float4 fold = broadcast (w.magnitude);
                x = select (p >= fold, p, broadcast (2.0f * w.magnitude) - p);
            }
        }
        else if constexpr (Warp == (int) PhaseWarp::fm)
        {
            x = p + broadcast (0.25f * w.amount) * sinCycle (p);
        }
        else if constexpr (Warp == (int) PhaseWarp::quantize)
        {
            const Float4 steps = broadcast (w.steps);
            const Float4 target = w.positive ? floorOf (steps * p) / steps : one - floorOf (steps * (one - p)) / steps;
            x = p + (target - p) * broadcast (w.magnitude);
        }
        else if constexpr (Warp == (int) PhaseWarp::formantShift)
        {
            x = p + broadcast (0.12f * w.amount) * sinCycle (fractionOf (broadcast (2.0f) * p));
        }
        else if constexpr (Warp == (int) PhaseWarp::softSync)
        {
            x = w.positive ? softSyncLanes (p, w) : one - softSyncLanes (one - p, w);
        }

        const Float4 wrapped = x - floorOf (x);
        return select (wrapped < one, wrapped, broadcast (0.0f));
    }
}

/** Catmull-Rom (or linear) between y1 and y2 at t, lane by lane, in Horner form. */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Float4 interpolate (Float4 y0, Float4 y1, Float4 y2, Float4 y3, Float4 t) noexcept
{
    if constexpr (Cubic)
    {
        const Float4 half = broadcast (0.5f);
        const Float4 c1 = half * (y2 - y0);
        const Float4 c2 = y0 - broadcast (2.5f) * y1 + broadcast (2.0f) * y2 - half * y3;
        const Float4 c3 = half * (y3 - y0) + broadcast (1.5f) * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    }
    else
    {
        return y1 + (y2 - y1) * t;
    }
}

/** The read positions of four lanes in frames of the given lengths: the whole sample index of
    each into k, the fraction returned.
*/
ORVANE_ALWAYS_INLINE Float4 splitPosition (Float4 lengths, Float4 phase, int* k) noexcept
{
    const Float4 x = lengths * phase;
    const Int4 whole = truncateToInt (x);
    store (k, whole);
    return x - toFloat (whole);
}

/** Interpolates four lanes' neighbour rows (row j holds lane j's four neighbours). */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Float4 interpolateRows (Float4 (&rows)[4], Float4 t) noexcept
{
    transpose (rows[0], rows[1], rows[2], rows[3]);
    return interpolate<Cubic> (rows[0], rows[1], rows[2], rows[3], t);
}

/** The four neighbours k - 1 .. k + 2 of a frame position, wrapped within the frame. */
ORVANE_ALWAYS_INLINE Float4 neighbours (const float* frame, int k, int mask) noexcept
{
    if (k >= 1 && k + 2 <= mask)
        return loadUnaligned (frame + k - 1);

    alignas (16) const int idx[4] = { (k - 1) & mask, k & mask, (k + 1) & mask, (k + 2) & mask };
    return gather (frame, idx);
}

/** One band-limited read per lane at the lanes' phases, each lane from its own level, morphed
    between the position's two frames. Each lane's four neighbours are loaded as one vector,
    then the lanes are transposed so that the interpolation runs across them. Usually all four
    readers play the same level; then its addresses are worked out once.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Float4 readLanes (const WavetableReadView& view, const int* level, Float4 phase, const FramePair& frames) noexcept
{
    const Float4 morph = broadcast (frames.fraction);
    alignas (16) int k[4];
    Float4 taps[4];
    Float4 t;

    if (level[0] == level[1] && level[0] == level[2] && level[0] == level[3])
    {
        const auto l = (size_t) level[0];
        const int mask = view.mask[l];
        const float* a = view.data[l] + (size_t) frames.first * (size_t) view.length[l];
        const float* b = view.data[l] + (size_t) frames.second * (size_t) view.length[l];
        t = splitPosition (broadcast (view.lengthF[l]), phase, k);

        for (int j = 0; j < 4; ++j)
        {
            const Float4 ta = neighbours (a, k[j], mask);
            taps[j] = ta + (neighbours (b, k[j], mask) - ta) * morph;
        }
    }
    else
    {
        t = splitPosition (gather (view.lengthF.data(), level), phase, k);

        for (int j = 0; j < 4; ++j)
        {
            const auto l = (size_t) level[j];
            const int length = view.length[l];
            const Float4 ta = neighbours (view.data[l] + (size_t) frames.first * (size_t) length, k[j], view.mask[l]);
            const Float4 tb = neighbours (view.data[l] + (size_t) frames.second * (size_t) length, k[j], view.mask[l]);
            taps[j] = ta + (tb - ta) * morph;
        }
    }

    return interpolateRows<Cubic> (taps, t);
}

/** A read with the fade to the next level: `read` reads the given levels, `weight` is each
    lane's share of its own level.
*/
template <typename Read>
ORVANE_ALWAYS_INLINE Float4 readWithFade (const int* level, Float4 weight, Read&& read) noexcept
{
    const Float4 vi = read (level);
    const Mask4 fading = weight < broadcast (1.0f);

    if (anyLane (fading) == 0)
        return vi;

    alignas (16) int next[4];

    for (int j = 0; j < 4; ++j)
        next[j] = level[j] < WavetableReadView::maxLevels - 1 ? level[j] + 1 : level[j];

    const Float4 vj = read (next);
    return select (fading, vj + (vi - vj) * weight, vi);
}

/** The morphed, padded copies a render call reads while its table position holds still:
    fetched from the cache the first time a level is used in the call.
*/
struct CachedFrames
{
    MorphedLevelCache& cache;
    const WavetableReadView& view;
    const FramePair& frames;
    std::array<const float*, WavetableReadView::maxLevels> frame {};

    ORVANE_ALWAYS_INLINE const float* get (int level) noexcept
    {
        auto& f = frame[(size_t) level];

        if (f == nullptr)
            f = cache.get (view, level, frames);

        return f;
    }
};

/** readLanes from morphed, padded copies of the levels: one load of four neighbours per lane,
    and no wrap to look out for.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Float4 readCachedLanes (CachedFrames& cached, const int* level, bool uniform, Float4 phase) noexcept
{
    const WavetableReadView& view = cached.view;
    alignas (16) int k[4];
    Float4 taps[4];
    Float4 t;

    if (uniform)
    {
        const auto l = (size_t) level[0];
        const float* frame = cached.get (level[0]);
        const int mask = view.mask[l];
        t = splitPosition (broadcast (view.lengthF[l]), phase, k);

        for (int j = 0; j < 4; ++j)
            taps[j] = loadUnaligned (frame + (k[j] & mask));
    }
    else
    {
        t = splitPosition (gather (view.lengthF.data(), level), phase, k);

        for (int j = 0; j < 4; ++j)
            taps[j] = loadUnaligned (cached.get (level[j]) + (k[j] & view.mask[(size_t) level[j]]));
    }

    return interpolateRows<Cubic> (taps, t);
}

bool isSteady (const float* values, int n) noexcept
{
    for (int i = 1; i < n; ++i)
        if (values[i] != values[0])
            return false;

    return true;
}

inline Float4 finiteOrZero (Float4 v) noexcept
{
    return select (abs (v) <= broadcast (largestFinite), v, broadcast (0.0f));
}

inline float usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
}
} // namespace

//==============================================================================
void TableOscillatorSource::setTables (const WavetableSet* table, uint64_t tableVersion, const WavetableSet* fluxTable,
                                       uint64_t fluxVersion) noexcept
{
    // The morphed copies outlive a call without tables (the voice lets go of its pins between
    // blocks) and are only dropped when a different table arrives.
    if (table != mainView.set)
        mainView = WavetableReadView::of (table);

    if (table != nullptr && (table != mainCacheSet || tableVersion != mainVersion))
    {
        mainCache.invalidate();
        mainCacheSet = table;
        mainVersion = tableVersion;
    }

    if (fluxTable != fluxView.set)
        fluxView = WavetableReadView::of (fluxTable);

    if (fluxTable != nullptr && (fluxTable != fluxCacheSet || fluxVersion != fluxTableVersion))
    {
        fluxCache.invalidate();
        fluxCacheSet = fluxTable;
        fluxTableVersion = fluxVersion;
    }
}

void TableOscillatorSource::reseed (uint32_t seed) noexcept
{
    std::array<float, maxUnisonVoices> starts {};
    const int count = stack.reseed (seed, starts.data());

    for (int c = 0; c < count; ++c)
        phases[(size_t) c] = starts[(size_t) c];

    hasPreviousPhaseOffset = false;
    wrappedThisSample = false;
}

void TableOscillatorSource::restartPhases() noexcept
{
    for (int c = 0; c < stack.getCount(); ++c)
        phases[(size_t) c] = 0.0f;

    hasPreviousPhaseOffset = false;
}

void TableOscillatorSource::scalePhases (float amount) noexcept
{
    for (int c = 0; c < stack.getCount(); ++c)
        phases[(size_t) c] = fractionOf ((1.0f - amount) * phases[(size_t) c]);

    hasPreviousPhaseOffset = false;
}

//==============================================================================
void TableOscillatorSource::renderSample (float frequency, float position, float phaseOffset, int warpMode,
                                          float warpAmount, int interpolation, float& left, float& right,
                                          double sampleRate) noexcept
{
    BlockInputs in;
    in.frequency = &frequency;
    in.position = &position;
    in.phaseOffset = &phaseOffset;
    in.warpAmount = &warpAmount;
    in.fluxAmount = &singleFluxAmount;
    in.warpMode = warpMode;
    in.interpolation = interpolation;
    in.fluxEnabled = singleFluxEnabled;

    uint8_t wrapped = 0;
    render (in, &left, &right, &wrapped, 1, sampleRate);
}

void TableOscillatorSource::render (const BlockInputs& in, float* left, float* right, uint8_t* wrapped,
                                    int numSamples, double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    stack.prepareBlock (sampleRate);

    if (mainView.set == nullptr)
    {
        for (int s = 0; s < numSamples; ++s)
        {
            left[s] = right[s] = 0.0f;
            wrapped[s] = 0;
        }

        wrappedThisSample = false;
        return;
    }

    const float rate = usableRate (sampleRate);
    const bool flux = in.fluxEnabled && fluxView.set != nullptr;

    if (! mainView.fastPath || (flux && ! fluxView.fastPath))
    {
        renderGeneric (in, flux, left, right, wrapped, numSamples, rate);
        return;
    }

    // The block's settings pick the compiled loop here, once.
    auto withWarp = [&] (auto warpTag)
    {
        constexpr int warp = decltype (warpTag)::value;
        const bool cubic = in.interpolation == 1;

        if (cubic && flux)        dispatchDrift<warp, true, true> (in, left, right, wrapped, numSamples, rate);
        else if (cubic)           dispatchDrift<warp, true, false> (in, left, right, wrapped, numSamples, rate);
        else if (flux)            dispatchDrift<warp, false, true> (in, left, right, wrapped, numSamples, rate);
        else                      dispatchDrift<warp, false, false> (in, left, right, wrapped, numSamples, rate);
    };

    switch (in.warpMode)
    {
        case 0: withWarp (std::integral_constant<int, 0> {}); break;
        case 1: withWarp (std::integral_constant<int, 1> {}); break;
        case 2: withWarp (std::integral_constant<int, 2> {}); break;
        case 3: withWarp (std::integral_constant<int, 3> {}); break;
        case 4: withWarp (std::integral_constant<int, 4> {}); break;
        case 5: withWarp (std::integral_constant<int, 5> {}); break;
        case 6: withWarp (std::integral_constant<int, 6> {}); break;
        case 7: withWarp (std::integral_constant<int, 7> {}); break;
        default: withWarp (std::integral_constant<int, noWarp> {}); break;
    }
}

template <int Warp, bool Cubic, bool Flux>
void TableOscillatorSource::dispatchDrift (const BlockInputs& in, float* left, float* right, uint8_t* wrapped,
                                           int numSamples, float rate) noexcept
{
    if (stack.isDrifting())
        renderFast<Warp, Cubic, Flux, true> (in, left, right, wrapped, numSamples, rate);
    else
        renderFast<Warp, Cubic, Flux, false> (in, left, right, wrapped, numSamples, rate);
}

template <int Warp, bool Cubic, bool Flux, bool Drifting>
void TableOscillatorSource::renderFast (const BlockInputs& in, float* left, float* right, uint8_t* wrapped,
                                        int numSamples, float rate) noexcept
{
    constexpr int lastLevel = WavetableReadView::maxLevels - 1;
    const Float4 fadeScale = broadcast (1.0f / (1.41421356237309515f - 1.0f));

    const WavetableReadView& view = mainView;
    const int lanes = stack.getLaneCount();
    const Float4 rateV = broadcast (rate);
    const Float4 invRate = broadcast (1.0f / rate);
    const Float4 halfRate = broadcast (0.5f * rate);
    const Float4 highestFrequency = broadcast (std::max (0.49f * rate, 1.0f));
    const Float4 one = broadcast (1.0f), zero = broadcast (0.0f);
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    float* phase = phases.data();

    alignas (16) float laneFrequency[maxUnisonVoices];
    alignas (16) int level[4];

    // A position that holds still for the call lets the reads use the cached morphed frames.
    // The choice is made here, once: each branch runs its own copy of the sample loop.
    auto run = [&] (auto cachedTag)
    {
    constexpr bool cached = decltype (cachedTag)::value;
    const FramePair steadyFrames = framesAt (view.numFrames, clamp01 (in.position[0]));
    const FramePair steadyFluxFrames = framesAt (std::max (fluxView.numFrames, 1), clamp01 (in.position[0]));
    CachedFrames mainFrames { mainCache, view, steadyFrames, {} };
    CachedFrames fluxFrameCopies { fluxCache, fluxView, steadyFluxFrames, {} };

    for (int s = 0; s < numSamples; ++s)
    {
        const float offset = boundedOffset (in.phaseOffset[s]);
        const float delta = hasPreviousPhaseOffset ? offset - previousPhaseOffset : 0.0f;
        previousPhaseOffset = offset;
        hasPreviousPhaseOffset = true;

        const float position = clamp01 (in.position[s]);
        const FramePair frames = framesAt (view.numFrames, position);
        FramePair fluxFrames;
        Float4 fluxWeight = zero;

        if constexpr (Flux)
        {
            fluxFrames = framesAt (fluxView.numFrames, position);
            const float amount = in.fluxAmount[s];
            fluxWeight = broadcast (amount > fluxThreshold ? (amount < 1.0f ? amount : 1.0f) : 0.0f);
        }

        const WarpSample warp = prepareWarp<Warp> (in.warpAmount[s]);
        const Float4 harmonicFactor = broadcast (warp.harmonicFactor);
        const Float4 offsetV = broadcast (offset);
        const Float4 deltaV = broadcast (delta);

        if constexpr (Drifting)
            stack.beginDriftSample();

        stack.computeFrequencies<Drifting> (boundedFrequency (in.frequency[s]), laneFrequency);

        Float4 sumL = zero, sumR = zero;
        Mask4 firstCycled = allOf (false);

        for (int c = 0; c < lanes; c += UnisonStack::laneWidth)
        {
            // Phase, warp and level choice of four readers. Frequencies, offsets and phases are
            // finite and bounded here, so no lane needs a guard against NaN or overflow.
            const Float4 f = load (laneFrequency + c);
            const Float4 increment = f * invRate;
            const Float4 current = load (phase + c);
            const Float4 summed = current + offsetV;
            const Float4 readPhase = warpLanes<Warp> (clampTo (summed - floorInRange (summed), 0.0f, 1.0f), warp);

            const Float4 instantaneous = abs (deltaV + increment) * rateV;
            const Float4 e = maxOf (instantaneous, abs (f)) * harmonicFactor;
            const Float4 effective = maxOf (minOf (e, highestFrequency), one);
            const Float4 harmonics = maxOf (halfRate / effective, one);

            // The standard levels halve their harmonic limit from 1024 down: the first one whose
            // limit is at most L is level 10 - floor (log2 L), and its limit o = 2^floor (log2 L)
            // makes L / o the mantissa of L. The next level fades in while L < o sqrt 2.
            Int4 exponent;
            Float4 mantissa;
            splitExponent (harmonics, exponent, mantissa);
            const Float4 index = clampTo (broadcast ((float) lastLevel) - toFloat (exponent), 0.0f, (float) lastLevel);
            const Int4 levelIndex = truncateToInt (index);
            store (level, levelIndex);
            const bool uniform = anyLane (index != broadcast (firstLane (index))) == 0;
            const Float4 overLimit = harmonics * powerOfTwo (truncateToInt (index - broadcast ((float) lastLevel)));
            const Float4 fade = clampTo ((overLimit - one) * fadeScale, 0.0f, 1.0f);
            const Float4 weight = select (index < broadcast ((float) lastLevel), fade, one);

            Mask4 cycled;
            store (phase + c, advancePhase (current, increment, cycled));
            firstCycled = c == 0 ? cycled : firstCycled;

            // The reads.
            Float4 v, vf;

            if constexpr (cached)
                v = readWithFade (level, weight, [&] (const int* l) { return readCachedLanes<Cubic> (mainFrames, l, uniform, readPhase); });
            else
                v = readWithFade (level, weight, [&] (const int* l) { return readLanes<Cubic> (view, l, readPhase, frames); });

            v = finiteOrZero (v);

            if constexpr (Flux)
            {
                if constexpr (cached)
                    vf = readWithFade (level, weight, [&] (const int* l) { return readCachedLanes<Cubic> (fluxFrameCopies, l, uniform, readPhase); });
                else
                    vf = readWithFade (level, weight, [&] (const int* l) { return readLanes<Cubic> (fluxView, l, readPhase, fluxFrames); });

                v = v + (finiteOrZero (vf) - v) * fluxWeight;
            }

            sumL = sumL + v * load (gainL + c);
            sumR = sumR + v * load (gainR + c);
        }

        left[s] = sum (sumL);
        right[s] = sum (sumR);
        wrappedThisSample = (anyLane (firstCycled) & 1) != 0;
        wrapped[s] = wrappedThisSample ? 1 : 0;

        if constexpr (Drifting)
            stack.endDriftSample();
    }
    };

    if (isSteady (in.position, numSamples))
        run (std::true_type {});
    else
        run (std::false_type {});
}

void TableOscillatorSource::renderGeneric (const BlockInputs& in, bool flux, float* left, float* right,
                                           uint8_t* wrapped, int numSamples, float rate) noexcept
{
    const int count = stack.getCount();
    const bool drifting = stack.isDrifting();
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    alignas (64) float laneFrequency[maxUnisonVoices];

    for (int s = 0; s < numSamples; ++s)
    {
        const float offset = boundedOffset (in.phaseOffset[s]);
        const float amount = in.warpAmount[s];
        const float fluxWeight = flux && in.fluxAmount[s] > fluxThreshold ? clamp01 (in.fluxAmount[s]) : 0.0f;

        if (drifting)
        {
            stack.beginDriftSample();
            stack.computeFrequencies<true> (boundedFrequency (in.frequency[s]), laneFrequency);
        }
        else
        {
            stack.computeFrequencies<false> (boundedFrequency (in.frequency[s]), laneFrequency);
        }

        // One reader record stands for all: every reader sees the same phase offsets.
        TableUnisonVoice shared;
        shared.previousPhaseOffset = previousPhaseOffset;
        shared.hasPreviousPhaseOffset = hasPreviousPhaseOffset;

        float sumL = 0.0f, sumR = 0.0f;
        bool firstWrapped = false;

        for (int c = 0; c < count; ++c)
        {
            const float f = laneFrequency[c];
            const float increment = f / rate;
            const float readAt = applyPhaseWarp (readPhaseOf (phases[(size_t) c], offset), in.warpMode, amount);

            TableUnisonVoice reader = shared;
            const float effective = estimateWarpedFrequency (reader, f, increment, offset, in.warpMode, amount, rate);

            float v = readWavetableSample (*mainView.set, readAt, in.position[s], effective, rate, in.interpolation);

            if (fluxWeight > 0.0f)
                v += (readWavetableSample (*fluxView.set, readAt, in.position[s], effective, rate, in.interpolation) - v) * fluxWeight;

            float next = phases[(size_t) c] + increment;
            next = (next < integralLimit && next > -integralLimit) ? next : 0.0f;
            const bool cycled = next >= 1.0f;
            phases[(size_t) c] = cycled ? next - floorOf (next) : next;
            firstWrapped = c == 0 ? cycled : firstWrapped;

            sumL += v * gainL[c];
            sumR += v * gainR[c];
        }

        previousPhaseOffset = offset;
        hasPreviousPhaseOffset = true;

        left[s] = sumL;
        right[s] = sumR;
        wrappedThisSample = firstWrapped;
        wrapped[s] = firstWrapped ? 1 : 0;

        if (drifting)
            stack.endDriftSample();
    }
}
