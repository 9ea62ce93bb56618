/*
 * Exercises the Forge file functions on real files: presets saved and loaded, names made for the
 * user library, and wavetables exported as WAV. Each test sets up its sandbox before it asks for a
 * folder and keeps it to the end. Successful writes are read back and compared; failed ones must
 * report a title and text and leave the existing file as it was. Counting the files in the folder
 * shows whether a temporary one was left behind.
 */
#include "Forge/ForgePresetFiles.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Platform/Folders.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Hex text lets EXPECT_EQ compare a whole file and print it on a mismatch; group size 0 leaves out
// the spaces.
juce::String bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return juce::String::toHexString (block.getData(), (int) block.getSize(), 0);
}

/** A stream that takes limit bytes and refuses every later write, as a full disk does. */
struct FailingStream final : juce::OutputStream
{
    explicit FailingStream (size_t limitBytes) : limit (limitBytes) {}

    void flush() override {}
    // Accepts every position, so a writer that seeks back to complete its header is not stopped
    // here; only the limit makes this stream fail.
    bool setPosition (juce::int64 newPosition) override { position = (size_t) newPosition; return true; }
    juce::int64 getPosition() override { return (juce::int64) position; }

    bool write (const void*, size_t size) override
    {
        // A write is taken whole or not at all. With a limit of 100000 and 99000 bytes taken, 3000
        // more are refused and the position stays at 99000.
        if (position + size > limit)
            return false;

        position += size;
        return true;
    }

    size_t limit, position = 0;
};

ForgePresetSnapshot glassy()
{
    ForgePresetSnapshot snapshot;
    snapshot.presetName = "Untitled";
    // The four positions all differ, so two fields swapped on saving or loading would change the
    // text.
    snapshot.xyPadX = 0.25f;
    snapshot.xyPadY = 0.8f;
    snapshot.zStart = 0.3f;
    snapshot.zEnd = 0.6f;
    snapshot.finishMode = ForgeFinishMode::raw;
    // Corner 0 has a recipe and a parameter entry, corner 3 only a recipe, and the two between
    // keep their defaults, so a round trip covers all three kinds.
    snapshot.corners[0] = { "Metallic Bell", { { -1, "mix", 0.3f, 2 } } };
    snapshot.corners[3].recipe = "Glassy Pad";
    return snapshot;
}
} // namespace

