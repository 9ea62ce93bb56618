/*
 * Drives the details pane of an online preset through its views, from empty to list item, loaded
 * detail and failed detail, and checks what it shows, where it places it and what it asks for. The
 * fixture plays the owner's part: the pane reads the playing state through a snapshot callback and
 * reports stops, toggles, installs and loads through others, which are recorded. Painted text is
 * read from the pane's field lines, while buttons and the description box are inspected directly.
 * Clicks and the pane's own polling need the message loop, so tests pump it before they read the
 * results.
 */
#include "UI/Browser/OnlineCatalogDetailsPane.h"

#include "UI/Browser/BrowserPalette.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;
using online::DetailResponse;
using online::PresetItem;
using online::PresetPreviewEngine;
using online::PreviewStatus;
using Pane = OnlineCatalogDetailsPane;

const juce::String previewUrl ("https://orvane.example/previews/neon-pad.mp3");

// Details made here share the id 41, so two rows differ by title and by the slug made from it:
// "Neon Pad Twin" becomes "neon-pad-twin". By default they share the preview URL as well. The same
// object also serves as the list item for showItem and showError.
DetailResponse makeDetail (const juce::String& title, const juce::String& url = previewUrl, PreviewStatus status = PreviewStatus::Ready)
{
    DetailResponse d;
    d.id = 41;
    d.slug = title.toLowerCase().replaceCharacter (' ', '-');
    d.title = title;
    d.creator = "Night Lab";
    d.source = "community";
    d.excerpt = "A short excerpt.";
    d.preview.status = status;
    d.preview.url = url;
    return d;
}

// The flags go by position, in the order install, load, retry, busy, blocked. The label is looked
// up from the code and the message is built from the label, so code 9 gives "Package invalid" and
// "Message of Package invalid".
OnlineInstallState makeState (int code, bool install, bool load, bool retry, bool busy, bool blocked, const juce::String& actionText = {})
{
    OnlineInstallState s;
    s.code = code;
    s.label = getOnlineInstallStateLabel (code);
    s.message = "Message of " + s.label;
    s.offersInstall = install;
    s.offersLoad = load;
    s.offersRetry = retry;
    s.busy = busy;
    s.blocked = blocked;
    s.actionText = actionText;
    return s;
}

juce::StringArray lineTexts (const Pane& pane)
{
    juce::StringArray texts;

    // Lines without text are left out, so an empty result means that the pane paints no text rows.
    for (const auto& line : pane.getFieldLines())
        if (line.text.isNotEmpty())
            texts.add (line.text);

    return texts;
}

// Used to show that a row is absent whatever its value would be, which an exact match could not
// do.
bool hasLineStartingWith (const Pane& pane, const juce::String& start)
{
    for (const auto& text : lineTexts (pane))
        if (text.startsWith (start))
            return true;

    return false;
}

// Needs the exact text and returns null when no line has it, so callers assert before they
// dereference. The pointer reaches into the pane's lines and must be used before the pane shows
// something else.
const Pane::FieldLine* findLine (const Pane& pane, const juce::String& text)
{
    for (const auto& line : pane.getFieldLines())
        if (line.text == text)
            return &line;

    return nullptr;
}

/** A pane of 320 x 640 whose callbacks record what it asks for, with a scripted engine snapshot. */
struct OnlineCatalogDetails : ::testing::Test
{
    // Held by pointer so that a test can destroy the pane early and still read the counters.
    std::unique_ptr<Pane> pane = std::make_unique<Pane>();
    int stops = 0;
    juce::StringArray toggles, installs, loads;
    PresetPreviewEngine::Snapshot snapshot;

    OnlineCatalogDetails()
    {
        // The palette is shared by the whole program. Setting it first keeps the colour checks
        // independent of any test that ran before.
        applySchemeToBrowserPalette (getDefaultBrowserScheme());
        pane->setSize (320, 640);
        pane->onPreviewStop = [this] { ++stops; };
        pane->onPreviewToggle = [this] (const juce::String& url) { toggles.add (url); };
        pane->onInstallRequested = [this] (const DetailResponse& d) { installs.add (d.title); };
        pane->onLoadRequested = [this] (const DetailResponse& d) { loads.add (d.title); };
        pane->getPreviewSnapshot = [this] { return snapshot; };
    }

