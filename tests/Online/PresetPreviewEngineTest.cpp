/*
 * Drives the preview player end to end: a test gives the loopback server its answers, asks the
 * player to load or toggle an address, waits until it leaves Loading and then checks the snapshot,
 * the clip or the mixed samples. Tests about levels skip the network and publish a clip of ones,
 * so an output sample reads directly as the gain applied to it. Fades advance only while mixInto
 * runs, so a test has to mix a block after asking for a fade before it can expect isPlaying to
 * turn false. The download timeouts are static, shared by all players, so the fixture sets them to
 * 0 again after each test.
 */
#include "LoopbackHttpsServer.h"
#include "PresetPreviewMp3.h"
#include "Online/PresetPreviewEngine.h"
#include "Support/AudioThreadGuard.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

/*  Catalogue previews: requests against the loopback site, hand-made silent MP3 clips, and the
    mix on clips published through the player's test hook.
*/
namespace
{
using orvane::online::PresetPreviewEngine;
using namespace orvane::test;
using Response = LoopbackHttpsServer::Response;

// 10 to the power of -6/20: the level a clip of ones reaches in the output while no fade is
// running.
constexpr float minusSixDecibels = 0.5011872f;
const juce::String site = "https://fernquartz.com";

// With every sample at 1.0, the mix shows the gain itself: 0.2505936 in the output means half of
// the -6 dB level, the middle of a fade.
juce::AudioBuffer<float> constantClip (int numSamples, int numChannels = 2)
{
    juce::AudioBuffer<float> clip (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (clip.getWritePointer (c), 1.0f, numSamples);

    return clip;
}

// The body is taken by value and moved on, which spares another copy of the 20 MiB bodies.
Response mp3 (std::string body, std::string type = "audio/mpeg")
{
    return { 200, { { "Content-Type", type } }, std::move (body) };
}

/** Waits until the player leaves Loading (it works on its own pool, not the message thread). */
PresetPreviewEngine::Snapshot waitForResult (const PresetPreviewEngine& player, int limitMs = orvane::test::conditionLimitMs)
{
    // Polls every 2 ms and counts the sleeps, not the clock. When the limit runs out the snapshot
    // still says Loading, so the caller's check of state or message fails instead of the test
    // hanging.
    for (int waited = 0; player.getState() == PresetPreviewEngine::Loading && waited < limitMs; waited += 2)
        juce::Thread::sleep (2);

    return player.getSnapshot();
}

class PresetPreview : public ::testing::Test
{
protected:
    PresetPreview() { player->prepare (48000.0); }
    ~PresetPreview() override
    {
        // A test may have set limits of minutes or of 300 ms; without this they would carry over
        // into the next test of the same process.
        PresetPreviewEngine::setStallTimeoutForTesting (0);
        PresetPreviewEngine::setTotalTimeoutForTesting (0);
    }

    // Only for loads whose result is wanted; tests that look at Loading or overlap two requests
    // call the player directly.
    PresetPreviewEngine::Snapshot load (const juce::String& url, int limitMs = orvane::test::conditionLimitMs)
    {
        player->load (url);
        return waitForResult (*player, limitMs);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // player goes while the opener and the server it downloads through still exist. It is also
    // created after the opener is in place.
    const TestSandbox sandbox;
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    std::unique_ptr<PresetPreviewEngine> player = std::make_unique<PresetPreviewEngine>();
};
} // namespace

//==============================================================================
TEST_F (PresetPreview, OnlyFirstPartyAddressesAndBoundedMpegBodiesArePlayed)
{
    // 50 frames of 384 bytes are 19,200 bytes, or 57,600 samples: 1.2 s at 48 kHz. The cut-off
    // sizes further down must stay below this.
    const auto clip = silentMp3 (50);
    server.respond ("/p.mp3", mp3 (clip));
    server.respond ("/caps.mp3", mp3 (clip, "Audio/MPEG; x=y"));
    server.respond ("/html.mp3", mp3 (clip, "text/html"));
    server.respond ("/untyped.mp3", { 200, {}, clip });
    // Exactly 20 MiB: 54,613 whole frames make 20,971,392 bytes and 128 zero bytes fill the rest.
    // Its 1,310 s of audio then fail on length, which shows that the size check let the body
    // through.
    server.respond ("/bound.mp3", mp3 (silentMp3 (20971520 / 384) + std::string (20971520 % 384, '\0')));
    // One byte more than the bound above; the content does not matter, as the size is refused
    // first.
    server.respond ("/over.mp3", mp3 (std::string (20971521, '\0')));
    server.respond ("/over-chunked.mp3", { 200, { { "Content-Type", "audio/mpeg" } }, std::string (20971521, '\0'), true, false, true, 65536 });
    server.respond ("/missing.mp3", { 404, { { "Content-Type", "text/html" } }, "gone" });
    server.respond ("/empty.mp3", mp3 (""));
    server.respond ("/noise.mp3", mp3 ("this is not audio at all"));
    // A layer III header of joint stereo with intensity stereo on and ones for side information.
    server.respond ("/intensity.mp3", mp3 (std::string ("\xff\xfb\x90\x50") + std::string (10, '\xff')));
    // The length 44 has to be given because the header contains zero bytes; without it the string
    // would end at the first one. The 4,096 zeros after it are the sample data.
    server.respond ("/wave.mp3", mp3 (std::string ("RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\xbb\0\0\0\x77\x01\0\x02\0\x10\0data\0\x10\0\0", 44)
                                      + std::string (4096, '\0')));
    // A chain of redirects: /r1 reaches the clip after three and plays, while /r0 enters one step
    // earlier, needs four and is refused.
    server.respond ("/r1", { 302, { { "Location", (site + "/r2").toStdString() } }, {} });
    server.respond ("/r2", { 302, { { "Location", (site + "/r3").toStdString() } }, {} });
    server.respond ("/r3", { 302, { { "Location", (site + "/p.mp3").toStdString() } }, {} });
    server.respond ("/r0", { 302, { { "Location", (site + "/r1").toStdString() } }, {} });
    server.respond ("/nowhere", { 302, {}, {} });
    server.respond ("/relative", { 302, { { "Location", "/p.mp3" } }, {} });
    server.respond ("/offsite", { 302, { { "Location", "https://example.com/p.mp3" } }, {} });
    auto dropped = mp3 (clip);
    // The connection ends after 5,000 of the 19,200 bytes, so a partial body must count as a
    // failure even though its first frames are whole.
    dropped.dropAfterBytes = 5000;
    server.respond ("/dropped.mp3", dropped);

    const juce::String notApproved = "Preview URL is not on an approved HTTPS host.";
    const juce::String connectionFailed = "Preview connection failed.";
    const juce::String tooLarge = "Preview exceeds the 20 MiB limit.";
    const juce::String notMpeg = "Preview response is not MPEG audio.";

    struct Case
    {
        juce::String url, message;  // message empty: it plays
        // False for addresses turned down before anything is sent; a refused redirect still counts
        // as sent, since the first request reached the server.
        bool sendsRequest = true;
    };

    // The 20 MiB bodies take seconds, on a busy machine minutes, to cross the loopback; neither
    // the stall limit (the last part of this test checks it) nor the whole exchange's limit is
    // what these cases test.
    constexpr int transferLimitMs = 600000;
    PresetPreviewEngine::setStallTimeoutForTesting (transferLimitMs);
    PresetPreviewEngine::setTotalTimeoutForTesting (transferLimitMs);

    // One player runs these rows in order, so each starts with what the row before left behind.
    // The plain clip must stay first: the header checks after the loop read the first captured
    // request.
    const Case cases[] = {
        { site + "/p.mp3", {} },
        { "  " + site + "/p.mp3  ", {} },
        { "http://fernquartz.com/p.mp3", notApproved, false },
        { "HTTPS://fernquartz.com/p.mp3", notApproved, false },
        { "https://FERNQUARTZ.COM/p.mp3", {} },
        { "https://www.fernquartz.com:443/p.mp3", {} },
        { "https://fernquartz.com:8443/p.mp3", notApproved, false },
        { "https://user@fernquartz.com/p.mp3", notApproved, false },
        { "https://example.com/p.mp3", notApproved, false },
        { site + "/caps.mp3", {} },
        { site + "/html.mp3", notMpeg },
        { site + "/untyped.mp3", notMpeg },
        { site + "/bound.mp3", "Preview exceeds the 60 second limit." }, // past the size bound's check
        { site + "/over.mp3", tooLarge },
        { site + "/over-chunked.mp3", tooLarge },
        { site + "/missing.mp3", "Preview download failed (HTTP 404)." },
        { site + "/empty.mp3", "Preview download was empty." },
        { site + "/noise.mp3", "Preview MP3 is malformed or unsupported." },
        { site + "/intensity.mp3", "Preview MP3 is malformed or unsupported." },
        { site + "/wave.mp3", "Preview MP3 is malformed or unsupported." }, // audio, but not MPEG
        { site + "/r1", {} },
        { site + "/r0", "Preview redirect refused: redirect limit exceeded." },
        { site + "/nowhere", "Preview redirect refused: target is not HTTPS." },
        { site + "/relative", "Preview redirect refused: target is not HTTPS." },
        { site + "/offsite", "Preview redirect refused: target is not on an approved HTTPS host." },
        { site + "/dropped.mp3", connectionFailed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        const auto before = server.getRequests().size();
        const auto snapshot = load (c.url, transferLimitMs); // as long as the limits above

        EXPECT_EQ (snapshot.message, c.message);
        EXPECT_EQ (snapshot.state, c.message.isEmpty() ? PresetPreviewEngine::Playing : PresetPreviewEngine::Failed);
        // The snapshot keeps the address without its outer spaces but otherwise as given; the
        // upper-case host is not rewritten.
        EXPECT_EQ (snapshot.url, c.url.trim());
        // A refused address only asks the previous preview to fade out (no block mixes here).
        if (c.sendsRequest)
        {
            EXPECT_EQ (player->isPlaying(), c.message.isEmpty());
        }
        // Compares with greater-than because one load can send several requests: /r1 sends four,
        // three redirects and the clip.
        EXPECT_EQ (server.getRequests().size() > before, c.sendsRequest);
    }

    const auto requests = server.getCapturedRequests();
    ASSERT_FALSE (requests.empty());
    EXPECT_EQ (requests[0].line, "GET /p.mp3 HTTP/1.1");
    EXPECT_EQ (requests[0].header ("Accept"), "audio/mpeg, audio/mp3");
    EXPECT_EQ (requests[0].header ("User-Agent"), "Orvane/preset-preview");

    // A server that stops sending fails the request once the stall limit passes.
    PresetPreviewEngine::setStallTimeoutForTesting (300);
    auto stalled = mp3 (clip);
    // Well short of the 19,200 bytes, so the transfer can only end through the 300 ms limit.
    stalled.stallAfterBytes = 3000;
    server.respond ("/stalled.mp3", stalled);
    EXPECT_EQ (load (site + "/stalled.mp3").message, connectionFailed);
    server.release();
}

TEST_F (PresetPreview, ARefusedAddressStillFadesThePreviousPreviewOut)
{
    // 48,000 samples keep the clip far from its own end, so only the refused load can cause the
    // fade measured below.
    player->publishForTesting (constantClip (48000));
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    // Takes the clip past its fade-in; the fade-out below then starts from the full level.
    player->mixInto (out, 512);

    player->load ("http://fernquartz.com/p.mp3");
    // No waiting here: the refusal is already in the snapshot when load returns.
    EXPECT_EQ (player->getSnapshot().message, "Preview URL is not on an approved HTTPS host.");
    out.clear();
    player->mixInto (out, 512);
    // The gain falls in a straight line over 128 samples: full at 0, half at 64, and silence from
    // 128 to the end of the block.
    EXPECT_FLOAT_EQ (out.getSample (0, 0), minusSixDecibels);
    EXPECT_FLOAT_EQ (out.getSample (0, 64), minusSixDecibels * 0.5f);
    EXPECT_EQ (out.getMagnitude (0, 128, 384), 0.0f);
    EXPECT_FALSE (player->isPlaying());
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Failed);
}

TEST_F (PresetPreview, ClipsAreBoundedBySixtySecondsAndByTheMemoryTheirOutputRateNeeds)
{
    // 2,500 frames of 1,152 samples at 48 kHz are exactly 60 s.
    server.respond ("/60.mp3", mp3 (silentMp3 (2500)));
    // One frame more is 24 ms more, 60.024 s, the smallest step over the limit that whole frames
    // allow.
    server.respond ("/60plus.mp3", mp3 (silentMp3 (2501)));
    server.respond ("/43.68.mp3", mp3 (silentMp3 (1820)));
    server.respond ("/43.70.mp3", mp3 (silentMp3 (1821)));
    server.respond ("/mono.mp3", mp3 (silentMp3 (100, false)));

    struct Case
    {
        double outputRate;      // 0: never prepared (the default 44,100 Hz)
        const char* path;
        juce::String message;
        int frames;
    };

    // Expected lengths are in samples at the output rate. At 192 kHz, 1,820 frames give 1,820 x
    // 1,152 x 4 = 8,386,560 and fit, while 1,821 give 8,391,168 and do not. The same 60 s file
    // gives 2,880,000 at 48 kHz and 2,646,000 at 44.1 kHz, so the memory limit depends on the
    // output rate as well as on the file.
    const Case cases[] = {
        { 48000.0, "/60.mp3", {}, 2880000 },
        { 48000.0, "/60plus.mp3", "Preview exceeds the 60 second limit.", 0 },
        { 192000.0, "/43.68.mp3", {}, 8386560 },
        { 192000.0, "/43.70.mp3", "Decoded preview exceeds the memory limit.", 0 },
        { 0.0, "/60.mp3", {}, 2646000 },
        { 48000.0, "/mono.mp3", {}, 115200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path + juce::String (" at ") + juce::String (c.outputRate));
        // A new player for each row, because the row with rate 0 needs one on which prepare was
        // never called, and the fixture has already prepared its own.
        player = std::make_unique<PresetPreviewEngine>();

        if (c.outputRate > 0.0)
            player->prepare (c.outputRate);

        const auto snapshot = load (site + c.path);
        EXPECT_EQ (snapshot.message, c.message);

        if (c.message.isEmpty())
        {
            EXPECT_EQ (player->getClipLength(), c.frames);
        }
    }

    // The last row's player is still in place here, and that row prepared it at 48 kHz.
    EXPECT_EQ (player->getOutputSampleRate(), 48000.0);
}

//==============================================================================
TEST_F (PresetPreview, AShortPreviewFadesOverItsWholeLengthIntoTwoChannels)
{
    player->publishForTesting (constantClip (100));

    // The third channel is there to show that the mix leaves channels after the first two alone.
    juce::AudioBuffer<float> out (3, 512);
    out.clear();
    player->mixInto (out, 512);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (out.getSample (c, 0), 0.0f);
        // Both fades run at 1/128 per sample and the smaller gain wins. In a clip of 100 samples,
        // sample 20 gets 20/128, sample 50 gets 50/128 and sample 90, with 10 left, gets 10/128,
        // so the full level is never reached.
        EXPECT_FLOAT_EQ (out.getSample (c, 20), minusSixDecibels * 20.0f / 128.0f);
        EXPECT_FLOAT_EQ (out.getSample (c, 50), minusSixDecibels * 50.0f / 128.0f);
        EXPECT_FLOAT_EQ (out.getSample (c, 90), minusSixDecibels * 10.0f / 128.0f);
        EXPECT_EQ (out.getSample (c, 100), 0.0f);
    }
    EXPECT_EQ (out.getMagnitude (2, 0, 512), 0.0f);

    EXPECT_FALSE (player->isPlaying());
    // A clip that runs out ends in Stopped with its position back at 0, not in Idle.
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Stopped);
    EXPECT_EQ (player->getSnapshot().progress, 0.0);
}

