/*
 * Exercises the browser's online, store and installed sources through the overlay, with a loopback
 * HTTPS server as the catalogue. Tests register answers by path, select a source, then pump
 * messages until the list or details reach the expected status. The number and text of recorded
 * requests serve as evidence: a test notes the count, acts, and checks how many were added. Held
 * answers create overlaps, such as a slow reply that arrives after a newer one. The store and
 * installed tests also end by checking that the server was never asked.
 */
#include "UI/Browser/PresetBrowserOverlay.h"

#include "Online/LoopbackHttpsServer.h"
#include "Presets/CommunityPresets.h"
#include "Presets/PresetManagerTestSupport.h"
#include "Presets/PresetSidecar.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>

/*  The browser's online sources against the loopback HTTPS server: Community paging, stale
    answers, failures, item details with their install state, nothing online while the
    browser is closed, ids that never reach a request, and expansions.
*/
namespace
{
using namespace orvane;
using Source = PresetSourceType;
using Response = test::LoopbackHttpsServer::Response;
using Status = OnlineCatalogListPane::Status;

const std::string api = "/wp-json/fernquartz/orvane/v1";

// The extra parameters go between the page size and the source: listPath (1, "&q=slow") gives
// "...per_page=48&q=slow&source=community...". The position matters, as answers are registered
// under the full path.
std::string listPath (int page, const std::string& extra = {})
{
    return api + "/presets?page=" + std::to_string (page) + "&per_page=48" + extra + "&source=community&orderby=title&order=asc";
}

/** A page of count items "<stem>-<n>" with the totals the server states. */
Response page (const std::string& stem, int pageNumber, int count, int totalPages, bool held = false)
{
    std::string items;

    // Ids are the page number times 100 plus the index, so page 1 of "a" runs from a-100 to a-147
    // and page 2 starts at a-200. Pages do not overlap as long as count stays at 100 or less.
    for (int i = 0; i < count; ++i)
        items += (i > 0 ? "," : "") + std::string (R"({"id": )") + std::to_string (pageNumber * 100 + i) + R"(, "slug": ")" + stem + "-"
               + std::to_string (pageNumber * 100 + i) + R"(", "title": "Item )" + std::to_string (i) + "\"}";

    Response r { 200, { { "Content-Type", "application/json" } },
                 "{\"data\": [" + items + "], \"meta\": {\"page\": " + std::to_string (pageNumber) + ", \"total_pages\": " + std::to_string (totalPages) + "}}" };
    // A held answer stays back until the server's release() is called, which leaves its request
    // open meanwhile.
    r.holdUntilReleased = held;
    return r;
}

Response json (std::string body, bool held = false)
{
    Response r { 200, { { "Content-Type", "application/json" } }, std::move (body) };
    r.holdUntilReleased = held;
    return r;
}

struct OnlineBrowserFixture : test::PresetManagerFixture
{
    test::LoopbackHttpsServer server;
    test::ScopedHttpsOpener opener { server.makeOpener() };
    store::StoreProductCatalog catalogue;
    std::unique_ptr<PresetBrowserOverlay> browser;
    std::vector<juce::String> alerts;

    void makeBrowser()
    {
        makeManager();
        // Alerts are recorded as "title: message" and never answered, since the callback parameter
        // is left unused.
        browser = std::make_unique<PresetBrowserOverlay> (*manager, &catalogue, [this] (juce::Component&, const OrvaneDialog::Request& r, OrvaneDialog::Callback) {
            alerts.push_back (r.title + ": " + r.message);
        });
        browser->setBounds (0, 0, 1170, 745);
    }

    // Ends the browser before the members it uses, namely the catalogue and the alerts its lambda
    // writes to, and before the base class with the manager.
    ~OnlineBrowserFixture() override { browser.reset(); }

    /** Requests whose line contains the text. */
    int requestsFor (const std::string& text) const
    {
        int n = 0;

        // Each request counts at most once, and the match is a plain substring. The text needs a
        // closing "&" where a number could continue: "page=2" would also match "page=20".
        for (const auto& head : server.getRequests())
            n += head.find (text) != std::string::npos ? 1 : 0;

        return n;
    }

