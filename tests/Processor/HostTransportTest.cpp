/*
 * Checks how the transport of an audio block is worked out from what the host reports and from a
 * clock state carried from block to block. For every block the host position is captured, then the
 * update decides whether to follow it or to run on from the internal clock, and moves the state to
 * where the next block should begin. The result of a block thus depends on the blocks before it,
 * so the order of calls within a test is part of what it checks.
 */
#include "Processor/Midi/HostTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
/** A play head that reports whatever the test last set, or nothing. */
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    // Empty information becomes an empty result, which is how a play head says that it has no
    // position to give.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! info.has_value())
            return {};
        return *info;
    }

    // A missing tempo is left unset, which differs from sending 0. No quarter-note position is
    // ever set here, and the report stays the same until the next call, so a host that stands
    // still is simulated by not calling this again.
    void playAt (int64_t samples, std::optional<double> bpm = 120.0, bool playing = true)
    {
        PositionInfo p;
        p.setTimeInSamples (samples);
        p.setIsPlaying (playing);
        if (bpm.has_value())
            p.setBpm (*bpm);
        info = p;
    }

    // Open to the tests so that one can supply fields playAt() leaves out, such as the
    // quarter-note position.
    std::optional<PositionInfo> info;
};

// At this rate 480 samples last 10 ms and 4800 last 100 ms, which keeps the expected times round.
constexpr double sampleRate = 48000.0;

// Holds the state between blocks. A test that needs a clock without history has to create a new
// one.
struct Clock
{
    TransportClockState state;

    BlockTransport block (juce::AudioPlayHead* head, int numSamples)
    {
        return updateTransportClock (captureHostPosition (head), state, numSamples, sampleRate);
    }
};
} // namespace

TEST (HostTransport, AcceptsTempoOnlyWithinOneToNineThousandNineHundredNinetyNine)
{
    // The rows run through one clock and build on each other: 0.999 is refused and leaves the 1.0
    // of the row before, and the missing tempo leaves 140. Moving a row changes what the next ones
    // should expect.
    struct Step { std::optional<double> hostBpm; double expectedBpm; bool fromHost; };
    const Step steps[] = {
        { 0.0, 120.0, false },       // nothing accepted yet: 120
        { 10000.0, 120.0, false },
        { 1.0, 1.0, true },          // both ends are inside
        { 0.999, 1.0, false },       // the previous accepted tempo stays in force
        { 9999.0, 9999.0, true },
        { std::numeric_limits<double>::quiet_NaN(), 9999.0, false },
        { 140.0, 140.0, true },
        { std::nullopt, 140.0, false },   // a host that stops sending a tempo keeps the last one
        { -3.0, 140.0, false },
    };

    FakePlayHead head;
    Clock clock;
    // Advances by exactly one block per step, so the host seems to play on steadily and no
    // repeated or jumped position mixes with the tempo check.
    int64_t position = 0;

    for (const auto& step : steps)
    {
        // In the trace, -1 stands for a step without a tempo.
        SCOPED_TRACE (step.hostBpm.has_value() ? *step.hostBpm : -1.0);
        head.playAt (position, step.hostBpm);
        const auto t = clock.block (&head, 256);
        EXPECT_EQ (t.position.tempo, step.expectedBpm);
        EXPECT_EQ (t.tempoFromHost, step.fromHost);
        position += 256;
    }
}

TEST (HostTransport, WithoutPlayHeadFreeRunsAndAlwaysPlays)
{
    Clock clock;

    for (int block = 0; block < 4; ++block)
    {
        SCOPED_TRACE (block);
        // The clock reports the block's start and then advances, so the third block (index 2)
        // starts at sample 960, which is 0.02 s or 0.04 quarter notes.
        const auto t = clock.block (nullptr, 480);
        EXPECT_TRUE (t.playing);
        EXPECT_TRUE (t.position.isPlaying);
        EXPECT_TRUE (t.freeRunning);
        EXPECT_FALSE (t.resync);
        EXPECT_FALSE (t.jumped);
        // Only the first block goes from not playing to playing. Unlike a start given by the host,
        // it raises no resync.
        EXPECT_EQ (t.started, block == 0);
        EXPECT_EQ (t.position.timeInSamples, 480 * block);
        EXPECT_DOUBLE_EQ (t.position.timeInSeconds, 0.01 * block);
        // 120 BPM is two quarter notes per second; a block lasts 10 ms.
        EXPECT_NEAR (t.position.ppqPosition, 0.02 * block, 1e-12);
    }
}

TEST (HostTransport, PlayHeadWithoutPositionFreeRunsStopped)
{
    FakePlayHead head;   // returns no position
    Clock clock;
    const auto t = clock.block (&head, 480);
    // A play head that gives no position counts as stopped, whereas having no play head at all
    // counts as playing.
    EXPECT_FALSE (t.playing);
    EXPECT_TRUE (t.freeRunning);
    EXPECT_FALSE (t.started);
    EXPECT_EQ (t.position.tempo, 120.0);
}

TEST (HostTransport, RepeatedHostPositionFreeRunsFromTheExpectedPosition)
{
    FakePlayHead head;
    Clock clock;

    head.playAt (96000);
    const auto first = clock.block (&head, 512);
    EXPECT_FALSE (first.freeRunning);
    EXPECT_EQ (first.position.timeInSamples, 96000);

    // After the first block the clock expects 96000 + 512 = 96512. The host still says 96000, so
    // the block runs on from the expected position, and that isn't reported as a jump.
    const auto second = clock.block (&head, 512);   // the host did not move
    EXPECT_TRUE (second.freeRunning);
    EXPECT_TRUE (second.playing);
    EXPECT_EQ (second.position.timeInSamples, 96512);
    EXPECT_FALSE (second.resync);

    // The free-running block moved the expectation to 96512 + 512 = 97024. The host is now exactly
    // there and is followed again.
    head.playAt (97024);   // the host carries on where the internal clock expected it
    const auto third = clock.block (&head, 512);
    EXPECT_FALSE (third.freeRunning);
    EXPECT_FALSE (third.jumped);
}

