/*
 * Turns a list of timed points into a sorted shape with tangents, then plays it sample by sample
 * as an envelope or as a tempo-synced LFO. setShape() fills the buffer that is not playing and
 * switches the active pointer last, so playback reads a finished shape. step() picks the cycle
 * length, finds the position in seconds and maps it to shape time; valueAt() then finds the
 * segment and evaluateMsegSegment() gives its level. lastOutput links the stages: release decays
 * from it, and held samples return it. Set tempo, sync choice, grid and shape before
 * setTransportPosition(), which derives the position from them.
 */
#include "MsegEnvelope.h"

#include <algorithm>
#include <cmath>

using ORVANE::Envelopes::ModPoint;
using ORVANE::Envelopes::SegmentShape;

namespace
{
constexpr double pi = 3.141592653589793238;
// Times this close count as equal: slope() then gives 0 and valueAt() takes the segment's end, so
// neither divides by a vanishing length.
constexpr double zeroLength = 1.0e-9;
// Multiplying by a coefficient only approaches zero, so step() ends the release and goes idle once
// the level falls below this.
constexpr float releaseFloor = 0.0001f;

// Quarter notes per sync choice. The order is not by length (index 3 is 2 beats, index 4 is 3), so
// an index cannot be compared as if it were a size.
constexpr float syncBeats[MsegEnvelope::numSyncChoices] {
    16.0f, 8.0f, 4.0f, 2.0f, 3.0f, 4.0f / 3.0f, 1.0f, 1.5f,
    2.0f / 3.0f, 0.5f, 0.75f, 1.0f / 3.0f, 0.25f, 0.375f, 1.0f / 6.0f, 0.125f
};

uint32_t stepIndex (float scaledPosition) noexcept
{
    // Negative positions (shape time before the first point) wrap like any unsigned index.
    return (uint32_t) (int64_t) std::floor (scaledPosition);
}

/** The fraction of a segment's travel at w for the shapes computed in single precision. */
float singlePrecisionFraction (int32_t shape, float w) noexcept
{
    switch (shape)
    {
        case (int32_t) SegmentShape::ExpUp:     return w * w * w;
        case (int32_t) SegmentShape::ExpDown:   { const auto r = 1.0f - w; return 1.0f - r * r * r; }
        case (int32_t) SegmentShape::LogUp:     return std::cbrt (w);
        case (int32_t) SegmentShape::LogDown:   return 1.0f - std::cbrt (1.0f - w);
        // A decaying cosine that overshoots: about 1.47 at w = 0.5 and about 0.78 at w = 1, so the
        // level jumps when the next point takes over.
        case (int32_t) SegmentShape::Bounce:    return 1.0f - std::exp (-1.5f * w) * std::cos (2.0f * (float) pi * w);
        // Eight levels from 0 to 7/8: w = 0.3 gives floor (2.4) / 8 = 0.25. The end level itself
        // arrives only with the next point.
        case (int32_t) SegmentShape::Stair:     return std::floor (8.0f * w) / 8.0f;
        case (int32_t) SegmentShape::SampleAndHold: return hashedMsegStep (stepIndex (32.0f * w));

        case (int32_t) SegmentShape::SampleAndGlide:
        {
            // Glides between neighbouring hash values in sixteen parts. Part k runs from value k -
            // 1 to value k, so each part starts where the one before it ended.
            const auto scaled = 16.0f * w;
            const auto k = (int64_t) std::floor (scaled);
            const auto from = k >= 1 ? hashedMsegStep ((uint32_t) (k - 1)) : 0.0f;
            const auto to = hashedMsegStep ((uint32_t) k);
            return from + (to - from) * (scaled - std::floor (scaled));
        }

        case (int32_t) SegmentShape::Chaos:     return 0.5f + 0.5f * std::sin (2.0f * std::sin (10.0f * w) + 20.0f * w);

        default:                                return 0.0f;
    }
}

double positiveFraction (double x) noexcept
{
    // fmod keeps the sign of x, so -0.25 has to be lifted to 0.75 for song positions before zero.
    auto f = std::fmod (x, 1.0);
    return f < 0.0 ? f + 1.0 : f;
}
} // namespace

