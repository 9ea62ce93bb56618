/*
 * Calls a header strip's click and mouse handlers directly, without a window, and checks its
 * bounds, lit tabs, tooltips, menus and callbacks. The fixture gives the header lambdas over its
 * own fields, so a test steers the preset library by setting one field and reads the outcome from
 * another. Dialogs work the same way: the launcher stores the request and its callback, and the
 * flow goes on when a test answers. Since an answer can open a follow-up dialog, the order of
 * clicks and answers within a test matters. The last test builds a header with no preset actions.
 */
#include "UI/Editor/HeaderPanel.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Rect = juce::Rectangle<int>;

/** A header over a fake preset library that records what it was asked, with dialogs captured
    instead of shown.
*/
struct HeaderFixture : ::testing::Test
{
    // Read afresh through getCurrentPresetName, so changing it in a test acts like loading another
    // preset behind the header's back. A successful save writes it too.
    juce::String presetName { "Glass Choir" };
    // saved lists names in the order written; existing is what hasUserPreset searches. Saving does
    // not add to existing, so a name counts as taken only when a test puts it there.
    juce::StringArray saved, existing;
    // While this is non-empty, the save action fails with it as the reason and leaves saved and
    // presetName alone.
    juce::String saveRefusal;
    bool userPreset = true, deleteWorks = true;
    // Counts calls, not successes: it rises even when deleteWorks is false.
    int deletes = 0;

    // Empty means no question is waiting. A new request replaces one that was not answered.
    std::optional<HeaderPanel::DialogRequest> dialog;
    HeaderPanel::DialogCallback dialogResult;
    // Declared last and so destroyed first, while the fields its lambdas reach through this still
    // exist.
    std::unique_ptr<HeaderPanel> header;

    HeaderFixture()
    {
        HeaderPanel::PresetActions actions;
        actions.getCurrentPresetName = [this] { return presetName; };
        actions.saveNewPreset = [this] (const juce::String& name, std::function<void (bool, const juce::String&)> done)
        {
            if (saveRefusal.isNotEmpty())
                return done (false, saveRefusal);

            saved.add (name);
            presetName = name;
            // done runs before the action returns, so a test can check the result of a save
            // without running the message loop.
            done (true, {});
        };
        actions.hasUserPreset = [this] (const juce::String& name) { return existing.contains (name); };
        actions.canDeleteCurrentPreset = [this] { return userPreset; };
        actions.deleteCurrentPreset = [this]
        {
            ++deletes;
            return deleteWorks;
        };

        header = std::make_unique<HeaderPanel> (actions);
        header->setDialogLauncher ([this] (const HeaderPanel::DialogRequest& request, HeaderPanel::DialogCallback result)
                                   {
                                       dialog = request;
                                       dialogResult = std::move (result);
                                   });
        // The expected bounds in the layout test are worked out from this size.
        header->setSize (1235, 40);
    }

    /** Answers the captured dialog (with the text typed into its field) and lets it go. */
    void answer (int result, const juce::String& typed = {})
    {
        ASSERT_TRUE (dialog.has_value());
        // Both the callback and the request are taken out before the call, because the callback
        // may launch another dialog that fills the same two fields. Clearing them afterwards would
        // wipe the overwrite question or the failure message a test is about to check.
        auto callback = std::move (dialogResult);
        // An untouched text field answers "unchanged", while a dialog without a field answers an
        // empty string. This must be read before the reset below, which drops the field's name.
        const auto text = typed.isNotEmpty() || dialog->textFieldName.isEmpty() ? typed : juce::String ("unchanged");
        dialog.reset();

        if (callback)
            callback (result, text);
    }

    // Joins with "+", so a second lit tab gives something like "SYNTH+FORGE" and fails a
    // comparison with a single name.
    juce::String litTabs()
    {
        juce::StringArray lit;

        for (const auto& entry : header->getNavEntries())
            if (entry.button->getToggleState())
                lit.add (entry.button->getButtonText());

        return lit.joinIntoString ("+");
    }
};

