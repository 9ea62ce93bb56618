/*
 * Renders a frame by bending the phase of a sine-based tone with a few localised grains, adding a
 * harmonic bank and mixing the result with a plainer reference tone. Values that hold for the
 * whole frame are worked out first, then the sample loop turns grain displacement and texture into
 * a warped phase, and last the mean is removed and the peak limited. The three parameters are
 * members read at the start of a render and changed by setters and mutate, so one object must not
 * be rendered and edited at the same time. The fixed tables are shared by all objects and only
 * read.
 */
#include "Generators/PhaseScatter.h"
#include "Generators/GeneratorHash.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
constexpr float outputPeak = 0.96f;
constexpr int maxHarmonics = PhaseScatter::maxHarmonics;
constexpr int maxGrains = PhaseScatter::maxGrains;

/** Fixed harmonic jitter (S) and grain places (G), the same in every object and run. */
struct ScatterTables
{
    float s0[maxHarmonics], s1[maxHarmonics];
    float centre[maxGrains], width[maxGrains], sign[maxGrains], phase[maxGrains];

    ScatterTables() noexcept
    {
        for (uint32_t i = 0; i < maxHarmonics; ++i)
        {
            // Seeds advance by 5 per harmonic and two are used, so harmonics do not share draws.
            // Changing a seed or stride changes the sound of existing settings. For u in 0..1, 2u
            // - 1 covers -1..1.
            const auto s = 0x50685364u + 5u * i;
            s0[i] = 2.0f * hashedUniform (s - 1u) - 1.0f;
            s1[i] = 2.0f * hashedUniform (s) - 1.0f;
        }

        for (uint32_t g = 0; g < maxGrains; ++g)
        {
            // Each grain uses the four seeds s - 1 to s + 2, which the stride of 7 keeps apart
            // from those of the next grain.
            const auto s = 0x50686364u + 7u * g;
            centre[g] = hashedUniform (s - 1u);
            width[g] = 0.05f + 0.07f * hashedUniform (s);
            sign[g] = hashedUniform (s + 1u) >= 0.5f ? 1.0f : -1.0f;
            phase[g] = twoPi * hashedUniform (s + 2u);
        }
    }
};

const ScatterTables& scatterTables()
{
    // A function-local static is initialised once even when several threads arrive together, which
    // matters because different objects may render at the same time.
    static const ScatterTables tables;
    return tables;
}

// Flooring also brings negative phases into range: -0.25 becomes 0.75.
float fraction (float x) noexcept
{
    return x - std::floor (x);
}

float gaussianBump (float r, float centre, float width) noexcept
{
    const auto z = (r - centre) / width;
    return std::exp (-0.5f * z * z);
}

/** A grain's frame-wide values at one position. */
struct Grain
{
    float centre;               // in [0, 1)
    float displacementWidth;
    float displacementLevel;
    float displacementPhase;
    float textureWidth;
    float texturePhase1;
    float texturePhase2;
    float sign;
};

/** Distance from the grain's centre, wrapped to [-0.5, 0.5), over a width. */
float grainDistance (float t, float centre, float width) noexcept
{
    // The wrap lets a grain near one end of the frame reach across to the other. For t = 0.95 and
    // centre 0.05, d goes from 0.9 to -0.1, which at width 0.05 is a distance of -2.
    auto d = t - centre;
    d -= std::floor (d + 0.5f);
    return d / width;
}
} // namespace

// Description, storing, reading and snapshots all go through this table. mutate addresses the
// members directly, so a new parameter needs its own step there as well.
const ParameterFieldTable<PhaseScatter, 3>& PhaseScatter::fields()
{
    static const ParameterFieldTable<PhaseScatter, 3> table { {
        { scatterId, "Scatter", 0.0f, 1.0f, 0.3f, &PhaseScatter::scatter },
        { spreadId, "Spread", 0.0f, 1.0f, 0.6f, &PhaseScatter::spread },
        { mixId, "Mix", 0.0f, 1.0f, 0.8f, &PhaseScatter::mix },
    } };
    return table;
}

