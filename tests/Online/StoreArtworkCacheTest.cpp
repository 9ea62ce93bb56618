/*
 * Checks how the artwork cache answers requests for an address and an optional SHA-256 hint, from
 * the network or from its folder. Answers come through a callback while messages are pumped: a
 * fresh download carries its bytes in memory, a cached image is given as a file, and a refusal is
 * a result that is not usable. As both good answers yield the same bytes, the tests tell them
 * apart by counting the requests that reached the server. The fixture's sandbox has to exist
 * before the cache is built, and the cache has to go before the server and opener it uses.
 */
#include "LoopbackHttpsServer.h"
#include "Online/StoreArtworkCache.h"
#include "Support/CapturingLogger.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <optional>

/*  Store artwork against the loopback site, with the cache folder in the test's own home. */
namespace
{
using orvane::store::StoreArtworkCache;
using namespace orvane::test;
using Response = LoopbackHttpsServer::Response;

const juce::String site = "https://fernquartz.com";
// Two mebibytes, 2 * 1024 * 1024, written out here so that the tests do not take the limit from
// the code they check.
constexpr size_t limit = 2097152;

// Gives 64 lowercase hex digits, the one form in which a hint is accepted.
std::string sha (const std::string& bytes)
{
    return juce::SHA256 (bytes.data(), bytes.size()).toHexString().toStdString();
}

// The bodies are plain text, not real images: the cache goes by the Content-Type header and does
// not decode what it stores.
Response image (std::string body, std::string type = "image/png")
{
    return { 200, { { "Content-Type", std::move (type) } }, std::move (body) };
}

Response redirectTo (const std::string& location)
{
    return { 302, { { "Location", location } }, {} };
}

/** What one request delivered, and whether it was delivered at all. */
struct Answer
{
    // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer that
    // is not usable.
    std::optional<StoreArtworkCache::Result> result;

    // The callback holds a pointer to this object, so the object must stay alive and in place
    // until the answer has come or the cache is closed.
    StoreArtworkCache::Callback callback()
    {
        return [this] (const StoreArtworkCache::Result& r) { result = r; };
    }

    std::string bytes() const
    {
        if (! result.has_value())
            return "<none>";

        if (! result->data.isEmpty())
            return result->data.toString().toStdString();

        return result->file.existsAsFile() ? result->file.loadFileAsString().toStdString() : std::string();
    }
};

class StoreArtwork : public ::testing::Test
{
protected:
    /** Requests the address and waits for the answer; "<none>" when none came. */
    Answer fetch (const juce::String& url, const juce::String& hint = {})
    {
        Answer answer;
        cache->request (url, hint, answer.callback());
        pumpMessagesUntil ([&] { return answer.result.has_value(); });
        return answer;
    }

    // Counts over the whole test and matches the full request line, so a test that wants one
    // step's share has to compare with an earlier count.
    size_t requestsFor (const std::string& path) const
    {
        size_t n = 0;

        for (const auto& r : server.getCapturedRequests())
            if (r.line == "GET " + path + " HTTP/1.1")
                ++n;

        return n;
    }

    static juce::File folder() { return StoreArtworkCache::getCacheFolder(); }

    // Members are built in this order and destroyed in reverse. The home folder is thus redirected
    // before the cache exists, and the cache closes while the server, opener and logger are still
    // there.
    const TestSandbox sandbox;
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    CapturingLogger log;
    std::unique_ptr<StoreArtworkCache> cache = std::make_unique<StoreArtworkCache>();
};
} // namespace

//==============================================================================
TEST_F (StoreArtwork, RequestsOffTheMakersHostOrWithAMalformedHintGetAnEmptyResultLater)
{
    // The image is available and the digest right, so a malformed hint that slipped through would
    // produce a usable result and a request.
    server.respond ("/a.png", image ("PNGDATA"));
    const auto goodHint = juce::String (sha ("PNGDATA"));

    struct Case
    {
        juce::String url, hint;
    };

    // The first four have a wrong host, scheme or port. The last three spoil a good hint: 63
    // digits instead of 64, upper case, and a letter that is not a hex digit.
    const Case refused[] {
        { "https://elsewhere.example/a.png", {} },
        { "http://fernquartz.com/a.png", {} },
        { "https://fernquartz.com:8443/a.png", {} },
        { "https://fernquartz.com.evil.example/a.png", {} },
        { site + "/a.png", goodHint.dropLastCharacters (1) },
        { site + "/a.png", goodHint.toUpperCase() },
        { site + "/a.png", goodHint.replaceSection (0, 1, "g") },
    };

    for (const auto& c : refused)
    {
        Answer answer;
        cache->request (c.url, c.hint, answer.callback());
        // Even an immediate refusal is posted for later, so a caller is not called back while
        // still inside request().
        EXPECT_FALSE (answer.result.has_value()) << "never inside request: " << c.url;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return answer.result.has_value(); })) << c.url;
        EXPECT_FALSE (answer.result->isUsable()) << c.url << " " << c.hint;
    }

    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_TRUE (log.lines.isEmpty()) << "a refused request logs nothing";

    // The image is stored under the trimmed address, which is why the next fetch, without the
    // spaces, finds it. That fetch also checks a file saved without a hint against a digest.
    const auto plain = fetch ("  " + site + "/a.png  ", "  ");
    EXPECT_EQ (plain.bytes(), "PNGDATA") << "trimmed, and an empty hint is accepted";
    EXPECT_EQ (fetch (site + "/a.png", goodHint).bytes(), "PNGDATA");

    const auto sent = server.getCapturedRequests();
    ASSERT_EQ (sent.size(), 1u) << "the second answer came from the cache file";
    EXPECT_EQ (sent[0].header ("User-Agent"), "Orvane/store-artwork-r1");
    EXPECT_EQ (sent[0].header ("Accept"), "image/jpeg, image/png");
}

