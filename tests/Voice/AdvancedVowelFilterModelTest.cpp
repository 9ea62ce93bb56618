/*
 * These tests check the static formant frequency functions of two filter models against worked
 * values in Hz, then render noise through the vowel model to compare its one-channel and
 * two-channel output. The frequency checks need no prepared model; the rendering check prepares a
 * fresh pair for each mode, so no state carries over.
 */
#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/AdvancedVowelFilterModel.h"
#include "Voice/Filters/FormantFilterModel.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using ORVANEFilters::AdvancedVowelFilterModel;
using ORVANEFilters::FormantFilterModel;

// A scale running linearly from 0.5 at 20 Hz to 2 at 20 kHz passes 1 a third of the way up: 20 +
// 19980 / 3 = 6680.
constexpr float unityScaleCutoff = 6680.0f; // formant scale 1

TEST (AdvancedVowelFilterModel, PlacesFormantsBetweenVowelRows)
{
    struct Case { int formant; float position, cutoff; double rate; float expectedHz; };
    const Case cases[] = {
        { 0, 0.0f, unityScaleCutoff, 44100.0, 680.0f },  { 0, 0.375f, unityScaleCutoff, 44100.0, 370.0f },
        { 1, 0.375f, unityScaleCutoff, 44100.0, 1800.0f }, { 4, 1.0f, unityScaleCutoff, 44100.0, 3300.0f },
        { 0, 0.0f, 20000.0f, 44100.0, 1360.0f },          { 0, 0.0f, 20.0f, 44100.0, 340.0f },
        { 4, 0.0f, 20000.0f, 8000.0, 8000.0f * 0.48f }, // held below half the sample rate
    };

    for (const auto& c : cases)
        EXPECT_NEAR (AdvancedVowelFilterModel::getFormantFrequencyHz (c.formant, c.position, c.cutoff, c.rate),
                     c.expectedHz, c.expectedHz * 1.0e-4f)
            << c.formant << " " << c.position << " " << c.cutoff;
}

TEST (AdvancedVowelFilterModel, AMonoBlockGetsTheLeftMix)
{
    const auto input = makeNoise (512, 0.3f, 8);

    for (int mode = 0; mode < 4; ++mode)
    {
        AdvancedVowelFilterModel stereo, mono;
        stereo.prepare ({ 44100.0, 128, 2 });
        mono.prepare ({ 44100.0, 128, 2 });
        const ModelSettings settings { 3000.0f, 0.6f, 0.4f, mode };
        // Both models are prepared for two channels and differ only in the last argument; the
        // comparison is exact, with no tolerance.
        EXPECT_EQ (renderThrough (stereo, settings, input, 128, 0, 2), renderThrough (mono, settings, input, 128, 0, 1))
            << mode;
    }
}

TEST (FormantFilterModel, ShiftsItsThreeFormantsWithTheCutoff)
{
    // The two ends lie a factor of four apart, as in 1600 / 400.
    const std::array<float, 3> atTop { 1600.0f, 2300.0f, 5800.0f }, atBottom { 400.0f, 575.0f, 1450.0f };

    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR (FormantFilterModel::getFormantFrequencyHz (k, 20000.0f), atTop[(size_t) k], 0.01f);
        EXPECT_NEAR (FormantFilterModel::getFormantFrequencyHz (k, 20.0f), atBottom[(size_t) k], 0.01f);
    }
}

} // namespace
