/*
 * Builds the popup menus of the Note DNA panel and turns the chosen item back into a lock write.
 * Both menus take the same path: a build method fills the menu, a show method opens it
 * asynchronously with the note and state revision of that moment, and a handle method compares
 * those with the present ones before it writes. Item ids carry the choice shifted to start at 1,
 * because JUCE reports a dismissed menu as 0, so builder and handler must shift by the same
 * amount.
 */
#include "NoteDnaPanel.h"

#include "Parameters/ModulationTables.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "UI/Foundation/NoteDnaInteractionService.h"

namespace
{
using namespace ORVANE::NoteDNA;

// Registry positions, not menu ids. A route r from 0 to 31 owns one target in each of four runs:
// depth 124..155, source 200..231, destination 232..263 and grain destination 264..295. The last
// three runs touch, so numRoutes cannot grow without the registry being renumbered.
constexpr int glideTimeTarget = 123, firstRouteDepth = 124, firstRouteSource = 200, firstRouteDestination = 232,
              firstRouteGrainDestination = 264, numRoutes = 32;

bool isRouteDestinationTarget (TargetId target) noexcept
{
    // True for 232..263. Grain destinations start at 264 and fall outside, so they take the plain
    // numbered choice menu instead of the categorised one.
    return toIndex (target) >= firstRouteDestination && toIndex (target) < firstRouteDestination + numRoutes;
}

/** The ABS CHOICE captions of the destination categories: four of them read "Other", each
    kept as a submenu of its own.
*/
juce::String destinationCategoryCaption (int category)
{
    // The empty entry at 0 lets the category number index the array directly.
    static const char* const captions[] { "", "Pitch & Osc", "Filter", "Mix & Voice", "Other", "Other", "Other",
                                          "Envelopes & MSEG", "Macros", "Dizid", "Other", "Route Depth" };
    return category >= 1 && category <= 11 ? juce::String (captions[category]) : juce::String ("Other");
}

/** Adds the submenu when it holds an item. */
void addGroup (juce::PopupMenu& menu, const juce::String& caption, const juce::PopupMenu& group)
{
    // The iterator's first next() fails on an empty menu, so a caption without contents is not
    // shown.
    if (juce::PopupMenu::MenuItemIterator (group).next())
        menu.addSubMenu (caption, group, true);
}
} // namespace

// Section numbers index the captions directly, and a number outside 0..11 falls back to "TARGET"
// rather than reading past the array.
juce::String noteDnaSectionLabel (int section)
{
    static const char* const captions[] { "OSC 1", "OSC 2", "VOICE / MIX", "FILTER", "DELTA / ROUTING",
                                          "AMP ENV", "FILTER ENV", "MOD ENV 1", "MOD ENV 2", "MSEG GLOBAL",
                                          "MOD / ROUTING", "MACROS" };
    return section >= 0 && section < 12 ? juce::String (captions[section]) : juce::String ("TARGET");
}

bool NoteDnaPanel::currentNoteLocks (TargetId target) const noexcept
{
    // A lock whose target is not known is passed over, so its targetId cannot block a real target.
    for (const auto& lock : locks)
        if (lock.known && lock.targetId == target)
            return true;

    return false;
}

void NoteDnaPanel::addTargetItem (juce::PopupMenu& menu, TargetId target, const juce::String& text) const
{
    juce::PopupMenu::Item item (text);
    // Target 0 becomes item 1, and handleAddLockResult subtracts the one again.
    item.itemID = toIndex (target) + 1;
    // A target the note already locks stays visible but greyed out, so it cannot be added twice
    // from here.
    item.isEnabled = ! currentNoteLocks (target);
    menu.addItem (std::move (item));
}

// Walks the whole registry once per group, so the submenus follow the order of groups and the
// items the order of the registry. The text from groupOf must equal one of the groups exactly: an
// entry with another text gets no item.
juce::PopupMenu NoteDnaPanel::buildGroupedTargetMenu (int section, const std::vector<juce::String>& groups,
                                                      const std::function<juce::String (const TargetDescriptor&)>& groupOf) const
{
    juce::PopupMenu menu;

    for (const auto& group : groups)
    {
        juce::PopupMenu items;

        for (int row = 0; row < kTargetCount; ++row)
        {
            const auto& entry = getTargetDescriptor (toTargetId (row));

            if (entry.section == section && groupOf (entry) == group)
                addTargetItem (items, entry.id, entry.displayName);
        }

        addGroup (menu, group, items);
    }

    return menu;
}

