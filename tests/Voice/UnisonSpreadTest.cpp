#include "Voice/UnisonSpread.h"
#include "Voice/UnisonStack.h"
#include "Voice/VoiceSimd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
constexpr float quarterPi = 0.785398163f;

float cents (float c) { return std::pow (2.0f, c / 1200.0f); }
float semitones (float s) { return std::pow (2.0f, s / 12.0f); }

/** One expected copy: pitch ratio, pan pair and gain before the power normalisation. */
struct CopyExpectation
{
    float pitchRatio;
    float panAngle;     // radians, 0 hard left .. pi/2 hard right
    float rawGain;
};

struct LayoutCase
{
    const char* name;
    int mode, count;
    float spread, blend, detune;
    std::vector<CopyExpectation> copies;
};

/** Pan angle of a pan position p at spread s: (clamp (s p) + 1) pi / 4. */
float angleOf (float spread, float position) { return (std::clamp (spread * position, -1.0f, 1.0f) + 1.0f) * quarterPi; }

std::vector<LayoutCase> layoutCases()
{
    const float qw2 = std::pow (2.0f / 3.0f, 1.6f);   // "Binaural" narrowing of the second pair at blend 0

    return {
        { "single copy, any mode", 3, 1, 1.0f, 0.7f, 1.0f, { { 1.0f, quarterPi, 1.0f } } },
        { "Classic, blend 0: centre loudest, hard left and right",
          0, 3, 1.0f, 0.0f, 1.0f,
          { { cents (-40.0f), 0.0f, 0.7f }, { 1.0f, quarterPi, 1.1f }, { cents (40.0f), 2.0f * quarterPi, 0.7f } } },
        { "Classic, blend 1: edges loudest",
          0, 3, 1.0f, 1.0f, 1.0f,
          { { cents (-40.0f), 0.0f, 1.1f }, { 1.0f, quarterPi, 0.7f }, { cents (40.0f), 2.0f * quarterPi, 1.1f } } },
        { "Classic, half detune, no spread",
          0, 2, 0.0f, 0.0f, 0.5f,
          { { cents (-20.0f), quarterPi, 0.7f }, { cents (20.0f), quarterPi, 0.7f } } },
        { "Hyper, blend 0: positions 0.9, 110 cents",
          1, 2, 1.0f, 0.0f, 1.0f,
          { { cents (-0.9f * 110.0f), angleOf (1.0f, -0.55f), 0.65f }, { cents (0.9f * 110.0f), angleOf (1.0f, 0.55f), 0.65f } } },
        { "Diffused: sine fan, Gaussian gains",
          2, 3, 0.0f, 0.0f, 1.0f,
          { { cents (-70.0f), quarterPi, std::exp (-12.5f) }, { 1.0f, quarterPi, 1.0f }, { cents (70.0f), quarterPi, std::exp (-12.5f) } } },
        { "Binaural: pairs to opposite sides, later pairs narrower",
          3, 4, 1.0f, 0.0f, 1.0f,
          { { cents (-0.7f * 0.6f * 60.0f), angleOf (1.0f, -0.6f), 1.1f * 0.4f + 0.8f * 0.6f },
            { cents (0.7f * 0.6f * 60.0f), angleOf (1.0f, 0.6f), 1.1f * 0.4f + 0.8f * 0.6f },
            { cents (-0.7f * 0.6f * qw2 * 60.0f), angleOf (1.0f, -0.6f * qw2), 1.1f * (1.0f - 0.6f * qw2) + 0.8f * 0.6f * qw2 },
            { cents (0.7f * 0.6f * qw2 * 60.0f), angleOf (1.0f, 0.6f * qw2), 1.1f * (1.0f - 0.6f * qw2) + 0.8f * 0.6f * qw2 } } },
        { "Shadow, two copies: the second an octave up at gain e",
          5, 2, 1.0f, 0.5f, 1.0f,
          { { cents (-0.525f * 25.0f), angleOf (1.0f, -0.6f), 1.0f }, { 2.0f * cents (0.525f * 25.0f), angleOf (1.0f, 0.6f), 0.5f } } },
        { "Shadow, three copies: octave down, unison, octave up",
          5, 3, 0.0f, 0.5f, 0.0f,
          { { 0.5f, quarterPi, 0.5f }, { 1.0f, quarterPi, 1.0f }, { 2.0f, quarterPi, 0.5f } } },
        { "Fifth, six copies: 0, 7, 12 semitones twice, alternating sides",
          6, 6, 1.0f, 0.0f, 0.0f,
          { { 1.0f, angleOf (1.0f, -0.6f), 1.15f }, { semitones (7.0f), angleOf (1.0f, 0.6f), 0.85f },
            { 2.0f, angleOf (1.0f, -0.6f), 0.7f }, { 1.0f, angleOf (1.0f, 0.6f), 1.15f },
            { semitones (7.0f), angleOf (1.0f, -0.6f), 0.85f }, { 2.0f, angleOf (1.0f, 0.6f), 0.7f } } },
    };
}

} // namespace

