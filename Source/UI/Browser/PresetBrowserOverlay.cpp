/*
 * Runs the preset browser: its panes, the fade, and the loading, exporting and sharing of presets.
 * currentQuery and selectedSourceId are the shared state: a pane's callback changes them,
 * refreshBrowserView picks the view for the source, and syncBrowseContext informs the preset
 * manager. Local lists arrive asynchronously and are dropped once viewGeneration has moved on. Row
 * clicks, the details' load request and the random pick meet in loadPresetFromBrowser. show and
 * close set a fade target that the timer works towards; the overlay is hidden when the fade out
 * ends. Callbacks that answer later hold weak references, as the overlay may be gone.
 */
#include "UI/Browser/PresetBrowserOverlay.h"

#include "Core/DeveloperTrace.h"
#include "Online/OnlineEndpoints.h"
#include "Online/OrvSharePackageBuilder.h"
#include "Platform/Folders.h"
#include "Presets/PresetStateFile.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <cmath>
#include <utility>

namespace orvane
{
namespace
{
constexpr int fadeIntervalMs = 16;
// Time after a single click's load in which the double click that follows it closes the browser
// without loading the preset again.
constexpr double repeatGuardMs = 750.0;

// Shared by loading and by the random pick, so the pick never lands on a preset the load would
// then turn down for its state.
bool isStateRefused (const PresetInfo& record) noexcept
{
    return record.validationStatus == PresetValidationStatus::Unreadable || record.validationStatus == PresetValidationStatus::Invalid;
}

/** True when the index lists a user preset or the user folder holds a state file (the index's
    first scan may not have finished when the browser is made).
*/
bool hasUserPresets (PresetManager& presets)
{
    for (const auto& record : presets.getIndex().getPresets())
        if (record.source == PresetSourceType::User)
            return true;

    const auto& folder = presets.getUserPresetFolder();
    // Looks through subfolders too, and stops at the first match: an iterator equal to the default
    // one has found nothing.
    return folder.isDirectory()
           && juce::RangedDirectoryIterator (folder, true, "*.orvpreset", juce::File::findFiles) != juce::RangedDirectoryIterator();
}

/** The row key of the current sound's record; empty when it has no file (the init sound). */
juce::String makeFollowedKey (const PresetInfo& current)
{
    return current.file != juce::File() ? makePresetRowKey (current) : juce::String();
}

// The opener used when the constructor gets none; a caller can pass another to answer dialogs
// without showing them.
void openOrvaneDialog (juce::Component& host, const OrvaneDialog::Request& request, OrvaneDialog::Callback onAnswer)
{
    OrvaneDialog::show (host, request, std::move (onAnswer));
}
} // namespace

//==============================================================================
PresetBrowserOverlay::PresetBrowserOverlay (PresetManager& manager, const store::StoreProductCatalog* catalogue, DialogOpener dialogOpener)
    : presetManager (manager), storeCatalogue (catalogue), openDialog (dialogOpener ? std::move (dialogOpener) : DialogOpener (openOrvaneDialog)),
      catalogService (online::getOnlineEndpoints().apiBase),
      shareClient (std::make_unique<online::OrvShareSubmissionClient> (online::getOnlineEndpoints().apiBase))
{
    // One artwork cache serves the details, the shelf and the expansion header. The header also
    // borrows the shelf's decode pool, so both draw on the same threads.
    detailsPane.setStoreCatalogue (storeCatalogue);
    detailsPane.setArtworkCache (&artworkCache);
    storeShelf.artworkCache = &artworkCache;
    paidPackHeader.artworkCache = &artworkCache;
    paidPackHeader.decodePool = &storeShelf.getDecodePool();

    setLookAndFeel (&lookAndFeel);
    setInterceptsMouseClicks (true, true);
    setOpaque (false);
    setWantsKeyboardFocus (true);
    // An unused key travels from the focused child up through its parents, so Escape arrives here
    // from the panes too. The destructor removes the listener.
    addKeyListener (this);

    for (auto* pane : std::initializer_list<juce::Component*> { &topBar, &sourceTree, &presetList, &storeShelf, &paidPackHeader, &detailsPane,
                                                                &catalogueList, &catalogueDetails })
        addAndMakeVisible (pane);

    // These four belong to online, store and expansion views; refreshBrowserView decides later
    // which panes a source shows.
    for (auto* pane : std::initializer_list<juce::Component*> { &storeShelf, &paidPackHeader, &catalogueList, &catalogueDetails })
        pane->setVisible (false);

    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, getBrowserPalette().textMuted);
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    // The view is refreshed and the preset manager told together, so that stepping through presets
    // keeps to the search, tags and sort order on screen.
    const auto queryChanged = [this] {
        refreshBrowserView();
        syncBrowseContext();
    };

    topBar.onSearchChanged = [this, queryChanged] (const juce::String& text) {
        currentQuery.searchText = text;
        queryChanged();
    };
    topBar.onTagFilterChanged = [this, queryChanged] (TagSet tags) {
        currentQuery.tags = std::move (tags);
        queryChanged();
    };
    topBar.onSortChanged = [this, queryChanged] (QuerySort sort) {
        currentQuery.sort = sort;
        queryChanged();
    };
    topBar.onClear = [this] { clearFilters(); };

    // Three degrees of choosing a row: selecting shows its details, a click loads it and keeps the
    // browser open, activating loads it and closes the browser.
    presetList.onPresetSelected = [this] (const PresetInfo& record) { detailsPane.setPreset (record); };
    presetList.onPresetClicked = [this] (const PresetInfo& record) { loadPresetFromBrowser (record, false); };
    presetList.onPresetActivated = [this] (const PresetInfo& record) { loadPresetFromBrowser (record, true); };
    presetList.onFavouriteToggled = [this] (const PresetInfo& record) { toggleFavourite (record); };

