/*
 * Remembers the message thread's id in an atomic, so that later tests only compare ids, and hands
 * work to that thread while the caller waits. Caller and posted callback share one state under a
 * mutex: it leaves posted either for running, when the callback comes first, or for withdrawn,
 * when the caller's time-out does. Only running leads on to finished, which the caller awaits
 * without limit.
 */
#include "MessageThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvane::platform
{

namespace
{
std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };

/** One piece of work on its way to the message thread. Whoever changes the state first
    decides: the message thread by starting the work, the caller by withdrawing it.
*/
struct HandOver
{
    enum class State { posted, running, finished, withdrawn };

    std::mutex mutex;
    std::condition_variable changed;
    State state = State::posted;
    std::function<void()> work;
};
} // namespace

void noteMessageThread()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThreadId.store (juce::Thread::getCurrentThreadId());
}

bool isMessageThread() noexcept
{
    if (const auto id = messageThreadId.load(); id != nullptr)
        return id == juce::Thread::getCurrentThreadId();

    return juce::MessageManager::existsAndIsCurrentThread();
}

HandOverResult runOnMessageThreadAndWait (std::function<void()> work, int takeUpTimeoutMs)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return HandOverResult::notTaken;

    // Owned by both sides, because the callback may still be queued after the caller has given up
    // and returned.
    auto handOver = std::make_shared<HandOver>();
    handOver->work = std::move (work);

    const bool posted = juce::MessageManager::callAsync ([handOver]
    {
        {
            const std::lock_guard lock (handOver->mutex);

            if (handOver->state != HandOver::State::posted)
                return;

            // Needs no notify: the caller's timed wait tests the state again at its time-out,
            // finds running and goes on to the unlimited wait.
            handOver->state = HandOver::State::running;
        }

        handOver->work();

        {
            const std::lock_guard lock (handOver->mutex);
            handOver->state = HandOver::State::finished;
        }

        handOver->changed.notify_all();
    });

    if (! posted)
        return HandOverResult::notTaken;

    std::unique_lock lock (handOver->mutex);

    if (! handOver->changed.wait_for (lock, std::chrono::milliseconds (takeUpTimeoutMs),
                                      [&handOver] { return handOver->state != HandOver::State::posted; }))
    {
        // Set under the mutex the callback tests the state with, so work that references the
        // caller's locals cannot start after this return.
        handOver->state = HandOver::State::withdrawn;
        return HandOverResult::notTaken;
    }

    handOver->changed.wait (lock, [&handOver] { return handOver->state == HandOver::State::finished; });
    return HandOverResult::ranOnMessageThread;
}

} // namespace orvane::platform
