#pragma once

#include "Online/LoopbackHttpsServer.h"
#include "Presets/CatalogValidators.h"
#include "ReleaseChannelFixture.h"
#include "Updater/ProductUpdaterCoordinator.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace orvane::test
{

/*  A coordinator's world for the updater's tests: the loopback release service in place of the
    maker's site, a private application-data and Downloads folder, a wall clock the test sets,
    and a link opener that only records.
*/
struct UpdaterTestBench
{
    UpdaterTestBench()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("updater-" + juce::Uuid().toString());
        downloads = root.getChildFile ("Downloads");
        downloads.createDirectory();
    }

    ~UpdaterTestBench() { root.deleteRecursively(); }

    fernquartz::updater::UpdaterServices services()
    {
        auto s = fernquartz::updater::makeDefaultServices();
        s.wallClockSeconds = [this] { return now.load(); };
        s.osVersionProvider = [] { return std::optional<fernquartz::updater::OsVersion> ({ 6, 1, 0 }); };
        s.downloadsFolder = [this] { return downloads; };
        s.appDataFolder = [this] { return root.getChildFile ("Fernquartz"); };
        s.openLink = [this] (const juce::String& address)
        {
            const std::lock_guard<std::mutex> guard (lock);
            openedLinks.add (address);
            return true;
        };
        return s;
    }

    fernquartz::updater::UpdaterConfiguration configuration() const
    {
        auto c = channel.configuration();
        c.osVersion.reset();
        c.limits = limits;
        return c;
    }

    std::shared_ptr<fernquartz::updater::ProductUpdaterCoordinator> make()
    {
        return std::make_shared<fernquartz::updater::ProductUpdaterCoordinator> (configuration(), services());
    }

    static std::string channelPath() { return "/releases/v1/products/orvane/channels/orvane_stable.json"; }
    static std::string installerName (const std::string& version) { return "ORVANE-" + version + "-linux-x64.tar.gz"; }

    std::string installerPath (const std::string& version) const
    {
        return "/releases/v1/products/orvane/" + version + "/" + installerName (version);
    }

    static std::string sha256Of (const std::string& bytes)
    {
        return juce::SHA256 (bytes.data(), bytes.size()).toHexString().toStdString();
    }

    /** Serves a channel that offers the version, its installer announced with these bytes. */
    void offer (const std::string& version, const std::string& announcedBytes)
    {
        const auto artifact = channel.artifact (version, "linux", "x64", installerName (version), sha256Of (announcedBytes),
                                                (juce::int64) announcedBytes.size());
        serveChannel (ReleaseChannelFixture::text (channel.offering (artifact)).toStdString());
    }

    /** Serves the channel document and its signature by the fixture's signer. */
    void serveChannel (const std::string& text)
    {
        LoopbackHttpsServer::Response response;
        response.body = text;
        response.headers = { { "Content-Type", "application/json" } };
        server.respond (channelPath(), response);
        serveSignature (ReleaseChannelSigner::shared().signatureOf (text));
    }

    /** Serves this signature file beside the channel document. */
    void serveSignature (const std::string& signatureFile)
    {
        server.respond (channelPath() + ".sig", body (signatureFile));
    }

    /** The build settings that lead a processor's updater to the loopback service. */
    static fernquartz::updater::UpdaterBuildSettings buildSettings()
    {
        return { orvane::store::siteDomain, ReleaseChannelSigner::shared().publicKeyHex() };
    }

    void serveInstaller (const std::string& version, LoopbackHttpsServer::Response response)
    {
        server.respond (installerPath (version), std::move (response));
    }

    static LoopbackHttpsServer::Response body (const std::string& bytes)
    {
        LoopbackHttpsServer::Response response;
        response.body = bytes;
        return response;
    }

    static LoopbackHttpsServer::Response redirect (const std::string& location)
    {
        LoopbackHttpsServer::Response response;
        response.status = 302;
        response.headers = { { "Location", location } };
        return response;
    }

    size_t requestsTo (const std::string& path) const
    {
        size_t count = 0;

        for (const auto& request : server.getCapturedRequests())
            count += request.line.find (" " + path + " ") != std::string::npos ? 1u : 0u;

        return count;
    }

    juce::Array<juce::File> partFiles() const
    {
        return downloads.findChildFiles (juce::File::findFiles, false, ".fernquartz-*.part");
    }

    /** Waits until the published status is the one wanted; the last snapshot either way. */
    static fernquartz::updater::UpdaterStatusSnapshot waitForStatus (const fernquartz::updater::ProductUpdaterCoordinator& c,
                                                                     fernquartz::updater::UpdaterStatus wanted, int limitMs = orvane::test::conditionLimitMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

        for (;;)
        {
            const auto snapshot = c.getStatusSnapshot();

            if (snapshot.status == (int) wanted || juce::Time::getMillisecondCounter() > end)
                return snapshot;

            juce::Thread::sleep (5);
        }
    }

    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    ReleaseChannelFixture channel;
    fernquartz::updater::UpdaterTimeLimits limits;
    juce::File root, downloads;
    std::atomic<int64_t> now { 1800000000 };

    std::mutex lock;
    juce::StringArray openedLinks;
};

/** The build settings in force for configurations made while it lives. */
struct ScopedUpdaterBuildSettings
{
    explicit ScopedUpdaterBuildSettings (fernquartz::updater::UpdaterBuildSettings settings)
    {
        fernquartz::updater::setUpdaterBuildSettingsForTesting (std::move (settings));
    }

    ~ScopedUpdaterBuildSettings() { fernquartz::updater::setUpdaterBuildSettingsForTesting (std::nullopt); }
};

/** The threads of this process, from /proc. */
inline int countProcessThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** The threads of this process that carry the name, from /proc. */
inline int countProcessThreadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        count += task.getChildFile ("comm").loadFileAsString().trimEnd() == name ? 1 : 0;

    return count;
}

} // namespace orvane::test
