/*
 * Turns a catalogue request into a one-shot thread that fetches, checks and parses away from the
 * message thread, then queues its result back there. A request raises its kind's generation
 * counter, parks the previous worker and starts a new one that carries the new number; the queued
 * delivery compares that number with the counter before it calls back. Workers refer to the shared
 * state weakly, so results that arrive after the service has gone are dropped. A parked worker
 * stays owned until its thread has ended, because deleting it waits for that thread.
 */
#include "CatalogService.h"

#include "Core/JsonText.h"
#include "OnlineEndpoints.h"
#include "Updater/ProductVersion.h"

#include <juce_events/juce_events.h>

#include <map>
#include <vector>

namespace orvane::online
{

using Status = CatalogService::RequestStatus;

//==============================================================================
struct CatalogService::Impl
{
    ~Impl();

    /** Deletes every retired worker whose thread has ended. */
    void prune();

    /** Tells the slot's worker to stop (which cancels its exchange) and parks it. */
    void retire (std::unique_ptr<WorkerBase>& slot);

    // One counter per kind, so a new detail request does not make a list result stale. They are
    // raised before use: the first request of a kind carries 1.
    std::atomic<juce::uint64> listGeneration { 0 }, detailGeneration { 0 }, packGeneration { 0 };
    std::unique_ptr<WorkerBase> listWorker, detailWorker, packWorker;
    // Parked here instead of being deleted at once, since a worker's destructor would block the
    // message thread until its exchange has wound down.
    std::vector<std::unique_ptr<WorkerBase>> retiredWorkers;
    // Keyed by trimmed id. A std::map keeps its elements in place, so a pointer from
    // findReceivedDetail() survives the arrival of other ids.
    std::map<juce::String, DetailResponse> receivedDetails; // message thread only
};

/** One fetch on its own thread. Its exit request cancels the exchange in progress, so stopping
    it never waits out a time-out and never kills the thread.
*/
class CatalogService::WorkerBase : public juce::Thread
{
public:
    // The owner is held weakly because Impl owns the workers; a strong reference would let a
    // worker keep alive, and finally destroy, the object that has to join it.
    WorkerBase (const juce::String& name, juce::String urlToFetch, juce::uint64 generationToDeliver, std::weak_ptr<Impl> owner)
        : juce::Thread (name), url (std::move (urlToFetch)), generation (generationToDeliver), impl (std::move (owner))
    {
    }

    /** Asks the thread to exit and waits for it; every kind calls it from its own destructor,
        before its members go.
    */
    void stop()
    {
        signalThreadShouldExit();
        notify();
        // Minus one sets no time limit: the destructor goes on only when run() has returned and no
        // longer uses the derived class's members.
        waitForThreadToExit (-1);
    }

protected:
    struct Fetched
    {
        Status status;
        juce::String text;
    };

    /** The exchange; a complete 2xx answer gives ok and its text. */
    Fetched fetch (bool isJson)
    {
        const auto endpoints = getOnlineEndpoints();

        platform::HttpsRequest request;
        request.url = url;
        request.allowedHosts = endpoints.getAllowedHosts();
        request.headers = "Accept: application/json\r\nUser-Agent: " + getUserAgent() + "\r\n";
        request.maxBodyBytes = maxBodyBytes;
        request.maxRedirects = maxRedirects;
        request.timeoutMs = connectTimeoutMs;
        request.readBodyOfFailures = false;

        const auto response = platform::fetchHttps (request, &cancellation);
        using Outcome = platform::HttpsOutcome;

        switch (response.outcome)
        {
            case Outcome::connectionFailed:
            case Outcome::timedOut:
            // A cancelled exchange shares this status, but run() tests for the exit request after
            // the fetch and returns without posting it.
            case Outcome::cancelled:          return { makeNetworkUnavailableStatus(), {} };
            case Outcome::redirectRefused:
            case Outcome::tooManyRedirects:   return { makeHttpErrorStatus (response.status), {} };
            case Outcome::refusedUrl:
            case Outcome::tooLarge:
            case Outcome::transferFailed:
            case Outcome::writeFailed:        return { makeUnexpectedResponseStatus(), {} };
            case Outcome::complete:           break;
        }

        // A completed exchange can still be a refusal: a 404 with a full answer ends here as
        // "Online Library returned HTTP 404."
        if (! response.isSuccess())
            return { makeHttpErrorStatus (response.status), {} };

        bool isText = false;
        auto text = platform::getUtf8Body (response.body, isText);

        // An empty list or detail answer is a usable empty record; an empty pack text is not.
        if (! isText || (! isJson && text.isEmpty()))
            return { makeUnexpectedResponseStatus(), {} };

        return { Status { true, false, false, 0, {} }, std::move (text) };
    }

