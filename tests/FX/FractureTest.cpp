#include "FX/Modules/Fracture.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>

using orvane::test::toneAmplitude;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double pi = juce::MathConstants<double>::pi;

/** A prepared stereo Fracture on lane 0 that always stutters, fully wet, with no scatter and no
    side offset: free-running at 16 slices a second, gate 0.5, 10 ms grains repeated 8 times.
*/
struct FractureFixture
{
    Fracture fracture;
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;
    double beatsAtStart = 0.0;      // the host's position when the next run begins
    juce::int64 processed = 0;
    bool readsVisuals = true;       // as the display would, after every block
    FractureVisualState latest;     // the newest state read

    FractureFixture()
    {
        auto& s = snapshot.fxSlots;
        s.fractureRate[0] = 1.0f;
        s.fractureSync[0] = false;
        s.fractureSwing[0] = 50.0f;
        s.fractureSlice[0] = 10.0f;
        s.fractureRepeat[0] = 7;
        s.fractureGate[0] = 0.5f;
        s.fractureChance[0] = 1.0f;
        s.fractureJitter[0] = 0.0f;
        s.fractureReverse[0] = 0.0f;
        s.fractureSpread[0] = 0.0f;
        s.fractureMix[0] = 1.0f;
        snapshot.transport.tempo = 120.0;
        fracture.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        settleControls();
    }

    /** Starts the host's transport at a beat (synced slices follow it from the next block). */
    void playFrom (double beat)
    {
        auto& t = snapshot.transport;
        t.playing = t.runningWithTempo = true;
        snapshot.fxSlots.fractureSync[0] = true;
        beatsAtStart = beat;
        processed = 0;
    }

    /** Runs the buffer in blocks, the host position moving on with it while playing. */
    void run (juce::AudioBuffer<float>& buffer)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            auto& t = snapshot.transport;
            t.ppqPosition = beatsAtStart + (double) processed * t.tempo / (60.0 * sampleRate);
            fracture.updateModulatedParameters (offsets);
            fracture.updateParameters (snapshot);
            t.started = t.jumped = false;

            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                                (size_t) start, (size_t) length);
            fracture.process (juce::dsp::ProcessContextReplacing<float> (block));
            processed += length;

            if (readsVisuals)
                while (fracture.readVisualState (latest)) {}
        }
    }

    /** The controls glide 20 ms from their defaults: a block of silence lets them arrive. */
    void settleControls()
    {
        juce::AudioBuffer<float> silence (2, 2 * blockSize);
        silence.clear();
        run (silence);
    }
};

juce::AudioBuffer<float> sine (int length, double frequency, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * pi * frequency * i / sampleRate));
    return buffer;
}

/** Where a stretch of sound starts after at least 32 samples of exact silence: with the gate
    below 1 each stuttered slice is sound, then silence.
*/
std::vector<int> soundStarts (const juce::AudioBuffer<float>& buffer, int from)
{
    std::vector<int> starts;
    int silent = 0;
    const auto* samples = buffer.getReadPointer (0);

    for (int i = from; i < buffer.getNumSamples(); ++i)
    {
        if (samples[i] == 0.0f)
        {
            ++silent;
            continue;
        }

        if (silent >= 32)
            starts.push_back (i);

        silent = 0;
    }

    return starts;
}

/** How long the sound starting at `start` lasts, up to its last sample before 32 silent ones. */
int soundLength (const juce::AudioBuffer<float>& buffer, int start)
{
    int last = start, silent = 0;

    for (int i = start; i < buffer.getNumSamples() && silent < 32; ++i)
    {
        if (buffer.getSample (0, i) == 0.0f)
        {
            ++silent;
            continue;
        }

        silent = 0;
        last = i;
    }

    return last - start + 1;
}
} // namespace

