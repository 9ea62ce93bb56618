/*
 * Checks how a modulation destination id and a depth become a reached value and a readout text,
 * and how a target value becomes a depth again. The first test compares the id lookup with a table
 * of expected travels; the text, value and round-trip tests then feed such travels, or hand-built
 * ones for kinds the table lacks, through the formatting and mapping functions. The
 * ModulationMaths tests call the mapping, clamping and ring layout functions directly, with range
 * ends, reversed limits and non-finite input. Sliders serve here only as carriers of a range and
 * its skew.
 */
#include "UI/Modulation/ModulationTravel.h"

#include "UI/Modulation/ModulationMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
using Kind = ModulationTravelKind;

constexpr float infinity = std::numeric_limits<float>::infinity();
const float notANumber = std::numeric_limits<float>::quiet_NaN();

/** The destination ids of one travel, as the destination table groups them. */
struct ExpectedTravel
{
    // Both ends are inclusive, so { 4, 4 } is the single id 4. Ranges must not overlap anywhere in
    // the table, because the first test reports an id it meets twice.
    std::vector<std::pair<int, int>> idRanges;
    Kind kind;
    // For additive kinds this is the distance of full depth in the kind's unit: id 5 has 100, so
    // depth 0.3 gives 30 ct. Kinds that move by a share of the room left in the range carry 1, as
    // id 1 does, although its half depth reads 24 st.
    float scale;
    // The raw key held by the travel, not the displayed text: "stTravel" reads "st travel" and
    // "cutoffTravel" reads "cutoff travel" in the depth texts below.
    const char* unitKey;
};

// Held apart from the lookup under test, so moving a destination to another travel needs a change
// here too. Ids 54 to 56 stand in no row because they have no travel.
const std::vector<ExpectedTravel> expectedTravels {
    { { { 1, 3 } }, Kind::semitoneTravel, 1.0f, "stTravel" },
    { { { 4, 4 } }, Kind::semitones, 1.0f, "st" },
    { { { 5, 6 } }, Kind::cents, 100.0f, "ct" },
    { { { 8, 8 }, { 11, 11 } }, Kind::cutoffTravel, 1.0f, "cutoffTravel" },
    { { { 10, 10 }, { 13, 13 }, { 184, 184 }, { 186, 186 } }, Kind::decibels, 1.0f, "dB" },
    { { { 9, 9 }, { 12, 12 }, { 15, 17 }, { 41, 53 }, { 65, 72 }, { 88, 88 }, { 95, 95 }, { 102, 102 }, { 109, 109 }, { 129, 182 }, { 223, 246 } },
      Kind::normalisedTravel,
      1.0f,
      "travel" },
    { { { 57, 64 } }, Kind::lfoHertz, 20.0f, "Hz" },
    { { { 73, 74 } }, Kind::sweepHertz, 8000.0f, "Hz" },
    { { { 76, 87 }, { 89, 89 }, { 91, 94 }, { 96, 96 }, { 98, 101 }, { 103, 103 }, { 105, 108 }, { 110, 110 } },
      Kind::seconds,
      2.0f,
      "s" },
    { { { 75, 75 } }, Kind::plain, 2.0f, "" },
    { { { 187, 188 } }, Kind::plain, 200.0f, "" },
    { { { 7, 7 }, { 14, 14 }, { 18, 40 }, { 90, 90 }, { 97, 97 }, { 104, 104 }, { 111, 119 }, { 121, 123 }, { 128, 128 }, { 183, 183 }, { 185, 185 }, { 189, 190 } },
      Kind::plain,
      1.0f,
      "" },
    { { { 120, 120 } }, Kind::ratioTravel, 1.0f, "ratioNorm" },
    { { { 124, 127 } }, Kind::fmDepth, 4.0f, "FM" },
    { { { 191, 222 } }, Kind::routeDepth, 1.0f, "" },
};

// Builds a travel without the id lookup, which reaches kinds that no row of the table has:
// milliseconds, ratio, plainWithUnit and the bare number 17. The destination id keeps its default.
ModulationTravel travelOfKind (Kind kind, float scale, const char* unitKey = "")
{
    ModulationTravel travel;
    travel.travelKind = (int) kind;
    travel.scale = scale;
    travel.unitKey = unitKey;
    return travel;
}

