/*
 * Renders fixed sample data through the online catalogue panes and the whole preset browser, and
 * returns each result as one image. The first two painters place single panes on a captioned
 * PaneSheet, each pane put by hand into one state. The last two open a real browser over a skinned
 * holder, wait for its start-up answers, put sample content in and tile the snapshots. Both pairs
 * share the makeSheet builders, so a change to the sample data shows up in several sheets. The
 * browser painters pump messages, so they need JUCE's message thread.
 */
#include "BrowserSheet.h"

#include "PaneSheet.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/OnlineCatalogDetailsPane.h"
#include "UI/Browser/OnlineCatalogListPane.h"
#include "UI/Browser/OnlineBrowseRules.h"
#include "UI/Browser/PresetBrowserOverlay.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "Support/MessagePump.h"

#include <utility>

namespace orvane::test
{
namespace
{
using online::DetailResponse;
using online::PresetItem;
using online::PresetPreviewEngine;

/** Catalogue rows as a page brings them: long and short titles, an item known only by its
    slug, with and without creator, class and genres.
*/
std::vector<PresetItem> makeSheetItems()
{
    struct Row
    {
        const char* title;
        const char* slug;
        const char* creator;
        const char* assetClass;
        std::vector<juce::String> genres;
    };
    // Position matters: the list sheet selects row 1 and the details sheet takes item 1 as its
    // list item, and both get the long title that way. The fourth row has no title, which leaves
    // its slug to name it.
    const Row rows[] {
        { "Neon Pad", "neon-pad", "Night Lab", "single_preset", { "synthwave", "ambient" } },
        { "Neuro Reese Deluxe With A Very Long Name", "neuro-reese", "Bassline Collective of the North", "single_preset",
          { "dnb", "neuro", "dubstep", "halftime" } },
        { "Glass Pluck", "glass-pluck", "", "single_preset", {} },
        { "", "untitled-texture-04", "Field", "texture_bed", { "cinematic" } },
        { "Tape Keys", "tape-keys", "M. K.", "", { "lo-fi" } },
        { "Riser 8 Bars", "riser-8", "Orvane Sound", "fx_one_shot", { "edm" } },
        { "Warm Choir", "warm-choir", "Chorale", "single_preset", { "cinematic", "ambient" } },
        { "Acid Line 303", "acid-line", "Squelch", "sequence", { "acid", "techno" } },
    };

    std::vector<PresetItem> items;

    for (const auto& r : rows)
    {
        PresetItem item;
        item.title = r.title;
        item.slug = r.slug;
        item.creator = r.creator;
        item.source = "community";
        item.assetClass = r.assetClass;
        item.genres = r.genres;
        items.push_back (item);
    }

    return items;
}

// Starts from what makeOnlineInstallState derives from the code and message, then overwrites the
// button text and flags by hand, so the caller decides which actions are offered. Nothing checks
// that code and flags agree, so keep them matching at each call.
OnlineInstallState makeSheetState (int code, const juce::String& message, const juce::String& action, bool install, bool load,
                                   bool busy, bool blocked)
{
    auto s = makeOnlineInstallState (code, message, {}, false);
    s.actionText = action;
    s.offersInstall = install;
    s.offersLoad = load;
    // Retry follows from the exact button text. With "Retry Install" and install true, both
    // offersInstall and offersRetry are set, whereas "Install" sets only the first.
    s.offersRetry = action == "Retry Install";
    s.busy = busy;
    s.blocked = blocked;
    return s;
}

DetailResponse makeSheetDetail (const juce::String& title, online::PreviewStatus preview)
{
    DetailResponse d;
    d.id = 311;
    // "Neon Pad" becomes "neon-pad". The slug also goes into the preview URL, the package id and
    // the preset id, so details with different titles stay distinct from one another.
    d.slug = title.toLowerCase().replaceCharacter (' ', '-');
    d.title = title;
    d.creator = "Night Lab";
    d.source = "community";
    d.assetClass = "single_preset";
    d.genres = { "synthwave", "ambient" };
    d.tags = { "warm", "wide", "evolving" };
    d.capabilities.requiredRuntime = { "wavetable-v2" };
    d.preview.status = preview;
    d.preview.url = "https://orvane.example/previews/" + d.slug + ".mp3";
    d.description = "A slow, breathing pad built from two detuned wavetables, with a gentle filter sweep on the mod wheel and "
                    "a long shimmer tail. Made for night drives and intros.";
    d.delivery.available = true;
    d.delivery.availableGiven = true;
    d.delivery.packageId = d.slug + "-pkg";
    d.delivery.presetId = d.slug;
    d.delivery.version = "1.2.0";
    d.delivery.sizeBytes = 48211;
    d.delivery.sha256 = "9f2c4e7a1b0d3f5e8c6a4b2d0e1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c1e3b5d7f";
    d.packageSchemaVersion = 2;
    d.validationStatus = "passed";
    d.orvaneVersionMin = "2.2.0";
    return d;
}
} // namespace

juce::Image paintOnlineCatalogListSheet (const SkinDescriptor& skin, float scale)
{
    // The width is 16 + 2 * 632 = 1280, two columns with their gaps. The height of 10 is
    // provisional, as it depends on the stacked panes and is set at the end.
    PaneSheet sheet (skin, 16 + 2 * (620 + 12), 10);
    // The array owns the panes while the sheet only shows them. It is declared after the sheet and
    // so destroyed first, and each pane takes itself off its parent as it goes.
    juce::OwnedArray<OnlineCatalogListPane> panes;

    // Puts a caption at y and the pane 16 pixels below it, and returns the y for the next entry in
    // the column. From 8, a pane of 430 gives 8 + 16 + 430 + 12 = 466. setUp runs after setBounds,
    // so the state is applied to a pane that already has its final size.
    const auto add = [&] (const juce::String& caption, int x, int y, int width, int height, const std::function<void (OnlineCatalogListPane&)>& setUp) {
        auto* pane = panes.add (new OnlineCatalogListPane());
        applyBrowserColours (*pane);
        pane->applyPalette();
        pane->setBounds (x, y + 16, width, height);
        setUp (*pane);
        sheet.addCaption (caption, x, y);
        sheet.addAndMakeVisible (pane);
        return y + 16 + height + 12;
    };
    const auto paging = [] (OnlineCatalogListPane& pane, bool more, bool loading) {
        pane.hasMore = more;
        pane.loadingMore = loading;
        pane.updateLoadMoreButton();
    };
    const auto failure = [] (bool network, const juce::String& message) {
        online::CatalogService::ListResult result;
        result.status.networkUnavailable = network;
        result.status.message = message;
        return result;
    };

    auto left = 8;
    left = add ("LOADED  -  SELECTED ROW, LOAD MORE", 16, left, 620, 430, [&] (OnlineCatalogListPane& pane) {
        pane.replaceItems (makeSheetItems());
        paging (pane, true, false);
        pane.getListBox().selectRow (1);
    });
    left = add ("LOADING THE NEXT PAGE  -  420 PX", 16, left, 420, 300, [&] (OnlineCatalogListPane& pane) {
        pane.replaceItems (makeSheetItems());
        paging (pane, true, true);
        pane.getListBox().selectRow (0);
    });
    left = add ("LAST PAGE  -  300 PX", 16, left, 300, 200, [&] (OnlineCatalogListPane& pane) {
        pane.replaceItems (makeSheetItems());
        paging (pane, false, false);
    });

    auto right = 8;
    const auto x = 16 + 620 + 12;
    right = add ("PROMPT", x, right, 620, 140, [] (OnlineCatalogListPane&) {});
    right = add ("LOADING", x, right, 620, 140, [] (OnlineCatalogListPane& pane) { pane.reload(); });
    right = add ("EMPTY", x, right, 620, 140, [] (OnlineCatalogListPane& pane) { pane.replaceItems ({}); });
    right = add ("UNAVAILABLE  -  NO MESSAGE", x, right, 620, 140,
                 [&] (OnlineCatalogListPane& pane) { pane.showLoadFailure (failure (true, {})); });
    right = add ("FAILED  -  THE SERVICE'S MESSAGE", x, right, 620, 140, [&] (OnlineCatalogListPane& pane) {
        pane.showLoadFailure (failure (false, "Online Library request failed: the server answered HTTP 503 (service unavailable)."));
    });
    right = add ("FAILED  -  NARROW", x, right, 300, 140, [&] (OnlineCatalogListPane& pane) { pane.showLoadFailure (failure (false, {})); });

    // The columns end at 1022 on the left and 1016 on the right, so the left one sets the height.
    sheet.setSize (sheet.getWidth(), juce::jmax (left, right));
    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}

juce::Image paintOnlineCatalogDetailsSheet (const SkinDescriptor& skin, float scale)
{
    using Status = online::PreviewStatus;
    // Ten panes in two full rows, the short pane alone in the last.
    constexpr int width = 320, height = 640, shortHeight = 300, gap = 12, columns = 5;

    // One cell of the sheet: show brings the pane into its state, and snapshot is what the preview
    // engine would report to it. height has a default so that just the short entry has to name it.
    struct Pane
    {
        const char* caption;
        std::function<void (OnlineCatalogDetailsPane&)> show;
        PresetPreviewEngine::Snapshot snapshot;
        int height = 640;
    };

    const auto playing = [] (const DetailResponse& d, int state, double progress, const juce::String& message = {}) {
        PresetPreviewEngine::Snapshot s;
        s.url = d.preview.url;
        s.state = state;
        s.progress = progress;
        s.message = message;
        return s;
    };

    // The show functions below capture these details by reference, so they have to stay alive
    // until the loop has run them all.
    const auto available = makeSheetDetail ("Neon Pad", Status::Ready);
    const auto downloading = makeSheetDetail ("Glass Pluck", Status::Ready);
    auto installed = makeSheetDetail ("Tape Keys", Status::Ready);
    auto unsupported = makeSheetDetail ("Acid Line 303", Status::Pending);
    unsupported.packageSchemaVersion = 3;
    const auto retry = makeSheetDetail ("Warm Choir", Status::Missing);
    auto failedPreview = makeSheetDetail ("Neuro Reese Deluxe With A Very Long Name", Status::Ready);
    failedPreview.description = {};
    failedPreview.excerpt = {};
    auto listItem = makeSheetItems()[1];
    listItem.excerpt = "Rolling reese with a moving notch and a gritty top end.";
    PresetItem untitled;
    untitled.slug = "gone";

    // The order decides the place on the sheet, filled row by row. The short entry must stay last,
    // as the sheet's height counts the last row with shortHeight; a full-height pane there would
    // be cut off.
    const Pane panes[] {
        { "INSTALL AVAILABLE  -  PLAYING",
          [&] (OnlineCatalogDetailsPane& p) {
              p.showDetail (available, makeSheetState (3, "Community package is available for controlled local install.", "Install", true,
                                                       false, false, false));
          },
          playing (available, PresetPreviewEngine::Playing, 0.42) },
        { "DOWNLOADING  -  PREVIEW LOADING",
          [&] (OnlineCatalogDetailsPane& p) {
              p.showDetail (downloading, makeSheetState (4, "Downloading Community package (38%).", {}, false, false, true, false));
          },
          playing (downloading, PresetPreviewEngine::Loading, 0.0) },
        { "INSTALLED  -  LOAD",
          [&] (OnlineCatalogDetailsPane& p) {
              p.showDetail (installed, makeSheetState (7, "Community preset is installed in the local Community cache.", "Load", false,
                                                       true, false, false));
          },
          {} },
        { "UNSUPPORTED  -  BLOCKED",
          [&] (OnlineCatalogDetailsPane& p) {
              p.showDetail (unsupported,
                            makeSheetState (13, "This Community package uses a newer package schema than this client understands.", {},
                                            false, false, false, true));
          },
          {} },
        { "RETRY AFTER A FAILED DOWNLOAD",
          [&] (OnlineCatalogDetailsPane& p) {
              p.showDetail (retry, makeSheetState (8, "Community package download failed: the connection was reset.", "Retry Install",
                                                      true, false, false, false));
          },
          {} },
        { "PREVIEW FAILED  -  NO DESCRIPTION",
          [&] (OnlineCatalogDetailsPane& p) { p.showDetail (failedPreview, {}); },
          playing (failedPreview, PresetPreviewEngine::Failed, 0.0, "Preview exceeds the 60 second limit.") },
        { "PLACEHOLDER", [] (OnlineCatalogDetailsPane& p) { p.clear(); }, {} },
        { "LOADING DETAIL", [&] (OnlineCatalogDetailsPane& p) { p.showItem (listItem); }, {} },
        { "OFFLINE  -  LIST FIELDS",
          [&] (OnlineCatalogDetailsPane& p) { p.showError (listItem, "Online Library is offline: no network connection.", true); },
          {} },
        { "API ERROR  -  NO TITLE",
          [&] (OnlineCatalogDetailsPane& p) { p.showError (untitled, {}, false); },
          {} },
        { "SHORT  -  INSTALL AVAILABLE",
          [&] (OnlineCatalogDetailsPane& p) {
              p.showDetail (available, makeSheetState (3, "Community package is available for controlled local install.", "Install", true,
                                                       false, false, false));
          },
          playing (available, PresetPreviewEngine::Playing, 0.8), shortHeight },
    };

    const auto rows = ((int) std::size (panes) + columns - 1) / columns;
    // Eleven panes round up to 3 rows. The first two are 16 + 640 + 12 = 668 high and the last is
    // 328, so the sheet is 1676 wide and 8 + 1336 + 328 = 1672 high.
    PaneSheet sheet (skin, 16 + columns * (width + gap), 8 + (rows - 1) * (16 + height + gap) + 16 + shortHeight + gap);
    juce::OwnedArray<OnlineCatalogDetailsPane> made;

    for (int i = 0; i < (int) std::size (panes); ++i)
    {
        const auto& entry = panes[i];
        const auto x = 16 + (i % columns) * (width + gap), y = 8 + (i / columns) * (16 + height + gap);
        auto* pane = made.add (new OnlineCatalogDetailsPane());
        const auto snapshot = entry.snapshot;
        // The provider is set before show, so a pane that asks for the preview while it takes in
        // its detail already gets the right state.
        pane->getPreviewSnapshot = [snapshot] { return snapshot; };
        pane->setBounds (x, y + 16, width, entry.height);
        applyBrowserColours (*pane);
        entry.show (*pane);
        pane->applyPalette();

        if (i == 0)
            pane->getActionButton().setState (juce::Button::buttonOver);

        sheet.addCaption (entry.caption, x, y);
        sheet.addAndMakeVisible (pane);
    }

    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}


//==============================================================================
namespace
{
constexpr int overlayWidth = 1170, overlayHeight = 745; // the editor's own size

/** The browser over a holder that carries the skin's look-and-feel, open, with the views of
    one source; nothing of it reaches the network (the first Community page fails at once in a
    test build and is then replaced by the sheet's own rows).
*/
struct OpenBrowser
{
    // The holder gets its look and size before the browser is added, so the browser finds both
    // when it joins. Only a pointer to the catalogue is passed on, so the catalogue has to outlive
    // this object. The dialog function does nothing, so a dialog request is neither shown nor
    // answered.
    OpenBrowser (PresetManager& manager, const store::StoreProductCatalog& catalogue, const SkinDescriptor& skin)
        : skinLook (skin.themeId)
    {
        skinLook.applySkin (skin);
        holder.setLookAndFeel (&skinLook);
        holder.setSize (overlayWidth, overlayHeight);
        browser = std::make_unique<PresetBrowserOverlay> (manager, &catalogue, [] (juce::Component&, const OrvaneDialog::Request&, OrvaneDialog::Callback) {});
        holder.addAndMakeVisible (*browser);
        browser->setBounds (holder.getLocalBounds());
    }

