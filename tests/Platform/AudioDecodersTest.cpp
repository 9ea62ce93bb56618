/*
 * Compares the platform's audio decoders with JUCE's own readers and feeds them malformed or
 * misleading input. Small builders assemble WAV and AIFF bytes field by field, so a header can
 * state something its data does not bear out. Files pass through openAudioFile, which gives a
 * reader and the length the header declared, while MPEG data goes from memory through
 * openMpegAudio. The samples are then read back and compared, either with JUCE's output or with
 * values worked out by hand. Tests of hostile headers also bound the bytes allocated, because a
 * header's claims must not decide how much memory is requested.
 */
#include "Platform/AudioDecoders.h"

#include "Online/PresetPreviewMp3.h"
#include "Support/AudioThreadGuard.h"
#include "Wavetables/SampleFixtures.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using orvane::platform::openAudioFile;
using orvane::platform::openMpegAudio;
using orvane::test::ScratchFolder;

/** Everything a reader holds, read in one call from the start. */
juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    // The buffer takes its shape from the reader, so this suits short fixtures whose length fits
    // an int.
    juce::AudioBuffer<float> audio ((int) reader.numChannels, (int) reader.lengthInSamples);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE (reader.read (&audio, 0, audio.getNumSamples(), 0, true, true));
    return audio;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // A different shape counts as an infinite difference, so it fails any tolerance and the loops
    // below never index past the smaller buffer.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;

    float largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return largest;
}

// The size is passed explicitly, so zero bytes within the binary content do not cut it short.
juce::MemoryBlock bytes (const std::string& s) { return { s.data(), s.size() }; }

/** Two channels of 3000 frames: tones, the two full-scale extremes and a ramp through zero. */
juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> audio (2, 3000);

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, 0.8f * std::sin ((float) i * 0.05f));
        // The first three samples are -1, 0 and 1; the ramp then runs from about -0.936 at frame 3
        // through zero at frame 1500 to about 0.937 at frame 2999.
        audio.setSample (1, i, i < 3 ? (float) (i - 1) : (float) (i - 1500) / 1600.0f);
    }

    return audio;
}

