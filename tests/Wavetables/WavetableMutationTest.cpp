#include "Wavetables/WavetableMutation.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <limits>
#include <numeric>

using namespace ORVANE::Generators;

namespace
{
constexpr int size = WavetableSet::frameSize;
constexpr double twoPi = 6.283185307179586;

/** numFrames frames morphing from a sine to harmonics 1..4 at 1/k, peak below 0.8, no DC. */
std::shared_ptr<WavetableSet> morphTable (int numFrames, int fundamental = 1, const char* name = "Morph")
{
    std::vector<float> samples ((size_t) numFrames * size);

    for (int f = 0; f < numFrames; ++f)
    {
        const auto blend = numFrames > 1 ? (double) f / (numFrames - 1) : 0.0;

        for (int n = 0; n < size; ++n)
        {
            double x = std::sin (twoPi * fundamental * n / size);
            for (int k = 2; k <= 4; ++k)
                x += blend * std::sin (twoPi * k * fundamental * n / size) / k;
            samples[(size_t) (f * size + n)] = (float) (0.38 * x);
        }
    }

    auto set = std::make_shared<WavetableSet>();
    set->loadFramesNamed (samples, name);
    return set;
}

std::vector<float> flatten (const WavetableSet& set)
{
    std::vector<float> all;
    for (const auto& frame : set.frames)
        all.insert (all.end(), frame.begin(), frame.end());
    return all;
}

uint64_t hashOf (const WavetableSet& set)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (auto x : flatten (set))
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &x, sizeof (bits));
        hash = (hash ^ bits) * 0x100000001B3ull;
    }
    return hash;
}

float peakOf (const WavetableSet& set)
{
    float peak = 0.0f;
    for (auto x : flatten (set))
        peak = std::max (peak, std::abs (x));
    return peak;
}

std::vector<float> magnitudesOf (const std::vector<float>& frame)
{
    return orvane::test::magnitudesOfFrame (frame.data(), size);
}

std::shared_ptr<WavetableSet> mutate (const std::shared_ptr<WavetableSet>& source, int mode, float amount, int64_t seed,
                                      float density = 0.6f, float decay = 0.5f, float gain = 0.7f)
{
    return renderMutatedWavetable (source, mode, amount, seed, density, decay, gain);
}
} // namespace

TEST (WavetableMutation, EveryModeIsReproducibleBoundedAndNamedAfterItsSource)
{
    const auto source = morphTable (4);
    const auto sourceSamples = flatten (*source);

    struct Case { int mode; float amount; int64_t seed; };
    const std::array<Case, 10> cases { { { 0, 0.7f, 11 }, { 1, 0.5f, -3 }, { 1, 1.0f, 12 }, { 2, 1.0f, 13 }, { 3, 0.8f, 14 },
                                         { 4, 0.6f, 0x123456789LL }, { 5, 0.9f, 16 }, { 6, 1.0f, 17 }, { 7, 0.4f, 18 },
                                         { 2, 5.0f, 19 } } };

    for (const auto& c : cases)
    {
        const auto a = mutate (source, c.mode, c.amount, c.seed);
        const auto b = mutate (source, c.mode, c.amount, c.seed);
        ASSERT_NE (a, nullptr) << c.mode;
        EXPECT_EQ (a->name, "Morph (M)");
        EXPECT_EQ (a->getNumFrames(), 4) << c.mode;
        EXPECT_EQ (flatten (*a), flatten (*b)) << "mode " << c.mode;
        EXPECT_NE (flatten (*a), sourceSamples) << "mode " << c.mode;
        EXPECT_LE (peakOf (*a), 1.0f) << c.mode;
        EXPECT_GT (peakOf (*a), 0.05f) << c.mode;
        EXPECT_TRUE (a->mipsReady);
    }

    // An amount above 1 acts as 1.
    EXPECT_EQ (flatten (*mutate (source, 2, 5.0f, 19)), flatten (*mutate (source, 2, 1.0f, 19)));
}