    detailsPane.onLoadPreset = [this] (const PresetInfo& record) { handleLoadRequest (record); };
    detailsPane.onOverwritePreset = [this] (const PresetInfo& record) { confirmOverwrite (record); };
    detailsPane.onSendToSlot = [this] (const PresetInfo& record, ABSlot slot) { sendToSlot (record, slot); };
    detailsPane.onMoreLikeThis = [this] (const PresetInfo& record) { showSimilarPresets (record); };
    detailsPane.onSurpriseMe = [this] { surpriseMe(); };
    detailsPane.onMetadataEdited = [this] (PresetInfo record) { presetManager.updatePresetMetadata (std::move (record)); };
    detailsPane.onExportPreset = [this] (const PresetInfo& record) { exportPresetPackage (record); };
    detailsPane.onSharePreset = [this] (const PresetInfo& record) { openShareDialog (record); };
    detailsPane.onViewProduct = [this] (const PresetInfo& record) {
        if (storeCatalogue != nullptr)
            storeCatalogue->openStoreProductPage (record.productId);
    };

    storeShelf.onProductSelected = [this] (const PresetInfo& record) { detailsPane.setPreset (record); };
    storeShelf.onProductPageRequested = [this] (const store::ProductMetadata& product) {
        if (storeCatalogue != nullptr)
            storeCatalogue->openStoreProductPage (product.id);
    };

    catalogueList.onItemSelected = [this] (const online::PresetItem& item) { requestCatalogDetail (item); };
    catalogueList.onLoadMore = [this] { loadCatalogPage (true); };

    wireInstallFlows();
    catalogueDetails.onPreviewToggle = [this] (const juce::String& url) {
        if (onPreviewRequested)
            onPreviewRequested (url);
    };
    catalogueDetails.onPreviewStop = [this] {
        if (onPreviewStopRequested)
            onPreviewStopRequested();
    };
    // Without a provider the pane gets a default snapshot, so it needs no case for a missing
    // preview engine.
    catalogueDetails.getPreviewSnapshot = [this] {
        return previewSnapshotProvider ? previewSnapshotProvider() : online::PresetPreviewEngine::Snapshot {};
    };

    presetManager.addChangeListener (this);

    if (storeCatalogue != nullptr && storeCatalogue->changes != nullptr)
        storeCatalogue->changes->addChangeListener (this);

    // A first run, before the user has saved a preset of their own, opens on the factory
    // library; after that the browser starts on the user's presets.
    const auto startOnFactory = ! hasUserPresets (presetManager);
    currentQuery = {};
    currentQuery.source = startOnFactory ? PresetSourceType::Factory : PresetSourceType::User;
    selectedSourceId = startOnFactory ? "FactoryCore" : "User";
    refreshPackSources();
    // Done before onSourceSelected is set on the next line, so this first selection does not run
    // handleSourceSelected; the refresh below fills the list instead.
    sourceTree.selectSource (currentQuery.source, selectedSourceId); // lit before it reports anything
    sourceTree.onSourceSelected = [this] (PresetSourceType type, juce::String id) { handleSourceSelected (type, id); };
    refreshBrowserView();
    // Records the sound already loaded. Without it the first change message would look like a new
    // sound and move the selection.
    followedPresetKey = makeFollowedKey (presetManager.getCurrentPreset());
    setVisible (false);
}

PresetBrowserOverlay::~PresetBrowserOverlay()
{
    // Stops the fade first, so no tick reaches a partly destroyed overlay.
    stopTimer();
    detailsPane.stopMedia();
    catalogueDetails.stopPreview();
    catalogueDetails.onPreviewStop = nullptr; // the pane's own destructor would call back into a half-gone overlay
    // Running flows are cancelled while their host callbacks still work; the callbacks, which lead
    // back here, are dropped afterwards.
    installFlows.cancelAll();
    installFlows.host = {};
    presetManager.removeChangeListener (this);

    if (storeCatalogue != nullptr && storeCatalogue->changes != nullptr)
        storeCatalogue->changes->removeChangeListener (this);

    removeKeyListener (this);
    // JUCE needs a look and feel detached from its components before it is destroyed, and this one
    // is a member.
    setLookAndFeel (nullptr);
    shareDialog.reset();
    exportChooser.reset();

    // The client first (it waits for its worker, whose result is then dropped), then the files.
    shareClient.reset();
    sharePackageInFlight.deleteFile();

    // An empty path means no share was ever prepared. The deletion does not follow symbolic links
    // (false), so it stays inside the folder.
    if (shareFolder != juce::File())
        shareFolder.deleteRecursively (false);
}

//==============================================================================
void PresetBrowserOverlay::show()
{
    applySkin();

    const auto bringToFront = [this] {
        toFront (true);

        // JUCE allows a component to take keyboard focus only while it is showing on screen.
        if (isShowing())
            grabKeyboardFocus();
    };

    // Already open or fading in: it only comes to the front. During a fade out the target is 0, so
    // the code goes on and turns the fade round from its present level.
    if (isVisible() && fadeTarget == 1.0f)
    {
        bringToFront();
        return;
    }

    resetLoadRepeatGuard();
    setVisible (true);
    bringToFront();
    fadeTarget = 1.0f;
    startTimer (fadeIntervalMs);

    // What was asked for while the browser was closed happens now.
    installedCommunityPresetsRead = false;

    // The installed view is built afresh. For other sources a catalogue reload that was put off
    // runs now, and exchange clears the flag so it runs once.
    if (currentQuery.source == PresetSourceType::Installed)
        refreshBrowserView();
    else if (std::exchange (catalogueReloadPending, false))
        loadCatalogPage (false);
}

