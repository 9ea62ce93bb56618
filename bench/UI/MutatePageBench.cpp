#include "BenchEditorContext.h"

#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Prism/Mandalizer_V2.h"
#include "UI/Prism/RD_Panel.h"

#include <benchmark/benchmark.h>

namespace
{
/** The mutate page at the editor's page area, as if on screen, both lanes on the orrery view,
    every animation running on made-up time.
*/
struct ShownMutatePage
{
    BenchEditorContext context;
    RD_Panel page { *context.processor };
    double seconds = 1.0;
    juce::uint32 ms = 1000;

    explicit ShownMutatePage (bool showing)
    {
        context.host.setSize (1060, 670);
        context.host.addAndMakeVisible (page);
        page.setBounds (0, 0, 1060, 670);
        page.isPageShowing = [showing] { return showing; };

        for (int n : { 1, 2 })
        {
            page.onOrreryClicked (n);
            auto& impl = page.getOrrery (n).getImpl();
            impl.isOnScreen = [] { return true; };
            impl.nowSeconds = [this] { return seconds; };
            impl.mandalizer.impl->clock.isOnScreen = [] { return true; };
            impl.mandalizer.impl->clock.nowSeconds = [this] { return seconds; };
            impl.mandala.isOnScreen = [] { return true; };
            impl.mandala.clockMs = [this] { return ms; };
            impl.updateAnimationState();
        }
    }

    void step()
    {
        seconds += 1.0 / 60.0;
        ms += 17;

        for (int n : { 1, 2 })
        {
            auto& impl = page.getOrrery (n).getImpl();
            impl.tick();
            impl.mandalizer.impl->tick();
        }
    }
};
} // namespace

// One frame of the page: its tick, both orrery views' animation steps and a full paint.
static void BM_MutatePageFrame (benchmark::State& state)
{
    ShownMutatePage shown (true);
    juce::Image image (juce::Image::ARGB, 1060, 670, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    for (int k = 0; k < 60; ++k)
    {
        shown.page.timerCallback();
        shown.step();
    }

    for (auto _ : state)
    {
        shown.page.timerCallback();
        shown.step();
        shown.page.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_MutatePageFrame)->Unit (benchmark::kMillisecond);

// The page's 33 ms tick, hidden (argument 0) and shown (1).
static void BM_MutatePageTick (benchmark::State& state)
{
    ShownMutatePage page (state.range (0) == 1);

    for (auto _ : state)
        page.page.timerCallback();
}
BENCHMARK (BM_MutatePageTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
