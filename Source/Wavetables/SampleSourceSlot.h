#pragma once

#include "Core/SharedObjectPublisher.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace ORVANE::Sampling
{
struct SampleAsset;
}

/** One published sample as the voices pin it. Shares ownership of the sample, so the sample
    lives as long as this block or any reference taken through acquire().
*/
struct PublishedSampleSource
{
    explicit PublishedSampleSource (std::shared_ptr<ORVANE::Sampling::SampleAsset> s) noexcept : source (std::move (s)) {}

    std::shared_ptr<ORVANE::Sampling::SampleAsset> source;   // never empty
    std::atomic<int32_t> pins { 0 };
    uint64_t generation = 0;
};

/** Hands one oscillator's sample to the voices. The message thread (or a state restore)
    publishes, withdraws and reclaims; replaced blocks wait in 16 retirement places until no
    voice holds them, so the audio thread never sees a freed sample and never frees one.

    Thread contract
    - publish, withdraw, reclaim, destruction: message thread (or a restore), serialised by the
      slot's own lock; withdraw may yield for a bounded time.
    - pin, unpin: voices on the audio thread; wait-free, no allocation, no free.
    - acquire: any thread; takes no lock.
    The owner must make sure no voice still holds a pin when the slot is destroyed.
*/
class SampleSourceSlot
{
public:
    SampleSourceSlot() = default;

    /** Publishes a sample, or no sample when source is empty. Returns false, changing nothing,
        when every retirement place still holds a block in use. The given reference is released
        in every case; on success the new block holds its own.
    */
    bool publish (std::shared_ptr<ORVANE::Sampling::SampleAsset> source);

    /** Stops publishing and frees or parks the last block. Gives up after 4096 attempts (each
        ending with a yield) and returns false: nothing is published then, and the next withdraw
        or publish deals with the block.
    */
    bool withdraw();

    /** Publishes again the sample a withdraw that gave up still holds; false when none is held. */
    bool republishCurrent();

    /** Frees parked blocks that no voice holds. */
    void reclaim();

    /** A reference to the published sample, empty when there is none. Any thread, no lock. */
    std::shared_ptr<ORVANE::Sampling::SampleAsset> acquire() const;

    /** Audio thread: the published block with one more pin, or nullptr. */
    PublishedSampleSource* pin() noexcept { return publisher.pin(); }

    /** Audio thread: gives back a pin; nullptr is ignored. */
    static void unpin (PublishedSampleSource* block) noexcept { Publisher::unpin (block); }

    /** The generation of the last sample published (0 before the first). Any thread. */
    uint64_t getLastGeneration() const noexcept { return publisher.getLastGeneration(); }

private:
    using Publisher = orvane::SharedObjectPublisher<PublishedSampleSource>;
    Publisher publisher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleSourceSlot)
};