juce::PopupMenu NoteDnaPanel::buildOscillatorTargetMenu (int section) const
{
    return buildGroupedTargetMenu (section, { "Oscillator Core", "Unison", "Sample", "Grainfield" },
                                   [] (const TargetDescriptor& entry) { return oscillatorEngineGroup (entry); });
}

juce::PopupMenu NoteDnaPanel::buildEnvelopeTargetMenu (int section) const
{
    // Sorts by the parameter id, not the display name: an id holding "mseg" in upper or lower case
    // goes to MSEG and the rest to the envelope group. Both results must match the captions in the
    // list.
    return buildGroupedTargetMenu (section, { "DAHDSR / Envelope", "MSEG" }, [] (const TargetDescriptor& entry) {
        return juce::String (entry.parameterId).containsIgnoreCase ("mseg") ? "MSEG" : "DAHDSR / Envelope";
    });
}

juce::PopupMenu NoteDnaPanel::buildAddLockMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("ADD NOTE DNA LOCK " + middleDotText() + " " + juce::String (kTargetCount) + "-TARGET REGISTRY");

    // The branches give sections 0 and 1 engine groups, 5 to 8 envelope groups and 10 the routes,
    // while 2, 3, 4, 9 and 11 become flat lists.
    for (int section = 0; section < 12; ++section)
    {
        juce::PopupMenu sub;

        if (section <= 1)
        {
            sub = buildOscillatorTargetMenu (section);
        }
        else if (section >= 5 && section <= 8)
        {
            sub = buildEnvelopeTargetMenu (section);
        }
        else if (section == 10)
        {
            // Unlike the other targets, a locked Glide Time is left out altogether instead of
            // being greyed.
            if (! currentNoteLocks (toTargetId (glideTimeTarget)))
                addTargetItem (sub, toTargetId (glideTimeTarget), getTargetDescriptor (toTargetId (glideTimeTarget)).displayName);

            // An explicit item: JUCE drops addSeparator() on a menu that is still empty, and the
            // routes follow a separator whether Glide Time is offered or not.
            juce::PopupMenu::Item separator;
            separator.isSeparator = true;
            sub.addItem (std::move (separator));

            // Route 1 holds targets 124, 200, 232 and 264, so its item ids are 125, 201, 233 and
            // 265.
            for (int r = 0; r < numRoutes; ++r)
            {
                juce::PopupMenu route;
                addTargetItem (route, toTargetId (firstRouteDepth + r), "Depth");
                addTargetItem (route, toTargetId (firstRouteSource + r), "Source");
                addTargetItem (route, toTargetId (firstRouteDestination + r), "Destination");
                addTargetItem (route, toTargetId (firstRouteGrainDestination + r), "Grain Destination");
                sub.addSubMenu ("Route " + juce::String (r + 1), route, true);
            }
        }
        else
        {
            for (int row = 0; row < kTargetCount; ++row)
                if (const auto& entry = getTargetDescriptor (toTargetId (row)); entry.section == section)
                    addTargetItem (sub, entry.id, entry.displayName);
        }

        // A section is offered when it holds an item that is not a separator.
        for (juce::PopupMenu::MenuItemIterator items (sub); items.next();)
            if (! items.getItem().isSeparator)
            {
                // The first real item settles it, and the break keeps the section from being added
                // once per item. Greyed items count too, so a section whose targets are locked
                // still shows.
                menu.addSubMenu (noteDnaSectionLabel (section), sub, true);
                break;
            }
    }

    return menu;
}

void NoteDnaPanel::handleAddLockResult (int result, int note, uint64_t revision)
{
    // A choice made for another note, or before the whole state was replaced, writes nothing.
    if (result < 1 || result > kTargetCount || note != currentNote() || revision != stateRevision())
        return;

    addLock (toTargetId (result - 1));
}