/** A rotary slider over the range, with a skew that puts `centre` at the middle when given. */
std::unique_ptr<juce::Slider> makeSlider (double lo, double hi, double centre = 0.0)
{
    auto slider = std::make_unique<juce::Slider>();
    slider->setRange (lo, hi);

    // Zero stands for "no skew". The midpoint is turned into a skew using the current limits, so
    // the range has to be set first; with 20 to 20000 and a centre of 1000, half the slider's
    // length gives 1000.
    if (centre != 0.0)
        slider->setSkewFactorFromMidPoint (centre);

    return slider;
}
} // namespace

//==============================================================================
TEST (ModulationTravel, EveryDestinationIdHasItsTravelAndNoOtherHasOne)
{
    std::set<int> listed;

    for (const auto& expected : expectedTravels)
    {
        for (const auto& [first, last] : expected.idRanges)
        {
            for (int id = first; id <= last; ++id)
            {
                // Lane 3 and "P" are arbitrary markers: the lookup must hand both back untouched
                // whatever the id is.
                const auto travel = getModulationTravel (id, 3, "P");
                EXPECT_EQ (travel.travelKind, (int) expected.kind) << id;
                EXPECT_EQ (travel.scale, expected.scale) << id;
                EXPECT_EQ (travel.unitKey, expected.unitKey) << id;
                EXPECT_EQ (travel.destinationId, id);
                EXPECT_EQ (travel.lane, 3);
                EXPECT_EQ (travel.parameterId, "P");
                // The insertion reports false for an id already present, which exposes overlapping
                // ranges in the table itself.
                EXPECT_TRUE (listed.insert (id).second) << id << " is listed twice";
            }
        }
    }

    // Runs past both ends of the id range, so -1, 0 and 247 are tried as well as the gap 54 to 56.
    // Each must give kind 0, scale 0 and an empty unit key.
    for (int id = -1; id <= 247; ++id)
    {
        if (listed.count (id) != 0)
            continue;

        const auto travel = getModulationTravel (id, -1, {});
        EXPECT_EQ (travel.travelKind, 0) << id;
        EXPECT_EQ (travel.scale, 0.0f) << id;
        EXPECT_TRUE (travel.unitKey.isEmpty()) << id;
    }

    // 246 ids less the 3 in the gap make 243. This catches an id dropped from the table and the
    // lookup together, which the loop above would accept as having no travel.
    EXPECT_EQ (listed.size(), 243u) << "every id of 1..246 but 54..56";
}

