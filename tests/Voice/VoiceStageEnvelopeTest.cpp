/*
 * Drives an envelope one sample at a time and checks how long each stage lasts, which value each
 * sample has and how note-on, note-off and a rate change move it between stages. Most tests
 * configure an envelope, start a note and then either compare samples directly or let runStages
 * turn the output into a list of stage lengths. Expected decay and release lengths come from the
 * exponential law in expectedSettleSamples. Two further tests use single-sample stepping as the
 * reference and require block and grouped advancing to match it bit for bit, so both paths must
 * round in the same way.
 */
#include "Voice/VoiceStageEnvelope.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
// A rate at which the stage times below are whole numbers of samples and an attack of 1/128 s
// climbs in exact steps of 1/8.
constexpr double exactRate = 1024.0;

// An unbroken stretch of samples from one stage; a stage entered twice would give two entries.
struct StageRun
{
    VoiceStageEnvelope::State state;
    int samples;
};

// Call this before noteOn, since setting the sample rate puts the envelope back to idle and clears
// its counter. The rate also comes before the stage times because they are turned into sample
// counts and increments at that rate.
void configure (VoiceStageEnvelope& envelope, double rate, float delay, float attack, float hold, float decay, float sustain, float release, float curve = 0.0f)
{
    envelope.setSampleRate (rate);
    auto& p = envelope.getInactiveParameters();
    p.delay = delay;
    p.attack = attack;
    p.hold = hold;
    p.decay = decay;
    p.sustain = sustain;
    p.release = release;
    p.curve = curve;
    envelope.activateInactiveParameters();
}

/** Runs the envelope and groups the samples by the stage that produced them. */
std::vector<StageRun> runStages (VoiceStageEnvelope& envelope, int maximumSamples, bool stopAtSustain = true)
{
    std::vector<StageRun> runs;

    for (int i = 0; i < maximumSamples && ! envelope.isIdle(); ++i)
    {
        // The stage is read before stepping, so a sample that completes a stage still counts
        // towards that stage and not towards the one it leads to.
        const auto state = envelope.getState();

        // Sustain lasts until a note-off, so without this exit the loop would run to
        // maximumSamples. Leaving before the step keeps the first sustain sample for the caller to
        // read.
        if (stopAtSustain && state == VoiceStageEnvelope::sustain)
            break;

        // The empty check has to come first, because back() on an empty vector is undefined.
        if (runs.empty() || runs.back().state != state)
            runs.push_back ({ state, 0 });

        ++runs.back().samples;
        envelope.getNextSample();
    }

    return runs;
}

/** Samples an exponential stage needs to close `distance` to within 1e-5, when one stage time
    of `stageSamples` closes all but e^-5 of it.
*/
double expectedSettleSamples (double distance, double stageSamples)
{
    // Each sample multiplies the remaining distance by e^(-5 / stageSamples), so n samples reach
    // 1e-5 when n = stageSamples / 5 * ln (distance / 1e-5). A distance of 0.5 with 100 samples
    // gives 20 * ln (50000) = 216.4, rounded up to 217. The distance must be above zero, as the
    // logarithm has no finite value there.
    return std::ceil (stageSamples / 5.0 * std::log (distance / 0.00001));
}
} // namespace

