#include "Processor/Modulation/LfoBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;

/** 48000 / 32768 Hz at 48 kHz steps the phase by exactly 2^-15 per sample. */
constexpr float binaryRate = 1.46484375f;

struct LfoRig
{
    LfoBank bank;
    juce::AudioBuffer<float> buffer { 16, 16384 };

    LfoRig() { bank.prepare (sampleRate); }

    void renderBlocks (int total, int blockSize = 512)
    {
        for (int done = 0; done < total; done += blockSize)
        {
            const int n = juce::jmin (blockSize, total - done);
            bank.render (buffer, n);
        }
    }
};
} // namespace

TEST (LfoBank, SyncedRatesFollowTheTempo)
{
    struct Case { bool sync; int division; float freeRate; double tempo; float expected; };
    const Case cases[] = {
        { true, 6, 5.0f, 120.0, 2.0f },       // 1/4 at 120 BPM
        { true, 12, 5.0f, 120.0, 8.0f },      // 1/16
        { true, 0, 5.0f, 120.0, 0.125f },     // 4 bars
        { true, 8, 5.0f, 120.0, 3.0f },       // 1/4 triplet
        { true, 6, 5.0f, 0.0, 5.0f },         // no tempo: the free rate
        { false, 6, 5.0f, 120.0, 5.0f },
        { true, 99, 5.0f, 90.0, 1.5f },       // an unknown division counts as one beat
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoBank::computeBaseRate (c.sync, c.division, c.freeRate, c.tempo), c.expected, 1e-5f)
            << c.division << " @ " << c.tempo;

    EXPECT_EQ (LfoBank::computeEffectiveRate (99.5f, 1.0f), 100.0f);
    EXPECT_EQ (LfoBank::computeEffectiveRate (0.5f, -1.0f), 0.001f);
    EXPECT_EQ (LfoBank::computeEffectiveRate (2.0f, 0.5f), 2.5f);
}

TEST (LfoBank, ShapesAtAQuarterCycle)
{
    LfoRig rig;
    // LFOs 1..4 bipolar, 5..8 unipolar: sine, saw, square, triangle.
    for (int i = 0; i < 8; ++i)
        rig.bank.setBlockSettings (i, i % 4, i < 4, false, binaryRate);

    rig.renderBlocks (8192);   // 8192 x 2^-15 = a quarter cycle

    const float expected[8] = { 1.0f, -0.5f, 1.0f, 0.0f,      // bipolar
                                1.0f, 0.25f, 1.0f, 0.5f };    // unipolar: (x + 1) / 2, the saw its phase
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (rig.bank.getLastOutput (i), expected[i], 1e-5f) << "LFO " << i + 1;
        EXPECT_EQ (rig.buffer.getSample (i, 511), rig.bank.getLastOutput (i));
    }
    EXPECT_EQ (rig.bank.getPhase (0), 0.25f);
}

TEST (LfoBank, SineFollowsTheSineOfItsPhaseOverAWholeCycle)
{
    LfoRig rig;
    rig.bank.setBlockSettings (0, LfoBank::sine, true, false, binaryRate);

    // Sample k of the cycle has advanced the phase to exactly (k + 1) x 2^-15.
    for (int half = 0; half < 2; ++half)
    {
        rig.bank.render (rig.buffer, 16384);
        for (int i = 0; i < 16384; ++i)
        {
            const double phase = (double) (half * 16384 + i + 1) / 32768.0;
            ASSERT_NEAR (rig.buffer.getSample (0, i), std::sin (juce::MathConstants<double>::twoPi * phase), 2.0e-7)
                << "phase " << phase;
        }
    }
}

TEST (LfoBank, EnvelopeModeRunsOnceAndRestartsOnANote)
{
    LfoRig rig;
    rig.bank.setBlockSettings (0, LfoBank::saw, true, true, 10.0f);   // one cycle in 4800 samples
    rig.renderBlocks (10000);
    EXPECT_EQ (rig.bank.getPhase (0), 1.0f);
    EXPECT_EQ (rig.bank.getLastOutput (0), 1.0f);

    rig.bank.retriggerEnvelopes();
    rig.bank.render (rig.buffer, 480);   // a tenth of the cycle
    EXPECT_NEAR (rig.bank.getPhase (0), 0.1f, 1e-4f);
}

