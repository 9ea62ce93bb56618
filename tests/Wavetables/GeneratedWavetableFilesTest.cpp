/*
 * Checks how converted tables are stored on disk and found again. A converter output and its
 * source sample go through cacheGeneratedWavetable, which writes a float WAV and a metadata file
 * into a folder named by the content hash; the tests then read the bytes and the JSON back. The
 * other half starts from metadata, taken from JSON or a state tree, and checks which stored paths
 * resolve to a file and which inputs are refused. Files are made under scratch or sandbox folders,
 * and refusals are also checked for what they leave behind.
 */
#include "Wavetables/GeneratedWavetableFiles.h"

#include "Wavetables/ContentFolders.h"
#include "WavFixtures.h"
#include "Support/HostileJson.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{
// Two characters repeated 32 times give 64 lower-case hex digits, the form of id that may name a
// folder. The second hash stands for the source sample, so a mix-up of the two ids would show.
const juce::String hashA = juce::String::repeatedString ("a1", 32);
const juce::String hashB = juce::String::repeatedString ("b2", 32);

// The bytes are put together low byte first, as WAV stores them, so the result does not depend on
// the machine's byte order or on alignment.
uint32_t readU32 (const juce::MemoryBlock& bytes, size_t offset)
{
    const auto* b = static_cast<const uint8_t*> (bytes.getData()) + offset;
    return (uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24);
}

uint16_t readU16 (const juce::MemoryBlock& bytes, size_t offset)
{
    const auto* b = static_cast<const uint8_t*> (bytes.getData()) + offset;
    return (uint16_t) (b[0] | (b[1] << 8));
}

// Comparing bits tells -0.0f from 0.0f, which compare equal as floats.
uint32_t bitsOf (float value)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

ORVANE::Conversion::SampleToWavetableConverterOutput convertedTable (const juce::String& hash, int frameCount)
{
    // A code of 0 marks a successful conversion. The 48000 Hz here differs from the rates given to
    // sourceSample, so the header check shows that the WAV takes its rate from the sample asset.
    ORVANE::Conversion::SampleToWavetableConverterOutput out;
    out.code = 0;
    out.contentHash = hash;
    out.displayName = "Choir: Ah (Single Cycle)";
    out.modeName = "Single Cycle";
    out.frameCount = frameCount;
    // Frames are 2048 samples long, so the buffer always matches frameCount; 0.25 has an exact
    // float form.
    out.samples.assign ((size_t) (frameCount * 2048), 0.25f);
    out.regionStart01 = 0.1f;
    out.regionEnd01 = 0.9f;
    out.sourceSampleRate = 48000.0;
    out.sourceNumChannels = 2;
    out.sourceLengthSamples = 96000;
    return out;
}

ORVANE::Sampling::SampleAsset sourceSample (double rate)
{
    ORVANE::Sampling::SampleAsset asset;
    asset.contentHash = hashB;
    asset.displayName = "Choir";
    asset.originalPath = "/music/Choir.wav";
    asset.sampleRate = rate;
    return asset;
}
} // namespace