//==============================================================================
float hashedMsegStep (uint32_t k) noexcept
{
    // A fixed integer hash, so that the random segments repeat exactly.
    auto x = k;
    x ^= x >> 16;
    x *= 73244475u;
    x ^= x >> 16;
    x *= 73244475u;
    x ^= x >> 16;
    // The remainder is 0..999, so dividing by 999 reaches both 0 and 1. Zero passes through the
    // hash unchanged, which makes step 0 exactly 0: a Sample & Hold segment opens at its start
    // level.
    return (float) (x % 1000u) / 999.0f;
}

float evaluateMsegSegment (int32_t shape, double w, double start, double end,
                           double durationSeconds, double startTangent, double endTangent) noexcept
{
    const auto distance = end - start;

    switch (static_cast<SegmentShape> (shape))
    {
        case SegmentShape::Linear:
        case SegmentShape::RampUp:   return (float) (start + distance * w);
        case SegmentShape::Sine:     return (float) (start + distance * (0.5 - 0.5 * std::cos (pi * w)));
        // Reaches the end level at w = 0.5 and is back at the start level at w = 1.
        case SegmentShape::Triangle: return (float) (start + distance * (1.0 - std::abs (2.0 * w - 1.0)));
        case SegmentShape::Square:   return (float) (w < 0.5 ? start : end);
        // Runs backwards, from the end level to the start level, so it can jump at both of its
        // points.
        case SegmentShape::RampDown: return (float) (start + distance * (1.0 - w));
        case SegmentShape::Step:     return (float) start;

        case SegmentShape::ExpUp:
        case SegmentShape::ExpDown:
        case SegmentShape::LogUp:
        case SegmentShape::LogDown:
        case SegmentShape::Bounce:
        case SegmentShape::Stair:
        case SegmentShape::SampleAndHold:
        case SegmentShape::SampleAndGlide:
        case SegmentShape::Chaos:
            return (float) (start + distance * (double) singlePrecisionFraction (shape, (float) w));

        case SegmentShape::CustomCurve:
        default:
        {
            // Cubic Hermite through both points with the points' tangents.
            const auto w2 = w * w;
            const auto w3 = w2 * w;
            // Tangents are levels per second while w runs 0..1, hence the factor durationSeconds.
            // With start 0, end 1, duration 2 and both tangents 0.5, w = 0.5 gives 0.125 + 0.5 -
            // 0.125 = 0.5, a straight line.
            const auto h00 = 2.0 * w3 - 3.0 * w2 + 1.0;
            const auto h10 = w3 - 2.0 * w2 + w;
            const auto h01 = 3.0 * w2 - 2.0 * w3;
            const auto h11 = w3 - w2;
            return (float) (h00 * start + h10 * durationSeconds * startTangent + h01 * end + h11 * durationSeconds * endTangent);
        }
    }
}

int resolveAmpMsegPlayMode (int ampModeSwitch, int ampMsegPlayMode) noexcept
{
    // noteOff() starts a release only in mode 0; modes 1 and 2 go on cycling after it.
    return ampModeSwitch == 1 ? 0 : std::clamp (ampMsegPlayMode, 0, 2);
}

//==============================================================================
MsegEnvelope::MsegEnvelope()
{
    // Both buffers need the full capacity, as they take turns as the build target. The single
    // default point keeps the list non-empty with a duration of 0, so step() holds its last value
    // until a shape arrives.
    for (auto& shape : shapes)
    {
        shape.points.reserve ((size_t) ORVANE::Envelopes::maxShapePoints);
        shape.segmentShapes.reserve ((size_t) ORVANE::Envelopes::maxShapePoints);
        shape.points.push_back ({});
    }

    sortOrder.reserve ((size_t) ORVANE::Envelopes::maxShapePoints);
}

MsegEnvelope::MsegEnvelope (PlaysSharedShapes)
{
    // activeShape points at this buffer until useShape() is called, so it gets one point to be
    // readable. Nothing is reserved here.
    shapes[0].points.push_back ({});
}

