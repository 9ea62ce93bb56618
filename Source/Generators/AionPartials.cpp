/*
 * Turns the sliders, the genome and the transported field into the first magnitudes of the 64
 * frames. buildPartialMagnitudes fixes the roll-off, the anchor and the body factor once, takes a
 * band profile for each frame, then sums six terms per partial, adds the world's sculpt, holds up
 * the low partials and rolls off the top. It has to run before the other spectral stages because
 * it overwrites both tables. The floor and the band profile depend on nothing but their arguments
 * and are called again by later stages, so a change to their numbers moves those stages too.
 */
#include "Generators/AionPartials.h"

#include "Generators/AionMath.h"

namespace ORVANE::Generators::aion
{

namespace
{
// Partials 1 to 18 are held at or above their floor. The later stages that enforce the same floor
// use a literal 18, which is also where the first energy band ends, so these belong together.
constexpr int lowFloorPartials = 18;
// The softer pull towards the floor ends here: its ramp starts at partial 8 and is 40 long.
constexpr int floorPullPartials = 48;
constexpr int boostedPartials = 36;

// Looks only at the sliders; both callers check for world 3 first. The comparisons are strict, so
// a slider exactly on a threshold does not count as dark.
bool isDarkBodyInWorld3 (const Parameters& parameters, float anchorAbove, float brightnessBelow, float fertilityBelow) noexcept
{
    return parameters[lowBandAnchorId] > anchorAbove && parameters[brightnessId] < brightnessBelow
           && parameters[spectralFertilityId] < fertilityBelow;
}

// Scales the low floor by world, partial and time. World 2, for example, gives partials below 4
// about 1.72 and the others 1.42, each within 0.05, while world 1 swings between 0.58 and 0.82.
float worldTone (const Genome& genome, int k, float n, float v) noexcept
{
    switch (genome.world)
    {
        case 0:  return std::sin ((n * 0.071f + v * 0.19f) * twoPi) * 0.06f + 1.08f;
        case 1:  return std::sin (n * 0.73f + v * 0.4f) * 0.12f + 0.7f;
        case 2:  return std::sin (v * twoPi * 0.5f) * 0.05f + (k < 4 ? 0.42f : 0.12f) + 1.3f;
        case 3:  return std::sin ((std::log2 (n + 1.0f) * 0.42f + v * genome.t (0)) * twoPi) * 0.22f + 1.02f;
        case 4:
        {
            // The bump peaks at 1.18 on partial 7 + 3 * t (6) and loses half of its extra height
            // 5.5 partials away.
            const auto d = (n - 7.0f - genome.t (6) * 3.0f) / 5.5f;
            return 0.18f / (d * d + 1.0f) + 1.0f;
        }
        case 5:  return (0.5f * std::sin ((std::floor (v * genome.t (2)) * 0.17f + n * 0.11f) * twoPi) + 0.5f) * 0.24f + 0.96f;
        case 6:  return k == 2 || k == 3 ? 1.26f : 1.1f;
        case 7:  return std::sin ((std::sqrt (n) * 0.19f + v * 0.11f) * twoPi) * 0.18f + 0.68f;
        default: return std::sin ((n * 0.05f + v * 0.25f) * twoPi) * 0.1f + sm (clamp01 (v)) * 0.18f + 0.96f;
    }
}

// Gives the raw pattern that worldSculpt then clamps and windows. High powers thin the lobes: in
// world 1 a cosine of 0.9 leaves 0.35, but one of 0.5 leaves only 0.001.
float sculptPattern (const Genome& genome, float d, float f, float v, float gate) noexcept
{
    switch (genome.world)
    {
        case 0:  return std::pow (pos (std::sin (std::log2 (d + 1.0f) * 6.0f + v * 0.7f)), 2.0f) * 0.25f;
        case 1:  return std::pow (pos (std::cos (d * 0.41f + v * 4.1f + gate)), 10.0f);
        case 2:
        {
            const auto s = std::sin (d * 0.037f);
            return std::pow (pos (std::sin (d * 0.115f + v * 8.0f + 3.0f * gate)), 3.0f) * (s * s * 0.45f + 0.55f);
        }
        case 3:  return std::sin (std::log2 (d + 1.0f) * genome.t (1) + v * genome.t (0) * twoPi + gate) * 0.5f + 0.5f;
        case 4:  return valueNoise2D (genome.genomeSeed ^ 0xC401B2EAu, f * 9.0f, v * 3.0f, 14) * 0.54f + 0.46f;
        case 5:  return std::pow (pos (std::cos (std::floor (v * genome.t (2)) * 1.7f + d * 0.092f)), 5.0f);
        case 6:  return gauss (f, std::sin ((v * 0.31f + gate * 0.1f) * twoPi) * genome.t (4) + genome.t (3), 0.12f);
        case 7:
            // The gate is shared by a run of partials, so a value at or below the threshold
            // silences the whole run. The threshold falls from 0.72 to 0.54 as t (5) goes from 0
            // to 1.
            return gate > 0.72f - genome.t (5) * 0.18f ? std::pow (pos (std::sin (std::sqrt (d) * 1.3f + v * 1.1f)), 2.0f) : 0.0f;
        default:
            return gauss (f, genome.t (3), 0.16f) * 0.3f + std::sin (std::log2 (d + 1.0f) * genome.t (1) + 2.0f * v) * 0.36f + 0.34f;
    }
}
} // namespace

// Members are initialised in declaration order, so magnitudes must stay declared before phases,
// which takes its size from it. Both start as 64 * 1025 zeros.
Spectrum::Spectrum()
    : magnitudes ((size_t) numFrames * numPartialBins),
      phases (magnitudes.size())
{
}

PartialCeiling partialCeiling (const Parameters& parameters, const Genome& genome) noexcept
{
    const auto worldGain = genome.world == 2 ? 0.92f : genome.world == 6 ? 1.08f : genome.world == 1 ? 1.04f : 1.0f;
    const auto count = (int) std::lround ((1.0f - parameters[perceptualFocusId] * 0.27999997f)
                                          * (parameters[brightnessId] * 0.45f + 0.55f) * genome.c (8)
                                          * (parameters[spectralCeilingId] * 0.65f + 0.35f) * worldGain * 768.0f);
    // The ceiling is held within 96 to 896, while count is returned without limits. A count of 60
    // gives ceiling 96 and end 192, 400 gives 400 and 800, and 900 gives 896 and 1024. The end is
    // thus at least 96 partials above the ceiling, which keeps the roll-off from becoming a step.
    const auto ceiling = count <= 95 ? 96 : std::min (count, 896);
    return { count, ceiling, std::min (2 * ceiling, 1024) };
}

float worldBodyFactor (const Parameters& parameters, const Genome& genome) noexcept
{
    static constexpr std::array<float, numWorlds> factors { 0.96f, 0.28f, 1.0f, 0.56f, 0.36f, 0.3f, 0.72f, 0.2f, 0.58f };

    // The dark setting lifts world 3 from 0.56 to 0.92. bandBalanceProfile tests slightly looser
    // thresholds, so settings that get this factor also get the dark band targets, while some near
    // the edge get the targets alone.
    if (genome.world == 3 && isDarkBodyInWorld3 (parameters, 0.86f, 0.42f, 0.46f))
        return 0.92f;

    return factors[(size_t) genome.world];
}

float lowPartialFloor (const Genome& genome, int k, int i, float gravity, float anchor) noexcept
{
    const auto n = (float) std::max (k, 1);
    const auto v = (float) i / 63.0f;
    const auto base = (genome.c (9) * 0.042f + 0.024f + gravity * 0.026f) / std::pow (n, genome.t (6) * 0.18f + 0.82f);
    // An anchor of 0 still keeps 30 % of the floor, and an anchor of 1 gives all of it.
    return std::max (0.0f, (genome.worldLowGain * 0.42f + 0.82f) * worldTone (genome, k, n, v) * base * (anchor * 0.7f + 0.3f));
}

float worldSculpt (const Genome& genome, int k, int i, int ceiling) noexcept
{
    static constexpr std::array<float, 8> starts { 118.0f, 80.0f, 48.0f, 68.0f, 154.0f, 72.0f, 96.0f, 132.0f };
    static constexpr std::array<float, 8> heights { 0.18f, 0.62f, 0.36f, 0.42f, 0.22f, 0.44f, 0.7f, 0.2f };

    const auto d = (float) k;
    const auto c = (float) ceiling;
    const auto v = (float) i / 63.0f;
    const auto w = genome.world;
    // World 8 changes its start over time: frames 0 to 21 use 122, frames 22 to 44 use 88 and the
    // rest 96. The change is a jump, not a blend.
    const auto start = w < 8 ? starts[(size_t) w] : (v < 0.34f ? 122.0f : v < 0.7f ? 88.0f : 96.0f);
    const auto height = w < 8 ? heights[(size_t) w] : 0.5f;

    // The window tops out at 92 % of the ceiling and closes at 155 % of it, so a ceiling of 400
    // gives 368 and 620. With a ceiling of 96 the top, 88.3, can lie below start; the tiny divisor
    // then turns the rise into a step just above start instead of dividing by zero or a negative
    // number.
    const auto middle = 0.92f * c;
    const auto rise = clamp01 ((d - start) / std::max (middle - start, 1.0e-6f));
    const auto fall = clamp01 ((d - middle) / std::max (1.55f * c - middle, 1.0e-6f));
    const auto window = (1.0f - sm (fall)) * sm (rise) * height;

    if (window <= 0.0f)
        return 0.0f;

    const auto f = clamp01 (d / std::max (c, 64.0f));
    // One gate covers 37 neighbouring partials, and the 16 gates start over at partial 592.
    const auto gate = genome.bandGates[(size_t) ((k / 37) % 16)];
    const auto pattern = sculptPattern (genome, d, f, v, gate);
    return (genome.worldSculptGain * 0.65f + 0.35f) * clamp01 (pattern) * window * (genome.t (7) * 0.65f + 0.35f);
}

BandProfile bandBalanceProfile (const Parameters& parameters, const Genome& genome, int i) noexcept
{
    // The four targets of each row add up to 1, because balanceBands compares them with shares of
    // a frame's energy. Keep that sum when editing a row.
    static constexpr std::array<BandProfile, 8> profiles { {
        { { 0.55f, 0.3f, 0.11f, 0.04f }, 0.055f, 0.62f, 0.32f, 0.16f },
        { { 0.2f, 0.23f, 0.3f, 0.27f }, 0.06f, 0.72f, 0.7f, 0.32f },
        { { 0.72f, 0.18f, 0.07f, 0.03f }, 0.045f, 0.7f, 0.38f, 0.1f },
        { { 0.36f, 0.36f, 0.18f, 0.1f }, 0.065f, 0.56f, 0.24f, 0.42f },
        { { 0.38f, 0.4f, 0.17f, 0.05f }, 0.055f, 0.7f, 0.48f, 0.14f },
        { { 0.3f, 0.29f, 0.26f, 0.15f }, 0.06f, 0.7f, 0.66f, 0.24f },
        { { 0.38f, 0.27f, 0.23f, 0.12f }, 0.06f, 0.55f, 0.22f, 0.54f },
        { { 0.33f, 0.27f, 0.18f, 0.22f }, 0.05f, 0.78f, 0.78f, 0.12f },
    } };
    static constexpr BandProfile darkBodyProfile { { 0.66f, 0.25f, 0.07f, 0.02f }, 0.05f, 0.76f, 0.46f, 0.06f };

    const auto w = genome.world;

    if (w == 3 && isDarkBodyInWorld3 (parameters, 0.85f, 0.45f, 0.48f))
        return darkBodyProfile;

    if (w < 8)
        return profiles[(size_t) w];

    // World 8 moves its targets through three phases over the table.
    const auto v = (float) i / 63.0f;
    // The first move covers 0.24 to 0.54 and the second 0.58 to 0.88, so the middle targets are
    // held between them. The targets go from 0.56, 0.3, 0.1, 0.04 through 0.34, 0.38, 0.2, 0.08 to
    // 0.28, 0.25, 0.27, 0.2, and their sum stays 1 throughout.
    const auto a = sm (ramp (v, 0.24f, 0.3f));
    const auto b = sm (ramp (v, 0.58f, 0.3f));
    const auto r = 0.56f - a * 0.22f;
    const auto q1 = a * 0.07999998f + 0.3f;
    const auto q2 = a * 0.1f + 0.1f;
    const auto q3 = a * 0.04f + 0.04f;
    return { { r + (0.28f - r) * b, q1 + (0.25f - q1) * b, q2 + (0.27f - q2) * b, q3 + (0.2f - q3) * b },
             0.06f, 0.66f, 0.42f, sm (b) * 0.16f + 0.36f };
}

float lowBandAnchor (const Parameters& parameters, const Genome& genome) noexcept
{
    // With c (7) at 0.9 the world's own anchor is 0.54, so slider positions below that change
    // nothing here.
    return std::max (genome.c (7) * 0.6f, parameters[lowBandAnchorId]);
}

void buildPartialMagnitudes (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept
{
    const auto hg = parameters[harmonicGravityId];
    const auto ip = parameters[inharmonicPressureId];
    const auto sf = parameters[spectralFertilityId];
    const auto mg = parameters[morphogenesisId];
    const auto lc = parameters[latentComplexityId];
    const auto br = parameters[bodyResonanceId];
    const auto matter = parameters[stochasticMatterId];
    const auto ct = parameters[chaosTemperatureId];
    const auto pf = parameters[perceptualFocusId];
    const auto bt = parameters[brightnessId];
    const auto es = parameters[edgeSurgeryId];
    const auto pt = parameters[phaseTopologyId];
    const auto tension = parameters[transportTensionId];
    const auto c = [&] (int index) { return genome.c (index); };

    const auto anchor = lowBandAnchor (parameters, genome);
    const auto bodyFactor = worldBodyFactor (parameters, genome);
    const auto [count, ceiling, end] = partialCeiling (parameters, genome);
    juce::ignoreUnused (count);
    const auto l = (float) ceiling;
    const auto h = (float) end;
    // The exponent of the harmonic series: brightness flattens the slope and focus steepens it.
    // The lower limit of 0.35 keeps the series falling with n.
    const auto slopePower = std::max (1.72f - bt * 0.90000004f + (pf * 0.29f - 0.05f) - genome.bias (0) * 0.1f, 0.35f);

    const auto a52 = mg * 0.5f + 0.6f;
    const auto a64 = mg * 1.75f + 0.85f;
    const auto cellsA = mg * 5.0f + 2.0f;
    const auto cellsB = mg * 8.0f + 2.0f;
    const auto a68 = hg * 1.12f;
    const auto p80 = 1.18f - br * 0.6999999f;
    const auto w88 = std::max (128.0f - br * 92.0f, 1.0f);
    const auto w92 = std::max (72.0f - br * 52.0f, 1.0f);
    const auto d96 = 28.0f - lc * 18.0f;
    const auto p124 = 0.8f - bt * 0.28f;
    const auto d140 = std::max (l - 20.0f, 1.0e-6f);
    const auto g164 = bt * 0.03f + 0.004f;
    const auto d160 = std::max (l - 42.0f, 1.0e-6f);
    const auto d168 = std::max (h - l, 1.0e-6f);
    const auto grainCell = std::clamp ((int) std::lround (d96), 4, 40);

    for (int i = 0; i < numFrames; ++i)
    {
        auto* magnitudes = spectrum.magnitudeRow (i);
        // Clears bins 0 and 1024 as well, since the partial loop writes only 1 to 1023. The phases
        // must be 0 because the next stage mixes into what it finds there.
        std::fill (magnitudes, magnitudes + numPartialBins, 0.0f);
        std::fill (spectrum.phaseRow (i), spectrum.phaseRow (i) + numPartialBins, 0.0f);

        const auto u = (float) i / 63.0f;
        const auto* transported = field.transportedRow (i);
        // The row is scaled to its own peak, so tr carries its shape and not its level. The lower
        // limit avoids dividing by zero when the row is all zeros.
        const auto vmax = std::max (1.0e-8f, *std::max_element (transported, transported + numFieldBins));
        const auto theta = u * twoPi;
        const auto f84 = std::sin ((u * 0.42f + 0.07f) * twoPi) * 30.0f;
        const auto rowA = std::floor (cellsA * u);
        const auto r1 = (int) rowA;
        const auto s1 = sm (cellsA * u - rowA);
        const auto profile = bandBalanceProfile (parameters, genome, i);
        const auto formantCentre = c (5) * 84.0f + 18.0f + genome.bias (2) * 72.0f + f84;
        const auto upperFormant = (c (1) * 0.65f + 2.05f + genome.bias (0) * 0.3f) * formantCentre;
        const auto chaosWave = (c (3) * 0.06f + 0.075f) * ct;
        const auto sculptMix = ((1.0f - profile.shapeB) * 0.034f + 0.01f) * profile.shapeA;

        auto seriesEnergy = 0.0f;
        auto energy = 0.0f;

        for (int k = 1; k <= lastPartial; ++k)
        {
            const auto n = (float) k;
            const auto x = logBin (k);
            const auto layer = [&] (int m) { return field.layer (m, i, x); };
            const auto tr = transported[x] / vmax;

            const auto wave = std::sin (((float) x / 255.0f * a64 + (c (6) + 0.42f) * u + genome.g (6) * 0.11f) * twoPi) * 0.5f + 0.5f;
            // Edge surgery lowers the even partials from 0.94 to 0.58 of their series level, so
            // the odd ones stand out.
            const auto parity = (k % 2 == 1) ? 1.0f : 0.94f - es * 0.36f;
            const auto series = (a68 * c (0) + 0.08f) * parity / std::pow (n, slopePower);

            const auto g1 = std::cos ((c (1) * 4.0f + 1.7f + genome.bias (0) * 1.5f) * std::log2 (n + 1.0f) - (c (6) + 0.35f) * theta) * 0.2f
                            + std::sin ((genome.g (7) * 0.19f + a52 * u) * twoPi + (c (2) * 0.021f + 0.017f) * n) * 0.26f + 0.54f;
            const auto shimmer = std::pow (clamp01 (g1), 1.7f - c (2));

            const auto q1 = (n - upperFormant) / w88;
            const auto q2 = (n - formantCentre) / w92;
            const auto harm = shimmer * (ip * 0.58f * c (1) + 0.018f) * layer (1) / std::pow (n * 0.018f + 1.0f, p80);
            const auto formant = (0.1f / (q1 * q1 + 1.0f) + 0.15f / (q2 * q2 + 1.0f)) * br * c (5) * layer (3) / std::sqrt (n);

            const auto grainA = latticeColumn (genome.genomeSeed, 0x768F2F3Eu, x / grainCell, r1, s1);
            const auto grainB = latticeNoise (genome.genomeSeed, 0xF13775C0u, (lc * 0.018f + 0.013f) * n, cellsB * u);
            const auto grain = clamp01 (grainA * 0.34f + 0.5f + grainB * 0.16f);
            const auto noiseTerm = (std::sqrt (clamp01 (n / 512.0f)) * 0.08f + 0.03f) * matter * c (3) * grain;

            const auto trans = (c (6) * 0.125f * tension + 0.02f) * tr * (layer (1) * 0.75f + 0.25f) * (layer (0) * 0.18f + 0.82f)
                               / std::pow (n * 0.0035f + 1.0f, p124);
            const auto topo = sm (ramp (n, 18.0f, 238.0f)) * c (4) * pt * 0.045f * layer (2);

            auto amp = (std::sin ((c (4) * 2.0f + 1.3f) * theta + n * 0.029f) * chaosWave + 1.0f)
                       * (sm (ramp (n, 20.0f, d140)) * (layer (4) * 0.52f + 0.12f) * sf * wave + 1.0f)
                       * (harm + series + formant + noiseTerm + trans + topo);

            const auto sculpt = worldSculpt (genome, k, i, ceiling);
            const auto bodyRise = sm (ramp (n, 42.0f, d160));
            // The sculpt mostly adds. For world 6 with brightness, sculpt and bodyRise all at 1,
            // amp loses about 0.6 % of its value and gains 0.018.
            const auto mixAmount = clamp01 (sculptMix * sculpt * bodyRise);
            amp = (1.0f - mixAmount) * amp + profile.shapeB * sculpt * g164 * bodyRise;

            if (k <= floorPullPartials)
            {
                const auto floor = lowPartialFloor (genome, k, i, hg, anchor);

                if (k <= lowFloorPartials)
                    amp = std::max (amp, floor);

                // Draws partials up to 48 part of the way towards a share of the floor. The inner
                // max means this step can raise amp but not lower it, and a gravity of 0 switches
                // it off.
                const auto pulled = floor * (c (9) * 0.45f + 0.55f);
                amp += (1.0f - sm (ramp (n, 8.0f, 40.0f))) * hg * anchor * bodyFactor * (std::max (pulled, amp) - amp);
            }

            // The floor above is not affected, since the roll-off starts at 96 or higher and the
            // pull stops at 48. Partials from end upwards become 0 here, though later world stages
            // can add level there again.
            amp *= 1.0f - sm (ramp (n, l, d168));

            // The negated form also catches NaN, which fails both tests.
            if (! (std::isfinite (amp) && amp > 0.0f))
                amp = 0.0f;

            magnitudes[k] = amp;
            seriesEnergy += series * series;
            energy += amp * amp;
        }

        // Frames whose harmonic series is drowned by the other terms get their low partials back.
        const auto seriesShare = seriesEnergy / std::max (energy, 1.0e-8f);

        if (seriesShare < c (9) && bodyFactor > 0.05f)
        {
            // The boost grows as the series share falls below c (9). With c (9) at 0.5, a share of
            // 0.25 and a body factor of 0.56 it is 0.5 * 0.56 = 0.28.
            const auto boost = bodyFactor * clamp01 ((c (9) - seriesShare) / std::max (c (9), 0.1f));

            for (int k = 1; k <= boostedPartials; ++k)
                magnitudes[k] += lowPartialFloor (genome, k, i, hg, anchor) * boost * (anchor * 0.44f + 0.26f);
        }

        magnitudes[0] = 0.0f;
        magnitudes[numPartialBins - 1] = 0.0f;
    }
}

} // namespace ORVANE::Generators::aion
