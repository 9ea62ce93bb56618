/*
 * Exercises the sample loader from request to result: decoding, limits, hashing, the cached copy,
 * superseding and shutdown. Requests get a number, are handled on a worker thread and answer
 * through a callback, which ManagerFixture files by number while await pumps the message loop.
 * Tests about a single file call load directly and get the result as its return value. A loaded
 * sample is cached as a WAV in a folder named by the hash of its audio; locating and restoring
 * compare against that hash, while a plain load does not.
 */
#include "Wavetables/SampleAssetManager.h"
#include "Support/AudioThreadGuard.h"
#include "Support/MessagePump.h"
#include "Wavetables/SampleCache.h"
#include "Wavetables/SampleFixtures.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <sys/stat.h>

using namespace ORVANE::Sampling;
using orvane::test::ScratchFolder;
using Status = SampleLoadStatus;

namespace
{
/** A manager whose results are collected by request number. */
struct ManagerFixture
{
    // The callback captures this, so the fixture must stay where it was built. Results arrive
    // while the test's own thread pumps messages, so the map needs no lock.
    explicit ManagerFixture (const juce::File& root)
        : manager (std::make_unique<SampleAssetManager> (root, [this] (SampleAssetManager::LoadResult r)
                                                          { results[r.requestNumber] = std::move (r); }))
    {
    }

    // Pumps messages until the numbered result is in, then returns a reference into the map, which
    // stays valid as further results are added. A second call for the same number returns straight
    // away. On a timeout the failure is recorded and the lookup below adds an empty result, so the
    // test carries on with that.
    const SampleAssetManager::LoadResult& await (juce::int64 request)
    {
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] { return results.count (request) > 0; }))
            << "no result for request " << request;
        return results[request];
    }

    // Declared before the manager, so it is built first and destroyed last, and stays usable for
    // the whole life of the callback that writes to it.
    std::map<juce::int64, SampleAssetManager::LoadResult> results;
    std::unique_ptr<SampleAssetManager> manager;
};

SampleAssetManager::LoadRequest plainRequest (const juce::File& file)
{
    // Direct calls to load hand back their result without going through the map, so one fixed
    // request number serves them all.
    SampleAssetManager::LoadRequest request;
    request.oscillator = 1;
    request.requestNumber = 1;
    request.file = file;
    return request;
}
} // namespace

