/*
 * Pins down the sample cache's formats: the file names, the two tagged hashes, the 44-byte WAV
 * header with float data, and which relative paths lead back to a cached file. Expected hashes
 * come from Bytes, which lays out the input by hand and runs SHA-256 over it, so a change of field
 * order, width or byte order breaks the match. Written files are read back as raw bytes through
 * readU16 and readU32, and one is also opened with a standard reader.
 */
#include "Wavetables/SampleCache.h"
#include "Wavetables/WavFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

using namespace ORVANE::Sampling;

namespace
{
juce::AudioBuffer<float> makeBuffer (std::initializer_list<std::vector<float>> channels)
{
    // The first channel sets the length, so the list must not be empty and the channels must be
    // equally long.
    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels.begin()->size());
    int c = 0;

    for (const auto& channel : channels)
    {
        for (size_t i = 0; i < channel.size(); ++i)
            buffer.setSample (c, (int) i, channel[i]);

        ++c;
    }

    return buffer;
}

/** Little-endian byte builder for hand-made hash inputs. */
struct Bytes
{
    std::vector<uint8_t> data;

    // Appends the characters and, with withZero, the terminating zero as well. Like u32 and u64 it
    // returns the object itself, so that fields can be chained in the order they are hashed.
    Bytes& text (const char* s, bool withZero)
    {
        data.insert (data.end(), s, s + std::strlen (s) + (withZero ? 1 : 0));
        return *this;
    }

    Bytes& u32 (uint32_t v)
    {
        // Lowest byte first: 0x3F000000 goes in as 00 00 00 3F.
        for (int i = 0; i < 4; ++i)
            data.push_back ((uint8_t) (v >> (8 * i)));
        return *this;
    }

    // The low word goes before the high word, so the eight bytes run from lowest to highest:
    // 0x40E7700000000000 is added as 0 and then 0x40E77000.
    Bytes& u64 (uint64_t v) { return u32 ((uint32_t) v).u32 ((uint32_t) (v >> 32)); }

    juce::String sha256() const { return juce::SHA256 (data.data(), data.size()).toHexString(); }
};

uint32_t readU32 (const juce::MemoryBlock& block, size_t offset)
{
    // Puts the value together byte by byte, so neither the host's byte order nor the alignment of
    // the offset matters. Nothing checks the range here: four bytes must follow the offset.
    const auto* b = static_cast<const uint8_t*> (block.getData()) + offset;
    return (uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24);
}

uint16_t readU16 (const juce::MemoryBlock& block, size_t offset)
{
    const auto* b = static_cast<const uint8_t*> (block.getData()) + offset;
    return (uint16_t) (b[0] | (b[1] << 8));
}
} // namespace

