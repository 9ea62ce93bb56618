/*
 * Converts the scan records of one folder to a JSON text and back. write builds one object holding
 * the version, the root's path and an array of entries; read accepts that object only when version
 * and root match, then checks and rebuilds each entry. The functions keep no state between calls,
 * so the caller chooses the file with fileFor and compares stamps and hashes itself. The writing
 * and reading halves must name the same members with the same types, or read returns an empty map.
 */
#include "PresetIndexCache.h"

#include "Core/Digests.h"
#include "Core/JsonText.h"
#include "Core/Utf8Text.h"
#include "PresetSidecar.h"

#include <juce_cryptography/juce_cryptography.h>

namespace orvane::presetcache
{

namespace
{
    /** The sidecar members the cache has no use for, and the times it keeps as numbers
        (reading ISO texts back is a good part of a warm start).
    */
    const char* const unusedSidecarMembers[] = { "schemaVersion", "preview", "createdUtc", "modifiedUtc" };

    juce::var entryToVar (const PresetCacheEntry& entry)
    {
        auto record = presetSidecarToVar (entry.record);

        if (auto* object = record.getDynamicObject())
            for (const auto* member : unusedSidecarMembers)
                object->removeProperty (member);

        auto* object = new juce::DynamicObject();
        object->setProperty ("path", entry.record.file.getFullPathName());
        object->setProperty ("size", (juce::int64) entry.stamp.size);
        object->setProperty ("modifiedNs", (juce::int64) entry.stamp.modifiedNs);
        object->setProperty ("sidecarHash", entry.sidecarHash);
        // Kept as the enum's number, so renumbering PresetValidationStatus changes what existing
        // caches mean unless version goes up too.
        object->setProperty ("status", (int) entry.record.validationStatus);
        object->setProperty ("message", entry.record.validationMessage);
        object->setProperty ("createdMs", (juce::int64) entry.record.createdUtc);
        object->setProperty ("modifiedMs", (juce::int64) entry.record.modifiedUtc);
        object->setProperty ("record", record);
        return juce::var (object);
    }

    // Both widths count, since a number stored as int64 may come back from text as int; doubles,
    // bools and strings are refused.
    bool isInteger (const juce::var& v) noexcept { return v.isInt() || v.isInt64(); }

    std::optional<PresetCacheEntry> entryFromVar (const juce::var& v, const juce::File& root)
    {
        const auto& path = v["path"];
        const auto& status = v["status"];

        // Indexing a var that is no object yields a void var, so the lookups above may come before
        // this check. The path must be absolute before a juce::File is built from it.
        if (! json::isObject (v) || ! path.isString() || ! isInteger (v["size"]) || ! isInteger (v["modifiedNs"])
            || ! v["sidecarHash"].isString() || ! isInteger (status) || ! v["message"].isString() || ! json::isObject (v["record"])
            || ! isInteger (v["createdMs"]) || ! isInteger (v["modifiedMs"])
            || ! juce::File::isAbsolutePath (path.toString()))
            return std::nullopt;

        const juce::File file (path.toString());
        const auto statusValue = (int) status;

        // A scan lists only files directly inside the root, so an entry from a subfolder is
        // refused too. The range check comes before the cast to the enum and relies on Unchecked
        // being the lowest value and Invalid the highest.
        if (file.getParentDirectory() != root || statusValue < (int) PresetValidationStatus::Unchecked
            || statusValue > (int) PresetValidationStatus::Invalid)
            return std::nullopt;

        PresetCacheEntry entry;
        entry.stamp = { (int64_t) (juce::int64) v["size"], (int64_t) (juce::int64) v["modifiedNs"] };
        entry.sidecarHash = v["sidecarHash"].toString();
        // The path gives the base record and the sidecar members are read over it; status, message
        // and times come last, from the entry's own members.
        entry.record = derivePresetInfo (file, 0);
        readPresetSidecarMembers (v["record"], entry.record);
        entry.record.validationStatus = (PresetValidationStatus) statusValue;
        entry.record.validationMessage = v["message"].toString();
        entry.record.createdUtc = (int64_t) (juce::int64) v["createdMs"];
        entry.record.modifiedUtc = (int64_t) (juce::int64) v["modifiedMs"];
        return entry;
    }
} // namespace

juce::String hashOf (const std::optional<juce::MemoryBlock>& sidecarContent)
{
    // No sidecar gives an empty text, while a sidecar of zero bytes is still hashed, so the two
    // differ.
    if (! sidecarContent.has_value())
        return {};

    return orvane::md5HexOf (*sidecarContent);
}

juce::File fileFor (const juce::File& cacheFolder, PresetSourceType source, const juce::File& root)
{
    // Keeps 16 of the 32 hex digits. Should two roots share a name, read still compares the full
    // root path stored inside.
    const auto pathHash = juce::MD5 (root.getFullPathName().toUTF8()).toHexString().substring (0, 16);
    return cacheFolder.getChildFile (presetSourceToString (source) + "-" + pathHash + ".json");
}

std::unordered_map<juce::String, PresetCacheEntry> read (const juce::File& cacheFile, const juce::File& root,
                                                         const PresetFileReader& reader)
{
    std::unordered_map<juce::String, PresetCacheEntry> entries;
    // The reader must hold a function; calling an empty std::function throws.
    const auto content = reader (cacheFile, maxCacheBytes);
    const auto text = content.has_value() ? text::readUtf8 (*content) : std::nullopt;

    if (! text.has_value())
        return entries;

    json::Bounds bounds;
    // The three extra levels are the cache object, the records array and the entry object around
    // each record.
    bounds.maxNesting = maxSidecarNesting + 3;
    bounds.maxLength = (int) maxCacheBytes;
    const auto cache = json::parseBounded (*text, bounds);
    // Points into cache, which must outlive the loop; nullptr when the member is absent or no
    // array.
    const auto* records = cache["records"].getArray();

    if (! json::isObject (cache) || ! isInteger (cache["version"]) || (int) cache["version"] != version
        || cache["root"].toString() != root.getFullPathName() || records == nullptr)
        return entries;

    entries.reserve ((size_t) records->size());

    for (const auto& v : *records)
    {
        auto entry = entryFromVar (v, root);

        // A cache with one bad entry was not written by this program: none of it is used.
        if (! entry.has_value())
            return {};

        // Taken before the entry is moved from; of two entries with one path, the later wins.
        const auto path = entry->record.file.getFullPathName();
        entries.insert_or_assign (path, std::move (*entry));
    }

    return entries;
}

bool write (const juce::File& cacheFile, const juce::File& root, const std::vector<PresetCacheEntry>& entries)
{
    juce::Array<juce::var> records;
    records.ensureStorageAllocated ((int) entries.size());

    for (const auto& entry : entries)
        records.add (entryToVar (entry));

    auto* object = new juce::DynamicObject();
    // The var owns the object from here on, so the raw pointer stays valid while cache lives.
    juce::var cache (object);
    object->setProperty ("version", version);
    object->setProperty ("root", root.getFullPathName());
    object->setProperty ("records", records);

    const auto text = json::toSingleLineText (cache);

    // The same limit read passes to its reader, checked before the folder or the old cache is
    // touched.
    if ((int64_t) text.getNumBytesAsUTF8() > maxCacheBytes || ! cacheFile.getParentDirectory().createDirectory())
        return false;

    return platform::replaceFileWithText (cacheFile, text);
}

} // namespace orvane::presetcache
