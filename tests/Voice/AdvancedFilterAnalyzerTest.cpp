#include "Voice/Filters/AdvancedFilterAnalyzer.h"

#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

using ORVANE::Visualization::AdvancedFilterAnalyzer;

// The rings exist from the first switch on: audio pushed before it is ignored, audio pushed
// after it fills the rings without allocating and counts only what does not fit.
TEST (AdvancedFilterAnalyzer, TakesAudioOnlyWhileOnAndCountsWhatDoesNotFit)
{
    AdvancedFilterAnalyzer analyzer;
    juce::AudioBuffer<float> block (2, 4096);
    block.clear();

    analyzer.pushAudio (block);
    EXPECT_EQ (analyzer.getDroppedSampleCount(), 0);

    analyzer.setInputEnabled (true);
    constexpr int blocks = 10;      // 40960 samples into 32768 places

    orvane::test::AudioThreadGuard guard;

    for (int i = 0; i < blocks; ++i)
        analyzer.pushAudio (block);

    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    EXPECT_EQ (analyzer.getDroppedSampleCount(), blocks * 4096 - (AdvancedFilterAnalyzer::ringSize - 1));

    analyzer.setInputEnabled (false);
    EXPECT_EQ (analyzer.getDroppedSampleCount(), 0);
}
