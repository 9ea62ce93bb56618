#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/AdvancedVowelFilterModel.h"
#include "Voice/Filters/CombFilterModel.h"
#include "Voice/Filters/FilterModelFactory.h"
#include "Voice/Filters/FormantFilterModel.h"
#include "Voice/Filters/LadderFilterModel.h"
#include "Voice/Filters/MorphingSvfModel.h"
#include "Voice/Filters/MultiModeLadderModel.h"
#include "Voice/Filters/PhaseFilterModel.h"
#include "Voice/Filters/SemFilterModel.h"
#include "Voice/Filters/SvfFilterModel.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using ORVANEFilters::makeFilterModel;
using ORVANEFilters::numFilterTypes;

template <typename Model>
bool holds (const std::unique_ptr<ORVANEFilters::BaseFilter>& model)
{
    return dynamic_cast<Model*> (model.get()) != nullptr;
}

TEST (FilterModelFactory, BuildsTheModelOfEveryTypeIndex)
{
    EXPECT_TRUE (holds<ORVANEFilters::LadderFilterModel> (makeFilterModel (0)));

    for (int type = 1; type <= 5; ++type)
    {
        auto model = makeFilterModel (type);
        ASSERT_TRUE (holds<ORVANEFilters::SvfFilterModel> (model));
        EXPECT_EQ (dynamic_cast<ORVANEFilters::SvfFilterModel&> (*model).getMode(), type - 1);
    }

    EXPECT_TRUE (holds<ORVANEFilters::FormantFilterModel> (makeFilterModel (6)));
    EXPECT_TRUE (holds<ORVANEFilters::CombFilterModel> (makeFilterModel (7)));
    EXPECT_TRUE (holds<ORVANEFilters::MorphingSvfModel> (makeFilterModel (8)));
    EXPECT_TRUE (holds<ORVANEFilters::AdvancedVowelFilterModel> (makeFilterModel (9)));
    EXPECT_TRUE (holds<ORVANEFilters::PhaseFilterModel> (makeFilterModel (10)));
    EXPECT_TRUE (holds<ORVANEFilters::SemFilterModel> (makeFilterModel (11)));
    EXPECT_TRUE (holds<ORVANEFilters::MultiModeLadderModel> (makeFilterModel (12)));
    EXPECT_EQ (makeFilterModel (-1), nullptr);
    EXPECT_EQ (makeFilterModel (numFilterTypes), nullptr);
}

TEST (FilterModelResponse, IsFlatWithoutARateOrForAnUnknownType)
{
    EXPECT_EQ (ORVANEFilters::evaluateFilterModelResponse (1, 0.0, 1000.0f, 0.0f, 0.0f, 0, 4000.0), 1.0);
    EXPECT_EQ (ORVANEFilters::evaluateFilterModelResponse (13, 48000.0, 1000.0f, 0.0f, 0.0f, 0, 4000.0), 1.0);
    EXPECT_EQ (ORVANEFilters::evaluateFilterModelResponse (-1, 48000.0, 1000.0f, 0.0f, 0.0f, 0, 4000.0), 1.0);
}

TEST (FilterModelResponse, IsTheDisplayOfAFreshModelWithTheGivenSettings)
{
    // LP12 at Q 0.5 sits 6.02 dB down at its cutoff.
    EXPECT_NEAR (toDecibels (ORVANEFilters::evaluateFilterModelResponse (1, 48000.0, 1000.0f, 0.0f, 0.0f, 0, 1000.0)),
                 -6.02, 0.01);
    // The comb display is tuned around middle C; cutoff 10010 Hz sits on the note itself, where
    // a comb that returns x + w with loop gain k = 0.98 x 0.5 peaks at 1 + (1 + k) / (1 - k),
    // less a little for the loop's one-sample delay and its damping.
    const auto k = 0.98 * 0.5;
    EXPECT_NEAR (ORVANEFilters::evaluateFilterModelResponse (7, 48000.0, 10010.0f, 0.5f, 0.5f, 0, 261.63),
                 1.0 + (1.0 + k) / (1.0 - k), 0.02);
}

