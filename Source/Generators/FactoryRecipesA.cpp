/*
 * Synthesises nineteen factory wavetables. Each creator hands renderTable a lambda that turns the
 * table position p, 0 in the first frame and 1 in the last, into one raw frame: controls that
 * depend only on p are worked out first, then the sample loop runs over t. Values needed across
 * frames, such as tabulated sines, sit in locals of the creator and are captured by reference.
 * glitchAndStutter, resonantFeedback and recursiveDistortion carry changing state from one frame
 * to the next this way, so their result depends on renderTable visiting the frames in ascending
 * order.
 */
#include "Generators/FactoryRecipes.h"

#include "Generators/Combiner_FM.h"
#include "Generators/Combiner_Mixer.h"
#include "Generators/FactoryRecipeKit.h"

#include <algorithm>
#include <array>

namespace ORVANE::Generators::FactoryRecipes
{

using namespace FactoryRecipeKit;

namespace
{
constexpr int n = factoryFrameSize;

// Position within the frame in turns of the fundamental, from 0 to 2047/2048. It never reaches 1,
// so a plain saw or square can take it without wrapping.
inline float timeOf (int i) noexcept { return (float) i * frameIncrement; }

/** Folds x into a triangle of period 1 running -1..1. */
inline float triangleFold (float h) noexcept { return std::abs (2.0f * (h - std::floor (h)) - 1.0f) * 2.0f - 1.0f; }
} // namespace

// Goes from sine to saw to narrow pulse with two nested blends: p fades the sine out while
// pulseShare swaps the saw for the pulse.
void evolvingAnalog (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // Stays 0 for the first half of the table. At p = 0.75 it is 0.5, which gives a pulse
        // width of 0.3 and a mix of 25 % sine, 37.5 % saw and 37.5 % pulse.
        const auto pulseShare = clampTo (2.0f * p - 1.0f, 0.0f, 1.0f);
        const auto width = 0.5f - 0.4f * pulseShare;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            y[i] = std::tanh ((1.0f + p) * lerp (sinTurns (t), lerp (saw (t), square (t, width), pulseShare), p));
        }
    });
}

void digitalAggression (std::vector<float>& samples)
{
    using Osc = Source_Oscillator;
    Combiner_FM tree (std::make_unique<Osc> (Osc::Sine, 0.5f, 0.5f, 1.0f),
                      std::make_unique<Combiner_Mixer> (std::make_unique<Osc> (Osc::Sine, 0.5f, 0.5f, 1.0f),
                                                        std::make_unique<Osc> (Osc::Sine, 0.5f, 0.5f, 3.5f),
                                                        0.0f, 1.0f),
                      0.0f, 6.0f);
    // Reused for every frame; it must hold n samples because the loop below reads that many from
    // channel 0.
    juce::AudioBuffer<float> buffer (1, n);

    renderTable (samples, [&] (int, float p, float* y)
    {
        tree.renderFrame (p, buffer);
        const auto* x = buffer.getReadPointer (0);
        // Rises from 1 to 5, so later frames are pushed further into the tanh and come out harder.
        const auto drive = 4.0f * p + 1.0f;

        for (int i = 0; i < n; ++i)
            y[i] = std::tanh (drive * x[i]);
    });
}

