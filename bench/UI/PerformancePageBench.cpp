#include "UI/Performance/PerformancePagePanel.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane::performance;

namespace
{
/** A page of the editor's full size, not on a window (its software card shows). */
struct PageBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<PerformancePagePanel> page = std::make_unique<PerformancePagePanel> (*processor, processor->getPresetManager());

    PageBench() { page->setBounds (0, 0, 1340, 832); }
};
} // namespace

// The overlay paint at scale 1 (header, preset bar, both macro rails, the readouts, the card)
// with nothing new since the last paint.
static void BM_PerformancePageOverlayPaint (benchmark::State& state)
{
    PageBench bench;
    bench.page->activatePage();
    juce::Image image (juce::Image::ARGB, 1340, 832, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        bench.page->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    bench.page->deactivatePage();
}

// The same paint while one macro moves every frame, as under host automation: its knob is
// painted afresh each time, the rest is copied.
static void BM_PerformancePageOverlayPaintMovingMacro (benchmark::State& state)
{
    PageBench bench;
    bench.page->activatePage();
    bench.page->beginMacroGesture (2);
    juce::Image image (juce::Image::ARGB, 1340, 832, true);
    auto value = 0.0f;

    for (auto _ : state)
    {
        value = value >= 1.0f ? 0.0f : value + 0.01f;
        bench.page->setMacroValue (2, value);
        bench.page->refreshMacroState();
        juce::Graphics g (image);
        bench.page->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    bench.page->endMacroGesture (2);
    bench.page->deactivatePage();
}

// One 33 ms tick of an active page: telemetry, macros, the genome sync and the engine settings.
static void BM_PerformancePageTick (benchmark::State& state)
{
    PageBench bench;
    bench.page->activatePage();

    for (auto _ : state)
        bench.page->timerCallback();

    bench.page->deactivatePage();
}

BENCHMARK (BM_PerformancePageOverlayPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PerformancePageOverlayPaintMovingMacro)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PerformancePageTick)->Unit (benchmark::kMicrosecond);

namespace
{
/** An active page in DETAIL on a clock held half way through a glide, with a pick frame of the
    window's nodes, and SNIPE held on the focused node when asked.
*/
struct CameraBench : PageBench
{
    double now = 1000.0;

    explicit CameraBench (bool snipe)
    {
        page->setCameraClock ([this] { return now; });
        page->setSpaceKeyQuery ([] { return true; });
        page->activatePage();
        page->updateCamera();

        const auto& strands = page->getGenomeModel().getStrandSet();
        auto frame = std::make_shared<GenomePickFrame>();
        frame->sourceToken = strands.strandRevision;
        frame->viewportWidth = 1340;
        frame->viewportHeight = 832;
        for (int i = 0; i < 4; ++i)
            frame->modelView[(size_t) (i * 5)] = 1.0f;
        frame->projection[0] = frame->projection[5] = 1.0f;
        for (size_t i = 0; i < strands.windowIds.size(); ++i)
        {
            GenomePickRing ring;
            ring.label = strands.windowIds[i];
            ring.screenX = 120.0f + 20.0f * (float) i;
            ring.screenY = 416.0f;
            ring.worldCentre = { (2.0f * ring.screenX / 1340.0f - 1.0f) * 5.0f, 0.0f, -5.0f };
            ring.outerRadius = 0.3f;
            ring.screenRadius = 18.0f;
            ring.viewDepth = 5.0f;
            frame->rings.push_back (ring);
        }
        page->getRenderEngine().publishPickFrame (frame);

        page->setCameraStage (cameraDetail, false);
        if (snipe)
            page->enterSnipe();
        page->timerCallback();
        now += 60.0; // inside the glide from here on
    }
};
} // namespace

// One tick's camera update in the middle of a glide (goal pose, easing, the hand-over).
static void BM_PerformancePageUpdateCamera (benchmark::State& state)
{
    CameraBench bench (false);
    for (auto _ : state)
        bench.page->updateCamera();
    bench.page->deactivatePage();
}

// The focus card, the CAMERA STAGE box and the SNIPE reticle and card at scale 1.
static void BM_PerformancePageNodeCardsPaint (benchmark::State& state)
{
    CameraBench bench (true);
    juce::Image image (juce::Image::ARGB, 1340, 832, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        bench.page->paintFocusCard (g);
        bench.page->paintCameraStageHud (g);
        bench.page->paintSnipeCard (g);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    bench.page->deactivatePage();
}

// A pointer move over the helix: the overlay's hit test, the hover pick and its readout.
static void BM_PerformancePagePointerMove (benchmark::State& state)
{
    CameraBench bench (false);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    int step = 0;
    for (auto _ : state)
    {
        const juce::Point<float> at (300.0f + (float) (step++ % 40) * 20.0f, 416.0f);
        bench.page->mouseMove ({ source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, bench.page.get(), bench.page.get(), time, at, time, 0, false });
    }
    bench.page->deactivatePage();
}

// The whole overlay at scale 1 with the SETTINGS menu, the section list and the function
// inspector open, over the GENOME MAP strip and the node cards.
static void BM_PerformancePageOverlayPaintAllOpen (benchmark::State& state)
{
    CameraBench bench (false);
    bench.page->performOverlayAction (overlaySettings);
    bench.page->performOverlayAction (overlayFocusCard);
    bench.page->performOverlayAction (overlayInspector);
    if (! bench.page->isSettingsMenuOpen() || ! bench.page->isSectionListOpen() || ! bench.page->isInspectorVisible())
        state.SkipWithError ("the menu, the list or the inspector did not open");

    juce::Image image (juce::Image::ARGB, 1340, 832, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        bench.page->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    bench.page->deactivatePage();
}

// One hit test of the overlay, over points that end in each of its branches: the open menu's
// chips and panel, the preset bar, the header buttons, the card, the CAMERA STAGE box, nothing.
static void BM_PerformancePageHitTest (benchmark::State& state)
{
    CameraBench bench (false);
    bench.page->performOverlayAction (overlaySettings);
    const juce::Point<float> points[] = { { 1100, 474 }, { 1000, 300 }, { 1130, 160 }, { 390, 100 }, { 1150, 48 },
                                          { 150, 137 },  { 1200, 165 }, { 670, 416 },  { 300, 700 } };
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (bench.page->hitTestOverlay (points[i]));
        i = (i + 1) % std::size (points);
    }
    bench.page->deactivatePage();
}

BENCHMARK (BM_PerformancePageOverlayPaintAllOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PerformancePageHitTest)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PerformancePageUpdateCamera)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PerformancePageNodeCardsPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PerformancePagePointerMove)->Unit (benchmark::kMicrosecond);

// One tick's macro refresh: the title, the telemetry frame and the eight knobs (one of them
// held in a drag; the others' glide runs the same sums whatever the values).
static void BM_PerformancePageMacroRefresh (benchmark::State& state)
{
    PageBench bench;
    bench.page->activatePage();
    bench.page->beginMacroGesture (0);
    bench.page->setMacroValue (0, 0.7f);
    for (auto _ : state)
        bench.page->refreshMacroState();
    bench.page->endMacroGesture (0);
    bench.page->deactivatePage();
}

BENCHMARK (BM_PerformancePageMacroRefresh)->Unit (benchmark::kMicrosecond);
