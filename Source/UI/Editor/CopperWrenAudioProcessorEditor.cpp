#include "CopperWrenAudioProcessorEditor.h"

#include "Processor/CopperWrenAudioProcessor.h"

CopperWrenAudioProcessorEditor::CopperWrenAudioProcessorEditor (CopperWrenAudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
}

CopperWrenAudioProcessorEditor::~CopperWrenAudioProcessorEditor() = default;
