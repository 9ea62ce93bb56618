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
    for (int k = 0; k < frameSize; ++k)
        window[(size_t) k] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) k / (float) (frameSize - 1));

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
        // interval; capture switching off and destruction still end the wait at once.
        const auto waiting = writePosition.load (std::memory_order_acquire) - readPosition.load (std::memory_order_relaxed);
        const auto missing = (double) std::max ((int64_t) 0, (int64_t) hopSize - waiting);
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

        // The older half of each frame moves down and the hop fills the newer half.
        std::copy (leftFrame.begin() + hopSize, leftFrame.end(), leftFrame.begin());
        std::copy (rightFrame.begin() + hopSize, rightFrame.end(), rightFrame.begin());

        const auto start = (int) (read % ringSize);
        const auto first = std::min (hopSize, ringSize - start);
        std::copy_n (leftRing.data() + start, first, leftFrame.data() + hopSize);
        std::copy_n (rightRing.data() + start, first, rightFrame.data() + hopSize);
        std::copy_n (leftRing.data(), hopSize - first, leftFrame.data() + hopSize + first);
        std::copy_n (rightRing.data(), hopSize - first, rightFrame.data() + hopSize + first);
        readPosition.store (read + hopSize, std::memory_order_release);

        frameFill = std::min (frameFill + hopSize, frameSize);

        if (frameFill == frameSize)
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

    if (isSilent (leftFrame.data(), frameSize) && isSilent (rightFrame.data(), frameSize))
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

        for (size_t k = 0; k < (size_t) frameSize; ++k)
            input[k] = { leftFrame[k] * window[k], rightFrame[k] * window[k] };

        fft.perform (input, output, false);

        // Written out: std::norm goes through std::abs, a hypotenuse per bin, without fast math.
        for (size_t k = 0; k < usedBins; ++k)
        {
            const auto z = output[k];
            const auto m = output[(frameSize - k) % (size_t) frameSize];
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
        const auto value = std::sqrt (0.5f * (peakLeft + peakRight)) * magnitudeScale;
        spectrum.bandLevelDb[b] = value > 0.0f ? std::max (20.0f * std::log10 (value), floorDb) : floorDb;
    }

    // A restart during the analysis leaves the slot unpublished.
    if (isCurrent (adoptedGeneration))
        spectra.publish (slot);
}

} // namespace ORVANE::Visualization
