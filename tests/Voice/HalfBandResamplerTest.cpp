#include "Voice/FilterTestSupport.h"

#include "Support/AudioThreadGuard.h"
#include "Voice/Filters/HalfBandResampler.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

// The filter pair's resampler gives exactly the samples of JUCE's half-band polyphase IIR
// stage with the same design, up and down, in stereo and mono and across blocks of any
// length (states carried from block to block, snapped as JUCE snaps them), and allocates
// nothing while it runs.
TEST (HalfBandResampler, MatchesJucesPolyphaseStageBitForBit)
{
    constexpr float transitionUp = 0.04f, stopUp = -100.0f, transitionDown = 0.003f, stopDown = -100.0f;

    for (const size_t channels : { (size_t) 1, (size_t) 2, (size_t) 3 })
    {
        SCOPED_TRACE (testing::Message() << channels << " channels");
        juce::dsp::Oversampling<float> reference (channels);
        reference.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, transitionUp, stopUp,
                                        transitionDown, stopDown);
        reference.initProcessing (64);
        ORVANEFilters::HalfBandResampler resampler;
        resampler.prepare (channels, 64, transitionUp, stopUp, transitionDown, stopDown);

        juce::AudioBuffer<float> a ((int) channels, 64), b ((int) channels, 64);
        const auto noise = makeNoise (64 * (int) channels, 0.8f, 40);
        int offset = 0;
        AudioThreadGuard guard;

        for (const int length : { 16, 1, 64, 7, 33, 16, 64 })
        {
            for (size_t ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto x = noise[((size_t) (offset + i) * 7 + ch * 64) % noise.size()];
                    a.setSample ((int) ch, i, x);
                    b.setSample ((int) ch, i, x);
                }

            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) length);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) length);
            const auto upA = reference.processSamplesUp (blockA);
            const auto upB = resampler.processUp (blockB);
            ASSERT_EQ (upB.getNumSamples(), 2 * (size_t) length);
            ASSERT_EQ (upB.getNumChannels(), channels);

            for (size_t ch = 0; ch < channels; ++ch)
                for (size_t i = 0; i < upB.getNumSamples(); ++i)
                {
                    ASSERT_EQ (upA.getSample ((int) ch, (int) i), upB.getSample ((int) ch, (int) i)) << "up, " << ch << ", " << i;
                    upA.setSample ((int) ch, (int) i, 0.9f * upA.getSample ((int) ch, (int) i));
                    upB.setSample ((int) ch, (int) i, 0.9f * upB.getSample ((int) ch, (int) i));
                }

            reference.processSamplesDown (blockA);
            resampler.processDown (blockB);

            for (size_t ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (a.getSample ((int) ch, i), b.getSample ((int) ch, i)) << "down, " << ch << ", " << i;

            offset += length;
        }

        guard.disarm();
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

        // A reset forgets everything, as JUCE's does.
        reference.reset();
        resampler.reset();
        juce::AudioBuffer<float> impulseA ((int) channels, 8), impulseB ((int) channels, 8);
        impulseA.clear();
        impulseB.clear();
        impulseA.setSample (0, 0, 1.0f);
        impulseB.setSample (0, 0, 1.0f);
        auto ia = juce::dsp::AudioBlock<float> (impulseA);
        auto ib = juce::dsp::AudioBlock<float> (impulseB);
        reference.processSamplesUp (ia);
        resampler.processUp (ib);
        reference.processSamplesDown (ia);
        resampler.processDown (ib);

        for (int i = 0; i < 8; ++i)
            ASSERT_EQ (impulseA.getSample (0, i), impulseB.getSample (0, i)) << i;
    }
}
} // namespace
