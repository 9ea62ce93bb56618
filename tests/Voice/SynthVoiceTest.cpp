#include "VoiceTestRig.h"

#include "Support/AudioThreadGuard.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>

using orvane::test::VoiceRig;
using ORVANE::Envelopes::SegmentShape;

namespace
{
float peak (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int end = -1)
{
    end = end < 0 ? buffer.getNumSamples() : end;
    float result = 0.0f;

    for (int i = start; i < end; ++i)
        result = std::max (result, std::abs (buffer.getSample (channel, i)));

    return result;
}

/** Renders n samples in one call; returns nothing, for tests that look at the voice. */
void renderSamples (VoiceRig& rig, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    rig.render (buffer);
}
} // namespace

//==============================================================================
TEST (SynthVoice, RenderCallsSplitIntoSixteenSampleSubBlocks)
{
    struct Case
    {
        int preparedBlockSize, callSize, oversampling;
        std::vector<int> lastChunkLengths;   // sub-block lengths of the call's last piece
    };

    const Case cases[] {
        { 512, 37, 0, { 16, 16, 5 } },
        { 512, 16, 0, { 16 } },
        { 512, 1, 0, { 1 } },
        { 512, 100, 0, { 16, 16, 16, 16, 16, 16, 4 } },
        // Sub-blocks count base-rate samples at 4x too; a note started after the oversampling
        // choice changed keeps sounding through its first block.
        { 512, 37, 2, { 16, 16, 5 } },
        { 64, 100, 0, { 16, 16, 4 } },              // longer than prepared: pieces of 64 and 36
        { 64, 100, 1, { 16, 16, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "block " << c.callSize << " prepared " << c.preparedBlockSize << " oversampling " << c.oversampling);
        VoiceRig rig (1, c.preparedBlockSize);
        rig.snapshot.oversampling = c.oversampling;
        rig.noteOn (60);

        juce::AudioBuffer<float> buffer (2, c.callSize);
        buffer.clear();
        orvane::test::AudioThreadGuard guard;
        rig.voice().renderNextBlock (buffer, 0, c.callSize);
        guard.disarm();

        ASSERT_EQ (rig.voice().getNumSubBlocksRendered(), (int) c.lastChunkLengths.size());
        int offset = 0;

        for (size_t i = 0; i < c.lastChunkLengths.size(); ++i)
        {
            EXPECT_EQ (rig.voice().getSubBlocks()[i].offset, offset);
            EXPECT_EQ (rig.voice().getSubBlocks()[i].length, c.lastChunkLengths[i]);
            offset += c.lastChunkLengths[i];
        }

        // A note's first sample is its amplitude envelope's start, which is silent.
        if (c.callSize > 1)
        {
            EXPECT_GT (peak (buffer, 0), 0.0f);
        }

        EXPECT_TRUE (rig.voice().isVoiceActive());

        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    }
}

TEST (SynthVoice, GlideReachesTheNoteAfterTheGlideTime)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int oversampling;
        float glideTimeMs;
        bool hasPreviousNote;
        float previousNote;
        int expectedSteps;   // base-rate samples from the previous note to the new one; 0: no glide
    };

    const Case cases[] {
        { "100 ms at 48 kHz", 48000.0, 0, 100.0f, true, 60.0f, 4800 },
        { "100 ms at 44.1 kHz", 44100.0, 0, 100.0f, true, 60.0f, 4410 },
        { "100 ms at 48 kHz, 2x oversampling", 48000.0, 1, 100.0f, true, 60.0f, 4800 },
        { "first note on the channel", 48000.0, 0, 100.0f, false, 0.0f, 0 },
        { "repeated note", 48000.0, 0, 100.0f, true, 72.0f, 0 },
        { "glide time 0", 48000.0, 0, 0.0f, true, 60.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceRig rig;
        rig.snapshot.glideTime = c.glideTimeMs;
        rig.snapshot.oversampling = c.oversampling;
        rig.voice().prepare (c.sampleRate, 512, 2);

        rig.voice().setGlideOrigin ({ c.hasPreviousNote, c.previousNote, 1 });
        rig.noteOn (72);

        if (c.expectedSteps == 0)
        {
            EXPECT_EQ (rig.voice().getGlideNote(), 72.0f);
            EXPECT_EQ (rig.voice().getGlideRate(), 0.0f);
            continue;
        }

        EXPECT_EQ (rig.voice().getGlideNote(), c.previousNote);
        EXPECT_FLOAT_EQ (rig.voice().getGlideRate(), 120.0f);   // 12 semitones in 0.1 s

        renderSamples (rig, c.expectedSteps - 1);
        EXPECT_TRUE (rig.voice().getRamps().isRunning (VoiceRampBank::glide));
        EXPECT_NEAR (rig.voice().getGlideNote(), 72.0f, 0.05f);
        renderSamples (rig, 1);
        EXPECT_FALSE (rig.voice().getRamps().isRunning (VoiceRampBank::glide));
        EXPECT_EQ (rig.voice().getGlideNote(), 72.0f);
    }
}

