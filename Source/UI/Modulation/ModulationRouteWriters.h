#pragma once

#include "ModulationDestinationNames.h"

class CopperWrenAudioProcessor;

/*  The route writers of the modulation UI for the two destination kinds the processor's own
    writer does not handle: a grain sub-target of an oscillator's grain engine (MODn_GRAIN_DST
    1..18) and one band parameter of an ORVANE EQ module (MODn_OEQ_DST 1..30 bound to the
    module's instance id), with the helpers that re-target a slot to an EQ band and take EQ-band
    and grain destinations away again.

    Every writer follows the processor's slot conventions (ModulationRouteEditor): the first
    free slot by the free-slot rule, a new route at depth 0, an emptied slot at depth -1,
    selectors written through the host-notifying setter, texts set or removed, no undo
    transaction, and the processor's change message after a write. The processor rebinds a slot
    in its EQ route table whenever one of the slot's root properties changes.

    Message thread only.
*/

/** Writes a route from source 1..25 to grain target 1..18 into the first free slot; returns
    the slot 0..31, or -1 with nothing written when no slot is free or an id is out of range.
*/
int writeGrainModulationRoute (CopperWrenAudioProcessor& processor, int source, int grainTarget,
                               const juce::String& parameterId, const juce::String& displayName);

/** Writes a route from source 1..25 to band code 1..30 of the EQ instance into the first free
    slot and reads it back; returns the slot, or -1 on any failure, which leaves the slot empty.
    Texts left empty are taken from the resolved destination.
*/
int writeOeqBandModulationRoute (CopperWrenAudioProcessor& processor, int source, int oeqBand, const juce::String& oeqInstanceId,
                                 const juce::String& parameterId, const juce::String& displayName);

/** Re-targets slot 0..31 to band code 1..30 of the EQ instance, keeping its source. A failure
    after the slot was touched restores the slot as it was.
*/
bool bindModulationSlotToOeqBand (CopperWrenAudioProcessor& processor, int slot, int oeqBand, const juce::String& oeqInstanceId,
                                  const juce::String& parameterId, const juce::String& displayName);

/** Writes the four slot properties of an EQ-band route (instance, lane, parameter id, display;
    empty texts are taken from the resolved destination) and copies the resolved destination
    into resolved when it is not null. False, with nothing written, for an invalid tree, a slot
    outside 0..31 or a destination that does not resolve.
*/
bool writeOeqBandSlotProperties (juce::ValueTree state, int slot, const juce::String& oeqInstanceId, int oeqBand,
                                 const juce::String& parameterId, const juce::String& displayName, OeqBandDestination* resolved);

/** Removes slot 0..31's FX-chain binding: its lane, parameter id and display properties. */
void removeModulationSlotFxBinding (juce::ValueTree state, int slot);

/** Removes slot 0..31's EQ band destination and instance binding. */
void clearModulationSlotOeqDestination (CopperWrenAudioProcessor& processor, int slot);

/** Removes slot 0..31's EQ band destination, instance binding, lane, parameter id and display. */
void clearModulationSlotOeqRoute (CopperWrenAudioProcessor& processor, int slot);

/** Takes the EQ band away from slot 0..31: a slot with another destination keeps its route and
    loses only the EQ texts; a slot with none is emptied.
*/
void removeOeqBandRoute (CopperWrenAudioProcessor& processor, int slot);

/** Sets slot 0..31's grain destination to Off. */
void clearModulationSlotGrainDestination (CopperWrenAudioProcessor& processor, int slot);
