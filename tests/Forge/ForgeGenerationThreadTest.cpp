/*
 * Tests the render worker without a processor. Jobs go into a ForgeExchange, the worker thread
 * takes them out and leaves results there, and the tests poll the exchange's counts. A hook that
 * the worker calls for every frame lets a test slow down, hold or supersede a render at a known
 * frame. Epochs decide what survives: work begun under an older one is dropped.
 */
#include "Forge/ForgeGenerationThread.h"
#include "Forge/ForgeSnapshotRender.h"
#include "Support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/*  The worker's frame hook, as a deliberately slow recipe: it counts frames, can sleep on
    every frame, can hold the worker until released, and can start a new epoch at one frame.
*/
struct SlowRender
{
    // The hook is a plain function without an object, so its state is static, and atomic because
    // test and worker threads both use it. Only one SlowRender may therefore be in use at a time.
    static inline std::atomic<int> frames { 0 };
    static inline std::atomic<int> sleepMs { 0 };
    static inline std::atomic<bool> held { false };
    static inline std::atomic<int> newEpochAtFrame { -1 };
    static inline std::atomic<ForgeExchange*> exchange { nullptr };

    static void hook()
    {
        // Counts from 1 and before the frame is rendered. The default newEpochAtFrame of -1 thus
        // matches no frame.
        const auto frame = ++frames;

        if (frame == newEpochAtFrame.load())
            exchange.load()->startNewEpoch();

        // The wait is bounded at 20000 sleeps of 1 ms, some 20 seconds, so a test that fails while
        // holding the worker cannot block it for good.
        for (int waited = 0; held.load() && waited < 20000; ++waited)
            juce::Thread::sleep (1);

        if (const auto ms = sleepMs.load(); ms > 0)
            juce::Thread::sleep (ms);
    }

    explicit SlowRender (ForgeExchange& e)
    {
        // The statics still hold the previous test's values. All are set before the hook is
        // installed, so the worker cannot see old ones through it.
        frames = 0;
        sleepMs = 0;
        held = false;
        newEpochAtFrame = -1;
        exchange = &e;
        ForgeGenerationThread::setFrameHookForTesting (hook);
    }

    ~SlowRender()
    {
        // Released first, so that a worker still waiting inside the hook can go on.
        held = false;
        ForgeGenerationThread::setFrameHookForTesting (nullptr);
    }
};

bool waitUntil (const std::function<bool()>& condition) { return orvane::test::pollUntil (condition); }

int32_t submit (ForgeExchange& exchange, ForgeGenerationThread& worker, int32_t target)
{
    // The job is queued before the wake, so the woken worker finds it.
    ForgeGenerationJob job;
    job.target = target;
    const auto id = exchange.submitGeneration (std::move (job));
    worker.wake();
    return id;
}

/** A worker serving its own exchange; the exchange outlives it. */
struct WorkerFixture : ::testing::Test
{
    // The order of these members matters: they are destroyed in reverse, so the worker goes first,
    // then the hook, and last the exchange that both refer to.
    ForgeExchange exchange;
    SlowRender slow { exchange };
    ForgeGenerationThread worker;

    WorkerFixture()
    {
        worker.setExchange (exchange);
        worker.startThread();
    }

    ~WorkerFixture() override { worker.stop(); }
};
} // namespace

//==============================================================================
TEST_F (WorkerFixture, TheWorkerLeavesAFinishedTableWithItsLevelsNamedAfterTheTarget)
{
    const auto id = submit (exchange, worker, forgeTargetBoth);
    ASSERT_TRUE (waitUntil ([&] { return exchange.getCounts().generationResults == 1; }));

    // Taking the results also empties them in the exchange, so one call has to serve all the
    // checks.
    auto result = exchange.takeResults().render;
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->requestId, id);
    EXPECT_EQ (result->renderedSamples.getNumSamples(), forgeTableFrames * WavetableSet::frameSize);
    ASSERT_NE (result->table, nullptr);
    EXPECT_EQ (result->table->name, "Live Forge Both");
    EXPECT_EQ (result->table->getNumFrames(), forgeTableFrames);
    // One hook call per frame, so this total also shows that the table was rendered exactly once.
    EXPECT_EQ (slow.frames.load(), forgeTableFrames);
}

TEST_F (WorkerFixture, RendersOfAnOldEpochAreDroppedBeforeAndDuringTheirRender)
{
    // Set before the job is submitted, so the worker stops in the hook of its very first frame and
    // the second job has to wait in the queue.
    slow.held = true;
    submit (exchange, worker, 1);
    ASSERT_TRUE (waitUntil ([&] { return slow.frames.load() == 1; }));
    submit (exchange, worker, 2);

    // A restore while the first renders: the waiting one is dropped unrendered and the
    // running one at its next frame.
    exchange.startNewEpoch();
    EXPECT_EQ (exchange.getCounts().generationJobs, 0u);
    slow.held = false;
    // An event that must not happen cannot be polled for, so the worker gets 50 ms in which a
    // wrong extra frame would show.
    juce::Thread::sleep (50);
    EXPECT_EQ (slow.frames.load(), 1) << "the held render rendered no further frame";

    // A render superseded just before its tenth frame renders nine.
    slow.frames = 0;
    slow.newEpochAtFrame = 10;
    submit (exchange, worker, 1);
    ASSERT_TRUE (waitUntil ([&] { return slow.frames.load() >= 10; }));
    juce::Thread::sleep (50);
    // The tenth call is counted, but it starts the new epoch before its frame is rendered: ten
    // calls, nine frames.
    EXPECT_EQ (slow.frames.load(), 10);
    EXPECT_EQ (exchange.getCounts().generationResults, 0u);
}

