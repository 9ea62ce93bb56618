#include "Forge/ForgeSnapshotRender.h"

#include <benchmark/benchmark.h>

// The Forge mutation of the oscillator core, which runs on the Forge worker because it takes
// longer than the message thread may block: the snapshot re-rendered through its four corner
// generators at 256 frames, then mutated. Corners: the default saw (the cheapest recipe) and
// two engines.
static void BM_ForgeSnapshotMutation (benchmark::State& state)
{
    ForgePresetSnapshot snapshot;
    snapshot.corners[1].recipe = "Harmonic Manifold Engine";
    snapshot.corners[2].recipe = "Genesis Engine";
    const ForgeSnapshotMutation mutation { (int32_t) state.range (0), 0.75f, 0x5EED, 0.6f, 0.5f, 0.7f };

    for (auto _ : state)
    {
        auto table = renderForgeSnapshotMutation (snapshot, mutation, forgeTargetOscillator1);
        benchmark::DoNotOptimize (table.get());
    }

    state.SetLabel ("mode " + std::to_string (state.range (0)) + ", 256 frames");
}
BENCHMARK (BM_ForgeSnapshotMutation)->Arg (2)->Arg (7)->Unit (benchmark::kMillisecond)->Iterations (2);
