/*
 * Checks the upload state kept beside the session files and the rules that decide which of their
 * lines count for upload. State is written to and read from one hidden JSON file, where missing or
 * unusable content falls back to defaults. Session files are parsed into records holding a seq, a
 * byte size and whether they are eligible above a given seq; a snapshot of a file feeds the saved
 * progress. The remaining tests cover how long a changed file counts as fresh and the anonymous id
 * that is made once and then reused.
 */
#include "Genesis/Telemetry/SubmitterState.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <regex>

using namespace orvane::intent;

namespace
{
class SubmitterStateFixture : public ::testing::Test
{
protected:
    orvane::test::TestSandbox sandbox;
    // Built from the sandbox root, so it must stay declared after the sandbox.
    juce::File folder = juce::File (juce::String (sandbox.getRoot().string())).getChildFile ("IntentDatasets");

    // The File above is only a path. Most tests write into the folder, so a failure to create it
    // ends the test here.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    // The leading dot makes the file hidden, which the file counts in the writing test rely on.
    juce::File stateFile() const { return folder.getChildFile (".submit_state.json"); }

    // Replaces any earlier state file. It uses EXPECT because the ASSERT macros can be used only
    // in functions that return void.
    SubmitterState readWritten (const juce::String& text)
    {
        EXPECT_TRUE (stateFile().replaceWithText (text));
        return readSubmitterState (folder);
    }
};
} // namespace

TEST_F (SubmitterStateFixture, AMissingOrForeignStateFileGivesTheDefaults)
{
    // The empty text stands for no file at all and must stay first, since each later pass leaves
    // its file behind. The last text is a valid object whose empty status has to give the default
    // as well.
    for (const auto* text : { "", "not json", "[1, 2]", "\"text\"", "{\"lastStatus\": \"\"}" })
    {
        SCOPED_TRACE (text);

        if (*text != '\0')
        {
            ASSERT_TRUE (stateFile().replaceWithText (text));
        }

        const auto state = readSubmitterState (folder);
        EXPECT_EQ (state.lastStatus, "idle_no_files");
        EXPECT_TRUE (state.participationEnabled);
        EXPECT_FALSE (state.pendingQueuePurged);
        EXPECT_EQ (state.filesSeen, 0);
        EXPECT_TRUE (state.files.empty());
    }
}

TEST_F (SubmitterStateFixture, FieldsAreReadThroughTheirConversions)
{
    // Several values have the wrong type on purpose: a number as text, a whole number with a
    // decimal point, nulls, and a number where a file's object belongs.
    const auto state = readWritten (R"({"participationEnabled": null, "lastStatus": "accepted", "filesSeen": "3", "nextRetryMs": 10000.0,
        "pendingQueuePurged": true, "lastResponseCode": "http_200", "files": {
            "a.jsonl": {"lastSeqUploaded": 7, "completed": true, "lastUploadedOffset": 123, "lastSeenSize": "4096",
                        "lastSeenMtimeMs": 1735000000123, "lastSeenSeq": 9, "lastSuccessfulBatchId": "b1"},
            "b.jsonl": 5,
            "c.jsonl": {"lastSeenSize": null}}})");

    EXPECT_TRUE (state.participationEnabled) << "null reads as true";
    EXPECT_EQ (state.lastStatus, "accepted");
    EXPECT_EQ (state.filesSeen, 3);
    EXPECT_EQ (state.nextRetryMs, 10000);
    EXPECT_TRUE (state.pendingQueuePurged);
    EXPECT_EQ (state.lastResponseCode, "http_200");
    ASSERT_EQ (state.files.size(), 2u) << "a member that is not an object is skipped";

    const auto& a = state.files.at ("a.jsonl");
    EXPECT_EQ (a.lastSeqUploaded, 7);
    EXPECT_TRUE (a.completed);
    EXPECT_EQ (a.lastUploadedOffset, 123);
    EXPECT_EQ (a.lastSeenSize, 4096) << "a text of digits reads as its number";
    // Needs 64 bits; reading it as a 32-bit integer would change the value.
    EXPECT_EQ (a.lastSeenMtimeMs, 1735000000123);
    EXPECT_EQ (a.lastSeenSeq, 9);
    EXPECT_EQ (a.lastSuccessfulBatchId, "b1");
    // The entry is kept although its only member is null, and that member reads as 0.
    EXPECT_EQ (state.files.at ("c.jsonl").lastSeenSize, 0);

    // An explicit false is respected, unlike the null above.
    EXPECT_FALSE (readWritten ("{\"participationEnabled\": false}").participationEnabled);
}

