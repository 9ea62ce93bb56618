#include "TableOscillatorSource.h"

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

inline float softSyncLane (float x, const WarpSample& w) noexcept
{
    const float rise = w.h * x * w.invRise;
    const float k = (x - w.g) * w.invFall;
    const float fall = w.h + (w.m - w.h) * (3.0f - 2.0f * k) * k * k;
    const float tail = w.m + (1.0f - w.m) * (x - w.f2) * w.invTail;
    const float shaped = x <= w.g ? rise : (x >= w.f2 ? tail : fall);
    return x + (shaped - x) * w.s;
}

/** The warped, wrapped phase of p (0..1); the same laws as applyPhaseWarp, written with
    selects so that the loop over readers vectorises.
*/
template <int Warp>
inline float warpLane (float p, const WarpSample& w) noexcept
{
    if constexpr (Warp == (int) PhaseWarp::off)
    {
        return p;
    }
    else
    {
        float x = p;

        if constexpr (Warp == (int) PhaseWarp::bend)
        {
            const float base = w.positive ? p : 1.0f - p;
            const float bent = exp2Of (log2Of (base > 1.0e-9f ? base : 1.0e-9f) * w.stretch);
            x = w.positive ? bent : 1.0f - bent;
        }
        else if constexpr (Warp == (int) PhaseWarp::sync)
        {
            const float back = (1.0f - p) * w.stretch;
            x = w.positive ? p * w.stretch : 1.0f - fractionOf (back);
        }
        else if constexpr (Warp == (int) PhaseWarp::mirror)
        {
            const float up = p <= 1.0f - w.amount ? p : 2.0f * (1.0f - w.amount) - p;
            const float down = p >= w.magnitude ? p : 2.0f * w.magnitude - p;
            x = w.positive ? up : down;
        }
        else if constexpr (Warp == (int) PhaseWarp::fm)
        {
            x = p + 0.25f * w.amount * sinCycle (p);
        }
        else if constexpr (Warp == (int) PhaseWarp::quantize)
        {
            const float up = floorOf (w.steps * p) / w.steps;
            const float down = 1.0f - floorOf (w.steps * (1.0f - p)) / w.steps;
            x = p + ((w.positive ? up : down) - p) * w.magnitude;
        }
        else if constexpr (Warp == (int) PhaseWarp::formantShift)
        {
            x = p + 0.12f * w.amount * sinCycle (fractionOf (2.0f * p));
        }
        else if constexpr (Warp == (int) PhaseWarp::softSync)
        {
            x = w.positive ? softSyncLane (p, w) : 1.0f - softSyncLane (1.0f - p, w);
        }

        x = w.identity ? p : x;
        const float wrapped = x - floorOf (x);
        return wrapped < 1.0f ? wrapped : 0.0f;
    }
}

/** The frames a position morphs between, for one set. */
struct FramePair
{
    int first = 0;
    int second = 0;
    float fraction = 0.0f;
};

inline FramePair framesAt (int numFrames, float position) noexcept
{
    FramePair pair;
    const float x = (float) (numFrames - 1) * position;
    pair.first = (int) x;
    pair.second = pair.first + 1 < numFrames ? pair.first + 1 : numFrames - 1;
    pair.fraction = x - (float) pair.first;
    return pair;
}

template <bool Cubic>
inline float readLevel (const WavetableReadView& view, int level, float phase, const FramePair& frames) noexcept
{
    const int length = view.length[(size_t) level];
    const int mask = view.mask[(size_t) level];
    const float* a = view.data[(size_t) level] + (size_t) frames.first * (size_t) length;
    const float* b = view.data[(size_t) level] + (size_t) frames.second * (size_t) length;

    const float x = view.lengthF[(size_t) level] * phase;
    const int k = (int) x;
    const float t = x - (float) k;

    float ya, yb;

    if constexpr (Cubic)
    {
        const int i0 = (k - 1) & mask, i1 = k & mask, i2 = (k + 1) & mask, i3 = (k + 2) & mask;
        ya = catmullRomInterpolate (t, a[i0], a[i1], a[i2], a[i3]);
        yb = catmullRomInterpolate (t, b[i0], b[i1], b[i2], b[i3]);
    }
    else
    {
        const int i1 = k & mask, i2 = (k + 1) & mask;
        ya = a[i1] + (a[i2] - a[i1]) * t;
        yb = b[i1] + (b[i2] - b[i1]) * t;
    }

    return ya + (yb - ya) * frames.fraction;
}

/** A level's read with the fade to the next level; `weight` is the share of `level`. */
template <bool Cubic>
inline float readFaded (const WavetableReadView& view, int level, float weight, float phase,
                        const FramePair& frames) noexcept
{
    const float vi = readLevel<Cubic> (view, level, phase, frames);

    if (weight >= 1.0f)
        return vi;

    const float vj = readLevel<Cubic> (view, level + 1, phase, frames);
    return vj + (vi - vj) * weight;
}

