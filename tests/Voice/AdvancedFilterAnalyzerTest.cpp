#include "Voice/Filters/AdvancedFilterAnalyzer.h"

#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ORVANE::Visualization::AdvancedFilterAnalyzer;
using ORVANE::Visualization::AnalyzerSpectrum;

constexpr auto stepped = AdvancedFilterAnalyzer::Stepping::byCaller;

juce::AudioBuffer<float> makeSilence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

/** A mono block of a full-scale sine at the centre of bin `bin` of the 2048-point transform. */
juce::AudioBuffer<float> makeBinCentreSine (int bin, int samples)
{
    juce::AudioBuffer<float> buffer (1, samples);

    for (int i = 0; i < samples; ++i)
        buffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * bin * i / AdvancedFilterAnalyzer::frameSize));

    return buffer;
}

int countWaitingSpectra (AdvancedFilterAnalyzer& analyzer, AnalyzerSpectrum& newest)
{
    return analyzer.drainNewestSpectrum (newest) ? (int) newest.sequence : 0;
}

} // namespace

// The rings hold all 32768 places; what does not fit is the end of the block, counted as
// dropped, and the audio thread's part allocates, frees and locks nothing.
TEST (AdvancedFilterAnalyzer, TakesTheBeginningOfABlockThatDoesNotFitAndCountsTheRest)
{
    AdvancedFilterAnalyzer analyzer (stepped);
    auto block = makeSilence (2, 40000);
    const auto empty = makeSilence (0, 0);

    analyzer.pushAudio (block);
    EXPECT_EQ (analyzer.getWritePosition(), 0) << "capture off takes nothing";

    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking
    orvane::test::AudioThreadGuard guard;
    analyzer.pushAudio (block);
    analyzer.pushAudio (empty);
    guard.disarm();

    EXPECT_EQ (analyzer.getWritePosition(), 32768);
    EXPECT_EQ (analyzer.getDroppedSampleCount(), 7232);

    analyzer.setCaptureEnabled (false);
    EXPECT_EQ (analyzer.getDroppedSampleCount(), 0);
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

// Frames of 2048 samples with a hop of 1024: the first spectrum after two hops, then one per hop.
TEST (AdvancedFilterAnalyzer, PublishesTheFirstSpectrumAfterAFrameAndThenOnePerHop)
{
    AdvancedFilterAnalyzer analyzer (stepped);
    AnalyzerSpectrum spectrum;
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking

    analyzer.pushAudio (makeSilence (2, 2047));
    analyzer.analysePendingAudio();
    EXPECT_FALSE (analyzer.drainNewestSpectrum (spectrum));

    analyzer.pushAudio (makeSilence (2, 1));
    analyzer.analysePendingAudio();
    ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));
    EXPECT_EQ (spectrum.sequence, 1);
    EXPECT_EQ (spectrum.sampleRate, 44100.0);

    analyzer.pushAudio (makeSilence (2, 1023));
    analyzer.analysePendingAudio();
    EXPECT_FALSE (analyzer.drainNewestSpectrum (spectrum));

    analyzer.pushAudio (makeSilence (2, 1));
    analyzer.analysePendingAudio();
    ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));
    EXPECT_EQ (spectrum.sequence, 2);
}

// Silence reads -96 dB everywhere; a full-scale sine at a bin centre reaches a windowed
// magnitude of 2048 / 4 = 512, which the 1/1024 scale shows as -6.02 dB, in the band that
// holds its bin. A mono block feeds both rings, so the stereo mean equals the one channel.
TEST (AdvancedFilterAnalyzer, ShowsSilenceAtTheFloorAndAFullScaleSineAtMinusSixDecibels)
{
    AdvancedFilterAnalyzer analyzer (stepped);
    AnalyzerSpectrum spectrum;
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking

    analyzer.pushAudio (makeSilence (2, 2048));
    analyzer.analysePendingAudio();
    ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));

    for (auto level : spectrum.bandLevelDb)
        EXPECT_EQ (level, -96.0f);

    constexpr int bin = 93; // 2002.6 Hz at 44.1 kHz
    analyzer.pushAudio (makeBinCentreSine (bin, 2048));
    analyzer.analysePendingAudio();
    ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));

    const auto table = AdvancedFilterAnalyzer::makeBandTable (44100.0);
    int bandsWithTheBin = 0;

    for (int b = 0; b < AdvancedFilterAnalyzer::numBands; ++b)
    {
        if (table.firstBin[(size_t) b] <= bin && bin < table.endBin[(size_t) b])
        {
            ++bandsWithTheBin;
            EXPECT_NEAR (spectrum.bandLevelDb[(size_t) b], -6.02f, 0.1f) << "band " << b;
        }
    }

    EXPECT_GE (bandsWithTheBin, 1);
}

