/*
 * Builds the header's main menu and walks it as data, so no popup is ever opened. The fixture
 * supplies a preset library and load and init callbacks that record their calls; each test sets
 * header callbacks, calls buildMainMenu, then compares the menu's text form or chooses an item by
 * its path. Ticks and the presence of optional items are settled when the menu is built, so tests
 * rebuild it after changing a state, while several actions look up their callback when chosen. One
 * test paints menu rows directly to compare their colours.
 */
#include "UI/Editor/HeaderPanel.h"
#include "Platform/SafeLinkOpener.h"
#include "MenuWalk.h"

#include <gtest/gtest.h>

using orvane::test::chooseMenuItem;
using orvane::test::describeMenu;
using orvane::test::findMenuItem;
using orvane::test::findSubMenu;

namespace
{
// An empty category adds no type tag at all, which is how a preset comes to be listed under
// Uncategorized.
orvane::PresetInfo makePreset (const juce::String& name, orvane::PresetSourceType source, const juce::String& category = {})
{
    orvane::PresetInfo p;
    p.name = name;
    p.source = source;

    if (category.isNotEmpty())
        p.tags.type.add (category);

    return p;
}

/** A header over a fake library: presets listed, loads and inits recorded. */
struct HeaderMenuFixture : ::testing::Test
{
    // Stands for the processor's current preset. The callbacks below change it, and the header has
    // to ask for it again to show the new name.
    juce::String currentName { "Init" };
    std::vector<orvane::PresetInfo> library;
    juce::StringArray loaded;
    bool loadsWork = true;
    int inits = 0;
    // Declared last, so the header goes before the fields its callbacks use.
    std::unique_ptr<HeaderPanel> header;

    HeaderMenuFixture()
    {
        HeaderPanel::PresetActions actions;
        actions.getCurrentPresetName = [this] { return currentName; };
        actions.initialisePreset = [this]
        {
            ++inits;
            currentName = "Init";
        };
        actions.getLibraryPresets = [this] { return library; };
        actions.loadLibraryPreset = [this] (const orvane::PresetInfo& record)
        {
            loaded.add (record.name);

            // A refused load is still recorded but keeps the old name, so a test can tell an
            // attempted load from a successful one.
            if (loadsWork)
                currentName = record.name;

            return loadsWork;
        };
        header = std::make_unique<HeaderPanel> (actions);
        // Dialogs are swallowed and links refused by default, so a test that does not replace
        // these opens nothing on the machine running it.
        header->setDialogLauncher ([] (const HeaderPanel::DialogRequest&, HeaderPanel::DialogCallback) {});
        header->setLinkOpener ([] (const juce::String&) { return false; });
    }
};
} // namespace

TEST_F (HeaderMenuFixture, ItemsWithoutCallbacksAreLeftOut)
{
    // In the text form, brackets mark section headings, > a submenu, --- a separator and * a tick.
    // With no tour callback set, the Getting Started heading and its separator go too, so no empty
    // section is left.
    EXPECT_EQ (describeMenu (header->buildMainMenu()),
               juce::StringArray ({ "[Actions]", "Save Changes", "Initialize Preset", "Appearance & Interface >", "---",
                                    "[Library]", "Factory >", "User >", "---", "Open Full Browser...", "---",
                                    "[Help & Community]", "Join the Community (Discord)..." }));

    juce::StringArray called;
    // Makes a callback that notes its own name. The list is captured by reference and must outlive
    // the menu choices; the name is a copied pointer to a string literal.
    const auto record = [&called] (const char* name) { return [&called, name] { called.add (name); }; };
    header->onOpenGenome = record ("genome");
    header->onOpenGenesis = record ("genesis");
    header->onOpenEnvelopePage = record ("envelopes");
    header->onOpenCommunityPresets = record ("community");
    header->onReplaySynthTour = record ("synth tour");
    header->onResetForgeTour = record ("reset forge");
    header->onOpenForgeManual = record ("forge manual");
    header->onCheckForUpdates = record ("updates");

    // Built again because the first menu was made before the callbacks existed and could not
    // include their items.
    const auto menu = header->buildMainMenu();
    EXPECT_EQ (describeMenu (menu),
               juce::StringArray ({ "[Actions]", "Open Genome", "Open Genesis", "Open Envelope Page", "---", "Save Changes", "Initialize Preset",
                                    "Appearance & Interface >", "---", "[Library]", "Factory >", "User >", "---",
                                    "Open Full Browser...", "Open Community Presets...", "---", "[Getting Started]",
                                    "Replay Synth Tour", "Reset Forge Tour", "---", "[Help & Community]",
                                    "Open Forge Manual", "Check for Updates... (current v2.3.0)",
                                    "Join the Community (Discord)..." }));

    for (const auto* path : { "Open Genome", "Open Genesis", "Open Envelope Page", "Open Community Presets...", "Replay Synth Tour",
                              "Reset Forge Tour", "Open Forge Manual", "Check for Updates... (current v2.3.0)" })
        EXPECT_TRUE (chooseMenuItem (menu, path)) << path;

    // The names come back in the order chosen, so an item wired to its neighbour's callback would
    // show up here.
    EXPECT_EQ (called, juce::StringArray ({ "genome", "genesis", "envelopes", "community", "synth tour", "reset forge", "forge manual", "updates" }));

    // Open Full Browser is always listed and does nothing without a browser.
    header->onOpenPresetBrowser = nullptr;
    EXPECT_TRUE (chooseMenuItem (menu, "Open Full Browser..."));
}