TEST (ModulationTravel, DepthTextsTellTheEffectInTheDestinationsUnits)
{
    struct Case
    {
        ModulationTravel travel;
        float depth;
        const char* text;
    };

    // Texts start with the shaped percentage, then the effect. Depths close to the ends snap: 0.99
    // reads +100% and 0.0004 reads 0% without a sign. 1.7 is held at full depth and a NaN counts
    // as 0. Id 57 has scale 20, so -0.5 gives -10.00 Hz. Id 55 has no travel and yields "-", while
    // an unknown kind keeps its percentage alone.
    const Case cases[] = {
        { getModulationTravel (5, -1, {}), 0.3f, "+30% / +30 ct" },
        { getModulationTravel (8, -1, {}), 0.25f, "+25% / cutoff travel +25%" },
        { getModulationTravel (191, -1, {}), 0.5f, "+50%" },
        { getModulationTravel (191, -1, {}), 0.99f, "+100%" },
        { getModulationTravel (191, -1, {}), 0.0004f, "0%" },
        { getModulationTravel (191, -1, {}), -0.0004f, "0%" },
        { getModulationTravel (55, -1, {}), 0.5f, "-" },
        { getModulationTravel (57, -1, {}), -0.5f, "-50% / -10.00 Hz" },
        { getModulationTravel (1, -1, {}), 0.5f, "+50% / +24 st travel" },
        { getModulationTravel (4, -1, {}), 1.0f, "+100% / +1 st" },
        { getModulationTravel (10, -1, {}), 0.5f, "+50% / +0.5 dB" },
        { getModulationTravel (76, -1, {}), 0.5f, "+50% / +1.00 s" },
        { getModulationTravel (73, -1, {}), 0.25f, "+25% / +2000.00 Hz" },
        { getModulationTravel (7, -1, {}), -0.5f, "-50% / -0.50" },
        { getModulationTravel (120, -1, {}), 0.4f, "+40% / ratio travel +40%" },
        { getModulationTravel (124, -1, {}), 0.5f, "+50% / +2.00 FM" },
        { getModulationTravel (140, -1, {}), -0.3f, "-30% / travel -30%" },
        { getModulationTravel (187, -1, {}), 0.1f, "+10% / +20.00" },
        { getModulationTravel (8, -1, {}), 1.7f, "+100% / cutoff travel +100%" },
        { getModulationTravel (8, -1, {}), notANumber, "0% / cutoff travel 0%" },
        { travelOfKind (Kind::milliseconds, 1000.0f), 0.5f, "+50% / +500 ms" },
        { travelOfKind (Kind::ratio, 2.0f), -0.5f, "-50% / -1.00 ratio" },
        { travelOfKind (Kind::plainWithUnit, 1.0f, "u"), 0.5f, "+50% / +0.50" },
        { travelOfKind ((Kind) 17, 1.0f), 0.5f, "+50%" },
    };

    // The kind is printed beside the id because the hand-built travels share one default id and
    // could not be told apart by it.
    for (const auto& c : cases)
        EXPECT_EQ (describeDepth (c.travel, c.depth), c.text) << c.travel.destinationId << " kind " << c.travel.travelKind;
}