//==============================================================================
TEST (SampleAssetManager, LoadsDecodesHashesAndCachesOneCanonicalCopy)
{
    ScratchFolder folder;
    const auto root = folder["content"];
    // Carries two extensions: only the last one is looked at, so the cached copy keeps the whole
    // name.
    const auto source = folder["in/Pad Take.aif.wav"];
    // At 48 kHz a 480 Hz tone has 100 samples per period, so 4800 samples hold 48 whole periods,
    // which the level check below relies on.
    const auto left = orvane::test::sine (4800, 480.0, 0.5f);
    const auto right = orvane::test::sine (4800, 480.0, -0.25f);
    ASSERT_TRUE (orvane::test::writeWav (source, { left, right }));

    ManagerFixture fixture (root);
    const auto first = fixture.manager->requestLoad (1, source, 77);
    // Numbers begin at 1; a refused request returns 0, so the two cannot be confused.
    EXPECT_EQ (first, 1);
    const auto result = fixture.await (first);

    ASSERT_EQ (result.status, Status::loaded) << result.message;
    EXPECT_EQ (result.message, "Sample loaded.");
    EXPECT_EQ (result.callerStamp, 77);
    EXPECT_FALSE (result.relink);
    ASSERT_NE (result.asset, nullptr);

    const auto& asset = *result.asset;
    EXPECT_EQ (asset.numChannels, 2);
    EXPECT_EQ (asset.lengthSamples, 4800);
    EXPECT_EQ (asset.sampleRate, 48000.0);
    // The larger of the two channel peaks, 0.5 and 0.25, counts.
    EXPECT_NEAR (asset.peak, 0.5f, 1e-4f);
    // Whole periods: each channel's mean square is amplitude squared over two.
    EXPECT_NEAR (asset.rms, std::sqrt ((0.25 / 2 + 0.0625 / 2) / 2), 1e-4);
    EXPECT_TRUE (asset.onsetsReady);
    // Recomputed from the decoded buffer and its rate alone, so neither the file's name nor its
    // path enters the hash.
    EXPECT_EQ (asset.contentHash, computeSampleContentHash (asset.buffer, 48000.0));
    EXPECT_EQ (asset.assetId, asset.contentHash);
    EXPECT_EQ (asset.displayName, "Pad Take.aif.wav");
    EXPECT_EQ (asset.originalPath, source.getFullPathName());

    const auto expectedRelative = "Samples/User/" + asset.contentHash + "/Pad Take.aif.wav";
    const auto& identity = result.identity;
    EXPECT_EQ (identity.oscillator, 1);
    EXPECT_EQ (identity.cachedRelativePath, expectedRelative);
    EXPECT_EQ (identity.contentHash, asset.contentHash);
    EXPECT_EQ (identity.originalPath, source.getFullPathName());
    EXPECT_EQ (identity.numChannels, 2);
    EXPECT_EQ (identity.lengthSamples, 4800);
    EXPECT_EQ (identity.sourceSampleRate, 48000.0);
    EXPECT_FALSE (identity.missing);

    const auto cached = root.getChildFile (expectedRelative);
    EXPECT_EQ (asset.cachedFilePath, cached.getFullPathName());
    // 44 header bytes plus 4800 frames of two 4-byte floats make 38444.
    EXPECT_EQ (cached.getSize(), 44 + 4800 * 2 * 4);

    // The same file again: still one canonical image in the hash folder.
    const auto second = fixture.await (fixture.manager->requestLoad (1, source, 78));
    EXPECT_EQ (second.status, Status::loaded);
    // Counts folders and leftovers too, so a temporary file left behind would fail this.
    EXPECT_EQ (cached.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (cached.getSize(), 44 + 4800 * 2 * 4);
}

TEST (SampleAssetManager, RejectsOrMissesEachUnusableFileWithItsText)
{
    ScratchFolder folder;
    const auto root = folder["content"];

    const auto threeChannels = folder["three.wav"];
    ASSERT_TRUE (orvane::test::writeWav (threeChannels, { { 0.1f, 0.2f }, { 0.1f, 0.2f }, { 0.1f, 0.2f } }));
    const auto sixChannels = folder["six.wav"];
    ASSERT_TRUE (orvane::test::writeWav (sixChannels, std::vector<std::vector<float>> (6, { 0.1f })));
    const auto text = folder["notes.wav"];
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));
    const auto mpeg = folder["take.wav"];
    // Each frame is 384 bytes, 4 of header and 380 zeros. The length 4 is passed because a plain C
    // string would end at the zero inside the header.
    const auto silentFrame = std::string ("\xff\xfb\x94\x00", 4) + std::string (380, '\0');
    // The joined temporary lives until the end of the full expression, so its data pointer holds
    // for the call.
    ASSERT_TRUE (mpeg.replaceWithData ((silentFrame + silentFrame + silentFrame).data(), 3 * 384));
    const auto cutExtensible = folder["wild.wav"];
    // The format chunk declares 0x28, or 40, bytes, but the file ends after 4 of them. The
    // explicit 24 is needed since the text holds zero bytes.
    ASSERT_TRUE (cutExtensible.replaceWithData ("RIFF\x24\0\0\0WAVEfmt \x28\0\0\0\xfe\xff\x02\0", 24));
    const auto windowsMedia = folder["take.wma"];
    ASSERT_TRUE (windowsMedia.replaceWithText ("ASF header stand-in"));
    // Headers that declare more than the 100 frames that follow them.
    const auto stereoOverLimit = folder["long-stereo.wav"];
    // 16777217 frames of 8 bytes come to 134217736, which is 8 bytes over 128 MiB.
    ASSERT_TRUE (orvane::test::writeWavDeclaring (stereoOverLimit, 2, 32, 16777217ull * 8, 100));
    const auto stereoFarOverLimit = folder["longest-stereo.wav"];
    // Decoded to floats, these frames need 8589934584 bytes. Cut to a signed 32-bit number that is
    // -8, which would slip under the limit, so the size has to be worked out in 64 bits.
    ASSERT_TRUE (orvane::test::writeWavDeclaring (stereoFarOverLimit, 2, 16, 0x3fffffffull * 4, 100));
    const auto overLength = folder["endless.wav"];
    // 2147483648 frames are one more than a 32-bit int can count. They would break the memory
    // limit too, so the text expected below shows that the length is checked first.
    ASSERT_TRUE (orvane::test::writeWavDeclaring (overLength, 1, 32, 2147483648ull * 4, 100));
    const auto fifo = folder["pipe.wav"];
    // Nobody writes to this pipe, so opening it for reading could block; it has to be turned away
    // by its type.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const struct { const char* what; juce::File file; Status status; juce::String message;
    } cases[] = {
        { "three channels", threeChannels, Status::rejected, "ORVANE V1 accepts mono or stereo samples only." },
        { "six channels", sixChannels, Status::rejected, "ORVANE V1 accepts mono or stereo samples only." },
        { "text named .wav", text, Status::rejected, "Unsupported or unreadable sample file: notes.wav" },
        { "windows media", windowsMedia, Status::rejected, "Unsupported or unreadable sample file: take.wma" },
        { "MPEG frames named .wav", mpeg, Status::rejected, "Unsupported or unreadable sample file: take.wav" },
        { "extensible header cut off", cutExtensible, Status::rejected, "Unsupported or unreadable sample file: wild.wav" },
        { "one frame over 128 MiB declared", stereoOverLimit, Status::rejected, "Sample exceeds the 128 MB decoded-memory limit per oscillator." },
        { "0x3fffffff stereo frames declared", stereoFarOverLimit, Status::rejected, "Sample exceeds the 128 MB decoded-memory limit per oscillator." },
        { "2^31 frames declared through RF64", overLength, Status::rejected, "Sample length is unsupported." },
        { "folder", folder.get(), Status::missing, "Sample file is missing: " + folder.get().getFullPathName() },
        { "absent", folder["gone.wav"], Status::missing, "Sample file is missing: " + folder["gone.wav"].getFullPathName() },
        { "fifo", fifo, Status::missing, "Sample file is missing: " + fifo.getFullPathName() },
        { "empty path", juce::File(), Status::missing, "Sample file is missing: " },
    };

    ManagerFixture fixture (root);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Brackets only the load, and is disarmed before the checks so that their own allocations
        // are not counted.
        orvane::test::AudioThreadGuard memory;
        const auto result = fixture.manager->load (plainRequest (c.file));
        memory.disarm();

        if (orvane::test::AudioThreadGuard::isAvailable())
        {
            // 1 MiB leaves room for small allocations such as paths and messages, yet lies far
            // below the 128 MiB and more that some of the headers declare.
            EXPECT_LT (memory.getCounts().allocatedBytes, 1u << 20) << "refused before the sample is allocated";
        }

        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (result.asset, nullptr);
        // The flag belongs to the missing status alone: a rejected file was found but could not be
        // used.
        EXPECT_EQ (result.identity.missing, c.status == Status::missing);
    }

    // Not even the content folder may appear, so a refused load must not prepare the cache in
    // advance.
    EXPECT_FALSE (root.exists()) << "nothing was cached";
}

