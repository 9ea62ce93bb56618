/*
 * Sums sine partials whose frequencies and levels are worked out anew for each frame from the
 * parameters, the position and a stored set of per-harmonic random values. buildManifold fills
 * that set from a hash, so equal inputs give equal values; it runs on the first render, when the
 * frame length changes, when the density is set and at the end of mutate. renderFrame reads the
 * set by harmonic index, adds the partials to channel 0 and passes the sum to finishAdditiveFrame.
 */
#include "Generators/HarmonicManifoldEngine.h"

#include "Generators/FrameConditioning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr uint32_t golden = 0x9E3779B9u;

float clamp01 (float value) noexcept
{
    return juce::jlimit (0.0f, 1.0f, value);
}

uint32_t bitsOf (float value) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

uint32_t combine (uint32_t hash, float value) noexcept
{
    return hash ^ ((hash << 6) + bitsOf (value) + (hash >> 2) + golden);
}

// Shared by buildManifold and renderFrame so that the stored set and the render loop agree on the
// count; a density of 32.4 gives 32.
int harmonicCount (float density) noexcept
{
    return juce::jlimit (8, 128, (int) std::round (density));
}
} // namespace

const ParameterFieldTable<HarmonicManifoldEngine, HarmonicManifoldEngine::numParameters> HarmonicManifoldEngine::parameterTable { {
    { fundamentalId, "HME Fundamental", 20.0f, 400.0f, 110.0f, &HarmonicManifoldEngine::fundamental },
    { densityId, "HME Density", 8.0f, 64.0f, 32.0f, &HarmonicManifoldEngine::density },
    { baseCurvatureId, "HME Base Curvature", -0.6f, 0.6f, 0.0f, &HarmonicManifoldEngine::baseCurvature },
    { curvatureMotionId, "HME Curvature Motion", -0.8f, 0.8f, 0.25f, &HarmonicManifoldEngine::curvatureMotion },
    { spreadBaseId, "HME Spread Base", 0.0f, 0.3f, 0.05f, &HarmonicManifoldEngine::spreadBase },
    { spreadMotionId, "HME Spread Motion", -0.3f, 0.3f, 0.15f, &HarmonicManifoldEngine::spreadMotion },
    { spreadCurveId, "HME Spread Curve", 0.5f, 2.0f, 1.0f, &HarmonicManifoldEngine::spreadCurve },
    { clusterBaseId, "HME Cluster Base", 0.0f, 1.0f, 0.0f, &HarmonicManifoldEngine::clusterBase },
    { clusterMotionId, "HME Cluster Motion", -1.0f, 1.0f, 0.6f, &HarmonicManifoldEngine::clusterMotion },
    { bodyId, "HME Body", 0.5f, 3.0f, 1.3f, &HarmonicManifoldEngine::body },
    { brightnessId, "HME Brightness", 0.0f, 1.0f, 0.5f, &HarmonicManifoldEngine::brightness },
    { oddEvenId, "HME Odd/Even", -1.0f, 1.0f, 0.0f, &HarmonicManifoldEngine::oddEven },
    { envelopeShapeId, "HME Envelope Shape", 0.0f, 1.0f, 0.4f, &HarmonicManifoldEngine::envelopeShape },
    { normModeId, "HME Norm Mode", 0.0f, 1.0f, 0.0f, &HarmonicManifoldEngine::normMode },
} };

//==============================================================================
void HarmonicManifoldEngine::buildManifold()
{
    const auto count = harmonicCount (density);

    // These four values and the salt alone decide the seed. Setting the fundamental, base
    // curvature or spread curve by id keeps the present manifold until the next build.
    const auto h0 = bitsOf (fundamental) + golden;
    const auto h1 = combine (h0, density);
    const auto h2 = combine (h1, baseCurvature);
    const auto seed = combine (h2, spreadCurve) ^ manifoldSalt;
    juce::Random random ((juce::int64) seed);

    manifold.resize ((size_t) count);

    for (auto& harmonic : manifold)
    {
        harmonic.polarity = random.nextBool() ? 1.0f : -1.0f;
        harmonic.levelJitter = 1.0f + (2.0f * random.nextFloat() - 1.0f) * 0.02f;
        harmonic.phase = twoPi * random.nextFloat();
    }
}