TEST (VoiceStageEnvelope, StagesLastTheirSampleCounts)
{
    struct Case
    {
        const char* name;
        float delaySeconds, holdSeconds, decaySeconds, sustain;
        int delaySamples, attackSamples, holdSamples;
        // Full sustain leaves no distance to close, so that case gives its one sample directly
        // instead of using the logarithm.
        double decaySamples;   // expected length of the decay stage
    };

    const Case cases[] {
        // A zero delay still takes one sample; a zero hold one sample at full level.
        { "no delay, no hold", 0.0f, 0.0f, 100.0f / 1024.0f, 0.5f, 1, 8, 1, expectedSettleSamples (0.5, 100.0) },
        { "delay and hold", 5.0f / 1024.0f, 3.0f / 1024.0f, 100.0f / 1024.0f, 0.5f, 5, 8, 3, expectedSettleSamples (0.5, 100.0) },
        { "low sustain", 0.0f, 0.0f, 50.0f / 1024.0f, 0.0f, 1, 8, 1, expectedSettleSamples (1.0, 50.0) },
        // Full sustain: the decay ends on its first sample.
        { "full sustain", 2.0f / 1024.0f, 0.0f, 100.0f / 1024.0f, 1.0f, 2, 8, 1, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceStageEnvelope envelope;
        // The attack is the same in each case: 1/128 s at 1024 Hz is 8 samples, which is the
        // attackSamples value in the table.
        configure (envelope, exactRate, c.delaySeconds, 1.0f / 128.0f, c.holdSeconds, c.decaySeconds, c.sustain, 0.1f);
        envelope.noteOn();

        const auto runs = runStages (envelope, 100000);
        // This must be fatal, because the lines below index four runs. The count also shows that a
        // zero delay or hold still appears as a stage of its own.
        ASSERT_EQ (runs.size(), 4u);
        EXPECT_EQ (runs[0].state, VoiceStageEnvelope::delay);
        EXPECT_EQ (runs[0].samples, c.delaySamples);
        EXPECT_EQ (runs[1].state, VoiceStageEnvelope::attack);
        EXPECT_EQ (runs[1].samples, c.attackSamples);
        EXPECT_EQ (runs[2].state, VoiceStageEnvelope::hold);
        EXPECT_EQ (runs[2].samples, c.holdSamples);
        EXPECT_EQ (runs[3].state, VoiceStageEnvelope::decay);
        // One sample of tolerance allows for float rounding near the settling threshold, where the
        // last steps are tiny.
        EXPECT_NEAR (runs[3].samples, c.decaySamples, 1.0);
        EXPECT_EQ (envelope.getState(), VoiceStageEnvelope::sustain);
        // runStages stopped without taking a sustain sample, so this call returns the first one.
        EXPECT_FLOAT_EQ (envelope.getNextSample(), c.sustain);
    }
}

TEST (VoiceStageEnvelope, ValuesFollowTheStages)
{
    VoiceStageEnvelope envelope;
    configure (envelope, exactRate, 2.0f / 1024.0f, 1.0f / 128.0f, 2.0f / 1024.0f, 100.0f / 1024.0f, 0.5f, 100.0f / 1024.0f);
    envelope.noteOn();

    // Two delay samples at zero, eight attack steps of 1/8 that end on full level, then two hold
    // samples. The first attack sample is already one step up, not zero.
    const float expected[] { 0.0f, 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.0f, 1.0f };

    for (auto value : expected)
        EXPECT_FLOAT_EQ (envelope.getNextSample(), value);

    // Decay: one stage time (100 samples) closes all but e^-5 of the distance to the sustain.
    float value = 0.0f;

    // The twelve values above used up the delay, attack and hold, so these are exactly the first
    // 100 decay samples. They should end near 0.5 + 0.5 * 0.00674 = 0.50337.
    for (int i = 0; i < 100; ++i)
        value = envelope.getNextSample();

    EXPECT_NEAR (value, 0.5f + 0.5f * std::exp (-5.0f), 1.0e-4f);

    // Release from the settled sustain reaches e^-5 of it after one release time, then idles.
    for (int i = 0; i < 1000; ++i)
        envelope.getNextSample();

    // The release figures below assume a start from 0.5. The decay needs about 217 samples to
    // settle, so the 1000 steps above leave a wide margin.
    ASSERT_EQ (envelope.getState(), VoiceStageEnvelope::sustain);
    envelope.noteOff();

    for (int i = 0; i < 100; ++i)
        value = envelope.getNextSample();

    EXPECT_NEAR (value, 0.5f * std::exp (-5.0f), 1.0e-4f);

    // The release has already begun, so passing false changes nothing about where it stops; the
    // run ends at idle. Its first 100 samples were taken above and are added back before comparing
    // with the expected 217.
    const auto runs = runStages (envelope, 100000, false);
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_NEAR (100 + runs[0].samples, expectedSettleSamples (0.5, 100.0), 1.0);
    EXPECT_TRUE (envelope.isIdle());
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
}

TEST (VoiceStageEnvelope, AttackCurveShapesTheValueAtHalfway)
{
    struct Case
    {
        // The shaped value is the linear level raised to 10^-curve, so a negative curve holds the
        // attack down and a positive one lifts it early.
        float curve, expectedHalfway;
    };

    // 1 s attack at 48 kHz: halfway the linear level is 0.5 and the curve raises it to 10^-curve.
    const Case cases[] {
        { -1.0f, 0.0009765625f },   // 0.5^10
        { 0.0f, 0.5f },
        { 1.0f, 0.93303299f },      // 0.5^0.1
        { 0.5f, 0.80316719f },      // 0.5^(10^-0.5)
        { -5.0f, 0.0009765625f },   // clamped to -1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.curve);
        VoiceStageEnvelope envelope;
        configure (envelope, 48000.0, 0.0f, 1.0f, 0.0f, 0.1f, 1.0f, 0.1f, c.curve);
        envelope.noteOn();
        envelope.getNextSample();   // the one delay sample

        float value = 0.0f;

        // 24000 of the 48000 attack samples bring the linear level to 0.5.
        for (int i = 0; i < 24000; ++i)
            value = envelope.getNextSample();

        // The tolerance is relative because the expected values run from about 0.001 to 0.93; a
        // fixed one that suits the large values would hardly test the small ones.
        EXPECT_NEAR (value, c.expectedHalfway, c.expectedHalfway * 0.002f);
        // The level stays linear whatever the curve is; only the returned value is shaped.
        EXPECT_NEAR (envelope.getLevel(), 0.5f, 1.0e-3f);
        EXPECT_FLOAT_EQ (envelope.getCurrentValue(), value);
    }
}

TEST (VoiceStageEnvelope, ReleaseDuringACurvedAttackStartsFromTheLinearLevel)
{
    VoiceStageEnvelope envelope;
    configure (envelope, 48000.0, 0.0f, 1.0f, 0.0f, 0.1f, 1.0f, 0.5f, -1.0f);
    envelope.noteOn();

    float curved = 0.0f;

    // One delay sample and 24000 attack samples: the level is 0.5, while the shaped value is
    // 0.5^10, about 0.00098.
    for (int i = 0; i < 24001; ++i)
        curved = envelope.getNextSample();

    envelope.noteOff();
    // The release is 24000 samples long, so its first step lowers 0.5 by only about 0.0001 and the
    // result shows where it started.
    const auto firstRelease = envelope.getNextSample();

    EXPECT_LT (curved, 0.002f);
    EXPECT_NEAR (firstRelease, 0.5f, 0.001f);   // jumps up to the linear level
    EXPECT_EQ (envelope.getState(), VoiceStageEnvelope::release);
}

TEST (VoiceStageEnvelope, NoteOnRestartsFromZeroEvenWhileReleasing)
{
    VoiceStageEnvelope envelope;
    configure (envelope, exactRate, 0.0f, 1.0f / 128.0f, 0.0f, 0.1f, 0.8f, 1.0f);
    envelope.noteOn();

    // By now the envelope is late in its decay, within about 0.0001 of the 0.8 sustain, so a
    // restart that kept the old level would be plain to see.
    for (int i = 0; i < 200; ++i)
        envelope.getNextSample();

    envelope.noteOff();
    EXPECT_GT (envelope.getNextSample(), 0.7f);

    envelope.noteOn();
    EXPECT_EQ (envelope.getState(), VoiceStageEnvelope::delay);
    EXPECT_EQ (envelope.getSampleCounter(), 0);
    // The zero delay still takes one silent sample, and the first attack step then starts from 0
    // and gives 0.125.
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
    EXPECT_FLOAT_EQ (envelope.getNextSample(), 0.125f);
    EXPECT_EQ (envelope.getSampleCounter(), 2);
}

TEST (VoiceStageEnvelope, NoteOffWhileIdleStaysIdle)
{
    VoiceStageEnvelope envelope;
    // Nothing has been configured or started, so a note-off must not begin a release from a
    // default-constructed envelope.
    envelope.noteOff();
    EXPECT_TRUE (envelope.isIdle());
    EXPECT_EQ (envelope.getNextSample(), 0.0f);
    EXPECT_EQ (envelope.getSampleCounter(), 1);   // counts calls whatever the state
}

TEST (VoiceStageEnvelope, ReadingTheCurrentValueDoesNotAdvance)
{
    VoiceStageEnvelope envelope;
    // Curve 1 makes the shaped value differ from the level: 0.125^0.1 is about 0.81. The checks
    // below can therefore tell getCurrentValue from getLevel.
    configure (envelope, exactRate, 0.0f, 1.0f / 128.0f, 0.0f, 0.1f, 0.8f, 1.0f, 1.0f);
    envelope.noteOn();
    envelope.getNextSample();
    const auto value = envelope.getNextSample();

    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (envelope.getCurrentValue(), value);

    EXPECT_EQ (envelope.getSampleCounter(), 2);
    EXPECT_EQ (envelope.getState(), VoiceStageEnvelope::attack);
    EXPECT_FLOAT_EQ (envelope.getLevel(), 0.125f);
}

TEST (VoiceStageEnvelope, PrepareClampsBadValues)
{
    VoiceStageEnvelope envelope;
    envelope.setSampleRate (48000.0);

    VoiceStageEnvelope::Parameters p;
    p.delay = -1.0f;
    p.attack = 0.0f;
    p.hold = std::nanf ("");
    p.decay = -3.0f;
    p.sustain = 7.0f;
    p.release = std::numeric_limits<float>::infinity();
    p.curve = std::nanf ("");
    // The struct is corrected in place and its derived fields are filled in. Non-finite times are
    // treated like too-small ones, so an infinite release becomes the shortest release and not the
    // longest.
    envelope.prepareParameters (p);

    EXPECT_EQ (p.delay, 0.0f);
    EXPECT_FLOAT_EQ (p.attack, 0.0001f);     // attack 0 plays as 0.1 ms
    EXPECT_EQ (p.hold, 0.0f);
    EXPECT_FLOAT_EQ (p.decay, 0.0001f);
    EXPECT_EQ (p.sustain, 1.0f);
    EXPECT_FLOAT_EQ (p.release, 0.0001f);
    // A curve that is not a number falls back to 0, and 10^0 = 1 leaves the attack linear.
    EXPECT_EQ (p.curvePower, 1.0f);
    EXPECT_EQ (p.delaySamples, 0);
    EXPECT_EQ (p.holdSamples, 0);
    EXPECT_NEAR (p.attackIncrement, 1.0f / 4.8f, 1.0e-5f);   // 0.1 ms at 48 kHz is 4.8 samples

    // A 0.1 ms attack at 48 kHz reaches full level on its fifth sample.
    envelope.getInactiveParameters() = p;
    envelope.activateInactiveParameters();
    envelope.noteOn();
    const auto runs = runStages (envelope, 100);
    ASSERT_GE (runs.size(), 2u);
    EXPECT_EQ (runs[1].state, VoiceStageEnvelope::attack);
    // The increment is about 0.2083, so four steps reach 0.833 and the fifth passes 1, which ends
    // the attack.
    EXPECT_EQ (runs[1].samples, 5);
}

TEST (VoiceStageEnvelope, NewSampleRateReturnsToIdle)
{
    VoiceStageEnvelope envelope;
    configure (envelope, exactRate, 0.0f, 0.01f, 0.0f, 0.1f, 0.5f, 0.1f);
    envelope.noteOn();

    for (int i = 0; i < 20; ++i)
        envelope.getNextSample();

    // A rate of zero is replaced by 44100 Hz. The envelope was in its decay with a level well
    // above zero, so the zeros below come from the reset.
    envelope.setSampleRate (0.0);
    EXPECT_TRUE (envelope.isIdle());
    EXPECT_EQ (envelope.getLevel(), 0.0f);
    EXPECT_EQ (envelope.getSampleCounter(), 0);
    EXPECT_EQ (envelope.getSampleRate(), 44100.0);
}

TEST (VoiceStageEnvelope, BlockAdvanceGivesTheSamplesOfSingleSteps)
{
    // Blocks of several sizes, some ending exactly where a stage settles, across every stage;
    // sustain 0 makes the decay settle into a silent sustain. The release starts from the
    // sustain or in the middle of the curved attack. Blocks whose values are dropped end on
    // the same level, value, stage and count.
    for (const float sustain : { 0.6f, 0.0f })
    {
        for (const int blockSize : { 1, 5, 16, 64 })
        {
            // The delay ends at sample 48 and the attack at 144, so for each block size the second
            // choice releases inside the attack. By sample 4000 the decay has long settled.
            for (const int releaseAt : { 4000, 64 + blockSize })
            {
                for (const bool stored : { true, false })
                {
                    SCOPED_TRACE (testing::Message() << "sustain " << sustain << ", blocks of " << blockSize << ", release at "
                                                     << releaseAt << (stored ? ", values stored" : ", values dropped"));
                    VoiceStageEnvelope single, blocked;
                    configure (single, 48000.0, 0.001f, 0.002f, 0.001f, 0.01f, sustain, 0.01f, 0.3f);
                    configure (blocked, 48000.0, 0.001f, 0.002f, 0.001f, 0.01f, sustain, 0.01f, 0.3f);
                    single.noteOn();
                    blocked.noteOn();

                    std::vector<float> values ((size_t) blockSize);

                    for (int done = 0; done < 8000; done += blockSize)
                    {
                        // The state checks let the note-off happen once: afterwards the envelope
                        // is releasing or idle. Both envelopes get it at the same block boundary.
                        if (done >= releaseAt && ! single.isIdle() && single.getState() != VoiceStageEnvelope::release)
                        {
                            single.noteOff();
                            blocked.noteOff();
                        }

                        blocked.advance (stored ? values.data() : nullptr, blockSize);

                        for (int i = 0; i < blockSize; ++i)
                        {
                            // The reference steps even when the values are dropped, or the two
                            // envelopes would drift apart before the state checks.
                            const auto value = single.getNextSample();

                            if (stored)
                            {
                                ASSERT_EQ (values[(size_t) i], value) << "sample " << done + i;
                            }
                        }

                        ASSERT_EQ (blocked.getState(), single.getState());
                        ASSERT_EQ (blocked.getSampleCounter(), single.getSampleCounter());
                        // Exact equality is intended: a small difference in level would carry into
                        // later samples and could move the sample on which a stage settles.
                        ASSERT_EQ (blocked.getLevel(), single.getLevel()) << "after sample " << done + blockSize;
                        ASSERT_EQ (blocked.getCurrentValue(), single.getCurrentValue());
                    }

                    EXPECT_TRUE (blocked.isIdle());
                    // Advancing an idle envelope without a buffer must still count its samples.
                    blocked.advance (nullptr, 3);
                    EXPECT_EQ (blocked.getSampleCounter(), single.getSampleCounter() + 3);
                }
            }
        }
    }
}

TEST (VoiceStageEnvelope, LongDecaysReachTheirSustain)
{
    // Close to the sustain a float step can round back to where it started; the decay must
    // still end, no later than the exponential law says, and hold the sustain exactly.
    for (const double rate : { 48000.0, 192000.0 })
    {
        for (const float decaySeconds : { 0.2f, 4.0f })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, decay " << decaySeconds << " s");
            VoiceStageEnvelope envelope;
            configure (envelope, rate, 0.0f, 0.001f, 0.0f, decaySeconds, 0.7f, 0.1f);
            envelope.noteOn();

            // Ten seconds are enough for the slowest case: 4 / 5 * ln (30000) is about 8.2 s.
            const auto runs = runStages (envelope, (int) (rate * 10.0));
            ASSERT_EQ (runs.size(), 4u);
            // Only an upper limit is checked, because a decay whose float steps stop making
            // progress may end earlier than the law says.
            EXPECT_LE (runs[3].samples, expectedSettleSamples (0.3, decaySeconds * rate) + 1.0);
            EXPECT_EQ (envelope.getState(), VoiceStageEnvelope::sustain);
            EXPECT_EQ (envelope.getNextSample(), 0.7f);
        }
    }
}

