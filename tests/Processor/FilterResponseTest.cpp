#include "Processor/CopperWrenAudioProcessor.h"
#include "Voice/Filters/FilterModelFactory.h"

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
double notch (double f, double fc, double q) { const auto w = warp (f, fc); return std::abs (1.0 - w * w) / std::abs (denominator (w, q)); }

/** The state-variable band-pass output, whose peak gain is Q. */
double bandPassPeakQ (double f, double fc, double q) { const auto w = warp (f, fc); return w / std::abs (denominator (w, q)); }

/** The state-variable peak output, low-pass minus high-pass: (1 + W^2) / |D|. */
double peakOutput (double f, double fc, double q) { const auto w = warp (f, fc); return (1.0 + w * w) / std::abs (denominator (w, q)); }

std::complex<double> complexLowPass (double f, double fc, double q) { return 1.0 / denominator (warp (f, fc), q); }
std::complex<double> complexHighPass (double f, double fc, double q) { const auto w = warp (f, fc); return -w * w / denominator (w, q); }

// The state-variable types run at Q 0.5 + 24.5 x resonance.
constexpr double svfQAtResonance02 = 0.5 + 24.5 * 0.2;

std::complex<double> unitDelay (double f) { return std::polar (1.0, -2.0 * pi * f / sampleRate); }

/** The comb tuned to delay d samples (read with linear interpolation) whose loop holds gain
    b, a one-sample delay (the diffusion all-pass at coefficient 0) and a Butterworth
    low-pass at dampingHz: output X (1 + Z (1 + K) / (1 - K Z)).
*/
double comb (double f, double d, double b, double dampingHz)
{
    const auto z = unitDelay (f);
    const auto whole = std::floor (d);
    const auto line = std::pow (z, whole) * (1.0 - (d - whole) + (d - whole) * z);
    const auto k = b * z * complexLowPass (f, dampingHz, 0.70710678118654752);
    return std::abs (1.0 + line * (1.0 + k) / (1.0 - k * line));
}

/** n one-pole smoothers y += E (x - y), E = g / (1 + g), g = tan (pi fc / fs). */
double smoothers (double f, double fc, int n)
{
    const auto g = std::tan (pi * fc / sampleRate);
    const auto e = g / (1.0 + g);
    return std::pow (std::abs (e / (1.0 - (1.0 - e) * unitDelay (f))), n);
}

/** n second-order all-passes (Q 1/sqrt 2) whose output returns to their input one sample
    later with gain g: |A^n / (1 - g A^n z^-1)|.
*/
double phaser (double f, double fc, int stages, double g)
{
    const auto w = warp (f, fc);
    const auto allPass = std::complex<double> (1.0 - w * w, -w / 0.70710678118654752) / denominator (w, 0.70710678118654752);
    const auto chain = std::pow (allPass, stages);
    return std::abs (chain / (1.0 - g * chain * unitDelay (f)));
}

/** The display of the model the voices run, built directly with these settings. */
double modelDisplay (int type, float cutoff, float resonance, float drive, int character, double f)
{
    auto model = ORVANEFilters::makeFilterModel (type);
    model->prepare ({ sampleRate, 512, 2 });
    model->setParameters (cutoff, resonance, drive, character, ORVANEFilters::displayNoteFrequencyHz);
    return model->getMagnitudeForFrequency (f, sampleRate);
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
    // The ladder and the vowel bank (drawn from their small-signal designs, held against
    // their rendered audio with the voice's filter tests) are checked as the models draw them.
    const std::vector<Setting> settings {
        { "LP24 Ladder", 0, 1000.0f, 0.3f, 0.4f, 2, around1k, [] (double f) { return modelDisplay (0, 1000.0f, 0.3f, 0.4f, 2, f); } },
        { "LP12", 1, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return lowPass (f, 1000.0, svfQAtResonance02); } },
        { "HP12", 2, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return highPass (f, 1000.0, svfQAtResonance02); } },
        { "BP12", 3, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return bandPassPeakQ (f, 1000.0, svfQAtResonance02); } },
        { "Notch", 4, 1000.0f, 0.2f, 0.0f, 0, { 250.0, 900.0, 4000.0 }, [] (double f) { return notch (f, 1000.0, svfQAtResonance02); } },
        { "Peak", 5, 1000.0f, 0.2f, 0.0f, 0, around1k, [] (double f) { return peakOutput (f, 1000.0, svfQAtResonance02); } },
        { "Peak, full resonance and drive", 5, 1000.0f, 1.0f, 0.5f, 0, around1k, [] (double f) { return 5.5 / 1.25 * peakOutput (f, 1000.0, 25.0); } },
        { "Formant", 6, 6680.0f, 0.0f, 0.0f, 0, voiceBand, [] (double f)
          {
              // The band-pass outputs peak at Q and sum with their phases.
              std::complex<double> sum;

              for (double formant : { 800.0, 1150.0, 2900.0 })
              {
                  const auto w = warp (f, formant);
                  sum += std::complex<double> (0.0, w) / denominator (w, 5.0);
              }

              return 0.33 * std::abs (sum);
          } },
        { "Comb", 7, 10010.0f, 0.5f, 0.5f, 0, { noteHz, noteHz * 0.5, 200.0 },
          [=] (double f) { return comb (f, sampleRate / noteHz, 0.98 * 0.5, 18000.0); } },
        { "Morph", 8, 1000.0f, 0.25f, 0.0f, 0, around1k, [=] (double f)
          {
              const auto w = warp (f, 1000.0);
              const auto bp = std::complex<double> (0.0, w) / denominator (w, 0.707);
              return std::abs (sqrtHalf * complexLowPass (f, 1000.0, 0.707) + sqrtHalf * bp);
          } },
        { "Vowel", 9, 6680.0f, 0.3f, 0.6f, 2, voiceBand, [] (double f) { return modelDisplay (9, 6680.0f, 0.3f, 0.6f, 2, f); } },
        { "Phase Filter", 10, 1000.0f, 0.5f, 0.0f, 1, { 300.0, 1000.0, 2500.0 }, [] (double f) { return phaser (f, 1000.0, 4, 0.49); } },
        { "SEM", 11, 1000.0f, 0.0f, 0.0f, 1, around1k, [=] (double f)
          {
              // The outputs sum with their phases, as the audio mixes them.
              const auto lp = complexLowPass (f, 1000.0, 0.5);
              const auto n = 0.7071 * (lp + complexHighPass (f, 1000.0, 0.5));
              return std::abs (std::sin (pi / 3.0) * n + std::cos (pi / 3.0) * lp);
          } },
        { "Varislope LPF", 12, 1000.0f, 0.0f, 0.0f, 2, around1k, [] (double f) { return smoothers (f, 1000.0, 3); } },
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