TEST_F (StoreArtwork, RequestsForOneAddressAndHintWhileItIsPendingShareOneDownload)
{
    auto held = image ("SHARED");
    held.holdUntilReleased = true;
    server.respond ("/shared.png", held);

    std::vector<int> order;
    std::vector<std::string> seen;
    // Each callback copies its own number but shares the two vectors, which record who was
    // answered, in what order and with what.
    const auto note = [&] (int who) {
        return [&, who] (const StoreArtworkCache::Result& r) { order.push_back (who); seen.push_back (r.data.toString().toStdString()); };
    };

    cache->request (site + "/shared.png", {}, note (1));
    cache->request (site + "/shared.png", {}, note (2));
    ASSERT_TRUE (server.waitForRequests (1));
    // The first two requests are made back to back; this one joins after the download has reached
    // the server. All three are answered in the order they asked.
    cache->request (site + "/shared.png", {}, note (3));
    server.release();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return order.size() == 3; }));
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (seen, (std::vector<std::string> (3, "SHARED")));
    EXPECT_EQ (requestsFor ("/shared.png"), 1u);
}

TEST_F (StoreArtwork, OnlyJpegAndPngUpToTwoMebibytesWithAMatchingDigestAreAccepted)
{
    const std::string atLimit (limit, 'x'), overLimit (limit + 1, 'x');
    auto undeclared = image (overLimit);
    undeclared.sendContentLength = false;
    auto chunked = image (overLimit);
    // In chunks of 65536 bytes the limit is filled by exactly 32 chunks, and the single byte of
    // the 33rd goes over it. No length is announced up front, so the excess shows only while
    // reading.
    chunked.chunked = true;
    chunked.chunkBytes = 65536;

    struct Case
    {
        const char* path;
        Response response;
        juce::String hint;
        bool usable;
        const char* logLine;    // empty: none
    };

    // The type is compared without regard to case or parameters, and a missing type is refused
    // like a wrong one. The 404 carries a valid image type, so its refusal rests on the status,
    // and the last hint is well formed but belongs to other bytes.
    const Case cases[] {
        { "/limit.png", image (atLimit), {}, true, "" },
        { "/jpeg.jpg", image ("JPEG", "image/jpeg"), juce::String (sha ("JPEG")), true, "" },
        { "/caps.png", image ("PNG", "IMAGE/PNG; charset=binary"), {}, true, "" },
        { "/declared.png", image (overLimit), {}, false, "response exceeds 2 MiB limit" },
        { "/undeclared.png", undeclared, {}, false, "response exceeds 2 MiB limit" },
        { "/chunked.png", chunked, {}, false, "response exceeds 2 MiB limit" },
        { "/html.png", image ("<html>", "text/html"), {}, false, "response Content-Type is not image/jpeg or image/png" },
        { "/gif.png", image ("GIF89a", "image/gif"), {}, false, "response Content-Type is not image/jpeg or image/png" },
        { "/untyped.png", { 200, {}, "PNG" }, {}, false, "response Content-Type is not image/jpeg or image/png" },
        { "/missing.png", { 404, { { "Content-Type", "image/png" } }, "gone" }, {}, false, "HTTP 404" },
        { "/empty.png", image (""), {}, false, "response body is empty" },
        { "/wrong.png", image ("PNG"), juce::String (sha ("other")), false, "response SHA-256 does not match its cache hint" },
    };

    for (const auto& c : cases)
        server.respond (c.path, c.response);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        // Starting from an empty log lets the check below demand exactly one line, or none.
        log.lines.clear();
        const auto answer = fetch (site + c.path, c.hint);
        ASSERT_TRUE (answer.result.has_value());
        EXPECT_EQ (answer.result->isUsable(), c.usable);
        EXPECT_EQ (StoreArtworkCache::getCacheFile (site + c.path).existsAsFile(), c.usable) << "only accepted images are kept";
        // An accepted image has an empty logLine; the prefix is then left out too, and the whole
        // log must be empty.
        EXPECT_EQ (log.lines.joinIntoString ("\n"), juce::String (*c.logLine ? "[STORE ARTWORK] " : "") + c.logLine);
    }
}

