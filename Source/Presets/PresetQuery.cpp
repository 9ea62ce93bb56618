/*
 * Filters, orders and ranks preset records. Index queries run in two stages: foldPresetRecord
 * upper-cases a record's texts into a row, then filterFoldedRows and findSimilarFoldedRows read
 * the rows and return positions, which copyPresetRecordsAt turns into copies. Row i must describe
 * record i, so positions hold only for the record list the rows were made from. Name orders reuse
 * the result of orderRowsByName for the same rows, while the other orders sort the matches.
 * Community queries skip the rows and test the records directly, with their own tag rule. Nothing
 * is kept between calls.
 */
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
    // The order here fixes what an index means in a row's tags, in the required lists of a query
    // and in the weights of similarity, so reordering it changes scores without any compile error.
    const juce::StringArray TagSet::* const tagLists[] = { &TagSet::type, &TagSet::genre, &TagSet::character,
                                                          &TagSet::engine, &TagSet::freeform };

    // Leaves bytes of multi-byte UTF-8 sequences untouched, whether char is signed or not, since
    // they fall outside 'a' to 'z' either way.
    char upperAscii (char c) noexcept
    {
        return c >= 'a' && c <= 'z' ? (char) (c - ('a' - 'A')) : c;
    }

    bool hasNonAsciiBytes (const char* text) noexcept
    {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative
        // and pass for ASCII.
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
            // For other text folded stays empty, so it may only be read when isAscii is set.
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
            // Only the field's byte is folded, because the search bytes already are. std::search
            // passes the field's element first, so the parameters can't be swapped.
            const auto sameIgnoringCase = [] (char a, char b) { return upperAscii (a) == b; };

            if (std::search (begin, end, search.folded.begin(), search.folded.end(), sameIgnoringCase) != end)
                return true;

            // Other characters may fold onto ASCII ones; only then is JUCE's search needed.
            if (! hasNonAsciiBytes (begin))
                return false;
        }

        // Reached when the search text is not ASCII, or when an ASCII one missed in a field that
        // holds other characters.
        return field.containsIgnoreCase (search.text);
    }

    bool textMatches (const PresetInfo& record, const SearchText& search)
    {
        // Needed as a case of its own: searching an empty field for empty text yields its end,
        // which reads as a miss, so a record with no texts at all would be dropped.
        if (search.text.isEmpty())
            return true;

        for (const auto* field : { &record.name, &record.author, &record.packId, &record.description })
            if (containsIgnoringCase (*field, search))
                return true;

        // Each tag is searched separately, so a match can't run from one tag into the next.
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

        // Descending swaps the operands instead of negating the result: a negated "less" would put
        // equal names before each other, which std::sort does not allow. Names that differ only in
        // case are equal here and come out in no particular order.
        std::sort (keyed.begin(), keyed.end(), [descending] (const auto& a, const auto& b)
        {
            return descending ? b.first < a.first : a.first < b.first;
        });

        std::transform (keyed.begin(), keyed.end(), records.begin(), [] (const auto& k) { return k.second; });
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
        // Switches on the number because a stored value may match no enumerator. The empty
        // function of the default case tests false in sortRecords, which then leaves the records
        // as they are.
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
                    // The usage count decides only between equal ratings: 4.5 with 10 uses goes
                    // before 4.5 with 3, but after 5.0 with 1.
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

    // The pointers refer into the caller's record list, which must stay unchanged until the copies
    // are made.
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

        // std::unique removes only neighbouring repeats, so the sort has to come first. "Pad",
        // "bass" and "Bass" become "BASS", "PAD". The binary search in tagsMatchRow and the walk
        // in jaccardOfSets both rely on this order.
        std::sort (set.begin(), set.end());
        set.erase (std::unique (set.begin(), set.end()), set.end());
        return set;
    }

    /** Elements in both sets over elements in either; 0 when either is empty. */
    template <typename Element>
    double jaccardOfSets (const std::vector<Element>& a, const std::vector<Element>& b)
    {
        // Also keeps two empty sets from dividing 0 by 0 below.
        if (a.empty() || b.empty())
            return 0.0;

        size_t shared = 0;

        // Walks both sorted sets in step, always advancing past the smaller element, and so needs
        // sorted input without repeats. {BASS, DARK} against {BASS, PAD, WARM} shares 1 of 2 + 3 -
        // 1 = 4 elements, giving 0.25.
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


    // A Euclidean distance in which the squared count differences weigh a tenth. If brightness
    // differs by 0.3 and lfoCount by 2, with the rest equal, it is the root of 0.09 + 0.1 * 4 =
    // 0.49, so 0.7.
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
namespace
{
    /** Between the folded fields of a row's text, so that a search never matches across two. */
    constexpr char fieldSeparator = '\x01';

    // One shared tag satisfies a list, but every non-empty list has to be satisfied. With BASS and
    // LEAD required in one list and TECHNO in another, a row with LEAD and TECHNO passes and one
    // with only BASS fails.
    bool tagsMatchRow (const FoldedPresetRecord& row, const std::array<std::vector<std::string>, 5>& required)
    {
        for (size_t list = 0; list < required.size(); ++list)
        {
            const auto& present = row.tags[list];

            if (! required[list].empty()
                && std::none_of (required[list].begin(), required[list].end(),
                                 [&present] (const std::string& tag) { return std::binary_search (present.begin(), present.end(), tag); }))
                return false;
        }

        return true;
    }

    /** Sorted without repeats. */
    template <typename Element>
    std::vector<Element> asSet (std::vector<Element> list)
    {
        // The list arrives by value, so the record's own list keeps its order and repeats.
        std::sort (list.begin(), list.end());
        list.erase (std::unique (list.begin(), list.end()), list.end());
        return list;
    }
} // namespace

FoldedPresetRows foldPresetRecords (const std::vector<PresetInfo>& records)
{
    // Rows are added in record order and none is skipped, which is what lets a position index both
    // lists.
    FoldedPresetRows rows;
    rows.reserve (records.size());

    for (const auto& record : records)
        rows.push_back (std::make_shared<const FoldedPresetRecord> (foldPresetRecord (record)));

    return rows;
}

FoldedPresetRecord foldPresetRecord (const PresetInfo& record)
{
    FoldedPresetRecord row;
    row.nameKey = nameSortKey (record.name);
    // Lets findSimilarFoldedRows recognise the reference's own file even when the paths differ in
    // case.
    row.pathKey = nameSortKey (record.file.getFullPathName());

    for (const auto* field : { &record.name, &record.author, &record.packId, &record.description })
        row.text.append (nameSortKey (*field)).push_back (fieldSeparator);

    // Tags are stored twice: in the text, where a search may hit part of a tag, and as sets, where
    // a query's tag must equal a whole one.
    for (size_t list = 0; list < std::size (tagLists); ++list)
    {
        for (const auto& tag : record.tags.*tagLists[list])
            row.text.append (nameSortKey (tag)).push_back (fieldSeparator);

        row.tags[list] = foldedSet (record.tags.*tagLists[list]);
    }

    row.text.shrink_to_fit();
    row.wtSets = foldedSet (record.analysis.wtSets);
    row.macros = asSet (record.analysis.macroUsed);
    row.source = record.source;
    row.rating = ratingOf (record);
    row.usageCount = record.usageCount;
    row.modifiedUtc = record.modifiedUtc;
    // Taken from the record's full analysis, since the row's copy receives only the numbers below
    // and has no lists to judge by.
    row.analysisEmpty = record.analysis.isEmpty();
    row.analysis.brightness = record.analysis.brightness;
    row.analysis.movement = record.analysis.movement;
    row.analysis.noisiness = record.analysis.noisiness;
    row.analysis.bassEnergy = record.analysis.bassEnergy;
    row.analysis.polyphony = record.analysis.polyphony;
    row.analysis.lfoCount = record.analysis.lfoCount;
    row.analysis.msegCount = record.analysis.msegCount;
    row.analysis.forgeUsed = record.analysis.forgeUsed;
    return row;
}

// Positions are not range-checked: each must be below records.size(). A repeated position yields a
// repeated copy.
std::vector<PresetInfo> copyPresetRecordsAt (const std::vector<PresetInfo>& records, const std::vector<uint32_t>& positions)
{
    std::vector<PresetInfo> result;
    result.reserve (positions.size());

    for (const auto position : positions)
        result.push_back (records[position]);

    return result;
}

// A default-constructed list has no records behind it and gives an empty vector.
std::vector<PresetInfo> PresetList::toVector() const
{
    return records != nullptr ? copyPresetRecordsAt (*records, order) : std::vector<PresetInfo>();
}

// Sorts positions and leaves the rows where they are: names "pad", "Bass", "lead" give {1, 2, 0}.
// The result depends on no query, so it can serve every name-ordered query until the rows change.
std::vector<uint32_t> orderRowsByName (const FoldedPresetRows& rows)
{
    std::vector<uint32_t> order (rows.size());

    for (uint32_t i = 0; i < (uint32_t) order.size(); ++i)
        order[i] = i;

    std::sort (order.begin(), order.end(), [&rows] (uint32_t a, uint32_t b) { return rows[a]->nameKey < rows[b]->nameKey; });
    return order;
}

std::vector<uint32_t> filterFoldedRows (const FoldedPresetRows& rows, const std::vector<uint32_t>& byName, const PresetQuery& query)
{
    // Must fold exactly as foldPresetRecord does, or the byte search below would miss. The text is
    // one substring, not separate words: "warm pad" does not match "pad warm".
    const auto search = nameSortKey (query.searchText.trim());
    std::array<std::vector<std::string>, 5> required;

    for (size_t list = 0; list < required.size(); ++list)
        required[list] = foldedSet (query.tags.*tagLists[list]);

    // The source comparison comes first, so the text and tag searches run only for rows that pass
    // it.
    const auto matches = [&] (uint32_t position)
    {
        const auto& row = *rows[position];
        return (query.allSources || row.source == query.source)
            && (search.empty() || row.text.find (search) != std::string::npos)
            && tagsMatchRow (row, required);
    };

    std::vector<uint32_t> kept;
    const auto sort = (int) query.sort;

    // Filtering an already sorted list keeps its order, so name queries need no sort of their own.
    // Descending reads the same list backwards.
    if (sort == (int) QuerySort::NameAscending || sort == (int) QuerySort::NameDescending || sort == 5)
    {
        // The positions in byName index rows directly, so a list made for other rows could reach
        // past the end or leave rows out.
        jassert (byName.size() == rows.size());

        if (sort == (int) QuerySort::NameDescending)
            std::copy_if (byName.rbegin(), byName.rend(), std::back_inserter (kept), matches);
        else
            std::copy_if (byName.begin(), byName.end(), std::back_inserter (kept), matches);

        return kept;
    }

    // Collects the matches in index order, which is already the final order for sort values not
    // handled below.
    for (uint32_t i = 0; i < (uint32_t) rows.size(); ++i)
        if (matches (i))
            kept.push_back (i);

    // The keys are copied out next to the positions: sorting through the rows' pointers would
    // miss the cache at nearly every comparison.
    struct Keyed
    {
        double first;
        int64_t second;
        uint32_t position;
    };

    std::vector<Keyed> keyed;
    keyed.reserve (kept.size());

    for (const auto position : kept)
    {
        const auto& row = *rows[position];

        // The orders with a single key set first to 0.0 for every row, so that the comparison
        // falls through to second. An unlisted value returns at the first row, before kept has
        // been touched.
        if (sort == (int) QuerySort::Newest)
            keyed.push_back ({ 0.0, row.modifiedUtc, position });
        else if (sort == (int) QuerySort::MostUsed)
            keyed.push_back ({ 0.0, row.usageCount, position });
        else if (sort == (int) QuerySort::TopRated)
            keyed.push_back ({ row.rating, row.usageCount, position });
        else
            return kept;    // index order
    }

    std::sort (keyed.begin(), keyed.end(), [] (const Keyed& a, const Keyed& b)
    {
        // Both keys run from high to low. Comparing first with != gives a strict order only
        // because foldPresetRecord has already turned NaN ratings into 0.
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });

    for (size_t i = 0; i < keyed.size(); ++i)
        kept[i] = keyed[i].position;

    return kept;
}

// Folds and name-sorts the whole list on each call, whatever the query's order. With rows at hand,
// filterFoldedRows avoids that work.
std::vector<PresetInfo> filterPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query)
{
    const auto rows = foldPresetRecords (records);
    return copyPresetRecordsAt (records, filterFoldedRows (rows, orderRowsByName (rows), query));
}

