#include "FX/Modules/Parallax.h"
#include "FX/RorizorozEngine.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/ParallaxFieldVisualizer.h"
#include "UI/FX/RorizorozParallaxPanel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
juce::AudioBuffer<float> makeFieldBlock (float phase)
{
    juce::AudioBuffer<float> block (2, 512);

    for (int i = 0; i < 512; ++i)
    {
        block.setSample (0, i, 0.5f * std::sin ((float) i * 0.031f + phase));
        block.setSample (1, i, 0.4f * std::sin ((float) i * 0.027f + phase * 1.3f));
    }

    return block;
}

ParallaxVisualState makeFieldRecord (float t)
{
    ParallaxVisualState s;
    s.width = 0.5f + 0.3f * t;
    s.depth = 0.4f + 0.2f * t;
    s.bloom = 0.3f;
    s.centerLock = 0.5f;
    s.correlation = 0.2f - 0.4f * t;
    s.midShare = 0.6f;
    s.sideShare = 0.4f;
    s.anchor = 0.4f;
    s.precedence = 0.3f + 0.4f * t;
    s.skew = 0.2f * t;
    s.air = 0.5f;
    s.mix = 0.7f;
    return s;
}

/** A Parallax card on lane 0 of a processor with its editor, 380 x 320; with a module when asked. */
struct CardOnProcessor
{
    explicit CardOnProcessor (bool withModule)
    {
        if (withModule)
        {
            processor.getFxChain().getEngine().addModuleAtSlot (0, "Parallax", 0);
            processor.prepareToPlay (48000.0, 512);
        }

        panel = std::make_unique<Rorizoroz::RorizorozParallaxPanel> (dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor), &processor,
                                                                      processor.getValueTreeState(), 0);
        panel->setSize (380, 320);
        panel->isOnScreen = [] { return true; };
    }

    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };
    std::unique_ptr<Rorizoroz::RorizorozParallaxPanel> panel;
};
} // namespace

// One frame of the Parallax field display fed like a running module: a new record and block, a
// tick and a paint. Argument 0 the compact card's (272 x 68), 1 the focus view's (352 x 144),
// 2 a wide focused card (1060 x 300).
static void BM_ParallaxFieldFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::ParallaxFieldVisualizer field;
    field.isOnScreen = [] { return true; };
    const auto size = state.range (0);
    field.setExpanded (size > 0);
    field.setSize (size == 0 ? 272 : size == 1 ? 352 : 1060, size == 0 ? 68 : size == 1 ? 144 : 300);
    const juce::AudioBuffer<float> blocks[] { makeFieldBlock (0.0f), makeFieldBlock (1.7f) };
    juce::Image frame (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        const auto odd = (++step % 2) == 1;
        field.setVisualState (makeFieldRecord (odd ? 1.0f : 0.0f));
        field.pushAudioSnapshot (blocks[odd ? 1 : 0]);
        field.tick();
        juce::Graphics g (frame);
        field.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ParallaxFieldFrame)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// A frame of the focus view with nothing moving: the field settled and unfed, so the tick asks
// for no paint.
static void BM_ParallaxFieldStillFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::ParallaxFieldVisualizer field;
    field.isOnScreen = [] { return true; };
    field.setExpanded (true);
    field.setSize (352, 144);
    field.setVisualState (makeFieldRecord (0.5f));
    field.pushAudioSnapshot (makeFieldBlock (0.0f));

    for (int i = 0; i < 1000; ++i)
        field.tick();

    juce::Image frame (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        const auto asked = field.getNumRepaintsAsked();
        field.tick();

        if (field.getNumRepaintsAsked() != asked)
        {
            juce::Graphics g (frame);
            field.paintEntireComponent (g, false);
        }

        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ParallaxFieldStillFrame)->Unit (benchmark::kMicrosecond);

// The focused Parallax card's paint at 380 x 320: the card under its children and the field
// display, fed like a running module (a new record and block every frame).
static void BM_ParallaxCardPaint (benchmark::State& state)
{
    CardOnProcessor card (false);
    auto& panel = *card.panel;
    panel.setExpanded (true);
    auto& field = panel.getFieldVisualizer();
    field.isOnScreen = [] { return true; };
    const juce::AudioBuffer<float> blocks[] { makeFieldBlock (0.0f), makeFieldBlock (1.7f) };
    juce::Image frame (juce::Image::ARGB, 380, 320, true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        const auto odd = (++step % 2) == 1;
        field.setVisualState (makeFieldRecord (odd ? 1.0f : 0.0f));
        field.pushAudioSnapshot (blocks[odd ? 1 : 0]);
        field.tick();
        juce::Graphics g (frame);
        panel.paint (g);
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (field.getPosition());
            field.paintEntireComponent (g, false);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ParallaxCardPaint)->Unit (benchmark::kMicrosecond);

// One tick of the Parallax card on a playing processor: argument 1 with a new record and frame
// waiting in its module's rings, 0 with none.
static void BM_ParallaxCardTick (benchmark::State& state)
{
    CardOnProcessor card (true);
    auto& panel = *card.panel;
    auto& processor = card.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto fresh = state.range (0) == 1;

    for (auto _ : state)
    {
        if (fresh)
        {
            state.PauseTiming();
            processor.processBlock (buffer, midi);
            state.ResumeTiming();
        }

        panel.tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ParallaxCardTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
