#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  What a route's depth does to its destination, in the destination's own terms.

    A depth is a bare number in -1..1. A cutoff moves along the cutoff law, a pitch in
    semitones, an envelope time in seconds, a mix through its normalised range: every
    destination id has a travel (a kind, a span and a unit key) that turns a depth into the
    value the control reaches, turns a value the user points at back into a depth, and writes
    the texts of route readouts.

    The depth is always shaped first (shapeModulationDepth: -1..1, ends snapped at 0.98,
    magnitudes below 0.0005 read as 0). Pure functions; message thread (they read sliders).
*/

/** How a travel moves its destination. */
enum class ModulationTravelKind
{
    none = 0,
    routeDepth = 1,    // the destination is another route's depth
    plain = 2,         // the destination's own units
    plainWithUnit = 3, // the same, with the unit key shown
    semitones = 4,
    semitoneTravel = 5, // semitones, moved in the control's normalised space
    cents = 6,
    cutoffTravel = 7,     // along the cutoff law
    normalisedTravel = 8, // in the control's normalised space
    milliseconds = 9,
    seconds = 10,
    lfoHertz = 11,
    sweepHertz = 12,
    decibels = 13,
    ratio = 14,
    ratioTravel = 15, // a ratio, moved in the control's normalised space
    fmDepth = 16
};

/** A destination's travel. lane and parameterId are only stored for the caller. */
struct ModulationTravel
{
    int destinationId = 0;
    int lane = -1;
    juce::String parameterId;
    int travelKind = 0;   // ModulationTravelKind
    float scale = 0.0f;   // the shaped depth is multiplied by it
    juce::String unitKey; // shown by the plain route texts when not empty
};

/** The travel of a destination id; ids without one (0, 54..56, negatives, above 246) get kind
    0, scale 0 and no unit key.
*/
ModulationTravel getModulationTravel (int destinationId, int lane, const juce::String& parameterId);

/** The value the control reaches from base under depth, inside the slider's range. */
float applyTravel (const ModulationTravel& travel, float base, float depth, juce::Slider& slider);

/** The shaped depth that takes base to target (the target clamped to the slider's range); 0 for
    a travel without span or where the base leaves no room towards the target.
*/
float depthForTarget (const ModulationTravel& travel, float base, float target, juce::Slider& slider);

/** The depth as a percentage followed by its effect: "+25% / cutoff travel +25%". "-" for a
    travel of kind 0.
*/
juce::String describeDepth (const ModulationTravel& travel, float depth);

/** The depth with where it takes the base inside the parameter's range: "+50% / 0.20->0.60". */
juce::String describeRoute (const ModulationTravel& travel, float depth, float base, const juce::NormalisableRange<float>& range);

//==============================================================================
/** The number with that many decimals ("+" in front of positive values); magnitudes below
    0.0005 are written as 0. Zero decimals round to a whole number.
*/
juce::String formatSignedNumber (float value, int decimals);

/** A fraction as a whole percentage: 0.25 -> "25%". */
juce::String formatPercent (float value);

/** The same with a sign: 0.25 -> "+25%". */
juce::String formatSignedPercent (float value);

/** A value of a destination of that travel kind, with its unit ("1.50 kHz", "250 ms", "4:1");
    normalised kinds are written as their percentage of the range.
*/
juce::String formatTravelValue (int kind, float value, const juce::NormalisableRange<float>& range, bool isSigned);

juce::String formatDecibelText (float value, bool isSigned);
juce::String formatCentsText (float value, bool isSigned);
juce::String formatSemitonesText (float value, bool isSigned);
juce::String formatMillisecondsText (float value);