void HarmonicManifoldEngine::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (! prepared || numSamples != frameSize)
    {
        if (! (sampleRate > 1.0f))
            sampleRate = 44100.0f;

        prepared = true;
        frameSize = numSamples < 1 ? 2048 : numSamples;
        buildManifold();
    }

    output.clear();

    if (output.getNumChannels() < 1 || numSamples < 1)
        return;

    auto* out = output.getWritePointer (0);
    const auto pos = limitPosition (position);
    const auto count = harmonicCount (density);
    const auto nyquistLimit = 0.45f * sampleRate;
    const auto fadeStart = 0.35f * sampleRate;
    const auto curvature = 1.0f + baseCurvature + pos * curvatureMotion;
    const auto spread = pos * spreadMotion + spreadBase;
    const auto clusterAmount = pos * clusterMotion + clusterBase;
    // Falls from 1 at position 0 to 0.02 at position 1. With the default shape of 0.4 the exponent
    // is 1.3, so position 0.5 gives about 0.42. The clamp keeps the base of the power from going
    // negative.
    const auto envelope = 0.98f * std::pow (1.0f - clamp01 (pos), 2.0f * envelopeShape + 0.5f) + 0.02f;
    const auto timeScale = 1.0f / std::max (sampleRate, 1.0f);

    const auto centreA = 2.0f * (1.0f + 0.1f * pos), widthA = 0.6f + 0.2f * pos;
    const auto centreB = 3.0f * (1.0f - 0.05f * pos), widthB = 0.9f + 0.3f * pos;
    const auto centreC = 5.0f * (1.0f + 0.15f * pos), widthC = 1.2f + 0.4f * pos;

    for (int k = 1; k <= count; ++k)
    {
        ManifoldHarmonic harmonic;

        if (! manifold.empty())
            harmonic = manifold[(size_t) std::min (k - 1, (int) manifold.size() - 1)];

        // An exponent of 1 keeps the natural series; at 1.25 harmonic 4 moves to a ratio of about
        // 5.66.
        const auto g = std::pow (std::max ((float) k, 0.001f), curvature);

        float offset = 0.0f;

        // The shift grows with k and takes the stored sign: a spread of 0.2 with curve 1 and 32
        // harmonics moves harmonic 16 by 10 percent and harmonic 32 by 20 percent.
        if (! (spread < 0.0f) && std::min (spread, 0.5f) > 0.00001f)
            offset = std::min (spread, 0.5f) * std::pow (clamp01 ((float) k / (float) count), spreadCurve) * harmonic.polarity;

        float cluster = 0.0f;

        if (! (clusterAmount < 0.0f) && std::min (clusterAmount, 1.0f) > 0.00001f)
        {
            const auto gaussian = [g] (float centre, float width)
            {
                return std::exp (-(g - centre) * (g - centre) / (2.0f * width * width));
            };

            const auto vA = gaussian (centreA, widthA);
            const auto vB = gaussian (centreB, widthB);
            const auto vC = gaussian (centreC, widthC);
            const auto sum = vA + vB + vC;

            // Dividing by the sum makes this a weighted mean of the three pushes, between -0.4 and
            // 0.6 of a harmonic before the amount is applied. At position 0 a ratio of 10 is far
            // from the centres yet still gets about 0.6, since the third attractor dominates the
            // sum; the threshold ends the pull once the sum is negligible.
            if (sum > 0.000001f)
                cluster = (0.25f * vA - 0.4f * vB + 0.6f * vC) / sum * std::min (clusterAmount, 1.0f);
        }

        const auto f = (cluster + (1.0f + offset) * g) * fundamental;

        // Ends the series instead of skipping one partial, so later harmonics are dropped too. At
        // 44.1 kHz the limit is 19845 Hz.
        if (f >= nyquistLimit)
            break;

        // A negative push on a small ratio can bring the frequency to zero or below. Later
        // harmonics may still be usable, so only this one is skipped.
        if (f <= 0.0f)
            continue;

        const auto oddEvenWeight = (k & 1) != 0 ? 0.5f + 0.5f * oddEven : 0.5f - 0.5f * oddEven;
        const auto topFade = f <= fadeStart ? 1.0f : 1.0f - clamp01 ((f - fadeStart) / (nyquistLimit - fadeStart));
        // The first power follows the harmonic's index, the second its bent frequency. With body
        // 1.3 and brightness 0.5, an unbent harmonic 2 gets 2^-1.3 times 2^-1, about 0.2.
        const auto level = std::pow ((float) k, -body) * std::pow (std::max (f / fundamental, 0.001f), -(1.5f - brightness))
                           * oddEvenWeight * envelope * topFade * harmonic.levelJitter;

        if (! (level > 0.000001f))
            continue;

        for (int n = 0; n < numSamples; ++n)
            out[n] += level * std::sin ((float) n * timeScale * f * twoPi + harmonic.phase);
    }

    finishAdditiveFrame (out, numSamples, normMode >= 0.5f);
}

