#include "FX/Reverb/EventHorizonEngine.h"
#include "FX/Reverb/PrismEngine.h"
#include "FX/Reverb/SingularityEngine.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

using namespace Rorizoroz;

/*  The three own reverb engines measured as a listener would: decay times against the set
    decay, frozen tails, stereo spread, the shimmer's pitches, and bounded, finite output at
    every extreme.
*/
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum class Kind
{
    eventHorizon,
    prism,
    singularity
};

const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::eventHorizon: return "Event Horizon";
        case Kind::prism: return "Prism";
        case Kind::singularity: return "Singularity";
    }

    return "";
}

std::unique_ptr<IEngine> makeEngine (Kind kind)
{
    switch (kind)
    {
        case Kind::eventHorizon: return std::make_unique<EventHorizonEngine>();
        case Kind::prism: return std::make_unique<PrismEngine>();
        case Kind::singularity: return std::make_unique<SingularityEngine>();
    }

    return {};
}

/** The decay times each engine promises: mid from the size, high and low around it from
    tone and lowDecay (within their clamps for the sizes used here).
*/
struct DecayLaw
{
    double midBase, midGrowth, neutralTone, toneSpan, lowSpan;

    double mid (double size) const { return midBase * std::pow (midGrowth, size); }
    double high (double size, double tone) const { return mid (size) * std::exp2 ((tone - neutralTone) * toneSpan); }
    double low (double size, double lowDecay) const { return mid (size) * std::exp2 ((lowDecay - 0.5) * lowSpan); }
};

DecayLaw lawOf (Kind kind)
{
    switch (kind)
    {
        case Kind::eventHorizon: return { 0.65, 36.923077, 0.65, 1.8, 1.5 };
        case Kind::prism: return { 0.75, 24.0, 0.6, 1.7, 1.2 };
        case Kind::singularity: return { 0.8, 37.5, 0.65, 1.7, 1.5 };
    }

    return {};
}

float neutralTone (Kind kind) { return (float) lawOf (kind).neutralTone; }

IEngine::Parameters settings (float size, float tone, float lowDecay = 0.5f, float character = 0.0f, bool freeze = false)
{
    IEngine::Parameters p;
    p.size = size;
    p.tone = tone;
    p.lowDecay = lowDecay;
    p.character = character;
    p.freeze = freeze;
    return p;
}

/** An engine prepared for stereo 512-sample blocks at 48 kHz with settings given, settled
    for 100 ms of silence so every smoother and line length sits at its target.
*/
std::unique_ptr<IEngine> settledEngine (Kind kind, const IEngine::Parameters& p, int channels = 2)
{
    auto engine = makeEngine (kind);
    engine->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    engine->setParameters (p);
    juce::AudioBuffer<float> silence (channels, (int) (0.1 * sampleRate));
    silence.clear();
    juce::dsp::AudioBlock<float> block (silence);
    engine->process (juce::dsp::ProcessContextReplacing<float> (block));
    return engine;
}

/** Runs the buffer through the engine in 512-sample blocks; perBlock (start) runs before each. */
void render (IEngine& engine, juce::AudioBuffer<float>& buffer, const std::function<void (int)>& perBlock = {})
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        if (perBlock)
            perBlock (start);

        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                            (size_t) start, (size_t) length);
        engine.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

/** A buffer of seconds, uniform noise of the amplitude on [0, burstSeconds) of every channel
    (the same noise on all channels when mono is set), silence after.
*/
juce::AudioBuffer<float> noiseBurst (int channels, double seconds, double burstSeconds, float amplitude, bool mono = false)
{
    juce::AudioBuffer<float> buffer (channels, (int) (seconds * sampleRate));
    buffer.clear();
    juce::Random random (42);

    for (int i = 0; i < (int) (burstSeconds * sampleRate); ++i)
    {
        const auto shared = amplitude * (2.0f * random.nextFloat() - 1.0f);

        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, mono ? shared : amplitude * (2.0f * random.nextFloat() - 1.0f));
    }

    return buffer;
}

