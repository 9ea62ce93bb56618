#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  The short value texts of the parameter readouts ("+1.5 kHz", "O1 70% / O2 30%", "C4",
    "Center"). formatParameterValue knows a fixed list of parameter ids and id endings; any other
    id falls back to a rule on the parameter's range and id ending, and when that fails too it
    reports no text, so that the caller shows the parameter's own text. Message thread.

    Numbers are written with d decimals; with d = 0 in the stream's default form (up to six
    significant digits, no trailing zeros: 12.5 gives "12.5", 50 gives "50").
*/

/** The result of formatParameterValue: formatted is false (and text empty) when no rule knows
    the parameter.
*/
struct FormattedParameterValue
{
    bool formatted = false;
    juce::String text;
};

/** The readout text of a parameter's plain value. The parameter (may be null) supplies its
    range and choices; the control (a knob or slider, may be null) its range and current value
    where no parameter is given.
*/
FormattedParameterValue formatParameterValue (const juce::String& parameterId, float value,
                                              const juce::RangedAudioParameter* parameter, const juce::Slider* control);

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

/** The note under an EQ Q readout whose value exceeds 8 ("Clamped from Q 12.00"), else "". */
juce::String describeClampedQ (const juce::String& parameterId, float value);

/** The key (the trimmed, lower-case id) equals the name trimmed and lower-cased. */
bool parameterIdEquals (const juce::String& key, const char* name);

/** The key ends with the lower-cased name (equality included). */
bool parameterIdMatches (const juce::String& key, const char* name);
