/*
 * Pins the EQ parameters that each of the eight lanes owns, and the 32 modulation destination
 * choices that follow them. One table of 56 entries describes a lane: six bands of nine
 * parameters, then mode and output. The layout repeats it lane by lane, and the tests check ids,
 * names, host positions, ranges, defaults and value curves against the full parameter list.
 * Positions and choice orders are fixed numbers here, so inserting or reordering an entry breaks
 * several tests at once.
 */
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/ParameterExpectations.h"

#include <cmath>
#include <limits>

using namespace orvane::params;
using namespace orvane::test;

TEST (OrvaneEqLaneParameters, IdBuildersRejectLanesAndSlotsOutOfRange)
{
    // Lanes count from 0 to 7 but modulation slots from 1 to 32. Anything outside, or an empty
    // suffix, gives an empty id instead of a plausible wrong one.
    EXPECT_EQ (makeOeqLaneParamId (0, "b1_freq"), "rorizoroz_0_oeq_b1_freq");
    EXPECT_EQ (makeOeqLaneParamId (7, "output"), "rorizoroz_7_oeq_output");
    EXPECT_EQ (makeOeqLaneParamId (8, "output"), "");
    // The cast turns -1 into the largest 32-bit value, so a negative lane is caught by the upper
    // limit alone.
    EXPECT_EQ (makeOeqLaneParamId ((uint32_t) -1, "output"), "");
    EXPECT_EQ (makeOeqLaneParamId (std::numeric_limits<uint32_t>::max(), "mode"), "");
    EXPECT_EQ (makeOeqLaneParamId (3, ""), "");

    EXPECT_EQ (makeModOeqDestinationParamId (1), "MOD1_OEQ_DST");
    EXPECT_EQ (makeModOeqDestinationParamId (32), "MOD32_OEQ_DST");
    EXPECT_EQ (makeModOeqDestinationParamId (0), "");
    EXPECT_EQ (makeModOeqDestinationParamId (33), "");
}

TEST (OrvaneEqLaneParameters, DisplayNamesCarryBandAndLabelButNoLane)
{
    // The last row shows what an unknown suffix does: the band is still recognised, the label is
    // empty, and the space before it remains.
    struct Case { const char* suffix; const char* name; };
    const Case cases[] = {
        { "b1_type", "Rorizoroz ORVANE EQ B1 Type" },
        { "b6_q", "Rorizoroz ORVANE EQ B6 Q" },
        { "b2_dyn_on", "Rorizoroz ORVANE EQ B2 Dyn On" },
        { "b3_dyn_thresh", "Rorizoroz ORVANE EQ B3 Dyn Threshold" },
        { "b5_dyn_amt", "Rorizoroz ORVANE EQ B5 Dyn Amount" },
        { "mode", "Rorizoroz ORVANE EQ Mode" },
        { "output", "Rorizoroz ORVANE EQ Output" },
        { "b4_unknown", "Rorizoroz ORVANE EQ B4 " },
    };

    for (const auto& [suffix, name] : cases)
    {
        // Only the suffix is filled in, because the name is built from that alone; the
        // value-initialised rest plays no part.
        OeqLaneParameterSpec spec {};
        spec.suffix = suffix;
        EXPECT_EQ (makeOeqLaneParamDisplayName (spec), name) << suffix;
    }

    // Lanes 0 and 7 share one display name in the real layout too, so only the id tells the lanes
    // apart.
    const auto list = createParameterList();
    EXPECT_EQ (requireAs<juce::AudioParameterFloat> (list, "rorizoroz_0_oeq_b3_gain").name,
               "Rorizoroz ORVANE EQ B3 Gain");
    EXPECT_EQ (requireAs<juce::AudioParameterFloat> (list, "rorizoroz_7_oeq_b3_gain").name,
               "Rorizoroz ORVANE EQ B3 Gain");
}