TEST_F (HeaderFixture, TheLayoutFollowsTheStripsSlices)
{
    // Inner width 1211; the right section is min (1211, clamp (581, 390, 560)) = 560 from x 663;
    // the tabs share 1211 - 560 - 12 = 639 pixels, 79 each from x 18, FORGE first.
    const auto& tabs = header->getNavEntries();
    EXPECT_EQ (tabs[0].button, &header->forgeButton);

    // 639 / 8 is cut from 79.875 to 79, so the eight tabs use 632 pixels: the last starts at 18 +
    // 7 * 79 = 571 and ends at 650.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tabs[(size_t) i].button->getBounds(), Rect (18 + i * 79, 6, 79, 28)) << i;

    // This group runs left to right from one pixel inside the section at 663: 30 pixel buttons
    // step by 35, then after a gap of 10 the 24 pixel ones step by 28.
    EXPECT_EQ (header->openGenomeButton.getBounds(), Rect (664, 6, 30, 28));
    EXPECT_EQ (header->openGenesisButton.getBounds(), Rect (699, 6, 30, 28));
    EXPECT_EQ (header->noteDnaButton.getBounds(), Rect (734, 6, 30, 28));
    EXPECT_EQ (header->undoButton.getBounds(), Rect (774, 8, 24, 24));
    EXPECT_EQ (header->redoButton.getBounds(), Rect (802, 8, 24, 24));
    EXPECT_EQ (header->helpButton.getBounds(), Rect (830, 8, 24, 24));
    // These are packed from the right edge inwards: Delete ends at 1221, Save ends 8 before it at
    // 1161, and the next arrow ends 12 before Save at 1097. The name gets what is left between
    // help, ending at 854, and the menu button, starting at 993.
    EXPECT_EQ (header->deleteButton.getBounds(), Rect (1169, 6, 52, 28));
    EXPECT_EQ (header->saveButton.getBounds(), Rect (1109, 6, 52, 28));
    EXPECT_EQ (header->nextPresetButton.getBounds(), Rect (1069, 6, 28, 28));
    EXPECT_EQ (header->previousPresetButton.getBounds(), Rect (1035, 6, 28, 28));
    EXPECT_EQ (header->mainMenuButton.getBounds(), Rect (993, 6, 30, 28));
    EXPECT_EQ (header->presetNameButton.getBounds(), Rect (864, 7, 122, 26));

    // Narrower than 24 + 390: the right section takes the whole inner width, the tabs get none.
    header->setSize (400, 40);
    // The inner width is 400 - 24 = 376, all taken by the right section. The tabs' share, 376 -
    // 376 - 12, is negative and has to end as a width of 0.
    EXPECT_EQ (header->forgeButton.getWidth(), 0);
    EXPECT_EQ (header->openGenomeButton.getX(), 13);
    EXPECT_GE (header->presetNameButton.getWidth(), 0);
}

TEST_F (HeaderFixture, TabsLightByPageAndByTarget)
{
    // A new header lights SYNTH before any page has been set.
    EXPECT_EQ (litTabs(), "SYNTH");

    // Page numbers are not tab positions: FORGE stands first in the strip but belongs to page 5.
    header->setActivePage (5);
    EXPECT_EQ (litTabs(), "FORGE");
    header->setActivePage (-1);
    EXPECT_EQ (litTabs(), "");

    // Runs from -1, which means no page, through 7. SAMPLE and FILTER stay dark throughout, so
    // only a navigation target can light them.
    for (int page = -1; page < 8; ++page)
    {
        header->setActivePage (page);
        EXPECT_FALSE (header->sampleButton.getToggleState());
        EXPECT_FALSE (header->filterButton.getToggleState());
    }

    // The target replaces the light left by page 7; the exact match shows that no page tab stays
    // lit beside it.
    header->setActiveNavigationTarget (HeaderPanel::Filter);
    EXPECT_EQ (litTabs(), "FILTER");
}

TEST_F (HeaderFixture, ATabClickNavigatesOrFallsBackToItsPage)
{
    juce::Array<int> pages;
    header->onPageSelected = [&pages] (int p) { pages.add (p); };

    header->buttonClicked (&header->sampleButton);
    header->buttonClicked (&header->filterButton);
    EXPECT_TRUE (pages.isEmpty()) << "SAMPLE and FILTER have no page of their own";

    header->buttonClicked (&header->matrixButton);
    header->buttonClicked (&header->forgeButton);
    EXPECT_EQ (pages, juce::Array<int> ({ 1, 5 }));

    juce::Array<int> targets;
    // With this handler set, a click reports its target instead of a page, so SAMPLE now gets
    // through while pages stays at two entries.
    header->onNavigate = [&targets] (HeaderPanel::NavigationTarget t) { targets.add ((int) t); };
    header->buttonClicked (&header->forgeButton);
    header->buttonClicked (&header->sampleButton);
    EXPECT_EQ (targets, juce::Array<int> ({ HeaderPanel::Forge, HeaderPanel::Sample }));
    EXPECT_EQ (pages.size(), 2) << "onNavigate takes precedence";
}

