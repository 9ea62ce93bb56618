// The sample loop of TableOscillatorSource's fast reads, written once against the lane types
// of the namespace that includes it (Vec, IntV, MaskV, Quad, width and their operations):
// TableOscillatorSource.cpp builds it at four lanes and, where the processor has them, at
// eight. Lanes past the copy count are silent (gain 0), so a stack runs in whole groups of
// `width` lanes.

/** Each lane's warped, wrapped phase of p (0..1): the laws of applyPhaseWarp. The sign of the
    amount holds for the whole sample, so it picks the law by a plain branch.
*/
inline Vec softSyncLanes (Vec x, const WarpSample& w) noexcept
{
    const Vec h = broadcast (w.h), m = broadcast (w.m), g = broadcast (w.g), f2 = broadcast (w.f2);
    const Vec rise = h * x * broadcast (w.invRise);
    const Vec k = (x - g) * broadcast (w.invFall);
    const Vec fall = h + (m - h) * (broadcast (3.0f) - broadcast (2.0f) * k) * k * k;
    const Vec tail = m + (broadcast (1.0f) - m) * (x - f2) * broadcast (w.invTail);
    const Vec shaped = select (x <= g, rise, select (x >= f2, tail, fall));
    return x + (shaped - x) * broadcast (w.s);
}

template <int Warp>
inline Vec warpLanes (Vec p, const WarpSample& w) noexcept
{
    if constexpr (Warp == (int) PhaseWarp::off)
    {
        return p;
    }
    else
    {
        if (w.identity)
            return select (p < broadcast (1.0f), p, broadcast (0.0f));

        const Vec one = broadcast (1.0f);
        Vec x = p;

        if constexpr (Warp == (int) PhaseWarp::bend)
        {
            const Vec base = w.positive ? p : one - p;
            const Vec bent = exp2Of (log2Of (maxOf (base, broadcast (1.0e-9f))) * broadcast (w.stretch));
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
                const Vec fold = broadcast (1.0f - w.amount);
                x = select (p <= fold, p, broadcast (2.0f * (1.0f - w.amount)) - p);
            }
            else
            {
                const Vec fold = broadcast (w.magnitude);
                x = select (p >= fold, p, broadcast (2.0f * w.magnitude) - p);
            }
        }
        else if constexpr (Warp == (int) PhaseWarp::fm)
        {
            x = p + broadcast (0.25f * w.amount) * sinCycle (p);
        }
        else if constexpr (Warp == (int) PhaseWarp::quantize)
        {
            const Vec steps = broadcast (w.steps);
            const Vec target = w.positive ? floorOf (steps * p) / steps : one - floorOf (steps * (one - p)) / steps;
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

        const Vec wrapped = x - floorOf (x);
        return select (wrapped < one, wrapped, broadcast (0.0f));
    }
}

/** Catmull-Rom (or linear) between y1 and y2 at t, lane by lane, in Horner form. */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec interpolate (Vec y0, Vec y1, Vec y2, Vec y3, Vec t) noexcept
{
    if constexpr (Cubic)
    {
        const Vec half = broadcast (0.5f);
        const Vec c1 = half * (y2 - y0);
        const Vec c2 = y0 - broadcast (2.5f) * y1 + broadcast (2.0f) * y2 - half * y3;
        const Vec c3 = half * (y3 - y0) + broadcast (1.5f) * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    }
    else
    {
        return y1 + (y2 - y1) * t;
    }
}

/** The read positions of the lanes in frames of the given lengths: the whole sample index of
    each into k, the fraction returned.
*/
ORVANE_ALWAYS_INLINE Vec splitPosition (Vec lengths, Vec phase, int* k) noexcept
{
    const Vec x = lengths * phase;
    const IntV whole = truncateToInt (x);
    store (k, whole);
    return x - toFloat (whole);
}

/** Interpolates the lanes' neighbour rows (row j holds lane j's four neighbours). */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec interpolateRows (Quad (&rows)[width], Vec t) noexcept
{
    Vec y0, y1, y2, y3;
    tapsToColumns (rows, y0, y1, y2, y3);
    return interpolate<Cubic> (y0, y1, y2, y3, t);
}

