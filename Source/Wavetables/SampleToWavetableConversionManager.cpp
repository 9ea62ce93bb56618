#include "SampleToWavetableConversionManager.h"

SampleToWavetableConversionManager::SampleToWavetableConversionManager (const juce::File& root)
    : juce::Thread ("ORVANE SampleToWavetableConversion"),
      generatedRoot (root)
{
    startThread();
}

SampleToWavetableConversionManager::~SampleToWavetableConversionManager()
{
    stopThread (stopTimeoutMs);
}

void SampleToWavetableConversionManager::run()
{
    while (! threadShouldExit())
        wait (-1);
}
