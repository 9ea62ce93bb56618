#pragma once

#include "FXModule.h"
#include "FxParameterTable.h"

/*  An FX module whose float parameters are the first N rows of its type's table
    (FxParameterTable.h). It remembers its lane, reads the rows' values there from the snapshot
    (readParameterRows, from the module's updateParameters) and their offsets from the block's
    modulation; the module works from `parameters`.
*/
template <std::size_t N>
class TableFxModule : public FXModule
{
public:
    /** Reads the rows' offsets at the lane of the last updateParameters. Audio thread. */
    void updateModulatedParameters (const ModulatedFxBlock& block) noexcept override
    {
        parameters.readOffsets (block, chainPosition);
    }

protected:
    template <std::size_t R>
    explicit TableFxModule (const std::array<FxParameterRow, R>& rows, const std::array<float, N>& initial = {}) noexcept
        : parameters (rows, initial)
    {
    }

    /** Remembers the snapshot's lane and reads the rows' values there. Audio thread. */
    void readParameterRows (const ParameterSnapshot& snapshot) noexcept
    {
        chainPosition = readChainPosition (snapshot);
        parameters.readValues (snapshot.fxSlots, chainPosition);
    }

    int chainPosition = 0;
    FxParameterReading<N> parameters;
};

/** Resets each row's smoother to the row's ramp at the sample rate, standing at values. */
template <std::size_t N>
void resetRowSmoothers (std::array<juce::SmoothedValue<float>, N>& smoothers, const FxParameterReading<N>& parameters,
                        double sampleRate, const std::array<float, N>& values) noexcept
{
    for (std::size_t i = 0; i < N; ++i)
    {
        smoothers[i].reset (sampleRate, parameters.row (i).rampSeconds);
        smoothers[i].setCurrentAndTargetValue (values[i]);
    }
}

/** Points each row's smoother at the row's modulated value. */
template <std::size_t N>
void setRowSmootherTargets (std::array<juce::SmoothedValue<float>, N>& smoothers, const FxParameterReading<N>& parameters) noexcept
{
    for (std::size_t i = 0; i < N; ++i)
        smoothers[i].setTargetValue (parameters.modulated (i));
}