TEST_F (SubmitterStateFixture, TheWrittenFileIsOneLineInItsOrderAndReadsBack)
{
    SubmitterState state;
    state.lastStatus = "retry_scheduled";
    state.lastAttemptAt = "2026-01-01T10:00:00.000Z";
    state.endpoint = "https://fernquartz.com/x/intent/ingest";
    state.filesSeen = 2;
    state.nextRetryMs = 30000;
    FileUploadProgress progress;
    progress.lastSeqUploaded = 4;
    progress.lastSeenMtimeMs = 1735000000123;
    // 5 times 2^32 is 21474836480, too large for 32 bits, so a narrowing on the way out or back
    // would show.
    progress.lastSeenSize = (juce::int64) 5 << 32;
    // b is added before a, but the text below expects a first: entries are written in name order.
    state.files["intent_session_b.jsonl"] = progress;
    state.files["intent_session_a.jsonl"] = {};

    ASSERT_TRUE (writeSubmitterState (folder, state));

    const auto text = stateFile().loadFileAsString();
    EXPECT_TRUE (text.endsWith ("}\r\n"));
    // With the final break trimmed, any break still left would mean that the state takes more than
    // one line.
    EXPECT_FALSE (text.trimEnd().containsAnyOf ("\r\n"));
    // Stops at the opening quote of updatedAt, whose value is the time of writing; the next check
    // picks up after it.
    EXPECT_TRUE (text.startsWith ("{\"schema\": \"orvane.genesis.submitter.state\", \"schemaVersion\": \"1.0.0\", \"updatedAt\": \""));
    EXPECT_TRUE (text.contains ("\"lastAttemptAt\": \"2026-01-01T10:00:00.000Z\", \"lastStatus\": \"retry_scheduled\", "
                                "\"endpoint\": \"https://fernquartz.com/x/intent/ingest\", \"filesSeen\": 2, \"nextRetryMs\": 30000, "
                                "\"participationEnabled\": true, \"pendingQueuePurged\": false, \"pendingQueueAction\": \"none\", \"files\": "
                                "{\"intent_session_a.jsonl\": {\"lastSeqUploaded\": 0, \"completed\": false, \"lastUploadedOffset\": 0, "
                                "\"lastSeenSize\": 0, \"lastSeenMtimeMs\": 0, \"lastSeenSeq\": 0, \"lastSuccessfulBatchId\": \"\"}, "
                                "\"intent_session_b.jsonl\": {\"lastSeqUploaded\": 4, "))
        << text;
    EXPECT_FALSE (text.contains ("lastResponseCode")) << "empty codes are left out";
    EXPECT_FALSE (text.contains ("lastFailureStatus"));
    EXPECT_TRUE (text.contains ("\"lastSeenSize\": 21474836480, \"lastSeenMtimeMs\": 1735000000123"));
    // Without hidden files the count is 0 because the state file itself is hidden; the next line
    // counts it and finds nothing else.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";

    const auto back = readSubmitterState (folder);
    EXPECT_EQ (back.lastStatus, "retry_scheduled");
    EXPECT_EQ (back.nextRetryMs, 30000);
    EXPECT_EQ (back.files.at ("intent_session_b.jsonl").lastSeenSize, (juce::int64) 5 << 32);
    EXPECT_EQ (back.files.at ("intent_session_b.jsonl").lastSeqUploaded, 4);
    EXPECT_FALSE (back.updatedAt.isEmpty()) << "an empty time becomes the time of writing";
}

TEST_F (SubmitterStateFixture, RecordingAStatusSetsEveryFieldOfIt)
{
    SubmitterState state;
    // Fills each field first, so the second call shows that old values are replaced: 60000 becomes
    // 0 and the failure text becomes empty.
    state.recordStatus ("retry_scheduled", "https://e", 3, 60000, "transport", "transport_error");
    state.recordStatus ("accepted", "https://e", 2, 0, "http_200");

    EXPECT_EQ (state.lastStatus, "accepted");
    EXPECT_EQ (state.nextRetryMs, 0);
    EXPECT_EQ (state.lastResponseCode, "http_200");
    EXPECT_EQ (state.lastFailureStatus, "") << "a field not named is recorded empty";
    EXPECT_EQ (state.filesSeen, 2);
    // Both fields must come from a single reading of the clock.
    EXPECT_EQ (state.updatedAt, state.lastAttemptAt);
    EXPECT_TRUE (std::regex_match (state.updatedAt.toStdString(),
                                   std::regex ("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}(Z|[+-][0-9]{2}:[0-9]{2})")));
}

