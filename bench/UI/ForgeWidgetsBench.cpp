/*
 * Times software-rendered paints of two Forge widgets, the Z rail and the visualizer slot. Each
 * benchmark starts JUCE's GUI, sets its widget up outside the timed loop and paints into one image
 * reused from pass to pass. The rail repaints a fixed state, while the slot ticks its atlas before
 * the paint and can be given a new frame first.
 */
#include "UI/Forge/ForgeVisualizerSlot.h"
#include "UI/Forge/ForgeZDomainRail.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
struct Silent final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

juce::AudioBuffer<float> blendFrame (float shape)
{
    juce::AudioBuffer<float> b (1, 2048);

    for (int i = 0; i < 2048; ++i)
    {
        const auto phase = (float) i / 2048.0f;
        // Shape 0 is a pure sine and 1 a rising ramp from -1; at 0.5, sample 512 (phase 0.25)
        // gives 0.5 * 1 + 0.5 * -0.5 = 0.25.
        b.setSample (0, i, (1.0f - shape) * std::sin (juce::MathConstants<float>::twoPi * phase) + shape * (2.0f * phase - 1.0f));
    }

    return b;
}
} // namespace

// One paint of the Z rail at the page's size, the preview being scrubbed (bubble shown).
static void BM_ForgeZRailPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ForgeZDomainRail rail;
    rail.setSize (452, 32);
    rail.setRange (0.2f, 0.8f);
    const juce::Point<float> p { rail.pixelOf (0.5f), 16.0f };
    // No mouseUp follows, so the press is still held during every timed paint.
    rail.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &rail, &rail, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false));
    juce::Image image (juce::Image::ARGB, 452, 32, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        rail.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ForgeZRailPaint)->Unit (benchmark::kMillisecond);

// One animation frame of the slot's ATLAS view at the page's size: the atlas tick and its
// repaint, with a new blend every frame (range 1) or the same one (range 0).
static void BM_ForgeSlotAtlasFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Silent silent;
    juce::Logger::setCurrentLogger (&silent);
    {
        // The inner scope destroys the slot while the silent logger is still installed; the logger
        // is then unset before it goes out of scope itself.
        ForgeVisualizerSlot slot;
        slot.getAtlas().showingTest = [] { return false; };
        slot.setSize (215, 107);
        slot.setDraftFrame (blendFrame (0.3f), 1);
        juce::Image image (juce::Image::ARGB, 215, 107, true, juce::SoftwareImageType());
        // Matches the serial of the frame set above, so the first new blend carries 2.
        juce::uint64 serial = 1;

        for (auto _ : state)
        {
            if (state.range (0) == 1)
                slot.setDraftFrame (blendFrame ((float) (serial % 16) / 16.0f), ++serial);

            slot.getAtlas().tick();
            juce::Graphics g (image);
            slot.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
    }
    juce::Logger::setCurrentLogger (nullptr);
}
BENCHMARK (BM_ForgeSlotAtlasFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
