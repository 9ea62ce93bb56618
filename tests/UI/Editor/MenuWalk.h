#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{

/** The top-level entries of a menu as one line each: "[Header]", "---" for a separator, the
    text with " >" for a submenu and " *" when ticked.
*/
inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("[" + item.text + "]");
        else
            lines.add (item.text + (item.subMenu != nullptr ? " >" : "") + (item.isTicked ? " *" : ""));
    }

    return lines;
}

/** Every entry of a menu and its submenus as one line each: "[Header]", "---", or the id and
    text with " (off)" when disabled and " (ticked)" when ticked; a submenu's entries follow
    their item, indented by two spaces.
*/
inline juce::StringArray describeMenuItems (const juce::PopupMenu& menu)
{
    juce::StringArray rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            rows.add ("---");
        else if (item.isSectionHeader)
            rows.add ("[" + item.text + "]");
        else
        {
            rows.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (ticked)" : ""));

            if (item.subMenu != nullptr)
                for (const auto& row : describeMenuItems (*item.subMenu))
                    rows.add ("  " + row);
        }
    }

    return rows;
}

/** The item reached through submenus by texts ("Appearance & Interface/Theme/..."); nullptr
    when the path names nothing.
*/
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& path)
{
    const auto first = path.upToFirstOccurrenceOf ("/", false, false);
    const auto rest = path.fromFirstOccurrenceOf ("/", false, false);

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator || item.isSectionHeader || item.text != first)
            continue;

        if (rest.isEmpty())
            return &item;

        return item.subMenu != nullptr ? findMenuItem (*item.subMenu, rest) : nullptr;
    }

    return nullptr;
}

/** The submenu at a path; an empty menu when there is none. */
inline const juce::PopupMenu& findSubMenu (const juce::PopupMenu& menu, const juce::String& path)
{
    static const juce::PopupMenu none;
    const auto* item = findMenuItem (menu, path);
    return item != nullptr && item->subMenu != nullptr ? *item->subMenu : none;
}

/** Chooses the item at a path, as a click would; false when it is missing or has no action. */
inline bool chooseMenuItem (const juce::PopupMenu& menu, const juce::String& path)
{
    const auto* item = findMenuItem (menu, path);

    if (item == nullptr || ! item->action)
        return false;

    item->action();
    return true;
}

} // namespace orvane::test
