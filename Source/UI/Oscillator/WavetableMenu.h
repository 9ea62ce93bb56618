#pragma once

#include "Wavetables/WavetableRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

/*  The content of an oscillator's wavetable chooser: every registry table in category
    sub-menus ("Uncategorised" for none), the current table ticked, tables without a usable
    file as disabled "Missing: ..." items under their placeholder ids (500000 and up), the
    short name of the current table as the chooser's text, and the rule for which picks are
    accepted. Entries that can be chosen carry their registry index as item id. Message thread.
*/

/** One level of the category tree; the root has no name and never holds entries. */
struct WavetableCategoryNode
{
    juce::String name;
    std::vector<const WavetableRegistryEntry*> entries;           // registry order
    std::vector<std::unique_ptr<WavetableCategoryNode>> children; // order of first appearance
    std::unordered_map<juce::String, WavetableCategoryNode*> childByName; // the same children, by name
};

/** What filling the menu found: the selected index among the usable entries, and the
    placeholder id of a missing entry that is the oscillator's table (0 when none).
*/
struct WavetableMenuResult
{
    bool found = false;
    int missingItemId = 0;
};

/** The part of the name (display name, else id) after its last "/", trimmed; "Wavetable" when
    that is empty.
*/
juce::String shortWavetableName (const WavetableRegistryEntry& entry);

/** Files the entry under its category path (blank levels and no path: "Uncategorised"). */
void insertIntoCategoryTree (WavetableCategoryNode& root, const WavetableRegistryEntry& entry);

/** Adds the entry's item (enabled when available, ticked when it is the selected index; a
    missing one disabled under its placeholder id, or nothing without one) and updates the
    result. False when no item was added.
*/
bool addWavetableItem (juce::PopupMenu& menu, const WavetableRegistryEntry& entry, int selectedIndex,
                       const juce::String& stableId, const juce::String& generatedKey, WavetableMenuResult& result);

/** The node's entries, then a sub-menu per child that adds anything. True when anything was
    added.
*/
bool addCategoryToMenu (juce::PopupMenu& menu, const WavetableCategoryNode& node, int selectedIndex,
                        const juce::String& stableId, const juce::String& generatedKey, WavetableMenuResult& result);

/** Clears the chooser (without notification) and fills its root menu with the top-level
    category sub-menus. The generated key is the key of the generated table assigned to the
    oscillator (empty when none); a missing entry whose id is the stable id or
    "generated:sample:" + that key is the oscillator's table.
*/
WavetableMenuResult fillWavetableMenu (juce::ComboBox& chooser, const std::vector<WavetableRegistryEntry>& entries,
                                       int selectedIndex, const juce::String& stableId, const juce::String& generatedKey);

/** The chooser's text: the short name of the first usable entry with the selected index, else
    "Missing: " + the short name of the oscillator's missing table, else empty.
*/
juce::String describeWavetableSelection (const std::vector<WavetableRegistryEntry>& entries, int selectedIndex,
                                         const juce::String& stableId, const juce::String& generatedKey);

/** Sets a non-empty text that differs from the chooser's, without notification. */
void setComboTextIfChanged (juce::ComboBox& chooser, const juce::String& text);

/** Whether a chosen item id selects a table: ids 1..499999 whose registry entry has that
    index, is neither missing nor unavailable, and whose table loads.
*/
bool isAcceptedWavetableChoice (WavetableRegistry& registry, int itemId);
