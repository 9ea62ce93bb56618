#pragma once

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

/** Destroys owned as one manually timed iteration of state: the destructor's wall time becomes
    the iteration's time, and worstSeconds keeps the longest seen.
*/
template <typename T>
void timeDestruction (benchmark::State& state, std::unique_ptr<T>& owned, double& worstSeconds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    owned.reset();
    const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    state.SetIterationTime (elapsed);
    worstSeconds = std::max (worstSeconds, elapsed);
}
