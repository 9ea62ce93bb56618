/*
 * Hashes two parameters, the world and the genome variant, into seeds, then hashes each table
 * index with a seed and a salt. No state carries over between draws, so equal parameters give an
 * equal genome. deriveGenome fixes the world, the quantised variant and the bias first, because
 * buildGenomeTables reads them. applyWorldPreset then uses the world as an index into the constant
 * rows, so it must run after deriveGenome, as it does in prepareGenome.
 */
#include "Generators/AionGenome.h"

#include "Generators/AionMath.h"

namespace ORVANE::Generators::aion
{

namespace
{
constexpr uint32_t seedSalt = 0xA10F1E1Du;

/** The eleven constants and the default transport mode of each world. */
constexpr std::array<WorldPreset, numWorlds> worldPresets { {
    { { 1.06f, 0.14f, 0.22f, 0.055f, 0.16f, 0.48f, 0.38f, 0.9f, 0.58f, 0.65f, 5.0f }, 1 },
    { { 0.27f, 0.98f, 0.95f, 0.18f, 0.66f, 0.72f, 0.63f, 0.64f, 0.62f, 0.27f, 7.0f }, 1 },
    { { 0.86f, 0.54f, 0.48f, 0.095f, 0.94f, 0.34f, 0.72f, 0.97f, 0.54f, 0.53f, 7.3f }, 1 },
    { { 0.61f, 0.66f, 0.65f, 0.24f, 0.58f, 0.61f, 0.9f, 0.75f, 0.66f, 0.43f, 6.1f }, 1 },
    { { 0.48f, 0.69f, 0.8f, 0.15f, 0.59f, 0.93f, 0.55f, 0.78f, 0.57f, 0.36f, 6.3f }, 1 },
    { { 0.46f, 0.73f, 0.68f, 0.36f, 0.72f, 0.42f, 0.78f, 0.66f, 0.58f, 0.34f, 6.8f }, 2 },
    { { 0.9f, 0.21f, 0.35f, 0.045f, 0.23f, 0.55f, 0.62f, 0.87f, 0.74f, 0.58f, 4.7f }, 1 },
    { { 0.35f, 0.63f, 0.56f, 0.3f, 0.36f, 0.84f, 0.48f, 0.7f, 0.5f, 0.3f, 6.2f }, 1 },
    { { 0.69f, 0.54f, 0.58f, 0.18f, 0.5f, 0.63f, 0.69f, 0.77f, 0.62f, 0.47f, 6.0f }, 3 },
} };

struct WorldValues
{
    // The slot is not the world's number: world 2 fills slot 3 and world 3 fills slot 7, while
    // world 8 mixes slots 0, 2, 5 and 7.
    std::array<float, 8> intensity;
    float phaseDepth, sculptGain, lowGain;
};

constexpr std::array<WorldValues, numWorlds> worldValues { {
    { { 0.34f, 0, 0, 0, 0, 0, 0, 0 }, 0.24f, 0.0f, 0.34f },
    { { 0, 0.74f, 0, 0, 0, 0, 0, 0 }, 0.52f, 0.62f, 0.18f },
    { { 0, 0, 0, 0.82f, 0, 0, 0, 0 }, 0.7f, 0.72f, 0.68f },
    { { 0, 0, 0, 0, 0, 0, 0, 0.72f }, 0.44f, 0.48f, 0.38f },
    { { 0, 0, 0.78f, 0, 0, 0, 0, 0 }, 0.58f, 0.38f, 0.42f },
    { { 0, 0, 0, 0, 0.76f, 0, 0, 0 }, 0.5f, 0.58f, 0.44f },
    { { 0, 0, 0, 0, 0, 0.78f, 0, 0 }, 0.26f, 0.68f, 0.26f },
    { { 0, 0, 0, 0, 0, 0, 0.76f, 0 }, 0.34f, 0.42f, 0.24f },
    { { 0.18f, 0, 0.22f, 0, 0, 0.32f, 0, 0.36f }, 0.42f, 0.5f, 0.32f },
} };

struct TraitRange
{
    uint32_t salt;
    float low, span;
};

// Storing the span rather than the upper end lets a draw be scaled directly: the first trait runs
// from 0.38 up to 1.35, and a draw of 0.5 gives 0.865.
constexpr std::array<TraitRange, 8> traitRanges { {
    { 0x249E56C3u, 0.38f, 1.35f - 0.38f },
    { 0x9C72D086u, 1.8f, 5.9f - 1.8f },
    { 0x550833C3u, 5.0f, 13.0f - 5.0f },
    { 0xC7615019u, 0.3f, 0.72f - 0.3f },
    { 0xA8815983u, 0.08f, 0.24f - 0.08f },
    { 0x01FADD81u, 0.12f, 0.42f - 0.12f },
    { 0x92571F1Bu, 0.72f, 1.38f - 0.72f },
    { 0x6F03FF1Bu, 0.2f, 1.0f - 0.2f },
} };

// Only world 1 reads the bias, so that must be set beforehand. World 5 cycles every five partials,
// so its ratios do not rise steadily: with g = 0, n = 4 gives 3.833 but n = 5 gives 1.833.
float partialRatio (const Genome& genome, int n, float g) noexcept
{
    const auto nf = (float) n;

    switch (genome.world)
    {
        case 1:  return (genome.bias (0) * 0.18f + 1.618034f) * (g * 0.45f + 0.65f) + (nf * 0.31f + 1.0f);
        case 4:  return nf * 0.48f + 1.2f + g * 0.72f;
        case 5:  return (float) (n % 5 + 1) * 0.5f + 1.0f + (float) (n / 3) * 0.333f + g * 0.25f;
        case 7:  return std::sqrt (nf + 1.0f) * (g * 0.52f + 0.78f) + 1.0f;
        default: return nf * 0.42f + 1.0f + g * 4.7f;
    }
}
} // namespace

void deriveGenome (Genome& genome, const Parameters& parameters) noexcept
{
    // The limit keeps the world a valid index for the preset rows read later.
    genome.world = std::clamp (parameters.world(), 0, numWorlds - 1);
    genome.genomeQuant = (int) std::lround (clamp01 (parameters[genomeVariantId]) * 16777215.0f);
    // Differs from the world seed only in the constant folded into the world, which gives the
    // genome vector a random stream separate from the tables.
    genome.genomeSeed = mix (mix ((word (genome.world) ^ 0x20000u) + goldenStep)
                             ^ mix (word (genome.genomeQuant) + secondStep) ^ seedSalt);

    for (int n = 0; n < 16; ++n)
        genome.genomeVector[(size_t) n] = signedUnit (hash1 (word (n), genome.genomeSeed, 0x711ED66Du));

    // Maps the first three vector values from [-1, 1) to [0, 1], so -0.5 becomes 0.25; they are
    // not fresh draws.
    for (int n = 0; n < 3; ++n)
        genome.genomeBias[(size_t) n] = clamp01 (genome.genomeVector[(size_t) n] * 0.5f + 0.5f);

    buildGenomeTables (genome);
}

void buildGenomeTables (Genome& genome) noexcept
{
    const auto w = genome.world;
    const auto ww = word (w);
    genome.worldSeed = mix (mix ((ww ^ 0x100001u) + goldenStep) ^ mix (word (genome.genomeQuant) + secondStep) ^ seedSalt);
    const auto seed = genome.worldSeed;

    for (int n = 0; n < 16; ++n)
    {
        // The exponent above 1 leans the draws towards low values: 0.5 becomes about 0.44.
        const auto g = std::pow (unit (hash2 (word (n), ww, seed, 0x4D0DA11Du)), 1.18f);
        genome.partialRatios[(size_t) n] = std::max (partialRatio (genome, n, g), 0.45f);
    }

    // The pair is ordered high, then low; world 1 gets the widest spread and world 4 the highest
    // minimum.
    const auto [widthHigh, widthLow] = w == 1 ? std::pair (15.0f, 1.5f) : w == 4 ? std::pair (8.5f, 3.2f) : std::pair (8.5f, 1.5f);

    for (int n = 0; n < 8; ++n)
    {
        const auto f = unit (hash2 (word (n), ww, seed, 0xF02AA771u));
        // Slots lie 34 partials apart, and the draw adds 0.18 to 0.88 of 96, scaled by 0.65 for
        // the first three. For n = 3 and f = 0.5 outside world 4 this is 102 + 26 + 50.88 =
        // 178.88. The scatter exceeds the spacing, so neighbouring centres can come out in swapped
        // order.
        const auto centre = (float) n * 34.0f + (w == 4 ? 44.0f : 26.0f) + (f * 0.7f + 0.18f) * 96.0f * (n > 2 ? 1.0f : 0.65f);
        genome.formantCentres[(size_t) n] = std::clamp (centre, 14.0f, 760.0f);
        genome.formantWidths[(size_t) n] = widthLow + unit (hash1 (word (n), seed, 0x5AD70DE4u)) * (widthHigh - widthLow);
    }

    for (int n = 0; n < 32; ++n)
        genome.genomePhases[(size_t) n] = wrap (signedUnit (hash2 (word (n), ww, seed, 0xFA5EFACEu)) * twoPi);

    for (int n = 0; n < 16; ++n)
    {
        genome.binJitter[(size_t) n] = unit (hash2 (word (n), ww, seed, 0x0710B1A5u)) * 0.76f - 0.38f;
        genome.bandGates[(size_t) n] = clamp01 (unit (hash2 (word (n), ww, seed, 0xC010BEEFu)) * 0.82f + 0.18f);
    }

    for (int n = 0; n < 12; ++n)
        genome.cycleWeights[(size_t) n] = unit (hash2 (word (n), ww, seed, 0xB2A4CC11u)) * 0.79999995f + 0.62f;

    for (size_t n = 0; n < traitRanges.size(); ++n)
        genome.traits[n] = traitRanges[n].low + unit (mix (seed ^ traitRanges[n].salt)) * traitRanges[n].span;

    for (int k = 0; k < numPartialBins; ++k)
    {
        const auto kf = (float) k;
        const auto a = sm (ramp (kf, 42.0f, 438.0f));
        const auto b = sm (ramp (kf, 620.0f, 300.0f));
        const auto c = sm (ramp (kf, 16.0f, 74.0f));
        // Each gate covers 29 bins and the sixteen gates repeat after 464 bins, so bin 500 uses
        // gate 1. There a and c have reached 1 and b is still 0, so the curve is the gate term
        // alone; from bin 920 b is 1 and only 0.65 of it remains.
        const auto gate = genome.bandGates[(size_t) ((k / 29) % 16)];
        genome.bodyCurve[(size_t) k] = clamp01 (((1.0f - b) * c * 0.35f + a * 0.65f) * (gate * 0.72f + 0.28f));
    }
}

void applyWorldPreset (Genome& genome) noexcept
{
    const auto& values = worldValues[(size_t) genome.world];
    genome.preset = worldPresets[(size_t) genome.world];
    genome.worldIntensity = values.intensity;
    genome.worldPhaseDepth = values.phaseDepth;
    genome.worldSculptGain = values.sculptGain;
    genome.worldLowGain = values.lowGain;
}

void prepareGenome (Genome& genome, const Parameters& parameters) noexcept
{
    deriveGenome (genome, parameters);
    applyWorldPreset (genome);
}

} // namespace ORVANE::Generators::aion
