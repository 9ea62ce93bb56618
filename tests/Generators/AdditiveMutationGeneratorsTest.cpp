/*
 * Tests two additive engines mainly through the spectrum of their rendered frames. Helpers turn a
 * frame into magnitudes and energy shares, and the tests then ask where partials lie, where they
 * stop and how their level changes across the table. Other tests look at state inside the engines:
 * the lattice, the running phases, the cached frames and the manifold. Parameters must be set
 * before a render or a direct build, since those read them.
 */
#include "Generators/HarmonicManifoldEngine.h"
#include "Generators/SpectralLatticeResonator.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

using namespace ORVANE::Generators;

namespace
{
constexpr int size = orvane::test::generatorFrameSize;
constexpr float binHz = 44100.0f / (float) size;    // 21.533203125 Hz per bin
const auto render = orvane::test::renderGeneratorFrame;

/** The frame's magnitudes; windowed (Hann) for frames that are not whole cycles. */
std::vector<float> magnitudesOf (const juce::AudioBuffer<float>& frame, bool windowed = false)
{
    // Works on a copy, so the window does not alter the caller's frame. Without the window, a
    // partial that does not fit the frame in whole cycles would leak into all bins and swamp
    // limits as small as 1e-6.
    std::vector<float> samples (frame.getReadPointer (0), frame.getReadPointer (0) + size);
    if (windowed)
        for (int n = 0; n < size; ++n)
            samples[(size_t) n] *= 0.5f - 0.5f * std::cos (6.2831853f * (float) n / (float) size);
    return orvane::test::magnitudesOfFrame (samples.data(), size);
}

/** Share of the spectrum's energy in bins at or above the first. */
double energyShareFrom (const std::vector<float>& m, size_t first)
{
    // Bin 0, the constant part, is left out of both sums, so a first bin of 0 or 1 gives a share
    // of 1. A silent frame divides 0 by 0, and the resulting NaN fails any less-than or
    // greater-than check.
    double all = 0.0, above = 0.0;
    for (size_t k = 1; k < m.size(); ++k)
    {
        all += (double) m[k] * m[k];
        if (k >= first)
            above += (double) m[k] * m[k];
    }
    return above / all;
}

// The start value 0.0 makes the sum run in double. Summed as float, rounding alone could come near
// the 1e-6 limits used below.
double meanOf (const juce::AudioBuffer<float>& frame)
{
    return std::accumulate (frame.getReadPointer (0), frame.getReadPointer (0) + size, 0.0) / size;
}
} // namespace

//==============================================================================
TEST (SpectralLatticeResonator, LatticeSizeFollowsTypeAndDensity)
{
    // Types between whole numbers are included to fix where one lattice gives way to the next: at
    // density 1, types 0, 0.49 and 0.5 give 3 points and 1.5 gives 7.
    struct Case { float type; float density; size_t points; };
    const std::array<Case, 6> cases { { { 0.0f, 1.0f, 3 }, { 0.49f, 1.0f, 3 }, { 0.5f, 1.0f, 3 }, { 1.5f, 1.0f, 7 },
                                        { 0.0f, 16.0f, 128 }, { 2.0f, 16.0f, 160 } } };

    for (const auto& c : cases)
    {
        SpectralLatticeResonator slr;
        slr.setParameterById (SpectralLatticeResonator::latticeTypeId, c.type);
        slr.setParameterById (SpectralLatticeResonator::densityId, c.density);
        // Builds the lattice directly, so its size can be checked without rendering a table.
        slr.buildLattice();
        EXPECT_EQ (slr.getLattice().size(), c.points) << c.type << " " << c.density;
        EXPECT_TRUE (std::is_sorted (slr.getLattice().begin(), slr.getLattice().end(), [] (auto& a, auto& b) { return a.norm < b.norm; }));
    }

    SpectralLatticeResonator full;
    full.setParameterById (SpectralLatticeResonator::densityId, 16.0f);
    full.buildLattice();
    // The points are sorted by norm, so the one with the largest i need not be the last and has to
    // be searched for.
    const auto maxI = std::max_element (full.getLattice().begin(), full.getLattice().end(), [] (auto& a, auto& b) { return a.i < b.i; })->i;
    EXPECT_EQ (maxI, 7) << "a full lattice loses its points of largest i";
}

