#include "Core/JsonText.h"
#include "Core/Utf8Text.h"
#include "Forge/ForgePresetSnapshot.h"
#include "Platform/AudioDecoders.h"
#include "Platform/FileAccess.h"
#include "Genesis/Prompt/PromptAnalysis.h"
#include "Online/OrvSharePackage.h"
#include "Presets/PresetPackManifest.h"
#include "Presets/PresetSidecar.h"
#include "Presets/PresetStateFile.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/State/SettingsFileCheck.h"
#include "Processor/State/SharedSettingsFile.h"
#include "Support/CapturingLogger.h"
#include "Support/TestSandbox.h"
#include "UI/Media/ArtworkDecoder.h"
#include "Updater/ReleaseChannel.h"
#include "Updater/UpdaterStateFile.h"
#include "Wavetables/WavetableSet.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>

/*  The entries, one per reader of outside JSON; ORVANE_FUZZ_ENTRY names the one to run.

    SidecarReader   a preset's sidecar file, read by the scan thread at every start
    StateRestore    a saved state's JSON texts (the four envelope shapes and both Forge
                    recipes) through what a restore's shape and Forge stages do with them
    ManifestParser  a pack's signed manifest, as factory packs and downloads carry it
    MsegJson        an envelope's shape text, as a state, a preset or the clipboard brings it
    JsonParser      the parser alone under three sets of bounds: what it accepts, written out
                    and read again, gives the same text
    ChannelReader   a release channel document, read and judged for each platform as a check
                    does; and the input as a signature file followed by its document
    StateFileReader the updater's state file, read as at start; what it yields, written back
                    and read again, is the same state
    ArtworkDecode   a store, catalogue or pack picture (JPEG, PNG or GIF), as a file or the web
                    service brings it
    PreviewDecode   a catalogue preview's MPEG audio, opened, checked as the preview player checks
                    it and decoded in the player's blocks
    SampleLoad      a sample file, opened, checked against the sample limits and read in chunks
    WavetableLoad   a user wavetable file, through the table loader
    OrvSharePackage a share package as a download or a purchased pack brings it, through the
                    validation in both modes and the raw read of its ZIP directory
    PresetState     a preset state file through the index's quick check, the full reader and
                    the validation of what it reads; what the reader accepts the quick check
                    calls readable
    PromptAnalysis  a Genesis prompt of any bytes, as JUCE makes a String of a paste, through
                    the analysis; the redacted text it keeps is well-formed UTF-8
    SettingsFile    a settings file, read as the shared settings file is at every start and
                    again before a save: a damaged one is set aside and the log says so once
                    (the line is kept, not printed), and what a save writes passes the check
                    again
*/
namespace
{
using Entry = void (*) (const juce::String& text, const uint8_t* data, size_t size);

/** A file of the given name in the sandbox's temporary folder. */
juce::File scratchFile (const char* name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("scratch");
    folder.createDirectory();
    return folder.getChildFile (name);
}

void fail (const char* what)
{
    std::cerr << what << "\n";
    std::abort();
}

juce::File sidecarStateFile()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sidecars");
    folder.createDirectory();
    auto file = folder.getChildFile ("Fuzz.orvpreset");
    file.replaceWithText ("<PARAMS_V2/>");
    return file;
}

void readSidecar (const juce::String&, const uint8_t* data, size_t size)
{
    static const auto stateFile = sidecarStateFile();
    orvane::getSidecarFileFor (stateFile).replaceWithData (data, size);
    orvane::presetSidecarToText (orvane::readPresetSidecar (stateFile));
}

void readShape (const juce::String& text)
{
    using namespace ORVANE::Envelopes;

    for (const auto useLfo : { false, true })
    {
        std::vector<ModPoint> points;
        std::vector<SegmentShape> shapes;
        parseMsegShape (selectMsegShapeJson (text, useLfo), points, shapes);
        sanitiseMsegShape (points, shapes);
        parseMsegShape (msegShapeToJson (points, shapes), points, shapes);
    }

    readMsegStepGrid (text);
}