TEST (OrvaneEqLaneParameters, TableOrderKeysAndConsistency)
{
    // The fixed indices below run up to 55, so a shorter table has to stop the test first.
    ASSERT_EQ (oeqLaneParameterSpecs.size(), 56u);

    struct Row { size_t index; const char* suffix; const char* stateKey; };
    // A band's entries start at (band - 1) * 9. The threshold has offset 7 within its band, so for
    // band 6 it is 5 * 9 + 7 = 52. Mode and output follow the last band at 54 and 55.
    for (const auto& [index, suffix, stateKey] : { Row { 0, "b1_type", "OEQ_B1_TYPE" }, Row { 1, "b1_freq", "OEQ_B1_FREQ" },
                                                   Row { 8, "b1_dyn_amt", "OEQ_B1_DYN_AMT" },
                                                   Row { 9, "b2_type", "OEQ_B2_TYPE" },
                                                   Row { 52, "b6_dyn_thresh", "OEQ_B6_DYN_THRESH" },
                                                   Row { 54, "mode", "OEQ_MODE" }, Row { 55, "output", "OEQ_OUTPUT" } })
    {
        EXPECT_STREQ (oeqLaneParameterSpecs[index].suffix, suffix) << index;
        EXPECT_STREQ (oeqLaneParameterSpecs[index].stateKey, stateKey) << index;
    }

    // Each choice entry spans its whole list, and every default lies inside its entry's range.
    const auto listSizeFor = [] (const juce::String& suffix)
    {
        // Any suffix that is neither a type nor a slope is measured against the mode list, so a
        // new sort of choice entry needs its own branch here.
        return suffix.endsWith ("_type") ? makeOeqBandTypeChoiceNames().size()
             : suffix.endsWith ("_slope") ? makeOeqSlopeChoiceNames().size()
                                          : makeOeqModeChoiceNames().size();
    };

    for (const auto& spec : oeqLaneParameterSpecs)
    {
        SCOPED_TRACE (spec.suffix);
        EXPECT_LE (spec.minimum, spec.defaultValue);
        EXPECT_LE (spec.defaultValue, spec.maximum);

        if (spec.kind == OeqLaneKind::choice)
        {
            EXPECT_EQ (spec.minimum, 0.0f);
            // The highest index is one less than the list size: seven band types give a maximum of
            // 6.
            EXPECT_EQ ((int) spec.maximum, listSizeFor (spec.suffix) - 1);
        }

        if (spec.isLogarithmic())
        {
            // A logarithmic range divides by its minimum and takes a logarithm, so the minimum has
            // to be above zero.
            EXPECT_GT (spec.minimum, 0.0f);
        }
    }
}

TEST (OrvaneEqLaneParameters, LayoutGainsLaneMajorParametersThenDestinations)
{
    // The family is built alone first, which shows its own size: 8 lanes * 56 + 32 destinations =
    // 480.
    ParameterList family;
    addOrvaneEqLaneParameters (family);
    EXPECT_EQ (family.size(), 480u);
    expectDistinctIds (family);

    // The rest uses the complete layout, where the family takes positions 1660 to 2139.
    const auto list = createParameterList();

    expectHostOrder (list, 1660, {
        { "rorizoroz_0_oeq_b1_type", "Rorizoroz ORVANE EQ B1 Type" },
        { "rorizoroz_0_oeq_b1_freq", "Rorizoroz ORVANE EQ B1 Freq" },
        { "rorizoroz_0_oeq_b1_q", "Rorizoroz ORVANE EQ B1 Q" },
        { "rorizoroz_0_oeq_b1_gain", "Rorizoroz ORVANE EQ B1 Gain" },
        { "rorizoroz_0_oeq_b1_on", "Rorizoroz ORVANE EQ B1 On" },
        { "rorizoroz_0_oeq_b1_slope", "Rorizoroz ORVANE EQ B1 Slope" },
        { "rorizoroz_0_oeq_b1_dyn_on", "Rorizoroz ORVANE EQ B1 Dyn On" },
        { "rorizoroz_0_oeq_b1_dyn_thresh", "Rorizoroz ORVANE EQ B1 Dyn Threshold" },
        { "rorizoroz_0_oeq_b1_dyn_amt", "Rorizoroz ORVANE EQ B1 Dyn Amount" },
        { "rorizoroz_0_oeq_b2_type", "Rorizoroz ORVANE EQ B2 Type" },
    });

    // Lane 0 ends at 1660 + 55 = 1715, so the next entry must already belong to lane 1. This is
    // the lane-major order: all of one lane before any of the next.
    expectHostOrder (list, 1713, {
        { "rorizoroz_0_oeq_b6_dyn_amt", "Rorizoroz ORVANE EQ B6 Dyn Amount" },
        { "rorizoroz_0_oeq_mode", "Rorizoroz ORVANE EQ Mode" },
        { "rorizoroz_0_oeq_output", "Rorizoroz ORVANE EQ Output" },
        { "rorizoroz_1_oeq_b1_type", "Rorizoroz ORVANE EQ B1 Type" },
    });

    // The last lane parameter sits at 1660 + 7 * 56 + 55 = 2107, and the destinations start right
    // behind it.
    expectHostOrder (list, 2107, {
        { "rorizoroz_7_oeq_output", "Rorizoroz ORVANE EQ Output" },
        { "MOD1_OEQ_DST", "Mod 1 ORVANE EQ Destination" },
        { "MOD2_OEQ_DST", "Mod 2 ORVANE EQ Destination" },
    });

    // The last parameter of the whole layout.
    expectHostOrder (list, 2139, { { "MOD32_OEQ_DST", "Mod 32 ORVANE EQ Destination" } });
    // Fails as soon as anything is appended behind this family, even if every position above still
    // holds.
    EXPECT_EQ (list.back()->paramID, "MOD32_OEQ_DST");
}

