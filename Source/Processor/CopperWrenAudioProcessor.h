#pragma once

#include "Parameters/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

/*  The processor core.

    CopperWrenAudioProcessor is the object the standalone wrapper or a VST3 host creates.
    It owns the parameter state (state type "PARAMS_V2") built from the parameter model.
*/
class CopperWrenAudioProcessor final : public juce::AudioProcessor
{
public:
    static constexpr int kMaxWavetableSlots = orvane::params::maxWavetableSlots;

    CopperWrenAudioProcessor();
    ~CopperWrenAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "ORVANE"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }

private:
    juce::AudioProcessorValueTreeState parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperWrenAudioProcessor)
};