//==============================================================================
TEST (Fracture, FreeRunningSlicesLastTheRatesLengthAndSwingAlternatesThem)
{
    // 0.5 x 32^rate slices a second; swing s takes 0.25 (s - 50) / 25 of a slice from every
    // first slice of a pair and gives it to the second. A stuttered slice begins with its gate
    // window at 0, so its sound starts one sample in.
    struct Case { float rate; float swing; std::vector<int> lengths; };
    const Case cases[] = {
        { 1.0f, 50.0f, { 2756, 2756 } },            // 16 a second
        { 0.6f, 50.0f, { 11025, 11025 } },          // 4 a second
        { 1.0f, 75.0f, { 2067, 3445 } },            // 0.75 and 1.25 of 2756
        { 1.0f, 62.5f, { 2412, 3101 } },            // 0.875 and 1.125
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " swing " << c.swing);
        FractureFixture fixture;
        fixture.snapshot.fxSlots.fractureRate[0] = c.rate;
        fixture.snapshot.fxSlots.fractureSwing[0] = c.swing;
        fixture.settleControls();

        auto buffer = sine (2 * (int) sampleRate, 1000.0, 0.5f);
        fixture.run (buffer);

        // The first slice after prepare still ran at the default rate; look from 0.5 s on.
        const auto starts = soundStarts (buffer, (int) sampleRate / 2);
        ASSERT_GE (starts.size(), 3u);

        // Pairs alternate; which of the two comes first depends on where the run began.
        for (size_t k = 1; k + 1 < starts.size(); ++k)
        {
            const int lengths[] = { starts[k] - starts[k - 1], starts[k + 1] - starts[k] };
            const auto matches = (lengths[0] == c.lengths[0] && lengths[1] == c.lengths[1])
                              || (lengths[0] == c.lengths[1] && lengths[1] == c.lengths[0]);
            EXPECT_TRUE (matches) << lengths[0] << " then " << lengths[1];
        }
    }
}

