#pragma once

#include "PresetInfo.h"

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
