/*
 * Measures how long a large catalogue list answer takes to turn from JSON text into records. The
 * text is made by string building from a running index, without random numbers, so runs of the
 * same code work on the same input. It is built on first use and shared by the three benchmarks:
 * one times the full path, the other two time the parse and the record readers separately.
 */
#include "Core/JsonText.h"
#include "Online/CatalogRecords.h"
#include "Online/CatalogService.h"

#include <benchmark/benchmark.h>

// One list answer of the catalogue at the body cap: 2 MiB of fully populated items, paged
// 48 to a page, parsed as the list worker does (bounded parse, then the record readers). Ids,
// names, texts, digests and dates differ from item to item; labels, creators and the shop's
// words repeat the way they do in a real catalogue.
namespace
{
// The index wraps round the list, so it may exceed the size, but it must not be negative and the
// list must not be empty.
juce::String pick (const juce::StringArray& words, int index)
{
    return words[index % words.size()];
}

juce::String makeItem (int index)
{
    static const juce::StringArray tags { "warm", "pad", "evolving", "soft", "bright", "dark", "pluck", "lead", "bass", "sub",
                                          "glassy", "metallic", "airy", "gritty", "wide", "mono", "arp", "sequence", "drone", "texture",
                                          "analog", "digital", "vintage", "modern", "lush", "thin", "hard", "clean", "dirty", "noisy",
                                          "vocal", "formant", "bell", "keys", "organ", "brass", "strings", "choir", "fx", "riser" };
    static const juce::StringArray genres { "ambient", "cinematic", "techno", "house", "trance", "dubstep", "drum-and-bass",
                                            "synthwave", "pop", "hip-hop", "experimental", "downtempo" };

    const auto id = juce::String (index);
    // With 40 tags, the offsets 0, 13, 26 and 39 fall on four different words, so no item repeats
    // a tag. Item 1 takes places 7, 20, 33 and 6.
    const auto tag = [index] (int k) { return "\"" + pick (tags, index * 7 + k * 13) + "\""; };
    // The day stays within 1 to 28, so it exists in whichever month comes up. Index 100 gives
    // month 5, day 17, hour 4, minute 40 and second 1.
    const auto updated = juce::String::formatted ("2026-%02d-%02dT%02d:%02d:%02dZ", 1 + index % 12, 1 + index % 28, index % 24,
                                                  index % 60, (index / 60) % 60);
    // Padding brings the hex product to the 64 digits of a SHA-256; the filler is itself a hex
    // digit. Index 1 gives 9e3779b1 after 56 fillers.
    const auto digest = juce::String::toHexString (index * 2654435761LL).paddedLeft ('a', 64);

    // The genres come in three shapes: a bare string, an object with a name and one with a slug.
    // Nothing is escaped here, so words added to the lists must not contain quotes or backslashes.
    return R"({"id": )" + id + R"(, "slug": "preset-)" + id + R"(", "title": "Preset )" + id
         + R"(", "excerpt": "A warm evolving pad with slow motion and a soft top end for ambient scores, number )" + id + R"(.",
           "source": "community", "creator": "Maker )" + juce::String (index % 200) + R"(", "asset_class": "preset",
           "genres": [")" + pick (genres, index) + R"(", {"name": ")" + pick (genres, index / 3) + R"("}, {"slug": ")" + pick (genres, index / 5)
         + R"("}], "tags": [)" + tag (0) + ", " + tag (1) + ", " + tag (2) + ", " + tag (3) + R"(],
           "capabilities": {"required_runtime": ["mseg", "forge"], "required_authoring": [], "required_presentation": ["art"]},
           "products": {"required_product_ids": ["orvane.presets.core"]},
           "preview": {"status": "ready", "url": "https://fernquartz.com/previews/)" + id + R"(.mp3", "length_ms": )" + juce::String (8000 + index % 9000) + R"(},
           "commerce": {"content_class": "official_premium", "pack_id": "pack-)" + id + R"(", "owning_product_id": "orvane.presets.pack-)" + id + R"(",
                        "manifest_sha256": ")" + digest + R"(", "woo_product_id": )" + id + R"(,
                        "purchase_url": "https://fernquartz.com/shop/pack-)" + id + R"(",
                        "price": {"currency": "EUR", "minor_units": )" + juce::String (999 + 100 * (index % 30)) + R"(, "observed_at": "2026-01-01T00:00:00Z",
                                  "valid_until": "2026-02-01T00:00:00Z", "source_version": "shop-1"}},
           "links": {"self": "https://fernquartz.com/wp-json/fernquartz/orvane/v1/presets/)" + id + R"(", "web": "https://fernquartz.com/p/)" + id + R"("},
           "updated_at": ")" + updated + R"("})";
}