// Crossfades a 32-harmonic saw, a lone fundamental and a set of bell partials. Only the gains
// change with p, so the sines are tabulated once and each sample is a weighted sum over one row.
void acousticHybrids (std::vector<float>& samples)
{
    static constexpr int numHarmonics = 32;
    static constexpr std::array<float, 5> bellRatios { 1.0f, 2.706f, 5.0f, 8.93f, 14.11f };
    static constexpr std::array<float, 4> faintRatios { 2.17f, 3.62f, 4.41f, 6.83f };

    // Terms in summation order: the harmonics, the bell partials, the faint partials.
    std::vector<float> ratios;
    for (int j = 1; j <= numHarmonics; ++j)
        ratios.push_back ((float) j);
    ratios.insert (ratios.end(), bellRatios.begin(), bellRatios.end());
    ratios.insert (ratios.end(), faintRatios.begin(), faintRatios.end());

    const auto sines = tabulatePartialSines (ratios);
    const auto numTerms = ratios.size();
    std::vector<float> gains (numTerms);

    renderTable (samples, [&] (int, float p, float* y)
    {
        // Spreads p over 0..2 so that the saw peaks at 0, the fundamental at 1 and the bell at 2.
        // At p = 0.25 saw and fundamental both weigh 0.5^1.25, about 0.42, and the division by
        // total makes each one half. The max and min calls keep the pow bases from going negative,
        // which would give NaN with a fractional exponent.
        const auto a = 2.0f * p;
        const auto sawWeight = std::pow (std::max (1.0f - a, 0.0f), 1.25f);
        const auto fundamentalWeight = std::pow (1.0f - std::min (std::abs (a - 1.0f), 1.0f), 1.25f);
        const auto bellWeight = std::pow (std::max (a - 1.0f, 0.0f), 1.25f);
        const auto total = sawWeight + fundamentalWeight + bellWeight + 1.0e-12f;
        const auto distance = p - 0.5f;

        // Gain slots must follow the order in which the ratios were pushed, since
        // weightedPartialSum pairs them by index alone. Harmonic 1 receives both the saw's share
        // and the separate fundamental.
        for (int j = 1; j <= numHarmonics; ++j)
        {
            const auto fundamental = j == 1 ? 0.9f * fundamentalWeight / total : 0.0f;
            gains[(size_t) j - 1] = fundamental + (1.0f / (float) j) * sawWeight / total;
        }

        std::fill (gains.begin() + numHarmonics, gains.begin() + numHarmonics + (ptrdiff_t) bellRatios.size(), bellWeight / total);
        // The faint partials stay outside the normalised crossfade: a bell curve around the middle
        // of the table, 0.12 at p = 0.5 and about 0.000005 at either end.
        std::fill (gains.begin() + numHarmonics + (ptrdiff_t) bellRatios.size(), gains.end(),
                   0.12f * std::exp (-40.0f * (distance * distance)));

        for (int i = 0; i < n; ++i)
            y[i] = weightedPartialSum (sines.data() + (size_t) i * numTerms, gains.data(), numTerms);
    });
}

void junoChorusPad (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        const auto offset = 0.012f * (p * p) + 0.0015f;
        // One-pole low-pass coefficient. It is exactly 1 up to p = 0.5, where z simply equals the
        // input, and falls to 0.45 at the last frame, which dulls the saws.
        const auto smoothing = 1.0f - 0.55f * std::pow (2.0f * std::max (p - 0.5f, 0.0f), 1.25f);
        const auto depth = 0.006f + 0.004f * p;
        float z = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            const auto lfo = std::sin (0.75398225f * t);   // 0.12 of a cycle across the frame
            // The two saws are moved in opposite directions, one ahead by offset and one behind,
            // and the slow sine widens the gap by unequal amounts as the frame proceeds.
            const auto e = std::fmod (t + offset + 0.5f * depth * lfo, 1.0f);
            const auto g = std::fmod (t - offset - 0.4f * depth * lfo, 1.0f);
            z = z + ((saw (g) + saw (e)) * 0.5f - z) * smoothing;
            y[i] = std::tanh (0.95f * z);
        }
    });
}

void moogBassMorph (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // Narrows from 0.5 to 0.12 while the sine's share grows to 0.9, so the thinnest pulse is
        // also the most covered one.
        const auto width = 0.5f - 0.38f * p;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            y[i] = std::tanh ((1.0f + 1.2f * p) * lerp (square (t, width), sinTurns (t), 0.9f * p));
        }
    });
}

void acidScreamer (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // The cube keeps the drive low for long: 1.875 at p = 0.5 against 8 at p = 1.
        const auto drive = 7.0f * (p * p * p) + 1.0f;
        const auto partialGain = (1.1500001f * (p * p) + 0.05f) * 0.5f;
        const auto partialRatio = 6.0f * p + 1.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            y[i] = std::tanh (drive * (saw (t) + partialGain * sinTurns (t * partialRatio)));
        }
    });
}

