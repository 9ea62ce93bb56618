/*
 * Drives a preview player by hand, block by block, to check how stopping it sounds and what state
 * it reports. A constant signal is published and mixed into cleared blocks, so the gain can be
 * read straight from the samples. One player goes through the whole test, so each step relies on
 * the state the last one left.
 */
#include "UI/Editor/PresetPreviewControls.h"

#include <gtest/gtest.h>

namespace
{
using Player = orvane::online::PresetPreviewEngine;

juce::AudioBuffer<float> makeConstantPreview (int numSamples)
{
    juce::AudioBuffer<float> preview (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (preview.getWritePointer (ch), 1.0f, numSamples);

    return preview;
}

float peakOfBlock (Player& player, int numSamples)
{
    juce::AudioBuffer<float> block (2, numSamples);
    // A new AudioBuffer's samples are uninitialised, so without this the peak could come from
    // leftover memory.
    block.clear();
    player.mixInto (block, numSamples);
    return block.getMagnitude (0, 0, numSamples);
}
} // namespace

TEST (PresetPreviewControls, StopFadesAPlayingPreviewAndNeverRestartsOne)
{
    Player player;
    player.prepare (48000.0);
    // One second at 48 kHz; the two 512-sample blocks mixed below can't reach its end, so only the
    // stop can silence it.
    player.publishForTesting (makeConstantPreview (48000));

    // Full scale at -6 dB is about 0.5, so 0.4 leaves a margin.
    EXPECT_GT (peakOfBlock (player, 512), 0.4f) << "playing at -6 dB";

    PresetPreviewControls::stop (player);
    EXPECT_TRUE (player.isPlaying()) << "the mix fades it out rather than cutting it";
    EXPECT_EQ (PresetPreviewControls::readSnapshot (player).state, Player::Idle);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    player.mixInto (block, 512);
    EXPECT_GT (std::abs (block.getSample (0, 0)), 0.4f);
    EXPECT_LT (std::abs (block.getSample (0, 127)), 0.01f);
    // The fade spans samples 0 to 127; the other 384 of the 512 must be exactly zero.
    EXPECT_EQ (block.getMagnitude (0, 128, 384), 0.0f);
    EXPECT_FALSE (player.isPlaying());

    // A stop on a preview that is not playing rewinds it and leaves the player idle.
    PresetPreviewControls::stop (player);
    const auto snapshot = PresetPreviewControls::readSnapshot (player);
    EXPECT_EQ (snapshot.state, Player::Idle);
    EXPECT_EQ (snapshot.progress, 0.0);
    EXPECT_EQ (snapshot.url, juce::String());
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (peakOfBlock (player, 512), 0.0f) << "nothing starts again";

    // The toggle of a refused address loads it and fails with its sentence.
    PresetPreviewControls::toggle (player, "http://fernquartz.com/p.mp3");
    EXPECT_EQ (PresetPreviewControls::readSnapshot (player).message, "Preview URL is not on an approved HTTPS host.");
}