TEST_F (HeaderMenuFixture, InterfaceScaleTicksTheScaleTheWindowHasAndReportsChoices)
{
    // The line count tells whether an extra entry was added. 1.249 is close enough to be shown as
    // 125% and leaves 9 lines; 1.3 matches no step, so it gets an entry of its own and makes 10.
    struct Case
    {
        float scale;
        const char* ticked;
        int lines;
    };

    // A scale between the steps (reduced to fit the screen) is named and ticked above them.
    for (const auto& c : { Case { 1.249f, "125%", 9 }, Case { 1.3f, "130% (fits the screen)", 10 }, Case { 0.75f, "75%", 9 },
                           Case { 2.0f, "200%", 9 }, Case { 0.5f, "50%", 9 } })
    {
        header->getInterfaceScale = [s = c.scale] { return s; };
        const auto menu = findSubMenu (header->buildMainMenu(), "Appearance & Interface/Interface Scale");
        const auto lines = describeMenu (menu);
        SCOPED_TRACE (c.scale);
        EXPECT_EQ (lines.size(), c.lines);
        EXPECT_TRUE (lines.contains (juce::String (c.ticked) + " *"));
        // First and last asterisk at the same position means a single tick. With no tick both
        // searches would give -1 and also match, which is why the check above for the ticked line
        // is needed.
        EXPECT_EQ (lines.joinIntoString (",").indexOf ("*"), lines.joinIntoString (",").lastIndexOf ("*")) << "one tick";

        if (c.lines == 10)
        {
            EXPECT_FALSE (findMenuItem (menu, c.ticked)->isEnabled) << "the fitted scale is shown, not offered";
        }
    }

    float chosen = 0.0f;
    juce::Array<bool> monitor;
    bool monitorOn = true;
    header->onInterfaceScaleChosen = [&chosen] (float s) { chosen = s; };
    header->isScaleToMonitorEnabled = [&monitorOn] { return monitorOn; };
    header->onScaleToMonitorChanged = [&monitor] (bool on) { monitor.add (on); };

    auto menu = header->buildMainMenu();
    // The tick shows the state the query returns, and choosing the item reports the opposite state
    // rather than a bare click.
    EXPECT_EQ (findMenuItem (menu, "Appearance & Interface/Interface Scale/Scale to Monitor Size")->isTicked, true);
    EXPECT_TRUE (chooseMenuItem (menu, "Appearance & Interface/Interface Scale/150%"));
    EXPECT_FLOAT_EQ (chosen, 1.5f);
    EXPECT_TRUE (chooseMenuItem (menu, "Appearance & Interface/Interface Scale/Scale to Monitor Size"));
    // With the query now false a fresh menu must report true, which gives the pair false, true
    // below.
    monitorOn = false;
    EXPECT_TRUE (chooseMenuItem (header->buildMainMenu(), "Appearance & Interface/Interface Scale/Scale to Monitor Size"));
    EXPECT_EQ (monitor, juce::Array<bool> ({ false, true }));
}