TEST_F (HeaderFixture, HelpModeFollowsItsButtonAndTheEditor)
{
    juce::Array<bool> changes;
    header->onHelpModeChanged = [&changes] (bool on) { changes.add (on); };

    // Help mode is already off, so setting it off again is no change and must stay silent.
    header->setHelpModeActive (false);
    EXPECT_TRUE (changes.isEmpty());

    // The state is set without notification, so the single entry in changes comes from the
    // buttonClicked call that follows.
    header->helpButton.setToggleState (true, juce::dontSendNotification);   // as the click flips it
    header->buttonClicked (&header->helpButton);
    EXPECT_EQ (changes, juce::Array<bool> ({ true }));
    EXPECT_EQ (header->helpButton.getTooltip(), "Exit Help Mode");

    header->setHelpModeActive (false);
    EXPECT_FALSE (header->isHelpModeActive());
    EXPECT_FALSE (header->helpButton.getToggleState());
    EXPECT_EQ (header->helpButton.getTooltip(), "Help Mode");
    EXPECT_EQ (changes.size(), 1) << "the editor's own change fires nothing";
}

TEST_F (HeaderFixture, TheWriteButtonExplainsItsState)
{
    const juce::String tail (" | Double-click: Open Full Panel | Right-click: Menu");

    struct Case { bool armed, note, capturing; const char* head; };

    // The flags rank in order: while unarmed, note and capturing make no difference, and while
    // armed, capturing shows only once a note is chosen.
    for (const auto& c : { Case { false, false, false, "Click: Arm Note DNA WRITE" },
                           Case { false, true, true, "Click: Arm Note DNA WRITE" },
                           Case { true, false, false, "Note DNA WRITE - waiting for note" },
                           Case { true, false, true, "Note DNA WRITE - waiting for note" },
                           Case { true, true, false, "Note DNA WRITE - note selected" },
                           Case { true, true, true, "Note DNA WRITE - capturing local Lock" } })
    {
        header->setNoteDnaWriteState (c.armed, c.note, c.capturing);
        EXPECT_EQ (header->noteDnaButton.getTooltip(), c.head + tail);
    }
}

TEST_F (HeaderFixture, TheWriteButtonTogglesOnAClickAndOpensThePanelOnADoubleClick)
{
    juce::StringArray calls;
    header->onToggleNoteDnaWrite = [&calls] { calls.add ("toggle"); };
    header->onOpenNoteDnaPanel = [&calls] { calls.add ("open"); };

    // The click count is passed in by hand, so a double-click is written as a press with 1
    // followed by a press with 2, as the real events arrive.
    const auto press = [this] (int clicks, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> where (5.0f, 5.0f);
        const juce::MouseEvent e (source, where, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &header->noteDnaButton,
                                  &header->noteDnaButton, juce::Time(), where, juce::Time(), clicks, false);
        header->mouseDown (e);
    };

    press (1, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (calls.joinIntoString (","), "toggle");

    // The first press has toggled already, since it cannot know a second will follow. The second
    // toggles back and then opens the panel, so the two toggles cancel out.
    press (2, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (calls.joinIntoString (","), "toggle,toggle,open") << "a double-click leaves WRITE as it was";

    press (3, juce::ModifierKeys::leftButtonModifier);
    press (1, juce::ModifierKeys::middleButtonModifier);
    // A third click and the middle button add nothing to the three calls so far.
    EXPECT_EQ (calls.size(), 3);

    // The right-click menu, walked without showing it.
    header->setNoteDnaWriteState (true, false, false);
    const auto menu = header->buildNoteDnaMenu();
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add ((it.getItem().isSectionHeader ? "#" : "") + it.getItem().text + (it.getItem().isEnabled ? "" : " (disabled)"));

    EXPECT_EQ (items.joinIntoString ("|"), juce::String ("#NOTE DNA|Open Full Panel|Disarm WRITE"));

    // Result 1 opens the panel; 0 is what a dismissed menu returns and does nothing. That takes
    // the calls from three to four.
    header->handleNoteDnaMenuResult (1);
    header->handleNoteDnaMenuResult (0);
    EXPECT_EQ (calls[calls.size() - 1], "open");
    EXPECT_EQ (calls.size(), 4);

    header->onOpenNoteDnaPanel = nullptr;
    const auto withoutPanel = header->buildNoteDnaMenu();

    // With no handler to call, the entry with ID 1 may not be enabled if the menu lists it.
    for (juce::PopupMenu::MenuItemIterator it (withoutPanel); it.next();)
    {
        if (it.getItem().itemID == 1)
        {
            EXPECT_FALSE (it.getItem().isEnabled);
        }
    }
}

TEST_F (HeaderFixture, SaveTrimsTheNameAndRefusesABlankOne)
{
    header->buttonClicked (&header->saveButton);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->title, "Save Preset");
    EXPECT_EQ (dialog->message, "Enter name:");
    EXPECT_EQ (dialog->textFieldName, "presetName");
    EXPECT_EQ (dialog->textFieldText, "Glass Choir");
    ASSERT_EQ (dialog->buttons.size(), 2u);
    EXPECT_EQ (dialog->buttons[0].text, "Save");
    EXPECT_EQ (dialog->buttons[0].result, 1);
    EXPECT_EQ (dialog->buttons[1].key, juce::KeyPress (juce::KeyPress::escapeKey));

    answer (1, "  Night Drive  ");
    EXPECT_EQ (saved, juce::StringArray ({ "Night Drive" }));
    EXPECT_EQ (header->presetNameButton.getButtonText(), "Night Drive");

    // Three blanks trim to an empty name, and result 0 discards the typed "Other". Neither reaches
    // the library, so saved keeps its one entry.
    header->buttonClicked (&header->saveButton);
    answer (1, "   ");
    header->buttonClicked (&header->saveButton);
    answer (0, "Other");
    EXPECT_EQ (saved.size(), 1);

    saveRefusal = "The preset could not be written.";
    header->buttonClicked (&header->saveButton);
    answer (1, "Third");
    ASSERT_TRUE (dialog.has_value()) << "a refused save says why";
    EXPECT_EQ (dialog->message, "The preset could not be written.");
    // Dismisses the refusal message. The button still shows the last name that was really saved.
    answer (0);
    EXPECT_EQ (header->presetNameButton.getButtonText(), "Night Drive");
}

TEST_F (HeaderFixture, SaveOntoAnExistingUserPresetAsksBeforeOverwriting)
{
    existing.add ("Night Drive");
    header->buttonClicked (&header->saveButton);
    // The trailing blank matters: existing holds the name without it, so the lookup finds a match
    // only if the name is trimmed first.
    answer (1, "Night Drive ");
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->title, "Save Preset");
    EXPECT_EQ (dialog->message, "A preset named 'Night Drive' already exists. Overwrite it?");
    ASSERT_EQ (dialog->buttons.size(), 2u);
    EXPECT_EQ (dialog->buttons[0].text, "Overwrite");
    EXPECT_EQ (dialog->buttons[1].text, "Cancel");
    EXPECT_TRUE (saved.isEmpty()) << "nothing is written before the answer";

    answer (0);
    EXPECT_TRUE (saved.isEmpty());

    header->buttonClicked (&header->saveButton);
    // The first answer gives the name and the second confirms the overwrite; the save happens
    // after the second.
    answer (1, "Night Drive");
    answer (1);
    EXPECT_EQ (saved, juce::StringArray ({ "Night Drive" }));

    // A name no user preset has saves at once.
    header->buttonClicked (&header->saveButton);
    answer (1, "Fresh");
    EXPECT_FALSE (dialog.has_value());
    EXPECT_EQ (saved, juce::StringArray ({ "Night Drive", "Fresh" }));
}

