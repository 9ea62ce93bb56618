#include "Voice/Filters/AdvancedFilterAnalyzer.h"

#include "../WallTiming.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <memory>

namespace
{
using ORVANE::Visualization::AdvancedFilterAnalyzer;
using ORVANE::Visualization::AnalyzerSpectrum;

juce::AudioBuffer<float> makeNoise (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

    return buffer;
}

/** CPU time a thread has used, in seconds. */
double threadCpuSeconds (const juce::Thread& thread)
{
    clockid_t clock {};
    timespec now {};

    if (pthread_getcpuclockid ((pthread_t) thread.getThreadId(), &clock) != 0 || clock_gettime (clock, &now) != 0)
        return 0.0;

    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}
} // namespace

// The audio thread's share of capture: one 256-sample stereo block copied into the rings. The
// rings are emptied outside the timing before they fill, so every block is copied whole.
static void BM_FilterAnalyzerPushAudio (benchmark::State& state)
{
    AdvancedFilterAnalyzer analyzer (AdvancedFilterAnalyzer::Stepping::byCaller);
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio();
    const auto block = makeNoise (256);
    int pushed = 0;

    for (auto _ : state)
    {
        analyzer.pushAudio (block);

        if (++pushed == AdvancedFilterAnalyzer::ringSize / 256)
        {
            state.PauseTiming();
            analyzer.analysePendingAudio (AdvancedFilterAnalyzer::ringSize / AdvancedFilterAnalyzer::hopSize);
            pushed = 0;
            state.ResumeTiming();
        }
    }

    if (analyzer.getDroppedSampleCount() != 0)
        state.SkipWithError ("blocks did not fit");
}
BENCHMARK (BM_FilterAnalyzerPushAudio)->Unit (benchmark::kNanosecond);

// The analyzer thread's work for one hop of audio: 1024 samples gathered from the rings and one
// 2048-sample frame turned into a spectrum, stepped by the caller; the page drains between hops.
// Arguments: the rate, and 1 for digital silence (which needs no transform).
static void BM_FilterAnalyzerHop (benchmark::State& state)
{
    AdvancedFilterAnalyzer analyzer (AdvancedFilterAnalyzer::Stepping::byCaller);
    analyzer.setSampleRate ((double) state.range (0));
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio();
    auto hop = makeNoise (AdvancedFilterAnalyzer::hopSize);
    AnalyzerSpectrum spectrum;

    if (state.range (1) != 0)
        hop.clear();

    for (int i = 0; i < 2; ++i)
        analyzer.pushAudio (hop);

    analyzer.analysePendingAudio();

    for (auto _ : state)
    {
        state.PauseTiming();
        analyzer.pushAudio (hop);
        analyzer.drainNewestSpectrum (spectrum);
        state.ResumeTiming();

        if (analyzer.analysePendingAudio (1) != 1)
            state.SkipWithError ("no hop was waiting");
    }
}
BENCHMARK (BM_FilterAnalyzerHop)->Args ({ 48000, 0 })->Args ({ 192000, 0 })->Args ({ 48000, 1 })->Unit (benchmark::kMicrosecond);

// The analyzer thread's load while capture is on: one second of audio arrives in 256-sample
// blocks at the pace of the given rate, as from a host, while the page takes spectra every
// 16 ms; "core_percent" is the thread's CPU time over the wall time.
static void BM_FilterAnalyzerThreadLoad (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    constexpr int blockSize = 256;
    const auto block = makeNoise (blockSize);
    double cpu = 0.0, wall = 0.0;

    for (auto _ : state)
    {
        auto analyzer = std::make_unique<AdvancedFilterAnalyzer>();
        analyzer->setSampleRate (rate);
        analyzer->setCaptureEnabled (true);
        AnalyzerSpectrum spectrum;

        const auto cpuStart = threadCpuSeconds (analyzer->getWorkerThread());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        double lastDrain = start;
        int64_t blocks = 0;

        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (now - start >= 1000.0)
                break;

            // A host wakes about every 5 ms and renders the blocks that are due.
            for (; (double) (blocks * blockSize) / rate * 1000.0 <= now - start; ++blocks)
                analyzer->pushAudio (block);

            if (now - lastDrain >= 16.0)
            {
                analyzer->drainNewestSpectrum (spectrum);
                lastDrain = now;
            }

            juce::Thread::sleep (5);
        }

        cpu += threadCpuSeconds (analyzer->getWorkerThread()) - cpuStart;
        wall += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        if (analyzer->getDroppedSampleCount() != 0)
            state.SkipWithError ("the analyzer fell behind");
    }

    state.counters["core_percent"] = 100.0 * cpu / wall;
}
BENCHMARK (BM_FilterAnalyzerThreadLoad)->Arg (48000)->Arg (192000)->Iterations (3)->Unit (benchmark::kMillisecond);

// Destroying the analyzer while its thread works through full rings (four hops a pass): the
// wall time of the destructor, and the worst of the runs.
static void BM_FilterAnalyzerDestroyWhileAnalysing (benchmark::State& state)
{
    const auto block = makeNoise (4096);
    double worst = 0.0;

    for (auto _ : state)
    {
        auto analyzer = std::make_unique<AdvancedFilterAnalyzer>();
        analyzer->setSampleRate (192000.0);
        analyzer->setCaptureEnabled (true);
        juce::Thread::sleep (2);

        for (int i = 0; i < AdvancedFilterAnalyzer::ringSize / 4096; ++i)
            analyzer->pushAudio (block);

        juce::Thread::sleep (1);
        timeDestruction (state, analyzer, worst);
    }

    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK (BM_FilterAnalyzerDestroyWhileAnalysing)->UseManualTime()->Iterations (50)->Unit (benchmark::kMillisecond);
