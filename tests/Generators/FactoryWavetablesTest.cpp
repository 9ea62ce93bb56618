/*
 * Guards the bank of factory wavetables at several levels: names and order, frame format and peak
 * level, exact sample content through digests, and the audible shape of selected frames. Most
 * tests read the shared cached bank, pick a frame by table and index, and measure its samples or
 * its spectrum. The conditioning step is checked separately on hand-made frames, and its effects
 * (a shifted start, blended ends, a fixed peak) explain the offsets and margins used in the recipe
 * checks.
 */
#include "Generators/FactoryWavetables.h"
#include "Generators/GeneratorTestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

using namespace ORVANE::Generators;

namespace
{
constexpr int n = factoryFrameSize;
constexpr double twoPi = 6.283185307179586;

struct ExpectedTable
{
    const char* name;
    const char* sha256;   // of the table's float bytes, pinned after reviewing levels and spectra
};

// Entries are matched to descriptors and tables by position, not by name. Adding or moving a table
// without doing the same here makes the following names and digests compare against the wrong
// neighbours.
const std::array<ExpectedTable, numFactoryWavetables> expectedTables { {
    { "Evolving Analog", "1266b0eb0a216ee8bdec185fe95a9b99e0fd726fc92e7d4318ede13182952c8c" },
    { "Digital Aggression", "a374129ceebdffb42cce3958697367f5437866378a2444ff652c4197da433146" },
    { "Acoustic Hybrids", "fff722640000a05a335fa8803029b9b01d2465bd18dfd4047daa2d952e694759" },
    { "Juno Chorus Pad", "05d0156d51b35bd7167f696e68a987383d676c70dff108ef27c51fe741337ea8" },
    { "Moog Bass Morph", "c9bed80b6997b03b0e24308bf063fddc44998e8797345ab620508257faf46e1a" },
    { "Acid Screamer", "2001ccda6325705a7e1f8f44e6c5e7a40f73c5550e718e58b31f4e134929e25a" },
    { "Polyphonic Brass", "cee646f6445ca010dd2290c1133dd1ed782732e7b33852579bf41bb28d4ad44f" },
    { "Soft Sync Lead", "8d62bf3d626dc148f0ce8bbb495951c24457458339b9fa248ef84e8bed3d09c4" },
    { "Neuro Bass Formant", "3ec044ccd273a4ee448fbf7a8ff7606d995bfbb567aa1ccd19d7dac0d1bbe50f" },
    { "Glassy Wavescanner", "33ae236210f230c42ab35cc7c05d3e47cea7a76c865baac4c678e9a43aa78db4" },
    { "Wavefolder Mayhem", "1dae47aeefd417c960680ecd3e54e7df3f3f09b20f9a6a0443bde9e02c1304e3" },
    { "Glitch & Stutter", "38595a05d2933be6de7b3d4b1dd47909d19363d984d65818b34a9394d34b8c40" },
    { "FM Growl Machine", "e87b725b802c7ec4673efc93b9b365d9319cfb0590af2287489ea9d49ac63a1a" },
    { "Metallic Bell", "db5c3550d992bdc1029eaa305bf7851518d4c23b955e59a35f7d60d93115f1eb" },
    { "Human Choir", "faaa6ab2447142d21b43e4136ff5ae6a06f66598f6bcb69255e262fbf4e3af37" },
    { "Crystal Spires", "d08ef70a29ae4909bd9e47dafcf4b41180db79b3a5de35765d218f70623a7590" },
    { "Resonant Feedback", "e8ba5e22136576121ae297b577daefebbab04a4dc95037bb0038d54e0bd01d5f" },
    { "Phased Interference", "7795a21cb4f50d9219f34e53b04c1a5c58f324fb695ab97fd756591af5b623a5" },
    { "Recursive Distortion", "5f91654cdabfa7609464099d516c8aecd7ea7621574c4ac7742fe24b82d7fbec" },
    { "Harmonic Manifold", "c6459726a7df32e8017df4058f01e70545e445eeb89919e2dca8bf942cdc8d22" },
    { "Golden Choir", "e6e7046cad549d2006365cc178f5002ec0e034ef69b80915fbd59ad85f642a6e" },
    { "Phi Supersaw", "866f26f968e0418d0c1d3fb843a393484b03cf4fe73a9ddc375fa0298d5a3a38" },
    { "Tamed Chaos", "5fbca50c39134d53c255f4a21a4b3b304e94b627366f01335e464745f0b9b648" },
    { "Bio-Mechanical Voice", "d7b235ed7b691ca4ae1a9c6b48bc31b057c570443d1a4057eb56076b1fde3310" },
    { "Lorenz Attractor Trace", "efe1b17cf5a706c60654cc94ee693700a0f619c320758b26ca3087bea5f3a883" },
    { "Cryogenic Buckling", "73ae00aa1bfbb9a5c279f12b1b2f61a824e50803f41407c7a8a5d256898c74a8" },
    { "Recursive Fold-Distort", "6f26705553ad7a26d48040dbbe5fd5040f90e530915aaf73a3066b658bf6ecc1" },
    { "Quantum Quantizer", "29ca1200920890017e2eba7c448be5708407ccadc2476c1dcb22eacc8e7b33d1" },
    { "Shepard-Risset Spiral", "fcf0520576f6e8e37e83722fe99fd9311ec9cc1088afbe2b837b5ba5de9a1c2a" },
    { "Plasma Interaction", "f17462e63416ba0bea6191ecadd7eb5afb308c3e0d217e770a4796e731ea7c2e" },
    { "Hyper-Comb Feedback", "8be52e42cbad0149fb9d467af641c22fb5457d4aaaad48b3fdbf2d6566c865df" },
    { "Tchebyshev Morph", "8a75abb82b0f5cf929447d07bdfcd7246e8c9f56167b4ae7a8c55195ed9d1cd8" },
    { "Void Texture Scramble", "d2cc953e36f34e64904477dc48b3f96af5c0b43271d2649a863098d8f3c7fe47" },
} };

// Returns a reference into the shared bank, so nothing is copied. An unknown name throws with that
// name as its message, which fails the calling test instead of handing it some other table.
const FactoryWavetable& tableNamed (const char* name)
{
    for (const auto& table : getFactoryWavetables())
        if (table.name == name)
            return table;

    throw std::runtime_error (name);
}

// Frames lie back to back, so frame f starts at f * n: with 2048 samples per frame, frame 63
// starts at 129024. The index is not checked, and the pointer is valid only as long as the table
// it came from.
const float* frameOf (const FactoryWavetable& table, int f)
{
    return table.samples.data() + (size_t) f * (size_t) n;
}

/** Energy per harmonic bin of one frame, bins 0..n/2-1. */
std::vector<double> harmonicEnergy (const float* frame)
{
    const auto spectrum = orvane::test::spectrumOfFrame (frame, n);
    std::vector<double> energy ((size_t) n / 2);
    // The squared magnitude is left unscaled, since the callers only compare bins or form ratios,
    // where a common factor cancels.
    for (size_t k = 0; k < energy.size(); ++k)
        energy[k] = std::norm (spectrum[k]);
    return energy;
}

// Bin 0 is left out of both sums, so a constant offset cannot affect the share. A silent frame
// would give 0 / 0, a NaN, which fails every greater-than check made on the result.
double shareOfBins (const std::vector<double>& energy, const std::set<int>& bins)
{
    double inside = 0.0, total = 0.0;
    for (size_t k = 1; k < energy.size(); ++k)
    {
        total += energy[k];
        if (bins.count ((int) k) != 0)
            inside += energy[k];
    }
    return inside / total;
}

/** Falling edges of a ramp around the loop, a run of steep steps counting once. */
int countWrapsAroundLoop (const float* x)
{
    int wraps = 0;
    bool falling = false;
    for (int i = 0; i < n; ++i)
    {
        // The modulo compares the last sample with the first, so a wrap exactly at the loop point
        // is seen. A fall from 0.9 to -0.9 spread over three steps gives -0.6 each, all steeper
        // than -0.3, and the falling flag makes them count as one.
        const auto steep = x[(i + 1) % n] - x[i] < -0.3f;
        wraps += steep && ! falling ? 1 : 0;
        falling = steep;
    }
    return wraps;
}
} // namespace

