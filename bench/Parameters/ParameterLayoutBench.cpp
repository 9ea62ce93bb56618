#include "Parameters/ParameterLayout.h"

#include <benchmark/benchmark.h>

// Every plug-in instance (and every host scan) builds the whole layout once.
static void BM_CreateParameterList (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto list = orvane::params::createParameterList();
        benchmark::DoNotOptimize (list.data());
    }

    state.SetItemsProcessed (state.iterations() * orvane::params::totalParameterCount);
}
BENCHMARK (BM_CreateParameterList)->Unit (benchmark::kMillisecond);