void PresetBrowserOverlay::close()
{
    if (! isVisible())
        return;

    detailsPane.stopMedia();
    catalogueDetails.stopPreview();
    resetLoadRepeatGuard();
    // Media, install flows and the share dialog stop at once, although the overlay remains visible
    // until the fade out has finished.
    installFlows.cancelAll();
    shareDialog.reset();
    fadeTarget = 0.0f;
    startTimer (fadeIntervalMs);
    // The browser's query guides the preset manager only while the browser is open; it ends here,
    // even when a load has just set it.
    presetManager.resetBrowseQuery();
}

void PresetBrowserOverlay::timerCallback()
{
    advanceFade();
}

void PresetBrowserOverlay::advanceFade()
{
    // A tick covers a quarter of the remaining distance: 0, 0.25, 0.4375 and so on. After 17 ticks
    // less than 0.01 is left and the 18th snaps to the target, about 0.29 s at 16 ms.
    const auto d = fadeTarget - fadeLevel;

    if (std::abs (d) < 0.01f)
    {
        // The exact value is needed, since approaching by quarters would never reach it and the
        // test for 0 below would fail.
        fadeLevel = fadeTarget;
        stopTimer();

        if (fadeLevel <= 0.0f)
        {
            setVisible (false);

            // onClosed must leave the overlay alive, because repaint still follows.
            if (onClosed)
                onClosed();
        }
    }
    else
    {
        fadeLevel += 0.25f * d;
    }

    repaint();
}

bool PresetBrowserOverlay::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape counts only without Shift, Ctrl or Alt, so key combinations stay free for other
    // listeners.
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        close();
        return true;
    }

    return false;
}

void PresetBrowserOverlay::mouseUp (const juce::MouseEvent& e)
{
    // Clicks on a pane go to that pane, so this sees the area the panes leave free. Outside the
    // panel it closes the browser, except while the fade has not begun.
    if (fadeLevel > 0.0f && ! panelBounds.contains (e.getPosition()))
        close();
}

//==============================================================================
void PresetBrowserOverlay::applySkin()
{
    // The default scheme stands in when no component from here up to the top uses a
    // CustomLookAndFeel; otherwise the nearest one decides.
    auto scheme = getDefaultBrowserScheme();

    for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (auto* custom = dynamic_cast<CustomLookAndFeel*> (&c->getLookAndFeel()))
        {
            scheme = custom->getColourScheme();
            break;
        }

    lookAndFeel.scheme = scheme;
    // The shared palette has to be set before anything below, since the panes read their colours
    // from it.
    applySchemeToBrowserPalette (lookAndFeel.scheme);
    lookAndFeel.applyPaletteColours();
    applyBrowserColours (*this);
    topBar.applyPalette();

    const auto& p = getBrowserPalette();

    // The tree's buttons are told of the new look first and get their accent colour afterwards.
    for (auto* child : sourceTree.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->sendLookAndFeelChange();
            button->setColour (juce::TextButton::textColourOnId, p.accent);
        }

    sourceTree.repaint();
    presetList.getListBox().setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetList.repaint();
    storeShelf.applyPalette();
    storeShelf.repaint();
    paidPackHeader.repaint();
    detailsPane.applyPalette();
    catalogueList.applyPalette();
    catalogueDetails.applyPalette();

    closeButton.sendLookAndFeelChange();
    closeButton.setColour (juce::TextButton::textColourOnId, p.text);
    setBrowserRole (closeButton, BrowserRoles::close, juce::Colours::transparentBlack);

    // An open share dialog keeps its own stored colours and would otherwise stay in the old
    // palette.
    if (shareDialog != nullptr)
        shareDialog->applyPalette();

    repaint();
}

void PresetBrowserOverlay::setAnchorBounds (juce::Rectangle<int> newAnchor)
{
    // An unchanged anchor is ignored, as resized would otherwise redo the skin and the layout for
    // nothing.
    if (newAnchor == anchorBounds)
        return;

    anchorBounds = newAnchor;
    resized();
    repaint();
}

