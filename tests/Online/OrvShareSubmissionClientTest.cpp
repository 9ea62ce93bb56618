/*
 * Runs the share-submission client against a loopback HTTPS server and checks what it sends, what
 * it reports and when it stays silent. The fixture makes a package and a preview on disk, builds a
 * valid request from them and diverts the client's connections to the server. A test sets the
 * server's answer first, then submits and pumps the message loop, because results are delivered
 * there. The last test needs no server and covers the token page address and the error sentences.
 */
#include "Online/OrvShareSubmissionClient.h"
#include "CommunityPackageFixture.h"
#include "LoopbackHttpsServer.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace orvane::online;
using namespace orvane::test;

/*  Share submissions: the local check, the request as the loopback site receives it, the
    mapping of every answer, and the transport's failures.
*/
namespace
{
using Client = OrvShareSubmissionClient;
using Response = LoopbackHttpsServer::Response;

const juce::String base = "https://fernquartz.com/wp-json/fernquartz/orvane/v1";
// Has to equal the path part of base plus "/submissions", because the server finds its prepared
// answer by this path.
const std::string submissionsPath = "/wp-json/fernquartz/orvane/v1/submissions";
// The log test looks for this exact text, so it must not be a word that could turn up in a message
// by chance.
const juce::String token = "tok-7f3a9c2e51d8-secret";

/** One part of a multipart body. */
struct Part
{
    // The headers are kept as raw text and searched as such; the content is what follows the first
    // blank line, without the line break that belongs to the next delimiter.
    std::string headers, content;
};

/** The parts of a multipart body by field name, in their order. */
std::vector<std::pair<std::string, Part>> partsOf (const LoopbackHttpsServer::Request& request)
{
    const auto type = request.header ("Content-Type");
    // The 9 is the length of "boundary=". Everything after it is taken as the boundary, so it has
    // to come last in the header and without quotes. In the body each delimiter has two more
    // hyphens in front.
    const auto boundary = "--" + type.substr (type.find ("boundary=") + 9);
    std::vector<std::pair<std::string, Part>> parts;

    // At the top of each round, at stands on the first hyphen of a delimiter. After the closing
    // delimiter no other follows, so the search below finds nothing and the loop ends.
    for (auto at = request.body.find (boundary); at != std::string::npos;)
    {
        // The 2 skips the line break after the delimiter.
        const auto start = at + boundary.size() + 2;
        const auto next = request.body.find ("\r\n" + boundary, start);

        if (next == std::string::npos)
            break;

        const auto block = request.body.substr (start, next - start);
        const auto split = block.find ("\r\n\r\n");
        Part part { block.substr (0, split), block.substr (split + 4) };
        // The first match is taken, which is the field name only because name stands before
        // filename in the part's header; "filename=" contains the same text.
        const auto nameAt = part.headers.find ("name=\"") + 6;
        parts.emplace_back (part.headers.substr (nameAt, part.headers.find ('"', nameAt) - nameAt), part);
        // Steps over the line break to the delimiter itself, so that the sum for start holds in
        // the next round too.
        at = next + 2;
    }

    return parts;
}

class ShareSubmission : public ::testing::Test
{
protected:
    ShareSubmission()
    {
        // The folder has to exist before the two files can be written into it.
        folder.createDirectory();
        package.replaceWithText ("PK package bytes");
        preview.replaceWithText ("ID3 preview bytes");
    }

    // A request that passes the local check, so a test changes just the member it is about. Its
    // values are untidy on purpose of the later checks: spaces round the title and token, a genre
    // given twice and a comma inside quotes in the tags.
    Client::Request request() const
    {
        Client::Request r;
        r.packageFile = package.getFullPathName();
        r.previewFile = preview.getFullPathName();
        r.metadata = { " Acid Pad ", "DJ Test", "Bass, Bass,Lead", "warm, \"a,b\"", "A pad.", true };
        r.shareToken = "  " + token + " ";
        r.packageId = "community-dj-test-acid-pad-0123456789abcdef";
        r.presetId = "preset-0123456789abcdef";
        return r;
    }

