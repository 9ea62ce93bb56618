#pragma once

#include <juce_core/juce_core.h>

#include <map>

/*  Telemetry events: the reduced, anonymous form of the records of a Genesis session datalog,
    schema "orvane.intent.telemetry" 1.0.0. Each builder takes one parsed record and copies
    only the keys it names (converting some, checking candidate ids, screening free text);
    everything else stays on the machine. Builders never fail: a missing or mistyped value
    falls to its kind's default, and the only other outcome is no event (a void var).

    Everything here is pure apart from the clock, ORVANE_GIT_COMMIT and the product version,
    and runs on the data submitter's thread.
*/
namespace orvane::intent
{

/** What the builders of one projection share, in line order. The generate builder replaces
    the generation id and refills the maps; the others only read them.
*/
struct TelemetryProjectionContext
{
    juce::String generationId;
    std::map<juce::String, int> candidateIndexById;
    std::map<juce::String, juce::String> candidatePlanHashById;
    std::map<juce::String, juce::String> finalValueSignatureHashById;
};

//==============================================================================
juce::var projectGenerateEvent (const juce::var& record, TelemetryProjectionContext& context);
juce::var projectPreviewEvent (const juce::var& record, TelemetryProjectionContext& context);
juce::var projectAcceptEvent (const juce::var& record, TelemetryProjectionContext& context);
juce::var projectRefinementDeltaEvent (const juce::var& record, TelemetryProjectionContext& context);
juce::var projectSaveDialogEvent (const juce::var& record, TelemetryProjectionContext& context);
juce::var projectSaveOutcomeEvent (const juce::var& record, TelemetryProjectionContext& context);
juce::var projectFeedbackEvent (const juce::var& record, TelemetryProjectionContext& context);

//==============================================================================
/** Sets the envelope keys on a fresh event object. */
void addTelemetryEnvelope (juce::DynamicObject& event, const juce::var& record, const juce::String& eventName,
                           const TelemetryProjectionContext& context);

juce::var makeGeneratorFingerprint (const juce::var& record);
juce::String currentIsoTimestamp();

/** The envelope's "timestampMs": the record's integer as it is, a finite positive double
    below 2^63 truncated, else the record's "tsUtc" when it parses to a positive time, else now.
*/
juce::int64 resolveTelemetryTimestampMs (const juce::var& record);

/** "generation_" + the first 24 hex digits of the SHA-256 of sessionId + ":" + seq. */
juce::String makeGenerationId (const juce::var& record);

/** A copy of the property when the value is an object that has it, else void. */
juce::var getPropertyCopy (const juce::var& value, const juce::Identifier& key);

/** "" for a missing property, else its text form. */
juce::String getStringProperty (const juce::var& value, const juce::Identifier& key);

/** The default for a missing property, else its integer conversion. */
int getIntProperty (const juce::var& value, const juce::Identifier& key, int defaultValue);

/** A boolean is itself, a number is true when not zero, anything else when its text is
    "true" (any case) or "1"; void is false.
*/
bool toLooseBool (const juce::var& value);

/** A new object with those of the keys that the source object has, in the order listed. */
juce::var copyListedProperties (const juce::var& source, std::initializer_list<const char*> keys);

/** "candidate_" followed by 16 to 64 hex digits or dashes, after trimming. */
bool isValidCandidateId (const juce::String& text);

/** True when a token (split at blanks, tabs, CR and LF) holds "@", begins with "http://",
    "https://" or "www." in any case, or holds four or more digits.
*/
bool hasIdentifyingToken (const juce::String& text);

/** Exact, case-sensitive membership of the 19 feedback tags. */
bool isAllowedFeedbackTag (const juce::String& tag);

/** "id: old -> new" to {"id", "from", "to"} ("from" left out when it says "absent"); void
    when the text has no such form.
*/
juce::var parseParameterChangeText (const juce::String& text);
juce::var parseParameterChangeList (const juce::var& changes);

/** The record's edits as {"paramId", "before", "after", "delta"} entries. */
juce::var buildRefinementDeltas (const juce::var& edits);

} // namespace orvane::intent
