/*
 * Runs the preset list's filtering, sorting and similarity ranking on records built in memory, so
 * no preset file has to exist. A table of small lambdas adjusts a default query or a pair of
 * records, and the results are compared by name, which checks membership and order together. The
 * similarity tests first pin the score of single pairs, then the ranking, limit and self-exclusion
 * built on it.
 */
#include "Presets/PresetQuery.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
// The extra step runs last, so it can override a field set here. A changed name leaves the file
// path built from the original argument.
PresetInfo record (const char* name, PresetSourceType source, std::function<void (PresetInfo&)> extra = {})
{
    PresetInfo r;
    r.name = name;
    r.source = source;
    r.file = juce::File ("/presets").getChildFile (juce::String (name) + ".orvpreset");

    // Calling an empty std::function throws std::bad_function_call, and most plain records pass
    // none.
    if (extra)
        extra (r);

    return r;
}

juce::StringArray namesOf (const std::vector<PresetInfo>& records)
{
    juce::StringArray names;

    for (const auto& r : records)
        names.add (r.name);

    return names;
}

// Three records are User presets, which is what a default query sees; Delta and echo appear when
// another source or allSources is set. The declared order matters too, because the sort case 17
// expects it back.
const std::vector<PresetInfo> library {
    record ("bravo", PresetSourceType::User, [] (auto& r) { r.author = "Zed"; r.modifiedUtc = 30; r.usageCount = 5; r.rating = 3.0; r.tags.genre = { "Techno" }; }),
    record ("Alpha", PresetSourceType::User, [] (auto& r) { r.description = "a Warm pad"; r.modifiedUtc = 10; r.usageCount = 9; r.rating = 4.0; r.tags.type = { "Pad" }; }),
    record ("charlie", PresetSourceType::User, [] (auto& r) { r.modifiedUtc = 20; r.usageCount = 1; r.rating = 4.0; r.tags.genre = { "Techno House" }; r.tags.freeform = { "WARMTH" }; }),
    record ("Delta", PresetSourceType::Factory, [] (auto& r) { r.packId = "FactoryCore"; r.tags.genre = { "techno" }; r.tags.type = { "Bass" }; }),
    record ("echo", PresetSourceType::Pack, [] (auto& r) { r.packId = "Warmth Pack"; }),
};
} // namespace

TEST (PresetQueries, FilterBySourceTextAndTags)
{
    struct Case { const char* what; std::function<void (PresetQuery&)> query; juce::StringArray expected; };
    // Text is trimmed and matched as a substring, so " warm " finds "a Warm pad" and "WARMTH";
    // echo's pack id also contains it but belongs to another source. Tags match whole: "TECHNO"
    // finds "Techno" and "techno", not charlie's "Techno House".
    const Case cases[] = {
        { "the source only", [] (auto&) {}, { "Alpha", "bravo", "charlie" } },
        { "blank text matches all", [] (auto& q) { q.searchText = "   "; }, { "Alpha", "bravo", "charlie" } },
        { "text in a description or tag, any case", [] (auto& q) { q.searchText = " warm "; }, { "Alpha", "charlie" } },
        { "text in the author", [] (auto& q) { q.searchText = "zE"; }, { "bravo" } },
        { "text in the pack id", [] (auto& q) { q.allSources = true; q.searchText = "warmth p"; }, { "echo" } },
        { "a genre tag in another case", [] (auto& q) { q.allSources = true; q.tags.genre = { "TECHNO" }; }, { "bravo", "Delta" } },
        { "every non-empty list must share a tag", [] (auto& q) { q.allSources = true; q.tags.genre = { "techno" }; q.tags.type = { "bass" }; }, { "Delta" } },
        { "any tag of a list will do", [] (auto& q) { q.tags.type = { "lead", "pad" }; }, { "Alpha" } },
        { "another source", [] (auto& q) { q.source = PresetSourceType::Factory; }, { "Delta" } },
        { "nothing matches", [] (auto& q) { q.searchText = "nothing"; }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetQuery query;
        c.query (query);
        EXPECT_EQ (namesOf (filterPresetRecords (library, query)), c.expected);
    }
}

TEST (PresetQueries, SortOrders)
{
    struct Case { int sort; juce::StringArray expected; };
    // Value 1 expects the names reversed, 2 the modification times 30, 20, 10, and 3 the usage
    // counts 9, 5, 1.
    const Case cases[] = {
        { 0, { "Alpha", "bravo", "charlie" } },
        { 1, { "charlie", "bravo", "Alpha" } },
        { 2, { "bravo", "charlie", "Alpha" } },
        { 3, { "Alpha", "bravo", "charlie" } },
        { 4, { "Alpha", "charlie", "bravo" } },   // 4.0 with 9 uses, 4.0 with 1, 3.0
        { 5, { "Alpha", "bravo", "charlie" } },
        { 17, { "bravo", "Alpha", "charlie" } },  // index order
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sort);
        PresetQuery query;
        query.sort = (QuerySort) c.sort;
        EXPECT_EQ (namesOf (filterPresetRecords (library, query)), c.expected);
    }
}

