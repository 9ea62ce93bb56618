#include "UI/Browser/PresetBrowserOverlay.h"

#include "UI/Browser/CatalogInstallState.h"

#include "Online/PurchasedPresetPacks.h"
#include "Presets/CatalogValidators.h"
#include "Presets/CommunityPresets.h"
#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>
#include <unistd.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// The browser over a library of 10,000 generated presets (8,000 user presets and two packs of
// 1,000) in a temporary home, scanned by the real index of the real processor's preset manager.
// Each interaction is run 300 times; a run's figure is its longest message-thread task: the
// call that starts it, then every message dispatched until the list shows the answer. The
// benchmark's time is that figure; "worst_ms" and "median_ms" are over the 300 runs.
namespace
{
using namespace orvane;

constexpr int userPresets = 8000, packs = 2, presetsPerPack = 1000, runs = 300;
constexpr int installedCommunityPresets = 1000, installedPurchasedPacks = 20;

const juce::String benchDigest = juce::String::repeatedString ("ab", 32);

juce::String purchasedPackId (int n)
{
    return "bench-pack-" + juce::String (n);
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

struct Library
{
    juce::File root;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor;
    std::unique_ptr<PresetBrowserOverlay> browser;

    static Library& get()
    {
        static Library library;
        return library;
    }

    ~Library()
    {
        browser.reset();
        processor.reset();
        gui.reset();
        root.deleteRecursively();
    }

    PresetManager& manager() { return processor->getPresetManager(); }

private:
    Library()
    {
        char pattern[] = "/tmp/orvane-browser-bench-XXXXXX";
        root = juce::File (juce::String (mkdtemp (pattern)));
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DATA_HOME");
        unsetenv ("XDG_CONFIG_HOME");
        root.getChildFile ("tmp").createDirectory();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        const auto product = root.getChildFile (".local/share/ORVANE/ORVANE");
        const auto state = CopperWrenAudioProcessor().copyStateForSave();
        const auto model = root.getChildFile ("model.orvpreset");
        orvane::writePresetStateAtomically (model, state);

        const char* const types[] = { "Bass", "Lead", "Pad", "Pluck", "Keys", "Arp", "FX", "Drone" };
        const char* const genres[] = { "Techno", "House", "Ambient", "Trance", "Cinematic", "DnB" };
        const char* const characters[] = { "Dark", "Bright", "Warm", "Cold", "Gritty", "Clean", "Evolving" };
        const char* const words[] = { "Neon", "Glass", "Dust", "Velvet", "Iron", "Cloud", "Ember", "Frost", "Orbit", "Tide" };
        std::mt19937 random (11);
        const auto pick = [&random] (auto& list) { return juce::String (list[random() % std::size (list)]); };
        int n = 0;

        const auto writeFolder = [&] (const juce::File& folder, int count, PresetSourceType source, const juce::String& packId) {
            folder.createDirectory();

            for (int i = 0; i < count; ++i, ++n)
            {
                PresetInfo record;
                record.name = pick (words) + " " + pick (words) + " " + juce::String (n);
                record.file = folder.getChildFile (record.name + ".orvpreset");
                model.copyFileTo (record.file);
                record.author = "Author " + juce::String (n % 40);
                record.source = source;
                record.packId = packId;
                record.description = "A " + pick (characters).toLowerCase() + " " + pick (types).toLowerCase() + " for " + pick (genres);
                record.tags.type = { pick (types) };
                record.tags.genre = { pick (genres) };
                record.tags.character = { pick (characters), pick (characters) };
                record.favorite = random() % 7 == 0;
                record.rating = (double) (random() % 6);
                record.usageCount = (int32_t) (random() % 200);
                record.createdUtc = 1700000000000 + (int64_t) n * 60000;
                record.modifiedUtc = record.createdUtc + (int64_t) (random() % 1000000);
                writePresetSidecar (record);
            }
        };

        writeFolder (product.getChildFile ("Presets"), userPresets, PresetSourceType::User, "User");

        for (int p = 0; p < packs; ++p)
            writeFolder (product.getChildFile ("Packs/Pack " + juce::String (p + 1)), presetsPerPack, PresetSourceType::Pack,
                         "Pack " + juce::String (p + 1));

        // Installed community presets and purchased packs, as their installers leave them.
        for (int i = 0; i < installedCommunityPresets; ++i)
        {
            const auto folder = getCommunityPresetsFolder().getChildFile ("community-" + juce::String (i));
            folder.createDirectory();
            PresetInfo record;
            record.name = "Installed " + pick (words) + " " + juce::String (i);
            record.file = folder.getChildFile ("preset.orvpreset");
            model.copyFileTo (record.file);
            record.author = "Creator " + juce::String (i % 30);
            record.tags.type = { pick (types) };
            writePresetSidecar (record);
            folder.getChildFile ("manifest.json").replaceWithText ("{\"title\": \"" + record.name + "\"}");
            folder.getChildFile ("install_state.json").replaceWithText ("{\"source\": \"community\"}");
        }

        for (int i = 0; i < installedPurchasedPacks; ++i)
        {
            const auto folder = online::getPurchasedPackFolder (purchasedPackId (i));
            folder.createDirectory();
            folder.getChildFile ("install_state.json")
                .replaceWithText ("{\"schemaVersion\":1,\"source\":\"purchased_pack\",\"packId\":\"" + purchasedPackId (i)
                                  + "\",\"owningProductId\":\"" + store::presetPackProductPrefix + "bench\",\"manifestSha256\":\"" + benchDigest + "\"}");
        }

        processor = std::make_unique<CopperWrenAudioProcessor>();

        while (manager().getIndex().hasScanThread() || manager().getIndex().getPresets().size() < (size_t) (userPresets + packs * presetsPerPack))
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        browser = std::make_unique<PresetBrowserOverlay> (manager(), nullptr,
                                                          [] (juce::Component&, const OrvaneDialog::Request&, OrvaneDialog::Callback) {});
        browser->setBounds (0, 0, 1170, 832);
        browser->show();

        while (browser->isFading())
            browser->advanceFade();
    }
};

/** The longest message-thread task of one interaction: the start, then every message until
    the list shows its answer. The list is emptied first and every interaction here has rows
    to show, so a stale answer never counts.
*/
double longestTask (Library& library, const std::function<void()>& start)
{
    auto& list = library.browser->getPresetList();
    list.setPresets (std::vector<PresetInfo>());

    auto t0 = nowMs();
    start();
    auto longest = nowMs() - t0;
    const auto deadline = nowMs() + 5000.0;

    while (list.getPresets().empty() && nowMs() < deadline)
    {
        t0 = nowMs();

        if (juce::dispatchNextMessageOnSystemQueue (true))
            longest = std::max (longest, nowMs() - t0);
        else
            std::this_thread::yield();
    }

    // Whatever else the interaction queued (repaints, change messages) counts as well.
    for (t0 = nowMs(); juce::dispatchNextMessageOnSystemQueue (true); t0 = nowMs())
        longest = std::max (longest, nowMs() - t0);

    return longest;
}

/** Runs one interaction 300 times; startOf (run) gives the call that starts it. */
void runInteraction (benchmark::State& state, const std::function<std::function<void()> (int run)>& startOf)
{
    auto& library = Library::get();
    std::vector<double> figures;
    int run = 0;

    for (auto _ : state)
    {
        const auto ms = longestTask (library, startOf (run++));
        figures.push_back (ms);
        state.SetIterationTime (ms / 1000.0);
    }

    std::sort (figures.begin(), figures.end());
    state.counters["worst_ms"] = figures.back();
    state.counters["median_ms"] = figures[figures.size() / 2];
}

void selectUser (Library& library)
{
    auto& bar = library.browser->getTopBar();
    library.browser->getSourceTree().selectSource (PresetSourceType::User, "User");
    bar.searchField.setText ({}, true);

    for (auto* chip : bar.chips)
        if (chip->getToggleState())
            chip->setToggleState (false, juce::sendNotificationSync);

    bar.sortBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    juce::ignoreUnused (longestTask (library, [] {}));
}
} // namespace

// Typing into the search field one character at a time ("neon frost", then again).
static void BM_BrowserKeystroke (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);
    const juce::String words = "neon frost";
    auto& field = library.browser->getTopBar().searchField;