/** The time to fall by 60 dB, from a straight line fitted to the energy decay curve (the
    backward-integrated energy of all channels, so sparse echoes count as well as a dense
    tail) between 5 and 35 dB below its level at sample `from`. The input must have ended
    there and the buffer must reach well below -35 dB.
*/
double decayTimeSeconds (const juce::AudioBuffer<float>& buffer, int from)
{
    const int length = buffer.getNumSamples() - from;
    std::vector<double> remaining ((size_t) length + 1, 0.0);

    for (int i = length - 1; i >= 0; --i)
    {
        remaining[(size_t) i] = remaining[(size_t) i + 1];

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            remaining[(size_t) i] += juce::square ((double) buffer.getSample (c, from + i));
    }

    double n = 0.0, sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;

    for (int i = 0; i < length; i += 48)
    {
        const auto level = 10.0 * std::log10 (remaining[(size_t) i] / remaining[0] + 1.0e-30);

        if (level < -35.0)
            break;

        if (level > -5.0)
            continue;

        const auto t = (double) i / sampleRate;
        n += 1.0;
        sumT += t;
        sumL += level;
        sumTT += t * t;
        sumTL += t * level;
    }

    const auto slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);
    return -60.0 / slope;
}

/** Runs a filter over one channel of a copy of the buffer. */
juce::AudioBuffer<float> filtered (const juce::AudioBuffer<float>& buffer, const juce::dsp::IIR::Coefficients<float>::Ptr& design)
{
    juce::AudioBuffer<float> out (buffer);

    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        juce::dsp::IIR::Filter<float> first (design), second (design);

        for (int i = 0; i < out.getNumSamples(); ++i)
            out.setSample (c, i, second.processSample (first.processSample (out.getSample (c, i))));
    }

    return out;
}

double rms (const float* samples, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += juce::square ((double) samples[i]);

    return std::sqrt (sum / (double) (end - start));
}

const std::vector<Kind> allKinds { Kind::eventHorizon, Kind::prism, Kind::singularity };
} // namespace

//==============================================================================
TEST (ReverbEngineDecay, MidBandFallsSixtyDecibelsInTheTimeTheSizeSets)
{
    // Measured around 1 kHz, with tone and low decay neutral, with and without diffusion and
    // modulation (character).
    const auto burst = 0.05;
    const auto midBand = juce::dsp::IIR::Coefficients<float>::makeBandPass (sampleRate, 1000.0, 0.7);

    for (const auto kind : allKinds)
    {
        for (const auto size : { 0.0f, 0.35f })
        {
            for (const auto character : { 0.0f, 0.6f })
            {
                const auto expected = lawOf (kind).mid (size);
                auto engine = settledEngine (kind, settings (size, neutralTone (kind), 0.5f, character));
                auto buffer = noiseBurst (2, burst + 0.1 + 1.1 * expected, burst, 0.1f);
                render (*engine, buffer);

                const auto measured = decayTimeSeconds (filtered (buffer, midBand), (int) ((burst + 0.05) * sampleRate));
                EXPECT_NEAR (measured, expected, 0.1 * expected) << nameOf (kind) << " size " << size << " character " << character;
            }
        }
    }
}