void PresetBrowserOverlay::resized()
{
    // Makes a layout also pick up a colour scheme that has changed in a parent.
    applySkin();

    const auto w = getWidth(), h = getHeight();
    overlayBounds = { 0, 0, w, h };

    auto panel = juce::Rectangle<int>();

    if (anchorBounds.getWidth() > 0 && anchorBounds.getHeight() > 0)
        panel = overlayBounds.getIntersection (anchorBounds);

    // Without an anchor, or with one outside the overlay, the panel keeps 40 pixels clear on each
    // side: 1000 by 700 gives 920 by 620.
    if (panel.isEmpty())
        panel = { 40, 40, juce::jmax (w - 80, 0), juce::jmax (h - 80, 0) };

    panelBounds = panel;

    // With no room, the panes keep their earlier bounds; the layout below counts on a positive
    // size.
    if (panel.getWidth() <= 0 || panel.getHeight() <= 0 || w <= 0)
        return;

    // 620 is the first height with the full layout, so an overlay 700 tall without an anchor gets
    // it and one 699 tall is compact.
    const auto c = panel.getHeight() < 620;

    // The panes are told only when the mode flips. It has to happen before the top bar is asked
    // for its height below.
    if (c != compactLayout)
    {
        compactLayout = c;
        topBar.setCompact (c);
        detailsPane.setCompact (c);
        presetList.setCompact (c);
        sourceTree.setCompact (c);
    }

    const auto strip = c ? 44 : 52, margin = c ? 10 : 12, gap = c ? 8 : 10;
    const auto treeWidth = c ? 168 : 196, detailsWidth = c ? 252 : 286, headerHeight = c ? 64 : 76;

    const auto barHeight = juce::jmin (topBar.getPreferredHeight (juce::jmax (panel.getWidth() - strip, 0)), panel.getHeight());
    const auto s = juce::jmin (strip, panel.getWidth());
    // Centres the 30 pixel button in the strip, then moves it 6 to the left: in a 52 strip it
    // starts 47 before the panel's right edge.
    closeButton.setBounds (panel.getRight() - s + (s - 30) / 2 - 6, panel.getY() + (c ? 8 : 14), 30, 30);
    topBar.setBounds (panel.getX(), panel.getY(), panel.getWidth() - s, barHeight);

    const auto x0 = panel.getX() + margin, y0 = panel.getY() + barHeight;
    const auto w0 = juce::jmax (panel.getWidth() - 2 * margin, 0);
    const auto h0 = juce::jmax (juce::jmax (panel.getHeight() - barHeight, 0) - margin, 0);

    // Width is handed out in order: tree, gap, details, gap, and the list takes what remains. A
    // 920 panel leaves 896: 196 + 10 + 394 + 10 + 286. In a narrow panel the list shrinks first,
    // down to 0, and no width goes negative.
    const auto t = juce::jmin (w0, treeWidth);
    auto r = w0 - t;
    const auto g1 = juce::jmin (r, gap);
    r -= g1;
    const auto xl = x0 + t + g1;
    const auto d = juce::jmin (r, detailsWidth);
    const auto xd = xl + r - d;
    r -= d;
    const auto g2 = juce::jmin (r, gap);
    const auto wl = r - g2;

    sourceTree.setBounds (x0, y0, t, h0);
    presetList.setBounds (xl, y0, wl, h0);
    storeShelf.setBounds (xl, y0, wl, h0);

    // An expansion's header takes the top of the list column. With 500 pixels of height it gets
    // 76, then a gap of 10, and the catalogue the last 414.
    if (currentQuery.source == PresetSourceType::OnlineCatalog && expansionSelection.packId.isNotEmpty()
        && expansionSelection.displayName.isNotEmpty())
    {
        const auto hh = juce::jmin (headerHeight, h0), g3 = juce::jmin (h0 - hh, gap);
        paidPackHeader.setBounds (xl, y0, wl, hh);
        catalogueList.setBounds (xl, y0 + hh + g3, wl, h0 - hh - g3);
    }
    else
    {
        paidPackHeader.setBounds ({});
        catalogueList.setBounds (xl, y0, wl, h0);
    }

    detailsPane.setBounds (xd, y0, d, h0);
    catalogueDetails.setBounds (xd, y0, d, h0);

    if (shareDialog != nullptr)
        shareDialog->setBounds (panel);
}

void PresetBrowserOverlay::paint (juce::Graphics& g)
{
    const auto f = fadeLevel;

    // Nothing is drawn before the first fade step or after the last.
    if (f <= 0.0f)
        return;

    const auto& p = getBrowserPalette();
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (gradientBackdrop)
    {
        juce::ColourGradient dim (juce::Colour::fromFloatRGBA (0.01f, 0.018f, 0.026f, 0.46f * f), w / 2, 0.0f,
                                  juce::Colours::black.withAlpha (0.34f * f), w / 2, h, false);
        dim.addColour (0.4, juce::Colour::fromFloatRGBA (0.02f, 0.035f, 0.046f, 0.38f * f));
        g.setGradientFill (dim);
        g.fillRect (getLocalBounds());
        g.setGradientFill (juce::ColourGradient (juce::Colour::fromFloatRGBA (0.05f, 0.78f, 0.92f, 0.07f * f), 0.0f, h / 2,
                                                 juce::Colour::fromFloatRGBA (1.0f, 0.43f, 0.08f, 0.055f * f), w, h / 2, false));
        g.fillRect (getLocalBounds());
    }
    else
    {
        // The scrim's own alpha is scaled by the fade level: an alpha of 200 at half fade becomes
        // 100.
        g.setColour (p.scrim.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (p.scrim.getAlpha() * f))));
        g.fillRect (getLocalBounds());
    }

    if (panelBounds.getWidth() > 0 && panelBounds.getHeight() > 0)
    {
        drawBrowserPanel (g, panelBounds.toFloat(), &panelShadow);
        const auto left = panelBounds.getX() + 14, right = panelBounds.getRight() - 14;

        if (right > left)
        {
            // The line is drawn stronger than the palette's separator but capped at full opacity:
            // an alpha of 100 becomes 140, and 200 would be 280 and becomes 255.
            g.setColour (p.separator.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (p.separator.getAlpha() * 1.4f))));
            g.fillRect (left, panelBounds.getY() + (compactLayout ? 46 : 58), right - left, 1);
        }
    }
}

//==============================================================================
bool PresetBrowserOverlay::isLocalSource() const noexcept
{
    // Has to agree with the split in refreshBrowserView: the sources returning false here are
    // those with a view of their own there.
    switch (currentQuery.source)
    {
        case PresetSourceType::OnlineCatalog:
        case PresetSourceType::Installed:
        case PresetSourceType::StoreCatalog:
            return false;
        case PresetSourceType::Factory:
        case PresetSourceType::User:
        case PresetSourceType::Pack:
        case PresetSourceType::Favorites:
        case PresetSourceType::Recents:
        default:
            return true;
    }
}