TEST_F (SubmitterStateFixture, RecordsComeFromTheValidLinesAlone)
{
    const auto file = folder.getChildFile ("intent_session_x.jsonl");
    const juce::String first = "{\"seq\": 7, \"event\": \"feedback\"}";
    const juce::String second (juce::CharPointer_UTF8 ("  {\"seq\": 8, \"event\": \"accept\", \"text\": \"caf\xc3\xa9\"}  "));
    // Mixes "\r\n", a lone "\n" and a lone "\r", all of which must end a line. The last line
    // breaks off halfway, as it would during a write.
    ASSERT_TRUE (file.replaceWithText (first + "\r\n\r\nplain text\n[1]\r" + second + "\n{\"seq\": 9, \"event\""));

    const auto records = parseSessionRecords (file, 3);
    ASSERT_EQ (records.size(), 2u) << "blank, plain text, an array and a half-written line are no records";
    EXPECT_EQ (records[0].seq, 7);
    EXPECT_FALSE (records[0].eligible) << "feedback is never counted";
    // The line's bytes plus one for its break, though the file has two characters there.
    EXPECT_EQ (records[0].size, first.length() + 1);
    // The spaces around the line are dropped before it is stored and measured.
    EXPECT_EQ (records[1].line, second.trim());
    EXPECT_EQ (records[1].size, records[1].line.getNumBytesAsUTF8() + 1) << "UTF-8 bytes, not characters";
    // Offsets add up the sizes of the valid records. They are not positions in the file, as
    // skipped lines and the "\r" count for nothing.
    EXPECT_EQ (records[1].endOffset, records[0].size + records[1].size);
    EXPECT_TRUE (records[1].eligible);
    // Seq 8 with a bound of 8 is still returned as a record but is not eligible, because the seq
    // must be strictly greater.
    EXPECT_FALSE (parseSessionRecords (file, 8)[1].eligible) << "not above the bound";

    struct Case { const char* event; int seq; int afterSeq; bool eligible; };
    // Six event names count, and only in this exact lower-case form. The last case shows that seq
    // 0 is eligible when the bound is -1.
    const Case cases[] = {
        { "generate", 4, 3, true }, { "preview", 4, 3, true }, { "accept", 4, 3, true }, { "refinement_delta", 4, 3, true },
        { "save_dialog", 4, 3, true }, { "save_outcome", 4, 3, true }, { "restore", 4, 3, false }, { "feedback", 4, 3, false },
        { "Generate", 4, 3, false }, { "generate", 3, 3, false }, { "generate", 0, -1, true },
    };

    for (const auto& c : cases)
    {
        const auto line = "{\"seq\": " + juce::String (c.seq) + ", \"event\": \"" + c.event + "\"}";
        // Takes the line directly, without a file. Reading element 0 works for the refused cases
        // too, because an event that is not eligible still gives a record.
        EXPECT_EQ (parseSessionRecords (juce::StringArray (line), c.afterSeq)[0].eligible, c.eligible) << line;
    }

    FileUploadProgress progress;
    refreshFileSnapshot (progress, file);
    // 8 comes from the last complete record; the 9 in the broken line is not counted.
    EXPECT_EQ (progress.lastSeenSeq, 8);
    // This is the true file size with skipped lines included, so it differs from the records' end
    // offset.
    EXPECT_EQ (progress.lastSeenSize, file.getSize());
    EXPECT_EQ (progress.lastSeenMtimeMs, getSessionFileModifiedMs (file));
    EXPECT_GT (progress.lastSeenMtimeMs, 0);

    // The same progress object is used again, so the zeros show that a missing file clears the old
    // values.
    refreshFileSnapshot (progress, folder.getChildFile ("missing.jsonl"));
    EXPECT_EQ (progress.lastSeenSeq, 0);
    EXPECT_EQ (progress.lastSeenSize, 0);
    EXPECT_EQ (progress.lastSeenMtimeMs, 0);
}

TEST_F (SubmitterStateFixture, AFileIsFreshForLessThan750Milliseconds)
{
    const auto file = folder.getChildFile ("intent_session_y.jsonl");
    ASSERT_TRUE (file.replaceWithText ("{}"));
    // Ages are measured from the file's own time, so the result does not depend on how fast the
    // test runs.
    const auto modified = getSessionFileModifiedMs (file);
    ASSERT_GT (modified, 0);

    struct Case { juce::int64 ageMs; bool fresh; };
    // 749 is the last fresh age and 750 the first that is not. An age of -1, a file changed after
    // the given moment, does not count as fresh either.
    for (const auto c : { Case { 0, true }, Case { 300, true }, Case { 749, true }, Case { 750, false }, Case { 60000, false }, Case { -1, false } })
        EXPECT_EQ (isSessionFileTooFresh (file, modified + c.ageMs), c.fresh) << c.ageMs;

    EXPECT_FALSE (isSessionFileTooFresh (folder.getChildFile ("missing.jsonl"), modified)) << "an unreadable time is not fresh";
}

TEST_F (SubmitterStateFixture, TheAnonymousIdIsKeptOrMadeOnce)
{
    const auto file = folder.getChildFile ("anon_id.txt");
    // Content that does not look like a generated id is still kept; just the surrounding blanks
    // are removed.
    ASSERT_TRUE (file.replaceWithText ("  word \r\n"));
    EXPECT_EQ (loadOrCreateAnonymousId (folder), "word");

    ASSERT_TRUE (file.deleteFile());
    const auto made = loadOrCreateAnonymousId (folder);
    EXPECT_TRUE (std::regex_match (made.toStdString(), std::regex ("[0-9a-f]{32}")));
    EXPECT_EQ (file.loadFileAsString(), made + "\r\n");
    // The stored text ends with a line break, which is trimmed on reading, so the second call
    // returns the same id and makes no new one.
    EXPECT_EQ (loadOrCreateAnonymousId (folder), made);
}