/** The four neighbours k - 1 .. k + 2 of a frame position, wrapped within the frame. */
ORVANE_ALWAYS_INLINE Quad neighbours (const float* frame, int k, int mask) noexcept
{
    if (k >= 1 && k + 2 <= mask)
        return voicesimd::loadUnaligned (frame + k - 1);

    alignas (16) const int idx[4] = { (k - 1) & mask, k & mask, (k + 1) & mask, (k + 2) & mask };
    return voicesimd::gather (frame, idx);
}

/** One band-limited read per lane at the lanes' phases, each lane from its own level, morphed
    between the position's two frames. Each lane's four neighbours are loaded as one vector,
    then the lanes are transposed so that the interpolation runs across them. Usually all
    lanes play the same level; then its addresses are worked out once.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec readLanes (const WavetableReadView& view, const int* level, bool uniform, Vec phase,
                                    const FramePair& frames) noexcept
{
    const Quad morph = voicesimd::broadcast (frames.fraction);
    alignas (32) int k[width];
    Quad taps[width];
    Vec t;

    if (uniform)
    {
        const auto l = (size_t) level[0];
        const int mask = view.mask[l];
        const float* a = view.data[l] + (size_t) frames.first * (size_t) view.length[l];
        const float* b = view.data[l] + (size_t) frames.second * (size_t) view.length[l];
        t = splitPosition (broadcast (view.lengthF[l]), phase, k);

        for (int j = 0; j < width; ++j)
        {
            const Quad ta = neighbours (a, k[j], mask);
            taps[j] = ta + (neighbours (b, k[j], mask) - ta) * morph;
        }
    }
    else
    {
        t = splitPosition (gather (view.lengthF.data(), level), phase, k);

        for (int j = 0; j < width; ++j)
        {
            const auto l = (size_t) level[j];
            const int length = view.length[l];
            const Quad ta = neighbours (view.data[l] + (size_t) frames.first * (size_t) length, k[j], view.mask[l]);
            const Quad tb = neighbours (view.data[l] + (size_t) frames.second * (size_t) length, k[j], view.mask[l]);
            taps[j] = ta + (tb - ta) * morph;
        }
    }

    return interpolateRows<Cubic> (taps, t);
}

/** readLanes from morphed, padded copies of the levels: one load of four neighbours per lane,
    and no wrap to look out for.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec readCachedLanes (CachedFrames& cached, const int* level, bool uniform, Vec phase) noexcept
{
    const WavetableReadView& view = cached.view;
    alignas (32) int k[width];
    Quad taps[width];
    Vec t;

    if (uniform)
    {
        const auto l = (size_t) level[0];
        const float* frame = cached.get (level[0]);
        const int mask = view.mask[l];
        t = splitPosition (broadcast (view.lengthF[l]), phase, k);

        for (int j = 0; j < width; ++j)
            taps[j] = voicesimd::loadUnaligned (frame + (k[j] & mask));
    }
    else
    {
        t = splitPosition (gather (view.lengthF.data(), level), phase, k);

        for (int j = 0; j < width; ++j)
            taps[j] = voicesimd::loadUnaligned (cached.get (level[j]) + (k[j] & view.mask[(size_t) level[j]]));
    }

    return interpolateRows<Cubic> (taps, t);
}

/** A read with the fade to the next level: `read` reads the given levels (and whether they
    are all one), `weight` is each lane's share of its own level.
*/
template <typename Read>
ORVANE_ALWAYS_INLINE Vec readWithFade (const int* level, bool uniform, Vec weight, Read&& read) noexcept
{
    const Vec vi = read (level, uniform);
    const MaskV fading = weight < broadcast (1.0f);

    if (anyLane (fading) == 0)
        return vi;

    alignas (32) int next[width];

    for (int j = 0; j < width; ++j)
        next[j] = level[j] < WavetableReadView::maxLevels - 1 ? level[j] + 1 : level[j];

    const Vec vj = read (next, uniform);
    return select (fading, vj + (vi - vj) * weight, vi);
}

inline Vec finiteOrZero (Vec v) noexcept
{
    return select (abs (v) <= broadcast (largestFinite), v, broadcast (0.0f));
}

