/*
 * Sends one preset share to a server as a multipart POST and turns whatever comes back into a
 * Result with a code, the raw text and a sentence for the user. A submit first cancels the upload
 * before it, then checks the request and builds the metadata JSON on the caller's thread; a
 * refusal there is posted straight to the callback. Otherwise a worker thread reads the files,
 * runs the exchange, has interpretAnswer judge the status and JSON, and posts the result to the
 * message thread. A generation counter shared with the worker decides at delivery whether that
 * result is still wanted. The table in getShareErrorMessage words the failures from both routes.
 */
#include "OrvShareSubmissionClient.h"

#include "Core/JsonText.h"
#include "OnlineEndpoints.h"
#include "Platform/FileAccess.h"
#include "Platform/HttpsTransport.h"
#include "Updater/ProductVersion.h"

#include <juce_events/juce_events.h>

namespace orvane::online
{

using Result = OrvShareSubmissionClient::Result;

namespace
{
    const juce::String incompleteMetadata { "Required Share metadata is incomplete." };

    /** One file part of the upload: its field, the fixed name it travels under, its type. */
    struct FilePart
    {
        const char* field;
        juce::String fileName, mimeType;
        juce::File file;
    };

    // Gives the extension in lower case without its dot, so "Cover.PNG" yields "png". Validation
    // and the choice of upload type both compare against this form and must keep agreeing on it.
    juce::String artworkExtension (const juce::File& file)
    {
        return file.getFileExtension().toLowerCase().trimCharactersAtStart (".");
    }

    /** The multipart body: the two text fields, then the files under their fixed names. */
    juce::MemoryBlock buildMultipartBody (const juce::String& boundary, const juce::String& metadata, const juce::String& token,
                                          const std::vector<FilePart>& files, bool& filesRead)
    {
        juce::MemoryOutputStream body;
        // Opens one part: delimiter, headers, then the blank line that ends them. The caller
        // writes the content and the line break after it, which belongs to the next delimiter and
        // not to the content.
        const auto field = [&] (const juce::String& name, const juce::String& extra, const juce::String& type)
        {
            body << "--" << boundary << "\r\nContent-Disposition: form-data; name=\"" << name << "\"" << extra << "\r\n";

            if (type.isNotEmpty())
                body << "Content-Type: " << type << "\r\n";

            body << "\r\n";
        };

        field ("metadata", {}, "application/json; charset=utf-8");
        body << metadata << "\r\n";
        field ("wp_claim_token", {}, {});
        body << token << "\r\n";
        // Starts true so that an empty file list counts as read; the first file that gives no
        // content turns it false for good.
        filesRead = true;

        for (const auto& part : files)
        {
            const auto content = platform::readRegularFile (part.file, OrvShareSubmissionClient::maxFileBytes);
            filesRead = filesRead && content.has_value();

            // The body is incomplete from here on although the closing delimiter is still written,
            // so the caller must look at filesRead before sending it.
            if (! filesRead)
                break;

            field (part.field, "; filename=\"" + part.fileName + "\"", part.mimeType);
            body.write (content->getData(), content->getSize());
            body << "\r\n";
        }

        // The two extra dashes after the boundary mark the end of the whole body; without them a
        // receiver would expect another part.
        body << "--" << boundary << "--\r\n";
        return body.getMemoryBlock();
    }

    // Reads a property as text. A missing one gives an empty string, which the callers treat as
    // "not supplied"; a number is converted, so 42 becomes "42".
    juce::String textOf (const juce::var& object, const char* name)
    {
        const auto value = object[name];
        return value.isVoid() ? juce::String() : value.toString();
    }
} // namespace

//==============================================================================
struct OrvShareSubmissionClient::SharedState
{
    // Raised by each submit and cancel. An upload's result is delivered while the number it was
    // started with is still the current one.
    std::atomic<juce::uint64> generation { 0 };
};

/** One upload on its own thread; its exit request ends the exchange in progress at once. */
class OrvShareSubmissionClient::Worker final : public juce::Thread
{
public:
    Worker (juce::String submissionUrl, Request requestToSend, juce::String metadataJson, juce::uint64 generationToDeliver,
            std::weak_ptr<SharedState> owner, Callback callback)
        : juce::Thread ("OrvaneShareSubmission"), url (std::move (submissionUrl)), request (std::move (requestToSend)),
          metadata (std::move (metadataJson)), generation (generationToDeliver), shared (std::move (owner)), onComplete (std::move (callback))
    {
    }