TEST (FactoryWavetables, ListsThe33TablesInRegistrationOrder)
{
    const auto& descriptors = getFactoryWavetableDescriptors();

    for (size_t k = 0; k < descriptors.size(); ++k)
        EXPECT_STREQ (descriptors[k].name, expectedTables[k].name) << k;
}

TEST (FactoryWavetables, EveryTableHas64FramesPeakingAtMinusPointOneDecibel)
{
    const auto& bank = getFactoryWavetables();
    ASSERT_EQ (bank.size(), (size_t) numFactoryWavetables);

    for (size_t k = 0; k < bank.size(); ++k)
    {
        const auto& table = bank[k];
        SCOPED_TRACE (table.name);
        EXPECT_EQ (table.tableIndex, firstFactoryTableIndex + (int) k);
        // This is 64 frames of 2048 samples. It has to be an ASSERT because the loops below read
        // that many samples through raw pointers.
        ASSERT_EQ (table.samples.size(), 131072u);

        for (int f = 0; f < factoryFrameCount; ++f)
        {
            const auto* x = frameOf (table, f);
            // The expected peak 0.9885531 is 10^(-0.1 / 20). Every frame is scaled by itself, so
            // the level must hold for each one and not just for the loudest frame of the table.
            float peak = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                // Checked before the peak because std::max would pass over a NaN without a trace.
                ASSERT_TRUE (std::isfinite (x[i])) << f << ":" << i;
                peak = std::max (peak, std::abs (x[i]));
            }

            // No recipe produces a silent frame; each one is scaled to -0.1 dBFS.
            EXPECT_NEAR (peak, 0.9885531f, 2.0e-7f) << "frame " << f;
        }
    }
}

