#include "UI/Forge/ForgePanel.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Silent final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

struct PageBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    Silent silent;
    std::unique_ptr<CopperWrenAudioProcessor> processor;
    std::unique_ptr<ForgePanel> page;

    PageBench()
    {
        juce::Logger::setCurrentLogger (&silent);
        processor = std::make_unique<CopperWrenAudioProcessor>();
        page = std::make_unique<ForgePanel> (*processor);
        page->setSize (1000, 700);
    }

    ~PageBench()
    {
        page.reset();
        processor.reset();
        juce::Logger::setCurrentLogger (nullptr);
    }

    /** Corner 0 takes the recipe with that book id (0 keeps the four defaults). */
    void useRecipe (int id)
    {
        if (id <= 0)
            return;

        page->cornerRecipeChoosers[0]->setSelectedId (id, juce::dontSendNotification);
        page->rebuildCornerGenerator (0, false);
    }
};
} // namespace

// One paint of the whole page at scale 1 (1000 x 700), the ATLAS slot included.
static void BM_ForgePagePaint (benchmark::State& state)
{
    PageBench bench;
    bench.page->renderCornerPreview (0);
    bench.page->blendPreview();
    juce::Image image (juce::Image::ARGB, 1000, 700, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        bench.page->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ForgePagePaint)->Unit (benchmark::kMillisecond);

// One preview refresh: the four corner frames at the Z preview, the blend and the finish. Arg
// 0 is the page's four simple default recipes; the others put a heavy recipe on corner 0
// (7 Harmonic Manifold Engine, 20 Spectral Lattice Resonator, 21 Genesis Engine, 22 AION
// Morphogenetic Field, 23 Bioformant Tensor Organism).
static void BM_ForgePreviewRefresh (benchmark::State& state)
{
    PageBench bench;
    bench.useRecipe ((int) state.range (0));
    float z = 0.0f;

    for (auto _ : state)
    {
        z = z > 0.9f ? 0.0f : z + 0.05f;
        bench.page->setZRange (z, z); // a new Z for every refresh

        for (int corner = 0; corner < 4; ++corner)
            bench.page->renderCornerPreview (corner);

        bench.page->blendPreview();
        benchmark::DoNotOptimize (bench.page->getBlendedPreview().getReadPointer (0));
    }
}
BENCHMARK (BM_ForgePreviewRefresh)->Arg (0)->Arg (7)->Arg (20)->Arg (21)->Arg (22)->Arg (23)->Unit (benchmark::kMillisecond);

// A puck move: the blend of the four cached corner frames and the finish, nothing rendered.
static void BM_ForgePuckMove (benchmark::State& state)
{
    PageBench bench;
    float x = 0.0f;

    for (auto _ : state)
    {
        x = x > 0.95f ? 0.0f : x + 0.01f;
        bench.page->xyPad->x = x;
        bench.page->blendPreview();
        benchmark::DoNotOptimize (bench.page->getBlendedPreview().getReadPointer (0));
    }
}
BENCHMARK (BM_ForgePuckMove)->Unit (benchmark::kMillisecond);

// A DNA inspector rebuild (knobs and labels deleted and made again, recoloured, laid out) for
// corner 0 with the book id's recipe.
static void BM_ForgeInspectorRebuild (benchmark::State& state)
{
    PageBench bench;
    bench.useRecipe ((int) state.range (0));
    state.counters["knobs"] = (double) bench.page->getInspectorRows().size();

    for (auto _ : state)
    {
        bench.page->rebuildDnaInspector (0);
        benchmark::DoNotOptimize (bench.page->getInspectorRows().data());
    }
}
BENCHMARK (BM_ForgeInspectorRebuild)->Arg (1)->Arg (7)->Arg (13)->Arg (14)->Arg (20)->Arg (21)->Arg (22)->Arg (23)->Unit (benchmark::kMillisecond);

// The send signature of the page: capture plus the multi-line JSON text, four corners of the
// book id's recipe.
static void BM_ForgeSendSignature (benchmark::State& state)
{
    PageBench bench;

    for (int corner = 0; corner < 4; ++corner)
    {
        bench.page->cornerRecipeChoosers[(size_t) corner]->setSelectedId ((int) state.range (0), juce::dontSendNotification);
        bench.page->rebuildCornerGenerator (corner, false);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (ForgePanel::makeSendSignature (bench.page->captureSnapshot(), 3).length());
}
BENCHMARK (BM_ForgeSendSignature)->Arg (1)->Arg (22)->Arg (23)->Unit (benchmark::kMillisecond);

// EXPORT: 256 frames of four corners of the book id's recipe, blended, finished and written as
// a 24-bit WAV (on the message thread, as the page does it).
static void BM_ForgeExport (benchmark::State& state)
{
    PageBench bench;
    bench.page->showMessage = [] (bool, const juce::String&, const juce::String&) {};

    for (int corner = 0; corner < 4; ++corner)
    {
        bench.page->cornerRecipeChoosers[(size_t) corner]->setSelectedId ((int) state.range (0), juce::dontSendNotification);
        bench.page->rebuildCornerGenerator (corner, false);
    }

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("forge-export-bench.wav");

    for (auto _ : state)
        bench.page->writeWavetableFile (file);

    file.deleteFile();
}
BENCHMARK (BM_ForgeExport)->Arg (1)->Arg (7)->Arg (13)->Arg (14)->Arg (16)->Arg (20)->Iterations (3)->Unit (benchmark::kMillisecond);

// The palette application on the whole page: 0 the default dark skin, 1 its light style.
static void BM_ForgeApplySkinPalette (benchmark::State& state)
{
    PageBench bench;
    auto scheme = makeDefaultSkinColourScheme();
    scheme.forge.styleMode = (int) state.range (0);

    for (auto _ : state)
        bench.page->applySkinPalette (scheme);
}
BENCHMARK (BM_ForgeApplySkinPalette)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
