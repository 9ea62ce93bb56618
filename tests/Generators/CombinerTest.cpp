/*
 * Exercises the generators that combine two children: Combiner_FM, which reads a carrier at a
 * phase moved by a modulator, and Combiner_Mixer, which crossfades from one child to the other.
 * Children are mostly plain oscillators or a constant source, so expected samples can be worked
 * out directly. The remaining tests follow parameters through the pair, where ids are shared
 * between children but prefixed keys single one out.
 */
#include "Generators/ChaosCore.h"
#include "Generators/Combiner_FM.h"
#include "Generators/Combiner_Mixer.h"
#include "Generators/GeneratorCreators.h"
#include "Generators/Source_Oscillator.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
constexpr double twoPi = 6.283185307179586;

// Only waveform and ratio vary here; the two middle arguments stay at 0.5. The crossfade test
// builds its reference oscillators with the same values so that samples can be compared exactly.
std::unique_ptr<IGenerator> oscillator (int waveform, float ratio = 1.0f)
{
    return std::make_unique<Source_Oscillator> (waveform, 0.5f, 0.5f, ratio);
}

/** Writes one value everywhere: a modulator whose displacement is known exactly. */
class ConstantGenerator final : public IGenerator
{
public:
    explicit ConstantGenerator (float valueToWrite) : value (valueToWrite) {}

    void renderFrame (float, juce::AudioBuffer<float>& output) override
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
            output.setSample (0, i, value);
    }

    juce::String getName() const override { return "Constant"; }
    void mutate (float) override {}
    // Reporting no parameters keeps this source out of the combined parameter lists.
    std::vector<ParameterInfo> getParameterInfos() const override { return {}; }
    void setParameterById (int, float) override {}
    float getParameterById (int) const override { return 0.0f; }
    std::vector<ParameterSnapshot> getParameterSnapshot() const override { return {}; }

private:
    float value;
};

const auto render = orvane::test::renderGeneratorFrame;

// Joins id, key and name so that a single array comparison checks all three along with their
// order. A parameter without a key shows up as two adjacent colons, as in "0::Modulator B
// Attractor Model".
juce::StringArray keysOf (const IGenerator& generator)
{
    juce::StringArray keys;
    for (const auto& info : generator.getParameterInfos())
        keys.add (juce::String (info.id) + ":" + info.key + ":" + info.name);
    return keys;
}
} // namespace

TEST (Combiner_FM, ReadsTheCarrierAtAPhaseDisplacedByTheModulator)
{
    {
        SCOPED_TRACE ("index 0: the carrier read as one cycle over N - 1 samples");
        Combiner_FM fm (oscillator (Source_Oscillator::Sine), oscillator (Source_Oscillator::Sine), 0.0f, 0.0f);
        const auto frame = render (fm, 0.5f);
        for (int i = 0; i < frameSize; i += 37)
        {
            // Sample i stands for phase i / N, which is scaled by N - 1 to give the read position.
            // Halfway through the frame this reads at (N - 1) / 2, half a sample before N / 2, so
            // the expected sine is taken there and not at i.
            const auto x = (double) i * (frameSize - 1) / frameSize;
            EXPECT_NEAR (frame.getSample (0, i), std::sin (twoPi * x / frameSize), 1.0e-5);
        }
    }
    {
        SCOPED_TRACE ("a constant modulator of 1 at index 2.5 shifts the read by a quarter cycle");
        Combiner_FM fm (oscillator (Source_Oscillator::Sine), std::make_unique<ConstantGenerator> (1.0f), 2.5f, 2.5f);
        const auto frame = render (fm, 0.0f);
        for (int i = 0; i < frameSize; i += 41)
        {
            // The displacement is modulator times index over 10, here 1 * 2.5 / 10 = 0.25 cycle.
            // The fmod wraps the last quarter of the frame: at i = 3N / 4 the phase reaches 1 and
            // the read returns to the start.
            const auto phase = std::fmod ((double) i / frameSize + 0.25, 1.0) * (frameSize - 1);
            EXPECT_NEAR (frame.getSample (0, i), std::sin (twoPi * phase / frameSize), 1.0e-4);
        }
    }
    {
        SCOPED_TRACE ("the index sweeps from start to end");
        Combiner_FM fm (oscillator (Source_Oscillator::Sine), std::make_unique<ConstantGenerator> (1.0f), 0.0f, 5.0f);
        const auto frame = render (fm, 1.0f);   // index 5: half a cycle
        // Sample 0 now reads at (N - 1) / 2, where the sine is about pi / N and not exactly zero,
        // hence the wider tolerance. A quarter of the way in, the read lands at three quarters of
        // the cycle, the trough.
        EXPECT_NEAR (frame.getSample (0, 0), 0.0f, 2.0e-3f);
        EXPECT_NEAR (frame.getSample (0, frameSize / 4), -1.0f, 1.0e-4f);
    }
}

