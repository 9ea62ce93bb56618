#pragma once

#include <memory>
#include <string>

namespace fernquartz::updater
{

/** What the updater needs to know about the running product. */
struct UpdaterConfiguration
{
    std::string productId;
    std::string productName;
    std::string channel;
    std::string currentVersion;
    std::string stateFolderName;
};

/** The configuration of this product. */
UpdaterConfiguration makeUpdaterConfiguration();

class ProductUpdaterCoordinator;

/** A processor's hold on its product's coordinator; destroying it detaches from the
    coordinator, and the last lease of a product ends the coordinator.
*/
class ProductUpdaterLease
{
public:
    explicit ProductUpdaterLease (std::shared_ptr<ProductUpdaterCoordinator> coordinator);
    ~ProductUpdaterLease();

    const ProductUpdaterCoordinator& getCoordinator() const noexcept { return *coordinator; }

private:
    std::shared_ptr<ProductUpdaterCoordinator> coordinator;

    ProductUpdaterLease (const ProductUpdaterLease&) = delete;
    ProductUpdaterLease& operator= (const ProductUpdaterLease&) = delete;
};

/*  The one update coordinator of a product in the process, shared by every instance of it.

    Checking a release channel is not part of this build: the coordinator only keeps the
    configuration and counts its leases; it starts no thread and opens no connection.
*/
class ProductUpdaterCoordinator
{
public:
    /** Returns a lease on the product's coordinator, creating it on first use. Any thread. */
    static std::unique_ptr<ProductUpdaterLease> acquire (const UpdaterConfiguration& configuration);

    explicit ProductUpdaterCoordinator (const UpdaterConfiguration& configuration);

    const UpdaterConfiguration& getConfiguration() const noexcept { return configuration; }
    int getNumLeases() const noexcept;

private:
    friend class ProductUpdaterLease;

    UpdaterConfiguration configuration;
    int numLeases = 0;
};

} // namespace fernquartz::updater
