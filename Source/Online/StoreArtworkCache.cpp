/*
 * Serves store images from disk or network and answers on the message thread. A request is
 * checked, then its callback joins a list kept under its address and hint, and the first callback
 * in a list also queues a fetch job. The job tries the cache folder, downloads only if that gave
 * nothing usable, then takes the whole list out of the map and posts one result to it. Jobs and
 * posted answers share the State block, whose open flag is tested before lookup, before download
 * and again before callbacks run, so closing the cache silences work still under way.
 */
#include "Online/StoreArtworkCache.h"

#include "Core/DeveloperTrace.h"
#include "Online/OnlineEndpoints.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"
#include "Presets/CatalogValidators.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orvane::store
{
namespace
{
    const juce::String logPrefix { "[STORE ARTWORK] " };

    juce::String sha256Hex (const void* data, size_t size) { return juce::SHA256 (data, size).toHexString(); }

    /** Posts the callbacks with the result to the message thread; they run only while the
        cache that took them is still open.
    */
    void deliver (const std::weak_ptr<StoreArtworkCache::State>& weak, std::vector<StoreArtworkCache::Callback> callbacks,
                  StoreArtworkCache::Result result)
    {
        // The closure holds the state weakly, so a queued answer does not keep a closed cache's
        // state alive. The test runs on the message thread, as does the destructor, so the cache
        // cannot close between the test and the first callback.
        juce::MessageManager::callAsync ([weak, callbacks = std::move (callbacks), result = std::move (result)]
                                         {
                                             const auto state = weak.lock();

                                             if (state == nullptr || ! state->open)
                                                 return;

                                             for (const auto& callback : callbacks)
                                                 if (callback)
                                                     callback (result);
                                         });
    }

    /** Keeps the maxCachedFiles most recently used images. The caller holds diskLock. */
    void prune (const juce::File& folder)
    {
        if (! folder.isDirectory())
            return;

        struct Entry
        {
            juce::File file;
            juce::int64 usedMs;
        };

        std::vector<Entry> entries;

        // Modification time stands for last use, since lookUpOnDisk and store both set it to the
        // current time. Negative times are clamped to 0 and so rank as oldest.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.img", juce::File::FollowSymlinks::no))
            entries.push_back ({ file, juce::jmax ((juce::int64) 0, file.getLastModificationTime().toMilliseconds()) });

        std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.usedMs < b.usedMs; });

        // Entries run from oldest to newest. With 35 images the test holds for i = 0, 1 and 2 (2 +
        // 32 < 35), so the three oldest go; with 32 or fewer nothing is deleted. Adding to i
        // instead of subtracting from size() avoids an unsigned wrap on short lists.
        for (size_t i = 0; i + (size_t) StoreArtworkCache::maxCachedFiles < entries.size(); ++i)
            entries[i].file.deleteFile();
    }

    /** Collects an image body, refusing any type but JPEG and PNG before a byte is read. */
    class ImageBodyWriter final : public platform::HttpsBodyWriter
    {
    public:
        explicit ImageBodyWriter (std::function<bool()> shouldStopToUse) : shouldStop (std::move (shouldStopToUse)) {}

        bool begin (int, const juce::StringPairArray& headers, juce::int64) override
        {
            juce::String type;

            for (int i = 0; i < headers.size(); ++i)
                if (headers.getAllKeys()[i].trim().equalsIgnoreCase ("Content-Type"))
                    type = headers.getAllValues()[i];

            // "Image/PNG; charset=x" is reduced to "image/png" and passes. Without the header the
            // type stays empty, which counts as wrong.
            type = type.upToFirstOccurrenceOf (";", false, false).trim().toLowerCase();
            wrongType = type != "image/jpeg" && type != "image/png";
            return ! wrongType;
        }

        bool write (const char* data, int numBytes) override
        {
            // Polled for each piece, so closing the cache ends a long download part-way.
            if (shouldStop())
                return false;

            body.write (data, (size_t) numBytes);
            return true;
        }

        juce::MemoryOutputStream body { 256 };
        // Read by download on writeFailed to tell a refused type from a write that was stopped.
        bool wrongType = false;

    private:
        std::function<bool()> shouldStop;
    };
} // namespace

//==============================================================================
bool StoreArtworkCache::Result::isUsable() const
{
    // The disk is consulted at each call, so a result whose file has since been pruned stays
    // usable only if it also carries bytes.
    return (file != juce::File() && file.exists() && ! file.isDirectory()) || ! data.isEmpty();
}

juce::File StoreArtworkCache::getCacheFolder()
{
    const auto data = platform::getUserApplicationDataFolder();
    return data == juce::File() ? juce::File()
                                : data.getChildFile ("ORVANE").getChildFile ("ORVANE").getChildFile ("Cache").getChildFile ("StoreArtwork");
}

