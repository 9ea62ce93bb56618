#include "Parameters/FxParameterIds.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/FX/DistortionScope.h"
#include "UI/FX/EQResponseDisplay.h"
#include "UI/FX/ReverbNebulaVisualizer.h"
#include "UI/FX/DynamicsVisualizer.h"
#include "UI/FX/RorizorozDynamicsPanel.h"
#include "UI/FX/RorizorozFracturePanel.h"
#include "UI/FX/ZedazSegmentedControl.h"
#include "UI/FX/RorizorozPhaserPanel.h"
#include "UI/FX/RorizorozPrismPanel.h"
#include "UI/FX/RorizorozReverbPanel.h"
#include "FX/RorizorozEngine.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/RepaintCounter.h"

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

/** The Dynamics card of lane 2 on a host inside a playing editor, ticking as if on screen. */
struct DynamicsCardOnHost
{
    DynamicsCardOnHost (int width, int height, bool expanded)
    {
        card.shell().addAndMakeVisible (host);
        host.setBounds (0, 0, width, height);
        host.addAndMakeVisible (panel);
        panel.setBounds (0, 0, width, height);
        panel.setExpanded (expanded);
        panel.isOnScreen = [] { return true; };
    }

    ~DynamicsCardOnHost() { card.shell().removeChildComponent (&host); }

    /** One timed tick, after one block played outside the timing when a new record is asked. */
    void tick (benchmark::State& state, bool newRecord)
    {
        if (newRecord)
        {
            state.PauseTiming();
            card.play (1);
            state.ResumeTiming();
        }

        panel.tick();
    }

    /** Paints the display into the image at its place there, within the areas the ticks since
        the last paint asked for (the whole display the first time).
    */
    void paintDisplay (juce::Image& image, juce::Point<int> origin)
    {
        auto& display = panel.getVisualizer();
        const auto asked = displayRepaints.takeAreas();
        juce::Graphics g (image);
        g.setOrigin (origin);

        if (g.reduceClipRegion (firstPaint ? juce::RectangleList<int> (display.getLocalBounds()) : asked))
            display.paintEntireComponent (g, false);

        firstPaint = false;
    }

    PlayingCard card { "Dynamics" };
    juce::Component host;
    Rorizoroz::RorizorozDynamicsPanel panel { card.shell(), &card.processor, card.processor.getValueTreeState(), 2 };
    orvane::test::RepaintCounter displayRepaints { panel.getVisualizer() };
    bool firstPaint = true;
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
// working values), the Fracture and the Prism cards (their visual records).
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

static void BM_PrismPanelTick (benchmark::State& state) { runCardTickWithNewRecord<Rorizoroz::RorizorozPrismPanel> (state, "Prism"); }
BENCHMARK (BM_PrismPanelTick)->Unit (benchmark::kMicrosecond);

/** A card of the type on lane 2 inside the editor, focused at the size, painted whole. */
template <typename Panel>
void runFocusedCardPaint (benchmark::State& state, const char* moduleType, int width, int height)
{
    PlayingCard card (moduleType);
    auto& shell = card.shell();
    juce::Component host;
    shell.addAndMakeVisible (host);
    Panel panel (shell, &card.processor, card.processor.getValueTreeState(), 2);
    host.setBounds (0, 0, width, height);
    host.addAndMakeVisible (panel);
    panel.setBounds (0, 0, width, height);
    panel.setExpanded (true);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    shell.removeChildComponent (&host);
}

// The focused Fracture card's paint (560 x 360).
static void BM_FracturePanelPaintFocused (benchmark::State& state)
{
    runFocusedCardPaint<Rorizoroz::RorizorozFracturePanel> (state, "Fracture", 560, 360);
}
BENCHMARK (BM_FracturePanelPaintFocused)->Unit (benchmark::kMicrosecond);

// The focused Prism card's paint (560 x 360), its display included.
static void BM_PrismPanelPaintFocused (benchmark::State& state)
{
    runFocusedCardPaint<Rorizoroz::RorizorozPrismPanel> (state, "Prism", 560, 360);
}
BENCHMARK (BM_PrismPanelPaintFocused)->Unit (benchmark::kMicrosecond);

// The Dynamics card: a five-segment selector's paint (292 x 24), a rules pass after a mode
// change and a whole mode click, the focused card's paint (1100 x 420), and a meter tick with
// and without a record.
static void BM_ZedazSelectorPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::ZedazSegmentedControl control;
    control.setSize (292, 24);
    control.setItems ({ { "CLEAN", 0 }, { "PUNCH", 1 }, { "GLUE", 2 }, { "UP/DN MB", 3 }, { "LIMIT", 4 } });
    control.setSelectedValue (2);
    juce::Image image (juce::Image::ARGB, 292, 24, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        control.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ZedazSelectorPaint)->Unit (benchmark::kMicrosecond);

// The rules pass after a mode change: the mode (Glue or Up/Dn MB in turn) is written outside the
// timing, then the selectors' segments, enabled states and shown band and quality and the
// display's settings are brought up to date.
static void BM_DynamicsRulesAfterModeChange (benchmark::State& state)
{
    PlayingCard card ("Dynamics");
    Rorizoroz::RorizorozDynamicsPanel panel (card.shell(), &card.processor, card.processor.getValueTreeState(), 2);
    panel.setSize (1100, 420);
    panel.setExpanded (true);
    auto* mode = card.processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (2, "Dynamics", "mode"));
    int step = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        mode->setValueNotifyingHost (mode->convertTo0to1 ((++step % 2) == 0 ? 3.0f : 2.0f));
        state.ResumeTiming();
        panel.refreshSegmentSelectors();
        panel.syncVisualizerParameters();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DynamicsRulesAfterModeChange)->Unit (benchmark::kMicrosecond);