TEST (UnisonSpread, LayoutTableMatchesEachSpreadMode)
{
    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.name);
        UnisonSettings settings;
        settings.voices = c.count;
        settings.spread = c.spread;
        settings.blend = c.blend;
        settings.detune = c.detune;
        settings.mode = c.mode;

        std::mt19937 engine (1);
        std::array<UnisonVoiceLayout, maxUnisonVoices> out {};
        int count = 0;
        buildUnisonSpread (settings, out, count, engine);
        ASSERT_EQ (count, (int) c.copies.size());

        float sumOfSquares = 0.0f;

        for (const auto& e : c.copies)
            sumOfSquares += e.rawGain * e.rawGain;

        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE (i);
            const auto& expected = c.copies[(size_t) i];
            EXPECT_NEAR (out[(size_t) i].pitchRatio, expected.pitchRatio, 1.0e-5f);
            EXPECT_NEAR (out[(size_t) i].panLeft, count == 1 ? 0.7071f : std::cos (expected.panAngle), 1.0e-5f);
            EXPECT_NEAR (out[(size_t) i].panRight, count == 1 ? 0.7071f : std::sin (expected.panAngle), 1.0e-5f);
            EXPECT_NEAR (out[(size_t) i].gain, expected.rawGain / std::sqrt (sumOfSquares), 1.0e-5f);
            EXPECT_EQ (out[(size_t) i].startPhase, 0.0f);
        }
    }
}

TEST (UnisonSpread, ChaosLayoutsStayInRangeAndKeepPowerConstant)
{
    std::mt19937 engine (7);
    UnisonSettings settings { 16, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 4 };
    std::array<UnisonVoiceLayout, maxUnisonVoices> first {}, second {};
    int count = 0;

    buildUnisonSpread (settings, first, count, engine);
    buildUnisonSpread (settings, second, count, engine);

    float power = 0.0f;
    bool differs = false;

    for (int i = 0; i < count; ++i)
    {
        EXPECT_LE (std::abs (first[(size_t) i].detunePosition), 1.5f);
        EXPECT_LE (first[(size_t) i].pitchRatio, cents (1.5f * 180.0f) * 1.0001f);
        EXPECT_GE (first[(size_t) i].pitchRatio, cents (-1.5f * 180.0f) * 0.9999f);
        power += first[(size_t) i].gain * first[(size_t) i].gain;
        differs |= first[(size_t) i].detunePosition != second[(size_t) i].detunePosition;
    }

    EXPECT_NEAR (power, 1.0f, 1.0e-5f);
    EXPECT_TRUE (differs) << "each rebuild continues the engine and draws a new random layout";
}

TEST (UnisonSpread, VanishingGainsFallBackToEqualGains)
{
    // Shadow with blend 0 silences the octave copies; two copies: the octave one has gain 0.
    std::mt19937 engine (1);
    UnisonSettings settings { 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5 };
    std::array<UnisonVoiceLayout, maxUnisonVoices> out {};
    int count = 0;
    buildUnisonSpread (settings, out, count, engine);
    EXPECT_NEAR (out[0].gain, 1.0f, 1.0e-6f);
    EXPECT_EQ (out[1].gain, 0.0f);
}

