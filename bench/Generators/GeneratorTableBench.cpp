/*
 * Times the build of whole tables, generator by generator, through one shared loop. Each benchmark
 * hands buildTables a callable that returns a new generator, either a plain creator function or a
 * lambda that also changes some parameters. The loop calls it once per iteration and then draws 64
 * frames from the result in ascending order.
 */
#include "Generators/GeneratorCreators.h"

#include <benchmark/benchmark.h>

using namespace ORVANE::Generators;

/*  The cost of a whole 64-frame table, the unit the Forge and mutation build: a new
    generator with its construction values renders frames 0/63 .. 63/63. The cached
    generators (Spectral Modal, Bioformant) build their stack within the first frame.
*/
namespace
{
constexpr int frameSize = 2048;
constexpr int tableFrames = 64;

// Create takes no arguments and returns a pointer-like owner of a generator; the generator is
// destroyed at the end of each iteration, so its release is timed too.
template <typename Create>
void buildTables (benchmark::State& state, Create create)
{
    juce::AudioBuffer<float> buffer (1, frameSize);

    for (auto _ : state)
    {
        // Must stay inside the timed loop: a generator that keeps its stack after the first frame
        // would otherwise build it in the first iteration, and later ones would time cached reads.
        auto generator = create();

        for (int f = 0; f < tableFrames; ++f)
        {
            // Dividing by 63 puts the last frame exactly at 1; dividing by 64 would end at about
            // 0.984. Without the casts, integer division would give 0 for the first 63 frames.
            generator->renderFrame ((float) f / (float) (tableFrames - 1), buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    state.SetItemsProcessed (state.iterations() * tableFrames);
    state.SetLabel ("items = frames");
}
} // namespace

static void BM_AethericGlassTable (benchmark::State& state) { buildTables (state, createAethericGlass); }
BENCHMARK (BM_AethericGlassTable)->Unit (benchmark::kMillisecond);

static void BM_CrystallineFormantTable (benchmark::State& state) { buildTables (state, createCrystallineFormant); }
BENCHMARK (BM_CrystallineFormantTable)->Unit (benchmark::kMillisecond);

static void BM_FractalFMTable (benchmark::State& state) { buildTables (state, createFractalFM); }
BENCHMARK (BM_FractalFMTable)->Unit (benchmark::kMillisecond);

static void BM_SpectralModalTable (benchmark::State& state) { buildTables (state, createSpectralModalGenerator); }
BENCHMARK (BM_SpectralModalTable)->Unit (benchmark::kMillisecond);

static void BM_PhaseScatterTable (benchmark::State& state) { buildTables (state, createPhaseScatter); }
BENCHMARK (BM_PhaseScatterTable)->Unit (benchmark::kMillisecond);

static void BM_GranularHybridTable (benchmark::State& state) { buildTables (state, createGranularHybrid); }
BENCHMARK (BM_GranularHybridTable)->Unit (benchmark::kMillisecond);

static void BM_BioformantTable (benchmark::State& state) { buildTables (state, createBioformantTensorOrganism); }
BENCHMARK (BM_BioformantTable)->Unit (benchmark::kMillisecond);

// The heaviest settings of the two per-sample generators: 256 partials, and eight
// modulator stages with every layer on.
static void BM_AethericGlassDenseTable (benchmark::State& state)
{
    // The density is set before the first frame is drawn, so the table is built once, with the
    // dense setting.
    buildTables (state, []
                 {
                     auto glass = createAethericGlass();
                     glass->setParameterById (AethericGlass::densityId, 1.0f);
                     return glass;
                 });
}
BENCHMARK (BM_AethericGlassDenseTable)->Unit (benchmark::kMillisecond);

static void BM_FractalFMDeepTable (benchmark::State& state)
{
    buildTables (state, []
                 {
                     auto fm = createFractalFM();
                     fm->setParameterById (FractalFM::recursionDepthId, 8.0f);
                     fm->setParameterById (FractalFM::feedbackId, 1.0f);
                     return fm;
                 });
}
BENCHMARK (BM_FractalFMDeepTable)->Unit (benchmark::kMillisecond);
