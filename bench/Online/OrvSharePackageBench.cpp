#include "LargeSharePackage.h"
#include "Online/OrvSharePackage.h"

#include <benchmark/benchmark.h>

// A share package at the size bound (a 50 MiB preset entry, stored), validated with and
// without its digest. The file stays in the page cache, so this measures hashing and the
// directory walk, not the disk.
namespace
{
struct LargePackage
{
    LargePackage()
    {
        {
            juce::FileOutputStream out (file.getFile());
            orvane::bench::writeLargeSharePackage (out);
        }

        sha256 = orvane::online::computeFileSha256Hex (file.getFile());
    }

    juce::TemporaryFile file { ".orvshare" };
    juce::String sha256;
};

void ShareValidationOfFiftyMebibytes (benchmark::State& state)
{
    static const LargePackage package;
    const bool withDigest = state.range (0) != 0;

    for (auto _ : state)
    {
        const auto check = orvane::online::validateOrvSharePackage (package.file.getFile(), {}, withDigest ? package.sha256 : juce::String(), false);

        if (! check.ok)
            state.SkipWithError (check.code.toRawUTF8());
    }

    state.counters["bytes"] = (double) package.file.getFile().getSize();
}
} // namespace

BENCHMARK (ShareValidationOfFiftyMebibytes)->Arg (1)->Arg (0)->ArgNames ({ "digest" })->Unit (benchmark::kMillisecond);
