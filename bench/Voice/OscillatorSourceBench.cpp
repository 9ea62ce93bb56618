#include "Voice/DeltaModulator.h"
#include "Voice/TableOscillatorSource.h"
#include "Voice/UnisonVaOscillator.h"
#include "Wavetables/WavetableSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

/*  The oscillator stacks alone, one 256-sample block per iteration at a render rate of
    48, 96 or 192 kHz (the voice's rate at 1x, 2x and 4x oversampling). Items are rendered
    samples, so the per-item time is the cost of one stack sample.
*/
namespace
{
constexpr int blockSize = 256;

struct BlockData
{
    BlockData()
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = (float) i / blockSize;
            frequency[(size_t) i] = 220.0f * (1.0f + 0.01f * x);
            position[(size_t) i] = 0.37f;
            offset[(size_t) i] = 0.05f * std::sin (6.0f * x);
            warp[(size_t) i] = 0.4f;
            flux[(size_t) i] = 0.5f;
            pulseWidth[(size_t) i] = 0.5f;
        }
    }

    std::vector<float> frequency = std::vector<float> (blockSize), position = std::vector<float> (blockSize),
                       offset = std::vector<float> (blockSize), warp = std::vector<float> (blockSize),
                       flux = std::vector<float> (blockSize), pulseWidth = std::vector<float> (blockSize),
                       left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    std::vector<uint8_t> wrapped = std::vector<uint8_t> (blockSize);
};

UnisonSettings unison (int voices) { return { voices, 0.4f, 0.8f, 0.5f, 1.0f, 0.0f, 1 }; }

/** Args: copies, render rate in Hz. */
void vaSaw (benchmark::State& state)
{
    BlockData d;
    UnisonVaOscillator osc;
    osc.setSettings (unison ((int) state.range (0)));
    osc.reseed (1u);
    const double rate = (double) state.range (1);

    for (auto _ : state)
    {
        osc.setSettings (unison ((int) state.range (0)));
        osc.render (d.frequency.data(), d.pulseWidth.data(), d.offset.data(), d.left.data(), d.right.data(),
                    d.wrapped.data(), blockSize, rate);
        benchmark::DoNotOptimize (d.left.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** Args: copies, render rate in Hz, interpolation, warp mode, DNA flux on, steady (1: a held
    note, the pitch and the phase offset stay put through the block; 2: a held note as a voice
    plays it, without phase modulation and with a little analog drift; 3: the same while the
    table position glides, so that every read morphs between two frames).
*/
void wavetable (benchmark::State& state)
{
    BlockData d;
    auto settings = unison ((int) state.range (0));

    if (state.range (5) != 0)
    {
        std::fill (d.frequency.begin(), d.frequency.end(), 220.0f);
        std::fill (d.offset.begin(), d.offset.end(), state.range (5) >= 2 ? 0.0f : 0.05f);
        settings.drift = state.range (5) >= 2 ? 0.3f : settings.drift;
    }

    if (state.range (5) == 3)
        for (int i = 0; i < blockSize; ++i)
            d.position[(size_t) i] = 0.37f + 0.0001f * (float) i;

    WavetableSet set;
    set.initBasicShapes();
    WavetableSet fluxSet = set;

    TableOscillatorSource source;
    source.setSettings (settings);
    source.reseed (1u);
    const bool flux = state.range (4) != 0;
    source.setTables (&set, flux ? &fluxSet : nullptr);
    const double rate = (double) state.range (1);

    TableOscillatorSource::BlockInputs in;
    in.frequency = d.frequency.data();
    in.position = d.position.data();
    in.phaseOffset = d.offset.data();
    in.warpAmount = d.warp.data();
    in.fluxAmount = d.flux.data();
    in.interpolation = (int) state.range (2);
    in.warpMode = (int) state.range (3);
    in.fluxEnabled = flux;

    for (auto _ : state)
    {
        source.setSettings (settings);
        source.render (in, d.left.data(), d.right.data(), d.wrapped.data(), blockSize, rate);
        benchmark::DoNotOptimize (d.left.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void delta (benchmark::State& state)
{
    BlockData d;
    DeltaModulator modulator;
    modulator.prepare (48000.0);
    modulator.setWaveform ((int) state.range (0));

    for (auto _ : state)
    {
        modulator.render (d.frequency.data(), d.flux.data(), d.left.data(), blockSize);
        benchmark::DoNotOptimize (d.left.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (vaSaw)->ArgNames ({ "copies", "rate" })->Args ({ 1, 48000 })->Args ({ 16, 48000 });

BENCHMARK (wavetable)
    ->ArgNames ({ "copies", "rate", "cubic", "warp", "flux", "steady" })
    ->Args ({ 1, 48000, 1, 0, 0, 0 })
    ->Args ({ 16, 48000, 0, 0, 0, 0 })
    ->Args ({ 16, 48000, 1, 0, 0, 0 })
    ->Args ({ 16, 48000, 1, 0, 0, 1 })
    ->Args ({ 16, 96000, 1, 0, 0, 2 })
    ->Args ({ 16, 96000, 0, 0, 0, 2 })
    ->Args ({ 16, 96000, 1, 0, 0, 3 })
    ->Args ({ 16, 96000, 0, 0, 0, 3 })
    ->Args ({ 16, 96000, 1, 0, 0, 0 })
    ->Args ({ 16, 192000, 1, 0, 0, 0 })
    ->Args ({ 16, 48000, 1, 1, 0, 0 })
    ->Args ({ 16, 48000, 1, 7, 0, 0 })
    ->Args ({ 16, 48000, 1, 0, 1, 0 });

BENCHMARK (delta)->ArgNames ({ "waveform" })->Arg (0)->Arg (1)->Arg (4);
