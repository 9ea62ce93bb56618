#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/MultiModeLadderModel.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

constexpr double rate = 48000.0;
constexpr int subBlock = 16;

/** The recursion in its plain form, in double precision with the library tan and tanh, fed
    by the same 5 ms linear ramps (taken in float, as the model takes them).
*/
struct ReferenceLadder
{
    std::array<double, 5> s {};
    juce::SmoothedValue<float> cutoff, resonance, slope, drive;

    ReferenceLadder()
    {
        for (auto* ramp : { &cutoff, &resonance, &slope, &drive })
            ramp->reset ((int) std::floor (rate * 0.005));
    }

    double process (double x)
    {
        const auto fc = cutoff.getNextValue(), r = resonance.getNextValue(), v = slope.getNextValue(), d = drive.getNextValue();
        const auto g = std::tan (juce::MathConstants<double>::pi * std::min ((double) fc, 0.49 * rate) / rate);
        const auto e = g / (1.0 + g);
        // Near half the rate the loop's gain there is held at 0.8, so that it cannot ring.
        const auto pole = e / (2.0 - e);
        const auto feedback = std::min ((4.0 * d + 1.0) * 4.0 * r, 0.8 / std::pow (pole, 4.0));
        const auto u = std::tanh ((4.0 * d + 1.0) * x * (1.0 - 0.4 * r) - s[4] * feedback);
        s[0] += e * (u - s[0]);
        s[1] += e * (s[0] - s[1]);
        s[2] += e * (s[1] - s[2]);
        s[3] += e * (s[2] - s[3]);
        s[4] = s[3];

        const auto tap = std::min ((int) (v * 3.0), 2);
        const auto share = (double) v * 3.0 - tap;
        return (1.0 - share) * s[(size_t) tap] + share * s[(size_t) tap + 1];
    }
};

TEST (MultiModeLadderModel, FollowsThePlainRecursionToRoundingLevel)
{
    // The model computes the recursion in an order that shortens its critical path; over a
    // loud, driven, resonant run with moving cutoffs and a change of character it stays within
    // what single precision allows any order of it (about 1e-4 of full scale, mostly at a
    // cutoff near the top of the band) of the plain form in double precision.
    struct Case
    {
        int characterFrom, characterTo;
        float resonance, drive;
    };

    const Case cases[] = { { 0, 3, 0.0f, 0.0f }, { 3, 1, 0.5f, 0.3f }, { 2, 2, 0.9f, 1.0f }, { 1, 0, 0.7f, 0.6f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "characters " << c.characterFrom << " to " << c.characterTo << ", resonance "
                                         << c.resonance << ", drive " << c.drive);
        ORVANEFilters::MultiModeLadderModel model;
        model.prepare ({ rate, (juce::uint32) subBlock, 1 });
        ReferenceLadder reference;

        const auto input = makeNoise (subBlock * 600, 1.5f, 3);
        double worst = 0.0;

        for (int start = 0; start < (int) input.size(); start += subBlock)
        {
            const auto block = start / subBlock;
            // Held for stretches, then swept: both the settled and the ramping paths run.
            const auto cutoff = block < 200 ? 800.0f : (block < 400 ? 200.0f + 30.0f * (float) (block - 200) : 23000.0f);
            const auto character = block < 300 ? c.characterFrom : c.characterTo;
            model.setParameters (cutoff, c.resonance, c.drive, character, 220.0f);
            reference.cutoff.setTargetValue (cutoff);
            reference.resonance.setTargetValue (c.resonance);
            reference.drive.setTargetValue (c.drive);
            reference.slope.setTargetValue ((float) character / 3.0f);

            std::array<float, subBlock> samples {};
            std::copy_n (input.begin() + start, subBlock, samples.begin());
            float* channels[] = { samples.data() };
            model.process (juce::dsp::AudioBlock<float> (channels, 1, (size_t) subBlock));

            for (int i = 0; i < subBlock; ++i)
                worst = std::max (worst, std::abs ((double) samples[(size_t) i] - reference.process (input[(size_t) (start + i)])));
        }

        EXPECT_LT (worst, 2.5e-4);
    }
}
} // namespace
