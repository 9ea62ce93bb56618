/*
 * Checks the text that readouts show for a parameter value, chosen by the parameter's id and, for
 * some ids, by its range or its slider. A table of cases feeds one parameterised test, which
 * builds the parameter or slider a row asks for, formats the value and compares the text. A second
 * test calls the unit formatters directly for rounding and signs. The last one covers the
 * process-wide readout mode, and must leave it at Native because other tests share it.
 */
#include "UI/Foundation/ParameterValueFormatting.h"

#include "UI/Foundation/ReadoutMode.h"

#include <gtest/gtest.h>

namespace
{
// Says what the formatter is given besides the id and the value. The same value can read
// differently: LFO3_FOO_MIX at 0.42 gives "42%" on a 0 to 1 range but no text on 0 to 2 or with no
// source.
enum class Source
{
    none,
    unitRange,        // a parameter running 0..1
    percentRange,     // 0..100
    doubleRange,      // 0..2
    bipolarRange,     // -1..1
    characterChoices, // a choice parameter of four filter characters
    unitControl       // no parameter, a slider 0..1 standing at 0.25
};

// One table row. The value is handed to the formatter directly and is not set on the parameter, so
// the parameter contributes its range or its choice names.
struct FormatCase
{
    const char* id;
    float value;
    Source source;
    const char* expected; // nullptr: no text
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as FormatCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo (const FormatCase& c, std::ostream* os) { *os << "\"" << c.id << "\" " << c.value; }

class FormatParameterValue : public ::testing::TestWithParam<FormatCase> {};

TEST_P (FormatParameterValue, GivesTheReadoutText)
{
    const auto& c = GetParam();
    std::unique_ptr<juce::RangedAudioParameter> parameter;
    // Built for each row but passed on for unitControl alone; the others pass a null pointer.
    juce::Slider control;

    // The default is the start of the range, which keeps it valid for ranges that do not contain
    // zero as well.
    auto makeFloat = [&] (float start, float end) {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { c.id, 1 }, "p",
                                                            juce::NormalisableRange<float> (start, end), start);
    };

    switch (c.source)
    {
        case Source::unitRange:        parameter = makeFloat (0.0f, 1.0f); break;
        case Source::percentRange:     parameter = makeFloat (0.0f, 100.0f); break;
        case Source::doubleRange:      parameter = makeFloat (0.0f, 2.0f); break;
        case Source::bipolarRange:     parameter = makeFloat (-1.0f, 1.0f); break;
        case Source::characterChoices:
            // The indices run from 0 to 3. A value of 2 gives "Acid", and 9 is past the end and
            // gives the last name, "Dirty".
            parameter = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { c.id, 1 }, "p",
                                                                      juce::StringArray { "Clean", "Warm", "Acid", "Dirty" }, 0);
            break;
        case Source::unitControl:
            // The slider stands at 0.25 whatever the row's value is. That shows which one a rule
            // reads: FILTER_CURVE with 0.9 gives "-50%", from 0.25 * 2 - 1, while LFO3_FOO_MIX
            // with 0.42 gives "42%", from the value.
            control.setRange (0.0, 1.0);
            control.setValue (0.25, juce::dontSendNotification);
            break;
        case Source::none:
            break;
    }

    const auto result = formatParameterValue (c.id, c.value, parameter.get(),
                                              c.source == Source::unitControl ? &control : nullptr);

    // The flag is checked apart from the text, so an unformatted result must both report false and
    // carry an empty string.
    EXPECT_EQ (result.formatted, c.expected != nullptr);
    EXPECT_EQ (result.text, juce::String (c.expected != nullptr ? c.expected : ""));
}

