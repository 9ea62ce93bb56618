/*
 * Checks the details pane as a form: which buttons a record gets, what they report, where the
 * parts are laid out, how edits leave the pane and what is painted. Most tests use a fixture that
 * owns one pane and gathers the records it reports through onMetadataEdited, in the order they
 * come. A library record needs an existing file to be shown, while a store record has none and is
 * looked up in a small catalogue. One test connects the pane to a real preset manager and follows
 * the edits to the sidecar on disk. The last test covers the cleaning of display text on its own.
 */
#include "UI/Browser/PresetDetailsPane.h"

#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"
#include "UI/Foundation/MouseEvents.h"
#include "Presets/PresetManagerTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using Source = PresetSourceType;

/** A press on the rating at x, as a click sets whole stars. */
void pressStar (StarRating& rating, float x)
{
    // The y of 9 is the middle of the 18 px high rating. In the checks below x = 60 sets 3 stars
    // and x = 100 sets 5.
    const juce::Point<float> at { x, 9.0f };
    rating.mouseDown (test::mouseEvent (rating, at, test::leftButton, at));
}

/** A pane of 286 x 600 and a folder in a sandbox for the files its records name. */
struct DetailsFixture : ::testing::Test
{
    test::PresetSandbox box;
    PresetDetailsPane pane;
    // Holds each record as reported, so a test can check both the changed field and that the
    // others came along unchanged.
    std::vector<PresetInfo> edits;

    DetailsFixture()
    {
        applySchemeToBrowserPalette (getDefaultBrowserScheme());
        // The pane is a member and was built before this constructor body set the palette, so it
        // has to take the colours again.
        pane.applyPalette();
        pane.setSize (286, 600);
        pane.onMetadataEdited = [this] (PresetInfo p) { edits.push_back (std::move (p)); };
    }

    // With withFile false the record names a file that does not exist, which the pane must treat
    // as having nothing to show.
    PresetInfo record (const juce::String& name, Source source, bool withFile = true)
    {
        PresetInfo p;
        p.name = name;
        p.source = source;
        p.author = "Orvane Sound";
        p.packId = source == Source::Factory ? "FactoryCore" : "User";
        p.file = box.folder ("presets").getChildFile (name + ".orvpreset");

        if (withFile)
        {
            EXPECT_TRUE (p.file.replaceWithText ("<PARAMS_V2/>"));
        }

        return p;
    }

    // Has no file on purpose: store records are shown without one, where a library record would
    // not be.
    static PresetInfo storeRecord (const juce::String& productId)
    {
        PresetInfo p;
        p.name = "Neon Drift";
        p.source = Source::StoreCatalog;
        p.productId = productId;
        p.packId = "Expansions";
        p.author = "Orvane Sound";
        return p;
    }

    std::vector<juce::String> visibleButtons()
    {
        // Names come back in the order of this table and not by position on screen, so expected
        // lists must keep it, for example LOAD before VIEW PRODUCT. isVisible() is the button's
        // own flag, so the pane need not be on a desktop.
        auto& b = pane.getButtons();
        const std::pair<juce::Button*, const char*> all[] {
            { &b.load, "LOAD" },          { &b.save, "SAVE" },
            { &b.slotA, "SLOT A" },       { &b.slotB, "SLOT B" },
            { &b.moreLikeThis, "MORE" },  { &b.surpriseMe, "SURPRISE" },
            { &b.editTags, "EDIT TAGS" }, { &b.exportPreset, "EXPORT" },
            { &b.share, "SHARE" },        { &b.viewProduct, "VIEW PRODUCT" },
            { &b.liveDna, "LIVE DNA" },   { &b.playVideo, "PLAY VIDEO" },
            { &b.cover, "COVER" },
        };
        std::vector<juce::String> names;

        for (const auto& [button, name] : all)
            if (button->isVisible())
                names.push_back (name);

        return names;
    }
};

