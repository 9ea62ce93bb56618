/*
 * Keeps the list of known wavetables, the bank of their sets and the slots that readers fetch sets
 * from. A table with index n sits at bank position n - 1 and slot n - 1, and index 0 means it has
 * no place in either. Registering a file only adds an entry and an empty set, and its slot serves
 * the set of slot 0 until ensureWavetableLoaded reads the audio, swaps it into the bank and
 * publishes it. registryLock guards entries and messages, bankLock the bank and slotLock the
 * slots; where they nest, they are taken in that order.
 */
#include "WavetableRegistry.h"

#include "BuiltInWavetables.h"
#include "Platform/FileAccess.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
/** A stored path as a file of this platform. Paths saved on another system (a drive-letter
    path, say) are not absolute here and name no file.
*/
std::optional<juce::File> fileForPath (const juce::String& path)
{
    // Tested before a juce::File is made, because its constructor expects an absolute path.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return std::nullopt;

    return juce::File (path);
}

bool isRegularFile (const juce::String& path)
{
    const auto file = fileForPath (path);
    return file.has_value() && orvane::platform::isRegularFile (*file);
}

/** Indices 1 to 34 always name the computed tables; no registration may take them over. */
bool isBuiltIn (const WavetableRegistryEntry& e) noexcept
{
    return e.origin == WavetableOrigin::BuiltIn || e.origin == WavetableOrigin::ProceduralFactory;
}

bool isUsableIndex (const WavetableRegistryEntry& e) noexcept
{
    // An entry can hold an index and still be missing, so both conditions are needed.
    return e.index > 0 && ! e.missing;
}

/** The strict list order of the browser; each rule breaks the previous one's ties. */
bool comesBefore (const WavetableRegistryEntry& a, const WavetableRegistryEntry& b)
{
    // The order of the enum's values is the order of the groups in the list.
    if (a.origin != b.origin)
        return (int) a.origin < (int) b.origin;

    if (const int c = a.categoryPath.joinIntoString ("/").compare (b.categoryPath.joinIntoString ("/")); c != 0)
        return c < 0;

    // Missing tables keep their index but list after the usable ones of their category.
    if (isUsableIndex (a) != isUsableIndex (b))
        return isUsableIndex (a);

    if (a.index != b.index)
        return a.index < b.index;

    // Matters for entries that all have index 0: the one first found missing lists first.
    if (a.unindexedOrder != b.unindexedOrder)
        return a.unindexedOrder < b.unindexedOrder;

    for (auto field : { &WavetableRegistryEntry::displayName, &WavetableRegistryEntry::id,
                        &WavetableRegistryEntry::filePath, &WavetableRegistryEntry::manifestVersion,
                        &WavetableRegistryEntry::cacheKey })
        if (const int c = (a.*field).compare (b.*field); c != 0)
            return c < 0;

    // Fully equal entries must compare false both ways, as std::sort requires of its comparison.
    return false;
}
} // namespace

juce::String wavetableCacheKey (const WavetableRegistryEntry& entry)
{
    if (entry.filePath.isEmpty())
        return {};

    // Both stay -1 when the file cannot be found, so the key changes when a file disappears or
    // returns. A file of 4096 bytes yields "<path>|bytes=4096|mtime=<ms>|manifest=<version>", and
    // registerWavetable compares this text to decide whether loaded audio is still current.
    juce::int64 bytes = -1;
    juce::int64 modifiedMs = -1;

    if (isRegularFile (entry.filePath))
    {
        const juce::File file (entry.filePath);
        bytes = file.getSize();
        modifiedMs = file.getLastModificationTime().toMilliseconds();
    }

    return entry.filePath + "|bytes=" + juce::String (bytes) + "|mtime=" + juce::String (modifiedMs)
         + "|manifest=" + entry.manifestVersion;
}

//==============================================================================
WavetableRegistry::WavetableRegistry (juce::CriticalSection& bankLockToUse)
    : bankLock (bankLockToUse)
{
    // Appends never reallocate, so a bank copy under the lock is the only cost of growth.
    bank.reserve ((size_t) maxTables);
}

