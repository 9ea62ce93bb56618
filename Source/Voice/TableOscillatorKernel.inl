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

/** The read of the level's interpolation at fraction t, lane by lane, in Horner form, from the
    four taps that start one sample before the read's segment. `Cubic`: the cubic B-spline of
    y0 .. y3 between y1 and y2. Otherwise the quadratic B-spline of y0 .. y2 centred on y1 (the
    sample nearest the read, t running from half a sample before it to half a sample after);
    y3 is unused.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec interpolate (Vec y0, Vec y1, Vec y2, Vec y3, Vec t) noexcept
{
    const Vec half = broadcast (0.5f);

    if constexpr (Cubic)
    {
        const Vec sixth = broadcast (1.0f / 6.0f);
        const Vec c0 = mulAdd (y0 + y2, sixth, y1 * broadcast (2.0f / 3.0f));
        const Vec c1 = half * (y2 - y0);
        const Vec c2 = mulAdd (y0 + y2, half, -y1);
        const Vec c3 = mulAdd (y3 - y0, sixth, half * (y1 - y2));
        return mulAdd (mulAdd (mulAdd (c3, t, c2), t, c1), t, c0);
    }
    else
    {
        juce::ignoreUnused (y3);
        const Vec c0 = half * (y0 + y1);
        const Vec c1 = y1 - y0;
        const Vec c2 = mulAdd (y0 + y2, half, -y1);
        return mulAdd (mulAdd (c2, t, c1), t, c0);
    }
}

/** Where the lanes' reads fall in frames of the given lengths: the index of each read's segment
    into `whole` (for the quadratic, the nearest sample, which may be `length` itself), the
    fraction within it returned. The taps start one sample before the segment.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec splitPosition (Vec lengths, Vec phase, IntV& whole) noexcept
{
    const Vec x = Cubic ? lengths * phase : mulAdd (lengths, phase, broadcast (0.5f));
    whole = truncateToInt (x);
    return x - toFloat (whole);
}

/** splitPosition with each lane's first tap, wrapped into its frame by `masks`, stored to k. */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec splitToTaps (Vec lengths, IntV masks, Vec phase, int* k) noexcept
{
    IntV whole;
    const Vec t = splitPosition<Cubic> (lengths, phase, whole);
    store (k, (whole & masks) - broadcastInt (1));
    return t;
}

/** Interpolates the lanes' taps (row j holds lane j's four taps). */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec interpolateTaps (Quad (&taps)[width], Vec t) noexcept
{
    Vec y0, y1, y2, y3;
    tapsToColumns (taps, y0, y1, y2, y3);
    return interpolate<Cubic> (y0, y1, y2, y3, t);
}

/** The four samples from `first` on of a frame, wrapped within the frame. */
ORVANE_ALWAYS_INLINE Quad neighbours (const float* frame, int first, int mask) noexcept
{
    if (first >= 0 && first + 3 <= mask)
        return voicesimd::loadUnaligned (frame + first);

    alignas (16) const int idx[4] = { first & mask, (first + 1) & mask, (first + 2) & mask, (first + 3) & mask };
    return voicesimd::gather (frame, idx);
}

/** One band-limited read per lane at the lanes' phases, each lane from its own level, morphed
    between the position's two frames. Each lane's four taps are loaded as one vector, then the
    lanes are transposed so that the interpolation runs across them. Usually all lanes play the
    same level; then its addresses are worked out once.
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
        t = splitToTaps<Cubic> (broadcast (view.lengthF[l]), broadcastInt (mask), phase, k);

        for (int j = 0; j < width; ++j)
        {
            const Quad ta = neighbours (a, k[j], mask);
            taps[j] = ta + (neighbours (b, k[j], mask) - ta) * morph;
        }
    }
    else
    {
        const Vec lengths = gather (view.lengthF.data(), level);
        t = splitToTaps<Cubic> (lengths, truncateToInt (lengths) - broadcastInt (1), phase, k);

        for (int j = 0; j < width; ++j)
        {
            const auto l = (size_t) level[j];
            const int length = view.length[l];
            const Quad ta = neighbours (view.data[l] + (size_t) frames.first * (size_t) length, k[j], view.mask[l]);
            const Quad tb = neighbours (view.data[l] + (size_t) frames.second * (size_t) length, k[j], view.mask[l]);
            taps[j] = ta + (tb - ta) * morph;
        }
    }

    return interpolateTaps<Cubic> (taps, t);
}

/** splitPosition with the index of each lane's row (MorphedLevelCache), wrapped into its level
    by `masks`, stored to k.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec splitToRows (Vec lengths, IntV masks, Vec phase, size_t* k) noexcept
{
    IntV whole;
    const Vec t = splitPosition<Cubic> (lengths, phase, whole);
    storeOffsets (k, shiftLeft<2> (whole & masks));
    return t;
}

/** The reads at t of the lanes' rows (row j holds lane j's coefficients). */
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec rowsAt (Quad (&rows)[width], Vec t) noexcept
{
    Vec c0, c1, c2, c3;
    tapsToColumns (rows, c0, c1, c2, c3);

    if constexpr (Cubic)
        return mulAdd (mulAdd (mulAdd (c3, t, c2), t, c1), t, c0);
    else
        return mulAdd (mulAdd (c2, t, c1), t, c0);
}

/** The cached rows of lanes that each read their own level: each lane's rows and the levels'
    lengths and masks, found once for every read at those levels in a call.
*/
struct LaneRows
{
    const float* rows[width];
    Vec lengths;
    IntV masks;

    ORVANE_ALWAYS_INLINE void fetch (CachedFrames& cached, const int* level, bool cubic) noexcept
    {
        lengths = gather (cached.view.lengthF.data(), level);
        masks = truncateToInt (lengths) - broadcastInt (1);

        for (int j = 0; j < width; ++j)
            rows[j] = cached.get (level[j], cubic);
    }

    template <bool Cubic>
    ORVANE_ALWAYS_INLINE Vec read (Vec phase) const noexcept
    {
        size_t k[width];
        Quad own[width];
        const Vec t = splitToRows<Cubic> (lengths, masks, phase, k);

        for (int j = 0; j < width; ++j)
            own[j] = voicesimd::load (rows[j] + k[j]);

        return rowsAt<Cubic> (own, t);
    }
};

