#include "Online/PurchasedPackFixture.h"
#include "Support/TestSandbox.h"

#include <benchmark/benchmark.h>

// The full verification of an installed purchased pack of 16 items, 64 MiB of packages (each
// preset entry 4 MiB, stored): signed metadata, provenance, every package's size, digest
// (streamed) and validation, and each extracted file compared with its entry. HOME and TMPDIR
// point at a temporary folder for the run.
namespace
{
void PurchasedPackFullVerificationOf64MiB (benchmark::State& state)
{
    const orvane::test::TestSandbox sandbox;
    const orvane::test::TestSigner signer;
    const orvane::test::PurchasedPackFixture pack { signer, orvane::test::randomPackId ("bench"), 16, "1.0.0", 4u << 20 };
    const auto folder = orvane::online::getPurchasedPackFolder (pack.packId);
    pack.writeTree (folder);

    juce::int64 bytes = 0;

    for (const auto& item : pack.items)
        bytes += (juce::int64) item.package.getSize();

    for (auto _ : state)
    {
        orvane::store::PresetPackManifest manifest;
        juce::String error;

        if (! orvane::online::loadPurchasedPack (folder, manifest, &error, true, {}))
            state.SkipWithError (error.toRawUTF8());
    }

    state.counters["bytes"] = (double) bytes;
}
} // namespace

BENCHMARK (PurchasedPackFullVerificationOf64MiB)->Unit (benchmark::kMillisecond)->UseRealTime();