    ~OpenBrowser()
    {
        // The browser goes first, while its parent and the skin's look still exist. The holder
        // then lets go of skinLook, which must not be destroyed while a component still uses it.
        browser.reset();
        holder.setLookAndFeel (nullptr);
    }

    // Callers select the source before this, so the browser opens on the view wanted. Sample rows
    // are put in afterwards, or late answers could overwrite them.
    void open()
    {
        browser->show();

        while (browser->isFading())
            browser->advanceFade();

        // Lets the refused first page and the purchased-preset scan answer before the rows go in.
        pumpMessagesUntil ([this] { return browser->getCatalogueList().getStatus() != OnlineCatalogListPane::Loading; }, 2000);
        // This condition is never true, so the call runs for its whole limit of 150; unlike the
        // catalogue list, the scan has no status that is polled here.
        pumpMessagesUntil ([] { return false; }, 150);
    }

    void showCommunityRows()
    {
        auto& list = browser->getCatalogueList();
        list.replaceItems (makeSheetItems());
        list.hasMore = true;
        list.updateLoadMoreButton();
        const auto report = std::exchange (list.onItemSelected, nullptr); // selecting asks for nothing here
        list.getListBox().selectRow (0);
        // Put back only after selectRow, which notifies synchronously; restored earlier, the
        // selection would reach the browser's own handler.
        list.onItemSelected = report;
    }