void PhaseScatter::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    // Clearing comes before the early return, so further channels end up silent: only channel 0 is
    // written below.
    output.clear();
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    const auto& tables = scatterTables();
    const auto pos = limitPosition (position);
    const auto sigma = scatter;
    const auto rho = spread;
    const auto mu = mix;

    // At the default spread of 0.6 this is 34.4, rounded to 34 harmonics, and the grain count
    // below is 2 + 2 = 4.
    const auto numHarmonics = juce::jlimit (12, maxHarmonics, (int) std::nearbyint (34.0f * rho + 14.0f));
    const auto drive = 3.9f * sigma + 1.35f + 1.3f * rho;
    const auto numGrains = juce::jlimit (2, maxGrains, (int) std::nearbyint (4.0f * rho) + 2);
    const auto g1 = std::sin (0.6911504f * pos);
    const auto g2 = std::sin (1.0681416f * pos);

    Grain grains[maxGrains];

    for (int g = 0; g < numGrains; ++g)
    {
        const auto gf = (float) g;
        const auto gp = tables.phase[g];
        auto& grain = grains[g];
        grain.centre = fraction (tables.centre[g] + 0.055f * rho * std::sin (twoPi * 0.09f * (gf + 1.0f) * pos + gp));
        // The floor stops narrow grains from shrinking further: a table width of 0.05 at spread 0
        // gives 0.023 and is raised to 0.025.
        grain.displacementWidth = std::max ((0.6f * rho + 0.46f) * tables.width[g], 0.025f);
        // The position-dependent factor stays between 0.48 and 1.16, so movement through the table
        // changes a grain's strength but not its direction, which the table's sign sets.
        grain.displacementLevel = (0.34f * std::sin (twoPi * (0.03f * gf + 0.15f) * pos + gp) + 0.82f) * (0.24f * sigma + 0.05f) * tables.sign[g];
        grain.displacementPhase = twoPi * (0.04f * gf + 0.19f) * pos + gp;
        grain.textureWidth = std::max ((0.5f * rho + 0.38f) * tables.width[g], 0.02f);
        grain.texturePhase1 = twoPi * (0.05f * gf + 0.27f) * pos + gp;
        grain.texturePhase2 = twoPi * (0.03f * gf + 0.18f) * pos - gp;
        grain.sign = tables.sign[g];
    }

    // The harmonic bank's shape holds for the whole frame.
    struct Harmonic
    {
        float warpDepth;    // 0.58 z
        float textureDepth; // 0.32 z
        float offset;
        float gain;
    };

    Harmonic harmonics[maxHarmonics];
    const auto bankHarmonics = numHarmonics - 1;

    // The bank starts at harmonic 2 and stores harmonic h at index h - 2; the sample loop adds the
    // 2 back. Both places must agree.
    for (int h = 2; h <= numHarmonics; ++h)
    {
        const auto hf = (float) h;
        const auto r = (float) (h - 1) / (float) std::max (numHarmonics - 1, 1);
        // Spread flattens the roll-off. Harmonic 4 is divided by 4^1.5 = 8 at spread 0, but only
        // by 4^0.72, about 2.7, at spread 1.
        const auto p = std::pow (hf, 1.5f - 0.78f * rho);
        const auto b1 = gaussianBump (r, 0.18f * rho + 0.28f, std::max (0.16f - 0.04f * rho, 0.07f));
        const auto b2 = gaussianBump (r, 0.13999999f * rho + 0.68f, std::max (0.11f - 0.030000001f * rho, 0.05f));
        const auto b3 = gaussianBump (r, 0.080000006f * rho + 0.12f, 0.08f - 0.02f * rho);
        auto z = std::pow (r, 1.55f - 0.84999996f * rho);
        // Low harmonics get a smaller z, and with it less warp and texture, so the bottom of the
        // bank stays steadier than the top.
        z *= h <= 2 ? 0.55f : (h <= 4 ? 0.75f : (h <= 8 ? 0.92f : 1.0f));
        z = juce::jlimit (0.0f, 1.0f, z);
        const auto level = juce::jlimit (0.18f, 1.55f, 0.9f * z + 0.4f + 0.18f * sigma * tables.s0[h - 1] + 0.12f * rho * tables.s1[h - 1]);
        // Odd harmonics are favoured: 1.08 against 0.9 with scatter and spread at 0.
        const auto parity = h % 2 == 0 ? 0.1f * rho + 0.9f : 0.14f * sigma + 1.08f;
        harmonics[h - 2] = { 0.58f * z, 0.32f * z, 0.14f * tables.s1[h - 1],
                             level * (0.55f * b1 + 1.0f + 0.7f * b2) * parity / p * (1.0f - 0.22f * b3) };
    }

    const auto tanhDrive = std::tanh (drive);
    // With scatter, spread and mix at 1 the wet gain is 0.54, the same as the dry gain at mix 0.
    const auto wetGain = mu * (0.1f * rho + 0.4f + 0.04f * sigma);
    const auto dryGain = (1.0f - mu) * 0.54f;
    auto* out = output.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        // t stops short of 1, so a looped frame does not repeat its first sample.
        const auto t = (float) i / (float) numSamples;
        // The clamp protects the powers below, since a slightly negative base with a fractional
        // exponent would give NaN. The edge is 0 at the first sample, so displacement and texture
        // both start from 0.
        const auto edge = std::max (std::sin (pi * t), 0.0f);

        // Displacement and texture of the grains, both fading out at the frame's ends.
        float displacementSum = 0.0f;
        float textureSum = 0.0f;

        for (int g = 0; g < numGrains; ++g)
        {
            const auto& grain = grains[g];
            const auto d = grainDistance (t, grain.centre, grain.displacementWidth);
            displacementSum += grain.displacementLevel * std::exp (-d * d) * (0.78f * std::sin (grain.displacementPhase + 3.926991f * d) + 0.34f * d);

            const auto dt = grainDistance (t, grain.centre, grain.textureWidth);
            const auto bell = std::exp (-dt * dt);
            // The factor 1 - 2 dt^2 turns the bell into a hat shape that changes sign at about
            // 0.71 widths from the centre; the second term is odd around it.
            textureSum += (std::sin (grain.texturePhase1 + twoPi * (3.8f * rho + 3.2f) * t) * (1.0f - 2.0f * dt * dt) * bell * 0.85f
                           + std::sin (grain.texturePhase2 + twoPi * (2.0f * rho + 6.0f) * t) * bell * dt * 0.32f)
                          * grain.sign;
        }

        // The limit holds the phase shift to a third of a cycle, however many grains overlap.
        const auto o = juce::jlimit (-0.33f, 0.33f, displacementSum * std::pow (edge, 1.35f));
        const auto tau = textureSum * std::pow (edge, 1.15f);

        // The reference has only this slight bend of its own. It follows the position through g1
        // and g2 but none of the grains or parameters.
        const auto v = fraction (t + 0.018f * std::sin (twoPi * t + 0.35f * g1));
        const auto reference = 0.24f * std::sin (2.0f * twoPi * v + 0.12f) + 0.82f * std::sin (twoPi * v)
                               + 0.15f * std::sin (3.0f * twoPi * v + 0.06f * g2) + 0.09f * std::sin (5.0f * twoPi * v + 0.1f)
                               - 0.05f * std::sin (4.0f * twoPi * v);

        const auto m = fraction (t + o);
        const auto a = twoPi * m;
        const auto e = std::sin (a);

        const auto hs = std::sin (std::sin (twoPi * (0.7f * rho + 2.1f) * m + 0.75f * tau) * 0.62f * sigma + a);
        const auto i1 = std::sin (0.4f * o + 2.0f * twoPi * m + 0.24f * tau);
        const auto i2 = std::sin (0.28f * e + 3.0f * twoPi * m);
        const auto i3 = std::sin (5.0f * twoPi * m + 0.18f * tau);
        const auto i4 = std::sin (0.15f * o + 7.0f * twoPi * m);
        const auto bigM = std::sin (twoPi * (5.0f * rho + 6.0f) * m + 1.65f * tau);
        // 2m - 1 is a sawtooth that jumps where m wraps. The cosine factor is 0.45 there, which
        // shrinks the jump to less than half.
        const auto ramp = (1.0f - 0.55f * std::cos (a)) * (2.0f * m - 1.0f) * (0.22f * rho + 0.18f);

        float bank = 0.0f;

        for (int h = 0; h < bankHarmonics; ++h)
        {
            const auto& harmonic = harmonics[h];
            // m already contains o, so a harmonic is shifted by (1 + warpDepth) * o in total, up
            // to 1.58 times the displacement for z = 1.
            bank += std::sin (twoPi * (float) (h + 2) * (harmonic.warpDepth * o + m) + harmonic.textureDepth * tau + harmonic.offset) * harmonic.gain;
        }

        const auto q = std::tanh ((bigM * (0.26f * sigma + 0.18f) + 0.88f * hs + 0.44f * i1 + 0.26f * i2 + 0.18f * i3 + 0.12f * i4 + ramp
                                   + (0.34f * sigma + 0.22f) * tau + bank * (0.24f * rho + 0.16f + 0.08f * sigma))
                                  * drive);

        // Dividing by tanh (drive) brings an input of 1 back to 1, so a higher drive adds
        // saturation more than level.
        out[i] = wetGain * (0.84f * q / tanhDrive + 0.1f * e + 0.06f * std::sin (2.0f * twoPi * m + 0.1f)) + dryGain * reference;
    }

    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += out[i];

    const auto mean = (float) (sum / numSamples);

    // The mean goes before the peak is measured, because the shift moves the peak. If a sample is
    // NaN the mean is too, the comparison fails and no shift is made; the loop below then zeroes
    // the bad samples.
    if (std::abs (mean) > 0.000001f)
        juce::FloatVectorOperations::add (out, -mean, numSamples);

    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        if (! std::isfinite (out[i]))
            out[i] = 0.0f;

        peak = std::max (peak, std::abs (out[i]));
    }

    // This only turns down: a peak of 1.2 is scaled by 0.8, while quieter frames keep their level.
    if (peak > outputPeak)
        juce::FloatVectorOperations::multiply (out, outputPeak / peak, numSamples);
}

