/*
 * Builds the drop-down of an oscillator's wavetables as nested sub-menus and decides which picks
 * count. fillWavetableMenu files pointers to the entries in a temporary category tree, then walks
 * it recursively, turning nodes into sub-menus and entries into items while one shared result
 * collects what was seen. The item id links both halves: isAcceptedWavetableChoice reads ids below
 * firstPlaceholderId as registry indices and turns down the rest.
 */
#include "WavetableMenu.h"

#include "Processor/GeneratedWavetableLibrary.h"

namespace
{
const juce::String uncategorised { "Uncategorised" };
constexpr int firstPlaceholderId = WavetableRegistry::firstUnindexedOrder;

// Returns a reference into the entry, so the result must not outlive it.
const juce::String& nameOf (const WavetableRegistryEntry& entry)
{
    return entry.displayName.isNotEmpty() ? entry.displayName : entry.id;
}

// The index must be above 0 because JUCE menus reserve item id 0 for "nothing chosen".
bool isUsable (const WavetableRegistryEntry& entry) noexcept
{
    return ! entry.missing && entry.index > 0;
}

bool isOscillatorsTable (const WavetableRegistryEntry& entry, const juce::String& stableId, const juce::String& generatedKey)
{
    return entry.id == stableId
           || (generatedKey.isNotEmpty() && entry.id == GeneratedWavetableLibrary::stableIdPrefix + generatedKey);
}
} // namespace

juce::String shortWavetableName (const WavetableRegistryEntry& entry)
{
    const auto& name = nameOf (entry);
    const auto leaf = name.fromLastOccurrenceOf ("/", false, false).trim();
    return leaf.isEmpty() ? juce::String ("Wavetable") : leaf;
}

void insertIntoCategoryTree (WavetableCategoryNode& root, const WavetableRegistryEntry& entry)
{
    // The lambda holds this pointer by reference, so each call to descend moves it one level
    // deeper, creating the level if needed. For the path "Bass", "Sub" it ends on the "Sub" node
    // below "Bass".
    auto* node = &root;
    const auto descend = [&node] (const juce::String& element) {
        // Names are compared after trimming, so " Pads " and "Pads" share a node, and a blank
        // level shares one with a category really called "Uncategorised".
        auto name = element.trim();

        if (name.isEmpty())
            name = uncategorised;

        if (const auto found = node->childByName.find (name); found != node->childByName.end())
        {
            node = found->second;
            return;
        }

        auto child = std::make_unique<WavetableCategoryNode>();
        child->name = name;
        // The map keeps a bare pointer while the vector owns the node. The node sits on the heap,
        // so the pointer stays valid when the vector grows or the unique_ptr is moved.
        node->childByName.emplace (name, child.get());
        node->children.push_back (std::move (child));
        node = node->children.back().get();
    };

    // At least one descent always happens, which keeps entries out of the root. fillWavetableMenu
    // depends on this, as it visits only the root's children.
    if (entry.categoryPath.isEmpty())
        descend (uncategorised);

    for (const auto& element : entry.categoryPath)
        descend (element);

    // Only the address is stored, so the caller's entries must stay in place for as long as the
    // tree is used.
    node->entries.push_back (&entry);
}

bool addWavetableItem (juce::PopupMenu& menu, const WavetableRegistryEntry& entry, int selectedIndex,
                       const juce::String& stableId, const juce::String& generatedKey, WavetableMenuResult& result)
{
    if (isUsable (entry))
    {
        juce::PopupMenu::Item item (nameOf (entry));
        item.itemID = entry.index;
        item.isEnabled = entry.available;
        item.isTicked = entry.index == selectedIndex;
        menu.addItem (std::move (item));

        // Set even when the item is disabled for being unavailable: it tells that the selection is
        // listed, not that it can be picked.
        if (entry.index == selectedIndex)
            result.found = true;

        return true;
    }

    // Reached by missing entries and also by those without a positive index. With no placeholder
    // id either, there is no id to give an item.
    if (entry.unindexedOrder < firstPlaceholderId)
        return false;

    // If several entries match, the last one visited supplies the id.
    if (isOscillatorsTable (entry, stableId, generatedKey))
        result.missingItemId = entry.unindexedOrder;

    juce::PopupMenu::Item item ("Missing: " + nameOf (entry));
    item.itemID = entry.unindexedOrder;
    item.isEnabled = false;
    menu.addItem (std::move (item));
    return true;
}

bool addCategoryToMenu (juce::PopupMenu& menu, const WavetableCategoryNode& node, int selectedIndex,
                        const juce::String& stableId, const juce::String& generatedKey, WavetableMenuResult& result)
{
    auto added = false;

    for (const auto* entry : node.entries)
        added = addWavetableItem (menu, *entry, selectedIndex, stableId, generatedKey, result) || added;

    for (const auto& child : node.children)
    {
        juce::PopupMenu sub;

        // The sub-menu is filled before it is attached, so a branch whose entries all yield no
        // item leaves no empty sub-menu behind.
        if (addCategoryToMenu (sub, *child, selectedIndex, stableId, generatedKey, result))
        {
            menu.addSubMenu (child->name, std::move (sub), true);
            added = true;
        }
    }

    return added;
}

WavetableMenuResult fillWavetableMenu (juce::ComboBox& chooser, const std::vector<WavetableRegistryEntry>& entries,
                                       int selectedIndex, const juce::String& stableId, const juce::String& generatedKey)
{
    // Clearing also empties the root menu, so it has to come before the new sub-menus are added,
    // or a refill would append to the old ones.
    chooser.clear (juce::dontSendNotification);

    WavetableCategoryNode root;

    for (const auto& entry : entries)
        insertIntoCategoryTree (root, entry);

    WavetableMenuResult result;
    auto* rootMenu = chooser.getRootMenu();

    for (const auto& child : root.children)
    {
        juce::PopupMenu sub;

        if (addCategoryToMenu (sub, *child, selectedIndex, stableId, generatedKey, result))
            rootMenu->addSubMenu (child->name, std::move (sub), true);
    }

    return result;
}

juce::String describeWavetableSelection (const std::vector<WavetableRegistryEntry>& entries, int selectedIndex,
                                         const juce::String& stableId, const juce::String& generatedKey)
{
    for (const auto& entry : entries)
        if (! entry.missing && entry.index == selectedIndex)
            return shortWavetableName (entry);

    // Reached only when no present entry has the selected index, so a loaded table's name takes
    // precedence over the missing notice.
    for (const auto& entry : entries)
        if (entry.missing && isOscillatorsTable (entry, stableId, generatedKey))
            return "Missing: " + shortWavetableName (entry);

    return {};
}

void setComboTextIfChanged (juce::ComboBox& chooser, const juce::String& text)
{
    // An empty description leaves the shown text as it is instead of blanking it.
    if (text.isNotEmpty() && text != chooser.getText())
        chooser.setText (text, juce::dontSendNotification);
}

bool isAcceptedWavetableChoice (WavetableRegistry& registry, int itemId)
{
    // Turns away 0, which a combo box reports for no selection, and the placeholder ids: 499999
    // passes this test, 500000 does not.
    if (itemId < 1 || itemId >= firstPlaceholderId)
        return false;

    const auto entry = registry.findWavetableEntry (itemId);
    // Comparing the index makes sure the entry found is the one asked for. Loading comes last, so
    // it is attempted only for an entry that passed the other tests.
    return entry.index == itemId && ! entry.missing && entry.available && registry.ensureWavetableLoaded (itemId);
}
