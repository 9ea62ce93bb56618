#include "UI/Browser/PaidPackHeader.h"
#include "UI/Browser/StoreShelfPane.h"

#include <benchmark/benchmark.h>

namespace
{
/** Products of every kind with placeholder artwork (gradient, shade and glyph, the costlier
    picture), priced and not, with long names and two-line descriptions.
*/
orvane::store::ProductList makeProducts (int count)
{
    orvane::store::ProductList products;

    for (int i = 0; i < count; ++i)
    {
        orvane::store::ProductMetadata m;
        m.id = "orvane.bench." + juce::String (i);
        m.type = static_cast<orvane::store::ProductKind> (i % 7);
        m.name = "Bench Product With A Rather Long Name " + juce::String (i);
        m.description = "A description long enough to wrap onto the second line of the card's detail text, and further.";
        m.artist = "Mira Vale";
        m.price = (i % 2) == 0 ? 9.5 : 0.0;
        m.icon = i % 24;

        if (m.type == orvane::store::ProductKind::PresetPack)
            products.push_back (std::make_shared<orvane::store::PresetPackProduct> (m, "pack", 48, juce::StringArray()));
        else
            products.push_back (std::make_shared<orvane::store::ProductDefinition> (m));
    }

    return products;
}
} // namespace

// One frame of the shelf at 620 x 600: six cards on screen with placeholder artwork.
static void BM_StoreShelfPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::StoreShelfPane shelf;
    shelf.setBounds (0, 0, 620, 600);
    shelf.setProducts (makeProducts (24));
    juce::Image frame (juce::Image::ARGB, 620, 600, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        shelf.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_StoreShelfPaint)->Unit (benchmark::kMicrosecond);

// Filling the shelf with a store's worth of products: cards made, styled, laid out, and the
// visible ones asking for their (absent) artwork.
static void BM_StoreShelfSetProducts (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::StoreShelfPane shelf;
    shelf.setBounds (0, 0, 620, 600);
    const auto products = makeProducts ((int) state.range (0));

    for (auto _ : state)
    {
        shelf.setProducts (products);
        benchmark::DoNotOptimize (shelf.getContentHeight());
    }
}
BENCHMARK (BM_StoreShelfSetProducts)->Arg (24)->Arg (200)->Unit (benchmark::kMicrosecond);

// The expansion header at 1016 x 96 with its placeholder artwork.
static void BM_PaidPackHeaderPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::PaidPackHeader header;
    header.setBounds (0, 0, 1016, 96);
    orvane::PaidPackSelection selection;
    selection.displayName = "Neon Drift";
    selection.presetCount = 60;
    selection.metadata.artist = "Mira Vale";
    header.setPack (selection);
    juce::Image frame (juce::Image::ARGB, 1016, 96, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        header.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaidPackHeaderPaint)->Unit (benchmark::kMicrosecond);
