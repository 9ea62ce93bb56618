/*
 * Tallies why candidates of a run failed or had writes skipped, and turns the tallies into text
 * lists. addCandidate adds to the books and writeTo copies them as they stand, so a plan written
 * early lacks the counts of candidates added later. Skips are recognised purely by the wording of
 * the action text.
 */
#include "RunReasonCounts.h"

namespace orvane::intent
{

namespace
{
// Both texts must match the skip entries to the letter, spaces included; otherwise the skips go
// uncounted.
const juce::String skipPrefix { "Plan-authoritative skip: " };
const juce::String skipPhrase { " is outside primary families" };

/** The text between the first "[" and the last "]"; "unknown" without such a pair. */
juce::String skippedFamilies (const juce::String& skippedAction)
{
    const auto open = skippedAction.indexOfChar ('[');
    const auto close = skippedAction.lastIndexOfChar (']');

    // The second test also catches a missing "]", whose index is -1.
    if (open < 0 || close < open)
        return "unknown";

    return skippedAction.substring (open + 1, close);
}
} // namespace

void countReason (ReasonCountMap& counts, const juce::String& reason)
{
    const auto key = reason.trim();
    ++counts[key.isEmpty() ? juce::String ("unknown") : key];
}

juce::StringArray reasonCountsToList (const ReasonCountMap& counts)
{
    juce::StringArray list;
    for (const auto& [reason, count] : counts)
        list.add (reason + "=" + juce::String (count));
    return list;
}

juce::String planAuthoritativeSkipParamId (const juce::String& skippedAction)
{
    if (! skippedAction.startsWith (skipPrefix))
        return {};

    const auto phrase = skippedAction.indexOf (skipPrefix.length(), skipPhrase);

    // Covers both a missing phrase (-1) and one that follows the prefix directly, leaving no id.
    if (phrase <= skipPrefix.length())
        return {};

    return skippedAction.substring (skipPrefix.length(), phrase).trim();
}

void RunReasonCounts::addCandidate (const CandidatePlan& plan)
{
    for (const auto& action : plan.compile.skippedActions)
    {
        const auto id = planAuthoritativeSkipParamId (action);

        if (id.isEmpty())
            continue;

        // One skip adds one to the total and to both books. The bracket text is a single key: "[a,
        // b]" counts under "a, b", not once per family.
        ++planFamilySkipCount;
        countReason (planFamilySkipByParam, id);
        countReason (planFamilySkipByFamily, skippedFamilies (action));
    }

    for (const auto& error : plan.compile.errors)
        countReason (compileFailureReasons, error);

    for (const auto& error : plan.validationErrors)
        countReason (validationFailureReasons, error);
}

void RunReasonCounts::writeTo (CandidatePlan& plan) const
{
    // The lists are assigned, not appended, so writing again replaces the earlier figures.
    plan.planFamilySkipCount = planFamilySkipCount;
    plan.planFamilySkipByParam = reasonCountsToList (planFamilySkipByParam);
    plan.planFamilySkipByFamily = reasonCountsToList (planFamilySkipByFamily);
    plan.compileFailureReasonCounts = reasonCountsToList (compileFailureReasons);
    plan.validationFailureReasonCounts = reasonCountsToList (validationFailureReasons);
}

} // namespace orvane::intent
