#pragma once

#include "UpdaterConfiguration.h"
#include "UpdaterJson.h"
#include "Platform/HttpsTransport.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/*  The platform as the updater sees it. Nothing of the updater calls the system, the file
    system's special folders or the network directly: everything goes through one
    UpdaterServices bundle, which each coordinator owns and tests replace.
*/
namespace fernquartz::updater
{

/** One exchange with the update service. A redirect is never followed here: it comes back
    with its status and headers, and the caller decides whether to follow it.
*/
struct TransportRequest
{
    std::string url;
    juce::StringArray allowedHosts;     // the release service's host, lower case
    int connectionTimeoutMs = 5000;     // the longest wait for a connection
    int silenceTimeoutMs = 10000;       // the longest silence once connected
    int totalTimeoutMs = 10000;
    int64_t maxBodyBytes = 1048576;
    orvane::platform::HttpsBodyWriter* bodyWriter = nullptr;     // null: the body is collected
    orvane::platform::HttpsCancellation* cancellation = nullptr;
};

/** The response of one exchange: its outcome, the last status and headers, and the body when
    the request had no body writer.
*/
using TransportResponse = orvane::platform::HttpsResponse;

/** How the updater makes its HTTPS requests. */
class IUpdaterTransport
{
public:
    virtual ~IUpdaterTransport() = default;

    /** Blocks on the caller's thread (a worker) until the exchange ends. */
    virtual TransportResponse request (const TransportRequest& request) = 0;
};

/** The services one coordinator calls; every function may be called from any thread. */
struct UpdaterServices
{
    std::shared_ptr<IUpdaterTransport> transport;
    std::function<int64_t()> wallClockSeconds;              // whole seconds since 1970 UTC
    std::function<double()> monotonicMilliseconds;
    std::function<std::optional<OsVersion>()> osVersionProvider;
    std::function<juce::File()> downloadsFolder;            // empty when unknown
    std::function<juce::File()> appDataFolder;              // the maker's per-user folder
    std::function<juce::String()> uniqueToken;              // 32 lower-case hex digits
    std::function<bool (const juce::String& address)> openLink; // the browser, https only
};

/** The product's services: the shared HTTPS transport, the system clocks, the XDG folders,
    the kernel's version from uname, random version-4 UUIDs and the shell-free link opener.
*/
UpdaterServices makeDefaultServices();

/** The version at the start of a kernel release text such as "6.1.0-18-amd64": up to three
    dot-separated numbers (missing ones count as 0); nothing when it does not begin with one.
*/
std::optional<OsVersion> parseKernelRelease (const std::string& release);

} // namespace fernquartz::updater
