/*
 * Keeps two independent process-wide values, a readout mode and a visible flag, in relaxed
 * atomics: a load never sees a half-written value, but neither orders other memory, and storing
 * the mode leaves the flag as it was.
 */
#include "UI/Foundation/ReadoutMode.h"

#include <atomic>

namespace
{
std::atomic<ReadoutMode> currentMode { ReadoutMode::Native };
} // namespace

ReadoutMode getReadoutMode() noexcept
{
    return currentMode.load (std::memory_order_relaxed);
}

void setReadoutMode (ReadoutMode mode) noexcept
{
    currentMode.store (mode, std::memory_order_relaxed);
}

bool legacyReadoutsHidden() noexcept
{
    return getReadoutMode() != ReadoutMode::Legacy;
}

namespace
{
std::atomic<bool> nativeReadoutVisible { false };
} // namespace

bool isNativeReadoutVisible() noexcept
{
    return nativeReadoutVisible.load (std::memory_order_relaxed);
}

void setNativeReadoutVisible (bool visible) noexcept
{
    nativeReadoutVisible.store (visible, std::memory_order_relaxed);
}
