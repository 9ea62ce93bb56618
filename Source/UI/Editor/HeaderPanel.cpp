/*
 * Runs the header strip above the editor: page tabs, tool buttons, Note DNA control and preset
 * controls. Clicks arrive in buttonClicked, or in mouseDown for the Note DNA button, and leave
 * through optional callbacks and the functions in PresetActions. The setters bring outside state
 * back in without notifying, so an update cannot echo as a click. Saving and deleting run as
 * chains of asynchronous dialogs through launch, and each answer reaches the panel through a weak
 * reference because the panel may be gone by then. Colours follow one path, from skin to resolved
 * scheme to look-and-feels and buttons.
 */
#include "HeaderPanel.h"

#include "Platform/SafeLinkOpener.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
constexpr int outerMargin = 12;
constexpr int tabsLeft = 18;
constexpr int top = 6;
constexpr int repaintMargin = 3;

// Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice.
enum NoteDnaMenuItem
{
    openFullPanel = 1,
    toggleWrite = 2
};

// Callbacks are optional: an unset one makes the click do nothing, where calling an empty
// std::function would throw.
void callIfSet (const std::function<void()>& f)
{
    if (f)
        f();
}

/** A square of side s centred in a slot, for the undo, redo and help buttons. */
juce::Rectangle<int> iconSquare (juce::Rectangle<int> slot, int h)
{
    // The slot keeps 2 pixels free on both sides. A 28 wide slot with h = 34 gives s = 24, placed
    // 2 pixels in and at y = 6 + 5 = 11; with h = 20 the height limits it, so s = 20, 4 pixels in
    // at y = 6. The slot's own y and height are not used.
    const auto s = juce::jmax (0, juce::jmin (h, slot.getWidth() - 4));
    return { slot.getX() + 2 + (slot.getWidth() - 4 - s) / 2, top + (h - s) / 2, s, s };
}

// Narrows a slot by dx on both sides and takes the vertical position from the caller, not from the
// slot. A slot narrower than 2 * dx gives width 0 instead of a negative one.
juce::Rectangle<int> insetSlot (juce::Rectangle<int> slot, int dx, int y, int h)
{
    return { slot.getX() + dx, y, juce::jmax (0, slot.getWidth() - 2 * dx), h };
}
} // namespace