TEST (ModulationTravel, RouteTextsTellWhereTheBaseGoesInsideTheRange)
{
    struct Case
    {
        ModulationTravel travel;
        float depth, base;
        juce::NormalisableRange<float> range;
        const char* text;
    };

    // The base is clamped before the depth is applied, and the result after it: 0.9 + 0.5 ends at
    // 1.00, and a base of 1.4 starts from 1.00. Id 1 moves by a share of the remaining room, so
    // half depth from 0 towards 48 reaches 24. Id 124 adds depth * 4, so 1.00 becomes 2.00 at 0.25
    // and stops at 4.00 at full depth. Id 5 shows its offset and id 200 its percentage instead of
    // a start and an end.
    const Case cases[] = {
        { getModulationTravel (7, -1, {}), 0.5f, 0.2f, { 0.0f, 1.0f }, "+50% / 0.20->0.70" },
        { getModulationTravel (7, -1, {}), 0.5f, 0.9f, { 0.0f, 1.0f }, "+50% / 0.90->1.00" },
        { getModulationTravel (7, -1, {}), 0.5f, 1.4f, { 0.0f, 1.0f }, "+50% / 1.00->1.00" },
        { travelOfKind (Kind::plainWithUnit, 1.0f, "u"), -0.5f, 0.2f, { 0.0f, 1.0f }, "-50% / 0.20->0.00 u" },
        { getModulationTravel (1, -1, {}), 0.5f, 0.0f, { -48.0f, 48.0f }, "+50% / 0->24 st" },
        { getModulationTravel (8, -1, {}), 0.0f, 1000.0f, { 20.0f, 20000.0f }, "0% / 1000->1000 Hz" },
        { getModulationTravel (8, -1, {}), 1.0f, 1000.0f, { 20.0f, 20000.0f }, "+100% / 1000->20000 Hz" },
        { getModulationTravel (8, -1, {}), -1.0f, 1000.0f, { 20.0f, 20000.0f }, "-100% / 1000->20 Hz" },
        { getModulationTravel (9, -1, {}), -0.5f, 0.2f, { 0.0f, 1.0f }, "-50% / 0.20->0.10" },
        { getModulationTravel (120, -1, {}), 0.0f, 2.0f, { 0.5f, 8.0f }, "0% / ratio 2.00->2.00" },
        { getModulationTravel (124, -1, {}), 0.25f, 1.0f, { 0.0f, 4.0f }, "+25% / FM 1.00->2.00" },
        { getModulationTravel (124, -1, {}), 1.0f, 1.0f, { 0.0f, 4.0f }, "+100% / FM 1.00->4.00" },
        { getModulationTravel (200, -1, {}), 0.5f, 0.2f, { 0.0f, 1.0f }, "+50%" },
        { getModulationTravel (0, -1, {}), 0.5f, 0.2f, { 0.0f, 1.0f }, "-" },
        { getModulationTravel (5, -1, {}), 0.3f, 0.0f, { -100.0f, 100.0f }, "+30% / +30 ct" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describeRoute (c.travel, c.depth, c.base, c.range), c.text) << c.travel.destinationId;
}

TEST (ModulationTravel, ValuesAreWrittenInTheirUnitsWithTheKHzAndSecondSwitches)
{
    // The last range has no width, which checks that 0.5 still reads 50% where a proportion of the
    // range cannot be computed.
    const juce::NormalisableRange<float> unit (0.0f, 1.0f), bipolar (-1.0f, 1.0f), point (20.0f, 20.0f);

    struct Case
    {
        Kind kind;
        float value;
        const juce::NormalisableRange<float>* range;
        bool isSigned;
        const char* text;
    };

    // Units switch with size: 999 stays in Hz while 1500 reads 1.50 kHz, and 0.25 s reads 250 ms
    // while 1500 ms reads 1.5 s. The range matters for kinds shown as a percentage: plain 0 in -1
    // to 1 is halfway, hence 50%. Route depths carry a sign even when isSigned is false. A ratio
    // that rounds to a whole number loses its decimals, as 3.996 does in 4:1.
    const Case cases[] = {
        { Kind::cutoffTravel, 12500.0f, &unit, false, "12.5 kHz" },
        { Kind::cutoffTravel, 1500.0f, &unit, false, "1.50 kHz" },
        { Kind::cutoffTravel, 440.0f, &unit, false, "440 Hz" },
        { Kind::cutoffTravel, 55.26f, &unit, false, "55.3 Hz" },
        { Kind::lfoHertz, 0.26f, &unit, false, "0.3 Hz" },
        { Kind::sweepHertz, 999.0f, &unit, false, "999 Hz" },
        { Kind::seconds, 0.25f, &unit, false, "250 ms" },
        { Kind::seconds, 0.0125f, &unit, false, "12.5 ms" },
        { Kind::seconds, 2.5f, &unit, false, "2.5 s" },
        { Kind::seconds, 12.0f, &unit, false, "12 s" },
        { Kind::milliseconds, 12000.0f, &unit, false, "12 s" },
        { Kind::milliseconds, 1500.0f, &unit, false, "1.5 s" },
        { Kind::milliseconds, 250.0f, &unit, false, "250 ms" },
        { Kind::ratio, 4.0f, &unit, false, "4:1" },
        { Kind::ratioTravel, 2.5f, &unit, false, "2.50:1" },
        { Kind::ratio, 3.996f, &unit, false, "4:1" },
        { Kind::semitones, 12.0f, &unit, true, "+12 st" },
        { Kind::semitoneTravel, -0.5f, &unit, true, "-0.5 st" },
        { Kind::semitones, 0.0003f, &unit, true, "0 st" },
        { Kind::semitones, 7.0f, &unit, false, "7 st" },
        { Kind::cents, 30.0f, &unit, true, "+30 ct" },
        { Kind::decibels, -6.0f, &unit, true, "-6 dB" },
        { Kind::decibels, 1.5f, &unit, true, "+1.5 dB" },
        { Kind::routeDepth, 0.25f, &unit, false, "+25%" },
        { Kind::routeDepth, -0.0004f, &unit, false, "0%" },
        { Kind::normalisedTravel, 0.25f, &unit, false, "25%" },
        { Kind::plain, 0.0f, &bipolar, false, "50%" },
        { Kind::fmDepth, 0.5f, &point, false, "50%" },
        { Kind::none, 3.14159f, &unit, false, "3.14" },
        { (Kind) 17, 2.0f, &unit, false, "2.00" },
        { Kind::cutoffTravel, notANumber, &unit, false, "0.0 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatTravelValue ((int) c.kind, c.value, *c.range, c.isSigned), c.text) << (int) c.kind << " " << c.value;

    // The sign follows the value and not the rounded digits, so 0.3 without decimals is "+0". Only
    // a value as tiny as 0.0004 counts as zero and loses its sign.
    EXPECT_EQ (formatSignedNumber (0.3f, 0), "+0");
    EXPECT_EQ (formatSignedNumber (25.3f, 0), "+25");
    EXPECT_EQ (formatSignedNumber (-1.25f, 2), "-1.25");
    EXPECT_EQ (formatSignedNumber (0.0004f, 2), "0.00");
    EXPECT_EQ (formatPercent (0.253f), "25%");
    EXPECT_EQ (formatSignedPercent (-0.5f), "-50%");
}

//==============================================================================
TEST (ModulationTravel, TheDepthForATargetUndoesTheTravelOnSkewedAndLinearRanges)
{
    // A centre of 0 makes the range linear, as makeSlider treats it; other centres skew it.
    struct Range
    {
        int destination;
        double lo, hi, centre;
    };

    const Range ranges[] = {
        { 1, -48.0, 48.0, 0.0 },      // pitch
        { 8, 20.0, 20000.0, 1000.0 }, // cutoff on a skewed knob
        { 9, 0.0, 1.0, 0.0 },         // resonance
        { 140, 0.0, 10.0, 1.5 },      // a skewed FX control
        { 120, 0.25, 16.0, 2.0 },     // a skewed ratio
    };

    // Includes 0.001 and 0.99, which lie near the points where shaping snaps a depth to none or
    // full.
    const float depths[] = { -1.0f, -0.6f, -0.25f, -0.01f, 0.0f, 0.001f, 0.3f, 0.75f, 0.99f };

    for (const auto& r : ranges)
    {
        const auto travel = getModulationTravel (r.destination, -1, {});
        auto slider = makeSlider (r.lo, r.hi, r.centre);

        for (const auto baseProportion : { 0.05, 0.3, 0.5, 0.8, 0.97 })
        {
            // Bases are picked by slider position, not by value, so they spread evenly along a
            // skewed knob too. On the cutoff knob, 0.5 gives a base of 1000 and not the arithmetic
            // middle near 10000.
            const auto base = (float) slider->proportionOfLengthToValue (baseProportion);

            for (const auto d : depths)
            {
                const auto reached = applyTravel (travel, base, d, *slider);
                // The expected depth is the shaped one, because applyTravel shapes its input
                // before moving the base. Comparing with the raw 0.99 would fail, as the value
                // reached is that of full depth. The tolerance covers float rounding through the
                // skewed conversions.
                EXPECT_NEAR (depthForTarget (travel, base, reached, *slider), shapeModulationDepth (d), 2.0e-3f)
                    << "destination " << r.destination << " base " << base << " depth " << d;
            }
        }

        // A base at the end leaves no room towards it: no depth reaches past it.
        const auto top = (float) r.hi, bottom = (float) r.lo;
        EXPECT_EQ (applyTravel (travel, top, 0.7f, *slider), top);
        EXPECT_EQ (depthForTarget (travel, top, top + 5.0f, *slider), 0.0f);
        EXPECT_EQ (depthForTarget (travel, bottom, bottom - 5.0f, *slider), 0.0f);
        // Full negative depth spans the whole range from the top, so the inverse from top to
        // bottom has to give -1.
        EXPECT_EQ (applyTravel (travel, top, -1.0f, *slider), bottom) << r.destination;
        EXPECT_NEAR (depthForTarget (travel, top, bottom, *slider), -1.0f, 1.0e-6f);
    }
}

TEST (ModulationTravel, TravelsWithoutSpanOrKindLeaveTheBaseAndGiveNoDepth)
{
    auto slider = makeSlider (0.0, 10.0);
    const auto none = getModulationTravel (55, -1, {});

    // Without a travel the depth is ignored, yet the base is still clamped: 14 comes back as 10.
    EXPECT_EQ (applyTravel (none, 4.0f, 1.0f, *slider), 4.0f);
    EXPECT_EQ (applyTravel (none, 14.0f, 1.0f, *slider), 10.0f);
    EXPECT_EQ (depthForTarget (none, 4.0f, 8.0f, *slider), 0.0f);
    // With a scale of 0 there is nothing to divide the distance by, so the depth must be 0 and not
    // infinite.
    EXPECT_EQ (depthForTarget (travelOfKind (Kind::plain, 0.0f), 4.0f, 8.0f, *slider), 0.0f);

    // Plain travel: base + depth * scale inside the range.
    const auto fine = getModulationTravel (5, -1, {});
    auto cents = makeSlider (-100.0, 100.0);
    EXPECT_FLOAT_EQ (applyTravel (fine, 0.0f, 0.3f, *cents), 30.0f);
    EXPECT_FLOAT_EQ (depthForTarget (fine, 0.0f, 30.0f, *cents), 0.3f);
    // 500 is first clamped to 100, and 100 / 100 gives full depth.
    EXPECT_FLOAT_EQ (depthForTarget (fine, 0.0f, 500.0f, *cents), 1.0f) << "the target is held inside the range";

    // Cutoff: depth 0 is the base itself.
    const auto cutoff = getModulationTravel (8, -1, {});
    auto cutoffKnob = makeSlider (20.0, 20000.0, 1000.0);
    // The forward direction is only near the base, since a cutoff passes through float
    // conversions. The inverse of two equal cutoffs must be exactly 0, or an untouched route would
    // show a depth.
    EXPECT_NEAR (applyTravel (cutoff, 1000.0f, 0.0f, *cutoffKnob), 1000.0f, 0.05f);
    EXPECT_EQ (depthForTarget (cutoff, 1000.0f, 1000.0f, *cutoffKnob), 0.0f);
}

//==============================================================================
TEST (ModulationMaths, EdgeCasesOfTheMappingFunctions)
{
    // Positive depth covers a share of the room up to 1, negative depth a share of the room down
    // to 0: 0.5 + 0.5 * 0.5 = 0.75 and 0.5 - 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ (applyBipolarModulation (0.5f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (applyBipolarModulation (0.5f, -0.5f), 0.25f);
    EXPECT_FLOAT_EQ (applyBipolarModulation (0.2f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (applyBipolarModulation (0.2f, -1.0f), 0.0f);
    // A NaN base counts as 0, so half of the room up to 1 gives 0.5. A NaN depth leaves the base
    // where it is.
    EXPECT_FLOAT_EQ (applyBipolarModulation (notANumber, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (applyBipolarModulation (0.3f, notANumber), 0.3f);
    EXPECT_FLOAT_EQ (applyBipolarModulation (1.7f, 0.0f), 1.0f);
    // The limits are passed in reverse here, and the answer must be a plain 0, not a NaN or a
    // negative position.
    EXPECT_FLOAT_EQ (frequencyToNormalisedLog (1000.0f, 20000.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ (modulateEqFrequency (1000.0f, 1.0f), 20000.0f);
    EXPECT_FLOAT_EQ (modulateEqGain (0.0f, -0.5f), -12.0f);
    EXPECT_FLOAT_EQ (applyOeqBandModulation (3, 0.0f, 0.5f), 12.0f);
    // Band parameter 31 takes no modulation, so its value of 5 passes through, while parameter 3
    // moves by 12 at half depth.
    EXPECT_FLOAT_EQ (applyOeqBandModulation (31, 5.0f, 0.5f), 5.0f);

    // Back from two cutoffs to the depth between them.
    EXPECT_EQ (depthFromCutoffs (1000.0f, 1000.0f), 0.0f);
    // A base at the top has no room upwards, so a lower target must be measured against the room
    // below it. Equal cutoffs at either end must not divide by the missing room.
    EXPECT_LT (depthFromCutoffs (20000.0f, 1000.0f), 0.0f);
    EXPECT_EQ (depthFromCutoffs (20000.0f, 20000.0f), 0.0f);
    EXPECT_EQ (depthFromCutoffs (20.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ (depthFromCutoffs (20.0f, 20000.0f), 1.0f);
    EXPECT_FLOAT_EQ (depthFromCutoffs (20000.0f, 5.0f), -1.0f);

    // Round trip through the forward function; these depths stay clear of both ends of the depth
    // scale.
    for (const auto base : { 50.0f, 440.0f, 5000.0f })
        for (const auto depth : { -0.8f, -0.2f, 0.4f, 0.9f })
            EXPECT_NEAR (depthFromCutoffs (base, applyCutoffModulation (base, depth)), depth, 1.0e-3f) << base << " " << depth;

    // No exact value is promised for non-finite cutoffs, only a finite depth within -1 to 1.
    for (const auto& [base, target] : { std::pair { notANumber, 1000.0f }, { 1000.0f, notANumber }, { infinity, 1000.0f }, { -infinity, infinity } })
    {
        const auto d = depthFromCutoffs (base, target);
        EXPECT_TRUE (std::isfinite (d) && d >= -1.0f && d <= 1.0f) << base << " " << target;
    }

    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (0.5f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (0.5f, 0.985f), 1.0f) << "0.985 is shaped to full depth";
    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (0.5f, -0.0004f), 0.5f);
    // The base is clamped to 1 first, then half of the room down to 0 is taken, giving 0.5.
    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (1.5f, -0.5f), 0.5f);
    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (notANumber, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (0.4f, notANumber), 0.4f);
    EXPECT_FLOAT_EQ (applyShapedBipolarDepth (0.4f, infinity), 0.4f) << "a non-finite depth is no modulation";

    // Tiny values become exactly 0, so a readout does not flicker between signs. A non-finite
    // value also becomes 0, even infinity, which is not held at the upper bound.
    EXPECT_EQ (clampReadoutValue (0.0003f, -1.0f, 1.0f), 0.0f);
    EXPECT_EQ (clampReadoutValue (infinity, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ (clampReadoutValue (notANumber, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ (clampReadoutValue (-5.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ (clampReadoutValue (12.0f, 0.0f, 10.0f), 10.0f);
    // The order of the checks is fixed for reversed bounds: 3 lies below the lower bound 10 and
    // becomes 10, while 12 does not, so the smaller of 12 and 0 is taken.
    EXPECT_EQ (clampReadoutValue (3.0f, 10.0f, 0.0f), 10.0f) << "reversed bounds: the lower one wins below it";
    EXPECT_EQ (clampReadoutValue (12.0f, 10.0f, 0.0f), 0.0f) << "reversed bounds: else the smaller of value and hi";
    // Comparisons with NaN bounds are false, so the value has to pass through unchanged.
    EXPECT_EQ (clampReadoutValue (3.0f, notANumber, notANumber), 3.0f);
}

TEST (ModulationMaths, RingBoundsShrinkByTheSpacingPerRing)
{
    ModKnobRingLayout layout;
    layout.bounds = { 0.0f, 0.0f, 60.0f, 60.0f };
    layout.ringArea = { 5.0f, 5.0f, 50.0f, 50.0f };
    layout.ringStroke = 3.0f;
    layout.ringPitch = 5.0f;

    EXPECT_EQ (layout.ringBounds (0), layout.ringArea);
    // Each ring moves in by the pitch on every side: ring 2 by 10, so x is 5 + 10 = 15 and the
    // width 50 - 20 = 30.
    EXPECT_EQ (layout.ringBounds (2), juce::Rectangle<float> (15.0f, 15.0f, 30.0f, 30.0f));
    // Ring 9 would move in by 45 on each side, leaving 50 - 90 = -40, which is held at 0.
    EXPECT_EQ (layout.ringBounds (9).getWidth(), 0.0f) << "never below zero";
    EXPECT_TRUE (layout.ringBounds (-1).isEmpty());

    // Without a pitch no ring is laid out, not even ring 0, which would need no inset.
    auto flat = layout;
    flat.ringPitch = 0.0f;
    EXPECT_EQ (flat.ringBounds (0), juce::Rectangle<float>());

    // Empty bounds mark a layout that has not been sized; they win over the ring area, which is
    // still set here.
    auto unsized = layout;
    unsized.bounds = {};
    EXPECT_EQ (unsized.ringBounds (1), juce::Rectangle<float>());
}
