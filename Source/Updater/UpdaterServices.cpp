/*
 * Connects the updater to the real platform. makeDefaultServices fills the bundle with an HTTPS
 * transport, clocks, folders, a token source and a link opener; the system's version comes from
 * uname through parseKernelRelease. Each request is copied into the shared transport's own form
 * and sent with redirects off, so the caller decides about every hop.
 */
#include "UpdaterServices.h"

#include "Platform/Folders.h"
#include "Platform/SafeLinkOpener.h"

#include <sys/utsname.h>
#include <chrono>

namespace fernquartz::updater
{

namespace
{
    /** Requests through the product's one HTTPS transport, one hop at a time. */
    class SharedHttpsTransport final : public IUpdaterTransport
    {
    public:
        // The body writer and the cancellation are passed on as bare pointers and must outlive
        // this blocking call.
        TransportResponse request (const TransportRequest& r) override
        {
            orvane::platform::HttpsRequest wire;
            wire.url = juce::String::fromUTF8 (r.url.c_str());
            wire.allowedHosts = r.allowedHosts;
            wire.maxBodyBytes = r.maxBodyBytes;
            wire.maxRedirects = 0;
            // A zero or negative limit goes out as 1 ms, for this and the next two limits.
            wire.timeoutMs = juce::jmax (1, r.silenceTimeoutMs);
            wire.connectTimeoutMs = juce::jmax (1, r.connectionTimeoutMs);
            wire.totalTimeoutMs = juce::jmax (1, r.totalTimeoutMs);
            wire.readBodyOfFailures = false;
            wire.bodyWriter = r.bodyWriter;

            return orvane::platform::fetchHttps (wire, r.cancellation);
        }
    };

    /** The maker's folder in the per-user application data, "Fernquartz". */
    juce::File getMakerDataFolder()
    {
        const auto data = orvane::platform::getUserApplicationDataFolder();
        // An unknown folder stays an empty File, which getStateFolder takes as having nowhere to
        // store.
        return data == juce::File() ? juce::File() : data.getChildFile ("Fernquartz");
    }

    std::optional<OsVersion> readKernelVersion()
    {
        utsname name {};

        if (::uname (&name) != 0)
            return std::nullopt;

        return parseKernelRelease (name.release);
    }
} // namespace

std::optional<OsVersion> parseKernelRelease (const std::string& release)
{
    // Numbers not read stay 0: "6.1.0-18-amd64" gives 6, 1, 0 and stops at the hyphen, "5.10-rc1"
    // gives 5, 10, 0 and "6." gives 6, 0, 0.
    uint32_t parts[3] {};
    size_t index = 0;

    for (int part = 0; part < 3; ++part)
    {
        if (index >= release.size() || release[index] < '0' || release[index] > '9')
        {
            if (part == 0)
                return std::nullopt;

            break;
        }

        uint64_t value = 0;

        // Capping at UINT32_MAX after each digit keeps a long run of digits from overflowing the
        // 64-bit product.
        while (index < release.size() && release[index] >= '0' && release[index] <= '9')
            value = std::min<uint64_t> (value * 10 + (uint64_t) (release[index++] - '0'), UINT32_MAX);

        parts[part] = (uint32_t) value;

        if (index >= release.size() || release[index] != '.')
            break;

        ++index;
    }

    return OsVersion { parts[0], parts[1], parts[2] };
}

UpdaterServices makeDefaultServices()
{
    UpdaterServices services;
    services.transport = std::make_shared<SharedHttpsTransport>();
    services.wallClockSeconds = []
    {
        return (int64_t) std::chrono::duration_cast<std::chrono::seconds> (std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Meant for spans of time: it does not jump when the system clock is set.
    services.monotonicMilliseconds = [] { return juce::Time::getMillisecondCounterHiRes(); };
    services.osVersionProvider = readKernelVersion;
    services.downloadsFolder = [] { return orvane::platform::getDownloadsFolder(); };
    services.appDataFolder = getMakerDataFolder;
    services.uniqueToken = [] { return juce::Uuid().toString().toLowerCase(); };
    services.openLink = [] (const juce::String& address) { return orvane::platform::openExternalLink (address); };
    return services;
}

} // namespace fernquartz::updater
