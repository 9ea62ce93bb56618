#pragma once

#include "PresetInfo.h"
#include "Platform/FileAccess.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

/*  The preset index's cache of one scanned folder.

    Reading a state file is most of a scan's time, so the scan keeps, per source folder, a file
    below the product's data folder that holds every record it read with what it was read
    from: the state file's path, size and last-write time, and a hash of the sidecar's bytes. A
    later scan takes a record from the cache only while all of them still match; anything else
    is read again, and records of files that are gone are dropped.

    The cache is a convenience, never trusted over the files: it is read as outside input
    (regular file, at most maxCacheBytes, through the bounded JSON parser), and one that is
    missing, damaged, truncated, of another version or written for another folder is ignored
    and rebuilt. It is written as a whole, atomically. Any thread; callers keep one writer per
    file (the index's single scan thread).
*/
namespace orvane
{

/** Reads a file of at most maxBytes bytes, as platform::readRegularFile does. */
using PresetFileReader = std::function<std::optional<juce::MemoryBlock> (const juce::File&, int64_t maxBytes)>;

/** One scanned state file: what it was read from and the record read. */
struct PresetCacheEntry
{
    platform::FileStamp stamp;      // of the state file
    juce::String sidecarHash;       // of the sidecar's bytes; empty without a readable sidecar
    PresetInfo record;
};

namespace presetcache
{
    static constexpr int version = 2;
    static constexpr int64_t maxCacheBytes = 64 * 1024 * 1024;

    /** The hash kept of a sidecar's bytes; empty for none. */
    juce::String hashOf (const std::optional<juce::MemoryBlock>& sidecarContent);

    /** The cache file of a scanned folder: one per source and folder path. */
    juce::File fileFor (const juce::File& cacheFolder, PresetSourceType source, const juce::File& root);

    /** The entries of a cache written for the root, by state file path; empty for a cache that
        is missing, oversized, damaged, of another version or of another folder.
    */
    std::unordered_map<juce::String, PresetCacheEntry> read (const juce::File& cacheFile, const juce::File& root,
                                                             const PresetFileReader& reader);

    /** Writes the entries as the root's cache, atomically; false when the text would exceed
        maxCacheBytes or the write fails (the cache before stays as it was).
    */
    bool write (const juce::File& cacheFile, const juce::File& root, const std::vector<PresetCacheEntry>& entries);
} // namespace presetcache

} // namespace orvane
