#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane::intent
{

/** The findings of one candidate preview's parameter writes, from which its report text and
    IntentTransactionReport are made. A local of one preview call; message thread.
*/
struct IntentPreviewVerification
{
    int attemptedWrites = 0;
    int verifiedWrites = 0;
    juce::StringArray verifiedChanges;     // one line per verified write, in write order
    juce::StringArray changedParamIds;     // no repeats: ids whose live value moved
    juce::StringArray materializedChecks;  // FX projection and module insertion lines
    juce::StringArray failedParamIds;      // no repeats; "Rorizoroz:" + type for a module not inserted
    bool rorizorozProjectionApplied = false;
    bool rorizorozDelayCleared = false;
    bool rorizorozReverbCleared = false;
    juce::String firstFailure;             // never overwritten once set
    juce::StringArray skipped;             // reaches the report text only

    /** Lists the id once and keeps the text when it is the first failure. */
    void recordFailure (const juce::String& parameterId, const juce::String& failure);
};

/** The text of a live read of an id the parameter state has no ranged parameter for. */
juce::String describeMissingLiveParameter (const juce::String& parameterId);

/** The live plain value of a parameter: its normalised value clamped to 0..1, converted with
    its range and snapped to a legal value. False, with error set, when the parameter state has
    no ranged parameter of that id. Message thread.
*/
bool readLiveParameterValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                             float& value, juce::String& error);

/** Writes a plain value the way a user edit does (a change gesture, the host notified) after
    clamping and snapping it to the parameter's range, reads it back and records the outcome
    in the verification record. True when the live value is the expected one within the
    larger of 0.0001, 0.0001 of the range's width and half its interval. Never retried or
    undone here. Message thread.
*/
bool writeAndVerifyParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                              float target, IntentPreviewVerification& verification);

/** The parameters of ids whose live value is not the one the state holds (clamped and snapped
    to the parameter's range, within the tolerance of writeAndVerifyParameter; a route to a
    legacy FX destination may read as the module lane a whole-sound load moved it to): one line each,
    "ID: expected X, live Y", or why it cannot be compared. Empty when every one is live.
    Message thread.
*/
juce::StringArray findParametersNotLive (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& state,
                                         const juce::StringArray& ids);

/** Appends the header and the record's lines, each ending with a line feed: the counts, at
    most the first ten verified lines, the first failure, the failed ids, the FX projection
    flags and the skipped entries.
*/
void appendPreviewVerificationReport (juce::String& text, const juce::String& header,
                                      const IntentPreviewVerification& verification);

/** A value in the transaction texts: six decimal places. */
juce::String formatTransactionValue (double value);

} // namespace orvane::intent
