/*
 * Computes factory wavetables by formula, one function per table. Each function hands renderTable
 * a lambda that writes one frame through its output pointer, with p as the position that moves the
 * recipe's settings along the table. Smoother states, the delay line and random generators
 * captured by reference carry from one frame to the next, so those recipes depend on the frames
 * being rendered in order. The other recipes start each frame afresh, so it depends on p alone.
 */
#include "Generators/FactoryRecipes.h"

#include "Generators/FactoryRecipeKit.h"

#include <algorithm>
#include <array>

namespace ORVANE::Generators::FactoryRecipes
{

using namespace FactoryRecipeKit;

namespace
{
constexpr int n = factoryFrameSize;

inline float timeOf (int i) noexcept { return (float) i * frameIncrement; }

// In C++ % keeps the sign of the dividend, so the length is added and a second % taken: index -3
// with length 192 gives 189. An index past the end wraps as well. The length must be above zero.
inline int wrapIndex (int index, int length) noexcept { return ((index % length) + length) % length; }
} // namespace

void harmonicManifold (std::vector<float>& samples)
{
    static constexpr std::array<float, 8> scale { 1.0f, 1.125f, 1.25f, 1.3333333f, 1.5f, 1.6666667f, 1.875f, 2.0f };
    static constexpr int numHarmonics = 24;
    float z = 0.0f;   // runs on across the frames

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto step = (int) std::floor (7.0f * p);
        const auto next = std::min (step + 1, 7);
        // Interpolates between neighbouring scale steps: p = 0.5 gives 3.5, halfway from 1.3333 to
        // 1.5, so about 1.4167. At p = 1 both step and next are 7, which keeps the lookup inside
        // the table.
        const auto ratio = scale[(size_t) step] + (scale[(size_t) next] - scale[(size_t) step]) * (7.0f * p - (float) step);
        const auto c = std::pow (p, 1.3f);
        const auto smoothing = 0.88f - 0.28f * std::pow (p, 1.1f);

        std::array<float, numHarmonics> gain {};
        std::array<float, numHarmonics> harmonicRatio {};

        for (int j = 1; j <= numHarmonics; ++j)
        {
            // Each harmonic is about 0.84 times the one before, and the sine ripple takes off up
            // to a quarter more. The last factor lifts the whole sum from 0.75 at p = 0 to 1.15 at
            // p = 1.
            gain[(size_t) j - 1] = (1.0f - 0.25f * std::abs (std::sin (0.45f * (float) j))) * std::exp (-0.18f * (float) (j - 1))
                                   * (0.39999998f * c + 0.75f);
            harmonicRatio[(size_t) j - 1] = (float) j * ratio;
        }

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            float s = 0.0f;

            for (size_t j = 0; j < (size_t) numHarmonics; ++j)
                s += gain[j] * sinTurns (harmonicRatio[j] * t);

            // One-pole low-pass. The coefficient falls from 0.88 to 0.6 along the table, so z lags
            // further behind the sum in later frames.
            z = z + (s - z) * smoothing;
            y[i] = 0.6f * s + 0.4f * z;
        }
    });
}

void goldenChoir (std::vector<float>& samples)
{
    static constexpr std::array<float, 3> phaseOffset { 0.0f, 0.0025f, -0.0033f };
    static constexpr std::array<float, 3> weight { 0.45f, 0.275f, 0.275f };
    static constexpr std::array<float, 3> firstDetune { 1.0f, 1.0025f, 0.9967f };
    static constexpr std::array<float, 3> secondDetune { 1.0f, 0.9975f, 1.0033f };
    float z = 0.0f;   // runs on across the frames

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto a = std::pow (p, 0.618034f);
        // The two branches meet at a = 0.5, at 800 here and at 1200 for the second formant, so
        // neither sweep jumps. Beyond that the first falls to 350 while the second climbs to 2500.
        const auto firstFormant = a < 0.5f ? 1000.0f * a + 300.0f : 800.0f - 450.0f * (2.0f * a - 1.0f);
        const auto secondFormant = a < 0.5f ? 800.0f * a + 800.0f : 1300.0f * (2.0f * a - 1.0f) + 1200.0f;
        const auto vibratoDepth = 0.0015f + 0.0025f * a;
        const auto vibratoRate = (5.8f + 0.9f * a) * 2.0f * pi;
        const auto smoothing = 1.0f - 0.12f * a;

        // New filters for every frame, each voice running through its own pair in series. Only z
        // links a frame to the one before it.
        std::array<Biquad, 3> first;
        std::array<Biquad, 3> second;

        for (size_t v = 0; v < 3; ++v)
        {
            first[v] = Biquad::bandPass (firstFormant * firstDetune[v], 1.4f);
            second[v] = Biquad::bandPass (secondFormant * secondDetune[v], 2.2f);
        }

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            float s = 0.0f;

            for (size_t v = 0; v < 3; ++v)
            {
                // The phase of one voice: time, a fixed offset and a vibrato whose start angle is
                // the voice number, so the three voices do not swing together.
                const auto g = std::sin ((float) v + vibratoRate * t) * vibratoDepth + phaseOffset[v] + t;
                const auto h = sinTurns (g) + 0.35f * std::sin (g * 4.0f * pi);
                s += weight[v] * second[v].process (first[v].process (h));
            }

            z = z + (std::tanh (1.3f * s) - z) * smoothing;
            y[i] = z;
        }
    });
}

