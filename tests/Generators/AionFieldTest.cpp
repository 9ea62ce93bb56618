/*
 * Checks the field stage at two levels: whole fields made by buildField, and single calls of
 * transportKeys or diffuseLayer on small hand-made inputs whose results can be worked out on
 * paper. Each case builds its own AionStage, so no parameter or field carries over to the next.
 * Keys and transported rows are treated as distributions that sum to one, and the helpers measure
 * that sum, the centre of mass and the share within a bin range.
 */
#include "Generators/AionTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace ORVANE::Generators::aion;

namespace
{
using orvane::test::AionStage;

/** A stage of the given world and transport mode. */
AionStage fieldStage (int world, int transportMode = 1)
{
    return AionStage (world, { { transportModeId, (float) transportMode } });
}

double rowSum (const float* row)
{
    // The double start value makes accumulate add in double, so float rounding does not use up the
    // tolerance.
    return std::accumulate (row, row + numFieldBins, 0.0);
}

// Mass-weighted mean bin: 0.2 on each of bins 73 to 77 gives 75. The row needs some mass, or this
// divides zero by zero.
double centroid (const std::array<float, numFieldBins>& row)
{
    double sum = 0.0, weighted = 0.0;
    for (int j = 0; j < numFieldBins; ++j)
    {
        sum += row[(size_t) j];
        weighted += row[(size_t) j] * j;
    }
    return weighted / sum;
}

// Both ends count, hence the + 1 on the end iterator; last must stay below numFieldBins.
double massBetween (const std::array<float, numFieldBins>& row, int first, int last)
{
    return std::accumulate (row.begin() + first, row.begin() + last + 1, 0.0);
}
} // namespace

TEST (AionField, LayersKeysAndTransportedRowsKeepTheirInvariantsInEveryWorldAndMode)
{
    for (int world = 0; world < numWorlds; ++world)
    {
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE (testing::Message() << "world " << world << " mode " << mode);
            auto f = fieldStage (world, mode);
            f.buildField();

            EXPECT_TRUE (std::all_of (f.field.layers.begin(), f.field.layers.end(), [] (float v) { return v >= 0.0f && v <= 1.0f; }));

            for (int n = 0; n < numKeys; ++n)
            {
                const auto* key = f.field.keyRow (n);
                EXPECT_TRUE (std::all_of (key, key + numFieldBins, [] (float v) { return v > 0.0f; }));
                EXPECT_NEAR (rowSum (key), 1.0, 1.0e-5);
            }

            for (int i = 0; i < numFrames; ++i)
            {
                const auto* row = f.field.transportedRow (i);
                // Infinity would pass the floor comparison, so isfinite is tested as well.
                EXPECT_TRUE (std::all_of (row, row + numFieldBins, [] (float v) { return std::isfinite (v) && v >= 1.0e-8f; }));
                EXPECT_NEAR (rowSum (row), 1.0, 1.0e-4);
            }
        }
    }
}

TEST (AionField, CrossfadeModeReproducesEachKeyOnItsFrame)
{
    auto f = fieldStage (2, 0);
    f.buildField();

    // Frames 0, 9, ..., 63 sit exactly on keys 0 to 7.
    for (int n = 0; n < numKeys; ++n)
    {
        const auto* key = f.field.keyRow (n);
        const auto* row = f.field.transportedRow (9 * n);

        // The tolerance is relative for larger values and fixed for tiny ones: a key value of 0.01
        // allows 1e-8, anything under 0.001 allows 1e-9.
        for (int j = 0; j < numFieldBins; ++j)
            ASSERT_NEAR (row[j], key[j], 1.0e-6f * std::max (key[j], 1.0e-3f)) << "key " << n << " bin " << j;
    }
}

TEST (AionField, TransportMovesMassBetweenKeysWhereCrossfadeFades)
{
    // Key A holds its mass around bin 60, key B around bin 90; half-way the mass should sit
    // around bin 75 (the eased fraction of 0.5 is 0.5), with nothing left at bin 60.
    std::array<float, numFieldBins> a {}, b {};
    for (int j = -2; j <= 2; ++j)
    {
        a[(size_t) (60 + j)] = 0.2f;
        b[(size_t) (90 + j)] = 0.2f;
    }

    for (const auto mode : { 1, 2, 3 })
    {
        SCOPED_TRACE (mode);
        auto f = fieldStage (0);
        std::array<float, numFieldBins> out {};
        transportKeys (a.data(), b.data(), 0.5f, mode, 20, f.parameters, f.genome, out.data());

        EXPECT_NEAR (std::accumulate (out.begin(), out.end(), 0.0), 1.0, 1.0e-4);
        EXPECT_NEAR (centroid (out), 75.0, 0.5);
        // The centroid alone cannot tell moving from fading, since an even crossfade also averages
        // 75. That crossfade would leave 0.5 in bins 58 to 62 and nothing in 70 to 80.
        EXPECT_LT (massBetween (out, 58, 62), 0.01);
        EXPECT_GT (massBetween (out, 70, 80), 0.9);
    }
}

