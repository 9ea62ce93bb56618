#include "MessageThread.h"

#include <atomic>

namespace orvane::platform
{

namespace
{
std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };
}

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

} // namespace orvane::platform