TEST (AudioDecoders, FilesOfEveryAcceptedFormatReadAsJuceReadsThem)
{
    ScratchFolder folder;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::AudioFormatManager juceFormats;
    // JUCE's own choice of reader for each file serves as the reference.
    juceFormats.registerBasicFormats();
    const auto signal = testSignal();

    const struct
    {
        juce::AudioFormat* format;
        const char* name;
        int bits;
        int channels;
    } cases[] = {
        { &wav, "8.wav", 8, 1 },
        { &wav, "16.wav", 16, 2 },
        { &wav, "24.wav", 24, 2 },
        { &wav, "float.wav", 32, 2 },
        { &aiff, "16.aiff", 16, 2 },
        { &aiff, "24.aif", 24, 1 },
        { &flac, "16.flac", 16, 2 },
        { &flac, "24.flac", 24, 1 },
        { &ogg, "tone.ogg", 16, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder[c.name];
        {
            // The writer owns the released stream, and its destructor completes the file. The
            // inner scope ends before either reader opens it, otherwise they could see an
            // unfinished header.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                c.format->createWriterFor (file.createOutputStream().release(), 44100.0, (unsigned int) c.channels, c.bits, {}, 5));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()));
        }

        const std::unique_ptr<juce::AudioFormatReader> theirs (juceFormats.createReaderFor (file));
        const auto [ours, declaredLength] = openAudioFile (file);
        ASSERT_NE (theirs, nullptr);
        ASSERT_NE (ours, nullptr);
        // These files are written whole, so the declared length and the length that can be read
        // agree.
        EXPECT_EQ (declaredLength, theirs->lengthInSamples);
        EXPECT_EQ (ours->numChannels, theirs->numChannels);
        EXPECT_EQ (ours->sampleRate, theirs->sampleRate);
        EXPECT_EQ (ours->lengthInSamples, theirs->lengthInSamples);
        // No tolerance, even for the lossy format: both readers must give identical samples from
        // the same bytes.
        EXPECT_EQ (largestDifference (readAll (*ours), readAll (*theirs)), 0.0f);

        // A read that seeks backwards and runs past the end: the same samples, then silence.
        juce::AudioBuffer<float> tailOurs (c.channels, 500), tailTheirs (c.channels, 500);
        // The full read above left the position at the end. This one starts 200 frames before it,
        // so 200 of the 500 frames are real and 300 lie beyond the file.
        EXPECT_TRUE (ours->read (&tailOurs, 0, 500, ours->lengthInSamples - 200, true, true));
        EXPECT_TRUE (theirs->read (&tailTheirs, 0, 500, theirs->lengthInSamples - 200, true, true));
        EXPECT_EQ (largestDifference (tailOurs, tailTheirs), 0.0f);
        // Checked separately from the comparison, since two readers leaving the same stale values
        // past the end would still match each other.
        EXPECT_EQ (tailOurs.getMagnitude (200, 300), 0.0f);
    }
}

/** A RIFF WAVE file of chunks: each a four-letter id and its bytes. */
std::string riff (std::initializer_list<std::pair<const char*, std::string>> chunks)
{
    // The form type belongs to the RIFF body, so its four bytes count towards the outer size.
    std::string body = "WAVE";

    for (const auto& [id, data] : chunks)
    {
        // Chunk sizes are little-endian and leave out the eight bytes of id and size: a 40-byte
        // format chunk stores 28 00 00 00. No pad byte follows the data, so a chunk placed ahead
        // of another needs an even length, as the 16 and 40-byte format chunks have.
        const auto size = (juce::uint32) data.size();
        body += id;
        body += std::string { (char) size, (char) (size >> 8), (char) (size >> 16), (char) (size >> 24) };
        body += data;
    }

    const auto size = (juce::uint32) body.size();
    return "RIFF" + std::string { (char) size, (char) (size >> 8), (char) (size >> 16), (char) (size >> 24) } + body;
}

// Writes the lowest bytes first and drops the rest: 0x4000 in two bytes becomes 00 40.
std::string le (juce::uint32 value, int bytes)
{
    std::string s;

    for (int i = 0; i < bytes; ++i)
        s += (char) (value >> (8 * i));

    return s;
}

/** An extensible 16-bit PCM format chunk with the given channel count and speaker mask. */
std::string extensibleFormat (int channels, juce::uint32 mask)
{
    // The 22 counts the extension bytes that follow it: 2 for the valid bits, 4 for the mask and
    // 16 for the subformat, giving a 40-byte chunk. The byte rate and block size scale with the
    // channel count, so 4096 channels yield a consistent block size of 8192 and the refusal has to
    // come from the count itself. The subformat needs an explicit length because it contains zero
    // bytes.
    return le (0xfffe, 2) + le ((juce::uint32) channels, 2) + le (48000, 4) + le (96000u * (juce::uint32) channels, 4)
           + le (2u * (juce::uint32) channels, 2) + le (16, 2) + le (22, 2) + le (16, 2) + le (mask, 4)
           + std::string ("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
}

TEST (AudioDecoders, OnlyTheAcceptedContainersAndCodingsAreRead)
{
    ScratchFolder folder;
    // Two interleaved stereo frames: 0.5 and -0.5, then the largest and the smallest 16-bit
    // values.
    const std::string pcm16Frames = le (0x4000, 2) + le (0xc000, 2) + le (0x7fff, 2) + le (0x8000, 2);

    const struct
    {
        const char* what;
        std::string content;
        int frames;
    } cases[] = {
        // frames -1: refused
        { "MPEG frames in a file named .wav", orvane::test::silentMp3 (20), -1 },
        { "an extensible header cut off after 24 bytes", riff ({ { "fmt ", extensibleFormat (2, 0xffffffffu) } }).substr (0, 24), -1 },
        { "a WAVE holding MPEG layer III data", riff ({ { "fmt ", le (0x55, 2) + le (2, 2) + le (48000, 4) + le (16000, 4) + le (1, 2) + le (0, 2) }, { "data", orvane::test::silentMp3 (4) } }), -1 },
        { "a WAVE of mu-law data", riff ({ { "fmt ", le (7, 2) + le (1, 2) + le (8000, 4) + le (8000, 4) + le (1, 2) + le (8, 2) }, { "data", std::string (64, 'x') } }), -1 },
        { "a WAVE stating no channels", riff ({ { "fmt ", le (1, 2) + le (0, 2) + le (48000, 4) + le (0, 4) + le (0, 2) + le (16, 2) }, { "data", pcm16Frames } }), -1 },
        { "a WAVE stating 4096 channels", riff ({ { "fmt ", extensibleFormat (4096, 0) }, { "data", pcm16Frames } }), -1 },
        { "text", "this is not audio", -1 },
        { "nothing", "", -1 },
        { "an extensible WAVE with a wild speaker mask", riff ({ { "fmt ", extensibleFormat (2, 0xffffffffu) }, { "data", pcm16Frames } }), 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The name stays the same for all cases, so the extension cannot tell them apart and the
        // content must decide.
        const auto file = folder["take.wav"];
        ASSERT_TRUE (file.replaceWithData (c.content.data(), c.content.size()));

        // Just the opening happens between here and disarm, which keeps allocations by gtest and
        // by the later read out of the count.
        orvane::test::AudioThreadGuard memory;
        const auto reader = openAudioFile (file).reader;
        memory.disarm();
        ::testing::Test::RecordProperty (juce::String (c.what).replaceCharacters (" ,.", "___").toStdString(), std::to_string (memory.getCounts().allocatedBytes));

        // Where the guard cannot work its counts mean nothing, so the limit is skipped while the
        // decoding checks still run.
        if (orvane::test::AudioThreadGuard::isAvailable())
        {
            // The limit is 1 MiB. The largest fixture is far smaller, so going past it would
            // suggest a buffer sized from a header field such as the channel count.
            EXPECT_LT (memory.getCounts().allocatedBytes, 1u << 20) << "bytes asked for while opening";
        }

        if (c.frames < 0)
        {
            EXPECT_EQ (reader, nullptr);
            continue;
        }

        ASSERT_NE (reader, nullptr);
        // Eight data bytes at four bytes per stereo frame make two frames. This must hold before
        // the samples at index 1 are touched.
        ASSERT_EQ (reader->lengthInSamples, c.frames);
        const auto audio = readAll (*reader);
        EXPECT_EQ (audio.getSample (0, 0), 0.5f);
        EXPECT_EQ (audio.getSample (1, 0), -0.5f);
        // Samples are scaled by 32768, so the positive extreme falls just short of 1 while the
        // negative one reaches -1 exactly.
        EXPECT_EQ (audio.getSample (0, 1), 32767.0f / 32768.0f);
        EXPECT_EQ (audio.getSample (1, 1), -1.0f);
    }
}

// The counterpart of le for AIFF, which stores its numbers highest byte first: 0x4000 in two bytes
// becomes 40 00.
std::string be (juce::uint32 value, int bytes)
{
    std::string s;

    for (int i = bytes - 1; i >= 0; --i)
        s += (char) (value >> (8 * i));

    return s;
}

/** A 48 kHz 16-bit stereo AIFF file whose COMM chunk states statedFrames and whose SSND chunk
    declares ssndFrames, holding heldFrames of them: frame i is (i, -i) x 16.
*/
std::string aiff (juce::uint32 statedFrames, juce::uint32 ssndFrames, int heldFrames)
{
    std::string samples;

    // The cast wraps negative values into two's complement, and be keeps the low 16 bits: frame 1
    // is 00 10 on the left and ff f0 on the right.
    for (int i = 0; i < heldFrames; ++i)
        samples += be ((juce::uint32) (i * 16), 2) + be ((juce::uint32) (-i * 16), 2);

    const auto comm = be (2, 2) + be (statedFrames, 4) + be (16, 2) + std::string ("\x40\x0e\xbb\x80\0\0\0\0\0\0", 10);
    // The SSND size comes from ssndFrames, not from the samples appended, which is how the chunk
    // can promise more than it holds. The extra 8 covers its two leading 4-byte fields. For
    // 0x1ffffffc frames the size is 0x7ffffff8, which still fits in 32 bits.
    const auto body = "AIFFCOMM" + be ((juce::uint32) comm.size(), 4) + comm + "SSND" + be (8 + 4 * ssndFrames, 4) + be (0, 4) + be (0, 4) + samples;
    // The outer size is the true one, so just the inner chunks make the false claim.
    return "FORM" + be ((juce::uint32) body.size(), 4) + body;
}

TEST (AudioDecoders, AHeaderDeclaringMoreThanTheFileHoldsReportsBothLengths)
{
    ScratchFolder folder;

    const struct
    {
        const char* what;
        std::function<bool (const juce::File&)> write;
        // Both count frames, not bytes. A declared length is the stated data size over the frame
        // size: 0x7ffffffe bytes of mono 16-bit give 0x3fffffff frames, and 2^33 bytes of stereo
        // 16-bit give 2^31, one more than a signed 32-bit integer can hold.
        juce::int64 held, declared;
    } cases[] = {
        { "WAV data chunk of 0x7ffffffe bytes over 8192", [] (auto& f) { return orvane::test::writeWavDeclaring (f, 1, 16, 0x7ffffffeu, 4096); }, 4096, 0x3fffffff },
        { "WAV data chunk of 0xfffffff0 bytes over 8192", [] (auto& f) { return orvane::test::writeWavDeclaring (f, 1, 16, 0xfffffff0u, 4096); }, 4096, 0x7ffffff8 },
        { "float WAV of 16777217 stereo frames over 100", [] (auto& f) { return orvane::test::writeWavDeclaring (f, 2, 32, 16777217ull * 8, 100); }, 100, 16777217 },
        { "RF64 of 2^33 bytes over 100 frames", [] (auto& f) { return orvane::test::writeWavDeclaring (f, 2, 16, 1ull << 33, 100); }, 100, 1ll << 31 },
        { "an honest WAV", [] (auto& f) { return orvane::test::writeWavDeclaring (f, 2, 16, 400, 100); }, 100, 100 },
        { "AIFF stating and holding 0x1ffffffc frames over 100", [] (auto& f) { auto a = aiff (0x40000000u, 0x1ffffffcu, 100); return f.replaceWithData (a.data(), a.size()); }, 100, 0x1ffffffc },
        // As JUCE's reader takes it: the fewer of the stated frames and those the SSND chunk holds.
        { "AIFF stating more frames than its SSND chunk holds", [] (auto& f) { auto a = aiff (0x40000000u, 100, 100); return f.replaceWithData (a.data(), a.size()); }, 100, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder["take.wav"];
        ASSERT_TRUE (c.write (file));

        orvane::test::AudioThreadGuard memory;
        // The reader is limited to the frames present, while the second value keeps the header's
        // claim so that a caller can tell the two apart.
        const auto [reader, declaredLength] = openAudioFile (file);
        memory.disarm();

        if (orvane::test::AudioThreadGuard::isAvailable())
        {
            // Sizing anything by the declared length would take gigabytes in the larger cases, far
            // above this 1 MiB.
            EXPECT_LT (memory.getCounts().allocatedBytes, 1u << 20) << "bytes asked for while opening";
        }

        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, c.held);
        EXPECT_EQ (declaredLength, c.declared);

        // What the file holds reads as written, and silence after it.
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) c.held + 50);
        // Asks for 50 frames more than the file holds. The read still succeeds, with zeros for
        // those that are absent.
        EXPECT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));
        EXPECT_EQ (audio.getMagnitude ((int) c.held, 50), 0.0f);
        // The last frame present must still carry sound, which catches a length cut one frame
        // early. In the AIFF cases it is frame 99, with 1584 on the left.
        EXPECT_NE (audio.getSample (0, (int) c.held - 1), 0.0f);
    }
}

