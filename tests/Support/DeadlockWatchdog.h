#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace orvane::test
{

/** Ends the test process with a message when the scope is still open after the limit.

    A deadlocked test would otherwise hang until the test runner kills it, naming nothing;
    joining the stuck threads is impossible, so the only clean report is to stop the process.
    The limit is far above any normal run (even under a sanitizer) and is no speed check.
*/
class DeadlockWatchdog
{
public:
    DeadlockWatchdog (std::string what, std::chrono::seconds limit)
        : description (std::move (what)),
          watcher ([this, limit]
          {
              std::unique_lock lock (mutex);

              if (! dismissed.wait_for (lock, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "\nNo progress after %lld s, a deadlock: %s\n", (long long) limit.count(), description.c_str());
                  std::fflush (stderr);
                  std::abort();
              }
          })
    {
    }

    ~DeadlockWatchdog()
    {
        {
            const std::lock_guard lock (mutex);
            done = true;
        }

        dismissed.notify_all();
        watcher.join();
    }

private:
    std::string description;
    std::mutex mutex;
    std::condition_variable dismissed;
    bool done = false;
    std::thread watcher;   // last: starts once everything it uses exists
};

} // namespace orvane::test
