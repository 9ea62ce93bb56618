#pragma once

#include <juce_core/juce_core.h>

/*  The value texts of the automatable parameters: what a host shows for a value (getText), what
    it reads back from a typed text (getValueForText) and the unit texts the editor's readouts
    share. Every text carries its unit or its choice name ("20 kHz", "250 ms", "5 ms",
    "Classic"); a value that rounds to zero never reads "-0". Pure functions, any thread.

    Numbers of the unit formatters below are written with d decimals; with d = 0 in the stream's
    default form (up to six significant digits, no trailing zeros: 12.5 gives "12.5", 50 gives "50").
*/

/** x with d decimals; with d = 0 in the stream's default form (12.5 gives "12.5", 50 gives "50"). */
juce::String formatNumberText (double x, int decimals);

/** The value lies within 0.005 of a whole number. */
bool isNearWholeNumber (float x) noexcept;

/** "+0.5", "-2", "0": a magnitude below 0.0005 counts as 0. */
juce::String formatSignedValue (float value, int decimals);

/** 0..1 as "12.3%" (clamped; below 0.0005 counts as 0). */
juce::String formatNormalisedPercent (float value);

/** A fraction as a signed percentage: "+25%", "-40%", "0%". */
juce::String formatPercentValue (float value, int decimals);

/** "+12 dB", "-3.5 dB", "0 dB". */
juce::String formatDecibels (float decibels);

/** "440 Hz", "2 kHz", "1.5 kHz"; the signed form puts "+" or "-" in front ("0 Hz" at zero). */
juce::String formatFrequencyValue (float hertz, bool isSigned);

/** "Q 0.71", "Q 8". */
juce::String formatQValue (float q);

/** "12.5 ms", "0 ms". */
juce::String formatMilliseconds (float milliseconds);

/** The note's name and octave, clamped to 0..127: 60 gives "C4", 0 gives "C-1". */
juce::String formatMidiNoteName (int noteNumber);

/** The filter balance 0..1: "F1 40%", "Center", "F2 40%". */
juce::String formatFilterBalance (float value);

/** The oscillator mix 0..1: "OSC1 100%", "O1 70% / O2 30%", "50/50", "OSC2 100%". */
juce::String formatOscillatorMix (float value);

namespace orvane::params
{

/** How a parameter's plain value is written and read. */
enum class ValueUnit
{
    number,        // a bare amount: "1.25"
    index,         // a table slot: "Table 5"
    percent,       // 0..1 as "45%"
    signedPercent, // -1..1 as "+45%"
    percentPoints, // a value already in per cent: "56%"
    pan,           // -1..1 as "L 35%", "Center", "R 35%"
    hertz,         // "440 Hz", "2 kHz"
    signedHertz,   // "+1.5 kHz", "0 Hz"
    bandHertz,     // the fixed EQ's 0..1 band frequency, 200 Hz to 5 kHz
    milliseconds,  // "250 ms"
    seconds,       // "5 ms" below a second, "1.5 s" from there
    decibels,      // "-6 dB"
    bandDecibels,  // the fixed EQ's 0..1 band gain, -12 dB to +12 dB
    qFactor,       // "Q 0.71"
    semitones,     // "+12 st"
    cents,         // "+7 ct"
    multiplier,    // "1.5x"
    ratio,         // "4:1"
    perSecond,     // "12 /s"
    scanRate,      // "+0.5 x/s"
    octaves,       // "1 octave", "3 octaves"
    noteName,      // "C4"
    repeats,       // "3x"
    bits,          // "16 bits"
    voices,        // "1 voice", "8 voices"
    unisonMode     // "Classic" .. "Fifth"
};

/** The unit of a float or int parameter, from its id (any case) and its range. */
ValueUnit unitOfParameter (const juce::String& parameterId, float minimum, float maximum);

/** The text of a plain value in a unit. */
juce::String valueToText (ValueUnit unit, float value);

/** The plain value a text stands for: the unit's own text, or a bare number in the unit's
    host scale (seconds, hertz, per cent for the percentages). An unreadable text gives 0.
*/
float textToValue (ValueUnit unit, const juce::String& text);

/** The names of the seven unison modes, by mode. */
const juce::StringArray& unisonModeNames();

} // namespace orvane::params
