#pragma once

#include "ModulatedFxBlock.h"
#include "Parameters/ModulationDepth.h"
#include "Parameters/ParameterSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <span>
#include <variant>

/*  The FX modules' parameters as tables: one row per parameter of a module's lane.

    A row names the parameter's id suffix (the part after "fxN_", as the rack's slot
    parameters spell it), where the snapshot keeps its eight lanes, and, for a parameter the
    modulation moves, its modulation target, the range a depth moves it in and the ramp the
    module smooths its working value with (0: it follows at once). The parameter snapshot
    binds every FX slot field from these tables (fxSlotParameterTables), and every module reads
    its float rows through FxParameterReading, so a parameter is described once.

    Plain data, read on the audio thread; the tables are built once at start-up.
*/
struct FxParameterRow
{
    using FloatLanes = FxSlotsSnapshot::PerSlot<float> FxSlotsSnapshot::*;
    using IntLanes = FxSlotsSnapshot::PerSlot<int> FxSlotsSnapshot::*;
    using BoolLanes = FxSlotsSnapshot::PerSlot<bool> FxSlotsSnapshot::*;

    const char* suffix;
    std::variant<FloatLanes, IntLanes, BoolLanes> lanes;
    FxModTarget target = FxModTarget::count;        // FxModTarget::count: the modulation never moves it
    juce::NormalisableRange<float> range {};        // where a depth moves the value (modulated rows)
    double rampSeconds = 0.0;                       // the module's smoothing of the working value
};

using FxParameterTable = std::span<const FxParameterRow>;

/** The rows of each module type, float rows first in the order the module reads them. */
namespace fxtables
{
extern const std::array<FxParameterRow, 7> distortion;
extern const std::array<FxParameterRow, 5> eq;
extern const std::array<FxParameterRow, 12> delay;       // the taps' four rows per tap are delayTaps
extern const std::array<FxParameterRow, 11> reverb;
extern const std::array<FxParameterRow, 5> chorus;
extern const std::array<FxParameterRow, 5> phaser;
extern const std::array<FxParameterRow, 9> parallax;
extern const std::array<FxParameterRow, 11> fracture;
extern const std::array<FxParameterRow, 8> prism;
extern const std::array<FxParameterRow, 24> dynamics;

/** Every table above, for the parameter snapshot's binding. */
extern const std::array<FxParameterTable, 10> all;

/** One delay tap's parameters: the id stem the tap number 1..8 follows, and the snapshot field. */
struct DelayTapRow
{
    const char* stem;
    FxSlotsSnapshot::PerTap FxSlotsSnapshot::* taps;
};

extern const std::array<DelayTapRow, 4> delayTaps;
} // namespace fxtables

/** A module's reading of its first N rows (its float rows): the lane's values from the snapshot
    and their modulation offsets, both in row order. Audio thread; never allocates.
*/
template <std::size_t N>
class FxParameterReading
{
public:
    /** rows must outlive the reading (the tables above do); initial are the values before the
        first read.
    */
    template <std::size_t R>
    explicit FxParameterReading (const std::array<FxParameterRow, R>& rows, const std::array<float, N>& initial = {}) noexcept
        : table (rows.data()), values (initial)
    {
        static_assert (N <= R);

        for (std::size_t i = 0; i < N; ++i)
        {
            jassert (std::holds_alternative<FxParameterRow::FloatLanes> (rows[i].lanes));
            lanes[i] = std::get<FxParameterRow::FloatLanes> (rows[i].lanes);
            targets[i] = rows[i].target;
        }
    }

    /** Reads every row's value at the lane (0..7). */
    void readValues (const FxSlotsSnapshot& slots, int lane) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            values[i] = (slots.*lanes[i])[(std::size_t) lane];
    }

    /** Reads every modulated row's offset at the lane; rows without a target keep 0. */
    void readOffsets (const ModulatedFxBlock& block, int lane) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            if (targets[i] != FxModTarget::count)
                offsets[i] = block.get (targets[i], lane);
    }

    void clearOffsets() noexcept { offsets.fill (0.0f); }

    float value (std::size_t row) const noexcept { return values[row]; }
    float offset (std::size_t row) const noexcept { return offsets[row]; }
    const std::array<float, N>& getValues() const noexcept { return values; }

    /** The row's value moved by its offset within its range (applyModulationDepth). */
    float modulated (std::size_t row) const noexcept { return applyModulationDepth (values[row], offsets[row], table[row].range); }

    /** The same for a value the module has worked on first (clamped or glided). */
    float modulated (std::size_t row, float value) const noexcept { return applyModulationDepth (value, offsets[row], table[row].range); }

    const FxParameterRow& row (std::size_t index) const noexcept { return table[index]; }

private:
    const FxParameterRow* table;
    std::array<FxParameterRow::FloatLanes, N> lanes {};
    std::array<FxModTarget, N> targets {};
    std::array<float, N> values;
    std::array<float, N> offsets {};
};
