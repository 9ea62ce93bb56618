#include "UI/Browser/PresetDetailsPane.h"

#include <benchmark/benchmark.h>

namespace
{
/** A tagged user record whose file exists (a temporary file for the run). */
struct BenchRecord
{
    juce::TemporaryFile file { ".orvpreset" };
    orvane::PresetInfo record;

    BenchRecord()
    {
        file.getFile().replaceWithText ("<PARAMS_V2/>");
        record.file = file.getFile();
        record.name = "Neuro Reese Deluxe";
        record.author = "Night Lab";
        record.favorite = true;
        record.rating = 4.0;
        record.description = "Wide detuned reese with a slow filter sweep.";
        record.tags.type.add ("bass");
        record.tags.genre.addArray ({ "neuro", "dnb" });
        record.tags.character.addArray ({ "dark", "gritty", "wide" });
    }
};
} // namespace

// One paint of the pane at 286 x 600 showing a tagged user preset.
static void BM_PresetDetailsPanePaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchRecord bench;
    orvane::PresetDetailsPane pane;
    pane.setSize (286, 600);
    pane.setPreset (bench.record);
    juce::Image image (juce::Image::ARGB, 286, 600, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        pane.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_PresetDetailsPanePaint)->Unit (benchmark::kMillisecond);

// Showing a record: buttons, description, rating and layout.
static void BM_PresetDetailsPaneSetPreset (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchRecord bench;
    orvane::PresetDetailsPane pane;
    pane.setSize (286, 600);

    for (auto _ : state)
        pane.setPreset (bench.record);
}
BENCHMARK (BM_PresetDetailsPaneSetPreset)->Unit (benchmark::kMillisecond);
