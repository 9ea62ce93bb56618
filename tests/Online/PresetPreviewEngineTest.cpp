#include "Online/PresetPreviewEngine.h"

#include <gtest/gtest.h>

namespace
{
using orvane::online::PresetPreviewEngine;

constexpr float minusSixDecibels = 0.5011872f;

std::shared_ptr<PresetPreviewEngine::DecodedPreview> constantPreview (int numSamples, int numChannels = 1)
{
    auto preview = std::make_shared<PresetPreviewEngine::DecodedPreview>();
    preview->audio.setSize (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (preview->audio.getWritePointer (c), 1.0f, numSamples);
    preview->numSamples = numSamples;
    return preview;
}
} // namespace

TEST (PresetPreviewEngine, AShortPreviewFadesOverItsWholeLengthIntoTwoChannels)
{
    PresetPreviewEngine player;
    player.prepared = true;
    player.play (constantPreview (100));

    juce::AudioBuffer<float> out (3, 512);
    out.clear();
    player.mixInto (out, 512);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (out.getSample (c, 0), 0.0f);
        EXPECT_FLOAT_EQ (out.getSample (c, 20), minusSixDecibels * 20.0f / 128.0f);
        EXPECT_FLOAT_EQ (out.getSample (c, 50), minusSixDecibels * 50.0f / 128.0f);
        EXPECT_FLOAT_EQ (out.getSample (c, 90), minusSixDecibels * 10.0f / 128.0f);
        EXPECT_EQ (out.getSample (c, 100), 0.0f);
    }
    EXPECT_EQ (out.getMagnitude (2, 0, 512), 0.0f);

    EXPECT_FALSE (player.isPlaying.load());
    EXPECT_EQ (player.state.load(), (int) PresetPreviewEngine::finished);
    EXPECT_EQ (player.playPosition.load(), 0);
}

TEST (PresetPreviewEngine, AStopRequestFadesOutOver128Samples)
{
    PresetPreviewEngine player;
    player.prepared = true;
    player.play (constantPreview (48000, 2));

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    player.mixInto (out, 512);
    EXPECT_FLOAT_EQ (out.getSample (1, 300), minusSixDecibels);   // past the fade-in

    player.requestStop();
    out.clear();
    player.mixInto (out, 512);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), minusSixDecibels);
    EXPECT_FLOAT_EQ (out.getSample (0, 64), minusSixDecibels * 0.5f);
    EXPECT_EQ (out.getMagnitude (0, 128, 384), 0.0f);
    EXPECT_FALSE (player.isPlaying.load());
    EXPECT_EQ (player.state.load(), (int) PresetPreviewEngine::finished);
}

TEST (PresetPreviewEngine, NothingIsMixedUnlessPreparedAndPlaying)
{
    PresetPreviewEngine player;
    player.play (constantPreview (1000));

    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    player.mixInto (out, 256);   // not prepared
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);

    player.prepared = true;
    player.stop();
    player.mixInto (out, 256);
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (player.state.load(), (int) PresetPreviewEngine::idle);
}
