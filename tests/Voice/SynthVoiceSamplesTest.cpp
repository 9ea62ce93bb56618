#include "Support/AudioThreadGuard.h"
#include "Voice/SampleTestSupport.h"
#include "VoiceTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using orvane::test::VoiceRig;

namespace
{
/** A stereo sine sample of two seconds at the rig's rate. */
std::shared_ptr<ORVANE::Sampling::SampleAsset> makeSine()
{
    return orvane::test::makeSampleAsset (2, 96000, [] (int c, int i) { return 0.5f * std::sin (0.05f * (float) i + (float) c); },
                                          VoiceRig::sampleRate);
}

/** Oscillator `k` heard alone as a "Sample" engine playing its whole sample, at its recorded
    pitch for note 69; the grain field as asked.
*/
void sampleOscillator (ParameterSnapshot& s, int k, bool grains)
{
    auto& osc = s.oscillators[(size_t) k];
    osc.engineType = 2;
    osc.level = 1.0f;
    osc.sample.mode = 1;
    osc.sample.start = 0.0f;
    osc.sample.end = 1.0f;
    osc.sample.loopEnd = 1.0f;
    osc.sample.rootNote = 69;
    osc.sample.gain = 1.0f;
    osc.grainFieldRequested = grains;
    osc.grainFieldActive = grains;
    osc.grain.position = 0.2f;
    osc.grain.scanRate = 0.5f;
    osc.grain.sizeMs = 60.0f;
    osc.grain.density = 40.0f;
    osc.grain.coherence = 0.5f;
    osc.grain.seed = 0.25f;
    s.mix = k == 0 ? 0.0f : 1.0f;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return std::max (buffer.getMagnitude (0, 0, buffer.getNumSamples()), buffer.getMagnitude (1, 0, buffer.getNumSamples()));
}
} // namespace

// The "Sample" engine plays through the sample source, or through the grain source with the
// grain field on; the note pins the published sample until the voice ends, however often a new
// one is published meanwhile.
TEST (SynthVoiceSamples, SampleEngineSelectsItsSourceAndPinsTheSampleForTheNote)
{
    for (bool grains : { false, true })
    {
        SCOPED_TRACE (grains ? "grain field" : "sample playback");
        VoiceRig rig;
        sampleOscillator (rig.snapshot, 0, grains);
        auto sine = makeSine();
        rig.samples[0].publish (sine);

        rig.noteOn (69);
        EXPECT_TRUE (rig.voice().holdsSample (0));
        EXPECT_FALSE (rig.voice().holdsSample (1));   // oscillator 2 is no sample engine
        EXPECT_GT (peakOf (rig.render (4800)), 0.05f);

        const auto& grainSource = rig.voice().getGrainSource (0);
        EXPECT_EQ (grainSource.getSamplesProcessed() > 0, grains);
        EXPECT_EQ (grainSource.getSpawned() > 0, grains);
        EXPECT_EQ (rig.voice().getSampleSource (0).getPlayer (0).getPosition() > 0.0, ! grains);

        rig.samples[0].publish (makeSine());
        rig.samples[0].reclaim();
        EXPECT_EQ (sine.use_count(), 2);     // still held by the note's pin
        EXPECT_GT (peakOf (rig.render (480)), 0.05f);

        rig.noteOff (0, false);
        EXPECT_FALSE (rig.voice().holdsSample (0));
        rig.samples[0].reclaim();
        EXPECT_EQ (sine.use_count(), 1);
    }
}

TEST (SynthVoiceSamples, SampleEngineWithoutASampleIsSilent)
{
    for (bool grains : { false, true })
    {
        VoiceRig rig;
        sampleOscillator (rig.snapshot, 0, grains);
        rig.noteOn (69);
        EXPECT_FALSE (rig.voice().holdsSample (0));
        EXPECT_EQ (peakOf (rig.render (2048)), 0.0f);
    }
}

// Hard sync from a virtual-analogue oscillator 1 at 440 Hz (a wrap every ~109 samples) keeps
// restarting a sample oscillator 2 playing at one frame per sample, and a grain oscillator 2's
// scan; without sync both run on.
TEST (SynthVoiceSamples, HardSyncRestartsASampleOrGrainOscillator2)
{
    for (int syncMode : { 0, 2 })
        for (bool grains : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "sync " << syncMode << (grains ? " grain" : " sample"));
            VoiceRig rig;
            auto& s = rig.snapshot;
            s.oscillators[0].engineType = 0;
            s.oscillators[0].wave = 0;
            sampleOscillator (s, 1, grains);
            s.syncMode = syncMode;
            rig.samples[1].publish (makeSine());
            rig.noteOn (69);
            rig.render (4800);

            const double wrapFrames = VoiceRig::sampleRate / 440.0 + 2.0;
            const double travelled = grains ? rig.voice().getGrainSource (1).getScanPhase() * VoiceRig::sampleRate / 0.5
                                            : rig.voice().getSampleSource (1).getPlayer (0).getPosition();

            if (syncMode == 0)
                EXPECT_GT (travelled, 4000.0);
            else
                EXPECT_LT (travelled, wrapFrames);
        }
}

TEST (SynthVoiceSamples, NoteOnAndRenderWithSampleEnginesStayOffTheAllocator)
{
    VoiceRig rig;
    sampleOscillator (rig.snapshot, 0, false);
    sampleOscillator (rig.snapshot, 1, true);
    rig.snapshot.mix = 0.5f;
    rig.snapshot.oscillators[0].unisonVoices = 8;
    rig.snapshot.oscillators[1].unisonVoices = 4;
    rig.samples[0].publish (makeSine());
    rig.samples[1].publish (makeSine());
    rig.voice().setGrainTelemetryCapture (1, true);
    juce::AudioBuffer<float> buffer (2, 512);

    orvane::test::AudioThreadGuard guard;
    rig.noteOn (69);
    for (int block = 0; block < 20; ++block)
        rig.voice().renderNextBlock (buffer, 0, 512);
    rig.noteOff (0, false);
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

    GrainDisplaySnapshot snapshot;
    EXPECT_TRUE (rig.voice().readGrainSnapshot (1, snapshot));
    EXPECT_TRUE (snapshot.grainFieldActive);
}