/** An MPEG-1 layer III encoding (96 kbit/s, 44.1 kHz, joint stereo, no tag frame) of 0.1 s
    of 440 Hz left and 660 Hz right.
*/
juce::MemoryBlock toneMp3()
{
    juce::MemoryBlock block;
    block.loadFromHexString (
        "fffb70640000028a0d511d60c00027a0ea9da78401c8d87d4819c50001180528fb38f0000146dc90ca5328c043417819"
        "2a00023328dcc3dd4eb13594b46a0ecedcb7fe361040000000102080260f83e0f9f820086b07cfe503129efe8f7f47bf"
        "a118200f9f9707010c300fbeb02063403efca3bbfa000000538ee0000021eaf8ed85b04d0430962f88408617064a7887"
        "87879efc001dfd0f0f3ff0001060912185e1100181d8d143098d8cb846355828d102733d808d78b715051854045b29bc"
        "9a6da00d004f8014410377e0dc31112227fc887c3e347bff8f4e0684bf8481a129dfe0d1190005de3000001006000000"
        "00182c5817ed05810655fe2bc323a08d3ca1055f4db856347034df8e41105cec0e731c164d8a6c300034f02d432906c9"
        "110ac2a772a223dd60aa3011007b3012807b30490155300c01fffb7244078fd2040945077c400041e158b0efb00187d8"
        "25120e7f82410e8b2245bfd092283023c19a34f2e61733e4893331318311309301a53044415c304e413230554102301a"
        "c06064cf7b5db34c31fdaff77afe92d4b253003c056301e404e0c0098c07805ecc244096cc27c124ccc2e6914c8fc02d"
        "4c11d00a0c0c60314c05e00ccc03e007c0a0080280022f529481a24baea7f8d186110a9960c06b1639d5344618f8a2e6"
        "a454e5a6a078a36619703a077b999b25be6b6631ad6b266f3280838c4dfc8dcb013770dfffebffffd7ffd9feeffff5a1"
        "7c8c0003444c1090c5514caa18c04704ecc03c1400c8aaa958c4eb122cc26504c0c0f8021c0ffc60388940d290032004"
        "06810aa1f87349e6ea4fff57744f1ffeffffa63359d8ceca1351bf8e2df330a14608343eaef0342245e6309401ad3489"
        "b0c744fffb7044100f81ec08c4839fe0904882c8817f625407b427100e7f82411785631dcfecc0b351a20da51734513c"
        "14325aafd4e8d21d5f4fd9ffaffffffedfffd1fe8401972dd463260050a003a030102604d80c460fd06266e66c24e62c"
        "38f9c6161038a608c81ac71cea6a2846584a62a1c060569d0cb8d15ef044ffd7b46ffff57f47d7feed3fefffe930f050"
        "cda6b36a370f27cf30e9859835fbeafa35d7859e30edc2073db578dcd04366bacd919633e1e0c2603588ffc62374e199"
        "ea7e2df7fdc8eafdd5ec616268a48b7f115cc0400308844c4c24325924d30903d0ddcd3bc1684c6801084f6708d115cc"
        "6498c183c120097acaa667a2b69d21dbd4334e98affb7fafedffeeff7fff7776da00007215778c94573299d8ce4c3363"
        "e08c1d612eccc8f93cccc3a1284c1ad0538d715ccbca8de974e7f18dfffb72441589925308c5cb9fd890422158d66bfb"
        "2308c0271235f100014106e246bea0009cc83065a7456d0e092b5e8d1f6fadb6ffb3ff5011281d57ffff7ebbe97d5d20"
        "1b94009e3430008731858cfb137d78c07d033cc1320b50cc335318c5eb05a0062610c0343e930c5dec8bcb292beb25a7"
        "d4bd3a29ff67dffeeead347fd3fbbfeffea41801800c9808204d9826208398210144185542a11b4a112b9adea5a498c2"
        "e220986720c2981f60f89837e0c89835a0c7980ba0448380234fb6b11496040c743fc42df67dfeb4223180240121804c"
        "00f030039302340b7303040d3302e407c3080014830f9a8d5313c8594311c01e0306381e6305580540c006cc02f019cc"
        "04f0015a629a00a0f017c6fcab7db1435ffffffffffbffa2708c19c8c5890c9b680812301c716ac6a8026bf646542866"
        "a98c05d6c4c0fffb70640f00026a1d52866da0004c81dc0fceb420893835107d848000a3865f43b0c000809241d58ce0"
        "37c2f6e48f1e62604a12a643dbcd0dde3d8c4ba5dfd37410322f17815e030f82077e807d1952c7bfe56901487a96d801"
        "2016070301c000000030740e33531830402a305974fd186e078904462e8eb24ef994887989e181acedc9a6e2ae5ed004"
        "c0bc7d037078ae049d06b48601ffa410019ffc1c0c3c000b4e548e32a0ce24925e280566a8dc6112d5644a0ccba9dd97"
        "25dd8aa61500208b3489a1c0d0762276250d89434a06940d3ca9d2a621d87795fd5e25f7967d1ffff11759d5ba0d41a1"
        "098eba3dd80d66165955ba0d41bd8ac06581cdc0a73965fd47d7d14083d1c80f0ecf32b4e89415fd354c414d45332e31"
        "30305555555555555555555555555555555555555555555555555555555555");
    return block;
}