TEST_F (StoreArtwork, RedirectsAreFollowedThreeTimesOnTheMakersHostOnly)
{
    // /r1 reaches the image in three hops: /r2, /r3 on the www host, then /final.png. Starting
    // from /r0 adds one hop and makes the image the fourth.
    server.respond ("/r1", redirectTo ((site + "/r2").toStdString()));
    server.respond ("/r2", redirectTo ("https://www.fernquartz.com/r3"));
    server.respond ("/r3", redirectTo ((site + "/final.png").toStdString()));
    server.respond ("/final.png", image ("FINAL"));
    server.respond ("/r0", redirectTo ((site + "/r1").toStdString()));
    // Refused although it would lead to the same host: a redirect has to give a full https
    // address.
    server.respond ("/relative", redirectTo ("/final.png"));
    server.respond ("/offsite", redirectTo ("https://elsewhere.example/final.png"));
    server.respond ("/plain", redirectTo ("http://fernquartz.com/final.png"));

    struct Case
    {
        const char* path;
        const char* bytes;
        const char* logLine;
    };

    const Case cases[] {
        { "/r1", "FINAL", "" },
        { "/r0", "", "[STORE ARTWORK] redirect limit exceeded" },
        { "/relative", "", "[STORE ARTWORK] redirect rejected by first-party HTTPS policy" },
        { "/offsite", "", "[STORE ARTWORK] redirect rejected by first-party HTTPS policy" },
        { "/plain", "", "[STORE ARTWORK] redirect rejected by first-party HTTPS policy" },
    };

    for (const auto& c : cases)
    {
        log.lines.clear();
        const auto answer = fetch (site + c.path);
        EXPECT_EQ (answer.bytes(), c.bytes) << c.path;
        EXPECT_EQ (log.lines.joinIntoString ("\n"), c.logLine) << c.path;
    }

    EXPECT_EQ (requestsFor ("/final.png"), 1u) << "the fourth redirect is not followed";
    EXPECT_TRUE (StoreArtworkCache::getCacheFile (site + "/r1").existsAsFile()) << "kept under the address asked for";
}

TEST_F (StoreArtwork, CachedFilesAreCheckedAndBadOnesFetchedAgain)
{
    const std::string first = "FIRST", second = "SECOND";
    server.respond ("/art.png", image (first));
    const auto file = StoreArtworkCache::getCacheFile (site + "/art.png");
    ASSERT_TRUE (file.isAChildOf (juce::File (sandbox.getRoot().string())));
    ASSERT_EQ (file.getParentDirectory().getFullPathName(), juce::String (sandbox.getRoot().string()) + "/.config/ORVANE/ORVANE/Cache/StoreArtwork");
    // The name is 64 characters long whatever the address, followed by the four of ".img".
    EXPECT_EQ (file.getFileName().length(), 64 + 4);

    const juce::String firstHint (sha (first)), secondHint (sha (second));
    EXPECT_EQ (fetch (site + "/art.png", firstHint).bytes(), first);
    ASSERT_TRUE (file.existsAsFile());

    // Another cache, as in a later run, answers from disk.
    cache = std::make_unique<StoreArtworkCache>();
    const auto fromDisk = fetch (site + "/art.png", firstHint);
    // A hit hands over the file itself and leaves the bytes unread, so data is empty.
    EXPECT_TRUE (fromDisk.result->data.isEmpty());
    EXPECT_EQ (fromDisk.result->file, file);
    EXPECT_EQ (requestsFor ("/art.png"), 1u);

    // The same address with another hint shares the file: it fails the new hint, goes and is
    // downloaded again.
    server.respond ("/art.png", image (second));
    EXPECT_EQ (fetch (site + "/art.png", secondHint).bytes(), second);
    EXPECT_EQ (requestsFor ("/art.png"), 2u);
    EXPECT_EQ (file.loadFileAsString(), juce::String (second));

    struct Case
    {
        const char* what;
        std::function<void()> spoil;
    };

    // These are fetched without a hint, so each file has to be rejected for its own state: no
    // content, one byte over the limit, or a folder in the file's place.
    const Case spoilt[] {
        { "empty", [&] { file.replaceWithText (""); } },
        { "over 2 MiB", [&] { file.replaceWithText (juce::String::repeatedString ("x", (int) limit + 1)); } },
        { "a folder", [&] { file.deleteFile(); file.createDirectory(); } },
    };

    for (const auto& c : spoilt)
    {
        cache = std::make_unique<StoreArtworkCache>();
        c.spoil();
        // Earlier steps have already requested this address, so the one new download is measured
        // from here.
        const auto before = requestsFor ("/art.png");
        EXPECT_EQ (fetch (site + "/art.png").bytes(), second) << c.what;
        EXPECT_EQ (requestsFor ("/art.png"), before + 1) << c.what;
        // Puts a sound file back for the next case. The recursive delete also copes with a folder
        // left under that name.
        file.deleteRecursively();
        file.replaceWithText (second);
    }
}

