/*
 * Checks the conversion between parameter values and the text a host displays, in both directions.
 * Most tests go through the real parameters, where getText takes a proportion from 0 to 1 and
 * getValueForText returns one. The typed-text test calls textToValue directly, which returns a
 * plain value in the parameter's own scale. Keep the two scales apart when adding rows.
 */
#include "Parameters/ParameterValueText.h"

#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace orvane::params;

namespace
{
// Owns a fresh parameter list and an index into it. The map holds plain pointers, valid only while
// the list keeps its parameters, so nothing should be removed from the list after construction.
struct Parameters
{
    ParameterList list = createParameterList();
    std::map<juce::String, juce::RangedAudioParameter*> byId;

    Parameters()
    {
        for (auto& p : list)
            byId[p->getParameterID()] = p.get();
    }

    /** The host's text of a plain value of the parameter. */
    juce::String text (const juce::String& id, float value)
    {
        // Throws std::out_of_range for an unknown id, so the table test checks that the id exists
        // first.
        auto* p = byId.at (id);
        // The value passes through the parameter's range before it becomes text, so the text
        // describes the proportion and not the raw argument. The limit of 128 characters leaves
        // room for the texts expected here.
        return p->getText (p->convertTo0to1 (value), 128);
    }
};
} // namespace

// One row per kind of value, with the text a host shows for it and the unit it must carry.
TEST (ParameterValueText, EveryKindOfParameterShowsItsUnitOrName)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // The values are plain ones, but the text may use another scale: EQ_MID_GAIN at 1 reads "+12
    // dB". Offsets such as pitch or envelope amount carry a plus sign, while absolute values such
    // as a cutoff do not. Zero has no sign, and a count of one takes the singular, as in "1
    // voice".
    const Case cases[] = {
        { "FILTER1_CUTOFF", 20000.0f, "20 kHz" },
        { "FILTER2_CUTOFF", 440.0f, "440 Hz" },
        { "FILTER1_ENV_AMOUNT", 0.0f, "0 Hz" },
        { "FILTER1_ENV_AMOUNT", 1500.0f, "+1.5 kHz" },
        { "FILTER1_ENV_AMOUNT", -250.0f, "-250 Hz" },
        { "DELAY_TIME", 250.0f, "250 ms" },
        { "rorizoroz_2_delay_time", 250.0f, "250 ms" },
        { "GLIDE_TIME", 0.0f, "0 ms" },
        { "ATTACK", 0.005f, "5 ms" },
        { "FILTER_RELEASE", 1.5f, "1.5 s" },
        { "MOD2_HOLD", 2.0f, "2 s" },
        { "OSC1_UNISON_MODE", 0.0f, "Classic" },
        { "OSC2_UNISON_MODE", 6.0f, "Fifth" },
        { "OSC1_UNISON_VOICES", 1.0f, "1 voice" },
        { "VOICES", 8.0f, "8 voices" },
        { "arpStepHTiming_3", -0.0001f, "0%" },
        { "arpStepHTiming_3", 0.05f, "+5%" },
        { "arpStepHVel_0", -0.2f, "-20%" },
        { "arpStepPitch_2", 12.0f, "+12 st" },
        { "arpStepRatchet_5", 3.0f, "3x" },
        { "OSC1_SEMITONE", -7.0f, "-7 st" },
        { "OSC2_FINE", 7.0f, "+7 ct" },
        { "OSC1_LEVEL", 0.8f, "80%" },
        { "MOD1_DEPTH", -1.0f, "-100%" },
        { "PAN", -0.35f, "L 35%" },
        { "DELAY_TAP_PAN_3", 0.0f, "Center" },
        { "MASTER_LEVEL", -6.0f, "-6 dB" },
        { "EQ_MID_GAIN", 1.0f, "+12 dB" },
        { "EQ_MID_FREQ", 0.0f, "200 Hz" },
        { "EQ_MID_Q", 1.0f, "Q 1" },
        { "LFO3_RATE", 0.5f, "0.5 Hz" },
        { "KEYTRACK", 1.0f, "100%" },
        { "MSEG_TIME_SCALE", 1.0f, "1x" },
        { "DELTA_RATIO", 1.5f, "1.5x" },
        { "ARP_OCTAVES", 1.0f, "1 octave" },
        { "ARP_OCTAVES", 3.0f, "3 octaves" },
        { "OSC1_SAMPLE_ROOT_NOTE", 60.0f, "C4" },
        { "OSC1_WT_TABLE", 5.0f, "Table 5" },
        { "DIST_BITDEPTH", 16.0f, "16 bits" },
        { "OSC1_GRAIN_DENSITY", 12.0f, "12 /s" },
        { "OSC1_GRAIN_SCAN_RATE", 0.5f, "+0.5 x/s" },
        { "FRACTURE_SWING", 56.0f, "56%" },
    };

    Parameters parameters;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        ASSERT_EQ (parameters.byId.count (c.id), 1u);
        EXPECT_EQ (parameters.text (c.id, c.value), c.text);
    }
}