TEST (SynthVoice, GlideSourceIsUsedOnceAndCleared)
{
    VoiceRig rig;
    rig.snapshot.glideTime = 100.0f;
    rig.voice().setGlideOrigin ({ true, 60.0f, 3 });
    rig.noteOn (72);
    EXPECT_EQ (rig.voice().getGlideNote(), 60.0f);

    rig.noteOff (0, false);
    rig.noteOn (67);
    EXPECT_EQ (rig.voice().getGlideNote(), 67.0f);
}

TEST (SynthVoice, WheelsAndControllers)
{
    VoiceRig rig;

    const std::pair<int, float> pitchCases[] { { 8192, 0.0f }, { 0, -1.0f }, { 16383, 8191.0f / 8192.0f }, { 4096, -0.5f } };

    for (const auto& [wheel, bend] : pitchCases)
    {
        rig.voice().pitchWheelMoved (wheel);
        EXPECT_EQ (rig.voice().getPitchBend(), bend) << wheel;
    }

    rig.voice().controllerMoved (1, 127);
    EXPECT_EQ (rig.voice().getModWheel(), 1.0f);
    rig.voice().controllerMoved (1, 0);
    EXPECT_EQ (rig.voice().getModWheel(), 0.0f);
    rig.voice().controllerMoved (7, 100);
    rig.voice().controllerMoved (64, 127);
    EXPECT_EQ (rig.voice().getModWheel(), 0.0f);
    EXPECT_EQ (rig.voice().getPitchBend(), -0.5f);

    // A new note takes the processor's last wheel positions.
    rig.pitchWheel = 0.75f;
    rig.modWheel = 0.25f;
    rig.noteOn (60);
    EXPECT_EQ (rig.voice().getPitchBend(), 0.5f);
    EXPECT_EQ (rig.voice().getModWheel(), 0.25f);

    // The wheel spans +-2 semitones on the oscillators' pitch.
    renderSamples (rig, 32);
    EXPECT_EQ (rig.voice().getRamps().getTarget (VoiceRampBank::pitchOffset1), 1.0f);
}

TEST (SynthVoice, FreesItselfAtTheEndOfTheBlockInWhichTheAmplitudeEnvelopeIdles)
{
    VoiceRig rig;
    rig.noteOn (60);
    renderSamples (rig, 512);
    ASSERT_EQ (rig.voice().getStageEnvelope (0).getState(), VoiceStageEnvelope::sustain);

    rig.noteOff();
    ASSERT_TRUE (rig.voice().isVoiceActive());

    // A 10 ms release from full level at 48 kHz falls below 1e-5 after
    // ceil(480 / 5 x ln(1e5)) = 1106 samples: inside the 18th block of 64.
    constexpr int blockSize = 64, idleSample = 1106;
    int freedAfterBlock = -1;

    for (int block = 0; block < 40 && freedAfterBlock < 0; ++block)
    {
        const auto out = rig.render (blockSize);

        if (! rig.voice().isVoiceActive())
        {
            freedAfterBlock = block;
            const auto idleInBlock = idleSample - block * blockSize;
            EXPECT_LT (peak (out, 0, std::min (blockSize, idleInBlock + 2)), 1.0e-4f);
        }
    }

    EXPECT_EQ (freedAfterBlock, (idleSample - 1) / blockSize);
    EXPECT_EQ (rig.voice().getCurrentlyPlayingNote(), -1);

    // Once free, the voice renders nothing.
    EXPECT_EQ (peak (rig.render (64), 0), 0.0f);
}