juce::File StoreArtworkCache::getCacheFile (const juce::String& url)
{
    const auto folder = getCacheFolder();
    // The hash covers the UTF-8 bytes, so the length has to be a byte count, not a character
    // count. The hint plays no part in the name: one address has one file, whatever hint it is
    // requested with.
    const auto utf8 = url.toRawUTF8();
    return folder == juce::File() ? juce::File() : folder.getChildFile (sha256Hex (utf8, std::strlen (utf8)) + ".img");
}

//==============================================================================
class StoreArtworkCache::FetchJob final : public juce::ThreadPoolJob
{
public:
    FetchJob (std::shared_ptr<State> s, juce::String u, juce::String h, juce::String k)
        : juce::ThreadPoolJob ("ORVANE store artwork fetch"), state (std::move (s)), url (std::move (u)), hint (std::move (h)),
          key (std::move (k))
    {
    }

    JobStatus runJob() override
    {
        Result result;
        juce::String error;

        if (isWanted())
            lookUpOnDisk (result);

        if (isWanted() && ! result.isUsable())
            download (result, error);

        if (error.isNotEmpty())
            orvane::writeDeveloperTrace (logPrefix + error);

        std::vector<Callback> callbacks;
        {
            // The entry stays in the map until the work is over, so requests made meanwhile join
            // this job. Erasing it under the lock means a later request finds an empty list and
            // queues a new job. The callbacks are posted after the lock is released.
            const std::lock_guard<std::mutex> guard (state->pendingLock);

            if (const auto found = state->pending.find (key); found != state->pending.end())
            {
                callbacks = std::move (found->second);
                state->pending.erase (found);
            }
        }

        deliver (state, std::move (callbacks), std::move (result));
        return jobHasFinished;
    }

private:
    // False once the pool asks the job to exit or the cache closes; the job then skips its
    // remaining work but still removes its pending entry.
    bool isWanted() const { return ! shouldExit() && state->open; }

    void lookUpOnDisk (Result& result)
    {
        const std::lock_guard<std::mutex> guard (state->diskLock);

        // The first lookup trims what earlier runs left behind; after that, store prunes whenever
        // it adds a file. The flag is guarded by diskLock.
        if (! state->prunedOnce)
        {
            prune (getCacheFolder());
            state->prunedOnce = true;
        }

        const auto file = getCacheFile (url);

        if (file == juce::File() || ! file.exists() || file.isDirectory())
            return;

        if (isValidCacheFile (file))
        {
            // Marks the image as just used, which moves it to the end of the order prune deletes
            // in.
            file.setLastModificationTime (juce::Time::getCurrentTime());
            result.file = file;
        }
        else
        {
            // A file that fails the check is removed and the result stays empty, so runJob goes on
            // to download. This is also how an image is replaced when its address comes with a new
            // hint.
            file.deleteFile();
        }
    }

    bool isValidCacheFile (const juce::File& file) const
    {
        // Only regular files count: a FIFO or device planted under the name would block or
        // never end.
        const auto stamp = platform::getRegularFileStamp (file);

        if (! stamp.has_value() || stamp->size < 1 || stamp->size > maxImageBytes)
            return false;

        // Without a hint there is nothing to compare the content with, so a size from 1 to
        // maxImageBytes is enough and the file is not read.
        if (hint.isEmpty())
            return true;

        const auto bytes = platform::readRegularFile (file, maxImageBytes);
        return bytes.has_value() && ! bytes->isEmpty() && sha256Hex (bytes->getData(), bytes->getSize()).equalsIgnoreCase (hint);
    }