TEST (SampleAssetManager, DecodesEachSupportedFormat)
{
    ScratchFolder folder;
    const auto tone = orvane::test::sine (4800, 480.0, 0.5f);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    // A 16-bit step is about 3e-5 and a 24-bit step about 1.2e-7, so the lossless tolerances lie
    // above one step. Vorbis does not keep sample values and gets a much wider one.
    const struct { juce::AudioFormat* format; const char* name; int bits; float peakTolerance; } cases[] = {
        { &wav, "tone.wav", 24, 1e-5f },
        { &aiff, "tone.aiff", 16, 1e-4f },
        { &flac, "tone.flac", 24, 1e-5f },
        { &ogg, "tone.ogg", 16, 0.05f },    // lossy
    };

    ManagerFixture fixture (folder["content"]);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder[c.name];
        {
            // The writer takes over the released stream. Its destructor at the end of this block
            // completes the file and closes it, which has to happen before the load reads it.
            std::unique_ptr<juce::AudioFormatWriter> writer (c.format->createWriterFor (
                file.createOutputStream().release(), 48000.0, 1, c.bits, {}, 5));
            ASSERT_NE (writer, nullptr);
            const float* channels[] = { tone.data() };
            ASSERT_TRUE (writer->writeFromFloatArrays (channels, 1, (int) tone.size()));
        }

        const auto result = fixture.manager->load (plainRequest (file));
        ASSERT_EQ (result.status, Status::loaded) << result.message;
        EXPECT_EQ (result.asset->lengthSamples, 4800);
        EXPECT_EQ (result.asset->sampleRate, 48000.0);
        EXPECT_NEAR (result.asset->peak, 0.5f, c.peakTolerance);
        // The cached copy is a WAV whatever came in: tone.flac is stored as tone.wav.
        EXPECT_TRUE (result.identity.cachedRelativePath.endsWith (juce::File (c.name).getFileNameWithoutExtension() + ".wav"));
    }
}