// The menu returns at once and answers later, so note and revision are copied now for the handler
// to compare. The panel may be gone by then: the deletion check dismisses the menu, and the
// SafePointer guards the callback.
void NoteDnaPanel::showAddLockMenu()
{
    if ((int) locks.size() >= maximumLocks || getPeer() == nullptr)
        return;

    juce::Component::SafePointer<NoteDnaPanel> page (this);
    const auto note = currentNote();
    const auto revision = stateRevision();
    buildAddLockMenu().showMenuAsync (juce::PopupMenu::Options()
                                          .withTargetComponent (this)
                                          .withTargetScreenArea (localAreaToGlobal (computeLayout().actionRow.toNearestInt()))
                                          .withDeletionCheck (*this),
                                      [page, note, revision] (int result) {
                                          if (page != nullptr)
                                              page->handleAddLockResult (result, note, revision);
                                      });
}

//==============================================================================
juce::PopupMenu NoteDnaPanel::buildDiscreteChoiceMenu() const
{
    juce::PopupMenu menu;
    const auto i = selectedLockIndex();
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr || ! entry->discrete)
        return menu;

    // The selected index is used only after the descriptor check above, since without a selection
    // there is no lock to read.
    const auto current = lockDiscreteIndex (locks[(size_t) i]);
    menu.addSectionHeader (juce::String (entry->displayName).toUpperCase() + "  " + middleDotText() + "  ABS CHOICE");

    if (isRouteDestinationTarget (entry->id))
    {
        // Destination id 0 is offered here as item 1, which is why the loop below skips it.
        menu.addItem (1, "Off", true, current == 0);
        menu.addSeparator();

        for (int category = 1; category <= 11; ++category)
        {
            juce::PopupMenu sub;

            for (const auto& destination : ModDestinationTable)
                if (destination.id != 0 && destination.category == category)
                    sub.addItem (destination.id + 1, destination.name, true, destination.id == current);

            if (juce::PopupMenu::MenuItemIterator (sub).next())
                menu.addSubMenu (destinationCategoryCaption (category), sub, true);
        }

        return menu;
    }

    // Items count from 1 whatever the range starts at. With a discreteMin of 5, index 5 is item 1,
    // and the handler gets it back as 5 + 1 - 1.
    for (auto index = entry->discreteMin; index <= entry->discreteMax; ++index)
        menu.addItem (index - entry->discreteMin + 1, formatDiscreteChoice (*entry, index), true, index == current);

    return menu;
}

// Checks the selection again because it can change while the menu is open: the same item number
// would mean another value on another target.
void NoteDnaPanel::handleDiscreteChoiceResult (int result, int note, const juce::String& targetText, uint64_t revision)
{
    const auto* entry = selectedTargetDescriptor();

    if (result < 1 || entry == nullptr || ! entry->discrete || note != currentNote() || targetText != selectedTargetId
        || revision != stateRevision())
        return;

    // Route destinations hold destination ids 0..246: the item id is the id plus one.
    applyDiscreteChoice (isRouteDestinationTarget (entry->id) ? result - 1 : entry->discreteMin + result - 1, "Choose Note DNA State");
}

void NoteDnaPanel::showDiscreteChoiceMenu()
{
    hideValueEditor();
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr || ! entry->discrete || getPeer() == nullptr)
        return;

    juce::Component::SafePointer<NoteDnaPanel> page (this);
    const auto note = currentNote();
    const auto revision = stateRevision();
    // A copy of the text, not the descriptor, so that the handler can tell a changed selection.
    const auto targetText = selectedTargetId;
    buildDiscreteChoiceMenu().showMenuAsync (juce::PopupMenu::Options()
                                                 .withTargetComponent (this)
                                                 .withTargetScreenArea (localAreaToGlobal (computeLayout().valueArea.toNearestInt()))
                                                 .withDeletionCheck (*this),
                                             [page, note, targetText, revision] (int result) {
                                                 if (page != nullptr)
                                                     page->handleDiscreteChoiceResult (result, note, targetText, revision);
                                             });
}

// Writes the index through writeInScope, which gets a callback that sets the lock for the note it
// is handed. The success status is set only when that write reports true; otherwise the method
// returns false and leaves the status alone.
bool NoteDnaPanel::applyDiscreteChoice (int index, const juce::String& scopeName)
{
    const auto* entry = selectedTargetDescriptor();

    if (entry == nullptr || ! entry->discrete)
        return false;

    const auto target = entry->id;

    if (! writeInScope (scopeName, target, [&] (int note, juce::String& error) {
            return authoring.setDiscreteLock (note, target, index, &error);
        }))
        return false;

    setStatus ("ABS CHOICE UPDATED", false);
    return true;
}