TEST (AionField, AnchoredTransportHoldsLowQuantilesBackWherePlainTransportDoesNot)
{
    // Mass around bin 8 moving to bin 14: below 7 % of the bins the anchored mode pulls
    // each quantile back by harmonic gravity x low-band anchor (0.58 x 0.72 by default).
    std::array<float, numFieldBins> a {}, b {};
    for (int j = -2; j <= 2; ++j)
    {
        a[(size_t) (8 + j)] = 0.2f;
        b[(size_t) (14 + j)] = 0.2f;
    }

    struct Case { int world, mode; double expectedCentre; };
    // Plain transport half-way lands on 8 + 3 = 11. The anchored pull of 0.58 x 0.72 = 0.4176
    // keeps 0.5824 of the 3-bin move, giving 9.747. Mode 3 follows the world's default, so it
    // yields either result.
    const std::array<Case, 3> cases { { { 0, 1, 8.0 + 3.0 * (1.0 - 0.58 * 0.72) },
                                        { 0, 3, 8.0 + 3.0 * (1.0 - 0.58 * 0.72) },   // world 0's default mode is 1
                                        { 8, 3, 11.0 } } };                           // world 8's default is plain

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "world " << c.world << " mode " << c.mode);
        auto f = fieldStage (c.world);
        std::array<float, numFieldBins> out {};
        transportKeys (a.data(), b.data(), 0.5f, c.mode, 0, f.parameters, f.genome, out.data());
        EXPECT_NEAR (centroid (out), c.expectedCentre, 0.05);
    }
}

TEST (AionField, TransportOfFlooredKeysStaysNormalised)
{
    auto f = fieldStage (1);
    std::array<float, numFieldBins> silent;
    silent.fill (1.0e-8f);
    std::array<float, numFieldBins> out {};

    // Both keys sum to numFieldBins x 1e-8 rather than one, so the unit sum checked below has to
    // come from normalising inside transportKeys.
    transportKeys (silent.data(), silent.data(), 0.3f, 2, 5, f.parameters, f.genome, out.data());

    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return std::isfinite (v) && v >= 1.0e-8f; }));
    EXPECT_NEAR (std::accumulate (out.begin(), out.end(), 0.0), 1.0, 1.0e-4);
}

TEST (AionField, DiffusionMixesTheCrossKernelByCoherence)
{
    struct Case { float coherence, share; };

    for (const auto c : { Case { 0.0f, 0.25f }, Case { 1.0f, 0.97f } })
    {
        SCOPED_TRACE (c.coherence);
        auto f = fieldStage (0);
        f.set (zCoherenceId, c.coherence);
        // With the raw layer otherwise empty, a single unit impulse makes the output show the
        // kernel's weights directly.
        std::fill (f.field.rawLayers.begin(), f.field.rawLayers.end(), 0.0f);
        f.field.rawLayers[Field::index (2, 10, 100)] = 1.0f;

        diffuseLayer (f.field, 2, f.parameters);

        // The kernel's weights are 5 (centre), 0.72 (rows), 0.55 and 0.24 (bins), over 8.02.
        EXPECT_NEAR (f.field.layer (2, 10, 100), 1.0f + (5.0f / 8.02f - 1.0f) * c.share, 1.0e-6f);
        // Each arm counts twice: 5 + 2 x (0.72 + 0.55 + 0.24) = 8.02. The centre falls to about
        // 0.906 at share 0.25 and 0.635 at share 0.97.
        EXPECT_NEAR (f.field.layer (2, 9, 100), 0.72f / 8.02f * c.share, 1.0e-6f);
        EXPECT_NEAR (f.field.layer (2, 10, 101), 0.55f / 8.02f * c.share, 1.0e-6f);
        EXPECT_NEAR (f.field.layer (2, 10, 98), 0.24f / 8.02f * c.share, 1.0e-6f);
        // The kernel is a cross, so a diagonal neighbour gathers only zeros and exact equality
        // holds.
        EXPECT_EQ (f.field.layer (2, 9, 101), 0.0f);
    }
}
