#include "TableOscillatorSource.h"

#include "VoiceSimd.h"
#include "VoiceSimdWide.h"
#include "Wavetables/WavetableSet.h"

#include <algorithm>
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

/** The per-sample constants of a warp: everything that depends on the amount alone. Plain
    data, so that the sample loop's arrays of them cost nothing until prepareWarp fills them.
*/
struct WarpSample
{
    float amount;               // b
    float magnitude;            // |b|
    bool positive;
    bool identity;              // b == 0 leaves the phase alone in every mode
    float stretch;              // "Bend +/-" exponent, "Sync" stretch
    float steps;                // "Quantize"
    float s, g, h, f2, m;       // "Soft Sync"
    float invRise, invFall, invTail;
    float harmonicFactor;
};

/** Fills w in place: built apart and copied over, its bytes would be read back as wider
    words just after their narrower stores, which the processor cannot forward. */
template <int Warp>
ORVANE_ALWAYS_INLINE void prepareWarp (WarpSample& w, float b) noexcept
{
    w = {};
    w.stretch = 1.0f;
    w.steps = 64.0f;
    w.harmonicFactor = 1.0f;
    w.amount = b;
    w.magnitude = std::abs (b);
    w.positive = b > 0.0f;
    w.identity = b == 0.0f;

    // Without a warp the spectrum is not widened (the factor is 1 whatever the amount).
    if constexpr (Warp != (int) PhaseWarp::off && Warp != noWarp)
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
}

/** The morphed rows a render call reads while its table position holds still: fetched from
    the cache the first time a level is used in the call (a call reads with one interpolation).
*/
struct CachedFrames
{
    MorphedLevelCache& cache;
    const WavetableReadView& view;
    const FramePair& frames;

    // Which levels were fetched, one bit each: cheaper to clear for every call than the
    // pointer table, which is only read behind its bit.
    uint32_t fetched = 0;
    std::array<const float*, WavetableReadView::maxLevels> frame;

    CachedFrames (MorphedLevelCache& c, const WavetableReadView& v, const FramePair& f) noexcept
        : cache (c), view (v), frames (f)
    {
    }

    /** MorphedLevelCache::get, fetched the first time the call asks. */
    ORVANE_ALWAYS_INLINE const float* get (int level, bool cubic) noexcept
    {
        static_assert (WavetableReadView::maxLevels <= 32, "one bit per level");
        const uint32_t bit = 1u << level;

        if ((fetched & bit) == 0)
        {
            frame[(size_t) level] = cache.get (view, level, frames, cubic);
            fetched |= bit;
        }

        return frame[(size_t) level];
    }

    /** MorphedLevelCache::isBounded for a level already fetched by get(). */
    bool isBounded (int level) const noexcept { return cache.isBounded (level); }
};

/** The source's state the sample loop works on. */
struct KernelContext
{
    UnisonStack& stack;
    const WavetableReadView& mainView;
    const WavetableReadView& fluxView;
    MorphedLevelCache& mainCache;
    MorphedLevelCache& fluxCache;
    float* phases;
    float& previousPhaseOffset;
    bool& hasPreviousPhaseOffset;
    bool& wrappedThisSample;
};

inline float usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
}

template <typename Body>
ORVANE_ALWAYS_INLINE void withFlag (bool flag, Body&& body)
{
    if (flag)
        body (std::true_type {});
    else
        body (std::false_type {});
}
} // namespace

namespace
{
namespace tablekernel4
{
using namespace voicesimd;

/** a b + c for one lane's four taps. */
inline Quad mulAddRow (Quad a, Quad b, Quad c) noexcept { return a * b + c; }

#include "TableOscillatorKernel.inl"
} // namespace tablekernel4
} // namespace

#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

namespace
{
namespace tablekernel8
{
using namespace voicesimd8;

/** a b + c for one lane's four taps, rounded once. */
inline Quad mulAddRow (Quad a, Quad b, Quad c) noexcept { return { _mm_fmadd_ps (a.v, b.v, c.v) }; }

#include "TableOscillatorKernel.inl"
} // namespace tablekernel8
} // namespace

 #pragma GCC pop_options
#endif