TEST (FactoryWavetables, TablesAreBitIdenticalToTheReviewedRenders)
{
    const auto& bank = getFactoryWavetables();

    for (size_t k = 0; k < bank.size(); ++k)
    {
        SCOPED_TRACE (bank[k].name);
        const auto& samples = bank[k].samples;
        // The digest covers the raw bytes of the floats, hence the multiplication by sizeof
        // (float). A change in the last bit of a single sample gives a different digest, so even a
        // harmless reordering of arithmetic in a recipe shows up here.
        const juce::SHA256 digest (samples.data(), samples.size() * sizeof (float));
        EXPECT_EQ (digest.toHexString().removeCharacters (" "), expectedTables[k].sha256);
    }
}

TEST (FactoryWavetables, TheCacheIsBuiltOnceAndMatchesAFreshBuild)
{
    std::array<const FactoryWavetableBank*, 4> seen {};
    std::vector<std::thread> threads;

    // The lambda captures the array element itself, which outlives the loop iteration. Each thread
    // writes only its own slot, so no lock is needed, and the slots are read only after all
    // threads have been joined.
    for (auto& slot : seen)
        threads.emplace_back ([&slot] { slot = &getFactoryWavetables(); });

    for (auto& thread : threads)
        thread.join();

    for (const auto* bank : seen)
        EXPECT_EQ (bank, &getFactoryWavetables());

    // A single-threaded build gives the same tables as the threaded one behind the cache.
    const auto fresh = buildFactoryWavetables (1);
    // Has to hold before the loop, which uses one index for both banks.
    ASSERT_EQ (fresh.size(), getFactoryWavetables().size());

    for (size_t k = 0; k < fresh.size(); ++k)
    {
        EXPECT_EQ (fresh[k].name, getFactoryWavetables()[k].name);
        // Comparing inside EXPECT_TRUE keeps sample values out of the failure message; the table
        // name is enough to find the culprit.
        EXPECT_TRUE (fresh[k].samples == getFactoryWavetables()[k].samples) << fresh[k].name;
    }
}

