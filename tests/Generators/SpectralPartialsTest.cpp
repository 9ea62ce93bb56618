/*
 * Checks the functions that turn a magnitude spectrum into partials and draw partials back as a
 * waveform, together with the FFT, the DC blocker and the edge fades. Data takes one path:
 * findSpectralPeaks fills a list of bins, groupPeaksIntoPartials merges those bins into
 * SpectralPartial records, and resynthesisePartialFrame renders such records into a 2048-sample
 * frame. Each stage mostly gets hand-made input, so a failure points at one function. Rendered
 * frames are judged mainly by their strongest bin or their RMS level.
 */
#include "Generators/SpectralPartials.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ORVANE::Generators;

namespace
{
constexpr int size = 2048;
constexpr double twoPi = 6.283185307179586;

// Keeps bins 0 to 1023 only, since the upper half of a real frame's spectrum mirrors the lower. An
// index is therefore the number of whole cycles in one frame.
std::vector<float> magnitudesOf (const float* frame)
{
    const auto spectrum = orvane::test::spectrumOfFrame (frame, size);
    std::vector<float> magnitudes ((size_t) size / 2);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::abs (spectrum[k]);
    return magnitudes;
}

// Sums in double so that 2048 small squares do not lose precision. The frame must not be empty,
// because the sum is divided by its size.
double rmsOf (const std::vector<float>& frame)
{
    double sum = 0.0;
    for (auto x : frame)
        sum += (double) x * x;
    return std::sqrt (sum / (double) frame.size());
}
} // namespace

TEST (FftInPlace, UsesAPositiveForwardExponentAndAScaledInverse)
{
    ComplexSpectrum impulse ((size_t) size);
    // A single 1 at index 1 transforms to e^(+2 pi i k / 2048), so the imaginary part must be plus
    // sine. A negative exponent would pass the cosine check and flip the sine.
    impulse[1] = 1.0f;
    fftInPlace (impulse, false);

    for (int k : { 0, 1, 5, 300, 2047 })
    {
        EXPECT_NEAR (impulse[(size_t) k].real(), std::cos (twoPi * k / size), 1.0e-5) << k;
        EXPECT_NEAR (impulse[(size_t) k].imag(), std::sin (twoPi * k / size), 1.0e-5) << k;
    }

    // Unrelated real and imaginary parts leave the signal without symmetry that could hide a
    // swapped or mirrored bin.
    ComplexSpectrum signal ((size_t) size);
    for (int n = 0; n < size; ++n)
        signal[(size_t) n] = { (float) std::sin (0.37 * n), (float) std::cos (0.11 * n) * 0.5f };

    auto roundTrip = signal;
    fftInPlace (roundTrip, false);
    // The inverse carries the 1/2048 factor itself; without it every sample would come back 2048
    // times too large.
    fftInPlace (roundTrip, true);

    for (int n = 0; n < size; n += 7)
        EXPECT_NEAR (std::abs (roundTrip[(size_t) n] - signal[(size_t) n]), 0.0f, 1.0e-5f) << n;

    // Six is not a power of two, and such a length must leave the data untouched.
    ComplexSpectrum odd (6, { 1.0f, 2.0f });
    fftInPlace (odd, false);
    EXPECT_EQ (odd, ComplexSpectrum (6, { 1.0f, 2.0f }));
}

TEST (DcBlockAndFades, ShapeFramesAsDefined)
{
    std::vector<float> step (16, 1.0f);
    // With R = 0.5 the output runs 1, 0.5, 0.25 and on: the first sample passes whole because the
    // filter starts with no history.
    dcBlockInPlace (step.data(), (int) step.size(), 0.5f);
    for (size_t n = 0; n < step.size(); ++n)
        EXPECT_FLOAT_EQ (step[n], std::pow (0.5f, (float) n));   // a held input decays by R per sample

    std::vector<float> frame (10, 1.0f);
    // Both ends ramp by n / 4, so only the two middle samples of the ten keep full level.
    fadeFrameEdges (frame.data(), 10, 4);
    EXPECT_EQ (frame, (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f }));

    std::vector<float> tooShort (8, 1.0f);
    // Two fades of four would use up all eight samples; a frame no longer than twice the fade
    // stays as it is.
    fadeFrameEdges (tooShort.data(), 8, 4);
    EXPECT_EQ (tooShort, std::vector<float> (8, 1.0f));
}

TEST (FindSpectralPeaks, KeepsStrictInnerMaximaStrongestFirst)
{
    //                              0     1     2     3     4     5     6     7     8     9    10    11
    const std::vector<float> m { 9.0f, 1.0f, 2.0f, 1.0f, 5.0f, 5.0f, 1.0f, 7.0f, 1.0f, 3.0f, 1.0f, 8.0f };
    // The stale 42 proves that the result replaces the list's old content and is not appended to
    // it.
    std::vector<int> peaks { 42 };

    findSpectralPeaks (m.data(), (int) m.size(), 10, peaks);
    EXPECT_EQ (peaks, (std::vector<int> { 7, 9, 2 }));   // 0 and 11 lie outside 2..n-3; the 5, 5 plateau is no peak

    findSpectralPeaks (m.data(), (int) m.size(), 2, peaks);
    EXPECT_EQ (peaks, (std::vector<int> { 7, 9 }));

    // A negative limit counts as no peaks, and the two bins from the previous call must be
    // cleared.
    findSpectralPeaks (m.data(), (int) m.size(), -1, peaks);
    EXPECT_TRUE (peaks.empty());

    const std::vector<float> flat (32, 1.0f);
    std::vector<SpectralPartial> partials;
    findSpectralPeaks (flat.data(), (int) flat.size(), 10, peaks);
    // Grouping has to accept an empty peak list, which is what a spectrum without strict maxima
    // hands it.
    groupPeaksIntoPartials (flat.data(), peaks, 3, 10, partials);
    EXPECT_TRUE (peaks.empty());
    EXPECT_TRUE (partials.empty());
}

