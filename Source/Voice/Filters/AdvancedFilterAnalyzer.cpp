#include "AdvancedFilterAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace ORVANE::Visualization
{

namespace
{
constexpr double lowestBandHz = 20.0;
constexpr double highestBandHz = 20000.0;
constexpr double lowestTopHz = 20.2;

// A full-scale sine at a bin centre reaches a Hann-windowed magnitude of frameSize / 4; the
// levels are scaled so that it reads -6 dB, as a half-scale sine would without the window.
constexpr float magnitudeScale = 1.0f / 1024.0f;

// The longest wait between looks at the rings, while a hop is still arriving.
constexpr int maximumPollWaitMs = 20;

// The half-band stages. The last one (to the frames' rate R, 44.1 or 48 kHz) passes 20 kHz and
// stops from R - 20 kHz, which folds onto 20 kHz: its transition is (R / 2 - 20 kHz) / R wide on
// each side of R / 2. The one before it (from 4R) passes 22 kHz and stops from 2R + 22 kHz.
// Both keep what folds into the bands 80 dB down.
constexpr float narrowTransitionWidth44k = 0.0465f, narrowTransitionWidth48k = 0.0833f;
constexpr float wideTransitionWidth = 0.25f;
constexpr float stopBandDecibels = -80.0f;
constexpr double halfRateFrom = 88200.0, quarterRateFrom = 176400.0;

void fillHann (float* window, int size) noexcept
{
    for (int k = 0; k < size; ++k)
        window[k] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) k / (float) (size - 1));
}

bool isSilent (const float* samples, int count) noexcept
{
    return std::all_of (samples, samples + count, [] (float x) { return x == 0.0f; });
}

#if ORVANE_TEST_SEAMS
std::atomic<AdvancedFilterAnalyzer::PushHook> pushHook { nullptr };
#endif
} // namespace

#if ORVANE_TEST_SEAMS
void AdvancedFilterAnalyzer::setPushHookForTesting (PushHook hook) noexcept
{
    pushHook.store (hook);
}
#endif

AdvancedFilterAnalyzer::AdvancedFilterAnalyzer (Stepping stepping)
    : juce::Thread ("ORVANE Filter Core Analyzer")
{
    fillHann (window.data(), frameSize);
    fillHann (halfWindow.data(), frameSize / 2);
    fillHann (quarterWindow.data(), frameSize / 4);

    for (auto& stage : wideStage)
        stage.design (wideTransitionWidth);

    for (auto& stage : narrowStage44k)
        stage.design (narrowTransitionWidth44k);

    for (auto& stage : narrowStage48k)
        stage.design (narrowTransitionWidth48k);


    bands = makeBandTable (activeSampleRate);

    if (stepping == Stepping::ownThread)
        startThread (juce::Thread::Priority::low);
}

AdvancedFilterAnalyzer::~AdvancedFilterAnalyzer()
{
    // Signal and join; the thread is never killed. Both wake-ups end its waits at once, and a
    // pass of analysis is at most four hops, after which it sees the exit flag.
    captureEnabled.store (false);
    signalThreadShouldExit();
    captureEvent.signal();
    notify();
    waitForThreadToExit (-1);
}

//==============================================================================
void AdvancedFilterAnalyzer::pushAudio (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (! captureEnabled.load (std::memory_order_acquire))
        return;

    const auto generation = captureGeneration.load (std::memory_order_acquire);
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples <= 0 || numChannels <= 0)
        return;

    const auto write = writePosition.load (std::memory_order_relaxed);
    const auto used = std::min ((uint64_t) (write - readPosition.load (std::memory_order_acquire)), (uint64_t) ringSize);
    const auto accepted = std::min ((int) (ringSize - (int64_t) used), numSamples);

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (numChannels > 1 ? 1 : 0);
    const auto start = (int) (write % ringSize);
    const auto first = std::min (accepted, ringSize - start);

    std::copy_n (left, first, leftRing.data() + start);
    std::copy_n (right, first, rightRing.data() + start);
    std::copy_n (left + first, accepted - first, leftRing.data());
    std::copy_n (right + first, accepted - first, rightRing.data());

#if ORVANE_TEST_SEAMS
    if (auto* hook = pushHook.load())
        hook (*this);