TEST (ConditionFactoryFrame, RotatesBlendsCentresAndScales)
{
    {
        SCOPED_TRACE ("a plain sine starts one sample in");
        std::vector<float> frame ((size_t) n);
        for (int i = 0; i < n; ++i)
            frame[(size_t) i] = 0.5f * (float) std::sin (twoPi * i / n);

        conditionFactoryFrame (frame.data(), n);

        // The output at i matches the input at i + 1, because rotation makes the sample after the
        // zero at index 0 the new start. The amplitude grows from 0.5 to the common peak. Eight
        // samples at either end are skipped because the seam blend alters them.
        for (int i = 8; i < n - 8; ++i)
            ASSERT_NEAR (frame[(size_t) i], 0.9885531 * std::sin (twoPi * (i + 1) / n), 1.0e-4) << i;
    }
    {
        SCOPED_TRACE ("the seam blend keeps the ends of the pairs and pulls the head towards the tail");
        // Positive head, negative tail and no rising crossing: nothing is rotated.
        std::vector<float> frame ((size_t) n);
        // The alternating middle supplies two known raw values, 0.25 at even and 0.5 at odd
        // positions, from which the gain and offset can be recovered.
        for (int i = 0; i < n; ++i)
            frame[(size_t) i] = i < 8 ? 1.0f : (i >= n - 8 ? -1.0f : (i % 2 == 0 ? 0.25f : 0.5f));

        conditionFactoryFrame (frame.data(), n);

        // Mean removal and scaling are affine; undo them through two known middle samples.
        const auto gain = (frame[101] - frame[100]) / 0.25f;
        const auto rawOf = [&] (float y) { return (y - frame[100]) / gain + 0.25f; };

        // Head sample j is paired with tail sample n - 8 + j and moves j / 8 of the way towards
        // it. For j = 7 that takes 1 to 1 - 2 * 0.875 = -0.75.
        EXPECT_NEAR (rawOf (frame[0]), 1.0f, 1.0e-5f);                  // weight 0: unchanged
        EXPECT_NEAR (rawOf (frame[7]), 1.0f - 2.0f * 0.875f, 1.0e-5f);  // 7/8 of the way to the tail
        EXPECT_NEAR (rawOf (frame[n - 8]), -1.0f, 1.0e-5f);
        // The tail is blended after the head and sees its new values: from -1 it moves 7/8 of the
        // way to -0.75, giving -0.78125. Using the original head value 1 would give 0.75, so this
        // line fixes the order of the two writes.
        EXPECT_NEAR (rawOf (frame[n - 1]), -1.0f + (-0.75f + 1.0f) * 0.875f, 1.0e-5f);   // towards the blended head
    }
    {
        SCOPED_TRACE ("non-finite samples are dropped and silence stays silent");
        std::vector<float> frame ((size_t) n, 0.0f);
        frame[5] = std::numeric_limits<float>::quiet_NaN();
        frame[9] = -std::numeric_limits<float>::infinity();
        // Once the two bad samples are replaced by zero the frame has no peak left, so scaling
        // must be skipped; dividing by that peak would fill the frame with NaN.
        conditionFactoryFrame (frame.data(), n);
        EXPECT_EQ (frame, std::vector<float> ((size_t) n, 0.0f));
    }
}

