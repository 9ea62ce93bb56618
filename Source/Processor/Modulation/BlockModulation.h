#pragma once

#include "FX/ModulatedFxBlock.h"
#include "Parameters/ParameterSnapshot.h"
#include "Voice/ModulationMatrix.h"

#include <cstdint>

/*  The block's modulation as the processor runs it: the snapshot's 32 routes compiled once per
    change of the routes, evaluated once per block, and the FX chain's offsets gathered from the
    result only when a field moved. Audio thread; never allocates.
*/
class BlockModulation
{
public:
    /** Compiles the snapshot's routes when their version moved since the last compile (version
        0 always compiles); true when it compiled.
    */
    bool compileWhenChanged (const ParameterSnapshot& snapshot) noexcept;

    /** The routes last compiled, for another compiled copy (the displays'). */
    const ModulationMatrix& getMatrix() const noexcept { return matrix; }

    /** Evaluates the compiled routes for the block's sources. */
    void evaluate (const ModSourceValues& sources) noexcept;

    /** The block-rate result of the last evaluation. */
    const ModDestinationValues& getValues() const noexcept { return values; }

    /** The FX chain's offsets, read again from the result when it moved since the last read. */
    const ModulatedFxBlock& readFxOffsets() noexcept;

private:
    ModulationMatrix matrix;
    CompiledModulationMatrix routes;
    uint32_t routesVersion = 0;                 // the snapshot routes they were compiled from
    ModDestinationValues values;
    ModulatedFxBlockReader fxReader;
    ModulatedFxBlock fxOffsets;
    bool fxOffsetsStale = true;                 // values moved since fxOffsets was read
};
