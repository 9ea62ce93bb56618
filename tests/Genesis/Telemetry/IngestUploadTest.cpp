#include "Genesis/Telemetry/IngestUpload.h"

#include "Online/LoopbackHttpsServer.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::intent;
using orvane::test::LoopbackHttpsServer;
using orvane::test::ScopedHttpsOpener;

namespace
{
const juce::String endpoint = "https://fernquartz.com/wp-json/fernquartz/orvane/v1/intent/ingest";
const std::string ingestPath = "/wp-json/fernquartz/orvane/v1/intent/ingest";

juce::String gunzip (const std::string& bytes)
{
    juce::MemoryInputStream raw (bytes.data(), bytes.size(), false);
    juce::GZIPDecompressorInputStream gzip (&raw, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return gzip.readEntireStreamAsString();
}
} // namespace

TEST (IngestEndpoint, TheVariablesComeFirstThenTheBuiltInAddress)
{
    struct Case { const char* ingest; const char* base; const char* expected; };
    const Case cases[] = {
        { "  https://fernquartz.com/own  ", "https://fernquartz.com/base", "https://fernquartz.com/own" },
        { "   ", "https://fernquartz.com/base//", "https://fernquartz.com/base/intent/ingest" },
        { "", " https://fernquartz.com/base/ ", "https://fernquartz.com/base/intent/ingest" },
        { "", "  ", "https://built.in/intent/ingest" },
        { "", "", "https://built.in/intent/ingest" },
    };

    IngestSettings settings { "https://built.in/intent/ingest" };

    for (const auto& c : cases)
    {
        const std::map<juce::String, juce::String> variables { { "ORVANE_INTENT_INGEST_ENDPOINT", c.ingest },
                                                               { "ORVANE_SERVICE_BASE_URL", c.base } };
        const auto read = [&] (const char* name) { auto found = variables.find (name); return found == variables.end() ? juce::String() : found->second; };
        EXPECT_EQ (resolveIngestEndpoint (read, settings), c.expected) << c.ingest << " | " << c.base;
    }

    EXPECT_EQ (IngestSettings::makeDefault().builtInEndpoint, endpoint);
}

TEST (IngestAnswer, IsClassifiedByStatusAndBody)
{
    using O = IngestOutcome;
    struct Case { int status; const char* body; int events; O expected; };
    const Case cases[] = {
        { 200, R"({"success": true, "allEventsStored": true})", 12, O::accepted },
        { 200, R"({"success": true, "allEventsStored": true, "rejected": 3})", 12, O::accepted },
        { 200, R"({"success": true, "acceptedEvents": 10, "duplicateEvents": 2})", 12, O::accepted },
        { 200, R"({"success": true, "accepted": null, "acceptedEvents": 12})", 12, O::accepted },
        { 200, R"({"success": true, "accepted": 10, "duplicates": 1})", 12, O::failed },
        { 200, R"({"success": true, "accepted": 12, "rejected": 1})", 12, O::failed },
        { 200, R"({"success": false, "allEventsStored": true})", 12, O::failed },
        { 200, R"({"success": true, "allEventsStored": true})", 0, O::failed },
        { 200, "stored", 12, O::failed },
        { 201, R"({"success": true, "allEventsStored": true})", 12, O::failed },
        { 413, "anything", 12, O::tooLarge },
        { 400, "Request Entity Too Large", 12, O::tooLarge },
        { 500, R"({"code": "PAYLOAD_TOO_LARGE"})", 12, O::tooLarge },
        { 403, R"({"error": "ingest_disabled"})", 12, O::ingestDisabled },
        { 403, R"({"code": "ingest_disabled", "error": "x"})", 12, O::ingestDisabled },
        { 403, R"({"code": "forbidden", "error": "INGEST_DISABLED"})", 12, O::failed },
        { 403, "INGEST_DISABLED for now", 12, O::ingestDisabled },
        { 403, "forbidden", 12, O::failed },
        { 403, "batch too_large", 12, O::tooLarge },
        { 503, "", 12, O::failed },
    };

    for (const auto& c : cases)
        EXPECT_EQ (classifyIngestAnswer (c.status, c.body, c.events), c.expected) << c.status << " " << c.body;
}

TEST (IngestGzip, RoundTripsAndEvenEmptyTextIsAWholeMember)
{
    const juce::String text (juce::CharPointer_UTF8 ("{\"type\": \"batch_header\", \"t\": \"caf\xc3\xa9\"}\n"));
    const auto compressed = gzipText (text);
    ASSERT_GT (compressed.getSize(), 2u);
    EXPECT_EQ ((unsigned char) compressed[0], 0x1f) << "a gzip header";
    EXPECT_EQ ((unsigned char) compressed[1], 0x8b);
    EXPECT_EQ (gunzip (std::string ((const char*) compressed.getData(), compressed.getSize())), text);

    const auto empty = gzipText ({});
    EXPECT_GE (empty.getSize(), 18u) << "header and trailer";
    EXPECT_EQ (gunzip (std::string ((const char*) empty.getData(), empty.getSize())), "");
}

class IngestPost : public ::testing::Test
{
protected:
    orvane::test::TestSandbox sandbox;
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
};

TEST_F (IngestPost, SendsTheCompressedBatchWithItsHeadersAndReadsTheAnswer)
{
    server.respond (ingestPath, { 200, {}, R"({"success": true, "acceptedEvents": 2, "duplicateEvents": 1})" });

    const juce::String body = "{\"type\": \"batch_header\"}\n{\"eventType\": \"preview\"}\n";
    const auto result = postIngestBatch (endpoint, gzipText (body), 3);

    EXPECT_EQ (result.outcome, IngestOutcome::accepted);
    EXPECT_EQ (result.statusCode, 200);
    EXPECT_EQ (result.statusName, "http_200");
    EXPECT_EQ (result.responseBody, R"({"success": true, "acceptedEvents": 2, "duplicateEvents": 1})");

    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ (request.line, "POST " + ingestPath + " HTTP/1.1");
    EXPECT_EQ (request.header ("Content-Type"), "application/x-ndjson");
    EXPECT_EQ (request.header ("Content-Encoding"), "gzip");
    EXPECT_EQ (request.header ("Accept"), "application/json");
    EXPECT_EQ (request.header ("User-Agent"), "Orvane/2.3.0 (genesis-telemetry)");
    EXPECT_EQ (gunzip (request.body), body);
}

TEST_F (IngestPost, AnswersAndFailuresCarryTheirStatusNames)
{
    server.respond (ingestPath, { 403, {}, R"({"error": "ingest_disabled"})" });
    auto result = postIngestBatch (endpoint, gzipText ("x\n"), 1);
    EXPECT_EQ (result.outcome, IngestOutcome::ingestDisabled);
    EXPECT_EQ (result.statusName, "http_403");

    server.respond (ingestPath, { 413, {}, "" });
    result = postIngestBatch (endpoint, gzipText ("x\n"), 1);
    EXPECT_EQ (result.outcome, IngestOutcome::tooLarge);
    EXPECT_EQ (result.statusName, "http_413");

    server.respond (ingestPath, { 302, { { "Location", "https://fernquartz.com/elsewhere" } }, "" });
    result = postIngestBatch (endpoint, gzipText ("x\n"), 1);
    EXPECT_EQ (result.outcome, IngestOutcome::failed) << "a post follows no redirect";
    EXPECT_EQ (result.statusName, "http_302");
    EXPECT_EQ (server.getCapturedRequests().size(), 3u);

    for (const auto* refused : { "http://fernquartz.com/intent/ingest", "https://collector.example/intent/ingest",
                                 "https://fernquartz.com:8443/intent/ingest", "" })
    {
        result = postIngestBatch (refused, gzipText ("x\n"), 1);
        EXPECT_EQ (result.outcome, IngestOutcome::failed) << refused;
        EXPECT_EQ (result.statusCode, 0);
        EXPECT_EQ (result.statusName, "transport");
        EXPECT_EQ (result.responseBody, "");
    }

    EXPECT_EQ (server.getCapturedRequests().size(), 3u) << "an address off the maker's site is never sent to";
}

TEST_F (IngestPost, AnUnreachableServiceIsATransportFailure)
{
    const ScopedHttpsOpener unreachable ([this] (const orvane::platform::HttpsStreamRequest& r) { return server.openUnreachable (r); });
    const auto result = postIngestBatch (endpoint, gzipText ("x\n"), 1);
    EXPECT_EQ (result.outcome, IngestOutcome::failed);
    EXPECT_EQ (result.statusCode, 0);
    EXPECT_EQ (result.statusName, "transport");
}