TEST (SampleAssetManager, FilesDeclaringUpToTheDecodedMemoryLimitLoadTheFramesTheyHold)
{
    // Exactly 128 MiB of floats declared, in mono and in stereo, over 100 frames: accepted, and
    // what the file holds is loaded as it is, without the silence it only declares.
    ScratchFolder folder;
    ManagerFixture fixture (folder["content"]);

    // The limit counts decoded floats, not file bytes. The stereo16 row declares 67108864 bytes,
    // which is 16777216 frames of 4 bytes, and at 8 bytes per decoded frame that is again exactly
    // 128 MiB. The honest row declares just the 400 bytes it holds.
    const struct { const char* name; int channels; int bits; juce::uint64 declaredBytes; } cases[] = {
        { "mono.wav", 1, 32, 33554432ull * 4 },
        { "stereo.wav", 2, 32, 16777216ull * 8 },
        { "stereo16.wav", 2, 16, 33554432ull * 2 },
        { "honest.wav", 2, 16, 100 * 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder[c.name];
        ASSERT_TRUE (orvane::test::writeWavDeclaring (file, c.channels, c.bits, c.declaredBytes, 100));

        const auto result = fixture.manager->load (plainRequest (file));
        ASSERT_EQ (result.status, Status::loaded) << result.message;
        const auto& buffer = result.asset->buffer;
        ASSERT_EQ (result.asset->lengthSamples, 100);
        ASSERT_EQ (buffer.getNumChannels(), c.channels);
        ASSERT_EQ (buffer.getNumSamples(), 100);

        // Compared exactly, without a tolerance: all 100 frames must come through the decode
        // unchanged.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), orvane::test::declaringWavSample (c.bits, i, ch)) << "channel " << ch << " frame " << i;
    }
}

TEST (SampleAssetManager, NewerRequestsSupersedeQueuedOnesOfTheSameOscillatorOnly)
{
    ScratchFolder folder;
    const auto big = folder["big.wav"];
    ASSERT_TRUE (orvane::test::writeWav (big, { orvane::test::sine (480000, 100.0, 0.5f) }));
    const auto small = folder["small.wav"];
    ASSERT_TRUE (orvane::test::writeWav (small, { orvane::test::sine (480, 100.0, 0.5f) }));

    ManagerFixture fixture (folder["content"]);
    auto& manager = *fixture.manager;

    // 0 and 3 lie on either side of the valid oscillators 1 and 2 and are refused with request
    // number 0.
    EXPECT_EQ (manager.requestLoad (0, small, 0), 0);
    EXPECT_EQ (manager.requestLoad (3, small, 0), 0);

    // The first keeps the worker busy while the others queue behind it.
    const auto busy = manager.requestLoad (2, big, 0);
    const auto a = manager.requestLoad (1, small, 0);
    // This outdates a, and c below outdates this one in turn. The request for oscillator 2 in
    // between is judged against its own oscillator alone.
    const auto b = manager.requestLoad (1, small, 0);
    const auto other = manager.requestLoad (2, small, 0);
    const auto c = manager.requestLoad (1, small, 0);

    EXPECT_EQ (fixture.await (a).status, Status::superseded);
    EXPECT_EQ (fixture.await (a).message, "Superseded by a newer sample request.");
    EXPECT_EQ (fixture.await (b).status, Status::superseded);
    EXPECT_EQ (fixture.await (c).status, Status::loaded);
    EXPECT_EQ (fixture.await (other).status, Status::loaded) << "oscillator 2 is not affected by oscillator 1";
    // Its status is left open, since a newer request for oscillator 2 came in behind it. It is
    // awaited so that all five results are in before they are counted.
    fixture.await (busy);

    EXPECT_EQ (manager.getLatestRequest (1), c);
    manager.supersedePending (1);
    // Superseding moves the latest number past c although no new file was asked for, so c no
    // longer counts as the latest request.
    EXPECT_GT (manager.getLatestRequest (1), c);
    EXPECT_EQ (fixture.results.size(), 5u) << "the requests for oscillators 0 and 3 never answer";
}

TEST (SampleAssetManager, ChecksHashesOnLocateAndRestoreButNotOnPlainLoads)
{
    ScratchFolder folder;
    const auto root = folder["content"];
    const auto original = folder["kick.wav"];
    ASSERT_TRUE (orvane::test::writeWav (original, { orvane::test::sine (960, 96.0, 0.8f) }));
    // Same length and level as the kick but another pitch, so the audio differs and with it the
    // hash.
    const auto other = folder["snare.wav"];
    ASSERT_TRUE (orvane::test::writeWav (other, { orvane::test::sine (960, 48.0, 0.8f) }));

    ManagerFixture fixture (root);
    auto& manager = *fixture.manager;

    const auto loaded = fixture.await (manager.requestLoad (1, original, 0));
    ASSERT_EQ (loaded.status, Status::loaded);
    const auto identity = loaded.identity;
    const auto cached = root.getChildFile (identity.cachedRelativePath);

    const auto plain = fixture.await (manager.requestLoad (1, other, 0));
    EXPECT_EQ (plain.status, Status::loaded);

    // The same file was fine as a plain load, but a locate carries the hash that the file has to
    // match.
    const auto wrong = fixture.await (manager.requestLocate (1, other, 0, identity.contentHash));
    EXPECT_EQ (wrong.status, Status::rejected);
    EXPECT_EQ (wrong.message, "Located sample does not match the preset sample hash.");
    EXPECT_TRUE (wrong.relink);

    const auto right = fixture.await (manager.requestLocate (1, original, 0, identity.contentHash));
    EXPECT_EQ (right.status, Status::loaded);

    // A restore served from an intact cached copy writes nothing.
    const auto before = cached.getLastModificationTime();
    // Months count from 0, so this is 1 January 2001. A rewrite would stamp the present time,
    // which the year check below would notice.
    ASSERT_TRUE (cached.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0)));
    const auto fromCache = fixture.await (manager.requestRestore (1, cached, 0, identity, SampleLoadSource::cachedCopy));
    ASSERT_EQ (fromCache.status, Status::loaded) << fromCache.message;
    EXPECT_EQ (fromCache.identity.cachedRelativePath, identity.cachedRelativePath);
    EXPECT_EQ (fromCache.asset->cachedFilePath, cached.getFullPathName());
    // Although read from the cached copy, the asset still names the original file, which the
    // identity carries.
    EXPECT_EQ (fromCache.asset->originalPath, original.getFullPathName());
    EXPECT_EQ (cached.getLastModificationTime().getYear(), 2001) << "the copy was not rewritten";
    juce::ignoreUnused (before);

    // A restore from the original path writes a fresh copy.
    ASSERT_TRUE (cached.deleteFile());
    const auto fromOriginal = fixture.await (manager.requestRestore (1, original, 0, identity, SampleLoadSource::originalFile));
    EXPECT_EQ (fromOriginal.status, Status::loaded);
    EXPECT_TRUE (cached.existsAsFile());

    // A copy whose audio no longer matches falls back to the original ...
    ASSERT_TRUE (other.copyFileTo (cached));
    const auto repaired = fixture.await (manager.requestRestore (1, cached, 0, identity, SampleLoadSource::cachedCopy));
    EXPECT_EQ (repaired.status, Status::loaded);
    EXPECT_EQ (repaired.asset->contentHash, identity.contentHash);

    // ... and, without one, ends as missing.
    ASSERT_TRUE (other.copyFileTo (cached));
    ASSERT_TRUE (original.deleteFile());
    const auto lost = fixture.await (manager.requestRestore (1, cached, 0, identity, SampleLoadSource::cachedCopy));
    EXPECT_EQ (lost.status, Status::missing);
    EXPECT_TRUE (lost.identity.missing);
    // The hash survives the loss, so a later locate still has something to compare with.
    EXPECT_EQ (lost.identity.contentHash, identity.contentHash);
}

