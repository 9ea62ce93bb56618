#pragma once

#include "PresetInfo.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

/*  Browse queries over preset records, and similarity ranking.

    The index answers the browser with these, on the message thread, over its whole record
    list; they only read the records they are given.
*/
namespace orvane
{

/** The orders of a query's result. The values are stored; 5 orders like NameAscending and any
    other value keeps the records in index order.
*/
enum class QuerySort : int32_t
{
    NameAscending = 0,      // "Name A-Z", case-insensitive
    NameDescending = 1,     // "Name Z-A"
    Newest = 2,             // modifiedUtc, newest first
    MostUsed = 3,           // usageCount, highest first
    TopRated = 4            // "Rating": rating, then usageCount, highest first
};

/** A browse query. */
struct PresetQuery
{
    PresetSourceType source = PresetSourceType::User;   // ignored when allSources is set
    juce::String searchText;                            // empty matches everything
    TagSet tags;                                        // an empty list imposes nothing
    QuerySort sort = QuerySort::NameAscending;
    bool allSources = false;
};

/** Copies of the records that match the query, in the query's order. A record matches when
    its source fits, the trimmed search text occurs (ignoring case) in its name, author, pack
    id, description or any tag, and every non-empty tag list of the query shares a tag
    (ignoring case) with the record's list of the same name.
*/
std::vector<PresetInfo> filterPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query);

/** Copies of the installed community records that match the query, in its order: the trimmed
    search text as above, and every tag of the query's lists present (trimmed, ignoring case)
    somewhere among the record's tags. Source and allSources play no part; TopRated has no
    second key and orders outside 1..4 sort by name.
*/
std::vector<PresetInfo> filterCommunityPresetRecords (const std::vector<PresetInfo>& records, const PresetQuery& query);

//==============================================================================
/** What a query or the similarity ranking reads of a record, its texts folded once (as
    compareIgnoreCase folds them) when the record is indexed, so that a keystroke's query
    over a large library folds nothing but its own text. Immutable once made: rows are shared
    with the thread that answers large queries.
*/
struct FoldedPresetRecord
{
    std::string text;                           // name, author, pack id, description, tags
    std::string nameKey;
    std::string pathKey;
    std::array<std::vector<std::string>, 5> tags;  // per list, sorted without repeats
    std::vector<std::string> wtSets;
    std::vector<int32_t> macros;                // sorted without repeats
    PresetSourceType source = PresetSourceType::User;
    double rating = 0.0;                        // NaN read as 0
    int32_t usageCount = 0;
    int64_t modifiedUtc = 0;
    PresetAnalysis analysis;                    // the numbers; its lists are left empty
    bool analysisEmpty = true;
};

using FoldedPresetRows = std::vector<std::shared_ptr<const FoldedPresetRecord>>;

FoldedPresetRecord foldPresetRecord (const PresetInfo& record);
FoldedPresetRows foldPresetRecords (const std::vector<PresetInfo>& records);

/** The result of an index query: the matching records in the query's order, as they were
    when it was answered. It shares the index's records instead of copying them (a deep copy
    of a whole library's records takes longer than a frame); the index never changes records
    a list still shares, so a list reads like a list of copies. Copying a list is cheap;
    toVector makes the deep copies. Message thread, like the index.
*/
class PresetList
{
public:
    PresetList() = default;
    PresetList (std::shared_ptr<const std::vector<PresetInfo>> sharedRecords, std::vector<uint32_t> positions)
        : records (std::move (sharedRecords)), order (std::move (positions))
    {
    }

    size_t size() const noexcept { return order.size(); }
    bool empty() const noexcept { return order.empty(); }
    const PresetInfo& operator[] (size_t i) const { return (*records)[order[i]]; }

    struct Iterator
    {
        const PresetList* list;
        size_t i;

        const PresetInfo& operator*() const { return (*list)[i]; }
        const PresetInfo* operator->() const { return &(*list)[i]; }
        Iterator& operator++() noexcept { ++i; return *this; }
        bool operator== (const Iterator& other) const noexcept { return i == other.i; }
        bool operator!= (const Iterator& other) const noexcept { return i != other.i; }
    };

    Iterator begin() const noexcept { return { this, 0 }; }
    Iterator end() const noexcept { return { this, order.size() }; }

    std::vector<PresetInfo> toVector() const;

    /** The rows for which keep (const PresetInfo&) holds, in order, sharing the same records. */
    template <typename Predicate>
    PresetList filtered (Predicate&& keep) const
    {
        std::vector<uint32_t> kept;

        for (const auto position : order)
            if (keep ((*records)[position]))
                kept.push_back (position);

        return { records, std::move (kept) };
    }

private:
    std::shared_ptr<const std::vector<PresetInfo>> records;
    std::vector<uint32_t> order;
};

/** Copies of the records at the positions, in that order. */
std::vector<PresetInfo> copyPresetRecordsAt (const std::vector<PresetInfo>& records, const std::vector<uint32_t>& positions);

/** The positions of the rows in name order (ascending, ignoring case). */
std::vector<uint32_t> orderRowsByName (const FoldedPresetRows& rows);

/** The positions of the rows that match the query, in its order, as filterPresetRecords
    decides; byName is orderRowsByName of the rows.
*/
std::vector<uint32_t> filterFoldedRows (const FoldedPresetRows& rows, const std::vector<uint32_t>& byName, const PresetQuery& query);

/** The positions of up to maxResults rows other than the reference's own file, most similar
    first, as findSimilarPresetRecords ranks them.
*/
std::vector<uint32_t> findSimilarFoldedRows (const FoldedPresetRows& rows, const PresetInfo& reference, size_t maxResults);

//==============================================================================
/** How alike two records are, 0..17.75: tags (weighted Jaccard similarities of type, genre,
    character and engine, up to 6), both using the Forge (1), shared wavetable sets and macros
    (up to 0.75), and, unless both analyses are empty, 10 / (1 + distance of the analyses).
*/
double computePresetSimilarity (const PresetInfo& reference, const PresetInfo& candidate);

/** Up to maxResults copies of the records other than the reference's own file (paths compared
    ignoring case), most similar first.
*/
std::vector<PresetInfo> findSimilarPresetRecords (const std::vector<PresetInfo>& records, const PresetInfo& reference,
                                                  size_t maxResults);

} // namespace orvane