    /** The JSON value of a usable answer; a text that is not bounded JSON fails. */
    static juce::var parse (Status& status, const juce::String& text)
    {
        // Blank text leaves the status ok and gives a void value, which the response parser then
        // receives; a failed fetch keeps the status it came with.
        if (! status.ok || text.trim().isEmpty())
            return {};

        json::Bounds bounds;
        bounds.maxNesting = maxJsonNesting;
        bounds.maxLength = (int) maxBodyBytes;

        auto why = json::Refusal::none;
        auto value = json::parseBounded (text, bounds, &why);

        if (why != json::Refusal::none)
            status = makeUnexpectedResponseStatus();

        return value;
    }

    /** Posts the result; it reaches the callback only while its generation is the newest. */
    template <typename Result, typename Callback>
    void post (Result result, const Callback& callback, std::atomic<juce::uint64> Impl::*counter)
    {
        // The lambda copies what it needs instead of capturing this, because the worker may be
        // deleted before the message is handled.
        juce::MessageManager::callAsync ([weak = impl, generationToDeliver = generation, result = std::move (result), callback, counter]
        {
            // With the counter at 5, a result of generation 4 is dropped. The owner stays locked
            // through the callback, so a callback that destroys the service does not tear down
            // Impl until it has returned.
            if (const auto owner = weak.lock(); owner != nullptr && ((*owner).*counter).load() == generationToDeliver && callback)
                callback (result);
        });
    }

    const juce::String url;
    const juce::uint64 generation;
    const std::weak_ptr<Impl> impl;
    platform::HttpsCancellation cancellation { *this };
};

namespace
{
    // Fetches one list page. The query travels with the result so that the callback can tell which
    // page and filters it answers.
    class ListWorker final : public CatalogService::WorkerBase
    {
    public:
        ListWorker (juce::String u, CatalogService::ListQuery q, juce::uint64 g, std::weak_ptr<CatalogService::Impl> i, CatalogService::ListCallback c)
            : WorkerBase ("OrvaneOnlineCatalogList", std::move (u), g, std::move (i)), query (std::move (q)), callback (std::move (c))
        {
        }

        ~ListWorker() override { stop(); }

        void run() override
        {
            if (threadShouldExit())
                return;

            CatalogService::ListResult result;
            auto fetched = fetch (true);
            const auto value = parse (fetched.status, fetched.text);

            if (threadShouldExit())
                return;

            if (fetched.status.ok)
                result.response = parseListResponse (value);

            result.status = fetched.status;
            result.query = query;
            post (std::move (result), callback, &CatalogService::Impl::listGeneration);
        }

    private:
        const CatalogService::ListQuery query;
        const CatalogService::ListCallback callback;
    };

    // Fetches one item's detail. Its key is the trimmed id, which the wrapper from requestDetail()
    // uses to store a success.
    class DetailWorker final : public CatalogService::WorkerBase
    {
    public:
        DetailWorker (juce::String u, juce::String k, juce::uint64 g, std::weak_ptr<CatalogService::Impl> i, CatalogService::DetailCallback c)
            : WorkerBase ("OrvaneOnlineCatalogDetail", std::move (u), g, std::move (i)), key (std::move (k)), callback (std::move (c))
        {
        }

        ~DetailWorker() override { stop(); }

        void run() override
        {
            if (threadShouldExit())
                return;

            CatalogService::DetailResult result;
            auto fetched = fetch (true);
            const auto value = parse (fetched.status, fetched.text);

            if (threadShouldExit())
                return;

            if (fetched.status.ok)
                result.detail = parseDetailResponse (value);

            result.status = fetched.status;
            result.key = key;
            post (std::move (result), callback, &CatalogService::Impl::detailGeneration);
        }