// Ids match regardless of case and surrounding spaces, as "  Mix " shows. Out-of-range values are
// clamped: a pan of 3 reads "R 100%" and a Q of 25 reads "Q 18". A curve is first normalised by
// its range, so 25 of 0..100 is 0.25 and reads "-50%"; with no range the value is taken as signed
// already. Balance counts from the middle: 0.3 is 0.2 below 0.5, doubled to "F1 40%". EQ gains
// arrive as 0 to 1 and spread over -12 to +12 dB. A unit range alone is not enough for a
// percentage: LFO3_RATE gets no text.
INSTANTIATE_TEST_SUITE_P (Families, FormatParameterValue,
    ::testing::Values (
        FormatCase { "", 0.5f, Source::unitRange, nullptr },
        FormatCase { "   ", 0.5f, Source::unitRange, nullptr },
        // oscillator mix, pan, glide
        FormatCase { "  Mix ", 0.5f, Source::none, "50/50" },
        FormatCase { "MIX", 0.004f, Source::none, "OSC1 100%" },
        FormatCase { "MIX", 0.3f, Source::none, "O1 70% / O2 30%" },
        FormatCase { "MIX", 0.996f, Source::none, "OSC2 100%" },
        FormatCase { "PAN", -0.35f, Source::none, "L 35%" },
        FormatCase { "OSC1_PAN", 0.004f, Source::none, "Center" },
        FormatCase { "osc2_pan", 3.0f, Source::none, "R 100%" },
        FormatCase { "GLIDE_TIME", 12.5f, Source::none, "12.5 ms" },
        FormatCase { "GLIDE_TIME", 250.0f, Source::none, "250 ms" },
        // percentages
        FormatCase { "OSC1_LEVEL", 0.0002f, Source::none, "0%" },
        FormatCase { "OSC1_LEVEL", 1.7f, Source::none, "100%" },
        FormatCase { "OSC1_LEVEL", 0.123f, Source::none, "12.3%" },
        FormatCase { "OSC2_UNISON_DETUNE", 1.0f / 3.0f, Source::none, "33.3333%" },
        FormatCase { "OSC2_DNAFLUX_SMF_GAIN", 2.5f, Source::none, "250%" },
        FormatCase { "OSC1_MUTATE_SMF_DECAY", 9.0f, Source::none, "400%" },
        FormatCase { "OSC1_MUTATE_SMF_DENSITY", 0.1234f, Source::none, "12.3%" },
        FormatCase { "ARP_GATE", 0.5f, Source::none, "50%" },
        FormatCase { "OSC1_SAMPLE_GAIN", 1.25f, Source::none, "125%" },
        FormatCase { "KEYTRACK", -0.5f, Source::none, "-50%" },
        FormatCase { "FILTER1_DRIVE", 0.25f, Source::none, "25%" },
        FormatCase { "rorizoroz_2_chorus_feedback", 0.6f, Source::none, "60%" },
        FormatCase { "OSC1_WARP_AMOUNT", -0.4f, Source::none, "-40%" },
        FormatCase { "OSC2_WARP_AMOUNT", 2.0f, Source::none, "+100%" },
        // curves: by the parameter's range, else the control's, else the value itself
        FormatCase { "AMP_CURVE", 0.75f, Source::unitRange, "+50%" },
        FormatCase { "MOD1_CURVE", 25.0f, Source::percentRange, "-50%" },
        FormatCase { "FILTER_CURVE", 0.9f, Source::unitControl, "-50%" },
        FormatCase { "MOD2_CURVE", 0.3f, Source::none, "+30%" },
        // balance, octaves, notes, choices
        FormatCase { "FILTER_BALANCE", 0.5f, Source::none, "Center" },
        FormatCase { "FILTER_BALANCE", 0.3f, Source::none, "F1 40%" },
        FormatCase { "FILTER_BALANCE", 0.8f, Source::none, "F2 60%" },
        FormatCase { "ARP_OCTAVES", 1.0f, Source::none, "1 octave" },
        FormatCase { "ARP_OCTAVES", 3.0f, Source::none, "3 octaves" },
        FormatCase { "OSC2_SAMPLE_ROOT_NOTE", 60.0f, Source::none, "C4" },
        FormatCase { "OSC1_SAMPLE_ROOT_NOTE", -3.0f, Source::none, "C-1" },
        FormatCase { "OSC1_SAMPLE_ROOT_NOTE", 200.0f, Source::none, "G9" },
        FormatCase { "FILTER2_CHARACTER", 2.0f, Source::none, "Mode 3" },
        FormatCase { "FILTER2_CHARACTER", 2.0f, Source::characterChoices, "Acid" },
        FormatCase { "FILTER1_CHARACTER", 9.0f, Source::characterChoices, "Dirty" },
        // times, frequencies, decibels, Q
        FormatCase { "OSC2_SAMPLE_LOOP_XFADE_MS", 0.001f, Source::none, "0 ms" },
        FormatCase { "PHASER_CENTRE_FREQ", 440.0f, Source::none, "440 Hz" },
        FormatCase { "PHASER_CENTRE_FREQ", 2000.0f, Source::none, "2 kHz" },
        FormatCase { "FILTER1_ENV_AMOUNT", 1500.0f, Source::none, "+1.5 kHz" },
        FormatCase { "FILTER1_ENV_AMOUNT", -250.0f, Source::none, "-250 Hz" },
        FormatCase { "FILTER2_ENV_AMOUNT", 0.0001f, Source::none, "0 Hz" },
        FormatCase { "EQ_MID_FREQ", 0.0f, Source::none, "200 Hz" },
        FormatCase { "EQ_MID_FREQ", 1.0f, Source::none, "5 kHz" },
        FormatCase { "rorizoroz_1_eq_mid_gain", 1.0f, Source::none, "+12 dB" },
        FormatCase { "EQ_LOW_GAIN", 0.5f, Source::none, "0 dB" },
        FormatCase { "EQ_HIGH_GAIN", 0.0f, Source::none, "-12 dB" },
        FormatCase { "EQ_MID_Q", 12.0f, Source::none, "Q 12" },
        FormatCase { "EQ_MID_Q", 25.0f, Source::none, "Q 18" },
        FormatCase { "EQ_MID_Q", 0.707f, Source::none, "Q 0.71" },
        // unlisted ids: the range rule
        FormatCase { "LFO3_FOO_MIX", 0.42f, Source::unitRange, "42%" },
        FormatCase { "LFO3_FOO_MIX", 0.42f, Source::doubleRange, nullptr },
        FormatCase { "LFO3_FOO_MIX", 0.42f, Source::unitControl, "42%" },
        FormatCase { "LFO3_FOO_MIX", 0.42f, Source::none, nullptr },
        FormatCase { "DELTA_FM_AMOUNT", 0.25f, Source::bipolarRange, "+25%" },
        FormatCase { "LFO3_RATE", 0.25f, Source::unitRange, nullptr }));