TEST (VoiceStageEnvelope, SettlingTogetherGivesTheSamplesOfSingleSteps)
{
    struct Setup
    {
        float decay, sustain, release;
        VoiceStageEnvelope::State start;
        bool noteOffLater;
    };

    // A decay, a release, a sustain and an idle envelope; the decay settles and the release
    // ends inside the run, and two note-offs start releases half way.
    const Setup setups[] {
        { 0.01f, 0.6f, 0.02f, VoiceStageEnvelope::decay, true },
        { 0.01f, 0.5f, 0.005f, VoiceStageEnvelope::release, false },
        { 0.001f, 0.3f, 0.02f, VoiceStageEnvelope::sustain, true },
        { 0.01f, 0.5f, 0.01f, VoiceStageEnvelope::idle, false },
    };

    for (const int blockSize : { 1, 16, 64 })
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << blockSize);
        std::array<VoiceStageEnvelope, 4> single, together;
        std::array<VoiceStageEnvelope*, 4> lanes {};

        for (size_t k = 0; k < 4; ++k)
        {
            const auto& s = setups[k];

            // Both copies go through the same calls one sample at a time, so they hold identical
            // states before the grouped run begins.
            for (auto* e : { &single[k], &together[k] })
            {
                configure (*e, 48000.0, 0.0f, 0.0005f, 0.0f, s.decay, s.sustain, s.release);

                if (s.start == VoiceStageEnvelope::idle)
                    continue;

                e->noteOn();
                // A release cannot be reached by stepping alone, so that case runs to the start of
                // the decay and the note-off below begins the release from close to full level.
                const auto until = s.start == VoiceStageEnvelope::release ? VoiceStageEnvelope::decay : s.start;

                while (e->getState() != until)
                    e->getNextSample();

                if (s.start == VoiceStageEnvelope::release)
                    e->noteOff();
            }

            lanes[k] = &together[k];
        }

        std::vector<float> values ((size_t) blockSize);

        for (int done = 0; done < 4800; done += blockSize)
        {
            // 2048 is a multiple of each block size, so this equality is met exactly once per run.
            // A block size that does not divide it would skip the note-offs.
            if (done == 2048)
                for (size_t k = 0; k < 4; ++k)
                    if (setups[k].noteOffLater)
                    {
                        single[k].noteOff();
                        together[k].noteOff();
                    }

            VoiceStageEnvelope::advanceSettlingTogether (lanes.data(), 4, values.data(), blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                // The buffer receives the output of the first envelope only; the others are
                // compared through their state, level and counter after each block.
                ASSERT_EQ (values[(size_t) i], single[0].getNextSample()) << "sample " << done + i;

                for (size_t k = 1; k < 4; ++k)
                    single[k].getNextSample();
            }

            for (size_t k = 0; k < 4; ++k)
            {
                ASSERT_EQ (together[k].getState(), single[k].getState()) << "envelope " << k << ", sample " << done;
                ASSERT_EQ (together[k].getLevel(), single[k].getLevel()) << "envelope " << k << ", sample " << done;
                ASSERT_EQ (together[k].getSampleCounter(), single[k].getSampleCounter());
            }
        }

        // The later releases take about 2110 and 1980 samples from 2048, so both end before the
        // run stops at 4800.
        for (const auto& e : together)
            EXPECT_TRUE (e.isIdle());
    }
}