    private:
        const juce::String key;
        const CatalogService::DetailCallback callback;
    };

    // Fetches one pack's text and passes it on unparsed, so a 2xx answer with text that is not
    // JSON still succeeds here.
    class PackWorker final : public CatalogService::WorkerBase
    {
    public:
        PackWorker (juce::String u, juce::String k, juce::uint64 g, std::weak_ptr<CatalogService::Impl> i, CatalogService::PackCallback c)
            : WorkerBase ("OrvaneOnlinePackMetadata", std::move (u), g, std::move (i)), key (std::move (k)), callback (std::move (c))
        {
        }

        ~PackWorker() override { stop(); }

        void run() override
        {
            if (threadShouldExit())
                return;

            auto fetched = fetch (false);

            if (threadShouldExit())
                return;

            CatalogService::PackResult result;
            result.status = fetched.status;
            result.body = fetched.status.ok ? fetched.text : juce::String();
            result.key = key;
            post (std::move (result), callback, &CatalogService::Impl::packGeneration);
        }

    private:
        const juce::String key;
        const CatalogService::PackCallback callback;
    };

    // Escapes in parameter mode, which also encodes separators: "a/b" becomes "a%2Fb" and stays
    // one path segment, and "&" in a search text cannot start a new parameter.
    juce::String escape (const juce::String& text)
    {
        return juce::URL::addEscapeChars (text, true);
    }

