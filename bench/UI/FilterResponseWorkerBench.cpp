#include "UI/Filter/FilterResponseWorker.h"

#include "Voice/Filters/FilterModelFactory.h"

#include "../WallTiming.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** Both slots of one type in series at an even balance, with resonance, drive and character. */
ResponseRequest makeRequest (int type, double rate)
{
    ResponseRequest request;
    request.sampleRate = rate;
    request.typeA = request.typeB = type;
    request.cutoffA = 1200.0f;
    request.cutoffB = 3000.0f;
    request.resonanceA = request.resonanceB = 0.5f;
    request.driveA = request.driveB = 0.5f;
    request.characterA = request.characterB = 1;
    request.balance = 0.5f;
    return request;
}
} // namespace

// One response of the worker: slot A, slot B and their combination, 3 x 256 points, for a type
// (both slots) at a rate. The cutoff moves every time, as it does under a dragged knob.
static void BM_FilterResponse (benchmark::State& state)
{
    ORVANEFilters::FilterSlotPair pair;
    auto request = makeRequest ((int) state.range (0), (double) state.range (1));
    ResponseResult result;
    FilterResponseWorker::renderResponse (pair, request, result); // prepares the pair for the rate
    int turn = 0;

    for (auto _ : state)
    {
        request.cutoffA = (++turn & 1) != 0 ? 1200.0f : 1250.0f;
        FilterResponseWorker::renderResponse (pair, request, result);
        benchmark::DoNotOptimize (result.combinedCurveDb.data());
    }
}
BENCHMARK (BM_FilterResponse)
    ->ArgNames ({ "type", "rate" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, ORVANEFilters::numFilterTypes - 1, 1), { 44100, 96000, 192000 } })
    ->Unit (benchmark::kMillisecond);

// Destroying a worker while it renders the slowest request it can get (two vowel slots at
// 192 kHz): the wall time of the destructor, and the worst of the runs.
static void BM_FilterResponseWorkerDestroyWhileRendering (benchmark::State& state)
{
    auto request = makeRequest (0, 192000.0);
    request.typeA = request.typeB = (int) ORVANEFilters::FilterType::vowel;
    double worst = 0.0;

    for (auto _ : state)
    {
        auto worker = std::make_unique<FilterResponseWorker>();
        worker->postRequest (request);
        juce::Thread::sleep (1);
        request.cutoffA += 1.0f;
        worker->postRequest (request);
        juce::Thread::yield();

        timeDestruction (state, worker, worst);
    }

    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK (BM_FilterResponseWorkerDestroyWhileRendering)->UseManualTime()->Iterations (50)->Unit (benchmark::kMillisecond);
