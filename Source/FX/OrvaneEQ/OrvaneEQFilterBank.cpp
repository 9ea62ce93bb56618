/*
 * Runs samples through six bands in series and keeps the structure, coefficients and filter memory
 * they need. configure() sets how many stages a band runs, setBandCoefficients() then fills those
 * stages, and processSample() picks the signals to filter and sends each through run().
 * Coefficients are shared by all signals of a stage, while each signal has its own states.
 */
#include "OrvaneEQFilterBank.h"

#include <algorithm>

namespace ORVANE::DSP
{

void OrvaneEQFilterBank::Section::clearStates() noexcept
{
    for (auto& stage : stages)
        for (auto& state : stage.states)
            state.reset();
}

void OrvaneEQFilterBank::reset() noexcept
{
    for (auto& section : sections)
        section = Section {};

    key = OrvaneEQStructureKey {};
}

int OrvaneEQFilterBank::stageCountFor (int type, int slope, bool enabled) noexcept
{
    if (! enabled)
        return 0;

    // Slope 0 gives one stage and slope 3 gives four; values outside that range are clamped, so 9
    // also gives four.
    if (type == (int) OrvaneEQBandType::lowPass || type == (int) OrvaneEQBandType::highPass)
        return std::max (1, std::min (slope + 1, maxStages));

    return 1;
}

void OrvaneEQFilterBank::configure (const OrvaneEQStructureKey& newKey) noexcept
{
    // Read before the key is overwritten at the end, otherwise a mode change would go unnoticed.
    const bool modeChanged = newKey.mode != key.mode;

    for (int b = 0; b < numBands; ++b)
    {
        auto& section = sections[(size_t) b];
        const auto type = newKey.types[(size_t) b];
        const auto slope = newKey.slopes[(size_t) b];
        const auto enabled = newKey.enabled[(size_t) b];
        // Compared with the section and not with the old key, because after reset() the two
        // differ: the key holds type 0 and slope 0, the sections Peak and slope 1.
        const bool changed = type != section.type || slope != section.slope || enabled != section.enabled;

        section.type = type;
        section.slope = slope;
        section.enabled = enabled;
        section.stageCount = stageCountFor (type, slope, enabled);

        if (changed || modeChanged)
            section.clearStates();

        // The old coefficients stay in the stages until the next setBandCoefficients(); dropping
        // the design point is what asks for that call.
        if (changed)
            section.designPoint = DesignPoint {};
    }

    key = newKey;
}

float OrvaneEQFilterBank::run (float x, Signal signal) noexcept
{
    for (auto& section : sections)
        for (int s = 0; s < section.stageCount; ++s)
        {
            auto& stage = section.stages[(size_t) s];
            x = stage.states[(size_t) signal].processSample (x, stage.coefficients);
        }

    return x;
}

void OrvaneEQFilterBank::processSample (float leftIn, float rightIn, bool stereo, float& leftOut, float& rightOut) noexcept
{
    if (! stereo)
    {
        leftOut = rightOut = run (leftIn, mono);
        return;
    }

    switch ((OrvaneEQMode) key.mode)
    {
        case OrvaneEQMode::midOnly:
        case OrvaneEQMode::sideOnly:
        {
            // With L = 1 and R = 0 both values are 0.5. If the mid filter doubles its part, the
            // outputs become 1.5 and 0.5; the part that is not filtered passes unchanged.
            auto midValue = (leftIn + rightIn) * 0.5f;
            auto sideValue = (leftIn - rightIn) * 0.5f;

            if (key.mode == (int) OrvaneEQMode::midOnly)
                midValue = run (midValue, mid);
            else
                sideValue = run (sideValue, side);

            leftOut = midValue + sideValue;
            rightOut = midValue - sideValue;
            return;
        }

        case OrvaneEQMode::stereo:
        // A mode outside the enum is handled as plain stereo.
        default:
            leftOut = run (leftIn, left);
            rightOut = run (rightIn, right);
            return;
    }
}

bool OrvaneEQFilterBank::setBandCoefficients (int band, const BiquadCoefficients& coefficients, DesignPoint madeFor) noexcept
{
    if (band < 0 || band >= numBands || ! coefficients.isFinite())
        return false;

    auto& section = sections[(size_t) band];

    // Only active stages are written, so configure() has to set the stage count first. States are
    // left alone, which lets a running band change without a restart. A disabled band stores
    // nothing but the design point and still returns true.
    for (int s = 0; s < section.stageCount; ++s)
        section.stages[(size_t) s].coefficients = coefficients;

    section.designPoint = madeFor;
    return true;
}

OrvaneEQBandExport OrvaneEQFilterBank::exportBand (int band) const noexcept
{
    OrvaneEQBandExport result;

    if (band < 0 || band >= numBands)
        return result;

    const auto& section = sections[(size_t) band];
    result.enabled = section.enabled;
    result.type = section.type;
    result.slope = section.slope;
    result.stageCount = std::clamp (section.stageCount, 0, maxStages);

    // Copies all four stages, including inactive ones that may hold earlier coefficients;
    // stageCount tells the reader how many count.
    for (int s = 0; s < maxStages; ++s)
    {
        const auto& coefficients = section.stages[(size_t) s].coefficients;
        result.stages[(size_t) s] = coefficients.isFinite() ? coefficients : BiquadCoefficients {};
    }

    return result;
}

} // namespace ORVANE::DSP
