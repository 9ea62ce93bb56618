#include "ProductUpdaterCoordinator.h"

#include "ProductVersion.h"

#include <map>
#include <mutex>

namespace fernquartz::updater
{

namespace
{
/** The coordinators alive in this process, by product id. Built on first use, never before
    main: a library may be loaded long before anything asks for an update.
*/
struct CoordinatorRegistry
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<ProductUpdaterCoordinator>> coordinators;

    static CoordinatorRegistry& get()
    {
        static CoordinatorRegistry registry;
        return registry;
    }
};
} // namespace

UpdaterConfiguration makeUpdaterConfiguration()
{
    UpdaterConfiguration configuration;
    configuration.productId = "orvane";
    configuration.productName = "ORVANE";
    configuration.channel = "orvane_stable";
    configuration.currentVersion = getProductVersionString().toStdString();
    configuration.stateFolderName = "orvane";
    return configuration;
}

ProductUpdaterCoordinator::ProductUpdaterCoordinator (const UpdaterConfiguration& c)
    : configuration (c)
{
}

int ProductUpdaterCoordinator::getNumLeases() const noexcept
{
    std::lock_guard<std::mutex> guard (CoordinatorRegistry::get().lock);
    return numLeases;
}

std::unique_ptr<ProductUpdaterLease> ProductUpdaterCoordinator::acquire (const UpdaterConfiguration& configuration)
{
    auto& registry = CoordinatorRegistry::get();
    std::shared_ptr<ProductUpdaterCoordinator> coordinator;

    {
        std::lock_guard<std::mutex> guard (registry.lock);
        auto& slot = registry.coordinators[configuration.productId];
        coordinator = slot.lock();

        if (coordinator == nullptr)
        {
            coordinator = std::make_shared<ProductUpdaterCoordinator> (configuration);
            slot = coordinator;
        }

        ++coordinator->numLeases;
    }

    return std::make_unique<ProductUpdaterLease> (std::move (coordinator));
}

ProductUpdaterLease::ProductUpdaterLease (std::shared_ptr<ProductUpdaterCoordinator> c)
    : coordinator (std::move (c))
{
}

ProductUpdaterLease::~ProductUpdaterLease()
{
    std::lock_guard<std::mutex> guard (CoordinatorRegistry::get().lock);
    --coordinator->numLeases;
}

} // namespace fernquartz::updater