// Returns the new table's index, which is the bank size after the append: the first set gets 1. 0
// means nothing was added, because the set was null or the bank is full.
int WavetableRegistry::appendToBank (std::shared_ptr<WavetableSet> set)
{
    if (set == nullptr)
        return 0;

    const juce::ScopedLock sl (bankLock);

    if ((int) bank.size() >= maxTables)
        return 0;

    bank.push_back (std::move (set));
    return (int) bank.size();
}

int WavetableRegistry::getBankSize() const
{
    const juce::ScopedLock sl (bankLock);
    return (int) bank.size();
}

juce::String WavetableRegistry::getWavetableName (int bankPosition) const
{
    const juce::ScopedLock sl (bankLock);

    if (bankPosition < 0 || bankPosition >= (int) bank.size() || bank[(size_t) bankPosition] == nullptr)
        return "Unknown";

    return juce::String::fromUTF8 (bank[(size_t) bankPosition]->name.c_str());
}

//==============================================================================
std::shared_ptr<WavetableSet> WavetableRegistry::loadSlot (int slot) const
{
    // The shared pointer is copied under the lock, so the caller's set stays alive even if the
    // slot is replaced right after.
    const std::lock_guard<std::mutex> sl (slotLock);
    return slots[(size_t) slot];
}

void WavetableRegistry::storeSlot (int slot, std::shared_ptr<WavetableSet> set)
{
    {
        const std::lock_guard<std::mutex> sl (slotLock);
        std::swap (slots[(size_t) slot], set);
    }
    // The replaced set, if this was its last holder, is freed here, outside the lock.
}

std::shared_ptr<WavetableSet> WavetableRegistry::getWavetableSetForSlot (int slot) const
{
    if (slot < 0 || slot >= maxTables)
        return {};

    if (auto set = loadSlot (slot))
        return set;

    // An empty slot falls back to slot 0. Slot 0 itself has no further fallback, so the result can
    // be null before it is filled.
    return slot != 0 ? loadSlot (0) : nullptr;
}

std::shared_ptr<WavetableSet> WavetableRegistry::getWavetableSetOrBasicShapes (int slot) const
{
    // Differs from getWavetableSetForSlot only for a slot out of range: -1 gives null there and
    // slot 0's set here.
    if (auto set = getWavetableSetForSlot (slot))
        return set;

    return loadSlot (0);
}

void WavetableRegistry::resetTableSlotToBasicShapes (int index)
{
    if (index < 1 || index > maxTables)
        return;

    // Stores the same shared set, not a copy. For index 1 this puts slot 0's set back where it
    // was.
    storeSlot (index - 1, loadSlot (0));
}

void WavetableRegistry::publishWavetableSlot (int index, std::shared_ptr<WavetableSet> set,
                                              const WavetableRegistryEntry& entry)
{
    if (index < 1 || index > maxTables)
        return;

    // Slot 0 is the fallback of all the others, so a null set leaves it as it is and the entry's
    // flags are not consulted.
    if (index == 1)
    {
        if (set != nullptr)
            storeSlot (0, std::move (set));

        return;
    }

    // The loaded test keeps the empty set of a table that has not been read yet from reaching a
    // slot.
    if (set != nullptr && isWavetableEntryAvailable (entry) && entry.loaded)
        storeSlot (index - 1, std::move (set));
    else
        resetTableSlotToBasicShapes (index);
}

//==============================================================================
void WavetableRegistry::registerBuiltInWavetables()
{
    const juce::ScopedLock registry (registryLock);
    const juce::ScopedLock banked (bankLock);

    // Dropping the earlier built-in entries first lets this run again without listing a table
    // twice. The bank must already hold the computed tables at its first positions.
    entries.erase (std::remove_if (entries.begin(), entries.end(), isBuiltIn), entries.end());

    // Only the computed tables: a file table appended later must never receive a second,
    // built-in entry at its index, nor have its unloaded placeholder set published.
    const int count = juce::jmin ((int) bank.size(), builtInTableCount);

    for (int p = 0; p < count; ++p)
    {
        const auto& set = bank[(size_t) p];

        if (set == nullptr)
            continue;

        const int index = p + 1;

        WavetableRegistryEntry entry;
        entry.index = index;
        entry.id = builtInWavetableId (index);
        entry.displayName = juce::String::fromUTF8 (set->name.c_str());
        entry.origin = index == 1 ? WavetableOrigin::BuiltIn : WavetableOrigin::ProceduralFactory;
        entry.categoryPath = builtInWavetableCategoryPath (index);
        entry.factoryContent = index != 1;
        entry.loaded = true;
        entry.missing = false;
        entry.available = true;
        entries.push_back (entry);

        storeSlot (p, set);
    }
}

