#pragma once

#include "Online/CatalogService.h"
#include "Online/OrvShareSubmissionClient.h"
#include "Online/PurchasedPackVerification.h"
#include "Online/StoreArtworkCache.h"
#include "Presets/PresetManager.h"
#include "UI/Browser/BrowserLookAndFeel.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserTopBar.h"
#include "UI/Browser/CatalogInstallState.h"
#include "UI/Browser/OnlineCatalogDetailsPane.h"
#include "UI/Browser/OnlineCatalogListPane.h"
#include "UI/Browser/OnlineInstallFlows.h"
#include "UI/Browser/OrvShareDialog.h"
#include "UI/Browser/PresetDetailsPane.h"
#include "UI/Browser/PresetListPane.h"
#include "UI/Browser/ShareFileChoosers.h"
#include "UI/Browser/PaidPackHeader.h"
#include "UI/Browser/SourceTreePane.h"
#include "UI/Browser/StoreShelfPane.h"
#include "UI/Foundation/OrvaneDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** The preset browser: a dimmed backdrop and a framed panel over the editor with the top bar,
    the source rail, the preset list and the details pane. It keeps the browse query the bar and
    the rail edit, shows the library's records for it, hands the query to the preset manager so
    next and previous follow the list the user sees, and carries out what the panes report:
    loads, overwrites (after a confirmation), comparison slots, favourites, metadata edits,
    similar presets and surprise picks, and exports or shares a user preset as a share package.
    Its online sources list the Community catalogue page by page with each item's details and
    install state (narrowed to one expansion under its header), the store shelf, and the
    installed presets. Answers of background work come back through closures holding a weak
    reference and a generation; a stale one is dropped. Nothing goes online while the browser
    is closed. It fades in and out over 16 ms ticks and follows the active skin. Message thread.