//==============================================================================
TEST (ForgePresetFiles, SaveWritesOneLineAndLoadReadsOnlyJsonFromRegularFilesOfBoundedSize)
{
    const orvane::test::TestSandbox sandbox;
    const auto folder = orvane::platform::getTempFolder().getChildFile ("forge-files");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // Both names lead to the same file: the extension is added to the first and replaces .json in
    // the second. The second save therefore overwrites the first, which is why one file is
    // expected below.
    for (const auto* chosen : { "bass", "bass.json" })
    {
        const auto saved = saveForgePresetFile (folder.getChildFile (chosen), glassy());
        ASSERT_TRUE (saved.succeeded) << chosen;
        EXPECT_EQ (saved.file.getFileName(), "bass.orvaneforge");
    }

    const auto file = folder.getChildFile ("bass.orvaneforge");
    // Loaded as raw bytes because reading the file as text could hide a byte-order mark.
    juce::MemoryBlock raw;
    ASSERT_TRUE (file.loadFileAsData (raw));
    const auto text = raw.toString();
    EXPECT_TRUE (text.startsWith ("{\"OrvaneForgePreset\": {"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_NE ((unsigned char) raw[0], 0xef) << "no byte-order mark";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";

    const auto loaded = readForgePresetFile (file);
    ASSERT_TRUE (loaded.outcome.succeeded);
    const auto back = ForgePresetSnapshot::fromJson (loaded.json);
    // Compared as text, which covers everything the preset format stores in one check.
    EXPECT_EQ (back.toText(), glassy().toText());

    // Refused: not JSON, empty, a FIFO, too large, absent. Each gives the load error.
    ASSERT_TRUE (folder.getChildFile ("broken.orvaneforge").replaceWithText ("{x"));
    ASSERT_TRUE (folder.getChildFile ("empty.orvaneforge").create().wasOk());
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened it would hang here.
    ASSERT_EQ (mkfifo (folder.getChildFile ("fifo.orvaneforge").getFullPathName().toRawUTF8(), 0600), 0);
    // 2 << 20 is 2097152 characters, so the file is just over 2 MiB. It is well-formed JSON, so a
    // syntax error cannot be what gets it refused.
    ASSERT_TRUE (folder.getChildFile ("huge.orvaneforge").replaceWithText ("[\"" + juce::String::repeatedString ("x", 2 << 20) + "\"]"));

    for (const auto* name : { "broken", "empty", "fifo", "huge", "absent" })
    {
        const auto refused = readForgePresetFile (folder.getChildFile (name).withFileExtension ("orvaneforge"));
        EXPECT_FALSE (refused.outcome.succeeded) << name;
        EXPECT_TRUE (refused.json.isVoid()) << name;
        EXPECT_EQ (refused.outcome.title, "Load Error") << name;
        EXPECT_EQ (refused.outcome.text, "Invalid JSON in preset file.") << name;
    }

    // A save that cannot be written keeps nothing and says where.
    const auto below = saveForgePresetFile (file.getChildFile ("inside"), glassy());
    // The chosen parent is a regular file, so nothing can be created below it. The message names
    // the final path, with the extension already added.
    EXPECT_FALSE (below.succeeded);
    EXPECT_EQ (below.title, "Save Error");
    EXPECT_EQ (below.text, "Could not save preset to file: " + file.getChildFile ("inside.orvaneforge").getFullPathName());
    // The failed save must not have touched the file it tried to use as a folder.
    EXPECT_EQ (readForgePresetFile (file).text, text);
}

TEST (ForgePresetFiles, LibraryNamesStayInTheirFolderAndTheRescanListsThem)
{
    const orvane::test::TestSandbox sandbox;
    const auto folder = getForgeUserLibraryFolder();
    EXPECT_EQ (folder, orvane::platform::getDocumentsFolder().getChildFile ("ORVANE/User Library/Forge"));

    struct Case { const char* entered; const char* fileName; const char* presetName; };

    // Characters unfit for file names each become an underscore, while the preset keeps the name
    // as entered. Blank and dot-dot names fall back to Untitled_Forge, even ../x, which is not
    // turned into .._x. Only the blank one also changes the preset's name. In pad.v2 the part
    // after the dot counts as an extension and is replaced.
    const Case cases[] { { "a/b:c", "a_b_c.orvaneforge", "a/b:c" },
                         { "   ", "Untitled_Forge.orvaneforge", "Untitled_Forge" },
                         { "..", "Untitled_Forge.orvaneforge", ".." },
                         { "../x", "Untitled_Forge.orvaneforge", "../x" },
                         { "two\nlines", "two_lines.orvaneforge", "two\nlines" },
                         { "Bell \\*?\"<>|", "Bell _______.orvaneforge", "Bell \\*?\"<>|" },
                         { "pad.v2", "pad.orvaneforge", "pad.v2" } };

    for (const auto& c : cases)
    {
        // Three of the cases write the same Untitled_Forge file, so each must be read back before
        // the next one is saved.
        const auto outcome = saveToForgeUserLibrary (folder, c.entered, glassy());
        ASSERT_TRUE (outcome.succeeded) << c.entered;
        EXPECT_EQ (outcome.file.getParentDirectory(), folder) << c.entered;
        EXPECT_EQ (outcome.file.getFileName(), c.fileName) << c.entered;
        EXPECT_EQ (outcome.title, "Saved");
        EXPECT_EQ (outcome.text, juce::String ("Saved to Forge Library: ") + c.fileName);

        const auto read = readForgePresetFile (outcome.file);
        EXPECT_TRUE (read.text.contains ("\r\n  \"OrvaneForgePreset\"")) << "the library writes the multi-line form";
        EXPECT_EQ (ForgePresetSnapshot::fromJson (read.json).presetName, c.presetName);
    }

    // Long names are cut on a character boundary, never past 120 bytes of stem.
    const auto longName = makeForgeLibraryFileName (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 100));
    // The letter takes two bytes in UTF-8, so 100 of them are 200 bytes and the 120 allowed hold
    // 60.
    EXPECT_EQ (longName, juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 60) + ".orvaneforge");

    // The oscillators' Forge list shows what the library holds after a rescan.
    CopperWrenAudioProcessor processor;
    // Saved after the processor was built, so it can only be listed because of the rescan.
    saveToForgeUserLibrary (folder, "Late Arrival", glassy());
    processor.scanUserWavetableLibrary();
    juce::StringArray listed;

    for (const auto& file : processor.getWavetables().files.getForgePresetFiles())
        listed.add (file.getFileName());

    EXPECT_TRUE (listed.contains ("Late Arrival.orvaneforge")) << listed.joinIntoString (", ");
    EXPECT_TRUE (listed.contains ("a_b_c.orvaneforge"));
}

