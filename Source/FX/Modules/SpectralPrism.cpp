/*
 * Reshapes the spectrum around a focus frequency, frame by frame, and mixes the result with a
 * delayed dry signal. process stores each sample in the input ring and the analysis history, and
 * every hopSize samples calls processFrame, which transforms the history, warps, blurs, rotates
 * and holds the bins, and adds the resynthesised frame to the output ring ahead of the read
 * position. sampleCounter addresses both rings, so the order within a sample matters: store,
 * process, then read and clear. prepare builds the window, rings and per-bin tables these steps
 * rely on. Controls glide per sample, but apart from the mix they act once per frame.
 */
#include "SpectralPrism.h"

#include "Voice/Filters/FilterDesign.h"

#include <cmath>
#include <utility>

namespace
{
    using Control = SpectralPrism::Control;

    constexpr int lastBin = SpectralPrism::numBins - 1;     // 128, Nyquist
    constexpr int extraInput = 264;                         // input ring beyond the block
    constexpr int extraOutput = 736;                        // output ring beyond the block

    constexpr std::array<float, SpectralPrism::numControls> defaults { 2600.0f, 2.0f, 0.1f, 0.25f,
                                                                       0.2f, 1.5f, 0.25f, 0.0f };

    /** sin and cos of an angle within +-0.34 rad (the largest rotation) by their series to the
        ninth power, exact to float precision there.
    */
    std::pair<float, float> smallAngleSinCos (float x) noexcept
    {
        const auto x2 = x * x;
        // Nested form of the series: the divisors 6, 20, 42 and 72 multiply up to 3!, 5!, 7! and
        // 9!, and those of the cosine, 2, 12, 30 and 56, to 2!, 4!, 6! and 8!.
        const auto sine = x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f * (1.0f - x2 / 72.0f))));
        const auto cosine = 1.0f - x2 / 2.0f * (1.0f - x2 / 12.0f * (1.0f - x2 / 30.0f * (1.0f - x2 / 56.0f)));
        return { sine, cosine };
    }

    /** A spectrum read at a fractional bin (0..128), linearly between its neighbours. */
    struct BinPosition
    {
        int index = 0;
        float fraction = 0.0f;

        explicit BinPosition (float position) noexcept
        {
            // Positions off either end read the end bin. 10.25 becomes index 10 and fraction 0.25;
            // 128 becomes index 128 and fraction 0.
            const auto p = fxmath::limitSafely (position, 0.0f, (float) lastBin);
            index = juce::jmin ((int) p, lastBin);
            fraction = p - (float) index;
        }

        float read (const std::array<float, SpectralPrism::numBins>& s) const noexcept
        {
            // At the last bin the neighbour is the bin itself, which keeps the read inside the
            // array.
            const auto next = juce::jmin (index + 1, lastBin);
            return s[(size_t) index] + (s[(size_t) next] - s[(size_t) index]) * fraction;
        }
    };
} // namespace

SpectralPrism::SpectralPrism()
    : TableFxModule (fxtables::prism, defaults)
{
    for (size_t i = 0; i < smoothers.size(); ++i)
        smoothers[i].setCurrentAndTargetValue (defaults[i]);

    values = defaults;

    // These angles depend on the bin number and not on the sample rate, so they are worked out
    // once. processFrame then needs two sines and two cosines per frame instead of one set per
    // bin.
    for (int k = 0; k < numBins; ++k)
    {
        rotationSin0[(size_t) k] = std::sin (0.11f * (float) k);
        rotationCos0[(size_t) k] = std::cos (0.11f * (float) k);
        rotationSin1[(size_t) k] = std::sin (0.13f * (float) k);
        rotationCos1[(size_t) k] = std::cos (0.13f * (float) k);
    }
}