// colourScheme is resolved from activeSkin, so activeSkin has to be declared before it in the
// class: members are initialised in declaration order, not in the order of this list.
HeaderPanel::HeaderPanel (PresetActions presetActions)
    : presets (std::move (presetActions)),
      activeSkin (getDefaultSkin()),
      colourScheme (resolveSkinColourScheme (activeSkin))
{
    // The parent is looked up when a dialog opens, not here, since the panel normally has no
    // parent while it is being constructed. Without a parent the dialog is shown over the panel
    // itself.
    dialogLauncher = [this] (const DialogRequest& request, DialogCallback onAnswer) {
        OrvaneDialog::show (getParentComponent() != nullptr ? *getParentComponent() : *this, request, std::move (onAnswer));
    };
    linkOpener = [] (const juce::String& address) { return orvane::platform::openExternalLink (address); };

    // Each entry holds a tab's button, its navigation target and its page index, with -1 for a tab
    // that has no page index. The order here is the left-to-right order in resized and is
    // independent of the page indexes: the first tab is page 5.
    navEntries = { { &forgeButton, Forge, 5 }, { &synthButton, Synth, 0 }, { &sampleButton, Sample, -1 },
                   { &filterButton, Filter, -1 }, { &matrixButton, Matrix, 1 }, { &arpButton, Arp, 2 },
                   { &fxButton, Fx, 3 }, { &globalButton, Global, 4 } };

    for (auto& entry : navEntries)
    {
        auto& tab = *entry.button;
        addAndMakeVisible (tab);
        tab.addListener (this);
        // A click turns the tab on before buttonClicked runs, and the shared radio group turns its
        // siblings off, so the tabs show the new choice without waiting for the owner to answer.
        tab.setClickingTogglesState (true);
        tab.setRadioGroupId (1);
        tab.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        tab.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        tab.setWantsKeyboardFocus (false);
    }

    // Page 0, the Synth tab, starts lit; no callback is sent for it.
    for (auto& entry : navEntries)
        entry.button->setToggleState (entry.pageIndex == 0, juce::dontSendNotification);

    for (auto* b : { &undoButton, &redoButton, &helpButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
        b->setButtonText ({});
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    }

    undoButton.setClickingTogglesState (false);
    redoButton.setClickingTogglesState (false);
    // Help keeps its state between clicks, while undo and redo are plain one-shot actions.
    helpButton.setClickingTogglesState (true);
    undoButton.setTooltip ("Undo");
    redoButton.setTooltip ("Redo");
    helpButton.setTooltip ("Help Mode");

    addAndMakeVisible (mainMenuButton);
    mainMenuButton.addListener (this);
    mainMenuButton.setTooltip ("Main Menu");

    for (auto* b : { &openGenomeButton, &openGenesisButton, &noteDnaButton })
    {
        addAndMakeVisible (b);
        b->setWantsKeyboardFocus (false);
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    openGenomeButton.addListener (this);
    openGenesisButton.addListener (this);
    // This button gets a mouse listener instead of a button listener, because its action depends
    // on which mouse button was pressed and how often. It therefore never reaches buttonClicked.
    noteDnaButton.addMouseListener (this, false);
    openGenomeButton.setTooltip ("Open Genome");
    openGenesisButton.setTooltip ("Open Genesis");
    noteDnaButton.setTooltip (noteDnaTooltip (false, false, false));

    addAndMakeVisible (presetNameButton);
    presetNameButton.addListener (this);
    presetNameButton.setTooltip ("Open Preset Browser");

    for (auto* b : { &previousPresetButton, &nextPresetButton, &saveButton, &deleteButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    for (auto* b : { &mainMenuButton, &openGenomeButton, &openGenesisButton, &noteDnaButton, &presetNameButton,
                     &previousPresetButton, &nextPresetButton, &saveButton, &deleteButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    }

    // Without a preset library the strip's controls cannot act; they show it.
    previousPresetButton.setEnabled (presets.loadPreviousPreset != nullptr);
    nextPresetButton.setEnabled (presets.loadNextPreset != nullptr);
    saveButton.setEnabled (presets.saveNewPreset != nullptr);
    deleteButton.setEnabled (presets.deleteCurrentPreset != nullptr);

    // This reaches only children already added, so it has to come after every addAndMakeVisible
    // above. The tabs get the menu look here too and are switched to their own look by the next
    // loop, so the two loops must stay in this order.
    for (auto* c : getChildren())
        c->setLookAndFeel (&menuLookAndFeel);

    for (auto& entry : navEntries)
        entry.button->setLookAndFeel (&stripLookAndFeel);

    // The same steps as in applySkin, without the repaint; a change to how a skin is applied
    // belongs in both places.
    stripLookAndFeel.applySkin (activeSkin);
    menuLookAndFeel.applySkin (activeSkin);
    menuLookAndFeel.applySkinColours (colourScheme, activeSkin.palette);
    applyButtonColours();
    refreshPresetName();
}

// The look-and-feels are members, and JUCE requires that no component still refers to one when it
// is destroyed, so the children let go of them here, before any member is torn down.
HeaderPanel::~HeaderPanel()
{
    for (auto& entry : navEntries)
        entry.button->removeListener (this);

    for (auto* b : { &mainMenuButton, &openGenomeButton, &openGenesisButton, &presetNameButton, &previousPresetButton,
                     &nextPresetButton, &saveButton, &deleteButton, &undoButton, &redoButton, &helpButton })
        b->removeListener (this);

    noteDnaButton.removeMouseListener (this);

    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
}

//==============================================================================
void HeaderPanel::setActivePage (int pageIndex)
{
    // The test for pageIndex >= 0 keeps a call with -1 from matching the Sample and Filter tabs,
    // which both carry -1. An index no tab has leaves all tabs off.
    for (auto& entry : navEntries)
        entry.button->setToggleState (entry.pageIndex >= 0 && entry.pageIndex == pageIndex, juce::dontSendNotification);
}

// Selects by target instead of page index, which is the way to light the Sample and Filter tabs.
void HeaderPanel::setActiveNavigationTarget (NavigationTarget target)
{
    for (auto& entry : navEntries)
        entry.button->setToggleState (entry.target == target, juce::dontSendNotification);
}

void HeaderPanel::setHelpModeActive (bool active)
{
    // Both the flag and the button are compared, so a button whose toggle state has drifted from
    // the flag is still brought back in line.
    if (active == helpModeActive && active == helpButton.getToggleState())
        return;

    helpModeActive = active;
    helpButton.setToggleState (active, juce::dontSendNotification);
    helpButton.setTooltip (active ? "Exit Help Mode" : "Help Mode");
    repaintAround (helpButton);
}

// Both badges share one repaint: the union of their bounds, leaving out a button that has not been
// laid out yet.
void HeaderPanel::setGenomeGenesisActive (bool genome, bool genesis)
{
    if (genome == genomeActive && genesis == genesisActive)
        return;

    genomeActive = genome;
    genesisActive = genesis;

    juce::Rectangle<int> area;

    for (auto* b : { &openGenomeButton, &openGenesisButton })
        if (! b->getBounds().isEmpty())
            area = area.isEmpty() ? b->getBounds() : area.getUnion (b->getBounds());

    repaint (area.expanded (repaintMargin));
}

void HeaderPanel::setNoteDnaWriteState (bool armed, bool noteSelected, bool capturing)
{
    if (armed == noteDnaWriteArmed && noteSelected == noteDnaNoteSelected && capturing == noteDnaCapturing)
        return;

    noteDnaWriteArmed = armed;
    noteDnaNoteSelected = noteSelected;
    noteDnaCapturing = capturing;
    noteDnaButton.setTooltip (noteDnaTooltip (armed, noteSelected, capturing));
    repaintAround (noteDnaButton);
}

// The states are tested in order: armed, then note selected, then capturing. Capturing without a
// selected note therefore still reads as waiting for a note, and nothing but the arm hint shows
// while disarmed.
juce::String HeaderPanel::noteDnaTooltip (bool armed, bool noteSelected, bool capturing)
{
    const juce::String tail (" | Double-click: Open Full Panel | Right-click: Menu");

    if (! armed)
        return "Click: Arm Note DNA WRITE" + tail;

    if (! noteSelected)
        return "Note DNA WRITE - waiting for note" + tail;

    // The brackets matter: without them the tail would be added to the second text only, and the
    // capturing text would lose its hints.
    return (capturing ? "Note DNA WRITE - capturing local Lock" : "Note DNA WRITE - note selected") + tail;
}

// Pulls the name from the preset library. Nothing here listens for preset changes, so whoever
// loads a preset by another route has to call this.
void HeaderPanel::refreshPresetName()
{
    presetNameButton.setButtonText (currentPresetName());
    repaint (presetNameButton.getBounds());
}

void HeaderPanel::applySkin (const SkinDescriptor& skin)
{
    // The scheme is resolved from the stored skin, and the look-and-feels and buttons read the
    // scheme, so these steps depend on their order.
    activeSkin = skin;
    colourScheme = resolveSkinColourScheme (activeSkin);
    stripLookAndFeel.applySkin (activeSkin);
    menuLookAndFeel.applySkin (activeSkin);
    menuLookAndFeel.applySkinColours (colourScheme, activeSkin.palette);
    applyButtonColours();
    repaint();
}

void HeaderPanel::applyButtonColours()
{
    for (auto& entry : navEntries)
    {
        entry.button->setColour (juce::TextButton::textColourOffId, colourScheme.header.tabTextOff);
        entry.button->setColour (juce::TextButton::textColourOnId, colourScheme.header.tabTextOn);
    }

    const auto scaled = [] (juce::Colour c, float factor)
    {
        // The cast selects the withAlpha overload that takes 0 to 255; the float one expects 0 to
        // 1. The cap keeps a factor above 1 from wrapping round in the byte. An opaque colour
        // scaled by 0.85 gets alpha 217.
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * factor)));
    };

    const auto light = colourScheme.isLightScheme();
    const auto accent = colourScheme.header.tabAccent;
    // Light schemes tint the icons and labels with the tab accent at a fixed alpha, replacing its
    // own; dark ones use the panel's text colour and scale the alpha it already has.
    const auto off = light ? accent.withAlpha ((juce::uint8) 0xdb) : scaled (colourScheme.panel.textPrimary, 0.85f);
    const auto on = light ? accent.withAlpha ((juce::uint8) 0xf5) : scaled (colourScheme.panel.textPrimary, 0.95f);

    for (auto* b : { &undoButton, &redoButton, &helpButton, &previousPresetButton, &nextPresetButton, &saveButton, &deleteButton })
    {
        b->setColour (juce::TextButton::textColourOffId, off);
        b->setColour (juce::TextButton::textColourOnId, on);
    }

    // The button holds the preset name as its text, but both text colours are transparent in every
    // skin, so these colours never make it visible.
    presetNameButton.setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    presetNameButton.setColour (juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
}

juce::Font HeaderPanel::StripLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The size follows the button's height up to a limit: 20 pixels high gives 12 point, and from
    // 25 pixels on it stays at 15.
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, juce::jmin (15.0f, (float) buttonHeight * 0.6f), juce::Font::bold);
}

void HeaderPanel::setDialogLauncher (DialogLauncher launcher)
{
    dialogLauncher = std::move (launcher);
}

//==============================================================================
juce::PopupMenu HeaderPanel::buildNoteDnaMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("NOTE DNA");
    // An item is greyed out when its callback is unset, so the menu offers no action that would do
    // nothing.
    menu.addItem (openFullPanel, "Open Full Panel", onOpenNoteDnaPanel != nullptr);
    menu.addItem (toggleWrite, noteDnaWriteArmed ? "Disarm WRITE" : "Arm WRITE", onToggleNoteDnaWrite != nullptr);
    return menu;
}

