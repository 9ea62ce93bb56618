/*
 * Loads and saves the submitter's progress and turns session files into records that can be cut
 * into batches. A session file is read whole, split into lines and parsed into records with
 * running offsets; refreshFileSnapshot uses the same path to find the highest sequence number.
 * State goes from JSON to a SubmitterState, is changed in memory and reaches the disk only through
 * writeSubmitterState. Reads go through one size-limited helper that turns a refused file into
 * empty text, so a bad file gives defaults or no records, not an error. Nothing here takes a lock.
 */
#include "SubmitterState.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"

namespace orvane::intent
{

/** Session files have no size limit of their own; a larger one than this is not read. */
static constexpr juce::int64 maxSessionFileBytes = (juce::int64) 512 << 20;
// 16 << 20 is 16,777,216, which fits the int that readSubmitterState casts it to for the parser's
// own limit.
static constexpr juce::int64 maxStateFileBytes = (juce::int64) 16 << 20;
static constexpr int maxAnonymousIdFileBytes = 4096;
static constexpr int maxLineNesting = 64;
static constexpr juce::int64 freshnessMs = 750;

static juce::String readTextOfRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    // Callers cannot tell a missing, oversized or refused file from an empty one; each of them
    // treats empty text as nothing stored.
    return platform::readRegularTextFile (file, maxBytes).value_or (juce::String());
}

static juce::String nowText()
{
    return juce::Time::getCurrentTime().toISO8601 (true);
}

void SubmitterState::recordStatus (const juce::String& status, const juce::String& endpointUsed, int numFilesSeen,
                                   int retryMs, const juce::String& responseCode, const juce::String& failureStatus)
{
    // One call supplies both times, so they are identical. Code and failure are overwritten too,
    // so an outcome recorded without them clears those of an earlier attempt. Nothing is saved
    // here; the caller still has to write the state.
    updatedAt = lastAttemptAt = nowText();
    lastStatus = status;
    endpoint = endpointUsed;
    filesSeen = numFilesSeen;
    nextRetryMs = retryMs;
    lastResponseCode = responseCode;
    lastFailureStatus = failureStatus;
}

//==============================================================================
/** A 64-bit field stored as a number or as a numeric text; 0 when missing or null. */
static juce::int64 readInt64 (const juce::var& value)
{
    // Going through text lets numbers and numeric strings share one path and keeps the full 64
    // bits: "5368709120" survives, where a cast to int would not hold it.
    return value.isVoid() ? 0 : value.toString().trim().getLargeIntValue();
}

SubmitterState readSubmitterState (const juce::File& folder)
{
    SubmitterState state;
    const auto parsed = json::parseBounded (readTextOfRegularFile (folder.getChildFile (submitterStateFileName), maxStateFileBytes),
                                            maxLineNesting, nullptr, (int) maxStateFileBytes);

    if (! json::isObject (parsed))
        return state;

    state.updatedAt = parsed["updatedAt"].toString();
    state.lastAttemptAt = parsed["lastAttemptAt"].toString();
    state.lastStatus = parsed["lastStatus"].toString();
    state.endpoint = parsed["endpoint"].toString();
    state.filesSeen = (int) parsed["filesSeen"];
    state.nextRetryMs = (int) parsed["nextRetryMs"];
    // A missing flag means true here, matching the struct's default, whereas a missing
    // pendingQueuePurged reads as false.
    state.participationEnabled = parsed["participationEnabled"].isVoid() || (bool) parsed["participationEnabled"];
    state.pendingQueuePurged = (bool) parsed["pendingQueuePurged"];
    state.pendingQueueAction = parsed["pendingQueueAction"].toString();
    state.lastResponseCode = parsed["lastResponseCode"].toString();
    state.lastFailureStatus = parsed["lastFailureStatus"].toString();

    if (state.lastStatus.isEmpty())
        state.lastStatus = "idle_no_files";

    if (auto* files = parsed["files"].getDynamicObject())
    {
        for (const auto& member : files->getProperties())
        {
            // Drops a malformed entry alone; the progress of the other files is still read.
            if (! json::isObject (member.value))
                continue;

            const auto& v = member.value;
            FileUploadProgress progress;
            progress.lastSeqUploaded = (int) v["lastSeqUploaded"];
            progress.completed = (bool) v["completed"];
            progress.lastUploadedOffset = readInt64 (v["lastUploadedOffset"]);
            progress.lastSeenSize = readInt64 (v["lastSeenSize"]);
            progress.lastSeenMtimeMs = readInt64 (v["lastSeenMtimeMs"]);
            progress.lastSeenSeq = (int) v["lastSeenSeq"];
            progress.lastSuccessfulBatchId = v["lastSuccessfulBatchId"].toString();
            progress.rejectedEvents = (int) v["rejectedEvents"];
            state.files[member.name.toString()] = progress;
        }
    }

    return state;
}