    void download (Result& result, juce::String& error)
    {
        const auto endpoints = online::getOnlineEndpoints();
        // The writer must outlive fetchHttps, which gets only its address through the request.
        ImageBodyWriter writer ([this] { return ! isWanted(); });

        platform::HttpsRequest request;
        request.url = url;
        request.allowedHosts = endpoints.getAllowedHosts();
        request.headers = "Accept: image/jpeg, image/png\r\nUser-Agent: Orvane/store-artwork-r1\r\n";
        request.maxBodyBytes = maxImageBytes;
        request.maxRedirects = maxRedirects;
        request.timeoutMs = timeoutMs;
        request.readBodyOfFailures = false;
        request.bodyWriter = &writer;

        const auto response = platform::fetchHttps (request, &state->downloads);

        // A stop during the exchange is not a failure worth logging, so it returns before error
        // can be set.
        if (! isWanted())
            return;

        using Outcome = platform::HttpsOutcome;

        switch (response.outcome)
        {
            // Only a complete exchange leaves the switch and reaches the status, size and hash
            // checks below.
            case Outcome::complete:         break;
            case Outcome::refusedUrl:       error = "URL rejected by first-party HTTPS policy"; return;
            case Outcome::tooManyRedirects: error = "redirect limit exceeded"; return;
            case Outcome::redirectRefused:  error = "redirect rejected by first-party HTTPS policy"; return;
            case Outcome::tooLarge:         error = "response exceeds 2 MiB limit"; return;
            case Outcome::writeFailed:
                if (writer.wrongType)
                    error = "response Content-Type is not image/jpeg or image/png";
                return;
            case Outcome::cancelled:        return;
            case Outcome::connectionFailed:
            case Outcome::timedOut:
            case Outcome::transferFailed:   error = "network connection failed or timed out"; return;
        }

        if (! response.isSuccess())
        {
            error = "HTTP " + juce::String (response.status);
            return;
        }

        if (writer.body.getDataSize() == 0)
        {
            error = "response body is empty";
            return;
        }

        result.data = writer.body.getMemoryBlock();

        // The hash is checked before store, so bytes that do not match never reach the cache
        // folder. Resetting the data makes the result unusable, and the callbacks get an empty
        // image.
        if (hint.isNotEmpty() && ! sha256Hex (result.data.getData(), result.data.getSize()).equalsIgnoreCase (hint))
        {
            result.data.reset();
            error = "response SHA-256 does not match its cache hint";
            return;
        }

        store (result);
    }

    /** Writes the bytes beside their cache file and renames them over it; on any failure the
        result keeps the bytes alone, which still makes it usable.
    */
    void store (Result& result)
    {
        const std::lock_guard<std::mutex> guard (state->diskLock);
        const auto folder = getCacheFolder();

        if (folder == juce::File() || ! folder.createDirectory() || ! folder.isDirectory() || ! folder.hasWriteAccess())
            return;

        const auto target = getCacheFile (url);
        // The temporary file sits in the target's own folder because rename cannot move a file
        // between file systems. The random suffix keeps two instances saving the same address from
        // writing to one temporary file.
        const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".part-"
                                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        {
            // The inner scope closes the file before it is renamed.
            platform::NewFile file (temporary, 0600);

            if (! file.isOpen() || ! file.write (result.data.getData(), result.data.getSize()) || ! file.finish())
                return;
        }

        // rename replaces the old file in one step, so another instance reading the cache
        // never finds half an image.
        auto moved = false;

        // Up to five tries with 100 ms before each retry, so at most 400 ms of sleep, spent with
        // diskLock held.
        for (int attempt = 0; attempt < 5 && ! moved; ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (100);

            moved = std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
        }

        if (! moved)
        {
            temporary.deleteFile();
            return;
        }

        // Stamped before pruning so that the new image ranks among the most recently used. From
        // here the result carries both the file and its bytes.
        target.setLastModificationTime (juce::Time::getCurrentTime());
        prune (folder);
        result.file = target;
    }

    const std::shared_ptr<State> state;
    const juce::String url, hint, key;
};

//==============================================================================
StoreArtworkCache::StoreArtworkCache() : state (std::make_shared<State>())
{
}

StoreArtworkCache::~StoreArtworkCache()
{
    // The order matters: open goes false first so that jobs and posted answers see the closure,
    // then the running transfer is aborted, and only then does the pool wait. The wait of 11000 ms
    // is longer than the 10000 ms request timeout.
    state->open = false;
    state->downloads.cancel();
    pool.removeAllJobs (true, 11000);
    state.reset();
}

void StoreArtworkCache::request (const juce::String& url, const juce::String& sha256Hint, Callback callback)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto address = url.trim();
    const auto hint = sha256Hint.trim();

    // Refused requests are answered through deliver as well, so the callback never runs inside
    // this call.
    if (! online::getOnlineEndpoints().isFirstPartyUrl (address) || (hint.isNotEmpty() && ! isSha256Hex (hint)))
    {
        deliver (state, { std::move (callback) }, {});
        return;
    }

    const auto key = address + "|" + hint;
    bool isFirst = false;
    {
        const std::lock_guard<std::mutex> guard (state->pendingLock);
        // operator[] creates an empty list for a new key, so a size of 1 after the push means that
        // no job is queued or running for it. A second caller sees 2 and only waits.
        auto& waiting = state->pending[key];
        waiting.push_back (std::move (callback));
        isFirst = waiting.size() == 1;
    }

    // The pool deletes the job when it is done, as the second argument asks.
    if (isFirst)
        pool.addJob (new FetchJob (state, address, hint, key), true);
}

} // namespace orvane::store
