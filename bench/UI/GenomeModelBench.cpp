#include "UI/Performance/Genome/GenomeModel.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane::performance;

// Loading and validating the embedded addressing map (done once per reset of the genome view).
static void BM_LoadEmbeddedAddressingMap (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto load = loadAddressingMapTable();
        benchmark::DoNotOptimize (load.table.size());
    }

}

// Deciding relevance for every mapped parameter (inside the performance page's 33 ms tick).
static void BM_RelevanceOfEveryMappedParameter (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    GenomeModel model (processor->getValueTreeState());
    model.loadAddressingMap();

    std::vector<GenomeEntry> entries;

    for (const auto& [id, record] : model.getAddressTable())
        entries.push_back ({ juce::String (id), record.region });

    for (auto _ : state)
    {
        int relevant = 0;

        for (const auto& entry : entries)
            relevant += model.isEntryRelevant (entry) ? 1 : 0;

        benchmark::DoNotOptimize (relevant);
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) entries.size());
}

BENCHMARK (BM_LoadEmbeddedAddressingMap)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RelevanceOfEveryMappedParameter)->Unit (benchmark::kMicrosecond);