TEST (Combiner_FM, NonFiniteModulatorNeverBreaksTheRead)
{
    // A NaN displacement would make the computed read position NaN too, so the combiner has to
    // deal with it before it indexes the carrier frame.
    Combiner_FM fm (oscillator (Source_Oscillator::Sine), std::make_unique<ConstantGenerator> (std::numeric_limits<float>::quiet_NaN()),
                    1.0f, 1.0f);
    const auto frame = render (fm, 0.0f);

    for (int i = 0; i < frameSize; ++i)
        ASSERT_TRUE (std::isfinite (frame.getSample (0, i)));
}

TEST (Combiner_FM, ExposesChildParametersUnderPrefixedKeys)
{
    // Nesting a mixer inside the FM modulator shows that prefixes add up: the square's ratio
    // becomes "modulator.a.ratio". Ids are passed on unchanged, so 100 appears twice and only the
    // key tells the two apart.
    Combiner_FM fm (oscillator (Source_Oscillator::Saw),
                    std::make_unique<Combiner_Mixer> (oscillator (Source_Oscillator::Square), std::make_unique<ChaosCore>(), 0.0f, 1.0f),
                    1.0f, 1.0f);

    EXPECT_EQ (fm.getName(), "Saw (FM)");

    juce::StringArray expected { "100:carrier.ratio:Carrier Ratio",
                                 "100:modulator.a.ratio:Modulator A Ratio",
                                 "101:modulator.a.pulsewidth:Modulator A Shape/PWM" };
    // Three entries are already in the list, so size() - 3 yields the ids 0 to 6. These parameters
    // have no key of their own, and the combiner leaves the key empty instead of exposing a bare
    // prefix.
    for (const auto* name : { "Attractor Model", "Chaos / Stability", "Sim Rate (Pitch)", "3D Projection",
                              "Saturator Drive", "Quantum Bits", "Z-Axis Entropy" })
        expected.add (juce::String (expected.size() - 3) + "::Modulator B " + name);
    expected.add ("200:fm.index:FM Index");

    EXPECT_EQ (keysOf (fm), expected);
    EXPECT_EQ (fm.getParameterIdForKey ("fm.index"), 200);
    EXPECT_EQ (fm.getParameterIdForKey ("modulator.a.pulsewidth"), 101);
    // Seven parameters have an empty key, yet looking one up must find nothing.
    EXPECT_EQ (fm.getParameterIdForKey ({}), -1);
}

TEST (Combiner_FM, IdAccessIsBroadcastWhileKeysReachOneChild)
{
    Combiner_FM fm (oscillator (Source_Oscillator::Sine), oscillator (Source_Oscillator::Sine), 1.0f, 3.0f);

    fm.setParameterById (100, 2.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("carrier.ratio"), 2.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("modulator.ratio"), 2.0f);

    fm.setParameter ("modulator.ratio", 4.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("carrier.ratio"), 2.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("modulator.ratio"), 4.0f);
    EXPECT_FLOAT_EQ (fm.getParameterById (100), 2.0f);   // the carrier answers first

    // Neither an unknown name behind a valid prefix nor a prefix without its dot may reach the
    // carrier.
    fm.setParameter ("carrier.unknown", 9.0f);
    fm.setParameter ("carrierratio", 9.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("carrier.ratio"), 2.0f);

    // The index is limited to 0..16: -3 becomes 0, 40 becomes 16 and 6.5 passes through.
    for (const auto& [value, expected] : { std::pair { -3.0f, 0.0f }, std::pair { 40.0f, 16.0f }, std::pair { 6.5f, 6.5f } })
    {
        fm.setParameterById (200, value);
        EXPECT_FLOAT_EQ (fm.getParameter ("fm.index"), expected);
    }

    // The loop leaves the index at 6.5. Mutation by 0 does not keep that value but returns to 1,
    // the start index given to the constructor.
    fm.mutate (0.0f);
    EXPECT_FLOAT_EQ (fm.getParameterById (200), 1.0f);   // back to the construction index
}

