/*
 * Runs whole installs through the browser overlay, from list selection to the details pane's
 * action button, with a loopback server giving the catalogue's answers. The fixture registers a
 * one-item list and its detail, opens the browser on that item and presses the button; tests then
 * pump messages until the pane's state changes. Responses can be held back, which keeps a download
 * in progress while the browser is closed. Register the responses before opening, because the list
 * is requested when the browser is shown.
 */
#include "UI/Browser/PresetBrowserOverlay.h"

#include "Online/LoopbackHttpsServer.h"
#include "Online/PurchasedPackFixture.h"
#include "Presets/PresetManagerTestSupport.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>

/*  Installing and loading from the browser's Community details pane against the loopback
    catalogue: the pane's own action button, the editor's loaded callback, and what closing the
    browser leaves behind.
*/
namespace
{
using namespace orvane;
using Response = test::LoopbackHttpsServer::Response;

const std::string api = "/wp-json/fernquartz/orvane/v1";
// The list request the browser is expected to send, with its query parameters in this order.
const std::string firstPage = api + "/presets?page=1&per_page=48&source=community&orderby=title&order=asc";

Response json (std::string body)
{
    return { 200, { { "Content-Type", "application/json" } }, std::move (body) };
}

Response bytes (const juce::MemoryBlock& block, const std::string& type, bool held)
{
    // The length is passed explicitly because a package is binary and may contain zero bytes,
    // where a plain C string would end.
    Response r { 200, { { "Content-Type", type } }, std::string (static_cast<const char*> (block.getData()), block.getSize()) };
    r.holdUntilReleased = held;
    return r;
}

struct BrowserInstallFixture : test::PresetManagerFixture
{
    test::LoopbackHttpsServer server;
    // Takes its opener from the server, so it must be declared after it; it is then also destroyed
    // before the server.
    test::ScopedHttpsOpener opener { server.makeOpener() };
    store::StoreProductCatalog catalogue;
    std::unique_ptr<PresetBrowserOverlay> browser;
    int loadedCalls = 0;

    ~BrowserInstallFixture() override
    {
        // The browser goes first, while the manager and catalogue it was built on still exist.
        // Releasing afterwards lets go of downloads that a test held and never answered.
        browser.reset();
        server.release();
    }

    /** The browser over the Community list with the item selected and its detail shown. */
    void openOnItem (const std::string& slug)
    {
        makeManager();
        // The dialog callback does nothing, so a question or alert from the browser is neither
        // shown nor answered.
        browser = std::make_unique<PresetBrowserOverlay> (*manager, &catalogue, [] (juce::Component&, const OrvaneDialog::Request&, OrvaneDialog::Callback) {});
        browser->setBounds (0, 0, 1170, 745);
        browser->onPresetLoaded = [this] { ++loadedCalls; };
        ASSERT_TRUE (browser->getSourceTree().selectSource (PresetSourceType::OnlineCatalog, {}));
        browser->show();
        // Both waits return early on success. A failed assertion ends just this helper, so the
        // calling test would carry on.
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return browser->getCatalogueList().getItems().size() == 1; }));
        browser->getCatalogueList().getListBox().selectRow (0);
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return details().getView() == OnlineCatalogDetailsPane::Showing; }))
            << "detail of " << slug;
    }

    OnlineCatalogDetailsPane& details() { return browser->getCatalogueDetails(); }

    /** Presses the details pane's action button and lets its answer arrive. */
    void press()
    {
        auto& button = details().getActionButton();
        ASSERT_TRUE (button.isEnabled()) << button.getButtonText();
        // triggerClick posts the click as a message instead of running it, so nothing happens
        // until the loop is pumped.
        button.triggerClick();
        test::pumpPendingMessages();
    }

    // Looks through the states of all packages the flows know, not just the one shown in the pane.
    bool anyBusy()
    {
        for (const auto& [key, state] : browser->getInstallFlows().getInstallStates())
            if (state.busy)
                return true;

        return false;
    }

    void closeFully()
    {
        browser->close();

        // Steps the fade by hand until it ends, so no time has to pass.
        while (browser->isFading())
            browser->advanceFade();
    }

    // The list entry is minimal; the install data comes from the detail. Calling this again for
    // another slug registers the same list path anew, as each case in the closing test needs its
    // own single item.
    void serveItem (const std::string& slug, const std::string& detail)
    {
        server.respond (firstPage, json (R"({"data": [{"id": 1, "slug": ")" + slug + R"(", "title": "Item"}], "meta": {"page": 1, "total_pages": 1}})"));
        server.respond (api + "/presets/" + slug, json (detail));
    }
};

/** The Glass package with a preset this manager loads: a cutoff of 3210 Hz. */
juce::MemoryBlock glassPackage()
{
    auto entries = test::glassEntries();
    // Replaces the second entry's data and leaves the other entries of the package as they were.
    entries[1].data = test::makePresetState (3210.0f).createXml()->toString().toStdString();
    return test::makeZip (entries);
}

const std::string glassDetailJson = R"({"id": 1, "slug": "glass", "title": "Glass", "creator": "Ada", "excerpt": "A glassy pad.",
    "delivery": {"available": true, "package_id": "community-ada-glass-0123456789abcdef", "preset_id": "preset-0123456789abcdef", "version": "1.0.0"},
    "package": {"package_id": "community-ada-glass-0123456789abcdef", "package_schema_version": 2}})";
} // namespace

