#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Oscillator/OscillatorWaveformViews.h"
#include "UI/Oscillator/UnisonModeStrip.h"
#include "UI/Oscillator/UnisonModeStripLookAndFeel.h"
#include "UI/Oscillator/WavetableMenu.h"
#include "UI/Oscillator/XY_PadComponent.h"

#include "UI/Foundation/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
juce::AudioBuffer<float> makeCycle (int length)
{
    juce::AudioBuffer<float> cycle (1, length);

    for (int i = 0; i < length; ++i)
        cycle.setSample (0, i, std::sin ((float) i / (float) length * juce::MathConstants<float>::twoPi * 3.0f));

    return cycle;
}

void paintFrames (benchmark::State& state, juce::Component& component)
{
    juce::Image frame (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        component.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
} // namespace

// One mandala frame at 170 x 170 with the pulsing frame: normal resolution (argument 0) or
// detail resolution (argument 1).
static void BM_MandalaFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    MandalaVisualizer mandala;
    mandala.setSize (170, 170);
    mandala.setFrameStyle (1);
    mandala.setWaveformResolution ((int) state.range (0));
    mandala.pushWaveform (makeCycle (2048));
    paintFrames (state, mandala);
}
BENCHMARK (BM_MandalaFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The mandala as the synth page's orrery shows it: 161 x 139, normal resolution, no frame, dark,
// one layer of a host that wobbles it about its centre, each frame 33 ms on and the host painted
// over the mandala's area. The cycle is a held chord's: steady (argument 0, as the scope shows a held chord) or
// a new one every frame (argument 1, the kept layers built again each time).
static void BM_MandalaOrreryFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component host;
    host.setSize (181, 159);
    MandalaVisualizer mandala;
    host.addAndMakeVisible (mandala);
    mandala.setBounds (10, 10, 161, 139);
    mandala.setDisplayMode (1);
    juce::uint32 nowMs = 1000000;
    mandala.clockMs = [&] { return nowMs; };
    const auto changing = state.range (0) != 0;
    juce::AudioBuffer<float> chord (1, 2048);
    const auto fillChord = [&] (float detune) {
        for (int i = 0; i < chord.getNumSamples(); ++i)
        {
            const auto x = (float) i / (float) chord.getNumSamples() * juce::MathConstants<float>::twoPi;
            chord.setSample (0, i, 0.3f * (std::sin (x) + std::sin (1.26f * x + detune) + std::sin (1.5f * x + 2.0f * detune)));
        }
    };
    fillChord (0.0f);
    mandala.pushWaveform (chord);
    const auto centre = mandala.getBounds().toFloat().getCentre();
    juce::Image frame (juce::Image::ARGB, host.getWidth(), host.getHeight(), true, juce::SoftwareImageType());
    // The host repaints the mandala's area and a little round it, as the orrery's frame does.
    const auto area = mandala.getBounds().expanded (4);
    int frames = 0;

    for (auto _ : state)
    {
        nowMs += 33;
        ++frames;
        mandala.setTransform (juce::AffineTransform::rotation ((float) (0.015 * std::sin (0.4e-3 * nowMs)), centre.x, centre.y));

        if (changing)
        {
            fillChord (0.01f * (float) frames);
            mandala.pushWaveform (chord);
        }

        frame.clear (area);
        juce::Graphics g (frame);
        g.reduceClipRegion (area);
        host.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_MandalaOrreryFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One unison strip frame at the panel's size (360 x 38) with sixteen voices and a segment
// hovered, in the dark skin.
static void BM_UnisonModeStripFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    UnisonModeStripLookAndFeel lookAndFeel;
    UnisonModeStrip strip;
    strip.setLookAndFeel (&lookAndFeel);
    strip.setSize (360, 38);
    strip.setValue (3.0);
    strip.setVoiceCount (16);
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> hovered { 280.0f, 19.0f };
    strip.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), hovered, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, &strip, &strip, now, hovered, now, 0, false));
    paintFrames (state, strip);
    strip.setLookAndFeel (nullptr);
}
BENCHMARK (BM_UnisonModeStripFrame)->Unit (benchmark::kMicrosecond);

// One XY pad frame at 340 x 340 with its 170 px mandala puck fed, dark style.
static void BM_XyPadFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CustomLookAndFeel lookAndFeel;
    XY_PadComponent pad;
    pad.setLookAndFeel (&lookAndFeel);
    pad.setSize (340, 340);
    pad.setCornerColours (juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::white);
    pad.mandala->pushWaveform (makeCycle (2048));
    paintFrames (state, pad);
    pad.setLookAndFeel (nullptr);
}
BENCHMARK (BM_XyPadFrame)->Unit (benchmark::kMicrosecond);

// The wavetable chooser's menu and text for a full registry: 4096 tables in 200 categories
// (a tenth of them two levels deep), the current table near the end.
static void BM_FillWavetableMenu (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<WavetableRegistryEntry> entries ((size_t) WavetableRegistry::maxTables);

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        auto& e = entries[(size_t) i];
        e.index = i + 1;
        e.id = "table:" + juce::String (i);
        e.displayName = "Pack " + juce::String (i % 200) + "/Table " + juce::String (i);
        e.categoryPath = { "Category " + juce::String (i % 200) };

        if (i % 10 == 0)
            e.categoryPath.add ("Deep");
    }

    juce::ComboBox chooser;

    for (auto _ : state)
    {
        const auto result = fillWavetableMenu (chooser, entries, 4000, "table:3999", {});
        setComboTextIfChanged (chooser, describeWavetableSelection (entries, 4000, "table:3999", {}));
        benchmark::DoNotOptimize (result);
        chooser.setText ({}, juce::dontSendNotification);
    }
}
BENCHMARK (BM_FillWavetableMenu)->Unit (benchmark::kMillisecond);

// One frame of the wavetable flower view at 170 x 170.
static void BM_WavetableFlowerFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    WavetableVisualizer flower;
    flower.setSize (170, 170);
    flower.setWaveform (makeCycle (2048));
    paintFrames (state, flower);
}
BENCHMARK (BM_WavetableFlowerFrame)->Unit (benchmark::kMicrosecond);
