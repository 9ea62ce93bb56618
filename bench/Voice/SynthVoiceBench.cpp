#include "../../tests/Voice/OscillatorTestSupport.h"
#include "../../tests/Voice/VoiceTestRig.h"
#include "BenchSampleAsset.h"
#include "Voice/Filters/FilterModelFactory.h"

#include <benchmark/benchmark.h>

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

/** Args: voices, engine, unison copies, oscillators sounding (1 or 2), oversampling index
    (0 1x, 1 2x, 2 4x), DNA flux on, wavetable quality (0 "Linear (Fast)", 1 "Cubic (High
    Fidelity)"). With ownPositions every voice holds table positions of its own (velocity moves
    both oscillators' positions) and the notes lie within an octave and a half, so that the
    voices read the most different morphed rows at the same mip levels.
*/
void renderVoicesWith (benchmark::State& state, bool ownPositions)
{
    const auto numVoices = (int) state.range (0);
    const auto engine = (int) state.range (1);
    const auto copies = (int) state.range (2);
    const auto oscillators = (int) state.range (3);
    const bool flux = state.range (5) != 0;

    orvane::test::VoiceRig rig (numVoices, blockSize);
    auto& s = rig.snapshot;

    for (auto& osc : s.oscillators)
    {
        osc.engineType = engine == grains ? sample : engine;
        osc.grainFieldRequested = osc.grainFieldActive = engine == grains;
        osc.sample = { 2, 0.0f, 1.0f, 0.2f, 0.6f, 10.0f, 60, false, 0.0f, 1.0f };   // a loop with a crossfade
        osc.grain = { 0.3f, 0.2f, 200.0f, 60.0f, 0.3f, 2.0f, 0.5f, 0.5f, 0.0f, 0.5f, 3, 1, false };   // 12 grains
        osc.wave = 0;
        osc.unisonVoices = copies;
        osc.unisonDetune = 0.35f;
        osc.unisonSpread = 0.8f;
        osc.unisonBlend = 0.5f;
        osc.unisonPhaseRandom = 1.0f;
        osc.unisonDrift = 0.3f;
        osc.unisonMode = 1;
        osc.wavetablePosition = 0.4f;
        osc.dnaFluxEnabled = flux;
        osc.dnaFluxAmount = 0.5f;
        osc.level = 0.8f;
    }

    s.oscillators[1].semitone = 7.0f;
    s.oscillators[1].level = oscillators > 1 ? 0.8f : 0.0f;
    s.mix = oscillators > 1 ? 0.5f : 0.0f;
    s.wavetableQuality = (int) state.range (6);
    s.oversampling = (int) state.range (4);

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

    WavetableSet shapes;
    shapes.initBasicShapes();
    const auto table = std::make_shared<WavetableSet> (shapes);
    const auto fluxTable = orvane::test::makeSawSet();

    for (auto* voice : rig.voices)
        for (auto& osc : voice->getTableSlots().oscillators)
        {
            osc.wavetable.publish (std::make_unique<PublishedWavetable> (table));
            osc.dnaFlux.publish (std::make_unique<PublishedWavetable> (fluxTable));
        }

    const auto sampleAsset = std::make_shared<ORVANE::Sampling::SampleAsset> (benchSampleAsset());
    rig.samples[0].publish (sampleAsset);
    rig.samples[1].publish (sampleAsset);

    juce::AudioBuffer<float> lfos (16, blockSize);

    for (int ch = 0; ch < lfos.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            lfos.setSample (ch, i, std::sin ((float) i * 0.01f));

    juce::AudioBuffer<float> output (2, blockSize);
    rig.render (output);

    for (int v = 0; v < numVoices; ++v)
    {
        rig.voice (v).setModulationSources (&lfos);
        if (ownPositions)
            rig.noteOn (48 + v, 0.2f + 0.05f * (float) v, v);
        else
            rig.noteOn (36 + 3 * v, 0.8f, v);
    }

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