*/
class PresetBrowserOverlay : public juce::Component
    , private juce::ChangeListener
    , private juce::Timer
    , public juce::KeyListener
{
public:
    /** Shows a dialog over the overlay and later answers with the chosen button's result. */
    using DialogOpener = std::function<void (juce::Component& host, const OrvaneDialog::Request&, OrvaneDialog::Callback)>;

    /** The catalogue may be null. Dialogs open through the opener (the product's own dialog
        when none is given).
    */
    PresetBrowserOverlay (PresetManager& manager, const store::StoreProductCatalog* catalogue, DialogOpener dialogOpener = {});
    ~PresetBrowserOverlay() override;

    std::function<void()> onClosed, onPresetLoaded;
    std::function<void (const store::ProductMetadata&)> onStoreProductRequested;

    /** Play or pause a Community preview at a URL, stop it, and the preview's state. */
    std::function<void (const juce::String& url)> onPreviewRequested;
    std::function<void()> onPreviewStopRequested;
    std::function<online::PresetPreviewEngine::Snapshot()> previewSnapshotProvider;

    /** The expansion to browse; the editor sets it before it selects OnlineCatalog with the
        pack id in the source tree.
    */
    PaidPackSelection expansionSelection;

    /** The selection of the store's first preset pack product whose catalogue pack id is the
        id (exact); empty without a catalogue, for an empty id or without such a product.
    */
    PaidPackSelection makePaidPackSelection (const juce::String& packId) const;

    /** Forgets the expansion: the source tree's entry and the header go. */
    void clearExpansion();

    /** Set by the editor when it opens the browser over its performance page. */
    bool gradientBackdrop = false;

    /** Opens the file choosers of exporting and sharing (empty: JUCE's own dialog). */
    ShareFileChooserLauncher launchFileChooser;

    /** Fades in, or only brings the overlay to the front when it is fully open. */
    void show();

    /** Fades out and stops following the list for next and previous; nothing when hidden. */
    void close();

    /** 1 while opening or open, 0 while closing or closed. */
    float getFadeTarget() const noexcept { return fadeTarget; }

    /** One 16 ms step of the fade (what the timer runs; tests step it themselves). */
    void advanceFade();
    bool isFading() const noexcept { return isTimerRunning(); }
    float getFadeLevel() const noexcept { return fadeLevel; }

    /** Re-derives the browser palette from the active skin and re-colours every pane. */
    void applySkin();

    /** The area the panel is to occupy (empty: inset by 40 px); lays out again on a change. */
    void setAnchorBounds (juce::Rectangle<int> newAnchor);

    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }
    bool isCompactLayout() const noexcept { return compactLayout; }

    /** Loads the record into the current comparison slot; with closeAfterLoad the overlay
        closes after a success. A second request for the same file within 750 ms only closes.
        False when nothing was loaded (the reason goes to the debug output).
    */
    bool loadPresetFromBrowser (const PresetInfo& record, bool closeAfterLoad);

    const PresetQuery& getQuery() const noexcept { return currentQuery; }

    /** Asks where to export a user preset (other sources do nothing) and builds its share
        package there, reporting "Export Complete" or "Export Failed".
    */
    void exportPresetPackage (const PresetInfo& record);

    /** Opens the share dialog for a user preset over the panel, replacing an open one (other
        sources do nothing).
    */
    void openShareDialog (const PresetInfo& record);

    /** Builds the submission's package in a private temporary folder and starts its upload,
        which replaces one still running; a failed build is reported and uploads nothing.
    */
    void submitShare (OrvShareDialogSubmission submission);

    /** Reports an upload's outcome; a success also reloads the Community list when shown. */
    void showShareResult (const online::OrvShareSubmissionClient::Result& result);

    OrvShareDialogOverlay* getShareDialog() noexcept { return shareDialog.get(); }

    /** The package of the upload still running; empty when none runs. */
    const juce::File& getSharePackageInFlight() const noexcept { return sharePackageInFlight; }

    BrowserTopBar& getTopBar() noexcept { return topBar; }
    SourceTreePane& getSourceTree() noexcept { return sourceTree; }
    PresetListPane& getPresetList() noexcept { return presetList; }
    PresetDetailsPane& getDetailsPane() noexcept { return detailsPane; }
    StoreShelfPane& getStoreShelf() noexcept { return storeShelf; }
    PaidPackHeader& getPaidPackHeader() noexcept { return paidPackHeader; }
    OnlineCatalogListPane& getCatalogueList() noexcept { return catalogueList; }
    OnlineCatalogDetailsPane& getCatalogueDetails() noexcept { return catalogueDetails; }
    OnlineInstallFlows& getInstallFlows() noexcept { return installFlows; }

    /** The Community list's paging: the page last shown, whether more exist, whether one loads. */
    int getCatalogPage() const noexcept { return catalogPage; }
    bool hasMoreCatalogPages() const noexcept { return catalogHasMore; }
    bool isLoadingMoreCatalog() const noexcept { return catalogLoadingMore; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Plain Escape closes; every other key is passed on. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    /** The local list's text while it is empty, for the query's source and search. */
    static juce::String localEmptyText (const PresetQuery& query);
    void refreshBrowserView();
    void showLocalList (PresetList rows);
    void syncBrowseContext();
    void followCurrentPreset();
    void resetLoadRepeatGuard();
    void refreshPackSources();
    void clearFilters();
    void handleSourceSelected (PresetSourceType type, const juce::String& id);
    void handleLoadRequest (const PresetInfo& record);
    void confirmOverwrite (const PresetInfo& record);
    void sendToSlot (const PresetInfo& record, ABSlot slot);
    void toggleFavourite (const PresetInfo& record);
    void showSimilarPresets (const PresetInfo& record);
    void surpriseMe();
    void runPresetPackageExport (const PresetInfo& record, const juce::File& chosen);
    void reloadCommunityCatalogue();
    bool isOpenOrOpening() const noexcept { return isVisible() && fadeTarget > 0.5f; }

    // The online sources (PresetBrowserOverlayOnline.cpp).
    void showCommunityView();
    void showInstalledView();
    void showStoreView();
    void hideOnlinePanes();
    void showExpansionUnavailable();
    std::vector<PresetInfo> collectInstalledPresets();
    void startPurchasedPresetScan();
    void abandonPurchasedRequests();
    void loadCatalogPage (bool append);
    void handleCatalogList (const online::CatalogService::ListResult& result, bool append);
    void resetCatalogPaging();
    void requestCatalogDetail (const online::PresetItem& item);
    void refreshSelectedCatalogDetail();
    OnlineInstallState resolveOnlineInstallState (const online::DetailResponse& detail) const;
    void refreshCatalogDetailState (const online::DetailResponse& detail);

    // Installs and loads of catalogue items (PresetBrowserOverlayInstall.cpp).
    void wireInstallFlows();
    void showMessage (const juce::String& title, const juce::String& message,
                      juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon);
    bool isLocalSource() const noexcept;

    PresetManager& presetManager;
    const store::StoreProductCatalog* storeCatalogue = nullptr;
    DialogOpener openDialog;

    store::StoreArtworkCache artworkCache; // lent to the panes below, so it outlives them
    BrowserTopBar topBar;
    SourceTreePane sourceTree;
    PresetListPane presetList;
    StoreShelfPane storeShelf;
    PaidPackHeader paidPackHeader;
    PresetDetailsPane detailsPane;
    OnlineCatalogListPane catalogueList;
    OnlineCatalogDetailsPane catalogueDetails;
    online::CatalogService catalogService;
    OnlineInstallFlows installFlows { catalogService };  // installs, verified loads, their states and generations
    std::vector<PresetInfo> purchasedPresets;            // verified, from the last scan
    std::vector<PresetInfo> installedCommunityPresets;   // read once per change broadcast and per show
    bool installedCommunityPresetsRead = false;
    BrowserLookAndFeel lookAndFeel;

    PresetQuery currentQuery;
    juce::String selectedSourceId;
    juce::String communityPackFilter; // the expansion's pack id while it is browsed
    juce::uint64 catalogListGeneration = 0, catalogDetailGeneration = 0;
    int catalogPage = 1, catalogTotalItems = 0, catalogTotalPages = 0;
    bool catalogHasMore = false, catalogLoadingMore = false;
    bool catalogueReloadPending = false; // a reload asked for while the browser was closed
    online::PresetItem selectedCatalogItem;
    juce::uint64 viewGeneration = 0;   // the newest list request; older answers are dropped
    BrowserPanelShadowCache panelShadow;
    float fadeLevel = 0.0f, fadeTarget = 0.0f;
    bool compactLayout = false;
    juce::Rectangle<int> overlayBounds, panelBounds, anchorBounds;
    juce::TextButton closeButton { "X" };
    juce::String followedPresetKey;   // the row key of the sound last followed; empty for the init sound
    juce::String lastLoadedPresetPath;
    double lastLoadedPresetTime = 0.0;
    juce::Random surpriseRandom;
    std::unique_ptr<juce::FileChooser> exportChooser;
    std::unique_ptr<OrvShareDialogOverlay> shareDialog;
    std::unique_ptr<online::OrvShareSubmissionClient> shareClient;
    juce::File shareFolder, sharePackageInFlight;   // this browser's private folder; the upload's package

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowserOverlay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserOverlay)
};

/** Where a preset's share package is exported unless the user picks another place: the
    preset's folder when its file exists (else Documents, else the home folder), named after the
    preset made a legal file name ("ORVANE_Preset" when nothing is left), ".orvshare".
*/
juce::File makeDefaultSharePackageFile (const PresetInfo& record);

/** The preset's name trimmed and made a legal file name, or "ORVANE_Preset". */
juce::String makeSharePackageBaseName (const PresetInfo& record);

/** A submission's temporary package in the folder: the base name, "-", the time in ms since
    1970, "-", the millisecond counter, ".orvshare".
*/
juce::File makeShareSubmissionPackageFile (const OrvShareDialogSubmission& submission, const juce::File& folder);

} // namespace orvane