TEST (AudioDecoders, MpegStreamsDecodeToTheirExactLengthAsJuceDecodesThem)
{
    const auto silent = openMpegAudio (bytes (orvane::test::silentMp3 (10, false)));
    ASSERT_NE (silent, nullptr);
    EXPECT_EQ (silent->numChannels, 1u);
    EXPECT_EQ (silent->sampleRate, 48000.0);
    // Ten frames of 1152 samples each, with nothing trimmed from either end.
    EXPECT_EQ (silent->lengthInSamples, 11520);
    EXPECT_EQ (readAll (*silent).getMagnitude (0, 11520), 0.0f);

    const auto tone = toneMp3();
    const auto ours = openMpegAudio (tone);
    juce::MP3AudioFormat mp3;
    // The JUCE reader owns the stream, but the stream refers to the tone's bytes without copying
    // them, so the block has to outlive the reader.
    const std::unique_ptr<juce::AudioFormatReader> theirs (mp3.createReaderFor (new juce::MemoryInputStream (tone, false), true));
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (theirs, nullptr);
    EXPECT_EQ (ours->numChannels, 2u);
    EXPECT_EQ (ours->sampleRate, 44100.0);

    // Two decoders of one stream: the same frames, the same samples up to float rounding.
    const auto length = (int) std::min (ours->lengthInSamples, theirs->lengthInSamples);
    // An expectation rather than an assertion: the buffers use the shorter length, so the samples
    // are still compared when the lengths disagree.
    EXPECT_EQ (ours->lengthInSamples, theirs->lengthInSamples);
    juce::AudioBuffer<float> a (2, length), b (2, length);
    ASSERT_TRUE (ours->read (&a, 0, length, 0, true, true));
    ASSERT_TRUE (theirs->read (&b, 0, length, 0, true, true));
    // Two silent outputs would agree perfectly, so the tone must be shown to be audible before the
    // difference means anything.
    EXPECT_GT (a.getMagnitude (0, length), 0.25f);
    ::testing::Test::RecordProperty ("largestDifference", juce::String (largestDifference (a, b)).toStdString());
    // Separate decoder implementations may round differently, so this allows a small tolerance
    // where the file formats above had to match exactly.
    EXPECT_LT (largestDifference (a, b), 1.0e-5f);
}