//==============================================================================
void SpectralPrism::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto used = limits.prepare (spec, maxChannels);

    if (! used)
        return;

    sampleRate = juce::jmax (used->sampleRate, 1.0);
    channels = (int) used->numChannels;
    const auto blockSize = juce::jmax (1, (int) used->maximumBlockSize);

    // The root of a Hann window: analysis and synthesis each apply it once, which makes a full
    // Hann together. It is 0 at the first sample, 0.707 at a quarter and 1 in the middle; jmax
    // keeps rounding from putting a negative number under the root.
    for (int i = 0; i < frameSize; ++i)
        window[(size_t) i] = std::sqrt (juce::jmax (0.0f, 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) frameSize)));

    inRingLength = blockSize + extraInput;
    // A power of two, so that a mask can wrap the position: a block of 512 gives 1248, rounded up
    // to 2048, and a mask of 2047. The input ring keeps its exact length and wraps by remainder.
    const auto outRingLength = juce::nextPowerOfTwo (blockSize + extraOutput);
    outRingMask = outRingLength - 1;
    // Both rings get two channels even for mono, because process takes the pointer to the second
    // output channel in either case.
    inputRing.setSize (maxChannels, inRingLength);
    outputRing.setSize (maxChannels, outRingLength);

    // The low-frequency guard: fully dry up to 1.5 bins (at least 260 Hz), fully processed
    // from 3 bins (at least 520 Hz), a smoothstep between.
    const auto binWidth = (float) (sampleRate / frameSize);
    // With 256-sample frames at 48 kHz a bin is 187.5 Hz wide, so lo = 281.25 and hi = 562.5. At
    // 44.1 kHz 1.5 and 3 bins fall just short and the fixed 260 and 520 Hz apply.
    const auto lo = juce::jmax (1.5f * binWidth, 260.0f);
    const auto hi = juce::jmax (3.0f * binWidth, 520.0f);

    for (int k = 0; k < numBins; ++k)
    {
        const auto hz = (float) (sampleRate * k / frameSize);
        const auto r = fxmath::limitSafely ((hz - lo) / juce::jmax (hi - lo, 0.000001f), 0.0f, 1.0f);
        binHz[(size_t) k] = hz;
        // The curve runs from 0.28 to 1. At 48 kHz bin 1 gets 0.28, bin 2 (r = 1/3) gets 0.259 *
        // 0.72 + 0.28 = 0.467, and bin 3 gets 1.
        guardCurve[(size_t) k] = (3.0f - 2.0f * r) * r * r * 0.72f + 0.28f;
    }

    // processFrame limits focus to 120 and span to 0.5 at the least, so -1 cannot match and the
    // next frame rebuilds the shapes for the new bin frequencies.
    shapedFocus = shapedSpan = shapedTilt = -1.0f;

    chainPosition = 0;
    parameters.clearOffsets();
    values = defaults;
    resetRowSmoothers (smoothers, parameters, sampleRate, defaults);

    resetSignal();
    limits.accept (*used);
}

// Clears the audio history, spectra and counters but leaves the controls, the window and the
// per-bin tables as they are.
void SpectralPrism::resetSignal() noexcept
{
    sampleCounter = 0;
    // At 0 the first sample starts a frame at once; the following ones come hopSize samples apart.
    hopCountdown = 0;
    analysisWrite = 0;
    makeupGain = 1.0f;
    inputRing.clear();
    outputRing.clear();

    for (auto* spectra : { &input, &output, &memory })
        for (auto& channel : *spectra)
            channel = ChannelSpectra {};

    for (auto& buffer : analysis)
        buffer.fill (0.0f);
}

void SpectralPrism::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
    setRowSmootherTargets (smoothers, parameters);
}