void MsegEnvelope::setShape (const std::vector<ModPoint>& points, const std::vector<SegmentShape>& segments) noexcept
{
    rebuildShape (points.data(), (int) points.size(), segments.data(), (int) segments.size());
}

void MsegEnvelope::setShape (const ModPoint* points, int numPoints, const SegmentShape* segments, int numSegments) noexcept
{
    rebuildShape (points, numPoints, segments, numSegments);
}

void MsegEnvelope::rebuildShape (const ModPoint* input, int inputCount, const SegmentShape* segments, int numSegments) noexcept
{
    // When the active shape is an external one, set by useShape(), the build goes into shapes[0].
    auto& target = (activeShape == &shapes[0]) ? shapes[1] : shapes[0];
    buildMsegRuntimeShape (target, sortOrder, input, inputCount, segments, numSegments);
    activeShape = &target;
}

void buildMsegRuntimeShape (MsegRuntimeShape& target, std::vector<int32_t>& sortOrder, const ModPoint* input, int inputCount,
                            const SegmentShape* segments, int numSegments) noexcept
{
    target.points.clear();
    target.segmentShapes.clear();
    target.duration = 0.0;

    // A null input counts as empty, and so does a negative count.
    const auto n = std::clamp (input != nullptr ? inputCount : 0, 0, ORVANE::Envelopes::maxShapePoints);

    if (n == 0)
    {
        target.points.push_back ({});
        return;
    }

    // Stable insertion sort of the input order by time: publishers deliver sorted shapes, so
    // this is one pass in practice, and it needs no scratch memory beyond the reserved order.
    auto timeOf = [input] (int index) { return std::isfinite (input[index].t) ? input[index].t : 0.0; };
    // For times 0, 2, 1 the third entry moves in front of the second, giving the order 0, 2, 1.
    // The strict comparison leaves equal times in input order, and timeOf() turns non-finite times
    // into 0 so that the comparison stays consistent.
    sortOrder.clear();

    for (int i = 0; i < n; ++i)
    {
        sortOrder.push_back (i);
        const auto t = timeOf (i);
        auto k = i;

        while (k > 0 && t < timeOf (sortOrder[(size_t) k - 1]))
        {
            sortOrder[(size_t) k] = sortOrder[(size_t) k - 1];
            --k;
        }

        sortOrder[(size_t) k] = i;
    }

    for (int k = 0; k < n; ++k)
    {
        const auto& p = input[sortOrder[(size_t) k]];
        target.points.push_back ({ timeOf (sortOrder[(size_t) k]), std::isfinite (p.l) ? p.l : 0.0,
                                   std::isfinite (p.c) ? p.c : 0.0f, 0.0 });
    }

    if (n >= 2)
    {
        // The length is checked against the full input count, not the capped n, so a shape cut at
        // maxShapePoints keeps its segment shapes.
        const bool hasShapes = segments != nullptr && numSegments == inputCount - 1;

        for (int k = 0; k + 1 < n; ++k)
        {
            int32_t shape = 0;

            if (hasShapes)
            {
                const auto e = sortOrder[(size_t) k];
                const auto g = sortOrder[(size_t) k + 1];
                int from = -1;

                // Neighbours in the input, in either order, take the segment between them.
                // Otherwise the segment that left the earlier point is used, or failing that the
                // one that led to the later point. Times 1, 2, 3, 0 put input 3 before input 0,
                // where none of these exists, so that pair plays as the custom curve.
                if (g == e + 1)                          from = e;
                else if (e == g + 1)                     from = g;
                else if (e < n - 1)                      from = e;
                else if (g >= 1 && g - 1 < n - 1)        from = g - 1;

                shape = from >= 0 ? static_cast<int32_t> (segments[from]) : 0;
            }

            target.segmentShapes.push_back (shape);
        }

        auto slope = [&target] (int a, int b)
        {
            const auto dt = target.points[(size_t) b].t - target.points[(size_t) a].t;
            return dt > zeroLength ? (target.points[(size_t) b].level - target.points[(size_t) a].level) / dt : 0.0;
        };

        for (int i = 0; i < n; ++i)
        {
            // Inner points take the slope across both neighbours, end points that of their only
            // segment. Curve scales it: 0 keeps the slope, 1 makes the point flat and -1 doubles
            // the slope.
            const auto s = i == 0 ? slope (0, 1) : (i == n - 1 ? slope (n - 2, n - 1) : slope (i - 1, i + 1));
            auto& point = target.points[(size_t) i];
            point.tangent = (1.0 - (double) std::clamp (point.curve, -1.0f, 1.0f)) * s;
        }
    }

    // This is the last point's time, not the span from the first. Playback starts at time 0 even
    // if the first point lies later.
    target.duration = target.points.back().t;
}