juce::String makeListAnswer (juce::int64 targetBytes)
{
    juce::StringArray items;
    size_t itemBytes = 0;

    // The loop can overshoot its limit by up to one item, so the 2048 bytes held back have to
    // cover that item and the envelope around the list. The subtraction is unsigned: a target
    // below 2048 would wrap to a huge limit.
    while (itemBytes < (size_t) targetBytes - 2048)
    {
        items.add (makeItem (items.size() + 1));
        // The 2 counts the comma and space that joinIntoString puts between items.
        itemBytes += items.getReference (items.size() - 1).getNumBytesAsUTF8() + 2;
    }

    const auto count = items.size();

    // The page count rounds up: 96 items make 2 pages, 97 make 3. The data array still carries the
    // full count, whatever per_page says.
    return R"({"data": [)" + items.joinIntoString (", ") + R"(], "meta": {"page": 1, "per_page": 48, "total": )" + juce::String (count)
         + R"(, "total_pages": )" + juce::String ((count + 47) / 48) + R"(}, "links": {"next": "", "prev": ""}})";
}

// The limits come from the service itself, so the benchmark follows when they change there.
orvane::json::Bounds listBounds()
{
    orvane::json::Bounds bounds;
    bounds.maxNesting = orvane::online::CatalogService::maxJsonNesting;
    bounds.maxLength = (int) orvane::online::CatalogService::maxBodyBytes;
    return bounds;
}

// The callers fetch the text before their timed loops, which keeps the cost of building it out of
// the figures.
const juce::String& listAnswer()
{
    static const auto text = makeListAnswer (orvane::online::CatalogService::maxBodyBytes);
    return text;
}

void CatalogListAnswerOfTwoMebibytes (benchmark::State& state)
{
    const auto& text = listAnswer();
    const auto bounds = listBounds();
    size_t items = 0;

    for (auto _ : state)
    {
        // The parsed tree is a temporary, so freeing it is part of the timed work, as it is in the
        // parse benchmark.
        const auto page = orvane::online::parseListResponse (orvane::json::parseBounded (text, bounds));
        items = page.items.size();
        benchmark::DoNotOptimize (items);
    }

    // Shows that the parse yielded records; a count of 0 would mean the time belongs to a rejected
    // answer.
    state.counters["items"] = (double) items;
    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
}

// The two halves of the figure above apart: the bounded parse alone, then the record readers
// over an already parsed answer.
void CatalogListAnswerBoundedParseOnly (benchmark::State& state)
{
    const auto& text = listAnswer();
    const auto bounds = listBounds();

    for (auto _ : state)
    {
        auto parsed = orvane::json::parseBounded (text, bounds);
        benchmark::DoNotOptimize (parsed);
    }
}

void CatalogListAnswerRecordReadersOnly (benchmark::State& state)
{
    // Parsed once outside the loop and read again in each iteration, so neither building nor
    // freeing the tree is counted.
    const auto parsed = orvane::json::parseBounded (listAnswer(), listBounds());

    for (auto _ : state)
    {
        const auto page = orvane::online::parseListResponse (parsed);
        benchmark::DoNotOptimize (page.items.data());
    }
}
} // namespace

BENCHMARK (CatalogListAnswerOfTwoMebibytes)->Unit (benchmark::kMillisecond);
BENCHMARK (CatalogListAnswerBoundedParseOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (CatalogListAnswerRecordReadersOnly)->Unit (benchmark::kMillisecond);

