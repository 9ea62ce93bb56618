#include "IngestUpload.h"

#include "Core/JsonText.h"
#include "Online/OnlineEndpoints.h"
#include "Updater/ProductVersion.h"

namespace orvane::intent
{

static constexpr int connectionTimeoutMs = 15000;
static constexpr juce::int64 maxAnswerBytes = 1 << 20;

IngestSettings IngestSettings::makeDefault()
{
    return { online::getDefaultOnlineEndpoints().ingestEndpoint };
}

juce::String resolveIngestEndpoint (const std::function<juce::String (const char*)>& readVariable, const IngestSettings& settings)
{
    const auto read = [&] (const char* name) { return readVariable ? readVariable (name).trim() : juce::String(); };

    if (const auto endpoint = read ("ORVANE_INTENT_INGEST_ENDPOINT"); endpoint.isNotEmpty())
        return endpoint;

    if (const auto base = online::trimTrailingSlashes (read ("ORVANE_SERVICE_BASE_URL")); base.isNotEmpty())
        return base + "/intent/ingest";

    return settings.builtInEndpoint;
}

juce::String resolveIngestEndpoint (const IngestSettings& settings)
{
    return resolveIngestEndpoint ([] (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); }, settings);
}

juce::MemoryBlock gzipText (const juce::String& text)
{
    juce::MemoryOutputStream compressed;

    {
        juce::GZIPCompressorOutputStream gzip (compressed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);

        if (! gzip.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return {};

        gzip.flush();
    }

    return compressed.getMemoryBlock();
}

/** A count from its key, else from its second key when the first is absent or null. */
static int readCount (const juce::var& answer, const char* key, const char* secondKey)
{
    const auto value = answer[key];
    return (int) (value.isVoid() ? answer[secondKey] : value);
}

IngestOutcome classifyIngestAnswer (int statusCode, const juce::String& body, int eventCount)
{
    const auto answer = json::parseBounded (body, 32);
    const bool isObject = json::isObject (answer);

    if (statusCode == 200 && eventCount > 0 && isObject && (bool) answer["success"])
    {
        if ((bool) answer["allEventsStored"])
            return IngestOutcome::accepted;

        const auto accepted = readCount (answer, "accepted", "acceptedEvents");
        const auto duplicates = readCount (answer, "duplicates", "duplicateEvents");
        const auto rejected = readCount (answer, "rejected", "rejectedEvents");

        if (rejected == 0 && accepted + duplicates == eventCount)
            return IngestOutcome::accepted;
    }

    const auto lowerBody = body.toLowerCase();

    if (statusCode == 413 || lowerBody.contains ("payload_too_large") || lowerBody.contains ("too_large")
        || lowerBody.contains ("request entity too large"))
        return IngestOutcome::tooLarge;

    if (statusCode == 403)
    {
        if (isObject)
            return answer["code"].toString() == "ingest_disabled" || answer["error"].toString() == "ingest_disabled"
                       ? IngestOutcome::ingestDisabled
                       : IngestOutcome::failed;

        return lowerBody.contains ("ingest_disabled") ? IngestOutcome::ingestDisabled : IngestOutcome::failed;
    }

    return IngestOutcome::failed;
}

static juce::String makeRequestHeaders()
{
    const auto version = fernquartz::updater::getProductVersionString().trim().removeCharacters ("\r\n");
    return "Content-Type: application/x-ndjson\r\nContent-Encoding: gzip\r\nAccept: application/json\r\nUser-Agent: Orvane/"
           + version + " (genesis-telemetry)\r\n";
}

IngestUploadResult postIngestBatch (const juce::String& endpoint, const juce::MemoryBlock& compressedBody, int eventCount,
                                    platform::HttpsCancellation* cancellation)
{
    platform::HttpsRequest request;
    request.url = endpoint;
    request.allowedHosts = online::getDefaultOnlineEndpoints().getAllowedHosts();
    request.method = "POST";
    request.headers = makeRequestHeaders();
    request.body = compressedBody;
    request.maxBodyBytes = maxAnswerBytes;
    request.timeoutMs = connectionTimeoutMs;

    const auto response = platform::fetchHttps (request, cancellation);

    IngestUploadResult result;
    result.statusCode = response.status;
    result.statusName = response.status != 0 ? "http_" + juce::String (response.status) : juce::String ("transport");

    if (! response.isComplete())
        return result;

    bool isText = false;
    result.responseBody = platform::getUtf8Body (response.body, isText);
    result.outcome = classifyIngestAnswer (response.status, result.responseBody, eventCount);
    return result;
}

} // namespace orvane::intent
