#pragma once

#include <juce_core/juce_core.h>

/*  One upload batch made of a session file's lines: a "batch_header" line, then one line per
    telemetry event (TelemetryEvents) for the records whose "seq" lies in the window the data
    submitter chose. Every line is single-line JSON ended by "\n". Reads no file and sends
    nothing; runs on the submitter's thread.
*/
namespace orvane::intent
{

struct TelemetryProjectionResult
{
    bool ok = false;            // the body holds at least one event
    int eventCount = 0;         // event lines, the header not counted
    juce::String batchId;       // 32 lower-case hex digits, new on every call
    juce::String body;          // empty when not ok
    juce::String error;         // "No projectable telemetry events found." when not ok
};

/** The batch of the records with afterSeq < seq <= throughSeq. Every line up to throughSeq is
    given to its builder, so each event's generation id and candidate lookups come out the
    same whatever window is projected.
*/
TelemetryProjectionResult projectTelemetryBatch (const juce::StringArray& lines, const juce::String& anonymousId,
                                                 int afterSeq, int throughSeq);

/** The header line's object; an empty anonymous id is replaced by a fresh random one. */
juce::var makeTelemetryBatchHeader (const juce::String& batchId, const juce::String& anonymousId);

} // namespace orvane::intent