TEST (OrvaneEqLaneParameters, LaneParameterKindsRangesAndDefaults)
{
    const auto list = createParameterList();
    const juce::StringArray bandTypes { "LowPass", "HighPass", "LowShelf", "HighShelf", "Peak", "Notch", "BandPass" };
    const juce::StringArray slopes { "12", "24", "36", "48" };
    const juce::StringArray destinations = makeOeqModDestinationChoiceNames();

    // The last column is the default as an index into the list: band 1 starts as LowShelf (2),
    // band 2 as Peak (4), band 5 as HighShelf (3) and band 6 as Notch (5). A slope default of 1
    // means "24".
    expectRows<ChoiceRow> (list, {
        { "rorizoroz_5_oeq_b1_type", bandTypes, 2 },
        { "rorizoroz_0_oeq_b2_type", bandTypes, 4 },
        { "rorizoroz_0_oeq_b5_type", bandTypes, 3 },
        { "rorizoroz_3_oeq_b6_type", bandTypes, 5 },
        { "rorizoroz_2_oeq_b4_slope", slopes, 1 },
        { "rorizoroz_7_oeq_mode", { "Stereo", "MidOnly", "SideOnly" }, 0 },
        { "MOD1_OEQ_DST", destinations, 0 },
        { "MOD32_OEQ_DST", destinations, 0 },
    });

    // Band 6 is the one that starts switched off; dynamics start off as well.
    expectRows<BoolRow> (list, {
        { "rorizoroz_0_oeq_b1_on", true },
        { "rorizoroz_0_oeq_b5_on", true },
        { "rorizoroz_0_oeq_b6_on", false },
        { "rorizoroz_4_oeq_b3_dyn_on", false },
    });

    // id, minimum, maximum, step, skew, default; frequency and Q are logarithmic (checked below).
    expectRows<FloatRow> (list, {
        { "rorizoroz_1_oeq_b1_gain", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f },
        { "rorizoroz_1_oeq_b2_dyn_thresh", -60.0f, 0.0f, 0.0f, 1.0f, -12.0f },
        { "rorizoroz_1_oeq_b2_dyn_amt", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "rorizoroz_6_oeq_output", -24.0f, 24.0f, 0.0f, 1.0f, 0.0f },
        { "rorizoroz_0_oeq_b1_freq", 20.0f, 20000.0f, 0.0f, 1.0f, 80.0f },
        { "rorizoroz_0_oeq_b1_q", 0.1f, 18.0f, 0.0f, 1.0f, 0.707f },
        { "rorizoroz_7_oeq_b3_freq", 20.0f, 20000.0f, 0.0f, 1.0f, 1000.0f },
        { "rorizoroz_7_oeq_b4_freq", 20.0f, 20000.0f, 0.0f, 1.0f, 4000.0f },
        { "rorizoroz_2_oeq_b5_q", 0.1f, 18.0f, 0.0f, 1.0f, 0.707f },
        { "rorizoroz_2_oeq_b6_freq", 20.0f, 20000.0f, 0.0f, 1.0f, 50.0f },
        { "rorizoroz_2_oeq_b6_q", 0.1f, 18.0f, 0.0f, 1.0f, 4.0f },
    });
}

