#include "ProcessSharedLock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace orvane::platform
{

struct ProcessSharedLock::Shared
{
    explicit Shared (const juce::String& name) : fileLock (name) {}

    /** Takes the threads' turn, waiting until the deadline at most. */
    bool takeTurn (std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock (mutex);

        if (! turnFree.wait_until (lock, deadline, [this] { return ! turnTaken; }))
            return false;

        turnTaken = true;
        return true;
    }

    void giveTurn()
    {
        {
            const std::lock_guard lock (mutex);
            turnTaken = false;
        }

        turnFree.notify_one();
    }

    // The threads' turn is a flag under a mutex rather than a std::timed_mutex, whose timed lock
    // is pthread_mutex_clocklock: ThreadSanitizer's runtime (GCC 12's) does not intercept that
    // call, misses the lock and reports races between the threads the lock orders. It follows
    // a condition wait.
    std::mutex mutex;
    std::condition_variable turnFree;
    bool turnTaken = false;

    juce::InterProcessLock fileLock;
};

/** The process's locks by name; an entry lives while an object of its name does. */
struct ProcessSharedLock::Registry
{
    std::mutex mutex;
    std::map<juce::String, std::weak_ptr<Shared>> locks;
};

ProcessSharedLock::Registry& ProcessSharedLock::getRegistry()
{
    // Never destroyed: locks held by static objects (the settings file) end after every
    // function-local static that was created later.
    static auto* registry = new Registry();
    return *registry;
}

ProcessSharedLock::ProcessSharedLock (const juce::String& name)
{
    auto& registry = getRegistry();
    const std::lock_guard lock (registry.mutex);
    auto& entry = registry.locks[name];
    shared = entry.lock();

    if (shared == nullptr)
    {
        shared = std::make_shared<Shared> (name);
        entry = shared;
    }
}

ProcessSharedLock::~ProcessSharedLock()
{
    auto& registry = getRegistry();
    const std::lock_guard lock (registry.mutex);
    shared.reset();

    for (auto it = registry.locks.begin(); it != registry.locks.end();)
        it = it->second.expired() ? registry.locks.erase (it) : std::next (it);
}

juce::String ProcessSharedLock::nameForFile (const juce::String& prefix, const juce::File& file)
{
    return prefix + "-" + juce::String::toHexString (file.getFullPathName().hashCode64());
}

ProcessSharedLock::Scoped::Scoped (ProcessSharedLock& lock, int timeoutMs) : owner (lock)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    if (! owner.shared->takeTurn (deadline))
        return;

    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
    locked = owner.shared->fileLock.enter (juce::jmax (0, (int) left.count()));

    if (! locked)
        owner.shared->giveTurn();
}

ProcessSharedLock::Scoped::~Scoped()
{
    if (! locked)
        return;

    owner.shared->fileLock.exit();
    owner.shared->giveTurn();
}

} // namespace orvane::platform