    /** The result of one submission, waited for on the message loop. */
    Client::Result submit (Client::Request r, int limitMs = orvane::test::conditionLimitMs)
    {
        // The added slash must not show in the address; the request test expects a single slash
        // before "submissions".
        Client client (base + "/");
        // An optional tells a callback that never came from one that brought a default result.
        std::optional<Client::Result> result;
        client.submit (std::move (r), [&] (const Client::Result& got) { result = got; });
        EXPECT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }, limitMs));
        // If the wait ran out, the failure is already recorded and an empty result lets the test
        // go on to its other cases.
        return result.value_or (Client::Result {});
    }

    const TestSandbox sandbox;
    // The members build on each other from the sandbox down, so their order matters.
    const juce::File folder = juce::File (juce::String (sandbox.getRoot().string())).getChildFile ("My Files");
    // Quotes and a line break in the name would split a multipart header if the client copied it
    // there. The request test expects the fixed name package.orvshare.
    const juce::File package = folder.getChildFile ("Acid Pad \"v2\"\r\n.orvshare");
    // The capital extension has to be accepted as an MP3 preview.
    const juce::File preview = folder.getChildFile ("take 3.MP3");
    LoopbackHttpsServer server;
    // Atomic, so that the opener may read it on another thread than the one that sets it.
    std::atomic<bool> unreachable { false };
    // Declared last and therefore destroyed first, while the server and the flag its lambda uses
    // still exist.
    ScopedHttpsOpener opener { [this] (const orvane::platform::HttpsStreamRequest& r)
                               { return unreachable ? server.openUnreachable (r) : server.open (r); } };
};
} // namespace

//==============================================================================
TEST_F (ShareSubmission, TheLocalCheckRefusesWithTheCodesSentenceAndSendsNothing)
{
    const auto wav = folder.getChildFile ("take.wav");
    const auto gif = folder.getChildFile ("art.gif");
    // Both files exist, so the refusals that name them are about their kind and not about a
    // missing file.
    wav.create();
    gif.create();

    struct Case
    {
        const char* what;
        // Changes one thing in an otherwise valid request, so the code that comes back can only be
        // due to that.
        std::function<void (Client::Request&)> change;
        juce::String code, raw, message;
    };

    // The raw text and the sentence for the user are compared separately because they differ in
    // most rows. Genres made only of commas and spaces leave an empty list after splitting, which
    // counts as missing metadata.
    const Case cases[] = {
        { "no package", [] (auto& r) { r.packageFile = {}; }, "package_required", "The generated .orvshare package is missing.",
          "The .orvshare package could not be attached." },
        { "no preview", [] (auto& r) { r.previewFile = {}; }, "preview_required", "A valid preview MP3 is required.",
          "A preview MP3 is required to share a preset." },
        { "a WAV preview", [&] (auto& r) { r.previewFile = wav.getFullPathName(); }, "preview_invalid", "A valid preview MP3 is required.",
          "The selected preview file is not a valid MP3 preview." },
        { "rights not confirmed", [] (auto& r) { r.metadata.rightsConfirmed = false; }, "rights_required", "Rights confirmation is required.",
          "Confirm that you own the rights to share this preset." },
        { "a blank token", [] (auto& r) { r.shareToken = " \t"; }, "auth_required", "A fresh Fernquartz Share token is required.",
          getShareErrorMessage ("auth_required", {}) },
        { "a blank title", [] (auto& r) { r.metadata.title = "  "; }, "metadata_required", "Required Share metadata is incomplete.",
          "Complete the required Share metadata before submitting." },
        { "genres of commas and spaces", [] (auto& r) { r.metadata.genres = " , ,, "; }, "metadata_required",
          "Required Share metadata is incomplete.", "Complete the required Share metadata before submitting." },
        { "a GIF artwork", [&] (auto& r) { r.artworkFile = gif.getFullPathName(); }, "artwork_invalid",
          "Artwork must be PNG, JPG, JPEG, or WebP.", "The selected artwork file is not supported." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto r = request();
        c.change (r);
        const auto result = submit (r);

        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.rawMessage, c.raw);
        EXPECT_EQ (result.message, c.message);
    }

    // Checked once after the loop, so it covers all the refusals together.
    EXPECT_TRUE (server.getRequests().empty());

    // A missing artwork file passes and is not attached.
    auto r = request();
    r.artworkFile = folder.getChildFile ("gone.png").getFullPathName();
    EXPECT_TRUE (Client::validateShareRequest (r).ok);

    // A refusal arrives even after a newer submission or a cancel.
    Client client (base);
    // Only the last submission passes the local check, and it is cancelled, so exactly the two
    // refusals may arrive. The first must survive the cancel, and the second the newer submission
    // after it.
    std::vector<juce::String> codes;
    auto refused = request();
    refused.metadata.rightsConfirmed = false;
    client.submit (refused, [&] (const Client::Result& got) { codes.push_back (got.code); });
    client.cancel();
    client.submit (refused, [&] (const Client::Result& got) { codes.push_back (got.code); });
    client.submit (request(), [&] (const Client::Result& got) { codes.push_back (got.code); });
    client.cancel();
    // The condition is never true, so this pumps for the whole 300 ms and gives a late callback
    // time to show itself.
    pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_EQ (codes, std::vector<juce::String> ({ "rights_required", "rights_required" }));
}