// With nobody draining, three spectra wait and newer ones are dropped.
TEST (AdvancedFilterAnalyzer, KeepsThreeSpectraWaitingWhenNotDrained)
{
    AdvancedFilterAnalyzer analyzer (stepped);
    AnalyzerSpectrum spectrum;
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking

    analyzer.pushAudio (makeSilence (2, 2048 + 5 * 1024));
    while (analyzer.analysePendingAudio() > 0)
    {
    }

    EXPECT_EQ (countWaitingSpectra (analyzer, spectrum), 3);
    EXPECT_FALSE (analyzer.drainNewestSpectrum (spectrum));
}

struct BandCase
{
    double sampleRate;
    int firstBin, lastEndBin;
    double topFrequencyHz;
};

// 20 Hz up to the lower of 20 kHz and one bin below Nyquist; every band holds a bin.
TEST (AdvancedFilterAnalyzer, BandsSpanTwentyHertzToTheTopInEqualRatios)
{
    const BandCase cases[] = {
        { 44100.0, 1, 929, 20000.0 },  // ceil (20000 / 21.533)
        { 8000.0, 5, 1023, 3996.09 },  // 4000 - 3.90625; 20 Hz lies in bin 5
        { 192000.0, 1, 214, 20000.0 }, // bin width 93.75
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        const auto table = AdvancedFilterAnalyzer::makeBandTable (c.sampleRate);
        EXPECT_EQ (table.firstBin[0], c.firstBin);
        EXPECT_EQ (table.endBin[127], c.lastEndBin);
        EXPECT_NEAR (table.topFrequencyHz, c.topFrequencyHz, 0.005);

        for (int b = 0; b < AdvancedFilterAnalyzer::numBands; ++b)
        {
            EXPECT_LT (table.firstBin[(size_t) b], table.endBin[(size_t) b]);
            EXPECT_LE (table.endBin[(size_t) b], 1024);
        }
    }
}

// A restart during a block's copy makes the block part of no generation: it is not
// published, and its dropped samples are not counted.
TEST (AdvancedFilterAnalyzer, ABlockStraddlingACaptureRestartPublishesNothing)
{
    AdvancedFilterAnalyzer analyzer (stepped);
    AnalyzerSpectrum spectrum;
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking

    AdvancedFilterAnalyzer::setPushHookForTesting ([] (AdvancedFilterAnalyzer& a) {
        a.setCaptureEnabled (false);
        a.setCaptureEnabled (true);
    });
    analyzer.pushAudio (makeSilence (2, 40000));
    AdvancedFilterAnalyzer::setPushHookForTesting (nullptr);

    EXPECT_EQ (analyzer.getWritePosition(), 0);
    EXPECT_EQ (analyzer.getDroppedSampleCount(), 0);
    analyzer.analysePendingAudio();
    EXPECT_FALSE (analyzer.drainNewestSpectrum (spectrum));
}

// Switching capture off and on drops what the rings hold and starts the sequence afresh at the
// rate set meanwhile.
TEST (AdvancedFilterAnalyzer, ARestartDropsWaitingAudioAndAdoptsTheNewRate)
{
    AdvancedFilterAnalyzer analyzer (stepped);
    AnalyzerSpectrum spectrum;
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking
    analyzer.pushAudio (makeSilence (2, 3072));
    analyzer.analysePendingAudio();
    ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));
    EXPECT_EQ (spectrum.sequence, 2);

    analyzer.pushAudio (makeSilence (2, 1500));
    analyzer.setCaptureEnabled (false);
    analyzer.setSampleRate (96000.0);
    analyzer.setCaptureEnabled (true);
    analyzer.analysePendingAudio(); // adopts the new capture, as the thread does on waking
    analyzer.pushAudio (makeSilence (2, 2047));
    analyzer.analysePendingAudio();
    EXPECT_FALSE (analyzer.drainNewestSpectrum (spectrum)) << "the 1500 samples before the restart are gone";

    analyzer.pushAudio (makeSilence (2, 1));
    analyzer.analysePendingAudio();
    ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));
    EXPECT_EQ (spectrum.sequence, 1);
    EXPECT_EQ (spectrum.sampleRate, 96000.0);
}

