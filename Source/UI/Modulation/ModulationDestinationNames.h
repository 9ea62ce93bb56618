#pragma once

#include "Parameters/OrvaneEqLaneTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/*  Naming the destinations of modulation routes, and resolving the destinations that live on
    the ORVANE EQ modules of the FX chain.

    An ORVANE EQ can sit in the chain more than once; each copy has an instance id and one of
    the eight namespace lanes. A route to one of its band parameters is the instance id plus a
    band destination code 1..30 (the value of MODn_OEQ_DST): code = band * 5 + kind + 1 with
    band 0..5 and kind 0..4 (frequency, Q, gain, dynamics threshold, dynamics amount).

    Pure functions of their arguments and of the parameter state's root tree; message thread.
*/

/** One ORVANE EQ module of the chain. */
struct OeqInstanceEntry
{
    juce::String oeqInstanceId;
    int lane = -1;          // namespace lane 0..7
    int chainPosition = -1; // index of the module's Slot among the chain tree's children
    juce::String label;     // "Orvane EQ 2 / L6"
};

/** A resolved band destination of one ORVANE EQ module. */
struct OeqBandDestination
{
    juce::String oeqInstanceId;
    int lane = -1;
    int chainPosition = -1;
    juce::String instanceLabel;
    int bandCode = 0;           // 1..30
    int band = -1;              // 0..5, shown as B1..B6
    int parameterKind = -1;     // 0..4
    juce::String parameterName; // "Gain"
    juce::String parameterId;   // "rorizoroz_2_oeq_b2_gain"
    juce::String displayText;   // "Orvane EQ 1 / L3 / B2 Gain"
};

/** A readable name of a parameter id ("OSC1_SEMITONE" -> "Osc1 Semi"), or empty. */
juce::String makeParameterDisplayName (const juce::String& parameterId);

/** True when a label carries no information: empty, "parameter" or "target" in any case,
    blanks around it ignored.
*/
bool isGenericTargetLabel (const juce::String& label);

/** The ORVANE EQ modules of the FX chain whose binding resolves, in chain order. */
std::vector<OeqInstanceEntry> listOeqInstances (const juce::ValueTree& state);

/** Resolves a band code 1..30 on the instance. False, with out untouched, for another code or
    an instance that is not listed; false with out filled when the lane makes no parameter id.
*/
bool resolveOeqBandDestination (const juce::ValueTree& state, const juce::String& oeqInstanceId, int bandCode,
                                OeqBandDestination& out);

/** Each of an ORVANE EQ module's bands B1..B6 (numOeqBands) offers five parameters; band code
    5 x band + kind + 1 (band 0..5, kind 0..4) names one of them.
*/
constexpr int numOeqBandParameterKinds = 5;

/** "Frequency", "Q", "Gain", "Dyn Threshold" or "Dyn Amount" for kind 0..4; empty otherwise. */
juce::String getOeqBandParameterName (int kind);

/** "b" + (band + 1) + "_" + the kind's suffix ("b2_gain") for a code 1..30; empty otherwise. */
juce::String makeOeqBandParamSuffix (int bandCode);