    OnlineCatalogListPane& list() { return browser->getCatalogueList(); }
    OnlineCatalogDetailsPane& details() { return browser->getCatalogueDetails(); }

    bool waitForItems (size_t count)
    {
        // The count alone could be met by the previous list while a reload is under way, so the
        // status must say Loaded as well.
        return test::pumpMessagesUntil ([&] { return list().getItems().size() == count && list().getStatus() == Status::Loaded; });
    }

    void openCommunity()
    {
        ASSERT_TRUE (browser->getSourceTree().selectSource (Source::OnlineCatalog, {}));
        browser->show();
    }

    void closeFully()
    {
        browser->close();

        while (browser->isFading())
            browser->advanceFade();

        ASSERT_FALSE (browser->isVisible());
    }

    // Adds a product with twelve presets, so "pads-one" gets the id "orvane.presets.pads-one".
    // Nobody is told of the change; a test that wants the browser to notice at once must also send
    // the catalogue's change message.
    void addPack (const juce::String& packId, const juce::String& name)
    {
        store::ProductMetadata m;
        m.id = "orvane.presets." + packId;
        m.type = store::ProductKind::PresetPack;
        m.name = name;
        m.catalogPackId = packId;
        catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (m, packId, 12, juce::StringArray()));
    }
};

//==============================================================================
TEST_F (OnlineBrowserFixture, CommunityPagesOnceAtATimeAndDropsStaleAnswers)
{
    // A full page of 48 and a stated total of three pages make the browser offer more. The second
    // page is held so that both presses fall within one open request.
    server.respond (listPath (1), page ("a", 1, 48, 3));
    server.respond (listPath (2), page ("a", 2, 48, 3, true));
    makeBrowser();
    openCommunity();
    ASSERT_TRUE (waitForItems (48));
    EXPECT_TRUE (browser->hasMoreCatalogPages());
    EXPECT_TRUE (list().getLoadMoreButton().isVisible());

    // Load More twice before the answer: page 2 is asked for once.
    list().onLoadMore();
    list().onLoadMore();
    EXPECT_TRUE (browser->isLoadingMoreCatalog());
    EXPECT_EQ (list().getLoadMoreButton().getButtonText(), "Loading...");
    // The two requests are page 1 and page 2. Waiting for the second makes sure it has reached the
    // server before its answer is released.
    ASSERT_TRUE (server.waitForRequests (2));
    server.release();
    // The new page is added to the first one: 48 + 48 = 96.
    ASSERT_TRUE (waitForItems (96));
    EXPECT_EQ (requestsFor ("page=2&"), 1);
    EXPECT_EQ (browser->getCatalogPage(), 2);
    EXPECT_TRUE (browser->hasMoreCatalogPages());
    EXPECT_FALSE (browser->isLoadingMoreCatalog());

    // A list answer delayed past a newer reload changes nothing.
    server.respond (listPath (1, "&q=slow"), page ("slow", 1, 48, 1, true));
    server.respond (listPath (1, "&q=fast"), page ("fast", 1, 2, 1));
    browser->getTopBar().onSearchChanged ("slow");
    // The third request is the slow search. It must be at the server before the next search
    // starts, or there would be no late answer to ignore.
    ASSERT_TRUE (server.waitForRequests (3));
    EXPECT_EQ (list().getStatus(), Status::Loading);
    browser->getTopBar().onSearchChanged ("fast");
    ASSERT_TRUE (waitForItems (2));
    server.release();
    // The condition stays false, so this pumps for the full 300 ms, time in which the released
    // slow answer could do harm if it were accepted. It holds 48 items against two, so a mix-up
    // would show in both size and slug.
    test::pumpMessagesUntil ([] { return false; }, 300);
    ASSERT_EQ (list().getItems().size(), 2u);
    EXPECT_EQ (list().getItems()[0].slug, "fast-100");
    EXPECT_FALSE (browser->hasMoreCatalogPages());

    // A failed reload: the failure text, page 1, no more pages, and Load More is then ignored.
    server.respond (listPath (1, "&q=broken"), Response { 500, {}, "oops" });
    browser->getTopBar().onSearchChanged ("broken");
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return list().getStatus() == Status::Failed; }));
    EXPECT_TRUE (list().getStatusText().startsWith ("Could not load Community presets.")) << list().getStatusText();
    EXPECT_TRUE (list().getItems().empty());
    EXPECT_EQ (browser->getCatalogPage(), 1);
    EXPECT_FALSE (browser->hasMoreCatalogPages());
    // Taken after the failure, so that the ignored Load More can be measured as no added request.
    const auto asked = server.getRequests().size();
    list().onLoadMore();
    test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (server.getRequests().size(), asked);
    EXPECT_FALSE (browser->isLoadingMoreCatalog());
}