//==============================================================================
void MsegEnvelope::setRateAndRelease (float newRate, float releaseSeconds) noexcept
{
    rate = newRate;
    // After releaseSeconds the level has fallen to exp (-5), about 0.7 % of where it began. For
    // 0.5 s at 44100 Hz that is 22050 samples and a coefficient of about 0.99977. Call this again
    // after a sample rate change, since the coefficient depends on it.
    releaseCoefficient = sampleRate > 0.0 && releaseSeconds > 0.001f
                             ? (float) std::exp (-5.0 / ((double) releaseSeconds * sampleRate))
                             : 0.0f;
}

void MsegEnvelope::setStepGrid (ORVANE::Envelopes::MsegStepGrid grid) noexcept
{
    stepGridEnabled = grid.enabled;
    stepGridSteps = grid.steps;
}

double MsegEnvelope::getSyncLengthBeats() const noexcept
{
    if (syncIndex < 0 || syncIndex >= numSyncChoices)
        return 1.0;

    auto beats = (double) syncBeats[syncIndex];

    if (! (beats > 0.0))
        beats = 0.0;

    // With a choice of 0.25 beats and 16 steps the cycle is 4 beats. An index out of range has
    // already returned one beat, whatever the grid.
    return stepGridEnabled ? beats * std::max (stepGridSteps, 1) : beats;
}

void MsegEnvelope::setTransportPosition (double ppq, bool isPlaying) noexcept
{
    if (playMode != lfoSync)
        return;

    // Stored before the checks below, so that a stopped transport freezes the LFO at its last
    // position.
    playing = isPlaying;

    if (! playing)
        return;

    const auto beats = getSyncLengthBeats();

    if (! (bpm > 0.0) || ! (activeShape->duration > 0.0) || ! (beats > 0.0))
        return;

    ppqPosition = ppq;
    auto m = std::fmod (ppq, beats);

    if (m < 0.0)
        m += beats;

    // Seconds into the cycle: at 120 bpm with 4 beats, ppq 5 gives m = 1 and a position of 0.5 s.
    position = (60.0 / bpm) * beats * (m / beats);
}

//==============================================================================
void MsegEnvelope::noteOn() noexcept
{
    gate = true;

    // A synced LFO that is already running belongs to the song position, so a new note must not
    // disturb it.
    if (playMode == lfoSync && state == running)
        return;

    if (playMode == envelopeMode || playMode == lfoRetrigger || state == idle)
    {
        position = 0.0;
        segmentIndex = 0;
    }

    state = running;
}

void MsegEnvelope::noteOff() noexcept
{
    gate = false;

    // Harmless when idle: lastOutput is 0 then, so the next step() falls below the floor and
    // returns to idle.
    if (playMode == envelopeMode)
        state = release;
}

float MsegEnvelope::getNextSample() noexcept
{
    return step<true> (sampleRate > 0.0 ? (double) rate / sampleRate : 0.0, true);
}

void MsegEnvelope::advance (float* values, int numSamples) noexcept
{
    // The increment is the same for every sample of the block; while running, the shape is
    // evaluated only where a value is stored and at the block's end, whose value lastOutput
    // keeps. Positions, segments and stage changes are those of the sample-by-sample path.
    const auto increment = sampleRate > 0.0 ? (double) rate / sampleRate : 0.0;

    if (values != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            values[i] = step<true> (increment, true);

        return;
    }

    // The last sample is evaluated so that a release starting after this block decays from the
    // current level.
    for (int i = 0; i < numSamples; ++i)
        step<false> (increment, i + 1 == numSamples);
}