// The analyzer's own thread wakes for capture, publishes while fed, and leaves when the
// analyzer is destroyed while it works.
TEST (AdvancedFilterAnalyzer, ItsThreadAnalysesWhileCaptureIsOnAndLeavesOnDestruction)
{
    auto analyzer = std::make_unique<AdvancedFilterAnalyzer>();
    AnalyzerSpectrum spectrum;
    analyzer->setCaptureEnabled (true);
    const auto block = makeBinCentreSine (93, 512);
    bool published = false;

    for (int i = 0; i < 20000 && ! published; ++i)
    {
        analyzer->pushAudio (block);
        published = analyzer->drainNewestSpectrum (spectrum);
        juce::Thread::sleep (1);
    }

    ASSERT_TRUE (published);
    EXPECT_GE (spectrum.sequence, 1);

    for (int i = 0; i < 64; ++i)
        analyzer->pushAudio (block);

    analyzer.reset();
}

// From 88.2 kHz the frames are transformed at half or a quarter of the rate: a spectrum still
// comes after 2048 samples and then one per 1024, a full-scale sine at a bin centre still reads
// -6.02 dB in its band, and a tone above the bands folds into none of them.
TEST (AdvancedFilterAnalyzer, HighRatesKeepTheFramesLevelsAndBandsAndFoldNothingIn)
{
    struct RateCase
    {
        double sampleRate;
        double toneAboveHz; // a tone that, brought down unfiltered, would fold onto about 10 kHz
    };

    const RateCase cases[] { { 48000.0, 23000.0 },  { 88200.0, 34100.0 },  { 96000.0, 38000.0 },
                             { 176400.0, 80000.0 }, { 192000.0, 86000.0 }, { 192000.0, 58000.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        AdvancedFilterAnalyzer analyzer (stepped);
        AnalyzerSpectrum spectrum;
        analyzer.setSampleRate (c.sampleRate);
        analyzer.setCaptureEnabled (true);
        analyzer.analysePendingAudio();

        // Timing: nothing before 2048 samples, then one spectrum per hop.
        analyzer.pushAudio (makeSilence (2, 2047));
        analyzer.analysePendingAudio();
        EXPECT_FALSE (analyzer.drainNewestSpectrum (spectrum));
        analyzer.pushAudio (makeSilence (2, 1 + 1024));
        while (analyzer.analysePendingAudio() > 0)
        {
        }
        ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));
        EXPECT_EQ (spectrum.sequence, 2);
        EXPECT_EQ (spectrum.sampleRate, c.sampleRate);

        // A sine at the centre of bin 93 (4.4 kHz at 96 kHz, 8.7 kHz at 192 kHz), long enough
        // for the filters to settle.
        analyzer.pushAudio (makeBinCentreSine (93, 8 * 1024));
        while (analyzer.analysePendingAudio() > 0)
        {
        }
        ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));
        const auto table = AdvancedFilterAnalyzer::makeBandTable (c.sampleRate);

        for (int b = 0; b < AdvancedFilterAnalyzer::numBands; ++b)
            if (table.firstBin[(size_t) b] <= 93 && 93 < table.endBin[(size_t) b])
            {
                EXPECT_NEAR (spectrum.bandLevelDb[(size_t) b], -6.02f, 0.1f) << "band " << b;
            }

        // Above the bands: at most the window's own leakage near the top, far below the tone.
        juce::AudioBuffer<float> high (1, 8 * 1024);

        for (int i = 0; i < high.getNumSamples(); ++i)
            high.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * c.toneAboveHz * i / c.sampleRate));

        analyzer.pushAudio (high);
        while (analyzer.analysePendingAudio() > 0)
        {
        }
        ASSERT_TRUE (analyzer.drainNewestSpectrum (spectrum));

        for (int b = 0; b < AdvancedFilterAnalyzer::numBands - 8; ++b)
            EXPECT_LT (spectrum.bandLevelDb[(size_t) b], -70.0f) << "band " << b;
    }
}