TEST_F (ShareSubmission, TheRequestCarriesTheFieldsUnderFixedNamesAndTheMetadataInOrder)
{
    server.respond (submissionsPath, { 200, { { "Content-Type", "application/json" } }, R"({"ok": true, "status": "published"})" });
    const auto artwork = folder.getChildFile ("cover art.JPEG");
    artwork.replaceWithText ("JFIF");

    auto r = request();
    r.artworkFile = artwork.getFullPathName();
    // A blank preset id is left out of the metadata altogether, which is why the list of member
    // names below has no preset_id.
    r.presetId = " ";
    ASSERT_TRUE (submit (r).ok);

    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].line, "POST " + submissionsPath + " HTTP/1.1");
    EXPECT_EQ (requests[0].header ("User-Agent"), "Orvane/2.3.0 (share-submission)");
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");

    const auto parts = partsOf (requests[0]);
    std::vector<std::string> names;

    for (const auto& [name, part] : parts)
        names.push_back (name);

    EXPECT_EQ (names, (std::vector<std::string> { "metadata", "wp_claim_token", "package_file", "preview_file", "artwork_file" }));
    // An ASSERT, because the checks below index into the parts.
    ASSERT_EQ (parts.size(), 5u);

    EXPECT_EQ (parts[1].second.content, token.toStdString()) << "trimmed";
    // The names and types depend only on the kind of file: "cover art.JPEG" goes out as
    // artwork.jpg with image/jpeg.
    const std::tuple<size_t, std::string, std::string, std::string> files[] = {
        { 2, "package.orvshare", "application/vnd.fernquartz.orvane-share", "PK package bytes" },
        { 3, "preview.mp3", "audio/mpeg", "ID3 preview bytes" },
        { 4, "artwork.jpg", "image/jpeg", "JFIF" },
    };

    for (const auto& [index, fileName, type, content] : files)
    {
        EXPECT_NE (parts[index].second.headers.find ("filename=\"" + fileName + "\""), std::string::npos) << parts[index].second.headers;
        EXPECT_NE (parts[index].second.headers.find ("Content-Type: " + type), std::string::npos) << parts[index].second.headers;
        EXPECT_EQ (parts[index].second.content, content);
    }

    EXPECT_EQ (requests[0].body.find ("take 3"), std::string::npos) << "the user's file names stay here";

    const auto metadata = juce::JSON::parse (juce::String (parts[0].second.content));
    EXPECT_EQ (memberNames (juce::String (parts[0].second.content)),
               strings ({ "title", "creator", "description", "genres", "tags", "rights_confirmed", "client_version", "package_id" }));
    EXPECT_EQ (metadata["title"].toString(), "Acid Pad");
    // "Bass, Bass,Lead" becomes two genres: the pieces are trimmed and the repeated one is
    // dropped. In the tags the comma between quotes does not split, and the quotes stay part of
    // the tag.
    EXPECT_EQ (juce::JSON::toString (metadata["genres"], true), R"(["Bass", "Lead"])");
    EXPECT_EQ (juce::JSON::toString (metadata["tags"], true), R"(["warm", "\"a,b\""])");
    EXPECT_EQ (metadata["rights_confirmed"], juce::var (true));
    EXPECT_EQ (metadata["client_version"].toString(), "2.3.0");
    EXPECT_EQ (metadata["package_id"].toString(), "community-dj-test-acid-pad-0123456789abcdef");
}

