/*
 * Times the online catalogue's list and details panes as they take in new data and paint it into
 * software images, without a network or a window. The items are synthetic and built before each
 * loop, so generating their text is not timed. The cases are a first page replacing the list, a
 * further page appended to a long list, and one item's detail shown with an install under way.
 * Each timed pass covers both the data update and the paint that follows.
 */
#include "UI/Browser/OnlineCatalogDetailsPane.h"
#include "UI/Browser/OnlineCatalogListPane.h"

#include <benchmark/benchmark.h>

namespace
{
// The figures below rest on this size: ten pages make 480 listed items, and the eleventh holds
// numbers 480 to 527.
constexpr int pageSize = 48;

/** A catalogue page as the service parses it: every text and list an item may carry. */
std::vector<orvane::online::PresetItem> makePage (int page)
{
    std::vector<orvane::online::PresetItem> items;

    for (int i = 0; i < pageSize; ++i)
    {
        // Numbers run on across pages so that no id or slug repeats: page 10 starts at n = 480,
        // with id 481 and slug community-preset-480.
        const auto n = page * pageSize + i;
        orvane::online::PresetItem item;
        item.id = n + 1;
        item.slug = "community-preset-" + juce::String (n);
        item.title = "Community Preset " + juce::String (n) + " With A Longer Title";
        item.excerpt = "A short excerpt of the preset's description, as the list answer carries it.";
        // Creators repeat after 37 items, so within one page item 37 has the same creator as item
        // 0.
        item.creator = "Creator " + juce::String (n % 37);
        item.source = "community";
        item.assetClass = "single_preset";
        item.genres = { "synthwave", "ambient", "cinematic" };
        item.tags = { "warm", "wide", "evolving", "pad" };
        item.capabilities.requiredRuntime = { "wavetable-v2" };
        item.preview.status = orvane::online::PreviewStatus::Ready;
        item.preview.url = "https://orvane.example/previews/" + item.slug + ".mp3";
        items.push_back (item);
    }

    return items;
}
} // namespace

// A first page of 48 applied to the panes, as the overlay does it: the list replaced, the
// details cleared, then one frame of both painted (list 620 x 560, details 320 x 640).
static void BM_OnlineCatalogFirstPageApplied (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::OnlineCatalogListPane list;
    orvane::OnlineCatalogDetailsPane details;
    list.setSize (620, 560);
    details.setSize (320, 640);
    const auto page = makePage (0);
    juce::Image listFrame (juce::Image::ARGB, 620, 560, true, juce::SoftwareImageType());
    juce::Image detailsFrame (juce::Image::ARGB, 320, 640, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        list.reload();
        list.replaceItems (page);
        list.hasMore = true;
        // The update takes no argument, so hasMore is set before it.
        list.updateLoadMoreButton();
        details.clear();
        juce::Graphics lg (listFrame);
        list.paintEntireComponent (lg, false);
        juce::Graphics dg (detailsFrame);
        details.paintEntireComponent (dg, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_OnlineCatalogFirstPageApplied)->Unit (benchmark::kMillisecond);

// The eleventh page of 48 appended after ten (every identity checked against 480 listed), with
// a frame of the list painted.
static void BM_OnlineCatalogFurtherPageApplied (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::OnlineCatalogListPane list;
    list.setSize (620, 560);
    std::vector<orvane::online::PresetItem> listed;

    for (int page = 0; page < 10; ++page)
        for (auto& item : makePage (page))
            listed.push_back (item);

    // Ids 481 to 528, none of them among the 480 listed, so the append meets no duplicates.
    const auto next = makePage (10);
    juce::Image frame (juce::Image::ARGB, 620, 560, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        // Each pass must start from the same 480 items. Without this reset the list would carry
        // over the last append, and from the second pass on the new page would hold identities
        // already listed. Restoring the list and its selection is left out of the time.
        state.PauseTiming();
        list.replaceItems (listed);
        list.getListBox().selectRow (3);
        state.ResumeTiming();

        list.appendItems (next);
        list.hasMore = true;
        list.loadingMore = false;
        list.updateLoadMoreButton();
        juce::Graphics g (frame);
        list.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_OnlineCatalogFurtherPageApplied)->Unit (benchmark::kMillisecond);

// A detail with its install state shown and painted (320 x 640), as each install progress
// message does it.
static void BM_OnlineCatalogDetailShown (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::OnlineCatalogDetailsPane details;
    details.setSize (320, 640);
    orvane::online::DetailResponse detail;
    // The cast assigns just the PresetItem part of the detail; the description and delivery fields
    // are filled in separately below. The item is copied, so the temporary page may go at the end
    // of the statement.
    static_cast<orvane::online::PresetItem&> (detail) = makePage (0).front();
    detail.description = "A slow, breathing pad built from two detuned wavetables, with a gentle filter sweep.";
    detail.delivery.available = detail.delivery.availableGiven = true;
    detail.delivery.packageId = "community-preset-0-pkg";
    detail.delivery.sizeBytes = 48211;
    detail.delivery.sha256 = "9f2c4e7a1b0d3f5e8c6a4b2d0e1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c1e3b5d7f";
    orvane::OnlineInstallState progress;
    progress.code = 4;
    progress.label = "Downloading";
    progress.message = "Downloading Community package.";
    progress.busy = true;
    juce::Image frame (juce::Image::ARGB, 320, 640, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        // Detail and progress stay the same from pass to pass, so after the first pass this times
        // showing an item again over itself.
        details.showDetail (detail, progress);
        juce::Graphics g (frame);
        details.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_OnlineCatalogDetailShown)->Unit (benchmark::kMillisecond);