TEST (UnisonSpread, StartPhasesCoverTheirRangeOnlyWithPhaseRandomness)
{
    struct Case { int mode; float phaseRandom; float maximumRadians; };
    const Case cases[] = {
        { 0, 0.0f, 0.0f },
        { 0, 1.0f, 3.14159265f },           // Classic halves the randomness
        { 1, 0.5f, 3.14159265f },
        { 4, 0.5f, 1.5f * 3.14159265f },    // Chaos raises it by half ...
        { 4, 0.8f, 2.0f * 3.14159265f },    // ... up to the full cycle
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        std::mt19937 engine (3);
        UnisonSettings settings { 16, 0.5f, 0.5f, 0.5f, c.phaseRandom, 0.0f, c.mode };
        float largest = 0.0f;

        for (int round = 0; round < 20; ++round)
        {
            std::array<UnisonVoiceLayout, maxUnisonVoices> out {};
            int count = 0;
            buildUnisonSpread (settings, out, count, engine);

            for (int i = 0; i < count; ++i)
            {
                EXPECT_GE (out[(size_t) i].startPhase, 0.0f);
                EXPECT_LT (out[(size_t) i].startPhase, c.maximumRadians + 1.0e-6f);
                largest = std::max (largest, out[(size_t) i].startPhase);
            }
        }

        if (c.maximumRadians > 0.0f)
        {
            EXPECT_GT (largest, 0.9f * c.maximumRadians);
        }
    }
}

//==============================================================================
TEST (UnisonDetune, SmallDetuneBeatsAtFixedHzLargeDetuneSpreadsInCents)
{
    struct Case { const char* name; float frequency, position, detune; int mode; float expectedHz; };
    const Case cases[] = {
        // 2.5 Hz x 0.1^0.65 = 0.5603 Hz above the centre.
        { "beat at detune 0.1", 1000.0f, 1.0f, 0.1f, 0, 1000.0f + 2.5f * std::pow (0.1f, 0.65f) },
        { "beat is the same at another pitch", 200.0f, -1.0f, 0.1f, 0, 200.0f - 2.5f * std::pow (0.1f, 0.65f) },
        { "cents from detune 0.75 on", 1000.0f, 1.0f, 0.75f, 0, 1000.0f * cents (0.75f * 40.0f) },
        { "cents at full detune, Hyper", 440.0f, -1.0f, 1.0f, 1, 440.0f * cents (-110.0f) },
        { "cents only below 5 Hz", 4.0f, 1.0f, 0.1f, 0, 4.0f * cents (0.1f * 40.0f) },
        { "beat limited to a fifth of the frequency", 10.0f, 1.0f, 0.2f, 4, 12.0f },
        { "Chaos: 130 cents, position limited to 1.5", 1000.0f, 2.0f, 1.0f, 4, 1000.0f * cents (1.5f * 130.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const float ratio = unisonVoiceDetuneRatio (c.frequency, c.position, c.detune, c.mode, std::pow (c.detune, 0.65f));
        EXPECT_NEAR (c.frequency * ratio, c.expectedHz, 1.0e-4f * c.expectedHz);
    }

    // Between 0.2 and 0.75 the factor blends smoothly from the beat to the interval: at the
    // midpoint (smoothstep 0.5) it lies halfway.
    const float mid = 0.475f;
    const float beat = 1.0f + 2.5f * std::pow (mid, 0.65f) / 1000.0f;
    EXPECT_NEAR (unisonVoiceDetuneRatio (1000.0f, 1.0f, mid, 0, std::pow (mid, 0.65f)),
                 0.5f * (beat + cents (mid * 40.0f)), 1.0e-6f);
}

TEST (UnisonDetune, CentsToRatioIsAccurateOverTheUsedRange)
{
    double worst = 0.0;

    for (float c = -4800.0f; c <= 4800.0f; c += 0.37f)
        worst = std::max (worst, std::abs ((double) centsToRatio (c) / std::exp2 ((double) c / 1200.0) - 1.0));

    EXPECT_LT (worst, 3.0e-6);
    EXPECT_TRUE (std::isfinite (centsToRatio (std::nanf (""))));
}

//==============================================================================
namespace
{
UnisonSettings driftSettings (float drift)
{
    return { 4, 0.3f, 1.0f, 0.5f, 0.0f, drift, 0 };
}

/** Lane frequencies of a stack over n samples for stack frequency f. */
std::vector<std::array<float, maxUnisonVoices>> stackFrequencies (UnisonStack& stack, int n, double rate)
{
    std::vector<std::array<float, maxUnisonVoices>> result ((size_t) n);
    stack.prepareBlock (rate);

    for (auto& lanes : result)
    {
        if (stack.isDrifting())
        {
            stack.beginDriftSample();
            stack.computeFrequencies<true> (440.0f, lanes.data());
            stack.endDriftSample();
        }
        else
        {
            stack.computeFrequencies<false> (440.0f, lanes.data());
        }
    }

    return result;
}
} // namespace

TEST (UnisonDrift, WandersWithinItsCentsBoundSlowly)
{
    UnisonStack stack;
    stack.setSettings (driftSettings (1.0f));
    float starts[maxUnisonVoices];
    stack.reseed (1234u, starts);

    UnisonStack still;
    still.setSettings (driftSettings (0.0f));
    still.reseed (1234u, starts);

    const double rate = 48000.0;
    const auto drifting = stackFrequencies (stack, 48000, rate);
    const auto steady = stackFrequencies (still, 1, rate)[0];

    float largestCents = 0.0f, largestStepCents = 0.0f;

    for (size_t s = 0; s < drifting.size(); ++s)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float centsOff = 1200.0f * std::log2 (drifting[s][(size_t) c] / steady[(size_t) c]);
            largestCents = std::max (largestCents, std::abs (centsOff));

            if (s > 0)
            {
                const float step = 1200.0f * std::log2 (drifting[s][(size_t) c] / drifting[s - 1][(size_t) c]);
                largestStepCents = std::max (largestStepCents, std::abs (step));
            }
        }
    }

    // Up to 20 cents of wander plus a fixed offset of up to 6 cents at drift 1.
    EXPECT_LE (largestCents, 26.0f);
    EXPECT_GT (largestCents, 2.0f);
    // A low-pass of at most 6 Hz moves at most 2 pi 6 / 48000 of the way to a target (of at
    // most 40 cents away) per sample.
    EXPECT_LT (largestStepCents, 40.0f * 2.0f * 3.1416f * 6.0f / 48000.0f + 1.0e-3f);
}