TEST (SampleAssetManager, NonFiniteSamplesLoadAsZeroAndHashLikeZeros)
{
    ScratchFolder folder;
    auto audio = orvane::test::sine (480, 48.0, 0.5f);
    const auto zeroed = folder["zeroed.wav"];
    // The same vector is written twice with only samples 10 and 20 changed, so a difference in
    // hash could come from nowhere else.
    audio[10] = 0.0f;
    audio[20] = 0.0f;
    ASSERT_TRUE (orvane::test::writeWav (zeroed, { audio }));
    const auto broken = folder["broken.wav"];
    audio[10] = std::numeric_limits<float>::quiet_NaN();
    audio[20] = std::numeric_limits<float>::infinity();
    ASSERT_TRUE (orvane::test::writeWav (broken, { audio }));

    ManagerFixture fixture (folder["content"]);
    const auto a = fixture.manager->load (plainRequest (broken));
    const auto b = fixture.manager->load (plainRequest (zeroed));
    ASSERT_EQ (a.status, Status::loaded);
    EXPECT_EQ (a.asset->buffer.getSample (0, 10), 0.0f);
    EXPECT_EQ (a.asset->buffer.getSample (0, 20), 0.0f);
    EXPECT_EQ (a.asset->contentHash, b.asset->contentHash);
}