//==============================================================================
void SpectralPrism::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);
    const auto numSamples = block.getNumSamples();

    if (numSamples == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const bool stereo = block.getNumChannels() > 1;
    auto* leftChannel = block.getChannelPointer (0);
    auto* rightChannel = stereo ? block.getChannelPointer (1) : nullptr;
    auto* inLeft = inputRing.getWritePointer (0);
    // In mono this is the same channel as inLeft, and both writes store the same value.
    auto* inRight = inputRing.getWritePointer (stereo ? 1 : 0);
    auto* outLeft = outputRing.getWritePointer (0);
    auto* outRight = outputRing.getWritePointer (1);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Stepped for each sample even though processFrame reads them once per frame, so a glide
        // takes its set time whatever the hop.
        for (size_t c = 0; c < smoothers.size(); ++c)
            values[c] = smoothers[c].getNextValue();

        const auto left = leftChannel[i];
        const auto right = stereo ? rightChannel[i] : left;
        const auto inCell = (int) (sampleCounter % inRingLength);
        inLeft[inCell] = left;
        inRight[inCell] = right;
        analysis[0][(size_t) analysisWrite] = left;
        analysis[1][(size_t) analysisWrite] = right;
        analysisWrite = (analysisWrite + 1) % frameSize;

        // The frame has to run after this sample is in the history and before the output cell is
        // read.
        if (hopCountdown < 1)
        {
            processFrame();
            hopCountdown = hopSize;
        }

        --hopCountdown;

        const auto outCell = (int) (sampleCounter & outRingMask);
        const auto wetLeft = ORVANEFilters::fastTanh (0.92f * outLeft[outCell]);
        // Frames are added into the ring, so a cell must be zero again before the position comes
        // round to it, or old sound would be mixed into new.
        outLeft[outCell] = 0.0f;

        // A mono block is resynthesised on ring 0 only; its right side is the same signal.
        const auto wetRight = stereo ? ORVANEFilters::fastTanh (0.92f * outRight[outCell]) : wetLeft;
        // Cleared for a mono block too: processFrame goes by the prepared channel count and adds
        // to ring 1 when that is two.
        outRight[outCell] = 0.0f;

        // C++ gives a negative remainder while sampleCounter is still below the delay. Adding the
        // length and wrapping again brings it into range: with a length of 776, -3 becomes 773.
        const auto dryCell = (int) (((sampleCounter - dryDelaySamples) % inRingLength + inRingLength) % inRingLength);
        const auto dryLeft = inLeft[dryCell];
        const auto dryRight = inRight[dryCell];
        const auto mix = control (Control::mix);
        const auto yL = dryLeft + (wetLeft - dryLeft) * mix;
        const auto yR = dryRight + (wetRight - dryRight) * mix;

        if (stereo)
        {
            leftChannel[i] = yL;
            rightChannel[i] = yR;
        }
        else
        {
            leftChannel[i] = (yL + yR) * 0.5f;
        }

        ++sampleCounter;
    }
}

//==============================================================================
void SpectralPrism::analyseChannel (int channel) noexcept
{
    const auto& history = analysis[(size_t) channel];

    // The write position is the oldest sample.
    for (int i = 0; i < frameSize; ++i)
        transform[(size_t) i] = history[(size_t) ((analysisWrite + i) % frameSize)] * window[(size_t) i];

    // The transform works in place and the buffer is shared by both channels and both directions,
    // so results of the previous use are cleared from the upper part.
    std::fill (transform.begin() + frameSize, transform.end(), 0.0f);
    fft.performRealOnlyForwardTransform (transform.data(), true);

    auto& spectra = input[(size_t) channel];

    for (int k = 0; k < numBins; ++k)
    {
        spectra.re[(size_t) k] = transform[(size_t) (2 * k)];
        spectra.im[(size_t) k] = transform[(size_t) (2 * k + 1)];
    }

    // A real signal has no imaginary part at 0 Hz and at Nyquist.
    spectra.im[0] = spectra.im[(size_t) lastBin] = 0.0f;
}

void SpectralPrism::updateBinShapes (float focus, float span, float tilt) noexcept
{
    // Controls at rest repeat exactly the same values, so comparing for equality is enough to skip
    // a logarithm, exponential and power per bin.
    if (focus == shapedFocus && span == shapedSpan && tilt == shapedTilt)
        return;

    shapedFocus = focus;
    shapedSpan = span;
    shapedTilt = tilt;

    // The bell is measured in octaves, the split transition in Hz. A focus of 2600 and a span of 2
    // give 0.475 octaves and 0.34 * 2600 = 884 Hz.
    const auto widthOctaves = 0.22f * span + 0.035f;
    const auto hzWidth = juce::jmax ((0.08f * span + 0.18f) * focus, 180.0f);

    for (int k = 1; k < lastBin; ++k)
    {
        const auto f = binHz[(size_t) k];
        // For a focus of 2600, 5240 Hz is one octave up (5280 / 2640); with 0.475 octaves of width
        // its bell value is exp (-2.216) = 0.109.
        const auto o = std::log2 ((f + 40.0f) / (focus + 40.0f));
        const auto ratio = o / widthOctaves;
        const auto g = std::exp (-0.5f * ratio * ratio);

        octaves[(size_t) k] = o;
        gaussian[(size_t) k] = g;
        splitBlend[(size_t) k] = ORVANEFilters::fastTanh ((f - focus) / hzWidth) * 0.5f + 0.5f;
        // tilt counts in dB per octave from the focus, held to 18 dB either way: 12 over two
        // octaves gives 18, not 24. The bell adds up to 24 % on top at the focus.
        tiltGain[(size_t) k] = std::pow (10.0f, fxmath::limitSafely (tilt * o, -18.0f, 18.0f) / 20.0f) * (1.0f + 0.24f * fxmath::limitSafely (g, 0.0f, 1.0f));
    }
}