/** readLanes from the cached rows of the steady table position: one load of a row per lane,
    which holds the interpolation's coefficients, so the read is Horner only.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE Vec readRowLanes (CachedFrames& cached, const int* level, bool uniform, Vec phase) noexcept
{
    const WavetableReadView& view = cached.view;
    size_t k[width];
    Quad rows[width];
    Vec t;

    if (uniform)
    {
        const auto l = (size_t) level[0];
        const float* frame = cached.get (level[0], Cubic);
        t = splitToRows<Cubic> (broadcast (view.lengthF[l]), broadcastInt (view.mask[l]), phase, k);

        for (int j = 0; j < width; ++j)
            rows[j] = voicesimd::load (frame + k[j]);
    }
    else
    {
        LaneRows lanes;
        lanes.fetch (cached, level, Cubic);
        return lanes.read<Cubic> (phase);
    }

    return rowsAt<Cubic> (rows, t);
}

/** readRowLanes of the main table and its flux companion at once (their levels have the same
    lengths): with uniform levels the read positions are worked out once for both.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE void readRowLanesPair (CachedFrames& a, CachedFrames& b, const int* level, bool uniform, Vec phase,
                                            Vec& va, Vec& vb) noexcept
{
    if (! uniform)
    {
        va = readRowLanes<Cubic> (a, level, false, phase);
        vb = readRowLanes<Cubic> (b, level, false, phase);
        return;
    }

    const auto l = (size_t) level[0];
    const float* frameA = a.get (level[0], Cubic);
    const float* frameB = b.get (level[0], Cubic);
    size_t k[width];
    const Vec t = splitToRows<Cubic> (broadcast (a.view.lengthF[l]), broadcastInt (a.view.mask[l]), phase, k);
    Quad rowsA[width], rowsB[width];

    for (int j = 0; j < width; ++j)
    {
        rowsA[j] = voicesimd::load (frameA + k[j]);
        rowsB[j] = voicesimd::load (frameB + k[j]);
    }

    va = rowsAt<Cubic> (rowsA, t);
    vb = rowsAt<Cubic> (rowsB, t);
}

inline Vec finiteOrZero (Vec v) noexcept
{
    return select (abs (v) <= broadcast (largestFinite), v, broadcast (0.0f));
}

/** finiteOrZero where reads can give a non-finite value; rows whose samples are all bounded
    (MorphedLevelCache::isBounded) cannot.
*/
template <bool Guard>
ORVANE_ALWAYS_INLINE Vec guarded (Vec v) noexcept
{
    if constexpr (Guard)
        return finiteOrZero (v);
    else
        return v;
}

/** The fading lanes' mix of their level's read vi and the next level's vj, weight the share
    of vi; the other lanes keep vi.
*/
ORVANE_ALWAYS_INLINE Vec fadeLevels (Vec vi, Vec vj, Vec weight, MaskV fading) noexcept
{
    return select (fading, mulAdd (vi - vj, weight, vj), vi);
}

/** fadeLevels where a level's read may not be finite: each level's read counts as 0 then, so a
    broken level silences only its own share of the fade, and a mix that overflows gives 0.
*/
template <bool Guard>
ORVANE_ALWAYS_INLINE Vec fadeGuarded (Vec vi, Vec vj, Vec weight, MaskV fading) noexcept
{
    if constexpr (Guard)
        return finiteOrZero (fadeLevels (finiteOrZero (vi), finiteOrZero (vj), weight, fading));
    else
        return fadeLevels (vi, vj, weight, fading);
}

template <bool Cubic, bool Cached>
ORVANE_ALWAYS_INLINE Vec readLevels (CachedFrames& cached, const WavetableReadView& view, const FramePair& frames,
                                     const int* level, bool uniform, Vec phase) noexcept
{
    if constexpr (Cached)
        return readRowLanes<Cubic> (cached, level, uniform, phase);
    else
        return readLanes<Cubic> (view, level, uniform, phase, frames);
}

/** One table's reads for a group: the lanes' own levels, and where any lane fades, the next
    level up for every lane (uniform levels stay uniform one level up), mixed by `weight`, each
    lane's share of its own level.
*/
template <bool Cubic, bool Cached>
ORVANE_ALWAYS_INLINE Vec readTable (CachedFrames& cached, const WavetableReadView& view, const FramePair& frames,
                                    const int* level, const int* next, bool uniform, Vec weight, Vec phase) noexcept
{
    const Vec vi = readLevels<Cubic, Cached> (cached, view, frames, level, uniform, phase);
    const MaskV fading = weight < broadcast (1.0f);

    if (anyLane (fading) == 0)
        return finiteOrZero (vi);

    const Vec vj = readLevels<Cubic, Cached> (cached, view, frames, next, uniform, phase);
    return fadeGuarded<true> (vi, vj, weight, fading);
}

/** readTable of the main table and its flux companion from their cached rows, each with its
    fade, into va and vb.
*/
template <bool Cubic>
ORVANE_ALWAYS_INLINE void readCachedPair (CachedFrames& a, CachedFrames& b, const int* level, const int* next, bool uniform,
                                          Vec weight, Vec phase, Vec& va, Vec& vb) noexcept
{
    Vec ia, ib;
    readRowLanesPair<Cubic> (a, b, level, uniform, phase, ia, ib);
    const MaskV fading = weight < broadcast (1.0f);

    if (anyLane (fading) == 0)
    {
        va = finiteOrZero (ia);
        vb = finiteOrZero (ib);
        return;
    }

    Vec ja, jb;
    readRowLanesPair<Cubic> (a, b, next, uniform, phase, ja, jb);
    va = fadeGuarded<true> (ia, ja, weight, fading);
    vb = fadeGuarded<true> (ib, jb, weight, fading);
}

