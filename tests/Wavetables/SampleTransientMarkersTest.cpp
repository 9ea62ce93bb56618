#include "Wavetables/SampleTransientMarkers.h"
#include "Wavetables/SampleAsset.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ORVANE::Sampling;

namespace
{
juce::AudioBuffer<float> silence (int channels, int length)
{
    juce::AudioBuffer<float> audio (channels, length);
    audio.clear();
    return audio;
}

/** The marker of a lone click at sample s: the first frame holding it rises, its centre is the
    start of the 256-sample block the click falls in.
*/
float clickMarker (int s, int length) { return (float) ((double) (256 * (s / 256)) / (double) (length - 1)); }
} // namespace

TEST (SampleTransientMarkers, MarksSharpRisesOfSmallSignals)
{
    constexpr int length = 32768;

    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> audio;
        std::vector<float> expected;
    };

    std::vector<Case> cases;
    cases.push_back ({ "silence", silence (2, length), {} });

    {
        auto audio = silence (1, length);
        std::vector<float> expected;

        for (int s = 2000; s < length - 512; s += 4096)
        {
            audio.setSample (0, s, 0.9f);
            expected.push_back (clickMarker (s, length));
        }

        cases.push_back ({ "click train", std::move (audio), expected });
    }

    {
        auto audio = silence (1, length);
        audio.setSample (0, 700, 0.5f);
        cases.push_back ({ "one click", std::move (audio), { clickMarker (700, length) } });
    }

    {
        auto audio = silence (1, length);
        audio.setSample (0, 300, 0.5f);
        cases.push_back ({ "click in the first frame", std::move (audio), {} });
    }

    {
        // Exact opposites average to silence.
        auto audio = silence (2, length);
        for (int s = 1000; s < length; s += 3000)
        {
            audio.setSample (0, s, 0.7f);
            audio.setSample (1, s, -0.7f);
        }
        cases.push_back ({ "opposite channels", std::move (audio), {} });
    }

    {
        // Non-finite samples are silence and must not spoil the statistics.
        auto audio = silence (1, length);
        audio.setSample (0, 5000, std::numeric_limits<float>::quiet_NaN());
        audio.setSample (0, 9000, std::numeric_limits<float>::infinity());
        audio.setSample (0, 12000, 0.8f);
        cases.push_back ({ "NaN and infinity", std::move (audio), { clickMarker (12000, length) } });
    }

    for (auto& c : cases)
    {
        SampleAsset asset;
        asset.buffer = std::move (c.audio);
        asset.onsets = { 0.5f };   // detection starts from scratch
        asset.detectOnsets();

        EXPECT_TRUE (asset.onsetsReady) << c.name;
        ASSERT_EQ (asset.onsets.size(), c.expected.size()) << c.name;

        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ (asset.onsets[i], c.expected[i]) << c.name << " marker " << i;
    }
}

TEST (SampleTransientMarkers, ShortSignalsAndTheMarkerLimit)
{
    // Too short: no markers, still ready.
    for (int length : { 0, 1, 1023 })
    {
        SampleAsset asset;
        asset.buffer = silence (1, length);
        if (length > 700)
            asset.buffer.setSample (0, 600, 1.0f);
        asset.detectOnsets();
        EXPECT_TRUE (asset.onsetsReady) << length;
        EXPECT_TRUE (asset.onsets.empty()) << length;
    }

    SampleAsset noChannels;
    noChannels.detectOnsets();
    EXPECT_TRUE (noChannels.onsetsReady);
    EXPECT_TRUE (noChannels.onsets.empty());

    // 1024 samples make three frames: only the middle one can be marked, at 512 / 1023.
    auto shortest = silence (1, 1024);
    shortest.setSample (0, 600, 1.0f);
    EXPECT_EQ (findTransientMarkers (shortest), std::vector<float> { 512.0f / 1023.0f });

    // A click every 1024 samples qualifies 300 frames: the first 256 are kept, in order.
    constexpr int clicks = 300;
    const int length = 1024 * (clicks + 2);
    auto many = silence (1, length);
    for (int k = 1; k <= clicks; ++k)
        many.setSample (0, 1024 * k + 100, 0.5f);

    const auto markers = findTransientMarkers (many);
    ASSERT_EQ (markers.size(), 256u);
    EXPECT_FLOAT_EQ (markers.front(), clickMarker (1124, length));
    EXPECT_FLOAT_EQ (markers.back(), clickMarker (1024 * 256 + 100, length));
    EXPECT_TRUE (std::is_sorted (markers.begin(), markers.end()));
}
