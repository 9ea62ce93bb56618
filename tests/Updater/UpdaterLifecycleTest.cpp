#include "UpdaterTestBench.h"
#include "Processor/CopperWrenAudioProcessor.h"

using namespace fernquartz::updater;
using orvane::test::UpdaterTestBench;

// Instances come and go in a host: every one of them shares the product's coordinator, and
// when the last goes, so do the updater's threads, even with a check still waiting on the
// network.
TEST (UpdaterLifecycle, ProcessorsShareOneCoordinatorAndLeaveNoThreadBehind)
{
    UpdaterTestBench bench;
    const orvane::test::ScopedUpdaterBuildSettings settings (UpdaterTestBench::buildSettings());
    auto held = UpdaterTestBench::body ("{}");
    held.holdUntilReleased = true;
    bench.server.respond ("/releases/v1/products/orvane/channels/orvane_stable.json", held);

    // The first instance starts what lives for the whole process (JUCE's timer thread).
    std::make_unique<CopperWrenAudioProcessor>().reset();
    const auto baseline = orvane::test::countProcessThreads();

    for (int round = 0; round < 4; ++round)
    {
        auto first = std::make_unique<CopperWrenAudioProcessor>();
        const auto coordinator = first->getUpdaterLease()->getCoordinator();
        std::weak_ptr<ProductUpdaterCoordinator> watched = coordinator;

        {
            auto second = std::make_unique<CopperWrenAudioProcessor>();
            ASSERT_EQ (second->getUpdaterLease()->getCoordinator(), coordinator) << round;
            EXPECT_EQ (coordinator->getNumLeases(), 2);

            coordinator->requestManualCheck();
            ASSERT_TRUE (bench.server.waitForRequests ((size_t) round + 1)) << round;
            EXPECT_GE (orvane::test::countProcessThreadsNamed ("Orvane Updater"), 1) << "the check waits on its worker";
        }

        EXPECT_EQ (coordinator->getStatusSnapshot().status, (int) UpdaterStatus::Checking) << "one instance still holds it";

        const auto started = juce::Time::getMillisecondCounterHiRes();
        first.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, orvane::test::promptLimitMs);
        EXPECT_TRUE (coordinator->waitForWorkers (0)) << round << ": the check ended with the last instance";
        EXPECT_TRUE (coordinator->isDormant());
    }

    bench.server.release();

    // The detached workers have returned; waits until their threads have been reaped. The
    // verdict is the reading that ended the wait: the loopback server may start a thread of its
    // own for a connection afterwards, which no instance left behind.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) orvane::test::conditionLimitMs;
    auto threads = orvane::test::countProcessThreads();

    while (threads > baseline && juce::Time::getMillisecondCounter() < giveUpAt)
    {
        juce::Thread::sleep (10);
        threads = orvane::test::countProcessThreads();
    }

    EXPECT_LE (threads, baseline);
}