void restoreState (const juce::String& text, const uint8_t*, size_t)
{
    // The tree a restore hands its stages, as every saved state carries these texts.
    juce::ValueTree state ("PARAMS_V2");

    for (int e = 0; e < ORVANE::Envelopes::numEnvelopes; ++e)
        state.setProperty (ORVANE::Envelopes::getMsegJsonProperty (e), text, nullptr);

    state.setProperty ("OSC1_FORGE_JSON", text, nullptr);
    state.setProperty ("OSC2_FORGE_JSON", text, nullptr);

    for (int e = 0; e < ORVANE::Envelopes::numEnvelopes; ++e)
    {
        auto refusal = orvane::json::Refusal::none;
        orvane::json::parseBounded (state[ORVANE::Envelopes::getMsegJsonProperty (e)].toString(), ORVANE::Envelopes::maxJsonNesting, &refusal);
        readShape (state[ORVANE::Envelopes::getMsegJsonProperty (e)].toString());
    }

    for (const auto* property : { "OSC1_FORGE_JSON", "OSC2_FORGE_JSON" })
    {
        const auto json = orvane::json::parseBounded (state[property].toString(), ForgePresetSnapshot::maxJsonNesting);

        if (! json.isVoid())
            ForgePresetSnapshot::fromJson (json).toJson();
    }
}

void parseManifest (const juce::String& text, const uint8_t*, size_t)
{
    orvane::store::parseSignedPresetPackManifest (text, "fuzz.pack", "fuzz-product");
}

void readMseg (const juce::String& text, const uint8_t*, size_t)
{
    readShape (text);
    ORVANE::Envelopes::buildMsegJson (text, text);
}

void parseJson (const juce::String& text, const uint8_t*, size_t)
{
    using orvane::json::Bounds;

    for (const auto& bounds : { Bounds { 1, 4096, false }, Bounds { 32, orvane::json::defaultMaxLength, false },
                                Bounds { orvane::json::maxNestingAllowed, 1 << 22, true } })
    {
        const auto value = orvane::json::parseBounded (text, bounds);

        if (value.isVoid())
            continue;

        const auto written = orvane::json::toSingleLineText (value);
        auto refusal = orvane::json::Refusal::tooLong;
        const auto again = orvane::json::parseBounded (written, Bounds { bounds.maxNesting, 1 << 24, false }, &refusal);

        if (refusal != orvane::json::Refusal::none || orvane::json::toSingleLineText (again) != written)
        {
            std::cerr << "written text does not read back the same: " << written.substring (0, 200) << "\n";
            std::abort();
        }
    }
}

void readChannel (const juce::String&, const uint8_t* data, size_t size)
{
    using namespace fernquartz::updater;

    int error = 0;
    const auto channel = parseReleaseChannel (juce::MemoryBlock (data, size), error);

    if (error == 0)
    {
        for (const auto& [platform, arch] : { std::pair { UpdaterPlatform::Linux, "x64" }, std::pair { UpdaterPlatform::MacOS, "arm64" },
                                              std::pair { UpdaterPlatform::Windows, "x64" } })
        {
            auto configuration = makeUpdaterConfiguration ({ "fernquartz.com", std::string (64, '0') });
            configuration.platform = platform;
            configuration.arch = arch;
            configuration.osVersion = OsVersion { 6, 1, 0 };
            selectArtifactForPlatform (channel, configuration, UpdaterState { 0, "2.4.0", "" });
        }
    }

    // The same bytes as a signature file and the document after it: never verified, never read.
    const auto signatureBytes = std::min<size_t> (size, releaseChannelSignatureLength);
    readSignedReleaseChannel (juce::MemoryBlock (data + signatureBytes, size - signatureBytes), juce::MemoryBlock (data, signatureBytes),
                              std::string (64, 'a'), error);
}