#endif

    // A restart while copying makes this block part of no generation: it is dropped whole.
    if (! captureEnabled.load (std::memory_order_acquire) || captureGeneration.load (std::memory_order_acquire) != generation)
        return;

    if (accepted > 0)
        writePosition.store (write + accepted, std::memory_order_release);

    if (accepted < numSamples)
        droppedSamples.fetch_add (numSamples - accepted);
}

//==============================================================================
void AdvancedFilterAnalyzer::setCaptureEnabled (bool enabled)
{
    // Sized before the audio thread can see capture on, and never again.
    if (enabled && leftRing.empty())
    {
        leftRing.assign ((size_t) ringSize, 0.0f);
        rightRing.assign ((size_t) ringSize, 0.0f);
    }

    // The generation moves before capture shows on, so the audio thread never pairs "on" with
    // the previous generation.
    if (enabled && ! captureEnabled.load())
        captureGeneration.fetch_add (1);

    const auto wasEnabled = captureEnabled.exchange (enabled);

    if (wasEnabled && ! enabled)
        droppedSamples.store (0);

    captureEvent.signal();

    if (! enabled)
        notify();
}

void AdvancedFilterAnalyzer::setSampleRate (double hostSampleRate) noexcept
{
    requestedSampleRate.store (hostSampleRate > 1000.0 ? hostSampleRate : fallbackSampleRate);
}

bool AdvancedFilterAnalyzer::drainNewestSpectrum (AnalyzerSpectrum& out) noexcept
{
    bool took = false;

    while (spectra.pop (out))
        took = true;

    return took;
}

//==============================================================================
AdvancedFilterAnalyzer::BandTable AdvancedFilterAnalyzer::makeBandTable (double sampleRate) noexcept
{
    BandTable table;
    const auto binWidth = sampleRate / frameSize;
    const auto top = std::max (std::min (sampleRate * 0.5 - binWidth, highestBandHz), lowestTopHz);
    const auto ratio = top / lowestBandHz;
    constexpr int lastFirstBin = frameSize / 2 - 1;

    for (int b = 0; b < numBands; ++b)
    {
        const auto first = juce::jlimit (1, lastFirstBin, (int) std::floor (lowestBandHz * std::pow (ratio, (double) b / numBands) / binWidth));
        const auto end = (int) std::ceil (lowestBandHz * std::pow (ratio, (double) (b + 1) / numBands) / binWidth);
        table.firstBin[(size_t) b] = first;
        table.endBin[(size_t) b] = juce::jlimit (first + 1, frameSize / 2, end);
    }

    table.topFrequencyHz = top;
    return table;
}

//==============================================================================
void AdvancedFilterAnalyzer::run()
{
    while (! threadShouldExit())
    {
        if (! captureEnabled.load())
        {
            restart();
            captureEvent.wait (-1);
            // Audio that came while capture was off belongs to no spectrum.
            readPosition.store (writePosition.load (std::memory_order_acquire), std::memory_order_release);
            continue;
        }

        if (analysePendingAudio() > 0)
            continue;

        // The missing part of the next hop cannot arrive faster than the audio plays, so the
        // analyzer looks again only once it can be there, and never sooner than the poll
        // interval; capture switching off and destruction still end the wait at once. At the
        // rates it decimates, hops come that many times as often: it waits for as many, which
        // keeps one spectrum per hop and wakes no more often than at 44.1 or 48 kHz.
        const auto waiting = writePosition.load (std::memory_order_acquire) - readPosition.load (std::memory_order_relaxed);
        const auto hopsPerLook = (int64_t) std::min (decimation, maximumHopsPerPass);
        const auto missing = (double) std::max ((int64_t) 0, hopsPerLook * hopSize - waiting);
        wait (juce::jlimit (pollIntervalMs, maximumPollWaitMs, (int) (1000.0 * missing / activeSampleRate)));
    }
}

void AdvancedFilterAnalyzer::restart() noexcept
{
    readPosition.store (writePosition.load (std::memory_order_acquire), std::memory_order_release);
    leftFrame.fill (0.0f);
    rightFrame.fill (0.0f);
    frameFill = 0;
    spectrumSequence = 0;

    const auto rate = requestedSampleRate.load();

    if (rate != activeSampleRate)
    {
        activeSampleRate = rate;
        bands = makeBandTable (rate);
    }

    decimation = activeSampleRate >= quarterRateFrom ? 4 : activeSampleRate >= halfRateFrom ? 2 : 1;

    // The frames' rate decides how steep the last stage must be (44.1 kHz leaves 2.05 kHz
    // above the bands, 48 kHz four).
    narrowStage = activeSampleRate / decimation < 46000.0 ? &narrowStage44k : &narrowStage48k;

    for (auto* stages : { &wideStage, narrowStage })
        for (auto& stage : *stages)
            stage.reset();
}

