#include "Forge/ForgeRecipes.h"
#include "UI/Browser/PresetDetailsPane.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** A store product whose preview image is a 1024 x 1024 PNG in a temporary folder. */
struct DecodeBench
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    orvane::store::StoreProductCatalog catalogue;
    orvane::PresetInfo record;

    DecodeBench()
    {
        folder.createDirectory();
        const auto png = folder.getChildFile ("preview.png");
        juce::Image image (juce::Image::ARGB, 1024, 1024, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::navy, 1024, 1024, false));
        g.fillAll();
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (image, out);

        orvane::store::ProductMetadata m;
        m.id = "orvane.bench";
        m.sourceFolder = folder.getFullPathName();
        m.previewImage = png.getFullPathName();
        catalogue.products.push_back (std::make_shared<orvane::store::PresetPackProduct> (m, "pack", 1, juce::StringArray()));
        record.source = orvane::PresetSourceType::StoreCatalog;
        record.productId = m.id;
        record.name = "Bench";
    }

    ~DecodeBench() { folder.deleteRecursively(); }
};
} // namespace

// One live DNA tick of each recipe: the frame rendered and handed to the mandala. The pane
// renders a recipe above 4 ms on its worker instead (PresetDetailsPane::rendersLiveDnaOffThread).
static void BM_LiveDnaFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto name = getForgeRecipeNames()[(int) state.range (0)];
    auto generator = orvane::PresetDetailsPane::createLiveDnaGenerator (name);
    juce::AudioBuffer<float> frame (1, orvane::PresetDetailsPane::liveDnaFrameSize);
    MandalaVisualizer visualiser;
    float position = orvane::PresetDetailsPane::liveDnaStep;

    for (auto _ : state)
    {
        generator->renderFrame (position, frame);
        visualiser.pushWaveform (frame);
        position += orvane::PresetDetailsPane::liveDnaStep;
        position -= position > 1.0f ? 1.0f : 0.0f;
    }

    state.SetLabel ((name + (orvane::PresetDetailsPane::rendersLiveDnaOffThread (name) ? " (worker)" : "")).toStdString());
}
BENCHMARK (BM_LiveDnaFrame)->DenseRange (0, 22)->Unit (benchmark::kMillisecond);

// A 1024 x 1024 PNG shown in the pane: the iteration's time runs from setPreset until the image
// arrives (the decode on the pool); "message_ms" is the message thread's share: setPreset and
// the delivery of the image.
static void BM_ArtworkDecode1024 (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DecodeBench bench;
    orvane::PresetDetailsPane pane;
    pane.setStoreCatalogue (&bench.catalogue);
    pane.setSize (286, 600);
    double messageMs = 0.0;

    for (auto _ : state)
    {
        pane.clear();
        const auto start = nowMs();
        pane.setPreset (bench.record);
        messageMs += nowMs() - start;

        while (pane.getArtwork().getImage().isNull())
        {
            const auto before = nowMs();

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                continue;

            if (pane.getArtwork().getImage().isValid())
                messageMs += nowMs() - before;
        }

        state.SetIterationTime ((nowMs() - start) / 1000.0);
    }

    state.counters["message_ms"] = benchmark::Counter (messageMs / (double) state.iterations());
}
BENCHMARK (BM_ArtworkDecode1024)->UseManualTime()->Unit (benchmark::kMillisecond);

// LIVE DNA's first frame of each recipe: a new generator and its first render (engines that
// build their table once pay for it here).
static void BM_LiveDnaFirstFrame (benchmark::State& state)
{
    const auto name = getForgeRecipeNames()[(int) state.range (0)];
    juce::AudioBuffer<float> frame (1, orvane::PresetDetailsPane::liveDnaFrameSize);

    for (auto _ : state)
    {
        auto generator = orvane::PresetDetailsPane::createLiveDnaGenerator (name);
        generator->renderFrame (orvane::PresetDetailsPane::liveDnaStep, frame);
        benchmark::DoNotOptimize (frame.getReadPointer (0));
    }

    state.SetLabel ((name + (orvane::PresetDetailsPane::rendersLiveDnaOffThread (name) ? " (worker)" : "")).toStdString());
}
BENCHMARK (BM_LiveDnaFirstFrame)->DenseRange (0, 22)->Unit (benchmark::kMillisecond);