    // Changes only the snapshot. The pane notices at its next read, which is a click, its timer or
    // a call to updatePreviewState.
    void play (const juce::String& url, int state, double progress = 0.0, const juce::String& message = {})
    {
        snapshot.url = url;
        snapshot.state = state;
        snapshot.progress = progress;
        snapshot.message = message;
    }

    void clickAction()
    {
        // triggerClick posts a message instead of clicking at once, so without the pump below the
        // callbacks would not have run yet.
        pane->getActionButton().triggerClick();
        test::pumpPendingMessages();
    }
};

TEST_F (OnlineCatalogDetails, OnlyAnotherPreviewOrAnotherRowStopsThePlayingPreview)
{
    const auto state = makeState (3, true, false, false, false, false, "Install");
    pane->showItem (makeDetail ("Neon Pad"));
    // Taken as a baseline: the test does not say whether the first item stops anything, only that
    // its own detail adds no stop.
    const auto afterShowItem = stops;
    pane->showDetail (makeDetail ("Neon Pad"), state);
    EXPECT_EQ (stops, afterShowItem) << "the row's own detail keeps its URL";
    play (previewUrl, PresetPreviewEngine::Playing, 0.4);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        int newStops;
    };
    // The steps build on each other and must stay in this order. The twin's detail causes no stop
    // only because the step before already showed the twin's item with the same URL; the step
    // after it changes the URL and so stops once.
    const Step steps[] {
        { "install progress of the same item", [&] { pane->showDetail (makeDetail ("Neon Pad"), makeState (4, false, false, false, true, false)); }, 0 },
        { "another row sharing the preview URL", [&] { pane->showItem (makeDetail ("Neon Pad Twin")); }, 1 },
        { "its detail, same URL as the item shown", [&] { pane->showDetail (makeDetail ("Neon Pad Twin"), state); }, 0 },
        { "a detail with another preview URL", [&] { pane->showDetail (makeDetail ("Neon Pad Twin", previewUrl + "?v=2"), state); }, 1 },
        { "a failed detail request", [&] { pane->showError (makeDetail ("Other"), "boom", false); }, 1 },
        { "the list reloads", [&] { pane->clear(); }, 1 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto before = stops;
        // Counting the difference lets each step be judged apart from the stops before it.
        step.act();
        EXPECT_EQ (stops - before, step.newStops);
    }

    const auto before = stops;
    // The pane's destructor runs here, while the counter it reports to is still alive in the
    // fixture.
    pane.reset();
    EXPECT_EQ (stops - before, 1) << "destruction stops the preview";
}