//==============================================================================
TEST (SampleCacheFileName, FollowsTheNamingRules)
{
    // Names are trimmed, and each forbidden character turns into one underscore. The last
    // extension gives way to .wav, but an existing WAV one keeps its case. A dot in first place
    // starts no extension, so .aif becomes .aif.wav; in the name of two dots the second one does,
    // which leaves one dot plus .wav. A name with nothing left after trimming becomes sample.wav.
    const struct { const char* source; const char* cached; } cases[] = {
        { "Kick 01.aif", "Kick 01.wav" },
        { "  Pad.WAV  ", "Pad.WAV" },
        { "take.01.flac", "take.01.wav" },
        { "NoDot", "NoDot.wav" },
        { ".aif", ".aif.wav" },
        { "a:b?c.ogg", "a_b_c.wav" },
        { "x\\y/z*\"<>|.mp3", "x_y_z_____.wav" },
        { "", "sample.wav" },
        { "   ", "sample.wav" },
        { "..", "..wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        EXPECT_EQ (makeSampleCacheFileName (c.source), juce::String (c.cached));
    }
}

//==============================================================================
TEST (SampleContentHash, MatchesTheTaggedByteLayout)
{
    // Stereo, two frames, 48 kHz: tag + zero, channels (i32), length (i64), rate (f64 bits),
    // then samples frame by frame with left before right; the NaN goes in as +0.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Frame 0 is 0.5 and NaN, frame 1 is -1 and -0. Unlike the NaN, the -0 is kept as it is, so
    // its sign bit appears as 0x80000000 in the last field.
    const auto buffer = makeBuffer ({ { 0.5f, -1.0f }, { nan, -0.0f } });

    const auto expected = Bytes()
                              .text ("ORVANE_SAMPLE_HASH_V1", true)
                              .u32 (2)
                              .u64 (2)
                              .u64 (0x40E7700000000000ull)   // 48000.0
                              .u32 (0x3F000000).u32 (0x00000000)
                              .u32 (0xBF800000).u32 (0x80000000)
                              .sha256();

    EXPECT_EQ (computeSampleContentHash (buffer, 48000.0), expected);
    EXPECT_TRUE (isContentHashText (expected));
}

TEST (SampleContentHash, SeparatesLayoutRateAndSignedZeroButNotNonFiniteFromZero)
{
    // The last sample is +0; it is the one replaced by NaN, infinity and -0 below.
    const std::vector<float> audio { 0.1f, -0.2f, 0.3f, 0.0f };
    const auto mono = makeBuffer ({ audio });
    const auto stereo = makeBuffer ({ audio, audio });

    EXPECT_NE (computeSampleContentHash (mono, 44100.0), computeSampleContentHash (stereo, 44100.0));
    EXPECT_NE (computeSampleContentHash (mono, 44100.0), computeSampleContentHash (mono, 48000.0));

    // Copying the buffer copies its samples, so mono stays unchanged for the comparisons.
    auto withNaN = mono;
    withNaN.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    auto withInf = mono;
    withInf.setSample (0, 3, -std::numeric_limits<float>::infinity());
    auto withNegativeZero = mono;
    withNegativeZero.setSample (0, 3, -0.0f);

    EXPECT_EQ (computeSampleContentHash (withNaN, 44100.0), computeSampleContentHash (mono, 44100.0));
    EXPECT_EQ (computeSampleContentHash (withInf, 44100.0), computeSampleContentHash (mono, 44100.0));
    // The two zeros compare equal as floats but differ in their sign bit, and the hash is taken
    // over bits.
    EXPECT_NE (computeSampleContentHash (withNegativeZero, 44100.0), computeSampleContentHash (mono, 44100.0));
}

TEST (SampleContentHash, StreamsLongBuffersAcrossChunkBoundaries)
{
    // Long enough to cross the hasher's internal chunks several times at an odd offset.
    juce::AudioBuffer<float> buffer (2, 10007);
    Bytes bytes;
    bytes.text ("ORVANE_SAMPLE_HASH_V1", true).u32 (2).u64 (10007).u64 (0x40E5888000000000ull);   // 44100.0

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            // The second channel runs through the sine twice as fast, so mixing up the channels
            // would change the hash.
            const auto v = std::sin ((float) (i * (c + 1)) * 0.01f);
            buffer.setSample (c, i, v);
            uint32_t bits;
            // Copies the bit pattern; a cast would convert the value instead.
            std::memcpy (&bits, &v, 4);
            bytes.u32 (bits);
        }
    }

    EXPECT_EQ (computeSampleContentHash (buffer, 44100.0), bytes.sha256());
}

TEST (GeneratedWavetableHash, MatchesTheTaggedByteLayout)
{
    const std::vector<float> samples { 1.0f, std::numeric_limits<float>::infinity(), -0.5f };
    const juce::String source ("ab12");

    // After the tag come the five integers in argument order, the source text without a closing
    // zero, the two floats as whole millionths, so that 1.0 is 1000000, and then the sample bits,
    // with infinity as 0.
    const auto expected = Bytes()
                              .text ("ORVANE_GENERATED_WT_V1", true)
                              .u32 (2048).u32 (1).u32 (1).u32 (3).u32 (1)
                              .text ("ab12", false)
                              .u32 (0).u32 (1000000)
                              .u32 (0x3F800000).u32 (0).u32 (0xBF000000)
                              .sha256();

    EXPECT_EQ (computeGeneratedWavetableHash (samples, 2048, 1, 1, 3, 1, source, 0.0f, 1.0f), expected);

    // Without samples and source text no bytes are added for either, so the input ends after the
    // two scaled values; 0.25 becomes 250000.
    const auto noSource = Bytes()
                              .text ("ORVANE_GENERATED_WT_V1", true)
                              .u32 (2048).u32 (1).u32 (0).u32 (0).u32 (0)
                              .u32 (250000).u32 (500000)
                              .sha256();

    EXPECT_EQ (computeGeneratedWavetableHash ({}, 2048, 1, 0, 0, 0, {}, 0.25f, 0.5f), noSource);
}