TEST_F (ShareSubmission, EveryAnswerMapsToItsCodeAndSentence)
{
    struct Case
    {
        const char* what;
        Response response;
        // True when no usable answer was obtained, as with a 200 whose body is not JSON. An error
        // status with an empty body leaves it false, since the server did answer.
        bool ok, transportFailed;
        juce::String code, raw, message;
    };

    const auto json = [] (int status, std::string body) { return Response { status, { { "Content-Type", "application/json" } }, std::move (body) }; };
    // Both this and the oversized text below are valid JSON, so only the limits on depth and size
    // can be the reason for their refusal.
    const auto deep = std::string (40, '[') + std::string (40, ']');
    const auto big = R"({"ok": true, "status": "published", "pad": ")" + std::string (300000, 'x') + "\"}";
    const juce::String noCode = "Community Share could not complete the submission.";

    // For a known code the client uses its own sentence and keeps the server's words as the raw
    // message. For an unknown code the server's message is shown; without one, an error status
    // gives "returned HTTP 400" and a 200 gives the general sentence.
    const Case cases[] = {
        { "200 published", json (200, R"({"ok": true, "status": "published", "preset": {"id": 41, "slug": "acid-pad"}, "delivery": {"enabled": true}, "preview": {"status": "ready"}})"),
          true, false, "ok", {}, "Preset published to the ORVANE Community." },
        { "200 pending review", json (200, R"({"ok": true, "status": "pending_review"})"), true, false, "ok", {}, "Preset submitted and pending review." },
        { "200 another status", json (200, R"({"ok": true, "status": "queued"})"), true, false, "ok", {}, "Preset submitted to the ORVANE Community." },
        { "200 not ok", json (200, R"({"ok": false})"), false, false, "server_error", {}, getShareErrorMessage ("server_error", {}) },
        { "200 not JSON", json (200, "<html>"), false, true, "unexpected_response", "Community Share returned an unexpected response.",
          getShareErrorMessage ("unexpected_response", {}) },
        { "200 past the bound", json (200, big), false, true, "unexpected_response", "Community Share returned an unexpected response.",
          getShareErrorMessage ("unexpected_response", {}) },
        { "200 nested too deep", json (200, deep), false, true, "unexpected_response", "Community Share returned an unexpected response.",
          getShareErrorMessage ("unexpected_response", {}) },
        { "401 token expired", json (401, R"({"errors": [{"code": "token_expired", "message": "expired"}]})"), false, false, "token_expired",
          "expired", "The Fernquartz Share token has expired. Generate a fresh Share token and try again." },
        { "429 rate limited", json (429, R"({"code": "rate_limited", "message": "slow down"})"), false, false, "rate_limited", "slow down",
          "Community Share is rate-limited right now. Try again later." },
        { "500 empty", json (500, ""), false, false, "server_error", "Community Share returned HTTP 500.",
          "The Community Share server could not process the submission right now." },
        { "an unknown code with a message", json (400, R"({"code": "too_many_tags", "message": "At most 8 tags."})"), false, false,
          "too_many_tags", "At most 8 tags.", "At most 8 tags." },
        { "an unknown code without one", json (200, R"({"ok": false, "errors": [{"code": "too_many_tags"}]})"), false, false, "too_many_tags",
          {}, noCode },
        { "an unknown code without one, on an error status", json (400, R"({"errors": [{"code": "too_many_tags"}]})"), false, false,
          "too_many_tags", "Community Share returned HTTP 400.", "Community Share returned HTTP 400." },
        { "307 with a Location", { 307, { { "Location", "https://fernquartz.com/elsewhere" } }, {} }, false, false, "unexpected_response",
          "Community Share returned HTTP 307.", getShareErrorMessage ("unexpected_response", {}) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        server.respond (submissionsPath, c.response);
        const auto result = submit (request());

        EXPECT_EQ (result.ok, c.ok);
        EXPECT_EQ (result.transportFailed, c.transportFailed);
        EXPECT_EQ (result.httpStatus, c.response.status);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.rawMessage, c.raw);
        EXPECT_EQ (result.message, c.message);
    }

    // The table does not compare the members taken from preset, delivery and preview, so the
    // interpretation is called directly for them. This sends no request and leaves the count below
    // alone.
    const auto published = Client::interpretAnswer (200, juce::JSON::parse (R"({"ok": true, "status": "published", "preset": {"id": 41, "slug": "acid-pad"}, "delivery": {"enabled": true}, "preview": {"status": "ready"}})"));
    EXPECT_EQ (published.presetId, 41);
    EXPECT_EQ (published.presetSlug, "acid-pad");
    EXPECT_TRUE (published.deliveryEnabled);
    EXPECT_EQ (published.previewStatus, "ready");

    // Only the one request: the redirect was not followed.
    EXPECT_EQ (server.getRequests().size(), std::size (cases));
}

