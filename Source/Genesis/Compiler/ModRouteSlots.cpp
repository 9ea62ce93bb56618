/*
 * Gives route parameters their ids, tests slots for emptiness and matches text in report lists.
 * checkCompleteRouteWrites builds on these helpers: it reads the parameter changes and applied
 * actions already in the report and adds a hard-reject issue for a slot whose changes have no
 * matching route action. It must therefore run after the route writes and their actions have been
 * recorded. The helpers keep no state between calls.
 */
#include "ModRouteSlots.h"

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
constexpr double routeIdThreshold = 0.5;

bool routeValueIsOff (const juce::ValueTree& state, const juce::String& id)
{
    const auto read = readParameterValueFromState (state, id);
    // A parameter missing from the state counts as off. The magnitude is compared, so 0.4 is off,
    // while 0.5 and -1 are both on.
    return ! read.found || std::abs (read.value) < routeIdThreshold;
}
} // namespace

juce::String modRouteParameterId (int slot, const char* suffix)
{
    return "MOD" + juce::String (slot) + "_" + suffix;
}

bool isModSlotEmpty (const juce::ValueTree& state, int slot)
{
    return routeValueIsOff (state, modRouteParameterId (slot, "SRC")) && routeValueIsOff (state, modRouteParameterId (slot, "DST"));
}

bool changeEntryIsFor (const juce::String& entry, const juce::String& id)
{
    return entry.startsWith (id + ":");
}

bool stringListAnyStartsWith (const juce::StringArray& list, const juce::String& text)
{
    return stringListCountStartsWith (list, text) > 0;
}

int stringListCountStartsWith (const juce::StringArray& list, const juce::String& text)
{
    int count = 0;
    for (const auto& entry : list)
        if (entry.startsWith (text))
            ++count;
    return count;
}

bool stringListAnyContains (const juce::StringArray& list, const juce::String& text)
{
    for (const auto& entry : list)
        if (entry.contains (text))
            return true;
    return false;
}

void checkCompleteRouteWrites (const PatchCompileReport& report, CandidatePlan& candidate)
{
    const auto hasCompleteAction = stringListAnyContains (report.appliedActions, "Applied complete Genesis mod route");

    const auto check = [&] (int slot)
    {
        // One changed parameter out of the three is enough to make the slot answerable for a whole
        // route. The colon ends the id, so an entry for a longer id that starts the same way does
        // not match.
        const auto touched = stringListAnyStartsWith (report.parameterChanges, modRouteParameterId (slot, "SRC") + ":")
                          || stringListAnyStartsWith (report.parameterChanges, modRouteParameterId (slot, "DST") + ":")
                          || stringListAnyStartsWith (report.parameterChanges, modRouteParameterId (slot, "DEPTH") + ":");
        if (! touched)
            return;

        // "MOD3 (" cannot match the action of MOD30: the slot number ends at the blank.
        const auto marker = "MOD" + juce::String (slot) + " (";
        if (hasCompleteAction && stringListAnyContains (report.appliedActions, marker))
            return;

        candidate.addValidationIssue (severityHardReject,
                                      "Incomplete Genesis modulation route write rejected for MOD" + juce::String (slot)
                                          + "; SRC/DST/DEPTH must be owned by the same route action.");
    };

    // The performance slots MOD9..16 lie between the two ranges and are not checked here, so
    // piecemeal writes to them raise no issue.
    for (int slot = modRouteSlots::firstPrompt; slot <= modRouteSlots::lastPrompt; ++slot)
        check (slot);
    for (int slot = modRouteSlots::firstReserved; slot <= modRouteSlots::lastReserved; ++slot)
        check (slot);
}

} // namespace orvane::intent
