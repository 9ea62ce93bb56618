#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane::platform
{

/*  A lock shared by every thread of this process and every process of this user: the guard of
    a file that the standalone program and each plug-in instance write.

    JUCE's InterProcessLock takes a file lock, which the system grants per process: a second
    lock object of the same name in the same process enters as well, and closing any of them
    releases the process's lock. So the threads of this process first take one mutex per name,
    and only the thread holding it enters the single InterProcessLock of that name.
*/
class ProcessSharedLock final
{
public:
    /** The lock of a name (any text; it becomes a file name under the system's temporary
        folder, so keep it to letters, digits, '-' and '_'). Objects of one name share one lock.
    */
    explicit ProcessSharedLock (const juce::String& name);
    ~ProcessSharedLock();

    /** Holds the lock for its life, when it could be taken within the timeout. */
    class Scoped final
    {
    public:
        Scoped (ProcessSharedLock& lock, int timeoutMs);
        ~Scoped();

        bool isLocked() const noexcept { return locked; }

    private:
        ProcessSharedLock& owner;
        bool locked = false;

        JUCE_DECLARE_NON_COPYABLE (Scoped)
    };

    /** A lock name for a file: the same for every process that names the same path. */
    static juce::String nameForFile (const juce::String& prefix, const juce::File& file);

private:
    struct Shared;
    struct Registry;
    static Registry& getRegistry();

    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessSharedLock)
};

} // namespace orvane::platform
