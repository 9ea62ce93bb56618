#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane::test
{

/** One note as the processor played it: both channels, the sample rate, the note's frequency
    and the sample at which it was released.
*/
struct RenderedNote
{
    std::vector<float> left, right;
    double sampleRate = 48000.0;
    double noteHz = 261.63;
    int releaseSample = 0;
};

/** What a listener hears of one note, measured.
    - attackMs: from the note-on to the first 5 ms window within 3 dB of the loudest window.
    - holdChangeDb: the level of the last 200 ms of the hold against 200..400 ms after the
      note-on (a swell or riser climbs, a pluck falls).
    - sustainDb: the level of the last 200 ms of the hold against the loudest window (a pluck,
      a bell or a drum has died down by then).
    - releaseDb: the level 250..300 ms after the release against the loudest window.
    - centroidHz, lowShare (energy below 200 Hz), flatness (geometric over arithmetic mean of
      the power spectrum, 50 Hz..16 kHz): of the held note, 400 ms after the note-on (from
      the note-on for a note that has died away by then).
    - spreadCents: the power-weighted spread of frequency around the harmonic nearest 2 kHz
      (a single oscillator's line is a few cents wide; detuned unison copies widen it).
    - offHarmonicShare: the share of the held note's energy (50 Hz..16 kHz) further than 40
      cents from every harmonic of the note: noise, crushed bits and folded-back aliases land
      there, a clean oscillator's partials do not.
    - evenOddDb: the energy of harmonics 2, 4, 6 and 8 against 3, 5, 7 and 9 (a saw gives about
      -2 dB, a square's missing even harmonics far below: the hollow sound).
    - width: side over mid energy of the whole note.
    - peakDb: the loudest 5 ms window.
*/
struct NoteFigures
{
    double attackMs = 0, holdChangeDb = 0, sustainDb = 0, releaseDb = 0, centroidHz = 0, lowShare = 0, flatness = 0, spreadCents = 0,
           width = 0, peakDb = -200, offHarmonicShare = 0, evenOddDb = 0;
    std::vector<double> bandsDb;   // third-octave band levels of the held note, relative to its total

    /** How far apart two notes sound: their spectral distance plus the attack, hold and
        release differences in dB-like terms.
    */
    static double distance (const NoteFigures& a, const NoteFigures& b)
    {
        const auto attack = std::abs (std::log2 (std::max (a.attackMs, 2.0) / std::max (b.attackMs, 2.0))) * 3.0;
        return spectralDistance (a, b) + attack + 0.25 * std::abs (std::max (a.sustainDb, -60.0) - std::max (b.sustainDb, -60.0))
             + 0.1 * std::abs (std::max (a.releaseDb, -60.0) - std::max (b.releaseDb, -60.0));
    }

    /** The RMS difference (dB) of the two held notes' band levels over the bands where either
        is within 60 dB of its loudest: how far apart their timbres are, whatever the envelopes.
    */
    static double spectralDistance (const NoteFigures& a, const NoteFigures& b)
    {
        double sum = 0.0;
        int n = 0;
        const auto topA = *std::max_element (a.bandsDb.begin(), a.bandsDb.end());
        const auto topB = *std::max_element (b.bandsDb.begin(), b.bandsDb.end());

        for (size_t i = 0; i < a.bandsDb.size(); ++i)
        {
            if (a.bandsDb[i] < topA - 60.0 && b.bandsDb[i] < topB - 60.0)
                continue;

            const auto d = std::max (a.bandsDb[i], topA - 60.0) - std::max (b.bandsDb[i], topB - 60.0);
            sum += d * d;
            ++n;
        }

        return n > 0 ? std::sqrt (sum / n) : 0.0;
    }
};

inline double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-20)); }