juce::String PhaseScatter::getName() const
{
    return "Phase Scatter";
}

void PhaseScatter::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    const auto u1 = random.nextFloat();
    // At amount 1 the step is at most 0.09 either way, so the default 0.3 lands between 0.21 and
    // 0.39. Spread moves by up to 0.07 and mix by up to 0.06.
    scatter = juce::jlimit (0.0f, 1.0f, scatter + (u1 - 0.5f) * 0.18f * amount);
    const auto u2 = random.nextFloat();
    spread = juce::jlimit (0.0f, 1.0f, spread + (u2 - 0.5f) * 0.14f * amount);
    const auto u3 = random.nextFloat();
    mix = juce::jlimit (0.0f, 1.0f, mix + (u3 - 0.5f) * 0.12f * amount);
}

std::vector<IGenerator::ParameterInfo> PhaseScatter::getParameterInfos() const
{
    return describeFields (fields());
}

void PhaseScatter::setParameterById (int id, float value)
{
    storeField (*this, fields(), id, value);
}

float PhaseScatter::getParameterById (int id) const
{
    return readField (*this, fields(), id);
}

std::vector<IGenerator::ParameterSnapshot> PhaseScatter::getParameterSnapshot() const
{
    return snapshotFields (*this, fields());
}

// Replaces the base class's merging by key and id. Repeated ids are simply applied in turn, so the
// last finite value stands.
void PhaseScatter::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
}

std::unique_ptr<IGenerator> createPhaseScatter()
{
    return std::make_unique<PhaseScatter>();
}

} // namespace ORVANE::Generators