void SpectralPrism::processFrame() noexcept
{
    // Taken from the prepared channel count, not the current block. process fills both histories
    // in either case, so a mono block gives two equal channels here.
    const bool stereo = channels > 1;

    analyseChannel (0);

    if (stereo)
        analyseChannel (1);
    else
        input[1] = input[0];

    const auto focus = fxmath::limitSafely (control (Control::focus), 120.0f, 12000.0f);
    const auto span = fxmath::limitSafely (control (Control::span), 0.5f, 5.0f);
    const auto warp = fxmath::limitSafely (control (Control::warp), -1.0f, 1.0f);
    const auto diffuse = fxmath::limitSafely (control (Control::diffuse), 0.0f, 1.0f);
    // A memory of 1 becomes 0.9. The hold has to stay below 1, or the stored spectrum would never
    // fade.
    const auto memoryAmount = fxmath::limitSafely (control (Control::memory) * 0.9f, 0.0f, 0.92f);
    const auto tilt = fxmath::limitSafely (control (Control::tilt), -12.0f, 12.0f);
    const auto split = fxmath::limitSafely (control (Control::split), 0.0f, 1.0f);

    updateBinShapes (focus, span, tilt);

    const auto focusBin = fxmath::limitSafely (focus * (float) frameSize / (float) sampleRate, 1.0f, 127.0f);
    const auto pull = 0.82f * warp;
    const auto spreadBins = 1.0f + 2.25f * diffuse;
    const auto smear = fxmath::limitSafely (0.78f * diffuse, 0.0f, 1.0f);
    // A diffuse of 1 gives 0.34 rad, the range smallAngleSinCos is made for; a larger factor here
    // would need a longer series there.
    const auto rotation = 0.34f * diffuse;
    const auto hold = juce::jmin (memoryAmount, 1.0f);
    const auto intensity = fxmath::limitSafely (0.3f + 0.38f * std::abs (warp) + 0.3f * diffuse + 0.18f * memoryAmount, 0.28f, 1.0f);

    // sin (0.11 k + b0) and sin (0.13 k + b1) by the angle-sum rule over the per-bin tables.
    const auto phase0 = 0.19 * frameCounter + 0.37;
    const auto phase1 = 0.21 * frameCounter + 1.17;
    const auto sinPhase0 = (float) std::sin (phase0), cosPhase0 = (float) std::cos (phase0);
    const auto sinPhase1 = (float) std::sin (phase1), cosPhase1 = (float) std::cos (phase1);

    // The loop below fills bins 1 to 127, so 0 Hz and Nyquist stay silent in the processed signal.
    for (auto& channel : output)
        channel = ChannelSpectra {};

    float dryEnergy = 0.0f, wetEnergy = 0.0f;

    for (int k = 1; k < lastBin; ++k)
    {
        const auto bin = (size_t) k;
        const auto g = gaussian[bin];
        // The source position for bin k. A positive warp reads nearer the focus: with focusBin 15,
        // k = 20, g = 0.5 and warp 1 it is 20 - 5 * 0.82 * 0.5 = 17.95. A negative warp reads
        // further away, and where g is near 0 the bin stays put.
        const auto t = fxmath::limitSafely ((float) k + (focusBin - (float) k) * pull * g, 0.0f, (float) lastBin);
        const BinPosition centre (t), above (t + spreadBins), below (t - spreadBins);

        std::array<float, maxChannels> re {}, im {};

        for (int c = 0; c < (stereo ? 2 : 1); ++c)
        {
            const auto& in = input[(size_t) c];
            const auto centreRe = centre.read (in.re), centreIm = centre.read (in.im);
            // Weights of 1/4, 1/2 and 1/4, with the outer reads 1 to 3.25 bins away; smear then
            // blends this with the plain read.
            const auto smearedRe = 0.5f * centreRe + 0.25f * (above.read (in.re) + below.read (in.re));
            const auto smearedIm = 0.5f * centreIm + 0.25f * (above.read (in.im) + below.read (in.im));
            const auto valueRe = smear * smearedRe + (1.0f - smear) * centreRe;
            const auto valueIm = smear * smearedIm + (1.0f - smear) * centreIm;

            // Each channel has its own angle, so diffusion pulls left and right apart in phase.
            // The rotation leaves a bin's magnitude unchanged.
            const auto angle = c == 0 ? rotation * (rotationSin0[bin] * cosPhase0 + rotationCos0[bin] * sinPhase0)
                                      : rotation * (rotationSin1[bin] * cosPhase1 + rotationCos1[bin] * sinPhase1);
            const auto [sinA, cosA] = smallAngleSinCos (angle);
            re[(size_t) c] = valueRe * cosA - valueIm * sinA;
            im[(size_t) c] = valueRe * sinA + valueIm * cosA;
        }

        // In mono both outputs start from channel 0, so memory and the energy sums below see two
        // equal channels.
        std::array<float, maxChannels> outRe { re[0], re[0] }, outIm { im[0], im[0] };

        if (stereo)
        {
            const auto a = splitBlend[bin];
            // splitBlend goes from about 0 below the focus to about 1 above it. With split at 1
            // the lows get mid 1.24 and side 1.08, the highs mid 0.86 and side 1.82, so the width
            // gathers above the focus.
            const auto midGain = 1.0f + split * ((1.0f - a) * 0.24f - a * 0.14f);
            const auto sideGain = 1.0f + split * ((1.0f - a) * 0.08f + a * 0.82f);
            const auto midRe = (re[0] + re[1]) * 0.5f * midGain, midIm = (im[0] + im[1]) * 0.5f * midGain;
            const auto sideRe = (re[0] - re[1]) * 0.5f * sideGain, sideIm = (im[0] - im[1]) * 0.5f * sideGain;
            outRe = { midRe + sideRe, midRe - sideRe };
            outIm = { midIm + sideIm, midIm - sideIm };
        }

        // The share of the processed bin. It follows the bell, so bins far from the focus are
        // almost the input spectrum.
        const auto q = fxmath::limitSafely (guardCurve[bin] * intensity * fxmath::limitSafely (g, 0.0f, 1.0f), 0.0f, 1.0f);

        for (size_t c = 0; c < (size_t) maxChannels; ++c)
        {
            auto& mem = memory[c];
            auto r = outRe[c] * tiltGain[bin];
            auto i = outIm[c] * tiltGain[bin];
            // A one-pole hold per bin across frames: with a hold of 0.9, about 35 % of a sound is
            // left after ten frames. The value is stored before the dry blend, so the input added
            // below does not build up in it.
            r = r * (1.0f - hold) + mem.re[bin] * hold;
            i = i * (1.0f - hold) + mem.im[bin] * hold;
            mem.re[bin] = r;
            mem.im[bin] = i;

            const auto& dry = input[c];
            output[c].re[bin] = q * r + (1.0f - q) * dry.re[bin];
            output[c].im[bin] = q * i + (1.0f - q) * dry.im[bin];
        }

        const auto& d0 = input[0];
        const auto& d1 = input[1];
        const auto& o0 = output[0];
        const auto& o1 = output[1];
        dryEnergy += (d0.re[bin] * d0.re[bin] + d0.im[bin] * d0.im[bin] + d1.re[bin] * d1.re[bin] + d1.im[bin] * d1.im[bin]) * 0.5f;
        wetEnergy += (o0.re[bin] * o0.re[bin] + o0.im[bin] * o0.im[bin] + o1.re[bin] * o1.re[bin] + o1.im[bin] * o1.im[bin]) * 0.5f;
    }

    // Makeup: restore energy the processing lost, never cut, eased over frames.
    auto ratio = 1.0f;

    // Near silence the ratio stays 1, so the gain eases back instead of chasing noise.
    if (dryEnergy >= 1.0e-9f)
    {
        // A wet energy of a quarter of the dry one gives 2, the gain in amplitude that evens them
        // out.
        ratio = std::sqrt ((dryEnergy + 1.0e-9f) / (wetEnergy + 1.0e-9f));
        ratio = std::isfinite (ratio) && ratio >= 1.0f ? juce::jmin (ratio, 2.5f) : 1.0f;
    }

    // Each frame closes 12 % of the gap: towards 2 it goes 1, 1.12, 1.226, which avoids level
    // jumps between frames.
    makeupGain = fxmath::limitSafely (makeupGain + 0.12f * (ratio - makeupGain), 1.0f, 2.5f);

    for (auto& channel : output)
        for (int k = 1; k < lastBin; ++k)
        {
            channel.re[(size_t) k] *= makeupGain;
            channel.im[(size_t) k] *= makeupGain;
        }

    // After the makeup, so the display shows the levels that go on to resynthesis.
    publishVisualState();

    const auto scale = 0.34f + 0.04f * diffuse + 0.02f * memoryAmount;
    synthesiseChannel (0, scale);

    if (stereo)
        synthesiseChannel (1, scale);

    // Moves the two rotation phases on by 0.19 and 0.21 rad for the next frame.
    ++frameCounter;
}