// The skew of these ranges is 1, as the rows above show, so the curve comes from the range's
// conversion functions. Reading the skew alone would suggest a linear parameter, which is why the
// conversions themselves are tested.
TEST (OrvaneEqLaneParameters, FrequencyAndQTravelGeometrically)
{
    const auto list = createParameterList();
    // Both references point into parameters owned by the list, so it has to outlive them.
    const auto& frequency = requireAs<juce::AudioParameterFloat> (list, "rorizoroz_4_oeq_b2_freq").range;
    const auto& q = requireAs<juce::AudioParameterFloat> (list, "rorizoroz_4_oeq_b2_q").range;

    EXPECT_NEAR (frequency.convertFrom0to1 (0.5f), 632.456f, 0.01f);     // sqrt (20 * 20000)
    EXPECT_NEAR (frequency.convertFrom0to1 (0.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (frequency.convertFrom0to1 (1.0f), 20000.0f, 0.01f);
    // The range covers three decades, so 200 Hz is one third of the way and 2000 Hz two thirds.
    EXPECT_NEAR (frequency.convertTo0to1 (200.0f), 1.0f / 3.0f, 1.0e-5f);
    EXPECT_NEAR (frequency.convertTo0to1 (2000.0f), 2.0f / 3.0f, 1.0e-5f);
    // A frequency below the range is clamped to position 0 instead of going negative.
    EXPECT_NEAR (frequency.convertTo0to1 (5.0f), 0.0f, 1.0e-6f);

    EXPECT_NEAR (q.convertFrom0to1 (0.0f), 0.1f, 1.0e-6f);
    EXPECT_NEAR (q.convertFrom0to1 (1.0f), 18.0f, 1.0e-4f);
    // The geometric middle is sqrt (1.8) = 1.34, far below the arithmetic middle of 9.05.
    EXPECT_NEAR (q.convertFrom0to1 (0.5f), std::sqrt (0.1f * 18.0f), 1.0e-4f);

    // No snapping: a value between hundredths survives the round trip.
    EXPECT_NEAR (frequency.convertFrom0to1 (frequency.convertTo0to1 (1234.567f)), 1234.567f, 0.01f);

    // Gain stays linear.
    EXPECT_NEAR (requireAs<juce::AudioParameterFloat> (list, "rorizoroz_4_oeq_b2_gain").convertFrom0to1 (0.25f),
                 -12.0f, 1.0e-5f);
}

TEST (OrvaneEqLaneParameters, DestinationChoicesNameBandAndParameter)
{
    const auto names = makeOeqModDestinationChoiceNames();
    // "Off" plus six bands of five parameters makes 31. The index is 1 + (band - 1) * 5 + offset,
    // so the gain of band 3, with offset 2, is 1 + 10 + 2 = 13.
    ASSERT_EQ (names.size(), 31);

    struct Case { int index; const char* text; };
    for (const auto& [index, text] : { Case { 0, "Off" }, Case { 1, "Band 1 Freq" }, Case { 2, "Band 1 Q" },
                                       Case { 3, "Band 1 Gain" }, Case { 4, "Band 1 Dyn Threshold" },
                                       Case { 5, "Band 1 Dyn Amount" }, Case { 6, "Band 2 Freq" },
                                       Case { 13, "Band 3 Gain" }, Case { 30, "Band 6 Dyn Amount" } })
        EXPECT_EQ (names[index], text) << index;

    // These lists are compared whole because a parameter's value is an index into them: a changed
    // order would give the same index another meaning.
    EXPECT_EQ (makeOeqBandTypeChoiceNames(),
               juce::StringArray ({ "LowPass", "HighPass", "LowShelf", "HighShelf", "Peak", "Notch", "BandPass" }));
    EXPECT_EQ (makeOeqSlopeChoiceNames(), juce::StringArray ({ "12", "24", "36", "48" }));
    EXPECT_EQ (makeOeqModeChoiceNames(), juce::StringArray ({ "Stereo", "MidOnly", "SideOnly" }));
}
