#include "Processor/NoteDna/NoteDnaAuthoringController.h"

#include "Parameters/ParameterLayout.h"

#include "../../tests/Support/BareProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Rig
{
    orvane::test::BareProcessor owner;
    juce::AudioProcessorValueTreeState state { owner, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    ORVANE::NoteDNA::RuntimeStore store;
    ORVANE::NoteDNA::AuthoringController controller { state, store };
    ORVANE::NoteDNA::TargetId cutoff = *ORVANE::NoteDNA::findTargetByParameterId ("FILTER1_CUTOFF");

    Rig()
    {
        // Locks on every note, so that copies and compiles carry a full table.
        for (int note = 0; note < ORVANE::NoteDNA::kNumNotes; ++note)
            controller.setLock (note, cutoff, ORVANE::NoteDNA::LockMode::Relative, 0.1f);
    }
};
} // namespace

// One edit: a copy of the 2139-parameter state, a compile, a table publication.
static void BM_NoteDnaSetLock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Rig rig;
    float value = 0.0f;

    for (auto _ : state)
    {
        value = value > 0.9f ? 0.0f : value + 0.01f;
        benchmark::DoNotOptimize (rig.controller.setLock (60, rig.cutoff, ORVANE::NoteDNA::LockMode::Absolute, value));
    }
}
BENCHMARK (BM_NoteDnaSetLock)->Unit (benchmark::kMicrosecond);

// One per-note query, answered from the published table.
static void BM_NoteDnaGetNoteTargetValue (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Rig rig;
    int note = 0;

    for (auto _ : state)
    {
        note = (note + 1) & 127;
        benchmark::DoNotOptimize (rig.controller.getNoteTargetValue (note, rig.cutoff));
    }
}
BENCHMARK (BM_NoteDnaGetNoteTargetValue)->Unit (benchmark::kNanosecond);
