#include "CopperWrenAudioProcessor.h"

CopperWrenAudioProcessor::CopperWrenAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS_V2", orvane::params::createLayout())
{
}

CopperWrenAudioProcessor::~CopperWrenAudioProcessor() = default;

void CopperWrenAudioProcessor::prepareToPlay (double, int)
{
}

void CopperWrenAudioProcessor::releaseResources()
{
}

bool CopperWrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainInputChannelSet().isDisabled();
}

void CopperWrenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

juce::AudioProcessorEditor* CopperWrenAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void CopperWrenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void CopperWrenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CopperWrenAudioProcessor();
}