TEST (SynthVoice, NoteStopsAtOnceWithoutTailOff)
{
    VoiceRig rig;
    rig.noteOn (60);
    renderSamples (rig, 64);
    rig.noteOff (0, false);
    EXPECT_FALSE (rig.voice().isVoiceActive());
    EXPECT_EQ (peak (rig.render (64), 0), 0.0f);
}

TEST (SynthVoice, NoteWithoutSnapshotLeavesTheVoiceFree)
{
    VoiceRig rig;
    rig.voice().setSnapshot (nullptr);
    rig.noteOn (60);

    EXPECT_FALSE (rig.voice().isVoiceActive());
    EXPECT_EQ (rig.voice().getNoteCounter(), 0);
    EXPECT_EQ (peak (rig.render (64), 0), 0.0f);

    rig.voice().setSnapshot (&rig.snapshot);
    EXPECT_TRUE (rig.voice().hasSnapshotChanged());
    rig.noteOn (60);
    EXPECT_TRUE (rig.voice().isVoiceActive());
}

TEST (SynthVoice, OversamplingChangeRestartsDahdsrButNotMsegAmplitude)
{
    for (const bool msegAmplitude : { false, true })
    {
        SCOPED_TRACE (msegAmplitude ? "MSEG amplitude" : "DAHDSR amplitude");
        VoiceRig rig;

        if (msegAmplitude)
        {
            rig.publishShape (0, { { 0.0, 1.0, 0.0f }, { 1.0, 1.0, 0.0f } }, { SegmentShape::Linear });
            rig.snapshot.envelopes[0].modeSwitch = 1;
        }

        renderSamples (rig, 16);
        rig.noteOn (60);
        renderSamples (rig, 256);
        ASSERT_EQ (rig.voice().isMsegActive (0), msegAmplitude);

        rig.snapshot.oversampling = 1;
        const auto out = rig.render (256);
        EXPECT_EQ (rig.voice().getRenderSampleRate(), 96000.0);
        EXPECT_EQ (rig.voice().getOversamplingIndex(), 1);
        EXPECT_EQ (rig.voice().isVoiceActive(), msegAmplitude);

        if (msegAmplitude)
        {
            EXPECT_GT (peak (out, 0, 128), 0.5f);
        }
    }
}

TEST (SynthVoice, OutputMixPansAndFeedsMonoFromTheLeftChannel)
{
    // Two identical voices; one of them is panned hard left while its note sounds.
    VoiceRig centred, left;

    for (auto* rig : { &centred, &left })
        rig->noteOn (60);

    centred.render (256);
    left.render (256);
    left.snapshot.pan = -1.0f;

    // The pan glides over 30 ms (1440 samples at 48 kHz) from 0 to -1.
    centred.render (1439);
    left.render (1439);
    EXPECT_GT (left.voice().getPanValue(), -1.0f);
    centred.render (1);
    left.render (1);
    EXPECT_EQ (left.voice().getPanValue(), -1.0f);

    const auto reference = centred.render (256);
    const auto panned = left.render (256);
    EXPECT_EQ (peak (panned, 1), 0.0f);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (panned.getSample (0, i), reference.getSample (0, i)) << i;

    // A mono output receives the left channel, unpanned.
    juce::AudioBuffer<float> mono (1, 256);
    left.render (mono);
    const auto referenceAgain = centred.render (256);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (mono.getSample (0, i), referenceAgain.getSample (0, i)) << i;
}

TEST (SynthVoice, TheSoundingNotesLocksReachTheVoice)
{
    using namespace ORVANE::NoteDNA;
    const auto pan = *findTargetByParameterId ("PAN");
    const auto unison = *findTargetByParameterId ("OSC1_UNISON_VOICES");

    RuntimeTable table;
    auto& set = table.notes[60];
    set.lockCount = 2;
    set.locks[0] = { pan, (uint8_t) LockMode::Absolute, { 0.0f } };     // the bottom of -1..1
    set.locks[1] = { unison, (uint8_t) LockMode::Absolute, { 1.0f } };  // the top of 1..16
    set.slotOfTarget[(size_t) toIndex (pan)] = 0;
    set.slotOfTarget[(size_t) toIndex (unison)] = 1;
    set.lockHash = set.computeLockHash();
    table.generation = 3;

    VoiceRig rig;
    rig.voice().setNoteDnaTable (&table);

    rig.noteOn (60);
    renderSamples (rig, 32);
    EXPECT_EQ (rig.voice().getPanTarget(), -1.0f);
    EXPECT_EQ (rig.voice().getUnisonVoices (0), 16);

    rig.noteOff (0, false);
    rig.noteOn (61);
    renderSamples (rig, 32);
    EXPECT_EQ (rig.voice().getPanTarget(), 0.0f);
    EXPECT_EQ (rig.voice().getUnisonVoices (0), 1);
}

