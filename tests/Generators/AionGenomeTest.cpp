/*
 * Checks that prepareGenome is repeatable and that its tables obey their limits. Each genome is
 * built afresh from a world and a variant, with the other parameters at their defaults, and is
 * then compared with another genome or held against numeric ranges. The range tests sweep worlds
 * and variants because the values depend on both, while the last test works out the bounds of
 * rules that belong to single worlds.
 */
#include "Generators/AionGenome.h"

#include <gtest/gtest.h>

using namespace ORVANE::Generators::aion;

namespace
{
// Both parameters have to be set before prepareGenome, which derives the tables from them.
Genome genomeFor (int world, float variant)
{
    Parameters parameters;
    parameters.set (worldTypeId, (float) world);
    parameters.set (genomeVariantId, variant);
    Genome genome;
    prepareGenome (genome, parameters);
    return genome;
}

// Floats are compared exactly, so a match means equal values and not merely close ones. One
// differing seed or table entry is enough to return false.
bool sameTables (const Genome& a, const Genome& b)
{
    return a.genomeSeed == b.genomeSeed && a.worldSeed == b.worldSeed && a.genomeVector == b.genomeVector
           && a.partialRatios == b.partialRatios && a.formantCentres == b.formantCentres && a.genomePhases == b.genomePhases
           && a.bandGates == b.bandGates && a.traits == b.traits && a.bodyCurve == b.bodyCurve;
}

// Tests each value against a closed range, or a half-open one when highIncluded is false.
// Half-open suits values scaled from a draw in [0, 1), which never reach the top; clamped values
// can land on it.
template <typename Array>
void expectWithin (const Array& values, float low, float high, bool highIncluded, const char* name)
{
    for (const auto v : values)
    {
        EXPECT_GE (v, low) << name;
        if (highIncluded)
            EXPECT_LE (v, high) << name;
        else
            EXPECT_LT (v, high) << name;
    }
}
} // namespace

TEST (AionGenome, IsAFunctionOfWorldAndQuantisedVariantOnly)
{
    EXPECT_TRUE (sameTables (genomeFor (3, 0.5f), genomeFor (3, 0.5f)));

    // 24-bit quantisation: a step far below 1/16777215 leaves every table as it was.
    EXPECT_TRUE (sameTables (genomeFor (3, 0.5f), genomeFor (3, 0.5f + 1.0e-8f)));

    EXPECT_FALSE (sameTables (genomeFor (3, 0.5f), genomeFor (3, 0.6f)));
    EXPECT_FALSE (sameTables (genomeFor (3, 0.5f), genomeFor (4, 0.5f)));
}

TEST (AionGenome, EveryWorldsTablesStayInTheirRanges)
{
    struct TraitRange { float low, high; };
    // One range per trait, in the order of the traits array; the upper ends are excluded.
    const std::array<TraitRange, 8> traitRanges { { { 0.38f, 1.35f }, { 1.8f, 5.9f }, { 5.0f, 13.0f }, { 0.3f, 0.72f },
                                                    { 0.08f, 0.24f }, { 0.12f, 0.42f }, { 0.72f, 1.38f }, { 0.2f, 1.0f } } };

    for (int world = 0; world < numWorlds; ++world)
    {
        // Both ends of the variant range and one value between them.
        for (const auto variant : { 0.0f, 0.314159f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "world " << world << " variant " << variant);
            const auto g = genomeFor (world, variant);

            expectWithin (g.genomeVector, -1.0f, 1.0f, false, "genomeVector");
            expectWithin (g.genomeBias, 0.0f, 1.0f, true, "genomeBias");
            expectWithin (g.partialRatios, 0.45f, 1000.0f, true, "partialRatios");
            expectWithin (g.formantCentres, 14.0f, 760.0f, true, "formantCentres");
            expectWithin (g.genomePhases, -3.1415927f, 3.1415927f, true, "genomePhases");
            expectWithin (g.binJitter, -0.38f, 0.38f, false, "binJitter");
            expectWithin (g.bandGates, 0.18f, 1.0f, false, "bandGates");
            expectWithin (g.cycleWeights, 0.62f, 1.42f, false, "cycleWeights");
            expectWithin (g.bodyCurve, 0.0f, 1.0f, true, "bodyCurve");

            for (size_t t = 0; t < traitRanges.size(); ++t)
            {
                EXPECT_GE (g.traits[t], traitRanges[t].low) << "trait " << t;
                EXPECT_LT (g.traits[t], traitRanges[t].high) << "trait " << t;
            }

            // Each world owns one intensity slot (world 8 four); the others stay silent.
            const auto active = std::count_if (g.worldIntensity.begin(), g.worldIntensity.end(), [] (float w) { return w > 0.0f; });
            EXPECT_EQ (active, world == 8 ? 4 : 1);
        }
    }
}

TEST (AionGenome, WorldSpecificTablesFollowTheirWorldsRules)
{
    for (int v = 0; v < 40; ++v)
    {
        // Dividing by 39 makes the 40 steps include both 0 and 1.
        const auto variant = (float) v / 39.0f;
        SCOPED_TRACE (variant);

        // World 4: formant centre 0 = 44 + (0.18..0.88) * 96 * 0.65; widths 3.2..8.5.
        const auto vocal = genomeFor (4, variant);
        // The factor 96 x 0.65 is 62.4, so the bounds are 44 + 0.18 x 62.4 = 55.232 and 44 + 0.88
        // x 62.4 = 98.912.
        EXPECT_GE (vocal.formantCentres[0], 55.232f);
        EXPECT_LT (vocal.formantCentres[0], 98.912f);
        expectWithin (vocal.formantWidths, 3.2f, 8.5f, false, "formantWidths");

        // World 5: ((n mod 5) + 1) * 0.5 + 1 + (n div 3) * 0.333 + g * 0.25 with g in [0, 1).
        const auto stepped = genomeFor (5, variant);
        EXPECT_GE (stepped.partialRatios[0], 1.5f);
        EXPECT_LT (stepped.partialRatios[0], 1.75f);
        // For n = 15 the remainder is 0 and the quotient 5: 0.5 + 1 + 5 x 0.333 = 3.165, and g
        // adds less than 0.25.
        EXPECT_GE (stepped.partialRatios[15], 3.165f);
        EXPECT_LT (stepped.partialRatios[15], 3.415f);

        // The body curve starts silent and ends on the gate of bin 1024's band.
        const auto g = genomeFor (3, variant);
        EXPECT_EQ (g.bodyCurve[0], 0.0f);
        // With gates from 0.18 up to 1 this end value lies between about 0.266 and 0.65. A few
        // units in the last place are allowed, as the order of the multiplications may differ.
        EXPECT_FLOAT_EQ (g.bodyCurve[1024], 0.65f * (g.bandGates[3] * 0.72f + 0.28f));
    }
}