    ~Worker() override
    {
        // The thread uses the members of this class, so it must have ended before they are
        // destroyed. The wait has no time limit and blocks whoever destroys the worker.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void run() override
    {
        auto result = performUpload();

        // The token leaves with the request.
        request = {};

        // An exit request means the upload was cancelled or replaced, so its result, usually a
        // cancelled exchange reported as a failure, is not posted.
        if (threadShouldExit())
            return;

        // The lambda owns copies of all it needs, because the worker may be gone when it runs. A
        // callback may therefore start another submit, which destroys this worker.
        juce::MessageManager::callAsync ([weak = shared, generationToDeliver = generation, result = std::move (result), callback = onComplete]
        {
            // The check is repeated at delivery since a cancel can come after the result was
            // queued. A destroyed client leaves the weak pointer empty; a live one has moved to
            // another number. Holding the owner keeps the shared state alive during the callback.
            if (const auto owner = weak.lock(); owner != nullptr && owner->generation.load() == generationToDeliver && callback)
                callback (result);
        });
    }

private:
    Result performUpload()
    {
        // The local file names are not sent: each file travels under a fixed name. The paths must
        // be absolute, as juce::File expects.
        std::vector<FilePart> files { { "package_file", "package.orvshare", "application/vnd.fernquartz.orvane-share", juce::File (request.packageFile) },
                                      { "preview_file", "preview.mp3", "audio/mpeg", juce::File (request.previewFile) } };

        // Artwork is optional, so a path that names no regular file is left out and the upload
        // goes on without it.
        if (const juce::File artwork (request.artworkFile); request.artworkFile.isNotEmpty() && platform::isRegularFile (artwork))
        {
            const auto extension = artworkExtension (artwork);
            // Both "jpg" and "jpeg" fall through to the last case: "Cover.JPEG" travels as
            // "artwork.jpg" with type image/jpeg.
            const auto type = extension == "png" ? "png" : extension == "webp" ? "webp" : "jpg";
            files.push_back ({ "artwork_file", juce::String ("artwork.") + type,
                               extension == "png" ? "image/png" : extension == "webp" ? "image/webp" : "image/jpeg", artwork });
        }

        // A fresh random id for each upload keeps the delimiter from turning up inside the file
        // data, where it would end a part early.
        const auto boundary = "----OrvaneShare" + juce::Uuid().toString();
        bool filesRead = false;

        platform::HttpsRequest exchange;
        exchange.url = url;
        exchange.allowedHosts = getOnlineEndpoints().getAllowedHosts();
        exchange.method = "POST";
        // The header names the boundary without the two leading dashes that buildMultipartBody
        // puts before each delimiter.
        exchange.headers = "Accept: application/json\r\nUser-Agent: " + getUserAgent()
                         + "\r\nContent-Type: multipart/form-data; boundary=" + boundary + "\r\n";
        exchange.body = buildMultipartBody (boundary, metadata, request.shareToken.trim(), files, filesRead);
        // This bounds the answer, not the upload; a longer answer comes back as tooLarge below.
        exchange.maxBodyBytes = maxAnswerBytes;
        exchange.totalTimeoutMs = totalTimeoutMs;

        // The answer's head comes only after the whole upload, so the wait for it grows with
        // the body: a large package on a slow line is not cut off as a silent server.
        exchange.timeoutMs = getAnswerTimeoutMs ((juce::int64) exchange.body.getSize());

        // A file can vanish between the validation in submit and this read. Nothing has been sent
        // yet, and the partial body is overwritten because it already contains the token.
        if (! filesRead)
        {
            exchange.body.fillWith (0);
            return makeShareFailure ("package_required", "The generated .orvshare package is missing.");
        }

        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        const auto response = platform::fetchHttps (exchange, &cancellation);
        // The body holds a copy of the token, so its bytes are cleared as soon as the exchange is
        // over, before any outcome is looked at.
        exchange.body.fillWith (0);

        using Outcome = platform::HttpsOutcome;

        switch (response.outcome)
        {
            case Outcome::refusedUrl:
            case Outcome::connectionFailed:
            case Outcome::timedOut:
            case Outcome::transferFailed:
            case Outcome::cancelled:
            case Outcome::writeFailed:
            {
                // The elapsed time picks the code, not the outcome: a connection that fails after
                // timeoutRuleMs is reported as "timeout", one that fails sooner as
                // "connection_failed". A cancelled exchange lands here too, but run() drops its
                // result.
                const auto timedOut = juce::Time::getMillisecondCounterHiRes() - startMs >= timeoutRuleMs;
                auto failure = timedOut ? makeShareFailure ("timeout", "Community Share request timed out.")
                                        : makeShareFailure ("connection_failed", "Could not connect to the Community Share server.");
                failure.transportFailed = true;
                failure.httpStatus = response.status;
                return failure;
            }

            // A redirect is an answer outside 2xx (never followed: the token is sent nowhere
            // else), and an answer past the bound holds no object.
            case Outcome::redirectRefused:
            case Outcome::tooManyRedirects:
            // Without an object the status alone decides. A 302 becomes "unexpected_response" with
            // the raw text "Community Share returned HTTP 302."; a 200 whose body was too large
            // reaches the branch for a missing object and is marked transportFailed.
            case Outcome::tooLarge:           return interpretAnswer (response.status, {});
            case Outcome::complete:           break;
        }

        bool isText = false;
        const auto text = platform::getUtf8Body (response.body, isText);
        json::Bounds bounds;
        bounds.maxNesting = 32;
        bounds.maxLength = (int) maxAnswerBytes;
        const auto answer = isText ? json::parseBounded (text, bounds) : juce::var();
        // Text that is not UTF-8, does not parse or is not an object is reduced to a void value,
        // so interpretAnswer has a single "no object" case to handle.
        return interpretAnswer (response.status, json::isObject (answer) ? answer : juce::var());
    }

    const juce::String url;
    // Not const like its neighbours, because run() empties it after the upload.
    Request request;
    const juce::String metadata;
    const juce::uint64 generation;
    const std::weak_ptr<SharedState> shared;
    const Callback onComplete;
    platform::HttpsCancellation cancellation { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};

//==============================================================================
OrvShareSubmissionClient::OrvShareSubmissionClient (const juce::String& base)
    : baseUrl (trimTrailingSlashes (base)), state (std::make_shared<SharedState>())
{
}

// Blocks until a running upload has ended. A result still queued then finds its generation
// outdated or the shared state gone, and the callback is not called.
OrvShareSubmissionClient::~OrvShareSubmissionClient()
{
    cancel();
}

void OrvShareSubmissionClient::submit (Request request, Callback onComplete)
{
    cancel();

    // Local refusals arrive whatever happens next.
    const auto postUnchecked = [&onComplete] (Result result)
    {
        // Posted rather than called, so the callback does not run inside submit. It is moved out
        // of onComplete, so each use of this lambda must be followed by a return.
        if (onComplete)
            juce::MessageManager::callAsync ([result = std::move (result), callback = std::move (onComplete)] { callback (result); });
    };

    if (auto check = validateShareRequest (request); ! check.ok)
        return postUnchecked (std::move (check));

    // Must come before the request is moved into the worker below.
    auto metadata = buildShareMetadataJson (request);

    if (metadata.trim().isEmpty())
        return postUnchecked (makeShareFailure ("metadata_required", "Share metadata could not be prepared."));

    // The number must be taken after the cancel above. On a new client, cancel makes it 1 and this
    // makes it 2, which the worker carries; the next submit moves on to 3 and 4, so a late result
    // numbered 2 is dropped.
    const auto generation = ++state->generation;
    // The base URL was stripped of trailing slashes in the constructor, so this joins with a
    // single slash.
    worker = std::make_unique<Worker> (baseUrl + "/submissions", std::move (request), std::move (metadata), generation, state,
                                       std::move (onComplete));
    worker->startThread();
}

void OrvShareSubmissionClient::cancel()
{
    // Outdates a result that is already queued, which stopping the thread could not take back. The
    // reset then waits for the thread to end.
    ++state->generation;
    worker.reset();
}

//==============================================================================
Result OrvShareSubmissionClient::validateShareRequest (const Request& request)
{
    const juce::File package (request.packageFile), preview (request.previewFile), artwork (request.artworkFile);
    const auto& m = request.metadata;

    // The first failed check decides the code the user sees: with both the package and the token
    // missing, "package_required" is reported.
    if (request.packageFile.isEmpty() || ! platform::isRegularFile (package))
        return makeShareFailure ("package_required", "The generated .orvshare package is missing.");

    if (request.previewFile.isEmpty())
        return makeShareFailure ("preview_required", "A valid preview MP3 is required.");

    // The extension is compared in any case, so "Demo.MP3" passes.
    if (! platform::isRegularFile (preview) || ! preview.getFileExtension().equalsIgnoreCase (".mp3"))
        return makeShareFailure ("preview_invalid", "A valid preview MP3 is required.");

    if (! m.rightsConfirmed)
        return makeShareFailure ("rights_required", "Rights confirmation is required.");

    if (request.shareToken.trim().isEmpty())
        return makeShareFailure ("auth_required", "A fresh Fernquartz Share token is required.");

    // The lists are split before the test, because text such as " , ," is not empty yet holds no
    // entry.
    if (m.title.trim().isEmpty() || m.creator.trim().isEmpty() || m.description.trim().isEmpty() || splitShareList (m.genres).isEmpty()
        || splitShareList (m.tags).isEmpty())
        return makeShareFailure ("metadata_required", incompleteMetadata);

    // A path that names no regular file is not refused here; performUpload leaves it out.
    if (request.artworkFile.isNotEmpty() && platform::isRegularFile (artwork)
        && ! juce::StringArray { "png", "jpg", "jpeg", "webp" }.contains (artworkExtension (artwork)))
        return makeShareFailure ("artwork_invalid", "Artwork must be PNG, JPG, JPEG, or WebP.");

    Result result;
    result.ok = true;
    result.code = "ok";
    return result;
}

// Trims the texts and splits the lists just as validateShareRequest does, so what was checked is
// what is sent. The token is not part of this JSON; it travels in its own field.
juce::String OrvShareSubmissionClient::buildShareMetadataJson (const Request& request)
{
    const auto& m = request.metadata;
    const auto array = [] (const juce::StringArray& list)
    {
        juce::Array<juce::var> values;

        for (const auto& entry : list)
            values.add (entry);

        return juce::var (values);
    };

    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the object at once, so it is freed on return without a
    // delete.
    const juce::var metadata (object);
    object->setProperty ("title", m.title.trim());
    object->setProperty ("creator", m.creator.trim());
    object->setProperty ("description", m.description.trim());
    object->setProperty ("genres", array (splitShareList (m.genres)));
    object->setProperty ("tags", array (splitShareList (m.tags)));
    object->setProperty ("rights_confirmed", m.rightsConfirmed);
    object->setProperty ("client_version", fernquartz::updater::getProductVersionString());

    // The two ids are optional: a blank one is left out instead of being sent as an empty string.
    if (const auto id = request.packageId.trim(); id.isNotEmpty())
        object->setProperty ("package_id", id);

    if (const auto id = request.presetId.trim(); id.isNotEmpty())
        object->setProperty ("preset_id", id);

    return juce::JSON::toString (metadata);
}

juce::StringArray OrvShareSubmissionClient::splitShareList (const juce::String& text)
{
    juce::StringArray entries;
    // A comma inside double quotes does not split an entry.
    entries.addTokens (text, ",", "\"");
    entries.trim();
    entries.removeEmptyStrings();
    // Runs after the trim so that " bass" and "bass" count as the same. Case matters and the first
    // one stays: "Pad, bass,,bass, pad" gives "Pad", "bass", "pad".
    entries.removeDuplicates (false);
    return entries;
}

// Takes code and message from the first entry of "errors", then fills each one still blank from
// the top level. With errors [{code: "rate_limited"}] and a top-level message "Slow", the result
// has code "rate_limited" and raw text "Slow". An answer that is no object leaves both empty.
Result OrvShareSubmissionClient::parseShareServerError (const juce::var& answer)
{
    Result result;

    if (json::isObject (answer))
    {
        if (const auto* errors = answer["errors"].getArray(); errors != nullptr && ! errors->isEmpty() && json::isObject (errors->getFirst()))
        {
            result.code = textOf (errors->getFirst(), "code");
            result.rawMessage = textOf (errors->getFirst(), "message");
        }

        if (result.code.trim().isEmpty())
            result.code = textOf (answer, "code");

        if (result.rawMessage.trim().isEmpty())
            result.rawMessage = textOf (answer, "message");
    }

    result.message = getShareErrorMessage (result.code, result.rawMessage);
    return result;
}

// Keeps the given text as rawMessage, while the user's sentence comes from the table if the code
// is listed there. For "metadata_required" the message is therefore "Complete the required Share
// metadata before submitting." and not the text passed in.
Result OrvShareSubmissionClient::makeShareFailure (const juce::String& code, const juce::String& rawMessage)
{
    Result result;
    result.code = code;
    result.rawMessage = rawMessage;
    result.message = getShareErrorMessage (code, rawMessage);
    return result;
}

// Judges the HTTP status first, then whether there is an object, then its "ok". The order matters:
// an error status may come with no readable JSON and still gets a code and text made from the
// status.
Result OrvShareSubmissionClient::interpretAnswer (int httpStatus, const juce::var& answer)
{
    if (httpStatus < 200 || httpStatus > 299)
    {
        auto failure = parseShareServerError (answer);
        failure.httpStatus = httpStatus;

        if (failure.code.trim().isEmpty())
            failure.code = httpStatus >= 500 ? "server_error" : "unexpected_response";

        if (failure.rawMessage.trim().isEmpty())
            failure.rawMessage = "Community Share returned HTTP " + juce::String (httpStatus) + ".";

        // Worded again because the code may have been filled in above. A 404 with just the message
        // "Gone" was first worded as "Gone"; with the code now "unexpected_response", the table's
        // sentence replaces it and "Gone" stays in rawMessage.
        failure.message = getShareErrorMessage (failure.code, failure.rawMessage);
        return failure;
    }

    if (! json::isObject (answer))
    {
        auto failure = makeShareFailure ("unexpected_response", "Community Share returned an unexpected response.");
        // Marked like a failed transfer although the status is 2xx, since there is no server
        // verdict to report; the status is kept beside it.
        failure.transportFailed = true;
        failure.httpStatus = httpStatus;
        return failure;
    }

    // A missing "ok" compares unequal to true as well, so a 2xx answer has to confirm success
    // explicitly.
    if (answer["ok"] != juce::var (true))
    {
        auto failure = parseShareServerError (answer);
        failure.httpStatus = httpStatus;

        if (failure.code.trim().isEmpty())
            failure.code = "server_error";

        failure.message = getShareErrorMessage (failure.code, failure.rawMessage);
        return failure;
    }

    Result result;
    result.ok = true;
    result.httpStatus = httpStatus;
    result.code = "ok";
    result.status = textOf (answer, "status");

    // The nested objects are optional: without them the submission still counts as a success and
    // the fields keep their defaults. An object without an "id" gives a presetId of 0.
    if (const auto preset = answer["preset"]; json::isObject (preset))
    {
        result.presetId = (int) preset["id"];
        result.presetSlug = textOf (preset, "slug");
    }

    if (const auto delivery = answer["delivery"]; json::isObject (delivery))
        result.deliveryEnabled = (bool) delivery["enabled"];

    if (const auto preview = answer["preview"]; json::isObject (preview))
        result.previewStatus = textOf (preview, "status");

    // A status other than the two named here, or none, still gets a success sentence, one that
    // makes no claim about publication or review.
    result.message = result.status == "published"        ? "Preset published to the ORVANE Community."
                   : result.status == "pending_review"   ? "Preset submitted and pending review."
                                                         : "Preset submitted to the ORVANE Community.";
    return result;
}

int OrvShareSubmissionClient::getAnswerTimeoutMs (juce::int64 bodyBytes)
{
    // Adds the time the body needs at the slowest accepted rate: a body of three times
    // minUploadBytesPerSecond adds 3000 ms. Multiplying first, in 64 bits, keeps fractions of a
    // second; a negative size adds nothing. The sum has to fit an int.
    return timeoutMs + (int) (juce::jmax ((juce::int64) 0, bodyBytes) * 1000 / minUploadBytesPerSecond);
}

juce::String OrvShareSubmissionClient::getUserAgent()
{
    return "Orvane/" + fernquartz::updater::getProductVersionString() + " (share-submission)";
}

//==============================================================================
juce::String resolveShareTokenPageUrl()
{
    return getOnlineEndpoints().shareTokenPage;
}

juce::String getShareErrorMessage (const juce::String& code, const juce::String& rawMessage)
{
    // Keys are compared exactly, including case. They cover the codes made in this client as well
    // as ones a server may send; a new code without an entry here shows its raw text to the user.
    static const std::pair<const char*, const char*> messages[] = {
        { "auth_required", "Community Share requires a fresh Fernquartz Share token. Generate a share_submission token from your Fernquartz account page, paste it into the Share dialog, then try again." },
        { "token_invalid", "The Fernquartz Share token is not valid. Generate a fresh Share token and try again." },
        { "token_expired", "The Fernquartz Share token has expired. Generate a fresh Share token and try again." },
        { "token_replayed", "This Fernquartz Share token has already been used. Generate a fresh Share token and try again." },
        { "invalid_scope", "This is not a ORVANE Share token. Generate a share_submission token and try again." },
        { "invalid_subject", "This Share token does not resolve to a valid Fernquartz account. Generate a fresh token while logged in and try again." },
        { "rate_limited", "Community Share is rate-limited right now. Try again later." },
        { "package_required", "The .orvshare package could not be attached." },
        { "preview_required", "A preview MP3 is required to share a preset." },
        { "metadata_required", "Complete the required Share metadata before submitting." },
        { "rights_required", "Confirm that you own the rights to share this preset." },
        { "invalid_package", "The generated .orvshare package did not pass validation." },
        { "unsupported_schema", "This .orvshare package schema is not supported by the server." },
        { "unsupported_asset_class", "This preset contains an asset class that Community Share does not currently accept." },
        { "duplicate_package_id", "This package has already been submitted." },
        { "duplicate_preset_id", "This preset has already been submitted." },
        { "preview_invalid", "The selected preview file is not a valid MP3 preview." },
        { "artwork_invalid", "The selected artwork file is not supported." },
        { "offline", "Share submission is offline. Check your internet connection and try again." },
        { "timeout", "Share submission timed out. Try again later." },
        { "connection_failed", "Could not connect to the Community Share server." },
        { "unexpected_response", "The Community Share server returned an unexpected response." },
        { "network_error", "Share submission failed because of a network error." },
        { "server_error", "The Community Share server could not process the submission right now." },
    };

    const auto trimmed = code.trim();

    for (const auto& [known, message] : messages)
        if (trimmed == known)
            return message;

    // Reached for an unknown or empty code: the raw text is shown if there is some, so the user
    // gets a sentence in every case.
    const auto raw = rawMessage.trim();
    return raw.isNotEmpty() ? raw : juce::String ("Community Share could not complete the submission.");
}

} // namespace orvane::online
