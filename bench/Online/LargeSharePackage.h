#pragma once

#include <juce_core/juce_core.h>

/*  A share package at the size bound: a 50 MiB preset entry, stored, between a small manifest
    and sidecar, for the package benchmarks.
*/
namespace orvane::bench
{

inline const juce::String largePackageId { "community-a-b-0123456789abcdef" };
inline const juce::String largePresetId { "preset-0123456789abcdef" };

inline void writeLargeSharePackage (juce::OutputStream& out)
{
    const juce::String manifest = R"({"package_schema_version": 2, "format": "orvane.orvshare", "asset_class": "pure_synth", "package_id": ")"
                                + largePackageId + R"(", "preset_id": ")" + largePresetId + R"("})";
    const juce::String meta = R"({"name": "b"})";
    juce::MemoryBlock preset ((size_t) 52428800 - 4096, true);

    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8(), true), 9, "manifest.json", {});
    builder.addEntry (new juce::MemoryInputStream (preset, true), 0, "preset.orvpreset", {});
    builder.addEntry (new juce::MemoryInputStream (meta.toRawUTF8(), meta.getNumBytesAsUTF8(), true), 9, "preset.orvpreset.meta.json", {});
    builder.writeToStream (out, nullptr);
    out.flush();
}

} // namespace orvane::bench
