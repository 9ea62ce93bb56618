#include "Voice/Filters/FilterDesign.h"

#include <gtest/gtest.h>

namespace
{
using namespace ORVANEFilters;

TEST (FilterDesign, FastTanhFollowsTanhAndNeverLeavesTheUnitRange)
{
    double worst = 0.0;

    for (double x = -40.0; x <= 40.0; x += 1.0e-3)
    {
        const auto y = fastTanh ((float) x);
        worst = std::max (worst, std::abs ((double) y - std::tanh ((double) (float) x)));
        ASSERT_LE (std::abs (y), 1.0f) << x;
    }

    EXPECT_LT (worst, 2.5e-7);

    // Quiet signals pass with their relative precision intact.
    for (float x : { 1.0e-20f, 3.0e-8f, 1.0e-5f, -2.0e-3f })
        EXPECT_NEAR (fastTanh (x) / std::tanh (x), 1.0f, 1.0e-6f) << x;

    EXPECT_EQ (fastTanh (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
}

// With its gain folded in, the saturator's quotient is still tanh (2 gain x), over the whole
// range it holds (gain x within +-5), for gains below and above 1.
TEST (FilterDesign, GainedTanhQuotientIsTanhOfTheGainedInput)
{
    for (const double gain : { 0.504, 0.25, 2.0 })
    {
        const GainedTanhQuotient quotient { gain };
        double worst = 0.0;

        for (double y = -5.0; y <= 5.0; y += 1.0e-3)
        {
            const auto x = (float) (y / gain);
            const auto q = quotient (x);
            worst = std::max (worst, std::abs (2.0 * (double) q.product / (double) q.square - std::tanh (2.0 * gain * (double) x)));
        }

        EXPECT_LT (worst, 5.0e-7) << "gain " << gain;
    }
}

TEST (FilterDesign, OnePoleCoefficientFollowsTheLibraryTan)
{
    // Over every angle a clamped cutoff reaches (20 Hz up to 0.49 of the rate, at the rates a
    // voice runs at), against g / (1 + g) from the double tan of the same float angle, and no
    // further from it than the float library tan is.
    double worst = 0.0, worstLibrary = 0.0;

    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        for (double hz = 20.0; hz <= 0.49 * rate; hz *= 1.001)
        {
            const auto x = juce::MathConstants<float>::pi * limitToStableFrequency ((float) hz, rate) / (float) rate;
            const auto g = std::tan ((double) x);
            const auto exact = g / (1.0 + g);
            const auto g32 = std::tan (x);
            worst = std::max (worst, std::abs (onePoleCoefficientOfAngle (x) / exact - 1.0));
            worstLibrary = std::max (worstLibrary, std::abs ((double) (g32 / (1.0f + g32)) / exact - 1.0));
        }
    }

    EXPECT_LT (worst, 4.0e-7);
    EXPECT_LT (worst, 3.0 * worstLibrary + 1.0e-8);
    EXPECT_NEAR (onePoleCoefficientOfAngle (juce::MathConstants<float>::pi * 0.25f), 0.5f, 1.0e-7f);
}

TEST (FilterDesign, DenormalFlushHoldsForItsScopeAndRestoresTheMode)
{
    // Multiplying the smallest normal float by a half gives a denormal, or 0 while flushing.
    volatile float smallest = std::numeric_limits<float>::min();
    const auto halved = [&smallest] { return smallest * 0.5f; };

    const bool wasFlushing = juce::FloatVectorOperations::areDenormalsDisabled();
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
    ASSERT_NE (halved(), 0.0f);

    {
        ScopedDenormalFlush flush;
        EXPECT_EQ (halved(), 0.0f);

        {
            ScopedDenormalFlush nested;
            EXPECT_EQ (halved(), 0.0f);
        }

        EXPECT_EQ (halved(), 0.0f) << "an inner scope left the flush on";
    }

    EXPECT_NE (halved(), 0.0f) << "the scope restored the mode it found";
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (wasFlushing);
}

TEST (FilterDesign, BiquadMagnitudeAgreesWithJuceCoefficients)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const std::array<float, 6> designs[] = { Design::makeLowPass (48000.0, 1000.0f, 3.0f),
                                             Design::makeBandPass (44100.0, 300.0f, 12.0f),
                                             Design::makeAllPass (96000.0, 9000.0f, 0.7f),
                                             Design::makePeakFilter (48000.0, 2000.0f, 2.0f, 1.9952623f) };

    for (const auto& design : designs)
    {
        const juce::dsp::IIR::Coefficients<float>::Ptr owner (new juce::dsp::IIR::Coefficients<float> (design));

        for (double f : { 20.0, 300.0, 1000.0, 2500.0, 15000.0 })
            EXPECT_NEAR (getBiquadMagnitude (design, f, 48000.0), owner->getMagnitudeForFrequency (f, 48000.0), 1.0e-9) << f;
    }
}

TEST (FilterDesign, DesignFrequenciesStayBelowHalfTheSampleRate)
{
    EXPECT_EQ (limitToStableFrequency (20000.0f, 44100.0), 20000.0f);
    EXPECT_EQ (limitToStableFrequency (20000.0f, 22050.0), (float) (22050.0 * 0.49));
    EXPECT_EQ (limitToStableFrequency (20000.0f, 0.0), 20000.0f);
}

} // namespace