TEST (Fracture, HostLockedSlicesFollowTheBeatAndRestartWithTheTransport)
{
    // Rate 0.42 picks division index round (6.3) = 6, one beat: 0.5 s at 120 BPM; swing 75
    // makes pairs of 0.75 and 1.25 beats.
    // The slice at beat 0 cuts its grain from silence and passes the input; sound after
    // silence marks the later slices.
    struct Case { float swing; std::vector<double> startBeats; };
    const Case cases[] = {
        { 50.0f, { 2.0, 3.0, 4.0 } },
        { 75.0f, { 2.0, 2.75, 4.0, 4.75 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.swing);
        FractureFixture fixture;
        fixture.snapshot.fxSlots.fractureRate[0] = 0.42f;
        fixture.snapshot.fxSlots.fractureSwing[0] = c.swing;
        fixture.snapshot.fxSlots.fractureSlice[0] = 100.0f;
        fixture.settleControls();
        fixture.playFrom (0.0);

        auto buffer = sine (5 * 22050, 1000.0, 0.5f);
        fixture.run (buffer);

        const auto starts = soundStarts (buffer, 100);
        ASSERT_EQ (starts.size(), c.startBeats.size());

        for (size_t k = 0; k < starts.size(); ++k)
            EXPECT_NEAR (starts[k], c.startBeats[k] * 22050.0 + 1.0, 1.0) << k;
    }

    // A relocation in the silent part of a slice cancels it and starts a new one at once.
    FractureFixture fixture;
    fixture.snapshot.fxSlots.fractureRate[0] = 0.42f;
    fixture.snapshot.fxSlots.fractureSlice[0] = 100.0f;
    auto priming = sine (22050, 1000.0, 0.5f);
    fixture.run (priming);
    fixture.playFrom (0.0);
    auto first = sine (24 * blockSize, 1000.0, 0.5f);      // 12288 samples: the first beat's gate has closed
    fixture.run (first);
    ASSERT_EQ (first.getSample (0, 12287), 0.0f);

    fixture.playFrom (6.0);
    fixture.snapshot.transport.jumped = true;
    auto after = sine (4 * blockSize, 1000.0, 0.5f);
    fixture.run (after);
    EXPECT_EQ (after.getSample (0, 0), 0.0f) << "the new slice's gate opens from 0";
    EXPECT_GT (after.getMagnitude (0, 100, 1000), 0.1f);
}

TEST (Fracture, ASyncedModuleInAStoppedHostFreeRuns)
{
    FractureFixture fixture;
    fixture.snapshot.fxSlots.fractureSync[0] = true;
    fixture.snapshot.fxSlots.fractureRate[0] = 1.0f;
    fixture.snapshot.transport.playing = false;
    fixture.settleControls();

    auto buffer = sine ((int) sampleRate, 1000.0, 0.5f);
    fixture.run (buffer);

    const auto starts = soundStarts (buffer, (int) sampleRate / 4);
    ASSERT_GE (starts.size(), 3u);
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_EQ (starts[k] - starts[k - 1], 2756);

    const auto state = fixture.latest;
    EXPECT_TRUE (state.sync);
    EXPECT_FALSE (state.hostLocked);
}

TEST (Fracture, RepeatCountTimesTheGrainIsHowLongTheStutterPlays)
{
    // Gate 1 over 0.36 s slices: the stutter sounds for repeat x grain, then stays silent.
    struct Case { int repeatIndex; float sliceMs; int expectedSamples; };
    const Case cases[] = {
        { 0, 72.0f, 3175 },     // once: round (0.072 x 44100)
        { 2, 72.0f, 3 * 3175 },
        { 1, 10.0f, 2 * 441 },
        { 99, 10.0f, 8 * 441 },    // past the list: eight
        { -3, 10.0f, 441 },        // invalid: once
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "repeat index " << c.repeatIndex << ", " << c.sliceMs << " ms");
        FractureFixture fixture;
        auto& s = fixture.snapshot.fxSlots;
        s.fractureRepeat[0] = c.repeatIndex;
        s.fractureSlice[0] = c.sliceMs;
        s.fractureGate[0] = 1.0f;
        s.fractureRate[0] = 0.14f;      // 0.5 x 32^0.14 = 0.81 slices a second
        fixture.settleControls();

        auto buffer = sine (3 * (int) sampleRate, 1000.0, 0.5f);
        fixture.run (buffer);

        const auto starts = soundStarts (buffer, (int) sampleRate / 2);
        ASSERT_GE (starts.size(), 1u);

        // The envelope is 0 at both ends of the repeats: sound from one sample in to one before the end.
        EXPECT_NEAR (soundLength (buffer, starts[0]), c.expectedSamples - 2, 2);
    }
}

TEST (Fracture, MixZeroChanceZeroAndSilenceLeaveTheSignalAlone)
{
    // Mix 0: the stutter path only ever blends by the mix.
    {
        FractureFixture fixture;
        fixture.snapshot.fxSlots.fractureMix[0] = 0.0f;
        fixture.settleControls();
        const auto input = sine ((int) sampleRate, 700.0, 0.5f);
        auto output = input;
        fixture.run (output);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

        EXPECT_GT (fixture.latest.stutterCount, 5);
    }

    // Chance 0: no slice stutters.
    {
        FractureFixture fixture;
        fixture.snapshot.fxSlots.fractureChance[0] = 0.0f;
        fixture.settleControls();
        const auto input = sine ((int) sampleRate, 700.0, 0.5f);
        auto output = input;
        fixture.run (output);
        EXPECT_EQ (output.getSample (0, 30000), input.getSample (0, 30000));

        const auto& state = fixture.latest;
        EXPECT_EQ (state.stutterCount, 0);
        for (const auto& event : state.events)
            EXPECT_FALSE (event.stutter);
    }

    // Silence: every grain is rejected as too quiet.
    {
        FractureFixture fixture;
        juce::AudioBuffer<float> silence (2, (int) sampleRate / 2);
        silence.clear();
        fixture.run (silence);

        const auto& state = fixture.latest;
        EXPECT_EQ (state.stutterCount, 0);
        EXPECT_TRUE (state.lastRejected);
        EXPECT_EQ (state.quality, 0.0f);
    }
}