TEST_F (OnlineBrowserFixture, DetailsShowTheInstallStateAndFollowChangeBroadcasts)
{
    // The three items cover a normal detail, one whose answer is delayed, and a slug that would
    // climb out of the request path. The first names its creator here but not in its detail
    // answer.
    server.respond (listPath (1), json (R"({"data": [{"id": 1, "slug": "glass-pad", "title": "Glass Pad", "creator": "Fern"},
                                                     {"id": 2, "slug": "slow-pad", "title": "Slow Pad"},
                                                     {"id": 3, "slug": "..", "title": "Dots"}], "meta": {"page": 1, "total_pages": 1}})"));
    server.respond (api + "/presets/glass-pad",
                    json (R"({"id": 1, "slug": "glass-pad", "title": "Glass Pad", "package_schema_version": 2,
                              "delivery": {"available": true, "package_id": "glass-pad-pkg"}})"));
    // Held so that the selection can move on before this detail arrives.
    server.respond (api + "/presets/slow-pad", json (R"({"id": 2, "slug": "slow-pad", "title": "Slow Pad"})", true));
    makeBrowser();
    openCommunity();
    ASSERT_TRUE (waitForItems (3));

    // A detail that arrives after a newer selection changes nothing.
    list().getListBox().selectRow (1);
    // The list was the first request and the slow detail is the second, so the older request is
    // known to be open when the selection changes.
    ASSERT_TRUE (server.waitForRequests (2));
    EXPECT_EQ (details().getView(), OnlineCatalogDetailsPane::LoadingDetail);
    list().getListBox().selectRow (0);
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return details().getView() == OnlineCatalogDetailsPane::Showing; }));
    server.release();
    test::pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_EQ (details().getDetail().slug, "glass-pad");
    EXPECT_EQ (details().getDetail().creator, "Fern"); // taken from the list item
    EXPECT_EQ (details().getInstallState().code, 3);
    EXPECT_EQ (details().getInstallState().actionText, "Install");

    // Installed on disk; the next change broadcast shows it without asking the server again.
    const auto asked = server.getRequests().size();
    const auto folder = online::getInstalledPackageFolder ("glass-pad-pkg");
    ASSERT_TRUE (folder.createDirectory());

    // Having these three files in the package's folder is enough for the state to become 7 here,
    // even though each contains just an empty JSON object.
    for (auto name : { "preset.orvpreset", "preset.orvpreset.meta.json", "install_state.json" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("{}"));

    // Sent synchronously, so the listeners have run by the next line and no pumping is needed
    // before the state is read.
    manager->sendSynchronousChangeMessage();
    EXPECT_EQ (details().getInstallState().code, 7);
    EXPECT_EQ (details().getInstallState().actionText, "Load");
    ASSERT_TRUE (server.waitForRequests (asked + 1)); // the broadcast reloads the list's first page
    ASSERT_TRUE (waitForItems (3));
    // The one request is from the selection earlier on; neither the broadcast nor the list's
    // reload asked for the detail again.
    EXPECT_EQ (requestsFor ("/presets/glass-pad"), 1);

    // An item whose slug is ".." sends no request.
    const auto before = server.getRequests().size();
    list().getListBox().selectRow (2);
    // Waits the full 200 ms so that a request sent with some delay would also be counted.
    test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (server.getRequests().size(), before);
    EXPECT_EQ (details().getView(), OnlineCatalogDetailsPane::DetailFailed);
    EXPECT_EQ (requestsFor ("/presets/.."), 0);
}