// An active search or tag filter is named first, as it can empty a source that does hold presets.
// The sources with their own views get no text.
juce::String PresetBrowserOverlay::localEmptyText (const PresetQuery& query)
{
    // Shown only while the list is empty: why, and what to do.
    if (query.searchText.trim().isNotEmpty() || ! query.tags.allTags().isEmpty())
        return "No presets match the search.\nClear the search or the tags to see every preset of this source.";

    switch (query.source)
    {
        case PresetSourceType::User: return "No user presets yet.\nSave a sound with the header's Save button and it is listed here.";
        case PresetSourceType::Favorites: return "No favourites yet.\nMark a preset as a favourite in its details and it is listed here.";
        case PresetSourceType::Recents: return "No presets loaded yet.\nThe presets you load are listed here, newest first.";
        case PresetSourceType::Pack: return "This pack holds no presets.";
        case PresetSourceType::Factory: return "No factory presets are installed.";
        case PresetSourceType::OnlineCatalog:
        case PresetSourceType::Installed:
        case PresetSourceType::StoreCatalog:
        default: return {};
    }
}

void PresetBrowserOverlay::refreshBrowserView()
{
    // Raised for every kind of view, so a local list still being filtered cannot appear after the
    // user has moved to the store or the online catalogue.
    const auto generation = ++viewGeneration;

    switch (currentQuery.source)
    {
        case PresetSourceType::OnlineCatalog: return showCommunityView();
        case PresetSourceType::Installed:     return showInstalledView();
        case PresetSourceType::StoreCatalog:  return showStoreView();
        case PresetSourceType::Factory:
        case PresetSourceType::User:
        case PresetSourceType::Pack:
        case PresetSourceType::Favorites:
        case PresetSourceType::Recents:
        default:                              break;
    }

    hideOnlinePanes();
    storeShelf.setVisible (false);
    presetList.setVisible (true);
    detailsPane.setVisible (true);

    // A large library is filtered off the message thread; only the newest request is shown.
    presetManager.getIndex().filterPresetsAsync (currentQuery, [safe = juce::WeakReference<PresetBrowserOverlay> (this),
                                                                generation] (PresetList rows) {
        if (safe != nullptr && safe->viewGeneration == generation)
            safe->showLocalList (std::move (rows));
    });
}

void PresetBrowserOverlay::showLocalList (PresetList rows)
{
    // Narrows what the query delivered: a pack view keeps the rows of the chosen pack, the
    // favourites view those marked as favourites.
    if (currentQuery.source == PresetSourceType::Pack && selectedSourceId.isNotEmpty())
        rows = rows.filtered ([this] (const PresetInfo& r) { return r.packId == selectedSourceId; });
    else if (currentQuery.source == PresetSourceType::Favorites)
        rows = rows.filtered ([] (const PresetInfo& r) { return r.favorite; });

    // Set before the rows, so an empty result appears with the right reason at once.
    presetList.setEmptyText (localEmptyText (currentQuery));
    presetList.setPresets (std::move (rows));
}

void PresetBrowserOverlay::syncBrowseContext()
{
    // These two sources list products and online items, so the manager falls back to its own
    // order. The installed view does pass on its query, although isLocalSource excludes it.
    if (currentQuery.source == PresetSourceType::OnlineCatalog || currentQuery.source == PresetSourceType::StoreCatalog)
    {
        presetManager.resetBrowseQuery();
        return;
    }

    presetManager.browseQueryActive = true;
    presetManager.browseQuery = currentQuery;
    presetManager.browsePackId = selectedSourceId;
}

void PresetBrowserOverlay::resetLoadRepeatGuard()
{
    lastLoadedPresetPath.clear();
    // A time of 0 means no load is remembered; the guard checks for it.
    lastLoadedPresetTime = 0.0;
}