TEST (AudioDecoders, BrokenMpegStreamsAreRefusedOrDecodedWithinTheirFrames)
{
    // A layer III header of joint stereo with intensity stereo on, and side information of ones.
    std::string intensity = "\xff\xfb\x90\x50";
    // Four header bytes and ten of side information make 14 bytes, a frame that stops long before
    // its audio data.
    intensity += std::string (10, '\xff');
    // Adds 403 more bytes of ones to reach 417. Two such frames in a row let the stream open, so
    // the decoder has to work through the nonsense instead of rejecting it at the start.
    std::string wholeFrame = intensity + std::string (417 - intensity.size(), '\xff');

    const struct
    {
        const char* what;
        std::string content;
        bool opens;
    } cases[] = {
        { "a 14-byte intensity stereo frame", intensity, false },
        { "a whole intensity stereo frame of ones, twice", wholeFrame + wholeFrame, true },
        { "a WAVE file", riff ({ { "fmt ", le (1, 2) + le (1, 2) + le (48000, 4) + le (96000, 4) + le (2, 2) + le (16, 2) }, { "data", std::string (4096, '\0') } }), false },
        { "text", "this is not audio at all", false },
        { "nothing", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Unlike the file tests, this span covers decoding as well as opening, and also the 32 KiB
        // output buffer, hence the higher limit of 4 MiB below.
        orvane::test::AudioThreadGuard memory;
        const auto reader = openMpegAudio (bytes (c.content));
        juce::AudioBuffer<float> audio (2, 4096);

        // The result of the read is deliberately not checked, since damaged frames may fail; what
        // matters is that the output stays finite and within bounds.
        if (reader != nullptr)
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

        // Stops the count before the assertions, which may allocate on their own.
        memory.disarm();

        ASSERT_EQ (reader != nullptr, c.opens);
        ::testing::Test::RecordProperty (juce::String (c.what).replaceCharacters (" ,.", "___").toStdString(), std::to_string (memory.getCounts().allocatedBytes));

        if (orvane::test::AudioThreadGuard::isAvailable())
        {
            EXPECT_LT (memory.getCounts().allocatedBytes, 4u << 20) << "bytes asked for while decoding";
        }

        if (reader != nullptr)
        {
            // Two frames can yield 2304 samples at most, so the reader may not claim more than the
            // stream could contain.
            EXPECT_LE (reader->lengthInSamples, 2 * 1152);

            // The buffer is longer than the two frames, so this also covers the silence filled in
            // after them. Asserting stops at the first bad sample instead of reporting thousands.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
        }
    }
}

} // namespace