TEST_F (OnlineBrowserFixture, NothingGoesOnlineWhileTheBrowserIsClosed)
{
    // Gives the manager a local preset, so that there is something to load while the browser is
    // closed.
    ASSERT_TRUE (test::writeStateFile (userFolder.getChildFile ("Pad.orvpreset"), test::makePresetState (1000.0f)));
    server.respond (listPath (1), page ("a", 1, 3, 1));
    makeBrowser();
    openCommunity();
    ASSERT_TRUE (waitForItems (3));
    closeFully();
    const auto asked = server.getRequests().size();

    const auto records = manager->getIndex().getPresets();
    ASSERT_FALSE (records.empty());

    // Loads repeatedly and pumps after each one, so messages caused by a load are handled while
    // the browser is hidden. None of them may lead to a request.
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (manager->loadPreset (records.front(), ABSlot::A));
        test::pumpPendingMessages();
    }

    test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (server.getRequests().size(), asked);

    browser->show();
    ASSERT_TRUE (server.waitForRequests (asked + 1));
    ASSERT_TRUE (waitForItems (3));
    // waitForRequests shows that at least one request came. The extra pumping and the exact count
    // after it show that no second one followed.
    test::pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (server.getRequests().size(), asked + 1);
}

TEST_F (OnlineBrowserFixture, ExpansionsBrowseUnderTheirHeaderUntilTheStoreDropsThem)
{
    addPack ("pads-one", "  Glass Pads ");
    // Written out instead of using listPath, because a pack's list has no source parameter and
    // carries its pack_id at the end.
    server.respond (api + "/presets?page=1&per_page=48&orderby=title&order=asc&pack_id=pads-one", page ("p", 1, 2, 1));
    makeBrowser();

    // As the editor's store link does.
    browser->expansionSelection = browser->makePaidPackSelection ("pads-one");
    // The product's name was given with spaces around it, and the selection must have trimmed
    // them.
    EXPECT_EQ (browser->expansionSelection.displayName, "Glass Pads");
    EXPECT_EQ (browser->expansionSelection.presetCount, 12);
    // The expansion is entered in the source tree first, so that the next line has a source with
    // this id to select.
    browser->getSourceTree().setExpansionSource ("pads-one", "Glass Pads");
    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::OnlineCatalog, "pads-one"));
    browser->show();
    ASSERT_TRUE (waitForItems (2));
    EXPECT_EQ (requestsFor ("source=community"), 0);
    EXPECT_TRUE (browser->getPaidPackHeader().isVisible());
    EXPECT_EQ (browser->getPaidPackHeader().getSelection().displayName, "Glass Pads");
    // The list starts 10 pixels below the pack's header, so the header takes its space from the
    // list and does not cover it.
    EXPECT_EQ (browser->getPaidPackHeader().getBottom() + 10, list().getY());
    EXPECT_EQ (details().getPlaceholderText(), "Select a preset from Glass Pads to inspect metadata and access state.");
    EXPECT_EQ (browser->getTopBar().getMode(), BrowserTopBar::Mode::expansion);

    // The store no longer offers the pack: the alert once, then the store.
    catalogue.products.clear();
    // The products were removed without a change message, so it is this search that makes the
    // browser look the pack up again and find it gone.
    browser->getTopBar().onSearchChanged ("x");
    EXPECT_EQ (alerts, std::vector<juce::String> { "Expansion Unavailable: This expansion is no longer available in the current Store catalog." });
    EXPECT_EQ (browser->getQuery().source, Source::StoreCatalog);
    EXPECT_TRUE (browser->getStoreShelf().isVisible());
    EXPECT_FALSE (browser->getPaidPackHeader().isVisible());
    EXPECT_FALSE (list().isVisible());
    // The stored selection is cleared as well, so no later step can work with the withdrawn pack.
    EXPECT_TRUE (browser->expansionSelection.packId.isEmpty());

    // A pack id that could leave the request path is never sent.
    addPack ("..", "Dots");
    browser->expansionSelection = browser->makePaidPackSelection ("..");
    browser->getSourceTree().setExpansionSource ("..", "Dots");
    const auto asked = server.getRequests().size();
    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::OnlineCatalog, ".."));
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return list().getStatus() == Status::Failed; }));
    // The list reports failure although the server was not contacted, so the id was refused before
    // a request was made.
    EXPECT_EQ (server.getRequests().size(), asked);
}