    juce::Image snapshot (float scale) { return holder.createComponentSnapshot (holder.getLocalBounds(), true, scale); }

    CustomLookAndFeel skinLook;
    juce::Component holder;
    std::unique_ptr<PresetBrowserOverlay> browser;
};

store::StoreProductCatalog makeSheetCatalogue()
{
    store::StoreProductCatalog catalogue;
    // The pack ids tie this table to others: glass-horizons is also chosen as the expansion
    // source, and both pack ids appear in the installed records. The other two products have no
    // pack. One price is zero, so the shelf also gets a product without a cost.
    const struct
    {
        const char* id;
        const char* name;
        store::ProductKind kind;
        const char* packId;
        double price;
        juce::uint32 colour;
    } products[] {
        { "orvane.presets.glass", "Glass Horizons", store::ProductKind::PresetPack, "glass-horizons", 19.0, 0xff3fc6f2 },
        { "orvane.presets.dusk", "Dusk Engines", store::ProductKind::PresetPack, "dusk-engines", 0.0, 0xffb466f2 },
        { "orvane.forge.aurora", "Aurora Forge Parent", store::ProductKind::ForgeParent, "", 9.5, 0xffe0a640 },
        { "orvane.fx.tape", "Tape Halo", store::ProductKind::FxAlgorithm, "", 12.0, 0xff35d0b0 },
    };

    for (const auto& p : products)
    {
        store::ProductMetadata m;
        m.id = p.id;
        m.name = p.name;
        m.type = p.kind;
        m.catalogPackId = p.packId;
        m.price = p.price;
        m.artist = "Orvane Sound";
        m.description = "Hand-made sounds with macro-ready motion.";
        m.primaryColor = juce::Colour (p.colour);

        if (p.kind == store::ProductKind::PresetPack)
            catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (m, p.packId, 64, juce::StringArray()));
        else
            catalogue.products.push_back (std::make_shared<store::ProductDefinition> (m));
    }

