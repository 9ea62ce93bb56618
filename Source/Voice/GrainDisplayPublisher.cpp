#include "GrainDisplayPublisher.h"

void initGrainDisplayState (GrainDisplaySnapshot& snapshot) noexcept
{
    snapshot = GrainDisplaySnapshot {};
}

void GrainDisplayPublisher::publish (const GrainDisplaySnapshot& snapshot) noexcept
{
    // Publication k goes to slot 1 - (k & 1), so publication k + 1 (the reader's `latest`)
    // lives in slot (k + 1) & 1 and the next write goes to the other slot.
    const uint64_t k = publishCounter.fetch_add (1, std::memory_order_acq_rel);
    auto& slot = slots[(size_t) (1 - (k & 1))];

    slot.write ({ k + 1, snapshot });
    latest.store (k + 1, std::memory_order_release);
}

bool GrainDisplayPublisher::readSnapshot (GrainDisplaySnapshot& out) const noexcept
{
    const uint64_t wanted = latest.load (std::memory_order_acquire);

    if (wanted == 0)
        return false;

    const auto& slot = slots[(size_t) (wanted & 1)];

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        Slot copy;

        if (slot.tryRead (copy) && copy.publishedIndex == wanted)
        {
            out = copy.snapshot;
            return true;
        }
    }

    return false;
}
