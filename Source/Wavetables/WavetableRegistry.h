#pragma once

#include "WavetableSet.h"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** Where a registered table came from; also the first key of the browser's list order. */
enum class WavetableOrigin : std::int32_t
{
    BuiltIn = 0,            // Basic Shapes
    ProceduralFactory = 1,  // the 33 computed factory tables
    NativeFactory = 2,      // WAV tables of a Native Factory pack
    Generated = 3,          // tables made from samples
    UserFile = 4            // the user's WAV files
};

/** One registered table. A plain record, copied by value. The default record is the
    "empty entry" a failed look-up returns: no index, every flag false except available.
*/
struct WavetableRegistryEntry
{
    std::int32_t index = 0;             // 1..4096, 0 when the entry never received a table
    std::int32_t unindexedOrder = 0;    // list order for entries kept without a usable table
    juce::String id;                    // unique; also the oscillator's stored stable id
    juce::String displayName;
    WavetableOrigin origin = WavetableOrigin::BuiltIn;
    juce::StringArray categoryPath;     // browser levels, outermost first
    juce::String filePath;              // empty for computed tables
    juce::String manifestVersion;
    juce::String cacheKey;              // see wavetableCacheKey
    bool factoryContent = false;
    bool loaded = false;                // the bank holds the table's frames
    bool missing = false;               // no usable table: file gone, or no index was free
    bool available = true;              // may be offered; false whenever missing is set
};

/** The identity of an entry's file: path, size in bytes, last-write time in ms since 1970
    and manifest version. Empty without a file path; size and time are -1 when the path
    names no regular file.
*/
juce::String wavetableCacheKey (const WavetableRegistryEntry& entry);

//==============================================================================
/*  Every table an oscillator can select, by index 1..4096.

    The registry keeps three structures:
    - the bank: one WavetableSet per index (position = index - 1), guarded by the lock the
      owner passes in (the processor lock). It only grows, so an index never moves.
    - the entries: one WavetableRegistryEntry per id, guarded by the registry lock.
    - the slots: per index the set readers get. A slot holds the bank set once its table is
      loaded and usable, else the Basic Shapes set of slot 0, so a reader always gets a
      playable table.

    The only place holding two locks is registerBuiltInWavetables (registry lock first,
    then the bank lock); the slot lock is a leaf taken for a pointer copy. File access and
    decoding run outside every lock.

    Nothing here is for the audio thread: voices receive their tables through the
    OscillatorWavetablePublisher. Every operation runs on the message thread, or on the
    thread running a state restore.
*/
class WavetableRegistry
{
public:
    static constexpr int maxTables = 4096;
    static constexpr int builtInTableCount = 34;
    static constexpr int firstUnindexedOrder = 500000;

    /** bankLock guards the table bank; the owner may take it to read tables consistently. */
    explicit WavetableRegistry (juce::CriticalSection& bankLock);

    //==============================================================================
    /** Appends a finished set to the bank (the built-in tables at construction). Returns
        its index, or 0 when the set is null or the bank is full.
    */
    int appendToBank (std::shared_ptr<WavetableSet> set);

    /** Gives every built-in bank set (Basic Shapes, then the procedural factory tables) its
        fixed id, origin and category and points its slot at it. Repeating it replaces the
        built-in entries.
    */
    void registerBuiltInWavetables();

    /** Registers a table that lives in a WAV file and is loaded on first use. Returns its
        index, or 0 when it is kept without one (no id, file missing on first sight, bank
        full). Re-registering a known id keeps its index; a changed or vanished file puts its
        slot back on Basic Shapes until the file loads again.
    */
    int registerWavetable (WavetableRegistryEntry entry);

    /** Registers a table whose set is already built; a known id replaces its bank set.
        Returns the index, or 0 without a set or with a full bank.
    */
    int registerWavetableWithSet (WavetableRegistryEntry entry, std::shared_ptr<WavetableSet> set);

    /** Loads an index's file on first use. True when the index's table is usable. A file
        that has gone marks the entry missing (it keeps its index; its slot serves Basic
        Shapes); an unreadable file leaves the entry as it is so that the next call retries.
    */
    bool ensureWavetableLoaded (int index);

    /** Recomputes every named slot from the entries and the bank. */
    void rebuildAvailableWavetables();

    /** Points one slot at a set (index 1: whenever the set exists; others: when the set
        exists and the entry is available and loaded) or else back at Basic Shapes.
        Indices outside 1..4096 change nothing.
    */
    void publishWavetableSlot (int index, std::shared_ptr<WavetableSet> set, const WavetableRegistryEntry& entry);

    /** Points slot index - 1 at the Basic Shapes set; indices outside 1..4096 are ignored. */
    void resetTableSlotToBasicShapes (int index);

    //==============================================================================
    static bool isWavetableEntryAvailable (const WavetableRegistryEntry& entry) noexcept;

    /** A copy of the first entry with that index; the empty entry when there is none. */
    WavetableRegistryEntry findWavetableEntry (int index) const;

    /** The index of the first usable entry with exactly this id (case-sensitive); 0 when the
        id is empty, unknown or names a missing table.
    */
    int findWavetableIndexById (const juce::String& id) const;

    /** Every entry in browser order: origin, joined category path, usable index first,
        index, unindexed order, then the texts.
    */
    std::vector<WavetableRegistryEntry> getWavetableEntries() const;

    /** The name of the set at a bank position (index - 1); "Unknown" outside the bank. */
    juce::String getWavetableName (int bankPosition) const;

    int getBankSize() const;

    //==============================================================================
    /** The set of slot 0..4095 (an empty slot other than 0 gives slot 0's set); empty for a
        slot number outside the range.
    */
    std::shared_ptr<WavetableSet> getWavetableSetForSlot (int slot) const;

    /** getWavetableSetForSlot, falling back to slot 0; empty only while slot 0 is. */
    std::shared_ptr<WavetableSet> getWavetableSetOrBasicShapes (int slot) const;

    //==============================================================================
    /** Diagnostic messages (capacity, skipped pack items). Nothing displays them. */
    juce::StringArray getMessages() const;
    void addMessage (const juce::String& message);
    void clearMessages();

    /** Removes every entry that is missing and matches the predicate (a rescan's stale pack
        items); built-in entries always stay.
    */
    void removeMissingEntriesIf (const std::function<bool (const WavetableRegistryEntry&)>& predicate);

private:
    std::shared_ptr<WavetableSet> loadSlot (int slot) const;
    void storeSlot (int slot, std::shared_ptr<WavetableSet> set);
    void markMissingLocked (WavetableRegistryEntry& entry);

    juce::CriticalSection& bankLock;
    std::vector<std::shared_ptr<WavetableSet>> bank;

    juce::CriticalSection registryLock;
    std::vector<WavetableRegistryEntry> entries;
    juce::StringArray messages;
    int nextUnindexedOrder = firstUnindexedOrder;

    mutable std::mutex slotLock;
    std::array<std::shared_ptr<WavetableSet>, maxTables> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableRegistry)
};
