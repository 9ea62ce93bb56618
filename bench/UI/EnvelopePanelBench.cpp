#include "UI/Envelopes/WavetableTestPanel.h"

#include "BenchEditorContext.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** The envelope page at 1000 x 600 and the synth page's two dual panels on a real processor,
    with what the panels need of an editor. Modulation 1 plays an MSEG envelope, the filter
    envelope an LFO step shape; the others are DAHDSR envelopes.
*/
struct EnvelopeBench final : BenchEditorContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::unique_ptr<WavetableTestPanel> page;
    std::unique_ptr<AdvancedEnvelopePanel> ampDual, filterDual;

    EnvelopeBench()
    {
        auto& state = processor->getValueTreeState();

        for (const auto* id : { "MOD1_MODE_SWITCH", "FILTER_MODE_SWITCH", "FILTER_MSEG_PLAY_MODE" })
            state.getParameter (id)->setValueNotifyingHost (state.getParameter (id)->convertTo0to1 (1.0f));

        makeManager();
        lookAndFeel.applySkin (getSkinCatalogue().front());
        host.setSize (1000, 800);
        page = std::make_unique<WavetableTestPanel> (*processor, *this, state, sliders, comboBoxes, buttons);
        page->setBounds (0, 0, 1000, 600);
        host.addAndMakeVisible (*page);
        ampDual = std::make_unique<AdvancedEnvelopePanel> (*this, state, sliders, comboBoxes, buttons, "Amp Env", "Mod Env 1", 0, 2, 1,
                                                           EnvelopeParameterIds::forEnvelope (0), EnvelopeParameterIds::forEnvelope (2));
        filterDual = std::make_unique<AdvancedEnvelopePanel> (*this, state, sliders, comboBoxes, buttons, "Filter Env", "Mod Env 2", 1, 3, 1,
                                                              EnvelopeParameterIds::forEnvelope (1), EnvelopeParameterIds::forEnvelope (3));
        ampDual->setBounds (0, 610, 400, 160);
        filterDual->setBounds (420, 610, 400, 160);
        host.addAndMakeVisible (*ampDual);
        host.addAndMakeVisible (*filterDual);
        page->getEditor (1).getDisplay().convertToStepSequencer (16);

        for (auto* panel : panels())
        {
            panel->readEnvelope = [] (int) { return std::pair<float, double> (0.0f, 0.0); };
            panel->tick();
            panel->tick();
        }
    }

    ~EnvelopeBench() override
    {
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        page.reset();
        ampDual.reset();
        filterDual.reset();
    }

    std::vector<AdvancedEnvelopePanel*> panels()
    {
        return { &page->getEditor (0), &page->getEditor (1), &page->getEditor (2), &page->getEditor (3), ampDual.get(), filterDual.get() };
    }
};
} // namespace

// The whole envelope page at 1000 x 600 and scale 1, its displays painted afresh.
static void BM_PaintEnvelopePage (benchmark::State& state)
{
    EnvelopeBench bench;
    juce::Image frame (juce::Image::ARGB, 1000, 600, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        for (int e = 0; e < 4; ++e)
            bench.page->getEditor (e).getDisplay().sendLookAndFeelChange();

        juce::Graphics g (frame);
        bench.page->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintEnvelopePage)->Unit (benchmark::kMillisecond);

// One timer tick of a panel with nothing new (argument: page editors 0..3, then the two duals).
static void BM_IdleEnvelopePanelTick (benchmark::State& state)
{
    EnvelopeBench bench;
    auto* panel = bench.panels()[(size_t) state.range (0)];

    for (auto _ : state)
        panel->tick();
}
BENCHMARK (BM_IdleEnvelopePanelTick)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);

// A 129-point shape committed from the display: the stored text, the undo step and the voices'
// copy (alternating between two shapes, so that every commit changes the state).
static void BM_CommitEnvelopeShape (benchmark::State& state)
{
    EnvelopeBench bench;
    auto& panel = bench.page->getEditor (2);
    auto& display = panel.getDisplay();
    juce::String shapes[2];

    for (int s = 0; s < 2; ++s)
    {
        display.points.clear();

        for (int i = 0; i < 129; ++i)
            display.points.push_back ({ i / 128.0, (double) ((i * (37 + s)) % 128) / 127.0, 0.0f });

        display.segments.assign (128, MsegSegment { (int) ORVANE::Envelopes::SegmentShape::Linear, 0.0f });
        shapes[s] = display.shapeToJson();
    }

    int k = 0;

    for (auto _ : state)
        panel.commitMsegEdit (shapes[(k++) & 1]);
}
BENCHMARK (BM_CommitEnvelopeShape)->Unit (benchmark::kMillisecond);