/** Each lane's next level up (the last stays), from its level index (whole, 0 .. the last). */
ORVANE_ALWAYS_INLINE void storeNextLevels (Vec index, int* next) noexcept
{
    store (next, truncateToInt (minOf (index + broadcast (1.0f), broadcast ((float) (WavetableReadView::maxLevels - 1)))));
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

/** The level of each lane and its share against the next level up. The standard levels halve
    their harmonic limit from 1024 down: the first one whose limit is at most L is level
    10 - floor (log2 L), and its limit o = 2^floor (log2 L) makes L / o the mantissa of L. The
    next level fades in while L < o sqrt 2. Every step is monotonic in f, so the levels and
    weights of two frequencies bound those of every frequency between them.
*/
struct LevelRule
{
    static constexpr int lastLevel = WavetableReadView::maxLevels - 1;

    /** How fast the next level fades in per unit of L / o: from o to o sqrt 2. */
    static constexpr float fadeSlope = 1.0f / (1.41421356237309515f - 1.0f);

    /** For reads at `rate` whose harmonics stay below half of `bandRate` (at most the rate). */
    LevelRule (float rate, float bandRate) noexcept
        : rateV (broadcast (rate)), halfRate (broadcast (0.5f * bandRate)), highest (broadcast (std::max (0.49f * rate, 1.0f)))
    {
    }

    /** The harmonics L that fit below half the band rate at the frequency the lanes effectively play. */
    ORVANE_ALWAYS_INLINE Vec harmonicsOf (Vec f, Vec increment, Vec deltaV, Vec harmonicFactor) const noexcept
    {
        const Vec one = broadcast (1.0f);
        const Vec instantaneous = abs (deltaV + increment) * rateV;
        const Vec e = maxOf (instantaneous, abs (f)) * harmonicFactor;
        const Vec effective = maxOf (minOf (e, highest), one);
        return maxOf (halfRate / effective, one);
    }

    /** The share of the level against the next one up, for lanes whose level index is known:
        `scale` is 2^(index - lastLevel), `below` whether the index is below the last.
    */
    static ORVANE_ALWAYS_INLINE Vec weightFor (Vec harmonics, Vec scale, MaskV below) noexcept
    {
        const Vec overLimit = harmonics * scale;
        const Vec fade = clampTo ((overLimit - broadcast (1.0f)) * broadcast (fadeSlope), 0.0f, 1.0f);
        return select (below, fade, broadcast (1.0f));
    }

    static ORVANE_ALWAYS_INLINE Vec scaleOf (Vec index) noexcept
    {
        return powerOfTwo (truncateToInt (index - broadcast ((float) lastLevel)));
    }

    /** harmonicsOf for positive frequencies and increments, no phase step and a warp that
        does not widen the spectrum (a factor of exactly 1), to within a few units in the last
        place. Only the fade weights of levels the plan fixed come from it, and it runs for
        every lane and sample, so it multiplies by a near reciprocal instead of dividing.
    */
    ORVANE_ALWAYS_INLINE Vec harmonicsOfPlain (Vec f, Vec increment) const noexcept
    {
        const Vec one = broadcast (1.0f);
        const Vec effective = maxOf (minOf (maxOf (increment * rateV, f), highest), one);
        return maxOf (halfRate * reciprocalNear (effective), one);
    }

    ORVANE_ALWAYS_INLINE Vec choose (Vec f, Vec increment, Vec deltaV, Vec harmonicFactor, Vec& index) const noexcept
    {
        const Vec harmonics = harmonicsOf (f, increment, deltaV, harmonicFactor);
        IntV exponent;
        Vec mantissa;
        splitExponent (harmonics, exponent, mantissa);
        index = clampTo (broadcast ((float) lastLevel) - toFloat (exponent), 0.0f, (float) lastLevel);
        return weightFor (harmonics, scaleOf (index), index < broadcast ((float) lastLevel));
    }

    Vec rateV, halfRate, highest;
};

/** The longest stretch of samples the loop works through group by group: one drawing of the
    drift targets at most.
*/
inline constexpr int maxStretch = UnisonStack::driftSteps;

/** The per-sample inputs of a stretch, the same for every group of lanes. */
struct Stretch
{
    int length = 0;
    bool fixedPitch = true;         // one stack frequency throughout
    bool steadyInputs = true;       // one offset throughout, with no step from the previous sample, and one warp amount
    float lowest = 0.0f, highest = 0.0f;

    float frequency[maxStretch];
    float offset[maxStretch];
    float delta[maxStretch];
    float commonCents[maxStretch];
    float commonLog[maxStretch];    // under drift: the log of each sample's common pitch factor against the stretch's start
    float fluxWeight[maxStretch];
    WarpSample warp[maxStretch];    // without a warp, only the first

    // Only for a moving table position; left uninitialised until then.
    union
    {
        FramePair frames[maxStretch];
    };

    union
    {
        FramePair fluxFrames[maxStretch];
    };

    Stretch() noexcept {}

    /** Phase offset 0 throughout with the rest steady: each read phase is the phase itself. */
    bool isHeld() const noexcept { return fixedPitch && steadyInputs && offset[0] == 0.0f; }
};

/** How a group's levels are worked out over a stretch. */
enum LevelMode
{
    chooseEachSample = 0,       // level and fade weight anew every sample
    fixedLevels = 1,            // the levels hold, the fade weights follow the drifting frequencies
    fixedChoice = 2             // levels and weights hold
};

/** A group's levels over a stretch. */
struct GroupLevels
{
    alignas (32) int level[width];
    alignas (32) int next[width];
    Vec weight, scale;
    Vec frequency;          // a fixed pitch's lane frequencies with the drift as the stretch starts
    MaskV below;
    bool uniform;
    bool smallSteps;        // every increment of the stretch lies in 0..1 (exclusive)
    bool anchored;          // the drift moves no lane's pitch beyond maxAnchoredCents, nor a fading lane's frequency out of the clamps
    int mode;

    void fix (Vec index, Vec newWeight, int newMode, bool newSmallSteps, bool newAnchored) noexcept
    {
        smallSteps = newSmallSteps;
        anchored = newAnchored;
        store (level, truncateToInt (index));
        storeNextLevels (index, next);
        uniform = anyLane (index != broadcast (firstLane (index))) == 0;
        weight = newWeight;
        scale = LevelRule::scaleOf (index);
        below = index < broadcast ((float) LevelRule::lastLevel);
        mode = newMode;
    }
};

/** What the groups' passes over one stretch share. */
struct StretchPass
{
    const Stretch& st;
    const UnisonStack::FrequencyLanes& q;
    const LevelRule& rule;
    Vec invRate;
    CachedFrames& mainFrames;
    CachedFrames& fluxFrames;
    const WavetableReadView& view;
    const WavetableReadView& fluxView;
    float* phases;
    const float* gainL;
    const float* gainR;
    Vec* accL;
    Vec* accR;
    uint8_t* wraps;
};

/** A group's levels at one sample, where they are chosen sample by sample. */
struct SampleLevels
{
    alignas (32) int level[width];
    alignas (32) int next[width];
    bool uniform;
};

/** What a group's first pass over a stretch hands to its reads. */
struct GroupStretch
{
    Vec readPhase[maxStretch];
    Vec weight[maxStretch];             // unless the choice is fixed
    SampleLevels levels[maxStretch];    // when chosen sample by sample
};

/** A group's first pass through a stretch: its frequencies, drift, levels and fade weights,
    read phases and phases. `Held`: the stretch is held (isHeld), so the frequencies before
    drift hold and each read phase is the phase. `Mode`: how the levels are worked out.
*/
template <int Warp, bool Drifting, bool Held, int Mode>
void advanceGroup (StretchPass& x, int c, const GroupLevels& g, GroupStretch& out) noexcept
{
    const Stretch& st = x.st;
    const UnisonStack::FrequencyLanes& q = x.q;
    const Vec one = broadcast (1.0f), zero = broadcast (0.0f);
    const Vec smoothing = broadcast (q.smoothing), ownShare = broadcast (q.ownShare);
    const Vec offsetCents = load (q.driftOffsetCents + c);
    const Vec harmonicFactor = broadcast (st.warp[0].harmonicFactor);
    Vec value = load (q.driftValue + c);
    Vec phase = load (x.phases + c);

    const Vec base = Held ? laneFrequencies<false> (q, broadcast (st.frequency[0]), c) : zero;
    Vec increment = base * x.invRate;

    for (int i = 0; i < st.length; ++i)
    {
        // Frequencies, offsets and phases are finite and bounded here, so no lane needs a
        // guard against NaN or overflow. Without a warp only the first sample's is filled in.
        const int w = Warp == (int) PhaseWarp::off ? 0 : i;
        Vec f = Held ? base : laneFrequencies<false> (q, broadcast (st.frequency[i]), c);

        if constexpr (Drifting)
        {
            value = value + (load (q.driftTargets + i * maxUnisonVoices + c) - value) * smoothing;
            f = f * centsRatioNear (value * ownShare + broadcast (st.commonCents[i]) + offsetCents);
        }

        if constexpr (Drifting || ! Held)
            increment = f * x.invRate;

        if constexpr (Mode == chooseEachSample)
        {
            Vec index;
            SampleLevels& chosen = out.levels[i];
            const Vec weight = x.rule.choose (f, increment, broadcast (st.delta[i]), broadcast (st.warp[w].harmonicFactor), index);
            store (chosen.level, truncateToInt (index));
            chosen.uniform = anyLane (index != broadcast (firstLane (index))) == 0;
            out.weight[i] = weight;

            if (anyLane (weight < one) != 0)
                storeNextLevels (index, chosen.next);
        }
        else if constexpr (Mode == fixedLevels)
        {
            // The plan keeps levels only for lanes whose frequencies stay positive, and holds
            // the phase offset: without a warp the effective frequency needs no more.
            if constexpr (Warp == (int) PhaseWarp::off || Warp == noWarp)
                out.weight[i] = LevelRule::weightFor (x.rule.harmonicsOfPlain (f, increment), g.scale, g.below);
            else
                out.weight[i] = LevelRule::weightFor (x.rule.harmonicsOf (f, increment, zero, harmonicFactor), g.scale, g.below);
        }

        if constexpr (Held)
        {
            out.readPhase[i] = warpLanes<Warp> (select (phase < one, phase, zero), st.warp[0]);
        }
        else
        {
            const Vec summed = phase + broadcast (st.offset[i]);
            out.readPhase[i] = warpLanes<Warp> (clampTo (summed - floorInRange (summed), 0.0f, 1.0f), st.warp[w]);
        }

        MaskV cycled;
        phase = advancePhase (phase, increment, cycled);

        if (c == 0)
            x.wraps[i] = (uint8_t) (anyLane (cycled) & 1);
    }

    store (x.phases + c, phase);

    if constexpr (Drifting)
        store (q.driftValue + c, value);
}

/** Natural log of the frequency ratio one cent of drift gives. */
inline constexpr float logPerCent = 0.693147180559945309f / 1200.0f;

/** The largest pitch move (in cents) over a stretch for which a held group's drift may be
    worked out against its start: a move of y = cents ln 2 / 1200 is then at most 2.4e-3, and
    e^y as 1 + y + y^2 / 2 is exact to 2.2e-9.
*/
inline constexpr float maxAnchoredCents = 4.0f;

/** The first pass of G neighbouring groups through a held stretch (isHeld) whose levels the
    plan fixed and whose increments stay within 0..1: the frequencies before drift hold, each
    read phase is the phase, and a phase wraps by at most one cycle. The groups step side by
    side so that their phase and drift recursions overlap.

    Under drift a copy's pitch moves by a few cents at most over the stretch (the plan checked
    maxAnchoredCents), so each lane's increment is worked out once at the stretch's start with
    its drift value then, and every sample scales it by e^y, y being the log of the pitch move
    since: the drift step stays per sample, the cents ratio and division drop out. A fixed
    level's fade weight, clamp01 ((halfRate scale / f - 1) / (sqrt2 - 1)) while f stays inside
    the effective-frequency clamps (the plan checked that too), follows as A e^-y - 1 / (sqrt2 - 1).
*/
template <int Warp, bool Drifting, int Mode, int G>
void advanceHeldGroups (StretchPass& x, int c0, const GroupLevels* g, GroupStretch* out) noexcept
{
    const Stretch& st = x.st;
    const UnisonStack::FrequencyLanes& q = x.q;
    const Vec one = broadcast (1.0f), zero = broadcast (0.0f);
    const Vec smoothing = broadcast (q.smoothing);
    const Vec ownLog = broadcast (q.ownShare * logPerCent);
    constexpr float fadeSlope = LevelRule::fadeSlope;
    Vec value[(size_t) G], anchor[(size_t) G], phase[(size_t) G], increment[(size_t) G], halfIncrement[(size_t) G];
    Vec fadeAt[(size_t) G], fadeSlopeAt[(size_t) G], halfFade[(size_t) G], readAt[(size_t) G];
    const float* const targets = q.driftTargets;
    const int length = st.length;

    for (int k = 0; k < G; ++k)
    {
        const int c = c0 + k * width;
        phase[k] = load (x.phases + c);

        // Stepping keeps a phase below 1, so only the first can be 1 (a phase brought back
        // into the cycle from just below 0) and read as 0.
        readAt[k] = select (phase[k] < one, phase[k], zero);
        const Vec f = g[k].frequency;

        if constexpr (Drifting)
            value[k] = anchor[k] = load (q.driftValue + c);

        increment[k] = f * x.invRate;
        halfIncrement[k] = increment[k] * broadcast (0.5f);

        if constexpr (Mode == fixedLevels)
        {
            // Exact once per stretch; lanes on the last level keep a weight of 1.
            const Vec a = x.rule.halfRate * broadcast (fadeSlope) * g[k].scale / (f * broadcast (st.warp[0].harmonicFactor));
            fadeAt[k] = select (g[k].below, a - broadcast (fadeSlope), one);
            fadeSlopeAt[k] = select (g[k].below, -a, zero);
            halfFade[k] = select (g[k].below, a * broadcast (0.5f), zero);
        }
    }

    for (int i = 0; i < length; ++i)
    {
        const Vec commonLog = broadcast (st.commonLog[i]);

        for (int k = 0; k < G; ++k)
        {
            const int c = c0 + k * width;
            Vec step = increment[k];

            if constexpr (Drifting)
            {
                value[k] = mulAdd (load (targets + i * maxUnisonVoices + c) - value[k], smoothing, value[k]);
                const Vec y = mulAdd (value[k] - anchor[k], ownLog, commonLog);
                step = expSeriesNear (y, increment[k], increment[k], halfIncrement[k]);

                if constexpr (Mode == fixedLevels)
                    out[k].weight[i] = clampTo (expSeriesNear (y, fadeAt[k], fadeSlopeAt[k], halfFade[k]), 0.0f, 1.0f);
            }
            else if constexpr (Mode == fixedLevels)
            {
                out[k].weight[i] = clampTo (fadeAt[k], 0.0f, 1.0f);
            }

            out[k].readPhase[i] = warpLanes<Warp> (readAt[k], st.warp[0]);

            // A phase in 0..1 with an increment in 0..1 passes 1 at most once: the same
            // result as subtracting the floor, with a shorter recursion. Picking next or
            // next - 1 gives the values of subtracting a picked 1 or 0, with the compare
            // beside the subtraction instead of before it.
            const Vec next = phase[k] + step;
            const MaskV cycled = next >= one;
            phase[k] = select (cycled, next - one, next);
            readAt[k] = phase[k];

            if (c == 0)
                x.wraps[i] = (uint8_t) (anyLane (cycled) & 1);
        }
    }

    for (int k = 0; k < G; ++k)
    {
        store (x.phases + c0 + k * width, phase[k]);

        if constexpr (Drifting)
            store (q.driftValue + c0 + k * width, value[k]);
    }
}

/** One sample's rows of a level for the lanes' row indices k, mixed towards the flux
    companion's by `share` when `flux` is given: the reads are linear in the rows, so the mix of
    the rows reads as the mix of the reads.
*/
ORVANE_ALWAYS_INLINE void loadRows (const float* rows, const float* flux, Quad share, const size_t* k, Quad (&out)[width]) noexcept
{
    for (int j = 0; j < width; ++j)
    {
        const Quad own = voicesimd::load (rows + k[j]);
        out[j] = flux == nullptr ? own : mulAddRow (voicesimd::load (flux + k[j]) - own, share, own);
    }
}

/** readGroupStretch for uniform fixed levels that lanes fade from, from cached rows: each
    sample splits its position in the level and in the next one up, reads both and fades.
    `Guard`: whether a read may not be finite.
*/
template <bool Cubic, bool Flux, int Mode, bool Guard>
void readFadingStretch (StretchPass& x, const GroupLevels& g, const GroupStretch& in, Vec gL, Vec gR,
                        const float* sumsL, const float* sumsR) noexcept
{
    const WavetableReadView& view = x.mainFrames.view;
    const int l = g.level[0], up = g.next[0];
    const float* rows = x.mainFrames.get (l, Cubic);
    const float* rowsUp = x.mainFrames.get (up, Cubic);
    const float* fluxRows = Flux ? x.fluxFrames.get (l, Cubic) : nullptr;
    const float* fluxRowsUp = Flux ? x.fluxFrames.get (up, Cubic) : nullptr;
    const Vec length = broadcast (view.lengthF[(size_t) l]), lengthUp = broadcast (view.lengthF[(size_t) up]);
    const IntV mask = broadcastInt (view.mask[(size_t) l]), maskUp = broadcastInt (view.mask[(size_t) up]);
    const Quad none {};

    for (int i = 0; i < x.st.length; ++i)
    {
        const Vec weight = Mode == fixedChoice ? g.weight : in.weight[i];
        const MaskV fading = weight < broadcast (1.0f);
        size_t k[width], kUp[width];
        const Vec t = splitToRows<Cubic> (length, mask, in.readPhase[i], k);
        const Vec tUp = splitToRows<Cubic> (lengthUp, maskUp, in.readPhase[i], kUp);
        Quad own[width], ownUp[width];
        Vec v;

        if constexpr (Flux && ! Guard)
        {
            // Every read is finite: each lane mixes its rows first and is read once per level.
            const Quad share = voicesimd::broadcast (x.st.fluxWeight[i]);
            loadRows (rows, fluxRows, share, k, own);
            loadRows (rowsUp, fluxRowsUp, share, kUp, ownUp);
            v = fadeLevels (rowsAt<Cubic> (own, t), rowsAt<Cubic> (ownUp, tUp), weight, fading);
        }
        else
        {
            loadRows (rows, nullptr, none, k, own);
            loadRows (rowsUp, nullptr, none, kUp, ownUp);
            v = fadeGuarded<Guard> (rowsAt<Cubic> (own, t), rowsAt<Cubic> (ownUp, tUp), weight, fading);

            if constexpr (Flux)
            {
                loadRows (fluxRows, nullptr, none, k, own);
                loadRows (fluxRowsUp, nullptr, none, kUp, ownUp);
                const Vec vf = fadeGuarded<Guard> (rowsAt<Cubic> (own, t), rowsAt<Cubic> (ownUp, tUp), weight, fading);
                v = mulAdd (vf - v, broadcast (x.st.fluxWeight[i]), v);
            }
        }

        x.accL[i] = mulAdd (v, gL, load (sumsL + i * width));
        x.accR[i] = mulAdd (v, gR, load (sumsR + i * width));
    }
}

/** readGroupStretch for one uniform level that no lane fades from, from cached rows. */
template <bool Cubic, bool Flux, bool Guard>
void readLevelStretch (StretchPass& x, int level, const GroupStretch& in, Vec gL, Vec gR, const float* sumsL,
                       const float* sumsR) noexcept
{
    const float* rows = x.mainFrames.get (level, Cubic);
    const float* fluxRows = Flux ? x.fluxFrames.get (level, Cubic) : nullptr;
    const Vec length = broadcast (x.mainFrames.view.lengthF[(size_t) level]);
    const IntV mask = broadcastInt (x.mainFrames.view.mask[(size_t) level]);
    const Quad none {};

    for (int i = 0; i < x.st.length; ++i)
    {
        size_t k[width];
        const Vec t = splitToRows<Cubic> (length, mask, in.readPhase[i], k);
        Quad own[width];
        Vec v;

        if constexpr (Flux && ! Guard)
        {
            // As in readFadingStretch: finite reads let each lane mix its rows first.
            loadRows (rows, fluxRows, voicesimd::broadcast (x.st.fluxWeight[i]), k, own);
            v = rowsAt<Cubic> (own, t);
        }
        else
        {
            loadRows (rows, nullptr, none, k, own);
            v = guarded<Guard> (rowsAt<Cubic> (own, t));

            if constexpr (Flux)
            {
                loadRows (fluxRows, nullptr, none, k, own);
                const Vec vf = guarded<Guard> (rowsAt<Cubic> (own, t));
                v = mulAdd (vf - v, broadcast (x.st.fluxWeight[i]), v);
            }
        }

        x.accL[i] = mulAdd (v, gL, load (sumsL + i * width));
        x.accR[i] = mulAdd (v, gR, load (sumsR + i * width));
    }
}

/** The reads of a group whose uniform levels the plan fixed, from cached rows, through
    readLevelStretch or readFadingStretch.
*/
template <bool Cubic, bool Flux, int Mode>
void readUniformStretch (StretchPass& x, const GroupLevels& g, const GroupStretch& in, Vec gL, Vec gR,
                         const float* sumsL, const float* sumsR) noexcept
{
    const int l = g.level[0], up = g.next[0];
    const bool fades = Mode == fixedLevels || anyLane (g.weight < broadcast (1.0f)) != 0;

    const auto bounded = [fades, l, up] (CachedFrames& cached)
    {
        cached.get (l, Cubic);

        if (fades)
            cached.get (up, Cubic);

        return cached.isBounded (l) && (! fades || cached.isBounded (up));
    };

    bool safe = bounded (x.mainFrames);

    if constexpr (Flux)
        safe = safe && bounded (x.fluxFrames);

    withFlag (! safe, [&] (auto guard)
    {
        if (fades)
            readFadingStretch<Cubic, Flux, Mode, decltype (guard)::value> (x, g, in, gL, gR, sumsL, sumsR);
        else
            readLevelStretch<Cubic, Flux, decltype (guard)::value> (x, l, in, gL, gR, sumsL, sumsR);
    });
}

/** One group's cached rows of its uniform fixed level and of the next level up, for
    readUniformPair. The levels up either keep the length or halve it (the standard levels).
*/
struct UniformRows
{
    const float* rows = nullptr;
    const float* rowsUp = nullptr;
    Vec length, lengthUp, gL, gR;
    IntV mask, maskUp;
    bool halfUp = false;    // the level up has half the samples
};

/** One sample's read of a group's uniform level, faded towards the level up where Fades. The
    lane indices are stored once: the level up's rows sit at the same index where the lengths
    match, and at half of it where the level up has half the samples; the cubic position there
    splits as x / 2, which is exact, so every read is readFadingStretch's to the bit.
*/
template <bool Cubic, bool Fades, bool HalfUp>
ORVANE_ALWAYS_INLINE Vec readUniformAt (const UniformRows& r, Vec phase, Vec weight) noexcept
{
    IntV whole;
    const Vec t = splitPosition<Cubic> (r.length, phase, whole);
    size_t k[width];
    storeOffsets (k, shiftLeft<2> (whole & r.mask));
    Quad own[width];

    for (int j = 0; j < width; ++j)
        own[j] = voicesimd::load (r.rows + k[j]);

    const Vec v = rowsAt<Cubic> (own, t);

    if constexpr (! Fades)
    {
        juce::ignoreUnused (weight);
        return v;
    }
    else
    {
        Quad up[width];
        Vec tUp = t;

        if constexpr (! HalfUp)
        {
            for (int j = 0; j < width; ++j)
                up[j] = voicesimd::load (r.rowsUp + k[j]);
        }
        else if constexpr (Cubic)
        {
            tUp = (t + toFloat (whole & broadcastInt (1))) * broadcast (0.5f);

            for (int j = 0; j < width; ++j)
                up[j] = voicesimd::load (r.rowsUp + ((k[j] >> 1) & ~(size_t) 3));
        }
        else
        {
            // The quadratic's half-sample shift does not halve with the length.
            size_t kUp[width];
            tUp = splitToRows<false> (r.lengthUp, r.maskUp, phase, kUp);

            for (int j = 0; j < width; ++j)
                up[j] = voicesimd::load (r.rowsUp + kUp[j]);
        }

        return fadeLevels (v, rowsAt<Cubic> (up, tUp), weight, weight < broadcast (1.0f));
    }
}

/** The sample loop of readUniformPair: both groups' reads of a sample and their sums in
    registers, added in the order of the groups' own passes.
*/
template <bool Cubic, int Mode, bool FadesA, bool HalfA, bool FadesB, bool HalfB>
void readUniformPairStretch (StretchPass& x, bool first, const UniformRows& a, const UniformRows& b,
                             const GroupLevels* g, const GroupStretch* in) noexcept
{
    const Vec zero = broadcast (0.0f);

    for (int i = 0; i < x.st.length; ++i)
    {
        const Vec weightA = Mode == fixedChoice ? g[0].weight : in[0].weight[i];
        const Vec weightB = Mode == fixedChoice ? g[1].weight : in[1].weight[i];
        const Vec va = readUniformAt<Cubic, FadesA, HalfA> (a, in[0].readPhase[i], weightA);
        const Vec vb = readUniformAt<Cubic, FadesB, HalfB> (b, in[1].readPhase[i], weightB);
        const Vec sumL = first ? zero : x.accL[i];
        const Vec sumR = first ? zero : x.accR[i];
        x.accL[i] = mulAdd (vb, b.gL, mulAdd (va, a.gL, sumL));
        x.accR[i] = mulAdd (vb, b.gR, mulAdd (va, a.gR, sumR));
    }
}

/** body (fades, halfUp) with both as compile-time flags: whether a group fades towards the
    level up, and where it does, whether that level has half the samples. */
template <typename Body>
ORVANE_ALWAYS_INLINE void withFadeKind (bool fades, bool halfUp, Body&& body)
{
    if (! fades)
        body (std::false_type {}, std::false_type {});
    else if (halfUp)
        body (std::true_type {}, std::true_type {});
    else
        body (std::true_type {}, std::false_type {});
}

/** The reads of two neighbouring groups through a stretch in one sample loop, as
    readGroupStretch of each in turn would give them, where both play one fixed level from
    cached rows whose reads are finite and no flux companion sounds. False (nothing read)
    otherwise.
*/
template <bool Cubic, bool Flux, bool Cached, int Mode>
bool readUniformPair (StretchPass& x, int c, const GroupLevels* g, const GroupStretch* in) noexcept
{
    if constexpr (! Cached || Mode == chooseEachSample)
    {
        juce::ignoreUnused (x, c, g, in);
        return false;
    }
    else
    {
        if (! g[0].uniform || ! g[1].uniform)
            return false;

        if constexpr (Flux)
            if (! std::all_of (x.st.fluxWeight, x.st.fluxWeight + x.st.length, [] (float w) { return w == 0.0f; }))
                return false;

        const WavetableReadView& view = x.mainFrames.view;
        UniformRows rows[2];
        bool fades[2];

        for (int k = 0; k < 2; ++k)
        {
            const int l = g[k].level[0], up = g[k].next[0];
            const auto length = view.length[(size_t) l], lengthUp = view.length[(size_t) up];
            fades[k] = Mode == fixedLevels || anyLane (g[k].weight < broadcast (1.0f)) != 0;

            if (fades[k] && lengthUp != length && 2 * lengthUp != length)
                return false;

            UniformRows& r = rows[k];
            r.rows = x.mainFrames.get (l, Cubic);
            r.rowsUp = fades[k] ? x.mainFrames.get (up, Cubic) : r.rows;

            if (! x.mainFrames.isBounded (l) || (fades[k] && ! x.mainFrames.isBounded (up)))
                return false;

            r.length = broadcast (view.lengthF[(size_t) l]);
            r.lengthUp = broadcast (view.lengthF[(size_t) up]);
            r.mask = broadcastInt (view.mask[(size_t) l]);
            r.maskUp = broadcastInt (view.mask[(size_t) up]);
            r.halfUp = lengthUp != length;
            r.gL = load (x.gainL + c + k * width);
            r.gR = load (x.gainR + c + k * width);
        }

        withFadeKind (fades[0], rows[0].halfUp, [&] (auto fadesA, auto halfA)
        {
            withFadeKind (fades[1], rows[1].halfUp, [&] (auto fadesB, auto halfB)
            {
                readUniformPairStretch<Cubic, Mode, decltype (fadesA)::value, decltype (halfA)::value, decltype (fadesB)::value,
                                       decltype (halfB)::value> (x, c == 0, rows[0], rows[1], g, in);
            });
        });

        return true;
    }
}

/** readGroupStretch for levels the plan fixed that differ between lanes, from cached rows: each
    lane's rows are found once for the stretch (LaneRows), the next levels' the first time a
    lane fades. Every read as readTable gives it.
*/
template <bool Cubic, int Mode>
void readLaneLevelsStretch (StretchPass& x, const GroupLevels& g, const GroupStretch& in, Vec gL, Vec gR,
                            const float* sumsL, const float* sumsR) noexcept
{
    LaneRows own, up;
    own.fetch (x.mainFrames, g.level, Cubic);
    bool upFetched = false;

    for (int i = 0; i < x.st.length; ++i)
    {
        const Vec weight = Mode == fixedChoice ? g.weight : in.weight[i];
        const Vec vi = own.read<Cubic> (in.readPhase[i]);
        const MaskV fading = weight < broadcast (1.0f);
        Vec v;

        if (anyLane (fading) == 0)
        {
            v = finiteOrZero (vi);
        }
        else
        {
            if (! upFetched)
            {
                up.fetch (x.mainFrames, g.next, Cubic);
                upFetched = true;
            }

            v = fadeGuarded<true> (vi, up.read<Cubic> (in.readPhase[i]), weight, fading);
        }

        x.accL[i] = mulAdd (v, gL, load (sumsL + i * width));
        x.accR[i] = mulAdd (v, gR, load (sumsR + i * width));
    }
}

/** A group's reads through a stretch, added into the per-sample sums by its gains. */
template <bool Cubic, bool Flux, bool Cached, int Mode>
void readGroupStretch (StretchPass& x, int c, const GroupLevels& g, const GroupStretch& in) noexcept
{
    // The companion's reads are finite, so at weight 0 throughout they change nothing.
    if constexpr (Flux)
    {
        if (std::all_of (x.st.fluxWeight, x.st.fluxWeight + x.st.length, [] (float w) { return w == 0.0f; }))
        {
            readGroupStretch<Cubic, false, Cached, Mode> (x, c, g, in);
            return;
        }
    }

    const Vec gL = load (x.gainL + c), gR = load (x.gainR + c);

    // The first group starts the sums from 0, as the others add to them.
    alignas (32) static constexpr float zeros[maxStretch * width] = {};
    const float* sumsL = c == 0 ? zeros : reinterpret_cast<const float*> (x.accL);
    const float* sumsR = c == 0 ? zeros : reinterpret_cast<const float*> (x.accR);

    if constexpr (Cached && Mode != chooseEachSample)
    {
        if (g.uniform)
        {
            readUniformStretch<Cubic, Flux, Mode> (x, g, in, gL, gR, sumsL, sumsR);
            return;
        }

        if constexpr (! Flux)
        {
            readLaneLevelsStretch<Cubic, Mode> (x, g, in, gL, gR, sumsL, sumsR);
            return;
        }
    }

    for (int i = 0; i < x.st.length; ++i)
    {
        const bool each = Mode == chooseEachSample;
        const int* level = each ? in.levels[i].level : g.level;
        const int* next = each ? in.levels[i].next : g.next;
        const bool uniform = each ? in.levels[i].uniform : g.uniform;
        const Vec weight = Mode == fixedChoice ? g.weight : in.weight[i];
        const Vec readPhase = in.readPhase[i];

        Vec v;

        if constexpr (Flux && Cached)
        {
            Vec vf;
            readCachedPair<Cubic> (x.mainFrames, x.fluxFrames, level, next, uniform, weight, readPhase, v, vf);
            v = mulAdd (vf - v, broadcast (x.st.fluxWeight[i]), v);
        }
        else if constexpr (Flux)
        {
            v = readTable<Cubic, Cached> (x.mainFrames, x.view, x.st.frames[i], level, next, uniform, weight, readPhase);
            const Vec vf = readTable<Cubic, Cached> (x.fluxFrames, x.fluxView, x.st.fluxFrames[i], level, next, uniform, weight, readPhase);
            v = mulAdd (vf - v, broadcast (x.st.fluxWeight[i]), v);
        }
        else
        {
            v = readTable<Cubic, Cached> (x.mainFrames, x.view, x.st.frames[i], level, next, uniform, weight, readPhase);
        }

        x.accL[i] = mulAdd (v, gL, load (sumsL + i * width));
        x.accR[i] = mulAdd (v, gR, load (sumsR + i * width));
    }
}

using GroupReads = void (*) (StretchPass&, int, const GroupLevels&, const GroupStretch&) noexcept;
using PairReads = bool (*) (StretchPass&, int, const GroupLevels*, const GroupStretch*) noexcept;

/** The reads of one group and of two neighbouring groups (readUniformPair), by level mode. */
struct Reads
{
    GroupReads group[3];
    PairReads pair[3];
};

template <bool Cubic, bool Flux, bool Cached>
inline constexpr Reads readsOf { { &readGroupStretch<Cubic, Flux, Cached, chooseEachSample>,
                                   &readGroupStretch<Cubic, Flux, Cached, fixedLevels>,
                                   &readGroupStretch<Cubic, Flux, Cached, fixedChoice> },
                                 { &readUniformPair<Cubic, Flux, Cached, chooseEachSample>,
                                   &readUniformPair<Cubic, Flux, Cached, fixedLevels>,
                                   &readUniformPair<Cubic, Flux, Cached, fixedChoice> } };

/** The reads of a block's interpolation, flux switch and table position. */
inline const Reads& readsFor (bool cubic, bool flux, bool cached) noexcept
{
    if (cubic)
    {
        if (flux)
            return cached ? readsOf<true, true, true> : readsOf<true, true, false>;

        return cached ? readsOf<true, false, true> : readsOf<true, false, false>;
    }

    if (flux)
        return cached ? readsOf<false, true, true> : readsOf<false, true, false>;

    return cached ? readsOf<false, false, true> : readsOf<false, false, false>;
}

/** The groups' level modes for a stretch. Without drift, steady inputs fix every group's
    choice. With drift every copy's frequency moves every sample, but only by a bounded step,
    so over a stretch whose offset and warp hold a group whose lanes can reach no other level
    keeps its levels, and its fade weights too where no lane can reach a fade.
*/
template <bool Drifting>
void planLevels (const Stretch& st, const UnisonStack::DriftReach& reach, const UnisonStack::FrequencyLanes& q,
                 const LevelRule& rule, Vec invRate, int lanes, GroupLevels* groups) noexcept
{
    const Vec one = broadcast (1.0f), zero = broadcast (0.0f);
    const Vec harmonicFactor = broadcast (st.warp[0].harmonicFactor);

    for (int c = 0; c < lanes; c += width)
        groups[c / width].mode = chooseEachSample;

    if (! st.steadyInputs)
        return;

    if constexpr (! Drifting)
    {
        if (! st.fixedPitch)
            return;

        for (int c = 0; c < lanes; c += width)
        {
            const Vec f = laneFrequencies<false> (q, broadcast (st.frequency[0]), c);
            Vec index;
            const Vec increment = f * invRate;
            const Vec weight = rule.choose (f, increment, zero, harmonicFactor, index);
            groups[c / width].fix (index, weight, fixedChoice, anyLane ((increment < zero) | (increment >= one)) == 0, true);
            groups[c / width].frequency = f;
        }
    }
    else
    {
        if (st.length < 2)
            return;

        const float length = (float) st.length;
        const Vec steps = broadcast (length * reach.smoothing * 1.001f);
        const Vec commonMove = broadcast (length * reach.smoothing * 1.001f * (1.0f + std::max (1.0f, std::abs (reach.commonValue)))
                                          * std::abs (reach.commonCentsPerUnit));
        const Vec low = broadcast (st.lowest), high = broadcast (st.highest), five = broadcast (5.0f);

        for (int c = 0; c < lanes; c += width)
        {
            const Vec value = load (q.driftValue + c);
            const Vec cents = value * broadcast (q.ownShare) + broadcast (q.commonCents) + load (q.driftOffsetCents + c);
            const Vec move = steps * (one + maxOf (abs (value), one)) * broadcast (std::abs (q.ownShare)) + commonMove
                           + broadcast (1.0e-3f);

            // The pitch moves by a factor e^y with |y| <= reach, and 1 - y <= e^-y, e^y <= 1 + y + y^2
            // for every reach a stretch can have (below 1).
            const Vec ratio = centsRatioNear (cents);
            const Vec reachLog = move * broadcast (logPerCent);
            const Vec gLow = laneFrequencies<false> (q, low, c);
            const Vec gHigh = st.fixedPitch ? gLow : laneFrequencies<false> (q, high, c);
            const Vec fLow = minOf (gLow, gHigh) * ratio * (one - reachLog) * broadcast (1.0f - 1.0e-5f);
            const Vec fHigh = maxOf (gLow, gHigh) * ratio * mulAdd (reachLog, reachLog, one + reachLog) * broadcast (1.0f + 1.0e-5f);

            // The detune law switches below 5 Hz; a stretch across the switch is not monotonic.
            const Vec interval = load (q.interval + c);
            const bool sameLaw = st.fixedPitch
                              || anyLane (select (low * interval < five, one, zero) != select (high * interval < five, one, zero)) == 0;

            Vec indexLow, indexHigh;
            const Vec weightLow = rule.choose (fLow, fLow * invRate, zero, harmonicFactor, indexLow);
            const Vec weightHigh = rule.choose (fHigh, fHigh * invRate, zero, harmonicFactor, indexHigh);

            if (sameLaw && anyLane (fLow <= zero) == 0 && anyLane (indexLow != indexHigh) == 0)
            {
                const bool fades = anyLane (weightLow < one) != 0 || anyLane (weightHigh < one) != 0;
                const bool inClamps = anyLane ((fLow * harmonicFactor < one) | (fHigh * harmonicFactor > rule.highest)) == 0;
                const bool anchored = anyLane (move > broadcast (maxAnchoredCents)) == 0 && (inClamps || ! fades);
                groups[c / width].fix (indexLow, one, fades ? fixedLevels : fixedChoice, anyLane (fHigh * invRate >= one) == 0, anchored);
                groups[c / width].frequency = gLow * ratio;
            }
        }
    }
}

/** Whether x[1 .. n - 1] all equal x[0] (never with a NaN), a group of lanes at a time. */
inline bool allLikeFirst (const float* x, int n) noexcept
{
    const Vec first = broadcast (x[0]);
    MaskV differs = first != first;
    int i = 0;

    for (; i + width <= n; i += width)
        differs = differs | (loadUnaligned (x + i) != first);

    bool same = anyLane (differs) == 0;

    for (; i < n; ++i)
        same = same && x[i] == x[0];

    return same;
}

/** The fast sample loop over a whole stack. The block is cut into stretches of up to
    maxStretch samples (under drift, aligned with the drawings of its targets); each stretch's
    per-sample inputs are worked out once, then every group of lanes runs through the stretch
    twice, first stepping its frequencies, drift and phases, then reading and adding into
    per-sample sums. `cached` reads the morphed rows of a table position steady over the block.
*/
template <int Warp, bool Drifting>
void renderStack (KernelContext& ctx, const TableOscillatorSource::BlockInputs& in, bool cubic, bool flux, bool cached,
                  float* left, float* right, uint8_t* wrapped, int numSamples, float rate, float bandRate) noexcept
{
    UnisonStack& stack = ctx.stack;
    const WavetableReadView& view = ctx.mainView;
    const WavetableReadView& fluxView = ctx.fluxView;
    const int lanes = stack.getLaneCount();
    const LevelRule rule (rate, bandRate);
    const Vec invRate = broadcast (1.0f / rate);
    const Reads& reads = readsFor (cubic, flux, cached);

    const FramePair steadyFrames = framesAt (view.numFrames, clamp01 (in.position[0]));
    const FramePair steadyFluxFrames = framesAt (std::max (fluxView.numFrames, 1), clamp01 (in.position[0]));
    CachedFrames mainFrames (ctx.mainCache, view, steadyFrames);
    CachedFrames fluxFrameCopies (ctx.fluxCache, fluxView, steadyFluxFrames);

    constexpr int maxGroups = maxUnisonVoices / width;
    GroupLevels groups[maxGroups];
    GroupStretch work[2];
    Stretch st;
    Vec accL[maxStretch], accR[maxStretch];
    uint8_t wraps[maxStretch];

    for (int start = 0; start < numSamples; start += st.length)
    {
        int n = std::min (maxStretch, numSamples - start);

        if (in.cutEvery > 0)
            n = std::min (n, in.cutEvery - (in.cutPhase + start) % in.cutEvery);

        if constexpr (Drifting)
            n = stack.openDriftStretch (n);

        st.length = n;
        st.fixedPitch = true;
        st.steadyInputs = true;

        // A held note's pitch, offset and warp are the same at every sample (the usual case):
        // checked for the whole stretch at once, then written out without the per-sample work.
        const float* const frequencies = in.frequency + start;
        const float* const offsets = in.phaseOffset + start;
        const float* const amounts = in.warpAmount + start;
        const bool constant = allLikeFirst (frequencies, n) && allLikeFirst (offsets, n) && allLikeFirst (amounts, n);

        if (constant)
        {
            const float offset = boundedOffset (offsets[0]);
            const float frequency = boundedFrequency (frequencies[0]);
            st.delta[0] = ctx.hasPreviousPhaseOffset ? offset - ctx.previousPhaseOffset : 0.0f;
            std::fill (st.delta + 1, st.delta + n, 0.0f);
            std::fill (st.offset, st.offset + n, offset);
            std::fill (st.frequency, st.frequency + n, frequency);
            st.lowest = st.highest = frequency;
            st.steadyInputs = st.delta[0] == 0.0f;
            ctx.previousPhaseOffset = offset;
            ctx.hasPreviousPhaseOffset = true;
            prepareWarp<Warp> (st.warp[0], amounts[0]);

            if constexpr (Warp != (int) PhaseWarp::off)
                std::fill (st.warp + 1, st.warp + n, st.warp[0]);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const float offset = boundedOffset (offsets[i]);
                st.delta[i] = ctx.hasPreviousPhaseOffset ? offset - ctx.previousPhaseOffset : 0.0f;
                st.offset[i] = offset;
                ctx.previousPhaseOffset = offset;
                ctx.hasPreviousPhaseOffset = true;

                const float frequency = boundedFrequency (frequencies[i]);
                st.frequency[i] = frequency;
                st.lowest = i == 0 ? frequency : std::min (st.lowest, frequency);
                st.highest = i == 0 ? frequency : std::max (st.highest, frequency);
                st.fixedPitch = st.fixedPitch && frequency == st.frequency[0];
                st.steadyInputs = st.steadyInputs && st.delta[i] == 0.0f && offset == st.offset[0] && amounts[i] == amounts[0];

                if (Warp != (int) PhaseWarp::off || i == 0)
                    prepareWarp<Warp> (st.warp[i], amounts[i]);
            }
        }

        for (int i = 0; i < n && (! cached || flux); ++i)
        {
            const int s = start + i;

            if (! cached)
            {
                const float position = clamp01 (in.position[s]);
                st.frames[i] = framesAt (view.numFrames, position);

                if (flux)
                    st.fluxFrames[i] = framesAt (fluxView.numFrames, position);
            }

            if (flux)
            {
                const float amount = in.fluxAmount[s];
                st.fluxWeight[i] = amount > fluxThreshold ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
            }
        }

        const UnisonStack::FrequencyLanes q = stack.getFrequencyLanes();
        planLevels<Drifting> (st, stack.getDriftReach(), q, rule, invRate, lanes, groups);

        if constexpr (Drifting)
        {
            stack.stepCommonDrift (n, st.commonCents);

            for (int i = 0; i < n; ++i)
                st.commonLog[i] = (st.commonCents[i] - q.commonCents) * logPerCent;
        }

        StretchPass pass { st, q, rule, invRate, mainFrames, fluxFrameCopies, view, fluxView, ctx.phases,
                           stack.gainLeft.data(), stack.gainRight.data(), accL, accR, wraps };
        const bool held = st.isHeld();
        const auto heldGroup = [&] (int group)
        {
            const GroupLevels& g = groups[group];
            return held && g.mode != chooseEachSample && g.smallSteps && g.anchored;
        };

        for (int c = 0; c < lanes;)
        {
            const int group = c / width;
            const GroupLevels& g = groups[group];

            if (heldGroup (group) && c + width < lanes && heldGroup (group + 1) && groups[group + 1].mode == g.mode)
            {
                if (g.mode == fixedChoice)
                    advanceHeldGroups<Warp, Drifting, fixedChoice, 2> (pass, c, &g, work);
                else
                    advanceHeldGroups<Warp, Drifting, fixedLevels, 2> (pass, c, &g, work);

                if (! reads.pair[g.mode] (pass, c, &g, work))
                {
                    reads.group[g.mode] (pass, c, g, work[0]);
                    reads.group[g.mode] (pass, c + width, groups[group + 1], work[1]);
                }
                c += 2 * width;
                continue;
            }

            if (heldGroup (group))
            {
                if (g.mode == fixedChoice)
                    advanceHeldGroups<Warp, Drifting, fixedChoice, 1> (pass, c, &g, work);
                else
                    advanceHeldGroups<Warp, Drifting, fixedLevels, 1> (pass, c, &g, work);
            }
            else if (g.mode == fixedChoice)
            {
                advanceGroup<Warp, Drifting, false, fixedChoice> (pass, c, g, work[0]);
            }
            else if (g.mode == fixedLevels)
            {
                advanceGroup<Warp, Drifting, false, fixedLevels> (pass, c, g, work[0]);
            }
            else
            {
                advanceGroup<Warp, Drifting, false, chooseEachSample> (pass, c, g, work[0]);
            }

            reads.group[g.mode] (pass, c, g, work[0]);
            c += width;
        }

        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            sumEach8 (accL + i, left + start + i);
            sumEach8 (accR + i, right + start + i);
        }

        for (; i + 4 <= n; i += 4)
        {
            sumEach4 (accL + i, left + start + i);
            sumEach4 (accR + i, right + start + i);
        }

        for (; i < n; ++i)
        {
            left[start + i] = sum (accL[i]);
            right[start + i] = sum (accR[i]);
        }

        std::copy (wraps, wraps + n, wrapped + start);

        if constexpr (Drifting)
            stack.closeDriftStretch (n);
    }

    ctx.wrappedThisSample = wrapped[numSamples - 1] != 0;
}
