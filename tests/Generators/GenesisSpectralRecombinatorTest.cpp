/*
 * Checks the wavetables built by GenesisSpectralRecombinator, through the magnitudes of FFT bins,
 * through levels and through exact sample comparison. The helpers turn a source cycle into a
 * 64-frame Table by way of renderFramesFromSource, then measure one frame or the whole table. The
 * tests of the generator object and of the mutation preview use a directly built table as their
 * reference, so they check which frame is served and not how it sounds. Partial variation and
 * decay are tested on hand-written lists of partials, without a table.
 */
#include "Generators/GenesisSpectralRecombinator.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

using namespace ORVANE::Generators;

namespace
{
constexpr int size = 2048;

std::vector<float> magnitudesOf (const float* frame)
{
    return orvane::test::magnitudesOfFrame (frame, size);
}

int strongestBin (const float* frame)
{
    const auto m = magnitudesOf (frame);
    // The search starts at bin 1 so that a DC offset cannot win, but the distance is taken from
    // begin(), so the result is the true bin number.
    return (int) (std::max_element (m.begin() + 1, m.end()) - m.begin());
}

juce::AudioBuffer<float> sineSource (int harmonic)
{
    juce::AudioBuffer<float> source (1, size);
    for (int i = 0; i < size; ++i)
        source.setSample (0, i, 0.8f * std::sin (6.2831853f * (float) (harmonic * i) / (float) size));
    return source;
}

// The frames lie end to end, so frame 63 starts at sample 63 * 2048 = 129024. There is no range
// check: f has to stay within 0 .. 63, and the pointer is valid only while the table lives.
struct Table
{
    std::vector<float> samples;
    const float* frame (int f) const { return samples.data() + (size_t) f * size; }
};

// The seed is fixed unless a test passes its own, so two calls with equal arguments can be
// compared sample for sample.
Table build (const juce::AudioBuffer<float>& source, float gene, float hybrid, float stiffness, float shape, float instability,
             uint32_t seed = 7)
{
    Table t;
    GenesisSpectralRecombinator::renderFramesFromSource (source, t.samples, 64, gene, hybrid, stiffness, shape, instability, seed);
    return t;
}

// Measures all frames together, because the 0.988 peak belongs to the table as a whole; a single
// frame may peak lower.
float peakOf (const std::vector<float>& v)
{
    float peak = 0.0f;
    for (auto x : v)
        peak = std::max (peak, std::abs (x));
    return peak;
}

double rmsOf (const float* frame)
{
    double sum = 0.0;
    for (int i = 0; i < size; ++i)
        sum += (double) frame[i] * frame[i];
    return std::sqrt (sum / size);
}
} // namespace

TEST (GenesisSpectralRecombinator, SourceCycleIsASawOrItsOddHarmonicsAtPeak0988)
{
    juce::AudioBuffer<float> saw, square;
    GenesisSpectralRecombinator::synthesiseFrame (saw, 0.0f);
    GenesisSpectralRecombinator::synthesiseFrame (square, 1.0f);

    // An assertion that stops the test, because magnitudesOf reads 2048 samples through a bare
    // pointer and would run past a shorter buffer. The buffers start empty, so synthesiseFrame has
    // to size them.
    ASSERT_EQ (saw.getNumSamples(), size);
    EXPECT_NEAR (saw.getMagnitude (0, 0, size), 0.988f, 1.0e-6f);
    EXPECT_NEAR (square.getMagnitude (0, 0, size), 0.988f, 1.0e-6f);

    const auto sawBins = magnitudesOf (saw.getReadPointer (0));
    const auto squareBins = magnitudesOf (square.getReadPointer (0));

    // Dividing by bin 1 cancels both the FFT's scale and the peak normalisation, leaving the 1/k
    // slope of a saw: harmonic 4 is expected at 0.25 and harmonic 100 at 0.01.
    for (int k : { 2, 3, 4, 7, 100 })
        EXPECT_NEAR (sawBins[(size_t) k] / sawBins[1], 1.0f / (float) k, 1.0e-3f) << k;

    EXPECT_NEAR (squareBins[3] / squareBins[1], 1.0f / 3.0f, 1.0e-3f);
    EXPECT_LT (squareBins[2] / squareBins[1], 1.0e-4f);
    EXPECT_LT (sawBins[0] / sawBins[1], 1.0e-4f) << "no DC";
}

