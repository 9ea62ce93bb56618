#include "Parameters/FxParameterIds.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/FX/DistortionScope.h"
#include "UI/FX/EQResponseDisplay.h"

#include <benchmark/benchmark.h>

// One frame of the EQ card's response display at its compact size (276 x 85): a tick that finds
// the mid gain moved (the curve is rebuilt) and a paint.
static void BM_EqResponseFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    auto& parameters = processor.getValueTreeState();
    const auto id = [] (const char* suffix) { return makeRorizorozSlotParamId (0, "EQ", suffix); };
    Rorizoroz::EQResponseDisplay display (parameters, id ("low_gain"), id ("mid_freq"), id ("mid_gain"), id ("high_gain"),
                                          id ("mid_q"));
    display.setSize (276, 85);
    auto* midGain = parameters.getRawParameterValue (id ("mid_gain"));
    juce::Image frame (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        midGain->store ((float) (++step % 2) * 0.4f + 0.3f);
        display.tick();
        juce::Graphics g (frame);
        display.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EqResponseFrame)->Unit (benchmark::kMicrosecond);

// One frame of the Distortion scope: a tick and a paint; argument 0 the compact scope (260 x 61)
// after a change, 1 the focus view's (520 x 147), which breathes on every tick.
static void BM_DistortionScopeFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::DistortionScope scope;
    const auto focused = state.range (0) == 1;
    focused ? scope.setSize (520, 147) : scope.setSize (260, 61);
    scope.expandedView = focused;
    scope.algorithm = 1;
    juce::Image frame (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        scope.drive = (float) (++step % 2) * 0.3f + 0.2f;
        scope.dirty = true;
        scope.tick();
        juce::Graphics g (frame);
        scope.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DistortionScopeFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