TEST_F (OnlineCatalogDetails, PreviewControlsNeedAReadyPreviewAtARealUrl)
{
    struct Case
    {
        const char* name;
        PreviewStatus status;
        const char* url;
        bool controls;
        const char* row;
    };
    // The text row follows the status alone, whereas the controls also need a URL that is not
    // blank. Ready at "   " therefore still says "available" but offers no button. An unrecognised
    // status reads like a missing one.
    const Case cases[] {
        { "ready", PreviewStatus::Ready, "https://orvane.example/p.mp3", true, "Preview: available" },
        { "pending", PreviewStatus::Pending, "https://orvane.example/p.mp3", false, "Preview: processing" },
        { "ready at a blank URL", PreviewStatus::Ready, "   ", false, "Preview: available" },
        { "missing", PreviewStatus::Missing, "", false, "Preview: coming later" },
        { "unrecognised", PreviewStatus::Unrecognised, "https://orvane.example/p.mp3", false, "Preview: coming later" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pane->showDetail (makeDetail ("Neon Pad", c.url, c.status), {});
        EXPECT_EQ (pane->hasPreview(), c.controls);
        EXPECT_EQ (pane->getPreviewButton().isVisible(), c.controls);
        EXPECT_EQ (pane->getPreviewLabel().isVisible(), c.controls);
        // Hidden controls get empty bounds too, so that they take no room in the layout.
        EXPECT_EQ (pane->getPreviewButton().getBounds().isEmpty(), ! c.controls);
        EXPECT_TRUE (lineTexts (*pane).contains (c.row));
    }

    // The list's item alone, before its detail, has no preview to play.
    pane->showItem (makeDetail ("Neon Pad"));
    // This item is Ready at a full URL; the controls still wait for the detail.
    EXPECT_FALSE (pane->hasPreview());
    EXPECT_FALSE (pane->getPreviewButton().isVisible());
}

TEST_F (OnlineCatalogDetails, PreviewButtonFollowsTheEngineSnapshot)
{
    pane->showDetail (makeDetail ("Neon Pad"), {});
    const auto other = juce::String ("https://orvane.example/previews/other.mp3");

    struct Case
    {
        const char* name;
        juce::String url;
        int state;
        double progress;
        const char* message;
        // Glyph 0 is the play state, 1 loading, 2 playing and 3 failed.
        int glyph;
        double shownProgress;
        const char* label;
    };
    // A snapshot counts only when its URL is the one shown, so another item's playback leaves the
    // button at rest. Progress is passed on only while playing and is limited to 1: 1.5 shows as
    // 1.0, and a preview stopped at 0.7 shows 0.0. A failure shows the engine's message, or a
    // fixed text when there is none.
    const Case cases[] {
        { "another item's preview plays", other, PresetPreviewEngine::Playing, 0.5, "", 0, 0.0, "Preview" },
        { "loading", previewUrl, PresetPreviewEngine::Loading, 0.0, "", 1, 0.0, "Loading preview" },
        { "playing", previewUrl, PresetPreviewEngine::Playing, 0.25, "", 2, 0.25, "Playing preview" },
        { "progress beyond the end is clamped", previewUrl, PresetPreviewEngine::Playing, 1.5, "", 2, 1.0, "Playing preview" },
        { "failed with the engine's message", previewUrl, PresetPreviewEngine::Failed, 0.0, "Preview exceeds the 60 second limit.", 3,
          0.0, "Preview exceeds the 60 second limit." },
        { "failed without a message", previewUrl, PresetPreviewEngine::Failed, 0.0, "", 3, 0.0, "Preview unavailable" },
        { "stopped", previewUrl, PresetPreviewEngine::Stopped, 0.7, "", 0, 0.0, "Preview" },
        { "idle", previewUrl, PresetPreviewEngine::Idle, 0.0, "", 0, 0.0, "Preview" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        play (c.url, c.state, c.progress, c.message);
        // Reads the snapshot at once, so the table does not have to wait for the timer.
        pane->updatePreviewState();
        EXPECT_EQ (pane->getPreviewButton().getGlyph(), c.glyph);
        EXPECT_DOUBLE_EQ (pane->getPreviewButton().getProgress(), c.shownProgress);
        EXPECT_EQ (pane->getPreviewLabel().getText(), juce::String (c.label));
    }

    // The 83 ms poll carries the engine's progress to the button without a call from the owner.
    play (previewUrl, PresetPreviewEngine::Playing, 0.6);
    // The exact comparison works because 0.6 is passed on without arithmetic. The wait is what
    // proves the timer: updatePreviewState is not called here.
    EXPECT_TRUE (test::pumpMessagesUntil ([&] { return pane->getPreviewButton().getProgress() == 0.6; }));
}

TEST_F (OnlineCatalogDetails, PreviewClickTogglesOrStopsByTheSnapshot)
{
    pane->showDetail (makeDetail ("Neon Pad"), {});
    const auto click = [&] {
        pane->getPreviewButton().triggerClick();
        test::pumpPendingMessages();
    };

    struct Case
    {
        const char* name;
        juce::String url;
        int state;
        bool toggles;
    };
    // A click stops only while this very preview loads or plays; in the other states it toggles.
    // One extra character in the URL makes it another preview, so the last case toggles although
    // something is playing.
    const Case cases[] {
        { "nothing plays", {}, PresetPreviewEngine::Idle, true },
        { "this preview loads", previewUrl, PresetPreviewEngine::Loading, false },
        { "this preview plays", previewUrl, PresetPreviewEngine::Playing, false },
        { "this preview failed: a click tries again", previewUrl, PresetPreviewEngine::Failed, true },
        { "this preview stopped", previewUrl, PresetPreviewEngine::Stopped, true },
        { "another preview plays", previewUrl + "x", PresetPreviewEngine::Playing, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        play (c.url, c.state);
        const auto toggleCount = toggles.size(), stopCount = stops;
        click();
        // Exactly one of the two callbacks fires for a click, never both.
        EXPECT_EQ (toggles.size() - toggleCount, c.toggles ? 1 : 0);
        EXPECT_EQ (stops - stopCount, c.toggles ? 0 : 1);

        if (c.toggles)
        {
            // The toggle carries the pane's own URL, also when the snapshot names another one.
            EXPECT_EQ (toggles[toggles.size() - 1], previewUrl);
        }
    }

    // Without a snapshot the button stays in its play state and a click only toggles.
    pane->getPreviewSnapshot = nullptr;
    pane->showDetail (makeDetail ("Neon Pad"), {});
    const auto toggleCount = toggles.size(), stopCount = stops;
    click();
    EXPECT_EQ (toggles.size() - toggleCount, 1);
    EXPECT_EQ (stops, stopCount);
    EXPECT_EQ (pane->getPreviewButton().getGlyph(), 0);
    // The earlier cases left the snapshot playing another URL, but with the callback gone nothing
    // of it may show.
    EXPECT_EQ (pane->getPreviewLabel().getText(), juce::String ("Preview"));
}

TEST_F (OnlineCatalogDetails, ActionButtonOffersWhatTheInstallStateAllows)
{
    struct Case
    {
        const char* name;
        OnlineInstallState state;
        // Visible and enabled are separate: a download in progress keeps its button in view, so
        // that its text can be read, but disabled.
        bool visible, enabled;
        const char* text;
        int installs, loads;
    };
    // The cases fix the order of precedence. Blocked disables the button even when an action is
    // offered, and load wins over install. A retry goes through the install callback, whether or
    // not install is offered too. When there is no action text the label of the state is used, so
    // code 4 reads "Downloading".
    const Case cases[] {
        { "install available", makeState (3, true, false, false, false, false, "Install"), true, true, "Install", 1, 0 },
        { "downloading, no action text", makeState (4, false, false, false, true, false), true, false, "Downloading", 0, 0 },
        { "verifying", makeState (5, false, false, false, true, false), true, false, "Verifying", 0, 0 },
        { "installed", makeState (7, false, true, false, false, false, "Load"), true, true, "Load", 0, 1 },
        { "load wins over install", makeState (7, true, true, false, false, false, "Installed - Load"), true, true, "Installed - Load", 0, 1 },
        { "retry after a failed download", makeState (8, true, false, true, false, false, "Retry Install"), true, true, "Retry Install", 1, 0 },
        { "retry offered alone", makeState (10, false, false, true, false, false, "Retry Install"), true, true, "Retry Install", 1, 0 },
        { "package invalid, blocked", makeState (9, false, false, false, false, true), false, false, "Package invalid", 0, 0 },
        { "browse only", makeState (0, false, false, false, false, false), false, false, "Browse only", 0, 0 },
        { "blocked wins over an offer", makeState (10, false, true, false, false, true, "Load"), true, false, "Load", 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pane->showDetail (makeDetail ("Neon Pad"), c.state);
        auto& button = pane->getActionButton();
        EXPECT_EQ (button.isVisible(), c.visible);
        EXPECT_EQ (button.isEnabled(), c.enabled);
        EXPECT_EQ (button.getButtonText(), juce::String (c.text));
        // A hidden button gives up its place as well.
        EXPECT_EQ (button.getBounds().isEmpty(), ! c.visible);

        const auto installCount = installs.size(), loadCount = loads.size();

        if (c.enabled)
            clickAction();

        // Checking both counts shows that one click leads to a single request, even for a state
        // that offers install and load together.
        EXPECT_EQ (installs.size() - installCount, c.installs);
        EXPECT_EQ (loads.size() - loadCount, c.loads);
    }

    // Without a loaded detail the button is hidden and does nothing.
    pane->showItem (makeDetail ("Neon Pad"));
    EXPECT_FALSE (pane->getActionButton().isVisible());
}

TEST_F (OnlineCatalogDetails, ActionStateIsDrawnInTheWarningColourWhenBlocked)
{
    // Section headers use the accent at this alpha. It is read after the fixture has set the
    // scheme, since the comparison below is exact.
    const auto accent = withAlphaByte (getBrowserPalette().accent, 219);
    struct Case
    {
        const char* name;
        bool blocked, highlighted;
        juce::Colour header;
    };
    const Case cases[] {
        { "plain", false, false, accent },
        { "blocked", true, false, juce::Colours::orange },
        { "highlighted", false, true, getBrowserPalette().highlight },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The code stays the same in all three cases, so the texts do not change and a colour can
        // differ only through the two flags.
        auto state = makeState (9, false, false, false, false, c.blocked);
        state.highlighted = c.highlighted;
        pane->showDetail (makeDetail ("Neon Pad"), state);
        const auto* header = findLine (*pane, "ACTION STATE");
        const auto* label = findLine (*pane, "State: Package invalid");
        const auto* message = findLine (*pane, "Status: Message of Package invalid");
        ASSERT_NE (header, nullptr);
        ASSERT_NE (label, nullptr);
        ASSERT_NE (message, nullptr);
        EXPECT_EQ (header->colour, c.header);
        // The state's label takes the header's colour when it is blocked or highlighted; in the
        // plain case it stays muted although the header has the accent.
        EXPECT_EQ (label->colour, c.blocked || c.highlighted ? c.header : getBrowserPalette().textMuted);
    }
}

TEST_F (OnlineCatalogDetails, DescriptionFallsBackToTheExcerptThenToAPlaceholder)
{
    struct Case
    {
        const char* description;
        const char* excerpt;
        const char* shown;
    };
    // Description first, then the excerpt, then a fixed text, so a loaded detail always has
    // something in the box. The failed view differs: there an empty excerpt hides the box.
    const Case cases[] {
        { "Full description.", "Excerpt.", "Full description." },
        { "", "Excerpt.", "Excerpt." },
        { "", "", "No description supplied." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        auto detail = makeDetail ("Neon Pad");
        detail.description = c.description;
        detail.excerpt = c.excerpt;
        pane->showDetail (detail, {});
        EXPECT_EQ (pane->getDescriptionBox().getText(), juce::String (c.shown));
        EXPECT_TRUE (pane->getDescriptionBox().isVisible());
        EXPECT_TRUE (pane->getDescriptionBox().isReadOnly());
    }
}

TEST_F (OnlineCatalogDetails, PackageRowsAppearOnlyForStatedValues)
{
    auto bare = makeDetail ("Neon Pad");
    pane->showDetail (bare, {});

    for (const auto* absent : { "Schema:", "Delivery:", "Package:", "Preset ID:", "Size:", "SHA256:", "Runtime:", "Class:", "Tags:" })
    {
        SCOPED_TRACE (absent);
        EXPECT_FALSE (hasLineStartingWith (*pane, absent));
    }

    // The section's header stays even when none of its optional rows has a value.
    EXPECT_TRUE (lineTexts (*pane).contains ("PACKAGE"));

    auto full = makeDetail ("Neon Pad");
    full.assetClass = "single_preset";
    // Blank entries, here and in the runtime list below, are dropped when a row is joined, so the
    // row reads "Genres: dnb" with no trailing comma.
    full.genres = { "dnb", "" };
    full.tags = { "dark", "wide" };
    full.capabilities.requiredRuntime = { "wavetable", "  " };
    full.products.requiredProductIds = { "orvane.neon-drift" };
    full.delivery.packageId = "neon-pad-pkg";
    full.delivery.presetId = "neon-pad";
    // This flag tells a stated "not available" from no statement at all. The bare detail above has
    // no Delivery row, while this one reads "disabled".
    full.delivery.availableGiven = true;
    full.delivery.available = false;
    full.delivery.reason = "package_delivery_disabled";
    // 1536 / 1024 = 1.5, shown as "1.5 KB".
    full.delivery.sizeBytes = 1536;
    full.delivery.sha256 = "ab12";
    full.packageSchemaVersion = 2;
    full.validationStatus = "passed";
    full.orvaneVersionMin = "2.1.0";
    pane->showDetail (full, {});

    // The default install state still yields two rows, "State: Browse only" and a general status
    // message. The asset class loses its underscore, and the creator and source are shown in
    // capitals.
    const auto texts = lineTexts (*pane);
    for (const auto* expected : { "Neon Pad", "BY NIGHT LAB  |  COMMUNITY", "Class: single preset", "Genres: dnb", "Tags: dark, wide",
                                  "Runtime: wavetable", "Products: orvane.neon-drift", "Package: neon-pad-pkg", "Preset ID: neon-pad",
                                  "Schema: 2", "Validation: passed", "Delivery: disabled", "Reason: package_delivery_disabled",
                                  "Size: 1.5 KB", "SHA256: ab12", "Min ORVANE: 2.1.0", "State: Browse only",
                                  "Status: This Community preset can be inspected here." })
    {
        SCOPED_TRACE (expected);
        EXPECT_TRUE (texts.contains (expected));
    }

    // The authoring list was left empty, so its row must be missing even from this well-filled
    // detail.
    EXPECT_FALSE (hasLineStartingWith (*pane, "Authoring:"));

    // The package block's own id wins over the delivery's.
    full.packageId = "block-id";
    pane->showDetail (full, {});
    EXPECT_TRUE (lineTexts (*pane).contains ("Package: block-id"));
}

TEST_F (OnlineCatalogDetails, AFailedDetailRequestShowsOfflineOrApiError)
{
    struct Case
    {
        const char* name;
        juce::String title, excerpt, message;
        bool network;
        int code;
        const char* label;
        const char* error;
    };
    // The network flag alone picks the code, 14 for offline and 15 for an API error. An empty
    // message is replaced by a fixed text, which the last two cases check for both codes.
    const Case cases[] {
        { "no network", "Neon Pad", "An excerpt.", "Online Library is offline.", true, 14, "Offline", "Online Library is offline." },
        { "server failure", "Neon Pad", "", "Online Library answered HTTP 500.", false, 15, "API error", "Online Library answered HTTP 500." },
        { "no message", "Neon Pad", "", "", false, 15, "API error", "Could not load Community preset details." },
        { "no title", "", "An excerpt.", "", true, 14, "Offline", "Could not load Community preset details." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A detail with a preview and an install offer is shown first, so that the hidden controls
        // below prove showError clears them.
        pane->showDetail (makeDetail ("Before", previewUrl), makeState (3, true, false, false, false, false, "Install"));
        auto item = makeDetail (c.title);
        item.excerpt = c.excerpt;
        pane->showError (item, c.message, c.network);

        EXPECT_EQ (pane->getView(), Pane::DetailFailed);
        EXPECT_FALSE (pane->isDetailLoaded());
        const auto& state = pane->getInstallState();
        EXPECT_EQ (state.code, c.code);
        EXPECT_EQ (state.label, juce::String (c.label));
        EXPECT_EQ (state.message, juce::String (c.error));
        // The failure is an install state like any other, and being blocked is what goes with the
        // hidden button and the orange text.
        EXPECT_TRUE (state.blocked);
        EXPECT_EQ (pane->getErrorText(), juce::String (c.error));
        EXPECT_FALSE (pane->getActionButton().isVisible());
        EXPECT_FALSE (pane->getPreviewButton().isVisible());
        EXPECT_EQ (pane->getDescriptionBox().isVisible(), c.excerpt.isNotEmpty());
        EXPECT_EQ (pane->getDescriptionBox().getText(), c.excerpt);

        const auto texts = lineTexts (*pane);

        if (c.title.isEmpty())
        {
            EXPECT_TRUE (texts.isEmpty()) << "the error alone is painted, centred";
            // Without a title there are no rows, so the checks on rows below do not apply.
            continue;
        }

        EXPECT_TRUE (texts.contains (c.title));
        EXPECT_TRUE (texts.contains ("State: " + juce::String (c.label)));
        EXPECT_TRUE (texts.contains (c.error));
        EXPECT_FALSE (texts.contains ("PACKAGE"));
        const auto* error = findLine (*pane, c.error);
        ASSERT_NE (error, nullptr);
        EXPECT_EQ (error->colour, juce::Colours::orange);
    }
}

// Covers the layout at several heights. The content is inset by 12 on each side; the action and
// preview rows are taken from its bottom, and the description gets what lies above them.
TEST_F (OnlineCatalogDetails, BottomBlockShrinksFirstOnAShortPane)
{
    const auto state = makeState (3, true, false, false, false, false, "Install");
    pane->showDetail (makeDetail ("Neon Pad"), state);

    struct Case
    {
        int height;
        juce::Rectangle<int> preview, label, action, description;
    };
    // 320 wide: the content is 296 wide; the bottom block is 58 for the action and 40 for the
    // preview row, and the description starts at most 326 below the top.
    const Case cases[] {
        { 640, { 12, 530, 38, 34 }, { 58, 530, 250, 34 }, { 12, 570, 296, 32 }, { 12, 338, 296, 192 } },
        { 200, { 12, 90, 38, 34 }, { 58, 90, 250, 34 }, { 12, 130, 296, 32 }, { 12, 50, 296, 40 } },
        { 84, { 12, 12, 38, 34 }, { 58, 12, 250, 34 }, { 12, 52, 296, 20 }, { 12, 12, 296, 0 } },
        { 30, { 12, 12, 38, 6 }, { 58, 12, 250, 6 }, { 12, 18, 296, 0 }, { 12, 12, 296, 0 } },
    };

    // At 640 the content ends at 628, so the block of 58 + 40 starts at 530 and the description
    // fills 338 to 530. At 200 the block starts at 90 and the description moves up to 50 to keep
    // 40. At 84 only 60 are left: the preview row takes 40, the action 20 and the description
    // nothing. At 30 the preview row gets the last 6.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        // Resizing alone has to redo the layout, since the detail is not shown again.
        pane->setSize (320, c.height);
        EXPECT_EQ (pane->getPreviewButton().getBounds(), c.preview);
        EXPECT_EQ (pane->getPreviewLabel().getBounds(), c.label);
        EXPECT_EQ (pane->getActionButton().getBounds(), c.action);
        EXPECT_EQ (pane->getDescriptionBox().getBounds(), c.description);
    }

    // The list item alone (no detail, no controls): the block is the footer's 18 and the
    // description may start only 252 below the top.
    pane->setSize (320, 640);
    auto failed = makeDetail ("Neon Pad");
    pane->showError (failed, "boom", false);
    // The box starts at 12 + 252 = 264 and ends 18 above the content's end at 628, which is 610
    // and gives the height of 346.
    EXPECT_EQ (pane->getDescriptionBox().getBounds(), juce::Rectangle<int> (12, 264, 296, 346));

    // A detail with every row set needs more than the usual 326: the box moves below the last
    // row instead of covering it, and keeps 40 px of itself on a pane too short for both.
    auto full = makeDetail ("Neon Pad");
    full.assetClass = "single_preset";
    full.genres = { "dnb" };
    full.tags = { "dark" };
    full.capabilities.requiredRuntime = { "wavetable" };
    full.capabilities.requiredAuthoring = { "forge" };
    full.capabilities.requiredPresentation = { "video" };
    full.products.requiredProductIds = { "orvane.neon-drift" };
    // Filled by position, so a change in the order of the delivery's fields would change what this
    // line sets.
    full.delivery = { true, true, "ok", "pkg", "preset", "ab12", 1536, "1.0" };
    full.packageSchemaVersion = 2;
    full.validationStatus = "passed";
    full.orvaneVersionMin = "2.1.0";
    pane->showDetail (full, state);
    auto rows = 0;

    // The need is summed from the pane's own line heights, so the test does not repeat them.
    for (const auto& line : pane->getFieldLines())
        rows += line.height;

    // Guards the test itself: with 326 or less the box would stay at its usual place and the next
    // check would say nothing about moving it.
    ASSERT_GT (rows, 326);
    EXPECT_EQ (pane->getDescriptionBox().getY(), 12 + rows);
    EXPECT_GE (pane->getDescriptionBox().getHeight(), 40);

    pane->setSize (320, 300);
    EXPECT_EQ (pane->getDescriptionBox().getHeight(), 40);
    // At 300 the content ends at 288 and the block starts at 190, so the box covers 150 to 190. It
    // keeps its 40 by giving up its place below the last row.
    EXPECT_EQ (pane->getDescriptionBox().getBottom(), pane->getPreviewButton().getY());
}

TEST_F (OnlineCatalogDetails, EveryViewPaintsAtAnySize)
{
    // Each view is shown at the size the one before ended with, so all but the first are also set
    // up in a pane of 1 x 1.
    const std::function<void()> views[] {
        [&] { pane->clear(); },
        [&] { pane->showItem (makeDetail ("Neon Pad")); },
        [&] { pane->showDetail (makeDetail ("Neon Pad"), makeState (4, false, false, false, true, false)); },
        [&] { pane->showError (makeDetail (""), "boom", true); },
        [&] { pane->showError (makeDetail ("Neon Pad"), "boom", false); },
    };

    for (const auto& show : views)
    {
        show();

        // The two small sizes are narrower than the margins of 12 + 12, which leaves no room for
        // content; painting has to cope with that.
        for (const auto& size : { juce::Point<int> (320, 640), juce::Point<int> (20, 10), juce::Point<int> (1, 1) })
        {
            pane->setSize (size.x, size.y);
            const auto image = test::renderComponent (*pane);
            EXPECT_EQ (image.getWidth(), size.x);
        }
    }

    // The failure glyph is drawn orange, the play glyph in the accent: the outline colour (78 %)
    // over the body's tint, on black.
    OnlinePreviewButton button;
    button.setSize (38, 34);

    for (const auto glyph : { 0, 3 })
    {
        SCOPED_TRACE (glyph);
        button.setPreviewState (glyph, 0.0);
        const auto image = test::renderComponent (button);
        // The point must lie on painted glyph, and the two shapes differ: the play glyph covers
        // the centre (19, 17), while the failure glyph is sampled higher up.
        const auto inside = glyph == 3 ? juce::Point<int> (19, 14) : juce::Point<int> (19, 17);
        const auto colour = glyph == 3 ? juce::Colours::orange : getBrowserPalette().accent;
        // The outline covers 78 % and the body's 12 % tint shows through the remaining 22 %: 0.78
        // + 0.0264 = 0.8064 of the colour over black.
        const auto expected = juce::Colours::black.interpolatedWith (colour, 0.78f + 0.12f * 0.22f);
        // The tolerance leaves room for rounding in the blend; orange and the accent still have to
        // be told apart.
        EXPECT_LT (test::colourDistance (image.getPixelAt (inside.x, inside.y), expected), 24);
    }
}

} // namespace
