/*
 * Moves Forge snapshots and rendered wavetables between memory and disk, and turns each result
 * into an outcome the user interface can show. Presets are saved as text through
 * replaceFileWithText, on one line for a chosen file and in multi-line form for the library, where
 * the entered name is first made into a file name. Loading checks size and JSON syntax and leaves
 * the meaning of the JSON to ForgePresetSnapshot::fromJson. The WAV export writes a scratch file,
 * closes it, reads it back and then swaps it over the target.
 */
#include "ForgePresetFiles.h"

#include "ForgeSnapshotRender.h"
#include "Core/JsonText.h"
#include "Platform/AudioDecoders.h"
#include "Platform/FileAccess.h"
#include "Wavetables/WavetableLibraryFiles.h"

namespace
{
constexpr double exportSampleRate = 44100.0;
constexpr int exportBitsPerSample = 24;
// With the 12 bytes of ".orvaneforge" a name reaches at most 132 bytes, well under the 255 that
// common file systems allow.
constexpr int maxLibraryStemBytes = 120;
const juce::String untitledLibraryName { "Untitled_Forge" };

ForgeFileOutcome exportFailed (const juce::File& file)
{
    return { false, file, "Export Failed", "Could not write to file:\n" + file.getFullPathName() };
}

/** The longest prefix of text of at most maxBytes bytes of UTF-8. */
juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes)
{
    juce::String cut;
    size_t bytes = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (c);

        // The size is added before the test, so a character that would cross the limit is left out
        // whole. With a limit of 120, 119 ASCII letters followed by a two-byte character give 121,
        // and the result stays at 119 bytes.
        if (bytes > (size_t) maxBytes)
            break;

        cut += juce::String::charToString (c);
    }

    return cut;
}

/** True when the file holds a 24-bit mono 44100 Hz WAV of exactly numSamples frames. */
bool isExpectedWav (const juce::File& file, int64_t numSamples)
{
    // Reads the file again from disk, so the check covers what was stored and not just what the
    // writer reported.
    const auto [reader, declaredLength] = orvane::platform::openAudioFile (file);

    // Only integer PCM is stored in 24 bits.
    return reader != nullptr && reader->getFormatName() == "WAV" && reader->numChannels == 1
           && reader->bitsPerSample == (unsigned int) exportBitsPerSample && reader->sampleRate == exportSampleRate
           && reader->lengthInSamples == numSamples && declaredLength == numSamples;
}
} // namespace

//==============================================================================
ForgeFileOutcome saveForgePresetFile (const juce::File& chosen, const ForgePresetSnapshot& snapshot)
{
    const auto file = chosen.withFileExtension (".orvaneforge");

    if (orvane::platform::replaceFileWithText (file, snapshot.toSingleLineText()))
        return { true, file, {}, {} };

    return { false, file, "Save Error", "Could not save preset to file: " + file.getFullPathName() };
}

ForgePresetFileContent readForgePresetFile (const juce::File& file)
{
    ForgePresetFileContent content;
    // Starts as a refusal, so the early returns below report the load error without setting it
    // again.
    content.outcome = { false, file, "Load Error", "Invalid JSON in preset file." };

    const auto read = orvane::platform::readRegularTextFile (file, maxForgePresetFileBytes);

    if (! read)
        return content;

    const auto& text = *read;
    const auto json = orvane::json::parseBounded (text, ForgePresetSnapshot::maxJsonNesting, nullptr, (int) maxForgePresetFileBytes);

    if (json.isVoid())
        return content;

    // Success means that the text parsed, not that it holds a preset: fromJson gives default
    // settings for JSON without the Forge root object.
    content.json = json;
    content.text = text;
    content.outcome = { true, file, {}, {} };
    return content;
}

//==============================================================================
juce::File getForgeUserLibraryFolder()
{
    return getUserLibraryFolder().getChildFile ("Forge");
}