TEST_F (ShareSubmission, TransportFailuresAndCancelDeliverTheirCodesOrNothing)
{
    const auto connectionFailed = "Could not connect to the Community Share server.";

    unreachable = true;
    const auto refused = submit (request());
    EXPECT_EQ (refused.code, "connection_failed");
    EXPECT_EQ (refused.message, connectionFailed);
    EXPECT_TRUE (refused.transportFailed);
    unreachable = false;

    // The status line promises success, but the connection ends after 10 bytes, so the result must
    // be a connection failure and not a published preset.
    auto cut = Response { 200, { { "Content-Type", "application/json" } }, R"({"ok": true, "status": "published", "more": "...."})" };
    cut.dropAfterBytes = 10;
    server.respond (submissionsPath, cut);
    EXPECT_EQ (submit (request()).code, "connection_failed");

    // A base outside the address rule sends nothing.
    {
        Client client ("http://fernquartz.com/wp-json/fernquartz/orvane/v1");
        std::optional<Client::Result> result;
        // Earlier submissions in this test have reached the server, so the number of requests is
        // compared with a starting value and not with zero.
        const auto before = server.getRequests().size();
        client.submit (request(), [&] (const Client::Result& got) { result = got; });
        ASSERT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }));
        EXPECT_EQ (result->code, "connection_failed");
        EXPECT_EQ (server.getRequests().size(), before);
    }

    // Cancel during the upload returns at once and nothing arrives.
    auto held = Response { 200, {}, R"({"ok": true})" };
    held.holdUntilReleased = true;
    server.respond (submissionsPath, held);
    {
        Client client (base);
        bool delivered = false;
        const auto sent = server.getRequests().size();
        client.submit (request(), [&] (const Client::Result&) { delivered = true; });
        // Waits until the server has the request, so that cancel meets a submission in progress
        // and not one that has yet to start.
        ASSERT_TRUE (server.waitForRequests (sent + 1));
        // The held answer would end only at the client's time-out (15 s).
        const auto began = juce::Time::getMillisecondCounterHiRes();
        client.cancel();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - began, promptLimitMs);
        // Goes on pumping for 200 ms, because a callback that was already queued would only run
        // now.
        pumpMessagesUntil ([] { return false; }, 200);
        EXPECT_FALSE (delivered);
    }

    // A server that takes the request and never answers: "timeout" once the time-out passed.
    const auto began = juce::Time::getMillisecondCounterHiRes();
    // The held answer from above still applies, so this request is taken and left waiting. The
    // limit inside submit has to be longer than the client's time-out, or the wait would end
    // before the result comes.
    const auto silent = submit (request());
    EXPECT_EQ (silent.code, "timeout");
    EXPECT_EQ (silent.rawMessage, "Community Share request timed out.");
    EXPECT_EQ (silent.message, "Share submission timed out. Try again later.");
    EXPECT_TRUE (silent.transportFailed);
    // Guards against giving up early; the code alone would not show how long the client waited.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - began, (double) Client::timeoutRuleMs);
    // Lets the server go of the answers it is still holding.
    server.release();

    // A large package on a slow line is waited for: the answer only follows the whole body.
    EXPECT_EQ (Client::getAnswerTimeoutMs (0), 15000);
    EXPECT_EQ (Client::getAnswerTimeoutMs (65536), 16000);
    EXPECT_EQ (Client::getAnswerTimeoutMs (52428800), 15000 + 800000);
}