//==============================================================================
TEST (GeneratedWavetableFiles, FileNamesAreSanitisedAndEndInWav)
{
    // A blank name gets a default, and each forbidden character becomes one underscore, so the six
    // after C give six. A .wav ending is kept in its own case, another extension is replaced from
    // the last dot on, and a name that is nothing but an extension has .wav added to it.
    const std::pair<const char*, const char*> cases[] {
        { "   ", "Generated WT.wav" },
        { "Pad: A/B\\C*?\"<>|", "Pad_ A_B_C______.wav" },
        { "Lead.WAV", "Lead.WAV" },
        { "a.b.aif", "a.b.wav" },
        { ".aif", ".aif.wav" },
        { " Vox ", "Vox.wav" },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (makeGeneratedWavFileName (name), expected) << name;
}

TEST (GeneratedWavetableFiles, TheCacheWritesTheCanonicalWavAndItsMetadata)
{
    orvane::test::ScratchFolder root;
    auto output = convertedTable (hashA, 1);
    // The first four samples are the awkward values: NaN and infinity have to be stored as 0,
    // while negative zero and 0.1f must keep their exact bits.
    output.samples[0] = std::numeric_limits<float>::quiet_NaN();
    output.samples[1] = -std::numeric_limits<float>::infinity();
    output.samples[2] = -0.0f;
    output.samples[3] = 0.1f;

    const auto result = cacheGeneratedWavetable (root.get(), sourceSample (4000.0), output);
    ASSERT_TRUE (result.ok) << result.error;

    // A colon in the name never makes a folder: it becomes "_".
    EXPECT_EQ (result.wavFile, root[hashA + "/Choir_ Ah (Single Cycle).wav"]);
    EXPECT_EQ (result.metadataFile, root[hashA + "/metadata.json"]);

    juce::MemoryBlock wav;
    ASSERT_TRUE (result.wavFile.loadFileAsData (wav));
    // One frame is 2048 floats of 4 bytes, 8192, after a 44-byte header. The RIFF size leaves out
    // its own first 8 bytes: 8236 - 8 = 8228.
    ASSERT_EQ (wav.getSize(), 44u + 8192u);
    EXPECT_EQ (wav.toString().substring (0, 4), "RIFF");
    EXPECT_EQ (readU32 (wav, 4), 8228u);
    EXPECT_EQ (juce::String (static_cast<const char*> (wav.getData()) + 8, 8), "WAVEfmt ");
    EXPECT_EQ (readU32 (wav, 16), 16u);
    // Format 3 is IEEE float. The table is mono even though its source had two channels, so a
    // sample block is 4 bytes and the byte rate is 8000 * 4 = 32000.
    EXPECT_EQ (readU16 (wav, 20), 3);
    EXPECT_EQ (readU16 (wav, 22), 1);
    EXPECT_EQ (readU32 (wav, 24), 8000u) << "4000 Hz is raised to the lowest rate";
    EXPECT_EQ (readU32 (wav, 28), 32000u);
    EXPECT_EQ (readU16 (wav, 32), 4);
    EXPECT_EQ (readU16 (wav, 34), 32);
    EXPECT_EQ (readU32 (wav, 40), 8192u);
    EXPECT_EQ (readU32 (wav, 44), 0u) << "NaN";
    EXPECT_EQ (readU32 (wav, 48), 0u) << "infinity";
    EXPECT_EQ (readU32 (wav, 52), bitsOf (-0.0f));
    EXPECT_EQ (readU32 (wav, 56), bitsOf (0.1f));

    const auto parsed = juce::JSON::parse (result.metadataFile.loadFileAsString());
    // The object is owned by the parsed value, so this pointer is good for as long as parsed is in
    // scope.
    auto* object = parsed.getDynamicObject();
    ASSERT_NE (object, nullptr);

    // Both the names and their order are fixed, so a property added, removed or moved in the
    // writer has to be matched in this list.
    const char* order[] { "schemaVersion", "generatedId", "displayName", "cacheRelativePath", "metadataRelativePath",
                          "sourceSampleHash", "sourceSampleDisplayName", "sourceSampleOriginalPath", "modeName",
                          "frameSize", "frameCount", "regionStart01", "regionEnd01", "sourceSampleRate",
                          "sourceChannels", "sourceLengthSamples", "missing" };
    const auto& properties = object->getProperties();
    ASSERT_EQ (properties.size(), 17);

    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (properties.getName (i).toString(), order[i]);

    // The stored paths start at Generated/Wavetables although the files went to a scratch root, so
    // they do not depend on the root passed in.
    EXPECT_EQ (parsed["cacheRelativePath"].toString(), "Generated/Wavetables/" + hashA + "/Choir_ Ah (Single Cycle).wav");
    EXPECT_EQ (parsed["metadataRelativePath"].toString(), "Generated/Wavetables/" + hashA + "/metadata.json");
    EXPECT_EQ (parsed["sourceSampleHash"].toString(), hashB);
    EXPECT_NEAR ((double) parsed["regionStart01"], (double) 0.1f, 1.0e-14) << "the float widened, not the decimal";
    // 0.1f widened to double is about 0.1000000015, some 1.5e-9 away from 0.1. The two checks
    // together show that the float's own value was written with enough digits.
    EXPECT_GT (std::abs ((double) parsed["regionStart01"] - 0.1), 1.0e-9);
    EXPECT_EQ ((juce::int64) parsed["sourceLengthSamples"], 96000);
    EXPECT_FALSE ((bool) parsed["missing"]);

    const auto reread = readGeneratedWavetableMetadataFile (result.metadataFile);
    ASSERT_TRUE (reread.has_value());
    // Comparing whole trees covers each stored property at once.
    EXPECT_TRUE (reread->toValueTree ("T").isEquivalentTo (result.metadata.toValueTree ("T")));

    // A Texture 64 table of the same id replaces the files.
    const auto texture = cacheGeneratedWavetable (root.get(), sourceSample (44100.0), convertedTable (hashA, 64));
    ASSERT_TRUE (texture.ok);
    // 64 frames * 2048 samples * 4 bytes = 524288. The name is unchanged, so the folder still
    // holds one WAV and one metadata file.
    EXPECT_EQ (texture.wavFile.getSize(), 44 + 524288);
    EXPECT_EQ (root.get().getChildFile (hashA).getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST (GeneratedWavetableFiles, TheWrittenRateIsClampedAndRoundedHalfToEven)
{
    orvane::test::ScratchFolder root;
    // Rates are held between 8000 and 384000. The two halves go to the even neighbour, one down
    // and one up, which plain rounding up would not do.
    const std::pair<double, uint32_t> cases[] {
        { 4000.0, 8000 }, { 500000.0, 384000 }, { 44100.0, 44100 }, { 44100.5, 44100 }, { 44101.5, 44102 },
    };

    for (const auto& [rate, written] : cases)
    {
        juce::String error;
        // The same path is written on each pass, so a right answer also shows that the former file
        // was replaced.
        const auto file = root["rate.wav"];
        ASSERT_TRUE (writeGeneratedWavetableWav (file, std::vector<float> (16, 0.5f), rate, error)) << error;

        juce::MemoryBlock wav;
        file.loadFileAsData (wav);
        EXPECT_EQ (readU32 (wav, 24), written) << rate;
        EXPECT_EQ (readU32 (wav, 28), written * 4) << rate;
    }
}

TEST (GeneratedWavetableFiles, FailuresAreReportedAndLeaveNothingHalfWritten)
{
    orvane::test::ScratchFolder root;
    juce::String error;

    // An empty buffer is refused before a file appears; the count of root's children further down
    // relies on that.
    EXPECT_FALSE (writeGeneratedWavetableWav (root["a.wav"], {}, 44100.0, error));
    EXPECT_EQ (error, "Generated wavetable buffer is empty.");

    // A file where the folder should be.
    root["blocked"].replaceWithText ("x");
    EXPECT_FALSE (writeGeneratedWavetableWav (root["blocked/a.wav"], std::vector<float> (4), 44100.0, error));
    EXPECT_EQ (error, "Could not create generated wavetable directory: " + root["blocked"].getFullPathName());

    // Only a content hash names a folder: a failed conversion or a path-like hash writes nothing.
    for (const auto& hash : { juce::String(), juce::String ("../../escape"), hashA.toUpperCase(), hashA + "/x" })
    {
        const auto result = cacheGeneratedWavetable (root.get(), sourceSample (44100.0), convertedTable (hash, 1));
        EXPECT_FALSE (result.ok) << hash;
        EXPECT_EQ (result.error, "No valid generated wavetable to cache.");
    }

    // The hash is valid here, so the code alone causes the refusal.
    auto failed = convertedTable (hashA, 1);
    failed.code = 5;
    EXPECT_EQ (cacheGeneratedWavetable (root.get(), sourceSample (44100.0), failed).error, "No valid generated wavetable to cache.");

    EXPECT_EQ (root.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "only the blocking file";
    EXPECT_FALSE (root.get().getParentDirectory().getChildFile ("escape").exists());
}

TEST (GeneratedWavetableFiles, MetadataReadsFromJsonAndFromTheStateTree)
{
    auto object = std::make_unique<juce::DynamicObject>();
    // Version 0 is raised to 1, the lowest accepted.
    object->setProperty ("schemaVersion", 0);
    object->setProperty ("generatedId", "  " + hashA + " ");
    // Backslashes become slashes, then the leading dot segments and slashes are dropped, which
    // leaves a path that starts at Generated.
    object->setProperty ("cacheRelativePath", ".\\./\\Generated\\Wavetables\\" + hashA + "\\a.wav");
    object->setProperty ("regionEnd01", 0.5);
    // The var takes over the released object and has to outlive the reference handed to fromJson.
    const juce::var json (object.release());

    const auto fromJson = GeneratedWavetableMetadata::fromJson (juce::File ("/x/metadata.json"), *json.getDynamicObject());
    EXPECT_EQ (fromJson.schemaVersion, 1);
    EXPECT_EQ (fromJson.generatedId, hashA);
    EXPECT_EQ (fromJson.cacheRelativePath, "Generated/Wavetables/" + hashA + "/a.wav");
    // The JSON holds no metadata path, so it is taken from the file given; this one lies outside
    // the content folder and is reduced to its name.
    EXPECT_EQ (fromJson.metadataRelativePath, "metadata.json");
    EXPECT_EQ (fromJson.frameSize, 0) << "absent in JSON reads as 0";
    EXPECT_EQ (fromJson.sourceSampleRate, 0.0);
    EXPECT_EQ (fromJson.regionEnd01, 0.5f);

    juce::ValueTree tree ("GeneratedWavetable");
    tree.setProperty ("generatedId", " id ", nullptr);
    // The two readers differ on purpose in these checks: JSON trims the id and reads absent
    // numbers as 0, while the tree keeps spaces and falls back to the defaults 2048 and 1.
    const auto fromTree = GeneratedWavetableMetadata::fromValueTree (tree);
    EXPECT_EQ (fromTree.frameSize, 2048) << "absent in the tree reads as the default";
    EXPECT_EQ (fromTree.regionEnd01, 1.0f);
    EXPECT_EQ (fromTree.generatedId, " id ") << "the tree form is read as it stands";

    GeneratedWavetableMetadata full;
    full.generatedId = hashA;
    full.displayName = "Name";
    full.regionStart01 = 0.1f;
    // The cast comes before the shift, since shifting a 32-bit int by 40 is undefined. The value
    // shows that lengths beyond 32 bits survive the tree.
    full.sourceLengthSamples = (juce::int64) 1 << 40;
    full.missing = true;
    const auto stored = full.toValueTree ("GeneratedWavetable");
    EXPECT_TRUE (GeneratedWavetableMetadata::fromValueTree (stored).toValueTree ("GeneratedWavetable").isEquivalentTo (stored));
    EXPECT_TRUE ((bool) stored["missing"]);
    EXPECT_FALSE ((bool) full.toJson()["missing"]) << "a written metadata file never says missing";
}

TEST (GeneratedWavetableFiles, OnlyAHashFolderAndOneSanitisedNameResolveToAFile)
{
    const orvane::test::TestSandbox sandbox;
    const auto content = getOrvaneAppDataFolder();
    const auto folder = getGeneratedWavetablesFolder().getChildFile (hashA);
    // Real targets are made for the nested file, the directory, the link and the outside file, so
    // their refusal comes from the rules and not from a missing file.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Table.wav").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub/Deep.wav").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("Dir.wav").createDirectory());
    ASSERT_TRUE (content.getChildFile ("Outside.wav").replaceWithText ("x"));
    // The link has an acceptable name in the right folder but leads out of it, so a check on the
    // path text alone would let it through.
    std::filesystem::create_symlink (content.getChildFile ("Outside.wav").getFullPathName().toStdString(),
                                     folder.getChildFile ("Link.wav").getFullPathName().toStdString());

    const auto prefix = "Generated/Wavetables/" + hashA + "/";
    // The first two pairs have ids that are not lower-case hashes. The rest keep a valid id and
    // fail on the path: climbing out, a subfolder with either kind of slash, an absolute path,
    // another table's folder, or something that is not a plain WAV file there.
    const std::pair<juce::String, juce::String> refused[] {
        { hashA.toUpperCase(), "Generated/Wavetables/" + hashA.toUpperCase() + "/Table.wav" },
        { "../..", "Generated/Wavetables/../../Outside.wav" },
        { hashA, prefix + "../../../Outside.wav" },
        { hashA, prefix + "sub/Deep.wav" },
        { hashA, prefix + "sub\\Deep.wav" },
        { hashA, content.getChildFile ("Outside.wav").getFullPathName() },
        { hashA, "Generated/Wavetables/" + hashB + "/Table.wav" },
        { hashA, prefix + "Dir.wav" },
        { hashA, prefix + "Link.wav" },
        { hashA, prefix + "Absent.wav" },
        { hashA, prefix + "metadata.json" },
        { hashA, "" },
    };

    for (const auto& [id, path] : refused)
    {
        GeneratedWavetableMetadata m;
        m.generatedId = id;
        m.cacheRelativePath = path;
        // A refusal is an empty string, with no reason given.
        EXPECT_EQ (resolveGeneratedWavetableFile (m), juce::String()) << id << " " << path;
    }

    GeneratedWavetableMetadata good;
    good.generatedId = hashA;
    good.cacheRelativePath = prefix + "Table.wav";
    EXPECT_EQ (resolveGeneratedWavetableFile (good), folder.getChildFile ("Table.wav").getFullPathName());
}

TEST (GeneratedWavetableFiles, HostileMetadataFilesAreNotRead)
{
    orvane::test::ScratchFolder root;
    // Creating the file first also makes its parent folder, which the text written next needs.
    root["big/metadata.json"].create();
    // The padding alone has the length of the limit, and the braces and key take the file over it.
    // The text is valid JSON, so its size is what gets it refused.
    root["big/metadata.json"].replaceWithText ("{\"generatedId\": \"" + juce::String::repeatedString (" ", (int) maxGeneratedMetadataBytes) + "\"}");
    root["array/metadata.json"].create();
    root["array/metadata.json"].replaceWithText ("[1, 2]");
    root["garbage/metadata.json"].create();
    root["garbage/metadata.json"].replaceWithText ("{\"generatedId\": ");
    root["deep/metadata.json"].create();
    // A parser that calls itself for each bracket could run out of stack at 100000 levels, so this
    // must be refused without following them all.
    root["deep/metadata.json"].replaceWithText (juce::String::repeatedString ("[", 100000));
    root["bypass/metadata.json"].create();
    root["bypass/metadata.json"].replaceWithText (orvane::test::jsonNestingBypass());

    // The last name has no file behind it and checks that a missing file also gives no value.
    for (const auto* name : { "big", "array", "garbage", "deep", "bypass", "absent" })
        EXPECT_FALSE (readGeneratedWavetableMetadataFile (root[juce::String (name) + "/metadata.json"]).has_value()) << name;
}
