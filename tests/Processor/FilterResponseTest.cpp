#include "Processor/CopperWrenAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

/*  The display models are bilinear-transformed analog prototypes. With the frequency map
    W = tan (pi f / fs) / tan (pi fc / fs), a design at cutoff fc has exactly the analog
    response at jW, which gives each model's magnitude independently of any coefficients.
*/
double warp (double f, double fc) { return std::tan (pi * f / sampleRate) / std::tan (pi * fc / sampleRate); }

std::complex<double> denominator (double w, double q) { return { 1.0 - w * w, w / q }; }

double lowPass (double f, double fc, double q) { return 1.0 / std::abs (denominator (warp (f, fc), q)); }
double highPass (double f, double fc, double q) { const auto w = warp (f, fc); return w * w / std::abs (denominator (w, q)); }
double bandPass (double f, double fc, double q) { const auto w = warp (f, fc); return w / q / std::abs (denominator (w, q)); }
double notch (double f, double fc, double q) { const auto w = warp (f, fc); return std::abs (1.0 - w * w) / std::abs (denominator (w, q)); }

/** The state-variable band-pass output, whose peak gain is Q. */
double bandPassPeakQ (double f, double fc, double q) { const auto w = warp (f, fc); return w / std::abs (denominator (w, q)); }

/** The state-variable peak output, low-pass minus high-pass: (1 + W^2) / |D|. */
double peakOutput (double f, double fc, double q) { const auto w = warp (f, fc); return (1.0 + w * w) / std::abs (denominator (w, q)); }

std::complex<double> complexLowPass (double f, double fc, double q) { return 1.0 / denominator (warp (f, fc), q); }
std::complex<double> complexHighPass (double f, double fc, double q) { const auto w = warp (f, fc); return -w * w / denominator (w, q); }

// The state-variable types run at Q 0.5 + 24.5 x resonance.
constexpr double svfQAtResonance02 = 0.5 + 24.5 * 0.2;

/** The ideal feedback comb: 1 / |1 - b e^(-j 2 pi f / fComb)|. */
double comb (double f, double combHz, double b) { return 1.0 / std::abs (1.0 - b * std::polar (1.0, -2.0 * pi * f / combHz)); }

/** n second-order all-passes (Q 1/sqrt 2) whose output returns to their input one sample
    later with gain g: |A^n / (1 - g A^n z^-1)|.
*/
double phaser (double f, double fc, int stages, double g)
{
    const auto w = warp (f, fc);
    const auto allPass = std::complex<double> (1.0 - w * w, -w / 0.70710678118654752) / denominator (w, 0.70710678118654752);
    const auto chain = std::pow (allPass, stages);
    return std::abs (chain / (1.0 - g * chain * std::polar (1.0, -2.0 * pi * f / sampleRate)));
}

struct Setting
{
    const char* name;
    int type;
    float cutoff, resonance, drive;
    int character;
    std::vector<double> frequencies;
    std::function<double (double)> expected;
};

void setPlain (CopperWrenAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void setFilter (CopperWrenAudioProcessor& p, int filter, int type, float cutoff, float resonance, float drive, int character)
{
    const auto prefix = "FILTER" + juce::String (filter) + "_";
    setPlain (p, prefix + "TYPE", (float) type);
    setPlain (p, prefix + "CUTOFF", cutoff);
    setPlain (p, prefix + "RESONANCE", resonance);
    setPlain (p, prefix + "DRIVE", drive);
    setPlain (p, prefix + "CHARACTER", (float) character);
}

struct FilterResponseFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
};