// The caller holds registryLock or owns the entry's copy under it, since nextUnindexedOrder is
// shared. The index is left alone, so a table that had one keeps it.
void WavetableRegistry::markMissingLocked (WavetableRegistryEntry& entry)
{
    entry.missing = true;
    entry.available = false;
    entry.loaded = false;

    // Assigned once: a table that is found missing again keeps its place in the list.
    if (entry.unindexedOrder == 0)
        entry.unindexedOrder = nextUnindexedOrder++;
}

// Adds or refreshes a file table without reading its audio, and returns its index. It returns 0
// for an empty id, an id owned by a built-in table, a missing file that never had an index, and a
// full bank.
int WavetableRegistry::registerWavetable (WavetableRegistryEntry entry)
{
    if (entry.id.isEmpty())
        return 0;

    // The file is examined before registryLock is taken, so readers of the list do not wait for
    // the disk.
    entry.cacheKey = wavetableCacheKey (entry);
    entry.missing = ! isRegularFile (entry.filePath);
    entry.available = ! entry.missing;
    entry.loaded = false;

    {
        const juce::ScopedLock sl (registryLock);

        const auto old = std::find_if (entries.begin(), entries.end(),
                                       [&] (const auto& e) { return e.id == entry.id; });

        if (old != entries.end())
        {
            if (isBuiltIn (*old))
                return 0;

            const int oldIndex = old->index;
            bool unchanged = false;

            // Whatever index the caller passed in is replaced by the listed one, so a rescan
            // cannot renumber a table.
            entry.index = old->index;
            entry.unindexedOrder = old->unindexedOrder;

            if (entry.missing)
            {
                // The entry keeps its index, so saved states and the voices still name it;
                // its slot serves Basic Shapes until the file is back.
                markMissingLocked (entry);
            }
            else if (old->loaded && oldIndex > 0 && old->cacheKey.isNotEmpty() && old->cacheKey == entry.cacheKey)
            {
                // Same path, size, time and manifest version as when the audio was read: the slot
                // keeps its set and nothing is read again.
                entry.loaded = true;
                entry.available = old->available;
                unchanged = true;
            }

            // Covers a table with an index, present or missing, and one that had no index and is
            // still missing. Only the remaining case, a file that has turned up for an unindexed
            // entry, goes on to take a bank position.
            if (oldIndex > 0 || entry.missing)
            {
                *old = entry;

                if (oldIndex <= 0)
                    return 0;

                // The file changed or is gone. The old set stays in the bank, but the entry is now
                // unloaded, so the slot must stop serving it.
                if (! unchanged)
                    resetTableSlotToBasicShapes (oldIndex);

                return oldIndex;
            }

            // Kept without an index before, and its file exists now: it takes a fresh index.
            entries.erase (old);
            entry.unindexedOrder = 0;
        }

        if (entry.missing)
        {
            // A missing file is listed without using up one of the bank's places.
            entry.index = 0;
            markMissingLocked (entry);
            entries.push_back (entry);
            return 0;
        }
    }

    // The set without frames reserves the bank position, and ensureWavetableLoaded later swaps the
    // real one in. registryLock has been released by now, and appendToBank takes bankLock by
    // itself.
    auto placeholder = std::make_shared<WavetableSet>();
    placeholder->name = entry.displayName.toStdString();
    placeholder->sourcePath = entry.filePath;
    placeholder->factoryContent = entry.factoryContent;

    const int index = appendToBank (std::move (placeholder));

    const juce::ScopedLock sl (registryLock);

    if (index == 0)
    {
        // The table stays in the list as missing, without an index. Registering it again while its
        // file exists removes this entry and tries the bank once more.
        entry.index = 0;
        markMissingLocked (entry);
        messages.add ("Wavetable slot capacity reached while registering " + entry.displayName);
        entries.push_back (entry);
        return 0;
    }

    entry.index = index;
    entries.push_back (entry);
    resetTableSlotToBasicShapes (index);
    return index;
}