void polyphonicBrass (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            // The wobble's slope is at most about 0.113 turns per turn, so a still rises steadily
            // from 0 and stays below 1 without wrapping. The second saw adds up to 0.005 to it and
            // does need the fmod.
            const auto a = t + 0.003f * p * sinTurns (6.0f * t);
            const auto c = std::fmod (0.004f * p + 0.001f + a, 1.0f);
            y[i] = std::tanh ((saw (c) + saw (a)) * 0.5f * 0.9f);
        }
    });
}

void softSyncLead (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        for (int i = 0; i < n; ++i)
        {
            // Runs 1 to 3 saw cycles per frame, restarting at phase 0 with each frame. At p = 1/3
            // the ratio is 1.667, so the frame holds one full cycle and two thirds of the next.
            const auto a = timeOf (i) * (2.0f * p + 1.0f);
            y[i] = saw (std::fmod (a - std::floor (a), 1.0f));
        }
    });
}

void neuroBassFormant (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // Converts hertz to cycles per frame: 800 Hz is about 37.2 cycles and 1300 Hz about 60.4.
        // The sine at this rate scales the distorted body between 0.2 and 1, so it modulates the
        // level and is not added as a tone.
        const auto formantCycles = (800.0f + 500.0f * p) / cycleHz;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            const auto c = 1.003f * t;
            y[i] = (0.4f * sinTurns (frac (formantCycles * t)) + 0.6f) * std::tanh (2.0f * (0.5f * saw (c) + sinTurns (t)));
        }
    });
}

void glassyWavescanner (std::vector<float>& samples)
{
    static constexpr int numPartials = 20;

    renderTable (samples, [] (int, float p, float* y)
    {
        const auto b = std::sin (0.5f * pi * p);
        std::array<float, numPartials> gain {};
        std::array<float, numPartials> ratio {};

        for (int j = 1; j <= numPartials; ++j)
        {
            gain[(size_t) j - 1] = (0.4f * std::sin ((float) j + pi * p) + 0.6f) * std::exp (-0.08f * (float) j);
            // The ratios spread with p, the 20th from 2.92 to 3.88, so the sines differ from frame
            // to frame and cannot be tabulated once.
            ratio[(size_t) j - 1] = 0.12f * (float) j * (0.4f * b + 0.8f) + 1.0f;
        }

        const auto level = 0.6f * (0.2f * p + 0.8f);

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            float sum = 0.0f;

            for (size_t j = 0; j < (size_t) numPartials; ++j)
                sum += gain[j] * sinTurns (t * ratio[j]);

            y[i] = level * sum;
        }
    });
}

void wavefolderMayhem (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // Truncated to whole folds: 1 at p = 0, 4 at p = 0.5, and 13 only in the last frame.
        const auto folds = (int) (12.0f * (p * p) + 1.0f);
        const auto level = 0.4f * std::sin (pi * p) + 0.6f;

        for (int i = 0; i < n; ++i)
        {
            auto c = sinTurns (timeOf (i));

            // On the range -1..1 each pass maps c to 2|c| - 1, so 0 becomes -1 and 0.5 becomes 0.
            // The result stays in -1..1, which lets the fold be repeated any number of times.
            for (int k = 0; k < folds; ++k)
                c = triangleFold (0.5f * c + 0.5f);

            y[i] = level * c;
        }
    });
}

// Sample-and-hold of a saw with random longer holds, then quantised. One generator with a fixed
// seed serves the whole table, so changing how many numbers one frame draws alters all later
// frames.
void glitchAndStutter (std::vector<float>& samples)
{
    Xorshift random { 0xC0FFEEu };

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto hold = (int) std::round (15.0f * p + 1.0f);
        // Number of quantiser steps, one less than the number of output values: 7 steps at p = 0,
        // and 1 at p = 1, where only -1 and 1 remain. It stays at least 1, as it is a divisor
        // below.
        const auto levels = (float) ((int) std::round (8.0f - 6.0f * p) - 1);
        const auto stutterLength = (int) (56.0f * p + 8.0f);
        const auto stutterChance = 0.29999998f * p + 0.05f;

        int counter = 0;
        int remaining = 0;
        bool stuttering = false;
        float held = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            // During a stutter neither the hold counter nor the random generator advances; held is
            // just repeated.
            if (stuttering)
            {
                --remaining;
                stuttering = remaining > 0;
            }
            else
            {
                const auto u = random.next();
                const auto v = saw (timeOf (i));

                if (stutterChance > u)
                {
                    counter = 0;
                    held = v;
                    // The current sample counts as the first of the stutter. With a length of 8,
                    // remaining starts at 7 and the following seven samples finish it.
                    remaining = stutterLength - 1;
                    stuttering = remaining > 0;
                }
                else if (counter == 0)
                {
                    held = v;
                }

                // Also runs on the sample that starts a stutter, leaving the counter at 1 when
                // hold exceeds 1. With hold 4 and a stutter of 8, the value lasts 8 + 3 samples
                // unless another stutter begins first. With hold 1 the counter is always 0 and
                // every sample is fresh.
                counter = (counter + 1) % hold;
            }

            y[i] = std::round ((held + 1.0f) * 0.5f * levels) / levels * 2.0f - 1.0f;
        }
    });
}

