#pragma once

#include "Voice/SynthSound.h"
#include "Voice/SharedMsegShapes.h"
#include "Voice/SynthVoice.h"

#include <memory>
#include <vector>

namespace orvane::test
{

/** A snapshot in which a note sounds: oscillator 1 at full level, every envelope a plain
    DAHDSR with a 0.5 ms attack, full sustain and a 10 ms release, both filters open.
*/
inline ParameterSnapshot makePlayableSnapshot()
{
    ParameterSnapshot s;

    for (auto& osc : s.oscillators)
    {
        osc.level = 0.0f;
        osc.unisonVoices = 1;
        osc.pulseWidth = 0.5f;
    }

    s.oscillators[0].level = 1.0f;
    s.mix = 0.0f;

    for (auto& env : s.envelopes)
    {
        env.attack = 0.0005f;
        env.decay = 0.1f;
        env.sustain = 1.0f;
        env.release = 0.01f;
        env.msegRateSync = 6;
    }

    s.msegTimeScale = 1.0f;
    s.msegTime.fill (1.0f);
    s.msegReleaseTime.fill (0.1f);

    for (auto& filter : s.filters)
    {
        filter.type = 0;
        filter.cutoff = 20000.0f;
    }

    s.keyTracking = 1.0f;
    s.filterBalance = 0.0f;
    s.deltaRatio = 1.0f;
    s.transport.tempo = 120.0;
    return s;
}

/** A synthesiser that lets a test start and stop voices itself, without the synthesiser's
    lock, as the processor's block does under it.
*/
class TestSynth : public juce::Synthesiser
{
public:
    using juce::Synthesiser::startVoice;
    using juce::Synthesiser::stopVoice;
};

/** Voices wired to a stand-in processor: its snapshot, wheels, filter generation, MSEG shape
    publishers and transport.
*/
struct VoiceRig
{
    static constexpr double sampleRate = 48000.0;

    ParameterSnapshot snapshot = makePlayableSnapshot();
    std::atomic<int32_t> filterGeneration { 1 };
    std::atomic<int32_t> cutoffLaw { 2 };
    std::atomic<float> pitchWheel { 0.5f };
    std::atomic<float> modWheel { 0.0f };
    ORVANE::Envelopes::ShapePublishers shapes;
    std::array<SampleSourceSlot, 2> samples;   // outlive the voices, which may hold pins
    MorphedRowPool rows;                        // shared by the voices, as in the processor
    SharedMsegShapes msegRuntimeShapes;
    TestSynth synth;
    SynthSound* sound = nullptr;
    std::vector<SynthVoice*> voices;
    std::vector<juce::SynthesiserVoice*> synthVoices; // the same voices, as the synth renders them

    explicit VoiceRig (int numVoices = 1, int blockSize = 512, int numChannels = 2)
        : rows (std::max (numVoices, 4))
    {
        VoiceProcessorLink link;
        link.filterParameterGeneration = &filterGeneration;
        link.cutoffEnvLawVersion = &cutoffLaw;
        link.lastPitchWheel = &pitchWheel;
        link.lastModWheel = &modWheel;
        for (size_t e = 0; e < shapes.size(); ++e)
            link.msegShapes[e] = &shapes[e];

        link.transport = &snapshot.transport;
        link.sampleSlots = { &samples[0], &samples[1] };
        link.morphedRows = &rows;
        link.msegRuntimeShapes = &msegRuntimeShapes;

        for (int i = 0; i < numVoices; ++i)
        {
            auto* voice = new SynthVoice();
            voice->attachToLink (link, i);
            voice->prepare (sampleRate, blockSize, numChannels);
            voice->setSnapshot (&snapshot);
            synth.addVoice (voice);
            voices.push_back (voice);
            synthVoices.push_back (voice);
        }

        sound = new SynthSound();
        synth.addSound (sound);
        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    SynthVoice& voice (int index = 0) { return *voices[(size_t) index]; }

    void noteOn (int note, float velocity = 1.0f, int voiceIndex = 0, int channel = 1)
    {
        synth.startVoice (voices[(size_t) voiceIndex], sound, channel, note, velocity);
    }

    void noteOff (int voiceIndex = 0, bool allowTailOff = true)
    {
        synth.stopVoice (voices[(size_t) voiceIndex], 0.0f, allowTailOff);
    }

    /** Renders every voice into the buffer (cleared first) in calls of at most `callSize`. */
    void render (juce::AudioBuffer<float>& buffer, int callSize = 1 << 30)
    {
        buffer.clear();

        for (int start = 0; start < buffer.getNumSamples(); start += callSize)
            SynthVoice::renderVoices (synthVoices.data(), synthVoices.size(), buffer, start,
                                      std::min (callSize, buffer.getNumSamples() - start));
    }

    /** Renders n samples into a scratch stereo buffer and returns it. */
    juce::AudioBuffer<float> render (int numSamples, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        render (buffer);
        return buffer;
    }

    /** Publishes a shape to one envelope (any thread but the audio thread). */
    void publishShape (int envelope, std::vector<ORVANE::Envelopes::ModPoint> points,
                       std::vector<ORVANE::Envelopes::SegmentShape> segments, ORVANE::Envelopes::MsegStepGrid grid = {})
    {
        auto block = std::make_unique<ORVANE::Envelopes::PublishedShape>();
        block->points = std::move (points);
        block->segments = std::move (segments);
        block->stepGrid = grid;
        shapes[(size_t) envelope].publish (std::move (block));
    }
};

} // namespace orvane::test