// A dismissed menu gives 0, which matches neither id and changes nothing.
void HeaderPanel::handleNoteDnaMenuResult (int result)
{
    if (result == openFullPanel)
        callIfSet (onOpenNoteDnaPanel);
    else if (result == toggleWrite)
        callIfSet (onToggleNoteDnaWrite);
}

// Receives presses on the Note DNA button, through the mouse listener added in the constructor,
// and presses on the panel's own background. The event's component tells them apart.
void HeaderPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &noteDnaButton)
    {
        if (e.mods.isRightButtonDown())
        {
            // The menu outlives this call. The deletion check closes it if the panel goes away,
            // and the weak reference covers a result that arrives after that.
            juce::WeakReference<HeaderPanel> weakThis (this);
            buildNoteDnaMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&noteDnaButton)
                                                                      .withDeletionCheck (*this),
                                              [weakThis] (int result)
                                              {
                                                  if (auto* header = weakThis.get())
                                                      header->handleNoteDnaMenuResult (result);
                                              });
        }
        else if (e.mods.isLeftButtonDown() && e.getNumberOfClicks() == 1)
        {
            callIfSet (onToggleNoteDnaWrite);
        }
        else if (e.mods.isLeftButtonDown() && e.getNumberOfClicks() == 2)
        {
            // The first press of a double-click has already toggled WRITE as a single click.
            // Toggling again puts it back, so a double-click opens the panel and leaves WRITE as
            // it was.
            callIfSet (onToggleNoteDnaWrite);
            callIfSet (onOpenNoteDnaPanel);
        }

        return;
    }

    // A right-click on the background sends 1000, or 1001 with Ctrl, through the same callback as
    // the tabs. The receiver has to tell these from the tab indexes, which run from 0 to 5.
    if (e.mods.isRightButtonDown() && onPageSelected)
        onPageSelected (e.mods.isCtrlDown() ? 1001 : 1000);
}