void fmGrowlMachine (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        const auto modulatorRatio = 5.0f * p + 1.0f;
        const auto feedback = 0.8f * p;
        const auto index = 11.9f * (p * p) + 0.1f;
        float z = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            // The z on the right is the previous output sample, fed into the modulator's phase.
            // Phases and index are in turns, so the index reaches 12 turns at p = 1. Starting z at
            // 0 in each frame keeps frames independent.
            z = sinTurns (sinTurns (t * modulatorRatio + feedback * z) * index + t);
            y[i] = z;
        }
    });
}

void metallicBell (std::vector<float>& samples)
{
    const std::vector<float> ratios { 1.0f, 2.7f, 4.9f, 7.9f, 12.1f, 18.0f };
    const auto sines = tabulatePartialSines (ratios);
    std::vector<float> gains (ratios.size());

    renderTable (samples, [&] (int, float p, float* y)
    {
        // Higher partials fall off by their ratio, not their position in the list: 2.7 gets about
        // 0.36 of the fundamental's gain and 18 about 0.00004.
        for (size_t k = 0; k < ratios.size(); ++k)
            gains[k] = std::exp (-0.6f * (ratios[k] - 1.0f)) * (0.39999998f * p + 0.6f);

        for (int i = 0; i < n; ++i)
        {
            const auto s = weightedPartialSum (sines.data() + (size_t) i * ratios.size(), gains.data(), ratios.size());
            y[i] = lerp (0.7f * s, std::tanh (3.0f * s), p);
        }
    });
}

void humanChoir (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        const auto formantCycles = (800.0f - 450.0f * p) / cycleHz;

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            // Three sines of the same frequency with fixed phase offsets add up to a single,
            // slightly shifted sine just under 1.8 in amplitude. The movement in the sound comes
            // from the 10 % modulation and the level on the next line.
            const auto s = 0.6f * sinTurns (t) + 0.6f * sinTurns (t + 0.002f) + 0.6f * sinTurns (t - 0.003f);
            y[i] = (0.1f * sinTurns (frac (formantCycles * t)) + 1.0f) * s * (0.4f * p + 0.6f);
        }
    });
}

void crystalSpires (std::vector<float>& samples)
{
    // Six groups of six harmonics, group j stretched by 1 % per group.
    static constexpr int numGroups = 6;
    static constexpr int harmonicsPerGroup = 6;
    std::vector<float> ratios;

    // This nesting fixes the index j * harmonicsPerGroup + k - 1 used for the gains. For example j
    // = 2, k = 3 is entry 14 with ratio 3.06.
    for (int j = 0; j < numGroups; ++j)
        for (int k = 1; k <= harmonicsPerGroup; ++k)
            ratios.push_back ((float) k * (0.01f * (float) j + 1.0f));

    const auto sines = tabulatePartialSines (ratios);
    std::vector<float> gains (ratios.size());

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto b = pi * p;

        for (int j = 0; j < numGroups; ++j)
            for (int k = 1; k <= harmonicsPerGroup; ++k)
                gains[(size_t) (j * harmonicsPerGroup + k - 1)] = std::exp (-0.6f * (float) (j + k)) * (0.5f * sinTurns ((float) j + b) + 0.5f);

        const auto level = 0.5f * p + 0.5f;

        for (int i = 0; i < n; ++i)
            y[i] = level * weightedPartialSum (sines.data() + (size_t) i * ratios.size(), gains.data(), ratios.size());
    });
}

