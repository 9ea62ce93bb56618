#include "Parameters/FxParameterIds.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/FX/DistortionScope.h"
#include "UI/FX/EQResponseDisplay.h"
#include "UI/FX/ReverbNebulaVisualizer.h"
#include "UI/FX/RorizorozFracturePanel.h"
#include "UI/FX/RorizorozPhaserPanel.h"
#include "UI/FX/RorizorozReverbPanel.h"
#include "FX/RorizorozEngine.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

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

// One frame of the Reverb card's nebula with a full history: argument 0 compact (260 x 73),
// 1 expanded (528 x 216).
static void BM_ReverbNebulaFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::ReverbNebulaVisualizer nebula;
    const auto expanded = state.range (0) == 1;
    nebula.setStyle (expanded ? 1 : 0);
    expanded ? nebula.setSize (528, 216) : nebula.setSize (260, 73);

    for (int f = 0; f < 64; ++f)
    {
        Rorizoroz::ReverbNebulaVisualizer::NebulaFrame frame;
        frame.sampleRate = 48000.0;

        for (int i = 0; i < Rorizoroz::ReverbNebulaVisualizer::numColumns; ++i)
        {
            frame.rightDb[(size_t) i] = -10.0f - 0.3f * (float) i - 0.2f * (float) f;
            frame.leftDb[(size_t) i] = -6.0f - 0.25f * (float) i;
        }

        nebula.pushFrame (frame);
    }

    juce::Image image (juce::Image::ARGB, nebula.getWidth(), nebula.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        nebula.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ReverbNebulaFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

namespace
{
/** A processor playing a note through one module on lane 2, with an editor for its card. */
struct PlayingCard
{
    explicit PlayingCard (const char* moduleType)
    {
        processor.getFxChain().getEngine().addModuleAtSlot (0, moduleType, 2);
        processor.prepareToPlay (48000.0, 256);
        editor.reset (processor.createEditor());
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    }

    void play (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    }

    CopperWrenAudioProcessorEditor& shell() { return dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor); }

    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;
};
} // namespace

// A Reverb card's tick draining a full ring of four records (refilled outside the timing).
static void BM_ReverbPanelTick (benchmark::State& state)
{
    PlayingCard card ("Reverb");
    Rorizoroz::RorizorozReverbPanel panel (card.shell(), &card.processor, card.processor.getValueTreeState(), 2);
    panel.isOnScreen = [] { return true; };
    panel.setSize (300, 200);
    panel.tick();

    for (auto _ : state)
    {
        state.PauseTiming();
        card.play (16);
        state.ResumeTiming();
        panel.tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ReverbPanelTick)->Unit (benchmark::kMicrosecond);

// A card's tick with a new record (made outside the timing): the Chorus card (its frame and
// working values) and the Fracture card (its visual record).
template <typename Panel>
void runCardTickWithNewRecord (benchmark::State& state, const char* moduleType)
{
    PlayingCard card (moduleType);
    Panel panel (card.shell(), &card.processor, card.processor.getValueTreeState(), 2);
    panel.isOnScreen = [] { return true; };
    panel.setSize (300, 200);

    for (auto _ : state)
    {
        state.PauseTiming();
        card.play (2);
        state.ResumeTiming();
        panel.tick();
        benchmark::ClobberMemory();
    }
}
static void BM_ChorusPanelTick (benchmark::State& state) { runCardTickWithNewRecord<Rorizoroz::RorizorozChorusPanel> (state, "Chorus"); }
BENCHMARK (BM_ChorusPanelTick)->Unit (benchmark::kMicrosecond);

static void BM_FracturePanelTick (benchmark::State& state) { runCardTickWithNewRecord<Rorizoroz::RorizorozFracturePanel> (state, "Fracture"); }
BENCHMARK (BM_FracturePanelTick)->Unit (benchmark::kMicrosecond);

// The focused Fracture card's paint (560 x 360).
static void BM_FracturePanelPaintFocused (benchmark::State& state)
{
    PlayingCard card ("Fracture");
    auto& shell = card.shell();
    juce::Component host;
    shell.addAndMakeVisible (host);
    Rorizoroz::RorizorozFracturePanel panel (shell, &card.processor, card.processor.getValueTreeState(), 2);
    host.setBounds (0, 0, 560, 360);
    host.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 560, 360);
    panel.setExpanded (true);
    juce::Image image (juce::Image::ARGB, 560, 360, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    shell.removeChildComponent (&host);
}
BENCHMARK (BM_FracturePanelPaintFocused)->Unit (benchmark::kMicrosecond);