TEST (WavetableMutation, TinyAmountsAndUnknownModesReturnTheSourceFrames)
{
    // Levels the mutation would never produce survive a tiny amount untouched.
    auto loud = std::make_shared<WavetableSet>();
    auto loudSamples = flatten (*morphTable (3));
    for (auto& x : loudSamples)
        x *= 3.0f;
    loud->loadFramesNamed (loudSamples, "Loud");

    for (float amount : { 0.0f, 0.001f, -2.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        const auto copy = mutate (loud, 1, amount, 5);
        EXPECT_EQ (flatten (*copy), loudSamples) << amount;
        EXPECT_EQ (copy->name, "Loud (M)");
    }

    auto source = morphTable (3);
    source->name.clear();
    EXPECT_EQ (flatten (*mutate (source, 9, 1.0f, 5)), flatten (*source));
    EXPECT_EQ (mutate (source, 9, 1.0f, 5)->name, " (M)");

    EXPECT_EQ (renderMutatedWavetable (nullptr, 2, 1.0f, 1, 0.5f, 0.5f, 0.5f), nullptr);
    auto hollow = std::make_shared<WavetableSet>();
    hollow->frames = { std::vector<float> ((size_t) size, 0.1f), {} };
    EXPECT_EQ (mutate (hollow, 2, 1.0f, 1), nullptr) << "a frame without samples";
}

TEST (WavetableMutation, SeedReachesTheModesThatDrawFromIt)
{
    const auto source = morphTable (3);
    const int64_t seed = 0x0000000100000007LL;
    const int64_t sameLowBits = 0x0000005500000007LL;

    for (int mode = 0; mode < numMutationModes; ++mode)
    {
        const auto a = flatten (*mutate (source, mode, 0.8f, seed));
        std::set<std::vector<float>> distinct;
        for (int64_t other : { 1, 2, 3, 4 })
            distinct.insert (flatten (*mutate (source, mode, 0.8f, seed + other + (other << 40))));

        // Chaos draws only its attractor (one of three), so some seeds share a table; seeds far
        // apart in their high bits draw differently.
        const bool seedFree = mode == 6 || mode == 7;
        EXPECT_EQ (distinct.size() == 1, seedFree) << "mode " << mode;

        if (mode == 4)
        {
            EXPECT_EQ (a, flatten (*mutate (source, mode, 0.8f, sameLowBits))) << "Genesis takes the low 32 bits";
        }
    }
}

TEST (WavetableMutation, SpectrumKeepsWhatEachModePromises)
{
    // A source on harmonic 8 only (a sine of 8 cycles per frame).
    const auto source = morphTable (2, 8);
    auto sineOnly = flatten (*source);
    std::copy_n (sineOnly.begin(), size, sineOnly.begin() + size);
    auto sine = std::make_shared<WavetableSet>();
    sine->loadFramesNamed (sineOnly, "Sine8");

    // Genesis with Gene Shift 0.5 and no hybrid blend keeps the source's harmonic: its energy
    // stays around bin 8 (the blend with the source, in unaligned phase, may thin bin 8 itself).
    const auto genesis = mutate (sine, 4, 1.0f, 3, 0.5f, 0.0f, 0.5f);
    for (const auto& frame : genesis->frames)
    {
        const auto m = magnitudesOf (frame);
        const auto energy = std::inner_product (m.begin() + 1, m.end(), m.begin() + 1, 0.0);
        const auto near = std::inner_product (m.begin() + 4, m.begin() + 13, m.begin() + 4, 0.0);
        EXPECT_GT (near / energy, 0.9);
    }

    // Modes 3 to 7 remove each frame's mean; the source has none, so neither has the result.
    for (int mode = 3; mode <= 7; ++mode)
    {
        const auto mutated = mutate (sine, mode, 1.0f, 21);

        for (const auto& frame : mutated->frames)
        {
            const auto m = magnitudesOf (frame);
            const auto energy = std::inner_product (m.begin(), m.end(), m.begin(), 0.0);
            EXPECT_LT ((double) m[0] * m[0], 1.0e-8 * energy) << "mode " << mode;
        }
    }

    // Mode 0 leaves the first frame unmodulated: only re-read at 2047 k / 2048.
    const auto fm = mutate (sine, 0, 1.0f, 4);
    const auto& first = fm->frames.front();
    for (int k = 0; k < size; k += 61)
    {
        const auto x = 2047.0f * (float) k / 2048.0f;
        const auto j = (int) x;
        const auto expected = sineOnly[(size_t) j] + (x - (float) j) * (sineOnly[(size_t) j + 1] - sineOnly[(size_t) j]);
        EXPECT_NEAR (first[(size_t) k], expected, 1.0e-6f) << k;
    }
}

TEST (WavetableMutation, PinnedSeedsRenderTheCheckedTables)
{
    // Checked before pinning: every frame within -0.1 dBFS, frames of modes 3 to 7 free of DC,
    // the fold's DC (its bias) as designed. Pinned so that a change to any mode's arithmetic
    // shows: stored mutations are rebuilt from their seeds.
    const auto source = morphTable (4);
    struct Case { int mode; int64_t seed; uint64_t hash; };
    const std::array<Case, 4> cases { { { 2, 0x5EED, 11115930557973614012ull }, { 3, 0x5EED, 660864717854456557ull },
                                        { 4, 0x5EED, 7532439117622203653ull }, { 6, 0x5EED, 10924158043944510916ull } } };

    for (const auto& c : cases)
        EXPECT_EQ (hashOf (*mutate (source, c.mode, 0.75f, c.seed)), c.hash) << "mode " << c.mode;
}

TEST (MutationSeeds, ModesSeedsAndSettingsMapAsStored)
{
    for (auto [mode, expected] : { std::pair { 0, 0 }, { 7, 7 }, { 8, 2 }, { -1, 2 }, { 3, 3 } })
        EXPECT_EQ (sanitiseMutationMode (mode), expected) << mode;

    for (int64_t previous : { (int64_t) 0, (int64_t) 1, (int64_t) -5 })
    {
        const auto seed = makeFreshSeed (previous);
        EXPECT_NE (seed, 0);
        EXPECT_NE (seed, previous);
    }

    // The seed is the 64-bit text hash h = h * 101 + c of the tagged source.
    const auto text = juce::String ("ORVANE_AUTO_MUTATE_SEED|osc=1|src=wt:table:5");
    uint64_t h = 0;
    for (auto c : text)
        h = h * 101 + (uint64_t) c;
    EXPECT_EQ (hashMutationSeed (1, false, "table:5"), (int64_t) h);
    EXPECT_EQ (hashMutationSeed (1, false, "table:5"), hashMutationSeed (1, false, "table:5"));
    EXPECT_NE (hashMutationSeed (2, false, "table:5"), hashMutationSeed (1, false, "table:5"));
    EXPECT_NE (hashMutationSeed (1, true, "forge:7"), hashMutationSeed (1, false, "forge:7"));

    for (auto [value, mapped] : { std::pair { 0.5f, 0.0f }, { 2.0f, 1.0f }, { 1.0f, 1.0f / 3.0f }, { 1.4f, 0.6f }, { 0.1f, 0.0f }, { 9.0f, 1.0f } })
        EXPECT_NEAR (mapSpectralModalSetting (value), mapped, 1.0e-6f) << value;
}
