/*
 * Runs two identical oversamplers side by side over a series of blocks, one through the shortcut
 * and one through the full path, and demands bit-equal output. Both get the same noise at the
 * raised rate, so a difference can only come from how the up-sampling step was done. The pair
 * lives through all block lengths of a factor, so state left by one block is carried into the
 * next.
 */
#include "Voice/VoiceOversampling.h"

#include <gtest/gtest.h>

// The voice renders into the up-sampled buffer after up-sampling a single silent sample. That
// must give exactly what the full path gives: up-sample the silent block, write the same
// samples into the result, down-sample.
TEST (VoiceOversampling, RenderingIntoTheBufferMatchesTheFullUpAndDownPath)
{
    constexpr int maxBlock = 96, numChannels = 2;
    // The full block comes first and a single sample sits in the middle, so lengths both shrink
    // and grow between calls. At 4x, 17 samples become 68 in the up-sampled buffer.
    const int blockLengths[] = { 96, 17, 1, 64, 33 };

    for (const int stages : { 1, 2 })
    {
        SCOPED_TRACE (stages == 1 ? "2x" : "4x");
        auto shortcut = makeVoiceOversampler (numChannels, stages);
        auto full = makeVoiceOversampler (numChannels, stages);
        shortcut->initProcessing (maxBlock);
        full->initProcessing (maxBlock);
        const auto factor = (int) shortcut->getOversamplingFactor();
        ASSERT_EQ (factor, stages == 1 ? 2 : 4);

        juce::AudioBuffer<float> shortcutBase (numChannels, maxBlock), fullBase (numChannels, maxBlock);
        juce::Random random (119);
        float* channels[numChannels] {};

        for (const auto length : blockLengths)
        {
            SCOPED_TRACE (length);
            auto shortcutBlock = juce::dsp::AudioBlock<float> (shortcutBase).getSubBlock (0, (size_t) length);
            auto fullBlock = juce::dsp::AudioBlock<float> (fullBase).getSubBlock (0, (size_t) length);
            shortcutBlock.clear();
            fullBlock.clear();

            pointAtUpsampledBuffer (*shortcut, shortcutBlock, channels, numChannels);
            auto fullUp = full->processSamplesUp (fullBlock);
            ASSERT_EQ ((int) fullUp.getNumSamples(), length * factor);

            // A rendered voice: noise, different on each channel.
            for (int ch = 0; ch < numChannels; ++ch)
            {
                for (int i = 0; i < length * factor; ++i)
                {
                    const auto sample = random.nextFloat() * 2.0f - 1.0f;
                    channels[ch][i] = sample;
                    // Written into the block that processSamplesUp returned, which is the
                    // oversampler's own buffer and the one processSamplesDown reads.
                    fullUp.setSample (ch, i, sample);
                }
            }

            shortcut->processSamplesDown (shortcutBlock);
            full->processSamplesDown (fullBlock);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (shortcutBlock.getSample (ch, i), fullBlock.getSample (ch, i)) << "channel " << ch << " sample " << i;
        }

        // Two silent outputs would also compare equal, so this guards against an empty pass.
        EXPECT_GT (shortcutBase.getMagnitude (0, maxBlock), 0.1f) << "the comparison saw signal";
    }
}