TEST_F (ShareSubmission, TheTokenReachesNoLogLine)
{
    // Collects the log lines written during the two submissions. The lock is there because a line
    // may be logged from another thread.
    struct Capture final : juce::Logger
    {
        void logMessage (const juce::String& line) override
        {
            const juce::ScopedLock guard (lock);
            lines.add (line);
        }

        juce::CriticalSection lock;
        juce::StringArray lines;
    } capture;

    // JUCE keeps only the pointer and does not own the logger, so it has to be reset before
    // capture goes out of scope.
    juce::Logger::setCurrentLogger (&capture);
    server.respond (submissionsPath, { 401, {}, R"({"code": "token_invalid", "message": "bad token"})" });
    const auto result = submit (request());

    for (const auto* text : { &result.code, &result.rawMessage, &result.message, &result.status, &result.presetSlug, &result.previewStatus })
        EXPECT_FALSE (text->contains (token));

    // A second submission covers the failure to connect, which takes another way through the
    // client than an answer from the server.
    unreachable = true;
    submit (request());
    juce::Logger::setCurrentLogger (nullptr);

    EXPECT_EQ (result.code, "token_invalid");
    EXPECT_EQ (result.message, "The Fernquartz Share token is not valid. Generate a fresh Share token and try again.");

    for (const auto& line : capture.lines)
        EXPECT_FALSE (line.contains (token)) << line;
}

TEST (ShareTokenPage, TheVariableCountsOnlyWhenItPassesTheAddressRule)
{
    const auto builtIn = juce::String ("https://fernquartz.com/orvane/share-token/");
    // A null value means that the variable is not set. Plain HTTP, another host, a user name and
    // an explicit port each lead back to the built-in address. An accepted value loses the spaces
    // around it and every slash at its end.
    const std::pair<const char*, juce::String> cases[] = {
        { nullptr, builtIn },
        { "http://fernquartz.com/orvane/token", builtIn },
        { "https://fernquartz.example/token", builtIn },
        { "https://user@fernquartz.com/token", builtIn },
        { "https://fernquartz.com:8443/token", builtIn },
        { " https://www.fernquartz.com/account/token// ", "https://www.fernquartz.com/account/token" },
    };

    for (const auto& [value, expected] : cases)
    {
        if (value != nullptr)
            setenv ("ORVANE_SHARE_TOKEN_PAGE_URL", value, 1);
        else
            unsetenv ("ORVANE_SHARE_TOKEN_PAGE_URL");

        EXPECT_EQ (resolveShareTokenPageUrl(), expected) << (value != nullptr ? value : "unset");
    }

    // The environment belongs to the whole process, so the variable is removed for the tests that
    // run later.
    unsetenv ("ORVANE_SHARE_TOKEN_PAGE_URL");
    // The code is trimmed before it is looked up, and the sentence for a known code wins over the
    // message passed along, here "x".
    EXPECT_EQ (getShareErrorMessage (" token_replayed ", "x"), "This Fernquartz Share token has already been used. Generate a fresh Share token and try again.");
    // With neither a code nor a message that is more than spaces, the general sentence is used.
    EXPECT_EQ (getShareErrorMessage ("", "  "), "Community Share could not complete the submission.");
}