void readStateFile (const juce::String&, const uint8_t* data, size_t size)
{
    using namespace fernquartz::updater;

    static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("updater");
    UpdaterServices services;
    services.appDataFolder = [] { return folder; };
    const auto configuration = makeUpdaterConfiguration ({});

    const auto file = getUpdaterStateFile (services, configuration);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
    const auto state = loadUpdaterState (services, configuration);

    if (state == UpdaterState())
        return;

    auto written = state;
    saveUpdaterState (services, configuration, std::nullopt, std::nullopt, std::nullopt, [&written] (const UpdaterState& s) { written = s; });

    if (written != state || loadUpdaterState (services, configuration) != state)
    {
        std::cerr << "a state read from a file does not read back the same once written\n";
        std::abort();
    }
}

void decodeArtwork (const juce::String&, const uint8_t* data, size_t size)
{
    const auto image = orvane::decodeArtworkImage (juce::MemoryBlock (data, size));

    if (image.isValid() && (image.getWidth() > orvane::maxArtworkSide || image.getHeight() > orvane::maxArtworkSide))
        std::abort();
}

/** Reads the whole of what a reader states, in blocks, as the preview player and the sample
    loader do, and checks what comes out.
*/
void readInBlocks (juce::AudioFormatReader& reader, int channels, juce::int64 frames)
{
    juce::AudioBuffer<float> block (channels, 4096);

    for (juce::int64 start = 0; start < frames; start += block.getNumSamples())
    {
        const auto count = (int) std::min<juce::int64> (block.getNumSamples(), frames - start);
        reader.read (&block, 0, count, start, true, channels > 1);
    }
}

void decodePreview (const juce::String&, const uint8_t* data, size_t size)
{
    const auto reader = orvane::platform::openMpegAudio (juce::MemoryBlock (data, size));

    // The preview player's own checks: one or two channels, 8 to 192 kHz, at most 60 s.
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || reader->sampleRate < 8000.0
        || reader->sampleRate > 192000.0 || (double) reader->lengthInSamples / reader->sampleRate > 60.0)
        return;

    readInBlocks (*reader, (int) reader->numChannels, reader->lengthInSamples);
}

/** The scratch file of the given name, holding the input. */
juce::File fuzzFile (const char* name, const uint8_t* data, size_t size)
{
    const auto file = scratchFile (name);
    file.replaceWithData (data, size);
    return file;
}

void loadSample (const juce::String&, const uint8_t* data, size_t size)
{
    const auto [reader, declaredLength] = orvane::platform::openAudioFile (fuzzFile ("sample.wav", data, size));

    if (reader != nullptr && declaredLength < reader->lengthInSamples)
        fail ("a file declares fewer frames than its reader holds");

    // The sample loader's limits, on the declared length: mono or stereo, at most 128 MiB of
    // floats. The frames read are capped lower, to keep each run short; a read past what the
    // file holds gives silence.
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || reader->lengthInSamples < 1
        || declaredLength > 2147483647 || (juce::int64) reader->numChannels * declaredLength * 4 > 134217728)
        return;

    readInBlocks (*reader, (int) reader->numChannels, std::min<juce::int64> (reader->lengthInSamples + 4096, 1 << 20));
}

void loadWavetable (const juce::String&, const uint8_t* data, size_t size)
{
    WavetableSet set;
    set.loadFromWavFile (fuzzFile ("table.wav", data, size));
}

void validatePackage (const juce::String&, const uint8_t* data, size_t size)
{
    const auto file = fuzzFile ("Fuzz.orvshare", data, size);

    orvane::online::DetailResponse expected;
    expected.delivery.packageId = expected.packageId = "community-fuzz-0123456789abcdef";
    expected.delivery.presetId = "preset-0123456789abcdef";
    expected.packageSchemaVersion = 2;

    for (const auto contract : { false, true })
    {
        const auto check = orvane::online::validateOrvSharePackage (file, expected, {}, contract);

        if (check.ok != check.code.isEmpty())
            fail ("a validation's verdict and its code disagree");
    }

    juce::MemoryInputStream archive (data, size, false);
    orvane::online::scanZipDirectory (archive);
}

