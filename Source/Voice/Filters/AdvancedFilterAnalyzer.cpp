#include "AdvancedFilterAnalyzer.h"

namespace ORVANE::Visualization
{

AdvancedFilterAnalyzer::AdvancedFilterAnalyzer()
    : juce::Thread ("ORVANE Filter Core Analyzer")
{
    startThread();
}

AdvancedFilterAnalyzer::~AdvancedFilterAnalyzer()
{
    stopThread (stopTimeoutMs);
}

void AdvancedFilterAnalyzer::pushAudio (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (! inputEnabled.load() || numChannels == 0 || numSamples == 0)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (numChannels > 1 ? 1 : 0);

    const auto scope = ringFifo.write (numSamples);
    const auto written = scope.blockSize1 + scope.blockSize2;

    const auto copy = [this] (int ringStart, const float* l, const float* r, int count)
    {
        std::copy (l, l + count, rings[0].begin() + ringStart);
        std::copy (r, r + count, rings[1].begin() + ringStart);
    };

    copy (scope.startIndex1, left, right, scope.blockSize1);
    copy (scope.startIndex2, left + scope.blockSize1, right + scope.blockSize1, scope.blockSize2);

    if (written < numSamples)
        droppedSamples.fetch_add (numSamples - written);
}

void AdvancedFilterAnalyzer::setInputEnabled (bool enabled)
{
    // Sized before the audio thread can see the input on, and never again.
    if (enabled && rings[0].empty())
        for (auto& ring : rings)
            ring.assign ((size_t) ringSize, 0.0f);

    if (inputEnabled.exchange (enabled) && ! enabled)
        droppedSamples.store (0);
}

void AdvancedFilterAnalyzer::setSampleRate (double hostSampleRate) noexcept
{
    sampleRate.store (hostSampleRate > 1000.0 ? hostSampleRate : fallbackSampleRate);
}

void AdvancedFilterAnalyzer::run()
{
    while (! threadShouldExit())
        wait (-1);
}

} // namespace ORVANE::Visualization
