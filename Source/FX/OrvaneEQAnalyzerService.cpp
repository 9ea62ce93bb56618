#include "OrvaneEQAnalyzerService.h"

#include <cmath>

namespace ORVANE::DSP
{

OrvaneEQAnalyzerService::OrvaneEQAnalyzerService()
    : juce::Thread ("ORVANE EQ Analyzer")
{
    startThread();
}

OrvaneEQAnalyzerService::~OrvaneEQAnalyzerService()
{
    stopThread (stopTimeoutMs);
}

void OrvaneEQAnalyzerService::prepare (double hostSampleRate)
{
    const bool usable = std::isfinite (hostSampleRate) && hostSampleRate > 1000.0;
    sampleRate.store (usable ? hostSampleRate : fallbackSampleRate);
    generation.fetch_add (1);
    wake();
}

void OrvaneEQAnalyzerService::run()
{
    // stopThread() notifies this wait, so the worker exits at once when asked to.
    while (! threadShouldExit())
        wait (-1);
}

} // namespace ORVANE::DSP
