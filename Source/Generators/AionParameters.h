#pragma once

#include "Generators/AionMath.h"
#include "Generators/IGenerator.h"

#include <array>

namespace ORVANE::Generators::aion
{

inline constexpr int numFrames = 64;         // frames of a table, and rows of the field
inline constexpr int numFieldBins = 256;     // log-spaced columns of the field
inline constexpr int numPartialBins = 1025;  // bin k holds partial k; bins 0 and 1024 stay 0
inline constexpr int lastPartial = 1023;
inline constexpr int numWorlds = 9;

enum ParameterId
{
    worldTypeId = 0,
    latentComplexityId,
    morphogenesisId,
    harmonicGravityId,
    inharmonicPressureId,
    spectralFertilityId,
    transportTensionId,
    phaseLawId,
    phaseTopologyId,
    bodyResonanceId,
    stochasticMatterId,
    chaosTemperatureId,
    perceptualFocusId,
    brightnessId,
    zCoherenceId,
    edgeSurgeryId,
    normModeId,
    genomeVariantId,
    spectralCeilingId,
    lowBandAnchorId,
    transportModeId,
    projectionSafetyId,
    numParameters
};

/** The parameter rows in id order: key, display name, range and default. */
const std::array<IGenerator::ParameterInfo, numParameters>& parameterTable();

/** The id of the row with exactly this key, or -1. */
int parameterIdForKey (const juce::String& key);

/** The 22 values of one generator, always inside their rows' ranges; the world, the phase
    law and the transport mode are whole numbers.
*/
struct Parameters
{
    Parameters();

    float operator[] (ParameterId id) const noexcept { return values[(size_t) id]; }

    int world() const noexcept { return (int) values[worldTypeId]; }
    int phaseLaw() const noexcept { return (int) values[phaseLawId]; }
    int transportMode() const noexcept { return (int) values[transportModeId]; }

    /** Stores value for id after limiting it to the row's range (and rounding the discrete
        ones half away from zero). Returns true when the stored value changed. Ids outside
        0..21 and non-finite values, which only damaged files carry, change nothing.
    */
    bool set (int id, float value) noexcept;

    std::array<float, numParameters> values;
};

} // namespace ORVANE::Generators::aion
