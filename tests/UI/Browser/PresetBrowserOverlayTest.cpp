/*
 * Drives the preset browser overlay directly, against a real preset manager and real preset files,
 * to check its layout, fade, browsing, loading and editing. The fixture builds the manager, then
 * the browser on top of it, and sends clicks to the list's own row components. Dialogs the browser
 * asks for are stored instead of shown, and a test answers one by calling the stored callback.
 * Button clicks, edits and rescans finish through messages, so tests pump or settle before they
 * read the list, the manager or the sidecar files. The fade is stepped by hand, which lets its
 * length be counted in ticks.
 */
#include "UI/Browser/PresetBrowserOverlay.h"

#include "Presets/PresetManagerTestSupport.h"
#include "Presets/PresetSidecar.h"
#include "Support/CapturingLogger.h"
#include "Support/MessagePump.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Foundation/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using Source = PresetSourceType;
using Rect = juce::Rectangle<int>;

/** A real preset manager in a temporary home with a browser over a 1170 x 745 window; the
    dialogs it opens are kept for the test to answer.
*/
struct BrowserFixture : test::PresetManagerFixture
{
    // A dialog the browser asked for. The callback takes the index of the chosen button in
    // request.buttons: for the overwrite question 0 is Cancel and 1 is Overwrite.
    struct Dialog
    {
        OrvaneDialog::Request request;
        OrvaneDialog::Callback answer;
    };

    // Kept in the order asked and not cleared when answered, so indexes run on through a test: a
    // cancelled question stays at 0 and the next one is 1.
    std::vector<Dialog> dialogs;
    std::unique_ptr<PresetBrowserOverlay> browser;

    // Write the presets first: tests read the User list right after this call without waiting for
    // a scan. The manager has to exist before the browser, which is handed a reference to it.
    void makeBrowser()
    {
        makeManager();
        // The callable stands in for opening a dialog. It stores the request and returns with the
        // question still open, so a test can delete a file or destroy the browser before it
        // answers.
        browser = std::make_unique<PresetBrowserOverlay> (*manager, nullptr,
                                                          [this] (juce::Component&, const OrvaneDialog::Request& request, OrvaneDialog::Callback answer) {
                                                              dialogs.push_back ({ request, std::move (answer) });
                                                          });
        browser->setBounds (0, 0, 1170, 745);
    }

    // The browser works on the manager of the base fixture, so it goes before the base is
    // destroyed.
    ~BrowserFixture() override { browser.reset(); }

    // Presets differ by cutoff where a test needs distinct states. A failed ASSERT here leaves
    // this function only; the calling test goes on with the failure recorded.
    void writePreset (const juce::File& file, float cutoff = 1000.0f)
    {
        ASSERT_TRUE (test::writeStateFile (file, test::makePresetState (cutoff)));
    }

    // The folder name doubles as the pack's id: presets written under "Pack A" are reached by
    // selecting the source with that id.
    juce::File packFile (const juce::String& pack, const juce::String& name)
    {
        return product.getChildFile ("Packs/" + pack + "/" + name + ".orvpreset");
    }

    // Names come in row order, so comparing against an array checks the sorting as well as the
    // contents.
    juce::StringArray listedNames()
    {
        juce::StringArray names;

        for (const auto& r : browser->getPresetList().getPresets())
            names.add (r.name);

        return names;
    }

    /** Steps the fade until it stops; the number of ticks. */
    int ticksUntilStill()
    {
        int ticks = 0;

        // The limit of 100 ends the loop if a fade never settles; the test then fails on the tick
        // count instead of hanging.
        while (browser->isFading() && ticks < 100)
        {
            browser->advanceFade();
            ++ticks;
        }

        return ticks;
    }

    // Looks beyond the rows on screen: a test fetches "Neon B" while the list shows only Pack A.
    // The name must have a record, since the result refers to it. Tests ask again after an edit,
    // and copy the record when they want to alter it.
    const PresetInfo& shown (const juce::String& name)
    {
        const auto* record = listed (name);
        EXPECT_NE (record, nullptr) << name;
        return *record;
    }