store::StoreProductCatalog makeCatalogue()
{
    store::ProductMetadata pack;
    pack.id = "orvane.neon-drift";
    pack.type = store::ProductKind::PresetPack;
    pack.catalogPackId = "NeonDrift";
    // Copied from the pack, so the two differ just in their id and the empty catalogPackId.
    store::ProductMetadata noPackId = pack;
    noPackId.id = "orvane.no-pack-id";
    noPackId.catalogPackId.clear();
    store::ProductMetadata skin;
    skin.id = "orvane.skin";
    skin.type = store::ProductKind::Skin;

    store::StoreProductCatalog catalogue;

    // The skin goes into a PresetPackProduct too, so it is the type in its metadata that has to
    // set it apart.
    for (const auto& m : { pack, noPackId, skin })
        catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (m, "pack", 10, juce::StringArray()));

    return catalogue;
}

//==============================================================================
TEST_F (DetailsFixture, ButtonsFollowTheSource)
{
    const auto catalogue = makeCatalogue();
    pane.setStoreCatalogue (&catalogue);
    const std::vector<juce::String> library { "LOAD", "SAVE", "SLOT A", "SLOT B", "MORE", "SURPRISE", "EDIT TAGS" };
    // User presets get EXPORT and SHARE on top of the library buttons.
    auto withShare = library;
    withShare.insert (withShare.end(), { "EXPORT", "SHARE" });

    struct Case
    {
        const char* caption;
        PresetInfo preset;
        std::vector<juce::String> visible;
        bool saveEnabled;
        juce::String loadText;
    };
    // An owned pack can be opened because its product has a catalogPackId; without one, or for a
    // skin or an unknown id, VIEW PRODUCT is left alone. saveEnabled counts just for the rows that
    // show SAVE, as the check is skipped for the others.
    const Case cases[] {
        { "factory", record ("Init Bass", Source::Factory), library, false, "LOAD" },
        { "user", record ("My Pad", Source::User), withShare, true, "LOAD" },
        { "pack", record ("Pack Lead", Source::Pack), library, true, "LOAD" },
        { "favourites", record ("Fav", Source::Favorites), library, true, "LOAD" },
        { "installed", record ("Shared", Source::Installed), { "LOAD" }, true, "LOAD" },
        { "owned store pack", storeRecord ("orvane.neon-drift"), { "LOAD", "VIEW PRODUCT" }, true, "OPEN PACK" },
        { "store pack without pack id", storeRecord ("orvane.no-pack-id"), { "VIEW PRODUCT" }, true, "LOAD" },
        { "store skin", storeRecord ("orvane.skin"), { "VIEW PRODUCT" }, true, "LOAD" },
        { "store product not in the catalogue", storeRecord ("orvane.unknown"), { "VIEW PRODUCT" }, true, "LOAD" },
        { "deleted user file", record ("Gone", Source::User, false), {}, true, "LOAD" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        pane.setPreset (c.preset);
        EXPECT_EQ (visibleButtons(), c.visible);
        EXPECT_EQ (pane.getButtons().load.getButtonText(), c.loadText);

        if (pane.getButtons().save.isVisible())
        {
            EXPECT_EQ (pane.getButtons().save.isEnabled(), c.saveEnabled);
            // JUCE keeps a component's alpha in 8 bits, so 0.3 comes back as about 76/255 or
            // 77/255, that is 0.298 or 0.302. The tolerance covers that step.
            EXPECT_NEAR (pane.getButtons().save.getAlpha(), c.saveEnabled ? 1.0f : 0.3f, 0.005f);
        }
    }

    // The loop ended on a record whose file is gone, so the owned pack is set again for the checks
    // that follow.
    pane.setPreset (storeRecord ("orvane.neon-drift"));
    EXPECT_EQ (pane.getButtons().load.getTooltip(), "Open this owned preset pack");
    EXPECT_FALSE (pane.getRating().isVisible());
    EXPECT_TRUE (pane.getDescriptionEditor().isReadOnly());

    pane.clear();
    EXPECT_TRUE (visibleButtons().empty());
    EXPECT_FALSE (pane.hasContent());
}

TEST_F (DetailsFixture, ButtonsReportTheShownRecordAndNothingWithoutContent)
{
    juce::StringArray calls;
    // Builds a callback that adds an entry such as "load:Pad", so one list shows which button
    // fired, in what order and for which record.
    const auto note = [&] (const char* what) { return [&calls, what] (const PresetInfo& p) { calls.add (juce::String (what) + ":" + p.name); }; };
    pane.onLoadPreset = note ("load");
    pane.onOverwritePreset = note ("save");
    pane.onMoreLikeThis = note ("more");
    pane.onExportPreset = note ("export");
    pane.onSharePreset = note ("share");
    pane.onSendToSlot = [&] (const PresetInfo& p, ABSlot slot) { calls.add ((slot == ABSlot::A ? "A:" : "B:") + p.name); };
    pane.onSurpriseMe = [&] { calls.add ("surprise"); };

    auto& b = pane.getButtons();
    const auto clickAll = [&] {
        // EDIT TAGS is left out, as no callback here stands for it.
        for (auto* button : { &b.load, &b.save, &b.slotA, &b.slotB, &b.moreLikeThis, &b.surpriseMe, &b.exportPreset, &b.share })
            button->triggerClick();

        // The clicks are posted messages; the pump delivers them in the order they were triggered,
        // which the expected list relies on.
        test::pumpPendingMessages();
    };

    pane.setPreset (record ("Pad", Source::User));
    clickAll();
    EXPECT_EQ (calls, juce::StringArray ({ "load:Pad", "save:Pad", "A:Pad", "B:Pad", "more:Pad", "surprise", "export:Pad", "share:Pad" }));

    calls.clear();
    const auto gone = record ("Gone", Source::User);
    pane.setPreset (gone);
    // Deleted after setPreset(), so the buttons are still on screen and the file has to be checked
    // again at the click.
    ASSERT_TRUE (gone.file.deleteFile());
    clickAll();
    EXPECT_TRUE (calls.isEmpty()) << "the file went away after it was shown";

    // Unset callbacks are skipped.
    PresetDetailsPane bare;
    bare.setPreset (record ("Pad", Source::User));
    for (auto* button : { &bare.getButtons().load, &bare.getButtons().surpriseMe, &bare.getButtons().slotA })
        button->triggerClick();
    // There is nothing to compare: the test passes if the clicks run through with no callback set.
    test::pumpPendingMessages();
}

//==============================================================================
TEST_F (DetailsFixture, LayoutAtWidth286)
{
    pane.setPreset (record ("Pad", Source::User));
    auto& b = pane.getButtons();
    // The content is 286 - 2 x 16 = 254 px wide. Three gaps of 6 and three buttons of 52 leave 254
    // - 18 - 156 = 80 for LOAD. The rows stack up from the bottom edge at 600 - 16 = 584: 26 px
    // for EXPORT, 28 for MORE LIKE THIS and 32 for LOAD, with gaps of 6, which gives y = 558, 524
    // and 486.
    EXPECT_EQ (b.load.getBounds(), juce::Rectangle<int> (16, 486, 80, 32));
    EXPECT_EQ (b.save.getBounds(), juce::Rectangle<int> (102, 486, 52, 32));
    EXPECT_EQ (b.slotA.getBounds(), juce::Rectangle<int> (160, 486, 52, 32));
    EXPECT_EQ (b.slotB.getBounds(), juce::Rectangle<int> (218, 486, 52, 32));
    // Two equal columns: (254 - 6) / 2 = 124.
    EXPECT_EQ (b.moreLikeThis.getBounds(), juce::Rectangle<int> (16, 524, 124, 28));
    EXPECT_EQ (b.surpriseMe.getBounds(), juce::Rectangle<int> (146, 524, 124, 28));
    EXPECT_EQ (b.exportPreset.getBounds(), juce::Rectangle<int> (16, 558, 124, 26));
    EXPECT_EQ (b.share.getBounds(), juce::Rectangle<int> (146, 558, 124, 26));

    // A reference, so the checks further down read the new values after each layout.
    const auto& layout = pane.getLayout();
    EXPECT_EQ (layout.title, juce::Rectangle<int> (16, 16, 254, 34));
    EXPECT_EQ (layout.meta, juce::Rectangle<int> (16, 52, 254, 17));
    EXPECT_TRUE (layout.mediaFrame.isEmpty());
    // The meta line ends at 69 and a gap of 12 gives y = 81. Another gap of 12 above the buttons
    // at 486 leaves 474 - 81 = 393, and 46 % of that is 180.8, rounded to 181.
    EXPECT_EQ (layout.generatedArtwork, juce::Rectangle<int> (16, 81, 254, 181)) << "46 % of the 393 px left";
    // From here each part follows the one above: 81 + 181 + 12 = 274 for the rating, 274 + 18 + 8
    // = 300 for the description, 300 + 84 + 8 = 392 for the tags header.
    EXPECT_EQ (pane.getRating().getBounds(), juce::Rectangle<int> (16, 274, 108, 18));
    EXPECT_EQ (pane.getDescriptionEditor().getBounds(), juce::Rectangle<int> (16, 300, 254, 84));
    EXPECT_EQ (layout.tagsHeader, juce::Rectangle<int> (16, 392, 254, 18));
    EXPECT_EQ (b.editTags.getBounds(), juce::Rectangle<int> (198, 392, 72, 18));
    EXPECT_EQ (layout.tagChips, juce::Rectangle<int> (16, 414, 254, 49));

    pane.setCompact (true);
    EXPECT_EQ (b.load.getBounds(), juce::Rectangle<int> (12, 508, 82, 28)) << "u = 27";
    // Compact mode uses a margin of 12, so the content is 262 px wide and a column (262 - 6) / 2 =
    // 128; the row ends at 600 - 12 = 588.
    EXPECT_EQ (b.exportPreset.getBounds(), juce::Rectangle<int> (12, 566, 128, 22));
    EXPECT_EQ (layout.title, juce::Rectangle<int> (12, 12, 262, 28));
    EXPECT_EQ (layout.generatedArtwork.getHeight(), 120);
    EXPECT_EQ (pane.getRating().getBounds(), juce::Rectangle<int> (12, 190, 92, 16));
    EXPECT_EQ (pane.getDescriptionEditor().getHeight(), 64);
    EXPECT_EQ (layout.tagChips, juce::Rectangle<int> (12, 300, 262, 20));

    // A Factory record has no EXPORT row: the MORE LIKE THIS row sits at the bottom.
    pane.setCompact (false);
    pane.setPreset (record ("Init", Source::Factory));
    // The row now ends at the margin: 584 - 28 = 556.
    EXPECT_EQ (b.moreLikeThis.getBounds(), juce::Rectangle<int> (16, 556, 124, 28));
    EXPECT_TRUE (b.exportPreset.getBounds().isEmpty());

    // A store product: media frame, VIEW PRODUCT, OPEN PACK, then the description.
    const auto catalogue = makeCatalogue();
    pane.setStoreCatalogue (&catalogue);
    pane.setCompact (false);
    pane.setPreset (storeRecord ("orvane.neon-drift"));
    EXPECT_EQ (layout.mediaFrame, juce::Rectangle<int> (16, 81, 254, 200));
    // The artwork sits 4 px inside the media frame on each side: 254 - 8 = 246 and 200 - 8 = 192.
    EXPECT_EQ (pane.getArtwork().getBounds(), juce::Rectangle<int> (20, 85, 246, 192));
    // The frame ends at 281. Gaps of 8 put VIEW PRODUCT at 289 and OPEN PACK at 327, and a gap of
    // 12 puts the description at 369.
    EXPECT_EQ (b.viewProduct.getBounds(), juce::Rectangle<int> (16, 289, 254, 30));
    EXPECT_EQ (b.load.getBounds(), juce::Rectangle<int> (16, 327, 254, 30));
    EXPECT_EQ (pane.getDescriptionEditor().getBounds(), juce::Rectangle<int> (16, 369, 254, 110));
    EXPECT_TRUE (pane.getRating().getBounds().isEmpty());
    EXPECT_TRUE (layout.tagsHeader.isEmpty());

    pane.setCompact (true);
    // The second term is 525 / 3 = 175, so the limit of 140 applies at this height.
    EXPECT_EQ (layout.mediaFrame.getHeight(), juce::jmin (140, (576 - 28 - 1 - 15 - 7) / 3));
    EXPECT_EQ (pane.getDescriptionEditor().getHeight(), 70);

    // Without content nothing is laid out.
    pane.clear();
    EXPECT_TRUE (layout.title.isEmpty());
    EXPECT_TRUE (pane.getDescriptionEditor().getBounds().isEmpty());
}

//==============================================================================
TEST_F (DetailsFixture, TypedTextIsCommittedBeforeTheRecordIsReplaced)
{
    auto pad = record ("Pad", Source::User);
    pad.description = "old";
    pane.setPreset (pad);
    auto& editor = pane.getDescriptionEditor();

    // Sent without a notification, so the pane is not told of the change and must compare the
    // editor's text with its record when it commits.
    editor.setText ("typed words", juce::dontSendNotification);
    // The record passed in still says "old". The typed text has to win over it, and the pane's own
    // copy must take it on.
    pane.setPreset (pad); // a change broadcast re-selects the row
    ASSERT_EQ (edits.size(), 1u);
    EXPECT_EQ (edits[0].description, "typed words");
    EXPECT_EQ (editor.getText(), "typed words") << "the typed text stays on screen";
    EXPECT_EQ (pane.getPreset().description, "typed words");

    // The text now equals the stored description, so there is nothing left to report.
    pane.commitDescription();
    EXPECT_EQ (edits.size(), 1u) << "committed once";

    // Another record: the typed text goes to the record it was typed for, never to the new one.
    editor.setText ("about the pad", juce::dontSendNotification);
    const auto lead = record ("Lead", Source::User);
    pane.setPreset (lead);
    ASSERT_EQ (edits.size(), 2u);
    EXPECT_EQ (edits[1].name, "Pad");
    EXPECT_EQ (edits[1].description, "about the pad");
    // The new record has no description, so the editor must be emptied once the old text has been
    // handed over.
    EXPECT_EQ (editor.getText(), "");
    EXPECT_EQ (pane.getPreset().description, "");

    // Leaving the editor without a change reports nothing.
    pane.commitDescription();
    EXPECT_EQ (edits.size(), 2u);
}

TEST_F (DetailsFixture, EditsReportOnceWithTheChangedFieldOnly)
{
    auto pad = record ("Pad", Source::User);
    // Not a whole number, to show that 3.9 is displayed as 3 and not rounded to 4.
    pad.rating = 3.9;
    pad.description = "warm";
    pad.tags.type.add ("Bass");
    pane.setPreset (pad);
    EXPECT_EQ (pane.getRating().getRating(), 3) << "truncated";

    pressStar (pane.getRating(), 100.0f);
    ASSERT_EQ (edits.size(), 1u);
    EXPECT_EQ (edits[0].rating, 5.0);
    // A rating edit carries the description and the tags along, since the whole record is reported
    // and not just the changed field.
    EXPECT_EQ (edits[0].description, "warm");
    EXPECT_EQ (edits[0].tags.type, juce::StringArray ({ "Bass" }));

    pane.getDescriptionEditor().setText ("cold", juce::dontSendNotification);
    pane.commitDescription();
    ASSERT_EQ (edits.size(), 2u);
    EXPECT_EQ (edits[1].description, "cold");
    EXPECT_EQ (edits[1].tags.type, juce::StringArray ({ "Bass" }));

    // The tag menu: Bass is ticked; choosing it removes "Bass", choosing it again appends "bass".
    const auto choose = [&] (const juce::String& submenu, const juce::String& label) {
        // Built afresh for each choice, so the ticks show the tags as they are now.
        auto menu = pane.createTagEditorMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            auto& item = it.getItem();
            if (item.subMenu == nullptr && item.text == label && item.action)
            {
                // The same label may stand in more than one submenu, so the found item is compared
                // by address with the items of the submenu asked for.
                const auto inSubmenu = [&] {
                    for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
                        if (top.getItem().text == submenu && top.getItem().subMenu != nullptr)
                            for (juce::PopupMenu::MenuItemIterator sub (*top.getItem().subMenu); sub.next();)
                                if (&sub.getItem() == &item)
                                    return true;
                    return false;
                }();

                // Returns whether the item was ticked and whether it was found, and runs its
                // action on the way. The tick belongs to this menu, made before the action, so it
                // is the state before the choice.
                if (inSubmenu)
                    return std::make_pair (item.isTicked, (item.action(), true));
            }
        }
        // Not found gives false twice, which differs from the false and true of an unticked item
        // that was chosen.
        return std::make_pair (false, false);
    };

    EXPECT_EQ (choose ("Type", "Bass"), std::make_pair (true, true));
    ASSERT_EQ (edits.size(), 3u);
    EXPECT_TRUE (edits[2].tags.type.isEmpty());
    // The item is no longer ticked, which shows that the removal reached the pane's own record.
    EXPECT_EQ (choose ("Type", "Bass"), std::make_pair (false, true));
    EXPECT_EQ (pane.getPreset().tags.type, juce::StringArray ({ "bass" }));
    EXPECT_EQ (edits.size(), 4u);

    // A menu kept open while the pane moved on edits nothing.
    auto stale = pane.createTagEditorMenu();
    // The actions in the stale menu were made for Pad; with Lead on display they must change
    // neither record.
    pane.setPreset (record ("Lead", Source::User));
    for (juce::PopupMenu::MenuItemIterator it (stale, true); it.next();)
        if (it.getItem().text == "Bass" && it.getItem().action)
            it.getItem().action();
    EXPECT_EQ (edits.size(), 4u);
    EXPECT_TRUE (pane.getPreset().tags.type.isEmpty());

    // Records without a file take no edits and offer no menu.
    const auto gone = record ("Gone", Source::User);
    pane.setPreset (gone);
    // The file goes after the record was shown, so the rating and the menu have to look for it at
    // the time of the edit.
    gone.file.deleteFile();
    pressStar (pane.getRating(), 20.0f);
    EXPECT_EQ (pane.createTagEditorMenu().getNumItems(), 0);
    EXPECT_EQ (edits.size(), 4u);
}

