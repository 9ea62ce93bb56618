#include "LargeSharePackage.h"
#include "Online/CommunityPresetInstaller.h"
#include "Online/LoopbackHttpsServer.h"
#include "Presets/CommunityPresets.h"
#include "Support/TestSandbox.h"

#include <juce_cryptography/juce_cryptography.h>

#include <benchmark/benchmark.h>

// A community install at the package size bound, end to end on loopback: the package (a
// 50 MiB preset entry, stored) comes over TLS from the loopback site into the private
// temporary folder, is checked against its catalogue digest, extracted and published, and the
// temporary package removed. HOME and TMPDIR point at a temporary folder for the run.
namespace
{
struct LargeCommunityPackage
{
    LargeCommunityPackage()
    {
        juce::MemoryOutputStream out;
        orvane::bench::writeLargeSharePackage (out);
        bytes.assign (static_cast<const char*> (out.getData()), out.getDataSize());

        detail.slug = "b";
        detail.delivery.packageId = orvane::bench::largePackageId;
        detail.delivery.presetId = orvane::bench::largePresetId;
        detail.delivery.sha256 = juce::SHA256 (out.getData(), out.getDataSize()).toHexString();
        detail.delivery.sizeBytes = (juce::int64) bytes.size();
    }

    std::string bytes;
    orvane::online::DetailResponse detail;
};

void CommunityInstallOfFiftyMebibytes (benchmark::State& state)
{
    const orvane::test::TestSandbox sandbox;
    static const LargeCommunityPackage package;

    orvane::test::LoopbackHttpsServer server;
    server.respond ("/wp-json/fernquartz/orvane/v1/presets/b/download", { 200, { { "Content-Type", "application/zip" } }, package.bytes });
    const orvane::test::ScopedHttpsOpener opener { server.makeOpener() };
    const auto folder = orvane::getCommunityPresetsFolder().getChildFile (package.detail.delivery.packageId);

    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        state.ResumeTiming();

        orvane::platform::HttpsCancellation cancellation;
        const auto result = orvane::online::runCommunityInstall (package.detail, "https://fernquartz.com/wp-json/fernquartz/orvane/v1",
                                                                 [] (const orvane::online::CommunityInstallProgress&) {}, cancellation);

        if (! result.ok)
            state.SkipWithError (result.message.toRawUTF8());
    }

    state.counters["bytes"] = (double) package.bytes.size();
}
} // namespace

BENCHMARK (CommunityInstallOfFiftyMebibytes)->Unit (benchmark::kMillisecond)->UseRealTime();
