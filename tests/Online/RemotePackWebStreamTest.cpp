#include "Online/RemotePremiumPackCatalog.h"
#include "LoopbackHttpsServer.h"
#include "Presets/CatalogValidators.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

using namespace orvane::store;
using namespace orvane::test;

/*  The production stream (JUCE's web stream over the system's libcurl) talks to the maker's
    site only by name, on port 443, trusting the system's certificate bundle. The test runs
    itself again in a private user, mount and network namespace, where the loopback server
    can take port 443, the site's name can point at 127.0.0.1 and the bundle can be the test
    certificate, all without touching the machine. Where such namespaces are not allowed the
    test is skipped.
*/
namespace
{
const char* insideVariable = "ORVANE_REMOTE_PACK_NAMESPACE";
const std::string apiPath = "/wp-json/fernquartz/orvane/v1/packs";
const std::string systemBundle = "/etc/ssl/certs/ca-certificates.crt";

bool bringLoopbackUp()
{
    const auto s = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strncpy (request.ifr_name, "lo", IFNAMSIZ - 1);
    const auto up = ::ioctl (s, SIOCGIFFLAGS, &request) == 0
                 && (request.ifr_flags |= IFF_UP, ::ioctl (s, SIOCSIFFLAGS, &request) == 0);
    ::close (s);
    return up;
}

/** Writes the text to a temporary file and mounts it over the target. */
bool mountText (const juce::File& folder, const std::string& text, const std::string& target)
{
    const auto file = folder.getNonexistentChildFile ("mount", ".txt");
    return file.replaceWithText (juce::String (text)) && ::mount (file.getFullPathName().toRawUTF8(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

RemotePackFetchResult fetch()
{
    RemotePremiumPackCatalog::Worker worker (1, {});
    RemotePackFetchResult result;
    fetchRemotePackCollection (worker, result);
    return result;
}

LoopbackHttpsServer::Response redirectTo (const std::string& location)
{
    return { 302, { { "Location", location } }, {} };
}
} // namespace

TEST (RemotePackWebStream, FetchesFromTheSiteThroughTheSystemTrustStoreWithoutFollowingRedirects)
{
    if (juce::SystemStats::getEnvironmentVariable (insideVariable, {}) != "1")
    {
        if (! juce::File (systemBundle).existsAsFile())
            GTEST_SKIP() << "no system certificate bundle to stand in for";

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        juce::ChildProcess child;

        if (! child.start (juce::StringArray { "unshare", "--user", "--map-root-user", "--mount", "--net", "env",
                                               "-u", "https_proxy", "-u", "HTTPS_PROXY", "-u", "all_proxy", "-u", "ALL_PROXY",
                                               juce::String (insideVariable) + "=1", self,
                                               "--gtest_filter=RemotePackWebStream.*" }))
            GTEST_SKIP() << "unshare is not available";

        const auto output = child.readAllProcessOutput();
        const auto exitCode = child.getExitCode();

        if (output.startsWith ("unshare:") || (output.isEmpty() && exitCode != 0))
            GTEST_SKIP() << "private namespaces are not allowed here: " << output;

        EXPECT_EQ (exitCode, 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    ASSERT_TRUE (bringLoopbackUp());

    LoopbackHttpsServer server (443);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const std::string site = siteDomain;
    ASSERT_TRUE (mountText (folder, "127.0.0.1 " + site + " www." + site + "\n", "/etc/hosts"));
    ASSERT_TRUE (mountText (folder, server.getCertificatePem(), systemBundle));

    server.respond (apiPath, redirectTo ("https://www." + site + "/r1"));
    server.respond ("/r1", { 200, { { "Content-Type", "application/json" } }, R"({"packs": []})" });

    const auto followed = fetch();
    EXPECT_TRUE (followed.ok) << followed.error;
    EXPECT_EQ (followed.httpStatus, 200);
    EXPECT_EQ (followed.body, R"({"packs": []})");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].rfind ("GET /r1 HTTP/1.1\r\n", 0), 0u) << requests[1];

    for (const auto* header : { "Accept: application/json\r\n", "User-Agent: Orvane/remote-pack-discovery-r1\r\n" })
        EXPECT_NE (requests[0].find (header), std::string::npos) << requests[0];

    EXPECT_EQ (requests[0].find ("curl/"), std::string::npos) << requests[0];

    // The stream follows nothing itself: each response reaches the catalogue's checks.
    server.respond (apiPath, redirectTo ("https://cdn.example.net/packs"));

    const auto offSite = fetch();
    EXPECT_EQ (offSite.error, "redirect rejected by first-party HTTPS policy");
    EXPECT_EQ (server.getRequests().size(), 3u);

    server.respond (apiPath, { 200, {}, std::string (3000000, ' ') });
    const auto oversize = fetch();
    EXPECT_EQ (oversize.error, "response exceeds 2 MiB limit");
    EXPECT_EQ (oversize.httpStatus, 200);

    server.respond (apiPath, { 404, {}, "not found" });
    const auto missing = fetch();
    EXPECT_EQ (missing.error, "HTTP request failed");
    EXPECT_EQ (missing.httpStatus, 404);
    EXPECT_EQ (server.getRequests().size(), 5u);

    // A certificate the system does not trust ends the exchange before any request is sent.
    const LoopbackHttpsServer stranger;
    ASSERT_TRUE (mountText (folder, stranger.getCertificatePem(), systemBundle));
    const auto untrusted = fetch();
    EXPECT_FALSE (untrusted.ok);
    EXPECT_EQ (untrusted.error, "network connection failed or timed out");
    EXPECT_EQ (untrusted.httpStatus, 0);
    EXPECT_EQ (server.getRequests().size(), 5u);
}
