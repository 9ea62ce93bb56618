#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using ORVANE::DSP::OrvaneEQAnalyzerService;
using ORVANE::DSP::OrvaneEQAnalyzerSnapshot;
using ORVANE::DSP::OrvaneEQSpectrumFrame;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int slot = 2;
constexpr uint64_t serial = 5, generation = 9;

/** Polls a condition that another thread makes true. */
bool waitUntil (const std::function<bool()>& condition)
{
    return orvane::test::pollUntil (condition);
}

/** A service at 48 kHz with slot 2 bound, enabled and demanded. */
struct AnalyzerFixture
{
    OrvaneEQAnalyzerService service;

    AnalyzerFixture()
    {
        service.prepare (sampleRate);
        service.bindSlot (slot, serial, generation);
        service.setSlotEnabled (slot, true);
        service.setSlotDemand (slot, 1);
    }

    /** `count` samples of a 1 kHz tone, dry at amplitude 1 and wet at half of it. */
    void pushTone (int count, int& position)
    {
        for (int i = 0; i < count; ++i, ++position)
        {
            const auto x = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * position / sampleRate);
            service.pushAudio (slot, serial, generation, x, x, 0.5f * x, 0.5f * x);
        }
    }

    bool readFrame (OrvaneEQSpectrumFrame& frame) { return service.readSpectrumFrame (slot, serial, generation, frame); }

    /** Pushes the tone a block at a time, as an audio thread would, until a frame can be read.
        The analyzer thread drops what waits in the ring when it sees a new binding or
        generation, so a fixed count of samples pushed right after a change may not be enough.
    */
    bool pushUntilFrame (int& position, OrvaneEQSpectrumFrame& frame)
    {
        return waitUntil ([&]
        {
            pushTone (256, position);
            return readFrame (frame);
        });
    }
};

/** The band of the 128 whose bins hold a frequency, at 48 kHz. */
int bandOf (double frequencyHz)
{
    const auto edges = OrvaneEQAnalyzerService::computeBandEdges (sampleRate);
    const auto bin = (int) std::lround (frequencyHz * OrvaneEQAnalyzerService::fftSize / sampleRate);
    for (int b = 0; b < OrvaneEQSpectrumFrame::numBands; ++b)
        if (edges.first[(size_t) b] <= bin && bin < edges.end[(size_t) b])
            return b;
    return -1;
}
} // namespace

TEST (OrvaneEQAnalyzerService, BandsSpanTwentyHertzToTheTopLogarithmicallyWithABinAtLeast)
{
    const auto at44 = OrvaneEQAnalyzerService::computeBandEdges (44100.0);
    EXPECT_EQ (at44.first[0], 1);
    EXPECT_EQ (at44.end[0], 2);
    EXPECT_EQ (at44.first[127], 880);
    EXPECT_EQ (at44.end[127], 929) << "band 127 covers bins 880..928, 18.95..20 kHz";

    // At 8 kHz the top is 4000 - 3.906 Hz, bin 1023.
    const auto at8 = OrvaneEQAnalyzerService::computeBandEdges (8000.0);
    EXPECT_EQ (at8.end[127], 1023);

    for (const auto* edges : { &at44, &at8 })
        for (size_t b = 0; b < 128; ++b)
        {
            EXPECT_GE (edges->end[b], edges->first[b] + 1);
            EXPECT_LE (edges->end[b], 1024);
            if (b > 0)
            {
                EXPECT_GE (edges->first[b], edges->first[b - 1]);
            }
        }
}

TEST (OrvaneEQAnalyzerService, ASlotIsActiveOnlyWhileBoundEnabledDemandedAndNotBypassed)
{
    OrvaneEQAnalyzerService service;
    EXPECT_FALSE (service.bindSlot (8, serial, generation));
    EXPECT_FALSE (service.bindSlot (slot, 0, generation));
    EXPECT_FALSE (service.bindSlot (slot, serial, 0));

    ASSERT_TRUE (service.bindSlot (slot, serial, generation));
    EXPECT_TRUE (service.isSlotBound (slot, serial, generation));
    service.setSlotEnabled (slot, true);
    EXPECT_FALSE (service.isSlotActive (slot)) << "no panel demands it yet";
    service.setSlotDemand (slot, 1);
    EXPECT_TRUE (service.isSlotActive (slot));
    service.setSlotBypassed (slot, true);
    EXPECT_FALSE (service.isSlotActive (slot));
    service.setSlotBypassed (slot, false);
    EXPECT_TRUE (service.isSlotActive (slot));

    // Binding the same pair again changes nothing, flags and generation included.
    const auto before = service.getSlotGeneration (slot);
    EXPECT_TRUE (service.bindSlot (slot, serial, generation));
    EXPECT_EQ (service.getSlotGeneration (slot), before);
    EXPECT_TRUE (service.isSlotActive (slot));
    service.setSlotDemand (slot, 1);
    EXPECT_EQ (service.getSlotGeneration (slot), before) << "a value it already has is no change";

    // Another pair starts over: disabled, no demand.
    EXPECT_TRUE (service.bindSlot (slot, serial + 1, generation));
    EXPECT_GT (service.getSlotGeneration (slot), before);
    EXPECT_FALSE (service.isSlotActive (slot));
    service.setSlotDemand (slot, 1);
    EXPECT_FALSE (service.isSlotActive (slot)) << "still disabled";

    service.releaseSlot (slot);
    EXPECT_FALSE (service.isSlotBound (slot, serial + 1, generation));
}