TEST (LfoBank, SampleAndGlideReachesEachNewValueInFiftyMilliseconds)
{
    LfoRig rig;
    rig.bank.setBlockSettings (0, LfoBank::sampleAndHold, true, false, binaryRate);
    rig.bank.setBlockSettings (1, LfoBank::sampleAndGlide, true, false, binaryRate);

    // The first wrap comes with sample 32768 and takes the glide's first step; the glide
    // takes floor(0.05 x 48000) = 2400 steps to its new value.
    rig.renderBlocks (32768 + 10, 1);
    const float held = rig.bank.getLastOutput (0);
    EXPECT_GE (held, -1.0f);
    EXPECT_LT (held, 1.0f);

    rig.renderBlocks (2398 - 10, 1);
    const float beforeArrival = rig.bank.getLastOutput (1);
    rig.bank.render (rig.buffer, 1);
    const float arrived = rig.bank.getLastOutput (1);
    rig.bank.render (rig.buffer, 1);

    EXPECT_NE (beforeArrival, arrived);
    EXPECT_EQ (rig.bank.getLastOutput (1), arrived);
    EXPECT_GE (arrived, -1.0f);
    EXPECT_LT (arrived, 1.0f);
    EXPECT_EQ (rig.bank.getLastOutput (0), held);   // sample and hold keeps its value all cycle
}

TEST (LfoBank, TracesCountSettingChangesAndWraps)
{
    LfoRig rig;
    const auto& trace = rig.bank.getTrace (0);
    rig.bank.setBlockSettings (0, LfoBank::triangle, true, false, binaryRate);

    rig.bank.publishDisplaySettings();
    rig.bank.publishDisplaySettings();
    EXPECT_EQ (trace.changeCount.load(), 1);   // shown once, unchanged since

    rig.renderBlocks (32768 + 100);            // one wrap
    EXPECT_EQ (trace.changeCount.load(), 2);

    rig.bank.setBlockSettings (0, LfoBank::sine, true, false, binaryRate);
    rig.bank.publishDisplaySettings();
    EXPECT_EQ (trace.changeCount.load(), 3);
    EXPECT_EQ (trace.shape.load(), (int) LfoBank::sine);

    // Phase 0.25 falls in bucket 64; its entry holds the triangle's value there.
    LfoScopeTrace::BucketValue v;
    ASSERT_TRUE (trace.readBucket (64, v));
    EXPECT_NEAR (v.phase, 0.25f, 1.0f / 256.0f);
    EXPECT_NEAR (v.value, 1.0f - 4.0f * std::abs (v.phase - 0.5f), 1e-6f);
    EXPECT_EQ (trace.buckets[64].sequence.load() % 2, 0u);
}

TEST (LfoBank, TraceReadersNeverSeeATornBucket)
{
    LfoRig rig;
    rig.bank.setBlockSettings (0, LfoBank::saw, true, false, 97.0f);   // every bucket rewritten often

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        for (int block = 0; block < 4000; ++block)
            rig.bank.render (rig.buffer, 64);
        done = true;
    });

    // A bipolar saw's value is 2 x phase - 1, and a bucket's phase lies in its 1/256 of the
    // cycle: a copy mixing two writes breaks one or the other.
    int consistent = 0, torn = 0;
    const auto& trace = rig.bank.getTrace (0);

    // At least one pass, so a reader the scheduler starts late still checks the buckets.
    do
    {
        for (int i = 0; i < LfoScopeTrace::numBuckets; ++i)
        {
            LfoScopeTrace::BucketValue b;
            if (! trace.readBucket (i, b) || b.changeCount == 0)
                continue;

            const bool inBucket = juce::jmin ((int) (b.phase * 256.0f), 255) == i;
            (inBucket && b.value == 2.0f * b.phase - 1.0f ? consistent : torn)++;
        }
    }
    while (! done);
    audio.join();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (consistent, 0);
}
