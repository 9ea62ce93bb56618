#pragma once

#include "ParameterFactories.h"

/*  The parameter model.

    createLayout builds the 2139 automatable parameters as one flat list in the order the
    host enumerates them. Hosts, saved projects and presets address parameters by id and
    by index, so the family order below and the order inside each family never change:

       1-68      oscillators (core, mutation shaping, DNA flux, sub, noise, mix)
       69-121    envelopes and MSEG time scaling
       122-185   filter slots and LFOs
       186-415   arpeggiator, arpeggiator steps, modulation slots
       416-520   fixed FX modules
       521-1552  FX rack slots 0 to 7
       1553-1599 globals, macros, Delta, FM routing, sync, sample playback
       1600-1627 grain groups of oscillators 1 and 2
       1628-1659 grain destinations of the modulation slots
       1660-2139 ORVANE EQ lanes and the slots' EQ destinations
*/
namespace orvane::params
{

/** Number of parameters in the layout. */
static constexpr int totalParameterCount = 2139;

/** Number of wavetable registry slots an oscillator's table parameter can address. */
static constexpr int maxWavetableSlots = 4096;

/** Builds the complete parameter layout. Needs no processor; may be called on any thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

/** Builds the flat list that createLayout moves into the layout (used by tests that
    inspect positions without a parameter state).
*/
ParameterList createParameterList();

//==============================================================================
// The families, each appending its parameters in host order.

/** Positions 1-68. */
void addOscillatorParameters (ParameterList&, const SharedChoiceLists&);

/** Positions 69-121. */
void addEnvelopeParameters (ParameterList&, const SharedChoiceLists&);

/** Positions 122-185. */
void addFilterAndLfoParameters (ParameterList&, const SharedChoiceLists&);

/** Positions 186-415: arpeggiator, its 16 steps, modulation slots 1 to 32. */
void addArpeggiatorAndModulationSlotParameters (ParameterList&, const SharedChoiceLists&);

/** Positions 416-520. */
void addFxModuleParameters (ParameterList&, const SharedChoiceLists&);

/** Positions 521-1552. */
void addFxRackSlotParameters (ParameterList&, const SharedChoiceLists&);

/** Positions 1553-1599: globals, macros, Delta oscillator, FM routing, sync, sample playback. */
void addGlobalParameters (ParameterList&, const SharedChoiceLists&);

/** The 14 grain parameters of one oscillator (1 or 2). */
void addOscillatorGrainParameters (ParameterList&, int oscillatorNumber);

/** Positions 1628-1659: MOD1_GRAIN_DST to MOD32_GRAIN_DST. */
void addGrainDestinationParameters (ParameterList&, const SharedChoiceLists&);

} // namespace orvane::params
