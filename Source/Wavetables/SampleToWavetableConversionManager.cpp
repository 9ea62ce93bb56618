#include "SampleToWavetableConversionManager.h"

CopperWrenAudioProcessor::SampleToWavetableConversionManager::SampleToWavetableConversionManager (const juce::File& root)
    : juce::Thread ("ORVANE SampleToWavetableConversion"),
      generatedRoot (root)
{
    startThread();
}

CopperWrenAudioProcessor::SampleToWavetableConversionManager::~SampleToWavetableConversionManager()
{
    stopThread (stopTimeoutMs);
}

void CopperWrenAudioProcessor::SampleToWavetableConversionManager::run()
{
    while (! threadShouldExit())
        wait (-1);
}
