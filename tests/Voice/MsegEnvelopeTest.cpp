#include "Voice/MsegEnvelope.h"

#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using ORVANE::Envelopes::ModPoint;
using ORVANE::Envelopes::SegmentShape;

namespace
{
// At this rate one sample of shape time is exactly 1/1024 s, so positions land on points.
constexpr double exactRate = 1024.0;

std::vector<SegmentShape> segmentsOf (std::initializer_list<int> codes)
{
    std::vector<SegmentShape> result;

    for (auto code : codes)
        result.push_back (static_cast<SegmentShape> (code));

    return result;
}

/** (0, 0) up to (0.125, 1), down to (0.25, 0.5): 256 samples of shape time at exactRate. */
MsegEnvelope makeEnvelopeShape (int playMode)
{
    MsegEnvelope envelope;
    envelope.setSampleRate (exactRate);
    envelope.setShape ({ { 0.0, 0.0, 0.0f }, { 0.125, 1.0, 0.0f }, { 0.25, 0.5, 0.0f } }, segmentsOf ({ 1, 1 }));
    envelope.setPlayMode (playMode);
    envelope.setRateAndRelease (1.0f, 0.1f);
    return envelope;
}

/** A straight ramp from 0 to 1 over a shape time of 1: in the LFO modes, the cycle's phase. */
MsegEnvelope makeRampLfo (int playMode, int syncIndex = 6)
{
    MsegEnvelope envelope;
    envelope.setSampleRate (exactRate);
    envelope.setShape ({ { 0.0, 0.0, 0.0f }, { 1.0, 1.0, 0.0f } }, segmentsOf ({ 1 }));
    envelope.setPlayMode (playMode);
    envelope.setTempo (120.0);
    envelope.setSyncIndex (syncIndex);
    envelope.setRateAndRelease (1.0f, 0.1f);
    return envelope;
}

std::vector<float> render (MsegEnvelope& envelope, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);

    for (auto& v : out)
        v = envelope.getNextSample();

    return out;
}
} // namespace