/** The frequencies in Hz of one group of lanes for the stack frequency f, as
    UnisonStack::computeFrequencies works them out.
*/
template <bool Drifting>
ORVANE_ALWAYS_INLINE Vec laneFrequencies (const UnisonStack::FrequencyLanes& q, Vec f, int c) noexcept
{
    const Vec fi = f * load (q.interval + c);
    const Vec fCents = fi * load (q.centsRatio + c);
    const Vec limit = fi * broadcast (0.2f);
    const Vec offset = maxOf (minOf (load (q.hzOffset + c), limit), -limit);
    const Vec fHz = maxOf (fi + offset, broadcast (0.01f));
    Vec result = select (fi < broadcast (5.0f), fCents, fHz + (fCents - fHz) * broadcast (q.detuneBlend));

    if constexpr (Drifting)
    {
        Vec value = load (q.driftValue + c);
        value = value + (load (q.driftTargets + c) - value) * broadcast (q.smoothing);
        store (q.driftValue + c, value);
        result = result * centsRatioNear (value * broadcast (q.ownShare) + broadcast (q.commonCents) + load (q.driftOffsetCents + c));
    }

    return result;
}

/** The fast sample loop over a whole stack. `Cached` reads the morphed copies of the steady
    table position.
*/
template <int Warp, bool Cubic, bool Flux, bool Drifting, bool Cached>
void renderStack (KernelContext& ctx, const TableOscillatorSource::BlockInputs& in, float* left, float* right,
                  uint8_t* wrapped, int numSamples, float rate) noexcept
{
    constexpr int lastLevel = WavetableReadView::maxLevels - 1;
    const Vec fadeScale = broadcast (1.0f / (1.41421356237309515f - 1.0f));

    UnisonStack& stack = ctx.stack;
    const WavetableReadView& view = ctx.mainView;
    const WavetableReadView& fluxView = ctx.fluxView;
    const int lanes = stack.getLaneCount();
    const Vec rateV = broadcast (rate);
    const Vec invRate = broadcast (1.0f / rate);
    const Vec halfRate = broadcast (0.5f * rate);
    const Vec highestFrequency = broadcast (std::max (0.49f * rate, 1.0f));
    const Vec one = broadcast (1.0f), zero = broadcast (0.0f);
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    float* phase = ctx.phases;

    // Without drift a group's frequencies, and so its increments, levels and fade weights,
    // depend only on the stack frequency, the offset's step and the warp's harmonic factor.
    // While those hold (a steady note without FM, the usual case) the group keeps what the
    // last sample worked out: the same inputs would give the same answer.
    constexpr int maxGroups = maxUnisonVoices / width;
    alignas (32) int levels[maxGroups * width];
    Vec increments[maxGroups], weights[maxGroups];
    bool uniforms[maxGroups] = {};
    bool haveChoice = false;
    float choiceFrequency = 0.0f, choiceDelta = 0.0f, choiceHarmonicFactor = 0.0f;

    // The level of each lane and its share against the next level up. The standard levels
    // halve their harmonic limit from 1024 down: the first one whose limit is at most L is
    // level 10 - floor (log2 L), and its limit o = 2^floor (log2 L) makes L / o the mantissa
    // of L. The next level fades in while L < o sqrt 2. Every step is monotonic in f, so the
    // levels and weights of two frequencies bound those of every frequency between them.
    const auto levelChoice = [&] (Vec f, Vec increment, Vec deltaV, Vec harmonicFactor, Vec& index) noexcept
    {
        const Vec instantaneous = abs (deltaV + increment) * rateV;
        const Vec e = maxOf (instantaneous, abs (f)) * harmonicFactor;
        const Vec effective = maxOf (minOf (e, highestFrequency), one);
        const Vec harmonics = maxOf (halfRate / effective, one);
        IntV exponent;
        Vec mantissa;
        splitExponent (harmonics, exponent, mantissa);
        index = clampTo (broadcast ((float) lastLevel) - toFloat (exponent), 0.0f, (float) lastLevel);
        const Vec overLimit = harmonics * powerOfTwo (truncateToInt (index - broadcast ((float) lastLevel)));
        const Vec fade = clampTo ((overLimit - one) * fadeScale, 0.0f, 1.0f);
        return select (index < broadcast ((float) lastLevel), fade, one);
    };

    // With drift every copy's frequency moves every sample, but only by a bounded step, so
    // over a stretch where the pitch, offset and warp leave the rest fixed a group whose lanes
    // can reach neither another level nor a fade keeps one level choice for the stretch.
    bool steadyLevels[maxGroups] = {};
    int steadyEnd = 0;

    const auto planSteadyLevels = [&] (int start) noexcept
    {
        const UnisonStack::DriftReach reach = stack.getDriftReach();
        const int length = std::min (reach.samples, numSamples - start);
        bool fixedInputs = length > 1;
        float lowest = 0.0f, highest = 0.0f;

        if (fixedInputs)
        {
            const float offset = boundedOffset (in.phaseOffset[start]);
            fixedInputs = ! ctx.hasPreviousPhaseOffset || ctx.previousPhaseOffset == offset;
            lowest = highest = boundedFrequency (in.frequency[start]);

            for (int s = start + 1; fixedInputs && s < start + length; ++s)
            {
                const float frequency = boundedFrequency (in.frequency[s]);
                lowest = std::min (lowest, frequency);
                highest = std::max (highest, frequency);
                fixedInputs = boundedOffset (in.phaseOffset[s]) == offset && in.warpAmount[s] == in.warpAmount[start];
            }
        }

        steadyEnd = start + std::max (length, 1);

        if (! fixedInputs)
        {
            std::fill (std::begin (steadyLevels), std::end (steadyLevels), false);
            return;
        }

        const UnisonStack::FrequencyLanes q = stack.getFrequencyLanes();
        const Vec harmonicFactor = broadcast (prepareWarp<Warp> (in.warpAmount[start]).harmonicFactor);
        const Vec steps = broadcast ((float) length * reach.smoothing * 1.001f);
        const Vec commonMove = broadcast ((float) length * reach.smoothing * 1.001f * (1.0f + std::max (1.0f, std::abs (reach.commonValue)))
                                          * std::abs (reach.commonCentsPerUnit));
        const Vec low = broadcast (lowest), high = broadcast (highest), five = broadcast (5.0f);

        for (int c = 0; c < lanes; c += width)
        {
            const Vec value = load (q.driftValue + c);
            const Vec cents = value * broadcast (q.ownShare) + broadcast (q.commonCents) + load (q.driftOffsetCents + c);
            const Vec move = steps * (one + maxOf (abs (value), one)) * broadcast (std::abs (q.ownShare)) + commonMove
                           + broadcast (1.0e-3f);

            // The detune law switches below 5 Hz; a stretch across the switch is not monotonic.
            const Vec interval = load (q.interval + c);
            const Vec gLow = laneFrequencies<false> (q, low, c), gHigh = laneFrequencies<false> (q, high, c);
            const Vec fLow = minOf (gLow, gHigh) * centsRatioNear (cents - move) * broadcast (1.0f - 1.0e-5f);
            const Vec fHigh = maxOf (gLow, gHigh) * centsRatioNear (cents + move) * broadcast (1.0f + 1.0e-5f);
            const bool sameLaw = anyLane (select (low * interval < five, one, zero) != select (high * interval < five, one, zero)) == 0;

            Vec indexLow, indexHigh;
            const Vec weightLow = levelChoice (fLow, fLow * invRate, zero, harmonicFactor, indexLow);
            const Vec weightHigh = levelChoice (fHigh, fHigh * invRate, zero, harmonicFactor, indexHigh);
            const bool steady = sameLaw && anyLane (fLow <= zero) == 0 && anyLane (indexLow != indexHigh) == 0
                             && anyLane (weightLow < one) == 0 && anyLane (weightHigh < one) == 0;

            steadyLevels[c / width] = steady;

            if (steady)
            {
                store (levels + c, truncateToInt (indexLow));
                uniforms[c / width] = anyLane (indexLow != broadcast (firstLane (indexLow))) == 0;
            }
        }
    };

    const FramePair steadyFrames = framesAt (view.numFrames, clamp01 (in.position[0]));
    const FramePair steadyFluxFrames = framesAt (std::max (fluxView.numFrames, 1), clamp01 (in.position[0]));
    CachedFrames mainFrames { ctx.mainCache, view, steadyFrames, {} };
    CachedFrames fluxFrameCopies { ctx.fluxCache, fluxView, steadyFluxFrames, {} };

    for (int s = 0; s < numSamples; ++s)
    {
        const float offset = boundedOffset (in.phaseOffset[s]);
        const float delta = ctx.hasPreviousPhaseOffset ? offset - ctx.previousPhaseOffset : 0.0f;
        ctx.previousPhaseOffset = offset;
        ctx.hasPreviousPhaseOffset = true;

        const float position = clamp01 (in.position[s]);
        const FramePair frames = framesAt (view.numFrames, position);
        FramePair fluxFrames;
        Vec fluxWeight = zero;

        if constexpr (Flux)
        {
            fluxFrames = framesAt (fluxView.numFrames, position);
            const float amount = in.fluxAmount[s];
            fluxWeight = broadcast (amount > fluxThreshold ? (amount < 1.0f ? amount : 1.0f) : 0.0f);
        }

        const WarpSample warp = prepareWarp<Warp> (in.warpAmount[s]);
        const Vec harmonicFactor = broadcast (warp.harmonicFactor);
        const Vec offsetV = broadcast (offset);
        const Vec deltaV = broadcast (delta);

        if constexpr (Drifting)
        {
            if (s == steadyEnd)
                planSteadyLevels (s);

            stack.beginDriftSample();
        }

        const UnisonStack::FrequencyLanes frequencyLanes = stack.getFrequencyLanes();
        const float frequency = boundedFrequency (in.frequency[s]);
        const Vec stackFrequency = broadcast (frequency);
        const bool reuseChoice = ! Drifting && haveChoice && frequency == choiceFrequency && delta == choiceDelta
                              && warp.harmonicFactor == choiceHarmonicFactor;

        if constexpr (! Drifting)
        {
            haveChoice = true;
            choiceFrequency = frequency;
            choiceDelta = delta;
            choiceHarmonicFactor = warp.harmonicFactor;
        }

        Vec sumL = zero, sumR = zero;
        MaskV firstCycled = allOf (false);

        for (int c = 0; c < lanes; c += width)
        {
            const int group = c / width;
            int* const level = levels + c;
            const Vec current = load (phase + c);
            const Vec summed = current + offsetV;
            const Vec readPhase = warpLanes<Warp> (clampTo (summed - floorInRange (summed), 0.0f, 1.0f), warp);
            Vec increment, weight;
            bool uniform;

            if (reuseChoice)
            {
                increment = increments[group];
                weight = weights[group];
                uniform = uniforms[group];
            }
            else
            {
                // Phase, warp and level choice of the group. Frequencies, offsets and phases are
                // finite and bounded here, so no lane needs a guard against NaN or overflow.
                const Vec f = laneFrequencies<Drifting> (frequencyLanes, stackFrequency, c);
                increment = f * invRate;

                if (Drifting && steadyLevels[group])
                {
                    weight = one;
                    uniform = uniforms[group];
                }
                else
                {
                    Vec index;
                    weight = levelChoice (f, increment, deltaV, harmonicFactor, index);
                    store (level, truncateToInt (index));
                    uniform = anyLane (index != broadcast (firstLane (index))) == 0;
                }

                if constexpr (! Drifting)
                {
                    increments[group] = increment;
                    weights[group] = weight;
                    uniforms[group] = uniform;
                }
            }

            MaskV cycled;
            store (phase + c, advancePhase (current, increment, cycled));
            firstCycled = c == 0 ? cycled : firstCycled;

            // The reads. A fade reads the next level for every lane: uniform levels stay
            // uniform one level up.
            Vec v;

            if constexpr (Cached)
                v = readWithFade (level, uniform, weight, [&] (const int* l, bool u) { return readCachedLanes<Cubic> (mainFrames, l, u, readPhase); });
            else
                v = readWithFade (level, uniform, weight, [&] (const int* l, bool u) { return readLanes<Cubic> (view, l, u, readPhase, frames); });

            v = finiteOrZero (v);

            if constexpr (Flux)
            {
                Vec vf;

                if constexpr (Cached)
                    vf = readWithFade (level, uniform, weight, [&] (const int* l, bool u) { return readCachedLanes<Cubic> (fluxFrameCopies, l, u, readPhase); });
                else
                    vf = readWithFade (level, uniform, weight, [&] (const int* l, bool u) { return readLanes<Cubic> (fluxView, l, u, readPhase, fluxFrames); });

                v = v + (finiteOrZero (vf) - v) * fluxWeight;
            }

            sumL = sumL + v * load (gainL + c);
            sumR = sumR + v * load (gainR + c);
        }

        left[s] = sum (sumL);
        right[s] = sum (sumR);
        ctx.wrappedThisSample = (anyLane (firstCycled) & 1) != 0;
        wrapped[s] = ctx.wrappedThisSample ? 1 : 0;

        if constexpr (Drifting)
            stack.endDriftSample();
    }
}