TEST (PresetQueries, SearchAndNameOrderBeyondAscii)
{
    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };
    const std::vector<PresetInfo> names {
        record ("Zulu", PresetSourceType::User, [&] (auto& r) { r.description = utf8 ("\xc3\xa9t\xc3\xa9 pad"); }),
        record ("x", PresetSourceType::User, [&] (auto& r) { r.name = utf8 ("\xc3\x89mile"); }),
        record ("a_b", PresetSourceType::User),
        record ("AB", PresetSourceType::User, [&] (auto& r) { r.tags.freeform = { utf8 ("Caf\xc3\xa9 Keys") }; }),
    };

    // Names compare as compareIgnoreCase does: upper-cased code points, so "_" sorts after
    // the letters and an accented capital after Z.
    PresetQuery query;
    // "_" is 95, above "B" at 66, so "AB" precedes "a_b"; lower-cased, "b" would be 98 and the two
    // would swap. The accented capital is 201, above "Z" at 90.
    const juce::StringArray byName { "AB", "a_b", "Zulu", utf8 ("\xc3\x89mile") };
    EXPECT_EQ (namesOf (filterPresetRecords (names, query)), byName);

    struct Case { juce::String text; juce::StringArray expected; };
    const Case cases[] = {
        { utf8 ("\xc3\xa9T\xc3\xa9"), { "Zulu" } },         // a non-ASCII search, ASCII letters in any case
        { "ete", {} },                                           // accents are not dropped
        { "MILE", { utf8 ("\xc3\x89mile") } },                 // an ASCII search in a non-ASCII name
        { "_B", { "a_b" } },
        { "keys", { "AB" } },
    };

    for (const auto& c : cases)
    {
        query.searchText = c.text;
        EXPECT_EQ (namesOf (filterPresetRecords (names, query)), c.expected) << c.text;
    }
}