    return catalogue;
}

std::vector<PresetInfo> makeSheetInstalledRecords()
{
    const struct
    {
        const char* name;
        const char* pack;
        const char* type;
    } rows[] {
        { "Glass Choir", "glass-horizons", "pad" }, { "Glass Drift", "glass-horizons", "keys" }, { "Dusk Bass", "dusk-engines", "bass" },
        { "Neon Pad", "", "pad" },                  { "Tape Keys", "", "keys" },                 { "Riser 8 Bars", "", "fx" },
    };

    std::vector<PresetInfo> records;

    for (const auto& r : rows)
    {
        PresetInfo record;
        record.source = PresetSourceType::Installed;
        record.name = r.name;
        // Testing the first character tells an empty C string from a filled one. Glass Choir gets
        // packId glass-horizons and counts as verified, while Neon Pad gets packId Community, an
        // empty purchased reference and no verification.
        record.packId = *r.pack != 0 ? juce::String (r.pack) : juce::String ("Community");
        record.purchasedPackRef = r.pack;
        record.purchasedPackVerified = *r.pack != 0;
        record.author = *r.pack != 0 ? "Orvane Sound" : "Night Lab";
        record.tags.type = { r.type };
        records.push_back (record);
    }

    return records;
}

/** Draws the images side by side, wrapping after columns. */
juce::Image composeSheet (const std::vector<juce::Image>& cells, int columns)
{
    // The first cell sets the size for all, so the list must not be empty and the images should be
    // of equal size. These are image pixels, with the scale already in them.
    const auto w = cells.front().getWidth(), h = cells.front().getHeight();
    const auto rows = ((int) cells.size() + columns - 1) / columns;
    // Four cells in two columns give 2 by 2, three in three columns give one row. With fewer cells
    // than columns the sheet shrinks to the cells there are.
    juce::Image sheet (juce::Image::ARGB, w * juce::jmin (columns, (int) cells.size()), h * rows, true);
    juce::Graphics g (sheet);

    for (size_t i = 0; i < cells.size(); ++i)
        g.drawImageAt (cells[i], (int) (i % (size_t) columns) * w, (int) (i / (size_t) columns) * h);

    return sheet;
}
} // namespace

