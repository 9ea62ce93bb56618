#include "PresetQuery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace orvane
{

namespace
{
    const juce::StringArray TagSet::* const tagLists[] = { &TagSet::type, &TagSet::genre, &TagSet::character,
                                                          &TagSet::engine, &TagSet::freeform };

    bool sourceMatches (const PresetInfo& record, const PresetQuery& query)
    {
        return query.allSources || record.source == query.source;
    }

    bool textMatches (const PresetInfo& record, const juce::String& text)
    {
        if (text.isEmpty())
            return true;

        for (const auto* field : { &record.name, &record.author, &record.packId, &record.description })
            if (field->containsIgnoreCase (text))
                return true;

        for (const auto list : tagLists)
            for (const auto& tag : record.tags.*list)
                if (tag.containsIgnoreCase (text))
                    return true;

        return false;
    }

    bool sharesTag (const juce::StringArray& required, const juce::StringArray& present)
    {
        for (const auto& wanted : required)
            for (const auto& tag : present)
                if (wanted.equalsIgnoreCase (tag))
                    return true;

        return false;
    }

    bool tagsMatch (const PresetInfo& record, const TagSet& required)
    {
        for (const auto list : tagLists)
            if (! (required.*list).isEmpty() && ! sharesTag (required.*list, record.tags.*list))
                return false;

        return true;
    }

    /** A NaN rating read from a sidecar counts as unrated, keeping the orders strict. */
    double ratingOf (const PresetInfo& record) noexcept
    {
        return std::isnan (record.rating) ? 0.0 : record.rating;
    }

    /** Whether a orders before b; nothing when the sort keeps index order. */
    std::function<bool (const PresetInfo*, const PresetInfo*)> makeOrder (QuerySort sort)
    {
        switch ((int) sort)
        {
            case (int) QuerySort::NameAscending:
            case 5:
                return [] (const PresetInfo* a, const PresetInfo* b) { return a->name.compareIgnoreCase (b->name) < 0; };
            case (int) QuerySort::NameDescending:
                return [] (const PresetInfo* a, const PresetInfo* b) { return a->name.compareIgnoreCase (b->name) > 0; };
            case (int) QuerySort::Newest:
                return [] (const PresetInfo* a, const PresetInfo* b) { return a->modifiedUtc > b->modifiedUtc; };
            case (int) QuerySort::MostUsed:
                return [] (const PresetInfo* a, const PresetInfo* b) { return a->usageCount > b->usageCount; };
            case (int) QuerySort::TopRated:
                return [] (const PresetInfo* a, const PresetInfo* b)
                {
                    const auto ra = ratingOf (*a), rb = ratingOf (*b);
                    return ra != rb ? ra > rb : a->usageCount > b->usageCount;
                };
            default:
                return {};
        }
    }

    std::vector<PresetInfo> copyInOrder (const std::vector<const PresetInfo*>& order)
    {
        std::vector<PresetInfo> result;
        result.reserve (order.size());

        for (const auto* record : order)
            result.push_back (*record);

        return result;
    }

    //==============================================================================
    bool containsIgnoreCase (const juce::StringArray& list, int end, const juce::String& text)
    {
        for (int i = 0; i < end; ++i)
            if (list[i].equalsIgnoreCase (text))
                return true;

        return false;
    }

    /** Distinct elements in both lists over distinct elements in either, comparing letters
        ignoring case; 0 when either list is empty.
    */
    double jaccard (const juce::StringArray& a, const juce::StringArray& b)
    {
        if (a.isEmpty() || b.isEmpty())
            return 0.0;

        int distinctA = 0, distinctB = 0, shared = 0;

        for (int i = 0; i < a.size(); ++i)
        {
            if (containsIgnoreCase (a, i, a[i]))
                continue;

            ++distinctA;

            if (containsIgnoreCase (b, b.size(), a[i]))
                ++shared;
        }

        for (int i = 0; i < b.size(); ++i)
            if (! containsIgnoreCase (b, i, b[i]))
                ++distinctB;

        return (double) shared / (double) (distinctA + distinctB - shared);
    }

    double jaccard (const std::vector<int32_t>& a, const std::vector<int32_t>& b)
    {
        if (a.empty() || b.empty())
            return 0.0;

        auto sortedA = a, sortedB = b;

        for (auto* list : { &sortedA, &sortedB })
        {
            std::sort (list->begin(), list->end());
            list->erase (std::unique (list->begin(), list->end()), list->end());
        }

        std::vector<int32_t> shared;
        std::set_intersection (sortedA.begin(), sortedA.end(), sortedB.begin(), sortedB.end(), std::back_inserter (shared));
        return (double) shared.size() / (double) (sortedA.size() + sortedB.size() - shared.size());
    }

    double analysisDistance (const PresetAnalysis& a, const PresetAnalysis& b)
    {
        const auto square = [] (double x) { return x * x; };

        const auto measures = square ((double) a.brightness - b.brightness) + square ((double) a.movement - b.movement)
                            + square ((double) a.noisiness - b.noisiness) + square ((double) a.bassEnergy - b.bassEnergy)
                            + square ((double) a.polyphony - b.polyphony);
        const auto counts = square ((double) a.lfoCount - b.lfoCount) + square ((double) a.msegCount - b.msegCount);

        return std::sqrt (measures + 0.1 * counts);
    }
} // namespace

//==============================================================================
std::vector<PresetInfo> filterPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query)
{
    const auto text = query.searchText.trim();
    std::vector<const PresetInfo*> kept;
    kept.reserve (records.size());

    for (const auto& record : records)
        if (sourceMatches (record, query) && textMatches (record, text) && tagsMatch (record, query.tags))
            kept.push_back (&record);

    if (const auto order = makeOrder (query.sort))
        std::sort (kept.begin(), kept.end(), order);

    return copyInOrder (kept);
}