TEST_F (PresetPreview, AStopRequestFadesOutOver128Samples)
{
    player->publishForTesting (constantClip (48000));

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    player->mixInto (out, 512);
    EXPECT_FLOAT_EQ (out.getSample (1, 300), minusSixDecibels);   // past the fade-in
    EXPECT_NEAR (player->getSnapshot().progress, 512.0 / 48000.0, 1e-9);

    player->toggle ({});        // the same (empty) address, playing: fade out
    // The state changes with the request, while the sound still has its 128 samples to go;
    // isPlaying follows only after the next mixed block.
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Stopped);
    out.clear();
    player->mixInto (out, 512);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), minusSixDecibels);
    EXPECT_FLOAT_EQ (out.getSample (0, 64), minusSixDecibels * 0.5f);
    EXPECT_EQ (out.getMagnitude (0, 128, 384), 0.0f);
    EXPECT_FALSE (player->isPlaying());
}

TEST_F (PresetPreview, NothingIsMixedUnlessPreparedAndPlaying)
{
    // Undoes the prepare call of the fixture, so the clip is published to a player that must not
    // mix yet.
    player->release();
    player->publishForTesting (constantClip (1000));

    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    player->mixInto (out, 256);   // not prepared
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);

    player->prepare (48000.0);
    // The clip is still there and the player is now prepared, so the silence below can only come
    // from this stop.
    player->stop();
    player->mixInto (out, 256);
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Idle);
}

