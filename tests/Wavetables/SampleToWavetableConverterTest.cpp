#include "Wavetables/SampleToWavetableConverter.h"
#include "Wavetables/SampleCache.h"
#include "Wavetables/SampleFixtures.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace ORVANE::Conversion;
using ORVANE::Sampling::SampleAsset;

namespace
{
// Needs at least one channel, because the length comes from the first; every further channel must
// be at least as long, since samples are read without a bounds check. The buffer is sized from the
// fields, so a test that edits numChannels or lengthSamples afterwards gets an asset whose fields
// disagree with its buffer.
SampleAsset makeAsset (const std::vector<std::vector<float>>& channels, double sampleRate = 44100.0)
{
    SampleAsset asset;
    asset.numChannels = (int) channels.size();
    asset.lengthSamples = (juce::int64) channels.front().size();
    asset.sampleRate = sampleRate;
    asset.displayName = "Bell.take.wav";
    asset.contentHash = juce::String::repeatedString ("ab", 32);
    asset.buffer.setSize (asset.numChannels, (int) asset.lengthSamples);

    for (int c = 0; c < asset.numChannels; ++c)
        for (int i = 0; i < (int) asset.lengthSamples; ++i)
            asset.buffer.setSample (c, i, channels[(size_t) c][(size_t) i]);

    return asset;
}

// Calls f once per index in rising order. The glide and noise tests rely on this, as their lambdas
// carry a phase or a random generator from one sample to the next.
std::vector<float> generate (int length, const std::function<float (int)>& f)
{
    std::vector<float> v ((size_t) length);

    for (int i = 0; i < length; ++i)
        v[(size_t) i] = f (i);

    return v;
}

/** Harmonic magnitudes 0..count-1 of one 2048-sample frame (bin k = harmonic k). */
std::vector<double> harmonics (const float* frame, int count)
{
    // Order 11 gives 2^11 = 2048 points, exactly one frame. A frame holds one cycle, so bin 1 is
    // the fundamental and bin 0 is DC.
    juce::dsp::FFT fft (11);
    // JUCE's frequency-only transform works in place and needs room for twice the FFT size, hence
    // 4096 floats with the upper half zero.
    std::vector<float> data (4096, 0.0f);
    std::copy (frame, frame + 2048, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());
    return { data.begin(), data.begin() + count };
}

// For amplitude ratios: 0.01 gives -40 dB and 0.5 about -6 dB. A ratio of zero gives minus
// infinity, which still passes an upper-limit check.
double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

// Largest absolute value in the range, cut off at the end of the vector; an empty range gives 0.
// The default count is handled apart because adding from to npos would wrap round.
float peakOf (const std::vector<float>& v, size_t from = 0, size_t count = std::string::npos)
{
    float peak = 0.0f;
    const auto to = std::min (v.size(), count == std::string::npos ? v.size() : from + count);

    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (v[i]));

    return peak;
}

// Answers "not cancelled" to the first n questions and "cancelled" from then on. With n = 0 the
// first question already takes remaining to -1 and cancels.
struct CancelAfter final : ICancelToken
{
    explicit CancelAfter (int n) : remaining (n) {}
    bool isCancelled() const override { return --remaining < 0; }
    // Mutable because the const query counts itself down. It is a plain int, so the token must be
    // asked from one thread at a time.
    mutable int remaining;
};

// Keeps every report in two parallel lists, so the same index in both belongs to one call.
struct ProgressLog final : IProgressSink
{
    void setProgress (float p, const juce::String& m) override
    {
        values.push_back (p);
        messages.add (m);
    }

    std::vector<float> values;
    juce::StringArray messages;
};

// The absolute peak that both single-cycle and texture output are scaled to, whatever the input
// level.
constexpr float targetPeak = 0.94406086f;
} // namespace

