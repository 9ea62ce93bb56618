#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

/*  The FILTER CORE plan of a candidate: which filter slots play, with which models and
    musical roles, how they are routed, balanced and linked, and where their cutoffs, resonances,
    drives, envelopes and characters start. Decided from the analysed prompt's target scores, the
    sound role and the candidate's lane alone; planning never fails and writes no parameter.
    Pure computation on the thread of the Genesis run.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** The canonical FILTER CORE plan of a lane and sound role for the analysed prompt. */
FilterPlan planFilterCore (const PromptAnalysis& analysis, GenesisSoundRole role, VariationLane lane);

/** True for the model tokens a linked pair may use: "lp24_ladder", "lp12", "hp12", "bp12",
    "notch", "peak", "morph", "sem" and "varislope_lpf" (exact, case-sensitive).
*/
bool isKnownFilterModelToken (const juce::String& model);

} // namespace orvane::intent
