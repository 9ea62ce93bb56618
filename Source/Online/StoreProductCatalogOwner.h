#pragma once

#include "RemotePremiumPackCatalog.h"

#include <juce_events/juce_events.h>

#include <memory>

/*  The store product catalogue of one instance: the built-in product list, with the maker's
    remote premium packs folded in whenever their collection is fetched again (the browser asks
    for that when the user opens the Store). A refused merge keeps the list as it was. Listeners
    of changes hear about every accepted merge. Message thread.
*/
namespace orvane::store
{

/** A catalogue that owns its remote pack collection; it must stay where it was made (the
    collection's answers find it by address), so it lives behind the returned pointer.
*/
std::unique_ptr<StoreProductCatalog> makeStoreProductCatalog (ProductList builtInProducts);

/** The built-in product list: empty; the store's products come from the remote collection. */
ProductList makeBuiltInStoreProducts();

} // namespace orvane::store