juce::Image paintBrowserCommunitySheet (PresetManager& manager, const SkinDescriptor& skin, float scale)
{
    const auto catalogue = makeSheetCatalogue();
    auto detail = makeSheetDetail ("Neon Pad", online::PreviewStatus::Ready);
    // The key is made from the same detail that is shown, so the states below refer to that very
    // package.
    const auto key = online::makeInstallPackageKey (detail);

    auto busy = makeOnlineInstallState (4, "Downloading package (48 KB)...", key, false);
    busy.busy = true;
    busy.actionText = busy.label;
    auto install = makeOnlineInstallState (3, "Community package is available for controlled local install.", key, false);
    install.offersInstall = true;
    install.actionText = "Install";
    auto installed = makeOnlineInstallState (7, "Community preset is installed in the local Community cache.", key, false);
    installed.offersLoad = true;
    installed.actionText = "Load";
    const auto unsupported = makeOnlineInstallState (13, "This Community package uses a newer package schema than this client understands.", key, true);

    std::vector<juce::Image> cells;

    // The list fixes the places: install and installed on top, unsupported and busy below. It
    // holds pointers, which stay valid because the states live until the function returns.
    for (const auto* state : std::initializer_list<const OnlineInstallState*> { &install, &installed, &unsupported, &busy })
    {
        OpenBrowser b (manager, catalogue, skin);
        b.browser->getSourceTree().selectSource (PresetSourceType::OnlineCatalog, {});
        b.open();
        b.showCommunityRows();
        b.browser->getCatalogueDetails().showDetail (detail, *state);
        cells.push_back (b.snapshot (scale));
    }

    return composeSheet (cells, 2);
}