    runInteraction (state, [&] (int run) {
        const auto text = words.substring (0, 1 + run % words.length());
        return [&field, text] { field.setText (text, true); };
    });
}
BENCHMARK (BM_BrowserKeystroke)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// Toggling the six type chips in turn, on and off.
static void BM_BrowserChip (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);

    runInteraction (state, [&] (int run) {
        auto* chip = library.browser->getTopBar().chips[(run / 2) % 6];
        return [chip] { chip->setToggleState (! chip->getToggleState(), juce::sendNotificationSync); };
    });
}
BENCHMARK (BM_BrowserChip)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// Choosing each sort order in turn.
static void BM_BrowserSort (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);
    auto& box = library.browser->getTopBar().sortBox;

    runInteraction (state, [&] (int run) {
        const auto item = (run + 1) % box.getNumItems();
        return [&box, item] { box.setSelectedItemIndex (item, juce::sendNotificationSync); };
    });
}
BENCHMARK (BM_BrowserSort)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// Switching between a pack, Favorites, Recents and User.
static void BM_BrowserSourceSwitch (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);
    const std::vector<std::pair<PresetSourceType, juce::String>> sources { { PresetSourceType::Pack, "Pack 1" },
                                                                           { PresetSourceType::Favorites, {} },
                                                                           { PresetSourceType::Recents, {} },
                                                                           { PresetSourceType::User, "User" } };

    runInteraction (state, [&] (int run) {
        const auto& [type, id] = sources[(size_t) run % sources.size()];
        return [&library, type = type, id = id] { library.browser->getSourceTree().selectSource (type, id); };
    });
}
BENCHMARK (BM_BrowserSourceSwitch)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// Scrolling the list of all user presets by one page and painting the panes it uncovers.
static void BM_BrowserScrollPage (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);
    auto& list = library.browser->getPresetList();
    juce::Image frame (juce::Image::ARGB, list.getWidth(), list.getHeight(), true, juce::SoftwareImageType());
    std::vector<double> figures;
    auto* viewport = list.getListBox().getViewport();

    for (auto _ : state)
    {
        const auto t0 = nowMs();
        const auto page = viewport->getViewHeight();
        auto y = viewport->getViewPositionY() + page;

        if (y + page > viewport->getViewedComponent()->getHeight())
            y = 0;

        viewport->setViewPosition (0, y);
        juce::Graphics g (frame);
        list.paintEntireComponent (g, false);

        for (auto t = nowMs(); juce::dispatchNextMessageOnSystemQueue (true); t = nowMs())
            benchmark::DoNotOptimize (t);

        const auto ms = nowMs() - t0;
        figures.push_back (ms);
        state.SetIterationTime (ms / 1000.0);
    }

    std::sort (figures.begin(), figures.end());
    state.counters["worst_ms"] = figures.back();
    state.counters["median_ms"] = figures[figures.size() / 2];
}
BENCHMARK (BM_BrowserScrollPage)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// The manager's change broadcast (after a save or a scan) refreshing the open browser.
static void BM_BrowserBroadcastRefresh (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);

    runInteraction (state, [&] (int) { return [&library] { library.manager().sendChangeMessage(); }; });
}
BENCHMARK (BM_BrowserBroadcastRefresh)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// One frame of the fade at 1170 x 832: the backdrop, the panel and every pane over the
// 10,000-preset list, at the fade's half level.
static void BM_BrowserFadeFrame (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);
    auto& browser = *library.browser;
    browser.close();
    browser.advanceFade();
    browser.advanceFade();
    browser.advanceFade();
    juce::Image frame (juce::Image::ARGB, 1170, 832, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        browser.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    browser.show();

    while (browser.isFading())
        browser.advanceFade();
}
BENCHMARK (BM_BrowserFadeFrame)->Unit (benchmark::kMillisecond);