void HeaderPanel::buttonClicked (juce::Button* button)
{
    if (button == &mainMenuButton)     { showMainMenu(); return; }

    if (button == &openGenomeButton)   { callIfSet (onOpenGenome); return; }
    if (button == &openGenesisButton)  { callIfSet (onOpenGenesis); return; }
    if (button == &presetNameButton)   { callIfSet (onOpenPresetBrowser); return; }
    if (button == &undoButton)         { callIfSet (onUndo); return; }
    if (button == &redoButton)         { callIfSet (onRedo); return; }

    if (button == &helpButton)
    {
        // JUCE has already flipped the toggle when this runs, so the button's state is the new one
        // and the flag copies it. Unlike setHelpModeActive, this path reports the change to the
        // owner.
        helpModeActive = helpButton.getToggleState();
        helpButton.setTooltip (helpModeActive ? "Exit Help Mode" : "Help Mode");
        repaintAround (helpButton);

        if (onHelpModeChanged)
            onHelpModeChanged (helpModeActive);

        return;
    }

    if (button == &previousPresetButton || button == &nextPresetButton)
    {
        callIfSet (button == &previousPresetButton ? presets.loadPreviousPreset : presets.loadNextPreset);
        // The name is read back straight after the call, so it shows the new preset only if the
        // library has switched by the time the call returns.
        refreshPresetName();
        return;
    }

    if (button == &saveButton)   { showSaveDialog(); return; }
    if (button == &deleteButton) { showDeleteDialog(); return; }

    for (auto& entry : navEntries)
    {
        if (entry.button != button)
            continue;

        // onNavigate takes precedence, and onPageSelected is the fallback for tabs with a page
        // index. With only the fallback set, a click on Sample or Filter lights the tab but
        // reports nothing.
        if (onNavigate)
            onNavigate (entry.target);
        else if (entry.pageIndex >= 0 && onPageSelected)
            onPageSelected (entry.pageIndex);

        return;
    }
}