//==============================================================================
TEST (MsegSegmentShapes, EachShapeFollowsItsFormula)
{
    struct Case
    {
        int shape;
        double w;
        float expected;
    };

    // From level 0.2 to level 1.0 over 1 s, both tangents flat (they only matter to the custom curve).
    const Case cases[] {
        { 0, 0.25, 0.325f },  { 0, 0.5, 0.6f },     // smoothstep with flat tangents
        { 17, 0.25, 0.325f }, { -1, 0.25, 0.325f }, // unknown codes play as the custom curve
        { 1, 0.25, 0.4f },
        { 2, 0.25, 0.31715729f }, { 2, 0.5, 0.6f },
        { 3, 0.25, 0.6f },    { 3, 0.5, 1.0f },     { 3, 1.0, 0.2f },
        { 4, 0.49, 0.2f },    { 4, 0.5, 1.0f },
        { 5, 0.75, 0.8f },
        { 6, 0.0, 1.0f },     { 6, 1.0, 0.2f },
        { 7, 0.5, 0.3f },
        { 8, 0.5, 0.9f },
        { 9, 0.125, 0.6f },
        { 10, 0.875, 0.6f },
        { 11, 0.5, 1.37789324f }, { 11, 1.0, 0.82149587f },   // ends short of the target
        { 12, 0.3, 0.4f },    { 12, 0.999, 0.9f },
        { 13, 0.01, 0.2f },   // the first random step is hash(0) = 0
        { 14, 0.0, 0.2f },    { 14, 1.0 / 16.0, 0.2f },
        { 15, 0.1, 0.39388286f }, { 15, 0.25, 0.56554634f },
        { 16, 0.7, 0.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shape " << c.shape << " at w " << c.w);
        EXPECT_NEAR (evaluateMsegSegment (c.shape, c.w, 0.2, 1.0, 1.0, 0.0, 0.0), c.expected, 2.0e-6f);
    }
}

TEST (MsegSegmentShapes, CustomCurveFollowsThePointTangents)
{
    // Tangents equal to the segment's slope make the Hermite curve a straight line.
    EXPECT_NEAR (evaluateMsegSegment (0, 0.25, 0.2, 1.0, 2.0, 0.4, 0.4), 0.4f, 1.0e-6f);

    // A steep start overshoots the straight line early on.
    EXPECT_GT (evaluateMsegSegment (0, 0.25, 0.0, 1.0, 1.0, 4.0, 0.0), 0.25f * 4.0f * 0.5f);
    EXPECT_NEAR (evaluateMsegSegment (0, 1.0, 0.0, 1.0, 1.0, 4.0, 0.0), 1.0f, 1.0e-6f);
}

TEST (MsegSegmentShapes, RandomShapesRepeatAndJoinUp)
{
    std::set<float> holdValues;

    for (int step = 0; step < 32; ++step)
    {
        const auto start = evaluateMsegSegment (13, (step + 0.01) / 32.0, 0.2, 1.0, 1.0, 0.0, 0.0);
        const auto end = evaluateMsegSegment (13, (step + 0.99) / 32.0, 0.2, 1.0, 1.0, 0.0, 0.0);
        EXPECT_EQ (start, end) << "sample & hold step " << step;
        EXPECT_EQ (start, evaluateMsegSegment (13, (step + 0.5) / 32.0, 0.2, 1.0, 1.0, 0.0, 0.0));
        EXPECT_GE (start, 0.2f);
        EXPECT_LE (start, 1.0f);
        holdValues.insert (start);
    }

    EXPECT_GT (holdValues.size(), 20u);

    // Sample & glide: straight lines between random values, joined without jumps.
    for (int step = 1; step < 16; ++step)
    {
        const auto joint = step / 16.0;
        const auto before = evaluateMsegSegment (14, joint - 1.0e-7, 0.2, 1.0, 1.0, 0.0, 0.0);
        const auto at = evaluateMsegSegment (14, joint, 0.2, 1.0, 1.0, 0.0, 0.0);
        EXPECT_NEAR (before, at, 1.0e-4f) << "joint " << step;

        const auto mid = evaluateMsegSegment (14, joint + 0.5 / 16.0, 0.2, 1.0, 1.0, 0.0, 0.0);
        const auto next = evaluateMsegSegment (14, joint + 1.0 / 16.0 - 1.0e-7, 0.2, 1.0, 1.0, 0.0, 0.0);
        EXPECT_NEAR (mid, 0.5f * (at + next), 1.0e-4f) << "step " << step;
    }

    // Played twice, a random segment gives the same samples.
    auto envelope = makeRampLfo (MsegEnvelope::envelopeMode);
    envelope.setShape ({ { 0.0, 0.0, 0.0f }, { 0.25, 1.0, 0.0f } }, segmentsOf ({ 14 }));
    envelope.noteOn();
    const auto first = render (envelope, 256);
    envelope.noteOn();
    EXPECT_EQ (render (envelope, 256), first);
}

//==============================================================================
TEST (MsegShape, PointsPlaySortedAndKeepTheirSegmentShapes)
{
    MsegEnvelope envelope;

    // Segment 0 was drawn from point 0 to point 1, segment 1 from point 1 to point 2.
    envelope.setShape ({ { 0.0, 0.0, 0.0f }, { 1.0, 1.0, 0.0f }, { 0.5, 0.5, 0.0f } }, segmentsOf ({ 4, 1 }));
    const auto& shape = envelope.getShape();

    ASSERT_EQ (shape.points.size(), 3u);
    EXPECT_EQ (shape.points[0].t, 0.0);
    EXPECT_EQ (shape.points[1].t, 0.5);
    EXPECT_EQ (shape.points[2].t, 1.0);
    EXPECT_EQ (shape.segmentShapes, (std::vector<int32_t> { 4, 1 }));
    EXPECT_EQ (shape.duration, 1.0);

    // Equal times keep the order they were given in.
    envelope.setShape ({ { 0.5, 0.3, 0.0f }, { 0.0, 0.0, 0.0f }, { 0.5, 0.7, 0.0f } }, segmentsOf ({ 1, 1 }));
    ASSERT_EQ (envelope.getShape().points.size(), 3u);
    EXPECT_EQ (envelope.getShape().points[1].level, 0.3);
    EXPECT_EQ (envelope.getShape().points[2].level, 0.7);

    // A segment list of the wrong length plays every segment as the custom curve.
    envelope.setShape ({ { 0.0, 0.0, 0.0f }, { 0.5, 1.0, 0.0f }, { 1.0, 0.0, 0.0f } }, segmentsOf ({ 1, 1, 1 }));
    EXPECT_EQ (envelope.getShape().segmentShapes, (std::vector<int32_t> { 0, 0 }));
}

TEST (MsegShape, TangentsComeFromNeighboursAndCurve)
{
    struct Case
    {
        float curve;
        double first, inner, last;
    };

    // Slopes: 1 at the first point, (3 - 0) / 2 at the inner one, 2 at the last.
    const Case cases[] {
        { 0.0f, 1.0, 1.5, 2.0 },
        { 1.0f, 0.0, 0.0, 0.0 },
        { -1.0f, 2.0, 3.0, 4.0 },
        { 0.5f, 0.5, 0.75, 1.0 },
        { 3.0f, 0.0, 0.0, 0.0 },   // clamped to 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.curve);
        MsegEnvelope envelope;
        envelope.setShape ({ { 0.0, 0.0, c.curve }, { 1.0, 1.0, c.curve }, { 2.0, 3.0, c.curve } }, segmentsOf ({ 0, 0 }));
        const auto& points = envelope.getShape().points;
        EXPECT_DOUBLE_EQ (points[0].tangent, c.first);
        EXPECT_DOUBLE_EQ (points[1].tangent, c.inner);
        EXPECT_DOUBLE_EQ (points[2].tangent, c.last);
    }
}

TEST (MsegShape, ZeroLengthSegmentPlaysItsEndLevel)
{
    MsegEnvelope envelope;
    envelope.setSampleRate (exactRate);
    envelope.setShape ({ { 0.5, 0.2, 0.0f }, { 0.5, 0.9, 0.0f } }, segmentsOf ({ 1 }));
    envelope.noteOn();
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 0.9f);
}