// The current choice stands out from its neighbours in every skin: its text in the menu's
// accent and a check mark at the row's right end, where an unticked row has none.
TEST_F (HeaderMenuFixture, ATickedItemReadsInTheAccentWithACheckMarkInEverySkin)
{
    for (const auto& skin : getThemeMenuSkins())
    {
        SCOPED_TRACE (skin.id);
        // The skin goes on first, because the colours read next belong to the skin in force.
        header->applySkin (skin);
        auto& lf = header->getMenuLookAndFeel();
        const auto accent = lf.findColour (juce::PopupMenu::headerTextColourId);
        const auto background = lf.findColour (juce::PopupMenu::backgroundColourId);

        // Paints one enabled, unhighlighted row in which nothing but the tick differs. The ground
        // is filled first so that each pixel is opaque and can be compared with the background
        // colour. Returning the image is cheap, as juce::Image shares its pixel data.
        const auto paintRow = [&] (bool ticked) {
            juce::Image image (juce::Image::ARGB, 160, 24, true);
            juce::Graphics g (image);
            g.fillAll (background);
            lf.drawPopupMenuItem (g, { 0, 0, 160, 24 }, false, true, false, ticked, false, "100%", {}, nullptr, nullptr);
            return image;
        };

        // Counts pixels whose red, green and blue differences from the accent add up to less than
        // 40. For an accent of 255, 140, 0 a pixel of 240, 150, 10 differs by 15 + 10 + 10 = 35
        // and counts. The tolerance admits slightly blended pixels, but not the faint edges of a
        // stroke.
        const auto countNear = [&] (const juce::Image& image, juce::Rectangle<int> area) {
            auto count = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (const auto c = image.getPixelAt (x, y); std::abs (c.getRed() - accent.getRed()) + std::abs (c.getGreen() - accent.getGreen())
                                                                   + std::abs (c.getBlue() - accent.getBlue()) < 40)
                        ++count;

            return count;
        };

        // The text's anti-aliased pixels lie between the ground and the text colour: summed
        // as offsets from the ground they point the way of that colour.
        const auto inkDirection = [&] (const juce::Image& image, juce::Colour towards) {
            // The aim is the full step from the ground to the colour asked about, and the sum
            // gathers the steps the pixels really took.
            double sum[3] {}, aim[3] { (double) towards.getRed() - background.getRed(), (double) towards.getGreen() - background.getGreen(),
                                       (double) towards.getBlue() - background.getBlue() };

            // Covers the start of the text and stays well left of the check mark, whose accent
            // pixels would spoil the measurement.
            for (int y = 4; y < 20; ++y)
                for (int x = 10; x < 60; ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    sum[0] += c.getRed() - background.getRed();
                    sum[1] += c.getGreen() - background.getGreen();
                    sum[2] += c.getBlue() - background.getBlue();
                }

            // This is the cosine of the angle between the two vectors, so the amount of ink
            // cancels out. On a black ground, a half-covered pixel of 128, 70, 0 points almost
            // exactly towards 255, 140, 0 and gives nearly 1. The tiny added term avoids dividing
            // by zero when no ink was drawn; the result is then 0 for both colours and the
            // comparisons fail.
            const auto dot = sum[0] * aim[0] + sum[1] * aim[1] + sum[2] * aim[2];
            return dot / std::sqrt ((sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) * (aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]) + 1.0e-9);
        };

        const auto ticked = paintRow (true), plain = paintRow (false);
        // The last columns of the 160-pixel row, far enough from the short text that accent pixels
        // found here belong to the check mark.
        const juce::Rectangle<int> end (140, 4, 18, 16);
        const auto textColour = lf.findColour (juce::PopupMenu::textColourId);
        // Compares two directions instead of testing a fixed limit, so it holds for skins with
        // very different colours.
        EXPECT_GT (inkDirection (ticked, accent), inkDirection (ticked, textColour)) << "the ticked text is in the accent";
        EXPECT_GT (inkDirection (plain, textColour), inkDirection (plain, accent));
        EXPECT_GT (countNear (ticked, end), 4) << "the check mark";
        EXPECT_EQ (countNear (plain, end), 0);
    }
}