TEST (SpectralLatticeResonator, PointsSoundAtTheirMetricTimesTheFundamental)
{
    // Density 1, type 0, power 2: points (0,1), (1,0) at 2 x 110 Hz and (1,1) at 3 x 110 Hz.
    SpectralLatticeResonator slr;
    slr.setParameterById (SpectralLatticeResonator::densityId, 1.0f);
    const auto m = magnitudesOf (render (slr, 0.0f), true);

    // A partial seldom falls on a bin centre: 220 Hz lies at bin 10.2. The largest of the nearest
    // bin and its two neighbours is taken, here bins 9 to 11.
    const auto peakNear = [&m] (float hz)
    {
        const auto centre = (size_t) std::lround (hz / binHz);
        return *std::max_element (m.begin() + (ptrdiff_t) centre - 1, m.begin() + (ptrdiff_t) centre + 2);
    };

    // The share from bin 0 is 1, so the difference is the share below bin 30, which starts at
    // about 646 Hz.
    EXPECT_GT (energyShareFrom (m, 0) - energyShareFrom (m, 30), 0.95) << "energy stays below 650 Hz";
    EXPECT_GT (peakNear (220.0f), 10.0f * peakNear (660.0f));
    EXPECT_GT (peakNear (330.0f), 10.0f * peakNear (880.0f));
}

TEST (SpectralLatticeResonator, NothingSoundsAbove045OfTheSampleRate)
{
    SpectralLatticeResonator slr;
    // A high fundamental with a dense lattice and a raised power sends many points above the
    // limit, so there is something for the cut to remove.
    slr.setParameterById (SpectralLatticeResonator::fundamentalId, 400.0f);
    slr.setParameterById (SpectralLatticeResonator::densityId, 16.0f);
    slr.setParameterById (SpectralLatticeResonator::latticePowerId, 2.5f);
    slr.setParameterById (SpectralLatticeResonator::spectralTiltId, -1.0f);

    for (float position : { 0.0f, 1.0f })
    {
        const auto frame = render (slr, position);
        const auto peak = frame.getMagnitude (0, 0, size);
        // The limit lies at 0.45 * 2048 = 921.6 bins. Eight more give bin 929, about 20 kHz, which
        // leaves room for the width that the window adds to a partial just below the limit.
        EXPECT_LT (energyShareFrom (magnitudesOf (frame, true), (size_t) (0.45f * size) + 8), 1.0e-6) << position;
        EXPECT_LT (std::abs (meanOf (frame)), 1.0e-6 * peak);
    }

    // A loud frame is lowered by at most a factor 5; a quiet one keeps its level.
    SpectralLatticeResonator quiet;
    quiet.setParameterById (SpectralLatticeResonator::focusId, 3.0f);
    quiet.setParameterById (SpectralLatticeResonator::densityId, 1.0f);
    // Measured before the norm mode is switched on the same instance, so the level before and
    // after belongs to otherwise equal settings.
    const auto unscaled = render (quiet, 0.0f).getMagnitude (0, 0, size);
    quiet.setParameterById (SpectralLatticeResonator::normModeId, 1.0f);
    EXPECT_LT (unscaled, 0.9f);
    EXPECT_FLOAT_EQ (render (quiet, 0.0f).getMagnitude (0, 0, size), unscaled);
}

TEST (SpectralLatticeResonator, RotationOnlyTurnsTheGoldenMetric)
{
    // Each call uses a new instance, so neither cached frames nor running phases pass from one
    // setting to the other. Position 1 is the end of the table, where differences in the phases
    // have had the longest time to grow.
    const auto table = [] (float type, float rotation)
    {
        SpectralLatticeResonator slr;
        slr.setParameterById (SpectralLatticeResonator::latticeTypeId, type);
        slr.setParameterById (SpectralLatticeResonator::rotationId, rotation);
        return render (slr, 1.0f);
    };

    // Euclidean metrics are invariant under the turn (up to rounding of the rotated coordinates,
    // which the running phases carry through 64 frames).
    EXPECT_LT (orvane::test::largestDifferenceFromScaled (table (0.0f, 0.0f), table (0.0f, 1.0f), 1.0f), 1.0e-2f);
    EXPECT_LT (orvane::test::largestDifferenceFromScaled (table (2.0f, 0.0f), table (2.0f, 1.0f), 1.0f), 1.0e-2f);
    EXPECT_GT (orvane::test::largestDifferenceFromScaled (table (1.0f, 0.0f), table (1.0f, 1.0f), 1.0f), 0.1f);
}