TEST (FactoryRecipes, EdgeFramesShowTheirRecipes)
{
    {
        SCOPED_TRACE ("Soft Sync Lead: one saw cycle in frame 0, three in frame 63");
        const auto& table = tableNamed ("Soft Sync Lead");
        // The blended seam can spread a fall over several samples, which is why runs of steep
        // steps are counted and not single steps.
        EXPECT_EQ (countWrapsAroundLoop (frameOf (table, 0)), 1);
        EXPECT_EQ (countWrapsAroundLoop (frameOf (table, 63)), 3);

        // The unscattered frame of "Void Texture Scramble" is that same saw.
        const auto* scrambled = frameOf (tableNamed ("Void Texture Scramble"), 0);
        EXPECT_TRUE (std::equal (scrambled, scrambled + n, frameOf (table, 0)));
    }
    {
        SCOPED_TRACE ("Tchebyshev Morph: a sine, then T3/T5, then T2/T4/T8");
        const auto& table = tableNamed ("Tchebyshev Morph");
        const auto* first = frameOf (table, 0);
        // The same one-sample shift and the same margins as for the conditioned plain sine, since
        // this frame passes through that conditioning too.
        for (int i = 8; i < n - 8; ++i)
            ASSERT_NEAR (first[i], 0.9885531 * std::sin (twoPi * (i + 1) / n), 1.0e-4) << i;

        // "Recursive Distortion" also shows the plain sine in its first frame.
        const auto* distortion = frameOf (tableNamed ("Recursive Distortion"), 0);
        EXPECT_TRUE (std::equal (first, first + n, distortion));

        // A Chebyshev polynomial Tk turns a full-scale sine into its k-th harmonic alone, so the
        // polynomials in use can be read straight from the occupied bins. Frame 31, just below the
        // midpoint 31.5, is held to a looser limit than the last frame.
        EXPECT_GT (shareOfBins (harmonicEnergy (frameOf (table, 63)), { 2, 4, 8 }), 0.999);
        EXPECT_GT (shareOfBins (harmonicEnergy (frameOf (table, 31)), { 3, 5 }), 0.99);
    }
    {
        SCOPED_TRACE ("Harmonic Manifold: ratio 1 in frame 0, ratio 2 in frame 63");
        const auto& table = tableNamed ("Harmonic Manifold");
        std::set<int> allHarmonics, evenHarmonics;
        // Doubling the ratio moves partial j to bin 2j, so the second set runs over the even bins
        // from 2 to 48.
        for (int j = 1; j <= 24; ++j)
        {
            allHarmonics.insert (j);
            evenHarmonics.insert (2 * j);
        }
        const auto first = harmonicEnergy (frameOf (table, 0));
        EXPECT_GT (shareOfBins (first, allHarmonics), 0.999);
        // The even bins up to 24 belong to the first set as well, so the share alone would not
        // rule out a ratio of 2. A fundamental stronger than the second harmonic does.
        EXPECT_GT (first[1], first[2]);
        EXPECT_GT (shareOfBins (harmonicEnergy (frameOf (table, 63)), evenHarmonics), 0.99);   // the seam blend leaks a little
    }
    {
        SCOPED_TRACE ("Glitch & Stutter: the last frame holds two levels only");
        const auto* last = frameOf (tableNamed ("Glitch & Stutter"), 63);
        // Exact float comparison works here because centring and scaling treat equal samples
        // equally: two raw levels stay two levels.
        std::set<float> levels (last + 8, last + n - 8);   // the seam blend mixes the outer eight pairs
        EXPECT_EQ (levels.size(), 2u);
    }
    {
        SCOPED_TRACE ("Quantum Quantizer: frame 63 holds each value for 16 samples");
        const auto* last = frameOf (tableNamed ("Quantum Quantizer"), 63);
        int changes = 0;
        // Starts at 9 so that the first comparison uses samples 9 and 8, both clear of the blended
        // head.
        for (int i = 9; i < n - 8; ++i)
            changes += last[i] != last[i - 1] ? 1 : 0;
        // For n = 2048 the limit is 2032 / 16 + 1 = 128; the extra one leaves room for where the
        // 16-sample grid falls after rotation. Neighbouring holds may share a value, so fewer
        // changes are fine, but more than 64 are required so that a nearly constant frame does not
        // pass.
        EXPECT_LE (changes, (n - 16) / 16 + 1);
        EXPECT_GT (changes, 64);
    }
}