TEST (GenesisSpectralRecombinator, TableIsReproducibleOnEveryThreadAndLevelled)
{
    const auto source = sineSource (5);
    const auto first = build (source, 0.4f, 0.3f, 0.6f, 0.2f, 0.5f);
    Table other;
    std::thread worker ([&] { other = build (source, 0.4f, 0.3f, 0.6f, 0.2f, 0.5f); });
    // The join comes before other is read; comparing earlier would race with the worker's
    // assignment.
    worker.join();

    EXPECT_EQ (first.samples, other.samples);
    ASSERT_EQ (first.samples.size(), (size_t) 64 * size);
    EXPECT_FLOAT_EQ (peakOf (first.samples), 0.988f);

    // Every frame is brought to one RMS before the table peak is set; each starts at exactly 0.
    for (int f = 0; f < 64; f += 9)
    {
        // The step of 9 visits frames 0, 9, .. 63, so both ends of the table are included. The
        // tolerance is relative to the RMS of frame 0.
        EXPECT_NEAR (rmsOf (first.frame (f)), rmsOf (first.frame (0)), 1.0e-4 * rmsOf (first.frame (0))) << f;
        EXPECT_EQ (first.frame (f)[0], 0.0f) << f;
    }

    EXPECT_NE (build (source, 0.4f, 0.3f, 0.6f, 0.2f, 0.5f, 8).samples, first.samples) << "the seed matters";
}

TEST (GenesisSpectralRecombinator, BlendAndStretchDecideWhereTheSourceGoes)
{
    // Gene Shift 0.5 keeps the source's harmonic 20; 1 moves it down by 4, to harmonic 5.
    const auto source = sineSource (20);
    EXPECT_EQ (strongestBin (build (source, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f).frame (63)), 20);
    EXPECT_EQ (strongestBin (build (source, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f).frame (63)), 5);

    // With Hybrid Blend 1 the source no longer counts.
    EXPECT_EQ (build (sineSource (3), 0.5f, 1.0f, 0.5f, 0.0f, 0.0f).samples, build (sineSource (40), 0.5f, 1.0f, 0.5f, 0.0f, 0.0f).samples);

    // A silent source under a monotone synthetic spectrum has no peak: the default partial at bin 3.
    juce::AudioBuffer<float> silent (1, size);
    // JUCE leaves the samples of a newly sized buffer uninitialised, so silence has to be written
    // explicitly.
    silent.clear();
    const auto fallback = build (silent, 0.5f, 0.3f, 0.5f, 0.0f, 0.0f);
    for (int f : { 0, 31, 63 })
        EXPECT_EQ (strongestBin (fallback.frame (f)), 3) << f;
}

TEST (GenesisSpectralRecombinator, InstabilityJittersFramesOnlyAboveItsThreshold)
{
    const auto source = sineSource (7);
    // An amount of 0.0001 gives exactly the table of amount 0, so the jitter is switched by a
    // threshold and does not fade in from zero.
    EXPECT_EQ (build (source, 0.5f, 0.3f, 0.5f, 0.0f, 0.0f).samples, build (source, 0.5f, 0.3f, 0.5f, 0.0f, 0.0001f).samples);

    const auto calm = build (source, 0.5f, 0.3f, 0.5f, 0.0f, 0.0f);
    const auto jittered = build (source, 0.5f, 0.3f, 0.5f, 0.0f, 0.8f);
    EXPECT_NE (calm.samples, jittered.samples);
    // Jitter is drawn from the seed: the same seed and amount give the same jittered table again.
    EXPECT_EQ (jittered.samples, build (source, 0.5f, 0.3f, 0.5f, 0.0f, 0.8f).samples);
}

TEST (GenesisSpectralRecombinator, PartialVariationFollowsItsBodyMode)
{
    // Returns a new list on each call, since applyPartialVariation changes its argument in place.
    // The bins are deliberately out of order, so the sorting check below has something to prove.
    const auto partials = []
    {
        std::vector<SpectralPartial> list;
        for (int bin : { 400, 30, 100, 10, 300, 200, 60, 500 })
            list.push_back ({ bin, 1.0f, 3.0f, 0.0f, 0.999f });
        return list;
    };

    for (int mode = 0; mode <= 4; ++mode)
    {
        auto list = partials();
        // Reseeded for each mode, so the draws of one mode do not depend on how many numbers the
        // mode before it used.
        juce::Random rng (42);
        applyPartialVariation (list, rng, size, mode);

        if (mode != 0)
        {
            EXPECT_TRUE (std::is_sorted (list.begin(), list.end(), [] (auto& a, auto& b) { return a.bin < b.bin; })) << mode;
        }

        for (size_t i = 0; i < list.size(); ++i)
        {
            const auto& p = list[i];
            const bool silenced = p.amplitude == 0.0f;

            // These conditions say where silence is permitted, not where it is required. In mode 2
            // only the places 2, 4 and 6 of the sorted list may be muted; in mode 3 only bins
            // below 256; in mode 4 none.
            if (mode == 2)
            {
                EXPECT_TRUE (! silenced || (i >= 2 && i % 2 == 0)) << i;
            }
            if (mode == 3)
            {
                EXPECT_TRUE (! silenced || p.bin < 256) << p.bin;
            }
            if (mode == 4)
            {
                EXPECT_FALSE (silenced);
            }
            if (mode == 1 && i == 0)
            {
                EXPECT_EQ (p.bin, 10);
            }
            // The phase range is checked for sounding partials only; nothing is promised about the
            // phase of a muted one.
            if (! silenced)
            {
                EXPECT_TRUE (p.phase >= 0.0f && p.phase < 6.2831855f) << mode;
            }
        }
    }

    // Mode 0 stretches bins upward by about bin^2 / 1024 and narrows nothing.
    auto stiff = partials();
    juce::Random rng (1);
    applyPartialVariation (stiff, rng, size, 0);
    // Bin 500 is both the last entry and the highest bin, so back() finds it whether or not mode 0
    // sorts. Integer division gives 500 + 244 = 744, with 6 bins of leeway.
    EXPECT_NEAR (stiff.back().bin, 500 + 500 * 500 / 1024, 6);
    EXPECT_GT (stiff.back().width, 3.0f);

    // The decay exponent grows with the bin, from 1 at bin 0 to 1.8 at bin 1024, which is half the
    // frame size.
    std::vector<SpectralPartial> decays { { 0, 1.0f }, { 1024, 1.0f } };
    setPartialDecays (decays, 1.0f, size);
    EXPECT_FLOAT_EQ (decays[0].decay, 0.999f);
    EXPECT_NEAR (decays[1].decay, std::pow (0.999f, 1.8f), 1.0e-6f);
}

