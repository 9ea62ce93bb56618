#include "Core/JsonText.h"
#include "Online/CatalogRecords.h"
#include "Online/CatalogService.h"

#include <benchmark/benchmark.h>

// One list answer of the catalogue at the body cap: 2 MiB of fully populated items, paged
// 48 to a page, parsed as the list worker does (bounded parse, then the record readers).
namespace
{
juce::String makeItem (int index)
{
    const auto id = juce::String (index);
    return R"({"id": )" + id + R"(, "slug": "preset-)" + id + R"(", "title": "Preset )" + id
         + R"(", "excerpt": "A warm evolving pad with slow motion and a soft top end for ambient scores.",
           "source": "community", "creator": "Maker )" + id + R"(", "asset_class": "preset",
           "genres": ["ambient", {"name": "Cinematic"}, {"slug": "drone"}], "tags": ["warm", "pad", "evolving", "soft"],
           "capabilities": {"required_runtime": ["mseg", "forge"], "required_authoring": [], "required_presentation": ["art"]},
           "products": {"required_product_ids": ["orvane.presets.core"]},
           "preview": {"status": "ready", "url": "https://fernquartz.com/previews/)" + id + R"(.mp3", "length_ms": 12000},
           "commerce": {"content_class": "official_premium", "pack_id": "pack-)" + id + R"(", "owning_product_id": "orvane.presets.pack-)" + id + R"(",
                        "manifest_sha256": "abababababababababababababababababababababababababababababababab", "woo_product_id": )" + id + R"(,
                        "purchase_url": "https://fernquartz.com/shop/pack-)" + id + R"(",
                        "price": {"currency": "EUR", "minor_units": 1999, "observed_at": "2026-01-01T00:00:00Z",
                                  "valid_until": "2026-02-01T00:00:00Z", "source_version": "shop-1"}},
           "links": {"self": "https://fernquartz.com/wp-json/fernquartz/orvane/v1/presets/)" + id + R"(", "web": "https://fernquartz.com/p/)" + id + R"("},
           "updated_at": "2026-01-15T10:30:00Z"})";
}

juce::String makeListAnswer (juce::int64 targetBytes)
{
    juce::String items;
    int count = 0;

    while (items.getNumBytesAsUTF8() < (size_t) targetBytes - 2048)
        items << (count > 0 ? ", " : "") << makeItem (++count);

    return R"({"data": [)" + items + R"(], "meta": {"page": 1, "per_page": 48, "total": )" + juce::String (count)
         + R"(, "total_pages": )" + juce::String ((count + 47) / 48) + R"(}, "links": {"next": "", "prev": ""}})";
}

void CatalogListAnswerOfTwoMebibytes (benchmark::State& state)
{
    const auto text = makeListAnswer (orvane::online::CatalogService::maxBodyBytes);
    orvane::json::Bounds bounds;
    bounds.maxNesting = orvane::online::CatalogService::maxJsonNesting;
    bounds.maxLength = (int) orvane::online::CatalogService::maxBodyBytes;
    size_t items = 0;

    for (auto _ : state)
    {
        const auto page = orvane::online::parseListResponse (orvane::json::parseBounded (text, bounds));
        items = page.items.size();
        benchmark::DoNotOptimize (items);
    }

    state.counters["items"] = (double) items;
    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
}
} // namespace

BENCHMARK (CatalogListAnswerOfTwoMebibytes)->Unit (benchmark::kMillisecond);

