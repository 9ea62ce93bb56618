#include "FX/Modules/SpectralPrism.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

using orvane::test::processInBlocks;
using orvane::test::toneAmplitude;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Prism values for lane 0; the defaults are neutral: no warp, smear, memory, split or tilt,
    a narrow focus at the top, fully wet.
*/
struct PrismSettings
{
    float focusHz = 12000.0f, span = 0.5f, warp = 0.0f, diffuse = 0.0f, memory = 0.0f, tiltDb = 0.0f,
          split = 0.0f, mix = 1.0f;
};

ParameterSnapshot snapshotFor (const PrismSettings& v)
{
    ParameterSnapshot snapshot;
    auto& s = snapshot.fxSlots;
    s.prismFocus[0] = v.focusHz;
    s.prismSpan[0] = v.span;
    s.prismWarp[0] = v.warp;
    s.prismDiffuse[0] = v.diffuse;
    s.prismMemory[0] = v.memory;
    s.prismTilt[0] = v.tiltDb;
    s.prismSplit[0] = v.split;
    s.prismMix[0] = v.mix;
    return snapshot;
}

/** A Prism prepared for `channels` and glided onto the settings over 4096 samples of silence. */
std::unique_ptr<SpectralPrism> makePrism (const PrismSettings& v, int channels = 2)
{
    auto prism = std::make_unique<SpectralPrism>();
    prism->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    prism->updateModulatedParameters (ModulatedFxBlock {});
    prism->updateParameters (snapshotFor (v));

    juce::AudioBuffer<float> settle (channels, 4096);
    settle.clear();
    processInBlocks (*prism, settle, blockSize);
    return prism;
}

juce::AudioBuffer<float> noise (int channels, int length, float amplitude, int seed = 5)
{
    juce::AudioBuffer<float> buffer (channels, length);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

juce::AudioBuffer<float> tone (int channels, int length, double frequencyHz, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate));
    return buffer;
}

double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (end - start));
}

// The resynthesis gain of a bin that leaves the processing unchanged: the square-root Hann
// pair overlap-adds to 2 at a hop of a quarter frame, times the synthesis scale 0.34 and the
// saturation's 0.92 (tanh is linear at these levels).
constexpr double unchangedBinGain = 2.0 * 0.34 * 0.92;
} // namespace

TEST (SpectralPrism, MixZeroGivesTheInputExactly192SamplesLate)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        PrismSettings settings;
        settings.mix = 0.0f;
        settings.warp = 1.0f;
        settings.memory = 1.0f;
        auto prism = std::make_unique<SpectralPrism>();
        prism->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
        prism->updateParameters (snapshotFor (settings));

        auto buffer = noise (channels, 2000, 0.8f);
        const auto input = buffer;
        processInBlocks (*prism, buffer, 100);

        for (int c = 0; c < channels; ++c)
        {
            for (int i = 0; i < 192; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.0f);
            for (int i = 192; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i - 192)) << c << ":" << i;
        }
    }
}

