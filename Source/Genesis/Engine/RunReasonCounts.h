#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <map>

/*  The reason books of one engine run: how often each compile failure, validation error and
    plan-authoritative skip occurred across the run's candidates. They live for one run, on the
    thread of the run, and reach every candidate report as "reason=count" lists.
*/
namespace orvane::intent
{

/** Reason text to count, ordered by case-sensitive text comparison. */
using ReasonCountMap = std::map<juce::String, int>;

/** Adds one to the count of the trimmed text, or of "unknown" when nothing is left of it. */
void countReason (ReasonCountMap& counts, const juce::String& reason);

/** One "reason=count" entry per key, in key order. */
juce::StringArray reasonCountsToList (const ReasonCountMap& counts);

/** The parameter id of a "Plan-authoritative skip: <id> is outside primary families [...]"
    entry of skippedActions, trimmed; empty for any other entry or an empty id.
*/
juce::String planAuthoritativeSkipParamId (const juce::String& skippedAction);

/** The four books of a run, filled candidate by candidate. */
struct RunReasonCounts
{
    int planFamilySkipCount = 0;
    ReasonCountMap planFamilySkipByParam;
    ReasonCountMap planFamilySkipByFamily;
    ReasonCountMap compileFailureReasons;
    ReasonCountMap validationFailureReasons;

    /** Books the plan-authoritative skips and compile errors of the candidate's compile report
        and its validation errors.
    */
    void addCandidate (const CandidatePlan& plan);

    /** Writes the skip count and the four books, as "reason=count" lists, into a report record. */
    void writeTo (CandidatePlan& plan) const;
};

} // namespace orvane::intent