TEST_F (HeaderFixture, DeleteActsOnlyOnAUserPresetAndSaysWhenItCannot)
{
    header->buttonClicked (&header->deleteButton);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->title, "Delete");
    EXPECT_EQ (dialog->message, "Delete 'Glass Choir'?");
    answer (0);
    EXPECT_EQ (deletes, 0);

    header->buttonClicked (&header->deleteButton);
    answer (1);
    EXPECT_EQ (deletes, 1);

    // The library is still asked, so deletes goes to 2, but its false return brings up the
    // message.
    deleteWorks = false;
    header->buttonClicked (&header->deleteButton);
    answer (1);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->message, "Could not delete preset.");
    answer (0);

    // A preset that is not the user's gets the message instead of the question, and deletes stays
    // at 2.
    userPreset = false;
    header->buttonClicked (&header->deleteButton);
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->message, "Only user presets can be deleted.");
    answer (0);
    EXPECT_EQ (deletes, 2);

    // Another preset loaded while the question was open is not deleted.
    userPreset = true;
    header->buttonClicked (&header->deleteButton);
    // The question named 'Glass Choir'. Changing the name before the answer means a yes no longer
    // applies to the current preset, so nothing is deleted and the button catches up with the new
    // name.
    presetName = "Loaded Meanwhile";
    answer (1);
    EXPECT_EQ (deletes, 2);
    EXPECT_FALSE (dialog.has_value());
    EXPECT_EQ (header->presetNameButton.getButtonText(), "Loaded Meanwhile");

    presetName.clear();
    header->refreshPresetName();
    header->buttonClicked (&header->deleteButton);
    EXPECT_FALSE (dialog.has_value()) << "no current preset, no dialog";
}

TEST (HeaderPanel, WithoutAPresetLibraryThePresetStripIsInert)
{
    HeaderPanel header ({});
    // With no action to ask for a name, the button falls back to "Init".
    EXPECT_EQ (header.presetNameButton.getButtonText(), "Init");

    for (auto* b : { &header.saveButton, &header.deleteButton, &header.previousPresetButton, &header.nextPresetButton })
        EXPECT_FALSE (b->isEnabled());
}
} // namespace
