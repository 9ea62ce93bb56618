/*
 * Synthesises the few sounds that sample presets need and writes them as 24-bit mono WAV files at
 * 48 kHz. A kind chooses the length and the renderer; the result is levelled to a common peak and
 * then written. The calculation uses no outside input and its noise has a fixed seed, so a kind
 * gives the same samples on each run. An unknown kind or a file that cannot be written returns
 * false.
 */
#include "FactorySamples.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace orvane::factory
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** A struck tine: a few inharmonic partials, the upper ones dying first, and a soft click. */
void renderTine (juce::AudioBuffer<float>& buffer)
{
    const double f0 = 261.6256;
    const double ratios[] { 1.0, 2.0, 5.404, 8.933, 13.34 };
    const double levels[] { 1.0, 0.25, 0.18, 0.08, 0.04 };
    // Time constants in seconds: after 1.1 s the lowest partial has fallen to about 37 per cent,
    // while the highest gets there after 0.06 s.
    const double decays[] { 1.1, 0.7, 0.25, 0.12, 0.06 };
    auto* out = buffer.getWritePointer (0);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / sampleRate;
        double v = 0.0;

        for (size_t p = 0; p < std::size (ratios); ++p)
            v += levels[p] * std::exp (-t / decays[p]) * std::sin (twoPi * f0 * ratios[p] * t);

        const double attack = juce::jmin (1.0, t / 0.002);
        out[i] = (float) (v * attack);
    }
}

/** A sung "ah": a bright harmonic series through three vowel formants, a slow vibrato and a
    breath of noise; it starts and ends at the same phase of its vibrato so it loops smoothly.
*/
void renderChoir (juce::AudioBuffer<float>& buffer, double f0, double breath)
{
    // Centre and width in Hz, then strength.
    const double formants[][3] { { 750.0, 90.0, 1.0 }, { 1150.0, 110.0, 0.55 }, { 2800.0, 170.0, 0.25 } };
    juce::Random random (1234);
    auto* out = buffer.getWritePointer (0);
    double phase = 0.0, noiseState = 0.0;
    // Harmonics stop at 8000 Hz: 61 of them at 130.8128 Hz and 30 at 261.6256 Hz.
    const int harmonics = (int) (8000.0 / f0);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / sampleRate;
        const double f = f0 * (1.0 + 0.004 * std::sin (twoPi * 5.0 * t));
        // Counted in cycles and summed step by step, because the vibrato changes the frequency.
        phase += f / sampleRate;
        double v = 0.0;

        for (int h = 1; h <= harmonics; ++h)
        {
            double gain = 0.0;

            for (const auto& formant : formants)
            {
                // At the centre d is 0 and the formant gives its full strength; one width away it
                // gives half.
                const double d = (h * f0 - formant[0]) / formant[1];
                gain += formant[2] / (1.0 + d * d);
            }

            v += gain / std::sqrt ((double) h) * std::sin (twoPi * h * phase);
        }

        // Smooths the white noise, so the breath is darker than plain hiss.
        noiseState += 0.05 * ((random.nextDouble() * 2.0 - 1.0) - noiseState);
        out[i] = (float) (v + breath * noiseState * 6.0);
    }
}

void normalise (juce::AudioBuffer<float>& buffer)
{
    const auto peak = buffer.getMagnitude (0, buffer.getNumSamples());

    // Brings the peak to about -3 dB; a silent buffer is left alone, which avoids a division by
    // zero.
    if (peak > 0.0f)
        buffer.applyGain (0.7079f / peak);
}
} // namespace

juce::StringArray sampleKinds()
{
    return { "tine", "choir", "soprano" };
}

bool writeSynthesisedSample (const juce::String& kind, const juce::File& file)
{
    juce::AudioBuffer<float> buffer;

    if (kind == "tine")
    {
        buffer.setSize (1, (int) (sampleRate * 2.5));
        renderTine (buffer);
    }
    else if (kind == "choir")
    {
        // Three seconds: fifteen whole vibrato cycles.
        buffer.setSize (1, (int) (sampleRate * 3.0));
        renderChoir (buffer, 130.8128, 0.15);
    }
    else if (kind == "soprano")
    {
        buffer.setSize (1, (int) (sampleRate * 3.0));
        renderChoir (buffer, 261.6256, 0.02);
    }
    else
    {
        return false;
    }

    normalise (buffer);
    // JUCE opens an existing file for appending, so an old one has to go first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer now owns the stream and deletes it; keeping it here too would free it twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

} // namespace orvane::factory