inline float finiteOrZero (float v) noexcept
{
    return (v <= largestFinite && v >= -largestFinite) ? v : 0.0f;
}

inline float usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
}
} // namespace

//==============================================================================
void TableOscillatorSource::setTables (const WavetableSet* table, const WavetableSet* fluxTable) noexcept
{
    if (table != mainView.set)
        mainView = WavetableReadView::of (table);

    if (fluxTable != fluxView.set)
        fluxView = WavetableReadView::of (fluxTable);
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

    if (! mainView.fastPath || (flux && (! fluxView.fastPath || ! fluxView.sharesLevelsWith (mainView))))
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
    constexpr int width = UnisonStack::laneWidth;
    constexpr int levelCompares = WavetableReadView::maxLevels - 1;

    const WavetableReadView& view = mainView;
    const int lanes = stack.getLaneCount();
    const float invRate = 1.0f / rate;
    const float halfRate = 0.5f * rate;
    const float highestFrequency = std::max (0.49f * rate, 1.0f);
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    float* phase = phases.data();

    alignas (64) float laneFrequency[maxUnisonVoices];
    alignas (64) float readPhase[maxUnisonVoices];
    alignas (64) float harmonics[maxUnisonVoices];
    alignas (64) int level[maxUnisonVoices];
    alignas (64) float wrapFlag[maxUnisonVoices];

    for (int s = 0; s < numSamples; ++s)
    {
        const float offset = boundedOffset (in.phaseOffset[s]);
        const float delta = hasPreviousPhaseOffset ? offset - previousPhaseOffset : 0.0f;
        previousPhaseOffset = offset;
        hasPreviousPhaseOffset = true;

        const float position = clamp01 (in.position[s]);
        const FramePair frames = framesAt (view.numFrames, position);
        FramePair fluxFrames;
        float fluxWeight = 0.0f;

        if constexpr (Flux)
        {
            fluxFrames = framesAt (fluxView.numFrames, position);
            const float amount = in.fluxAmount[s];
            fluxWeight = amount > fluxThreshold ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
        }

        const WarpSample warp = prepareWarp<Warp> (in.warpAmount[s]);

        if constexpr (Drifting)
            stack.beginDriftSample();

        stack.computeFrequencies<Drifting> (in.frequency[s], laneFrequency);

        // Phases, warps and the level choice of every reader: vectorised across the readers.
        for (int g = 0; g < lanes; g += width)
        {
            for (int k = 0; k < width; ++k)
            {
                const int c = g + k;
                const float f = laneFrequency[c];
                const float increment = f * invRate;

                readPhase[c] = warpLane<Warp> (readPhaseOf (phase[c], offset), warp);

                float instantaneous = std::abs (delta + increment) * rate;
                instantaneous = instantaneous <= largestFinite ? instantaneous : 0.0f;
                float played = std::abs (f);
                played = played <= largestFinite ? played : 0.0f;
                const float e = (instantaneous > played ? instantaneous : played) * warp.harmonicFactor;
                const float effective = (e >= 1.0f && e <= largestFinite) ? (e < highestFrequency ? e : highestFrequency) : 1.0f;
                float h = halfRate / effective;
                h = h > 1.0f ? h : 1.0f;
                harmonics[c] = h;

                int index = 0;

                for (int l = 0; l < levelCompares; ++l)
                    index += view.chooseLimit[(size_t) l] > h ? 1 : 0;

                level[c] = index;

                float next = phase[c] + increment;
                next = (next < integralLimit && next > -integralLimit) ? next : 0.0f;
                const bool cycled = next >= 1.0f;
                phase[c] = cycled ? next - floorOf (next) : next;
                wrapFlag[c] = cycled ? 1.0f : 0.0f;
            }
        }

        // The table reads, reader by reader.
        float sumL = 0.0f, sumR = 0.0f;

        for (int c = 0; c < lanes; ++c)
        {
            const int l = level[c];
            const float weight = view.canFade[(size_t) l] > 0.0f
                                     ? clamp01 ((harmonics[c] - view.fadeBase[(size_t) l]) * view.fadeInvSpan[(size_t) l])
                                     : 1.0f;

            float v = finiteOrZero (readFaded<Cubic> (view, l, weight, readPhase[c], frames));

            if constexpr (Flux)
            {
                const float vf = finiteOrZero (readFaded<Cubic> (fluxView, l, weight, readPhase[c], fluxFrames));
                v += (vf - v) * fluxWeight;
            }

            sumL += v * gainL[c];
            sumR += v * gainR[c];
        }

        left[s] = sumL;
        right[s] = sumR;
        wrappedThisSample = wrapFlag[0] != 0.0f;
        wrapped[s] = wrappedThisSample ? 1 : 0;

        if constexpr (Drifting)
            stack.endDriftSample();
    }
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
            stack.computeFrequencies<true> (in.frequency[s], laneFrequency);
        }
        else
        {
            stack.computeFrequencies<false> (in.frequency[s], laneFrequency);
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