TEST_F (OnlineBrowserFixture, StoreShelfIsSearchedFilteredSortedAndFollowsTheCatalogue)
{
    addPack ("pads-one", "Glass Pads");
    addPack ("keys-two", "amber Keys");
    // A product that is not a pack. Its name would come first alphabetically, which makes it
    // visible that packs are listed ahead of it.
    store::ProductMetadata skin;
    skin.id = "orvane.skin.ice";
    skin.type = store::ProductKind::Skin;
    skin.name = "Aardvark Ice";
    catalogue.products.push_back (std::make_shared<store::ProductDefinition> (skin));
    catalogue.changes = std::make_shared<juce::ChangeBroadcaster>();
    makeBrowser();

    // Reads the product ids in card order, so one comparison checks both what is shown and how it
    // is sorted.
    const auto shelfIds = [this] {
        juce::StringArray ids;
        auto& shelf = browser->getStoreShelf();

        for (int i = 0; i < shelf.getNumCards(); ++i)
            ids.add (shelf.getCard (i)->getMetadata().id);

        return ids;
    };

    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::StoreCatalog, {}));
    EXPECT_TRUE (browser->getStoreShelf().isVisible());
    EXPECT_FALSE (browser->getPresetList().isVisible());
    // "amber Keys" comes before "Glass Pads", so upper and lower case are not told apart; a plain
    // character comparison would put the capital G first. The skin stays last.
    EXPECT_EQ (shelfIds(), juce::StringArray ({ "orvane.presets.keys-two", "orvane.presets.pads-one", "orvane.skin.ice" }));

    browser->getTopBar().onSortChanged (QuerySort::NameDescending);
    // Descending order swaps the two packs, while the skin keeps its place after them.
    EXPECT_EQ (shelfIds(), juce::StringArray ({ "orvane.presets.pads-one", "orvane.presets.keys-two", "orvane.skin.ice" }));
    // The search text is trimmed and compared without regard to case, so this finds "Glass Pads".
    browser->getTopBar().onSearchChanged ("  GLASS ");
    EXPECT_EQ (shelfIds(), juce::StringArray ({ "orvane.presets.pads-one" }));
    browser->getTopBar().onSearchChanged ("zzz");
    EXPECT_EQ (shelfIds().size(), 0);
    EXPECT_TRUE (browser->getStoreShelf().getEmptyText().startsWith ("No store products match the search."));
    browser->getTopBar().onSearchChanged ({});
    EXPECT_EQ (browser->getStoreShelf().getEmptyText(), "");
    TagSet skins;
    skins.freeform = { "Skins" };
    browser->getTopBar().onTagFilterChanged (skins);
    EXPECT_EQ (shelfIds(), juce::StringArray ({ "orvane.skin.ice" }));

    // Packs the store learns of later show at once.
    browser->getTopBar().onTagFilterChanged ({});
    addPack ("bass-three", "Bass Three");
    catalogue.changes->sendSynchronousChangeMessage();
    // Two packs and a skin from the start, plus the new pack.
    EXPECT_EQ (shelfIds().size(), 4);
    EXPECT_EQ (server.getRequests().size(), 0u);
}

TEST_F (OnlineBrowserFixture, EmptySourcesSayWhyAndWhatToDo)
{
    catalogue.changes = std::make_shared<juce::ChangeBroadcaster>();
    makeBrowser();

    // Offline (or not yet fetched), the Store holds nothing and says where its products come from.
    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::StoreCatalog, {}));
    EXPECT_EQ (browser->getStoreShelf().getNumCards(), 0);
    EXPECT_TRUE (browser->getStoreShelf().getEmptyText().contains ("Check your internet connection"));

    // The empty User list says how a preset gets there.
    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::User, "User"));
    // The message is waited for instead of read straight away, as it may not be there right after
    // the source is selected.
    EXPECT_TRUE (test::pumpMessagesUntil ([this] { return browser->getPresetList().getEmptyText().startsWith ("No user presets yet."); }))
        << browser->getPresetList().getEmptyText();
    EXPECT_TRUE (browser->getPresetList().getPresets().empty());

    EXPECT_EQ (server.getRequests().size(), 0u);
}

