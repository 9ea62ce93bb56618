/*
 * Times three arpeggiator paints into software images, with no window involved: a row of lane
 * cells, the small mandala and the step grid clipped to its steps. Images and components are built
 * before each loop and reused, so a pass draws over the pixels of the one before.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Arp/ArpCoreDrawing.h"
#include "UI/Arp/HeliosArpComponent.h"
#include "UI/Arp/MiniMandalizerCore.h"

#include <benchmark/benchmark.h>

// The step grid's lane row: 16 lane cells of 62 x 150 px, each in its well.
static void BM_ArpLaneCellsPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const ArpCorePalette palette;
    juce::Image image (juce::Image::ARGB, 992, 150, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // One pass paints the whole row, so the time is for 16 cells. The value climbs from 0 at cell
    // 0 to 1 at cell 15 (cell 3 gives 0.2), and the flags vary so that the row mixes states.
    for (auto _ : state)
        for (int i = 0; i < 16; ++i)
            OrvaneUI::ArpCore::drawLaneCell (g, { 62.0f * (float) i, 0.0f, 62.0f, 150.0f }, (float) i / 15.0f, (i % 2) == 1, i == 3,
                                             i == 5, false, "+24", "0", "-24", "+7", palette);
}
BENCHMARK (BM_ArpLaneCellsPaint)->Unit (benchmark::kMillisecond);

// One paint of the 48 x 48 header mandala.
static void BM_ArpMandalaPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    OrvaneUI::ArpCore::MiniMandalizerCore mandala;
    mandala.setSize (48, 48);
    juce::Image image (juce::Image::ARGB, 48, 48, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    float phase = 0.0f;

    for (auto _ : state)
    {
        OrvaneUI::ArpCore::drawMiniMandala (g, { 0.5f, 0.5f, 47.0f, 47.0f }, mandala.palette, phase);
        // A new phase each time, so that successive passes draw different frames.
        phase += 0.02f;
    }
}
BENCHMARK (BM_ArpMandalaPaint)->Unit (benchmark::kMicrosecond);

// One repaint of the step grid's step area at scale 1: 16 columns with a running pattern's
// colours, waves and lane cells.
static void BM_ArpStepAreaPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    ArpRuntime runtime (processor.getArpeggiator(), processor.getValueTreeState(), [] { return 120.0; });
    HeliosArpComponent grid (processor.getValueTreeState());
    // The grid gets the address of a local: runtime is declared first, so it is destroyed after
    // the grid.
    grid.arpRuntime = &runtime;
    grid.showColours = true;
    const auto area = grid.getStepArea().expanded (2.0f).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        grid.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_ArpStepAreaPaint)->Unit (benchmark::kMillisecond);
