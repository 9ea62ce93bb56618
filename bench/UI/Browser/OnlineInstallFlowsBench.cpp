#include "Online/PurchasedPackFixture.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "UI/Browser/OnlineCatalogDetailsPane.h"
#include "UI/Browser/OnlineInstallFlows.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The message thread's share of the browser's install flows. HOME and TMPDIR point at a
// temporary folder for the run; nothing reaches the network.
namespace
{
orvane::online::DetailResponse makePackItem (const juce::String& packId, const juce::String& productId)
{
    orvane::online::DetailResponse item;
    item.slug = "fern-pads";
    item.title = "Fern Pads";
    item.creator = "Orvane Sound";
    item.description = "Twelve evolving pads, signed and verified before they install.";
    item.genres = { "ambient", "cinematic" };
    item.tags = { "warm", "evolving" };
    item.commerce.present = true;
    item.commerce.officialPremium = true;
    item.commerce.contentClass = "official_premium";
    item.commerce.packId = packId;
    item.commerce.owningProductId = productId;
    item.delivery.available = item.delivery.availableGiven = true;
    item.delivery.packageId = "package-1";
    item.packageSchemaVersion = 2;
    return item;
}

/** Flows whose detail refresh shows the entry in a details pane, as the browser's does. */
struct FlowsOverPane
{
    explicit FlowsOverPane (const orvane::online::DetailResponse& shownItem) : item (shownItem)
    {
        pane.setSize (320, 640);
        flows.host.isCatalogueShown = [] { return true; };
        flows.host.refreshDetailState = [this] (const orvane::online::DetailResponse& detail)
        {
            if (const auto* state = flows.findInstallState (orvane::online::makeInstallPackageKey (detail)))
                pane.showDetail (detail, *state);
        };
    }

    orvane::online::DetailResponse item;
    orvane::online::CatalogService catalog { "https://orvane.example/catalog" };
    orvane::OnlineInstallFlows flows { catalog };
    orvane::OnlineCatalogDetailsPane pane;
};

// One paid pack progress message applied: the entry written and the details pane shown with
// it (its field lines rebuilt); Arg 1 also paints one frame of the pane.
void BM_InstallProgressAppliedToPanes (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FlowsOverPane over (makePackItem ("fern-pads", "orvane.pack.fern-pads"));
    const auto key = orvane::online::makeInstallPackageKey (over.item);
    const bool paint = state.range (0) != 0;
    juce::Image frame (juce::Image::ARGB, 320, 640, true, juce::SoftwareImageType());
    orvane::online::PaidPackInstallProgress progress;
    progress.state = 1;
    progress.itemCount = 12;
    progress.text = "Downloading purchased presets...";
    int n = 0;

    for (auto _ : state)
    {
        progress.itemIndex = n++ % 12;
        over.flows.handlePaidProgress (over.flows.getPaidPackGeneration(), over.item, key, progress);

        if (paint)
        {
            juce::Graphics g (frame);
            over.pane.paintEntireComponent (g, false);
        }

        benchmark::ClobberMemory();
    }
}

// A verified load of an installed purchased preset, the message thread's part only: starting
// the verification (the previous worker has finished) and handling its answer, with a load
// that succeeds at once (the preset load itself is not counted). The worker's verification of
// the 12-item pack runs between the two and is not timed.
void BM_VerifiedLoadMessageThreadShare (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const orvane::test::TestSandbox sandbox;
    const orvane::test::TestSigner signer;
    const orvane::test::PurchasedPackFixture pack { signer, orvane::test::randomPackId ("bench"), 12 };
    pack.writeTree (orvane::online::getPurchasedPackFolder (pack.packId));
    FlowsOverPane over (makePackItem (pack.packId, pack.productId));
    auto& flows = over.flows;
    const auto key = orvane::online::makeInstallPackageKey (over.item);
    int loads = 0;
    flows.host.loadPreset = [&] (const orvane::PresetInfo&, juce::String&) { return ++loads > 0; };

    // One real answer, kept to hand to the flows again in every iteration.
    flows.loadInstalledCatalogItem (over.item);

    if (! orvane::test::pumpMessagesUntil ([&] { return loads == 1; }, 20000))
        state.SkipWithError ("the verified load never answered");

    orvane::PresetInfo verified;
    juce::String message;

    if (! orvane::online::verifyInstalledPurchasedPreset (pack.packId, "package-1", verified, message, {}))
        state.SkipWithError (message.toRawUTF8());

    const orvane::online::PurchasedPresetPackVerificationService::LoadResult result { true, verified, {} };

    for (auto _ : state)
    {
        const auto before = loads;
        const auto start = std::chrono::steady_clock::now();
        flows.loadInstalledCatalogItem (over.item);
        const auto started = std::chrono::steady_clock::now();

        // The worker's answer is handled while pumping, untimed; the timed handling below
        // does the same with the same answer.
        orvane::test::pumpMessagesUntil ([&] { return loads > before; }, 20000);
        const auto generation = flows.getPurchasedPresetGeneration();
        const auto handling = std::chrono::steady_clock::now();
        flows.handleVerifiedLoad (generation, over.item, key, result);
        const auto end = std::chrono::steady_clock::now();

        state.SetIterationTime (std::chrono::duration<double> ((started - start) + (end - handling)).count());
    }
}
} // namespace

BENCHMARK (BM_InstallProgressAppliedToPanes)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VerifiedLoadMessageThreadShare)->Unit (benchmark::kMicrosecond)->UseManualTime();