// For a set that is already in memory. The entry counts as loaded and present whether or not its
// file exists, because nothing has to be read.
int WavetableRegistry::registerWavetableWithSet (WavetableRegistryEntry entry, std::shared_ptr<WavetableSet> set)
{
    if (set == nullptr)
        return 0;

    entry.cacheKey = wavetableCacheKey (entry);
    entry.loaded = true;
    entry.missing = false;
    entry.available = true;

    int existingIndex = 0;

    {
        const juce::ScopedLock sl (registryLock);

        // An entry with index 0 is passed over here; the set then gets a new bank position and the
        // entry is overwritten further down.
        for (const auto& e : entries)
            if (e.id == entry.id && e.index > 0)
            {
                if (isBuiltIn (e))
                    return 0;

                existingIndex = e.index;
                break;
            }
    }

    // The set is still private to the caller: name it before anyone can see it.
    set->name = entry.displayName.toStdString();
    set->sourcePath = entry.filePath;
    set->factoryContent = entry.factoryContent;

    int index = 0;
    // Declared outside the lock's scope, so the old set, if this was its last holder, is freed
    // after bankLock is released.
    std::shared_ptr<WavetableSet> replaced;

    if (existingIndex > 0)
    {
        const juce::ScopedLock sl (bankLock);

        if (existingIndex > (int) bank.size())
            return 0;

        // Swapping in place keeps the index, so whatever refers to the table by number now gets
        // the new audio.
        replaced = std::exchange (bank[(size_t) existingIndex - 1], set);
        index = existingIndex;
    }
    else
    {
        index = appendToBank (set);

        if (index == 0)
            return 0;
    }

    entry.index = index;

    {
        const juce::ScopedLock sl (registryLock);

        // Searched afresh, because registryLock was released since the first search and the list
        // may have changed.
        const auto same = std::find_if (entries.begin(), entries.end(),
                                        [&] (const auto& e) { return e.id == entry.id; });

        if (same != entries.end())
        {
            entry.unindexedOrder = same->unindexedOrder;
            *same = entry;
        }
        else
        {
            entries.push_back (entry);
        }
    }

    publishWavetableSlot (index, std::move (set), entry);
    return index;
}

// Reads a table's audio on first use and returns whether the table can be used. It works on a copy
// of the entry and holds no lock during the read, so the results are written back to the list
// afterwards.
bool WavetableRegistry::ensureWavetableLoaded (int index)
{
    auto entry = findWavetableEntry (index);

    if (entry.index <= 0 || entry.missing || ! entry.available)
        return false;

    // Nothing to read: the audio is already in the bank, or the table has no file.
    if (entry.loaded || entry.filePath.isEmpty())
        return isWavetableEntryAvailable (entry);

    const auto updateListed = [this, &entry] (auto&& change)
    {
        const juce::ScopedLock sl (registryLock);

        // Matching both index and id avoids changing another entry if the list changed during the
        // read; if the entry is gone, nothing happens.
        for (auto& e : entries)
            if (e.index == entry.index && e.id == entry.id)
            {
                change (e);
                break;
            }
    };

    if (! isRegularFile (entry.filePath))
    {
        // The file vanished after registration. The entry keeps its index, and registering the
        // same id once the file is back makes it usable again.
        updateListed ([this] (WavetableRegistryEntry& e) { markMissingLocked (e); });
        resetTableSlotToBasicShapes (index);
        return false;
    }

    auto set = std::make_shared<WavetableSet>();

    if (! set->loadFromWavFile (juce::File (entry.filePath)))
    {
        // The entry stays available but unloaded, so the next request tries the file again.
        resetTableSlotToBasicShapes (index);
        return false;
    }

    set->name = entry.displayName.toStdString();
    set->sourcePath = entry.filePath;
    set->factoryContent = entry.factoryContent;

    std::shared_ptr<WavetableSet> replaced;

    {
        const juce::ScopedLock sl (bankLock);

        if (index > (int) bank.size())
            return false;

        // The real set enters the bank before the entry is marked loaded;
        // rebuildAvailableWavetables relies on this order.
        replaced = std::exchange (bank[(size_t) index - 1], set);
    }

    entry.loaded = true;
    entry.available = true;
    // Taken anew, because the file may have changed since it was registered. The next registration
    // compares against this key.
    entry.cacheKey = wavetableCacheKey (entry);

    updateListed ([&entry] (WavetableRegistryEntry& e)
                  {
                      e.loaded = true;
                      e.available = true;
                      e.cacheKey = entry.cacheKey;
                  });

    publishWavetableSlot (index, std::move (set), entry);
    return isWavetableEntryAvailable (entry);
}