void phiSupersaw (std::vector<float>& samples)
{
    static constexpr int maxVoices = 9;

    renderTable (samples, [] (int, float p, float* y)
    {
        const auto a = (int) std::round (7.0f * std::pow (p, 0.7f) + 2.0f);
        // The cap protects the fixed arrays below: p = 0 gives 4 voices, while p = 1 asks for 11
        // and gets 9.
        const auto voices = std::min (a + 2, maxVoices);
        const auto spread = 0.0015f + 0.0165f * std::pow (p, 1.2f);
        const auto depth = 0.006f * p;
        const auto rate = (0.08f + 0.26999998f * p) * 2.0f * pi;

        std::array<float, maxVoices> startAngle {};
        std::array<float, maxVoices> offset {};

        for (int j = 0; j < voices; ++j)
        {
            // 3.883222 is 2 pi times the golden ratio's fractional part.
            startAngle[(size_t) j] = std::fmod (3.883222f * (float) j, 6.2831855f);
            // Offsets grow with the voice number from a fifth of the spread and alternate in sign.
            // With 4 voices, voice 3 gets 0.8 * 3 / 4 + 0.2 = 0.8 of the spread, taken as
            // negative.
            const auto o = (0.8f * (float) j / (float) voices + 0.2f) * spread;
            offset[(size_t) j] = (j % 2 == 1) ? -o : o;
        }

        for (int i = 0; i < n; ++i)
        {
            const auto t = timeOf (i);
            float s = 0.0f;

            for (size_t j = 0; j < (size_t) voices; ++j)
            {
                const auto d = std::sin (rate * t + startAngle[j]);
                // std::fmod keeps the sign of its argument, so a voice with a negative offset
                // passes saw a slightly negative phase at the start of the frame.
                s += saw (std::fmod (d * depth + offset[j] + t, 1.0f));
            }

            // Dividing by the voice count keeps the drive into tanh comparable as voices are added
            // along the table.
            y[i] = std::tanh (1.05f * s / (float) voices);
        }
    });
}

// Feeds a sine into a delay line whose feedback gain is shaken by a logistic map. The line and its
// write index outlive the frame, so each frame begins with the tail of the previous one still
// circulating.
void tamedChaos (std::vector<float>& samples)
{
    static constexpr int lineLength = 192;
    static constexpr float phaseStep = 0.0030679617f;
    std::array<float, lineLength> line {};
    int writeIndex = 0;

    renderTable (samples, [&] (int, float p, float* y)
    {
        auto delay = std::min ((int) std::round (18.0f * (std::sin (pi * p) + 1.0f)) + 64, lineLength - 2);

        if (delay < 9)
            delay = 8;

        // Growth runs from 3.2 to 3.81. Staying below 4 keeps e between 0 and 1; above 4 the map
        // could escape and run off to infinity.
        const auto growth = 0.6099999f * p + 3.2f;
        const auto direct = 1.0f - 0.8f * p;
        float phase = 0.0f;
        float e = 0.31f;

        for (int i = 0; i < n; ++i)
        {
            e = e * growth * (1.0f - e);
            const auto delayed = line[(size_t) wrapIndex (writeIndex - delay, lineLength)];
            // The map moves the feedback gain around 0.75, and tanh bounds the result before it is
            // stored, so the loop cannot build up without limit.
            y[i] = std::tanh (1.9f * (((e - 0.5f) * 0.18f + 0.75f) * delayed + sinTurns (phase) * direct));
            line[(size_t) writeIndex] = y[i];
            writeIndex = (writeIndex + 1) % lineLength;
            phase = phase + phaseStep;
        }
    });
}

