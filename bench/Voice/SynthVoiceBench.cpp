#include "../../tests/Voice/OscillatorTestSupport.h"
#include "../../tests/Voice/VoiceTestRig.h"
#include "BenchSampleAsset.h"
#include "Voice/Filters/FilterModelFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

/*  Whole voices holding notes at 48 kHz in 256-sample blocks: sources, envelopes, per-voice
    modulation (an LFO on the cutoff), oversampling and both filter slots ("LP24 Ladder" into
    "Varislope LPF").

    Items are voice-samples at the output rate, so 1e9 / items_per_second is the cost in ns of
    one voice for one output sample; realtime_factor is how many seconds of audio one second
    of this core renders.
*/
namespace
{
constexpr int blockSize = 256;

enum Engine { virtualAnalog = 0, wavetable = 1, sample = 2, grains = 3 };   // grains: "Sample" with the grain field

struct PatchArgs
{
    int numVoices, engine, copies, oscillators, oversampling;
    bool flux;
    int quality;

    static PatchArgs of (const benchmark::State& state)
    {
        return { (int) state.range (0), (int) state.range (1), (int) state.range (2), (int) state.range (3),
                 (int) state.range (4), state.range (5) != 0, (int) state.range (6) };
    }
};

/** Everything the voices of the rig play but the notes. With ownPositions every voice holds
    table positions of its own (velocity moves both oscillators' positions). */
struct BenchPatch
{
    WavetableSet shapes;
    std::shared_ptr<WavetableSet> table;
    std::shared_ptr<WavetableSet> fluxTable;
    std::shared_ptr<ORVANE::Sampling::SampleAsset> sampleAsset;
    juce::AudioBuffer<float> lfos { 16, blockSize };

