#include "SynthVoice.h"

#include "SynthSound.h"

void SynthVoice::attachToProcessor (CopperWrenAudioProcessor& owner, int index) noexcept
{
    processor = &owner;
    voiceIndex = index;
}

void SynthVoice::prepare (double sampleRate, int blockSize, int numOutputChannels)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = juce::jmax (1, blockSize);
    preparedChannels = juce::jmax (1, numOutputChannels);
}

void SynthVoice::setSnapshot (const ParameterSnapshot* newSnapshot) noexcept
{
    if (newSnapshot == snapshot)
        return;

    snapshot = newSnapshot;
    snapshotChanged = true;
    seenCacheGeneration = 0;
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::startNote (int, float, juce::SynthesiserSound*, int)
{
    startGlideOrigin = glideOrigin;
}

void SynthVoice::stopNote (float, bool)
{
    clearCurrentNote();
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>&, int, int)
{
}