TEST (UnisonDrift, PitchMovesWithinAStretchFollowFromItsStart)
{
    // The table reader works a held copy's increment and fade weight out once per stretch of
    // 32 samples and scales them by the series of e^y for the pitch move y since. At the lowest
    // base rate with drift 1 the smoothing is largest: each sample moves a value (in -1..1) by
    // at most 2 smoothing, and a unit of value is worth 20 cents (own and common shares), so a
    // stretch moves at most ~1.1 cents, well within the 4 cents the series is used for.
    const double smoothing = 1.0 - std::exp (-2.0 * 3.141592653589793 * 6.0 / 44100.0);
    const double reach = 32.0 * 2.0 * smoothing * 20.0;
    EXPECT_LT (reach, 4.0);

    const double fadeOffset = 1.0 / (std::sqrt (2.0) - 1.0);
    double worstRatio = 0.0, worstFade = 0.0;

    for (float start = -26.0f; start <= 26.0f; start += 1.3f)
    {
        for (float move = -4.0f; move <= 4.0f; move += 0.125f)
        {
            alignas (16) float lanes[4];
            const float y = move * (0.693147180559945309f / 1200.0f);
            const auto p = voicesimd::centsRatioNear (voicesimd::broadcast (start));
            const auto yv = voicesimd::broadcast (y);
            voicesimd::store (lanes, voicesimd::expSeriesNear (yv, p, p, p * voicesimd::broadcast (0.5f)));
            const double exact = std::exp2 (((double) start + (double) move) / 1200.0);
            worstRatio = std::max (worstRatio, std::abs ((double) lanes[0] / exact - 1.0));

            // Fade weights a e^-y - 1 / (sqrt 2 - 1) across their 0..1 span and beyond.
            for (float a : { 2.0f, 2.9f, 3.4f, 4.0f })
            {
                const auto av = voicesimd::broadcast (a);
                voicesimd::store (lanes, voicesimd::expSeriesNear (yv, av - voicesimd::broadcast ((float) fadeOffset), -av,
                                                                   av * voicesimd::broadcast (0.5f)));
                worstFade = std::max (worstFade, std::abs ((double) lanes[0] - ((double) a * std::exp (-(double) y) - fadeOffset)));
            }
        }
    }

    // Float rounding of the ratio and of the weights' span, nothing from the series.
    EXPECT_LT (worstRatio, 3.0e-7);
    EXPECT_LT (worstFade, 1.0e-6);
}