TEST (ForgePresetFiles, ExportWritesOneCheckedWavOrLeavesTheOldFileAlone)
{
    const orvane::test::TestSandbox sandbox;
    const auto folder = orvane::platform::getTempFolder().getChildFile ("forge-export");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto frames = renderForgeExportFrames (glassy());
    ASSERT_EQ (frames.getNumSamples(), 524288);

    // The second round exports over the first file, so replacing an existing one is covered too.
    for (int round = 0; round < 2; ++round)
    {
        const auto outcome = writeForgeWavetableFile (folder.getChildFile ("sweep"), frames);
        ASSERT_TRUE (outcome.succeeded);
        EXPECT_EQ (outcome.title, "Export Successful");
        EXPECT_EQ (outcome.text, "Wavetable exported to:\n" + folder.getChildFile ("sweep.wav").getFullPathName());
    }

    const auto wavFile = folder.getChildFile ("sweep.wav");
    // Counted without hidden files and then with them: a hidden leftover would show only in the
    // second count.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles + juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (wavFile.loadFileAsData (bytes));
    // A WAV file starts with RIFF, then four bytes of size, then WAVE at offset 8.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), 4), "RIFF");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData() + 8, 4), "WAVE");

    juce::WavAudioFormat wav;
    // The reader takes over the stream; the true makes createReaderFor delete it if no reader can
    // be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (wavFile), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->lengthInSamples, 524288);

    juce::AudioBuffer<float> back (1, 524288);
    reader->read (&back, 0, 524288, 0, true, false);
    // One step of 24-bit audio is about 1.2e-7, so the tolerance allows some eight steps. A 16-bit
    // step, 3.1e-5, would be far wider.
    EXPECT_NEAR (back.getSample (0, 300000), frames.getSample (0, 300000), 1.0e-6f);
    // Closes the file before the exports below aim at the same path.
    reader.reset();

    // Failures: a stream that fills up part-way, a target below a regular file.
    const auto before = bytesOf (wavFile);
    // The third argument supplies the output stream in place of a real file. The samples alone
    // need 524288 * 3 = 1572864 bytes, so 100000 run out after about a sixteenth.
    const auto full = writeForgeWavetableFile (wavFile, frames, [] (const juce::File&) { return std::make_unique<FailingStream> (100000); });
    EXPECT_FALSE (full.succeeded);
    EXPECT_EQ (full.title, "Export Failed");
    EXPECT_EQ (full.text, "Could not write to file:\n" + wavFile.getFullPathName());
    EXPECT_EQ (bytesOf (wavFile), before);

    const auto below = writeForgeWavetableFile (wavFile.getChildFile ("x.wav"), frames);
    EXPECT_FALSE (below.succeeded);
    EXPECT_EQ (below.title, "Export Failed");
    EXPECT_EQ (bytesOf (wavFile), before);
    // Neither failure may leave a temporary file next to the old export.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}