void PresetBrowserOverlay::refreshPackSources()
{
    std::vector<juce::String> packs;

    // The number of packs is taken to be small: a linear search keeps one entry per pack ID, so
    // rows of packs b, a, b end as a, b.
    for (const auto& record : presetManager.getIndex().getPresets())
        if (record.source == PresetSourceType::Pack && std::find (packs.begin(), packs.end(), record.packId) == packs.end())
            packs.push_back (record.packId);

    // compare respects case, so IDs starting with a capital come before those in lower case.
    std::sort (packs.begin(), packs.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    sourceTree.setPackSources (packs);
}

void PresetBrowserOverlay::clearFilters()
{
    currentQuery.searchText.clear();
    currentQuery.tags = {};
    currentQuery.sort = QuerySort::NameAscending;
    // Set silently, since a reported change would start a refresh of its own besides the one
    // below.
    topBar.sortBox.setSelectedItemIndex (0, juce::dontSendNotification);
    refreshBrowserView();
    syncBrowseContext();
}

void PresetBrowserOverlay::handleSourceSelected (PresetSourceType type, const juce::String& id)
{
    // An expansion is the online catalogue with an ID; without one it is the community catalogue.
    const auto expansion = type == PresetSourceType::OnlineCatalog && id.isNotEmpty();
    detailsPane.stopMedia();
    catalogueDetails.stopPreview();

    // Leaving an expansion ends its pending flow and clears its selection, which the top bar and
    // the layout below read. For an expansion that selection must already be filled in when this
    // runs.
    if (! expansion)
    {
        installFlows.cancelPaidPack();
        clearExpansion();
    }

    // Filters do not carry over from one source to the next. The controls are reset to match
    // further down, without notification.
    currentQuery.searchText.clear();
    currentQuery.tags = {};
    currentQuery.sort = QuerySort::NameAscending;
    currentQuery.source = type;
    // Favourites and recents may come from any source, so the query must not be limited to one.
    currentQuery.allSources = type == PresetSourceType::Favorites || type == PresetSourceType::Recents;
    selectedSourceId = id;

    if (type == PresetSourceType::StoreCatalog && storeCatalogue != nullptr)
        storeCatalogue->refreshRemotePacks();

    // Empty for everything but an expansion, so an earlier pack does not narrow the community
    // catalogue.
    communityPackFilter = expansion ? id : juce::String();

    if (type != PresetSourceType::Installed)
        abandonPurchasedRequests();

    using Mode = BrowserTopBar::Mode;
    topBar.setMode (expansion                                  ? Mode::expansion
                    : type == PresetSourceType::OnlineCatalog ? Mode::community
                    : type == PresetSourceType::StoreCatalog  ? Mode::store
                                                              : Mode::presets,
                    expansion ? expansionSelection.displayName : juce::String());
    topBar.searchField.setText ({}, juce::dontSendNotification);

    for (auto* chip : topBar.chips)
        chip->setToggleState (false, juce::dontSendNotification);

    topBar.sortBox.setSelectedItemIndex (0, juce::dontSendNotification);

    paidPackHeader.setVisible (expansion);
    // Run after the query and the expansion are settled, since the layout uses both to decide
    // whether the header gets space.
    resized();
    detailsPane.clear();

    // The rows shown belong to the source left; a large library answers the new query later,
    // and a click meanwhile would load a preset of the old source.
    presetList.setEmptyText ({});
    presetList.setPresets (PresetList {});

    if (type == PresetSourceType::Installed)
    {
        // Entering the installed source reads its presets anew and scans for purchased ones; the
        // refresh below then shows the view.
        installedCommunityPresetsRead = false;
        startPurchasedPresetScan();
    }

    refreshBrowserView();
    syncBrowseContext();
}

//==============================================================================
bool PresetBrowserOverlay::loadPresetFromBrowser (const PresetInfo& record, bool closeAfterLoad)
{
    // Tests go from cheap to costly: the record, its validated state, the purchase check, the
    // repeat guard and finally the load. A refusal leaves the browser open and writes the reason
    // to the developer trace.
    if (! record.isLoadable())
    {
        orvane::writeDeveloperTrace ("Preset browser load rejected: invalid preset.");
        return false;
    }

    if (isStateRefused (record))
    {
        const auto reason = record.validationMessage.isNotEmpty() ? record.validationMessage : juce::String ("Unknown state validation failure.");
        orvane::writeDeveloperTrace ("Preset browser load rejected by state validation: " + reason);
        return false;
    }

    // A purchased preset loads only once its signed pack has vouched for it.
    if (record.purchasedPackRef.isNotEmpty() && ! record.purchasedPackVerified)
    {
        // True here means that the check was started, not that the preset is loaded.
        // closeAfterLoad goes along so the flow can finish the request.
        installFlows.verifyPurchasedBeforeLoad (record, closeAfterLoad);
        return true;
    }

    const auto path = record.file.getFullPathName();
    const auto sinceLastLoad = juce::Time::getMillisecondCounterHiRes() - lastLoadedPresetTime;

    // The first click of a double click has already loaded this preset. If that load ended at
    // 10000 ms, an activation at 10300 just closes the browser, while one at 10900 loads again.
    // Single clicks are not held back.
    if (closeAfterLoad && path == lastLoadedPresetPath && lastLoadedPresetTime > 0.0 && sinceLastLoad >= 0.0
        && sinceLastLoad <= repeatGuardMs)
    {
        syncBrowseContext();
        close();
        return true;
    }

    juce::String error;

    // Loads into the compare slot that is active now. A failure ends here, so the owner is not
    // told and the browser stays open.
    if (! presetManager.loadPreset (record, presetManager.getActiveCompareSlot(), &error))
    {
        if (error.isNotEmpty())
            orvane::writeDeveloperTrace ("Preset browser load blocked/failed: " + error);

        return false;
    }

    if (onPresetLoaded)
        onPresetLoaded();

    syncBrowseContext();

    if (closeAfterLoad)
    {
        // close clears the repeat guard, so the remembered path is needed only in the other
        // branch, where the browser stays open.
        close();
    }
    else
    {
        // Timed from the end of the load: a slow one must not use up the double click's time.
        lastLoadedPresetPath = path;
        lastLoadedPresetTime = juce::Time::getMillisecondCounterHiRes();
    }

    return true;
}

void PresetBrowserOverlay::handleLoadRequest (const PresetInfo& record)
{
    // A store record is a product and not a sound, so its request goes to the owner. Anything else
    // loads and closes the browser.
    if (record.source != PresetSourceType::StoreCatalog)
    {
        loadPresetFromBrowser (record, true);
        return;
    }

    if (onStoreProductRequested && storeCatalogue != nullptr)
        if (const auto* product = storeCatalogue->findProduct (record.productId))
            onStoreProductRequested (product->getMetadata());
}

void PresetBrowserOverlay::showMessage (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon)
{
    OrvaneDialog::Request request;
    request.title = title;
    request.message = message;
    request.icon = icon;
    request.buttons = { { "OK", 0, juce::KeyPress (juce::KeyPress::returnKey) } };
    // There is nothing to decide, so the answer is ignored and the callback needs no reference to
    // the overlay.
    openDialog (*this, request, [] (int, const juce::String&) {});
}

void PresetBrowserOverlay::confirmOverwrite (const PresetInfo& record)
{
    OrvaneDialog::Request request;
    request.title = "Overwrite Preset";
    request.message = "Are you sure you want to overwrite '" + record.name + "' with the current synth settings?";
    request.icon = juce::MessageBoxIconType::WarningIcon;
    // Return is not tied to overwriting: that button has no key, while Escape cancels.
    request.buttons = { { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) }, { "Overwrite", 1, {} } };

    // The record is copied into the callback, because the caller's reference may be gone when the
    // user answers.
    openDialog (*this, request, [safe = juce::WeakReference<PresetBrowserOverlay> (this), record] (int result, const juce::String&) {
        if (result != 1 || safe == nullptr)
            return;

        // Saving reports back later still, so the overlay is checked a second time. Success stays
        // silent.
        safe->presetManager.resavePreset (record, [safe] (const PresetManager::SaveResult& saved) {
            if (saved.status != PresetManager::SaveResult::Saved && safe != nullptr)
                safe->showMessage ("Overwrite Failed", saved.message);
        });
    });
}

