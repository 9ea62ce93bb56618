/*
 * Builds the waveform picture the mandala shows for the current warp or mutation settings. A
 * refresh copies one scope cycle from the processor, reshapes it according to the page and the
 * selected mutation, scales it to a fixed peak and pushes it to the mandala. In between, x holds
 * the untouched cycle and y the result, which starts as a copy so that a mode that writes nothing
 * still shows the cycle.
 */
#include "PrismCoreComponent.h"

#include "Generators/ChaosCore.h"
#include "Generators/GenesisSpectralRecombinator.h"
#include "Generators/HarmonicManifoldEngine.h"
#include "Generators/MutationFrameBuffer.h"
#include "Generators/SpectralLatticeResonator.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Oscillator/MandalaVisualizer.h"

#include <cmath>

namespace
{
using namespace ORVANE::Generators;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

float wrap01 (float p)
{
    p -= std::floor (p);
    // For a tiny negative p the subtraction rounds to exactly 1.0f (p = -1e-9 does), which lies
    // outside the range readAt takes, so it becomes 0.
    return p >= 1.0f ? 0.0f : p;
}

/** x read at p in [0, 1) over positions 0 .. N - 1, linearly. */
float readAt (const std::vector<float>& x, float p)
{
    const auto n = (int) x.size();
    // With 5 samples, p = 0.625 gives q = 2.5, halfway between samples 2 and 3.
    const auto q = p * (float) (n - 1);
    const auto i = juce::jlimit (0, n - 1, (int) std::floor (q));
    return x[(size_t) i] + (x[(size_t) juce::jmin (i + 1, n - 1)] - x[(size_t) i]) * (q - (float) i);
}

/** One frame of a generator at the middle of its table, N samples. */
void renderGenerator (IGenerator& generator, juce::AudioBuffer<float>& frame, std::vector<float>& y)
{
    frame.setSize (1, (int) y.size(), false, false, true);
    // setSize may reuse the old storage without clearing it, so the previous render is wiped
    // before the generator draws.
    frame.clear();
    generator.renderFrame (0.5f, frame);
    std::copy (frame.getReadPointer (0), frame.getReadPointer (0) + y.size(), y.begin());
}
} // namespace

