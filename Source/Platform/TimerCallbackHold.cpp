#include "TimerCallbackHold.h"

#include <atomic>

namespace orvane::platform
{

struct TimerCallbackHold::Shared
{
    juce::WaitableEvent released { true };
    std::atomic<bool> holding { false };
    /** The hold's timer until it has been called back; cleared on the message thread. */
    std::atomic<juce::Timer*> pending { nullptr };
};

namespace
{
/** Deletes itself on the message thread once it has been called back, so that the building
    thread never touches it again after starting it.
*/
class HoldTimer final : public juce::Timer
{
public:
    explicit HoldTimer (std::shared_ptr<TimerCallbackHold::Shared> s) : shared (std::move (s)) {}

private:
    void timerCallback() override
    {
        stopTimer();
        shared->pending = nullptr;
        shared->holding = true;
        shared->released.wait (-1);
        shared->holding = false;
        delete this;
    }

    std::shared_ptr<TimerCallbackHold::Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (HoldTimer)
};
} // namespace

TimerCallbackHold::TimerCallbackHold()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
        return;

    shared = std::make_shared<Shared>();
    auto* timer = new HoldTimer (shared);
    shared->pending = timer;
    timer->startTimer (1);
}

TimerCallbackHold::~TimerCallbackHold()
{
    release();

    // A hold the message thread has not reached yet is ended here when that is safe: on the
    // message thread, or with it locked, its callback cannot be running.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        shared != nullptr && messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager())
        delete shared->pending.exchange (nullptr);
}

void TimerCallbackHold::release() noexcept
{
    if (shared != nullptr)
        shared->released.signal();
}

bool TimerCallbackHold::isHoldingMessageThread() const noexcept
{
    return shared != nullptr && shared->holding.load();
}

} // namespace orvane::platform