inline NoteFigures measureNote (const RenderedNote& note)
{
    NoteFigures f;
    const auto sr = note.sampleRate;
    const auto total = (int) note.left.size();
    const auto windowLength = (int) (0.005 * sr);

    const auto meanPower = [&] (int from, int to)
    {
        from = std::clamp (from, 0, total);
        to = std::clamp (to, from, total);
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += 0.5 * ((double) note.left[(size_t) i] * note.left[(size_t) i] + (double) note.right[(size_t) i] * note.right[(size_t) i]);
        return to > from ? sum / (to - from) : 0.0;
    };

    double peak = 0.0;
    for (int start = 0; start + windowLength <= total; start += windowLength)
        peak = std::max (peak, meanPower (start, start + windowLength));
    f.peakDb = toDb (peak);

    for (int start = 0; start + windowLength <= total; start += windowLength)
        if (meanPower (start, start + windowLength) >= peak * 0.5)
        {
            f.attackMs = 1000.0 * start / sr;
            break;
        }

    const auto ms = [sr] (double m) { return (int) (m * 0.001 * sr); };
    const auto release = note.releaseSample;
    f.holdChangeDb = toDb (meanPower (release - ms (200), release)) - toDb (meanPower (ms (200), ms (400)));
    f.sustainDb = toDb (meanPower (release - ms (200), release)) - f.peakDb;
    f.releaseDb = toDb (meanPower (release + ms (250), release + ms (300))) - f.peakDb;

    double mid = 0.0, side = 0.0;
    for (int i = 0; i < total; ++i)
    {
        const auto m = 0.5 * (note.left[(size_t) i] + note.right[(size_t) i]);
        const auto s = 0.5 * (note.left[(size_t) i] - note.right[(size_t) i]);
        mid += m * m;
        side += s * s;
    }
    f.width = mid > 0.0 ? side / mid : 0.0;

    // The held note's power spectrum; of the whole note when it has died away (40 dB below
    // its peak) by 400 ms, as a drum has.
    constexpr int order = 15, size = 1 << order;
    const auto from = toDb (meanPower (ms (400), ms (450))) < f.peakDb - 40.0 ? 0 : ms (400);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size && from + i < total; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (size - 1));
        data[(size_t) i] = (float) (w * 0.5 * (note.left[(size_t) (from + i)] + note.right[(size_t) (from + i)]));
    }
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);

    const auto binHz = sr / size;
    double sum = 0.0, weighted = 0.0, low = 0.0, logSum = 0.0, linSum = 0.0;
    int flatBins = 0;
    for (int k = 1; k < size / 2; ++k)
    {
        const auto hz = k * binHz;
        const auto p = (double) data[(size_t) k] * data[(size_t) k];
        sum += p;
        weighted += p * hz;
        low += hz < 200.0 ? p : 0.0;
        if (hz >= 50.0 && hz <= 16000.0)
        {
            logSum += std::log (p + 1.0e-20);
            linSum += p + 1.0e-20;
            ++flatBins;
        }
    }
    f.centroidHz = sum > 0.0 ? weighted / sum : 0.0;
    f.lowShare = sum > 0.0 ? low / sum : 0.0;
    f.flatness = flatBins > 0 ? std::exp (logSum / flatBins) / (linSum / flatBins) : 0.0;

    const auto harmonic = std::max (1.0, std::round (2000.0 / note.noteHz));
    const auto centre = harmonic * note.noteHz;
    double spreadWeight = 0.0, spreadSquares = 0.0;
    for (int k = 1; k < size / 2; ++k)
    {
        const auto cents = 1200.0 * std::log2 (k * binHz / centre);
        if (std::abs (cents) > 60.0)
            continue;
        const auto p = (double) data[(size_t) k] * data[(size_t) k];
        spreadWeight += p;
        spreadSquares += p * cents * cents;
    }
    f.spreadCents = spreadWeight > 0.0 ? std::sqrt (spreadSquares / spreadWeight) : 0.0;

    double offHarmonic = 0.0, inRange = 0.0, even = 0.0, odd = 0.0;
    for (int k = 1; k < size / 2; ++k)
    {
        const auto hz = k * binHz;
        if (hz < 50.0 || hz > 16000.0)
            continue;
        const auto p = (double) data[(size_t) k] * data[(size_t) k];
        const auto n = std::max (1.0, std::round (hz / note.noteHz));
        inRange += p;
        if (std::abs (1200.0 * std::log2 (hz / (n * note.noteHz))) > 40.0)
            offHarmonic += p;
        else if (n >= 2.0 && n <= 9.0)
            (std::fmod (n, 2.0) == 0.0 ? even : odd) += p;
    }
    f.offHarmonicShare = inRange > 0.0 ? offHarmonic / inRange : 0.0;
    f.evenOddDb = toDb (even) - toDb (odd);

    for (double lowEdge = 50.0; lowEdge < 12000.0; lowEdge *= std::pow (2.0, 1.0 / 3.0))
    {
        const auto highEdge = lowEdge * std::pow (2.0, 1.0 / 3.0);
        double band = 0.0;
        for (int k = (int) std::ceil (lowEdge / binHz); k < (int) (highEdge / binHz) && k < size / 2; ++k)
            band += (double) data[(size_t) k] * data[(size_t) k];
        f.bandsDb.push_back (toDb (band) - toDb (sum));
    }

    return f;
}

} // namespace orvane::test
