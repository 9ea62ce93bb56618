#pragma once

#include "ModulatedFxBlock.h"
#include "Parameters/ParameterSnapshot.h"

#include <juce_dsp/juce_dsp.h>

/*  The contract between the FX chain engine, the processor and every FX module.

    A module is made by RorizorozEngine::createModule on the message thread and prepared there
    when the engine already knows the sample rate, block size and channels; only then does it
    reach the audio thread, through the engine's command ring. Every block the processor has
    the engine call, on every module of the chain in processing order:
        updateModulatedParameters   (bypassed modules too) with the block's offsets,
        updateParameters            (bypassed modules too) with the snapshot's
                                    currentFxChainPosition set to the module's lane,
        process                     (modules that are not bypassed), with flush-to-zero on.
    Offsets are therefore looked up at the lane stored by the previous block's
    updateParameters (lane 0 for a module created in this block).

    A module keeps its own sample rate (44100 until its first prepare), the static values it
    read, its offsets and its lane. It sizes everything in prepare; process,
    updateParameters and updateModulatedParameters never allocate, lock or wait. A removed
    module is deleted later on the message thread, so its destructor must not touch
    audio-thread state.

    A module type drops in as its own file pair plus one line in the factory table
    (Modules/FxModuleFactory.cpp).
*/
class FXModule
{
public:
    virtual ~FXModule() = default;

    /** Stores the sample rate, sizes buffers for spec.maximumBlockSize and spec.numChannels and
        resets what the module's processing says. Message thread before the module is shared,
        or the thread that prepares the processor while no block runs.
    */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    /** Processes the block in place. Channel 0 is left, 1 right. A block of zero samples, or
        more samples than prepared, changes nothing. Audio thread.
    */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept = 0;

    /** Reads the module's values in snapshot.fxSlots (and, for tempo-aware modules,
        snapshot.transport) at readChainPosition (snapshot), and remembers that lane.
        Audio thread.
    */
    virtual void updateParameters (const ParameterSnapshot& snapshot) noexcept = 0;

    /** Reads the module's offsets at the lane remembered by the last updateParameters.
        Audio thread.
    */
    virtual void updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept = 0;

protected:
    FXModule() = default;

    /** The snapshot's current chain position, with anything outside 0..7 read as lane 0. */
    static int readChainPosition (const ParameterSnapshot& snapshot) noexcept
    {
        const auto lane = snapshot.currentFxChainPosition;
        return lane >= 0 && lane < FxSlotsSnapshot::numSlots ? lane : 0;
    }

private:
    JUCE_DECLARE_NON_COPYABLE (FXModule)
};