TEST_F (WorkerFixture, AResetDropsTheRunningRenderAndRestartsTheWorker)
{
    // With 2 ms for each of a table's 256 frames the render lasts at least half a second, long
    // enough to be caught midway.
    slow.sleepMs = 2;
    const auto first = submit (exchange, worker, 1);
    ASSERT_TRUE (waitUntil ([&] { return slow.frames.load() >= 3; }));

    EXPECT_EQ (worker.reset (ForgeGenerationThread::resetTimeoutMs), ForgeGenerationThread::ResetResult::done);
    EXPECT_LT (slow.frames.load(), forgeTableFrames) << "the render was abandoned, not finished";
    EXPECT_TRUE (worker.isThreadRunning());
    // A new exchange starts at epoch 1 and the reset adds one.
    EXPECT_EQ (exchange.getEpoch(), 2);
    EXPECT_FALSE (exchange.isResetInProgress());

    slow.sleepMs = 0;
    const auto second = submit (exchange, worker, 1);
    ASSERT_TRUE (waitUntil ([&] { return exchange.getCounts().generationResults == 1; }));
    const auto result = exchange.takeResults().render;
    EXPECT_EQ (result->requestId, second);
    EXPECT_NE (result->requestId, first);
    EXPECT_EQ (exchange.getCounts().generationResults, 0u) << "nothing of the first render was left";
}

TEST_F (WorkerFixture, AResetWhoseWorkerStaysBusyFailsStartsNoSecondWorkerAndRefusesCommitsMeanwhile)
{
    slow.held = true;
    submit (exchange, worker, 1);
    ASSERT_TRUE (waitUntil ([&] { return slow.frames.load() == 1; }));

    // Commits from another thread while the reset waits are refused.
    std::atomic<int32_t> refused { -1 };
    // Has to run on its own thread because reset blocks this one while it waits. The initial -1
    // tells a commit that was never tried from a refused one, which returns 0.
    std::thread committer ([&]
    {
        if (waitUntil ([&] { return exchange.isResetInProgress(); }))
        {
            ForgeGenerationJob job;
            job.target = 2;
            refused = exchange.submitGeneration (std::move (job));
        }
    });

    EXPECT_EQ (worker.reset (ForgeGenerationThread::resetTimeoutMs), ForgeGenerationThread::ResetResult::workerBusy);
    committer.join();
    EXPECT_EQ (refused.load(), 0);
    // The running job left the queue when it was taken, and the refused one never entered it.
    EXPECT_EQ (exchange.getCounts().generationJobs, 0u);
    EXPECT_TRUE (worker.isThreadRunning()) << "the busy worker was left to finish, not killed";

    // Waking it while it is still busy starts nothing; once it has left, the next wake
    // starts it again and it renders.
    worker.wake();
    slow.held = false;
    ASSERT_TRUE (waitUntil ([&] { return ! worker.isThreadRunning(); }));
    EXPECT_EQ (slow.frames.load(), 1) << "it left when released, without another frame";

    // The wake inside submit is what starts the thread again; the test never calls startThread
    // itself.
    const auto id = submit (exchange, worker, 1);
    ASSERT_TRUE (waitUntil ([&] { return exchange.getCounts().generationResults == 1; }));
    EXPECT_EQ (exchange.takeResults().render->requestId, id);
}

TEST (ForgeGenerationThread, StoppingDuringARenderWaitsForItToLeaveAndStartsNoQueuedJob)
{
    // Built by hand, without the fixture, so that the worker can be destroyed in an inner scope
    // while exchange and hook live on to be checked.
    ForgeExchange exchange;
    SlowRender slow { exchange };
    slow.sleepMs = 2;
    DnaFluxRequest flux;

    {
        ForgeGenerationThread worker;
        worker.setExchange (exchange);
        worker.startThread();
        submit (exchange, worker, 1);
        submit (exchange, worker, 2);

        ForgeMutationJob mutation;
        mutation.oscillator = 1;
        mutation.request = flux;
        mutation.source = makeInitialForgeTable (1);
        exchange.replaceMutationJob (std::move (mutation));
        // Three frames prove that the first render was taken from the queue, leaving one render
        // and one mutation waiting.
        ASSERT_TRUE (waitUntil ([&] { return slow.frames.load() >= 3; }));
    }   // destroyed mid-render

    EXPECT_LT (slow.frames.load(), forgeTableFrames);
    // The worker no longer exists, so these counts are final.
    const auto counts = exchange.getCounts();
    EXPECT_EQ (counts.generationJobs, 1u) << "the waiting render never started";
    EXPECT_EQ (counts.mutationJobs, 1u) << "nor the waiting mutation";
    EXPECT_EQ (counts.generationResults, 0u);
    EXPECT_EQ (counts.mutationResults, 0u);
}
