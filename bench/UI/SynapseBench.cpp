#include "UI/Modulation/SynapseComponent.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** A node of slot 4 (macro 1 to filter 1 resonance) whose depth two other routes move, with
    its preview, tracer and values readout on, in the default skin.
*/
struct NodeBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    CustomLookAndFeel lookAndFeel;
    juce::Component page;
    std::unique_ptr<SynapseComponent> node;

    NodeBench()
    {
        processor->setModulationRoute (16, 9, -1, {}, {});
        processor->setModulationRoute (1, 9, -1, {}, {});
        processor->setModulationRoute (1, 9, -1, {}, {});
        processor->setModulationRoute (1, 9, -1, {}, {});
        processor->setModulationRoute (17, 194, -1, "MOD4_DEPTH", "Route 4 Depth");
        processor->setModulationRoute (18, 194, -1, "MOD4_DEPTH", "Route 4 Depth");

        auto& state = processor->getValueTreeState();
        page.setLookAndFeel (&lookAndFeel);
        page.setSize (500, 200);
        node = std::make_unique<SynapseComponent> (state, "MOD4_SRC", "MOD4_DST", "MOD4_DEPTH");
        node->setBounds (0, 0, 256, 70);
        page.addAndMakeVisible (*node);
        node->setSourcePreviewFunction ([] (juce::AudioBuffer<float>& b) {
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (0, i, std::sin (juce::MathConstants<float>::twoPi * (float) i / 127.0f));
        });
        node->timerCallback();
    }

    ~NodeBench()
    {
        node.reset();
        page.setLookAndFeel (nullptr);
    }
};
} // namespace

// One frame of a 256 x 70 route node: card, texts, preview curve, tracer, depth bar with the
// incoming band, and the values readout.
static void BM_PaintSynapseNode (benchmark::State& state)
{
    NodeBench bench;
    SynapseComponent::showSynapseValuesGlobally() = true;
    juce::Image frame (juce::Image::ARGB, 256, 70, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        bench.node->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    SynapseComponent::showSynapseValuesGlobally() = false;
}
BENCHMARK (BM_PaintSynapseNode)->Unit (benchmark::kMicrosecond);

// The depth the other 31 slots add to a route's depth now.
static void BM_SynapseIncomingDepthModulation (benchmark::State& state)
{
    NodeBench bench;

    for (auto _ : state)
    {
        int count = 0;
        benchmark::DoNotOptimize (bench.node->computeIncomingDepthModulation (count));
    }
}
BENCHMARK (BM_SynapseIncomingDepthModulation)->Unit (benchmark::kMicrosecond);
