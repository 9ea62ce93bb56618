#include "SampleAssetManager.h"

namespace ORVANE::Sampling
{

SampleAssetManager::SampleAssetManager (const juce::File& root)
    : juce::Thread ("ORVANE SampleAssetManager"),
      contentRoot (root)
{
    startThread();
}

SampleAssetManager::~SampleAssetManager()
{
    stopThread (stopTimeoutMs);
}

void SampleAssetManager::run()
{
    while (! threadShouldExit())
        wait (-1);
}

} // namespace ORVANE::Sampling