// Adds nothing to the manager fixture; its own type gives the test below a suite name of its own.
struct DetailsOnARealManager : test::PresetManagerFixture
{
};

TEST_F (DetailsOnARealManager, EditsReachTheSidecarAfterTheRescan)
{
    makeManager();
    ASSERT_EQ (saveNew ("Glass").status, PresetManager::SaveResult::Saved);
    // The saved preset has to be in the index before listed() can find it.
    settle();

    PresetDetailsPane pane;
    pane.setSize (286, 600);
    pane.onMetadataEdited = [this] (PresetInfo p) { manager->updatePresetMetadata (std::move (p)); };
    pane.setPreset (*listed ("Glass"));

    // Three edits follow with no settle() between them, so each reported record has to include the
    // earlier ones; otherwise the last write would lose the rating or the description.
    pressStar (pane.getRating(), 60.0f);
    pane.getDescriptionEditor().setText ("shimmer", juce::dontSendNotification);
    pane.commitDescription();
    auto menu = pane.createTagEditorMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == "Pad" && it.getItem().action)
        {
            it.getItem().action();
            // Stops at the first match, so a second item with the same label cannot add another
            // tag.
            break;
        }

    settle();
    // Looked up again after the rescan, rather than kept from before it.
    const auto* shown = listed ("Glass");
    ASSERT_NE (shown, nullptr);
    // Read straight from disk, so the check does not depend on what the index holds.
    const auto sidecar = readPresetSidecar (shown->file);
    EXPECT_EQ (sidecar.rating, 3.0);
    EXPECT_EQ (sidecar.description, "shimmer");
    EXPECT_EQ (sidecar.tags.type, juce::StringArray ({ "pad" }));
    EXPECT_EQ (shown->description, "shimmer") << "the index was rescanned";
}