TEST (OrvaneEQAnalyzerService, SpectraShowTheToneAndTheWetLevelAgainstTheDry)
{
    AnalyzerFixture fixture;
    int position = 0;
    OrvaneEQSpectrumFrame frame;
    ASSERT_TRUE (fixture.pushUntilFrame (position, frame));

    EXPECT_EQ (frame.slot, slot);
    EXPECT_EQ (frame.instanceSerial, serial);
    EXPECT_GE (frame.entrySequence, 2048u) << "the first frame needs a full 2048-sample history";
    EXPECT_EQ (frame.sampleRate, sampleRate);
    EXPECT_TRUE (frame.fresh);
    EXPECT_EQ (frame.overruns, 0u);

    // A full-scale tone near a bin reads about 0 dB (the Hann window's scalloping is at most
    // 1.42 dB); the wet half of it 6.02 dB less; far away only the window's leakage.
    const auto band = bandOf (1000.0);
    EXPECT_NEAR (frame.inputLevels[(size_t) band], 0.0f, 1.5f);
    EXPECT_NEAR (frame.outputLevels[(size_t) band] - frame.inputLevels[(size_t) band], -6.02f, 0.01f);
    EXPECT_LT (frame.inputLevels[(size_t) bandOf (10000.0)], -60.0f);
    EXPECT_EQ (frame.inputLevels[0], -96.0f) << "nothing at 20 Hz";
}

TEST (OrvaneEQAnalyzerService, AudioWhileInactiveIsIgnoredAndAReturningPanelWaitsForAFullHistory)
{
    AnalyzerFixture fixture;
    int position = 0;
    OrvaneEQSpectrumFrame frame;
    ASSERT_TRUE (fixture.pushUntilFrame (position, frame));
    const auto pushedWhileShowing = (uint64_t) position;
    const auto firstFrame = frame.frameSequence;

    // The panel hides: nothing is taken, and the old frame is no longer served.
    fixture.service.setSlotDemand (slot, 0);
    EXPECT_FALSE (fixture.readFrame (frame));
    fixture.pushTone (5000, position);

    fixture.service.setSlotDemand (slot, 1);
    const auto shownAgainAt = position;
    ASSERT_TRUE (fixture.pushUntilFrame (position, frame));

    // Entries are numbered as they are taken: the 5000 pushed while hidden never were, and
    // the history started over from the return.
    const auto taken = pushedWhileShowing + (uint64_t) (position - shownAgainAt);
    EXPECT_LE (frame.entrySequence, taken);
    EXPECT_GE (frame.entrySequence, pushedWhileShowing + 2048);
    EXPECT_GT (frame.frameSequence, firstFrame);
}

TEST (OrvaneEQAnalyzerService, BandSnapshotsAreServedOnlyToTheirBindingAtTheCurrentRate)
{
    AnalyzerFixture fixture;
    OrvaneEQAnalyzerSnapshot out;
    EXPECT_FALSE (fixture.service.readBandSnapshot (slot, serial, generation, out)) << "none yet";

    OrvaneEQAnalyzerSnapshot snapshot;
    snapshot.analyzerSlot = slot;
    snapshot.instanceSerial = serial;
    snapshot.routeGeneration = generation;
    snapshot.sampleRate = sampleRate;
    snapshot.sequence = 42;
    fixture.service.pushBandSnapshot (snapshot);

    auto stranger = snapshot;
    stranger.instanceSerial = serial + 1;
    stranger.sequence = 43;
    fixture.service.pushBandSnapshot (stranger);

    ASSERT_TRUE (fixture.service.readBandSnapshot (slot, serial, generation, out));
    EXPECT_EQ (out.sequence, 42u);
    EXPECT_FALSE (fixture.service.readBandSnapshot (slot, serial + 1, generation, out));
    EXPECT_FALSE (fixture.service.readBandSnapshot (slot + 1, serial, generation, out));

    // After the host changes the rate, a snapshot made at the old rate is refused.
    fixture.service.prepare (44100.0);
    out.sequence = 0;
    EXPECT_FALSE (fixture.service.readBandSnapshot (slot, serial, generation, out));
    EXPECT_EQ (out.sequence, 0u);
}