    /** The list box's own component of a visible row, or null. */
    juce::Component* rowComponent (int row)
    {
        auto& list = browser->getPresetList().getListBox();
        auto* content = list.getViewport()->getViewedComponent();

        // Rows are told apart by their position in the scrolled content, so row 2 sits at twice
        // the row height whatever the scroll offset. The check against getNumRows() passes over a
        // row component lying below the last preset.
        for (auto* child : content->getChildren())
            if (child->isVisible() && child->getY() == row * list.getRowHeight() && row < browser->getPresetList().getNumRows())
                return child;

        return nullptr;
    }

    /** One click of a double click at the row's name, as the list box's row receives it; on an
        empty list the press lands on the list box itself.
    */
    void clickRow (int row, int clicks)
    {
        // Looked up anew for each click, so the second half of a double click lands on whatever
        // component is at that row by then, even if the list was refilled in between.
        auto* target = rowComponent (row);
        auto& c = target != nullptr ? *target : static_cast<juce::Component&> (browser->getPresetList().getListBox());
        const juce::Point<float> at (150.0f, 10.0f);
        // Follows JUCE's own order: press, release, then the double click. A whole double click
        // therefore takes two calls, first with 1 and then with 2 for clicks.
        c.mouseDown (test::mouseEvent (c, at, test::leftButton, at, clicks));
        c.mouseUp (test::mouseEvent (c, at, test::leftButton, at, clicks));

        if (clicks == 2)
            c.mouseDoubleClick (test::mouseEvent (c, at, test::leftButton, at, 2));
    }

    /** Lets the messages run until the list shows the names (a scan merging, a query answered
        off the message thread).
    */
    void waitForRows (const juce::StringArray& names)
    {
        // On a timeout the message prints the names the list did hold.
        EXPECT_TRUE (test::pumpMessagesUntil ([&] { return listedNames() == names; })) << listedNames().joinIntoString (", ");
    }
};

//==============================================================================
TEST_F (BrowserFixture, LayoutFollowsTheAnchor)
{
    makeBrowser();
    auto& b = *browser;

    // The panel spans x 40 to 1130 and y 40 to 705. The columns are inset by 12 with gaps of 10:
    // the tree covers 52 to 248, the list 258 to 822 and the details 832 to 1118, which leaves 12
    // at the right.
    b.setAnchorBounds ({ 40, 40, 1090, 665 });
    EXPECT_EQ (b.getPanelBounds(), Rect (40, 40, 1090, 665));
    EXPECT_FALSE (b.isCompactLayout());
    EXPECT_EQ (b.getCloseButton().getBounds(), Rect (1083, 54, 30, 30));
    EXPECT_EQ (b.getTopBar().getX(), 40);
    EXPECT_EQ (b.getTopBar().getWidth(), 1038);
    const auto top = b.getTopBar().getBottom();
    EXPECT_EQ (b.getSourceTree().getBounds(), Rect (52, top, 196, 705 - top - 12));
    EXPECT_EQ (b.getPresetList().getX(), 258);
    EXPECT_EQ (b.getPresetList().getWidth(), 564);
    EXPECT_EQ (b.getDetailsPane().getX(), 832);
    EXPECT_EQ (b.getDetailsPane().getWidth(), 286);

    // 619 and 620 sit on either side of the compact limit, which goes by the panel's height: the
    // width is 1090 in both cases.
    b.setAnchorBounds ({ 40, 40, 1090, 619 });
    EXPECT_TRUE (b.isCompactLayout());
    EXPECT_TRUE (b.getDetailsPane().isCompact());
    EXPECT_TRUE (b.getPresetList().isCompact());
    EXPECT_EQ (b.getCloseButton().getBounds(), Rect (1087, 48, 30, 30));
    EXPECT_EQ (b.getSourceTree().getWidth(), 168);
    EXPECT_EQ (b.getDetailsPane().getWidth(), 252);

    b.setAnchorBounds ({ 40, 40, 1090, 620 });
    EXPECT_FALSE (b.isCompactLayout());

    // An anchor outside the overlay, or an empty one, falls back to the overlay's bounds less 40
    // on each side: 1170 - 80 = 1090 and 745 - 80 = 665.
    b.setAnchorBounds ({ 2000, 2000, 300, 300 }); // off the overlay
    EXPECT_EQ (b.getPanelBounds(), Rect (40, 40, 1090, 665));
    b.setAnchorBounds ({});
    EXPECT_EQ (b.getPanelBounds(), Rect (40, 40, 1090, 665));

    // The scrim's alpha follows the fade (the panel is kept away from the probe).
    b.setAnchorBounds ({ 500, 300, 300, 200 });
    // A single step leaves the fade part way, so the probe can tell a scaled alpha from the full
    // one. The tolerance of 1.5 on the 0 to 255 scale allows for rounding.
    b.show();
    b.advanceFade();
    const auto level = b.getFadeLevel();
    const auto image = b.createComponentSnapshot ({ 0, 0, 20, 20 }, false);
    EXPECT_NEAR (image.getPixelAt (5, 5).getAlpha(), getBrowserPalette().scrim.getAlpha() * level, 1.5);
}