void SpectralPrism::synthesiseChannel (int channel, float scale) noexcept
{
    const auto& spectra = output[(size_t) channel];

    // The bins up to Nyquist are enough, because the upper half of a real signal's spectrum
    // mirrors them.
    for (int k = 0; k < numBins; ++k)
    {
        transform[(size_t) (2 * k)] = spectra.re[(size_t) k];
        transform[(size_t) (2 * k + 1)] = spectra.im[(size_t) k];
    }

    fft.performRealOnlyInverseTransform (transform.data());

    auto* ring = outputRing.getWritePointer (channel);

    for (int i = 0; i < frameSize; ++i)
    {
        // The frame begins dryDelaySamples after the current sample. The ring has to be longer
        // than that delay plus a frame, or the tail would wrap onto cells not yet read.
        const auto cell = (int) ((sampleCounter + dryDelaySamples + i) & outRingMask);
        ring[cell] += window[(size_t) i] * transform[(size_t) i] * scale;
    }
}

void SpectralPrism::publishVisualState() noexcept
{
    const auto slot = visualRing.claim();

    // With no free slot this frame is left out of the display; the sound does not depend on it.
    if (slot < 0)
        return;

    auto& state = visualRing.slot (slot);
    const auto magnitude = [] (const std::array<ChannelSpectra, maxChannels>& s, size_t k)
    {
        return (std::sqrt (s[0].re[k] * s[0].re[k] + s[0].im[k] * s[0].im[k])
                + std::sqrt (s[1].re[k] * s[1].re[k] + s[1].im[k] * s[1].im[k])) * 0.5f;
    };

    float inputSquares = 0.0f, outputSquares = 0.0f;

    for (int b = 0; b < PrismVisualState::numBands; ++b)
    {
        // Integer division shares bins 1 to 127 among 64 bands without gaps: band 0 takes bin 1,
        // band 1 bins 2 and 3, band 63 bins 126 and 127.
        const auto lo = (127 * b) / 64 + 1;
        const auto hi = juce::jmin (juce::jmax (lo, (127 * (b + 1)) / 64) + 1, lastBin);
        float inSum = 0.0f, outSum = 0.0f;

        for (int k = lo; k < hi; ++k)
        {
            const auto in = magnitude (input, (size_t) k);
            const auto out = magnitude (output, (size_t) k);
            inSum += in;
            outSum += out;
            inputSquares += in * in;
            outputSquares += out * out;
        }

        const auto count = (float) juce::jmax (1, hi - lo);
        // Squeezes the band's mean magnitude into 0..1: a mean of 1 shows as 0.072, 100 as 1 - exp
        // (-0.75) = 0.528.
        state.inputSpectrum[(size_t) b] = fxmath::limitSafely (1.0f - std::exp (-0.075f * std::sqrt (inSum / count)), 0.0f, 1.0f);
        state.outputSpectrum[(size_t) b] = fxmath::limitSafely (1.0f - std::exp (-0.075f * std::sqrt (outSum / count)), 0.0f, 1.0f);
    }

    state.focus = control (Control::focus);
    state.span = control (Control::span);
    state.warp = control (Control::warp);
    state.memory = control (Control::memory);
    state.diffuse = control (Control::diffuse);
    state.split = control (Control::split);
    // Three times the input's energy gives 0.5, equal energies give 0, and the floor makes silence
    // 0 as well.
    state.energyChange = fxmath::limitSafely ((outputSquares - inputSquares) / juce::jmax (outputSquares + inputSquares, 0.000001f),
                                  -1.0f, 1.0f);
    visualRing.publish (slot);
}