TEST (SynthVoice, PitchModulationReachesTheTopOfTheSemitoneRange)
{
    VoiceRig rig;
    rig.snapshot.oscillators[0].semitone = 5.0f;
    rig.snapshot.routes[0].source = 13;        // velocity
    rig.snapshot.routes[0].destination = 2;    // "Osc1 Pitch"
    rig.snapshot.routes[0].depth = 1.0f;
    rig.noteOn (60, 1.0f);
    renderSamples (rig, 16);

    // The plain semitone is added back per sample: the offset lifts 5 to 48.
    EXPECT_FLOAT_EQ (rig.voice().getRamps().getTarget (VoiceRampBank::pitchOffset1), 43.0f);
}

TEST (SynthVoice, RoutesChangedWhileANotePlaysTakeEffectInTheNextBlock)
{
    // The voice keeps its built routes from block to block while they stay as they are; a
    // changed route must still replace them.
    VoiceRig rig;
    rig.snapshot.oscillators[0].semitone = 5.0f;
    rig.noteOn (60, 1.0f);
    renderSamples (rig, 64);
    EXPECT_EQ (rig.voice().getRamps().getTarget (VoiceRampBank::pitchOffset1), 0.0f);

    rig.snapshot.routes[0] = { 13, 2, 0, 0, 1.0f };   // velocity to "Osc1 Pitch"
    renderSamples (rig, 16);
    EXPECT_FLOAT_EQ (rig.voice().getRamps().getTarget (VoiceRampBank::pitchOffset1), 43.0f);

    rig.snapshot.routes[0].destination = 3;           // now "Osc2 Pitch": 0 to the top, 48
    renderSamples (rig, 16);
    EXPECT_EQ (rig.voice().getRamps().getTarget (VoiceRampBank::pitchOffset1), 0.0f);
    EXPECT_FLOAT_EQ (rig.voice().getRamps().getTarget (VoiceRampBank::pitchOffset2), 48.0f);
}

TEST (SynthVoice, SteadyParametersNeverRestartTheirRamps)
{
    VoiceRig rig;
    rig.snapshot.oscillators[0].fine = 12.0f;
    rig.snapshot.pan = 0.25f;
    rig.noteOn (60);
    renderSamples (rig, 4096);

    EXPECT_FALSE (rig.voice().getRamps().isAnyRunning());
    EXPECT_EQ (rig.voice().getRamps().getCurrent (VoiceRampBank::fine1), 12.0f);
    EXPECT_EQ (rig.voice().getRamps().getCurrent (VoiceRampBank::level1), 1.0f);
    EXPECT_EQ (rig.voice().getPanValue(), 0.25f);

    renderSamples (rig, 64);
    EXPECT_FALSE (rig.voice().getRamps().isAnyRunning());
}

TEST (SynthVoice, MsegShapesFollowThePublications)
{
    VoiceRig rig;
    EXPECT_EQ (rig.voice().getMsegEnvelope (1).getNumShapePoints(), 1);

    // Nothing published: the silent default of two points, so the MSEG mode can run.
    renderSamples (rig, 16);
    EXPECT_EQ (rig.voice().getMsegEnvelope (1).getNumShapePoints(), 2);
    EXPECT_EQ (rig.voice().getMsegEnvelope (1).getShape().duration, 0.001);

    rig.publishShape (1, { { 0.0, 0.0, 0.0f }, { 0.5, 1.0, 0.0f }, { 1.0, 0.0, 0.0f } }, { SegmentShape::Step, SegmentShape::Step }, { true, 2 });
    renderSamples (rig, 16);
    EXPECT_EQ (rig.voice().getMsegEnvelope (1).getNumShapePoints(), 3);
    EXPECT_TRUE (rig.voice().getMsegEnvelope (1).getStepGrid().enabled);
    EXPECT_EQ (rig.voice().getMsegEnvelope (1).getStepGrid().steps, 2);

    // The filter envelope switched to MSEG now runs it.
    rig.snapshot.envelopes[1].modeSwitch = 1;
    rig.noteOn (60);
    EXPECT_TRUE (rig.voice().isMsegActive (1));
    EXPECT_FALSE (rig.voice().isMsegActive (0));

    rig.shapes[1].withdraw();
    renderSamples (rig, 16);
    EXPECT_EQ (rig.voice().getMsegEnvelope (1).getShape().duration, 0.001);
}

