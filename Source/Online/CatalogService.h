#pragma once

#include "CatalogRecords.h"

#include "Platform/HttpsTransport.h"

#include <atomic>
#include <functional>
#include <memory>

/*  The client of the maker's online catalogue: a page of the list (search, filters, sorting,
    paging), the detail of one item, and the signed metadata text of one pack.

    Each request runs on a worker thread of its kind ("OrvaneOnlineCatalogList",
    "OrvaneOnlineCatalogDetail", "OrvaneOnlinePackMetadata") through the product's HTTPS
    transport (first-party addresses only, certificates verified, at most three redirects
    followed by hand, bodies at most 2 MiB) and delivers on the message thread. Only the newest
    request of each kind delivers: a newer one retires the running worker, whose exit request
    cancels its exchange at once, and a generation number drops every late result. List and
    detail answers are parsed within a nesting of 32. Nothing is retried, nothing is written.

    Every operation, and every callback, runs on the message thread.
*/
namespace orvane::online
{

class CatalogService
{
public:
    struct ListQuery
    {
        juce::int32 page = 1;
        juce::int32 perPage = 24;
        juce::String search, source, tier, assetClass, genre, tag, orderBy, order, hasPreview,
                     requiredProduct, requiredCapability, packId;
    };

    struct RequestStatus
    {
        bool ok = false;
        bool networkUnavailable = false;
        bool invalidResponse = false;
        juce::int32 httpStatus = 0;
        juce::String message;
    };

    using ListResponse = CatalogListResponse;

    struct ListResult
    {
        RequestStatus status;
        ListResponse response;
        ListQuery query;
    };

    struct DetailResult
    {
        RequestStatus status;
        DetailResponse detail;
        juce::String key;
    };

    struct PackResult
    {
        RequestStatus status;
        juce::String body;
        juce::String key;
    };

    using ListCallback = std::function<void (const ListResult&)>;
    using DetailCallback = std::function<void (const DetailResult&)>;
    using PackCallback = std::function<void (const PackResult&)>;

    /** The catalogue at this base URL (trimmed, trailing slashes removed). */
    explicit CatalogService (const juce::String& baseUrl);
    ~CatalogService();

    CatalogService (CatalogService&&) noexcept;
    CatalogService& operator= (CatalogService&&) noexcept;

    const juce::String& getBaseUrl() const noexcept { return baseUrl; }

    void requestList (const ListQuery& query, ListCallback callback);
    void requestDetail (const juce::String& itemId, DetailCallback callback);

    /** The last detail received for the id (the trimmed id its request was made with), or null.
        Every delivered success is kept for the service's lifetime.
    */
    const DetailResponse* findReceivedDetail (const juce::String& itemId) const;
    void requestPack (const juce::String& packId, PackCallback callback);

    //==============================================================================
    /** "/presets" and the query's parameters, in their fixed order. */
    static juce::String buildListPath (const ListQuery& query);

    /** The User-Agent: "Orvane/" + the product version + " (catalog-browser)". */
    static juce::String getUserAgent();

    static RequestStatus makeHttpErrorStatus (int status);
    static RequestStatus makeUnexpectedResponseStatus();
    static RequestStatus makeNetworkUnavailableStatus();

    static constexpr int connectTimeoutMs = 10000;
    static constexpr int maxRedirects = 3;
    static constexpr juce::int64 maxBodyBytes = 2097152;
    static constexpr int maxJsonNesting = 32;

    class WorkerBase;
    struct Impl;

private:
    juce::String baseUrl;
    std::shared_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (CatalogService)
};

} // namespace orvane::online