//==============================================================================
void AdvancedFilterAnalyzer::HalfBandDecimator::design (float normalisedTransitionWidth)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (normalisedTransitionWidth,
                                                                                                        stopBandDecibels);
    const auto* raw = coefficients->getRawCoefficients();
    length = (int) coefficients->getFilterOrder() + 1;
    const auto centre = length / 2;
    centreTap = raw[centre];
    oddTaps.clear();

    // Taps centre -/+ 1, 3, 5 ...: the filter is symmetric, so one of each pair is kept.
    for (int k = 1; k <= centre; k += 2)
        oddTaps.push_back (raw[centre - k]);

    history.assign ((size_t) (length + hopSize), 0.0f);
}

void AdvancedFilterAnalyzer::HalfBandDecimator::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
}

void AdvancedFilterAnalyzer::HalfBandDecimator::process (float* samples, int count) noexcept
{
    // history holds the last length - 1 inputs, then this block.
    const auto kept = length - 1;
    std::copy_n (samples, count, history.data() + kept);
    const auto centre = length / 2;

    for (int out = 0; out < count / 2; ++out)
    {
        // The output at input n = 2 out + 1 (the newest of each pair), centred length / 2 back.
        const auto* mid = history.data() + (2 * out + 1) + kept - centre;
        // Four running sums, so that the taps do not wait on one another.
        const auto* taps = oddTaps.data();
        const auto numTaps = oddTaps.size();
        float sums[4] = { centreTap * mid[0], 0.0f, 0.0f, 0.0f };
        size_t t = 0;

        for (; t + 4 <= numTaps; t += 4)
            for (size_t lane = 0; lane < 4; ++lane)
            {
                const auto offset = (std::ptrdiff_t) (2 * (t + lane) + 1);
                sums[lane] += taps[t + lane] * (mid[-offset] + mid[offset]);
            }

        for (; t < numTaps; ++t)
        {
            const auto offset = (std::ptrdiff_t) (2 * t + 1);
            sums[0] += taps[t] * (mid[-offset] + mid[offset]);
        }

        samples[out] = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    std::copy (history.begin() + count, history.begin() + count + kept, history.begin());
}

bool AdvancedFilterAnalyzer::isCurrent (int64_t generation) const noexcept
{
    return captureEnabled.load (std::memory_order_acquire) && captureGeneration.load (std::memory_order_acquire) == generation;
}

int AdvancedFilterAnalyzer::analysePendingAudio (int maxHops) noexcept
{
    const auto generation = captureGeneration.load (std::memory_order_acquire);

    if (generation != adoptedGeneration)
    {
        restart();
        adoptedGeneration = generation;
    }

    int hops = 0;

    for (; hops < maxHops; ++hops)
    {
        const auto read = readPosition.load (std::memory_order_relaxed);

        if (writePosition.load (std::memory_order_acquire) - read < hopSize)
            break;

        const auto start = (int) (read % ringSize);
        const auto first = std::min (hopSize, ringSize - start);
        std::copy_n (leftRing.data() + start, first, leftHop.data());
        std::copy_n (rightRing.data() + start, first, rightHop.data());
        std::copy_n (leftRing.data(), hopSize - first, leftHop.data() + first);
        std::copy_n (rightRing.data(), hopSize - first, rightHop.data() + first);
        readPosition.store (read + hopSize, std::memory_order_release);

        // From 88.2 kHz the hop is brought down to the frame's rate first.
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* hop = (channel == 0 ? leftHop : rightHop).data();

            if (decimation == 4)
                wideStage[(size_t) channel].process (hop, hopSize);

            if (decimation >= 2)
                (*narrowStage)[(size_t) channel].process (hop, decimation == 4 ? hopSize / 2 : hopSize);
        }

        const auto hopSamples = hopSize / decimation;
        const auto frameSamples = frameSize / decimation;

        // The older part of each frame moves down and the hop fills the newer part.
        std::copy (leftFrame.begin() + hopSamples, leftFrame.begin() + frameSamples, leftFrame.begin());
        std::copy (rightFrame.begin() + hopSamples, rightFrame.begin() + frameSamples, rightFrame.begin());
        std::copy_n (leftHop.data(), hopSamples, leftFrame.data() + frameSamples - hopSamples);
        std::copy_n (rightHop.data(), hopSamples, rightFrame.data() + frameSamples - hopSamples);

        frameFill = std::min (frameFill + hopSamples, frameSamples);

        if (frameFill == frameSamples)
            analyseFrame();
    }

    return hops;
}