TEST (GenesisSpectralRecombinator, GeneratorServesFramesOfItsCachedTable)
{
    GenesisSpectralRecombinator genesis;
    EXPECT_EQ (genesis.getName(), "Genesis Engine");
    EXPECT_EQ (genesis.getParameterInfos().size(), 5u);

    juce::AudioBuffer<float> own;
    GenesisSpectralRecombinator::synthesiseFrame (own, 0.0f);
    const auto expected = build (own, 0.5f, 0.3f, 0.5f, 0.0f, 0.0f, GenesisSpectralRecombinator::defaultSeed);

    struct Case { float position; int frame; };
    // A position picks the nearest of 64 frames: 0.5 * 63 = 31.5 goes to frame 32. Positions
    // outside 0 .. 1 are clamped to the end frames. The exact comparison below also rules out
    // blending between neighbouring frames.
    for (const auto& c : std::array<Case, 5> { { { 0.0f, 0 }, { 0.5f, 32 }, { 1.0f, 63 }, { -3.0f, 0 }, { 7.0f, 63 } } })
    {
        const auto frame = orvane::test::renderGeneratorFrame (genesis, c.position);
        EXPECT_TRUE (std::equal (expected.frame (c.frame), expected.frame (c.frame) + size, frame.getReadPointer (0))) << c.position;
    }

    genesis.setParameter ("Gene Shift", 0.9f);
    EXPECT_EQ (genesis.getParameterById (GenesisSpectralRecombinator::geneShiftId), 0.5f) << "keys are empty";

    genesis.setParameterById (GenesisSpectralRecombinator::geneShiftId, 0.9f);
    const auto changed = orvane::test::renderGeneratorFrame (genesis, 1.0f);
    EXPECT_FALSE (std::equal (expected.frame (63), expected.frame (63) + size, changed.getReadPointer (0)));
}

TEST (GenesisSpectralRecombinator, MutationPreviewBuildsOncePerQuantisedKey)
{
    const auto source = sineSource (4);
    juce::AudioBuffer<float> out;
    // The build count is shared by all callers, so only its growth since this point is meaningful.
    const auto before = GenesisSpectralRecombinator::getMutationCacheBuildCount();

    GenesisSpectralRecombinator::renderMutationFrames (source, out, 0.5f, 0.3f, 0.4f, 0.5f, 0.0f, 0.2f, 99);
    GenesisSpectralRecombinator::renderMutationFrames (source, out, 0.9f, 0.3f, 0.4f, 0.5f, 0.0f, 0.2f, 99);
    GenesisSpectralRecombinator::renderMutationFrames (source, out, 0.9f, 0.3f + 1.0e-6f, 0.4f, 0.5f, 0.0f, 0.2f, 99);
    // The position is not part of the cache key, and a change of 1.0e-6 in the gene value falls on
    // the same quantised key, so three calls cost one build.
    EXPECT_EQ (GenesisSpectralRecombinator::getMutationCacheBuildCount(), before + 1);

    const auto table = build (source, 0.3f, 0.4f, 0.5f, 0.0f, 0.2f, 99);
    // The last call asked for position 0.9: 0.9 * 63 = 56.7, which is frame 57.
    EXPECT_TRUE (std::equal (table.frame (57), table.frame (57) + size, out.getReadPointer (0)));

    // A gene value of 0.31 instead of 0.3 is far enough to reach another key and forces the second
    // build.
    GenesisSpectralRecombinator::renderMutationFrames (source, out, 0.9f, 0.31f, 0.4f, 0.5f, 0.0f, 0.2f, 99);
    EXPECT_EQ (GenesisSpectralRecombinator::getMutationCacheBuildCount(), before + 2);
}
