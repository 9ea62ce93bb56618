/*
 * Assembles the popup behind the header's main button and routes each choice back to the header.
 * While building, it asks the header's getters for the tick marks and the library records, so
 * these show the state at opening time. Many items are left out when their callback is unset at
 * that moment, while others are listed regardless and test their callback when chosen. The Library
 * section sorts the presets by source, then by category, and caps the length of each category's
 * list.
 */
#include "HeaderPanel.h"

#include "InterfaceScaleMenu.h"

#include <map>

/*  The header's main menu: built afresh each time it opens from the callbacks the editor set,
    the active skin and a copy of the preset index, and forgotten once it closes. Every item
    holds a weak reference to the header and does nothing once the header is gone.
*/

namespace
{
juce::String productVersionString()
{
   #ifdef JucePlugin_VersionString
    return JucePlugin_VersionString;
   #else
    // getInstance is null when no JUCE application object exists, as when the code is hosted by
    // another program; the version is then empty.
    return juce::JUCEApplicationBase::getInstance() != nullptr
               ? juce::JUCEApplicationBase::getInstance()->getApplicationVersion()
               : juce::String();
   #endif
}

juce::String categoryOf (const orvane::PresetInfo& preset)
{
    // Just the first type tag counts, so a preset with several tags is listed under one category.
    return preset.tags.type.isEmpty() ? juce::String ("Uncategorized") : preset.tags.type[0];
}

/** Case-sensitive, code point by code point. */
struct CodePointLess
{
    // Upper case sorts before lower case, so "Zebra" precedes "apple", and "Bass" and "bass"
    // become two categories.
    bool operator() (const juce::String& a, const juce::String& b) const { return a.compare (b) < 0; }
};
} // namespace

void HeaderPanel::addLibraryCategoryMenus (juce::PopupMenu& target, const std::vector<orvane::PresetInfo>& presets,
                                           const std::function<void (const orvane::PresetInfo&)>& load,
                                           const std::function<void()>& openBrowser)
{
    // Points into presets for the length of this call. The map's order becomes the order of the
    // submenus.
    std::map<juce::String, std::vector<const orvane::PresetInfo*>, CodePointLess> categories;

    for (const auto& preset : presets)
        categories[categoryOf (preset)].push_back (&preset);

    for (auto& [category, members] : categories)
    {
        // std::sort isn't stable, so presets sharing a name may appear in either order.
        std::sort (members.begin(), members.end(),
                   [] (const orvane::PresetInfo* a, const orvane::PresetInfo* b) { return a->name.compare (b->name) < 0; });

        juce::PopupMenu categoryMenu;
        int listed = 0;

        for (const auto* preset : members)
        {
            // Tested before adding, so the browser item appears when at least one preset is left
            // over. A category holding exactly the maximum shows them all and no extra item.
            if (listed == maxPresetsPerCategoryMenu)
            {
                categoryMenu.addSeparator();
                categoryMenu.addItem ("... (More in Browser)", [openBrowser]
                {
                    if (openBrowser)
                        openBrowser();
                });
                break;
            }

            // Captures a copy of the record, because the item can be chosen long after the vector
            // behind the pointer is gone.
            categoryMenu.addItem (preset->name, [load, record = *preset]
            {
                if (load)
                    load (record);
            });
            ++listed;
        }

        // The submenu is copied in here, so it must be complete by now.
        target.addSubMenu (category, categoryMenu);
    }
}

