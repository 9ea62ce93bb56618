#include "Online/LoopbackHttpsServer.h"
#include "Online/PresetPreviewEngine.h"
#include "Online/PresetPreviewMp3.h"
#include "Support/TestSandbox.h"

#include <benchmark/benchmark.h>

// Catalogue previews: the fetch, decode and resampling of a 44.1 kHz stereo MP3 preview (silent
// frames, made here) from the loopback site at two output rates, and the audio thread's mix of
// one 512-frame stereo block. HOME and TMPDIR point at a temporary folder for the run.
namespace
{
/** Waits for the player to leave Loading; false unless it then plays. */
bool waitUntilPlaying (const orvane::online::PresetPreviewEngine& player)
{
    while (player.getState() == orvane::online::PresetPreviewEngine::Loading)
        juce::Thread::sleep (1);

    return player.getState() == orvane::online::PresetPreviewEngine::Playing;
}

/** 2,296 frames are 59.98 s at 44.1 kHz; at 192 kHz the memory bound allows 43.69 s, so that
    rate decodes 1,669 frames (43.60 s).
*/
void PreviewFetchAndDecode (benchmark::State& state)
{
    const auto outputRate = (double) state.range (0);
    const int frames = outputRate > 100000.0 ? 1669 : 2296;

    const orvane::test::TestSandbox sandbox;
    orvane::test::LoopbackHttpsServer server;
    server.respond ("/p.mp3", { 200, { { "Content-Type", "audio/mpeg" } }, orvane::test::silentMp3 (frames, true, true) });
    const orvane::test::ScopedHttpsOpener opener { server.makeOpener() };

    orvane::online::PresetPreviewEngine player;
    player.prepare (outputRate);

    for (auto _ : state)
    {
        player.load ("https://fernquartz.com/p.mp3");

        if (! waitUntilPlaying (player))
            state.SkipWithError (player.getSnapshot().message.toRawUTF8());
    }

    state.counters["seconds"] = player.getClipLength() / outputRate;
    state.counters["frames"] = player.getClipLength();
}

void PreviewMixOfOneBlock (benchmark::State& state)
{
    const orvane::test::TestSandbox sandbox;
    orvane::test::LoopbackHttpsServer server;
    server.respond ("/p.mp3", { 200, { { "Content-Type", "audio/mpeg" } }, orvane::test::silentMp3 (2296, true, true) });
    const orvane::test::ScopedHttpsOpener opener { server.makeOpener() };

    orvane::online::PresetPreviewEngine player;
    player.prepare (48000.0);
    player.load ("https://fernquartz.com/p.mp3");

    if (! waitUntilPlaying (player))
        state.SkipWithError (player.getSnapshot().message.toRawUTF8());

    juce::AudioBuffer<float> block (2, 512);

    for (auto _ : state)
    {
        // Restart before the clip runs out, outside the timing.
        if (! player.isPlaying())
        {
            state.PauseTiming();
            player.toggle ("https://fernquartz.com/p.mp3");
            state.ResumeTiming();
        }

        player.mixInto (block, 512);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
}
} // namespace

BENCHMARK (PreviewFetchAndDecode)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (PreviewMixOfOneBlock);
