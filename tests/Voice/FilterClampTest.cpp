#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/FilterSlotPair.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

/*  Low host rates put the top of the cutoff range at the models' clamp (0.49 of their rate,
    which is twice the host's): there every type must stay as stable as it is lower down, and
    what the display draws must be what a voice's pair plays.
*/
namespace
{
using namespace orvane::test;
using ORVANEFilters::FilterPairSettings;
using ORVANEFilters::FilterSlotPair;

constexpr int blockSize = 64;
constexpr float amplitude = 1.0e-4f; // -80 dBFS: every saturator at its slope at rest

const char* typeName (int t)
{
    static const char* names[] = { "LP24 Ladder", "LP12", "HP12", "BP12", "Notch", "Peak", "Formant", "Comb",
                                   "Morph", "Vowel", "Phase Filter", "SEM", "Varislope LPF" };
    return names[t];
}

/** Slot A alone (balance 0, in series) of a pair at the host rate, as a voice runs it. */
struct ClampedPair
{
    FilterSlotPair pair;
    double rate;

    ClampedPair (int type, float cutoffHz, float resonance, double hostRate, int character = 0) : rate (hostRate)
    {
        pair.prepare ({ hostRate, (juce::uint32) blockSize, 2 });
        pair.setFilterType (0, type);
        FilterPairSettings s;
        s.cutoffA = cutoffHz;
        s.resonanceA = resonance;
        s.characterA = character;
        s.balance = 0.0f;
        pair.setParameters (s);
        pair.applyParametersToModels (261.63f);
    }

    /** Both outputs of the pair for the same input on both channels. */
    std::array<std::vector<float>, 2> render (const std::vector<float>& input)
    {
        juce::AudioBuffer<float> buffer (2, (int) input.size());

        for (int ch = 0; ch < 2; ++ch)
            std::copy (input.begin(), input.end(), buffer.getWritePointer (ch));

        juce::dsp::AudioBlock<float> block (buffer);

        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
            pair.process (block.getSubBlock (start, std::min ((size_t) blockSize, input.size() - start)), 261.63f);

        return { std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + input.size()),
                 std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + input.size()) };
    }

    /** Measured and displayed gain at a frequency, in dB, both as the mean power of the two
        outputs (the vowel bank pans its formants). */
    std::pair<double, double> measure (double frequencyHz)
    {
        const auto settle = (int) (0.5 * rate), length = (int) (0.25 * rate);
        const auto outputs = render (makeSine (frequencyHz, rate, settle + length, amplitude));
        double power = 0.0;

        for (const auto& output : outputs)
            power += 0.5 * std::pow (measureAmplitude (output, (size_t) settle, (size_t) length, frequencyHz, rate) / amplitude, 2.0);

        return { toDecibels (std::sqrt (power)), toDecibels (pair.getResponseForFrequency (frequencyHz).getMagnitude()) };
    }
};

constexpr double hostRates[] = { 8000.0, 11025.0, 16000.0, 22050.0 };
constexpr float resonances[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
constexpr double probeFractions[] = { 500.0 / 16000.0, 2000.0 / 16000.0, 5000.0 / 16000.0 }; // of the host rate

/** True when the type at these settings plays what its display draws at a common host rate
    (48 kHz, where 20 kHz lies well inside the models' range): settings that self-oscillate
    there by design (a ladder at full resonance) have no response to hold at the clamp either.
*/
bool holdsItsResponseAtACommonRate (int type, float resonance)
{
    ClampedPair reference (type, 20000.0f, resonance, 48000.0);
    const auto [measured, display] = reference.measure (1500.0);
    return std::abs (measured - display) < 0.1;
}

/** Types whose whole design is the clamped cutoff: any two cutoffs at or above the clamp make
    the same filter. (The ladder's pre-drive, the formant and vowel banks and the comb take
    the cutoff as set.) */
constexpr int typesDesignedFromTheClampedCutoff[] = { 1, 2, 3, 4, 5, 8, 10, 11, 12 };
} // namespace

// Every type with its cutoff at the clamp (20 kHz, and the clamp itself) at host rates 8 to
// 22.05 kHz and resonances 0 to 1: the pair plays what the display draws, within 0.1 dB, for
// every setting that does so at 48 kHz.
TEST (FilterClamp, EveryTypePlaysItsDisplayAtTheTopOfTheRange)
{
    std::printf ("%-13s %5s %7s %8s | %9s %9s\n", "type", "res", "rate", "freq", "measured", "display");

    for (int type = 0; type < 13; ++type)
        for (const auto resonance : resonances)
            for (const auto hostRate : hostRates)
            {
                if (! holdsItsResponseAtACommonRate (type, resonance))
                {
                    std::printf ("%-13s %5.2f %7.0f  self-oscillates at 48 kHz too\n", typeName (type), resonance, hostRate);
                    continue;
                }

                const auto clamp = (float) (2.0 * hostRate * ORVANEFilters::maximumCutoffFraction);

                for (const auto cutoff : { 20000.0f, clamp })
                    for (const auto fraction : probeFractions)
                    {
                        const auto frequency = fraction * hostRate;
                        SCOPED_TRACE (testing::Message() << typeName (type) << " resonance " << resonance << " at "
                                                         << hostRate << " Hz, cutoff " << cutoff << ", " << frequency << " Hz");
                        ClampedPair p (type, cutoff, resonance, hostRate);
                        const auto [measured, display] = p.measure (frequency);
                        std::printf ("%-13s %5.2f %7.0f %8.1f | %7.2fdB %7.2fdB\n", typeName (type), resonance, hostRate,
                                     frequency, measured, display);

                        if (display > -40.0) // below, the quiet probe's output is too small to measure
                        {
                            EXPECT_NEAR (measured, display, 0.1);
                        }
                    }
            }
}

// Two cutoffs that make the same design play the same: a loop that is stable at the clamp
// forgets the ramps that took it there.
TEST (FilterClamp, CutoffsThatClampToOneDesignConverge)
{
    constexpr double hostRate = 16000.0;
    const auto noise = makeNoise ((int) (1.5 * hostRate), 0.25f, 7);
    const auto clamp = (float) (2.0 * hostRate * ORVANEFilters::maximumCutoffFraction);
    const auto tail = (size_t) (1.28 * hostRate);

    for (const auto type : typesDesignedFromTheClampedCutoff)
        for (const auto resonance : resonances)
        {
            if (! holdsItsResponseAtACommonRate (type, resonance))
                continue;

            SCOPED_TRACE (testing::Message() << typeName (type) << " resonance " << resonance);
            ClampedPair atClamp (type, clamp, resonance, hostRate), above (type, 20000.0f, resonance, hostRate);
            const auto a = atClamp.render (noise)[0], b = above.render (noise)[0];
            float difference = 0.0f;

            for (auto i = tail; i < a.size(); ++i)
                difference = std::max (difference, std::abs (a[i] - b[i]));

            EXPECT_LT (difference, 1.0e-5f);
        }
}