TEST (ReverbEngineDecay, ToneAndLowDecaySetTheOuterBands)
{
    // At size 0.2: tone 0 gives the top (above 5 kHz) its own short time and lowDecay 1 the
    // bottom (below 100 Hz) its long one. The other way round the bands move the other way,
    // but less than their laws say: the one-pole crossovers blend them with the mid band, and
    // the interpolated line reads damp the top on every pass.
    const auto burst = 0.05;
    const auto size = 0.2;
    const auto highBand = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 5000.0);
    const auto lowBand = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, 100.0);
    const auto from = (int) ((burst + 0.05) * sampleRate);

    for (const auto kind : allKinds)
    {
        const auto law = lawOf (kind);
        const auto measure = [&] (float tone, float lowDecay)
        {
            auto engine = settledEngine (kind, settings ((float) size, tone, lowDecay));
            auto buffer = noiseBurst (2, burst + 0.1 + 1.2 * law.low (size, 1.0), burst, 0.1f);
            render (*engine, buffer);
            return std::pair { decayTimeSeconds (filtered (buffer, highBand), from), decayTimeSeconds (filtered (buffer, lowBand), from) };
        };

        const auto [darkHigh, longLow] = measure (0.0f, 1.0f);
        const auto [brightHigh, shortLow] = measure (1.0f, 0.0f);

        EXPECT_NEAR (darkHigh, law.high (size, 0.0), 0.15 * law.high (size, 0.0)) << nameOf (kind);
        EXPECT_NEAR (longLow, law.low (size, 1.0), 0.15 * law.low (size, 1.0)) << nameOf (kind);
        EXPECT_GT (brightHigh, 1.5 * darkHigh) << nameOf (kind);
        EXPECT_LT (shortLow, 0.9 * law.mid (size)) << nameOf (kind);
    }
}

//==============================================================================
TEST (ReverbEngineFreeze, HoldsTheTailAndShutsNewInputOut)
{
    // Noise below 1 kHz fills the loops; once frozen the tail holds its energy for seconds
    // (only the interpolated reads still lose a little, mostly above that), and loud noise
    // sent while frozen changes nothing in it once the freeze has taken hold.
    const auto belowOneKilohertz = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, 1000.0);

    for (const auto kind : allKinds)
    {
        auto quiet = settledEngine (kind, settings (0.0f, neutralTone (kind)));
        auto noisy = settledEngine (kind, settings (0.0f, neutralTone (kind)));
        const int fill = 47 * blockSize;    // about half a second, freezing on a block's start
        const int frozen = (int) (3.0 * sampleRate);
        auto a = filtered (noiseBurst (2, (fill + frozen) / sampleRate, fill / sampleRate, 0.5f), belowOneKilohertz);
        juce::AudioBuffer<float> b (2, fill + frozen);
        juce::Random random (7);

        b.makeCopyOf (a);

        for (int i = fill; i < fill + frozen; ++i)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

        const auto freezeAt = [&] (IEngine& engine)
        {
            return [&engine, fill] (int start)
            {
                if (start >= fill)
                    engine.setParameters (settings (0.0f, 0.5f, 0.5f, 0.0f, true));
            };
        };

        render (*quiet, a, freezeAt (*quiet));
        render (*noisy, b, freezeAt (*noisy));

        const int early = fill + (int) (0.5 * sampleRate), late = fill + frozen - (int) (0.5 * sampleRate);
        const auto energy = [&a] (int from, int to)
        { return juce::square (rms (a.getReadPointer (0), from, to)) + juce::square (rms (a.getReadPointer (1), from, to)); };
        const auto earlyLevel = std::sqrt (energy (early, early + (int) (0.5 * sampleRate)));
        const auto lateLevel = std::sqrt (energy (late, fill + frozen));
        EXPECT_GT (earlyLevel, 0.01) << nameOf (kind);
        EXPECT_NEAR (20.0 * std::log10 (lateLevel / earlyLevel), 0.0, 0.5) << nameOf (kind) << ": the frozen tail drifts";

        // Size 0 would have lost 2.5 s / 0.8 s x 60 dB by then without the freeze.
        const auto settled = fill + (int) (0.05 * sampleRate);
        for (int c = 0; c < 2; ++c)
            for (int i = settled; i < fill + frozen; i += 97)
                ASSERT_NEAR (b.getSample (c, i), a.getSample (c, i), 1.0e-4f) << nameOf (kind) << " sample " << i;
    }
}

