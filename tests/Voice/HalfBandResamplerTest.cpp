/*
 * Checks the half-band resampler sample for sample, first against JUCE's oversampling stage and
 * then in grouped runs against single ones. Both tests feed the same noise to two sides in blocks
 * of uneven length, scale the upsampled signal by 0.9 in place and bring it back down, comparing
 * with exact equality after each direction. Filter states pass from block to block, so a wrongly
 * stored state shows up in a later block. Buffers and resamplers are set up before the allocation
 * guard is armed, and the guard is disarmed before its result is read.
 */
#include "Voice/FilterTestSupport.h"

#include "Support/AudioThreadGuard.h"
#include "Voice/Filters/HalfBandResampler.h"
#include "Voice/VoiceSimdWide.h"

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
    // The two directions get different transition widths, so swapping the up and down designs
    // would change the samples.
    constexpr float transitionUp = 0.04f, stopUp = -100.0f, transitionDown = 0.003f, stopDown = -100.0f;

    for (const size_t channels : { (size_t) 1, (size_t) 2, (size_t) 3 })
    {
        SCOPED_TRACE (testing::Message() << channels << " channels");
        juce::dsp::Oversampling<float> reference (channels);
        reference.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, transitionUp, stopUp,
                                        transitionDown, stopDown);
        // 64 is the longest block in the list of lengths below; both sides reserve their memory
        // for it here, ahead of the guard.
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
                    // The channel term starts each channel 64 samples further on, so channels
                    // carry different signals: offset 16, i 0, channel 1 gives 16 * 7 + 64 = 176
                    // before the modulo wraps it.
                    const auto x = noise[((size_t) (offset + i) * 7 + ch * 64) % noise.size()];
                    a.setSample ((int) ch, i, x);
                    b.setSample ((int) ch, i, x);
                }

            // These blocks are views onto a and b, so the down pass writes its result straight
            // into the buffers compared afterwards.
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
                    // Scaling happens after the comparison and in place. The down calls receive
                    // just an output block, so they pick up the scaled samples from the memory
                    // these views refer to.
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
        // Both sides still hold states from 201 samples of noise per channel. An impulse through
        // silence would expose a leftover on one side that the other has cleared.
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
// Two or four resamplers run as a group give each one's own samples and states to the bit,
// with eight lanes and without: designs whose direct path is shorter than, equal to and longer
// than the delayed one (odd and even section counts), blocks shorter than the wavefront and
// uneven lengths, states carried across blocks; resamplers whose designs differ run each on
// its own while the rest of the group still runs side by side.
TEST (HalfBandResampler, GroupsGiveEachOnesOwnSamples)
{
    struct Design
    {
        float transitionUp, stopUp, transitionDown, stopDown;
    };

    // At the same stopband level a narrower transition needs more filter sections, so these two
    // designs differ in section count and cannot share one set of lanes.
    const Design narrowDesign { 0.003f, -100.0f, 0.003f, -100.0f }, wideDesign { 0.25f, -100.0f, 0.25f, -100.0f };
    struct Case
    {
        Design design;
        size_t count;
        bool eightLanes;
        bool lastDiffers; // the group's last resampler has the wide design
    };
    // The mixed design uses different settings for up and down. One case turns eight lanes off for
    // a group of four, and the last two put a differing design at the end of the group.
    const Case cases[] { { narrowDesign, 2, true, false }, { wideDesign, 2, true, false }, { { 0.003f, -90.0f, 0.04f, -100.0f }, 2, true, false },
                         { narrowDesign, 4, true, false }, { wideDesign, 4, true, false }, { { 0.003f, -90.0f, 0.04f, -100.0f }, 4, true, false },
                         { narrowDesign, 4, false, false }, { narrowDesign, 4, true, true }, { narrowDesign, 2, true, true } };

    for (const auto& c : cases)
    {
        const auto& d = c.design;
        SCOPED_TRACE (testing::Message() << "transitions " << d.transitionUp << ", " << d.transitionDown << ", " << c.count
                                         << " at once, eight lanes " << c.eightLanes << ", last differs " << c.lastDiffers);
       #if ORVANE_VOICE_WIDE
        // Set before the resamplers of this case are prepared and run, and kept for the whole
        // case.
        voicesimd8::eightLanesAllowed().store (c.eightLanes);
       #endif
        constexpr size_t maximum = 64;
        const auto n = c.count;
        // Sized for the largest group: four members plus four twins. With n = 2 the group is r[0]
        // and r[1], the twins are r[2] and r[3], and the rest stay unprepared.
        std::array<ORVANEFilters::HalfBandResampler, 8> r; // 0 .. n - 1 as a group; n .. 2n - 1 their twins on their own

        for (size_t k = 0; k < 2 * n; ++k)
        {
            // k % n gives a member and its twin the same position, so both receive the same
            // design: with n = 4 the wide one goes to r[3] and r[7].
            const auto& own = c.lastDiffers && k % n == n - 1 ? wideDesign : d;
            r[k].prepare (2, maximum, own.transitionUp, own.stopUp, own.transitionDown, own.stopDown);
        }

        std::array<juce::AudioBuffer<float>, 8> buffers;

        for (auto& b : buffers)
            b.setSize (2, (int) maximum);

        const auto noise = makeNoise (4096, 0.8f, 41);
        size_t offset = 0;
        AudioThreadGuard guard;

        for (const size_t length : { (size_t) 3, (size_t) 16, (size_t) 1, (size_t) 64, (size_t) 7, (size_t) 33 })
        {
            for (size_t k = 0; k < n; ++k)
                for (int ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < length; ++i)
                    {
                        // Each member and channel reads its own one of eight interleaved streams:
                        // k = 3, channel 1 adds 7, the next sample adds 8. Lanes swapped between
                        // members or channels would therefore give different samples.
                        const auto x = noise[(offset * 8 + i * 8 + k * 2 + (size_t) ch) % noise.size()];
                        buffers[k].setSample (ch, (int) i, x);
                        buffers[k + n].setSample (ch, (int) i, x);
                    }

            const auto block = [&] (size_t k) { return juce::dsp::AudioBlock<float> (buffers[k]).getSubBlock (0, length); };
            ORVANEFilters::HalfBandResampler* group[4] {};
            juce::dsp::AudioBlock<const float> inputs[4];
            juce::dsp::AudioBlock<float> together[4], outputs[4];
            // The entries stay null, and the comparison below holds only if each resampler then
            // takes its own upsampled samples, including the scaling applied through together.
            const juce::dsp::AudioBlock<const float>* fromBuffers[4] {};

            for (size_t k = 0; k < n; ++k)
            {
                group[k] = &r[k];
                // Input and output refer to the same buffer, so the group's down pass overwrites
                // the noise it was fed, just as the twin's does.
                inputs[k] = outputs[k] = block (k);
            }

            ORVANEFilters::HalfBandResampler::processUpInGroup (group, inputs, together, n);

            for (size_t k = 0; k < n; ++k)
            {
                // The twin sees the same input and history but runs by itself, which makes it the
                // reference for member k.
                const auto alone = r[k + n].processUp (block (k + n));
                ASSERT_EQ (together[k].getNumSamples(), 2 * length);

                for (int ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < 2 * length; ++i)
                    {
                        ASSERT_EQ (together[k].getSample (ch, (int) i), alone.getSample (ch, (int) i)) << "up " << k << ", " << ch << ", " << i;
                        together[k].setSample (ch, (int) i, 0.9f * together[k].getSample (ch, (int) i));
                        alone.setSample (ch, (int) i, 0.9f * alone.getSample (ch, (int) i));
                    }
            }

            ORVANEFilters::HalfBandResampler::processDownInGroup (group, outputs, fromBuffers, n);

            for (size_t k = 0; k < n; ++k)
                r[k + n].processDown (block (k + n));

            for (size_t k = 0; k < n; ++k)
                for (int ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < length; ++i)
                        ASSERT_EQ (buffers[k].getSample (ch, (int) i), buffers[k + n].getSample (ch, (int) i)) << "down " << k << ", " << ch << ", " << i;

            offset += length;
        }

        guard.disarm();
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    }

   #if ORVANE_VOICE_WIDE
    // The switch outlives this test, so it is left on for whatever runs next in the same process.
    voicesimd8::eightLanesAllowed().store (true);
   #endif
}
} // namespace
