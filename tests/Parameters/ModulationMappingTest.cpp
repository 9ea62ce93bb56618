/*
 * Checks the modulation arithmetic with tables of inputs and expected results: a bipolar move of a
 * 0..1 value, the logarithmic conversion between hertz and 0..1 in both directions, and EQ band
 * modulation in real units. NaN, infinities, overshoots and unusable ranges sit beside ordinary
 * values, because they must give a defined number too.
 */
#include "Parameters/ModulationMapping.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (ModulationMapping, BipolarModulationMovesByTheShareOfTheRoomLeft)
{
    struct Case { float value, amount, expected; };
    // Value and amount are clamped before the move, so 2.0 by -0.5 starts at 1 and ends at 0.5. A
    // NaN or -inf value counts as 0, and a NaN amount as no move.
    const Case cases[] = {
        { 0.5f, 0.5f, 0.75f }, { 0.5f, -0.5f, 0.25f }, { 0.2f, 1.0f, 1.0f }, { 0.2f, -1.0f, 0.0f },
        { 0.2f, 5.0f, 1.0f },  { 2.0f, -0.5f, 0.5f },  { NaN, 0.5f, 0.5f },  { 0.3f, NaN, 0.3f },
        { 0.3f, 0.0f, 0.3f },  { -inf, 0.25f, 0.25f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (applyBipolarModulation (c.value, c.amount), c.expected) << c.value << " by " << c.amount;
}

TEST (ModulationMapping, LogarithmicNormalisationRoundTripsAndRefusesBadRanges)
{
    // 20..20000 Hz spans three decades: 632.46 Hz (20 sqrt 1000) is the middle.
    struct Case { float hz, lo, hi, normalised; };
    const Case cases[] = {
        { 632.455532f, 20.0f, 20000.0f, 0.5f }, { 200.0f, 20.0f, 20000.0f, 1.0f / 3.0f }, { 20000.0f, 20.0f, 20000.0f, 1.0f },
        { 5.0f, 20.0f, 20000.0f, 0.0f },        { 1.0e9f, 20.0f, 20000.0f, 1.0f },        { NaN, 20.0f, 20000.0f, 0.0f },
        { 1000.0f, 0.0f, 20000.0f, 0.0f },      { 1000.0f, 20000.0f, 20.0f, 0.0f },      { 1000.0f, 20.0f, inf, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (frequencyToNormalisedLog (c.hz, c.lo, c.hi), c.normalised, 1.0e-6f) << c.hz << " in " << c.lo << ".." << c.hi;

    struct Back { float n, lo, hi, hz; };
    // The inverse is lo * (hi / lo)^n, so the middle of 0.1..18 is sqrt (0.1 * 18) = 1.34. An
    // unusable range gives back its low end, even a negative one.
    const Back backs[] = {
        { 0.5f, 20.0f, 20000.0f, 632.455532f }, { 1.0f / 3.0f, 20.0f, 20000.0f, 200.0f }, { 2.0f, 20.0f, 20000.0f, 20000.0f },
        { -1.0f, 20.0f, 20000.0f, 20.0f },      { NaN, 20.0f, 20000.0f, 20.0f },          { 0.5f, 0.1f, 18.0f, 1.3416408f },
        { 0.5f, -1.0f, 18.0f, -1.0f },          { 0.5f, 18.0f, 0.1f, 18.0f },
    };

    for (const auto& b : backs)
        EXPECT_NEAR (normalisedLogToFrequency (b.n, b.lo, b.hi), b.hz, 1.0e-5f * std::abs (b.hz)) << b.n;
}

TEST (ModulationMapping, EqBandMapsMoveWithinTheirRanges)
{
    struct Case { int code; float value, depth, expected; };
    // Code 3 spans -24..24, where 0 sits at 0.5; depth 0.5 moves it to 0.75, which is 12. A NaN
    // value starts from the bottom, so the same depth ends at 0. Codes 0 and 31 lie outside the
    // band codes and return the value untouched.
    const Case cases[] = {
        { 1, 1000.0f, 1.0f, 20000.0f }, { 1, 1000.0f, -1.0f, 20.0f },  { 6, 632.455532f, 0.0f, 632.455532f },
        { 2, 1.0f, 1.0f, 18.0f },       { 3, 0.0f, 0.5f, 12.0f },      { 3, 0.0f, -0.5f, -12.0f },
        { 4, -30.0f, 1.0f, 0.0f },      { 5, 0.0f, -0.5f, -0.5f },     { 5, 3.0f, 0.0f, 1.0f },
        { 3, NaN, 0.5f, 0.0f },         { 0, 123.0f, 1.0f, 123.0f },   { 31, 123.0f, 1.0f, 123.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (applyOeqBandModulation (c.code, c.value, c.depth), c.expected, 1.0e-4f * std::max (1.0f, std::abs (c.expected)))
            << "code " << c.code << " value " << c.value << " depth " << c.depth;
}