TEST (FilterModelResponse, StaysFiniteForRawDisplaySettingsAtEveryRate)
{
    // The display reads raw parameter values: a missing cutoff reads 0, and a 20 kHz cutoff
    // must still design below half of a low host rate.
    for (double rate : { 22050.0, 44100.0, 96000.0 })
        for (int type = 0; type < numFilterTypes; ++type)
            for (float cutoff : { 0.0f, 20000.0f, 1.0e9f })
                for (double frequency : { 20.0, 1000.0, rate * 0.45 })
                {
                    SCOPED_TRACE (testing::Message() << "type " << type << " rate " << rate << " cutoff " << cutoff);
                    const auto m = ORVANEFilters::evaluateFilterModelResponse (type, rate, cutoff, 1.0f, 1.0f, 3, frequency);
                    EXPECT_TRUE (std::isfinite (m));
                    EXPECT_GE (m, 0.0);
                }
}

//==============================================================================
struct Extremes
{
    double rate;
    float cutoff, resonance, drive;
    int character;
};

// Loud noise through every type at the corners of its settings, then silence: the output
// stays finite and within a fixed bound throughout (an unstable recursion would pass it
// within milliseconds), and nothing runs away once the input stops.
class FilterModelStability : public ::testing::TestWithParam<int>
{
};

TEST_P (FilterModelStability, StaysBoundedAtExtremeSettingsAndHostRates)
{
    constexpr float bound = 100.0f;
    const auto type = GetParam();
    auto input = makeNoise (24000, 1.0f, 7);
    input.resize (36000, 0.0f);

        for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
            for (float cutoff : { 20.0f, 20000.0f })
                for (float resonance : { 0.0f, 1.0f })
                    for (float drive : { 0.0f, 1.0f })
                        for (int character = 0; character < 4; ++character)
                        {
                            SCOPED_TRACE (testing::Message() << "rate " << rate << " cutoff " << cutoff
                                                             << " resonance " << resonance << " drive " << drive
                                                             << " character " << character);
                            auto model = makeFilterModel (type);
                            model->prepare ({ rate, 256, 2 });
                            model->reset();
                            const auto out = renderThrough (*model, { cutoff, resonance, drive, character, 20000.0f },
                                                            input, 256, 1);

                            float noisePeak = 0.0f, silencePeak = 0.0f;
                            bool finite = true;

                            for (size_t i = 0; i < out.size(); ++i)
                            {
                                finite = finite && std::isfinite (out[i]);
                                auto& peak = i < 24000 ? noisePeak : silencePeak;
                                peak = std::max (peak, std::abs (out[i]));
                            }

                            EXPECT_TRUE (finite);
                            EXPECT_LE (noisePeak, bound);
                            EXPECT_LE (silencePeak, std::max (noisePeak, 1.0f));
                        }
}

INSTANTIATE_TEST_SUITE_P (EveryType, FilterModelStability, ::testing::Range (0, numFilterTypes));

//==============================================================================
struct Step
{
    ModelSettings settings;
    int blocks;
};

std::vector<float> runSteps (ORVANEFilters::BaseFilter& model, const std::vector<Step>& steps, juce::int64 seed)
{
    std::vector<float> all;

    for (const auto& step : steps)
    {
        const auto out = renderThrough (model, step.settings, makeNoise (step.blocks * 64, 0.5f, seed++), 64, 1);
        all.insert (all.end(), out.begin(), out.end());
    }

    return all;
}

