#include "Processor/State/StateBlob.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/SettingsFileCheck.h"

#include <benchmark/benchmark.h>

namespace
{
/** The blob a host saves for the default patch. */
juce::MemoryBlock hostState()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
} // namespace

// The check a host's state passes before JUCE parses it, alone: the cost every restore adds.
static void BM_SafeStateXmlOfTheDefaultPatch (benchmark::State& state)
{
    const auto blob = hostState();
    const auto* text = static_cast<const char*> (blob.getData()) + 8;
    const auto length = blob.getSize() - 9;

    for (auto _ : state)
        benchmark::DoNotOptimize (StateBlob::isSafeStateXml (text, length, StateBlob::maxXmlNesting));

    state.SetBytesProcessed (state.iterations() * (int64_t) length);
}
BENCHMARK (BM_SafeStateXmlOfTheDefaultPatch)->Unit (benchmark::kMicrosecond);

// A host's state read as a restore reads it: the check, then JUCE's parser.
static void BM_ReadXmlOfTheDefaultPatch (benchmark::State& state)
{
    const auto blob = hostState();

    for (auto _ : state)
        benchmark::DoNotOptimize (StateBlob::readXml (blob.getData(), (int) blob.getSize()));

    state.SetBytesProcessed (state.iterations() * (int64_t) blob.getSize());
}
BENCHMARK (BM_ReadXmlOfTheDefaultPatch)->Unit (benchmark::kMicrosecond);

// The check a settings file passes at every start and before every save, over a file of the
// default patch's state stored as a value beside a few hundred others.
static void BM_SettingsFileCheck (benchmark::State& state)
{
    const auto blob = hostState();
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("bench", ".settings");
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile settings (file, options);

        for (int i = 0; i < 300; ++i)
            settings.setValue ("key" + juce::String (i), "value \"" + juce::String (i) + "\" & more");

        settings.setValue ("state", blob.toBase64Encoding());
        settings.save();
    }
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    file.deleteFile();

    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::settings::isReadableSettingsContent (content.getData(), content.getSize()));

    state.SetBytesProcessed (state.iterations() * (int64_t) content.getSize());
}
BENCHMARK (BM_SettingsFileCheck)->Unit (benchmark::kMicrosecond);
