#include "FX/RorizorozEngine.h"

#include <benchmark/benchmark.h>

/*  The audio side of a chain edit: one drain applying 63 mixed commands (the most the ring
    holds): adds, moves, bypass changes and removals on a chain of Distortion and EQ modules.
    Queueing the commands and deleting the retired modules (message-thread work) stay outside
    the timing.
*/
namespace
{
void drainOf63MixedCommands (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;   // the engine's timer and change messages
    RorizorozEngine engine;
    engine.prepare ({ 48000.0, 256, 2 });

    for (int i = 0; i < 4; ++i)
        engine.addModule (i, i % 2 == 0 ? "Distortion" : "EQ");

    engine.drainCommandQueue();

    for (auto _ : state)
    {
        state.PauseTiming();

        // 7 rounds of add, move, bypass and remove (28), then 35 moves and bypass changes.
        for (int round = 0; round < 7; ++round)
        {
            const auto id = engine.addModule (0, round % 2 == 0 ? "EQ" : "Distortion");
            engine.moveModule (0, 3);
            engine.setModuleBypassed (id, true);
            engine.removeModule (id);
        }

        for (int i = 0; i < 35; ++i)
        {
            if (i % 2 == 0)
                engine.moveModule (i % 4, (i + 1) % 4);
            else
                engine.setModuleBypassed (engine.getEntry (i % 4).moduleId, i % 3 == 0);
        }

        state.ResumeTiming();
        engine.drainCommandQueue();
        state.PauseTiming();
        engine.serviceQueues();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * 63);
}
} // namespace

BENCHMARK (drainOf63MixedCommands);