    BenchPatch (orvane::test::VoiceRig& rig, const PatchArgs& args, bool ownPositions)
    {
        const auto engine = args.engine;
        auto& s = rig.snapshot;

        for (auto& osc : s.oscillators)
        {
            osc.engineType = engine == grains ? sample : engine;
            osc.grainFieldRequested = osc.grainFieldActive = engine == grains;
            osc.sample = { 2, 0.0f, 1.0f, 0.2f, 0.6f, 10.0f, 60, false, 0.0f, 1.0f };   // a loop with a crossfade
            osc.grain = { 0.3f, 0.2f, 200.0f, 60.0f, 0.3f, 2.0f, 0.5f, 0.5f, 0.0f, 0.5f, 3, 1, false };   // 12 grains
            osc.wave = 0;
            osc.unisonVoices = args.copies;
            osc.unisonDetune = 0.35f;
            osc.unisonSpread = 0.8f;
            osc.unisonBlend = 0.5f;
            osc.unisonPhaseRandom = 1.0f;
            osc.unisonDrift = 0.3f;
            osc.unisonMode = 1;
            osc.wavetablePosition = 0.4f;
            osc.dnaFluxEnabled = args.flux;
            osc.dnaFluxAmount = 0.5f;
            osc.level = 0.8f;
        }

        s.oscillators[1].semitone = 7.0f;
        s.oscillators[1].level = args.oscillators > 1 ? 0.8f : 0.0f;
        s.mix = args.oscillators > 1 ? 0.5f : 0.0f;
        s.wavetableQuality = args.quality;
        s.oversampling = args.oversampling;

        for (auto& env : s.envelopes)
        {
            env.attack = 0.005f;
            env.decay = 0.2f;
            env.sustain = 0.7f;
            env.release = 0.3f;
        }

        s.filters[0] = { (int) ORVANEFilters::FilterType::lp24Ladder, 2000.0f, 0.3f, 0.0f, 0.2f, 0 };
        s.filters[1] = { (int) ORVANEFilters::FilterType::varislopeLpf, 5000.0f, 0.1f, 0.0f, 0.0f, 0 };
        s.filterBalance = 0.5f;
        s.routes[0] = { 1, 8, 0, 0, 0.3f };     // an LFO on the cutoff

        if (ownPositions)
        {
            s.routes[1] = { 13, 33, 0, 0, 0.5f };   // velocity to both table positions
            s.routes[2] = { 13, 34, 0, 0, -0.4f };
        }

        shapes.initBasicShapes();
        table = std::make_shared<WavetableSet> (shapes);
        fluxTable = orvane::test::makeSawSet();

        for (auto* voice : rig.voices)
            for (auto& osc : voice->getTableSlots().oscillators)
            {
                osc.wavetable.publish (std::make_unique<PublishedWavetable> (table));
                osc.dnaFlux.publish (std::make_unique<PublishedWavetable> (fluxTable));
            }

        sampleAsset = std::make_shared<ORVANE::Sampling::SampleAsset> (benchSampleAsset());
        rig.samples[0].publish (sampleAsset);
        rig.samples[1].publish (sampleAsset);

        for (int ch = 0; ch < lfos.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                lfos.setSample (ch, i, std::sin ((float) i * 0.01f));

        for (auto* voice : rig.voices)
            voice->setModulationSources (&lfos);
    }
};

/** Starts every voice of the rig; with ownPositions the notes lie within an octave and a half,
    so that the voices read the most different morphed rows at the same mip levels. */
void startChord (orvane::test::VoiceRig& rig, int numVoices, bool ownPositions)
{
    for (int v = 0; v < numVoices; ++v)
    {
        if (ownPositions)
            rig.noteOn (48 + v, 0.2f + 0.05f * (float) v, v);
        else
            rig.noteOn (36 + 3 * v, 0.8f, v);
    }
}

/** Args: voices, engine, unison copies, oscillators sounding (1 or 2), oversampling index
    (0 1x, 1 2x, 2 4x), DNA flux on, wavetable quality (0 "Linear (Fast)", 1 "Cubic (High
    Fidelity)").
*/
void renderVoicesWith (benchmark::State& state, bool ownPositions)
{
    const auto args = PatchArgs::of (state);
    const auto numVoices = args.numVoices;
    orvane::test::VoiceRig rig (numVoices, blockSize);
    BenchPatch patch (rig, args, ownPositions);

    juce::AudioBuffer<float> output (2, blockSize);
    rig.render (output);
    startChord (rig, numVoices, ownPositions);

    for (int block = 0; block < 8; ++block)
        rig.render (output);

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        rig.render (output);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize * numVoices);
    state.counters["realtime_factor"] = benchmark::Counter ((double) blockSize / orvane::test::VoiceRig::sampleRate * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}

/** The worst block: every voice starting its note in one 256-sample block, timed block by block
    over many onsets. With fresh, each onset is the first block of a rig built for it (nothing
    of it cached, as the first chord a process plays); otherwise the rig plays chord after
    chord, each cut off and followed by silent blocks. Reports the median, the 99th percentile
    and the longest onset in ms of wall time, the median and longest of the thread's own time,
    and the longest as a share of the block's 5.33 ms at 48 kHz; firstInProcess_ms is the first
    onset this process rendered (run the benchmark alone for it), firstInProcessCpu_ms its
    thread's own time.
*/
void chordOnset (benchmark::State& state)
{
    auto args = PatchArgs::of (state);
    const bool fresh = state.range (7) != 0;
    const int onsets = fresh ? 40 : 300;
    static double firstInProcess = -1.0, firstInProcessCpu = -1.0;

    std::vector<double> times, cpuTimes;
    times.reserve ((size_t) onsets);
    cpuTimes.reserve ((size_t) onsets);
    juce::AudioBuffer<float> output (2, blockSize);
    juce::ScopedNoDenormals noDenormals;

    // The thread's own time too: on a loaded machine the wall time of a block also holds the
    // time other processes took the core.
    const auto threadSeconds = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    };

    const auto timeOnset = [&] (orvane::test::VoiceRig& rig)
    {
        startChord (rig, args.numVoices, false);
        const auto cpuStart = threadSeconds();
        const auto start = juce::Time::getHighResolutionTicks();
        rig.render (output);
        const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        cpuTimes.push_back ((threadSeconds() - cpuStart) * 1000.0);
        benchmark::DoNotOptimize (output.getReadPointer (0));
        times.push_back (seconds * 1000.0);

        if (firstInProcess < 0.0)
        {
            firstInProcess = seconds * 1000.0;
            firstInProcessCpu = cpuTimes.back();
        }
    };

