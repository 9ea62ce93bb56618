#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Prism/AdvancedOverlayLayer.h"
#include "UI/Prism/AlienCompassViz.h"
#include "UI/Prism/HyperUnisonViz.h"
#include "UI/Prism/Mandalizer_V2.h"
#include "UI/Prism/OrreryVAModeVisualizer.h"
#include "UI/Prism/OscillatorFeatureTracker.h"
#include "UI/Prism/PrismOrreryHybrid.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A busy frame: a held note with FM, warp, mutation, resonance and 16 unison voices. */
VisualizerFeatureFrame busyFrame (int k)
{
    VisualizerFeatureFrame f;
    f.level = 0.8f;
    f.transient = k % 20 == 0 ? 1.0f : 0.0f;
    f.cutoff = 1500.0f + 800.0f * std::sin (0.05f * (float) k);
    f.resonance = 0.5f;
    f.fmAmount = f.fmActivity = 0.6f;
    f.warpAmount = f.warpActivity = 0.5f;
    f.mutateAmount = f.mutateActivity = 0.5f;
    f.unisonSpread = 0.8f;
    f.unisonVoices = 16;
    f.lfoPhase1 = std::fmod (0.01f * (float) k, 1.0f);
    f.lfoPhase2 = std::fmod (0.02f * (float) k, 1.0f);
    f.cutoffMotion = 0.08f;
    return f;
}

juce::AudioBuffer<float> waveBlock()
{
    juce::AudioBuffer<float> block (1, 512);

    for (int i = 0; i < 512; ++i)
        block.setSample (0, i, 0.8f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 512.0f * 3.0f));

    return block;
}

/** Runs a view's clock on made-up time, as if it were showing. */
struct BenchClock
{
    double seconds = 1.0;

    void attach (AnimationTickClock& clock)
    {
        clock.isOnScreen = [] { return true; };
        clock.nowSeconds = [this] { return seconds; };
    }
};

template <typename Prepare>
void paintFrames (benchmark::State& state, juce::Component& view, Prepare&& advance)
{
    const auto w = (int) state.range (0), h = (int) state.range (1);
    view.setSize (w, h);
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    for (int k = 0; k < 60; ++k)
        advance (k);

    int k = 60;

    for (auto _ : state)
    {
        advance (k++);
        view.paint (g);
    }
}
} // namespace

// One animation step and one frame of the mandalizer (arguments: width, height, unison
// voices: one web per voice, up to eight; and 1 for a wave that changes in every frame, as a
// chord's does, which paints the webs straight; and 1 for a steady held note without onsets or
// moving modulation, as eight notes held on the synth page give, where its rings settle).
static void BM_MandalizerFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Mandalizer_V2 view;
    BenchClock clock;
    clock.attach (view.impl->clock);
    auto block = waveBlock();
    const auto voices = (int) state.range (2);
    const auto restless = state.range (3) != 0;
    const auto held = state.range (4) != 0;
    paintFrames (state, view, [&] (int k) {
        auto frame = busyFrame (k);
        frame.unisonVoices = voices;

        if (held)
        {
            frame.transient = frame.cutoffMotion = 0.0f;
            frame.fmActivity = frame.warpActivity = frame.mutateActivity = 0.0f;
            frame.cutoff = 1500.0f;
        }

        if (restless)
            block.applyGain (k % 2 == 0 ? 0.9f : 1.0f / 0.9f);

        view.impl->pushFeatureFrame (frame, block);
        clock.seconds += 1.0 / 60.0;
        view.impl->tick();
    });
}
BENCHMARK (BM_MandalizerFrame)
    ->Args ({ 170, 170, 1, 0, 0 })
    ->Args ({ 450, 430, 1, 0, 0 })
    ->Args ({ 170, 170, 16, 0, 0 })
    ->Args ({ 450, 430, 16, 0, 0 })
    ->Args ({ 170, 170, 1, 1, 0 })
    ->Args ({ 450, 430, 1, 1, 0 })
    ->Args ({ 450, 430, 16, 1, 0 })
    ->Args ({ 161, 139, 1, 0, 1 })
    ->Args ({ 450, 430, 1, 0, 1 })
    ->Unit (benchmark::kMillisecond);

// One animation step and one frame of the VA orrery.
static void BM_VaOrreryFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    OrreryVAModeVisualizer view;
    BenchClock clock;
    clock.attach (view.clock);
    juce::uint32 ms = 1000;
    view.captureMilliseconds = [&] { return ms; };
    const auto block = waveBlock();
    paintFrames (state, view, [&] (int k) {
        ms += 17;
        view.pushFeatureFrame (busyFrame (k), block);
        clock.seconds += 1.0 / 60.0;
        view.tick();
    });
}
BENCHMARK (BM_VaOrreryFrame)->Args ({ 170, 170 })->Args ({ 450, 430 })->Unit (benchmark::kMillisecond);

