#include "Parameters/ModulationDepth.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (CutoffLaw, MapsTheAudibleRangeOntoZeroToOne)
{
    struct Case { float hz, normalised; };

    for (const auto c : { Case { 20.0f, 0.0f }, Case { 20000.0f, 1.0f }, Case { 10.0f, 0.0f },
                          Case { 30000.0f, 1.0f }, Case { 5015.0f, 0.53589f } })   // (1/4)^0.45
        EXPECT_NEAR (cutoffHzToNormalised (c.hz), c.normalised, 1e-4f) << c.hz;

    EXPECT_FLOAT_EQ (normalisedToCutoffHz (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (normalisedToCutoffHz (1.0f), 20000.0f);
    EXPECT_FLOAT_EQ (normalisedToCutoffHz (-3.0f), 20.0f);
    EXPECT_FLOAT_EQ (normalisedToCutoffHz (7.0f), 20000.0f);

    for (float hz : { 20.0f, 55.0f, 440.0f, 1000.0f, 8000.0f, 19999.0f })
        EXPECT_NEAR (normalisedToCutoffHz (cutoffHzToNormalised (hz)), hz, hz * 1e-5f) << hz;
}

TEST (ModulationDepth, MovesTheValueByTheFractionOfTheRemainingDistance)
{
    const juce::NormalisableRange<float> linear (0.0f, 10.0f);
    const juce::NormalisableRange<float> skewed (20.0f, 20000.0f, 0.0f, 0.25f);

    struct Case { const juce::NormalisableRange<float>* range; float value, depth, expected; };
    const Case cases[] = {
        { &linear, 5.0f, 0.5f, 7.5f },
        { &linear, 5.0f, -0.5f, 2.5f },
        { &linear, 5.0f, 0.0f, 5.0f },
        { &linear, 12.0f, 0.0f, 10.0f },     // clamped into the range
        { &linear, -4.0f, 0.0f, 0.0f },
        { &linear, 3.0f, 1.0f, 10.0f },      // full depth reaches the ends exactly
        { &linear, 3.0f, -1.0f, 0.0f },
        { &linear, 3.0f, 2.0f, 10.0f },      // beyond full depth acts as full depth
        { &linear, 3.0f, -7.0f, 0.0f },
        { &linear, 4.0f, notANumber, 4.0f },        // a broken source modulates nothing
        { &linear, 4.0f, inf, 4.0f },
        { &linear, notANumber, 0.5f, 5.0f },        // a broken value starts from the bottom
        { &skewed, 1000.0f, 1.0f, 20000.0f },
        { &skewed, 1000.0f, -1.0f, 20.0f },
        // Skewed space: half way from 1000 Hz to the top is half way in proportion.
        { &skewed, 1000.0f, 0.5f, skewed.convertFrom0to1 (0.5f * (1.0f + skewed.convertTo0to1 (1000.0f))) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (applyModulationDepth (c.value, c.depth, *c.range), c.expected, 1e-3f)
            << c.value << " by " << c.depth;
}

TEST (ModulationDepth, CutoffModulationUsesTheCutoffLaw)
{
    EXPECT_FLOAT_EQ (applyCutoffModulation (1000.0f, 1.0f), 20000.0f);
    EXPECT_FLOAT_EQ (applyCutoffModulation (1000.0f, -1.0f), 20.0f);
    EXPECT_NEAR (applyCutoffModulation (1000.0f, 0.0f), 1000.0f, 0.01f);
    EXPECT_NEAR (applyCutoffModulation (1000.0f, notANumber), 1000.0f, 0.01f);

    // Half depth lands half way between 1000 Hz and the top in the law's space.
    const float halfWay = 0.5f * (cutoffHzToNormalised (1000.0f) + 1.0f);
    EXPECT_NEAR (cutoffHzToNormalised (applyCutoffModulation (1000.0f, 0.5f)), halfWay, 1e-5f);
}

// The modulator keeps the law's value of the last cutoff: whatever order cutoffs and depths
// come in, every call must give exactly what applyCutoffModulation gives.
TEST (ModulationDepth, CutoffModulatorGivesTheSameResultsAsTheFunction)
{
    struct Call { float hz, depth; };
    const Call calls[] = { { 1000.0f, 0.3f }, { 1000.0f, -0.6f }, { 1000.0f, 0.0f }, { 2500.0f, 0.3f },
                           { 2500.0f, 1.0f }, { 1000.0f, 0.3f }, { notANumber, 0.2f }, { notANumber, -0.2f },
                           { 5.0f, 0.5f }, { 30000.0f, -0.5f }, { 1000.0f, notANumber }, { 20.0f, 0.7f } };
    CutoffModulator modulator;

    for (const auto& c : calls)
    {
        const auto expected = applyCutoffModulation (c.hz, c.depth);
        const auto actual = modulator.apply (c.hz, c.depth);
        EXPECT_EQ (actual, expected) << c.hz << " Hz at depth " << c.depth;
    }
}

TEST (ModulationDepth, ShapingSnapsNearEndsAndDropsResidue)
{
    struct Case { float in, out; };

    for (const auto c : { Case { 0.985f, 1.0f }, Case { -0.99f, -1.0f }, Case { 0.0004f, 0.0f },
                          Case { -0.0004f, 0.0f }, Case { 0.5f, 0.5f }, Case { -0.5f, -0.5f },
                          Case { -3.0f, -1.0f }, Case { 3.0f, 1.0f }, Case { 0.98f, 1.0f },
                          Case { 0.0005f, 0.0005f }, Case { notANumber, 0.0f } })
        EXPECT_EQ (shapeModulationDepth (c.in), c.out) << c.in;
}