// A slot switches type by restoring a model it built earlier instead of building a new one;
// afterwards the restored model must sound exactly like a new one, whatever it did before.
TEST (FilterModelRestore, ARestoredModelSoundsExactlyLikeANewOne)
{
    const juce::dsp::ProcessSpec spec { 44100.0, 64, 2 };

    const std::vector<Step> history {
        { { 300.0f, 0.9f, 0.7f, 3, 110.0f }, 5 },
        { { 9000.0f, 0.4f, 0.2f, 0, 440.0f }, 3 },
        { { 2000.0f, 1.0f, 1.0f, 2, 55.0f }, 4 },
    };
    const std::vector<Step> after {
        { { 1200.0f, 0.5f, 0.3f, 1, 220.0f }, 2 },
        { { 5000.0f, 0.8f, 0.9f, 3, 330.0f }, 20 },
        { { 400.0f, 0.2f, 0.0f, 0, 330.0f }, 3 },
    };

    for (int type = 0; type < numFilterTypes; ++type)
    {
        SCOPED_TRACE (testing::Message() << "type " << type);
        auto fresh = makeFilterModel (type);
        fresh->prepare (spec);
        fresh->reset();

        auto used = makeFilterModel (type);
        used->prepare (spec);
        used->reset();
        runSteps (*used, history, 1);
        used->restoreInitialState();
        used->prepare (spec);
        used->reset();

        const auto expected = runSteps (*fresh, after, 100);
        const auto actual = runSteps (*used, after, 100);
        ASSERT_EQ (expected.size(), actual.size());

        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ (expected[i], actual[i]) << "sample " << i;

        EXPECT_EQ (fresh->getMagnitudeForFrequency (700.0, 44100.0), used->getMagnitudeForFrequency (700.0, 44100.0));
    }
}

// The ladders run their channels side by side in the lanes of one vector; whatever the number
// of channels (a mono block, a stereo one, groups of four and a part-filled group), each
// channel comes out sample for sample as a model of its own given that channel alone would
// make it, settled and while its settings glide.
TEST (FilterModelChannels, EachChannelOfALadderIsFilteredAsIfItWereAlone)
{
    using ORVANEFilters::FilterType;
    constexpr int blockSize = 48;
    const std::vector<ModelSettings> blocks { { 700.0f, 0.9f, 0.6f, 2, 220.0f }, { 700.0f, 0.9f, 0.6f, 2, 220.0f },
                                              { 7000.0f, 0.3f, 0.1f, 3, 220.0f }, { 150.0f, 1.0f, 1.0f, 1, 220.0f } };

    for (const auto type : { FilterType::lp24Ladder, FilterType::varislopeLpf })
    {
        for (const int numChannels : { 1, 2, 3, 5 })
        {
            SCOPED_TRACE (testing::Message() << "type " << (int) type << ", " << numChannels << " channels");
            auto model = makeFilterModel ((int) type);
            model->prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) numChannels });
            std::vector<std::unique_ptr<ORVANEFilters::BaseFilter>> alone;
            std::vector<std::vector<float>> inputs;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                alone.push_back (makeFilterModel ((int) type));
                alone.back()->prepare ({ 48000.0, (juce::uint32) blockSize, 1 });
                inputs.push_back (makeNoise (blockSize * (int) blocks.size(), 0.3f + 0.2f * (float) ch, 11 + ch));
            }

            juce::AudioBuffer<float> all (numChannels, blockSize), one (1, blockSize);

            for (size_t b = 0; b < blocks.size(); ++b)
            {
                const auto& s = blocks[b];
                model->setParameters (s.cutoffHz, s.resonance, s.drive, s.character, s.noteFrequencyHz);

                for (int ch = 0; ch < numChannels; ++ch)
                    std::copy_n (inputs[(size_t) ch].data() + b * blockSize, blockSize, all.getWritePointer (ch));

                model->process (juce::dsp::AudioBlock<float> (all));

                for (int ch = 0; ch < numChannels; ++ch)
                {
                    std::copy_n (inputs[(size_t) ch].data() + b * blockSize, blockSize, one.getWritePointer (0));
                    alone[(size_t) ch]->setParameters (s.cutoffHz, s.resonance, s.drive, s.character, s.noteFrequencyHz);
                    alone[(size_t) ch]->process (juce::dsp::AudioBlock<float> (one));

                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (all.getSample (ch, i), one.getSample (0, i)) << "block " << b << ", channel " << ch << ", sample " << i;
                }
            }
        }
    }
}

} // namespace
