#include "ForgeGenerationThread.h"

CopperWrenAudioProcessor::ForgeGenerationThread::ForgeGenerationThread (CopperWrenAudioProcessor& owner)
    : juce::Thread ("ORVANE Forge Generator"),
      processor (owner)
{
}

CopperWrenAudioProcessor::ForgeGenerationThread::~ForgeGenerationThread()
{
    stopThread (stopTimeoutMs);
}

void CopperWrenAudioProcessor::ForgeGenerationThread::run()
{
    while (! threadShouldExit())
        wait (-1);
}
