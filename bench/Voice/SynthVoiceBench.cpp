#include "../../tests/Voice/VoiceTestRig.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 256;

/** Nanoseconds per voice per output sample (the items are voice-samples) for voices holding
    notes with per-voice modulation (an LFO on cutoff, an envelope on pan) and both filter
    slots running. The oscillators are the plain sine sources here.
*/
void renderVoices (benchmark::State& state)
{
    const auto numVoices = (int) state.range (0);
    orvane::test::VoiceRig rig (numVoices, blockSize);
    auto& s = rig.snapshot;

    for (auto& env : s.envelopes)
    {
        env.attack = 0.005f;
        env.decay = 0.2f;
        env.sustain = 0.7f;
        env.release = 0.3f;
    }

    s.filters[0] = { 0, 2000.0f, 0.3f, 0.0f, 0.2f, 0 };
    s.filters[1] = { 1, 5000.0f, 0.1f, 0.0f, 0.0f, 0 };
    s.filterBalance = 0.5f;
    s.oversampling = (int) state.range (1);
    s.routes[0] = { 1, 8, 0, 0, 0.3f };
    s.routes[1] = { 7, 18, 0, 0, 0.2f };

    juce::AudioBuffer<float> lfos (16, blockSize);

    for (int ch = 0; ch < lfos.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            lfos.setSample (ch, i, std::sin ((float) i * 0.01f));

    juce::AudioBuffer<float> output (2, blockSize);
    rig.render (output);

    for (int v = 0; v < numVoices; ++v)
    {
        rig.voice (v).setModulationSources (&lfos);
        rig.noteOn (40 + 3 * v, 0.8f, v);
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
} // namespace

// Arguments: voices, oversampling (0 1x, 1 2x, 2 4x).
BENCHMARK (renderVoices)->Args ({ 1, 0 })->Args ({ 16, 0 })->Args ({ 16, 1 })->Args ({ 16, 2 })->Unit (benchmark::kMicrosecond);