TEST_F (BrowserFixture, FadeEscapeAndClicksOutsideThePanel)
{
    makeBrowser();
    auto& b = *browser;
    int closed = 0;
    b.onClosed = [&] { ++closed; };

    b.close();
    EXPECT_FALSE (b.isFading()) << "closing a hidden browser does nothing";

    b.show();
    EXPECT_TRUE (b.isVisible());
    EXPECT_EQ (ticksUntilStill(), 18);
    EXPECT_EQ (b.getFadeLevel(), 1.0f);

    b.close();
    EXPECT_EQ (ticksUntilStill(), 18);
    EXPECT_FALSE (b.isVisible());
    EXPECT_EQ (closed, 1);

    // A fade-out reverses from where it is.
    b.show();
    ticksUntilStill();
    b.close();
    b.advanceFade();
    b.advanceFade();
    // Two steps down from 1. After show() one step must already raise the level, without the
    // fade-out running to its end first.
    const auto level = b.getFadeLevel();
    b.show();
    b.advanceFade();
    EXPECT_GT (b.getFadeLevel(), level);
    ticksUntilStill();

    // Escape counts only without modifiers. Keys the browser has no use for return false, which in
    // JUCE lets them travel on to other components.
    const auto press = [&] (int key, juce::ModifierKeys mods) { return b.keyPressed (juce::KeyPress (key, mods, 0), &b); };
    EXPECT_FALSE (press (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press ('a', {}));
    EXPECT_EQ (b.getFadeTarget(), 1.0f);
    EXPECT_TRUE (press (juce::KeyPress::escapeKey, {}));
    EXPECT_EQ (b.getFadeTarget(), 0.0f);
    ticksUntilStill();

    const auto p = b.getPanelBounds();
    const auto releaseAt = [&] (int x, int y) {
        const juce::Point<float> at ((float) x, (float) y);
        b.mouseUp (test::mouseEvent (b, at, test::leftButton, at));
    };

    b.show();
    ticksUntilStill();
    // Rectangle's getRight() is x plus width, the first column past the panel, so releasing there
    // is outside while getX() is still inside.
    releaseAt (p.getX(), p.getY());
    EXPECT_EQ (b.getFadeTarget(), 1.0f) << "the left and top edges are inside";
    releaseAt (p.getRight(), p.getCentreY());
    EXPECT_EQ (b.getFadeTarget(), 0.0f) << "the right edge is outside";
    EXPECT_EQ (ticksUntilStill(), 18);
    // close() took effect four times, but the reversed fade-out does not count: onClosed fires
    // when a fade-out completes, here after the first close, the Escape and the click outside.
    EXPECT_EQ (closed, 3);
}

// "Bass One" is the marker in this test: it sorts first in User but does not match "neon".
// Stepping on from "Neon Pad" gives "Neon Keys" while the filtered list is followed, and "Bass
// One" once the whole source is.
TEST_F (BrowserFixture, EditsReachTheSidecarsAndNextFollowsTheListUntilClosed)
{
    for (const auto* name : { "Bass One", "Neon Keys", "Neon Lead", "Neon Pad" })
        writePreset (userFolder.getChildFile (juce::String (name) + ".orvpreset"));

    makeBrowser();
    browser->show();
    ticksUntilStill();
    browser->getTopBar().searchField.setText ("neon", true);
    test::pumpPendingMessages();
    ASSERT_EQ (listedNames(), juce::StringArray ({ "Neon Keys", "Neon Lead", "Neon Pad" }));

    // Next and previous step through the list shown, wrapping inside it.
    ASSERT_TRUE (browser->loadPresetFromBrowser (shown ("Neon Pad"), false));
    const auto step = [&] (int direction) {
        direction > 0 ? manager->loadNextPreset() : manager->loadPreviousPreset();
        // The load has to settle before the current preset's name is read.
        settle();
        return manager->getCurrentPreset().name;
    };
    EXPECT_EQ (step (1), "Neon Keys") << "Bass One is not in the list shown";
    EXPECT_EQ (step (-1), "Neon Pad");

    // Rating, description and tags edited in the details pane land in the sidecar.
    auto& details = browser->getDetailsPane();
    // The pane is given a freshly fetched record before each of the three edits, so each one
    // starts from the record as it stands after the edit before.
    details.setPreset (shown ("Neon Pad"));
    auto& stars = details.getRating();
    const juce::Point<float> fifthStar ((float) stars.getWidth() - 2.0f, (float) stars.getHeight() / 2.0f);
    stars.mouseDown (test::mouseEvent (stars, fifthStar, test::leftButton, fifthStar));
    settle();
    details.setPreset (shown ("Neon Pad"));
    // Setting the text sends no notification, so it is commitDescription() that stores it.
    details.getDescriptionEditor().setText ("glassy and wide", juce::dontSendNotification);
    details.commitDescription();
    settle();
    details.setPreset (shown ("Neon Pad"));
    const auto tagsBefore = details.getPreset().tags.allTags();
    bool toggled = false;
    const auto tagMenu = details.createTagEditorMenu();

    // Runs the first unticked entry's action directly, submenus included, without opening the
    // menu. Ticked entries are passed over because the check below expects exactly one tag more
    // than before.
    for (juce::PopupMenu::MenuItemIterator it (tagMenu, true); it.next() && ! toggled;)
        if (auto& item = it.getItem(); item.subMenu == nullptr && item.action && ! item.isTicked)
        {
            item.action();
            toggled = true;
        }

    ASSERT_TRUE (toggled);
    settle();
    const auto sidecar = readPresetSidecar (userFolder.getChildFile ("Neon Pad.orvpreset"));
    EXPECT_EQ (sidecar.rating, 5.0);
    EXPECT_EQ (sidecar.description, "glassy and wide");
    EXPECT_EQ (sidecar.tags.allTags().size(), tagsBefore.size() + 1) << "the chosen tag is stored";

    // Once closed, next follows the whole User list again.
    browser->close();
    ticksUntilStill();
    EXPECT_EQ (step (1), "Bass One");
}

//==============================================================================
TEST_F (BrowserFixture, LoadsAreRefusedWithTheirReasons)
{
    writePreset (userFolder.getChildFile ("Pad.orvpreset"));
    makeBrowser();
    browser->show();
    int loaded = 0;
    browser->onPresetLoaded = [&] { ++loaded; };
    test::CapturingLogger log;

    // A copy, so the manager's own record stays valid for the loads further down. The emptied
    // message brings out the fallback text expected in the log.
    auto invalid = shown ("Pad");
    invalid.validationStatus = PresetValidationStatus::Invalid;
    invalid.validationMessage.clear();
    EXPECT_FALSE (browser->loadPresetFromBrowser (invalid, true));

    auto gone = shown ("Pad");
    gone.file = userFolder.getChildFile ("Gone.orvpreset");
    EXPECT_FALSE (browser->loadPresetFromBrowser (gone, true));

    EXPECT_EQ (log.lines, juce::StringArray ({ "Preset browser load rejected by state validation: Unknown state validation failure.",
                                               "Preset browser load rejected: invalid preset." }));
    EXPECT_EQ (loaded, 0);
    EXPECT_EQ (browser->getFadeTarget(), 1.0f) << "the browser stays open";

    // A click then a double click on the same preset load it once and close.
    EXPECT_TRUE (browser->loadPresetFromBrowser (shown ("Pad"), false));
    EXPECT_TRUE (browser->loadPresetFromBrowser (shown ("Pad"), true));
    EXPECT_EQ (loaded, 1);
    EXPECT_EQ (browser->getFadeTarget(), 0.0f);
}

TEST_F (BrowserFixture, ADoubleClickWhileTheRowsAreRefilledLoadsOnceAndCloses)
{
    for (const auto* name : { "Bass", "Keys", "Lead" })
        writePreset (userFolder.getChildFile (juce::String (name) + ".orvpreset"));

    for (const auto* name : { "Factory Arp", "Factory Bell" })
        writePreset (product.getChildFile ("FactoryPresets/" + juce::String (name) + ".orvpreset"));

    const auto newUserPreset = userFolder.getChildFile ("Arp.orvpreset");

    // One way for the rows to change under a double click: a step before the first click, a step
    // between the two, and the preset that must end up loaded.
    struct Case
    {
        const char* what;
        std::function<void()> beforeTheClicks, betweenTheClicks;
        const char* loaded;
    };

    // In the first case "Keys" is row 1 when pressed, but "Arp" then pushes it to row 2 and leaves
    // "Bass" under the second click; the pressed preset still wins. In the second case the first
    // click meets an empty list, so the row under the second click decides.
    const Case cases[] {
        { "a scan merges a preset that sorts first: the pressed row moves down",
          [] {},
          [&] {
              writePreset (newUserPreset);
              manager->getIndex().requestRescan (Source::User, {});
              waitForRows ({ "Arp", "Bass", "Keys", "Lead" });
          },
          "Keys" },
        { "the source switches and its rows arrive after the first click",
          [&] {
              ASSERT_TRUE (browser->getSourceTree().selectSource (Source::Factory, "FactoryCore"));
              EXPECT_TRUE (listedNames().isEmpty()) << "the rows of the source left are gone at once";
          },
          [&] { waitForRows ({ "Factory Arp", "Factory Bell" }); },
          "Factory Bell" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The first case leaves "Arp" on disk, which would break the three-name check below in the
        // next round.
        newUserPreset.deleteFile();
        makeBrowser();
        browser->show();
        ticksUntilStill();
        int loads = 0;
        browser->onPresetLoaded = [&loads] { ++loads; };
        ASSERT_EQ (listedNames(), juce::StringArray ({ "Bass", "Keys", "Lead" }));

        // Every query is answered off the message thread from here, as a large library's are.
        manager->getIndex().setAsyncFilterRecords (1);
        c.beforeTheClicks();
        clickRow (1, 1);
        c.betweenTheClicks();
        clickRow (1, 2);
        test::pumpPendingMessages();

        EXPECT_EQ (loads, 1);
        EXPECT_EQ (manager->getCurrentPreset().name, c.loaded);
        EXPECT_EQ (browser->getFadeTarget(), 0.0f) << "the browser closes";
        // Let go here because the next round's makeBrowser() sets up the manager before it
        // replaces the browser.
        browser.reset();
    }
}

TEST_F (BrowserFixture, TheListAndTheDetailsFollowTheSoundPlaying)
{
    for (const auto* name : { "Bass", "Keys", "Lead" })
        writePreset (userFolder.getChildFile (juce::String (name) + ".orvpreset"));

    makeBrowser();
    auto& details = browser->getDetailsPane();
    auto& list = browser->getPresetList().getListBox();
    ASSERT_TRUE (browser->loadPresetFromBrowser (shown ("Keys"), false));
    test::pumpPendingMessages();
    EXPECT_EQ (details.getPreset().name, "Keys");
    EXPECT_EQ (list.getSelectedRow(), 1);

    // Steps from "Keys" to "Lead" through the manager, not the browser, so the pane has to learn
    // of it from the manager. The browser has not been shown in this test and follows all the
    // same.
    manager->loadNextPreset();
    test::pumpPendingMessages();
    EXPECT_EQ (details.getPreset().name, "Lead") << "a load from the header is followed";

    manager->initialisePreset();
    test::pumpPendingMessages();
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");
    EXPECT_TRUE (details.getPreset().name.isEmpty()) << "the init sound is no listed preset";
    EXPECT_EQ (list.getSelectedRow(), -1);

    // Edits of records leave what the user picked.
    list.selectRow (0);
    browser->getPresetList().onFavouriteToggled (shown ("Keys"));
    settle();
    test::pumpPendingMessages();
    EXPECT_EQ (details.getPreset().name, "Bass");
}

TEST_F (BrowserFixture, SourcesListTheirOwnPresets)
{
    writePreset (userFolder.getChildFile ("Neon Pad.orvpreset"));
    writePreset (userFolder.getChildFile ("Bass One.orvpreset"));
    writePreset (packFile ("Pack A", "Neon A"));
    writePreset (packFile ("Pack B", "Neon B"));
    writePreset (packFile ("a", "Neon Small"));
    makeBrowser();

    EXPECT_EQ (listedNames(), juce::StringArray ({ "Bass One", "Neon Pad" })) << "the browser starts on User";
    EXPECT_FALSE (manager->browseQueryActive) << "nothing is handed over before the user browses";

    auto& tree = browser->getSourceTree();
    // The source comes before the search text, since choosing a source empties the search field.
    ASSERT_TRUE (tree.selectSource (Source::Pack, "Pack A"));
    browser->getTopBar().searchField.setText ("neon", true);
    test::pumpPendingMessages();
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Neon A" })) << "other packs match too";
    EXPECT_TRUE (manager->browseQueryActive);
    EXPECT_EQ (manager->browseQuery.searchText, "neon");
    EXPECT_EQ (manager->browsePackId, "Pack A");

    // Favourites span every source; the heart reaches the sidecar.
    browser->getPresetList().onFavouriteToggled (shown ("Neon B"));
    browser->getPresetList().onFavouriteToggled (shown ("Bass One"));
    settle();
    EXPECT_TRUE (readPresetSidecar (packFile ("Pack B", "Neon B")).favorite);
    // The two favourites come from different sources, User and Pack B, so the list cannot be
    // limited to either one.
    ASSERT_TRUE (tree.selectSource (Source::Favorites, {}));
    EXPECT_EQ (browser->getTopBar().searchField.getText(), "") << "a new source starts without a search";
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Bass One", "Neon B" }));

    ASSERT_TRUE (tree.selectSource (Source::Recents, {}));
    // All five presets written above, packs included, although this test has loaded none of them.
    EXPECT_EQ (listedNames().size(), 5);

    // MORE LIKE THIS replaces the list; the next keystroke brings the query back.
    ASSERT_TRUE (tree.selectSource (Source::User, "User"));
    test::pumpPendingMessages(); // the favourites' change broadcasts refresh the list first
    browser->getDetailsPane().setPreset (shown ("Neon Pad"));
    browser->getDetailsPane().getButtons().moreLikeThis.triggerClick();
    test::pumpPendingMessages();
    EXPECT_FALSE (listedNames().contains ("Neon Pad"));
    EXPECT_LE (listedNames().size(), 200);
    // One letter is enough: "n" is found in both "Bass One" and "Neon Pad", and the User source
    // keeps the packs' presets out.
    browser->getTopBar().searchField.setText ("n", true);
    test::pumpPendingMessages();
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Bass One", "Neon Pad" }));

    // Nothing is installed: the Installed view is empty.
    ASSERT_TRUE (tree.selectSource (Source::Installed, {}));
    EXPECT_TRUE (listedNames().isEmpty());

    // Closing stops next and previous from following the list.
    browser->show();
    browser->close();
    EXPECT_FALSE (manager->browseQueryActive);
}

TEST_F (BrowserFixture, SlotsSurpriseAndOverwrite)
{
    writePreset (userFolder.getChildFile ("Pad.orvpreset"), 440.0f);
    writePreset (userFolder.getChildFile ("Lead.orvpreset"), 880.0f);
    makeBrowser();
    auto& details = browser->getDetailsPane();
    // triggerClick() delivers the click through a posted message, so nothing has happened until
    // the messages are pumped.
    const auto click = [] (juce::Button& button) {
        button.triggerClick();
        test::pumpPendingMessages();
    };

    details.setPreset (shown ("Pad"));
    click (details.getButtons().slotB);
    EXPECT_EQ (manager->getCompareSlot (ABSlot::B).presetName, "Pad");
    EXPECT_TRUE (manager->getCompareSlot (ABSlot::B).state.isValid());

    // SURPRISE ME never picks the preset already loaded.
    ASSERT_TRUE (browser->loadPresetFromBrowser (shown ("Lead"), false));
    for (int i = 0; i < 5; ++i)
    {
        click (details.getButtons().surpriseMe);
        const auto now = manager->getCurrentPreset().name;
        EXPECT_TRUE (now == "Pad" || now == "Lead");
    }
    // Loaded again to fix the starting point: with two presets and "Lead" excluded, "Pad" is the
    // only possible pick.
    ASSERT_TRUE (browser->loadPresetFromBrowser (shown ("Lead"), false));
    click (details.getButtons().surpriseMe);
    EXPECT_EQ (manager->getCurrentPreset().name, "Pad");

    // SAVE asks first; Cancel leaves the file alone.
    const auto file = userFolder.getChildFile ("Lead.orvpreset");
    const auto before = file.loadFileAsString();
    // Moves the sound away from the 880 stored in "Lead", so that overwriting must change the
    // file's text.
    setCutoff (2000.0f);
    details.setPreset (shown ("Lead"));
    click (details.getButtons().save);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].request.title, "Overwrite Preset");
    EXPECT_EQ (dialogs[0].request.message, "Are you sure you want to overwrite 'Lead' with the current synth settings?");
    ASSERT_EQ (dialogs[0].request.buttons.size(), 2u);
    EXPECT_EQ (dialogs[0].request.buttons[0].text, "Cancel");
    EXPECT_EQ (dialogs[0].request.buttons[0].key, juce::KeyPress (juce::KeyPress::escapeKey)) << "Escape cancels";
    EXPECT_EQ (dialogs[0].request.buttons[1].text, "Overwrite");
    dialogs[0].answer (0, {});
    EXPECT_EQ (file.loadFileAsString(), before);

    click (details.getButtons().save);
    dialogs[1].answer (1, {});
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_EQ (dialogs.size(), 2u) << "a success says nothing";

    // A target deleted meanwhile: the failure is shown.
    click (details.getButtons().save);
    // The file goes after the question is asked and before it is answered, so its absence has to
    // be noticed when the answer arrives. The failure is then reported as a dialog of its own, the
    // fourth.
    ASSERT_TRUE (file.deleteFile());
    dialogs[2].answer (1, {});
    ASSERT_EQ (dialogs.size(), 4u);
    EXPECT_EQ (dialogs[3].request.title, "Overwrite Failed");
    EXPECT_EQ (dialogs[3].request.message, "Target preset file does not exist.");

    // An answer after the browser is gone does nothing.
    details.setPreset (shown ("Pad"));
    click (details.getButtons().save);
    // The callback is copied out and answered with Overwrite once the browser is destroyed. No
    // check follows: the call just has to return without touching the browser.
    auto late = dialogs.back().answer;
    browser.reset();
    late (1, {});
}

} // namespace