std::vector<PresetInfo> filterCommunityPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query)
{
    const SearchText search (query.searchText.trim());
    const auto required = query.tags.allTags();
    std::vector<const PresetInfo*> kept;
    kept.reserve (records.size());

    // Stricter than tagsMatchRow: a query for Bass and Lead needs both here, where an index query
    // takes either if they are in the same list. With no required tags every record passes.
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

    // The text is tested first, so a record's tags are gathered only once its text has matched.
    // The kept pointers stay valid because records is not changed.
    for (const auto& record : records)
        if (textMatches (record, search) && hasEveryRequiredTag (record))
            kept.push_back (&record);

    // Unlike the index's orders: no second key for ratings, and every other value is by name.
    const auto sort = (int) query.sort;

    // Handled apart because sortRecords would break rating ties by usage count.
    if (sort == (int) QuerySort::TopRated)
        std::sort (kept.begin(), kept.end(), [] (const PresetInfo* a, const PresetInfo* b) { return ratingOf (*a) > ratingOf (*b); });
    else
        sortRecords (kept, sort >= 1 && sort <= 3 ? query.sort : QuerySort::NameAscending);

    return copyInOrder (kept);
}

namespace
{
    // Gives the same score either way round. The weights follow the order of tagLists; freeform
    // tags, at index 4, do not count.
    double similarity (const FoldedPresetRecord& r, const FoldedPresetRecord& c)
    {
        auto score = 2.0 * jaccardOfSets (r.tags[0], c.tags[0]) + 1.5 * jaccardOfSets (r.tags[1], c.tags[1])
                   + 1.0 * jaccardOfSets (r.tags[2], c.tags[2]) + 1.5 * jaccardOfSets (r.tags[3], c.tags[3]);

        if (r.analysis.forgeUsed && c.analysis.forgeUsed)
            score += 1.0;

        score += 0.5 * jaccardOfSets (r.wtSets, c.wtSets) + 0.25 * jaccardOfSets (r.macros, c.macros);

        // One non-empty analysis is enough for this term. It falls quickly with distance: 0 adds
        // 10, 1 adds 5 and 9 adds 1.
        if (! r.analysisEmpty || ! c.analysisEmpty)
            score += 10.0 / (1.0 + analysisDistance (r.analysis, c.analysis));

        // Infinite or NaN measures from a sidecar rank last instead of breaking the order.
        return std::isfinite (score) ? juce::jlimit (0.0, 100.0, score) : 0.0;
    }
} // namespace