//==============================================================================
namespace
{
/** Points a view and its morphed copies at a table. The voice lets go of its pins between
    blocks: the view then only forgets its table, and takes the same table and version back as
    it was built, so only a different table is read anew and drops the morphed copies.
*/
void attachTable (WavetableReadView& view, MorphedLevelCache& cache, const WavetableSet*& cacheSet, uint64_t& cacheVersion,
                  const WavetableSet* table, uint64_t version) noexcept
{
    if (table == nullptr)
    {
        view.set = nullptr;   // nothing reads the levels of a view without a table
        return;
    }

    if (table != cacheSet || version != cacheVersion)
    {
        view = WavetableReadView::of (table);
        cache.setTable (table, version);
        cacheSet = table;
        cacheVersion = version;
        return;
    }

    view.set = table;
}
} // namespace

// Two slots per level: the call's own table and its DNA-flux companion.
TableOscillatorSource::TableOscillatorSource()
    : TableOscillatorSource (nullptr)
{
    ownRows = std::make_unique<MorphedRowPool> (2);
    useRowPool (*ownRows);
}

TableOscillatorSource::TableOscillatorSource (MorphedRowPool* sharedRows) noexcept
{
    if (sharedRows != nullptr)
        useRowPool (*sharedRows);
}

void TableOscillatorSource::useRowPool (MorphedRowPool& pool) noexcept
{
    rowPool = &pool;
    mainCache.usePool (rowPool);
    fluxCache.usePool (rowPool);
}

void TableOscillatorSource::setTables (const WavetableSet* table, uint64_t tableVersion, const WavetableSet* fluxTable,
                                       uint64_t fluxVersion) noexcept
{
    attachTable (mainView, mainCache, mainCacheSet, mainVersion, table, tableVersion);
    attachTable (fluxView, fluxCache, fluxCacheSet, fluxTableVersion, fluxTable, fluxVersion);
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
    const float bandRate = in.bandRate > 0.0f && in.bandRate < rate ? in.bandRate : rate;
    const bool flux = in.fluxEnabled && fluxView.set != nullptr;

    if (! mainView.fastPath || (flux && ! fluxView.fastPath) || rowPool == nullptr)
    {
        renderGeneric (in, flux, left, right, wrapped, numSamples, rate, bandRate);
        return;
    }

    renderFastPath (in, flux, left, right, wrapped, numSamples, rate, bandRate);
}

void TableOscillatorSource::renderFastPath (const BlockInputs& in, bool flux, float* left, float* right,
                                            uint8_t* wrapped, int numSamples, float rate, float bandRate) noexcept
{
    KernelContext context { stack, mainView, fluxView, mainCache, fluxCache, phases.data(),
                            previousPhaseOffset, hasPreviousPhaseOffset, wrappedThisSample };

   #if ORVANE_VOICE_WIDE
    const bool wide = stack.getLaneCount() % voicesimd8::width == 0 && voicesimd8::isAvailable();
   #endif

    // The block's warp and drift pick the compiled loop here, once; a position that holds
    // still for the block lets the reads use the cached morphed rows.
    const bool cubic = in.interpolation == 1;
    const bool cached = isSteady (in.position, numSamples);
    rowPool->beginCall();

    auto withWarp = [&] (auto warpTag)
    {
        constexpr int warp = decltype (warpTag)::value;

        withFlag (stack.isDrifting(), [&] (auto driftTag)
        {
            constexpr bool drifting = decltype (driftTag)::value;

           #if ORVANE_VOICE_WIDE
            if (wide)
            {
                tablekernel8::renderStack<warp, drifting> (context, in, cubic, flux, cached, left, right, wrapped, numSamples, rate,
                                                                   bandRate);
                return;
            }
           #endif

            tablekernel4::renderStack<warp, drifting> (context, in, cubic, flux, cached, left, right, wrapped, numSamples, rate,
                                                                   bandRate);
        });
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

void TableOscillatorSource::renderGeneric (const BlockInputs& in, bool flux, float* left, float* right,
                                           uint8_t* wrapped, int numSamples, float rate, float bandRate) noexcept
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

            // The level is chosen for the band rate: the harmonics that fit below its half.
            float v = readWavetableSample (*mainView.set, readAt, in.position[s], effective, bandRate, in.interpolation);

            if (fluxWeight > 0.0f)
                v += (readWavetableSample (*fluxView.set, readAt, in.position[s], effective, bandRate, in.interpolation) - v) * fluxWeight;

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