// The whole click on a mode segment: the parameter writes, each its own host gesture, whose
// start takes the undo history's snapshot of the whole state, then the rules pass.
static void BM_DynamicsModeClickWithUndoSnapshots (benchmark::State& state)
{
    PlayingCard card ("Dynamics");
    Rorizoroz::RorizorozDynamicsPanel panel (card.shell(), &card.processor, card.processor.getValueTreeState(), 2);
    panel.setSize (1100, 420);
    panel.setExpanded (true);
    auto& modeBox = panel.getBox (Rorizoroz::RorizorozDynamicsPanel::modeChoice);
    int step = 0;

    for (auto _ : state)
    {
        panel.onSegmentSelected (modeBox, (++step % 2) == 0 ? 3 : 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DynamicsModeClickWithUndoSnapshots)->Unit (benchmark::kMicrosecond);

static void BM_DynamicsPanelPaintFocused (benchmark::State& state)
{
    runFocusedCardPaint<Rorizoroz::RorizorozDynamicsPanel> (state, "Dynamics", 1100, 420);
}
BENCHMARK (BM_DynamicsPanelPaintFocused)->Unit (benchmark::kMicrosecond);

// A tick with a new record and the repaint it asks for: the display's areas the record changed
// and the readouts.
static void BM_DynamicsPanelMeterTick (benchmark::State& state)
{
    DynamicsCardOnHost onHost (1100, 420, true);
    auto& panel = onHost.panel;
    const auto newRecord = state.range (0) != 0;
    juce::Image image (juce::Image::ARGB, 1100, 420, true, juce::SoftwareImageType());
    onHost.paintDisplay (image, panel.getVisualizer().getPosition());

    for (auto _ : state)
    {
        onHost.tick (state, newRecord);

        if (newRecord)
        {
            onHost.paintDisplay (image, panel.getVisualizer().getPosition());

            for (int i = 0; i < Rorizoroz::RorizorozDynamicsPanel::numReadouts; ++i)
            {
                auto& readout = panel.getReadout (i);
                juce::Graphics rg (image);
                rg.setOrigin (readout.getPosition());
                readout.paintEntireComponent (rg, false);
            }
        }

        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DynamicsPanelMeterTick)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

// The Dynamics display's hit test over three bands (a point on the mid trim column) and a
// layout pass, both at the focused size (1060 x 154).
static void BM_DynamicsDisplayHitTest (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::DynamicsVisualizer display;
    display.expanded = true;
    display.params.bandLayout = 2;
    display.params.multiband = true;
    display.setSize (1060, 154);
    display.computeLayout();
    const auto point = juce::Point<float> (0.5f * (display.firstSplitX() + display.secondSplitX()), display.graphBounds.getCentreY());

    for (auto _ : state)
        benchmark::DoNotOptimize (display.findDragTarget (point));
}
BENCHMARK (BM_DynamicsDisplayHitTest)->Unit (benchmark::kMicrosecond);

static void BM_DynamicsDisplayLayout (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::DynamicsVisualizer display;
    display.expanded = true;
    display.setSize (1060, 154);

    for (auto _ : state)
    {
        display.computeLayout();
        benchmark::DoNotOptimize (display.graphBounds);
    }
}
BENCHMARK (BM_DynamicsDisplayLayout)->Unit (benchmark::kMicrosecond);

// One frame of the Dynamics display at scale 1, compact at 400 x 200 or focused at 640 x 300, in
// the transfer view (Glue) or the multiband view (Up/Dn MB in three bands): with a new record of
// the playing module, the card's tick and the display's paint of the areas the record changed;
// with nothing new, the tick alone, as then the display asks for no paint.
static void BM_DynamicsDisplayFrame (benchmark::State& state)
{
    const auto expanded = state.range (0) != 0, bands = state.range (1) != 0, newRecord = state.range (2) != 0;
    DynamicsCardOnHost onHost (expanded ? 1100 : 400, expanded ? 420 : 260, expanded);
    auto& card = onHost.card;
    auto& panel = onHost.panel;

    if (auto* mode = card.processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (2, "Dynamics", "mode")))
        mode->setValueNotifyingHost (mode->convertTo0to1 (bands ? 3.0f : 2.0f));

    card.play (8);
    panel.tick();

    auto& display = panel.getVisualizer();
    display.setSize (expanded ? 640 : 400, expanded ? 300 : 200);
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    onHost.paintDisplay (image, {});

    for (auto _ : state)
    {
        onHost.tick (state, newRecord);

        if (newRecord)
            onHost.paintDisplay (image, {});

        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DynamicsDisplayFrame)
    ->ArgNames ({ "focused", "bands", "record" })
    ->ArgsProduct ({ { 0, 1 }, { 0, 1 }, { 1, 0 } })
    ->Unit (benchmark::kMicrosecond);
