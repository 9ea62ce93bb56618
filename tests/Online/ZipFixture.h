/*
 * Builds ZIP archives in memory, byte by byte, so that tests can produce archives an ordinary
 * packer would not. Each entry's body and CRC are prepared first, then written behind a local
 * header while its offset, body and CRC are kept. A second pass writes the central directory from
 * those lists, and the end record closes the archive. Names and attributes go in unchecked, and
 * only the central directory carries a false size.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

/*  A small ZIP writer for package fixtures: stored or deflated entries, chosen Unix file
    types, declared sizes that lie, repeated and backslash names, and deflated runs of zeros
    far larger than the archive (made without holding them in memory).
*/
namespace orvane::test
{

// The Unix mode sits in the upper 16 bits of a ZIP entry's external attributes: octal 100000 marks
// a regular file and 644 gives its permissions. Use another mode, shifted the same way, for other
// file types.
constexpr juce::uint32 regularFile = 0100644u << 16;

struct Entry
{
    juce::String name;
    std::string data;
    bool deflate = false;
    juce::uint32 attributes = regularFile;
    juce::int64 declaredSize = -1;  // the central directory's uncompressed size; -1: the true one
    juce::int64 zeroBytes = 0;      // > 0: the entry is this many zero bytes, deflated (data unused)
};

// Can be called piece by piece: start with 0 and pass each result to the next call. The inversion
// on entry undoes the one made on return, so the pieces give the same CRC as one run.
inline juce::uint32 crc32Update (juce::uint32 crc, const char* data, size_t size)
{
    static const auto table = []
    {
        std::vector<juce::uint32> t (256);

        for (juce::uint32 n = 0; n < 256; ++n)
        {
            auto c = n;

            // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch. For n = 1 the first round gives 0xedb88320.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));

            t[n] = c;
        }

        return t;
    }();

    crc = ~crc;

    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ (juce::uint8) data[i]) & 0xffu] ^ (crc >> 8);

    return ~crc;
}

inline juce::uint32 crc32 (const std::string& data)
{
    return crc32Update (0, data.data(), data.size());
}

/** The deflated stream of count zero bytes, and their CRC. */
inline std::pair<std::string, juce::uint32> deflatedZeros (juce::int64 count)
{
    const std::vector<char> zeros (1 << 20, 0);
    juce::uint32 crc = 0;
    juce::MemoryOutputStream out;
    {
        // The inner scope matters: the compressor writes its last bytes when destroyed, so out
        // must be read only afterwards. Raw window bits leave out the zlib header, which ZIP's
        // deflate method does not allow.
        juce::GZIPCompressorOutputStream zip (out, 1, juce::GZIPCompressorOutputStream::windowBitsRaw);

        // The same 1 MiB block is fed repeatedly: 1,500,000 bytes go in as 1,048,576 and then
        // 451,424.
        for (juce::int64 done = 0; done < count;)
        {
            const auto n = (size_t) juce::jmin ((juce::int64) zeros.size(), count - done);
            zip.write (zeros.data(), n);
            crc = crc32Update (crc, zeros.data(), n);
            done += (juce::int64) n;
        }
    }
    return { std::string (static_cast<const char*> (out.getData()), out.getDataSize()), crc };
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

// JUCE's writeShort and writeInt are little-endian, as ZIP requires. The cast keeps the low 16
// bits, so values up to 65535 are written correctly.
inline void put16 (juce::MemoryOutputStream& out, int v) { out.writeShort ((short) v); }
inline void put32 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }

inline juce::MemoryBlock makeZip (const std::vector<Entry>& entries)
{
    juce::MemoryOutputStream out;
    std::vector<juce::uint32> offsets;
    std::vector<std::string> stored;

    std::vector<juce::uint32> crcs;

    for (const auto& e : entries)
    {
        // zeroBytes takes precedence over both data and deflate.
        const auto zeros = e.zeroBytes > 0 ? deflatedZeros (e.zeroBytes) : std::pair<std::string, juce::uint32>();
        const auto body = e.zeroBytes > 0 ? zeros.first : e.deflate ? deflated (e.data) : e.data;
        const auto crc = e.zeroBytes > 0 ? zeros.second : crc32 (e.data);
        const auto size = e.zeroBytes > 0 ? (juce::uint32) e.zeroBytes : (juce::uint32) e.data.size();
        const auto name = e.name.toStdString();
        // Taken before the header is written, because the directory must point at the start of the
        // local header.
        offsets.push_back ((juce::uint32) out.getPosition());
        stored.push_back (body);
        crcs.push_back (crc);

        // Signature, version needed, flags, then method: 8 for deflate, 0 for stored. Zero flags
        // mean that the sizes stand in this header and not behind the data.
        put32 (out, 0x04034b50); put16 (out, 20); put16 (out, 0); put16 (out, e.deflate || e.zeroBytes > 0 ? 8 : 0);
        put16 (out, 0); put16 (out, 0x5a21);
        put32 (out, crc); put32 (out, (juce::uint32) body.size()); put32 (out, size);
        put16 (out, (int) name.size()); put16 (out, 0);
        out.write (name.data(), name.size());
        out.write (body.data(), body.size());
    }

    const auto directoryStart = (juce::uint32) out.getPosition();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const auto name = e.name.toStdString();
        const auto trueSize = e.zeroBytes > 0 ? (juce::uint32) e.zeroBytes : (juce::uint32) e.data.size();
        // Zero counts as a declared size; only a negative value selects the true one.
        const auto declared = e.declaredSize >= 0 ? (juce::uint32) e.declaredSize : trueSize;

        // The 3 in the high byte names Unix as the host system, which tells readers to take the
        // upper half of the attributes as a file mode.
        put32 (out, 0x02014b50); put16 (out, (3 << 8) | 20); put16 (out, 20); put16 (out, 0); put16 (out, e.deflate || e.zeroBytes > 0 ? 8 : 0);
        put16 (out, 0); put16 (out, 0x5a21);
        put32 (out, crcs[i]); put32 (out, (juce::uint32) stored[i].size()); put32 (out, declared);
        put16 (out, (int) name.size()); put16 (out, 0); put16 (out, 0); put16 (out, 0); put16 (out, 0);
        put32 (out, e.attributes); put32 (out, offsets[i]);
        out.write (name.data(), name.size());
    }

    // Must be computed before the end record is written, or the record's own bytes would be
    // counted.
    const auto directorySize = (juce::uint32) out.getPosition() - directoryStart;
    put32 (out, 0x06054b50); put16 (out, 0); put16 (out, 0);
    put16 (out, (int) entries.size()); put16 (out, (int) entries.size());
    put32 (out, directorySize); put32 (out, directoryStart); put16 (out, 0);
    return out.getMemoryBlock();
}

} // namespace orvane::test