juce::String HarmonicManifoldEngine::getName() const
{
    return "Harmonic Manifold Engine";
}

void HarmonicManifoldEngine::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;
    // Moves a value by at most scale times amount, so the density shifts by up to 8 at an amount
    // of 1. The limits passed below repeat those in parameterTable, so a range change has to be
    // made in both places.
    const auto walk = [&random, amount] (float value, float scale, float minimum, float maximum)
    {
        return juce::jlimit (minimum, maximum, value + (2.0f * random.nextFloat() - 1.0f) * scale * amount);
    };

    density = walk (density, 8.0f, 8.0f, 64.0f);
    baseCurvature = walk (baseCurvature, 0.15f, -0.6f, 0.6f);
    curvatureMotion = walk (curvatureMotion, 0.2f, -0.8f, 0.8f);
    spreadBase = walk (spreadBase, 0.1f, 0.0f, 0.3f);
    spreadMotion = walk (spreadMotion, 0.15f, -0.3f, 0.3f);
    spreadCurve = walk (spreadCurve, 0.2f, 0.5f, 2.0f);
    clusterBase = walk (clusterBase, 0.3f, 0.0f, 1.0f);
    clusterMotion = walk (clusterMotion, 0.4f, -1.0f, 1.0f);
    body = walk (body, 0.25f, 0.5f, 3.0f);
    brightness = walk (brightness, 0.25f, 0.0f, 1.0f);
    oddEven = walk (oddEven, 0.4f, -1.0f, 1.0f);
    envelopeShape = walk (envelopeShape, 0.25f, 0.0f, 1.0f);

    if (random.nextFloat() < 0.25f * amount)
        normMode = normMode < 0.5f ? 1.0f : 0.0f;

    // Density, base curvature and spread curve feed the seed, so the rebuild waits until the last
    // of them has moved.
    buildManifold();
}

std::vector<IGenerator::ParameterInfo> HarmonicManifoldEngine::getParameterInfos() const
{
    return describeFields (parameterTable);
}

void HarmonicManifoldEngine::setParameterById (int id, float value)
{
    // The density sets how many entries renderFrame reads, so the manifold is resized here and not
    // left for the next render.
    if (storeField (*this, parameterTable, id, value) != nullptr && id == densityId)
        buildManifold();
}

float HarmonicManifoldEngine::getParameterById (int id) const
{
    return readField (*this, parameterTable, id);
}

std::vector<IGenerator::ParameterSnapshot> HarmonicManifoldEngine::getParameterSnapshot() const
{
    return snapshotFields (*this, parameterTable);
}

std::unique_ptr<IGenerator> makeMutationHarmonicManifoldEngine()
{
    return std::make_unique<HarmonicManifoldEngine>();
}

std::unique_ptr<IGenerator> createHarmonicManifoldEngine()
{
    return makeMutationHarmonicManifoldEngine();
}

} // namespace ORVANE::Generators