bool writeSubmitterState (const juce::File& folder, const SubmitterState& state)
{
    juce::DynamicObject::Ptr root (new juce::DynamicObject());
    root->setProperty ("schema", "orvane.genesis.submitter.state");
    root->setProperty ("schemaVersion", "1.0.0");
    root->setProperty ("updatedAt", state.updatedAt.isEmpty() ? nowText() : state.updatedAt);
    root->setProperty ("lastAttemptAt", state.lastAttemptAt);
    root->setProperty ("lastStatus", state.lastStatus.isEmpty() ? juce::String ("idle_no_files") : state.lastStatus);
    root->setProperty ("endpoint", state.endpoint);
    root->setProperty ("filesSeen", state.filesSeen);
    root->setProperty ("nextRetryMs", state.nextRetryMs);
    root->setProperty ("participationEnabled", state.participationEnabled);
    root->setProperty ("pendingQueuePurged", state.pendingQueuePurged);
    // An empty action does not survive a round trip: it is written as "none" and read back as that
    // text.
    root->setProperty ("pendingQueueAction", state.pendingQueueAction.isEmpty() ? juce::String ("none") : state.pendingQueueAction);

    // Left out when empty; readSubmitterState turns the missing field back into an empty string,
    // so nothing is lost.
    if (state.lastResponseCode.isNotEmpty())
        root->setProperty ("lastResponseCode", state.lastResponseCode);

    if (state.lastFailureStatus.isNotEmpty())
        root->setProperty ("lastFailureStatus", state.lastFailureStatus);

    juce::DynamicObject::Ptr files (new juce::DynamicObject());

    for (const auto& [name, progress] : state.files)
    {
        auto record = new juce::DynamicObject();
        record->setProperty ("lastSeqUploaded", progress.lastSeqUploaded);
        record->setProperty ("completed", progress.completed);
        record->setProperty ("lastUploadedOffset", progress.lastUploadedOffset);
        record->setProperty ("lastSeenSize", progress.lastSeenSize);
        record->setProperty ("lastSeenMtimeMs", progress.lastSeenMtimeMs);
        record->setProperty ("lastSeenSeq", progress.lastSeenSeq);
        record->setProperty ("lastSuccessfulBatchId", progress.lastSuccessfulBatchId);

        if (progress.rejectedEvents != 0)
            record->setProperty ("rejectedEvents", progress.rejectedEvents);

        // The var takes shared ownership of the record, which is why the raw pointer from new is
        // never deleted here.
        files->setProperty (name, juce::var (record));
    }

    root->setProperty ("files", juce::var (files.get()));

    return platform::replaceFileWithText (folder.getChildFile (submitterStateFileName),
                                          json::toSingleLineText (juce::var (root.get())) + "\r\n");
}

//==============================================================================
bool isUploadEventName (const juce::String& eventName)
{
    // Compared exactly, case included. A line with another event, such as "restore", still becomes
    // a record and moves the offsets, but is never eligible.
    static const char* const names[] = { "generate", "preview", "accept", "refinement_delta", "save_dialog", "save_outcome" };

    for (auto* name : names)
        if (eventName == name)
            return true;

    return false;
}

juce::StringArray readSessionFileLines (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (readTextOfRegularFile (file, maxSessionFileBytes));
    return lines;
}

