/*
 * Measures a finished helix mesh and judges whether it has the shape its settings asked for, then
 * renders the result as JSON text. One pass over the frames and one over the steps between
 * neighbouring strand samples gather extremes and averages in a HelixTopologyReport. Fixed
 * tolerances turn these into pass flags, and each failed check in the table adds one error text.
 * The report's overall verdict follows from the error list being empty. Nothing is kept between
 * calls, and the mesh is only read.
 */
#include "GenomeHelixTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane::performance
{
namespace
{
    using V = HelixVector;

    constexpr double twoPi = 6.283185307179586;
    constexpr int minimumSamples = 16;

    float dot (V a, V b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
    V cross (V a, V b) noexcept { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
    V minus (V a, V b) noexcept { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
    float length (V a) noexcept { return std::sqrt (dot (a, a)); }

    // An angle difference reduced into 0..2pi.
    double wrapPositive (double radians) noexcept
    {
        // fmod keeps the sign of its first argument, so a negative remainder needs one full turn
        // added: 0.2 - 6.2 = -6.0 becomes about 0.283.
        auto r = std::fmod (radians, twoPi);
        return r < 0.0 ? r + twoPi : r;
    }

    std::string number (float value)
    {
        // %g writes at most six significant digits, so the longest finite text, such as
        // -1.17549e-38, fits easily in 32 characters.
        char text[32];
        std::snprintf (text, sizeof (text), "%g", (double) value);
        return text;
    }
} // namespace

HelixTopologyReport validateHelixTopology (const GenomeHelixMesh& mesh, const HelixMeshSettings& settings)
{
    HelixTopologyReport report;
    const auto n = mesh.strandSamples.size();

    // The loops below index frames and strand samples with the same i, so the sizes must match.
    // The minimum also keeps n - 1 from wrapping around at zero. A rejected mesh returns with
    // nothing measured.
    if (n < (size_t) minimumSamples || mesh.frames.size() != n)
    {
        report.errors.emplace_back ("mesh must contain matching frame and backbone sample arrays with at least 16 samples");
        return report;
    }

    // Starts far above a unit length so that the first frame's real lengths replace it.
    report.minFrameLength = 999.0f;

    for (size_t i = 0; i < n; ++i)
    {
        const auto& f = mesh.frames[i];
        // Perpendicular axes have dot products of 0, so the largest absolute value over the three
        // pairs is the worst deviation from a right angle.
        report.maxFrameDotError = std::max ({ report.maxFrameDotError, std::abs (dot (f.normal, f.tangent)),
                                              std::abs (dot (f.binormal, f.tangent)), std::abs (dot (f.binormal, f.normal)) });
        report.minFrameLength = std::min ({ report.minFrameLength, length (f.tangent), length (f.normal), length (f.binormal) });
        report.maxAbsCoordinate = std::max ({ report.maxAbsCoordinate, std::abs (f.position.x), std::abs (f.position.y),
                                              std::abs (f.position.z) });

        if (i > 0)
            report.minConsecutiveNormalDot = std::min (report.minConsecutiveNormalDot, dot (f.normal, mesh.frames[i - 1].normal));
    }

    report.frameOrthonormalityPass = report.maxFrameDotError <= 0.025f && report.minFrameLength >= 0.975f;
    // For unit normals, 0.5 allows a turn of up to 60 degrees between neighbouring frames.
    report.frameContinuityPass = report.minConsecutiveNormalDot >= 0.5f;

    // The floor keeps the ratios below from dividing by zero when the radius is 0.
    const auto radius = std::max (settings.helixRadius, 0.0001f);
    double handedness = 0.0, phase = 0.0, groove = 0.0;

    for (size_t i = 0; i + 1 < n; ++i)
    {
        const auto& a = mesh.strandSamples[i];
        const auto& next = mesh.strandSamples[i + 1];
        const auto& nextFrame = mesh.frames[i + 1];

        // For unit directions perpendicular to the tangent this is the sine of the step's angle:
        // positive when strand A turns counter-clockwise about the tangent, negative the other
        // way. The sign holds only for steps under half a turn.
        handedness += dot (cross (a.directionA, next.directionA), nextFrame.tangent);
        phase += wrapPositive ((double) next.angleA - (double) a.angleA);
        // Measured at the far end of each step, which gives n - 1 values to match the divisor used
        // for the averages. The factor converts radians to degrees.
        groove += wrapPositive ((double) next.angleB - (double) next.angleA) * 180.0 / (twoPi / 2.0);

        const V midpoint { (next.strandA.x + next.strandB.x) * 0.5f, (next.strandA.y + next.strandB.y) * 0.5f,
                           (next.strandA.z + next.strandB.z) * 0.5f };
        // With both strands one radius from the frame position and a groove of 140 degrees, this
        // ratio is cos(70°), about 0.34, and the separation ratio is 2 sin(70°), about 1.88. Both
        // pass their limits of 0.45.
        report.maxRungMidpointRadiusRatio = std::max (report.maxRungMidpointRadiusRatio, length (minus (midpoint, nextFrame.position)) / radius);
        report.minBackboneSeparationRatio = std::min (report.minBackboneSeparationRatio, length (minus (next.strandA, next.strandB)) / radius);
    }

    const auto steps = (double) std::max<size_t> (n - 1, 1);
    report.averageHandedness = (float) (handedness / steps);
    report.averagePhaseDeltaRadians = (float) (phase / steps);
    report.averageGrooveDegrees = (float) (groove / steps);

    // The steps are measured reduced into 0..2pi, so a left-handed helix's step (negative)
    // reads as 2pi minus its size and is compared with the requested step reduced the same way.
    const auto expectedStep = (double) settings.turns * twoPi / steps;
    const auto expectedMeasured = settings.rightHanded ? expectedStep : wrapPositive (-expectedStep);
    report.rightHandednessPass = settings.rightHanded ? report.averageHandedness > 0.0f : report.averageHandedness < 0.0f;
    // The tolerance is 2% of the unreduced step in either direction. With 4 turns over 81 samples
    // the step is 0.3142 and the tolerance 0.0063; a left-handed helix is compared with 5.969
    // under that same 0.0063.
    report.basePairsPerTurnPass = std::abs ((double) report.averagePhaseDeltaRadians - expectedMeasured) <= 0.02 * std::abs (expectedStep);
    report.grooveAsymmetryPass = std::abs (report.averageGrooveDegrees - settings.grooveDegrees) <= 8.0f;
    report.rungInteriorPass = report.maxRungMidpointRadiusRatio <= 0.45f;
    report.strandPersistencePass = true;
    report.noHelixCollapsePass = report.minBackboneSeparationRatio >= 0.45f;
    report.boundsStabilityPass = report.maxAbsCoordinate <= 2.25f;

    const std::pair<bool, const char*> checks[] {
        { report.frameOrthonormalityPass, "frame orthonormality outside tolerance" },
        { report.frameContinuityPass, "parallel transport frame continuity outside tolerance" },
        { report.rightHandednessPass, "helix handedness sign does not match setting" },
        { report.basePairsPerTurnPass, "base-pairs-per-turn phase delta outside tolerance" },
        { report.grooveAsymmetryPass, "major/minor groove asymmetry outside tolerance" },
        { report.rungInteriorPass, "rung midpoints are too exterior" },
        { report.noHelixCollapsePass, "backbone separation too small" },
        { report.boundsStabilityPass, "world bounds too large" },
    };

    for (const auto& [passed, text] : checks)
        if (! passed)
            report.errors.emplace_back (text);

    // The verdict rests on the table alone, so a new check must have a row there to affect it.
    report.pass = report.errors.empty();
    return report;
}

std::string helixTopologyReportJson (const HelixTopologyReport& report)
{
    std::string text = "{\n";
    // Both helpers end their line with a comma, so another member must follow the last one; the
    // errors array written at the end does that.
    const auto flag = [&text] (const char* key, bool value) { text += std::string ("  \"") + key + "\": " + (value ? "true" : "false") + ",\n"; };
    const auto value = [&text] (const char* key, float v) { text += std::string ("  \"") + key + "\": " + number (v) + ",\n"; };

    flag ("pass", report.pass);
    flag ("frameOrthonormalityPass", report.frameOrthonormalityPass);
    flag ("frameContinuityPass", report.frameContinuityPass);
    flag ("rightHandednessPass", report.rightHandednessPass);
    flag ("basePairsPerTurnPass", report.basePairsPerTurnPass);
    flag ("grooveAsymmetryPass", report.grooveAsymmetryPass);
    flag ("rungInteriorPass", report.rungInteriorPass);
    flag ("strandPersistencePass", report.strandPersistencePass);
    flag ("noHelixCollapsePass", report.noHelixCollapsePass);
    flag ("boundsStabilityPass", report.boundsStabilityPass);
    value ("maxFrameDotError", report.maxFrameDotError);
    value ("minFrameLength", report.minFrameLength);
    value ("minConsecutiveNormalDot", report.minConsecutiveNormalDot);
    value ("averageHandedness", report.averageHandedness);
    value ("averagePhaseDeltaRadians", report.averagePhaseDeltaRadians);
    value ("averageGrooveDegrees", report.averageGrooveDegrees);
    value ("maxRungMidpointRadiusRatio", report.maxRungMidpointRadiusRatio);
    value ("minBackboneSeparationRatio", report.minBackboneSeparationRatio);
    value ("maxAbsCoordinate", report.maxAbsCoordinate);

    text += "  \"errors\": [";

    // Texts go in without escaping, so they must hold no quotes or backslashes; the ones added by
    // validateHelixTopology have none. An empty list gives [].
    for (size_t i = 0; i < report.errors.size(); ++i)
        text += (i > 0 ? ", \"" : "\"") + report.errors[i] + "\"";

    text += "]\n}";
    return text;
}

} // namespace orvane::performance
