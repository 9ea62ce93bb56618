#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <set>

/*  The canonical form of FILTER CORE plans and the distances between two filter plans or two
    performance plans, with which the diversity gates tell whether candidates really differ.
    Pure functions of their arguments; every distance is symmetric and lies in 0..1.
*/
namespace orvane::intent
{

/** The index 0..12 of a FILTER CORE model token (trimmed, any case); -1 for an unknown word.
    The index is the value FILTER1_TYPE and FILTER2_TYPE take.
*/
int filterModelIndex (const juce::String& model);

/** The model token of an index 0..12; "lp12" for any other index. */
juce::String filterModelToken (int index);

/** The slot's canonical form: a known model token, finite values within their spans, and an
    inactive slot reset to its neutral values.
*/
void canonicalizeFilterSlot (FilterSlotPlan& slot);

/** How far apart the two slots' cutoffs are, 0..1: 1 when they are given in different ways. */
float cutoffDistance (const FilterSlotPlan& a, const FilterSlotPlan& b);

/** The distance of two FILTER CORE plans, compared in canonical form; 0 when both are disabled. */
float filterPlanDistance (const FilterPlan& a, const FilterPlan& b);

/** The distance of two performance plans, from their applied macro routes. */
float performancePlanDistance (const PerformancePlan& a, const PerformancePlan& b);

/** 1 - |intersection| / |union| of two sets of texts (exact); 0 when both are empty. */
float jaccardDistance (const std::set<juce::String>& a, const std::set<juce::String>& b);

} // namespace orvane::intent