//==============================================================================
void HeaderPanel::showSaveDialog()
{
    DialogRequest request;
    request.title = "Save Preset";
    request.message = "Enter name:";
    request.icon = juce::MessageBoxIconType::QuestionIcon;
    request.textFieldName = "presetName";
    request.textFieldText = currentPresetName();
    // The number with each button is the result handed to the answer callback: 1 confirms and 0
    // cancels, as in the other question dialogs here.
    request.buttons = { { "Save", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                        { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };

    juce::WeakReference<HeaderPanel> weakThis (this);

    launch (request, [weakThis] (int result, const juce::String& text)
    {
        auto* header = weakThis.get();
        // Spaces around the name are dropped before the checks, so a name of spaces alone counts
        // as empty and saves nothing, and the duplicate check sees the same text that is saved.
        const auto name = text.trim();

        // The null test has to stand before the use of header->presets further along the same
        // condition.
        if (result != 1 || header == nullptr || name.isEmpty() || ! header->presets.saveNewPreset)
            return;

        // The overwrite question depends on hasUserPreset: if it is unset, the name goes straight
        // to saving.
        if (header->presets.hasUserPreset && header->presets.hasUserPreset (name))
            header->confirmOverwrite (name);
        else
            header->savePresetNamed (name);
    });
}

void HeaderPanel::confirmOverwrite (const juce::String& name)
{
    DialogRequest request;
    request.title = "Save Preset";
    request.message = "A preset named '" + name + "' already exists. Overwrite it?";
    request.icon = juce::MessageBoxIconType::WarningIcon;
    request.buttons = { { "Overwrite", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                        { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };

    juce::WeakReference<HeaderPanel> weakThis (this);

    // The name is captured by value, since the caller's string is gone by the time the question is
    // answered.
    launch (request, [weakThis, name] (int result, const juce::String&)
    {
        if (auto* header = weakThis.get(); header != nullptr && result == 1)
            header->savePresetNamed (name);
    });
}

// Last step of both save paths, with or without the overwrite question. The library reports back
// through a callback that may come late, hence another weak reference. The shown name is refreshed
// only after success; a failure shows the library's reason, or a general text if it gave none.
void HeaderPanel::savePresetNamed (const juce::String& name)
{
    if (! presets.saveNewPreset)
        return;

    juce::WeakReference<HeaderPanel> weakThis (this);

    presets.saveNewPreset (name, [weakThis] (bool saved, const juce::String& reason)
    {
        auto* h = weakThis.get();

        if (h == nullptr)
            return;

        if (saved)
            h->refreshPresetName();
        else
            h->showMessage ("Save Preset", reason.isNotEmpty() ? reason : juce::String ("Could not save preset."));
    });
}

void HeaderPanel::showDeleteDialog()
{
    const auto name = currentPresetName();

    if (name.isEmpty())
        return;

    // With no canDeleteCurrentPreset function the preset counts as not deletable.
    if (! presets.canDeleteCurrentPreset || ! presets.canDeleteCurrentPreset())
    {
        showMessage ("Delete", "Only user presets can be deleted.");
        return;
    }

    DialogRequest request;
    request.title = "Delete";
    request.message = "Delete '" + name + "'?";
    request.icon = juce::MessageBoxIconType::WarningIcon;
    request.buttons = { { "Delete", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                        { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };

    juce::WeakReference<HeaderPanel> weakThis (this);

    // The name from the moment of asking travels with the question, so the answer can be compared
    // with the preset loaded when it arrives.
    launch (request, [weakThis, name] (int result, const juce::String&)
    {
        auto* header = weakThis.get();

        if (result != 1 || header == nullptr)
            return;

        // Another preset was loaded while the question was open: the answer was not about it.
        if (header->currentPresetName() != name)
        {
            header->refreshPresetName();
            return;
        }

        // The loaded preset may have changed while the dialog was open: it is checked again.
        const auto& p = header->presets;
        const auto deletable = p.canDeleteCurrentPreset && p.canDeleteCurrentPreset();

        if (! deletable)
            header->showMessage ("Delete", "Only user presets can be deleted.");
        else if (! p.deleteCurrentPreset || ! p.deleteCurrentPreset())
            header->showMessage ("Delete", "Could not delete preset.");

        // Runs after failure as well as success, so the strip shows whatever preset the library
        // now reports.
        header->refreshPresetName();
    });
}

void HeaderPanel::showMessage (const juce::String& title, const juce::String& message)
{
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.icon = juce::MessageBoxIconType::WarningIcon;
    request.buttons = { { "OK", 0, juce::KeyPress (juce::KeyPress::returnKey) } };
    // Nothing depends on the answer, so the callback is empty; a launcher set through
    // setDialogLauncher has to accept that.
    launch (request, {});
}

// Without a launcher the request is dropped and the answer callback never runs, so an unanswered
// question saves and deletes nothing.
void HeaderPanel::launch (const DialogRequest& request, DialogCallback onAnswer)
{
    if (dialogLauncher)
        dialogLauncher (request, std::move (onAnswer));
}

// Repaints the panel rather than the button, because a button's own repaint cannot reach past its
// bounds. A 24 x 24 button at (10, 11) repaints 30 x 30 at (7, 8).
void HeaderPanel::repaintAround (juce::Component& c)
{
    repaint (c.getBounds().expanded (repaintMargin));
}

juce::String HeaderPanel::currentPresetName() const
{
    // Without a library the name reads Init. A library may still return an empty name, which
    // showDeleteDialog takes as nothing to delete.
    return presets.getCurrentPresetName ? presets.getCurrentPresetName() : juce::String ("Init");
}

//==============================================================================
void HeaderPanel::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto h = juce::jmax (0, height - 12);
    const auto inner = juce::jmax (0, width - 2 * outerMargin);
    // The right group takes 48 percent of the inner width, held between 390 and 560, but never
    // more than there is. A width of 1200 gives inner = 1176, and 564 is cut to 560.
    const auto rightWidth = juce::jmin (inner, juce::jlimit (390, 560, inner * 48 / 100));
    // The tabs share what is left, rounded down: (1176 - 560 - 12) / 8 = 75 pixels each, so they
    // end at 618 and the right group starts at 628. On a narrow header the width falls to 0, not
    // below.
    const auto tabWidth = juce::jmax (0, inner - rightWidth - outerMargin) / (int) navEntries.size();

    for (size_t i = 0; i < navEntries.size(); ++i)
        navEntries[i].button->setBounds (tabsLeft + (int) i * tabWidth, top, tabWidth, h);

    auto right = juce::Rectangle<int> (width - outerMargin - rightWidth, 0, rightWidth, height);

    // Slots are cut from both ends towards the middle, so the order of these calls is the layout.
    // A cut takes at most what remains, so in a tight space the slots cut last run short first.
    const auto genomeSlot = right.removeFromLeft (32);
    right.removeFromLeft (3);
    const auto genesisSlot = right.removeFromLeft (32);
    right.removeFromLeft (3);
    const auto noteDnaSlot = right.removeFromLeft (32);
    right.removeFromLeft (7);
    const auto undoSlot = right.removeFromLeft (28);
    const auto redoSlot = right.removeFromLeft (28);
    const auto helpSlot = right.removeFromLeft (28);
    right.removeFromLeft (6);

    const auto deleteSlot = right.removeFromRight (56);
    right.removeFromRight (4);
    const auto saveSlot = right.removeFromRight (56);
    right.removeFromRight (8);
    const auto nextSlot = right.removeFromRight (32);
    right.removeFromRight (2);
    const auto previousSlot = right.removeFromRight (32);
    right.removeFromRight (8);
    const auto menuSlot = right.removeFromRight (34);
    right.removeFromRight (3);
    // The name gets the remainder. The fixed slots and gaps take 199 pixels on the left and 235 on
    // the right, so a group of 560 leaves 126.
    const auto nameSlot = right;

    openGenomeButton.setBounds (insetSlot (genomeSlot, 1, top, h));
    openGenesisButton.setBounds (insetSlot (genesisSlot, 1, top, h));
    noteDnaButton.setBounds (insetSlot (noteDnaSlot, 1, top, h));

    undoButton.setBounds (iconSquare (undoSlot, h));
    redoButton.setBounds (iconSquare (redoSlot, h));
    helpButton.setBounds (iconSquare (helpSlot, h));

    deleteButton.setBounds (insetSlot (deleteSlot, 2, top, h));
    saveButton.setBounds (insetSlot (saveSlot, 2, top, h));
    nextPresetButton.setBounds (insetSlot (nextSlot, 2, top, h));
    previousPresetButton.setBounds (insetSlot (previousSlot, 2, top, h));
    mainMenuButton.setBounds (insetSlot (menuSlot, 2, top, h));
    // The name sits one pixel further in at the top and bottom than its neighbours, which use top
    // = 6 and height - 12.
    presetNameButton.setBounds (insetSlot (nameSlot, 2, 7, juce::jmax (0, height - 14)));
}