juce::String makeForgeLibraryFileName (const juce::String& name)
{
    juce::String stem;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Both kinds of slash are replaced, so the name stays a single path component. "Bass/Lead
        // v1.2" becomes "Bass_Lead v1.2", then loses its last dot and what follows, and ends as
        // "Bass_Lead v1.orvaneforge".
        const auto forbidden = c < 0x20 || c == 0x7f || juce::String ("\\/:*?\"<>|").containsChar (c);
        stem += forbidden ? juce::String ("_") : juce::String::charToString (c);
    }

    // As a file's extension is replaced: from its last dot, unless that dot leads the name.
    if (const auto lastDot = stem.lastIndexOfChar ('.'); lastDot > 0)
        stem = stem.substring (0, lastDot);

    stem = cutToUtf8Bytes (stem, maxLibraryStemBytes);

    // Comes after the steps that shorten the stem, because they can leave nothing but dots: ".."
    // loses its last dot, and the remaining "." is replaced by the untitled name.
    if (stem.removeCharacters (".").isEmpty())
        stem = untitledLibraryName;

    return stem + ".orvaneforge";
}

ForgeFileOutcome saveToForgeUserLibrary (const juce::File& folder, const juce::String& enteredName, ForgePresetSnapshot snapshot)
{
    auto name = enteredName.trim();

    if (name.isEmpty())
        name = untitledLibraryName;

    // An empty outcome has no title, so this failure shows no message.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};

    const auto fileName = makeForgeLibraryFileName (name);
    const auto file = folder.getChildFile (fileName);

    // A name from outside never steers the path out of the library folder.
    if (file.getParentDirectory() != folder || ! orvane::platform::isInsideFolder (file, folder))
        return {};

    // The snapshot is a copy, so the caller's name stays as it was. The preset keeps the name as
    // entered, including characters that the file name had to replace.
    snapshot.presetName = name;

    if (! orvane::platform::replaceFileWithText (file, snapshot.toText()))
        return { false, file, {}, {} };

    return { true, file, "Saved", "Saved to Forge Library: " + fileName };
}

//==============================================================================
juce::AudioBuffer<float> renderForgeExportFrames (const ForgePresetSnapshot& snapshot)
{
    return renderForgeSnapshotFrames (snapshot, forgeTableFrames, 0);
}

ForgeFileOutcome writeForgeWavetableFile (const juce::File& chosen, const juce::AudioBuffer<float>& samples,
                                          const ForgeWavStreamOpener& openStream)
{
    const auto target = chosen.withFileExtension (".wav");

    if (samples.getNumChannels() < 1 || samples.getNumSamples() < 1 || target.isDirectory())
        return exportFailed (target);

    // Declared before the stream and the writer so that it is destroyed after them: on an early
    // return the scratch file is closed first and then deleted.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto& scratch = temporary.getFile();

    std::unique_ptr<juce::OutputStream> stream;

    if (openStream)
    {
        stream = openStream (scratch);
    }
    else
    {
        auto file = std::make_unique<juce::FileOutputStream> (scratch, 32768);

        if (file->openedOk())
            stream = std::move (file);
    }

    if (stream == nullptr)
        return exportFailed (target);

    // Kept because ownership moves to the writer below, while the stream's status is still needed
    // after writing. It dangles once the writer is reset.
    auto* rawStream = stream.get();
    juce::WavAudioFormat wav;

    // JUCE 7's writer takes the stream only when it is made.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (rawStream, exportSampleRate, 1, exportBitsPerSample, {}, 0));

    if (writer == nullptr)
        return exportFailed (target);

    // The writer owns the stream from here. Releasing earlier would leak it when no writer is
    // made; not releasing would delete it twice.
    stream.release();
    auto written = writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    writer->flush();

    // Must run before the writer is reset, which destroys the stream. A stream of another type
    // from openStream has no such status and relies on the read-back check.
    if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (rawStream))
        written = written && fileStream->getStatus().wasOk();

    writer.reset();     // writes the final header and closes the file

    // The order matters: the target is replaced last, after the closed scratch file has passed the
    // format check and been flushed to disk, so a failure in an earlier step leaves the old file
    // in place.
    if (! written || ! isExpectedWav (scratch, samples.getNumSamples()) || ! orvane::platform::flushToDisk (scratch)
        || ! temporary.overwriteTargetFileWithTemporary())
        return exportFailed (target);

    return { true, target, "Export Successful", "Wavetable exported to:\n" + target.getFullPathName() };
}