//==============================================================================
TEST (ReverbEngineStereo, AMonoSourceComesBackDecorrelated)
{
    // The same noise on both sides. The networks' sides come back independent. Singularity's
    // two tanks do, but its outputs mix each tank with -0.6 of the other, so two independent
    // tanks of equal power give sides correlated by -2 x 0.6 / (1 + 0.36) = -0.88.
    for (const auto kind : allKinds)
    {
        for (const auto character : { 0.0f, 1.0f })
        {
            auto engine = settledEngine (kind, settings (0.5f, neutralTone (kind), 0.5f, character));
            auto buffer = noiseBurst (2, 1.0, 0.05, 0.1f, true);
            render (*engine, buffer);

            const auto* l = buffer.getReadPointer (0);
            const auto* r = buffer.getReadPointer (1);
            const int from = (int) (0.15 * sampleRate), to = buffer.getNumSamples();
            double lr = 0.0, ll = 0.0, rr = 0.0;

            for (int i = from; i < to; ++i)
            {
                lr += (double) l[i] * r[i];
                ll += (double) l[i] * l[i];
                rr += (double) r[i] * r[i];
            }

            const auto correlation = lr / std::sqrt (ll * rr);
            const auto expected = kind == Kind::singularity ? -1.2 / 1.36 : 0.0;
            EXPECT_NEAR (correlation, expected, 0.15) << nameOf (kind) << " character " << character;
            EXPECT_NEAR (10.0 * std::log10 (ll / rr), 0.0, 3.0) << nameOf (kind) << ": the sides are unbalanced";
        }
    }
}

TEST (ReverbEngineStereo, AMonoBlockIsTheLeftSideOfAStereoOneWithEqualSides)
{
    for (const auto kind : allKinds)
    {
        auto stereoEngine = settledEngine (kind, settings (0.4f, 0.5f, 0.5f, 0.6f), 2);
        auto monoEngine = settledEngine (kind, settings (0.4f, 0.5f, 0.5f, 0.6f), 1);
        auto stereo = noiseBurst (2, 0.3, 0.05, 0.3f, true);
        juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
        mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());

        render (*stereoEngine, stereo);
        render (*monoEngine, mono);

        for (int i = 0; i < mono.getNumSamples(); ++i)
            ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << nameOf (kind) << " sample " << i;

        // A third channel is not the engine's to touch.
        auto threeChannels = noiseBurst (3, 0.05, 0.05, 0.3f);
        const juce::AudioBuffer<float> before (threeChannels);
        render (*stereoEngine, threeChannels);

        for (int i = 0; i < before.getNumSamples(); ++i)
            ASSERT_EQ (threeChannels.getSample (2, i), before.getSample (2, i)) << nameOf (kind);
    }
}

//==============================================================================
TEST (ReverbEngineBounds, ExtremeSettingsStayFiniteBoundedAndFreeOfDenormals)
{
    // Loud noise at every corner of the settings (and values outside 0..1 or not numbers),
    // then silence: the loops must neither run away nor leave denormal dust behind.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<IEngine::Parameters> corners { settings (1.0f, 1.0f, 1.0f, 1.0f), settings (0.0f, 0.0f, 0.0f, 0.0f),
                                                     settings (1.0f, 1.0f, 1.0f, 0.45f), settings (2.0f, -1.0f, 5.0f, 3.0f),
                                                     settings (nan, nan, nan, nan) };

    for (const auto kind : allKinds)
    {
        for (const auto rate : { 22050.0, 192000.0 })
        {
            for (const auto& corner : corners)
            {
                auto engine = makeEngine (kind);
                engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
                engine->setParameters (corner);

                juce::AudioBuffer<float> buffer (2, (int) (1.5 * rate));
                juce::Random random (3);

                for (int i = 0; i < (int) rate; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

                for (int i = (int) rate; i < buffer.getNumSamples(); ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, 0.0f);

                render (*engine, buffer);

                const auto context = std::string (nameOf (kind)) + " at " + std::to_string ((int) rate) + " Hz, size "
                                   + std::to_string (corner.size) + ", character " + std::to_string (corner.character);
                float peak = 0.0f;

                for (int c = 0; c < 2; ++c)
                {
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const auto x = buffer.getSample (c, i);
                        ASSERT_TRUE (std::isfinite (x)) << context;
                        ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL) << context;
                        peak = juce::jmax (peak, std::abs (x));
                    }
                }

                EXPECT_LT (peak, 4.0f) << context;
            }
        }
    }
}