TEST (SpectralPrism, TheWetPathComesOut447SamplesLate)
{
    auto prism = makePrism ({});
    auto buffer = noise (2, 16384, 0.01f, 8);
    const auto input = buffer;
    processInBlocks (*prism, buffer, blockSize);

    int bestLag = -1;
    double best = 0.0;
    for (int lag = 0; lag < 1024; ++lag)
    {
        double sum = 0.0;
        for (int i = 2048; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (0, i) * input.getSample (0, i - lag);
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }

    EXPECT_EQ (bestLag, 447);
}

TEST (SpectralPrism, NeutralSettingsPassToneAwayFromTheFocusAndLiftItAtTheFocusBySevenPercent)
{
    // Neutral processing: each output bin is its dry bin times 1 + 0.24 q g, with g the
    // Gaussian around the focus and q = 0.3 at full guard; far from the focus g is 0.
    struct Case { double toneHz; float focusHz; float span; double lift; };
    const Case cases[] = {
        { 1000.0, 12000.0f, 0.5f, 1.0 },
        { 3000.0, 3000.0f, 5.0f, 1.0 + 0.24 * 0.3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toneHz);
        PrismSettings settings;
        settings.focusHz = c.focusHz;
        settings.span = c.span;

        for (const int channels : { 1, 2 })
        {
            SCOPED_TRACE (channels);
            auto prism = makePrism (settings, channels);
            auto buffer = tone (channels, 24000, c.toneHz, 0.01f);
            processInBlocks (*prism, buffer, blockSize);

            for (int ch = 0; ch < channels; ++ch)
            {
                const auto gain = toneAmplitude (buffer.getReadPointer (ch), 12000, 24000, c.toneHz, sampleRate) / 0.01;
                EXPECT_NEAR (gain, unchangedBinGain * c.lift, 0.003 * unchangedBinGain);
            }
            EXPECT_FLOAT_EQ (prism->getMakeupGain(), 1.0f) << "the wet energy never falls below the dry";
        }
    }
}

TEST (SpectralPrism, WarpMovesATonesBinsRelativeToTheFocus)
{
    // Output bin k reads the input at k + (focus bin - k) 0.82 warp g, g the Gaussian around
    // the focus (bin 16 = 3 kHz at 48 kHz, a 5-octave span). Negative warp thus draws a 2 kHz
    // tone (bin 10.7, display band 5) up to about bin 12.7 (band 6); positive warp stretches
    // the focus region, moving a 2625 Hz tone (bin 14, band 7) down to about bin 10.7 (band 5).
    const auto peakBand = [] (float warp, double toneHz)
    {
        PrismSettings settings;
        settings.focusHz = 3000.0f;
        settings.span = 5.0f;
        settings.warp = warp;
        auto prism = makePrism (settings);
        auto buffer = tone (2, 4096, toneHz, 0.5f);
        processInBlocks (*prism, buffer, blockSize);

        PrismVisualState state;
        while (prism->readVisualState (state)) {}
        auto more = tone (2, 64, toneHz, 0.5f);
        processInBlocks (*prism, more, 64);
        EXPECT_TRUE (prism->readVisualState (state));

        const auto& spectrum = state.outputSpectrum;
        return (int) std::distance (spectrum.begin(), std::max_element (spectrum.begin(), spectrum.end()));
    };

    EXPECT_EQ (peakBand (0.0f, 2000.0), 5);
    EXPECT_EQ (peakBand (-0.8f, 2000.0), 6);
    EXPECT_EQ (peakBand (0.0f, 2625.0), 7);
    EXPECT_EQ (peakBand (0.8f, 2625.0), 5);
}

TEST (SpectralPrism, MemoryLengthensTheTailAfterTheInputStops)
{
    const auto tailLevel = [] (float memory)
    {
        PrismSettings settings;
        settings.focusHz = 2000.0f;
        settings.span = 5.0f;
        settings.memory = memory;
        auto prism = makePrism (settings);
        auto buffer = noise (2, 16384, 0.1f);
        for (int c = 0; c < 2; ++c)
            buffer.clear (c, 8192, 8192);
        processInBlocks (*prism, buffer, blockSize);
        // The last frame that saw the input ends 255 + 447 samples after it stopped; from then
        // on only the memory sounds.
        const int quiet = 8192 + 255 + 447 + 64;
        return rms (buffer, 0, quiet, quiet + 512);
    };

    EXPECT_EQ (tailLevel (0.0f), 0.0);
    EXPECT_GT (tailLevel (1.0f), 1.0e-4);
}

TEST (SpectralPrism, AMonoBlockSoundsLikeTwoIdenticalChannels)
{
    // Without diffusion both channels turn alike and without split mid and side keep their
    // levels, so a mono block must come out as each side of its stereo copy, at full level.
    PrismSettings settings;
    settings.focusHz = 2000.0f;
    settings.span = 3.0f;
    settings.warp = 0.5f;
    settings.memory = 0.5f;
    settings.tiltDb = 3.0f;
    auto mono = makePrism (settings, 1);
    auto stereo = makePrism (settings, 2);

    auto monoBuffer = noise (1, 8192, 0.2f);
    juce::AudioBuffer<float> stereoBuffer (2, 8192);
    stereoBuffer.copyFrom (0, 0, monoBuffer, 0, 0, 8192);
    stereoBuffer.copyFrom (1, 0, monoBuffer, 0, 0, 8192);

    processInBlocks (*mono, monoBuffer, blockSize);
    processInBlocks (*stereo, stereoBuffer, blockSize);

    for (int i = 0; i < 8192; ++i)
    {
        ASSERT_NEAR (monoBuffer.getSample (0, i), stereoBuffer.getSample (0, i), 1.0e-5f) << i;
        ASSERT_NEAR (monoBuffer.getSample (0, i), stereoBuffer.getSample (1, i), 1.0e-5f) << i;
    }
}

TEST (SpectralPrism, PublishesFromTheFirstSampleAndOnlyWhileTheRingHasRoom)
{
    auto prism = std::make_unique<SpectralPrism>();
    prism->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    PrismVisualState state;

    auto first = tone (2, 1, 3000.0, 0.5f);
    processInBlocks (*prism, first, 1);
    ASSERT_TRUE (prism->readVisualState (state));
    EXPECT_FALSE (prism->readVisualState (state));

    // Twenty more frames; the ring keeps the first three. A 3 kHz tone sits in bin 16, display
    // band 8 (bins 16 and 17).
    auto buffer = tone (2, 64 * 20, 3000.0, 0.5f);
    processInBlocks (*prism, buffer, blockSize);

    int published = 0;
    while (prism->readVisualState (state))
        ++published;

    EXPECT_EQ (published, 3);

    auto more = tone (2, 64, 3000.0, 0.5f);
    processInBlocks (*prism, more, 64);
    ASSERT_TRUE (prism->readVisualState (state));
    const auto peak = std::max_element (state.inputSpectrum.begin(), state.inputSpectrum.end());
    EXPECT_EQ (std::distance (state.inputSpectrum.begin(), peak), 8);
    EXPECT_FLOAT_EQ (state.focus, 2600.0f);
}

TEST (SpectralPrism, ExtremeSettingsNeitherRunAwayNorLeaveTheMakeupRange)
{
    PrismSettings settings;
    settings.focusHz = 400.0f;
    settings.span = 5.0f;
    settings.warp = -1.0f;
    settings.diffuse = 1.0f;
    settings.memory = 1.0f;
    settings.tiltDb = 12.0f;
    settings.split = 1.0f;
    auto prism = makePrism (settings);

    auto buffer = noise (2, 96000, 1.0f, 12);
    processInBlocks (*prism, buffer, blockSize);

    EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), 1.0f);
    EXPECT_LT (rms (buffer, 0, 72000, 96000), 1.2 * rms (buffer, 0, 24000, 48000));
    EXPECT_GE (prism->getMakeupGain(), 1.0f);
    EXPECT_LE (prism->getMakeupGain(), 2.5f);
}

TEST (SpectralPrism, ProcessingFramesAllocatesNothing)
{
    PrismSettings settings;
    settings.diffuse = 0.7f;
    settings.memory = 0.4f;
    auto prism = makePrism (settings);
    ModulatedFxBlock offsets;
    offsets.offsets[(size_t) FxModTarget::prismFocus].fill (-0.5f);
    const auto snapshot = snapshotFor (settings);
    auto buffer = noise (2, blockSize, 0.5f);

    orvane::test::AudioThreadGuard guard;
    for (int i = 0; i < 8; ++i)
    {
        prism->updateModulatedParameters (offsets);
        prism->updateParameters (snapshot);
        juce::dsp::AudioBlock<float> block (buffer);
        prism->process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
