#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"

#include <benchmark/benchmark.h>

// One ordinary card of the browser (a list row or details tile): 260 x 64.
static void BM_BrowserCardPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image frame (juce::Image::ARGB, 280, 80, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        orvane::drawBrowserCard (g, { 10.0f, 8.0f, 260.0f, 64.0f }, state.range (0) != 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BrowserCardPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The whole main panel at 1158 x 733 with a warm shadow cache.
static void BM_BrowserPanelPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image frame (juce::Image::ARGB, 1240, 820, true, juce::SoftwareImageType());
    orvane::BrowserPanelShadowCache cache;

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        orvane::drawBrowserPanel (g, { 41.0f, 43.0f, 1158.0f, 733.0f }, &cache);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BrowserPanelPaint)->Unit (benchmark::kMillisecond);

// The main panel's shadow at 1158 x 733: argument 0 a new cache each time (the first render),
// 1 a warm cache drawn whole, 2 a warm cache under the panel (the frame only, as the panel
// paints it).
static void BM_BrowserPanelShadow (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image frame (juce::Image::ARGB, 1240, 820, true, juce::SoftwareImageType());
    const juce::Rectangle<float> area { 41.0f, 43.0f, 1158.0f, 733.0f };
    orvane::BrowserPanelShadowCache warm;

    {
        juce::Graphics g (frame);
        orvane::drawBrowserPanel (g, area, &warm);
    }

    for (auto _ : state)
    {
        juce::Graphics g (frame);

        if (state.range (0) == 0)
        {
            orvane::BrowserPanelShadowCache cold;
            cold.draw (g, area.toNearestInt());
        }
        else
        {
            warm.draw (g, area.toNearestInt(), state.range (0) == 2);
        }

        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_BrowserPanelShadow)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
