#include "Online/OrvSharePackageBuilder.h"
#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/TestSandbox.h"

#include <benchmark/benchmark.h>

// A share package built from a typical user preset: the whole state of a new processor with
// its sidecar (name, author, description, tags), exported over the same output again and
// again, as Export does. HOME and TMPDIR point at a temporary folder for the run.
namespace
{
void ShareBuildOfATypicalPreset (benchmark::State& state)
{
    const orvane::test::TestSandbox sandbox;
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::File home (juce::String (sandbox.getRoot().string()));

    orvane::PresetInfo preset;
    preset.file = home.getChildFile ("Library").getChildFile ("Warm Pad.orvpreset");
    preset.file.getParentDirectory().createDirectory();
    preset.name = "Warm Pad";
    preset.author = "Ada";
    preset.description = "A slow, warm pad for ambient scores.";
    preset.tags.type.add ("Pad");
    preset.tags.genre.addArray ({ "Ambient", "Cinematic" });
    preset.tags.character.addArray ({ "Warm", "Evolving" });

    if (! orvane::writePresetStateAtomically (preset.file, CopperWrenAudioProcessor().copyStateForSave()) || ! orvane::writePresetSidecar (preset))
    {
        state.SkipWithError ("the preset could not be written");
        return;
    }

    preset.sidecarFile = orvane::getSidecarFileFor (preset.file);
    const auto output = home.getChildFile ("Exports").getChildFile ("Warm Pad.orvshare");

    for (auto _ : state)
        if (const auto result = orvane::online::buildOrvSharePackage (preset, output); ! result.ok)
            state.SkipWithError (result.message.toRawUTF8());

    state.counters["stateBytes"] = (double) preset.file.getSize();
    state.counters["packageBytes"] = (double) output.getSize();
}
} // namespace

BENCHMARK (ShareBuildOfATypicalPreset)->Unit (benchmark::kMillisecond)->UseRealTime();
