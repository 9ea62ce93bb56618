#include "../../tests/Presets/FactoryLibraryTestSupport.h"
#include "../../tests/Support/TestSandbox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

// The CPU of every factory preset: one 256-sample block at 48 kHz with a four-note chord held,
// the preset loaded through the preset manager as the audit test loads it. The library the
// build wrote is installed into a temporary home (HOME and TMPDIR point there).
namespace
{
struct Library
{
    orvane::test::TestSandbox sandbox;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    std::vector<orvane::PresetInfo> records;

    Library()
    {
        orvane::test::installFactoryLibrary (juce::File (juce::String (sandbox.getRoot().string())));
        CopperWrenAudioProcessor processor;
        orvane::test::pumpMessagesUntil ([&] { return ! processor.getPresetManager().getIndex().hasScanThread(); }, 20000);
        records = orvane::test::factoryRecords (processor.getPresetManager().getIndex());
    }

    static Library& get()
    {
        static Library library;
        return library;
    }
};

void factoryPresetBlock (benchmark::State& state, const std::string& name)
{
    const auto& records = Library::get().records;
    const auto found = std::find_if (records.begin(), records.end(), [&name] (const auto& r) { return r.name.toStdString() == name; });

    if (found == records.end())
    {
        state.SkipWithError ("not listed by the index");
        return;
    }

    const auto& record = *found;
    const auto processor = orvane::test::makePreparedProcessor();
    const auto error = orvane::test::loadForRendering (*processor, record);

    if (error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const bool bass = record.tags.type.contains ("Bass", true);

    for (int note : bass ? std::initializer_list<int> { 36, 43, 48, 52 } : std::initializer_list<int> { 60, 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    // Past the attack, so the measured blocks hold the sustained chord.
    for (int i = 0; i < 200; ++i)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
    }

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // 256 samples at 48 kHz last 5.33 ms: the share of one core the preset needs in real time.
    state.counters["cpu_share"] = benchmark::Counter (256.0 / 48000.0, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
    state.SetLabel (record.name.toStdString());
}

// One benchmark per state file the build wrote (read before JUCE starts, so with the standard
// library alone).
const bool registered = [] {
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path (ORVANE_FACTORY_CONTENT_DIR) / "FactoryPresets";
    std::error_code ignored;

    for (const auto& entry : std::filesystem::directory_iterator (folder, ignored))
        if (entry.path().extension() == ".orvpreset")
            names.push_back (entry.path().stem().string());

    std::sort (names.begin(), names.end());

    for (const auto& name : names)
        benchmark::RegisterBenchmark (("FactoryPreset/" + name).c_str(),
                                      [name] (benchmark::State& state) { factoryPresetBlock (state, name); });

    return true;
}();
} // namespace