TEST (Fracture, AFadingTailIsRejectedButTheSameLevelHeldIsAccepted)
{
    // Host-locked one-beat slices start at 0 and 22050; the second cuts its 10 ms grain from
    // about samples 21520 .. 22050, half a second after the input's only onset. A 0.155 sine
    // that fades from 21500 on (tail well under 72 % of the head, peak under 0.16) is rejected;
    // held, it is accepted.
    for (const auto fading : { true, false })
    {
        SCOPED_TRACE (fading);
        FractureFixture fixture;
        fixture.snapshot.fxSlots.fractureRate[0] = 0.42f;
        fixture.settleControls();
        fixture.playFrom (0.0);

        auto input = sine (22050 + 64, 1000.0, 0.155f);

        if (fading)
            for (int i = 21500; i < input.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    input.setSample (c, i, input.getSample (c, i) * (float) std::exp (-(i - 21500) / 250.0));

        fixture.run (input);

        const auto& state = fixture.latest;
        EXPECT_EQ (state.lastRejected, fading);
        EXPECT_EQ (state.events[0].stutter, ! fading);
        EXPECT_EQ (state.stutterCount, fading ? 0 : 1);
        EXPECT_FALSE (state.events[1].stutter) << "the first slice found an empty history";
    }
}

TEST (Fracture, ReverseOnePlaysTheGrainBackwards)
{
    // The grain of a rising chirp that also swells, captured identically: reversed, its
    // waveform is the mirror image.
    std::array<float, FractureVisualState::waveformLength> forward {}, backward {};

    for (const auto reverse : { 0.0f, 1.0f })
    {
        FractureFixture fixture;
        fixture.snapshot.fxSlots.fractureReverse[0] = reverse;
        fixture.snapshot.fxSlots.fractureSlice[0] = 40.0f;
        fixture.snapshot.fxSlots.fractureRate[0] = 0.42f;
        fixture.settleControls();
        fixture.playFrom (0.0);

        juce::AudioBuffer<float> chirp (2, 22050 + 8);
        double phase = 0.0;
        for (int i = 0; i < chirp.getNumSamples(); ++i)
        {
            phase += 2.0 * pi * (200.0 + 0.05 * i) / sampleRate;
            for (int c = 0; c < 2; ++c)
                chirp.setSample (c, i, (0.2f + 0.4f * (float) i / 22050.0f) * (float) std::sin (phase));
        }

        fixture.run (chirp);
        const auto& state = fixture.latest;
        ASSERT_TRUE (state.events[0].stutter);
        EXPECT_EQ (state.events[0].reverse, reverse > 0.5f);
        (reverse > 0.5f ? backward : forward) = state.waveform;
    }

    for (size_t j = 0; j < forward.size(); ++j)
        EXPECT_NEAR (backward[j], forward[forward.size() - 1 - j], 1e-6f) << j;

    EXPECT_NE (forward[20], forward[forward.size() - 21]) << "the grain must not be symmetric";

    // Both ends of the conditioned grain fade to silence.
    EXPECT_EQ (forward.front(), 0.0f);
    EXPECT_EQ (forward.back(), 0.0f);
}

TEST (Fracture, AGrainNeverReachesPastTheNewestSample)
{
    // A 3 kHz tone about 1.09 s (the history's length) before a slice still sits in the
    // history's oldest places. A transient 5 ms before that slice: a 72 ms grain anchored 3 ms
    // before it would run 64 ms past the newest sample into the old tone. The grain ends at the
    // newest sample instead (and, being mostly silence, is rejected), so no 3 kHz comes out.
    FractureFixture fixture;
    fixture.snapshot.fxSlots.fractureSlice[0] = 72.0f;
    fixture.snapshot.fxSlots.fractureRate[0] = 0.2f;      // division 3, two beats: slices at 0, 44100, 88200
    fixture.snapshot.fxSlots.fractureGate[0] = 1.0f;
    fixture.settleControls();
    fixture.playFrom (0.0);

    constexpr int sliceStart = 88200;
    juce::AudioBuffer<float> input (2, sliceStart + 8000);
    input.clear();
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        float v = 0.0f;
        if (i >= 30000 && i < 47000)
            v = 0.9f * (float) std::sin (2.0 * pi * 3000.0 * i / sampleRate);
        else if (i >= sliceStart - 220)
            v = 0.5f * (float) std::sin (2.0 * pi * 150.0 * (i - sliceStart + 220) / sampleRate);
        input.setSample (0, i, v);
        input.setSample (1, i, v);
    }

    fixture.run (input);
    const auto* out = input.getReadPointer (0);
    EXPECT_LT (toneAmplitude (out, sliceStart, sliceStart + 6000, 3000.0, sampleRate), 0.002);
}