// A new size: the layout of every pane with the skin applied again.
static void BM_BrowserResizedWithSkin (benchmark::State& state)
{
    auto& library = Library::get();
    selectUser (library);
    auto& browser = *library.browser;
    auto wide = false;

    for (auto _ : state)
    {
        browser.setSize ((wide = ! wide) ? 1280 : 1170, 832);
        benchmark::DoNotOptimize (browser.getPanelBounds());
    }

    browser.setSize (1170, 832);
}
BENCHMARK (BM_BrowserResizedWithSkin)->Unit (benchmark::kMillisecond);

// Typing into the search field of the Installed view (1,000 installed community presets): the
// folder was read when the view was chosen; each keystroke filters in memory.
static void BM_BrowserInstalledKeystroke (benchmark::State& state)
{
    auto& library = Library::get();
    library.browser->getSourceTree().selectSource (PresetSourceType::Installed, {});
    juce::ignoreUnused (longestTask (library, [] {}));
    const juce::String words = "installed ";
    auto& field = library.browser->getTopBar().searchField;

    runInteraction (state, [&] (int run) {
        const auto text = words.substring (0, 1 + run % words.length());
        return [&field, text] { field.setText (text, true); };
    });

    selectUser (library);
}
BENCHMARK (BM_BrowserInstalledKeystroke)->Iterations (runs)->UseManualTime()->Unit (benchmark::kMillisecond);

// Resolving a catalogue item's install state beside 20 installed purchased packs and the
// library of 10,000 presets: an installed pack of the middle (arg 0) and a community item that
// passes every rule down to its delivery (arg 1).
static void BM_ResolveOnlineInstallState (benchmark::State& state)
{
    auto& library = Library::get();
    online::DetailResponse item;
    item.slug = "bench-item";
    item.packageSchemaVersion = 2;
    item.delivery.available = item.delivery.availableGiven = true;
    item.delivery.packageId = "bench-item-pkg";

    if (state.range (0) == 0)
    {
        item.commerce.present = item.commerce.officialPremium = true;
        item.commerce.contentClass = "official_premium";
        item.commerce.packId = purchasedPackId (installedPurchasedPacks / 2);
        item.commerce.owningProductId = juce::String (store::presetPackProductPrefix) + "bench";
        item.commerce.manifestSha256 = benchDigest;
    }

    const OnlineInstallStateMap states;
    const auto& records = library.manager().getIndex().getPresets();

    for (auto _ : state)
        benchmark::DoNotOptimize (resolveOnlineInstallState (item, states, records));

    state.counters["code"] = resolveOnlineInstallState (item, states, records).code;
}
BENCHMARK (BM_ResolveOnlineInstallState)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