// Drives a sine through a tanh feedback loop around a 256-sample ring buffer. The buffer and its
// write position survive from frame to frame, so a frame begins with the tail of the one before
// it.
void resonantFeedback (std::vector<float>& samples)
{
    static constexpr int lineLength = 256;
    static constexpr float phaseStep = 0.0030679617f;
    std::array<float, lineLength> line {};
    int writeIndex = 0;

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto b = std::pow (p, 1.2f);
        // Moves from 64 samples at p = 0 through 98 at p = 0.5 to 120 at p = 1.
        auto delay = std::min ((int) std::round (6.0f * std::sin (pi * p) + 56.0f * p + 64.0f), lineLength - 2);

        if (delay < 5)
            delay = 4;

        const auto feedback = 0.89f * b + 0.05f;
        const auto direct = 1.0f - 0.85f * p;
        float phase = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            // The mask wraps negative indices as well, for example 10 - 64 = -54 becomes 202. It
            // works only while lineLength is a power of two.
            const auto delayed = line[(size_t) ((writeIndex - delay) & (lineLength - 1))];
            y[i] = std::tanh (1.8f * (feedback * delayed + sinTurns (phase) * direct));
            // The loop stores the tanh output, so it stays within -1..1 however high the feedback
            // is. The value is taken before renderTable conditions the frame, so conditioning does
            // not enter the loop.
            line[(size_t) writeIndex] = y[i];
            writeIndex = (writeIndex + 1) & (lineLength - 1);
            phase = phase + phaseStep;
        }
    });
}

void phasedInterference (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // The all-passes shift the phases of the saw's harmonics without changing their
        // steady-state levels. They are rebuilt for each frame, which also clears their memory,
        // and are not const because process updates it.
        auto first = Biquad::allPass (200.0f + 1000.0f * p, 1.2f);
        auto second = Biquad::allPass (500.0f + 1900.0f * p, 1.2f);
        auto third = Biquad::allPass (900.0f + 2700.0f * p, 1.2f);
        const auto level = 0.1f * std::sin (pi * p) + 0.9f;

        for (int i = 0; i < n; ++i)
            y[i] = third.process (second.process (first.process (saw (timeOf (i))))) * level;
    });
}

void recursiveDistortStep (float* v, int count, float drive, float fold, float sineShare)
{
    for (int i = 0; i < count; ++i)
    {
        const auto e = drive * v[i];
        // The fold is even around zero: an input of 0 gives -1 and inputs of either sign give the
        // same value. With drive 1.2 and fold 0.5, v = 1 and v = -1 both fold to 0.2, and only the
        // tanh half tells them apart.
        const auto folded = triangleFold (0.5f * fold * e + 0.5f);
        v[i] = sinTurns ((float) i / (float) count) * sineShare + (0.5f * std::tanh (e) + 0.5f * folded) * (1.0f - sineShare);
    }

    // The peak is known only after the whole frame is distorted, hence the separate passes. A
    // nearly silent frame is left as it is, which avoids dividing by zero.
    float peak = 0.0f;

    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (v[i]));

    if (peak > 1.0e-6f)
    {
        const auto gain = 0.95f / peak;

        for (int i = 0; i < count; ++i)
            v[i] *= gain;
    }
}

void recursiveDistortion (std::vector<float>& samples)
{
    std::vector<float> state ((size_t) n);

    for (int i = 0; i < n; ++i)
        state[(size_t) i] = sinTurns (timeOf (i));

    // Frame f shows the sine after f steps: the state is written first, then advanced.
    renderTable (samples, [&] (int, float p, float* y)
    {
        std::copy (state.begin(), state.end(), y);
        // The step after frame f uses that frame's p, so frame 1 shows the result of the p = 0
        // settings, drive 1.2 and fold 0.5. It works on state, not on y, so conditioning the
        // finished frame never feeds into later ones.
        recursiveDistortStep (state.data(), n, 1.2f + 3.3f * std::pow (p, 1.3f), 0.5f + 3.5f * p, 0.02f + 0.05f * p);
    });
}

} // namespace ORVANE::Generators::FactoryRecipes