// A render call reads its envelope inputs in full only at its first sub-block; a modulated
// envelope setting must still follow every later sub-block of the call.
TEST (SynthVoice, EnvelopeModulationFollowsEverySubBlockOfARenderCall)
{
    struct Case
    {
        int destination, envelope;
        float (*read) (const VoiceStageEnvelope::Parameters&);
        float unmodulated, modulated;
    };

    // LFO 1 at depth 0.4: a sustain moves 0.4 of the way to 1, a decay by 0.4 x 2 s.
    const Case cases[] = {
        { 88, 0, [] (const VoiceStageEnvelope::Parameters& p) { return p.sustain; }, 0.5f, 0.7f },   // amp sustain
        { 94, 1, [] (const VoiceStageEnvelope::Parameters& p) { return p.decay; }, 0.2f, 1.0f },     // filter decay
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "destination " << c.destination);
        VoiceRig rig (1, 256);

        for (auto& env : rig.snapshot.envelopes)
        {
            env.sustain = 0.5f;
            env.decay = 0.2f;
        }

        rig.snapshot.routes[0] = { 1, c.destination, 0, 0, 0.4f };
        juce::AudioBuffer<float> lfos (16, 256);
        lfos.clear();
        rig.voice().setModulationSources (&lfos);
        rig.noteOn (60);

        juce::AudioBuffer<float> buffer (2, 256);
        rig.render (buffer);
        EXPECT_NEAR (c.read (rig.voice().getStageEnvelope (c.envelope).getActiveParameters()), c.unmodulated, 1.0e-6f);

        // The LFO rises half-way through the next call, after its first sub-block.
        for (int i = 128; i < 256; ++i)
            lfos.setSample (0, i, 1.0f);

        rig.render (buffer);
        EXPECT_NEAR (c.read (rig.voice().getStageEnvelope (c.envelope).getActiveParameters()), c.modulated, 1.0e-6f);
    }
}

TEST (SynthVoice, EnvelopeTelemetryReadsWithoutAdvancing)
{
    VoiceRig rig;
    rig.snapshot.envelopes[2].attack = 1.0f;
    rig.noteOn (60);
    renderSamples (rig, 4800);

    const auto counter = rig.voice().getStageEnvelope (2).getSampleCounter();
    const auto value = rig.voice().getEnvelopeValue (2);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (rig.voice().getEnvelopeValue (2), value);

    EXPECT_EQ (rig.voice().getStageEnvelope (2).getSampleCounter(), counter);
    EXPECT_NEAR (value, 0.1f, 0.001f);   // a tenth of the way through a 1 s attack
    EXPECT_NEAR (rig.voice().getEnvelopeTimeSeconds (2), 0.1, 1.0e-9);
}

