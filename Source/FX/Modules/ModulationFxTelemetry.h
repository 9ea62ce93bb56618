#pragma once

#include "Core/SlotRing.h"
#include "FX/FxParameterTable.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** 512 samples of a module's output for a panel's scope. */
struct FxScopeFrame
{
    static constexpr int length = 512;
    static constexpr int maxChannels = 2;

    int numChannels = 0;
    std::array<std::array<float, length>, maxChannels> samples {};
};

/** The working values of a modulation effect (chorus, phaser) while a scope frame was taken. */
struct ModulationFxState
{
    float rate = 0.0f;          // Hz
    float depth = 0.0f;
    float feedback = 0.0f;
    float mix = 0.0f;
};

/** The working values of a chorus or phaser: the first four rows of its table (rate 0.01..20 Hz,
    depth 0..1, feedback 0..0.95, mix 0..1), each moved by its modulation offset within its range.
*/
template <std::size_t N>
ModulationFxState workingModulationFxState (const FxParameterReading<N>& parameters) noexcept
{
    static_assert (N >= 4);
    return { parameters.modulated (0), parameters.modulated (1), parameters.modulated (2), parameters.modulated (3) };
}

/*  What the chorus and phaser panels show of their module: 512-sample frames of the output
    (first two channels) and the working values of the block that ended each frame, through
    two four-slot rings.

    A frame is taken only when its slot is free at the frame's first sample: a panel that stops
    reading leaves three frames waiting and nothing more is captured until it reads again. A
    frame may span several blocks; its values are those of the last. The slots are fixed at
    construction, so a panel may read while the module is being prepared.
*/
class ModulationFxTelemetry
{
public:
    /** Restarts the frame being captured (the rings keep their unread frames); channels beyond
        the second are not captured. Message thread before the module is shared, or the
        preparing thread.
    */
    void prepare (int numChannels) noexcept;

    /** Captures a processed block. Audio thread. */
    void capture (const juce::dsp::AudioBlock<float>& output, const ModulationFxState& state) noexcept;

    /** The oldest unread scope frame or state; false when none is waiting. The panel's timer. */
    bool readScope (FxScopeFrame& destination) noexcept { return scopeRing.pop (destination); }
    bool readState (ModulationFxState& destination) noexcept { return stateRing.pop (destination); }

private:
    SlotRing<FxScopeFrame> scopeRing;
    SlotRing<ModulationFxState> stateRing;
    int channels = 0;
    int capturePosition = 0;
    int currentScopeSlot = -1;
    int currentStateSlot = -1;
};