TEST_F (PresetPreview, TogglesAndStopsFollowTheEditorsRules)
{
    const auto clip = silentMp3 (100);
    server.respond ("/a.mp3", mp3 (clip));
    server.respond ("/b.mp3", mp3 (clip));
    juce::AudioBuffer<float> out (2, 512);

    // Another address loads; the same one playing fades out and stops; stopped, it restarts.
    player->toggle (site + "/a.mp3");
    // Loading is set before toggle returns, so the wait below cannot take the earlier state for
    // the result.
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Loading);
    ASSERT_EQ (waitForResult (*player).state, PresetPreviewEngine::Playing);
    // Counted now and compared after the restart, to prove that the stored clip is played again
    // without a download.
    const auto requests = server.getRequests().size();
    player->mixInto (out, 512);

    player->toggle (site + "/a.mp3");
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Stopped);
    // The block of 512 is longer than the 128-sample fade, so the stop is complete before the next
    // toggle.
    player->mixInto (out, 512);
    EXPECT_FALSE (player->isPlaying());

    player->toggle (site + "/a.mp3");
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Playing);
    EXPECT_TRUE (player->isPlaying());
    player->mixInto (out, 64);
    // The clip has 115,200 samples. After 64 of them progress is 64/115,200; had it resumed after
    // the earlier blocks, the value would be larger.
    EXPECT_NEAR (player->getSnapshot().progress, 64.0 / player->getClipLength(), 1e-9);   // from the start
    EXPECT_EQ (server.getRequests().size(), requests);

    const auto generation = player->getSnapshot().generation;
    player->toggle (site + "/b.mp3");
    EXPECT_GT (player->getSnapshot().generation, generation);
    EXPECT_EQ (waitForResult (*player).state, PresetPreviewEngine::Playing);

    // Stop: a fade (playing), then Idle with nothing stored; again, a rewind.
    player->stopWithFade();
    // The player forgets state and address at once, while the old clip is still heard until its
    // fade has been mixed.
    EXPECT_EQ (player->getSnapshot().state, PresetPreviewEngine::Idle);
    EXPECT_EQ (player->getSnapshot().url, juce::String());
    EXPECT_TRUE (player->isPlaying());
    out.clear();
    player->mixInto (out, 512);
    EXPECT_FALSE (player->isPlaying());
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Idle);

    player->stopWithFade();
    out.clear();
    player->mixInto (out, 512);
    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f) << "stop never starts a preview";

    // The old clip's address no longer toggles it: its request is no longer the newest.
    player->toggle (site + "/b.mp3");
    EXPECT_EQ (player->getState(), PresetPreviewEngine::Loading);
    EXPECT_EQ (waitForResult (*player).state, PresetPreviewEngine::Playing);
}

