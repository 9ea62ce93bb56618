#include "UI/NoteDna/NoteDnaPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** The editor on its Note DNA page showing a note with seven locks, one of them selected. */
struct LockedNotePage
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<CopperWrenAudioProcessorEditor> editor;
    NoteDnaPanel* page = nullptr;

    LockedNotePage()
    {
        using namespace ORVANE::NoteDNA;
        auto& model = processor->getNoteDnaAuthoring();

        for (int row = 0, locked = 0; row < kTargetCount && locked < 7; ++row)
            if (! getTargetDescriptor (toTargetId (row)).discrete)
                locked += model.setLock (62, toTargetId (row), locked % 2 == 0 ? LockMode::Relative : LockMode::Absolute, 0.3f) ? 1 : 0;

        editor = std::make_unique<CopperWrenAudioProcessorEditor> (*processor);
        editor->showPage (CopperWrenAudioProcessorEditor::noteDnaPage);
        page = editor->getNoteDnaPanel();
        page->setBounds (0, 0, 1217, 770);
        page->selectNote (62);
        editor->getNoteDnaService().rebuildLockedNoteBits (true);
        page->refreshLockList (false);
    }

    ~LockedNotePage() { editor.reset(); }
};

void paintAtScale (benchmark::State& state, float scale)
{
    LockedNotePage live;
    juce::Image frame (juce::Image::ARGB, juce::roundToInt (1217 * scale), juce::roundToInt (770 * scale), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        live.page->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    state.counters["locks"] = (double) live.page->getLocks().size();
}
} // namespace

// The whole Note DNA page with a note of seven locks, at scale 1 and 2.
static void BM_NoteDnaPagePaint (benchmark::State& state)
{
    paintAtScale (state, (float) state.range (0));
}
BENCHMARK (BM_NoteDnaPagePaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The inspector alone, on the selected continuous lock, at scale 1.
static void BM_NoteDnaInspectorPaint (benchmark::State& state)
{
    LockedNotePage live;
    juce::Image frame (juce::Image::ARGB, 1217, 770, true, juce::SoftwareImageType());
    const auto layout = live.page->computeLayout();

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        live.page->paintLockInspector (g, layout);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_NoteDnaInspectorPaint)->Unit (benchmark::kMillisecond);

// ADD NOTE DNA LOCK: the grouped menu of the 296 targets for a note with seven locks.
static void BM_NoteDnaAddLockMenu (benchmark::State& state)
{
    LockedNotePage live;

    for (auto _ : state)
        benchmark::DoNotOptimize (live.page->buildAddLockMenu());
}
BENCHMARK (BM_NoteDnaAddLockMenu)->Unit (benchmark::kMillisecond);
