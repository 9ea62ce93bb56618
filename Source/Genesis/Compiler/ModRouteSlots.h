#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  Genesis modulation routes and the slot domains that keep them apart.

    A route is written whole: source, destination and depth of one slot through the approved
    write, then one "Applied complete Genesis mod route <name> in MOD<n> (<domain>)..." action.
    Each Genesis writer owns a fixed range of the 32 slots:
      MOD1..8    prompt routes of a candidate ("R3.2 P0 MOD1-8"; Transform: "R2-c Transform P0 MOD1-8")
      MOD9..16   performance macro routes (macro m is source m + 15)
      MOD17..29  never written by Genesis
      MOD30..32  the reserved fallback for an explicitly asked LFO-to-cutoff route
    The validation check rejects a candidate whose prompt or reserved slot was written piecemeal.
*/
namespace orvane::intent
{

struct CandidatePlan;
struct PatchCompileReport;

namespace modRouteSlots
{
constexpr int count = 32;
constexpr int firstPrompt = 1, lastPrompt = 8;
constexpr int firstPerformance = 9, lastPerformance = 16;
constexpr int firstReserved = 30, lastReserved = 32;

inline constexpr const char* promptDomain = "R3.2 P0 MOD1-8";
inline constexpr const char* transformPromptDomain = "R2-c Transform P0 MOD1-8";
inline constexpr const char* reservedDomain = "reserved MOD30-32";
} // namespace modRouteSlots

/** "MOD" + slot + "_" + suffix, the suffix one of "SRC", "DST" and "DEPTH". */
juce::String modRouteParameterId (int slot, const char* suffix);

/** True when the slot's SRC and DST are each absent or below 0.5 in magnitude. */
bool isModSlotEmpty (const juce::ValueTree& state, int slot);

/** HardReject findings for every touched slot of MOD1..8 and MOD30..32 that has no complete
    route action of its own.
*/
void checkCompleteRouteWrites (const PatchCompileReport& report, CandidatePlan& candidate);

/** The parameterChanges entry begins with id + ":". */
bool changeEntryIsFor (const juce::String& entry, const juce::String& id);

/** Case-sensitive list tests; an empty list gives false or 0. An empty text counts as contained
    in every entry.
*/
bool stringListAnyStartsWith (const juce::StringArray& list, const juce::String& text);
int stringListCountStartsWith (const juce::StringArray& list, const juce::String& text);
bool stringListAnyContains (const juce::StringArray& list, const juce::String& text);

} // namespace orvane::intent