TEST_F (BrowserInstallFixture, ACommunityItemInstallsFromItsDetailsAndItsLoadTellsTheEditorOnce)
{
    serveItem ("glass", glassDetailJson);
    server.respond (api + "/presets/glass/download", bytes (glassPackage(), "application/zip", false));
    openOnItem ("glass");
    EXPECT_EQ (details().getInstallState().actionText, "Install");

    press();
    EXPECT_TRUE (details().getInstallState().busy);
    EXPECT_FALSE (details().getActionButton().isEnabled()) << "a second press finds the install running";
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return details().getInstallState().code == 7; }))
        << details().getInstallState().message;
    EXPECT_EQ (details().getInstallState().actionText, "Load");
    EXPECT_EQ (loadedCalls, 0);

    // The load: the editor hears of it once, the browser closes and next and previous follow
    // the browser's context (none for the Community source).
    manager->browseQueryActive = true;
    press();
    EXPECT_EQ (loadedCalls, 1);
    EXPECT_EQ (browser->getFadeTarget(), 0.0f);
    // The flag was set to true before the press, so finding it false shows that the load cleared
    // it.
    EXPECT_FALSE (manager->browseQueryActive);
    EXPECT_EQ (manager->getCurrentPresetName(), "Glass");
    // The parameter stores a normalised value, so it is converted back to hertz. The small
    // tolerance covers rounding on the way there and back.
    EXPECT_NEAR (parameters.getParameter ("FILTER1_CUTOFF")->convertFrom0to1 (parameters.getParameter ("FILTER1_CUTOFF")->getValue()), 3210.0,
                 0.01);
}

TEST_F (BrowserInstallFixture, ClosingDuringAnInstallLeavesNoBusyStateAndReopeningReadsTheDisk)
{
    const test::TestSigner signer;
    const test::PurchasedPackFixture pack { signer, test::randomPackId ("fern"), 2 };

    struct Case
    {
        const char* what;
        std::string slug, detail;
    };

    // The pack's detail is assembled from the generated fixture, so that its pack id, product id
    // and manifest hash agree with the metadata the server hands out.
    const Case cases[] = {
        { "community", "glass", glassDetailJson },
        { "paid pack", "fern",
          R"({"id": 2, "slug": "fern", "title": "Fern Pads", "delivery": {"available": true, "package_id": "package-1"},
              "package": {"package_id": "package-1", "package_schema_version": 2},
              "commerce": {"content_class": "official_premium", "pack_id": ")"
              + pack.packId.toStdString() + R"(", "owning_product_id": ")" + pack.productId.toStdString() + R"(", "manifest_sha256": ")"
              + pack.manifest.manifestSha256.toStdString() + R"(", "woo_product_id": 42, "purchase_url": "https://fernquartz.com/packs/fern-pads"}})" },
    };

    // Both package downloads are held, which keeps each install unfinished for as long as the test
    // needs. The pack metadata is answered at once, so the paid install can get as far as its
    // download.
    server.respond (api + "/presets/glass/download", bytes (glassPackage(), "application/zip", true));
    server.respond (api + "/packs/" + pack.packId.toStdString(), json (pack.metadataText.toStdString()));
    server.respond (api + "/presets/package-1/download", bytes (pack.items[0].package, "application/vnd.fernquartz.orvshare+zip", true));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        serveItem (c.slug, c.detail);
        openOnItem (c.slug);
        // Copied before the press, to be compared with what the item offers after closing and
        // reopening.
        const auto offered = details().getInstallState();
        ASSERT_TRUE (offered.offersInstall) << offered.message;

        // The paid pack has no credential in this build; give it one so its download starts.
        browser->getInstallFlows().accessCredential = [] { return juce::String ("c2ZoefS0ROByyq69CEN0rx=="); };
        // Requests are counted from here because opening the item already made some. The community
        // case waits for one more and the pack for two, as both metadata and a package are
        // registered for it.
        const auto asked = server.getRequests().size();
        press();
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return server.getRequests().size() >= asked + (c.slug == "fern" ? 2u : 1u); }));
        ASSERT_TRUE (anyBusy());

        closeFully();
        EXPECT_FALSE (anyBusy());
        // The condition is never true, so this pumps for the full 100 ms and gives late messages a
        // chance to show up. The result is ignored on purpose.
        test::pumpMessagesUntil ([] { return false; }, 100);
        EXPECT_FALSE (anyBusy()) << "nothing of the cancelled install arrives";

        // Reopened, the item resolves from disk and metadata again: installable, not busy.
        browser->show();
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return browser->getCatalogueList().getItems().size() == 1; }));
        // Row 0 may still be selected from before, and selecting a selected row reports no change.
        // Clearing it first makes the next line a real selection.
        browser->getCatalogueList().getListBox().deselectAllRows();
        browser->getCatalogueList().getListBox().selectRow (0);
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return details().getView() == OnlineCatalogDetailsPane::Showing; }));
        EXPECT_FALSE (details().getInstallState().busy);
        EXPECT_EQ (details().getInstallState().code, offered.code);
        EXPECT_EQ (details().getInstallState().actionText, offered.actionText);
        // The next case makes a new manager when it opens its item, so the browser holding the
        // current one is removed first.
        browser.reset();
    }
}