TEST (SpectralLatticeResonator, ReadsInterpolateTheCacheAndKeepTheRunningPhases)
{
    SpectralLatticeResonator slr;
    // The positions are whole steps of a 64-frame table. Position 0.5 falls at 0.5 * 63 = 31.5,
    // halfway between frames 31 and 32, so each sample must be the mean of theirs.
    const auto a = render (slr, 31.0f / 63.0f);
    const auto b = render (slr, 32.0f / 63.0f);
    const auto mid = render (slr, 0.5f);
    // A copy, so that it still holds the old phases when the cache is rebuilt below.
    const auto phases = slr.getRunningPhases();

    EXPECT_LT (orvane::test::largestDifferenceFromScaled (render (slr, 0.5f), mid, 1.0f), 1.0e-9f);

    // A step of 97 samples spreads the checks over the frame without testing each sample.
    for (int n = 0; n < size; n += 97)
        EXPECT_NEAR (mid.getSample (0, n), 0.5f * (a.getSample (0, n) + b.getSample (0, n)), 1.0e-6f) << n;

    // Changing a parameter makes the next render build the table anew, and that build advances the
    // phases while it runs.
    slr.setParameterById (SpectralLatticeResonator::stretchId, 0.5f);
    render (slr, 0.0f);
    EXPECT_EQ (slr.getRunningPhases(), phases) << "a cache build puts the running phases back";

    // The oscillators run on from one cached frame to the next: no jump at the frame seam.
    SpectralLatticeResonator calm;
    // Diffusion, decay and stretch are turned off so that neighbouring frames differ as little as
    // possible, and a jump at the seam would point to the phases.
    calm.setParameterById (SpectralLatticeResonator::diffusionId, 0.0f);
    calm.setParameterById (SpectralLatticeResonator::decaySlopeId, 0.0f);
    calm.setParameterById (SpectralLatticeResonator::stretchId, 0.0f);
    calm.setParameterById (SpectralLatticeResonator::normModeId, 1.0f);
    calm.setParameterById (SpectralLatticeResonator::densityId, 1.0f);
    calm.setParameterById (SpectralLatticeResonator::fundamentalId, 400.0f);
    calm.setParameterById (SpectralLatticeResonator::focusId, 3.0f);
    const auto first = render (calm, 0.0f);
    const auto second = render (calm, 1.0f / 63.0f);
    const auto meanStep = [] (const juce::AudioBuffer<float>& f)
    {
        double sum = 0.0;
        for (int n = 1; n < size; ++n)
            sum += std::abs (f.getSample (0, n) - f.getSample (0, n - 1));
        return sum / (size - 1);
    };
    // The step across the seam is measured against the average step inside the first frame. For a
    // pure sine the largest step is about 1.57 times the average, so a factor of 4 leaves room for
    // several partials yet still catches a break.
    EXPECT_LT (std::abs (second.getSample (0, 0) - first.getSample (0, size - 1)), 4.0 * meanStep (first));
}

//==============================================================================
namespace
{
// Sets the spread and the motions to 0, so that partials stay on whole multiples of the
// fundamental at each table position. Tests can then read a harmonic from one known bin.
HarmonicManifoldEngine plainSeries (float fundamental)
{
    HarmonicManifoldEngine hme;
    for (auto [id, value] : { std::pair { HarmonicManifoldEngine::fundamentalId, fundamental },
                              { HarmonicManifoldEngine::curvatureMotionId, 0.0f }, { HarmonicManifoldEngine::spreadBaseId, 0.0f },
                              { HarmonicManifoldEngine::spreadMotionId, 0.0f }, { HarmonicManifoldEngine::clusterMotionId, 0.0f },
                              { HarmonicManifoldEngine::normModeId, 1.0f } })
        hme.setParameterById (id, value);
    return hme;
}
} // namespace