TEST (ReverbEngineBounds, LongestDecayWithFeedbackShimmerAndFreezeNeverGrows)
{
    // Ten seconds of full-scale noise into the longest decay, brightest tone and strongest
    // character, then frozen: the level settles and stays, it never climbs.
    for (const auto kind : allKinds)
    {
        auto engine = settledEngine (kind, settings (1.0f, 1.0f, 1.0f, 1.0f));
        const int second = (int) sampleRate;
        juce::AudioBuffer<float> buffer (2, 12 * second);
        juce::Random random (11);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

        render (*engine, buffer, [&] (int start)
        {
            if (start >= 10 * second)
                engine->setParameters (settings (1.0f, 1.0f, 1.0f, 1.0f, true));
        });

        std::vector<double> levels;
        for (int s = 0; s < 12; ++s)
            levels.push_back (rms (buffer.getReadPointer (0), s * second, (s + 1) * second));

        for (size_t s = 6; s < levels.size(); ++s)
            EXPECT_LT (levels[s], 1.25 * levels[5]) << nameOf (kind) << " second " << s;

        EXPECT_LT (buffer.getMagnitude (0, buffer.getNumSamples()), 4.0f) << nameOf (kind);
    }
}

//==============================================================================
TEST (ReverbEngineControls, BypassLeavesTheBufferAlone)
{
    for (const auto kind : allKinds)
    {
        auto engine = settledEngine (kind, settings (0.5f, 0.5f));
        auto p = settings (0.5f, 0.5f);
        p.bypass = true;
        engine->setParameters (p);

        auto buffer = noiseBurst (2, 0.05, 0.05, 0.5f);
        const juce::AudioBuffer<float> before (buffer);
        render (*engine, buffer);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), before.getSample (c, i)) << nameOf (kind);
    }
}

TEST (ReverbEngineControls, AResetSilencesTheTailAtOnce)
{
    for (const auto kind : allKinds)
    {
        auto engine = settledEngine (kind, settings (1.0f, 0.5f));
        auto buffer = noiseBurst (2, 0.5, 0.5, 0.5f);
        render (*engine, buffer);
        EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples() - 4800, 4800), 0.01f) << nameOf (kind);

        engine->reset();
        juce::AudioBuffer<float> after (2, (int) (2.0 * sampleRate));
        after.clear();
        render (*engine, after);
        EXPECT_EQ (after.getMagnitude (0, after.getNumSamples()), 0.0f) << nameOf (kind);
    }
}

TEST (ReverbEngineControls, TheAudioThreadNeitherAllocatesNorLocks)
{
    for (const auto kind : allKinds)
    {
        auto engine = settledEngine (kind, settings (0.5f, 0.5f));
        auto buffer = noiseBurst (2, 0.2, 0.2, 0.5f);

        orvane::test::AudioThreadGuard guard;
        engine->setParameters (settings (0.9f, 0.2f, 0.8f, 1.0f, true));
        render (*engine, buffer);
        engine->reset();
        engine->setParameters (settings (0.1f, 0.9f, 0.1f, 0.3f));
        render (*engine, buffer);
        guard.disarm();
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    }
}

//==============================================================================
TEST (PrismShimmer, AmountsFollowCharacterAndFadeWithFreeze)
{
    struct Case
    {
        float character, freeze, fifth, octave;
    };

    // The fifth is a half sine over character 0..0.9; the octave a smoothstep over 0.3..1.
    for (const auto& c : { Case { 0.0f, 0.0f, 0.0f, 0.0f }, Case { 0.3f, 0.0f, 0.36f * 0.8660254f, 0.0f },
                           Case { 0.45f, 0.0f, 0.36f, 0.0472f }, Case { 0.9f, 0.0f, 0.0f, 0.3779f },
                           Case { 1.0f, 0.0f, 0.0f, 0.4f }, Case { 0.45f, 0.5f, 0.18f, 0.0236f },
                           Case { 1.0f, 1.0f, 0.0f, 0.0f }, Case { 2.0f, 0.0f, 0.0f, 0.4f } })
    {
        const auto amounts = PrismEngine::shimmerAmounts (c.character, c.freeze);
        EXPECT_NEAR (amounts.fifth, c.fifth, 2.0e-4f) << "character " << c.character << ", freeze " << c.freeze;
        EXPECT_NEAR (amounts.octave, c.octave, 2.0e-4f) << "character " << c.character << ", freeze " << c.freeze;
    }
}

