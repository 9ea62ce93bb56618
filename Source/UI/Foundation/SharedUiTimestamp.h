#pragma once

#include <cstdint>

/*  One process-wide millisecond time stamp that the throttled waveform pushes of the mandala
    visualisers and the Forge page's refresh throttle both advance, so that they pace
    themselves against one clock. Advanced and read on the message thread; the value itself is
    atomic.
*/
namespace SharedUiTimestamp
{
/** Stores now when now is not older than the stored value, or is more than 1000 ms older
    (a clock that went back); 32-bit wrapping differences. Returns the stored value.
*/
uint32_t advance (uint32_t nowMs) noexcept;

uint32_t read() noexcept;
} // namespace SharedUiTimestamp