TEST_F (StoreArtwork, TheFolderKeepsTheThirtyTwoMostRecentlyUsedImages)
{
    ASSERT_TRUE (folder().createDirectory());
    const auto now = juce::Time::getCurrentTime();

    // Makes 33 files, one more than is kept, with ages from 100 hours for number 0 down to 68
    // hours for number 32.
    for (int i = 0; i < 33; ++i)
    {
        const auto f = folder().getChildFile (juce::String::formatted ("%064d.img", i));
        f.replaceWithText ("IMG");
        f.setLastModificationTime (now - juce::RelativeTime::hours (100 - i));
    }

    // Older than all the images, so it would be the first to go if pruning looked at age alone.
    const auto other = folder().getChildFile ("notes.txt");
    other.replaceWithText ("not an image");
    other.setLastModificationTime (now - juce::RelativeTime::days (400));

    server.respond ("/x.png", image ("X"));
    server.respond ("/y.png", image ("Y"));
    EXPECT_EQ (fetch (site + "/x.png").bytes(), "X");

    const auto count = [] { return folder().findChildFiles (juce::File::findFiles, false, "*.img").size(); };
    // Fetching x.png removes two files: number 0 brings the 33 down to 32, then the new image
    // makes 33 again and number 1 goes.
    EXPECT_FALSE (folder().getChildFile (juce::String::formatted ("%064d.img", 0)).exists()) << "the least recently used goes first";
    EXPECT_FALSE (folder().getChildFile (juce::String::formatted ("%064d.img", 1)).exists()) << "and after the write, the next";
    EXPECT_EQ (count(), 32);
    EXPECT_TRUE (other.existsAsFile()) << "only images are pruned";

    // A lookup marks its file used: the image just read outlives the older ones.
    const auto x = StoreArtworkCache::getCacheFile (site + "/x.png");
    // At 300 hours x.png is now the oldest image. Reading it renews its time, so when y.png brings
    // the folder to 33, number 2, at 98 hours, is removed instead. Without that renewal x.png
    // would be the one to go.
    x.setLastModificationTime (now - juce::RelativeTime::hours (300));
    EXPECT_EQ (fetch (site + "/x.png").bytes(), "X");
    EXPECT_EQ (fetch (site + "/y.png").bytes(), "Y");
    EXPECT_TRUE (x.existsAsFile());
    EXPECT_FALSE (folder().getChildFile (juce::String::formatted ("%064d.img", 2)).exists());
    EXPECT_EQ (requestsFor ("/x.png"), 1u);
    EXPECT_EQ (count(), 32);
}

TEST_F (StoreArtwork, ClosingTheCacheAbortsABlockedDownloadAndCallsNothing)
{
    // The server sends 1000 of 100000 bytes and then falls silent, leaving the download blocked in
    // the middle of the body.
    auto stalled = image (std::string (100000, 'x'));
    stalled.stallAfterBytes = 1000;
    server.respond ("/stall.png", stalled);
    auto held = image ("HELD");
    held.holdUntilReleased = true;
    server.respond ("/held.png", held);

    Answer first, queued, late;
    cache->request (site + "/stall.png", {}, first.callback());
    cache->request (site + "/held.png", {}, queued.callback());
    // The first download has now begun. The second waits behind it, as the count of zero for
    // /held.png confirms below.
    ASSERT_TRUE (server.waitForRequests (1));

    // A refused request's answer is posted but not yet run when the cache closes.
    cache->request ("http://fernquartz.com/x.png", {}, late.callback());
    // Closing has to break off the stalled read, drop the queued job and cancel the answer already
    // posted.
    cache.reset();

    // The condition is never met, so messages are pumped for the full 200 ms and a stray callback
    // would have time to run.
    pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_FALSE (first.result.has_value());
    EXPECT_FALSE (queued.result.has_value());
    EXPECT_FALSE (late.result.has_value());
    EXPECT_EQ (requestsFor ("/held.png"), 0u) << "the queued job never ran";
    // The part of the image that did arrive is not left behind as a cache file.
    EXPECT_FALSE (StoreArtworkCache::getCacheFile (site + "/stall.png").exists());
    server.release();
}