void readPresetState (const juce::String&, const uint8_t* data, size_t size)
{
    const juce::MemoryBlock content (data, size);
    const auto check = orvane::quickCheckPresetStateContent (content);
    const auto state = orvane::readPresetStateContent (content);

    if (state.isValid())
    {
        if (! check.readable)
            fail ("the reader accepted a state the quick check calls unreadable");

        orvane::validatePresetState (state);
    }
}

void analysePrompt (const juce::String&, const uint8_t* data, size_t size)
{
    // The bytes up to the first NUL, unchecked: a String that holds them as they are.
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto* text = bytes.c_str();
    const auto analysis = orvane::intent::analyzePrompt (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + std::strlen (text))));
    const auto* redacted = analysis.redactedPrompt.toRawUTF8();

    if (! orvane::text::isWellFormedUtf8 (redacted, std::strlen (redacted)))
        fail ("the redacted prompt is not well-formed UTF-8");
}

void readSettingsFile (const juce::String&, const uint8_t* data, size_t size)
{
    // Nearly every input is damaged: printed, the check's line would bury the run's own output.
    static orvane::test::CapturingLogger log;
    log.lines.clear();

    static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("settings");
    const auto file = folder.getChildFile ("ORVANE.ui");
    folder.createDirectory();
    file.replaceWithData (data, size);

    // JUCE removes a file replaced with no bytes.
    const auto kept = size > 0 && orvane::settings::isReadableSettingsContent (data, size);
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;

    SharedSettingsFile settings (file, options);

    if (file.exists() != kept)
        fail ("a settings file was kept that the check refuses, or set aside one it accepts");

    if (log.lines.size() != (size > 0 && ! kept ? 1 : 0))
        fail ("setting a damaged file aside was not logged once, or a kept file was logged");

    // A save reads the file again and writes what it holds with this copy's change.
    settings.setValue ("fuzz", (int) size);

    if (! settings.save())
        fail ("a settings file could not be saved");

    const auto written = orvane::platform::readRegularFile (file, orvane::settings::maxSettingsFileBytes * 2);

    if (! written || ! orvane::settings::isReadableSettingsContent (written->getData(), written->getSize()))
        fail ("a saved settings file does not pass the check");
}

Entry chosenEntry = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static orvane::test::TestSandbox sandbox;   // nothing reaches the real home folder

    const std::map<std::string, Entry> entries {
        { "SidecarReader", &readSidecar },        { "StateRestore", &restoreState },   { "ManifestParser", &parseManifest },
        { "MsegJson", &readMseg },                { "JsonParser", &parseJson },        { "ChannelReader", &readChannel },
        { "StateFileReader", &readStateFile },    { "ArtworkDecode", &decodeArtwork }, { "PreviewDecode", &decodePreview },
        { "SampleLoad", &loadSample },            { "WavetableLoad", &loadWavetable }, { "OrvSharePackage", &validatePackage },
        { "PresetState", &readPresetState },      { "PromptAnalysis", &analysePrompt },  { "SettingsFile", &readSettingsFile },
    };
    const char* name = std::getenv ("ORVANE_FUZZ_ENTRY");
    const auto found = entries.find (name != nullptr ? name : "");

    if (found == entries.end())
    {
        std::cerr << "ORVANE_FUZZ_ENTRY must name SidecarReader, StateRestore, ManifestParser, MsegJson, JsonParser, ChannelReader, "
                     "StateFileReader, ArtworkDecode, PreviewDecode, SampleLoad, WavetableLoad, OrvSharePackage, "
                     "PresetState, PromptAnalysis or SettingsFile\n";
        std::exit (2);
    }

    chosenEntry = found->second;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    chosenEntry (text, data, size);
    return 0;
}
