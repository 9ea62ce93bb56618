/*
 * Checks how one oscillator's feature frame is built up, update by update. The first two tests
 * pass hand-made published values and the parameter state to the tracker; the last plays a note
 * through a real processor and lets the tracker read from that. Level, onset and cutoff motion
 * depend on the update before, so the order and number of updates matter, and each sequence starts
 * with a new tracker. Modulation amounts, voices and resonance are read from the parameters
 * instead.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Prism/OscillatorFeatureTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Published = OscillatorFeatureTracker::PublishedValues;

// The default cutoff equals the value a new tracker compares with, so tests about the level see no
// cutoff motion.
Published published (float envelope, float cutoffHz = 20000.0f)
{
    Published p;
    p.envelopeLevel = envelope;
    p.cutoffHz = cutoffHz;
    return p;
}

void setParameter (juce::AudioProcessorValueTreeState& state, const char* id, float value)
{
    auto* parameter = state.getParameter (id);
    // ASSERT leaves only this helper, before the null pointer is used; the test that called it
    // goes on with the parameter unset and is reported as failed.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct TrackerFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    // Refers into `processor`, so it has to be declared after it.
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
};
} // namespace

// Each row feeds a sequence of published values and checks the frame after every update.
TEST_F (TrackerFixture, LevelOnsetsAndCutoffMotionFollowTheirUpdateSequences)
{
    struct Step
    {
        Published in;
        float level, transient, cutoff, cutoffMotion;
    };

    struct Case
    {
        const char* name;
        float sensitivity;
        std::vector<Step> steps;
    };

    // Each update moves the level by 0.15 of its distance to min (1, 1.4 x envelope): an envelope
    // of 0.5 gives 0.7 x 0.15 = 0.105. An onset is flagged while that rise exceeds 0.06 /
    // sensitivity. In the first row the sixth rise is 0.0666 and the seventh 0.0566, so the flag
    // drops there. At 1.7 the threshold is 0.0353, between the fourth rise of 0.0387 and the fifth
    // of 0.0329. Cutoff motion has no sign: a fall of 10000 Hz gives 1 and a rise of 100 Hz gives
    // 0.01.
    const Case cases[] {
        { "a held step of the envelope rises by 0.15 of the distance and flags six onsets", 1.0f, { { published (1.0f), 0.15f, 1, 20000, 0 }, { published (1.0f), 0.2775f, 1, 20000, 0 }, { published (1.0f), 0.385875f, 1, 20000, 0 }, { published (1.0f), 0.47799f, 1, 20000, 0 }, { published (1.0f), 0.55629f, 1, 20000, 0 }, { published (1.0f), 0.62285f, 1, 20000, 0 }, { published (1.0f), 0.67942f, 0, 20000, 0 } } },
        { "the level gain is 1.4 and clamps at 1", 1.0f, { { published (0.5f), 0.105f, 1, 20000, 0 }, { published (3.0f), 0.23925f, 1, 20000, 0 } } },
        { "silence decays by 0.85 per update without onsets", 1.0f, { { published (1.0f), 0.15f, 1, 20000, 0 }, { published (0.0f), 0.1275f, 0, 20000, 0 }, { published (0.0f), 0.108375f, 0, 20000, 0 } } },
        { "boosted key flashes lower the threshold to 0.06 / 1.7", 1.7f, { { published (0.3f), 0.063f, 1, 20000, 0 }, { published (0.3f), 0.11655f, 1, 20000, 0 }, { published (0.3f), 0.16207f, 1, 20000, 0 }, { published (0.3f), 0.20076f, 1, 20000, 0 }, { published (0.3f), 0.23364f, 0, 20000, 0 } } },
        { "the first update measures cutoff motion against 20000 Hz", 1.0f, { { published (0.0f, 10000.0f), 0, 0, 10000, 1 }, { published (0.0f, 10100.0f), 0, 0, 10100, 0.01f }, { published (0.0f, 10100.0f), 0, 0, 10100, 0 } } },
        { "cutoff motion clamps at 1", 1.0f, { { published (0.0f, 20.0f), 0, 0, 20, 1 }, { published (0.0f, 19000.0f), 0, 0, 19000, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new tracker for each row, because the level and the last cutoff carry over between
        // updates.
        OscillatorFeatureTracker tracker (1);
        tracker.setOnsetSensitivity (c.sensitivity);

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "update " << i + 1);
            const auto& step = c.steps[i];
            tracker.update (step.in, state);
            const auto& frame = tracker.getFrame();
            // The expected levels are rounded to about five decimals, hence the tolerance; the
            // onset flag and the cutoff are compared exactly.
            EXPECT_NEAR (frame.level, step.level, 1e-4f);
            EXPECT_EQ (frame.transient, step.transient);
            EXPECT_EQ (frame.cutoff, step.cutoff);
            EXPECT_NEAR (frame.cutoffMotion, step.cutoffMotion, 1e-5f);
        }
    }
}

TEST_F (TrackerFixture, CopiesLfoPhasesBitForBitAndReadsTheOscillatorsOwnParameters)
{
    // The two oscillators get different values throughout, so reading the wrong one's parameter
    // can't go unnoticed. FM_AMOUNT has no oscillator in its id, and the resonance follows the
    // filter with the oscillator's number. The negative amounts tell the signed fields from the
    // activity fields, which hold the absolute value: -0.75 becomes 0.75.
    setParameter (state, "FM_AMOUNT", -0.5f);
    setParameter (state, "OSC1_WARP_AMOUNT", 0.25f);
    setParameter (state, "OSC2_WARP_AMOUNT", -0.75f);
    setParameter (state, "OSC1_MUTATE_AMOUNT", 0.1f);
    setParameter (state, "OSC2_MUTATE_AMOUNT", 0.6f);
    setParameter (state, "OSC1_UNISON_SPREAD", 0.3f);
    setParameter (state, "OSC2_UNISON_SPREAD", 0.9f);
    setParameter (state, "OSC1_UNISON_VOICES", 4.0f);
    setParameter (state, "OSC2_UNISON_VOICES", 7.0f);
    setParameter (state, "FILTER1_RESONANCE", 0.2f);
    setParameter (state, "FILTER2_RESONANCE", 0.45f);

    auto in = published (0.0f);
    // 0.99999994f is the largest float below 1, so a phase that was rounded, wrapped or smoothed
    // on its way would no longer compare equal.
    in.lfoPhases = { 0.0f, 0.123456789f, 0.99999994f, 0.5f };

    OscillatorFeatureTracker second (2);
    second.update (in, state);
    const auto& f = second.getFrame();

    EXPECT_EQ (f.lfoPhase1, in.lfoPhases[0]);
    EXPECT_EQ (f.lfoPhase2, in.lfoPhases[1]);
    EXPECT_EQ (f.lfoPhase3, in.lfoPhases[2]);
    EXPECT_EQ (f.lfoPhase4, in.lfoPhases[3]);
    EXPECT_NEAR (f.fmAmount, -0.5f, 1e-6f);
    EXPECT_NEAR (f.fmActivity, 0.5f, 1e-6f);
    EXPECT_NEAR (f.warpAmount, -0.75f, 1e-6f);
    EXPECT_NEAR (f.warpActivity, 0.75f, 1e-6f);
    EXPECT_NEAR (f.mutateAmount, 0.6f, 1e-6f);
    EXPECT_NEAR (f.mutateActivity, 0.6f, 1e-6f);
    EXPECT_NEAR (f.unisonSpread, 0.9f, 1e-6f);
    EXPECT_EQ (f.unisonVoices, 7);
    EXPECT_NEAR (f.resonance, 0.45f, 1e-6f);

    // The fields no oscillator producer writes stay at their start values.
    EXPECT_EQ (f.detune, 0.0f);
    EXPECT_EQ (f.unisonLift, 0.0f);
    EXPECT_EQ (f.unisonDensity, 0.0f);
    EXPECT_EQ (f.pitchOffsetSemitones, 0.0f);
    EXPECT_EQ (f.texture, 0.0f);

    OscillatorFeatureTracker first (1);
    first.update (in, state);
    EXPECT_NEAR (first.getFrame().warpAmount, 0.25f, 1e-6f);
    EXPECT_NEAR (first.getFrame().mutateAmount, 0.1f, 1e-6f);
    EXPECT_EQ (first.getFrame().unisonVoices, 4);
}

// A real processor playing a note: the frame's level rises while the key is held and decays
// after its release.
TEST_F (TrackerFixture, LevelRisesWithAPlayedNoteAndDecaysAfterItsRelease)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    OscillatorFeatureTracker tracker (1);

    // The MIDI buffer is taken by value and cleared after the first block, so its events sound
    // once and the caller's buffer stays as it was. The tracker updates once per block of 512
    // samples, about 10.7 ms at 48 kHz: 20 blocks hold the note for some 0.2 s and 200 give the
    // release about 2.1 s.
    const auto play = [&] (juce::MidiBuffer midi, int blocks) {
        for (int i = 0; i < blocks; ++i)
        {
            processor.processBlock (block, midi);
            midi.clear();
            tracker.update (processor);
        }
    };

    // Two silent blocks first show that the level is exactly 0 with no key down, so the rise that
    // follows comes from the note.
    play ({}, 2);
    EXPECT_EQ (tracker.getFrame().level, 0.0f);

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    play (on, 1);
    const auto first = tracker.getFrame().level;
    EXPECT_GT (first, 0.0f);
    EXPECT_EQ (tracker.getFrame().transient, 1.0f);

    play ({}, 20);
    const auto held = tracker.getFrame().level;
    EXPECT_GT (held, first);
    EXPECT_GT (held, 0.3f);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    play (off, 200);
    EXPECT_LT (tracker.getFrame().level, held * 0.1f);
    EXPECT_EQ (tracker.getFrame().transient, 0.0f);
}
