#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/*  What the Genesis data submitter remembers between its cycles, and what it learns from the
    session files: the state file ".submit_state.json" with one progress record per session
    file, the records parsed from a session file's lines, the snapshot and freshness tests of
    a session file, and the anonymous id in "anon_id.txt". All of it lives in the datasets
    folder and is used only by the submitter's thread.
*/
namespace orvane::intent
{

/** Progress of one session file, keyed by its file name. */
struct FileUploadProgress
{
    int lastSeqUploaded = 0;            // end of the last accepted batch: lines up to it are never sent again
    bool completed = false;             // lastSeqUploaded had reached lastSeenSeq at the last update
    juce::int64 lastUploadedOffset = 0; // for information only
    juce::int64 lastSeenSize = 0;       // bytes, at the last snapshot
    juce::int64 lastSeenMtimeMs = 0;    // ms since 1970 UTC at the last snapshot; 0 when unreadable
    int lastSeenSeq = 0;                // highest "seq" of the whole file at the last snapshot
    juce::String lastSuccessfulBatchId;
    int rejectedEvents = 0;             // events too large to send, passed over; written only when not 0
};

/** The content of the state file. */
struct SubmitterState
{
    juce::String updatedAt;
    juce::String lastAttemptAt;
    juce::String lastStatus { "idle_no_files" };
    juce::String endpoint;
    int filesSeen = 0;
    int nextRetryMs = 0;
    bool participationEnabled = true;
    bool pendingQueuePurged = false;
    juce::String pendingQueueAction;    // written as "none" when empty
    juce::String lastResponseCode;      // written only when not empty
    juce::String lastFailureStatus;     // written only when not empty
    std::map<juce::String, FileUploadProgress> files;

    /** Records the outcome of a decision: both times become now, the other fields the values
        given (a field not given is recorded empty, nextRetryMs 0).
    */
    void recordStatus (const juce::String& status, const juce::String& endpointUsed, int numFilesSeen,
                       int retryMs = 0, const juce::String& responseCode = {}, const juce::String& failureStatus = {});
};

static constexpr const char* submitterStateFileName = ".submit_state.json";
static constexpr const char* anonymousIdFileName = "anon_id.txt";

/** The state file of the folder, or the defaults when it is missing or not a JSON object. */
SubmitterState readSubmitterState (const juce::File& folder);

/** Replaces the state file with the state as one line of JSON ended by CR LF, written to a
    temporary sibling and renamed over it; on failure the old file stays. True when the new
    file is in place.
*/
bool writeSubmitterState (const juce::File& folder, const SubmitterState& state);

/** One valid line of a session file. */
struct SessionRecord
{
    juce::String line;              // trimmed
    int seq = 0;                    // 0 when the line has none
    juce::int64 size = 0;           // UTF-8 bytes of the trimmed line, plus one
    juce::int64 endOffset = 0;      // sizes of this and every earlier record
    bool eligible = false;          // seq above the bound and an event that is uploaded
};

/** The six event names whose lines are counted when a batch is cut. */
bool isUploadEventName (const juce::String& eventName);

/** The session file's text split into lines (CR LF, LF or CR), untrimmed; empty when it is
    not a readable regular file.
*/
juce::StringArray readSessionFileLines (const juce::File& file);

/** The records of the lines (readSessionFileLines): blank lines and lines that are not a JSON
    object are skipped and move no offset; afterSeq is the lower bound of eligibility.
*/
std::vector<SessionRecord> parseSessionRecords (const juce::StringArray& lines, int afterSeq);
std::vector<SessionRecord> parseSessionRecords (const juce::File& file, int afterSeq);

/** The file's size, last-write time and highest "seq" into the progress record. */
void refreshFileSnapshot (FileUploadProgress& progress, const juce::File& file);

/** The file's last-write time in ms since 1970 UTC (to the millisecond); 0 when unreadable. */
juce::int64 getSessionFileModifiedMs (const juce::File& file);

/** True when the file was modified at most 749 ms before nowMs. A time in the future, or an
    unreadable one, is not fresh.
*/
bool isSessionFileTooFresh (const juce::File& file, juce::int64 nowMs);
bool isSessionFileTooFresh (const juce::File& file);

/** The id in "anon_id.txt" (trimmed, whatever its form), else a new 32-digit random id stored
    there; the new id is returned even when it could not be stored.
*/
juce::String loadOrCreateAnonymousId (const juce::File& folder);

} // namespace orvane::intent