TEST_F (PresetPreview, OfTwoQuickLoadsOnlyTheSecondPublishesOrFails)
{
    auto held = mp3 (silentMp3 (100));
    held.holdUntilReleased = true;
    server.respond ("/first.mp3", held);
    server.respond ("/second.mp3", { 404, {}, "no" });

    player->load (site + "/first.mp3");
    // The first request must have arrived before the second load; otherwise it might be cancelled
    // before it was ever sent, and the held answer would test nothing.
    ASSERT_TRUE (server.waitForRequests (1));
    // load returns the generation of its request, which identifies the snapshot that belongs to
    // it.
    const auto second = player->load (site + "/second.mp3");
    const auto snapshot = waitForResult (*player);
    EXPECT_EQ (snapshot.generation, second);
    EXPECT_EQ (snapshot.message, "Preview download failed (HTTP 404).");

    // The first request's transfer was cancelled: released now, it changes nothing.
    server.release();
    // Gives a late answer time to do harm; without the pause the checks below could run before it
    // arrived.
    juce::Thread::sleep (200);
    EXPECT_EQ (player->getSnapshot().message, "Preview download failed (HTTP 404).");
    EXPECT_EQ (player->getClipLength(), 0);
    EXPECT_FALSE (player->isPlaying());

    // The other way round: a stalled first request never holds up the second.
    auto stalled = mp3 (silentMp3 (100));
    stalled.stallAfterBytes = 1000;
    server.respond ("/stalled.mp3", stalled);
    server.respond ("/quick.mp3", mp3 (silentMp3 (100)));
    player->load (site + "/stalled.mp3");
    // Three in all: the held one, the 404 and this one.
    ASSERT_TRUE (server.waitForRequests (3));
    juce::Thread::sleep (50);
    player->load (site + "/quick.mp3");
    // The stalled answer is released only afterwards, so the second load has to finish within the
    // shorter limit while the first still hangs.
    EXPECT_EQ (waitForResult (*player, (int) orvane::test::promptLimitMs).state, PresetPreviewEngine::Playing);
    server.release();
}

