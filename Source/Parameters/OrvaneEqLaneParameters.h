#pragma once

#include "OrvaneEqLaneTable.h"
#include "ParameterFactories.h"

/*  The ORVANE EQ lane parameters in the layout: ids, display names and choice lists. */

//==============================================================================
/** "rorizoroz_" + lane + "_oeq_" + suffix; empty for a lane above 7 or an empty suffix. */
juce::String makeOeqLaneParamId (uint32_t lane, const juce::String& suffix);

/** The display name of a lane parameter; it carries no lane number. */
juce::String makeOeqLaneParamDisplayName (const OeqLaneParameterSpec& spec);

/** "MOD" + slot + "_OEQ_DST" for slot 1..32, otherwise empty. */
juce::String makeModOeqDestinationParamId (uint32_t slot);

/** "LowPass", "HighPass", "LowShelf", "HighShelf", "Peak", "Notch", "BandPass". */
juce::StringArray makeOeqBandTypeChoiceNames();

/** "12", "24", "36", "48" (dB per octave of the low-pass and high-pass types). */
juce::StringArray makeOeqSlopeChoiceNames();

/** "Stereo", "MidOnly", "SideOnly". */
juce::StringArray makeOeqModeChoiceNames();

/** "Off", then "Band " + b + " Freq", " Q", " Gain", " Dyn Threshold", " Dyn Amount" for bands 1..6.
    Value v = 1..30 names band (v - 1) / 5 + 1 and parameter (v - 1) % 5.
*/
juce::StringArray makeOeqModDestinationChoiceNames();

//==============================================================================
/** Appends the 448 lane parameters (lane-major, table order) and then MOD1_OEQ_DST to
    MOD32_OEQ_DST. Called once by the layout, after every other family; message thread
    or any thread building a layout.
*/
void addOrvaneEqLaneParameters (orvane::params::ParameterList& list);