TEST_F (HeaderMenuFixture, ThemesCameraAndReactorItemsTickTheCurrentChoice)
{
    const auto skins = getThemeMenuSkins();
    ASSERT_GE (skins.size(), 2u);
    // The second skin is made current, so a tick that simply stayed on the first entry would be
    // caught.
    header->applySkin (skins[1]);

    juce::StringArray expected;

    for (const auto& skin : skins)
        expected.add (skin.displayName + (skin.id == skins[1].id ? " *" : ""));

    auto menu = header->buildMainMenu();
    EXPECT_EQ (describeMenu (findSubMenu (menu, "Appearance & Interface/Theme")), expected);
    EXPECT_EQ (describeMenu (findSubMenu (menu, "Appearance & Interface")),
               juce::StringArray ({ "Theme >", "Interface Scale >", "Genome >", "Master Reactor >" }));

    juce::String selected;
    header->onSelectSkin = [&selected] (const juce::String& id) { selected = id; };
    // The callback was set after this menu was built, yet the choice must reach it: the item looks
    // it up when chosen. It reports the skin's id, not the display name shown in the menu.
    EXPECT_TRUE (chooseMenuItem (menu, "Appearance & Interface/Theme/" + skins[0].displayName));
    EXPECT_EQ (selected, skins[0].id);

    // Without a camera query the camera reads Free; choices report true for Free.
    EXPECT_EQ (describeMenu (findSubMenu (menu, "Appearance & Interface/Genome/Startup Camera")),
               juce::StringArray ({ "Free *", "Overview" }));
    juce::Array<bool> camera;
    header->isStartupCameraFree = [] { return false; };
    header->onStartupCameraChanged = [&camera] (bool free) { camera.add (free); };
    // A new menu is needed for the tick to move, since the old one keeps the ticks it was built
    // with.
    menu = header->buildMainMenu();
    EXPECT_EQ (describeMenu (findSubMenu (menu, "Appearance & Interface/Genome/Startup Camera")),
               juce::StringArray ({ "Free", "Overview *" }));
    EXPECT_TRUE (chooseMenuItem (menu, "Appearance & Interface/Genome/Startup Camera/Free"));
    EXPECT_EQ (camera, juce::Array<bool> ({ true }));

    int toggles = 0;
    header->isFloatingHudEnabled = [] { return true; };
    header->onToggleFloatingHud = [&toggles] { ++toggles; };
    menu = header->buildMainMenu();
    EXPECT_EQ (describeMenu (findSubMenu (menu, "Appearance & Interface/Master Reactor")),
               juce::StringArray ({ "Micro-Etched Skin", "Floating HUD *" }));
    // Two choices, one toggle. The floating HUD reads as on, so choosing the other entry has to
    // switch it, while choosing the HUD again has nothing to change.
    EXPECT_TRUE (chooseMenuItem (menu, "Appearance & Interface/Master Reactor/Micro-Etched Skin"));
    EXPECT_TRUE (chooseMenuItem (menu, "Appearance & Interface/Master Reactor/Floating HUD"));
    EXPECT_EQ (toggles, 1);
}

