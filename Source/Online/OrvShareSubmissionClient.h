#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

/*  The upload of one preset to the community catalogue: the share package, an MP3 preview,
    optional artwork, the share metadata as JSON and the user's share token in one multipart
    POST to the catalogue API's "/submissions", and every outcome as a stable code with a
    sentence the user can act on.

    The request is checked locally first; the upload runs on a worker ("OrvaneShareSubmission")
    through the product's HTTPS transport: first-party addresses only (a base that fails the
    address rule sends nothing), no redirect ever followed (the token goes nowhere else), an
    answer of at most 256 KiB read with the bounded JSON parser. Files travel under fixed part
    names, so the user's own file names never leave the machine.

    The share token is a credential: it is sent only in the "wp_claim_token" field, never
    logged, shown, stored or copied into a Result, and the worker drops its copy when the
    upload ends. There is no built-in token.

    Every operation, and every callback, runs on the message thread.
*/
namespace orvane::online
{

struct ShareMetadata
{
    juce::String title, creator;
    juce::String genres, tags;      // comma lists
    juce::String description;
    bool rightsConfirmed = false;
};

class OrvShareSubmissionClient
{
public:
    struct Request
    {
        juce::String packageFile, previewFile, artworkFile;     // full paths; artwork may be empty
        ShareMetadata metadata;
        juce::String shareToken;
        juce::String packageId, presetId;
    };

    struct Result
    {
        bool ok = false;
        bool transportFailed = false;   // no answer, or a success status without a JSON object
        int httpStatus = 0;
        juce::String code;              // "ok" on success
        juce::String rawMessage;        // the server's message or the local reason
        juce::String message;           // for the user
        juce::String status;            // the server's submission status
        juce::String presetSlug;
        int presetId = 0;
        bool deliveryEnabled = false;
        juce::String previewStatus;
    };

    using Callback = std::function<void (const Result&)>;

    /** The client of the catalogue API at this base (trimTrailingSlashes). */
    explicit OrvShareSubmissionClient (const juce::String& baseUrl);

    /** Cancels the running upload. */
    ~OrvShareSubmissionClient();

    /** Stops any running upload and starts this one; returns at once. The callback is called
        exactly once: always for a request the local check refuses, otherwise unless the
        upload is cancelled or superseded.
    */
    void submit (Request request, Callback onComplete);

    /** Stops the running upload at once and waits for its worker; its result never arrives. */
    void cancel();

    //==============================================================================
    /** The local check: ok with code "ok", or the first failure of the fixed order. */
    static Result validateShareRequest (const Request& request);

    /** The metadata JSON (multi-line): title, creator, description, genres, tags,
        rights_confirmed, client_version, and package_id and preset_id when not empty.
    */
    static juce::String buildShareMetadataJson (const Request& request);

    /** The comma list's entries (a comma inside double quotes does not split), trimmed,
        empty ones and exact repeats dropped.
    */
    static juce::StringArray splitShareList (const juce::String& text);

    /** The failure a server's answer object names ("errors"[0], else its own "code" and
        "message"); texts empty when it names none.
    */
    static Result parseShareServerError (const juce::var& answer);

    /** A failed result of the code and raw message, its message from getShareErrorMessage. */
    static Result makeShareFailure (const juce::String& code, const juce::String& rawMessage);

    /** The Result of the server's answer: its status and its body's JSON object (void when
        there is none).
    */
    static Result interpretAnswer (int httpStatus, const juce::var& answer);

    /** How long an upload of this many bytes waits in silence for the answer: timeoutMs plus
        the body's time at minUploadBytesPerSecond (the answer's head follows the whole body).
    */
    static int getAnswerTimeoutMs (juce::int64 bodyBytes);

    /** "Orvane/" + the product version + " (share-submission)". */
    static juce::String getUserAgent();

    static constexpr int timeoutMs = 15000;             // connecting, and any silence beyond the upload's own time
    static constexpr juce::int64 minUploadBytesPerSecond = 65536;   // the slowest upload waited for (a whole package within totalTimeoutMs)
    static constexpr int totalTimeoutMs = 900000;       // the whole upload
    static constexpr int timeoutRuleMs = 14750;         // no answer this long after the start: "timeout"
    static constexpr juce::int64 maxAnswerBytes = 262144;
    static constexpr juce::int64 maxFileBytes = 52428800;

    class Worker;
    struct SharedState;

private:
    juce::String baseUrl;
    std::shared_ptr<SharedState> state;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvShareSubmissionClient)
};

/** Where users get a share token: the maker's token page (ORVANE_SHARE_TOKEN_PAGE_URL in test
    builds, when it passes the address rule for the maker's host).
*/
juce::String resolveShareTokenPageUrl();

/** The user's sentence for a share code; for a code outside the product's list, the trimmed
    raw message, else "Community Share could not complete the submission.".
*/
juce::String getShareErrorMessage (const juce::String& code, const juce::String& rawMessage);

} // namespace orvane::online