juce::PopupMenu HeaderPanel::buildMainMenu()
{
    juce::WeakReference<HeaderPanel> weakThis (this);

    // Each item calls the header's member as it is when the item is chosen.
    const auto call = [weakThis] (std::function<void()> HeaderPanel::*member)
    {
        // member points to a std::function data member, not to a method: header->*member yields
        // the function object, and the second pair of brackets calls it. The test comes first
        // because calling an empty std::function throws.
        return [weakThis, member]
        {
            if (auto* header = weakThis.get(); header != nullptr && header->*member)
                (header->*member)();
        };
    };

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("Actions");

    if (onOpenGenome)
        menu.addItem ("Open Genome", call (&HeaderPanel::onOpenGenome));

    if (onOpenGenesis)
        menu.addItem ("Open Genesis", call (&HeaderPanel::onOpenGenesis));

    if (onOpenEnvelopePage)
        menu.addItem ("Open Envelope Page", call (&HeaderPanel::onOpenEnvelopePage));

    // Keeps a stray separator out of the menu when none of the three items above was added.
    if (onOpenGenome || onOpenGenesis || onOpenEnvelopePage)
        menu.addSeparator();

    menu.addItem ("Save Changes", [weakThis]
    {
        // Goes through the save button's own click handling, so the menu item and the button act
        // alike.
        if (auto* header = weakThis.get())
            header->buttonClicked (&header->saveButton);
    });

    menu.addItem ("Initialize Preset", [weakThis]
    {
        if (auto* header = weakThis.get())
        {
            if (header->presets.initialisePreset)
                header->presets.initialisePreset();

            // Runs even when no initialisePreset callback is set.
            header->refreshPresetName();
        }
    });

    //==============================================================================
    juce::PopupMenu appearance, themes, scales, genome, camera, reactor;

    for (auto* m : { &appearance, &themes, &scales, &genome, &camera, &reactor })
        m->setLookAndFeel (&menuLookAndFeel);

    for (const auto& skin : getThemeMenuSkins())
    {
        // The id is captured by value because skin refers to a loop element that the chosen item
        // will outlive.
        themes.addItem (skin.displayName, true, skin.id == activeSkin.id, [weakThis, id = skin.id]
        {
            if (auto* header = weakThis.get(); header != nullptr && header->onSelectSkin)
                header->onSelectSkin (id);
        });
    }

    const auto monitorFit = isScaleToMonitorEnabled && isScaleToMonitorEnabled();
    // Sends the opposite of the state shown when the menu was built: a ticked item asks for false,
    // an unticked one for true.
    scales.addItem ("Scale to Monitor Size", true, monitorFit, [weakThis, monitorFit]
    {
        if (auto* header = weakThis.get(); header != nullptr && header->onScaleToMonitorChanged)
            header->onScaleToMonitorChanged (! monitorFit);
    });
    scales.addSeparator();

    // The lambda is a factory: given a scale, it returns the action that applies that scale.
    // Without a getter the current scale counts as 1.0.
    addInterfaceScaleItems (scales, getInterfaceScale ? getInterfaceScale() : 1.0f, [weakThis] (float scale) -> std::function<void()>
    {
        return [weakThis, scale]
        {
            if (auto* header = weakThis.get(); header != nullptr && header->onInterfaceScaleChosen)
                header->onInterfaceScaleChosen (scale);
        };
    });

    const auto cameraFree = isStartupCameraFree ? isStartupCameraFree() : true;

    // The two items behave as a radio pair. With cameraFree false, "Free" compares unequal and
    // "Overview" equal, so exactly one is ticked. A missing getter counts as free.
    for (const auto free : { true, false })
    {
        camera.addItem (free ? "Free" : "Overview", true, cameraFree == free, [weakThis, free]
        {
            if (auto* header = weakThis.get(); header != nullptr && header->onStartupCameraChanged)
                header->onStartupCameraChanged (free);
        });
    }

    genome.addSubMenu ("Startup Camera", camera);

    // A missing getter leaves the item unticked. The callback takes no argument, so it isn't told
    // which state the user saw.
    reactor.addItem ("Micro-Etched Skin", true, isMicroEtchedSkinEnabled && isMicroEtchedSkinEnabled(),
                     call (&HeaderPanel::onToggleMicroEtchedSkin));
    reactor.addItem ("Floating HUD", true, isFloatingHudEnabled && isFloatingHudEnabled(),
                     call (&HeaderPanel::onToggleFloatingHud));

    // The inner menus are attached after they are filled, innermost first, since addSubMenu stores
    // a copy and later additions would not show.
    appearance.addSubMenu ("Theme", themes);
    appearance.addSubMenu ("Interface Scale", scales);
    appearance.addSubMenu ("Genome", genome);
    appearance.addSubMenu ("Master Reactor", reactor);
    menu.addSubMenu ("Appearance & Interface", appearance);

    //==============================================================================
    menu.addSeparator();
    menu.addSectionHeader ("Library");

    std::vector<orvane::PresetInfo> factory, user;

    if (presets.getLibraryPresets)
    {
        // The moves below empty the records of the returned container, so the callback has to hand
        // over a copy and not the live index.
        for (auto& record : presets.getLibraryPresets())
        {
            // A record from a source other than these two lands in neither submenu.
            if (record.source == orvane::PresetSourceType::Factory)
                factory.push_back (std::move (record));
            else if (record.source == orvane::PresetSourceType::User)
                user.push_back (std::move (record));
        }
    }

    // The displayed name is refreshed only if the load reports success, so a failed load leaves
    // the old name standing.
    const auto load = [weakThis] (const orvane::PresetInfo& record)
    {
        auto* header = weakThis.get();

        if (header != nullptr && header->presets.loadLibraryPreset && header->presets.loadLibraryPreset (record))
            header->refreshPresetName();
    };

    // Wrapped once as a std::function to be shared by the category menus and the browser item. It
    // is never empty itself; whether onOpenPresetBrowser is set is tested on choosing.
    const std::function<void()> openBrowser = call (&HeaderPanel::onOpenPresetBrowser);

    juce::PopupMenu factoryMenu, userMenu;
    addLibraryCategoryMenus (factoryMenu, factory, load, openBrowser);
    addLibraryCategoryMenus (userMenu, user, load, openBrowser);
    menu.addSubMenu ("Factory", factoryMenu);
    menu.addSubMenu ("User", userMenu);

    menu.addSeparator();
    menu.addItem ("Open Full Browser...", openBrowser);

    if (onOpenCommunityPresets)
        menu.addItem ("Open Community Presets...", call (&HeaderPanel::onOpenCommunityPresets));

    //==============================================================================
    const std::pair<const char*, std::function<void()> HeaderPanel::*> tours[] = {
        { "Replay Welcome", &HeaderPanel::onReplayWelcome },       { "Replay Synth Tour", &HeaderPanel::onReplaySynthTour },
        { "Replay Forge Tour", &HeaderPanel::onReplayForgeTour },  { "Reset Synth Tour", &HeaderPanel::onResetSynthTour },
        { "Reset Forge Tour", &HeaderPanel::onResetForgeTour }
    };

    // Adds the heading only if at least one tour callback is set, so the section can't appear
    // empty.
    if (std::any_of (std::begin (tours), std::end (tours), [this] (const auto& t) { return this->*(t.second) != nullptr; }))
    {
        menu.addSeparator();
        menu.addSectionHeader ("Getting Started");

        for (const auto& [text, member] : tours)
            if (this->*member)
                menu.addItem (text, call (member));
    }

    menu.addSeparator();
    menu.addSectionHeader ("Help & Community");

    if (onOpenSynthManual)
        menu.addItem ("Open Synth Manual", call (&HeaderPanel::onOpenSynthManual));

    if (onOpenForgeManual)
        menu.addItem ("Open Forge Manual", call (&HeaderPanel::onOpenForgeManual));

    if (onCheckForUpdates)
        menu.addItem ("Check for Updates... (current v" + productVersionString() + ")", call (&HeaderPanel::onCheckForUpdates));

    // Listed regardless of linkOpener, which is tested when the item is chosen; without it the
    // choice does nothing.
    menu.addItem ("Join the Community (Discord)...", [weakThis]
    {
        if (auto* header = weakThis.get(); header != nullptr && header->linkOpener)
            header->linkOpener (communityInviteUrl);
    });

    return menu;
}

void HeaderPanel::showMainMenu()
{
    // Returns at once while the menu stays open. The deletion check dismisses the menu if the
    // header is destroyed, which matters because the menu's look-and-feel belongs to the header.
    buildMainMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&mainMenuButton).withDeletionCheck (*this));
}
