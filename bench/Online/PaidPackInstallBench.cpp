#include "Online/LoopbackHttpsServer.h"
#include "Online/PaidPresetPackInstaller.h"
#include "Online/PurchasedPackFixture.h"
#include "Support/TestSandbox.h"

#include <benchmark/benchmark.h>

// A paid pack install of five 10 MiB packages (each preset entry stored), end to end on
// loopback TLS: every package is downloaded into the staging folder and hashed as it arrives,
// validated, extracted, checked again, and the pack published through its journal and verified
// in full. Each package's bytes are hashed three times: as they arrive, in the check after
// extraction and in the final verification. HOME and TMPDIR point at a temporary folder.
namespace
{
void PaidPackInstallOfFiveTimesTenMebibytes (benchmark::State& state)
{
    const orvane::test::TestSandbox sandbox;
    const orvane::test::TestSigner signer;
    const orvane::test::PurchasedPackFixture pack { signer, orvane::test::randomPackId ("bench"), 5, "1.0.0", 10u << 20 };

    orvane::test::LoopbackHttpsServer server;
    juce::int64 bytes = 0;

    for (const auto& item : pack.items)
    {
        server.respond ("/wp-json/fernquartz/orvane/v1/presets/" + item.packageId.toStdString() + "/download",
                        { 200, { { "Content-Type", "application/vnd.fernquartz.orvshare+zip" } },
                          std::string (static_cast<const char*> (item.package.getData()), item.package.getSize()) });
        bytes += (juce::int64) item.package.getSize();
    }

    const orvane::test::ScopedHttpsOpener opener { server.makeOpener() };
    const auto root = orvane::online::getPurchasedPresetsFolder();

    for (auto _ : state)
    {
        state.PauseTiming();
        root.deleteRecursively();
        state.ResumeTiming();

        orvane::platform::HttpsCancellation cancellation;
        const auto result = orvane::online::runPaidPackInstall (pack.manifest, pack.metadataText,
                                                                "https://fernquartz.com/wp-json/fernquartz/orvane/v1", "bench-credential",
                                                                [] (const orvane::online::PaidPackInstallProgress&) {}, cancellation);

        if (! result.ok)
            state.SkipWithError (result.message.toRawUTF8());
    }

    state.counters["bytes"] = (double) bytes;
    state.counters["hashPasses"] = 3;
}
} // namespace

BENCHMARK (PaidPackInstallOfFiveTimesTenMebibytes)->Unit (benchmark::kMillisecond)->UseRealTime();