TEST (SynthVoice, SixteenVoicesRenderWithoutAllocating)
{
    VoiceRig rig (16, 256);
    rig.publishShape (2, { { 0.0, 0.0, 0.0f }, { 0.25, 1.0, 0.0f }, { 0.5, 0.2, 0.0f } }, { SegmentShape::Sine, SegmentShape::Chaos });
    rig.snapshot.envelopes[2].modeSwitch = 1;
    rig.snapshot.envelopes[2].msegPlayMode = 1;
    rig.snapshot.oscillators[0].unisonVoices = 16;
    rig.snapshot.routes[0] = { 1, 8, 0, 0, 0.5f };    // LFO 1 to cutoff 1
    rig.snapshot.routes[1] = { 7, 18, 0, 0, 0.3f };   // modulation envelope 1 to pan

    juce::AudioBuffer<float> lfos (16, 256);
    lfos.clear();
    juce::AudioBuffer<float> buffer (2, 256);

    for (auto* voice : rig.voices)
        voice->setModulationSources (&lfos);

    rig.render (buffer);   // first block: shapes built, oversampling chosen

    orvane::test::AudioThreadGuard::Counts total;
    const auto guarded = [&total] (auto&& work)
    {
        orvane::test::AudioThreadGuard guard;
        work();
        guard.disarm();
        const auto counts = guard.getCounts();
        total.allocations += counts.allocations;
        total.frees += counts.frees;
        total.lockWaits += counts.lockWaits;
    };

    guarded ([&]
    {
        for (int v = 0; v < 16; ++v)
            rig.noteOn (48 + v, 0.8f, v);

        for (int block = 0; block < 8; ++block)
            rig.render (buffer, 100);
    });

    // A new shape published between blocks is rebuilt by every voice without allocating.
    rig.publishShape (2, { { 0.0, 1.0, 0.0f }, { 0.1, 0.0, 0.0f }, { 0.2, 0.5, 0.5f }, { 0.4, 0.0, 0.0f } },
                      { SegmentShape::ExpDown, SegmentShape::SampleAndHold, SegmentShape::CustomCurve });

    guarded ([&]
    {
        for (int v = 0; v < 16; v += 2)
            rig.noteOff (v);

        for (int block = 0; block < 8; ++block)
            rig.render (buffer);

        for (int v = 0; v < 16; v += 2)
            rig.noteOn (60 + v, 0.5f, v);

        rig.render (buffer);
    });

    EXPECT_EQ (rig.voice (3).getMsegEnvelope (2).getNumShapePoints(), 4);
    EXPECT_GT (peak (buffer, 0), 0.0f);

    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.frees, 0);
    EXPECT_EQ (total.lockWaits, 0);
}

//==============================================================================
TEST (SynthVoice, AllVoicesPlayOneBuiltCopyOfAPublishedShape)
{
    VoiceRig rig (4, 64);
    const auto playedBy = [&rig] (int v) { return &rig.voice (v).getMsegEnvelope (1).getShape(); };

    for (int round = 0; round < 3; ++round)
    {
        const int points = 3 + round;
        std::vector<ORVANE::Envelopes::ModPoint> shape;

        for (int i = 0; i < points; ++i)
            shape.push_back ({ 0.1 * i, (double) (i % 2), 0.0f });

        rig.publishShape (1, shape, std::vector<SegmentShape> ((size_t) points - 1, SegmentShape::Linear));
        rig.render (64);

        for (int v = 0; v < 4; ++v)
        {
            EXPECT_EQ (playedBy (v), playedBy (0)) << "voice " << v;
            EXPECT_EQ (rig.voice (v).getMsegEnvelope (1).getNumShapePoints(), points);
        }
    }
}

