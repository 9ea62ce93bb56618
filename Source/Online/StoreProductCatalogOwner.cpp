/*
 * Builds the catalogue and wires remote pack results into it. An accepted collection is merged
 * with the current products, and only a successful merge replaces the list, updates page addresses
 * and notifies listeners.
 */
#include "StoreProductCatalogOwner.h"

#include "Core/DeveloperTrace.h"

namespace orvane::store
{

std::unique_ptr<StoreProductCatalog> makeStoreProductCatalog (ProductList builtInProducts)
{
    auto catalogue = std::make_unique<StoreProductCatalog>();
    catalogue->products = std::move (builtInProducts);
    catalogue->changes = std::make_shared<juce::ChangeBroadcaster>();

    auto state = std::make_shared<RemotePremiumPackCatalog::SharedState>();
    // The closure keeps a raw pointer to the catalogue, which stays valid when the unique_ptr is
    // moved but not if the object itself were moved or copied.
    state->onResult = [owner = catalogue.get()] (const RemotePremiumPackParseResult& collection)
    {
        auto merged = mergeRemotePacksWithLocal (owner->products, collection.packs);

        if (! merged.ok)
        {
            orvane::writeDeveloperTrace ("[STORE] Remote packs not merged: " + merged.error);
            return;
        }

        owner->products = std::move (merged.products);

        // Addresses are added or overwritten by id; those from earlier merges stay.
        for (auto& [productId, url] : merged.purchaseUrlByProductId)
            owner->pageUrlOverrides[productId] = url;

        owner->changes->sendChangeMessage();
    };

    catalogue->remotePacks = std::make_shared<RemotePremiumPackCatalog> (std::move (state));
    return catalogue;
}

void StoreProductCatalog::refreshRemotePacks() const
{
    if (remotePacks != nullptr)
        remotePacks->start();
}

ProductList makeBuiltInStoreProducts()
{
    return {};
}

} // namespace orvane::store
