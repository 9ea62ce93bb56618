#include "CopperWrenAudioProcessorEditor.h"

#include "Processor/CopperWrenAudioProcessor.h"

CopperWrenAudioProcessorEditor::CopperWrenAudioProcessorEditor (CopperWrenAudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
}

CopperWrenAudioProcessorEditor::~CopperWrenAudioProcessorEditor() = default;

//==============================================================================
juce::AudioProcessorEditor* CopperWrenAudioProcessor::createEditor()
{
    return new CopperWrenAudioProcessorEditor (*this);
}
