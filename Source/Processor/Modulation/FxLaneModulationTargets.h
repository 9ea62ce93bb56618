#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class RorizorozEngine;

/** One modulation target the FX chain offers: a modulatable parameter of the module on a lane. */
struct FxLaneModulationTarget
{
    int destinationId = 0;          // the FX destination of the modulation matrix ("Mx Delay Time" = 134, ...)
    int lane = -1;                  // 0..7
    juce::String parameterId;       // "rorizoroz_0_delay_time"
    juce::String displayName;       // "Delay 1 · Time"
    juce::String laneLabel;         // "Delay 1"
    juce::String parameterLabel;    // "Time"
};

/*  The modulation targets of the modules in the FX chain, in chain order: for every module on
    a lane 0..7, one target per modulatable parameter of its type, in the type's table order.
    The route menu, the route lookup and the restore (which moves routes of the old fixed chain
    onto lanes) work from this list. ORVANE EQ bands are routed apart and offer no target here.

    Message thread (the chain's layout changes only there).
*/
std::vector<FxLaneModulationTarget> buildFxLaneModulationTargets (const RorizorozEngine* engine);

/** The number of rows of the modulatable-parameter table, for checks. */
int getNumFxLaneModulationRows() noexcept;