TEST (MsegShape, EmptyShapeHoldsAndReleasesAtNoteOff)
{
    MsegEnvelope envelope;
    envelope.setShape ({}, {});
    ASSERT_EQ (envelope.getNumShapePoints(), 1);
    EXPECT_EQ (envelope.getShape().duration, 0.0);

    envelope.noteOn();
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
    EXPECT_EQ (envelope.getState(), MsegEnvelope::running);

    envelope.noteOff();
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
    EXPECT_TRUE (envelope.isIdle());
}

TEST (MsegShape, RebuildingAndPlayingNeverAllocate)
{
    std::vector<ModPoint> points;
    std::vector<SegmentShape> segments;

    // More points than an envelope holds: the rest are ignored, unsorted input included.
    for (int i = 0; i < 1500; ++i)
        points.push_back ({ (1500 - i) * 0.001, (i % 2) * 1.0, 0.0f });

    segments.assign (points.size() - 1, SegmentShape::Sine);

    MsegEnvelope envelope;
    envelope.setSampleRate (48000.0);

    orvane::test::AudioThreadGuard guard;
    envelope.setShape (points, segments);
    envelope.noteOn();

    for (int i = 0; i < 48000; ++i)
        envelope.getNextSample();

    envelope.setShape (points, segments);
    guard.disarm();

    EXPECT_EQ (envelope.getNumShapePoints(), ORVANE::Envelopes::maxShapePoints);
    EXPECT_EQ (envelope.getShape().segmentShapes.size(), (size_t) ORVANE::Envelopes::maxShapePoints - 1);
    EXPECT_EQ (envelope.getShape().points.front().t, (1500 - 1023) * 0.001);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

//==============================================================================
TEST (MsegPlayModes, EnvelopeHoldsItsEndUntilNoteOffThenReleases)
{
    auto envelope = makeEnvelopeShape (MsegEnvelope::envelopeMode);
    envelope.noteOn();
    const auto out = render (envelope, 1000);

    EXPECT_FLOAT_EQ (out[64], 0.5f);
    EXPECT_FLOAT_EQ (out[128], 1.0f);
    EXPECT_FLOAT_EQ (out[255], 1.0f - 0.5f * 127.0f / 128.0f);
    EXPECT_FLOAT_EQ (out[256], 0.5f);
    EXPECT_FLOAT_EQ (out[999], 0.5f);
    EXPECT_EQ (envelope.getState(), MsegEnvelope::running);

    envelope.noteOff();
    const auto coefficient = std::exp (-5.0 / (0.1 * exactRate));
    EXPECT_NEAR (envelope.getNextSample(), 0.5 * coefficient, 1.0e-6);
    EXPECT_EQ (envelope.getState(), MsegEnvelope::release);

    // Down to 0.0001 from 0.5 takes ln(5000) / 5 release times.
    const auto release = render (envelope, 200);
    EXPECT_TRUE (envelope.isIdle());
    EXPECT_GT (release[(size_t) std::floor (0.1 * exactRate * std::log (5000.0) / 5.0) - 3], 0.0f);
}

TEST (MsegPlayModes, LoopRestartsAtTheFirstPoint)
{
    auto envelope = makeEnvelopeShape (MsegEnvelope::envelopeMode);
    envelope.setLoop (true);
    envelope.noteOn();
    const auto out = render (envelope, 700);

    EXPECT_FLOAT_EQ (out[256], 0.0f);
    EXPECT_FLOAT_EQ (out[256 + 64], 0.5f);
    EXPECT_FLOAT_EQ (out[512 + 128], 1.0f);
}

TEST (MsegPlayModes, RateStretchesShapeTime)
{
    auto envelope = makeEnvelopeShape (MsegEnvelope::envelopeMode);
    envelope.setRateAndRelease (2.0f, 0.1f);
    envelope.noteOn();
    const auto out = render (envelope, 200);

    EXPECT_FLOAT_EQ (out[32], 0.5f);
    EXPECT_FLOAT_EQ (out[64], 1.0f);
    EXPECT_FLOAT_EQ (out[128], 0.5f);
}

TEST (MsegPlayModes, ShortReleaseDropsAtOnce)
{
    auto envelope = makeEnvelopeShape (MsegEnvelope::envelopeMode);
    envelope.setRateAndRelease (1.0f, 0.001f);
    envelope.noteOn();
    render (envelope, 100);

    envelope.noteOff();
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
    EXPECT_TRUE (envelope.isIdle());
}

TEST (MsegPlayModes, RetriggeredLfoCycleFollowsTheSyncLength)
{
    struct Case
    {
        const char* name;
        bool stepGrid;
        int halfCycleSamples;   // at 120 BPM and 1024 Hz
    };

    // "1/4" at 120 BPM is 0.5 s whatever the shape's own length; with a 16-step grid the
    // choice is one step's length, 16 x 0.5 s.
    const Case cases[] {
        { "no grid", false, 256 },
        { "16 steps", true, 4096 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto envelope = makeRampLfo (MsegEnvelope::lfoRetrigger);
        envelope.setStepGrid ({ c.stepGrid, 16 });
        envelope.noteOn();
        const auto out = render (envelope, 4 * c.halfCycleSamples + 1);

        EXPECT_FLOAT_EQ (out[(size_t) c.halfCycleSamples / 2], 0.25f);
        EXPECT_FLOAT_EQ (out[(size_t) c.halfCycleSamples], 0.5f);
        EXPECT_FLOAT_EQ (out[(size_t) c.halfCycleSamples * 2], 0.0f);   // the cycle wraps
        EXPECT_FLOAT_EQ (out[(size_t) c.halfCycleSamples * 3], 0.5f);

        // Cycles on after note-off, and restarts at note-on.
        envelope.noteOff();
        EXPECT_EQ (envelope.getState(), MsegEnvelope::running);
        envelope.noteOn();
        EXPECT_EQ (envelope.getNextSample(), 0.0f);
    }
}

TEST (MsegPlayModes, SyncedLfoFollowsTheTransport)
{
    auto envelope = makeRampLfo (MsegEnvelope::lfoSync);
    envelope.noteOn();

    // One beat per cycle: quarter note 2.25 is a quarter of the way through a cycle.
    envelope.setTransportPosition (2.25, true);
    EXPECT_DOUBLE_EQ (envelope.getPosition(), 0.125);

    const auto out = render (envelope, 129);
    EXPECT_FLOAT_EQ (out[0], 0.25f);
    EXPECT_FLOAT_EQ (out[128], 0.5f);   // 120 BPM at 1024 Hz moves 1/512 quarter note a sample

    // A second note-on while running does not restart the cycle.
    const auto position = envelope.getPosition();
    envelope.noteOn();
    EXPECT_EQ (envelope.getPosition(), position);

    // Stopped: it stands still at its position.
    envelope.setTransportPosition (7.0, false);
    const auto held = render (envelope, 100);

    for (auto v : held)
        EXPECT_FLOAT_EQ (v, held.front());

    EXPECT_NEAR (held.front(), 0.5f + 1.0f / 512.0f, 1.0e-5f);
}

TEST (MsegSync, TableOfBeats)
{
    const double beats[] { 16.0, 8.0, 4.0, 2.0, 3.0, 4.0 / 3.0, 1.0, 1.5, 2.0 / 3.0, 0.5, 0.75, 1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125 };

    MsegEnvelope envelope;

    for (int i = 0; i < 16; ++i)
    {
        envelope.setSyncIndex (i);
        EXPECT_NEAR (envelope.getSyncLengthBeats(), beats[i], 1.0e-7) << "index " << i;
    }

    for (auto outside : { -1, 16, 1000 })
    {
        envelope.setSyncIndex (outside);
        EXPECT_EQ (envelope.getSyncLengthBeats(), 1.0);
    }

    // With the grid on the choice is one step: 16 steps of "1/16" make one bar.
    envelope.setSyncIndex (12);
    envelope.setStepGrid ({ true, 16 });
    EXPECT_EQ (envelope.getSyncLengthBeats(), 4.0);
    envelope.setStepGrid ({ true, 0 });
    EXPECT_EQ (envelope.getSyncLengthBeats(), 0.25);
}

TEST (MsegPlayModes, AmplitudeMsegAlwaysPlaysAsAnEnvelope)
{
    struct Case
    {
        int modeSwitch, playMode, expected;
    };

    const Case cases[] {
        { 1, 2, 0 }, { 1, 1, 0 }, { 0, 2, 2 }, { 0, 1, 1 }, { 0, -3, 0 }, { 0, 9, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveAmpMsegPlayMode (c.modeSwitch, c.playMode), c.expected) << c.modeSwitch << ", " << c.playMode;
}

TEST (MsegPlayModes, BlockAdvanceEndsWhereSingleStepsEnd)
{
    // Every play mode at a rate where positions fall between points, through several segment
    // shapes, a loop and a release: a block advance with its values stored gives the samples
    // of single steps, and one that drops them ends on the same value, position and state.
    struct Case
    {
        int playMode;
        bool loop, transportPlaying;
    };

    for (const auto c : { Case { MsegEnvelope::envelopeMode, false, false }, Case { MsegEnvelope::envelopeMode, true, false },
                          Case { MsegEnvelope::lfoRetrigger, false, false }, Case { MsegEnvelope::lfoSync, false, true } })
    {
        for (const int blockSize : { 1, 7, 64 })
        {
            for (const bool stored : { true, false })
            {
                SCOPED_TRACE (testing::Message() << "play mode " << c.playMode << (c.loop ? " looping" : "") << ", blocks of "
                                                 << blockSize << (stored ? ", values stored" : ", values dropped"));
                const auto make = [&c]
                {
                    MsegEnvelope envelope;
                    envelope.setSampleRate (48000.0);
                    envelope.setShape ({ { 0.0, 0.0, 0.0f }, { 0.013, 1.0, 0.4f }, { 0.021, 0.3, -0.6f }, { 0.034, 0.7, 0.0f } },
                                       segmentsOf ({ 1, 0, 1 }));
                    envelope.setPlayMode (c.playMode);
                    envelope.setLoop (c.loop);
                    envelope.setTempo (173.0);
                    envelope.setSyncIndex (3);
                    envelope.setRateAndRelease (1.3f, 0.02f);
                    envelope.noteOn();
                    envelope.setTransportPosition (1.37, c.transportPlaying);
                    return envelope;
                };

                auto single = make();
                auto blocked = make();
                std::vector<float> values ((size_t) blockSize);

                for (int done = 0; done < 6000; done += blockSize)
                {
                    if (done >= 3000 && done < 3000 + blockSize)
                    {
                        single.noteOff();
                        blocked.noteOff();
                    }

                    blocked.advance (stored ? values.data() : nullptr, blockSize);

                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto value = single.getNextSample();

                        if (stored)
                        {
                            ASSERT_EQ (values[(size_t) i], value) << "sample " << done + i;
                        }
                    }

                    ASSERT_EQ (blocked.getLastOutput(), single.getLastOutput()) << "after sample " << done + blockSize;
                    ASSERT_EQ (blocked.getPosition(), single.getPosition());
                    ASSERT_EQ (blocked.getState(), single.getState());
                }
            }
        }
    }
}
