#include "NoteDnaRuntimeStore.h"

namespace ORVANE::NoteDNA
{

bool RuntimePublication::commit()
{
    if (! isPrepared())
        return false;

    return publication.commit();
}

RuntimePublication RuntimeStore::preparePublication (const RuntimeTable& compiled)
{
    // The copy is made before the writer lock is taken, so the lock is held only for the swap.
    auto publication = publisher.prepare (std::make_unique<PublishedTable> (compiled));

    if (auto* block = publication.getBlock())
        block->table.generation = block->generation;

    return RuntimePublication (std::move (publication));
}

} // namespace ORVANE::NoteDNA
