#include "UI/Editor/PresetPreviewControls.h"

#include <gtest/gtest.h>

namespace
{
using Player = orvane::online::PresetPreviewEngine;

std::shared_ptr<Player::DecodedPreview> makeConstantPreview (int numSamples)
{
    auto preview = std::make_shared<Player::DecodedPreview>();
    preview->audio.setSize (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (preview->audio.getWritePointer (ch), 1.0f, numSamples);

    preview->numSamples.store (numSamples);
    return preview;
}

float peakOfBlock (Player& player, int numSamples)
{
    juce::AudioBuffer<float> block (2, numSamples);
    block.clear();
    player.mixInto (block, numSamples);
    return block.getMagnitude (0, 0, numSamples);
}
} // namespace

TEST (PresetPreviewControls, StopFadesAPlayingPreviewAndNeverRestartsOne)
{
    Player player;
    player.prepared.store (true);
    player.play (makeConstantPreview (48000));

    EXPECT_GT (peakOfBlock (player, 512), 0.4f) << "playing at -6 dB";

    PresetPreviewControls::stop (player);
    EXPECT_TRUE (player.isPlaying.load()) << "the mix fades it out rather than cutting it";

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    player.mixInto (block, 512);
    EXPECT_GT (std::abs (block.getSample (0, 0)), 0.4f);
    EXPECT_LT (std::abs (block.getSample (0, 127)), 0.01f);
    EXPECT_EQ (block.getMagnitude (0, 128, 384), 0.0f);
    EXPECT_FALSE (player.isPlaying.load());

    // A stop on a preview that is not playing rewinds it and leaves the player idle.
    PresetPreviewControls::stop (player);
    EXPECT_EQ (player.state.load(), Player::idle);
    EXPECT_EQ (player.playPosition.load(), 0);
    EXPECT_FALSE (player.isPlaying.load());
    EXPECT_EQ (peakOfBlock (player, 512), 0.0f) << "nothing starts again";
}