//==============================================================================
TEST (SampleToWavetableConverter, RefusesUnusableInputWithItsCodeAndText)
{
    // A plainly audible tone, so the cases built on it are refused for their own reason and not
    // for being too quiet.
    const auto tone = [] (int n) { return generate (n, [] (int i) { return std::sin (0.2f * (float) i); }); };

    auto wrongLength = makeAsset ({ tone (100) });
    wrongLength.lengthSamples = 99;
    auto fewChannels = makeAsset ({ tone (100) });
    // The buffer still has one channel while the field claims two; the length agrees, so only the
    // channel count is at fault.
    fewChannels.numChannels = 2;
    fewChannels.lengthSamples = 100;
    SampleToWavetableSettings wrongFrame;
    wrongFrame.frameSize = 1024;
    SampleToWavetableSettings side;
    side.channelMode = 3;
    SampleToWavetableSettings narrow;
    // The region is applied to a 1025-sample asset, whose last index is 1024, so multiples of
    // 1/1024 land on whole samples: 0.5 is sample 512.
    narrow.regionStart01 = 0.5f;
    narrow.regionEnd01 = 0.5f + 20.0f / 1024.0f;   // samples 512..532
    SampleToWavetableSettings texture;
    texture.mode = 1;
    texture.textureFlag = 1;
    SampleToWavetableSettings exact32;
    exact32.regionStart01 = 0.0f;
    exact32.regionEnd01 = 31.0f / 1024.0f;   // of 1025 samples: 0..31 inclusive

    // Codes are shared between causes: 3 covers both an unusable and a too quiet sample, and 6
    // covers both region limits. The message is therefore compared as well. The last case sets
    // mode without textureFlag and still expects the texture limit.
    const struct { const char* what; SampleAsset asset; SampleToWavetableSettings settings; int code; const char* message; } cases[] = {
        { "length differs from buffer", wrongLength, {}, 3, "Sample is not usable." },
        { "buffer lacks a channel", fewChannels, {}, 4, "Only mono/stereo samples can be converted." },
        { "31 samples", makeAsset ({ tone (31) }), {}, 5, "Sample is too short for wavetable conversion." },
        { "wrong frame size", makeAsset ({ tone (100) }), wrongFrame, 10, "Converter must emit ORVANE's native 2048-sample wavetable frames." },
        { "silence", makeAsset ({ std::vector<float> (1025, 0.0f) }), {}, 3, "Sample is too quiet for wavetable conversion." },
        { "side of mono", makeAsset ({ tone (1025) }), side, 3, "Sample is too quiet for wavetable conversion." },
        { "region of 22 samples", makeAsset ({ tone (1025) }), narrow, 6, "Selected region is too short." },
        { "texture of 32 samples", makeAsset ({ tone (32) }), texture, 6, "Selected region is too short for Texture 64 conversion." },
        { "texture region of 32", makeAsset ({ tone (1025) }), [&] { auto s = exact32; s.mode = 1; return s; }(), 6,
          "Selected region is too short for Texture 64 conversion." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto out = convertSampleToWavetable (c.asset, c.settings);
        EXPECT_EQ (out.code, c.code);
        EXPECT_EQ (out.message, juce::String (c.message));
        // A refused conversion must hand back no partial output.
        EXPECT_TRUE (out.samples.empty());
        EXPECT_EQ (out.frameCount, 0);
    }

    // Exactly 32 samples of region pass the driver and convert as a single cycle.
    EXPECT_EQ (convertSampleToWavetable (makeAsset ({ tone (32) }), {}).code, 0);
    // The same 32-sample region is refused above in texture mode, so the higher minimum belongs to
    // that mode alone.
    EXPECT_EQ (convertSampleToWavetable (makeAsset ({ tone (1025) }), exact32).code, 0);
}

TEST (SampleToWavetableConverter, SineGivesOneStableSingleHarmonicCycleFromARisingZeroCrossing)
{
    // One second at 44.1 kHz with a period of 1500 samples.
    const auto asset = makeAsset ({ orvane::test::sine (44100, 1500.0, 0.3f) });
    ProgressLog progress;
    const auto out = convertSampleToWavetable (asset, {}, nullptr, &progress);

    ASSERT_EQ (out.code, 0) << out.message;
    EXPECT_EQ (out.message, "Created single-cycle wavetable.");
    EXPECT_EQ (out.frameCount, 1);
    ASSERT_EQ (out.samples.size(), 2048u);
    EXPECT_NEAR (peakOf (out.samples), targetPeak, 1e-6f);

    // The period is a whole number of samples, so the estimate is required to be exactly 1500 with
    // no fractional error.
    const auto estimate = estimatePeriod (orvane::test::sine (44100, 1500.0, 0.3f), { 0, 44100 }, 44100.0, 0.0);
    EXPECT_EQ (estimate.periodSamples, 1500.0);
    EXPECT_GT (estimate.confidence, 0.99f);

    // Starts at a rising zero crossing: near zero, then climbing.
    EXPECT_NEAR (out.samples[0], 0.0f, 0.01f);
    // Sample 64 is 1/32 of the cycle, where a sine scaled to the target peak reaches about 0.195 x
    // 0.944 = 0.18. A falling crossing would give a negative value here.
    EXPECT_GT (out.samples[64], out.samples[0]);
    EXPECT_GT (out.samples[64], 0.1f);

    // One harmonic: every other one at least 40 dB down (the 16-sample edge fade near the
    // zero crossing is the only departure from a pure sine).
    const auto h = harmonics (out.samples.data(), 32);

    for (int k = 2; k < 32; ++k)
        EXPECT_LT (decibels (h[(size_t) k] / h[1]), -40.0) << "harmonic " << k;

    EXPECT_LT (decibels (h[0] / h[1]), -60.0) << "no DC";

    EXPECT_EQ (out.modeName, "Single Cycle");
    // The name loses its extension and gains a mode suffix. The dash is spelled as UTF-8 bytes, so
    // it must go through CharPointer_UTF8.
    EXPECT_EQ (out.displayName, juce::String (juce::CharPointer_UTF8 ("Bell.take \xe2\x80\x94 SC")));
    EXPECT_EQ (out.sourceSampleHash, asset.contentHash);
    EXPECT_EQ (out.sourceDisplayName, "Bell.take.wav");
    // Recomputes the hash from the returned samples, the frame layout, the source hash and the
    // full region, so the stored hash must describe this very output.
    EXPECT_EQ (out.contentHash, ORVANE::Sampling::computeGeneratedWavetableHash (out.samples, 2048, 1, 0, 0, 0, asset.contentHash, 0.0f, 1.0f));

    ASSERT_FALSE (progress.values.empty());
    // Equal neighbours are allowed; progress just may not go backwards.
    EXPECT_TRUE (std::is_sorted (progress.values.begin(), progress.values.end()));
    EXPECT_EQ (progress.messages[0], "Validating sample");
    EXPECT_EQ (progress.messages[progress.messages.size() - 1], "Conversion complete");
    // The converter's own last report is 0.85, sent with "Conversion complete", not 1.0.
    EXPECT_FLOAT_EQ (progress.values.back(), 0.85f);
}

TEST (SampleToWavetableConverter, SawCycleKeepsTheOneOverNHarmonicLaw)
{
    // A band-limited saw with a 1024-sample period: harmonic n has amplitude 1/n.
    const auto saw = generate (48000, [] (int i)
    {
        // The partial sum peaks near 1.85, so the factor of 0.5 on return keeps the saw inside -1
        // to 1.
        double v = 0.0;

        for (int n = 1; n <= 20; ++n)
            v += std::sin (juce::MathConstants<double>::twoPi * n * i / 1024.0) / n;

        return (float) (0.5 * v);
    });

    const auto out = convertSampleToWavetable (makeAsset ({ saw }, 48000.0), {});
    ASSERT_EQ (out.code, 0);
    EXPECT_EQ (out.message, "Created single-cycle wavetable.");

    const auto h = harmonics (out.samples.data(), 64);

    // Dividing by the fundamental cancels the peak scaling, leaving only the 1/n law: harmonic 2
    // should sit near -6.0 dB and harmonic 12 near -21.6 dB.
    for (int n = 2; n <= 12; ++n)
        EXPECT_NEAR (decibels (h[(size_t) n] / h[1]), decibels (1.0 / n), 0.5) << "harmonic " << n;

    for (int n = 24; n < 64; ++n)
        EXPECT_LT (decibels (h[(size_t) n] / h[1]), -40.0) << "nothing above the saw's 20 harmonics, harmonic " << n;
}

TEST (SampleToWavetableConverter, NoiseFallsBackToACentredCycle)
{
    // The fixed seed gives the same noise on every run, so the detector's verdict does not vary.
    juce::Random random (5);
    const auto noise = generate (20000, [&random] (int) { return random.nextFloat() * 2.0f - 1.0f; });
    const auto out = convertSampleToWavetable (makeAsset ({ noise }), {});

    ASSERT_EQ (out.code, 0);
    // The fallback still counts as success with code 0; only the message tells it from a stable
    // detection.
    EXPECT_EQ (out.message, "Created fallback single-cycle wavetable; pitch detection was unstable.");
    EXPECT_EQ (out.samples.size(), 2048u);
}

TEST (SampleToWavetableConverter, TextureFollowsAGlideInPhaseAlignedFrames)
{
    // A glide from a 400- to a 300-sample period over three seconds at 48 kHz: every frame is a
    // sine (one harmonic), and neighbouring frames line up in phase. The periods are not whole
    // samples, so a multiple of the period can measure as well as the period itself.
    constexpr int length = 144000;
    // The phase is summed step by step because the period changes at every sample; computing sin
    // (2 pi i / period) directly would give a different glide. The period is 400 at the start, 350
    // halfway and just above 300 at the end.
    double phase = 0.0;
    const auto glide = generate (length, [&phase] (int i)
    {
        const auto period = 400.0 - 100.0 * i / (double) length;
        const auto v = (float) (0.5 * std::sin (phase));
        phase += juce::MathConstants<double>::twoPi / period;
        return v;
    });

    SampleToWavetableSettings settings;
    settings.mode = 1;
    settings.textureFlag = 1;
    ProgressLog progress;
    const auto out = convertSampleToWavetable (makeAsset ({ glide }, 48000.0), settings, nullptr, &progress);

    ASSERT_EQ (out.code, 0) << out.message;
    EXPECT_EQ (out.message, "Created Texture 64 wavetable.");
    EXPECT_EQ (out.frameCount, 64);
    ASSERT_EQ (out.samples.size(), 64u * 2048u);
    EXPECT_NEAR (peakOf (out.samples), targetPeak, 1e-6f);
    EXPECT_EQ (out.modeName, "Texture 64");
    EXPECT_EQ (out.displayName, juce::String (juce::CharPointer_UTF8 ("Bell.take \xe2\x80\x94 Texture64")));

    for (int j = 0; j < 64; ++j)
    {
        SCOPED_TRACE ("frame " + std::to_string (j));
        const auto* frame = out.samples.data() + 2048 * j;
        const auto h = harmonics (frame, 16);

        for (int k = 2; k < 16; ++k)
            EXPECT_LT (decibels (h[(size_t) k] / h[1]), -30.0) << "harmonic " << k;

        // The last cycle is taken to end exactly at the region's end, wherever its phase falls,
        // and the phase search reaches only an eighth of a cycle either way.
        if (j > 0 && j < 63)
        {
            // Aligned neighbours correlate strongly; a quarter-cycle offset would give 0.
            const auto* before = frame - 2048;
            // Normalised correlation: for two equal sines it is the cosine of their phase offset,
            // so 0.95 allows about 18 degrees, a twentieth of a cycle. Dividing by both energies
            // removes any level difference between the frames.
            double dot = 0.0, a = 0.0, b = 0.0;

            for (int i = 0; i < 2048; ++i)
            {
                dot += (double) frame[i] * before[i];
                a += (double) frame[i] * frame[i];
                b += (double) before[i] * before[i];
            }

            EXPECT_GT (dot / std::sqrt (a * b), 0.95);
        }
    }

    EXPECT_EQ (progress.messages[progress.messages.size() - 2], "Normalising texture");
}

TEST (SampleToWavetableConverter, TextureLiftsQuietFramesAndLeavesSilentOnesSilent)
{
    // Loud, then 40 dB down, then silent, each a third of the sample.
    constexpr int third = 16000;
    const auto tone = generate (3 * third, [] (int i)
    {
        // From 0.8 to 0.008 is a factor of 100, which is 40 dB.
        const auto level = i < third ? 0.8f : (i < 2 * third ? 0.008f : 0.0f);
        return level * std::sin (juce::MathConstants<float>::twoPi * (float) i / 320.0f);
    });

    SampleToWavetableSettings settings;
    settings.mode = 1;
    settings.textureFlag = 1;
    const auto out = convertSampleToWavetable (makeAsset ({ tone }, 48000.0), settings);
    ASSERT_EQ (out.code, 0);

    // With 64 frames spread over the sample, frame 5 falls in the loud third, 32 in the quiet one
    // and 60 in the silent one, each well away from a border.
    const auto framePeak = [&out] (int j) { return peakOf (out.samples, (size_t) j * 2048, 2048); };
    EXPECT_NEAR (framePeak (5), targetPeak, 0.02f);
    // The quiet part sits at about 1% of the peak after scaling; raised six times, below 0.12.
    EXPECT_NEAR (framePeak (32), 6.0f * 0.01f * targetPeak, 0.01f);
    EXPECT_LT (framePeak (32), 0.12f * targetPeak);
    // Compared exactly: no gain, fade or neighbouring frame may put anything into a silent frame.
    EXPECT_EQ (framePeak (60), 0.0f);
}

TEST (SampleToWavetableConverter, CancelsAtTheNextFrameBoundary)
{
    SampleToWavetableSettings settings;
    settings.mode = 1;
    settings.textureFlag = 1;
    const auto asset = makeAsset ({ orvane::test::sine (48000, 300.0, 0.5f) }, 48000.0);

    // Eleven questions are answered with no and the twelfth cancels, so this count must change if
    // the converter asks more or less often.
    CancelAfter afterTenFrames (1 + 10);   // the driver asks once, then once per frame
    const auto out = convertSampleToWavetable (asset, settings, &afterTenFrames);
    EXPECT_EQ (out.code, 9);
    EXPECT_EQ (out.message, "Conversion cancelled.");
    // The ten frames already made are dropped, not returned.
    EXPECT_TRUE (out.samples.empty());

    CancelAfter atOnce (0);
    EXPECT_EQ (convertSampleToWavetable (asset, {}, &atOnce).code, 9);
}

TEST (SampleToWavetableConverter, OutputIsByteStable)
{
    // Pinned after checking the spectra above: any change to the algorithms shows here.
    const auto chord = generate (9600, [] (int i)
    {
        const auto t = (float) i;
        return 0.4f * std::sin (t * 0.031f) + 0.2f * std::sin (t * 0.093f) + 0.05f * std::cos (t * 0.41f);
    });
    // The two channels carry different signals, so a change in how the default settings pick or
    // combine them can show in the hashes.
    const auto asset = makeAsset ({ chord, generate (9600, [] (int i) { return 0.1f * std::sin ((float) i * 0.05f); }) }, 48000.0);

    SampleToWavetableSettings single;
    single.regionStart01 = 0.1f;
    single.regionEnd01 = 0.9f;
    SampleToWavetableSettings texture;
    texture.mode = 1;
    texture.textureFlag = 1;
    texture.textureFrameCount = 8;

    const auto a = convertSampleToWavetable (asset, single);
    const auto b = convertSampleToWavetable (asset, texture);
    ASSERT_EQ (a.code, 0);
    ASSERT_EQ (b.code, 0);
    EXPECT_EQ (b.frameCount, 8);
    // The hash takes in the source hash and region as well as the samples, so editing makeAsset's
    // contentHash or the settings above changes these values even if the audio stays the same.
    EXPECT_EQ (a.contentHash, "f83261216d65745e61e57389f55115f8c3b4eb07a2d645ffd4b44d3586118040") << "single cycle";
    EXPECT_EQ (b.contentHash, "01e5d7cf0196da004351149ace4441d25e8b4ba686ae0657d8b89245415e10f5") << "texture";
}

//==============================================================================
TEST (SampleToWavetableConverterBlocks, PeriodEstimateFindsThePeriodNotAMultipleOfIt)
{
    // A glide whose local period (393.7 samples here) is not a whole number: the dip at twice the
    // period measures a hair deeper than the one at the period.
    constexpr int length = 144000;
    // The period falls from 400 towards 200. At the centre of the region measured below, sample
    // 4571, it is 400 - 200 x 4571 / 144000 = 393.65.
    double phase = 0.0;
    const auto glide = generate (length, [&phase] (int i)
    {
        const auto v = (float) (0.5 * std::sin (phase));
        phase += juce::MathConstants<double>::twoPi / (400.0 - 200.0 * i / (double) length);
        return v;
    });

    // The region is about six periods long, so twice the period fits inside it and competes as a
    // candidate. The last argument, 495.6, must not pull the result away from the true period.
    const auto estimate = estimatePeriod (glide, { 3376, 5766 }, 48000.0, 495.6);
    EXPECT_NEAR (estimate.periodSamples, 393.7, 1.0);
    EXPECT_GT (estimate.confidence, 0.95f);

    // The saw repeats exactly every 200 samples, so 400 matches just as well and the shorter
    // period has to win.
    const auto saw = generate (8192, [] (int i) { return (float) ((i % 200) / 100.0 - 1.0); });
    EXPECT_EQ (estimatePeriod (saw, { 0, 8192 }, 48000.0, 0.0).periodSamples, 200.0);
}

TEST (SampleToWavetableConverterBlocks, ZeroCrossingCatmullRomAndBaseName)
{
    // Rises through zero into index 2 and index 6; the result is the first sample after the
    // crossing. From 5 the nearer is 6, while from 4 both are two samples away.
    const std::vector<float> ramp { -2.0f, -1.0f, 1.0f, 2.0f, -1.0f, -0.5f, 0.5f, 1.0f };
    EXPECT_EQ (findRisingZeroCrossing (ramp, 5, 8.0, { 0, 8 }), 6) << "nearest rising crossing";
    EXPECT_EQ (findRisingZeroCrossing (ramp, 4, 8.0, { 0, 8 }), 2) << "lower index on a tie";
    EXPECT_EQ (findRisingZeroCrossing ({ 1.0f, 1.0f, 1.0f, 1.0f }, 9, 8.0, { 0, 4 }), 3) << "clamped when none";

    // Catmull-Rom passes through the points and reproduces a straight line between them.
    const std::vector<float> line { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };
    EXPECT_FLOAT_EQ (sampleCatmullRom (line, 2.0), 2.0f);
    EXPECT_FLOAT_EQ (sampleCatmullRom (line, 1.25), 1.25f);
    // Positions past the end hold the last point, and an empty input gives 0 instead of reading
    // out of bounds.
    EXPECT_FLOAT_EQ (sampleCatmullRom (line, 99.0), 4.0f);
    EXPECT_FLOAT_EQ (sampleCatmullRom ({}, 1.0), 0.0f);

    // Outer spaces are trimmed and only the last extension goes, so inner dots survive. A name
    // that is nothing but an extension is kept whole, which avoids an empty result.
    EXPECT_EQ (baseNameWithoutExtension ("  Pad.final.wav"), "Pad.final");
    EXPECT_EQ (baseNameWithoutExtension ("NoExt"), "NoExt");
    EXPECT_EQ (baseNameWithoutExtension (".wav"), ".wav");
}