TEST (SampleAssetManager, DeliversNothingOnceDestructionHasBegun)
{
    ScratchFolder folder;
    const auto file = folder["a.wav"];
    ASSERT_TRUE (orvane::test::writeWav (file, { orvane::test::sine (48000, 100.0, 0.5f) }));

    // Outlives the manager, so the callback's reference stays valid while messages are pumped
    // below.
    int delivered = 0;
    {
        SampleAssetManager manager (folder["content"], [&delivered] (SampleAssetManager::LoadResult) { ++delivered; });

        for (int i = 0; i < 4; ++i)
            manager.requestLoad (1 + (i & 1), file, 0);
    }

    // The condition is never true, so messages run for the full 200 ms and a result posted before
    // the shutdown would get its chance to arrive.
    orvane::test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (delivered, 0);
}

// The worker is never killed: shutdown waits for it, and a decode under way stops at the next
// chunk instead of reading the rest of the file, so nothing is hashed or cached afterwards.
TEST (SampleAssetManager, AShutdownStopsADecodeMidFileAndWaitsForTheWorker)
{
    ScratchFolder folder;
    const auto file = folder["long.wav"];
    // Four chunks of mono audio, so three are still unread when the worker is held after the
    // first.
    const auto frames = (int) SampleAssetManager::decodeChunkSamples * 4;
    ASSERT_TRUE (orvane::test::writeWav (file, { orvane::test::sine (frames, 100.0, 0.5f) }));

    std::atomic<int> chunks { 0 };
    juce::WaitableEvent midFile;

    // After the first chunk the worker waits until the shutdown has begun.
    SampleAssetManager::setDecodeChunkHookForTesting ([&] (const std::function<bool()>& shutdownRequested)
    {
        // Just the first call waits; a later one would only count, so a decode that goes on shows
        // up as more than one chunk.
        if (chunks.fetch_add (1) == 0)
        {
            midFile.signal();

            while (! shutdownRequested())
                std::this_thread::yield();
        }
    });

    // Built after the hook is set, so the first chunk decoded already meets it.
    auto manager = std::make_unique<SampleAssetManager> (folder["content"], [] (SampleAssetManager::LoadResult) {});
    manager->requestLoad (1, file, 0);
    ASSERT_TRUE (midFile.wait (orvane::test::conditionLimitMs));
    manager.reset();   // returns only once the worker has left
    // The hook is static and refers to locals of this test, so it has to be cleared before they
    // go, but not until the worker has stopped calling it.
    SampleAssetManager::setDecodeChunkHookForTesting ({});

    EXPECT_EQ (chunks.load(), 1) << "the decode went on after the shutdown";
    EXPECT_TRUE (folder["content"].findChildFiles (juce::File::findFiles, true).isEmpty()) << "a stopped decode cached a copy";
}