TEST (HarmonicManifoldEngine, StillParametersGiveAnExactHarmonicSeriesWithItsOddEvenBalance)
{
    // Four bins per harmonic: harmonic k sits exactly on bin 4k.
    constexpr float fundamental = 4.0f * binHz;

    struct Case { float oddEven; bool oddSounds, evenSounds; };
    for (const auto& c : std::array<Case, 3> { { { 0.0f, true, true }, { 1.0f, true, false }, { -1.0f, false, true } } })
    {
        // The fundamental is about 86.13 Hz and each harmonic completes whole cycles within the
        // frame, so no window is needed and no energy should lie between the harmonics.
        auto hme = plainSeries (fundamental);
        hme.setParameterById (HarmonicManifoldEngine::oddEvenId, c.oddEven);
        const auto m = magnitudesOf (render (hme, 0.0f));

        double onHarmonics = 0.0, elsewhere = 0.0;
        for (size_t k = 1; k < m.size(); ++k)
            (k % 4 == 0 ? onHarmonics : elsewhere) += (double) m[k] * m[k];

        EXPECT_LT (elsewhere / onHarmonics, 1.0e-6) << c.oddEven;
        // Bin 4 holds harmonic 1 and bin 8 harmonic 2, so these two stand for the odd and the even
        // ones.
        EXPECT_EQ (m[4] > 1.0f, c.oddSounds) << c.oddEven;
        EXPECT_EQ (m[8] > 1.0f, c.evenSounds) << c.oddEven;
    }
}

TEST (HarmonicManifoldEngine, EnvelopeFallsTo002AcrossTheTable)
{
    auto hme = plainSeries (4.0f * binHz);
    hme.setParameterById (HarmonicManifoldEngine::bodyId, 3.0f);
    const auto first = magnitudesOf (render (hme, 0.0f));
    const auto last = magnitudesOf (render (hme, 1.0f));

    // Bins 4 and 12 are harmonics 1 and 3. The same ratio on both shows that the fall acts on the
    // level as a whole and does not darken the sound.
    EXPECT_NEAR (last[4] / first[4], 0.02f, 1.0e-4f);
    EXPECT_NEAR (last[12] / first[12], 0.02f, 1.0e-4f);
}

TEST (HarmonicManifoldEngine, SeriesStopsAtTheFirstPartialPast045OfTheSampleRate)
{
    HarmonicManifoldEngine hme;
    // As plain multiples of 400 Hz, 64 partials would reach 25600 Hz, beyond half the sample rate,
    // and fold back. The limit is 0.45 * 44100 = 19845 Hz, so the series has to end near partial
    // 49 at 19600 Hz.
    hme.setParameterById (HarmonicManifoldEngine::fundamentalId, 400.0f);
    hme.setParameterById (HarmonicManifoldEngine::densityId, 64.0f);
    hme.setParameterById (HarmonicManifoldEngine::brightnessId, 1.0f);
    hme.setParameterById (HarmonicManifoldEngine::bodyId, 0.5f);

    for (float position : { 0.0f, 0.5f, 1.0f })
    {
        const auto frame = render (hme, position);
        EXPECT_LT (energyShareFrom (magnitudesOf (frame, true), (size_t) (0.45f * size) + 8), 1.0e-6) << position;
        EXPECT_LE (frame.getMagnitude (0, 0, size), 0.988f + 1.0e-6f);
        EXPECT_LT (std::abs (meanOf (frame)), 1.0e-6);
    }
}

TEST (HarmonicManifoldEngine, ManifoldChangesOnlyWithDensityOrMutation)
{
    HarmonicManifoldEngine hme;
    // Rendered first so that the manifold exists, then copied, because later calls may rebuild the
    // engine's own. The size of 32 is the density of an engine left at its defaults.
    render (hme, 0.0f);
    const auto built = hme.getManifold();
    ASSERT_EQ (built.size(), 32u);

    for (const auto& h : built)
    {
        EXPECT_TRUE (h.polarity == 1.0f || h.polarity == -1.0f);
        EXPECT_TRUE (h.levelJitter >= 0.98f && h.levelJitter < 1.02f);
    }

    hme.setParameterById (HarmonicManifoldEngine::fundamentalId, 200.0f);
    hme.setParameterById (HarmonicManifoldEngine::spreadCurveId, 1.5f);
    render (hme, 0.3f);
    // The sizes are compared first because std::equal is given no end for the second range and
    // would read past a shorter one.
    EXPECT_EQ (hme.getManifold().size(), built.size());
    EXPECT_TRUE (std::equal (built.begin(), built.end(), hme.getManifold().begin(),
                             [] (auto& a, auto& b) { return a.polarity == b.polarity && a.phase == b.phase; }));

    // The new size can be read without a render in between.
    hme.setParameterById (HarmonicManifoldEngine::densityId, 40.0f);
    EXPECT_EQ (hme.getManifold().size(), 40u);
    // Hashing the same engine twice must give the same value, so reading the table may not change
    // what it renders.
    EXPECT_EQ (orvane::test::hashGeneratorTable (hme, 4), orvane::test::hashGeneratorTable (hme, 4));
}