//==============================================================================
/*  Voices playing drawn shapes on the amplitude and a modulation envelope, with new shapes
    published while they play (two of them between one pair of blocks), in uneven calls. The
    digest was taken from the render of the code in which every envelope built its own copy of
    a published shape; building it once for all voices must not move a single bit. Taken again
    when a voice's first note after preparing began to find its parameter ramps and its
    filters at rest at its own settings, as a later note does, instead of fading its levels in
    and gliding its ladder in from 200 Hz over 50 ms (more slowly under the envelope's moving
    cutoff): the renders differ most, by 2.07, 44 ms in, and by less than 0.001 from 73 ms on.
*/
TEST (SynthVoice, DrawnShapesRenderThePinnedBytes)
{
    const auto renderShapes = []
    {
        VoiceRig rig (6, 512);
        auto& s = rig.snapshot;
        s.envelopes[0].modeSwitch = 1;      // amplitude: a one-shot shape
        s.envelopes[0].msegPlayMode = 0;
        s.envelopes[2].modeSwitch = 1;      // modulation 1: a retriggered LFO shape
        s.envelopes[2].msegPlayMode = 1;
        s.routes[0] = { 7, 8, 0, 0, 0.6f };     // modulation envelope 1 to cutoff 1
        s.routes[1] = { 7, 18, 0, 0, 0.4f };    // and to pan

        rig.publishShape (0, { { 0.0, 0.0, 0.0f }, { 0.02, 1.0, 0.3f }, { 0.3, 0.6, -0.4f }, { 2.0, 0.5, 0.0f } },
                          { SegmentShape::ExpUp, SegmentShape::CustomCurve, SegmentShape::Linear });
        rig.publishShape (2, { { 0.0, 0.0, 0.0f }, { 0.25, 1.0, 0.0f }, { 0.5, 0.2, 0.0f } },
                          { SegmentShape::Sine, SegmentShape::Bounce });

        juce::AudioBuffer<float> lfos (16, 512);
        lfos.clear();

        for (auto* voice : rig.voices)
            voice->setModulationSources (&lfos);

        std::vector<float> samples;
        constexpr int sizes[] { 512, 7, 300, 64, 1, 129 };

        for (int block = 0; block < 36; ++block)
        {
            if (block < 6)
                rig.noteOn (45 + 5 * block, 0.4f + 0.1f * (float) block, block);

            if (block == 12)
                rig.publishShape (2, { { 0.0, 1.0, 0.0f }, { 0.1, 0.0, 0.0f }, { 0.2, 0.5, 0.5f }, { 0.4, 0.0, 0.0f } },
                                  { SegmentShape::ExpDown, SegmentShape::Triangle, SegmentShape::CustomCurve });

            if (block == 20)
            {
                rig.publishShape (0, { { 0.0, 0.0, 0.0f }, { 0.5, 1.0, 0.0f } }, { SegmentShape::Linear });
                rig.publishShape (0, { { 0.0, 0.3, 0.0f }, { 0.05, 0.9, 0.2f }, { 0.4, 0.7, 0.0f } },
                                  { SegmentShape::LogUp, SegmentShape::Sine });
            }

            if (block == 28)
                for (int v = 0; v < 6; v += 2)
                    rig.noteOff (v);

            juce::AudioBuffer<float> buffer (2, sizes[block % (int) std::size (sizes)]);
            rig.render (buffer);

            for (int ch = 0; ch < 2; ++ch)
                samples.insert (samples.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + buffer.getNumSamples());
        }

        return samples;
    };

    const auto digestOf = [] (const std::vector<float>& samples)
    {
        return juce::SHA256 (samples.data(), samples.size() * sizeof (float)).toHexString().removeCharacters (" ");
    };

    const auto samples = renderShapes();
    float loudest = 0.0f;

    for (auto x : samples)
        loudest = std::max (loudest, std::abs (x));

    EXPECT_GT (loudest, 0.05f);
    EXPECT_EQ (digestOf (samples), digestOf (renderShapes()));
    EXPECT_EQ (digestOf (samples), juce::String ("549ebf7625af58be33457fd7c36903a82ec61210fb41f3c4f849f6ba8c3243d3"));
}

TEST (SynthVoice, FirstNoteAfterPreparingFindsItsRampsAsALaterOne)
{
    // A voice that has never sounded and one that has sounded and gone idle start the same note
    // with their parameter ramps alike, at rest at the patch's values: the first note neither
    // fades its levels in nor glides its tuning and offsets up from 0.
    VoiceRig rig;
    auto& s = rig.snapshot;
    s.oscillators[0].fine = 7.0f;
    s.oscillators[1].level = 0.5f;
    s.oscillators[1].pulseWidth = 0.3f;
    s.mix = 0.3f;
    s.subLevel = 0.4f;
    s.fmAmount = 0.2f;
    s.pan = -0.3f;

    struct Onset
    {
        std::array<float, VoiceRampBank::numRamps> values {};
        uint32_t running = 0;
        float pan = 0.0f;
    };

    const auto playNote = [&rig]
    {
        rig.noteOn (57);
        renderSamples (rig, 16);

        Onset onset;
        const auto& ramps = rig.voice().getRamps();

        for (int ramp = 0; ramp < VoiceRampBank::numRamps; ++ramp)
            onset.values[(size_t) ramp] = ramps.getCurrent (ramp);

        onset.running = ramps.getRunning();
        onset.pan = rig.voice().getPanValue();

        rig.noteOff();

        for (int b = 0; b < 100 && rig.voice().isVoiceActive(); ++b)
            renderSamples (rig, 512);

        return onset;
    };

    const auto first = playNote();
    ASSERT_FALSE (rig.voice().isVoiceActive());
    const auto later = playNote();

    EXPECT_EQ (first.running, later.running);
    EXPECT_EQ (first.pan, later.pan);

    for (int ramp = 0; ramp < VoiceRampBank::numRamps; ++ramp)
        EXPECT_EQ (first.values[(size_t) ramp], later.values[(size_t) ramp]) << "ramp " << ramp;
}
