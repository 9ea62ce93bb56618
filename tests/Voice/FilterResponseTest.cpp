/*
 * Checks each filter type's small-signal response three ways: a gain measured by running a sine
 * through the model, the model's own display curve, and a closed-form magnitude where one exists.
 * Small builder functions turn a row's settings into a callable of frequency, and makeCases
 * collects these with the settings into one table. The main test walks that table with a new model
 * per row, resetting it before each measurement and reading the display only after the settings
 * have gone in with the measurement. A second test needs no formula: it compares two tones an
 * octave apart to check the roll-off of the low-pass types.
 */
#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/AdvancedVowelFilterModel.h"
#include "Voice/Filters/FilterModelFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace
{
using namespace orvane::test;
using ORVANEFilters::FilterType;

// Every theory callable here reads this constant, and the comb rows also depend on it through
// their literal delay of 100 samples (48000 / 480) and the frequency 48000 / 101. Changing the
// rate means reworking those rows too.
constexpr double rate = 48000.0;

/** One measured point of the response table. */
struct ResponseCase
{
    FilterType type;
    // What it selects depends on the type: the Varislope rows run character + 1 poles, and the
    // phase-filter rows 2 x (character + 1) all-pass stages.
    int character;
    float drive;
    // On the morph rows this is the morph position, handed to morph() unchanged, not a Q.
    float resonance;
    float cutoffHz;
    double frequencyHz;
    // Tested as a bool before it is called, since calling an empty std::function throws.
    std::function<double (double f)> theory; ///< linear magnitude; empty where theory gives none
    // Set only by the comb rows, where it fixes the delay: at 480 Hz and 48 kHz one period is
    // exactly 100 samples, so the theory needs no fractional delay.
    float noteFrequencyHz = 261.63f;
    // Strong comb feedback rings for long. With a loop gain near 0.98 and about 101 samples per
    // pass, 0.5 s leaves roughly 0.8 % of the build-up missing, about 0.07 dB of the 0.1 dB
    // allowed, so those rows wait 1.5 s.
    double settleSeconds = 0.5;
};

const char* typeName (FilterType t)
{
    // Indexed directly by the enum value, so the order must match FilterType, and a new type needs
    // its name added here or the lookup reads past the end.
    static const char* names[] = { "LP24 Ladder", "LP12", "HP12", "BP12", "Notch", "Peak", "Formant", "Comb",
                                   "Morph", "Vowel", "Phase Filter", "SEM", "Varislope LPF" };
    return names[(int) t];
}

// Q of the plain state-variable types: 0.5 at resonance 0 to 25 at resonance 1.
float svfQ (float resonance) { return resonance * 24.5f + 0.5f; }

// The resonance at which the state-variable Q is 1/sqrt 2 (-3 dB at the cutoff).
const float butterworthResonance = (0.70710678f - 0.5f) / 24.5f;

// Theory for one output of the state-variable core. The shape is a plain function taking the
// analog variable s and Q, so the same builder serves the low-pass, high-pass and band-pass rows.
// The gain stands for the drive's slope at small signal.
std::function<double (double)> svf (Complex (*shape) (Complex, double), float cutoff, float resonance, double gain = 1.0)
{
    const auto q = (double) svfQ (resonance);
    // The callable outlives this function, so everything is captured by value; capturing by
    // reference would leave it reading dead locals.
    return [=] (double f) { return gain * std::abs (shape (prewarpedS (f, cutoff, rate), q)); };
}

// The low-pass and high-pass outputs are equal and opposite at the cutoff, so their complex sum
// cancels there. The notch rows therefore measure beside the cutoff, such as 900 Hz for 1000 Hz,
// because a level in decibels has no finite value at a zero.
std::function<double (double)> notch (float cutoff, float resonance)
{
    const auto q = (double) svfQ (resonance);
    return [=] (double f)
    {
        const auto s = prewarpedS (f, cutoff, rate);
        return std::abs (analogLowPass (s, q) + analogHighPass (s, q));
    };
}

// Subtracting the high-pass makes the two outputs add at the cutoff, giving 2Q: 1 (0 dB) at
// resonance 0, where Q is 0.5, and 50 (about 34 dB) at resonance 1, where Q is 25.
std::function<double (double)> peak (float cutoff, float resonance)
{
    const auto q = (double) svfQ (resonance);
    return [=] (double f)
    {
        const auto s = prewarpedS (f, cutoff, rate);
        return std::abs (analogLowPass (s, q) - analogHighPass (s, q));
    };
}

// The Varislope's poles are one-pole smoothers y += E (x - y) with E = g / (1 + g).
Complex varislopePole (double f, float cutoff)
{
    // This is the exact response of the discrete recursion, evaluated on the unit circle, and not
    // a prewarped analog pole. For 1000 Hz at 48 kHz, g is about 0.0655 and e about 0.0615. At 0
    // Hz the delay term is 1 and the quotient is e / e = 1.
    const auto g = std::tan (juce::MathConstants<double>::pi * cutoff / rate);
    const auto e = g / (1.0 + g);
    return e / (1.0 - (1.0 - e) * unitDelay (f, rate));
}

std::function<double (double)> varislope (float cutoff, int poles, double gain = 1.0)
{
    // The poles are identical and in series, so their magnitudes multiply and phase can be
    // dropped. That holds only without resonance feedback, which is why the resonant Varislope
    // rows carry no theory.
    return [=] (double f) { return gain * std::pow (std::abs (varislopePole (f, cutoff)), poles); };
}

// An equal-power crossfade from low-pass through band-pass to high-pass.
std::function<double (double)> morph (float cutoff, float position, double gain = 1.0)
{
    // One state-variable core at Q 0.707; its band-pass output peaks at Q.
    return [=] (double f)
    {
        const auto s = prewarpedS (f, cutoff, rate);
        const auto q = 0.707;
        const auto lp = analogLowPass (s, q), bp = analogBandPassPeakQ (s, q), hp = analogHighPass (s, q);
        const auto pi2 = juce::MathConstants<double>::halfPi;
        // Each half of the range sweeps a quarter turn. Position 0 is pure low-pass, 0.25 mixes
        // low-pass and band-pass at 0.707 each, and at 0.5 both branches give pure band-pass, so
        // the curve has no step there. The outputs are mixed as complex values because their
        // phases differ.
        const auto y = position < 0.5f ? std::cos (position * 2 * pi2) * lp + std::sin (position * 2 * pi2) * bp
                                       : std::cos ((position - 0.5) * 2 * pi2) * bp + std::sin ((position - 0.5) * 2 * pi2) * hp;
        return gain * std::abs (y);
    };
}

// Formant bank: the state-variable band-passes peak at Q; the sum is scaled by 0.33.
std::function<double (double)> formant (float cutoff, float resonance, double gain = 1.0)
{
    // Maps a cutoff of 20 to 20000 Hz onto a factor of 0.5 to 2. At 6680 Hz it is 6660 x 1.5 /
    // 19980 + 0.5 = 1, leaving the base frequencies unshifted; at 20000 Hz the 800 Hz band moves
    // to 1600 Hz, which one row measures.
    const auto scale = (cutoff - 20.0) * 1.5 / 19980.0 + 0.5;
    const auto q = resonance * 20.0 + 5.0;
    return [=] (double f)
    {
        Complex sum;

        // The bands are summed before taking the magnitude, since between two centres their phases
        // decide whether they reinforce or cancel.
        for (auto base : { 800.0, 1150.0, 2900.0 })
            sum += analogBandPassPeakQ (prewarpedS (f, scale * base, rate), q);

        return gain * 0.33 * std::abs (sum);
    };
}

// Vowel bank: five constant-peak band-passes weighted by each output's pan gains, doubled,
// and scaled by the saturator's small-signal gain; the two outputs taken by their mean power.
std::function<double (double)> vowel (float cutoff, float q, float position, double saturatorGain)
{
    const auto scale = (cutoff - 20.0) * 1.5 / 19980.0 + 0.5;
    return [=] (double f)
    {
        Complex left, right;

        for (int k = 0; k < 5; ++k)
        {
            const auto fk = ORVANEFilters::AdvancedVowelFilterModel::getFormantFrequencyHz (k, position, 6680.0f, rate) * scale;
            const auto pan = ORVANEFilters::AdvancedVowelFilterModel::formantPans[(size_t) k];
            const auto band = analogBandPassUnity (prewarpedS (f, fk, rate), q);
            // Equal-power panning: pan -1 gives angle 0 and sounds only on the left, 0 gives 0.707
            // on both sides, and +1 only on the right.
            left += std::cos ((pan + 1.0) * juce::MathConstants<double>::pi / 4.0) * band;
            right += std::sin ((pan + 1.0) * juce::MathConstants<double>::pi / 4.0) * band;
        }

        // Must stay the same average as the one the test applies to its two measured channels. A
        // band of magnitude 1 panned hard left counts as 0.707 before the doubling and the
        // saturator gain.
        return saturatorGain * 2.0 * std::sqrt (0.5 * (std::norm (left) + std::norm (right)));
    };
}

// Comb at small signal: W = z^-D V, V = X + k (W + X), output W + X, where the loop gain k
// holds the 0.98 scale, the diffusion all-pass and the damping low-pass.
std::function<double (double)> comb (int delaySamples, double feedback, double diffusionCoefficient, double dampingHz,
                                     double sign)
{
    return [=] (double f)
    {
        const auto z1 = unitDelay (f, rate);
        // A coefficient of 0 does not remove this stage but turns it into one sample of delay, so
        // the loop is then 101 samples long while the direct delay stays 100. The row at 48000 /
        // 101 Hz sits on that loop's resonance.
        const auto allPass = (diffusionCoefficient + z1) / (1.0 + diffusionCoefficient * z1);
        const auto damping = analogLowPass (prewarpedS (f, dampingHz, rate), 0.70710678);
        const auto k = sign * 0.98 * feedback * allPass * damping;
        const auto zd = std::pow (z1, delaySamples);
        // Solving the two equations for W gives z^-D (1 + k) X / (1 - k z^-D), and adding X gives
        // this line. Without feedback it is 1 + z^-100: at 480 Hz the delay is a whole turn and
        // the result is 2, at 120 Hz a quarter turn and the result is 1.414.
        return std::abs (1.0 + zd * (1.0 + k) / (1.0 - k * zd));
    };
}

// Phase filter: n all-pass stages inside a loop that feeds the previous output back.
std::function<double (double)> phase (float cutoff, int stages, float feedback, double gain = 1.0)
{
    return [=] (double f)
    {
        const auto chain = std::pow (analogAllPass (prewarpedS (f, cutoff, rate), 0.70710678), stages);
        // The unit delay in the loop matters. At 1000 Hz, the cutoff, four stages come back in
        // phase, and feedback of 0.98 would give 1 / 0.02 = 50; the delay's 7.5 degrees of phase
        // bring it down to about 7.6. With no feedback the magnitude is just the gain, at every
        // frequency.
        return gain * std::abs (chain / (1.0 - (double) feedback * chain * unitDelay (f, rate)));
    };
}

// Rows are filled by position, so their order must follow the fields of ResponseCase. A row with
// {} for theory is still held to the display curve. Settings given to a theory builder repeat the
// row's own columns and must be changed together with them.
std::vector<ResponseCase> makeCases()
{
    const auto lp = &analogLowPass;
    const auto hp = &analogHighPass;
    const auto bp = &analogBandPassPeakQ;

    // Settings whose linearised loop has gain above 1 at its phase crossing (the ladders at
    // full resonance with drive) self-oscillate and have no small-signal response to hold.
    return {
        // type, character, drive, resonance, cutoff, frequency, theory
        { FilterType::lp24Ladder, 0, 0.0f, 0.0f, 1000.0f, 100.0, {} },
        { FilterType::lp24Ladder, 0, 0.0f, 0.0f, 1000.0f, 1000.0, {} },
        { FilterType::lp24Ladder, 0, 0.0f, 0.5f, 1000.0f, 900.0, {} },
        { FilterType::lp24Ladder, 0, 1.0f, 0.0f, 1000.0f, 250.0, {} },
        { FilterType::lp24Ladder, 1, 0.5f, 0.3f, 3000.0f, 3000.0, {} },
        { FilterType::lp24Ladder, 2, 1.0f, 0.5f, 1000.0f, 1000.0, {} },
        { FilterType::lp24Ladder, 3, 0.2f, 0.8f, 500.0f, 400.0, {} },

        { FilterType::lp12, 0, 0.0f, 0.0f, 1000.0f, 250.0, svf (lp, 1000.0f, 0.0f) },
        { FilterType::lp12, 0, 0.0f, 0.0f, 1000.0f, 1000.0, svf (lp, 1000.0f, 0.0f) },
        { FilterType::lp12, 0, 0.0f, 0.0f, 1000.0f, 4000.0, svf (lp, 1000.0f, 0.0f) },
        { FilterType::lp12, 0, 0.0f, butterworthResonance, 1000.0f, 1000.0, svf (lp, 1000.0f, butterworthResonance) },
        { FilterType::lp12, 0, 0.0f, 1.0f, 1000.0f, 1000.0, svf (lp, 1000.0f, 1.0f) },
        { FilterType::lp12, 2, 1.0f, 0.0f, 1000.0f, 250.0, svf (lp, 1000.0f, 0.0f, 10.0 / 1.5) },
        { FilterType::lp12, 1, 0.5f, 0.0f, 5000.0f, 5000.0, svf (lp, 5000.0f, 0.0f, 5.5 / 1.25) },

        { FilterType::hp12, 0, 0.0f, 0.0f, 1000.0f, 250.0, svf (hp, 1000.0f, 0.0f) },
        { FilterType::hp12, 0, 0.0f, 0.0f, 1000.0f, 1000.0, svf (hp, 1000.0f, 0.0f) },
        { FilterType::hp12, 3, 0.0f, 0.5f, 1000.0f, 1000.0, svf (hp, 1000.0f, 0.5f) },

        { FilterType::bp12, 0, 0.0f, 0.0f, 1000.0f, 1000.0, svf (bp, 1000.0f, 0.0f) },
        { FilterType::bp12, 0, 0.0f, 1.0f, 1000.0f, 1000.0, svf (bp, 1000.0f, 1.0f) },
        { FilterType::bp12, 0, 0.0f, 1.0f, 1000.0f, 1100.0, svf (bp, 1000.0f, 1.0f) },

        { FilterType::notch, 0, 0.0f, 0.0f, 1000.0f, 500.0, notch (1000.0f, 0.0f) },
        { FilterType::notch, 0, 0.0f, 0.0f, 1000.0f, 900.0, notch (1000.0f, 0.0f) },
        { FilterType::notch, 0, 0.0f, 0.0f, 1000.0f, 4000.0, notch (1000.0f, 0.0f) },

        { FilterType::peak, 0, 0.0f, 0.0f, 1000.0f, 1000.0, peak (1000.0f, 0.0f) },
        { FilterType::peak, 0, 0.0f, 1.0f, 1000.0f, 1000.0, peak (1000.0f, 1.0f) },
        { FilterType::peak, 0, 0.0f, 1.0f, 1000.0f, 300.0, peak (1000.0f, 1.0f) },

        { FilterType::formant, 0, 0.0f, 0.0f, 6680.0f, 800.0, formant (6680.0f, 0.0f) },
        { FilterType::formant, 0, 0.0f, 0.0f, 6680.0f, 2900.0, formant (6680.0f, 0.0f) },
        { FilterType::formant, 0, 0.0f, 0.0f, 6680.0f, 2000.0, formant (6680.0f, 0.0f) },
        { FilterType::formant, 0, 0.0f, 0.0f, 20000.0f, 1600.0, formant (20000.0f, 0.0f) },
        { FilterType::formant, 0, 0.0f, 1.0f, 6680.0f, 1000.0, formant (6680.0f, 1.0f) },
        { FilterType::formant, 1, 1.0f, 0.5f, 6680.0f, 1150.0, formant (6680.0f, 0.5f, std::sqrt (10.0)) },
        { FilterType::formant, 2, 0.5f, 0.0f, 6680.0f, 800.0, formant (6680.0f, 0.0f, std::sqrt (5.5)) },

        { FilterType::comb, 0, 0.5f, 0.0f, 10010.0f, 120.0, comb (100, 0.0f, 0.0f, 18000.0f, 1.0), 480.0f },
        { FilterType::comb, 0, 0.5f, 0.0f, 10010.0f, 480.0, comb (100, 0.0f, 0.0f, 18000.0f, 1.0), 480.0f },
        { FilterType::comb, 0, 0.5f, 1.0f, 10010.0f, 480.0, comb (100, 1.0f, 0.0f, 18000.0f, 1.0), 480.0f, 1.5 },
        { FilterType::comb, 0, 0.5f, 1.0f, 10010.0f, 48000.0 / 101.0, comb (100, 1.0f, 0.0f, 18000.0f, 1.0), 480.0f, 1.5 },
        { FilterType::comb, 3, 0.0f, 0.6f, 10010.0f, 200.0, comb (100, 0.6f, 0.75f, 600.0f, -1.0), 480.0f, 1.0 },
        { FilterType::comb, 1, 0.9f, 0.8f, 10010.0f, 300.0, comb (100, 0.8f, 0.75f, 12200.0f, 1.0), 480.0f, 1.0 },
        { FilterType::comb, 2, 0.3f, 0.9f, 12000.0f, 700.0, {}, 330.0f, 1.5 },

        { FilterType::morph, 0, 0.0f, 0.0f, 1000.0f, 1000.0, morph (1000.0f, 0.0f) },
        { FilterType::morph, 0, 0.0f, 0.25f, 1000.0f, 1000.0, morph (1000.0f, 0.25f) },
        { FilterType::morph, 0, 0.0f, 0.5f, 1000.0f, 1000.0, morph (1000.0f, 0.5f) },
        { FilterType::morph, 0, 0.0f, 0.75f, 1000.0f, 2000.0, morph (1000.0f, 0.75f) },
        { FilterType::morph, 0, 0.0f, 1.0f, 1000.0f, 250.0, morph (1000.0f, 1.0f) },
        { FilterType::morph, 0, 0.5f, 0.0f, 1000.0f, 250.0, morph (1000.0f, 0.0f, 3.0) },

        { FilterType::vowel, 0, 0.0f, 0.0f, 6680.0f, 680.0, vowel (6680.0f, 2.0f, 0.0f, 1.0) },
        { FilterType::vowel, 0, 0.0f, 0.0f, 6680.0f, 1120.0, vowel (6680.0f, 2.0f, 0.0f, 1.0) },
        { FilterType::vowel, 0, 0.0f, 0.0f, 6680.0f, 2650.0, vowel (6680.0f, 2.0f, 0.0f, 1.0) },
        { FilterType::vowel, 0, 0.5f, 1.0f, 6680.0f, 1120.0, vowel (6680.0f, 20.0f, 0.0f, 15.0 + 1.0) },
        { FilterType::vowel, 1, 0.0f, 0.5f, 6680.0f, 290.0, vowel (6680.0f, 11.0f, 0.5f, 15.0 * 0.0625 + 1.0) },
        { FilterType::vowel, 2, 0.6f, 0.3f, 6680.0f, 700.0, {} },
        { FilterType::vowel, 2, 0.6f, 0.3f, 6680.0f, 1800.0, {} },
        { FilterType::vowel, 3, 0.8f, 0.5f, 6680.0f, 2200.0, {} },

        { FilterType::phaseFilter, 1, 0.0f, 0.0f, 1000.0f, 500.0, phase (1000.0f, 4, 0.0f) },
        { FilterType::phaseFilter, 1, 0.0f, 0.0f, 1000.0f, 3000.0, phase (1000.0f, 4, 0.0f) },
        { FilterType::phaseFilter, 1, 0.0f, 1.0f, 1000.0f, 1000.0, phase (1000.0f, 4, 0.98f) },
        { FilterType::phaseFilter, 3, 0.0f, 0.5f, 2000.0f, 1500.0, phase (2000.0f, 8, 0.47f) },
        { FilterType::phaseFilter, 0, 0.5f, 0.0f, 1000.0f, 700.0, phase (1000.0f, 2, 0.0f, 2.0) },

        { FilterType::sem, 0, 0.0f, 0.0f, 1000.0f, 1000.0, svf (lp, 1000.0f, 0.0f) },
        { FilterType::sem, 0, 0.0f, 0.5f, 1000.0f, 1000.0, svf (lp, 1000.0f, 0.5f) },
        { FilterType::sem, 3, 0.0f, 0.2f, 1000.0f, 1000.0, svf (bp, 1000.0f, 0.2f) },
        { FilterType::sem, 0, 1.0f, 0.0f, 1000.0f, 250.0, svf (lp, 1000.0f, 0.0f, 5.0 / 1.5) },

        { FilterType::varislopeLpf, 0, 0.0f, 0.0f, 1000.0f, 250.0, varislope (1000.0f, 1) },
        { FilterType::varislopeLpf, 0, 0.0f, 0.0f, 1000.0f, 4000.0, varislope (1000.0f, 1) },
        { FilterType::varislopeLpf, 1, 0.0f, 0.0f, 1000.0f, 1000.0, varislope (1000.0f, 2) },
        { FilterType::varislopeLpf, 3, 0.0f, 0.0f, 1000.0f, 1000.0, varislope (1000.0f, 4) },
        { FilterType::varislopeLpf, 3, 1.0f, 0.0f, 1000.0f, 250.0, varislope (1000.0f, 4, 5.0) },
        { FilterType::varislopeLpf, 2, 0.0f, 0.5f, 1000.0f, 800.0, {} },
        { FilterType::varislopeLpf, 3, 0.3f, 0.3f, 2000.0f, 1500.0, {} },
    };
}

// Rendered small-signal responses against theory and against each model's display curve,
// across types, characters, resonances and drives. The saturating models are measured with
// a sine at -100 dBFS, where every saturator runs at its slope at rest; the display draws
// that linearised response, so both hold to 0.1 dB. The vowel bank is stereo: its display
// and its measurement take the mean power of the two outputs.
TEST (FilterResponse, MatchesTheoryAndDisplayAcrossTypesCharactersAndDrives)
{
    constexpr double theoryToleranceDb = 0.1;
    constexpr double displayToleranceDb = 0.1;

    std::printf ("%-13s %4s %5s %5s %8s %9s | %9s %9s %9s\n", "type", "char", "drive", "res", "cutoff", "freq",
                 "measured", "display", "theory");

    for (const auto& c : makeCases())
    {
        SCOPED_TRACE (testing::Message() << typeName (c.type) << " character " << c.character << " drive " << c.drive
                                         << " resonance " << c.resonance << " at " << c.frequencyHz << " Hz");

        // A new model per row keeps one row's settings and filter state from reaching the next.
        auto model = ORVANEFilters::makeFilterModel ((int) c.type);
        model->prepare ({ rate, 512, 2 });
        const ModelSettings settings { c.cutoffHz, c.resonance, c.drive, c.character, c.noteFrequencyHz };
        const auto measureOutput = [&] (int channel)
        {
            // The vowel rows measure twice on one model; without the reset the second run would
            // start with the first one's ringing still in the filter.
            model->reset();
            return measureGain (*model, settings, c.frequencyHz, rate, c.settleSeconds, 0.25, 1.0e-5f, channel);
        };

        auto measured = measureOutput (0);

        // The second channel comes from a separate run, combined as mean power to match vowel().
        // Outputs of 1 and 0 give 0.707.
        if (c.type == FilterType::vowel)
            measured = std::sqrt (0.5 * (measured * measured + std::pow (measureOutput (1), 2.0)));

        // The test hands the settings to the model only through measureGain, so asking for the
        // display before measuring would not describe this row.
        const auto display = model->getMagnitudeForFrequency (c.frequencyHz, rate);
        // NaN only fills the printed column; the comparison below is skipped for such rows, as
        // EXPECT_NEAR fails on NaN.
        const auto theory = c.theory ? c.theory (c.frequencyHz) : std::nan ("");

        std::printf ("%-13s %4d %5.2f %5.3f %8.0f %9.1f | %8.2fdB %8.2fdB %8.2fdB\n", typeName (c.type),
                     c.character, c.drive, c.resonance, c.cutoffHz, c.frequencyHz, toDecibels (measured),
                     toDecibels (display), c.theory ? toDecibels (theory) : std::nan (""));

        // An ASSERT leaves the test at the first non-finite gain, whereas a mere mismatch lets the
        // remaining rows run and print.
        ASSERT_TRUE (std::isfinite (measured));
        EXPECT_NEAR (toDecibels (measured), toDecibels (display), displayToleranceDb);

        if (c.theory)
        {
            EXPECT_NEAR (toDecibels (measured), toDecibels (theory), theoryToleranceDb);
        }
    }
}

struct SlopeCase
{
    FilterType type;
    int character;
    // Negative for a falling response: about -6 dB for each pole.
    double expectedDecibelsPerOctave;
};

// Far above the cutoff each low-pass falls at its order's rate.
TEST (FilterResponse, LowPassSlopesFollowTheirOrder)
{
    // Twice the rate of the response table, so both tones lie far below half the rate, where
    // frequency warping would bend the slope.
    constexpr double slowRate = 96000.0;
    const SlopeCase cases[] = {
        { FilterType::lp24Ladder, 0, -24.0 },   { FilterType::lp12, 0, -12.0 },         { FilterType::sem, 0, -12.0 },
        { FilterType::varislopeLpf, 0, -6.0 },  { FilterType::varislopeLpf, 1, -12.0 }, { FilterType::varislopeLpf, 2, -18.0 },
        { FilterType::varislopeLpf, 3, -24.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << typeName (c.type) << " character " << c.character);
        auto model = ORVANEFilters::makeFilterModel ((int) c.type);
        model->prepare ({ slowRate, 512, 2 });
        model->reset();
        // With no resonance there is no peak to tilt the slope. The note frequency is left at its
        // default.
        const ModelSettings settings { 300.0f, 0.0f, 0.0f, c.character };
        // The tones at 2400 and 4800 Hz are 8 and 16 times the cutoff. An ideal single pole falls
        // 5.97 dB between them and four in series 23.9 dB, close enough to the nominal figures for
        // a 1 dB tolerance.
        const auto low = measureGain (*model, settings, 2400.0, slowRate, 0.3, 0.1);
        model->reset();
        const auto high = measureGain (*model, settings, 4800.0, slowRate, 0.3, 0.1);
        // Taking the difference cancels any constant gain of the model, so only the slope is
        // tested.
        EXPECT_NEAR (toDecibels (high) - toDecibels (low), c.expectedDecibelsPerOctave, 1.0);
    }
}

} // namespace
