#pragma once

#include <complex>
#include <vector>

/*  Frequency-domain tools shared by the spectral generators and the mutation renderer:
    an in-place complex FFT, a DC blocker, edge fades, peak picking, grouping of peaks
    into partials and the resynthesis of one frame from a partial list. Worker and message
    threads only.
*/
namespace ORVANE::Generators
{

/** One resonance of a partial list. */
struct SpectralPartial
{
    int bin = 0;                // centre bin in an N-point spectrum
    float amplitude = 0.0f;     // 0 or less is silent
    float width = 0.0f;         // half-width of the Gaussian bump, in bins
    float phase = 0.0f;         // radians
    float decay = 0.999f;       // per-frame amplitude factor, raised to the frame's age
};

/** Settings of a partial resynthesis. */
struct PartialSynthesisConfig
{
    int frameCount = 64;
    int frameSize = 2048;
    int fftOrder = 11;
    int maxPartials = 64;
    int peakRadius = 3;
    float outputPeak = 0.988f;
    float dcCoefficient = 0.995f;
    bool normaliseOutput = true;
    int keepFrameLevels = 0;    // 0: the spectral modal mutation scales frames to RMS 1
};

using ComplexSpectrum = std::vector<std::complex<float>>;

/** Transforms a power-of-two length spectrum in place. Forward: X[k] = sum x[n] e^(+2 pi i k n / N),
    unscaled; inverse: x[n] = (1/N) sum X[k] e^(-2 pi i k n / N), so the pair are exact inverses.
    A length that is not a power of two is left unchanged.
*/
void fftInPlace (ComplexSpectrum& spectrum, bool inverse);

/** y[n] = x[n] - x[n-1] + coefficient * y[n-1], starting from rest. */
void dcBlockInPlace (float* samples, int count, float coefficient);

/** Linear fade-in of the first fadeLength and fade-out of the last fadeLength samples
    (the end samples become 0); nothing unless 2 * fadeLength < length.
*/
void fadeFrameEdges (float* samples, int length, int fadeLength);

/** Bins 2..count-3 that are strict local maxima, strongest first, at most maxPeaks. */
void findSpectralPeaks (const float* magnitudes, int count, int maxPeaks, std::vector<int>& peaks);

/** Groups peaks (strongest first) lying within radius bins of a seed peak into one
    partial at their magnitude-weighted centre, until maxPartials partials exist.
*/
void groupPeaksIntoPartials (const float* magnitudes, const std::vector<int>& peaks, int radius, int maxPartials,
                             std::vector<SpectralPartial>& partials);

/** Writes one frame of config.frameSize samples drawn from the partials at the given age
    (0 for the freshest frame); scratch is resized to frameSize when it differs.
*/
void resynthesisePartialFrame (const std::vector<SpectralPartial>& partials, int age, const PartialSynthesisConfig& config,
                               ComplexSpectrum& scratch, float* frame);

} // namespace ORVANE::Generators