void PrismCoreComponent::refreshWavePreview()
{
    // The processor's scope cycle, copied into a buffer of its size so the copy under the
    // processor's lock never allocates.
    processor.copyOscillatorScopeBuffer (osc, previewSource);
    // A buffer without channels counts as zero samples, so channel 0 is not read and nothing is
    // pushed.
    const auto n = previewSource.getNumChannels() > 0 ? previewSource.getNumSamples() : 0;

    // A single sample has no cycle to read along (the reads divide by N - 1).
    if (n < 2)
        return;

    std::vector<float> x (previewSource.getReadPointer (0), previewSource.getReadPointer (0) + n), y = x;
    // Restarting from the same seed keeps the random modes from jumping between refreshes while
    // previewSeed is unchanged.
    previewRandomState.setSeed ((juce::int64) previewSeed);

    const auto sliderValue = [] (const juce::Slider* s, float fallback) { return s != nullptr ? (float) s->getValue() : fallback; };
    auto a = 0.0f;

    // A missing knob falls through to the next source, and the mutation slider is the last resort.
    if (page == 0 && warpAmountKnob != nullptr)
        a = (float) warpAmountKnob->getValue();
    else if (dnaFluxActive && dnaFluxAmountKnob != nullptr)
        a = (float) dnaFluxAmountKnob->getValue();
    else
        a = (float) mutationAmountSlider.getValue();

    const auto shape = [&] (size_t k, float fallback) { return sliderValue (smfControls[k].slider.get(), fallback); };

    if (page == 0)
    {
        for (int j = 0; j < n; ++j)
        {
            // The added bend is zero at both ends and a in the middle: with a = 0.25, t = 0.5
            // reads at 0.75.
            const auto t = (float) j / (float) (n - 1);
            y[(size_t) j] = readAt (x, wrap01 (t + 4.0f * a * t * (1.0f - t)));
        }
    }
    else if (page == 1)
    {
        switch (mutateDropdown.getSelectedItemIndex())
        {
            case 0:
            {
                // r falls between 1 and 5 and need not be whole, so the phase offset may not
                // return to zero at the cycle's end.
                const auto r = 1.0f + 4.0f * previewRandomState.nextFloat();

                for (int j = 0; j < n; ++j)
                {
                    const auto u = (float) j / (float) n;
                    y[(size_t) j] = readAt (x, wrap01 (u + 0.8f * a * std::sin (twoPi * r * u)));
                }
                break;
            }
            case 1:
                // The drive goes from 1 to 15 as a goes from 0 to 1, and tanh holds the result
                // within 1 either way.
                for (int j = 0; j < n; ++j)
                    y[(size_t) j] = std::tanh ((1.0f + 14.0f * a) * x[(size_t) j]);
                break;
            case 2:
            {
                // The fold works on whole 2048-sample frames: the cycle is read onto one and back.
                MutationFrameBuffer frame;
                frame.samples.resize ((size_t) MutationFrameBuffer::defaultFrameLength);

                for (size_t k = 0; k < frame.samples.size(); ++k)
                    frame.samples[k] = readAt (x, (float) k / (float) frame.samples.size());

                frame.applyWavefold (a, previewRandomState);

                for (int j = 0; j < n; ++j)
                    y[(size_t) j] = readAt (frame.samples, (float) j / (float) n);
                break;
            }
            case 3:
            {
                // For a up to 1, m stays just under 1, so the running sum leaks and old samples
                // fade instead of piling up.
                const auto m = 0.85f + 0.14949995f * a;
                const auto g = shape (2, 1.0f);
                auto s = 0.0f;

                for (int j = 0; j < n; ++j)
                {
                    // The sum is stored before the current sample joins it: at m = 0.85 the input
                    // 1, 0, 0 gives 0, 1, 0.85.
                    y[(size_t) j] = s;
                    s = s * m + x[(size_t) j];
                }

                for (int j = 0; j < n; ++j)
                    y[(size_t) j] = (1.0f - g) * x[(size_t) j] + g * y[(size_t) j];
                break;
            }
            case 4:
            {
                juce::AudioBuffer<float> out (1, n);
                GenesisSpectralRecombinator::renderMutationFrames (previewSource, out, 0.5f, shape (0, 0.5f), shape (1, 0.3f),
                                                                   shape (2, 0.5f), 0.0f, a, previewSeed);
                // The copy stops at the shorter length, and the rest of y would keep the original
                // cycle.
                std::copy (out.getReadPointer (0), out.getReadPointer (0) + juce::jmin (n, out.getNumSamples()), y.begin());
                break;
            }
            case 5:
            {
                ChaosCore chaos;
                chaos.setParameterById (4, shape (0, 0.5f));
                chaos.setParameterById (1, 0.05f + 0.39999998f * shape (1, 0.2f));
                chaos.setParameterById (2, shape (2, 0.5f) + 0.2f);
                chaos.setParameterById (6, a);
                renderGenerator (chaos, previewFrame, y);
                break;
            }
            case 6:
            {
                auto lattice = makeMutationSpectralLatticeResonator();
                lattice->setParameterById (2, 2.0f + 14.0f * shape (0, 0.5f));
                // The control is centred: its fallback of 0.5 maps to 0, and 0 and 1 map to -2 and
                // 2.
                lattice->setParameterById (4, 4.0f * shape (1, 0.5f) - 2.0f);
                lattice->setParameterById (3, 1.0f + 2.0f * shape (2, 0.5f));
                lattice->setParameterById (7, 0.5f * a);
                renderGenerator (*lattice, previewFrame, y);
                break;
            }
            case 7:
            {
                auto manifold = makeMutationHarmonicManifoldEngine();
                const auto density = shape (0, 0.5f), decay = shape (1, 0.5f), gain = shape (2, 0.5f);
                // Each control drives several parameters at once; density 0.5 sets 44 here and
                // 0.375 below.
                manifold->setParameterById (1, 16.0f + 56.0f * density);
                manifold->setParameterById (7, 0.75f * density);
                manifold->setParameterById (8, 0.15f + 0.85f * a);
                manifold->setParameterById (4, 0.28f * decay);
                manifold->setParameterById (5, 0.4f * decay - 0.1f);
                manifold->setParameterById (6, 0.7f + 1.0999999f * decay);
                manifold->setParameterById (10, gain);
                // This one falls as gain rises, from 2.2 at 0 to 0.75 at 1.
                manifold->setParameterById (9, 2.2f - 1.45f * gain);
                renderGenerator (*manifold, previewFrame, y);
                break;
            }
            default:
                break;
        }
    }

    auto peak = 0.0f;

    for (const auto v : y)
        peak = juce::jmax (peak, std::abs (v));

    // A peak of 0.5 gives a gain of 1.96. A near-silent result is left alone, as the division
    // would blow up its residue, and so is one with an infinite peak.
    if (peak > 1.0e-6f && std::isfinite (peak))
        for (auto& v : y)
            v *= 0.98f / peak;

    previewBuffer.setSize (1, n, false, false, true);
    std::copy (y.begin(), y.end(), previewBuffer.getWritePointer (0));
    mandala->pushWaveform (previewBuffer);
}