void WavetableRegistry::rebuildAvailableWavetables()
{
    std::vector<WavetableRegistryEntry> entriesCopy;
    std::vector<std::shared_ptr<WavetableSet>> bankCopy;

    {
        const juce::ScopedLock sl (registryLock);
        // The entries are copied before the bank. Since a set reaches the bank before its entry
        // says loaded, an entry copied as loaded finds its real set in the later bank copy.
        entriesCopy = entries;
    }

    {
        const juce::ScopedLock sl (bankLock);
        bankCopy = bank;
    }

    for (const auto& entry : entriesCopy)
    {
        if (entry.index < 1 || entry.index > maxTables)
            continue;

        const auto position = (size_t) entry.index - 1;
        // An entry beyond the copied bank passes null, which gives its slot Basic Shapes.
        publishWavetableSlot (entry.index, position < bankCopy.size() ? bankCopy[position] : nullptr, entry);
    }
}

//==============================================================================
bool WavetableRegistry::isWavetableEntryAvailable (const WavetableRegistryEntry& entry) noexcept
{
    // Loaded is left out on purpose of selection: a table whose audio has not been read yet still
    // counts as available.
    return entry.index > 0 && ! entry.missing && entry.available;
}

// Returns a copy, so later changes to the list do not show in it. With no match the result is a
// default entry, which callers recognise by its index.
WavetableRegistryEntry WavetableRegistry::findWavetableEntry (int index) const
{
    if (index <= 0)
        return {};

    const juce::ScopedLock sl (registryLock);

    for (const auto& e : entries)
        if (e.index == index)
            return e;

    return {};
}

int WavetableRegistry::findWavetableIndexById (const juce::String& id) const
{
    if (id.isEmpty())
        return 0;

    const juce::ScopedLock sl (registryLock);

    // A missing table gives 0 even if it still holds an index.
    for (const auto& e : entries)
        if (e.id == id && isUsableIndex (e))
            return e.index;

    return 0;
}

std::vector<WavetableRegistryEntry> WavetableRegistry::getWavetableEntries() const
{
    std::vector<WavetableRegistryEntry> sorted;

    {
        const juce::ScopedLock sl (registryLock);
        sorted = entries;
    }

    // Sorts the copy outside the lock; the registry's own list keeps its order.
    std::sort (sorted.begin(), sorted.end(), comesBefore);
    return sorted;
}

juce::StringArray WavetableRegistry::getMessages() const
{
    const juce::ScopedLock sl (registryLock);
    return messages;
}

void WavetableRegistry::addMessage (const juce::String& message)
{
    const juce::ScopedLock sl (registryLock);
    messages.add (message);
}

void WavetableRegistry::clearMessages()
{
    const juce::ScopedLock sl (registryLock);
    messages.clear();
}

void WavetableRegistry::removeMissingEntriesIf (const std::function<bool (const WavetableRegistryEntry&)>& predicate)
{
    const juce::ScopedLock sl (registryLock);
    // The predicate runs under registryLock while the list is being compacted, so it must not
    // change the registry. The bank does not shrink, so a removed table's index is not handed to
    // another one.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const auto& e) { return e.missing && ! isBuiltIn (e) && predicate (e); }),
                   entries.end());
}