TEST (PrismShimmer, ThePitchShifterMovesASineByItsRatio)
{
    // After the 50 ms glide a 400 Hz sine comes out at 400 x ratio; a ratio of 1 passes it as is.
    struct Case
    {
        float ratio;
        double outHz;
    };

    for (const auto& c : { Case { 1.4983071f, 599.3 }, Case { 2.0f, 800.0 }, Case { 0.5f, 200.0 } })
    {
        PrismEngine::PitchShifter shifter;
        shifter.prepare (sampleRate, 0.125f);
        shifter.setRatioTarget (c.ratio);

        std::vector<float> out ((size_t) sampleRate);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = shifter.process (0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 400.0 * (double) i / sampleRate));

        const int from = (int) (0.2 * sampleRate), to = (int) out.size();
        const auto shifted = orvane::test::toneAmplitude (out.data(), from, to, c.outHz, sampleRate);
        const auto original = orvane::test::toneAmplitude (out.data(), from, to, 400.0, sampleRate);
        EXPECT_GT (shifted, 0.35) << "ratio " << c.ratio;
        EXPECT_LT (original, 0.1 * shifted) << "ratio " << c.ratio;
    }

    PrismEngine::PitchShifter unity;
    unity.prepare (sampleRate, 0.0f);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (unity.process ((float) i), (float) i);
}

TEST (PrismShimmer, TheTailCarriesTheFifthAndTheOctaveThatCharacterAsksFor)
{
    // A 500 Hz tone: the fifth puts energy around 749 Hz, the octave around 1 kHz (spread over
    // a few lines 7 Hz apart, the rate at which the shifter's taps take turns); nothing else
    // in the loop makes either frequency.
    struct Case
    {
        float character;
        bool fifth, octave;
    };

    for (const auto& c : { Case { 0.0f, false, false }, Case { 0.2f, true, false }, Case { 1.0f, false, true } })
    {
        auto engine = settledEngine (Kind::prism, settings (0.5f, 0.6f, 0.5f, c.character));
        juce::AudioBuffer<float> buffer (2, (int) (1.5 * sampleRate));
        buffer.clear();

        for (int i = 0; i < (int) (0.5 * sampleRate); ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 500.0 * i / sampleRate));

        render (*engine, buffer);

        // Power within 25 Hz of a frequency, summed over the analysis bins.
        const auto* l = buffer.getReadPointer (0);
        const int from = (int) (0.6 * sampleRate), to = buffer.getNumSamples();
        const auto binHz = sampleRate / (double) (to - from);
        const auto bandPower = [&] (double centreHz)
        {
            double power = 0.0;
            for (auto hz = centreHz - 25.0; hz <= centreHz + 25.0; hz += binHz)
                power += juce::square (orvane::test::toneAmplitude (l, from, to, hz, sampleRate));
            return power;
        };

        const auto base = bandPower (500.0);
        const auto fifthDb = 10.0 * std::log10 (bandPower (749.15) / base);
        const auto octaveDb = 10.0 * std::log10 (bandPower (1000.0) / base);
        EXPECT_EQ (fifthDb > -30.0, c.fifth) << "character " << c.character << ": fifth at " << fifthDb << " dB";
        EXPECT_EQ (octaveDb > -30.0, c.octave) << "character " << c.character << ": octave at " << octaveDb << " dB";
    }
}