TEST (GroupPeaksIntoPartials, MergesNeighboursAtTheirWeightedCentre)
{
    std::vector<float> m (64, 0.0f);
    m[10] = 3.0f;
    m[12] = 1.0f;   // within radius 3 of bin 10
    m[30] = 1.0f;
    m[31] = 1.0f;   // equal pair: centre 30.5 rounds to the even 30
    m[50] = 0.5f;

    std::vector<SpectralPartial> partials;
    // Bin 12 joins the group of bin 10 and bin 31 that of bin 30, so five peaks leave three
    // partials. A group keeps the amplitude of its strongest member, 3, not the sum of 4.
    groupPeaksIntoPartials (m.data(), { 10, 12, 30, 31, 50 }, 3, 8, partials);

    ASSERT_EQ (partials.size(), 3u);
    EXPECT_EQ (partials[0].bin, 10);   // (10 * 3 + 12 * 1) / 4 = 10.5, ties to even
    EXPECT_FLOAT_EQ (partials[0].amplitude, 3.0f);
    EXPECT_FLOAT_EQ (partials[0].width, 3.0f);
    EXPECT_FLOAT_EQ (partials[0].phase, 0.0f);
    EXPECT_FLOAT_EQ (partials[0].decay, 0.999f);
    EXPECT_EQ (partials[1].bin, 30);
    EXPECT_EQ (partials[2].bin, 50);

    groupPeaksIntoPartials (m.data(), { 10, 12, 30, 31, 50 }, 3, 0, partials);
    EXPECT_EQ (partials.size(), 1u);   // the budget is checked after each seed
}

TEST (ResynthesisePartialFrame, DrawsPartialsAtTheirBinsWithAgeWeighting)
{
    PartialSynthesisConfig config;
    ComplexSpectrum scratch;
    std::vector<float> frame ((size_t) size);

    const auto renderAt = [&] (std::vector<SpectralPartial> partials, int age)
    {
        // The scratch spectrum starts empty and is reused by later calls. The lambda returns a
        // copy of the shared frame, so an earlier result survives the next render.
        resynthesisePartialFrame (partials, age, config, scratch, frame.data());
        return frame;
    };

    {
        SCOPED_TRACE ("one partial at bin 40");
        const auto result = renderAt ({ { 40, 1.0f, 0.2f, 0.0f, 0.999f } }, 0);
        EXPECT_EQ (result[0], 0.0f);
        const auto magnitudes = magnitudesOf (result.data());
        // The search starts at bin 1 so that an offset in bin 0 cannot win; subtracting begin()
        // still gives the absolute bin number.
        const auto strongest = std::max_element (magnitudes.begin() + 1, magnitudes.end()) - magnitudes.begin();
        EXPECT_EQ (strongest, 40);
    }
    {
        SCOPED_TRACE ("bins outside the spectrum are drawn at its edges");
        const auto low = magnitudesOf (renderAt ({ { -5, 1.0f, 0.2f, 0.0f, 0.999f } }, 0).data());
        EXPECT_EQ (std::max_element (low.begin() + 1, low.end() - 1) - low.begin(), 1);
        const auto high = magnitudesOf (renderAt ({ { 5000, 1.0f, 0.2f, 0.0f, 0.999f } }, 0).data());
        EXPECT_EQ (std::max_element (high.begin() + 1, high.end()) - high.begin(), size / 2 - 1);
    }
    {
        SCOPED_TRACE ("age 0 plays at 0.7, age 3 at decay^3 of full amplitude");
        const auto young = rmsOf (renderAt ({ { 100, 1.0f, 0.2f, 0.3f, 0.9f } }, 0));
        const auto old = rmsOf (renderAt ({ { 100, 1.0f, 0.2f, 0.3f, 0.9f } }, 3));
        // The last field is the decay, so age 3 plays at 0.9^3 = 0.729 against 0.7 for age 0, a
        // ratio of about 1.041. Comparing RMS levels cancels the waveform's own shape.
        EXPECT_NEAR (old / young, std::pow (0.9, 3.0) / 0.7, 1.0e-3);
    }
    {
        SCOPED_TRACE ("silent and huge partials");
        // A zero and a value of 1e9 are the extremes that could turn into a NaN or an infinity;
        // only finiteness is asked for here, not a level.
        const auto silent = renderAt ({ { 100, 0.0f, 1.0f, 0.0f, 0.999f }, { 200, 1.0f, 1.0e9f, 0.0f, 0.999f } }, 0);
        for (auto x : silent)
            ASSERT_TRUE (std::isfinite (x));
    }
}
