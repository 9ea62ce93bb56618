#include "BlockModulation.h"

bool BlockModulation::compileWhenChanged (const ParameterSnapshot& snapshot) noexcept
{
    // Compiled once per change of the routes: an evaluation then visits only the routes that
    // reach a field, and tells whether any field moved.
    if (snapshot.routesVersion != 0 && snapshot.routesVersion == routesVersion)
        return false;

    matrix.routes = snapshot.routes;
    matrix.osc1GrainActive = false;
    matrix.osc2GrainActive = false;
    routes.compile (matrix);
    routesVersion = snapshot.routesVersion;
    return true;
}

void BlockModulation::evaluate (const ModSourceValues& sources) noexcept
{
    routes.evaluate (values, sources);
    fxOffsetsStale = fxOffsetsStale || routes.countChanged() > 0;
}

const ModulatedFxBlock& BlockModulation::readFxOffsets() noexcept
{
    if (fxOffsetsStale)
        fxReader.read (values, fxOffsets);

    fxOffsetsStale = false;
    return fxOffsets;
}