// A host writes back what it showed: every value text of every parameter reads back as a value
// whose text is the same; no number reads bare and none reads "-0".
TEST (ParameterValueText, EveryParameterReadsItsOwnTextsBack)
{
    Parameters parameters;
    int checked = 0;

    for (auto& p : parameters.list)
    {
        // Covers both ends, points close to them and some in between. The 0.003 step away from the
        // lower end also tries values where rounding matters.
        for (const auto proportion : { 0.0f, 0.003f, 0.25f, 0.5f, 0.61f, 0.999f, 1.0f })
        {
            const auto shown = p->getText (proportion, 128);
            SCOPED_TRACE (p->getParameterID() + " at " + juce::String (proportion) + ": " + shown);

            // Rejects a negative zero such as "-0%" but accepts "-0.5 st", because that contains a
            // digit other than 0.
            EXPECT_FALSE (shown.startsWith ("-0") && ! shown.containsAnyOf ("123456789"));

            // Limited to float and int parameters, since the entries of a choice may be plain
            // numbers.
            if (dynamic_cast<juce::AudioParameterFloat*> (p.get()) != nullptr
                || dynamic_cast<juce::AudioParameterInt*> (p.get()) != nullptr)
            {
                EXPECT_FALSE (shown.containsOnly ("+-0123456789.")) << "a bare number";
            }

            // Compares texts instead of values. Displayed text is rounded, so the value read back
            // may differ slightly, but it must print the same again.
            EXPECT_EQ (p->getText (p->getValueForText (shown), 128), shown);
            ++checked;
        }
    }

    // Guards against a loop that passes because it visited too little. The 7 is the number of
    // proportions above and must change with them.
    EXPECT_EQ (checked, totalParameterCount * 7);
}

TEST (ParameterValueText, TypedTextsInOtherFormsOfTheUnitAreRead)
{
    struct Case
    {
        ValueUnit unit;
        const char* text;
        float value;
    };
    // A bare number is taken in the unit's own base, so "800" is 800 Hz and "1.5" is 1.5 s.
    // Prefixes are scaled: "250 ms" becomes 250 / 1000 = 0.25 s. With C4 at 60, C3 is 48 and A#3
    // lies 10 semitones higher, at 58. Mode names match regardless of case, and unreadable decibel
    // text gives 0.
    const Case cases[] = {
        { ValueUnit::hertz, "2.5 kHz", 2500.0f },
        { ValueUnit::hertz, "800", 800.0f },
        { ValueUnit::seconds, "250 ms", 0.25f },
        { ValueUnit::seconds, "1.5", 1.5f },
        { ValueUnit::milliseconds, "1.2 s", 1200.0f },
        { ValueUnit::percent, "45 %", 0.45f },
        { ValueUnit::pan, "R 20%", 0.2f },
        { ValueUnit::noteName, "A#3", 58.0f },
        { ValueUnit::noteName, "60", 60.0f },
        { ValueUnit::unisonMode, "binaural", 3.0f },
        { ValueUnit::bandHertz, "5 kHz", 1.0f },
        { ValueUnit::bandDecibels, "-12 dB", 0.0f },
        { ValueUnit::decibels, "nonsense", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_NEAR (textToValue (c.unit, c.text), c.value, 1.0e-4f);
    }
}

TEST (ParameterValueText, TextsAreCutToTheLengthAHostAsksFor)
{
    Parameters parameters;
    // Proportion 1 selects the highest mode, 6, whose full text is "Fifth", and the limit of 3
    // keeps "Fif".
    EXPECT_EQ (parameters.byId.at ("OSC1_UNISON_MODE")->getText (1.0f, 3), "Fif");
}
