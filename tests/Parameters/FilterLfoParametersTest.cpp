/*
 * Checks the filter and LFO parameters offered to the host: their number, their place in the full
 * list, and their ids, names, ranges and defaults. The first test builds the family alone through
 * addFilterAndLfoParameters; the others build the complete list with createParameterList and go
 * through it by position or id. Each test builds its own list, so none depends on another having
 * run. Expected values are written out, so a deliberate change to a range or to the order has to
 * be repeated here.
 */
#include "ParameterExpectations.h"

#include <cmath>

using namespace orvane::params;
using namespace orvane::test;

namespace
{
    // A choice parameter stores an index, so the order of the texts is part of the expectation.
    // JUCE spreads 13 entries over 0 to 1 as index / 12, which puts LP12 at 1/12; one more entry,
    // even at the end, would move it to 1/13.
    const juce::StringArray filterTexts { "LP24 Ladder", "LP12", "HP12", "BP12", "Notch", "Peak", "Formant",
                                          "Comb", "Morph", "Vowel", "Phase Filter", "SEM", "Varislope LPF" };
    const juce::StringArray characterTexts { "Mode 1", "Mode 2", "Mode 3", "Mode 4" };
    const juce::StringArray shapeTexts { "Sine", "Saw", "Square", "Triangle", "S&H", "S&G" };
    // Index 6, the default expected for the LFO rate divisions below, is 1/4: the bars take 0 to 2
    // and the three 1/2 forms 3 to 5.
    const juce::StringArray syncTexts { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D",
                                        "1/4T", "1/8", "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32" };
} // namespace

// 16 filter entries plus 8 LFOs of 6 make 64. Built alone, the family shows a gained or lost
// parameter directly, not as shifted positions.
TEST (FilterLfoParameters, FamilyHoldsSixtyFourParameters)
{
    ParameterList family;
    addFilterAndLfoParameters (family, SharedChoiceLists::build());
    EXPECT_EQ (family.size(), 64u);
}

// The 64 rows run from position 122 to 185. An insertion earlier in the list shifts them all, and
// a host that addresses parameters by position would then reach the wrong one.
TEST (FilterLfoParameters, HostOrderIdsAndNames)
{
    const auto list = createParameterList();

    // LFO 1 lists its bipolar switch before its rate division; every other LFO the reverse.
    expectHostOrder (list, 122, {
        { "FILTER1_TYPE", "Filt1 Type" },
        { "FILTER1_CUTOFF", "Filt1 Cutoff" },
        { "FILTER1_RESONANCE", "Filt1 Reso" },
        { "FILTER1_ENV_AMOUNT", "Filt1 Env" },
        { "FILTER1_DRIVE", "Filt1 Drive" },
        { "FILTER1_CHARACTER", "Filt1 Character" },
        { "FILTER2_TYPE", "Filt2 Type" },
        { "FILTER2_CUTOFF", "Filt2 Cutoff" },
        { "FILTER2_RESONANCE", "Filt2 Reso" },
        { "FILTER2_ENV_AMOUNT", "Filt2 Env" },
        { "FILTER2_DRIVE", "Filt2 Drive" },
        { "FILTER2_CHARACTER", "Filt2 Character" },
        { "FILTER_LINK", "Filter Link" },
        { "FILTER_ROUTING", "Filt Routing" },
        { "FILTER_BALANCE", "Filt Balance" },
        { "KEYTRACK", "Keytrack" },

        { "LFO1_SHAPE", "LFO1 Shape" },
        { "LFO1_RATE", "LFO1 Rate" },
        { "LFO1_SYNC", "LFO1 Sync" },
        { "LFO1_BIPOLAR", "LFO1 Bipolar" },
        { "LFO1_RATE_SYNC", "LFO1 Rate Sync" },
        { "LFO1_ENVELOPE", "LFO1 Envelope" },

        { "LFO2_SHAPE", "LFO2 Shape" },
        { "LFO2_RATE", "LFO2 Rate" },
        { "LFO2_SYNC", "LFO2 Sync" },
        { "LFO2_RATE_SYNC", "LFO2 Rate Sync" },
        { "LFO2_BIPOLAR", "LFO2 Bipolar" },
        { "LFO2_ENVELOPE", "LFO2 Envelope" },

        { "LFO3_SHAPE", "LFO3 Shape" },
        { "LFO3_RATE", "LFO3 Rate" },
        { "LFO3_SYNC", "LFO3 Sync" },
        { "LFO3_RATE_SYNC", "LFO3 Rate Sync" },
        { "LFO3_BIPOLAR", "LFO3 Bipolar" },
        { "LFO3_ENVELOPE", "LFO3 Envelope" },

        { "LFO4_SHAPE", "LFO4 Shape" },
        { "LFO4_RATE", "LFO4 Rate" },
        { "LFO4_SYNC", "LFO4 Sync" },
        { "LFO4_RATE_SYNC", "LFO4 Rate Sync" },
        { "LFO4_BIPOLAR", "LFO4 Bipolar" },
        { "LFO4_ENVELOPE", "LFO4 Envelope" },

        { "LFO5_SHAPE", "LFO5 Shape" },
        { "LFO5_RATE", "LFO5 Rate" },
        { "LFO5_SYNC", "LFO5 Sync" },
        { "LFO5_RATE_SYNC", "LFO5 Rate Sync" },
        { "LFO5_BIPOLAR", "LFO5 Bipolar" },
        { "LFO5_ENVELOPE", "LFO5 Envelope" },

        { "LFO6_SHAPE", "LFO6 Shape" },
        { "LFO6_RATE", "LFO6 Rate" },
        { "LFO6_SYNC", "LFO6 Sync" },
        { "LFO6_RATE_SYNC", "LFO6 Rate Sync" },
        { "LFO6_BIPOLAR", "LFO6 Bipolar" },
        { "LFO6_ENVELOPE", "LFO6 Envelope" },

        { "LFO7_SHAPE", "LFO7 Shape" },
        { "LFO7_RATE", "LFO7 Rate" },
        { "LFO7_SYNC", "LFO7 Sync" },
        { "LFO7_RATE_SYNC", "LFO7 Rate Sync" },
        { "LFO7_BIPOLAR", "LFO7 Bipolar" },
        { "LFO7_ENVELOPE", "LFO7 Envelope" },

        { "LFO8_SHAPE", "LFO8 Shape" },
        { "LFO8_RATE", "LFO8 Rate" },
        { "LFO8_SYNC", "LFO8 Sync" },
        { "LFO8_RATE_SYNC", "LFO8 Rate Sync" },
        { "LFO8_BIPOLAR", "LFO8 Bipolar" },
        { "LFO8_ENVELOPE", "LFO8 Envelope" },
    });
}

