#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXBayCard.h"
#include "UI/FX/RorizorozFXModuleBase.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/FX/RorizorozRackTypes.h"

#include <benchmark/benchmark.h>

namespace
{
const SkinDescriptor& lightSkin()
{
    for (const auto& skin : getSkinCatalogue())
        if (resolveSkinColourScheme (skin).isLightScheme())
            return skin;

    return getSkinCatalogue().front();
}

template <typename Paint>
void paintFrames (benchmark::State& state, juce::Component& component, Paint&& paint)
{
    juce::Image frame (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        paint (g);
        benchmark::ClobberMemory();
    }
}
} // namespace

// One bay card of 172 x 64 with a count badge, selected (the richest state); argument 1 = light skin.
static void BM_PaintBayCard (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto& type = Rorizoroz::rackModuleTypes[2];
    Rorizoroz::FXBayCard card (type.number, type.name, type.subtitle, juce::Colour (type.accent));
    card.setSize (172, 64);
    card.instanceCount = 3;
    card.focusMode = card.isFocusedType = true;
    card.lightSkin = state.range (0) == 1;
    card.rackColours = resolveSkinColourScheme (lightSkin()).fxRack;

    paintFrames (state, card, [&card] (juce::Graphics& g) { card.paintEntireComponent (g, false); });
}
BENCHMARK (BM_PaintBayCard)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The module card of the panel base at 300 x 200 in the light skin, header and grip included.
static void BM_PaintModuleBaseLight (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (lightSkin().id, 1, false);

    Rorizoroz::RorizorozFXModuleBase panel (shell, "Distortion", "Distortion", 0);
    shell.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 300, 200);
    panel.setHeaderGripHovered (state.range (0) == 1);

    paintFrames (state, panel, [&panel] (juce::Graphics& g) { panel.paintEntireComponent (g, false); });
    shell.removeChildComponent (&panel);
}
BENCHMARK (BM_PaintModuleBaseLight)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

namespace
{
/** An editor whose FX page holds eight modules, four of them ORVANE EQs, at 1170 x 600. */
struct RackBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };
    Rorizoroz::RorizorozPanel& page =
        dynamic_cast<RD_Panel2&> (*dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor).getPage (CopperWrenAudioProcessorEditor::fxPage))
            .getRackPanel();

    RackBench()
    {
        page.setSize (1170, 600);

        for (const auto type : { 11, 0, 11, 2, 11, 3, 11 })
            page.addModuleToChain (type, 99);

        page.layoutModules (true);
    }
};
} // namespace

// Adding the eighth module and removing it again (two edits an iteration), each one undo step
// with its snapshot; argument 4 a Chorus, 11 an ORVANE EQ.
static void BM_RackAddAndRemoveModule (benchmark::State& state)
{
    RackBench bench;
    const auto type = state.range (0);

    for (auto _ : state)
    {
        auto* added = bench.page.addModuleToChain ((int) type, 99);
        bench.page.removeModuleFromChain (added);
    }
}
BENCHMARK (BM_RackAddAndRemoveModule)->Arg (4)->Arg (11)->Unit (benchmark::kMillisecond);

static void BM_RackRebuild (benchmark::State& state)
{
    RackBench bench;

    for (auto _ : state)
        bench.page.rebuildFromEngine();
}
BENCHMARK (BM_RackRebuild)->Unit (benchmark::kMillisecond);

static void BM_RackUnchangedBroadcast (benchmark::State& state)
{
    RackBench bench;

    for (auto _ : state)
        bench.page.changeListenerCallback (&bench.processor);
}
BENCHMARK (BM_RackUnchangedBroadcast)->Unit (benchmark::kMicrosecond);

static void BM_PaintRackPage (benchmark::State& state)
{
    RackBench bench;
    paintFrames (state, bench.page, [&bench] (juce::Graphics& g) { bench.page.paintEntireComponent (g, false); });
}
BENCHMARK (BM_PaintRackPage)->Unit (benchmark::kMillisecond);

// One frame of a focus transition: the moving part takes the bounds of its next step and the
// page repaints what that step dirtied (its old and new bounds), as the animator's frame does on
// screen. Argument 0: the ORVANE EQ's picture zooming from its slot towards its focused area (the
// EQ itself hidden under it); 1: a Delay sliding and growing over the chain as it does without a
// display, itself and not the picture of it the animator moves on screen.
static void BM_PaintRackFocusTransitionFrame (benchmark::State& state)
{
    RackBench bench;
    auto& page = bench.page;
    const auto eq = state.range (0) == 0;
    auto* module = page.getModules()[eq ? 0 : 3];
    page.focusModule (module);

    juce::Component* moving = eq ? static_cast<juce::Component*> (page.getTransitionImage()) : module;
    const auto from = moving->getBounds();
    const auto to = page.getAnimator().getComponentDestination (moving);
    page.getAnimator().cancelAllAnimations (false);

    juce::Image frame (juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        // The animator's steps: about 16 frames over the transition, over and over.
        const auto t = (float) (step++ % 16) / 15.0f;
        const auto lerp = [t] (int a, int b) { return juce::roundToInt ((float) a + t * (float) (b - a)); };
        const auto before = page.getLocalArea (moving->getParentComponent(), moving->getBounds());
        moving->setBounds (lerp (from.getX(), to.getX()), lerp (from.getY(), to.getY()), lerp (from.getWidth(), to.getWidth()),
                           lerp (from.getHeight(), to.getHeight()));

        if (eq)
            moving->setAlpha (0.15f + 0.85f * t);

        juce::Graphics g (frame);
        g.reduceClipRegion (before.getUnion (page.getLocalArea (moving->getParentComponent(), moving->getBounds())));
        page.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    page.finishFocusTransition();
}
BENCHMARK (BM_PaintRackFocusTransitionFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