TEST (UnisonDrift, StretchesStepTheCommonDriftAsSampleBySample)
{
    // Stepping the stack-wide drift a stretch at a time (in a shorter recursion) must follow
    // the sample-by-sample step to within float rounding, over stretches of every length and
    // across many drawings of the targets, at the lowest base rate where it moves fastest.
    const double rate = 44100.0;
    float starts[maxUnisonVoices];
    UnisonStack bySample, byStretch;

    for (auto* stack : { &bySample, &byStretch })
    {
        stack->setSettings (driftSettings (1.0f));
        stack->reseed (4321u, starts);
        stack->prepareBlock (rate);
    }

    const int n = 44100;
    std::vector<float> expected ((size_t) n), actual ((size_t) n);

    for (auto& cents : expected)
    {
        bySample.beginDriftSample();
        cents = bySample.getFrequencyLanes().commonCents;
        bySample.endDriftSample();
    }

    for (int start = 0, round = 0; start < n; ++round)
    {
        const int length = byStretch.openDriftStretch (std::min (1 + (round * 7) % 32, n - start));
        byStretch.stepCommonDrift (length, actual.data() + start);
        byStretch.closeDriftStretch (length);
        start += length;
    }

    float worst = 0.0f, largest = 0.0f;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        worst = std::max (worst, std::abs (actual[i] - expected[i]));
        largest = std::max (largest, std::abs (expected[i]));
    }

    // The common share at drift 1 spans 6 cents, and its float roundings are ~1e-6 cents;
    // 1e-4 cents is a frequency ratio of 6e-8, within the rounding of a frequency.
    EXPECT_GT (largest, 1.0f);
    EXPECT_LT (worst, 1.0e-4f);
}

TEST (UnisonDrift, IsReproducibleFromTheSeedAndDrawsNothingWhileOff)
{
    float starts[maxUnisonVoices];

    UnisonStack direct;
    direct.setSettings (driftSettings (0.6f));
    direct.reseed (99u, starts);
    const auto expected = stackFrequencies (direct, 200, 48000.0);

    // Same seed, but 500 samples with drift off before it comes on: had the off period drawn
    // from the drift streams, the sequence would differ.
    UnisonStack delayed;
    delayed.setSettings (driftSettings (0.6f));
    delayed.reseed (99u, starts);
    delayed.setSettings (driftSettings (0.0f));
    stackFrequencies (delayed, 500, 48000.0);
    delayed.setSettings (driftSettings (0.6f));
    const auto actual = stackFrequencies (delayed, 200, 48000.0);

    for (size_t s = 0; s < expected.size(); ++s)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ (actual[s][(size_t) c], expected[s][(size_t) c]) << "sample " << s << " copy " << c;
}

TEST (UnisonDrift, DrawingCopiesSideBySideKeepsEachStream)
{
    // Every lane and the shared stream must give the draws of its own stream stepped alone,
    // whatever the number of lanes and however the groups of lanes are paired.
    constexpr int stride = 16, steps = 7;

    for (int lanes : { 0, 4, 8, 12, 16 })
    {
        SCOPED_TRACE (lanes);
        alignas (16) uint32_t rng[stride];
        alignas (16) float rows[steps * stride];
        uint32_t expected[stride];

        for (int c = 0; c < stride; ++c)
            rng[c] = expected[c] = 0x9E3779B9u * (uint32_t) (c + 3);

        std::fill (std::begin (rows), std::end (rows), 5.0f);
        uint32_t shared = 12345u, sharedExpected = shared;
        float sharedDraws[steps];
        voicesimd::drawXorshiftRows (rng, rows, stride, steps, lanes, shared, sharedDraws);

        for (int k = 0; k < steps; ++k)
        {
            EXPECT_EQ (sharedDraws[k], ORVANE::xorshiftSigned (sharedExpected));

            for (int c = 0; c < stride; ++c)
                EXPECT_EQ (rows[k * stride + c], c < lanes ? ORVANE::xorshiftSigned (expected[c]) : 5.0f) << k << ", " << c;
        }

        EXPECT_EQ (shared, sharedExpected);

        for (int c = 0; c < stride; ++c)
            EXPECT_EQ (rng[c], expected[c]);
    }
}

TEST (UnisonStackReseed, SameSeedGivesSameStartPhasesOnlyWithPhaseRandomness)
{
    auto phasesFor = [] (uint32_t seed, float phaseRandom)
    {
        UnisonStack stack;
        stack.setSettings ({ 8, 0.5f, 0.5f, 0.5f, phaseRandom, 0.0f, 1 });
        std::array<float, maxUnisonVoices> starts {};
        stack.reseed (seed, starts.data());
        return starts;
    };

    const auto a = phasesFor (5u, 1.0f);
    EXPECT_EQ (a, phasesFor (5u, 1.0f));
    EXPECT_NE (a, phasesFor (6u, 1.0f));

    for (float p : a)
    {
        EXPECT_GE (p, 0.0f);
        EXPECT_LT (p, 1.0f);
    }

    for (float p : phasesFor (5u, 0.0f))
        EXPECT_EQ (p, 0.0f);
}
