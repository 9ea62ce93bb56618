/*
 * Holds back small backward steps: with 5000 stored, 4500 returns 5000, while 3900 is 1100 behind
 * and replaces it.
 */
#include "SharedUiTimestamp.h"

#include <atomic>

namespace SharedUiTimestamp
{
namespace
{
std::atomic<uint32_t> stamp { 0 };
}

uint32_t advance (uint32_t nowMs) noexcept
{
    const auto previous = stamp.load();
    // The signed cast reads 0x10 after 0xFFFFFFF0 as 32 ahead.
    const auto ahead = (int32_t) (nowMs - previous);

    if (ahead >= 0 || ahead < -1000)
    {
        stamp.store (nowMs);
        return nowMs;
    }

    return previous;
}

uint32_t read() noexcept { return stamp.load(); }
} // namespace SharedUiTimestamp