TEST (ParameterValueFormatting, UnitFormattersRoundAndSignAsReadoutsShowThem)
{
    // A value that rounds to zero gets no plus sign, yet keeps its requested decimals.
    EXPECT_EQ (formatSignedValue (0.0004f, 1), "0.0");
    EXPECT_EQ (formatSignedValue (0.5f, 2), "+0.50");
    EXPECT_EQ (formatPercentValue (0.25f, 0), "+25%");
    // The input is -0.01 percent, which rounds to zero and must not read "-0%".
    EXPECT_EQ (formatPercentValue (-0.0001f, 0), "0%");
    EXPECT_EQ (formatDecibels (0.004f), "0 dB");
    EXPECT_EQ (formatDecibels (-3.5f), "-3.5 dB");
    // With false a positive frequency has no plus sign, but a negative one keeps its minus.
    EXPECT_EQ (formatFrequencyValue (-440.0f, false), "-440 Hz");
    // From 1000 Hz up the text changes to kHz: 12345 becomes 12.345 and is shown with one decimal.
    EXPECT_EQ (formatFrequencyValue (12345.0f, false), "12.3 kHz");
    EXPECT_EQ (formatQValue (8.0f), "Q 8");
    // 69 is 5 * 12 + 9: the ninth semitone above C is A, and the octave is 5 - 1 = 4, so middle C,
    // note 60, is C4.
    EXPECT_EQ (formatMidiNoteName (69), "A4");
    EXPECT_EQ (formatMidiNoteName (61), "C#4");
}

TEST (ReadoutMode, OnlyLegacyShowsJucesValuePopup)
{
    // Relies on the process default, so a test that changes the mode has to put it back.
    EXPECT_EQ (getReadoutMode(), ReadoutMode::Native);
    EXPECT_TRUE (legacyReadoutsHidden());

    setReadoutMode (ReadoutMode::Legacy);
    EXPECT_FALSE (legacyReadoutsHidden());

    setReadoutMode (ReadoutMode::Off);
    // Off hides JUCE's popup too, so hidden does not imply that a native readout is shown instead.
    EXPECT_TRUE (legacyReadoutsHidden());

    // The EXPECT checks above do not stop the test when they fail, so this restore is still
    // reached.
    setReadoutMode (ReadoutMode::Native);
}
} // namespace
