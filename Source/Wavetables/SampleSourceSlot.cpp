/*
 * Passes the slot's calls to the shared publisher, wrapping each sample in a fresh block on the
 * way in and giving out only the sample's shared pointer on the way out.
 */
#include "SampleSourceSlot.h"

#include "SampleAsset.h"

bool SampleSourceSlot::publish (std::shared_ptr<ORVANE::Sampling::SampleAsset> source)
{
    auto block = source != nullptr ? std::make_unique<PublishedSampleSource> (std::move (source)) : nullptr;
    return publisher.publish (std::move (block));
}

bool SampleSourceSlot::withdraw()
{
    return publisher.withdraw (Publisher::defaultWithdrawAttempts);
}

bool SampleSourceSlot::republishCurrent()
{
    return publisher.republishCurrent();
}

void SampleSourceSlot::reclaim()
{
    publisher.reclaim();
}

std::shared_ptr<ORVANE::Sampling::SampleAsset> SampleSourceSlot::acquire() const
{
    return publisher.visit ([] (const PublishedSampleSource* block)
    {
        // Copied while visit still has the block, so the caller's reference does not depend on the
        // block afterwards.
        return block != nullptr ? block->source : std::shared_ptr<ORVANE::Sampling::SampleAsset>();
    });
}
