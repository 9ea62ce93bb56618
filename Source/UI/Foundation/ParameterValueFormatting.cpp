/*
 * Turns a parameter's id and plain value into a short readout text. formatParameterValue
 * normalises the id to a key, bundles it with the value and its optional sources in a Context, and
 * lets the first matching row of a table choose the formatter. Keys outside the table go to
 * rangeRule, which needs both a known range and a known id ending. An unformatted result leaves
 * the text to the caller.
 */
#include "UI/Foundation/ParameterValueFormatting.h"

#include <cmath>
#include <vector>

namespace
{
// Absorbs float error when range ends are compared with 0, 1, -1 or 100.
constexpr float rangeTolerance = 0.0005f;

float clamp01 (float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, x);
}

bool isNear (float x, float target) noexcept
{
    return std::abs (x - target) <= rangeTolerance;
}

//==============================================================================
struct Context
{
    // A reference, so the key must outlive the context; formatParameterValue keeps both as locals.
    const juce::String& key;
    float value;
    const juce::RangedAudioParameter* parameter;
    const juce::Slider* control;
};

juce::String panText (const Context& c)
{
    const auto v = juce::jlimit (-1.0f, 1.0f, c.value);

    // Less than half a percent would round to zero, so it reads "Center" rather than "R 0%".
    // Further out, -0.3 gives "L 30%".
    if (std::abs (v) < 0.005f)
        return "Center";

    return juce::String (v < 0.0f ? "L " : "R ") + juce::String (juce::roundToInt (std::abs (v) * 100.0f)) + "%";
}

// Shows a curve as a signed percentage around its midpoint. A 0..1 range maps 0.75 to 0.5, and a
// 0..100 range maps 25 to -0.5; with other ranges the value is taken as already signed and is only
// clamped to -1..1.
juce::String curveText (const Context& c)
{
    auto v = c.value;

    if (c.parameter != nullptr)
    {
        const auto& range = c.parameter->getNormalisableRange();

        if (isNear (range.start, 0.0f))
        {
            if (isNear (range.end, 1.0f))
                v = (c.value - 0.5f) * 2.0f;
            else if (isNear (range.end, 100.0f))
                v = (c.value - 50.0f) / 50.0f;
        }
    }
    else if (c.control != nullptr)
    {
        const auto lo = (float) c.control->getMinimum();
        const auto hi = juce::jmax ((float) c.control->getMaximum(), lo);
        // Without a parameter, the rescaling reads the control's current value instead of the
        // value passed in.
        const auto current = (float) c.control->getValue();

        if (isNear (lo, 0.0f))
        {
            if (isNear (hi, 1.0f))
                v = (current - 0.5f) * 2.0f;
            else if (isNear (hi, 100.0f))
                v = (current - 50.0f) / 50.0f;
        }
    }

    return formatPercentValue (juce::jlimit (-1.0f, 1.0f, v), 0);
}

juce::String choiceText (const Context& c)
{
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (c.parameter))
    {
        const auto n = choice->choices.size();

        if (n > 0)
        {
            // The plain value of a choice parameter is its index. Clamping keeps the lookup inside
            // the list: with four choices, 7 selects index 3.
            const auto i = juce::jlimit (0, n - 1, juce::roundToInt (c.value));

            if (choice->choices[i].isNotEmpty())
                return choice->choices[i];
        }
    }

    // Reached when the parameter isn't a choice, its list is empty or the chosen text is empty.
    // Numbering starts at 1, so value 2 gives "Mode 3".
    return "Mode " + juce::String (juce::roundToInt (c.value) + 1);
}

juce::String smfPercent (const Context& c)
{
    // Caps the text at 400%; one decimal appears only where the percentage isn't near a whole
    // number, as with 0.125, which is 12.5.
    const auto x = juce::jlimit (0.0f, 4.0f, c.value) * 100.0f;
    return formatNumberText (x, isNearWholeNumber (x) ? 0 : 1) + "%";
}

juce::String octavesText (const Context& c)
{
    const auto n = juce::roundToInt (c.value);
    return juce::String (n) + (n == 1 ? " octave" : " octaves");
}

juce::String plainPercent (const Context& c)
{
    // Not clamped, so values beyond 0..1 keep their size and sign: 1.5 gives "150%".
    return juce::String (juce::roundToInt (c.value * 100.0f)) + "%";
}

