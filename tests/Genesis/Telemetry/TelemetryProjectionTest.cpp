/*
 * Tests the step that turns the lines of a session log into one upload batch. Each test builds
 * record lines, passes them with an anonymous id and a window of sequence numbers to
 * projectTelemetryBatch, then splits the returned body back into events. Lines before the window
 * produce no events, but they still fill the context that events inside it draw on. The body is a
 * header line followed by one JSON line per event, and a batch without events is reported as a
 * failure.
 */
#include "Genesis/Telemetry/TelemetryProjection.h"

#include "Core/JsonText.h"

#include <gtest/gtest.h>

#include <regex>

using namespace orvane::intent;

namespace
{
const juce::String candidate = "candidate_0123456789abcdef";

// One shape serves all event kinds, since it carries a candidate id, an outcome and a candidates
// list together. The candidate has index 2 although it stands first in its list, so a 2 in a later
// event shows that the number came from the generate record and not from the position.
juce::String line (const juce::String& event, int seq)
{
    return R"({"event": ")" + event + R"(", "sessionId": "s1", "seq": )" + juce::String (seq) + R"(, "candidateId": ")" + candidate
           + R"(", "outcome": "saved", "candidates": [{"candidateId": ")" + candidate + R"(", "candidateIndex": 2}]})";
}

std::vector<juce::var> eventsOf (const TelemetryProjectionResult& result)
{
    juce::StringArray lines;
    lines.addTokens (result.body, "\n", {});
    std::vector<juce::var> events;

    // Starts at 1 because the first line is the batch header. The line feed at the end of the body
    // leaves an empty last token, which is skipped.
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].isNotEmpty())
            events.push_back (juce::JSON::parse (lines[i]));

    return events;
}

// Shortens an event to its type and number, such as "preview@3", so that a whole batch can be
// compared at once, order included.
juce::StringArray describe (const std::vector<juce::var>& events)
{
    juce::StringArray described;

    for (const auto& e : events)
        described.add (e["eventType"].toString() + "@" + e["seq"].toString());

    return described;
}
} // namespace

TEST (TelemetryProjection, TheWindowChoosesTheEventsAndEveryEarlierLineTheContext)
{
    // The blank line, the text that is not JSON and the array are passed over without failing the
    // batch.
    const juce::StringArray lines { line ("generate", 1), line ("preview", 2), line ("preview", 3), "", "not json", "[1]",
                                    line ("save_outcome", 4), line ("preview", 5) };

    // The lower bound is exclusive and the upper one inclusive: with 2 and 4, the preview at 2 and
    // the one at 5 are left out, while 3 and 4 are sent.
    const auto result = projectTelemetryBatch (lines, "anon", 2, 4);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.eventCount, 2);
    EXPECT_EQ (result.error, "");
    const auto events = eventsOf (result);
    EXPECT_EQ (describe (events), juce::StringArray ({ "preview@3", "save_outcome@4" }));
    EXPECT_EQ (events[0]["generationId"].toString(), "generation_ea4cb38773dbeb62118b1a71") << "the generate at seq 1 still counts";
    EXPECT_EQ ((int) events[0]["candidateIndex"], 2);

    struct Case { juce::StringArray lines; int after, through; juce::StringArray expected; };
    const Case cases[] = {
        // a generate beyond the window changes nothing after it
        { { line ("generate", 1), line ("generate", 9), line ("preview", 3) }, 0, 5, { "generate@1", "preview@3" } },
        // a record without seq is seq 0: context only
        { { R"({"event": "save_dialog"})", line ("preview", 1) }, 0, 5, { "preview@1" } },
        // equal and unordered numbers keep file order
        { { line ("save_dialog", 3), line ("save_dialog", 3), line ("save_outcome", 2) }, 1, 5, { "save_dialog@3", "save_dialog@3", "save_outcome@2" } },
        // names are exact; restore and unknown kinds build nothing
        { { line ("GENERATE", 2), line ("restore", 3), line ("other", 4), line ("feedback", 5) }, 0, 9, {} },
    };

    for (const auto& c : cases)
    {
        const auto r = projectTelemetryBatch (c.lines, "anon", c.after, c.through);
        EXPECT_EQ (describe (eventsOf (r)), c.expected) << c.lines.joinIntoString ("\n");
        // A batch counts as successful exactly when it holds at least one event.
        EXPECT_EQ (r.ok, ! c.expected.isEmpty());
    }

    // Both generates lie at or before the lower bound, so neither is sent, yet the preview must
    // carry the id made from seq 2.
    const auto second = projectTelemetryBatch ({ line ("generate", 1), line ("generate", 2), line ("preview", 3) }, "anon", 2, 3);
    EXPECT_EQ (eventsOf (second)[0]["generationId"].toString(), "generation_31a342af068784a6e77421f1") << "the latest generate up to the window";
}

TEST (TelemetryProjection, TheBodyIsAHeaderAndOneLinePerEvent)
{
    const auto result = projectTelemetryBatch ({ line ("preview", 1) }, "anon-7", 0, 1);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.eventCount, 1);
    EXPECT_TRUE (std::regex_match (result.batchId.toStdString(), std::regex ("[0-9a-f]{32}")));
    EXPECT_TRUE (result.body.endsWith ("}\n"));

    // Splitting "header\nevent\n" at the line feeds gives three tokens, the last one empty.
    juce::StringArray lines;
    lines.addTokens (result.body, "\n", {});
    ASSERT_EQ (lines.size(), 3) << "two lines and the final line feed";
    EXPECT_EQ (lines[2], "");

    const auto header = juce::JSON::parse (lines[0]);
    // Compared only up to createdAt, which changes with each run and is checked separately for
    // being a readable time. The expected platform ties this test to Linux.
    EXPECT_EQ (lines[0].upToFirstOccurrenceOf (", \"createdAt\"", false, false),
               R"({"type": "batch_header", "batchId": ")" + result.batchId + R"(", "pluginVersion": "2.3.0", "pluginFormat": "unknown", )"
               R"("platform": "Linux", "osVersion": ")" + juce::SystemStats::getOperatingSystemName() + R"(", )"
               R"("schema": "orvane.intent.telemetry", "schemaVersion": "1.0.0", "anonId": "anon-7")");
    EXPECT_GT (juce::Time::fromISO8601 (header["createdAt"].toString()).toMilliseconds(), 0);
    EXPECT_EQ (juce::JSON::parse (lines[1])["eventType"].toString(), "preview");

    // The same line is projected again to show that the batch id is made anew for each call and
    // does not depend on the content.
    const auto again = projectTelemetryBatch ({ line ("preview", 1) }, "", 0, 1);
    const auto anon = juce::JSON::parse (again.body.upToFirstOccurrenceOf ("\n", false, false))["anonId"].toString();
    EXPECT_TRUE (std::regex_match (anon.toStdString(), std::regex ("[0-9a-f]{32}"))) << "an empty id is replaced";
    EXPECT_NE (again.batchId, result.batchId);

    // A restore record builds no event. The batch id is still filled in on failure, while the body
    // stays empty.
    const auto none = projectTelemetryBatch ({ line ("restore", 1) }, "anon", 0, 1);
    EXPECT_FALSE (none.ok);
    EXPECT_EQ (none.eventCount, 0);
    EXPECT_EQ (none.body, "");
    EXPECT_EQ (none.error, "No projectable telemetry events found.");
    EXPECT_EQ (none.batchId.length(), 32);
}