TEST (Fracture, TheVisualRingKeepsThreeStatesAndEventsListTheNewestFirst)
{
    FractureFixture fixture;
    fixture.readsVisuals = false;
    auto blocks = sine (10 * blockSize, 1000.0, 0.5f);
    fixture.run (blocks);

    FractureVisualState state;
    int count = 0;
    while (fixture.fracture.readVisualState (state))
        ++count;
    EXPECT_EQ (count, 3) << "one state per block, kept while three are unread";
    fixture.readsVisuals = true;

    // Host-locked beats: the slice at beat 0 stutters on the primed history, the one at beat 1
    // finds a second of silence and is rejected.
    fixture.snapshot.fxSlots.fractureRate[0] = 0.42f;
    fixture.settleControls();
    auto priming = sine (22050, 1000.0, 0.5f);
    fixture.run (priming);
    fixture.playFrom (0.0);

    juce::AudioBuffer<float> run (2, 22050 + 1000);
    run.clear();
    for (int i = 0; i < 10000; ++i)
        for (int c = 0; c < 2; ++c)
            run.setSample (c, i, 0.5f * (float) std::sin (2.0 * pi * 1000.0 * i / sampleRate));
    fixture.run (run);

    const auto latest = fixture.latest;
    EXPECT_FALSE (latest.events[0].stutter);
    EXPECT_EQ (latest.events[0].intensity, 0.0f);
    EXPECT_TRUE (latest.events[1].stutter);
    EXPECT_GT (latest.events[1].intensity, 0.25f);
    EXPECT_FLOAT_EQ (latest.events[1].gate, 0.5f);
    EXPECT_TRUE (latest.hostLocked);
    EXPECT_EQ (latest.rateIndex, 6);
    EXPECT_EQ (latest.repeatCount, 8);
    EXPECT_FLOAT_EQ (latest.mix, 1.0f);
    EXPECT_NEAR (latest.progress, 1000.0f / 22050.0f, 0.001f);
}

TEST (Fracture, ProcessingWithMovingSettingsAllocatesNothing)
{
    FractureFixture fixture;
    const auto source = sine (blockSize, 400.0, 0.6f);
    auto buffer = source;

    orvane::test::AudioThreadGuard guard;
    for (int b = 0; b < 200; ++b)
    {
        auto& s = fixture.snapshot.fxSlots;
        s.fractureJitter[0] = (float) (b % 3) / 2.0f;
        s.fractureSpread[0] = (float) (b % 4) / 3.0f;
        s.fractureReverse[0] = (float) (b % 2);
        fixture.offsets.offsets[(size_t) FxModTarget::fractureSlice][0] = std::sin ((float) b);
        fixture.offsets.offsets[(size_t) FxModTarget::fractureRate][0] = std::cos ((float) b);

        if (b == 100)
            fixture.playFrom (3.5);

        buffer.makeCopyOf (source, true);
        fixture.run (buffer);
    }
    guard.disarm();

    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    EXPECT_GT (fixture.latest.stutterCount, 10);
}