TEST (Combiner_Mixer, CrossfadesFromAToB)
{
    Combiner_Mixer mixer (oscillator (Source_Oscillator::Square), oscillator (Source_Oscillator::Sine), 0.0f, 1.0f);
    EXPECT_EQ (mixer.getName(), "Square + Sine");

    Source_Oscillator square (Source_Oscillator::Square, 0.5f, 0.5f, 1.0f);
    Source_Oscillator sine (Source_Oscillator::Sine, 0.5f, 0.5f, 1.0f);
    const auto a = render (square, 0.0f);
    const auto b = render (sine, 0.0f);

    const auto start = render (mixer, 0.0f);
    const auto middle = render (mixer, 0.5f);
    const auto end = render (mixer, 1.0f);

    for (int i = 0; i < frameSize; i += 13)
    {
        // Exact equality at both ends means that the silent child must contribute nothing at all,
        // not merely very little. Halfway, the result is the plain average, so the fade is linear.
        EXPECT_EQ (start.getSample (0, i), a.getSample (0, i));
        EXPECT_EQ (end.getSample (0, i), b.getSample (0, i));
        EXPECT_NEAR (middle.getSample (0, i), 0.5f * (a.getSample (0, i) + b.getSample (0, i)), 1.0e-6f);
    }
}

TEST (Combiner_Mixer, IdReadsFallThroughToTheSecondChild)
{
    // The chaos core has no id 100, so the saw's ratio is found behind it.
    Combiner_Mixer mixer (std::make_unique<ChaosCore>(), oscillator (Source_Oscillator::Saw, 3.0f), 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (mixer.getParameterById (100), 3.0f);
    // Id 1 is answered by the chaos core with its construction value 0.2. Keys do not fall through
    // in the same way: "a.ratio" reads 0 because the first child has no such key.
    EXPECT_FLOAT_EQ (mixer.getParameterById (1), 0.2f);
    EXPECT_FLOAT_EQ (mixer.getParameter ("b.ratio"), 3.0f);
    EXPECT_FLOAT_EQ (mixer.getParameter ("a.ratio"), 0.0f);
    EXPECT_EQ (mixer.getParameterIdForKey ("b.ratio"), 100);

    // Seven entries come from the chaos core, followed by two from the saw. The saw's pulse width
    // is saved here although the parameter list of a saw shows only its ratio.
    const auto snapshot = mixer.getParameterSnapshot();
    ASSERT_EQ (snapshot.size(), 9u);
    EXPECT_EQ (snapshot[0].key, juce::String());
    EXPECT_EQ (snapshot[7].key, "b.ratio");
    EXPECT_EQ (snapshot[8].key, "b.pulsewidth");
    for (const auto& entry : snapshot)
        EXPECT_EQ (entry.schemaVersion, 2);
}

TEST (GeneratorCreators, CombinerMixerFadesFromTheFirstGeneratorToTheSecondAndTakesBoth)
{
    // Declared as pointers to the interface because the creator takes them by reference and
    // empties them; a pointer to the concrete type would not bind.
    std::unique_ptr<IGenerator> first = std::make_unique<ConstantGenerator> (0.25f);
    std::unique_ptr<IGenerator> second = std::make_unique<ConstantGenerator> (-0.75f);

    auto mixer = createCombinerMixer (first, second);

    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (second, nullptr);

    // Halfway the value is 0.5 * 0.25 + 0.5 * -0.75 = -0.25.
    const std::pair<float, float> expected[] { { 0.0f, 0.25f }, { 0.5f, -0.25f }, { 1.0f, -0.75f } };

    for (const auto& [position, value] : expected)
        EXPECT_NEAR (render (*mixer, position).getSample (0, 100), value, 1.0e-6f) << position;
}