TEST_F (HeaderMenuFixture, LibraryGroupsFactoryAndUserPresetsByCategory)
{
    using Source = orvane::PresetSourceType;

    // Added from 39 down to 00, so the ascending order expected below must come from the menu. The
    // two-digit padding makes text order agree with number order.
    for (int i = 40; --i >= 0;)
        library.push_back (makePreset ("Bass " + juce::String (i).paddedLeft ('0', 2), Source::Factory, "Bass"));

    // These two categories differ in case alone and must stay separate submenus, each with its own
    // preset.
    library.push_back (makePreset ("Soft Pad", Source::User, "ambient"));
    library.push_back (makePreset ("Hard Pad", Source::User, "Ambient"));
    library.push_back (makePreset ("No Tag", Source::User));
    // Shares the Ambient category but comes from a pack, so it would turn up beside Hard Pad if
    // the menu ignored the source.
    library.push_back (makePreset ("From A Pack", Source::Pack, "Ambient"));
    library.push_back (makePreset ("Online", Source::OnlineCatalog));

    const auto menu = header->buildMainMenu();
    const auto bass = describeMenu (findSubMenu (menu, "Factory/Bass"));
    // Of 40 presets the first 31, 00 to 30, are listed; a separator and the browser entry make 33
    // lines.
    ASSERT_EQ (bass.size(), 33);
    EXPECT_EQ (bass[0], "Bass 00");
    EXPECT_EQ (bass[30], "Bass 30");
    EXPECT_EQ (bass[31], "---");
    EXPECT_EQ (bass[32], "... (More in Browser)");

    // Capitals sort before small letters, which puts Uncategorized between the two spellings of
    // ambient.
    EXPECT_EQ (describeMenu (findSubMenu (menu, "User")), juce::StringArray ({ "Ambient >", "Uncategorized >", "ambient >" }));
    EXPECT_EQ (describeMenu (findSubMenu (menu, "User/Ambient")), juce::StringArray ({ "Hard Pad" }));

    int browserOpens = 0;
    header->onOpenPresetBrowser = [&browserOpens] { ++browserOpens; };
    EXPECT_TRUE (chooseMenuItem (menu, "Factory/Bass/... (More in Browser)"));
    EXPECT_EQ (browserOpens, 1);

    // A successful load changes the current name, and the button must show it without a separate
    // refresh.
    EXPECT_TRUE (chooseMenuItem (menu, "User/ambient/Soft Pad"));
    EXPECT_EQ (header->presetNameButton.getButtonText(), "Soft Pad");

    // The load is still attempted, as the recorded list shows, but the callback returns false and
    // leaves the current name alone.
    loadsWork = false;
    EXPECT_TRUE (chooseMenuItem (menu, "Factory/Bass/Bass 07"));
    EXPECT_EQ (loaded, juce::StringArray ({ "Soft Pad", "Bass 07" }));
    EXPECT_EQ (header->presetNameButton.getButtonText(), "Soft Pad") << "a failed load leaves the name";

    // Empty lists still give their submenus.
    library.clear();
    // An empty library gives a submenu with no lines, while the User entry can still be found in
    // the main menu.
    EXPECT_EQ (describeMenu (findSubMenu (header->buildMainMenu(), "Factory")).size(), 0);
    EXPECT_NE (findMenuItem (header->buildMainMenu(), "User"), nullptr);
}

TEST_F (HeaderMenuFixture, ActionsInitialiseSaveAndOpenTheCommunityLinkSafely)
{
    std::optional<HeaderPanel::DialogRequest> dialog;
    // Keeps the request and ignores its callback, so the test sees what the dialog would ask
    // without answering it.
    header->setDialogLauncher ([&dialog] (const HeaderPanel::DialogRequest& r, HeaderPanel::DialogCallback) { dialog = r; });
    juce::StringArray links;
    header->setLinkOpener ([&links] (const juce::String& url) { links.add (url); return true; });

    currentName = "Glass";
    // The name was changed behind the header's back, so the button is brought up to date first;
    // its later change to Init then comes from the menu action.
    header->refreshPresetName();
    auto menu = header->buildMainMenu();

    EXPECT_TRUE (chooseMenuItem (menu, "Initialize Preset"));
    EXPECT_EQ (inits, 1);
    EXPECT_EQ (header->presetNameButton.getButtonText(), "Init");

    EXPECT_TRUE (chooseMenuItem (menu, "Save Changes"));
    // Save Changes asks for a dialog through the launcher; stop here if none was requested,
    // because the title is read next.
    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->title, "Save Preset");

    EXPECT_TRUE (chooseMenuItem (menu, "Join the Community (Discord)..."));
    ASSERT_EQ (links.size(), 1);
    // The address must pass the same platform check that decides which external links are allowed.
    EXPECT_TRUE (orvane::platform::isAllowedExternalLink (links[0])) << links[0];

    // Items chosen after the header went do nothing.
    const auto initialise = findMenuItem (menu, "Initialize Preset")->action;
    const auto join = findMenuItem (menu, "Join the Community (Discord)...")->action;
    menu = {};
    header.reset();
    // Each action has to notice that its header no longer exists instead of using it. The counts
    // stay at 1, the value each had from its earlier choice.
    initialise();
    join();
    EXPECT_EQ (inits, 1);
    EXPECT_EQ (links.size(), 1);
}
