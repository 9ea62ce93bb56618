#include "UI/Modulation/ModulationFooter.h"
#include "UI/Modulation/SourceDock.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>

// One frame of the living matrix page's destination footer at the page's size (1036 x 207) in
// the default skin: 66 orbs, six of them routed, one hovered with its name label.
static void BM_PaintDestinationFooter (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    CustomLookAndFeel lookAndFeel;
    ModulationFooter footer (processor.get());
    footer.setLookAndFeel (&lookAndFeel);
    footer.setSize (1036, 207);

    for (const auto id : { 1, 8, 9, 112, 49, 85 })
        footer.findOrb (id)->routeCount = 1;

    auto* hovered = footer.findOrb (74);
    const auto now = juce::Time::getCurrentTime();
    hovered->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                           hovered, hovered, now, {}, now, 0, false));

    juce::Image frame (juce::Image::ARGB, footer.getWidth(), footer.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        footer.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    footer.setLookAndFeel (nullptr);
}
BENCHMARK (BM_PaintDestinationFooter)->Unit (benchmark::kMillisecond);

// One frame of the source dock at the page's size (1036 x 70): the title, sixteen orbs and the
// "+ ROUTE" button.
static void BM_PaintSourceDock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    SourceBar dock (processor.get(), processor->getValueTreeState(), [] (const SourceDetailRequest&) {}, [] {}, 1);
    dock.setSize (1036, 70);
    juce::Image frame (juce::Image::ARGB, dock.getWidth(), dock.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        dock.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintSourceDock)->Unit (benchmark::kMicrosecond);
