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
        const juce::String manifest = R"({"package_schema_version": 2, "format": "orvane.orvshare", "asset_class": "pure_synth", "package_id": "community-a-b-0123456789abcdef", "preset_id": "preset-0123456789abcdef"})";
        const juce::String meta = R"({"name": "b"})";
        juce::MemoryBlock preset ((size_t) 52428800 - 4096, true);

        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true), 9, "manifest.json", {});
        builder.addEntry (new juce::MemoryInputStream (preset, true), 0, "preset.orvpreset", {});
        builder.addEntry (new juce::MemoryInputStream (meta.toRawUTF8(), meta.getNumBytesAsUTF8(), true), 9, "preset.orvpreset.meta.json", {});

        juce::FileOutputStream out (file.getFile());
        builder.writeToStream (out, nullptr);
        out.flush();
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
