#include "UI/Browser/BrowserTopBar.h"
#include "UI/Browser/SourceTreePane.h"

#include <benchmark/benchmark.h>

// The top bar's layout with its 20 Presets chips plus the height query the overlay makes
// before it (both wrap the chips), at 1158 px.
static void BM_BrowserTopBarLayout (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::BrowserTopBar bar;
    auto width = 1158;

    for (auto _ : state)
    {
        width = width == 1158 ? 1157 : 1158; // a new size each time, so that the layout really runs
        bar.setSize (width, bar.getPreferredHeight (width));
        benchmark::DoNotOptimize (bar.chips.getLast()->getBounds());
    }
}
BENCHMARK (BM_BrowserTopBarLayout)->Unit (benchmark::kMicrosecond);

// The source rail with two packs and an expansion, painted with its entries at 220 x 600.
static void BM_BrowserSourceRailPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::SourceTreePane rail;
    rail.setPackSources ({ "Analog Dreams", "Psy Toolkit" });
    rail.setExpansionSource ("neon.drift", "Neon Drift");
    rail.setSize (220, 600);
    juce::Image frame (juce::Image::ARGB, 220, 600, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        rail.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BrowserSourceRailPaint)->Unit (benchmark::kMicrosecond);
