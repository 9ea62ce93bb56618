#include "PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterState)
    : parameters (parameterState)
{
    index.startFullScan();
}

PresetManager::~PresetManager()
{
    index.stopScan();
}
