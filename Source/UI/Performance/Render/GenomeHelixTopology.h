#pragma once

#include "GenomeHelixMesh.h"

#include <string>
#include <vector>

/*  The measurement every helix mesh passes before the renderer uploads it: frames orthonormal
    and continuous, strands turning with the requested handedness and phase step, the groove
    angle as requested, rungs inside the helix, strands apart, the figure within bounds. A mesh
    that fails is never drawn; its report (as JSON) says why.
*/
namespace orvane::performance
{

struct HelixTopologyReport
{
    bool pass = false;
    bool frameOrthonormalityPass = false;
    bool frameContinuityPass = false;
    bool rightHandednessPass = false;
    bool basePairsPerTurnPass = false;
    bool grooveAsymmetryPass = false;
    bool rungInteriorPass = false;
    bool strandPersistencePass = false;
    bool noHelixCollapsePass = false;
    bool boundsStabilityPass = false;
    float maxFrameDotError = 0.0f;
    float minFrameLength = 1.0f;
    float minConsecutiveNormalDot = 1.0f;
    float averageHandedness = 0.0f;
    float averagePhaseDeltaRadians = 0.0f;
    float averageGrooveDegrees = 0.0f;
    float maxRungMidpointRadiusRatio = 0.0f;
    float minBackboneSeparationRatio = 999.0f;
    float maxAbsCoordinate = 0.0f;
    std::vector<std::string> errors;
};

/** Measures the mesh's frames and strand samples against the settings it was built from. */
HelixTopologyReport validateHelixTopology (const GenomeHelixMesh& mesh, const HelixMeshSettings& settings);

/** The report as the renderer's status line carries it (two-space indent, no final newline). */
std::string helixTopologyReportJson (const HelixTopologyReport& report);

} // namespace orvane::performance