//==============================================================================
TEST (CanonicalSampleWav, WritesTheFortyFourByteFloatLayout)
{
    orvane::test::ScratchFolder folder;
    // The folders on the way do not exist yet, so the writer has to create them.
    const auto target = folder["Samples/User/h/take.wav"];
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto buffer = makeBuffer ({ { 0.25f, nan, -1.0f }, { -0.25f, 0.5f, 1.0f } });

    juce::String error;
    ASSERT_TRUE (writeCanonicalSampleWav (target, buffer, 44100.5, error)) << error;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    ASSERT_EQ (bytes.getSize(), 44u + 2 * 3 * 4);

    EXPECT_EQ (juce::String::createStringFromData (bytes.getData(), 4), "RIFF");
    // The RIFF size leaves out the 8 bytes up to and including itself: 68 - 8 = 60.
    EXPECT_EQ (readU32 (bytes, 4), 36u + 24u);
    EXPECT_EQ (juce::String::createStringFromData (static_cast<const char*> (bytes.getData()) + 8, 8), "WAVEfmt ");
    EXPECT_EQ (readU32 (bytes, 16), 16u);
    EXPECT_EQ (readU16 (bytes, 20), 3);                // IEEE float
    EXPECT_EQ (readU16 (bytes, 22), 2);
    EXPECT_EQ (readU32 (bytes, 24), 44100u) << "a half rounds to the even neighbour";
    // Built from the rounded rate, not from 44100.5: 8 bytes per frame times 44100 is 352800.
    EXPECT_EQ (readU32 (bytes, 28), 8u * 44100u);
    EXPECT_EQ (readU16 (bytes, 32), 8);
    EXPECT_EQ (readU16 (bytes, 34), 32);
    EXPECT_EQ (juce::String::createStringFromData (static_cast<const char*> (bytes.getData()) + 36, 4), "data");
    EXPECT_EQ (readU32 (bytes, 40), 24u);

    // Frame by frame, left before right: 0.25 and -0.25, then the NaN as 0 and 0.5, then -1 and 1.
    const uint32_t expectedData[] = { 0x3E800000, 0xBE800000, 0x00000000, 0x3F000000, 0xBF800000, 0x3F800000 };

    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (readU32 (bytes, 44 + 4 * i), expectedData[i]) << "sample " << i;

    // A standard reader sees the same audio.
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the flag has the stream deleted even if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (target.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 3);

    // 44101.5 goes up to 44102 where 44100.5 went down to 44100, which rules out both truncating
    // and always rounding halves up.
    ASSERT_TRUE (writeCanonicalSampleWav (target, buffer, 44101.5, error));
    juce::MemoryBlock rewritten;
    ASSERT_TRUE (target.loadFileAsData (rewritten));
    EXPECT_EQ (readU32 (rewritten, 24), 44102u);
}