std::vector<SessionRecord> parseSessionRecords (const juce::StringArray& lines, int afterSeq)
{
    std::vector<SessionRecord> records;
    juce::int64 offset = 0;

    for (const auto& raw : lines)
    {
        const auto line = raw.trim();

        if (line.isEmpty())
            continue;

        // No length limit of its own: lines from readSessionFileLines are already bounded by the
        // file limit. The nesting limit still applies.
        const auto parsed = json::parseBounded (line, maxLineNesting, nullptr, std::numeric_limits<int>::max());

        if (! json::isObject (parsed))
            continue;

        SessionRecord record;
        record.line = line;
        record.seq = (int) parsed["seq"];
        // Counts one byte for the line end whatever the file uses, so offsets are not file
        // positions. Lines of 100 and 200 bytes get sizes 101 and 201 and end offsets 101 and 302,
        // while with CR LF they fill 304 bytes.
        record.size = (juce::int64) line.getNumBytesAsUTF8() + 1;
        offset += record.size;
        record.endOffset = offset;
        // The bound itself is excluded: with afterSeq 5, a "preview" of seq 5 is not eligible and
        // one of seq 6 is. A line without a seq counts as 0 and so fails any bound from 0 up.
        record.eligible = record.seq > afterSeq && isUploadEventName (parsed["event"].toString());
        records.push_back (std::move (record));
    }

    return records;
}

std::vector<SessionRecord> parseSessionRecords (const juce::File& file, int afterSeq)
{
    // Reads the whole file on every call; a caller that already has the lines should pass them to
    // the other overload.
    return parseSessionRecords (readSessionFileLines (file), afterSeq);
}

juce::int64 getSessionFileModifiedMs (const juce::File& file)
{
    const auto stamp = platform::getRegularFileStamp (file);
    return stamp.has_value() ? (juce::int64) (stamp->modifiedNs / 1000000) : 0;
}

void refreshFileSnapshot (FileUploadProgress& progress, const juce::File& file)
{
    // Taken before the lines are read, so a line appended in between can raise lastSeenSeq while
    // size and time still describe the shorter file.
    const auto stamp = platform::getRegularFileStamp (file);
    progress.lastSeenSize = stamp.has_value() ? (juce::int64) stamp->size : 0;
    progress.lastSeenMtimeMs = stamp.has_value() ? (juce::int64) (stamp->modifiedNs / 1000000) : 0;

    int highest = 0;
    bool any = false;

    for (const auto& record : parseSessionRecords (file, 0))
    {
        // The first record sets the value outright, so 0 does not act as a floor: seqs -3 and -1
        // give -1. The bound of 0 passed above affects only eligibility, which is ignored here.
        highest = any ? std::max (highest, record.seq) : record.seq;
        any = true;
    }

    progress.lastSeenSeq = any ? highest : 0;
}

bool isSessionFileTooFresh (const juce::File& file, juce::int64 nowMs)
{
    // Unsigned subtraction makes a future time wrap to a huge age. With nowMs 10000, a file
    // modified at 9500 has age 500 and is fresh, one at 9250 has age 750 and is not, and one at
    // 10001 wraps round and is not. An unreadable file counts as modified at 0, so its age is
    // nowMs itself.
    const auto age = (juce::uint64) nowMs - (juce::uint64) getSessionFileModifiedMs (file);
    return age < (juce::uint64) freshnessMs;
}

bool isSessionFileTooFresh (const juce::File& file)
{
    return isSessionFileTooFresh (file, juce::Time::currentTimeMillis());
}

juce::String loadOrCreateAnonymousId (const juce::File& folder)
{
    const auto file = folder.getChildFile (anonymousIdFileName);
    const auto stored = readTextOfRegularFile (file, maxAnonymousIdFileBytes).trim();

    if (stored.isNotEmpty())
        return stored;

    const auto id = juce::Uuid().toString().toLowerCase();
    // The result is ignored on purpose of returning an id in any case; while storing keeps
    // failing, each call returns a different one.
    platform::replaceFileWithText (file, id + "\r\n");
    return id;
}

} // namespace orvane::intent
