#include "Generators/FactoryWavetables.h"

#include <benchmark/benchmark.h>

using namespace ORVANE::Generators;

// What the first plug-in instance of a process pays: every table rendered, on one thread
// and on as many as the build takes (argument 0).
static void BM_BuildAllFactoryTablesCold (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto bank = buildFactoryWavetables ((int) state.range (0));
        benchmark::DoNotOptimize (bank.data());
    }

    state.SetItemsProcessed (state.iterations() * numFactoryWavetables);
}
BENCHMARK (BM_BuildAllFactoryTablesCold)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_FactoryTablesCachedLookup (benchmark::State& state)
{
    getFactoryWavetables();

    for (auto _ : state)
        benchmark::DoNotOptimize (getFactoryWavetables().data());
}
BENCHMARK (BM_FactoryTablesCachedLookup);

// What every later instance pays: the shared bank, copied out as a registration would.
static void BM_FactoryTablesFromCache (benchmark::State& state)
{
    getFactoryWavetables();

    for (auto _ : state)
    {
        std::vector<std::vector<float>> copies;
        copies.reserve ((size_t) numFactoryWavetables);

        for (const auto& table : getFactoryWavetables())
            copies.push_back (table.samples);

        benchmark::DoNotOptimize (copies.data());
    }

    state.SetItemsProcessed (state.iterations() * numFactoryWavetables);
}
BENCHMARK (BM_FactoryTablesFromCache)->Unit (benchmark::kMillisecond);

static void BM_BuildOneFactoryTable (benchmark::State& state)
{
    const auto& descriptor = getFactoryWavetableDescriptors()[(size_t) state.range (0)];
    state.SetLabel (descriptor.name);
    std::vector<float> samples;

    for (auto _ : state)
    {
        samples.clear();
        descriptor.create (samples);
        benchmark::DoNotOptimize (samples.data());
    }

    state.SetItemsProcessed (state.iterations() * factoryFrameCount);
}
BENCHMARK (BM_BuildOneFactoryTable)->DenseRange (0, numFactoryWavetables - 1)->Unit (benchmark::kMillisecond);
