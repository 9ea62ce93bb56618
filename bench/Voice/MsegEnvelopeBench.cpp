/*
 * Times two envelope generators one sample at a time, plus the cost of loading a new shape into
 * one of them. Three benchmarks build an envelope, start a note and hand it to a shared loop that
 * pulls 256 samples per iteration, so setup stays outside the timing. The rebuild benchmark
 * renders nothing and counts shape points as its items, so its rate can't be compared with the
 * others.
 */
#include "Voice/MsegEnvelope.h"
#include "Voice/VoiceStageEnvelope.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 256;

void configureStageEnvelope (VoiceStageEnvelope& envelope, float attackSeconds, float curve)
{
    envelope.setSampleRate (48000.0);
    // Settings go into the inactive set and are switched in before noteOn, so the note starts with
    // them.
    auto& p = envelope.getInactiveParameters();
    p.attack = attackSeconds;
    p.decay = 0.3f;
    p.sustain = 0.6f;
    p.release = 0.5f;
    p.curve = curve;
    envelope.activateInactiveParameters();
    envelope.noteOn();
}

template <typename Envelope>
void renderBlocks (benchmark::State& state, Envelope& envelope)
{
    float sum = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            sum += envelope.getNextSample();

        // Making the running sum observable keeps the compiler from discarding the sample calls.
        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** A DAHDSR in a long curved attack: the costliest stage, one power per sample. */
void stageEnvelopeCurvedAttack (benchmark::State& state)
{
    VoiceStageEnvelope envelope;
    // At 48 kHz a 1000-second attack lasts 48,000,000 samples, or 187,500 iterations.
    configureStageEnvelope (envelope, 1000.0f, -0.5f);
    renderBlocks (state, envelope);
}

/** A DAHDSR holding its sustain: the common steady state. */
void stageEnvelopeSustain (benchmark::State& state)
{
    VoiceStageEnvelope envelope;
    configureStageEnvelope (envelope, 0.001f, 0.0f);

    // Attack and decay take 0.301 s, about 14,448 samples; 96,000 untimed samples run well past
    // them.
    for (int i = 0; i < 96000; ++i)
        envelope.getNextSample();

    renderBlocks (state, envelope);
}

/** An MSEG LFO cycling through 17 points, one of each segment shape, at 1/16 and 140 BPM. */
void msegLfoAllShapes (benchmark::State& state)
{
    std::vector<ORVANE::Envelopes::ModPoint> points;
    std::vector<ORVANE::Envelopes::SegmentShape> segments;

    // The inclusive bound gives 18 points, the ends of 17 segments; values cycle through 0, 0.5
    // and 1.
    for (int i = 0; i <= 17; ++i)
        points.push_back ({ i / 17.0, (i % 3) * 0.5, 0.0f });

    for (int i = 0; i < 17; ++i)
        segments.push_back (static_cast<ORVANE::Envelopes::SegmentShape> (i));

    MsegEnvelope envelope;
    envelope.setSampleRate (48000.0);
    envelope.setShape (points, segments);
    envelope.setPlayMode (MsegEnvelope::lfoRetrigger);
    envelope.setTempo (140.0);
    envelope.setSyncIndex (12);
    envelope.setRateAndRelease (1.0f, 0.2f);
    envelope.noteOn();

    renderBlocks (state, envelope);
}

/** Rebuilding a sorted 1024-point shape, as a voice does when a new shape is published. */
void msegRebuild (benchmark::State& state)
{
    std::vector<ORVANE::Envelopes::ModPoint> points;

    for (int i = 0; i < ORVANE::Envelopes::maxShapePoints; ++i)
        points.push_back ({ i * 0.001, (i % 7) / 7.0, 0.2f });

    // One segment fewer than points, since each joins two neighbours.
    std::vector<ORVANE::Envelopes::SegmentShape> segments (points.size() - 1, ORVANE::Envelopes::SegmentShape::Linear);
    MsegEnvelope envelope;

    for (auto _ : state)
    {
        envelope.setShape (points, segments);
        benchmark::DoNotOptimize (envelope.getShape().duration);
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) points.size());
}
} // namespace

BENCHMARK (stageEnvelopeCurvedAttack);
BENCHMARK (stageEnvelopeSustain);
BENCHMARK (msegLfoAllShapes);
BENCHMARK (msegRebuild);