juce::Image paintBrowserOnlineViewsSheet (PresetManager& manager, const SkinDescriptor& skin, float scale)
{
    const auto catalogue = makeSheetCatalogue();
    std::vector<juce::Image> cells;

    {
        OpenBrowser b (manager, catalogue, skin);
        // The selection comes first because its display name is read on the next line. The tree is
        // then told of the expansion source before that source is selected by the same pack id.
        b.browser->expansionSelection = b.browser->makePaidPackSelection ("glass-horizons");
        b.browser->getSourceTree().setExpansionSource ("glass-horizons", b.browser->expansionSelection.displayName);
        b.browser->getSourceTree().selectSource (PresetSourceType::OnlineCatalog, "glass-horizons");
        b.open();
        b.showCommunityRows();
        cells.push_back (b.snapshot (scale));
    }

    {
        OpenBrowser b (manager, catalogue, skin);
        b.browser->getSourceTree().selectSource (PresetSourceType::StoreCatalog, {});
        b.open();

        // Selects the first card through its own callback. With no card or no handler the view is
        // painted without this selection.
        if (auto* card = b.browser->getStoreShelf().getCard (0); card != nullptr && card->onSelect)
            card->onSelect();

        cells.push_back (b.snapshot (scale));
    }

    {
        OpenBrowser b (manager, catalogue, skin);
        b.browser->getSourceTree().selectSource (PresetSourceType::Installed, {});
        b.open();
        // The sample records pass through the browser's current query, so the view shows what its
        // own filters let through. They go in after open, once the scan has been given its time.
        b.browser->getPresetList().setPresets (filterInstalledPresets (makeSheetInstalledRecords(), b.browser->getQuery()));
        cells.push_back (b.snapshot (scale));
    }

    return composeSheet (cells, 3);
}

} // namespace orvane::test