std::vector<PresetInfo> filterCommunityPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query)
{
    const auto text = query.searchText.trim();
    const auto required = query.tags.allTags();
    std::vector<const PresetInfo*> kept;
    kept.reserve (records.size());

    const auto hasEveryRequiredTag = [&required] (const PresetInfo& record)
    {
        const auto present = record.tags.allTags();

        for (const auto& wanted : required)
        {
            const auto trimmed = wanted.trim();

            if (std::none_of (present.begin(), present.end(), [&trimmed] (const auto& t) { return t.trim().equalsIgnoreCase (trimmed); }))
                return false;
        }

        return true;
    };

    for (const auto& record : records)
        if (textMatches (record, text) && hasEveryRequiredTag (record))
            kept.push_back (&record);

    // Unlike the index's orders: no second key for ratings, and every other value is by name.
    const auto sort = (int) query.sort;
    const auto order = sort == (int) QuerySort::TopRated
                         ? [] (const PresetInfo* a, const PresetInfo* b) { return ratingOf (*a) > ratingOf (*b); }
                         : makeOrder (sort >= 1 && sort <= 3 ? query.sort : QuerySort::NameAscending);

    std::sort (kept.begin(), kept.end(), order);
    return copyInOrder (kept);
}

double computePresetSimilarity (const PresetInfo& reference, const PresetInfo& candidate)
{
    const auto& r = reference.tags;
    const auto& c = candidate.tags;

    auto score = 2.0 * jaccard (r.type, c.type) + 1.5 * jaccard (r.genre, c.genre) + 1.0 * jaccard (r.character, c.character)
               + 1.5 * jaccard (r.engine, c.engine);

    const auto& ra = reference.analysis;
    const auto& ca = candidate.analysis;

    if (ra.forgeUsed && ca.forgeUsed)
        score += 1.0;

    score += 0.5 * jaccard (ra.wtSets, ca.wtSets) + 0.25 * jaccard (ra.macroUsed, ca.macroUsed);

    if (! ra.isEmpty() || ! ca.isEmpty())
        score += 10.0 / (1.0 + analysisDistance (ra, ca));

    // Infinite or NaN measures from a sidecar rank last instead of breaking the order.
    return std::isfinite (score) ? juce::jlimit (0.0, 100.0, score) : 0.0;
}

std::vector<PresetInfo> findSimilarPresetRecords (const std::vector<PresetInfo>& records, const PresetInfo& reference,
                                                  size_t maxResults)
{
    const auto referencePath = reference.file.getFullPathName();
    std::vector<std::pair<double, const PresetInfo*>> scored;
    scored.reserve (records.size());

    for (const auto& record : records)
        if (! record.file.getFullPathName().equalsIgnoreCase (referencePath))
            scored.emplace_back (computePresetSimilarity (reference, record), &record);

    const auto count = std::min (maxResults, scored.size());
    const auto higher = [] (const auto& a, const auto& b) { return a.first > b.first; };
    std::partial_sort (scored.begin(), scored.begin() + (std::ptrdiff_t) count, scored.end(), higher);

    std::vector<const PresetInfo*> order;
    order.reserve (count);

    for (size_t i = 0; i < count; ++i)
        order.push_back (scored[i].second);

    return copyInOrder (order);
}

} // namespace orvane