    for (auto _ : state)
    {
        times.clear();
        cpuTimes.clear();

        if (fresh)
        {
            for (int k = 0; k < onsets; ++k)
            {
                auto rig = std::make_unique<orvane::test::VoiceRig> (args.numVoices, blockSize);
                BenchPatch patch (*rig, args, false);
                rig->render (output);
                timeOnset (*rig);
            }
        }
        else
        {
            orvane::test::VoiceRig rig (args.numVoices, blockSize);
            BenchPatch patch (rig, args, false);

            for (int k = -3; k < onsets; ++k)   // three chords to warm up
            {
                timeOnset (rig);

                for (int block = 0; block < 3; ++block)
                    rig.render (output);

                for (int v = 0; v < args.numVoices; ++v)
                    rig.noteOff (v, false);

                rig.render (output);

                if (k < 0)
                {
                    times.pop_back();
                    cpuTimes.pop_back();
                }
            }
        }

        std::sort (times.begin(), times.end());
        std::sort (cpuTimes.begin(), cpuTimes.end());
        const auto at = [] (const std::vector<double>& sorted, double share)
        { return sorted[(size_t) (share * (double) (sorted.size() - 1))]; };
        state.counters["median_ms"] = at (times, 0.5);
        state.counters["p99_ms"] = at (times, 0.99);
        state.counters["max_ms"] = times.back();
        state.counters["cpu_median_ms"] = at (cpuTimes, 0.5);
        state.counters["cpu_max_ms"] = cpuTimes.back();
        state.counters["max_budget_share"] = times.back() / (1000.0 * blockSize / orvane::test::VoiceRig::sampleRate);
        state.counters["firstInProcess_ms"] = firstInProcess;
        state.counters["firstInProcessCpu_ms"] = firstInProcessCpu;
    }
}

void renderVoices (benchmark::State& state) { renderVoicesWith (state, false); }
void renderVoicesOwnPositions (benchmark::State& state) { renderVoicesWith (state, true); }
} // namespace

BENCHMARK (renderVoices)
    ->ArgNames ({ "voices", "engine", "copies", "oscs", "os", "flux", "quality" })
    ->Args ({ 1, virtualAnalog, 1, 1, 0, 0, 1 })      // VA saw, one copy, LP24, 1x
    ->Args ({ 16, virtualAnalog, 1, 1, 0, 0, 1 })
    ->Args ({ 16, virtualAnalog, 1, 1, 1, 0, 1 })
    ->Args ({ 16, virtualAnalog, 1, 1, 2, 0, 1 })
    ->Args ({ 1, virtualAnalog, 16, 1, 0, 0, 1 })     // VA unison 16
    ->Args ({ 1, virtualAnalog, 16, 1, 1, 0, 1 })
    ->Args ({ 1, virtualAnalog, 16, 1, 2, 0, 1 })
    ->Args ({ 1, wavetable, 16, 1, 0, 0, 1 })         // wavetable, "Cubic (High Fidelity)", unison 16
    ->Args ({ 1, wavetable, 16, 1, 1, 0, 1 })
    ->Args ({ 1, wavetable, 16, 1, 2, 0, 1 })
    ->Args ({ 1, wavetable, 16, 2, 1, 0, 1 })         // one voice of the speed target
    ->Args ({ 16, wavetable, 16, 2, 0, 0, 1 })        // the speed target at 1x
    ->Args ({ 16, wavetable, 16, 2, 1, 0, 0 })        // the speed target: 16 voices, two tables at unison 16, 2x,
    ->Args ({ 16, wavetable, 16, 2, 1, 0, 1 })        // with each wavetable quality
    ->Args ({ 16, wavetable, 16, 2, 2, 1, 1 })        // the worst case: the same with DNA flux at 4x
    ->Args ({ 1, sample, 16, 1, 0, 0, 1 })            // sample playback, unison 16
    ->Args ({ 16, sample, 1, 2, 0, 0, 1 })
    ->Args ({ 16, grains, 1, 2, 0, 0, 1 })            // two grain fields of 12 grains per voice
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (renderVoicesOwnPositions)
    ->ArgNames ({ "voices", "engine", "copies", "oscs", "os", "flux", "quality" })
    ->Args ({ 16, wavetable, 16, 2, 1, 0, 1 })
    ->Args ({ 16, wavetable, 16, 2, 2, 1, 1 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (chordOnset)
    ->ArgNames ({ "voices", "engine", "copies", "oscs", "os", "flux", "quality", "fresh" })
    ->Args ({ 16, wavetable, 16, 2, 1, 0, 1, 0 })     // the heavy patch's chord, after warm-up
    ->Args ({ 16, wavetable, 16, 2, 1, 0, 1, 1 })     // and as the first chord of a rig
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