void bioMechanicalVoice (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        auto filter = Biquad::bandPass (300.0f + 4200.0f * (p * p), 2.0f * (6.0f * p + 2.0f));
        const auto quantised = p > 0.6f;
        // Levels rise from just above 1 to 16 and need not be whole. At p = 0.8 there are 8.5, so
        // 0.3 becomes round(2.55) / 8.5, about 0.353.
        const auto levels = (p - 0.6f) * 2.5f * 15.0f + 1.0f;

        for (int i = 0; i < n; ++i)
        {
            auto x = saw (timeOf (i));

            if (quantised)
                x = std::round (x * levels) / levels;

            // The band-pass follows the quantiser, so it also shapes the steps that the rounding
            // adds.
            y[i] = std::tanh (2.0f * filter.process (x));
        }
    });
}

// Integrates the Lorenz equations by Euler steps and outputs x. Later frames use a larger step,
// 0.012 against 0.002, and so cover a longer stretch of the path. The start must lie off the z
// axis, since with x and y both zero neither would ever move.
void lorenzAttractorTrace (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* out)
    {
        const auto h = 0.01f * p + 0.002f;
        const auto rho = 5.0f * p + 28.0f;
        float x = 0.1f, y = 0.0f, z = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            // All three new values are worked out from the old state before any is stored;
            // updating in place would change the integration.
            const auto nextZ = z + h * (x * y - 2.6666667f * z);
            const auto nextY = y + h * ((rho - z) * x - y);
            const auto nextX = x + h * 10.0f * (y - x);
            x = clampTo (nextX, -100.0f, 100.0f);
            y = clampTo (nextY, -100.0f, 100.0f);
            z = clampTo (nextZ, -100.0f, 100.0f);
            out[i] = std::tanh (0.05f * x);
        }
    });
}

void cryogenicBuckling (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        const auto buckle = 4.0f * (p - 0.75f);
        // The cubic term starts from zero at p = 0.75, so it fades in without a jump. At p = 1 it
        // reaches 2, enough to pull the crest of the sine from about 1 down to -1.
        const auto k = p > 0.75f ? 2.0f * (buckle * buckle) : 0.0f;
        const auto drive = 7.0f * p + 1.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto s = sinTurns (timeOf (i));
            y[i] = clampTo (std::tanh (s * drive) - k * (s * s * s), -1.0f, 1.0f);
        }
    });
}

void recursiveFoldDistort (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // The pass count climbs in whole steps while the gain glides: p = 0.5 gives 4 passes at a
        // gain of 2.5. Folding proper begins once the gain exceeds pi / 2, near p = 0.19; below
        // that the sine only bends the wave.
        const auto passes = 1 + (int) std::floor (6.0f * p);
        const auto gain = 3.0f * p + 1.0f;

        for (int i = 0; i < n; ++i)
        {
            auto x = sinTurns (timeOf (i));

            for (int k = 0; k < passes; ++k)
                x = std::sin (x * gain);

            y[i] = x;
        }
    });
}

void quantumQuantizer (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // Samples are held in runs of 1 to 16; p = 0.5 gives 1 + floor(3.75) = 4. Index 0 passes
        // the test below for every run length, so held is set before its first use.
        const auto hold = 1 + (int) std::floor (15.0f * (p * p));
        const auto baseBits = 12.0f * std::pow (0.1f, p) + 1.0f;
        float held = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            if (i % hold == 0)
            {
                const auto t = timeOf (i);
                // Resolution falls from 13 bits at p = 0 to a base of 2.2 at p = 1, where the sine
                // adds up to 4 bits back within the frame.
                const auto bits = baseBits + 4.0f * p * std::abs (std::sin (t * 4.0f * pi));
                const auto steps = std::pow (2.0f, std::max (bits, 1.0f));
                held = std::round (saw (t) * steps) / steps;
            }

            y[i] = held;
        }
    });
}

// Stacks eight sines an octave apart under a bell-shaped gain centred on ratio 1. As p goes from 0
// to 1 each tone climbs to where its upper neighbour began, and the outermost tones are very
// quiet, so the last frame sounds close to the first. It adds into y, which therefore has to
// arrive zeroed.
void shepardRissetSpiral (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        for (int octave = 0; octave < 8; ++octave)
        {
            const auto w = (float) octave - 4.0f + p;
            const auto g = std::exp (-(w * w) / 3.0f);

            if (! (g > 0.001f))
                continue;

            const auto ratio = std::pow (2.0f, w);

            for (int i = 0; i < n; ++i)
                y[i] += g * sinTurns (timeOf (i) * ratio);
        }
    });
}