// Both filters are checked for type, character and cutoff, while the LFOs are sampled at different
// numbers, so a slip in one numbered copy can show without listing all 48 LFO rows.
TEST (FilterLfoParameters, KindsRangesAndDefaults)
{
    const auto list = createParameterList();

    expectRows<ChoiceRow> (list, {
        { "FILTER1_TYPE", filterTexts, 0 },
        { "FILTER2_TYPE", filterTexts, 0 },
        { "FILTER1_CHARACTER", characterTexts, 0 },
        { "FILTER2_CHARACTER", characterTexts, 0 },
        { "FILTER_ROUTING", { "Serial", "Parallel" }, 0 },
        { "LFO1_SHAPE", shapeTexts, 0 },
        { "LFO5_SHAPE", shapeTexts, 0 },
        { "LFO1_RATE_SYNC", syncTexts, 6 },
        { "LFO4_RATE_SYNC", syncTexts, 6 },
        { "LFO8_RATE_SYNC", syncTexts, 6 },
    });

    expectRows<BoolRow> (list, {
        { "FILTER_LINK", false },
        { "LFO1_SYNC", false },
        { "LFO1_BIPOLAR", false },
        { "LFO1_ENVELOPE", false },
        { "LFO6_SYNC", false },
        { "LFO7_BIPOLAR", false },
        { "LFO8_ENVELOPE", false },
    });

    // id, minimum, maximum, step, skew, default
    expectRows<FloatRow> (list, {
        { "FILTER1_CUTOFF", 20.0f, 20000.0f, 0.01f, 0.45f, 20000.0f },
        { "FILTER2_CUTOFF", 20.0f, 20000.0f, 0.01f, 0.45f, 20000.0f },
        { "FILTER1_RESONANCE", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "FILTER2_ENV_AMOUNT", -10000.0f, 10000.0f, 0.01f, 1.0f, 0.0f },
        { "FILTER1_DRIVE", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "FILTER_BALANCE", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "KEYTRACK", 0.0f, 2.0f, 0.01f, 1.0f, 1.0f },
        { "LFO1_RATE", 0.01f, 30.0f, 0.01f, 0.3f, 0.5f },
        { "LFO4_RATE", 0.01f, 30.0f, 0.01f, 0.3f, 0.5f },
        { "LFO8_RATE", 0.01f, 30.0f, 0.01f, 0.3f, 0.5f },
    });
}

// A proportion maps to minimum + (maximum - minimum) * proportion^(1 / skew). With skew 0.45, half
// of the cutoff travel gives 20 + 19980 * 0.5^2.222, about 4302, so low values get more of the
// travel than they would on a linear scale.
TEST (FilterLfoParameters, FrequencyRangesMapTheirTravel)
{
    const auto list = createParameterList();

    struct Case { const char* id; float proportion, expected, tolerance; };
    // The tolerance at 20000 is the widest because float spacing grows with the value:
    // neighbouring floats there lie about 0.002 apart, so 1e-4 would be finer than the type can
    // resolve.
    const Case cases[] = {
        { "FILTER1_CUTOFF", 0.0f, 20.0f, 1.0e-4f },
        { "FILTER1_CUTOFF", 1.0f, 20000.0f, 1.0e-2f },
        // ((1000 - 20) / 19980)^0.45 of the travel, about 0.2575
        { "FILTER1_CUTOFF", std::pow (980.0f / 19980.0f, 0.45f), 1000.0f, 0.01f },
        { "LFO1_RATE", 0.0f, 0.01f, 1.0e-6f },
        { "LFO1_RATE", 1.0f, 30.0f, 1.0e-4f },
        { "LFO8_RATE", 1.0f, 30.0f, 1.0e-4f },
    };

    for (const auto& c : cases)
    {
        // Rows share ids, so the trace adds the proportion to tell which one failed.
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.proportion));
        EXPECT_NEAR (requireAs<juce::AudioParameterFloat> (list, c.id).convertFrom0to1 (c.proportion), c.expected, c.tolerance);
    }
}

// Each row holds an id, the value asked for and the value expected back. A rate of 0 has to come
// back as 0.01, so an LFO rate cannot be set to a standstill.
TEST (FilterLfoParameters, ValuesClampToTheirRanges)
{
    const auto list = createParameterList();

    expectRows<FloatSetting> (list, {
        { "FILTER1_CUTOFF", 5.0f, 20.0f },
        { "FILTER1_CUTOFF", 30000.0f, 20000.0f },
        { "FILTER1_ENV_AMOUNT", -20000.0f, -10000.0f },
        { "FILTER1_ENV_AMOUNT", 20000.0f, 10000.0f },
        { "KEYTRACK", 3.0f, 2.0f },
        { "LFO3_RATE", 0.0f, 0.01f },
    });
}
