#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  The one reader through which the modulation UI asks what a modulation slot holds.

    A slot lives in five parameters (MODn_SRC, _DST, _GRAIN_DST, _OEQ_DST, _DEPTH) and in four
    properties of the parameter state's root (MODn_LANE, _PARAM_ID, _DISPLAY,
    _OEQ_INSTANCE_ID). The reader turns them into a ModSlotState: free, a complete route, or
    in use without routing anywhere, and whether an ORVANE EQ band binding still resolves in
    the FX chain. Pure functions of the parameter state; nothing is cached. Message thread.
*/

/** What a slot routes to. */
enum class ModSlotKind
{
    None = 0,
    Parameter = 1,
    EqBand = 2,
    Grain = 3,
    UnresolvedEqBinding = 4
};

/** One slot as the UI reads it. Exactly one of isFree, isActive and isIncomplete is true. */
struct ModSlotState
{
    int source = 0;      // MODn_SRC choice index, 0 = Off
    int destination = 0; // MODn_DST choice index, 0 = none
    int grainTarget = 0; // MODn_GRAIN_DST, 0 = none, 1..18
    int oeqBand = 0;     // MODn_OEQ_DST, 0 = none, 1..30
    int lane = -1;       // MODn_LANE, -1 when absent
    juce::String oeqInstanceId;
    ModSlotKind kind = ModSlotKind::None;
    bool eqBindingLive = false;
    bool hasEqBinding = false;
    bool isFree = true;
    bool isActive = false;
    bool isIncomplete = false;
};

/** Slot 0..31 of the parameter state; any other slot gives the free, empty state. A missing
    or non-choice selector reads as 0.
*/
ModSlotState readModSlotState (const juce::AudioProcessorValueTreeState& parameterState, int slot);

/** Classifies raw slot values; state is the parameter state's root, whose FX chain decides
    whether an EQ binding is live.
*/
ModSlotState classifyModSlot (int source, int destination, int grainTarget, int oeqBand, int lane,
                              const juce::String& oeqInstanceId, const juce::ValueTree& state);

/** True when the instance id names an ORVANE EQ module of the FX chain that sits on the lane
    (0..7).
*/
bool isEqBindingLive (const juce::ValueTree& state, const juce::String& oeqInstanceId, int lane);

/** Maps an FX-chain destination with a classic FX twin onto the twin (140 reverb size -> 65);
    every other id is returned unchanged.
*/
int foldFxChainDestination (int destination) noexcept;
