#include "../../tests/Processor/HeaviestPatch.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

/*  The onset of a chord in a fresh processor, block by block: the heaviest patch (both
    oscillators on wavetables at 16 unison copies, both filter slots in series, 2x oversampling,
    48 kHz) takes a 16-note chord, first right after preparing, then again after the first has
    released. What counts is the worst block of each chord's first quarter second against the
    block's own budget (its length in real time): a block over budget is a dropout. Each
    iteration builds several processors in turn, each kept until the last has played so that
    every one starts on memory fresh from the system; the process's first one also pays what the
    process builds once. The counters give the worst and the median over the processors, in wall
    time and in the thread's own CPU time, and the first chord's minor page faults. On a busy
    machine run it under a real-time policy (chrt -f 10 ...), as a host runs its audio thread,
    or the wall times measure the other work that takes the core away.
*/
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numProcessors = 6;
constexpr int numLaterChords = 3;

double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** The thread's own CPU time: what a block cost apart from the time the machine's other work
    took the core away.
*/
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

long minorFaultsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

struct ChordFigures
{
    double worstMs = 0.0;
    double worstCpuMs = 0.0;
    long minorFaults = 0;
};

/** Plays a 16-note chord from the next block on and returns the worst block of its first
    quarter second; then releases it and renders on until it has faded.
*/
ChordFigures playChord (CopperWrenAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int lowestNote)
{
    const int blockSize = buffer.getNumSamples();
    const int onsetBlocks = (int) (0.25 * sampleRate) / blockSize;
    const int tailBlocks = (int) (3.0 * sampleRate) / blockSize;
    auto midi = orvane::test::sixteenNoteChord (lowestNote);
    ChordFigures figures;
    const auto faultsBefore = minorFaultsOfThisThread();

    for (int b = 0; b < onsetBlocks; ++b)
    {
        buffer.clear();
        const auto start = nowMs();
        const auto startCpu = threadCpuMs();
        processor.processBlock (buffer, midi);
        figures.worstCpuMs = std::max (figures.worstCpuMs, threadCpuMs() - startCpu);
        figures.worstMs = std::max (figures.worstMs, nowMs() - start);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        midi.clear();
    }

    figures.minorFaults = minorFaultsOfThisThread() - faultsBefore;

    midi = orvane::test::sixteenNoteChord (lowestNote, false);

    for (int b = 0; b < tailBlocks; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    return figures;
}
} // namespace

static void BM_FirstChordOfTheHeaviestPatch (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int blockSize = (int) state.range (0);
    const double budgetMs = 1000.0 * blockSize / sampleRate;

    for (auto _ : state)
    {
        std::vector<double> firstWorst, laterWorst, firstCpu, laterCpu;
        long firstFaults = 0;

        // Every processor stays until the last has played, so that each gets memory fresh from
        // the system, as the first one of a process does, rather than what the one before freed.
        std::vector<std::unique_ptr<CopperWrenAudioProcessor>> processors;

        for (int p = 0; p < numProcessors; ++p)
        {
            auto& processor = processors.emplace_back (std::make_unique<CopperWrenAudioProcessor>());
            orvane::test::setHeaviestPatch (*processor);

            processor->prepareToPlay (sampleRate, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer none;

            for (int b = 0; b < 16; ++b)
                processor->processBlock (buffer, none);

            const auto first = playChord (*processor, buffer, 40);
            firstWorst.push_back (first.worstMs);
            firstCpu.push_back (first.worstCpuMs);
            firstFaults = std::max (firstFaults, first.minorFaults);

            double later = 0.0, laterCpuMs = 0.0;

            for (int c = 0; c < numLaterChords; ++c)
            {
                const auto figures = playChord (*processor, buffer, 41 + c);
                later = std::max (later, figures.worstMs);
                laterCpuMs = std::max (laterCpuMs, figures.worstCpuMs);
            }

            laterWorst.push_back (later);
            laterCpu.push_back (laterCpuMs);
        }

        const auto worstOf = [] (const std::vector<double>& v) { return *std::max_element (v.begin(), v.end()); };
        const auto medianOf = [] (std::vector<double> v)
        {
            std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
            return v[v.size() / 2];
        };

        state.counters["budgetMs"] = budgetMs;
        state.counters["firstChordWorstMs"] = worstOf (firstWorst);
        state.counters["firstChordMedianMs"] = medianOf (firstWorst);
        state.counters["firstProcessorFirstChordMs"] = firstWorst.front();
        state.counters["laterChordWorstMs"] = worstOf (laterWorst);
        state.counters["laterChordMedianMs"] = medianOf (laterWorst);
        state.counters["firstChordWorstCpuMs"] = worstOf (firstCpu);
        state.counters["laterChordWorstCpuMs"] = worstOf (laterCpu);
        state.counters["firstChordMinorFaults"] = (double) firstFaults;
    }
}
BENCHMARK (BM_FirstChordOfTheHeaviestPatch)->ArgName ("block")->Arg (64)->Arg (256)->Iterations (1)->Unit (benchmark::kMillisecond);

// The block a 16-note chord of the heaviest patch starts in, again and again in one prepared
// processor (each chord cut off before the next): what a later chord's onset costs, for
// profiling the set-up of its voices.
static void BM_ChordOnsetBlockOfTheHeaviestPatch (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int blockSize = (int) state.range (0);

    CopperWrenAudioProcessor processor;
    orvane::test::setHeaviestPatch (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer none;
    int chord = 0;

    for (int b = 0; b < 16; ++b)
        processor.processBlock (buffer, none);

    for (auto _ : state)
    {
        auto midi = orvane::test::sixteenNoteChord (40 + (chord++ % 3));
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        state.PauseTiming();
        processor.getVoices().getSynth().allNotesOff (0, false);
        processor.processBlock (buffer, none);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ChordOnsetBlockOfTheHeaviestPatch)->ArgName ("block")->Arg (64)->Arg (256)->Unit (benchmark::kMicrosecond);
