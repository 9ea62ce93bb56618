#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

/*  The playable controls of a candidate: the performance planner gives each lane its named
    macros (brightness, body, motion, space ...) with one or two routes each, and the motion
    lanes get two modulation routes of the prompt's motion family (ModulationPlan::planForFamily).
    Destinations and sources are route alias words; the patch compiler binds, applies and checks
    them. Planning fills records only, writes no parameter and cannot fail. Pure computation on
    the thread of the Genesis run.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** The macros of a lane, from the analysed prompt and the lane's FILTER CORE plan (whose second
    stage and routing choose between the topology and the brightness or body macro).
*/
PerformancePlan planPerformanceMacros (const PromptAnalysis& analysis, GenesisSoundRole role, VariationLane lane,
                                       const FilterPlan& filterPlan);

} // namespace orvane::intent