TEST_F (PresetPreview, TheMixNeverAllocatesFreesOrLocksWhileTheOtherThreadsWork)
{
    server.respond ("/a.mp3", mp3 (silentMp3 (200)));
    server.respond ("/b.mp3", mp3 (silentMp3 (300, false)));

    std::atomic<bool> running { true };
    // Written by the audio thread and read here only after join, which is what makes a plain
    // variable enough.
    AudioThreadGuard::Counts counts;
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> out (2, 256);   // made before the guard
                           AudioThreadGuard guard;

                           while (running.load())
                           {
                               player->mixInto (out, 256);
                               ++blocks;
                               std::this_thread::yield();
                           }

                           // Disarmed before the counts are taken, so that only the mixing loop is
                           // measured.
                           guard.disarm();
                           counts = guard.getCounts();
                       });

    // Each round replaces, toggles, fades and drops clips while blocks are being mixed. Even
    // rounds load the stereo file and odd ones the mono file, and the last load of a round is cut
    // short by stop.
    for (int round = 0; round < 6; ++round)
    {
        player->load (site + (round % 2 == 0 ? "/a.mp3" : "/b.mp3"));
        waitForResult (*player);
        player->publishForTesting (constantClip (4096));
        player->toggle (player->getSnapshot().url);
        player->toggle (player->getSnapshot().url);
        player->stopWithFade();
        player->load (site + "/a.mp3");
        player->stop();
    }

    // A download in flight when the audio side stops; the player is then destroyed.
    player->load (site + "/a.mp3");
    // Gives the download time to start, so that the player is destroyed with work still on its
    // pool.
    juce::Thread::sleep (20);
    running = false;
    // Must come before the reset: the audio thread calls the player through the same pointer.
    audio.join();
    player.reset();

    // Clean counts prove nothing unless at least one block was mixed.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (counts.isClean()) << counts.allocations << " allocations, " << counts.frees << " frees, " << counts.lockWaits << " lock waits";
}
