#pragma once

#include "Core/SlotRing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** What the Dynamics panel shows of one processed block. Levels are in dB; the band arrays
    are low, mid, high (in "2-Band" low and high, mid 0; all 0 in "Full").
*/
struct DynamicsVisualTelemetry
{
    static constexpr int numSpectrumBands = 96;
    using Spectrum = std::array<float, numSpectrumBands>;

    int mode = 0;                       // 0..4, "Clean" .. "Limit"
    int detector = 2;                   // 0..2, "Peak", "RMS", "Hybrid"
    bool reservedFlag = false;
    bool ceilingHit = false;            // the ceiling reduced at least one sample
    bool multiband = false;             // "2-Band" or "3-Band"
    float inputPeakDb = -120.0f;        // after drive; -180 for silence
    float outputPeakDb = -120.0f;
    float envelopeDb = -120.0f;         // the detector after the block (the largest band's)
    float maxGainReductionDb = 0.0f;    // 0 or negative
    float ceilingReductionDb = 0.0f;    // 0 or negative, at most -180
    float thresholdDb = -18.0f;
    float ceilingDb = -1.0f;
    float mix = 1.0f;
    float amount = 0.5f;
    std::array<float, 3> bandGainDb {};
    std::array<float, 3> bandLevel {};  // 0..1 over -60..0 dB
    Spectrum inputSpectrumDb {};
    Spectrum outputSpectrumDb {};
    int blockCounter = 0;               // blocks since the last prepare, this one included
};

/** The four-slot ring that carries the records from the audio thread to the panel's timer;
    a full ring drops the newest record.
*/
using DynamicsTelemetryRing = SlotRing<DynamicsVisualTelemetry, 4>;

/*  The Dynamics module's input and output spectra in 96 bands spaced logarithmically from
    20 Hz to 20 kHz (or just below Nyquist).

    The audio thread pushes one input and one output sample per processed sample into two
    512-sample rings; every interval (256 samples, 2048 in "Eco") both rings are Hann-windowed,
    oldest first, through a 512-point FFT, and each band takes the largest bin magnitude it
    covers. The spectra hold no smoothing: each analysis replaces the last.

    The FFT is made with the analyser and everything else is sized in the constructor, so
    prepare and push never allocate.
*/
class DynamicsSpectrumAnalyser
{
public:
    static constexpr int fftOrder = 9;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = DynamicsVisualTelemetry::numSpectrumBands;
    static constexpr int defaultInterval = 256;
    static constexpr int ecoInterval = 2048;

    DynamicsSpectrumAnalyser();

    /** The band table for the sample rate; clears the rings, sets both spectra to -120 dB and
        the interval to 256. Not while push runs.
    */
    void prepare (double sampleRate) noexcept;

    /** Samples between analyses (256, or 2048 in "Eco"). Audio thread. */
    void setInterval (int samples) noexcept { interval = juce::jmax (1, samples); }

    /** One input and one output sample; analyses at once when the interval is complete.
        Audio thread.
    */
    void push (float input, float output) noexcept
    {
        inputRing[(size_t) position] = input;
        outputRing[(size_t) position] = output;
        position = (position + 1) & (fftSize - 1);

        if (++counter >= interval)
        {
            counter = 0;
            analyse();
        }
    }

    const DynamicsVisualTelemetry::Spectrum& getInputSpectrumDb() const noexcept { return inputSpectrum; }
    const DynamicsVisualTelemetry::Spectrum& getOutputSpectrumDb() const noexcept { return outputSpectrum; }

    /** First bin and end bin (exclusive) of a band, for the rate of the last prepare. */
    std::pair<int, int> getBandBins (int band) const noexcept
    {
        return { firstBins[(size_t) band], endBins[(size_t) band] };
    }

private:
    void analyse() noexcept;
    void measure (const std::array<float, fftSize>& ring, DynamicsVisualTelemetry::Spectrum& spectrum) noexcept;

    juce::dsp::FFT fft { fftOrder };
    std::array<float, fftSize> window {};
    std::array<float, 2 * fftSize> analysisBuffer {};
    std::array<float, fftSize> inputRing {}, outputRing {};
    std::array<int, numBands> firstBins {}, endBins {};
    DynamicsVisualTelemetry::Spectrum inputSpectrum {}, outputSpectrum {};
    int position = 0;
    int counter = 0;
    int interval = defaultInterval;
};