TEST (HostTransport, LocateBeyondTwoBlocksOrSixtyFourSamplesIsAJump)
{
    struct Case { int blockSize; int64_t offsetFromExpected; bool jumped; };
    // The tolerance is the larger of two blocks and 64 samples, and the limit itself is still
    // accepted. For 16-sample blocks two blocks are only 32, so 64 applies: an offset of 64 passes
    // and 65 is a jump, in either direction.
    const Case cases[] = {
        { 512, 1024, false },     // tolerance is 2 x 512
        { 512, 1025, true },
        { 512, -1025, true },
        { 512, 600, false },
        { 16, 64, false },        // tolerance never falls below 64 samples
        { 16, 65, true },
        { 16, -65, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.blockSize) + " / " + std::to_string (c.offsetFromExpected));
        // A new play head and clock for each case, so an earlier jump can't shift the position
        // expected here.
        FakePlayHead head;
        Clock clock;
        head.playAt (48000);
        // The start itself raises resync, so it gets a block of its own; a resync in the second
        // block can then only come from the jump.
        const auto first = clock.block (&head, c.blockSize);
        EXPECT_TRUE (first.started);
        EXPECT_TRUE (first.resync);

        // Counted from where the second block should begin. With 512 samples and -1025 the host
        // reports 47487, which is behind the first block.
        head.playAt (48000 + c.blockSize + c.offsetFromExpected);
        const auto second = clock.block (&head, c.blockSize);
        EXPECT_FALSE (second.freeRunning);
        EXPECT_FALSE (second.started);
        EXPECT_EQ (second.jumped, c.jumped);
        EXPECT_EQ (second.resync, c.jumped);
    }
}

TEST (HostTransport, StartAfterStopRaisesStartedAndResyncOnce)
{
    FakePlayHead head;
    Clock clock;

    // The host gives a position but isn't playing, so the clock runs by itself without counting as
    // started.
    head.playAt (0, 120.0, false);
    for (int i = 0; i < 3; ++i)
    {
        const auto stopped = clock.block (&head, 256);
        EXPECT_FALSE (stopped.playing);
        EXPECT_TRUE (stopped.freeRunning);
        EXPECT_FALSE (stopped.started);
        EXPECT_FALSE (stopped.resync);
    }

    // The position is still 0, as in the stopped blocks. It must not be taken for a host that
    // failed to move, so freeRunning has to be false as soon as playing begins.
    head.playAt (0);
    const auto start = clock.block (&head, 256);
    EXPECT_TRUE (start.playing);
    EXPECT_FALSE (start.freeRunning);
    EXPECT_TRUE (start.started);
    EXPECT_TRUE (start.resync);

    head.playAt (256);
    const auto next = clock.block (&head, 256);
    EXPECT_FALSE (next.started);
    EXPECT_FALSE (next.resync);
}

TEST (HostTransport, FollowingTheHostAdvancesTheInternalClockPastTheBlock)
{
    FakePlayHead head;
    Clock clock;

    // Built by hand because playAt() can't set a quarter-note position.
    juce::AudioPlayHead::PositionInfo p;
    p.setTimeInSamples (24000);
    p.setPpqPosition (1.0);
    p.setBpm (90.0);
    p.setIsPlaying (true);
    head.info = p;

    const auto t = clock.block (&head, 4800);
    EXPECT_TRUE (t.hostPpqValid);
    EXPECT_EQ (t.position.ppqPosition, 1.0);
    // The state already points at the next block, 24000 + 4800, while the returned position
    // remains that of this block's start.
    EXPECT_EQ (clock.state.samplePosition, 28800.0);
    // 90 BPM over 100 ms is 0.15 quarter notes.
    EXPECT_NEAR (clock.state.ppqPosition, 1.15, 1e-12);
    // Keeps what the host reported and not the advanced position.
    EXPECT_EQ (clock.state.lastHostSamplePosition, 24000.0);
}

TEST (HostTransport, PreparationRestartsTheSampleClockButKeepsTempo)
{
    FakePlayHead head;
    Clock clock;
    // One block leaves the clock at a later sample and at 150 BPM, so the reset has something to
    // clear and something to keep.
    head.playAt (5000, 150.0);
    clock.block (&head, 100);

    clock.state.resetForPreparation();
    EXPECT_EQ (clock.state.samplePosition, 0.0);
    // Differs from 0, which a host may well report for its first block.
    EXPECT_EQ (clock.state.lastHostSamplePosition, -1.0);

    // Without a play head the tempo can only come from the kept state.
    const auto t = clock.block (nullptr, 100);
    EXPECT_EQ (t.position.tempo, 150.0);
    EXPECT_EQ (t.position.timeInSamples, 0);
}

TEST (HostTransport, NonFiniteClockStateIsRepaired)
{
    Clock clock;
    // All three fields are spoiled, each in its own way: infinite, not a number, and finite but
    // below the accepted tempo range. With no play head, no host value can cover them up, so the
    // update itself has to fall back to 0, 0 and 120.
    clock.state.samplePosition = std::numeric_limits<double>::infinity();
    clock.state.ppqPosition = std::numeric_limits<double>::quiet_NaN();
    clock.state.tempo = 0.0;

    const auto t = clock.block (nullptr, 64);
    EXPECT_EQ (t.position.timeInSamples, 0);
    EXPECT_EQ (t.position.ppqPosition, 0.0);
    EXPECT_EQ (t.position.tempo, 120.0);
}
