#pragma once

#include "Platform/HttpsTransport.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

/*  Store artwork: product and pack images on the maker's web host, fetched over HTTPS from
    first-party addresses only (the request and every redirect, at most 3), JPEG or PNG of at
    most 2 MiB, and kept on disk in "Cache/StoreArtwork" below the per-user application data
    (at most 32 files, the least recently used pruned), so that later runs show them at once.

    A request names the image's address and an optional SHA-256 hint (64 lower-case hexadecimal
    digits) that both a cached file and a download must match. Requests for the same address
    and hint share one fetch. The answer always arrives later on the message thread, and only
    while the cache lives; every failure is an empty Result and one "[STORE ARTWORK] " debug
    line. The cache never decodes: its requesters decode the file or bytes on their own pool.

    request and the destructor run on the message thread; fetches run on the cache's one pool
    thread, in the order they were asked for.
*/
namespace orvane::store
{

class StoreArtworkCache
{
public:
    /** The image of a request: a cached file, downloaded bytes, or neither. */
    struct Result
    {
        juce::File file;            // the cached image; empty when there is none
        juce::MemoryBlock data;     // the downloaded bytes; empty when the image came from disk

        /** True when file names an existing entry that is not a folder, or data holds bytes. */
        bool isUsable() const;
    };

    using Callback = std::function<void (const Result&)>;

    StoreArtworkCache();

    /** Closes the cache: aborts a download in progress, waits for the fetch thread and drops
        every answer not yet delivered. Message thread.
    */
    ~StoreArtworkCache();

    /** Asks for the image at url, checked against sha256Hint when it is not empty. The
        callback runs later on the message thread (never inside request), with an empty Result
        at once for an address off the maker's host or a malformed hint. Message thread.
    */
    void request (const juce::String& url, const juce::String& sha256Hint, Callback callback);

    /** <user application data>/ORVANE/ORVANE/Cache/StoreArtwork. */
    static juce::File getCacheFolder();

    /** The cache file of an address: the SHA-256 of its UTF-8 text in lower-case hexadecimal
        followed by ".img", in the cache folder.
    */
    static juce::File getCacheFile (const juce::String& url);

    static constexpr juce::int64 maxImageBytes = 2097152;
    static constexpr int maxCachedFiles = 32;
    static constexpr int maxRedirects = 3;
    static constexpr int timeoutMs = 10000;

    struct State;

private:
    class FetchJob;

    std::shared_ptr<State> state;
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StoreArtworkCache)
};

/** What the cache's jobs and closures share; each holds a strong or weak reference. */
struct StoreArtworkCache::State
{
    std::atomic<bool> open { true };

    std::mutex pendingLock;
    std::map<juce::String, std::vector<Callback>> pending;     // request key -> waiting callbacks

    platform::HttpsCancellation downloads;                     // aborts every download when closing

    std::mutex diskLock;                                       // every access to the cache folder
    bool prunedOnce = false;
};

} // namespace orvane::store