    /** The failure of a blank id, posted without any generation test: it reaches its callback
        even when the service is gone.
    */
    template <typename Result, typename Callback>
    void postBlankIdFailure (const juce::String& untrimmedId, Callback callback)
    {
        if (! callback)
            return;

        Result result;
        result.status = CatalogService::makeUnexpectedResponseStatus();
        // Carries the id exactly as passed, unlike ordinary results, whose key is trimmed; a
        // caller that sent two spaces gets two spaces back.
        result.key = untrimmedId;
        juce::MessageManager::callAsync ([result = std::move (result), callback = std::move (callback)] { callback (result); });
    }
} // namespace

//==============================================================================
CatalogService::Impl::~Impl()
{
    // Every exit request first, so that the workers wind down together.
    for (auto* slot : { &listWorker, &detailWorker, &packWorker })
        if (*slot != nullptr)
            (*slot)->signalThreadShouldExit();

    for (auto& worker : retiredWorkers)
        worker->signalThreadShouldExit();

    // Each reset joins its thread. The last strong reference is already gone, so results the
    // workers still post fail to lock the owner and are dropped.
    listWorker.reset();
    detailWorker.reset();
    packWorker.reset();
    retiredWorkers.clear();
}

void CatalogService::Impl::prune()
{
    // Joining an ended thread takes no time, so this does not stall the message thread; workers
    // still winding down wait for the next call.
    retiredWorkers.erase (std::remove_if (retiredWorkers.begin(), retiredWorkers.end(),
                                          [] (const std::unique_ptr<WorkerBase>& w) { return ! w->isThreadRunning(); }),
                          retiredWorkers.end());
}

void CatalogService::Impl::retire (std::unique_ptr<WorkerBase>& slot)
{
    if (slot == nullptr)
        return;

    slot->signalThreadShouldExit();
    slot->notify();
    retiredWorkers.push_back (std::move (slot));
    prune();
}

//==============================================================================
CatalogService::CatalogService (const juce::String& base)
    : baseUrl (trimTrailingSlashes (base)), impl (std::make_shared<Impl>())
{
}

CatalogService::~CatalogService() = default;

CatalogService::CatalogService (CatalogService&&) noexcept = default;
// The service moved from is left with a null impl, which the request methods treat as a call to
// ignore, without a callback.
CatalogService& CatalogService::operator= (CatalogService&&) noexcept = default;

void CatalogService::requestList (const ListQuery& query, ListCallback callback)
{
    if (impl == nullptr)
        return;

    impl->prune();
    // Raising the counter also disowns a result the old worker has already queued, which an exit
    // request could not call back.
    const auto generation = ++impl->listGeneration;
    impl->retire (impl->listWorker);

    impl->listWorker = std::make_unique<ListWorker> (baseUrl + buildListPath (query), query, generation, impl, std::move (callback));
    impl->listWorker->startThread();
}

void CatalogService::requestDetail (const juce::String& itemId, DetailCallback callback)
{
    if (impl == nullptr)
        return;

    const auto key = itemId.trim();

    // A blank id returns before the counter moves, so an earlier detail request still delivers.
    if (key.isEmpty())
        return postBlankIdFailure<DetailResult> (itemId, std::move (callback));

    impl->prune();
    const auto generation = ++impl->detailGeneration;
    impl->retire (impl->detailWorker);

    // A delivered success is kept under its id before the caller sees it.
    auto keep = [weak = std::weak_ptr<Impl> (impl), callback = std::move (callback)] (const DetailResult& result)
    {
        // Runs inside the delivery, so superseded results are not stored. The reference is weak
        // because Impl owns the worker that owns this callback.
        if (const auto owner = weak.lock(); owner != nullptr && result.status.ok)
            owner->receivedDetails[result.key] = result.detail;

        if (callback)
            callback (result);
    };

    impl->detailWorker = std::make_unique<DetailWorker> (baseUrl + "/presets/" + escape (key), key, generation, impl, std::move (keep));
    impl->detailWorker->startThread();
}

// The pointer belongs to the service: it lasts as long as the stored state, and a later success
// for the same id overwrites the record it points to.
const DetailResponse* CatalogService::findReceivedDetail (const juce::String& itemId) const
{
    if (impl == nullptr)
        return nullptr;

    const auto found = impl->receivedDetails.find (itemId.trim());
    return found != impl->receivedDetails.end() ? &found->second : nullptr;
}

void CatalogService::requestPack (const juce::String& packId, PackCallback callback)
{
    if (impl == nullptr)
        return;

    const auto key = packId.trim();

    if (key.isEmpty())
        return postBlankIdFailure<PackResult> (packId, std::move (callback));

    impl->prune();
    const auto generation = ++impl->packGeneration;
    impl->retire (impl->packWorker);

    impl->packWorker = std::make_unique<PackWorker> (baseUrl + "/packs/" + escape (key), key, generation, impl, std::move (callback));
    impl->packWorker->startThread();
}

//==============================================================================
juce::String CatalogService::buildListPath (const ListQuery& query)
{
    juce::StringArray parameters;

    // Zero and negative values are left out. A default query gives "/presets?page=1&per_page=24".
    if (query.page > 0)
        parameters.add ("page=" + juce::String (query.page));

    if (query.perPage > 0)
        parameters.add ("per_page=" + juce::String (query.perPage));

    const std::pair<const char*, const juce::String*> texts[] = {
        { "q", &query.search },
        { "source", &query.source },
        { "tier", &query.tier },
        { "asset_class", &query.assetClass },
        { "genre", &query.genre },
        { "tag", &query.tag },
        { "orderby", &query.orderBy },
        { "order", &query.order },
        { "has_preview", &query.hasPreview },
        { "required_product", &query.requiredProduct },
        { "required_capability", &query.requiredCapability },
        { "pack_id", &query.packId },
    };

    // Blank texts are left out and the rest trimmed before escaping: a search of " bass " adds
    // "q=bass".
    for (const auto& [key, value] : texts)
        if (const auto trimmed = value->trim(); trimmed.isNotEmpty())
            parameters.add (juce::String (key) + "=" + escape (trimmed));

    return parameters.isEmpty() ? juce::String ("/presets") : "/presets?" + parameters.joinIntoString ("&");
}

juce::String CatalogService::getUserAgent()
{
    return "Orvane/" + fernquartz::updater::getProductVersionString() + " (catalog-browser)";
}

// The status number marks this kind of failure and both flags stay false; the next two set one
// flag each and leave the number 0.
Status CatalogService::makeHttpErrorStatus (int status)
{
    return { false, false, false, status, "Online Library returned HTTP " + juce::String (status) + "." };
}

Status CatalogService::makeUnexpectedResponseStatus()
{
    return { false, false, true, 0, "Online Library returned an unexpected response." };
}

Status CatalogService::makeNetworkUnavailableStatus()
{
    return { false, true, false, 0, "Online Library unavailable. Check your internet connection or try again later." };
}

} // namespace orvane::online
