/*
 * Defines the range, default and key of each parameter in one table, and stores values that have
 * been checked against it. The constructor fills the values from the defaults, and set limits
 * later changes to the same rows. Its result tells the caller whether anything changed, which
 * decides if dependent data must be rebuilt.
 */
#include "Generators/AionParameters.h"

#include <cmath>

namespace ORVANE::Generators::aion
{

// Each row must stand at the index equal to its id, because set finds the range by position while
// the constructor goes by the id in the row. The three numbers are minimum, maximum and default.
const std::array<IGenerator::ParameterInfo, numParameters>& parameterTable()
{
    static const std::array<IGenerator::ParameterInfo, numParameters> table { {
        { worldTypeId,          "aion.worldType",          "AION World",          0.0f, 8.0f, 3.0f },
        { latentComplexityId,   "aion.latentComplexity",   "Latent Complexity",   0.0f, 1.0f, 0.62f },
        { morphogenesisId,      "aion.morphogenesis",      "Morphogenesis",       0.0f, 1.0f, 0.55f },
        { harmonicGravityId,    "aion.harmonicGravity",    "Harmonic Gravity",    0.0f, 1.0f, 0.58f },
        { inharmonicPressureId, "aion.inharmonicPressure", "Inharmonic Pressure", 0.0f, 1.0f, 0.36f },
        { spectralFertilityId,  "aion.spectralFertility",  "Spectral Fertility",  0.0f, 1.0f, 0.52f },
        { transportTensionId,   "aion.transportTension",   "Transport Tension",   0.0f, 1.0f, 0.7f },
        { phaseLawId,           "aion.phaseLaw",           "Phase Law",           0.0f, 5.0f, 3.0f },
        { phaseTopologyId,      "aion.phaseTopology",      "Phase Topology",      0.0f, 1.0f, 0.45f },
        { bodyResonanceId,      "aion.bodyResonance",      "Body Resonance",      0.0f, 1.0f, 0.48f },
        { stochasticMatterId,   "aion.stochasticMatter",   "Stochastic Matter",   0.0f, 1.0f, 0.2f },
        { chaosTemperatureId,   "aion.chaosTemperature",   "Chaos Temperature",   0.0f, 1.0f, 0.28f },
        { perceptualFocusId,    "aion.perceptualFocus",    "Perceptual Focus",    0.0f, 1.0f, 0.66f },
        { brightnessId,         "aion.brightness",         "Brightness",          0.0f, 1.0f, 0.56f },
        { zCoherenceId,         "aion.zCoherence",         "Z Coherence",         0.0f, 1.0f, 0.8f },
        { edgeSurgeryId,        "aion.edgeSurgery",        "Edge Intensity",      0.0f, 1.0f, 0.7f },
        { normModeId,           "aion.normMode",           "Norm Mode",           0.0f, 1.0f, 0.35f },
        { genomeVariantId,      "aion.genomeVariant",      "Genome Variant",      0.0f, 1.0f, 0.314159f },
        { spectralCeilingId,    "aion.spectralCeiling",    "Spectral Ceiling",    0.0f, 1.0f, 0.62f },
        { lowBandAnchorId,      "aion.lowBandAnchor",      "Low-Band Anchor",     0.0f, 1.0f, 0.72f },
        { transportModeId,      "aion.transportMode",      "Transport Mode",      0.0f, 3.0f, 1.0f },
        { projectionSafetyId,   "aion.projectionSafety",   "Projection Safety",   0.0f, 1.0f, 0.9f },
    } };

    return table;
}

int parameterIdForKey (const juce::String& key)
{
    // Keys are compared in full, and the -1 for an unknown key must be checked before it is used
    // as an index.
    for (const auto& row : parameterTable())
        if (row.key == key)
            return row.id;

    return -1;
}

Parameters::Parameters()
{
    for (const auto& row : parameterTable())
        values[(size_t) row.id] = row.defaultValue;
}

bool Parameters::set (int id, float value) noexcept
{
    // Non-finite values are refused here because NaN would slip through the comparisons below and
    // be stored.
    if ((unsigned int) id >= (unsigned int) numParameters || ! std::isfinite (value))
        return false;

    const auto& row = parameterTable()[(size_t) id];
    auto limited = value < row.minValue ? row.minValue : std::min (value, row.maxValue);

    // Rounding follows limiting and stays in range because these three have whole-number limits: a
    // world of 7.6 becomes 8.
    if (id == worldTypeId || id == phaseLawId || id == transportModeId)
        limited = std::round (limited);

    auto& stored = values[(size_t) id];

    // Compared after limiting and rounding, so setting world 3 to 3.2 counts as no change.
    if (limited == stored)
        return false;

    stored = limited;
    return true;
}

} // namespace ORVANE::Generators::aion