//==============================================================================
TEST_F (FilterResponseFixture, EachTypeMatchesItsAnalyticResponse)
{
    processor.setRateAndBufferSizeDetails (sampleRate, 512);
    processor.prepareToPlay (sampleRate, 512);

    const double noteHz = 261.63f;
    const double sqrtHalf = 0.70710678118;
    const std::vector<double> around1k { 250.0, 1000.0, 4000.0 };
    const std::vector<double> voiceBand { 500.0, 1150.0, 3000.0 };

    // Cutoff 6680 Hz puts the formant scale at 1; cutoff 10010 Hz tunes the comb to the note.
    const std::vector<Setting> settings {
        { "LP24 Ladder", 0, 1000.0f, 0.0f, 0.0f, 0, around1k, [] (double f) { return std::pow (lowPass (f, 1000.0, 0.707), 2.0); } },
        { "LP12", 1, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return lowPass (f, 1000.0, svfQAtResonance02); } },
        { "HP12", 2, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return highPass (f, 1000.0, svfQAtResonance02); } },
        { "BP12", 3, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return bandPassPeakQ (f, 1000.0, svfQAtResonance02); } },
        { "Notch", 4, 1000.0f, 0.2f, 0.0f, 0, { 250.0, 900.0, 4000.0 }, [] (double f) { return notch (f, 1000.0, svfQAtResonance02); } },
        { "Peak", 5, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return peakOutput (f, 1000.0, svfQAtResonance02); } },
        { "Peak, full resonance and drive", 5, 1000.0f, 1.0f, 0.5f, 0, around1k, [] (double f) { return 5.5 / 1.25 * peakOutput (f, 1000.0, 25.0); } },
        { "Formant", 6, 6680.0f, 0.0f, 0.0f, 0, voiceBand, [] (double f)
          { return 0.33 * (bandPass (f, 800.0, 5.0) + bandPass (f, 1150.0, 5.0) + bandPass (f, 2900.0, 5.0)); } },
        { "Comb", 7, 10010.0f, 0.5f, 1.0f, 0, { noteHz, noteHz * 0.5, 200.0 }, [=] (double f) { return comb (f, noteHz, 0.99 * 0.5); } },
        { "Morph", 8, 1000.0f, 0.25f, 0.0f, 0, around1k, [=] (double f)
          { return sqrtHalf * lowPass (f, 1000.0, 0.707) + sqrtHalf * bandPass (f, 1000.0, 0.707); } },
        { "Vowel", 9, 6680.0f, 0.0f, 0.0f, 0, voiceBand, [] (double f)
          {
              double sum = 0.0;
              for (double formant : { 680.0, 1120.0, 2650.0, 3100.0, 3400.0 })
                  sum += bandPass (f, formant, 2.0);
              return 1.6 * sum;
          } },
        { "Phase Filter", 10, 1000.0f, 0.5f, 0.0f, 1, { 300.0, 1000.0, 2500.0 }, [] (double f) { return phaser (f, 1000.0, 4, 0.49); } },
        { "SEM", 11, 1000.0f, 0.0f, 0.0f, 1, around1k, [=] (double f)
          {
              // The outputs sum with their phases, as the audio mixes them.
              const auto lp = complexLowPass (f, 1000.0, 0.5);
              const auto n = 0.7071 * (lp + complexHighPass (f, 1000.0, 0.5));
              return std::abs (std::sin (pi / 3.0) * n + std::cos (pi / 3.0) * lp);
          } },
        { "Varislope LPF", 12, 1000.0f, 0.0f, 0.0f, 2, around1k, [] (double f) { return std::pow (lowPass (f, 1000.0, 0.707), 1.5); } },
    };

    for (const auto& s : settings)
    {
        setFilter (processor, 1, s.type, s.cutoff, s.resonance, s.drive, s.character);

        for (const auto f : s.frequencies)
        {
            SCOPED_TRACE (testing::Message() << s.name << " at " << f << " Hz");
            const auto expected = s.expected (f);
            EXPECT_NEAR (processor.evaluateFilterResponse (0, f, 0.0f), expected, 2.0e-3 * expected + 1.0e-6);
        }
    }
}

TEST_F (FilterResponseFixture, IsFlatBeforeTheProcessorHasARate)
{
    setFilter (processor, 1, 1, 200.0f, 0.8f, 0.0f, 0);

    for (double f : { 20.0, 200.0, 15000.0 })
        EXPECT_EQ (processor.evaluateFilterResponse (0, f, 0.0f), 1.0);
}

TEST_F (FilterResponseFixture, AnySlotButTheFirstIsFilterTwoAndAPositiveOverrideReplacesItsCutoff)
{
    processor.setRateAndBufferSizeDetails (sampleRate, 512);
    processor.prepareToPlay (sampleRate, 512);
    setFilter (processor, 1, 2, 5000.0f, 0.0f, 0.0f, 0);
    setFilter (processor, 2, 1, 1000.0f, 0.0f, 0.0f, 0);

    const auto filterTwoAt1k = lowPass (1000.0, 1000.0, 0.5);

    for (int slot : { 1, 7, -1 })
        EXPECT_NEAR (processor.evaluateFilterResponse (slot, 1000.0, 0.0f), filterTwoAt1k, 1.0e-4) << "slot " << slot;

    EXPECT_NEAR (processor.evaluateFilterResponse (0, 1000.0, 0.0f), highPass (1000.0, 5000.0, 0.5), 1.0e-4);
    EXPECT_NEAR (processor.evaluateFilterResponse (1, 1000.0, 4000.0f), lowPass (1000.0, 4000.0, 0.5), 1.0e-4);
    EXPECT_NEAR (processor.evaluateFilterResponse (1, 1000.0, -5.0f), filterTwoAt1k, 1.0e-4);
}

} // namespace
