#pragma once

#include "Processor/Synth.h"

#include <juce_audio_basics/juce_audio_basics.h>

class CopperWrenAudioProcessor;
struct ParameterSnapshot;

/*  One of the 16 voices. The processor creates them, tells each its index and itself, and
    hands them to its synthesiser, which owns them.

    The render chain is not part of this build: a voice accepts notes and renders silence.
*/
class SynthVoice final : public juce::SynthesiserVoice,
                         public GlideOriginTarget
{
public:
    SynthVoice() = default;

    /** Called once by the processor right after construction. */
    void attachToProcessor (CopperWrenAudioProcessor& owner, int index) noexcept;

    CopperWrenAudioProcessor* getProcessor() const noexcept { return processor; }
    int getVoiceIndex() const noexcept { return voiceIndex; }

    /** Stores the sample rate, block size and channel count (each at least 1). */
    void prepare (double sampleRate, int blockSize, int numOutputChannels);

    //==============================================================================
    /** Points the voice at the processor's parameter snapshot. A change of pointer makes the
        voice re-read its cached settings: it raises snapshotChanged and forgets the cache
        generation it last saw. Audio thread (or the message thread before processing starts).
    */
    void setSnapshot (const ParameterSnapshot* newSnapshot) noexcept;
    const ParameterSnapshot* getSnapshot() const noexcept { return snapshot; }
    bool hasSnapshotChanged() const noexcept { return snapshotChanged; }
    int getSeenCacheGeneration() const noexcept { return seenCacheGeneration; }

    //==============================================================================
    /** Written by the synthesiser just before a start and cleared right after. */
    void setGlideOrigin (const GlideOrigin& origin) noexcept override { glideOrigin = origin; }

    /** The glide origin the current note started with. */
    const GlideOrigin& getStartGlideOrigin() const noexcept { return startGlideOrigin; }

    //==============================================================================
    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;

private:
    CopperWrenAudioProcessor* processor = nullptr;
    int voiceIndex = 0;

    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 1;
    int preparedChannels = 1;

    GlideOrigin glideOrigin;
    GlideOrigin startGlideOrigin;

    const ParameterSnapshot* snapshot = nullptr;
    bool snapshotChanged = false;
    int seenCacheGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};