TEST (PresetSimilarity, ScoresFollowTagsForgeSetsAndAnalysis)
{
    const auto analysed = [] (float brightness, int lfos)
    {
        PresetAnalysis a;
        a.brightness = brightness;
        a.lfoCount = lfos;
        return a;
    };

    PresetInfo reference;
    reference.tags.type = { "Bass", "Sub" };
    reference.tags.genre = { "Techno" };
    reference.tags.character = { "Dark" };
    reference.tags.engine = { "Forge" };
    reference.analysis = analysed (0.5f, 2);

    struct Case { const char* what; std::function<void (PresetInfo&, PresetInfo&)> setUp; double expected; };
    // A full match is 6 for tags plus 10 / (1 + distance) for the analysis. Tag lists count shared
    // over combined entries: {bass, sub} against {bass, lead} share 1 of 3, so the type weight of
    // 2 yields 2/3. Distance is the root of summed squares, with LFO differences weighted 0.1: 0.5
    // brightness and 2 LFOs apart give sqrt (0.25 + 0.1 * 4). Macro lists compare as sets, so {1,
    // 2} and {2, 2} share 1 of 2.
    const Case cases[] = {
        { "all tags and the analysis shared", [] (auto&, auto&) {}, 16.0 },
        { "tags shared in another case", [] (auto& c, auto&) { c.tags.type = { "bass", "SUB" }; }, 16.0 },
        { "half the types", [] (auto& c, auto&) { c.tags.type = { "bass", "Lead" }; }, 16.0 - 2.0 + 2.0 / 3.0 },
        { "freeform tags do not count", [] (auto& c, auto&) { c.tags.freeform = { "x" }; }, 16.0 },
        { "both use the Forge", [] (auto& c, auto& r) { c.analysis.forgeUsed = r.analysis.forgeUsed = true; }, 17.0 },
        { "wavetable sets and macros", [] (auto& c, auto& r) { c.analysis.wtSets = r.analysis.wtSets = { "A" }; c.analysis.macroUsed = { 1, 2 }; r.analysis.macroUsed = { 2, 2 }; },
          16.0 + 0.5 + 0.25 * 0.5 },
        { "analysis distance 1 in brightness", [] (auto& c, auto&) { c.analysis.brightness = 1.5f; }, 6.0 + 10.0 / 2.0 },
        { "lfo counts 10 apart weigh 0.1 each", [] (auto& c, auto&) { c.analysis.lfoCount = 12; }, 6.0 + 10.0 / (1.0 + std::sqrt (10.0)) },
        { "nothing in common, empty analyses", [] (auto& c, auto& r) { c = {}; r = {}; }, 0.0 },
        { "an empty candidate analysis still counts", [] (auto& c, auto&) { c.tags = {}; c.analysis = {}; }, 10.0 / (1.0 + std::sqrt (0.25 + 0.4)) },
        { "a non-finite measure ranks last", [] (auto& c, auto& r) { c.analysis.brightness = r.analysis.brightness = std::numeric_limits<float>::infinity(); }, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto ref = reference;
        auto candidate = reference;
        // The setup lambdas take the candidate first, while the scoring call below takes the
        // reference first.
        c.setUp (candidate, ref);
        EXPECT_NEAR (computePresetSimilarity (ref, candidate), c.expected, 1.0e-6);
    }
}

TEST (PresetSimilarity, RanksOtherFilesBestFirstAndAtMostTheLimit)
{
    std::vector<PresetInfo> records;

    // Without tags, brightness alone separates the records, so the distance between two of them is
    // the difference of their indices.
    for (int i = 0; i < 250; ++i)
        records.push_back (record (juce::String (i).toRawUTF8(), PresetSourceType::User, [i] (auto& r) { r.analysis.brightness = (float) i; }));

    auto reference = records[10];
    // If the exclusion compared paths exactly, record 10 would count as another file and rank
    // first with distance 0.
    reference.file = juce::File ("/PRESETS/10.ORVPRESET");   // the same file in another case

    const auto similar = findSimilarPresetRecords (records, reference, 200);
    ASSERT_EQ (similar.size(), 200u);
    // Both neighbours are at distance 1, so their mutual order is left open.
    EXPECT_TRUE ((similar[0].name == "9" && similar[1].name == "11") || (similar[0].name == "11" && similar[1].name == "9"));
    // Indices 0 to 9 give 10 records and 11 to 200 give 190; the farthest of these is 200, at
    // distance 190.
    EXPECT_EQ (similar[199].name, "200") << "the 200 nearest are 0..9 and 11..200";

    for (const auto& r : similar)
        EXPECT_NE (r.name, "10");

    // A limit above the supply returns what there is: 250 records less the reference itself.
    EXPECT_EQ (findSimilarPresetRecords (records, reference, 1000).size(), 249u);
}