void plasmaInteraction (std::vector<float>& samples)
{
    // The fixed seed makes the table repeatable. One number is drawn per sample across all frames,
    // so an extra draw anywhere would change everything after it.
    Xorshift random { 999u };

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto ratio = 19.0f * p + 1.0f;
        const auto knee = 0.8f - 0.75f * (p * p);
        const auto smoothing = 0.4f * p + 0.4f;
        float z = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto u = random.next();
            const auto t = timeOf (i);
            const auto c = 0.4f * std::sin (t * ratio * 2.0f * pi + 2.0f * u) + 0.6f * sinTurns (t);
            const auto magnitude = std::abs (c);
            float v;

            // Below the knee a sample shrinks by the cube of its share of the knee: with a knee of
            // 0.8, 0.4 becomes 0.125 * 0.4 = 0.05. From the knee upwards it is raised by a fifth,
            // so 0.8 becomes 0.96.
            if (knee > magnitude)
            {
                const auto r = magnitude / knee;
                v = r * r * r * c;
            }
            else
            {
                v = 1.2f * c;
            }

            z = z + (v - z) * smoothing;
            y[i] = z;
        }
    });
}

void hyperCombFeedback (std::vector<float>& samples)
{
    static constexpr int passes = 3;
    std::vector<float> buffer ((size_t) n);

    renderTable (samples, [&] (int, float p, float* y)
    {
        // The buffer is shared only to avoid reallocating; clearing it keeps one frame's feedback
        // out of the next.
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        auto delay = (int) (120.0f - 118.0f * p);

        if (delay < 3)
            delay = 2;

        const auto gain = 0.39f * p + 0.6f;

        // Runs the comb three times round the buffer and keeps only the last round, giving the
        // feedback time to settle. Early reads such as 10 - 120 wrap to index 1938, still zero in
        // the first round.
        for (int d = 0; d < passes * n; ++d)
        {
            const auto e = d % n;
            const auto burst = e <= n / 2 ? 0.3f * saw ((float) e / (float) n) : 0.0f;
            const auto m = std::tanh (gain * buffer[(size_t) wrapIndex (d - delay, n)] + burst);
            buffer[(size_t) e] = m;

            if (d >= (passes - 1) * n)
                y[e] = m;
        }
    });
}

void tchebyshevMorph (std::vector<float>& samples)
{
    renderTable (samples, [] (int, float p, float* y)
    {
        // The three weights add up to 1: a leads at p = 0, c peaks at 0.5 and b takes over at 1.
        // At p = 0.25, a and c are 0.5 each.
        const auto a = std::max (1.0f - 2.0f * p, 0.0f);
        const auto b = std::max (2.0f * p - 1.0f, 0.0f);
        const auto c = std::max (1.0f - 2.0f * std::abs (p - 0.5f), 0.0f);

        for (int i = 0; i < n; ++i)
        {
            const auto x = sinTurns (timeOf (i));
            std::array<float, 9> T {};
            T[1] = x;
            T[2] = 2.0f * x * x - 1.0f;

            // Chebyshev recurrence, where order k turns the sine into its k-th harmonic. It starts
            // from T[1] and T[2], so T[0] is never read and may stay zero.
            for (size_t k = 2; k < 8; ++k)
                T[k + 1] = 2.0f * x * T[k] - T[k - 1];

            y[i] = 0.33f * (T[4] + T[2] + T[8]) * b + (0.6f * T[3] + 0.4f * T[5]) * c + x * a;
        }
    });
}

void voidTextureScramble (std::vector<float>& samples)
{
    static constexpr int smoothingPasses = 3;
    std::vector<float> source ((size_t) n);
    std::vector<float> previous ((size_t) n);

    for (int i = 0; i < n; ++i)
        source[(size_t) i] = saw (timeOf (i));

    Xorshift random { 777u };

    renderTable (samples, [&] (int, float p, float* y)
    {
        const auto scatter = (int) (100.0f * p);

        for (int k = 0; k < n; ++k)
        {
            if (scatter != 0)
            {
                const auto u = random.next();
                // Picks a source sample up to scatter places either side: at p = 0.5, u = 0.75
                // reads 25 samples ahead. Wrapping lets picks cross the frame ends.
                const auto from = k + (int) ((2.0f * u - 1.0f) * (float) scatter);
                y[k] = source[(size_t) wrapIndex (from, n)];
            }
            else
            {
                y[k] = source[(size_t) k];
            }
        }

        if (p > 0.2f)
        {
            const auto q = 0.8f * p;

            for (int pass = 0; pass < smoothingPasses; ++pass)
            {
                // The average needs the left neighbour as it was before this pass, and y[k - 1]
                // has already been overwritten by then, hence the copy.
                std::copy (y, y + n, previous.begin());

                for (int k = 0; k < n; ++k)
                    y[k] = (1.0f - q) * previous[(size_t) k] + q * previous[(size_t) wrapIndex (k - 1, n)];
            }
        }
    });
}

} // namespace ORVANE::Generators::FactoryRecipes