TEST (OrvaneEQAnalyzerService, AFrameIsFreshForLessThanHalfASecondAndNeverFromTheFuture)
{
    struct Case { uint64_t stamp, now; bool fresh; };
    const Case cases[] = { { 1000, 1000, true }, { 1000, 1499, true }, { 1000, 1500, false }, { 1000, 999, false } };

    for (const auto& c : cases)
        EXPECT_EQ (OrvaneEQAnalyzerService::isFrameFresh (c.stamp, c.now), c.fresh) << c.stamp << " " << c.now;
}

TEST (OrvaneEQAnalyzerService, AReaderGetsWholeFramesAndSnapshotsWhileTheAudioThreadPushes)
{
    AnalyzerFixture fixture;
    std::atomic<bool> stop { false };
    const auto band = bandOf (1000.0);

    // The audio side: every sample, and a snapshot whose fields all carry its number, every 16.
    std::thread audio ([&]
    {
        int position = 0;
        OrvaneEQAnalyzerSnapshot snapshot;
        snapshot.analyzerSlot = slot;
        snapshot.instanceSerial = serial;
        snapshot.routeGeneration = generation;
        snapshot.sampleRate = sampleRate;

        while (! stop.load())
        {
            fixture.pushTone (256, position);

            for (int i = 0; i < 16; ++i)
            {
                ++snapshot.sequence;
                snapshot.outputGainDb = (float) snapshot.sequence;
                for (auto& b : snapshot.bands)
                    b.frequency = (float) snapshot.sequence;
                fixture.service.pushBandSnapshot (snapshot);
            }

            std::this_thread::yield();
        }
    });

    int frames = 0, snapshots = 0;
    uint64_t lastFrame = 0, lastSnapshot = 0;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) orvane::test::conditionLimitMs;

    while ((frames < 20 || snapshots < 200) && juce::Time::getMillisecondCounter() < end)
    {
        OrvaneEQSpectrumFrame frame;
        if (fixture.readFrame (frame) && frame.frameSequence != lastFrame)
        {
            EXPECT_GT (frame.frameSequence, lastFrame);
            EXPECT_NEAR (frame.outputLevels[(size_t) band] - frame.inputLevels[(size_t) band], -6.02f, 0.01f);
            lastFrame = frame.frameSequence;
            ++frames;
        }

        OrvaneEQAnalyzerSnapshot snapshot;
        if (fixture.service.readBandSnapshot (slot, serial, generation, snapshot) && snapshot.sequence != lastSnapshot)
        {
            EXPECT_GT (snapshot.sequence, lastSnapshot);
            EXPECT_EQ (snapshot.outputGainDb, (float) snapshot.sequence);
            EXPECT_EQ (snapshot.bands[5].frequency, (float) snapshot.sequence) << "a torn copy";
            lastSnapshot = snapshot.sequence;
            ++snapshots;
        }
    }

    stop.store (true);
    audio.join();
    EXPECT_GE (frames, 20);
    EXPECT_GE (snapshots, 200);
}

// prepare() runs on the host's thread while the message thread changes slots; both may be the
// first to activate a slot. The ring must be published once (ThreadSanitizer sees a second
// publication racing the first) and the slot ends active.
TEST (OrvaneEQAnalyzerService, APrepareRacingTheFirstActivationPublishesOneRing)
{
    for (int round = 0; round < 50; ++round)
    {
        OrvaneEQAnalyzerService service;
        ASSERT_TRUE (service.bindSlot (slot, serial, generation));
        service.setSlotEnabled (slot, true);

        std::atomic<int> ready { 0 };
        const auto startTogether = [&ready]
        {
            ready.fetch_add (1);
            while (ready.load() < 2)
                std::this_thread::yield();
        };

        std::thread host ([&]
        {
            startTogether();
            service.prepare (sampleRate);
        });

        startTogether();
        service.setSlotDemand (slot, 1);
        host.join();

        EXPECT_TRUE (service.isSlotActive (slot));

        // The audio thread writes into the published ring.
        service.pushAudio (slot, serial, generation, 0.5f, 0.5f, 0.25f, 0.25f);
        EXPECT_EQ (service.getOverrunCount (slot), 0u);
    }
}
