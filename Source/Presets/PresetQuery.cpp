#include "PresetQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

    char upperAscii (char c) noexcept
    {
        return c >= 'a' && c <= 'z' ? (char) (c - ('a' - 'A')) : c;
    }

    bool hasNonAsciiBytes (const char* text) noexcept
    {
        for (; *text != 0; ++text)
            if ((unsigned char) *text >= 0x80)
                return true;

        return false;
    }

    /** The trimmed search text, and its bytes folded once when it is plain ASCII: comparing
        folded bytes is many times quicker than JUCE's character-by-character search, and the
        browser searches every record's texts on each keystroke.
    */
    struct SearchText
    {
        explicit SearchText (const juce::String& trimmed) : text (trimmed), isAscii (! hasNonAsciiBytes (trimmed.toRawUTF8()))
        {
            if (isAscii)
                for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
                    folded.push_back (upperAscii (*p));
        }

        juce::String text;
        bool isAscii;
        std::string folded;
    };

    bool containsIgnoringCase (const juce::String& field, const SearchText& search)
    {
        if (search.isAscii)
        {
            // ASCII bytes never occur inside a longer UTF-8 sequence, so a byte match is a match.
            const auto* begin = field.toRawUTF8();
            const auto* end = begin + std::strlen (begin);
            const auto sameIgnoringCase = [] (char a, char b) { return upperAscii (a) == b; };

            if (std::search (begin, end, search.folded.begin(), search.folded.end(), sameIgnoringCase) != end)
                return true;

            // Other characters may fold onto ASCII ones; only then is JUCE's search needed.
            if (! hasNonAsciiBytes (begin))
                return false;
        }

        return field.containsIgnoreCase (search.text);
    }

    bool textMatches (const PresetInfo& record, const SearchText& search)
    {
        if (search.text.isEmpty())
            return true;

        for (const auto* field : { &record.name, &record.author, &record.packId, &record.description })
            if (containsIgnoringCase (*field, search))
                return true;

        for (const auto list : tagLists)
            for (const auto& tag : record.tags.*list)
                if (containsIgnoringCase (tag, search))
                    return true;

        return false;
    }

    /** A name as compareIgnoreCase compares it: upper-cased, as UTF-8 bytes (whose order is
        the order of the code points).
    */
    std::string nameSortKey (const juce::String& name)
    {
        const auto* raw = name.toRawUTF8();

        if (hasNonAsciiBytes (raw))
            return name.toUpperCase().toStdString();

        std::string key (raw);
        std::transform (key.begin(), key.end(), key.begin(), upperAscii);
        return key;
    }

    /** Sorts by name ignoring case, folding each name once instead of at every comparison. */
    void sortByName (std::vector<const PresetInfo*>& records, bool descending)
    {
        std::vector<std::pair<std::string, const PresetInfo*>> keyed;
        keyed.reserve (records.size());

        for (const auto* record : records)
            keyed.emplace_back (nameSortKey (record->name), record);

        std::sort (keyed.begin(), keyed.end(), [descending] (const auto& a, const auto& b)
        {
            return descending ? b.first < a.first : a.first < b.first;
        });

        std::transform (keyed.begin(), keyed.end(), records.begin(), [] (const auto& k) { return k.second; });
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

    /** Whether a orders before b, for the orders other than by name; nothing when the sort
        keeps index order.
    */
    std::function<bool (const PresetInfo*, const PresetInfo*)> makeOrder (QuerySort sort)
    {
        switch ((int) sort)
        {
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

    /** Sorts by the order (index order, by name, or by a comparison). */
    void sortRecords (std::vector<const PresetInfo*>& records, QuerySort sort)
    {
        if (sort == QuerySort::NameAscending || (int) sort == 5 || sort == QuerySort::NameDescending)
            sortByName (records, sort == QuerySort::NameDescending);
        else if (const auto order = makeOrder (sort))
            std::sort (records.begin(), records.end(), order);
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
    /** A list of texts folded as compareIgnoreCase folds them, sorted and without repeats. */
    std::vector<std::string> foldedSet (const juce::StringArray& texts)
    {
        std::vector<std::string> set;
        set.reserve ((size_t) texts.size());

        for (const auto& text : texts)
            set.push_back (nameSortKey (text));

        std::sort (set.begin(), set.end());
        set.erase (std::unique (set.begin(), set.end()), set.end());
        return set;
    }

    /** Elements in both sets over elements in either; 0 when either is empty. */
    template <typename Element>
    double jaccardOfSets (const std::vector<Element>& a, const std::vector<Element>& b)
    {
        if (a.empty() || b.empty())
            return 0.0;

        size_t shared = 0;

        for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end();)
        {
            if (*i < *j)
                ++i;
            else if (*j < *i)
                ++j;
            else
                ++shared, ++i, ++j;
        }

        return (double) shared / (double) (a.size() + b.size() - shared);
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

        return jaccardOfSets (sortedA, sortedB);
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
    const SearchText search (query.searchText.trim());
    std::vector<const PresetInfo*> kept;
    kept.reserve (records.size());

    for (const auto& record : records)
        if (sourceMatches (record, query) && textMatches (record, search) && tagsMatch (record, query.tags))
            kept.push_back (&record);

    sortRecords (kept, query.sort);
    return copyInOrder (kept);
}

std::vector<PresetInfo> filterCommunityPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query)
{
    const SearchText search (query.searchText.trim());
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
        if (textMatches (record, search) && hasEveryRequiredTag (record))
            kept.push_back (&record);

    // Unlike the index's orders: no second key for ratings, and every other value is by name.
    const auto sort = (int) query.sort;

    if (sort == (int) QuerySort::TopRated)
        std::sort (kept.begin(), kept.end(), [] (const PresetInfo* a, const PresetInfo* b) { return ratingOf (*a) > ratingOf (*b); });
    else
        sortRecords (kept, sort >= 1 && sort <= 3 ? query.sort : QuerySort::NameAscending);

    return copyInOrder (kept);
}

namespace
{
    /** The reference's text lists folded once, for ranking a whole index against it. */
    struct FoldedReference
    {
        explicit FoldedReference (const PresetInfo& r)
            : type (foldedSet (r.tags.type)), genre (foldedSet (r.tags.genre)), character (foldedSet (r.tags.character)),
              engine (foldedSet (r.tags.engine)), wtSets (foldedSet (r.analysis.wtSets))
        {
        }

        std::vector<std::string> type, genre, character, engine, wtSets;
    };

    /** Distinct elements in both over distinct elements in either, comparing letters ignoring
        case; 0 when either list is empty.
    */
    double jaccard (const std::vector<std::string>& reference, const juce::StringArray& candidate)
    {
        return reference.empty() || candidate.isEmpty() ? 0.0 : jaccardOfSets (reference, foldedSet (candidate));
    }

    double similarity (const PresetInfo& reference, const FoldedReference& folded, const PresetInfo& candidate)
    {
        const auto& c = candidate.tags;

        auto score = 2.0 * jaccard (folded.type, c.type) + 1.5 * jaccard (folded.genre, c.genre)
                   + 1.0 * jaccard (folded.character, c.character) + 1.5 * jaccard (folded.engine, c.engine);

        const auto& ra = reference.analysis;
        const auto& ca = candidate.analysis;

        if (ra.forgeUsed && ca.forgeUsed)
            score += 1.0;

        score += 0.5 * jaccard (folded.wtSets, ca.wtSets) + 0.25 * jaccard (ra.macroUsed, ca.macroUsed);

        if (! ra.isEmpty() || ! ca.isEmpty())
            score += 10.0 / (1.0 + analysisDistance (ra, ca));

        // Infinite or NaN measures from a sidecar rank last instead of breaking the order.
        return std::isfinite (score) ? juce::jlimit (0.0, 100.0, score) : 0.0;
    }
} // namespace

double computePresetSimilarity (const PresetInfo& reference, const PresetInfo& candidate)
{
    return similarity (reference, FoldedReference (reference), candidate);
}

std::vector<PresetInfo> findSimilarPresetRecords (const std::vector<PresetInfo>& records, const PresetInfo& reference,
                                                  size_t maxResults)
{
    const auto referencePath = nameSortKey (reference.file.getFullPathName());
    const FoldedReference folded (reference);
    std::vector<std::pair<double, const PresetInfo*>> scored;
    scored.reserve (records.size());

    for (const auto& record : records)
        if (nameSortKey (record.file.getFullPathName()) != referencePath)
            scored.emplace_back (similarity (reference, folded, record), &record);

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