// One animation step and one frame of the Hyper Core with 16 voices (hexagon style).
static void BM_HyperCoreFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    HyperUnisonViz view;
    BenchClock clock;
    clock.attach (view.impl->clock);
    paintFrames (state, view, [&] (int k) {
        auto f = busyFrame (k);
        f.mutateAmount = f.fmAmount = 0.2f; // motion below 0.85: the voice links are drawn too
        f.warpAmount = 0.2f;
        view.setFeatureFrame (f);
        view.impl->tick();
    });
}
BENCHMARK (BM_HyperCoreFrame)->Args ({ 170, 170 })->Args ({ 450, 430 })->Unit (benchmark::kMillisecond);

// One feature tracker update from a real processor's published values and parameter state.
static void BM_FeatureTrackerUpdate (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    OscillatorFeatureTracker tracker (1);

    for (auto _ : state)
    {
        tracker.update (processor);
        benchmark::DoNotOptimize (tracker.getFrame());
    }
}
BENCHMARK (BM_FeatureTrackerUpdate)->Unit (benchmark::kMicrosecond);

// One animation step and one frame of the orrery view with its layers in display mode 0 (the
// backdrop, motes and marker, the mandala and the mandalizer; arguments: width, height, unison
// voices).
static void BM_OrreryViewFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PrismOrreryHybrid view;
    auto& impl = view.getImpl();
    BenchClock clock;
    juce::uint32 ms = 1000;
    impl.isOnScreen = [] { return true; };
    impl.nowSeconds = [&clock] { return clock.seconds; };
    clock.attach (impl.mandalizer.impl->clock);
    impl.mandala.isOnScreen = [] { return true; };
    impl.mandala.clockMs = [&ms] { return ms; };
    impl.updateAnimationState();
    const auto block = waveBlock();
    const auto w = (int) state.range (0), h = (int) state.range (1);
    view.setSize (w, h);
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    const auto voices = (int) state.range (2);
    const auto advance = [&] (int k) {
        auto frame = busyFrame (k);
        frame.unisonVoices = voices;
        view.pushAudioFrame (frame, block);
        clock.seconds += 1.0 / 60.0;
        ms += 17;
        impl.tick();
        impl.mandalizer.impl->tick();
    };

    for (int k = 0; k < 60; ++k)
        advance (k);

    int k = 60;

    for (auto _ : state)
    {
        advance (k++);
        view.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_OrreryViewFrame)->Args ({ 170, 170, 1 })->Args ({ 450, 430, 1 })->Args ({ 170, 170, 16 })->Args ({ 450, 430, 16 })->Unit (benchmark::kMillisecond);

// One animation step and one frame of the orrery view's own picture, without its layers: the
// plate, the drifting motes, the orbit rings and the marker, over the whole view, as the synth
// page repaints it with eight notes held (arguments: width, height, 1 when the owner paints the
// plate, as the prism page does).
static void BM_OrreryBackdropFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PrismOrreryHybrid view;
    auto& impl = view.getImpl();
    BenchClock clock;
    impl.isOnScreen = [] { return true; };
    impl.nowSeconds = [&clock] { return clock.seconds; };
    impl.updateAnimationState();
    view.setPlatePaintedByOwner (state.range (2) != 0);
    const auto block = waveBlock();
    paintFrames (state, impl, [&] (int k) {
        view.pushAudioFrame (busyFrame (k), block);
        clock.seconds += 1.0 / 30.0;
        impl.tick();
    });
}
BENCHMARK (BM_OrreryBackdropFrame)->Args ({ 170, 170, 0 })->Args ({ 170, 170, 1 })->Args ({ 450, 430, 0 })->Unit (benchmark::kMicrosecond);

// One animation step and one frame of the alien compass.
static void BM_AlienCompassFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AlienCompassViz view;
    view.impl->clock.isOnScreen = [] { return true; };
    const auto block = waveBlock();
    paintFrames (state, view, [&] (int k) {
        auto f = busyFrame (k);
        f.mutateAmount = 0.5f;
        view.impl->pushFeatureFrame (f, block);
        view.impl->tick();
    });
}
BENCHMARK (BM_AlienCompassFrame)->Args ({ 170, 170 })->Args ({ 450, 430 })->Unit (benchmark::kMillisecond);

// One frame of the advanced overlay with every gauge on (argument 2: the style).
static void BM_AdvancedOverlayFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AdvancedOverlayLayer layer;
    layer.setOverlayIntensity (1.0f);
    layer.setOverlayStyle ((int) state.range (2));
    layer.triangleArmed = true;
    layer.showLevelPulse = layer.showDetuneSweep = layer.showCutoffArc = layer.showFmRose = layer.showWarpRing = true;
    layer.showMutateRing = layer.showVoiceRing = layer.showLfoOrbits = layer.showTriangle = true;
    paintFrames (state, layer, [&] (int k) {
        layer.setFeatures (busyFrame (k));
        layer.detune = 30.0f;
        layer.overlayPhase = std::fmod (0.01f * (float) k, 1.0f);
    });
}
BENCHMARK (BM_AdvancedOverlayFrame)->Args ({ 170, 170, 0 })->Args ({ 450, 430, 0 })->Args ({ 450, 430, 1 })->Unit (benchmark::kMillisecond);
