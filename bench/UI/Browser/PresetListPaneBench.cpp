/*
 * Measures a preset list pane holding 10,000 records in three situations: swapping its data,
 * scrolling with a repaint, and repainting at rest. Each benchmark starts JUCE's GUI, sizes its
 * own pane and fills it from makeLibrary before the timed loop, so setup stays out of the figures.
 * All lists share one set of records and differ only in their index vector, which gives the
 * display order.
 */
#include "UI/Browser/PresetListPane.h"

#include <benchmark/benchmark.h>

namespace
{
/** 10,000 local records with names, authors, type tags and dates, as the library view has them. */
orvane::PresetList makeLibrary (bool reversed)
{
    // A function-local static is built on the first call only, so later calls pay just for a new
    // index vector.
    static const auto records = [] {
        auto list = std::make_shared<std::vector<orvane::PresetInfo>>();
        const char* types[] { "Bass", "Lead", "Pad", "Pluck", "Keys", "FX" };

        for (int i = 0; i < 10000; ++i)
        {
            orvane::PresetInfo p;
            // Five padded digits make text order match number order, as in "Preset 00042".
            p.name = "Preset " + juce::String (i).paddedLeft ('0', 5);
            p.author = "Author " + juce::String (i % 37);
            p.file = juce::File ("/library/user").getChildFile (p.name + ".orvpreset");
            p.tags.type.add (types[i % 6]);
            p.favorite = i % 5 == 0;
            // Dates lie one day apart in milliseconds. The cast comes before the multiplication
            // because a 32-bit product would overflow from i = 25 on (2,160,000,000).
            p.modifiedUtc = 1700000000000 + (juce::int64) i * 86400000;
            list->push_back (p);
        }

        return std::shared_ptr<const std::vector<orvane::PresetInfo>> (list);
    }();

    std::vector<uint32_t> order (records->size());

    // Reversed, position 0 holds index 9999 and position 9999 holds index 0.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (uint32_t) (reversed ? order.size() - 1 - i : i);

    return { records, order };
}
} // namespace

// A refresh of 10,000 rows that keeps the selected row (it moves from the top to the bottom).
static void BM_PresetListSetPresets (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::PresetListPane pane;
    pane.setSize (700, 560);
    const auto forward = makeLibrary (false), backward = makeLibrary (true);
    pane.setPresets (forward);
    pane.getListBox().selectRow (3);
    auto flip = false;

    for (auto _ : state)
    {
        // The first pass shows the backward order, then they alternate, so no pass repeats the
        // order before it. The record at row 3 forward sits at row 9996 backward.
        pane.setPresets ((flip = ! flip) ? backward : forward);
        benchmark::DoNotOptimize (pane.getListBox().getSelectedRow());
    }
}
BENCHMARK (BM_PresetListSetPresets)->Unit (benchmark::kMillisecond);

// Scrolling the 10,000-row list by one page and painting the visible rows at 700 x 560.
static void BM_PresetListScrollPage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::PresetListPane pane;
    pane.setSize (700, 560);
    pane.setPresets (makeLibrary (false));
    juce::Image frame (juce::Image::ARGB, 700, 560, true, juce::SoftwareImageType());
    auto& box = pane.getListBox();
    auto* viewport = box.getViewport();
    const auto page = viewport->getViewHeight();
    auto y = 0;

    for (auto _ : state)
    {
        // Returns to the top when the next step would leave less than a full page. If a page were
        // 500 high and the content 300,000, the last position would be 299,500.
        y = y + page > 10000 * box.getRowHeight() - page ? 0 : y + page;
        viewport->setViewPosition (0, y);
        juce::Graphics g (frame);
        pane.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PresetListScrollPage)->Unit (benchmark::kMillisecond);

// The whole pane painted at 700 x 560 without scrolling (the row caches warm).
static void BM_PresetListPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::PresetListPane pane;
    pane.setSize (700, 560);
    pane.setPresets (makeLibrary (false));
    pane.getListBox().selectRow (2);
    juce::Image frame (juce::Image::ARGB, 700, 560, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        pane.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PresetListPaint)->Unit (benchmark::kMillisecond);
