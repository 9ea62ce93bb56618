#pragma once

#include "Parameters/ParameterValueText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/*  The short value texts of the parameter readouts ("+1.5 kHz", "O1 70% / O2 30%", "C4",
    "Center"). The unit formatters it shares with the parameters' own texts are those of
    ParameterValueText.h. formatParameterValue knows a fixed list of parameter ids and id endings; any other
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

/** The key (the trimmed, lower-case id) equals the name trimmed and lower-cased. */
bool parameterIdEquals (const juce::String& key, const char* name);

/** The key ends with the lower-cased name (equality included). */
bool parameterIdMatches (const juce::String& key, const char* name);