TEST (CanonicalSampleWav, RewritingLeavesOneCompleteFileAndNoTemporaries)
{
    orvane::test::ScratchFolder folder;
    const auto target = folder["cache/one.wav"];
    const auto buffer = makeBuffer ({ std::vector<float> (1000, 0.125f) });
    juce::String error;

    ASSERT_TRUE (writeCanonicalSampleWav (target, buffer, 48000.0, error));
    ASSERT_TRUE (writeCanonicalSampleWav (target, buffer, 48000.0, error));

    EXPECT_EQ (target.getSize(), 44 + 4000);
    // Folders and other files count as well, so a temporary left beside the target would make this
    // 2.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (CanonicalSampleWav, ReportsEachFailureWithItsText)
{
    orvane::test::ScratchFolder folder;
    juce::String error;

    // Three channels and a buffer without frames are turned down with one and the same text.
    EXPECT_FALSE (writeCanonicalSampleWav (folder["a.wav"], juce::AudioBuffer<float> (3, 10), 44100.0, error));
    EXPECT_EQ (error, "Invalid canonical sample buffer.");
    EXPECT_FALSE (writeCanonicalSampleWav (folder["a.wav"], juce::AudioBuffer<float> (1, 0), 44100.0, error));
    EXPECT_EQ (error, "Invalid canonical sample buffer.");

    // The parent folder cannot be made where a file already stands.
    const auto blocker = folder["blocker"];
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto target = blocker.getChildFile ("sub").getChildFile ("a.wav");
    EXPECT_FALSE (writeCanonicalSampleWav (target, juce::AudioBuffer<float> (1, 10), 44100.0, error));
    EXPECT_EQ (error, "Could not create sample cache directory: " + target.getParentDirectory().getFullPathName());

    // A folder that cannot be written to.
    const auto locked = folder["locked"];
    ASSERT_TRUE (locked.createDirectory());
    // Leaves read and search rights but no write right, so the folder exists and the failure comes
    // at opening the file, not at creating the folder.
    chmod (locked.getFullPathName().toRawUTF8(), 0500);

    // A process with root rights can write here all the same, so the check runs only where the
    // probe fails.
    if (! locked.getChildFile ("probe").create().wasOk())
    {
        EXPECT_FALSE (writeCanonicalSampleWav (locked.getChildFile ("a.wav"), juce::AudioBuffer<float> (1, 10), 44100.0, error));
        EXPECT_EQ (error, "Could not open sample cache file for writing: " + locked.getChildFile ("a.wav").getFullPathName());
    }

    // Gives write access back, so that the folder can be cleared away.
    chmod (locked.getFullPathName().toRawUTF8(), 0700);
}

//==============================================================================
TEST (SampleCacheResolver, AcceptsOnlyRegularFilesInsideTheCacheUnderTheirOwnHash)
{
    orvane::test::ScratchFolder folder;
    const auto root = folder["content"];
    // 64 lower-case hex digits, the length of a SHA-256 text; the other hash differs in its first
    // digit alone.
    const juce::String hash ("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    const juce::String otherHash ("f123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    // An empty file will do, since resolving goes by where and what the file is, not by its audio.
    const auto good = root.getChildFile ("Samples/User/" + hash + "/kick.wav");
    ASSERT_TRUE (good.create().wasOk());

    EXPECT_EQ (resolveSampleCacheFile (root, makeSampleCacheRelativePath (hash, "kick.wav"), hash), good);

    // Planted next to the good file: a link out of the folder, a FIFO, a folder named like a file.
    const auto outside = folder["secret.wav"];
    // A regular file with a .wav name, so the cases that lead to it cannot be refused for its type
    // or extension.
    ASSERT_TRUE (outside.replaceWithText ("secret"));
    const auto hashFolder = good.getParentDirectory();
    std::filesystem::create_symlink (outside.getFullPathName().toStdString(),
                                     hashFolder.getChildFile ("link.wav").getFullPathName().toStdString());
    ASSERT_EQ (mkfifo (hashFolder.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (hashFolder.getChildFile ("dir.wav").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Samples/User/" + otherHash + "/kick.wav").create().wasOk());

    // Four steps up from the hash folder pass User, Samples and content and end beside secret.wav,
    // so the first path names a file that exists. The other-hash row also names an existing cached
    // file, but not under the hash asked for. In the upper-case row the path and the expected hash
    // agree with each other and are still refused.
    const struct { const char* what; juce::String path; juce::String expectedHash; } hostile[] = {
        { "parent steps", "Samples/User/" + hash + "/../../../../secret.wav", hash },
        { "parent name", "Samples/User/" + hash + "/..", hash },
        { "absolute", outside.getFullPathName(), hash },
        { "absolute inside", good.getFullPathName(), hash },
        { "backslashes", "Samples\\User\\" + hash + "\\kick.wav", hash },
        { "extra folder", "Samples/User/" + hash + "/x/kick.wav", hash },
        { "link out", "Samples/User/" + hash + "/link.wav", hash },
        { "fifo", "Samples/User/" + hash + "/pipe.wav", hash },
        { "folder", "Samples/User/" + hash + "/dir.wav", hash },
        { "not wav", "Samples/User/" + hash + "/kick.aif", hash },
        { "other hash", "Samples/User/" + otherHash + "/kick.wav", hash },
        { "upper-case hash", "Samples/User/" + hash.toUpperCase() + "/kick.wav", hash.toUpperCase() },
        { "no hash", "Samples/User//kick.wav", {} },
        { "missing", "Samples/User/" + hash + "/gone.wav", hash },
    };

    for (const auto& c : hostile)
    {
        SCOPED_TRACE (c.what);
        // A refusal is an empty File whatever the cause, so a caller cannot tell a missing copy
        // from a disallowed path.
        EXPECT_EQ (resolveSampleCacheFile (root, c.path, c.expectedHash), juce::File());
    }
}