float MsegEnvelope::valueAt (double u) noexcept
{
    const auto& shape = *activeShape;
    const auto numPoints = (int) shape.points.size();
    // The shape may have been swapped for one with fewer points, so a remembered index can be out
    // of range.
    auto i = segmentIndex < numPoints ? segmentIndex : 0;

    if (u < shape.points[(size_t) i].t)
        i = 0;

    // The >= passes over segments of zero length, so at two points with equal times the later
    // one's level counts.
    while (i + 1 < numPoints && u >= shape.points[(size_t) i + 1].t)
        ++i;

    segmentIndex = i;

    if (i + 1 < numPoints && i < (int) shape.segmentShapes.size())
    {
        const auto& a = shape.points[(size_t) i];
        const auto& b = shape.points[(size_t) i + 1];
        const auto length = b.t - a.t;
        const auto w = length > zeroLength ? (u - a.t) / length : 1.0;
        return evaluateMsegSegment (shape.segmentShapes[(size_t) i], w, a.level, b.level, length, a.tangent, b.tangent);
    }

    return (float) shape.points.back().level;
}

template <bool Evaluate>
float MsegEnvelope::step (double increment, bool evaluateAnyway) noexcept
{
    if (state == idle)
        return 0.0f;

    if (state == release)
    {
        auto value = lastOutput * releaseCoefficient;

        if (value < releaseFloor)
        {
            state = idle;
            value = 0.0f;
        }

        lastOutput = value;
        return value;
    }

    if (state != running)
        return lastOutput;

    const auto& shape = *activeShape;
    const auto numPoints = (int) shape.points.size();

    // Without a duration there is nothing to scale, so the value is held. An open gate keeps it
    // held; a closed one leads to release, in the LFO modes too.
    if (numPoints == 0 || ! (shape.duration > 0.0))
    {
        if (! gate)
            state = release;

        return lastOutput;
    }

    const bool isLfo = playMode == lfoRetrigger || playMode == lfoSync;

    // In the LFO modes a usable tempo replaces the shape's own duration: 4 beats at 120 bpm make a
    // 2 s cycle.
    auto cycleLength = shape.duration;
    double beats = 0.0;

    if (isLfo && bpm > 0.0)
    {
        beats = getSyncLengthBeats();

        if (beats > 0.0)
            cycleLength = (60.0 / bpm) * beats;
    }

    const bool followsTransport = playMode == lfoSync && playing && beats > 0.0;
    auto p = followsTransport ? positiveFraction (ppqPosition / beats) * cycleLength : position;

    if (p >= cycleLength)
    {
        // A one-shot holds its last level and stays running, without advancing, until noteOff().
        if (playMode == envelopeMode && ! loop)
        {
            lastOutput = (float) shape.points.back().level;
            return lastOutput;
        }

        // Keeps the overshoot, so a 2 s cycle at 2.01 s goes on at 0.01 s. It also brings back a
        // position left over from a longer cycle.
        p = std::fmod (p, cycleLength);
        segmentIndex = 0;
    }

    // Skipped values leave the segment search where it was: it finds the segment of u from any
    // earlier segment, and from the first when u lies before the one it starts at.
    const auto value = Evaluate || evaluateAnyway ? valueAt (isLfo ? p / cycleLength * shape.duration : p) : lastOutput;

    if (playMode == lfoSync)
    {
        if (playing && bpm > 0.0 && sampleRate > 0.0)
        {
            // Between host updates the song position is carried on by one sample's worth of beats.
            // The rate factor has no part in this mode, and with the transport stopped p stays as
            // it is.
            ppqPosition += bpm / (60.0 * sampleRate);

            if (beats > 0.0)
                p = positiveFraction (ppqPosition / beats) * cycleLength;
        }
    }
    else
    {
        p += increment;
    }

    position = p;
    lastOutput = value;
    return value;
}