TEST_F (OnlineBrowserFixture, InstalledViewReadsTheFolderOncePerBroadcastAndShow)
{
    // Lays out an installed community preset by hand: "Neon Pad" goes into the folder "neon-pad"
    // with its state, sidecar, manifest and install state. The assertions work here because the
    // lambda returns nothing, but a failure leaves the lambda and not the test.
    const auto install = [] (const juce::String& name) {
        const auto folder = getCommunityPresetsFolder().getChildFile (name.toLowerCase().replaceCharacter (' ', '-'));
        ASSERT_TRUE (folder.createDirectory());
        PresetInfo record;
        record.name = name;
        record.file = folder.getChildFile ("preset.orvpreset");
        ASSERT_TRUE (test::writeStateFile (record.file, test::makePresetState (1000.0f)));
        ASSERT_TRUE (writePresetSidecar (record));
        ASSERT_TRUE (folder.getChildFile ("manifest.json").replaceWithText ("{}"));
        ASSERT_TRUE (folder.getChildFile ("install_state.json").replaceWithText ("{\"source\": \"community\"}"));
    };
    const auto listed = [this] {
        juce::StringArray names;

        for (const auto& r : browser->getPresetList().getPresets())
            names.add (r.name);

        return names;
    };

    install ("Neon Pad");
    install ("Glass Keys");
    makeBrowser();
    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::Installed, {}));
    // The presets were installed the other way round, so this order comes from sorting by name.
    EXPECT_EQ (listed(), juce::StringArray ({ "Glass Keys", "Neon Pad" }));

    // Keystrokes filter what was read; a broadcast reads the folder again.
    install ("Neon Lead");
    browser->getTopBar().onSearchChanged ("neon");
    // "Neon Lead" is already on disk and matches the search, but the folder has not been read
    // since it was added.
    EXPECT_EQ (listed(), juce::StringArray ({ "Neon Pad" }));
    manager->sendSynchronousChangeMessage();
    EXPECT_EQ (listed(), juce::StringArray ({ "Neon Lead", "Neon Pad" }));

    // So does the next show.
    install ("Neon Bass");
    // The trailing space changes the text without changing the matches, so this counts as another
    // keystroke. "Neon Bass" must still be absent, which leaves the two known entries.
    browser->getTopBar().onSearchChanged ("neon ");
    EXPECT_EQ (listed().size(), 2);
    browser->show();
    EXPECT_EQ (listed(), juce::StringArray ({ "Neon Bass", "Neon Lead", "Neon Pad" }));
    EXPECT_EQ (server.getRequests().size(), 0u);
}

TEST_F (OnlineBrowserFixture, AStoreProductsRemoteArtworkReachesTheDetailsThroughTheCache)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    // One opaque colour fills the image. PNG is lossless, so the pixel can be compared exactly
    // after the round trip.
    image.clear (image.getBounds(), juce::Colour (0xff336699));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    server.respond ("/hero.png", { 200, { { "Content-Type", "image/png" } }, std::string (static_cast<const char*> (png.getData()), png.getDataSize()) });

    store::ProductMetadata m;
    m.id = "orvane.presets.remote";
    m.type = store::ProductKind::PresetPack;
    m.name = "Remote Pack";
    // The path matches the one registered above. The fixture's opener sends the HTTPS request to
    // the loopback server, whatever host the address names.
    m.heroUrl = "https://fernquartz.com/hero.png";
    catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (m, "remote", 4, juce::StringArray()));
    makeBrowser();
    ASSERT_TRUE (browser->getSourceTree().selectSource (Source::StoreCatalog, {}));
    auto* card = browser->getStoreShelf().getCard (0);
    ASSERT_NE (card, nullptr);
    // Calls the card's callback directly, in place of a click on the card.
    card->onSelect();

    const auto& artwork = browser->getDetailsPane().getArtwork();
    // The picture is fetched in the background, so the artwork has no valid image until the answer
    // has been delivered through the message loop.
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return artwork.getImage().isValid(); }));
    EXPECT_EQ (artwork.getImage().getPixelAt (2, 2), juce::Colour (0xff336699));
}

} // namespace
