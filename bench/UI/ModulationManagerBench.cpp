#include "UI/Modulation/ModulationManager.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** A processor with an ORVANE EQ in the chain and all 32 slots in use: 20 routes to plain and
    FX-chain destinations, 6 grain routes and 6 routes to bands of the EQ.
*/
struct FullMatrix
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    juce::String eq;

    FullMatrix()
    {
        eq = processor->getFxChain().addOrvaneEqModule (0);
        auto& state = processor->getValueTreeState();

        const auto set = [&state] (int slot, const char* suffix, float plain) {
            auto* p = state.getParameter ("MOD" + juce::String (slot + 1) + suffix);
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
        };

        for (int slot = 0; slot < 32; ++slot)
        {
            set (slot, "_SRC", (float) (1 + slot % 25));

            if (slot < 20)
            {
                const int destination = slot % 2 == 0 ? 1 + slot : 134 + slot;
                set (slot, "_DST", (float) destination);
                state.state.setProperty ("MOD" + juce::String (slot + 1) + "_LANE", destination >= 134 ? 0 : -1, nullptr);
                state.state.setProperty ("MOD" + juce::String (slot + 1) + "_DISPLAY", "Destination " + juce::String (slot), nullptr);
            }
            else if (slot < 26)
            {
                set (slot, "_GRAIN_DST", (float) (slot - 19));
            }
            else
            {
                set (slot, "_OEQ_DST", (float) (slot - 25));
                processor->routeModulationToOeqParameter (slot, eq);
            }
        }
    }

    ~FullMatrix() { processor.reset(); }
};
} // namespace

// One rebuild of the route index with all 32 slots routed, as after any slot change.
static void BM_ModulationIndexRebuild32Routes (benchmark::State& state)
{
    FullMatrix matrix;
    ModulationManager manager (matrix.processor->getValueTreeState());

    for (auto _ : state)
    {
        manager.rebuildNow();
        benchmark::DoNotOptimize (manager.findRoutes (1, -1).data());
    }
}
BENCHMARK (BM_ModulationIndexRebuild32Routes)->Unit (benchmark::kMicrosecond);

// What a knob asks when it is told the index changed: its destination, grain and EQ-band lists.
static void BM_ModulationIndexLookup (benchmark::State& state)
{
    FullMatrix matrix;
    ModulationManager manager (matrix.processor->getValueTreeState());
    const auto lookup = (int) state.range (0);

    for (auto _ : state)
    {
        const auto& routes = lookup == 0   ? manager.findRoutes (1, -1)
                             : lookup == 1 ? manager.findGrainRoutes (3)
                                           : manager.findOeqBandRoutes (4, matrix.eq);
        benchmark::DoNotOptimize (routes.data());
    }
}
BENCHMARK (BM_ModulationIndexLookup)->ArgName ("destination0_grain1_eqBand2")->DenseRange (0, 2)->Unit (benchmark::kNanosecond);
