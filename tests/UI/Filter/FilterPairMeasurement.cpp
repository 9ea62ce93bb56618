/*
 * Sets up a filter pair from a request and measures how strongly it passes each of a list of
 * frequencies. The settings go into a fresh pair, a sum of quiet sines runs through it block by
 * block, and the output is correlated with those same sines once the settling time is over. The
 * pair carries its state from block to block, so the blocks must run in order.
 */
#include "FilterPairMeasurement.h"

#include <cmath>
#include <complex>

namespace orvane::test
{
using ORVANEFilters::FilterSlotPair;

// The floor of 1e-12 keeps a gain of 0 away from log10, so silence reads as -240 dB instead of
// minus infinity.
double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

double toCurveDb (double gain)
{
    return juce::jlimit ((double) FilterResponseWorker::floorDb, (double) FilterResponseWorker::ceilingDb, toDb (gain));
}

std::unique_ptr<FilterSlotPair> makeVoicePair (const ResponseRequest& r)
{
    auto pair = std::make_unique<FilterSlotPair>();
    pair->prepare ({ r.sampleRate, 512, 2 });
    pair->setFilterType (0, r.typeA);
    pair->setFilterType (1, r.typeB);
    pair->setRoutingMode (r.routing);

    ORVANEFilters::FilterPairSettings s;
    s.cutoffA = r.cutoffA;
    s.cutoffB = r.cutoffB;
    s.resonanceA = r.resonanceA;
    s.resonanceB = r.resonanceB;
    s.driveA = r.driveA;
    s.driveB = r.driveB;
    s.characterA = r.characterA;
    s.characterB = r.characterB;
    s.balance = r.balance;
    s.link = r.link;
    pair->setParameters (s);
    return pair;
}

std::vector<double> measurePairGains (const ResponseRequest& r, const std::vector<double>& frequencies)
{
    constexpr int blockSize = 512;
    auto pair = makeVoicePair (r);

    // At 48 kHz this gives 28800 samples to settle and 24000 to measure, 52800 in total, so the
    // last block holds 64 samples instead of 512.
    const auto settle = (int) (settleSeconds * r.sampleRate);
    const auto measure = (int) (measureSeconds * r.sampleRate);
    const auto total = settle + measure;
    const auto count = frequencies.size();

    // Running phasors e^(j w t) make the input sines and the correlation without a sine call
    // per sample.
    std::vector<std::complex<double>> phasor (count, 1.0), step;

    for (auto f : frequencies)
        step.push_back (std::polar (1.0, juce::MathConstants<double>::twoPi * f / r.sampleRate));

    std::vector<std::complex<double>> left (count), right (count);
    double windowSum = 0.0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<std::complex<double>> blockStart;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = std::min (blockSize, total - start);
        // The input loop moves the phasors on to the end of the block. They are put back after
        // processing, so that the correlation uses the phases the input had at the same samples.
        blockStart = phasor;

        for (int i = 0; i < n; ++i)
        {
            double x = 0.0;

            for (size_t k = 0; k < count; ++k)
            {
                x += phasor[k].imag();
                phasor[k] *= step[k];
            }

            buffer.setSample (0, i, sineAmplitude * (float) x);
            buffer.setSample (1, i, sineAmplitude * (float) x);
        }

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
        pair->process (block, FilterResponseWorker::keyNoteFrequencyHz);
        phasor = blockStart;

        for (int i = 0; i < n; ++i)
        {
            // Negative while the pair settles, which gives those samples weight 0 and leaves
            // windowSum alone.
            const auto t = start + i - settle;
            // Four-term Blackman-Harris: side lobes below -92 dB, so that quiet points are not
            // lit by loud neighbours.
            const auto a = juce::MathConstants<double>::twoPi * t / (measure - 1);
            const auto w = t < 0 ? 0.0 : 0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2 * a) - 0.01168 * std::cos (3 * a);
            windowSum += w;

            for (size_t k = 0; k < count; ++k)
            {
                left[k] += w * (double) block.getSample (0, i) * std::conj (phasor[k]);
                right[k] += w * (double) block.getSample (1, i) * std::conj (phasor[k]);
                phasor[k] *= step[k];
            }
        }

        // Repeated multiplication lets rounding errors build up in the length, so each phasor is
        // brought back to 1 after a block.
        for (auto& p : phasor)
            p /= std::abs (p);
    }

    std::vector<double> gains;

    for (size_t k = 0; k < count; ++k)
    {
        // A sine of amplitude A correlates to A / 2 times the window's sum, hence the factor 2.
        const auto l = 2.0 * std::abs (left[k]) / windowSum, rr = 2.0 * std::abs (right[k]) / windowSum;
        gains.push_back (std::sqrt (0.5 * (l * l + rr * rr)) / sineAmplitude);
    }

    return gains;
}

} // namespace orvane::test
