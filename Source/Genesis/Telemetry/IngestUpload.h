#pragma once

#include "Platform/HttpsTransport.h"

#include <juce_core/juce_core.h>

#include <functional>

/*  The transport of the Genesis data submitter: where telemetry batches go, how one batch is
    compressed and posted, and how the service's answer is classified. Called only from the
    submitter's thread, once per send attempt; it keeps no state between calls.

    Every address, whichever variable named it, passes the shared transport's rule for the
    maker's site (https, the site's host or its "www." form) before anything is sent: an
    override can choose an address on the site, never send the anonymous events elsewhere.
*/
namespace orvane::intent
{

enum class IngestOutcome
{
    accepted,
    tooLarge,
    ingestDisabled,
    failed
};

struct IngestUploadResult
{
    IngestOutcome outcome = IngestOutcome::failed;
    int statusCode = 0;             // the answer's HTTP status; 0 when none was received
    juce::String responseBody;      // the whole answer as text; empty without a connection
    juce::String statusName;        // "http_" + statusCode, or "transport"
};

/** The settings behind the ingest address. */
struct IngestSettings
{
    /** Used when neither variable names an address: the product's built-in ingest endpoint
        (the maker's web service followed by "/intent/ingest").
    */
    juce::String builtInEndpoint;

    static IngestSettings makeDefault();
};

/** The address to post to: ORVANE_INTENT_INGEST_ENDPOINT trimmed, exactly as given, when not
    empty; else ORVANE_SERVICE_BASE_URL trimmed, without its trailing slashes, followed by
    "/intent/ingest", when not empty; else the settings' built-in endpoint. Variables come
    from readVariable (empty text for an unset one).
*/
juce::String resolveIngestEndpoint (const std::function<juce::String (const char* name)>& readVariable, const IngestSettings& settings);

/** resolveIngestEndpoint over the process environment. */
juce::String resolveIngestEndpoint (const IngestSettings& settings);

/** The gzip member (level 9) of the text's UTF-8 bytes, complete even for empty text; empty
    only when compression failed.
*/
juce::MemoryBlock gzipText (const juce::String& text);

/** The outcome of an answer: accepted for status 200 with a JSON object whose "success" is
    true and whose "allEventsStored" is true or whose counts cover every event with none
    rejected; else tooLarge for 413 or a body naming a payload that is too large; else, for
    403, ingestDisabled when the object's "code" or "error" (or, for a body that is not JSON,
    the body's text) says "ingest_disabled"; else failed.
*/
IngestOutcome classifyIngestAnswer (int statusCode, const juce::String& body, int eventCount);

/** Posts the compressed batch of eventCount events as gzip NDJSON and classifies the answer.
    Blocks the calling thread; cancellation (may be null) ends it early as a transport failure.
*/
IngestUploadResult postIngestBatch (const juce::String& endpoint, const juce::MemoryBlock& compressedBody, int eventCount,
                                    platform::HttpsCancellation* cancellation = nullptr);

} // namespace orvane::intent