juce::String normalisedPercent (const Context& c) { return formatNormalisedPercent (c.value); }
juce::String oscillatorMix (const Context& c) { return formatOscillatorMix (c.value); }
juce::String milliseconds (const Context& c) { return formatMilliseconds (c.value); }
juce::String filterBalance (const Context& c) { return formatFilterBalance (c.value); }
juce::String noteName (const Context& c) { return formatMidiNoteName (juce::roundToInt (c.value)); }
juce::String unsignedFrequency (const Context& c) { return formatFrequencyValue (c.value, false); }
juce::String signedFrequency (const Context& c) { return formatFrequencyValue (c.value, true); }
juce::String warpPercent (const Context& c) { return formatPercentValue (juce::jlimit (-1.0f, 1.0f, c.value), 0); }
// Maps 0..1 linearly to -12..+12 dB: 0.5 is 0 dB and 0.75 is +6 dB.
juce::String eqGain (const Context& c) { return formatDecibels ((clamp01 (c.value) - 0.5f) * 24.0f); }
// Maps 0..1 exponentially to 200..5000 Hz, so equal steps are equal ratios: 0.5 gives 200 * 5 =
// 1000 Hz.
juce::String eqFrequency (const Context& c) { return formatFrequencyValue (200.0f * std::pow (25.0f, clamp01 (c.value)), false); }
juce::String eqQ (const Context& c) { return formatQValue (juce::jlimit (0.1f, 18.0f, c.value)); }

enum class Test
{
    // Whole key only: "reverb_mix" doesn't match the "MIX" row and goes on to the later rules.
    equals,
    // Tests the end of the key, so a prefixed id such as "x_keytrack" matches "KEYTRACK" too.
    matches,
    equalsOrPanSuffix
};

struct Row
{
    Test test;
    std::vector<const char*> names;
    // Called without a null check, so each row must supply a formatter.
    juce::String (*format) (const Context&);
};

/** The dispatch, tried in order; the first row that matches decides. */
const Row rows[] = {
    { Test::equals, { "MIX" }, oscillatorMix },
    { Test::equalsOrPanSuffix, { "PAN" }, panText },
    { Test::equals, { "GLIDE_TIME" }, milliseconds },
    { Test::matches, { "OSC1_LEVEL", "OSC2_LEVEL", "OSC1_UNISON_DETUNE", "OSC2_UNISON_DETUNE" }, normalisedPercent },
    { Test::matches,
      { "OSC1_MUTATE_SMF_DENSITY", "OSC1_MUTATE_SMF_DECAY", "OSC1_MUTATE_SMF_GAIN", "OSC2_MUTATE_SMF_DENSITY",
        "OSC2_MUTATE_SMF_DECAY", "OSC2_MUTATE_SMF_GAIN", "OSC1_DNAFLUX_SMF_DENSITY", "OSC1_DNAFLUX_SMF_DECAY",
        "OSC1_DNAFLUX_SMF_GAIN", "OSC2_DNAFLUX_SMF_DENSITY", "OSC2_DNAFLUX_SMF_DECAY", "OSC2_DNAFLUX_SMF_GAIN" },
      smfPercent },
    { Test::matches, { "AMP_CURVE", "FILTER_CURVE", "MOD1_CURVE", "MOD2_CURVE" }, curveText },
    { Test::matches, { "FILTER_BALANCE" }, filterBalance },
    { Test::matches, { "ARP_OCTAVES" }, octavesText },
    { Test::matches,
      { "ARP_GATE", "ARP_SWING", "OSC1_SAMPLE_START", "OSC2_SAMPLE_START", "OSC1_SAMPLE_END", "OSC2_SAMPLE_END",
        "OSC1_SAMPLE_LOOP_START", "OSC2_SAMPLE_LOOP_START", "OSC1_SAMPLE_LOOP_END", "OSC2_SAMPLE_LOOP_END" },
      normalisedPercent },
    { Test::matches, { "OSC1_SAMPLE_LOOP_XFADE_MS", "OSC2_SAMPLE_LOOP_XFADE_MS" }, milliseconds },
    { Test::matches, { "OSC1_SAMPLE_START_RANDOM", "OSC2_SAMPLE_START_RANDOM" }, normalisedPercent },
    { Test::matches, { "OSC1_SAMPLE_GAIN", "OSC2_SAMPLE_GAIN" }, plainPercent },
    { Test::matches, { "OSC1_SAMPLE_ROOT_NOTE", "OSC2_SAMPLE_ROOT_NOTE" }, noteName },
    { Test::matches, { "CHORUS_FEEDBACK", "PHASER_FEEDBACK" }, normalisedPercent },
    { Test::matches, { "CHORUS_CENTRE_DELAY" }, milliseconds },
    { Test::matches, { "PHASER_CENTRE_FREQ" }, unsignedFrequency },
    { Test::matches, { "OSC1_WARP_AMOUNT", "OSC2_WARP_AMOUNT" }, warpPercent },
    { Test::matches, { "OSC1_MUTATE_AMOUNT", "OSC2_MUTATE_AMOUNT", "OSC1_DNAFLUX_AMOUNT", "OSC2_DNAFLUX_AMOUNT" },
      normalisedPercent },
    { Test::matches, { "EQ_LOW_GAIN", "EQ_MID_GAIN", "EQ_HIGH_GAIN" }, eqGain },
    { Test::matches, { "EQ_MID_FREQ" }, eqFrequency },
    { Test::matches, { "EQ_MID_Q" }, eqQ },
    { Test::matches, { "KEYTRACK" }, plainPercent },
    { Test::matches, { "FILTER1_ENV_AMOUNT", "FILTER2_ENV_AMOUNT" }, signedFrequency },
    { Test::matches, { "FILTER1_CHARACTER", "FILTER2_CHARACTER" }, choiceText },
    { Test::matches, { "FILTER1_DRIVE", "FILTER2_DRIVE" }, normalisedPercent }
};

