#pragma once

#include "WavetableSet.h"
#include "Core/SharedObjectPublisher.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** One table handed to the voices. The block shares ownership of the set, so a set stays
    alive while any voice has the block pinned, and is freed where the block is reclaimed:
    on the message thread, never by a voice.
*/
struct PublishedWavetable
{
    explicit PublishedWavetable (std::shared_ptr<const WavetableSet> t) noexcept : table (std::move (t)) {}

    std::shared_ptr<const WavetableSet> table;
    std::atomic<int32_t> pins { 0 };
    uint64_t generation = 0;
};

using WavetableSlot = orvane::SharedObjectPublisher<PublishedWavetable>;

/** The tables one oscillator of one voice plays from. Written only by the
    OscillatorWavetablePublisher; read by the voice on the audio thread, which pins a slot
    once per block (WavetableSlot::ScopedPin) and reads block->table through the pin.
*/
struct OscillatorTableSlots
{
    WavetableSlot wavetable;                        // registry or mutated table
    WavetableSlot forge;                            // live Forge table (Forge mode)
    WavetableSlot dnaFlux;                          // companion table of DNA flux; may publish none
    std::atomic<bool> dnaFluxPresent { false };     // set after dnaFlux holds a table
};

/** A voice's table slots for oscillators 1 and 2 (element 0 and 1). The voice owns them
    and must outlive every publication into them.
*/
struct VoiceTableSlots
{
    std::array<OscillatorTableSlots, 2> oscillators;
};