void PresetBrowserOverlay::sendToSlot (const PresetInfo& record, ABSlot slot)
{
    // Fills the slot straight from the file, without loading the preset. If no valid state can be
    // read the slot keeps what it had.
    const auto state = readPresetStateFile (record.file);

    if (state.isValid())
        presetManager.storeCompareSlot (slot, state, record.name);
}

void PresetBrowserOverlay::toggleFavourite (const PresetInfo& record)
{
    // Favourites are not kept for installed presets through this path, so the request is ignored.
    if (record.source == PresetSourceType::Installed)
        return;

    auto copy = record;
    copy.favorite = ! copy.favorite;
    presetManager.updatePresetMetadata (std::move (copy));
    // Filters again at once, so a preset that is no longer a favourite leaves the favourites list.
    refreshBrowserView();
}

void PresetBrowserOverlay::showSimilarPresets (const PresetInfo& record)
{
    ++viewGeneration; // a list still being filtered would replace the similar presets
    // currentQuery stays as it is, so the next refresh, from a search or a changed index, brings
    // the source's own list back.
    presetList.setPresets (presetManager.getIndex().findSimilarPresets (record));
}

void PresetBrowserOverlay::surpriseMe()
{
    // A random row of the list the user sees, never a refused one nor the preset already loaded.
    const auto& rows = presetList.getPresets();
    const auto current = presetManager.getCurrentPreset().file;
    std::vector<size_t> candidates;

    // Collects positions and not records: of five rows with one invalid and one already loaded,
    // three remain and the draw is from 0 to 2. The draw needs at least one, hence the return when
    // none is left.
    for (size_t i = 0; i < rows.size(); ++i)
        if (! isStateRefused (rows[i]) && rows[i].file != current)
            candidates.push_back (i);

    if (candidates.empty())
        return;

    // A copy, since the load may lead to a new list while the record is still in use.
    const auto pick = rows[candidates[(size_t) surpriseRandom.nextInt ((int) candidates.size())]];
    loadPresetFromBrowser (pick, false);
}

//==============================================================================
juce::String makeSharePackageBaseName (const PresetInfo& record)
{
    const auto legal = juce::File::createLegalFileName (record.name.trim()).trim();
    return legal.isNotEmpty() ? legal : juce::String ("ORVANE_Preset");
}

juce::File makeDefaultSharePackageFile (const PresetInfo& record)
{
    auto folder = platform::getDocumentsFolder();

    // Suggests the folder of the preset's own file; without such a file the documents folder, and
    // the home folder if that one does not exist.
    if (record.file != juce::File() && record.file.existsAsFile())
        folder = record.file.getParentDirectory();
    else if (folder == juce::File() || ! folder.isDirectory())
        folder = platform::getHomeFolder();

    return folder.getChildFile (makeSharePackageBaseName (record) + ".orvshare");
}

void PresetBrowserOverlay::exportPresetPackage (const PresetInfo& record)
{
    // Only presets from the user source may leave as a package; openShareDialog has the same rule.
    if (record.source != PresetSourceType::User)
        return;

    // The chooser answers later, so the record is copied and the overlay held weakly. An empty
    // file ends the export without a message.
    launchShareFileChooser (exportChooser, chooseSharePackageExportFile (makeDefaultSharePackageFile (record)),
                            [safe = juce::Component::SafePointer<PresetBrowserOverlay> (this), record] (const juce::File& chosen) {
                                if (safe != nullptr && chosen != juce::File())
                                    safe->runPresetPackageExport (record, chosen);
                            },
                            launchFileChooser);
}

void PresetBrowserOverlay::runPresetPackageExport (const PresetInfo& record, const juce::File& chosen)
{
    // Built before this method goes on, so the result can be reported straight away.
    const auto built = online::buildOrvSharePackage (record, chosen);

    if (built.ok)
        return showMessage ("Export Complete", "Created .orvshare package:\n" + built.outputFile, juce::MessageBoxIconType::InfoIcon);

    showMessage ("Export Failed", built.message.isNotEmpty() ? built.message : juce::String ("Could not export this preset."));
}