//==============================================================================
juce::Colour pixelAt (const juce::Image& image, juce::Point<int> at)
{
    return image.getPixelAt (at.x, at.y);
}

TEST_F (DetailsFixture, PaintsTitleMetaArtworkAndChips)
{
    for (const auto light : { false, true })
    {
        SCOPED_TRACE (light ? "light" : "dark");
        auto scheme = getDefaultBrowserScheme();

        // Takes the first skin of the wanted brightness. If there were none, the default scheme
        // would stay and the assertion on isLight below would catch a wrong one.
        for (const auto& skin : getSkinCatalogue())
            if (resolveSkinColourScheme (skin).isLightScheme() == light)
            {
                scheme = resolveSkinColourScheme (skin);
                break;
            }

        applySchemeToBrowserPalette (scheme);
        ASSERT_EQ (getBrowserPalette().isLight, light);
        // Has to follow the palette change, as the pane takes its colours over in this call.
        pane.applyPalette();
        const auto& p = getBrowserPalette();

        auto pad = record ("Pad", Source::User);
        pad.favorite = true;
        pad.tags.type.add ("bass");
        pad.tags.genre.add (" hiphop ");
        pad.tags.character.add ("warm");
        pane.setPreset (pad);
        // At scale 1 a pixel in the snapshot has the same coordinates as in the layout, so layout
        // rectangles can be used to pick pixels.
        const auto image = pane.createComponentSnapshot (pane.getLocalBounds(), true, 1.0f);
        const auto& layout = pane.getLayout();

        // The filled heart at the title's right end, in the highlight colour.
        const auto heart = layout.title.withTrimmedLeft (layout.title.getWidth() - 22).getCentre();
        // The tolerance of 24 per channel allows for blending at the heart's edges.
        EXPECT_NEAR (pixelAt (image, heart).getRed(), p.highlight.getRed(), 24);
        EXPECT_NEAR (pixelAt (image, heart).getGreen(), p.highlight.getGreen(), 24);
        EXPECT_NEAR (pixelAt (image, heart).getBlue(), p.highlight.getBlue(), 24);

        // The first chip is marked (highlight outline), the generated artwork is drawn.
        const auto chipEdge = layout.tagChips.getTopLeft().translated (12, 0);
        EXPECT_NE (pixelAt (image, chipEdge), pixelAt (image, layout.tagChips.getTopLeft().translated (12, -3)));
        // The point (2, 300) lies in the left margin, where just the card is painted.
        EXPECT_NE (pixelAt (image, layout.generatedArtwork.getCentre()), pixelAt (image, { 2, 300 }));

        // Text of the title and meta lines reaches the title colour somewhere.
        auto brightest = 0.0f;
        for (int x = layout.title.getX(); x < layout.title.getX() + 60; ++x)
            for (int y = layout.title.getY(); y < layout.title.getBottom(); ++y)
                brightest = juce::jmax (brightest, std::abs (pixelAt (image, { x, y }).getPerceivedBrightness()
                                                             - pixelAt (image, { 2, 2 }).getPerceivedBrightness()));
        EXPECT_GT (brightest, 0.3f);

        // A deleted file paints nothing but the card.
        pane.setPreset (record ("Gone", Source::User, false));
        const auto empty = pane.createComponentSnapshot (pane.getLocalBounds(), true, 1.0f);
        // (40, 30) lies where the title was and (143, 300) in the middle of the pane; the same
        // colour at both means that no title or artwork was left behind.
        EXPECT_EQ (pixelAt (empty, { 40, 30 }), pixelAt (empty, { 143, 300 }));
    }
}

TEST (BrowserStoreText, SanitiseDisplayTextDropsControlsAndOverrides)
{
    // Control characters go, but line breaks and tabs stay. The bytes e2 80 ae are U+202E, which
    // turns the reading direction, so the text after it would show reversed; it must be dropped
    // while other text outside ASCII, such as the accented e, is kept. The literals are split
    // because a hex escape takes in each hex digit that follows, and \x01B would be one character.
    const std::pair<juce::String, juce::String> cases[] {
        { "Plain", "Plain" },
        { juce::String ("A\x01" "B\x7f" "C"), "ABC" },
        { "Two\nlines\tand tab", "Two\nlines\tand tab" },
        { juce::String (juce::CharPointer_UTF8 ("evil\xe2\x80\xae" "gpj.exe")), "evilgpj.exe" },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) },
        { {}, {} },
    };

    for (const auto& [in, out] : cases)
        EXPECT_EQ (sanitiseDisplayText (in), out) << in;
}
} // namespace