bool rowMatches (const Row& row, const juce::String& key)
{
    for (auto* name : row.names)
    {
        switch (row.test)
        {
            // The break leaves only the switch, so the loop goes on to the row's next name.
            case Test::equals:            if (parameterIdEquals (key, name)) return true; break;
            case Test::matches:           if (parameterIdMatches (key, name)) return true; break;
            // The "_pan" ending is tested on the key itself, whatever the row's name is.
            case Test::equalsOrPanSuffix: if (parameterIdEquals (key, name) || key.endsWith ("_pan")) return true; break;
        }
    }

    return false;
}

// The comparison is case-sensitive and the key is lower-case, so the endings must be lower-case as
// well.
bool endsWithAny (const juce::String& key, std::initializer_list<const char*> endings)
{
    for (auto* ending : endings)
        if (key.endsWith (ending))
            return true;

    return false;
}

// Covers ids outside the table. The parameter's range takes precedence over the control's; with
// neither there is no range to judge by and the result is unformatted.
FormattedParameterValue rangeRule (const Context& c)
{
    float start, end;

    if (c.parameter != nullptr)
    {
        start = c.parameter->getNormalisableRange().start;
        end = c.parameter->getNormalisableRange().end;
    }
    else if (c.control != nullptr)
    {
        start = (float) c.control->getMinimum();
        end = juce::jmax ((float) c.control->getMaximum(), start);
    }
    else
    {
        return {};
    }

    // The ending alone isn't enough: "reverb_mix" over 0..1 is shown as a percentage, but over
    // 0..100 it stays unformatted.
    if (isNear (start, 0.0f) && isNear (end, 1.0f)
        && endsWithAny (c.key, { "depth", "amount", "mix", "feedback", "tone", "width", "spread", "balance" }))
        return { true, formatNormalisedPercent (c.value) };

    // "fm_amount" is handled here only when its range is -1..1; over 0..1 the "amount" ending
    // above has already caught it.
    if (isNear (start, -1.0f) && isNear (end, 1.0f) && endsWithAny (c.key, { "pan", "curve", "fm_amount" }))
        return { true, formatPercentValue (juce::jlimit (-1.0f, 1.0f, c.value), 0) };

    return {};
}
} // namespace

//==============================================================================
bool parameterIdEquals (const juce::String& key, const char* name)
{
    return key == juce::String (name).trim().toLowerCase();
}

bool parameterIdMatches (const juce::String& key, const char* name)
{
    // Unlike parameterIdEquals, this doesn't trim the name, so a stray space in a table entry
    // would prevent the match.
    return key.endsWith (juce::String (name).toLowerCase());
}

FormattedParameterValue formatParameterValue (const juce::String& parameterId, float value,
                                              const juce::RangedAudioParameter* parameter, const juce::Slider* control)
{
    const auto key = parameterId.trim().toLowerCase();

    // An id that is empty or only spaces has no rule, so it's turned away before the table is
    // searched.
    if (key.isEmpty())
        return {};

    const Context context { key, value, parameter, control };

    // Row order matters where endings overlap: a more specific name has to stand before a general
    // one.
    for (const auto& row : rows)
        if (rowMatches (row, key))
            return { true, row.format (context) };

    return rangeRule (context);
}