// Folds both records on every call, so ranking a whole list is cheaper through
// findSimilarFoldedRows, which folds the reference once.
double computePresetSimilarity (const PresetInfo& reference, const PresetInfo& candidate)
{
    return similarity (foldPresetRecord (reference), foldPresetRecord (candidate));
}

std::vector<uint32_t> findSimilarFoldedRows (const FoldedPresetRows& rows, const PresetInfo& reference, size_t maxResults)
{
    const auto folded = foldPresetRecord (reference);
    std::vector<std::pair<double, uint32_t>> scored;
    scored.reserve (rows.size());

    // The reference need not be among the rows. If it is, leaving it out by path keeps it from
    // ranking as its own best match.
    for (uint32_t i = 0; i < (uint32_t) rows.size(); ++i)
        if (rows[i]->pathKey != folded.pathKey)
            scored.emplace_back (similarity (folded, *rows[i]), i);

    // Keeps the middle iterator of partial_sort within the list when fewer rows remain than were
    // asked for; a maxResults of 0 gives an empty result.
    const auto count = std::min (maxResults, scored.size());
    const auto higher = [] (const auto& a, const auto& b) { return a.first > b.first; };
    // Puts only the first count entries in order, which is less work than a full sort when few
    // results are wanted. Equal scores come in no particular order.
    std::partial_sort (scored.begin(), scored.begin() + (std::ptrdiff_t) count, scored.end(), higher);

    std::vector<uint32_t> order;
    order.reserve (count);

    for (size_t i = 0; i < count; ++i)
        order.push_back (scored[i].second);

    return order;
}

// The rows are temporary, but the positions taken from them still fit records, because the rows
// were folded from that same list.
std::vector<PresetInfo> findSimilarPresetRecords (const std::vector<PresetInfo>& records, const PresetInfo& reference,
                                                  size_t maxResults)
{
    return copyPresetRecordsAt (records, findSimilarFoldedRows (foldPresetRecords (records), reference, maxResults));
}

} // namespace orvane
