#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/*  A small ZIP writer for package fixtures: stored or deflated entries, chosen Unix file
    types, declared sizes that lie, repeated and backslash names.
*/
namespace orvane::test
{

constexpr juce::uint32 regularFile = 0100644u << 16;

struct Entry
{
    juce::String name;
    std::string data;
    bool deflate = false;
    juce::uint32 attributes = regularFile;
    juce::int64 declaredSize = -1;  // the central directory's uncompressed size; -1: the true one
};

inline juce::uint32 crc32 (const std::string& data)
{
    juce::uint32 crc = 0xffffffffu;

    for (const auto byte : data)
    {
        crc ^= (juce::uint8) byte;

        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return ~crc;
}

inline std::string deflated (const std::string& data)
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zip (out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
        zip.write (data.data(), data.size());
    }
    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}

inline void put16 (juce::MemoryOutputStream& out, int v) { out.writeShort ((short) v); }
inline void put32 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }

inline juce::MemoryBlock makeZip (const std::vector<Entry>& entries)
{
    juce::MemoryOutputStream out;
    std::vector<juce::uint32> offsets;
    std::vector<std::string> stored;

    for (const auto& e : entries)
    {
        const auto body = e.deflate ? deflated (e.data) : e.data;
        const auto name = e.name.toStdString();
        offsets.push_back ((juce::uint32) out.getPosition());
        stored.push_back (body);

        put32 (out, 0x04034b50); put16 (out, 20); put16 (out, 0); put16 (out, e.deflate ? 8 : 0);
        put16 (out, 0); put16 (out, 0x5a21);
        put32 (out, crc32 (e.data)); put32 (out, (juce::uint32) body.size()); put32 (out, (juce::uint32) e.data.size());
        put16 (out, (int) name.size()); put16 (out, 0);
        out.write (name.data(), name.size());
        out.write (body.data(), body.size());
    }

    const auto directoryStart = (juce::uint32) out.getPosition();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const auto name = e.name.toStdString();
        const auto declared = e.declaredSize >= 0 ? (juce::uint32) e.declaredSize : (juce::uint32) e.data.size();

        put32 (out, 0x02014b50); put16 (out, (3 << 8) | 20); put16 (out, 20); put16 (out, 0); put16 (out, e.deflate ? 8 : 0);
        put16 (out, 0); put16 (out, 0x5a21);
        put32 (out, crc32 (e.data)); put32 (out, (juce::uint32) stored[i].size()); put32 (out, declared);
        put16 (out, (int) name.size()); put16 (out, 0); put16 (out, 0); put16 (out, 0); put16 (out, 0);
        put32 (out, e.attributes); put32 (out, offsets[i]);
        out.write (name.data(), name.size());
    }

    const auto directorySize = (juce::uint32) out.getPosition() - directoryStart;
    put32 (out, 0x06054b50); put16 (out, 0); put16 (out, 0);
    put16 (out, (int) entries.size()); put16 (out, (int) entries.size());
    put32 (out, directorySize); put32 (out, directoryStart); put16 (out, 0);
    return out.getMemoryBlock();
}

} // namespace orvane::test