void AdvancedFilterAnalyzer::analyseFrame() noexcept
{
    // A spectrum that could not be published is not computed: while the ring is full (or a
    // restart came) it would be dropped anyway.
    const auto slot = isCurrent (adoptedGeneration) ? spectra.claim() : -1;

    if (slot < 0)
        return;

    // The powers (squared magnitudes) of bins 0..N/2 of the left channel, then of the right,
    // into the transform's input; a band takes the square root of its peak only, and only the
    // bins the bands reach are needed.
    auto* leftPower = leftFftData.data();
    auto* rightPower = leftFftData.data() + frameSize / 2 + 1;
    const auto usedBins = (size_t) bands.endBin[numBands - 1];

    // The transform of this rate: the bins keep their frequencies (rate / 2048), every band
    // lies below the brought-down rate's Nyquist, and the window's gain scales with its length.
    const auto size = (size_t) (frameSize / decimation);
    const auto& transform = decimation == 4 ? quarterFft : decimation == 2 ? halfFft : fullFft;
    const auto* hann = decimation == 4 ? quarterWindow.data() : decimation == 2 ? halfWindow.data() : window.data();
    const auto scale = magnitudeScale * (float) decimation;

    if (isSilent (leftFrame.data(), (int) size) && isSilent (rightFrame.data(), (int) size))
    {
        // Digital silence transforms to zeros: every band reads the floor.
        std::fill_n (leftPower, usedBins, 0.0f);
        std::fill_n (rightPower, usedBins, 0.0f);
    }
    else
    {
        // Both channels in one complex transform: left windowed as the real part, right as
        // the imaginary part. The spectra part again by symmetry, L[k] = (Z[k] + conj Z[N - k])
        // / 2 and R[k] = (Z[k] - conj Z[N - k]) / 2j, at half the cost of two real transforms.
        using Complex = juce::dsp::Complex<float>;
        auto* input = reinterpret_cast<Complex*> (leftFftData.data());
        auto* output = reinterpret_cast<Complex*> (rightFftData.data());

        for (size_t k = 0; k < size; ++k)
            input[k] = { leftFrame[k] * hann[k], rightFrame[k] * hann[k] };

        transform.perform (input, output, false);

        // Written out: std::norm goes through std::abs, a hypotenuse per bin, without fast math.
        for (size_t k = 0; k < usedBins; ++k)
        {
            const auto z = output[k];
            const auto m = output[(size - k) % size];
            const auto leftRe = z.real() + m.real(), leftIm = z.imag() - m.imag();
            const auto rightRe = z.real() - m.real(), rightIm = z.imag() + m.imag();
            leftPower[k] = 0.25f * (leftRe * leftRe + leftIm * leftIm);
            rightPower[k] = 0.25f * (rightRe * rightRe + rightIm * rightIm);
        }
    }

    auto& spectrum = spectra.slot (slot);
    spectrum.sampleRate = activeSampleRate;
    spectrum.sequence = ++spectrumSequence;
    spectrum.droppedSamples = droppedSamples.load();

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto first = bands.firstBin[b], end = bands.endBin[b];
        const auto peakLeft = *std::max_element (leftPower + first, leftPower + end);
        const auto peakRight = *std::max_element (rightPower + first, rightPower + end);
        const auto value = std::sqrt (0.5f * (peakLeft + peakRight)) * scale;
        spectrum.bandLevelDb[b] = value > 0.0f ? std::max (20.0f * std::log10 (value), floorDb) : floorDb;
    }

    // A restart during the analysis leaves the slot unpublished.
    if (isCurrent (adoptedGeneration))
        spectra.publish (slot);
}

} // namespace ORVANE::Visualization