juce::File makeShareSubmissionPackageFile (const OrvShareDialogSubmission& submission, const juce::File& folder)
{
    // Two clock values make the name differ between submissions of the same preset, for example
    // "Pad-1000-250.orvshare". That matters because an earlier upload's package is deleted while
    // the new one is in use.
    return folder.getChildFile (makeSharePackageBaseName (submission.preset) + "-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                + juce::String ((juce::uint32) juce::Time::getMillisecondCounter()) + ".orvshare");
}

void PresetBrowserOverlay::openShareDialog (const PresetInfo& record)
{
    if (record.source != PresetSourceType::User)
        return;

    auto dialog = std::make_unique<OrvShareDialogOverlay>();
    // Replaces a dialog that is still open, and with it whatever was typed there.
    shareDialog = std::move (dialog);
    shareDialog->launchFileChooser = launchFileChooser;
    // The texts go in before the palette is applied, so that they are recoloured together with the
    // fields.
    shareDialog->setPreset (record);
    shareDialog->applyPalette();

    // Both callbacks destroy the dialog from inside its own handling: what they still need is
    // taken into locals first, and nothing of the dialog is touched afterwards.
    shareDialog->onCancel = [this] {
        auto* owner = this;
        owner->shareDialog.reset();
    };
    shareDialog->onSubmit = [this] (OrvShareDialogSubmission submission) {
        auto* owner = this;
        auto taken = std::move (submission);
        owner->shareDialog.reset();
        owner->submitShare (std::move (taken));
    };

    // Added hidden and shown once it has its bounds, so it never appears at a wrong size.
    addChildComponent (*shareDialog);
    shareDialog->setAlwaysOnTop (true);
    shareDialog->setBounds (panelBounds);
    shareDialog->setVisible (true);
    shareDialog->toFront (false);

    if (shareDialog->isShowing())
        shareDialog->grabKeyboardFocus();
}

void PresetBrowserOverlay::submitShare (OrvShareDialogSubmission submission)
{
    const auto failed = [this] (const juce::String& message) {
        showMessage ("Share Package Failed", message.isNotEmpty() ? message : juce::String ("Could not prepare the .orvshare package for submission."));
    };

    // One private folder per browser (mkdtemp, 0700), made again should it have vanished.
    if (! platform::isPrivateFolder (shareFolder))
        shareFolder = platform::createPrivateRuntimeFolder ("orvane-share-");

    if (shareFolder == juce::File())
        return failed ({});

    // The package lies in the private folder, so whatever a failed or interrupted share leaves
    // there goes when the destructor deletes the folder.
    const auto built = online::buildOrvSharePackage (submission.preset, makeShareSubmissionPackageFile (submission, shareFolder));

    if (! built.ok)
        return failed (built.message);

    online::OrvShareSubmissionClient::Request request;
    request.packageFile = built.outputFile;
    request.previewFile = submission.previewFile.getFullPathName();
    // An empty string tells the client that there is no artwork.
    request.artworkFile = submission.artworkFile == juce::File() ? juce::String() : submission.artworkFile.getFullPathName();
    request.metadata = { submission.title, submission.creator, submission.genre, submission.tags, submission.description,
                         submission.rightsConfirmed };
    // Moved, so that this method keeps no second copy of the token.
    request.shareToken = std::move (submission.token);
    request.packageId = built.packageId;
    request.presetId = built.presetId;

    const juce::File package (built.outputFile);
    // Recorded before the upload starts, so the callback finds its own package here. With A in
    // flight and B submitted, this holds B and superseded holds A.
    const auto superseded = std::exchange (sharePackageInFlight, package);

    // The package is deleted even if the overlay has gone. The record is cleared only when it
    // still names this package, as a newer share may have replaced it.
    shareClient->submit (std::move (request), [safe = juce::WeakReference<PresetBrowserOverlay> (this), package] (const auto& result) {
        package.deleteFile();

        if (safe == nullptr)
            return;

        if (safe->sharePackageInFlight == package)
            safe->sharePackageInFlight = juce::File();

        safe->showShareResult (result);
    });

    // The client has dropped the upload this one replaces: its package goes now.
    if (superseded != juce::File() && superseded != package)
        superseded.deleteFile();
}

void PresetBrowserOverlay::showShareResult (const online::OrvShareSubmissionClient::Result& result)
{
    // The result's own message wins; otherwise a text is found from its code and raw message.
    auto message = result.message.isNotEmpty() ? result.message : online::getShareErrorMessage (result.code, result.rawMessage);

    if (! result.ok)
        return showMessage ("Share Not Submitted", message);

    // A status other than the two named here still counts as submitted, since ok has been checked
    // above.
    const auto title = result.status == "published"        ? "Share Published"
                       : result.status == "pending_review" ? "Share Pending Review"
                                                           : "Share Submitted";

    if (result.presetSlug.isNotEmpty())
        message << "\n\nPreset: " << result.presetSlug;

    message << "\n\nRefresh the Online Library to pull the latest Community catalog state.";
    reloadCommunityCatalogue();
    showMessage (title, message, juce::MessageBoxIconType::InfoIcon);
}

void PresetBrowserOverlay::reloadCommunityCatalogue()
{
    // Other sources need no page now; choosing the online catalogue builds its view through
    // refreshBrowserView.
    if (currentQuery.source == PresetSourceType::OnlineCatalog)
        loadCatalogPage (false);
}

//==============================================================================
void PresetBrowserOverlay::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The store's products changed: the shelf and an expansion show the new list.
    if (storeCatalogue != nullptr && source == storeCatalogue->changes.get())
    {
        // The shelf is rebuilt only while it is on screen, and the return keeps a store change
        // from refreshing packs and presets.
        if (currentQuery.source == PresetSourceType::StoreCatalog)
            refreshBrowserView();

        return;
    }

    // From here on the index or the current preset has changed. Packs, view, selection and
    // catalogue details are brought up to date in that order, and followCurrentPreset finds out
    // for itself whether the sound is another one.
    installedCommunityPresetsRead = false;
    refreshPackSources();
    refreshBrowserView();
    followCurrentPreset();
    refreshSelectedCatalogDetail();
}

void PresetBrowserOverlay::followCurrentPreset()
{
    // The list and the details show the sound playing once it changes, wherever it was changed
    // (a load, next or previous, the init sound); edits of records leave the selection alone.
    const auto& current = presetManager.getCurrentPreset();
    const auto key = makeFollowedKey (current);

    if (key == followedPresetKey)
        return;

    // Recorded before the source is checked, so a sound changed while an online source is shown
    // counts as followed and does not move the selection later.
    followedPresetKey = key;

    if (! isLocalSource())
        return;

    // The init sound has no row, so null is passed for it. When no row could be selected the
    // details are cleared, so they do not go on describing the previous sound.
    if (! presetList.selectPreset (key.isNotEmpty() ? &current : nullptr))
        detailsPane.clear();
}

} // namespace orvane
