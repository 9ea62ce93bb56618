#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Prism/RDOrvaneLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
SkinColourScheme schemeOf (bool light)
{
    for (const auto& skin : getSkinCatalogue())
        if (auto scheme = resolveSkinColourScheme (skin); scheme.isLightScheme() == light)
            return scheme;

    return {};
}
} // namespace

// Rebuilding the mutate page palette from a scheme (argument: 1 the light skin, 0 a dark one).
static void BM_RdPagePaletteRebuild (benchmark::State& state)
{
    const auto scheme = schemeOf (state.range (0) == 1);

    for (auto _ : state)
        benchmark::DoNotOptimize (makeRdPagePalette (scheme));
}
BENCHMARK (BM_RdPagePaletteRebuild)->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond);

// One paint of a 60 x 60 lane knob at half travel (argument: 1 the light skin, 0 a dark one).
static void BM_RdLaneKnobPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RDOrvaneLookAndFeel lookAndFeel;
    lookAndFeel.scheme = schemeOf (state.range (0) == 1);
    lookAndFeel.applySchemeColours();
    juce::Slider knob;
    styleLaneKnob (knob, lookAndFeel);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);
    knob.setSize (60, 60);
    juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    for (auto _ : state)
        knob.paint (g);

    knob.setLookAndFeel (nullptr);
}
BENCHMARK (BM_RdLaneKnobPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
