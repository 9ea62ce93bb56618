/*
 * Finishes the spectrum and runs all its stages in order. balanceBands measures each frame's
 * energy in four partial bands and corrects the magnitudes without touching the phases;
 * applyPhaseLaw writes the phases without touching the magnitudes. The phase stage reads the
 * offsets that earlier stages gathered in the phase rows and overwrites them, so it has to follow
 * those stages and run once per build. Its frames go in ascending order, since each continues from
 * the row before.
 */
#include "Generators/AionPhaseLaw.h"

#include "Generators/AionMath.h"
#include "Generators/AionWorldTimbre.h"

namespace ORVANE::Generators::aion
{

namespace
{
/** The first partial of each of the four bands, and one past the last. */
constexpr std::array<int, 5> bandEdges { 1, 19, 65, 193, 1024 };

int bandOf (int k) noexcept
{
    return k < bandEdges[1] ? 0 : k < bandEdges[2] ? 1 : k < bandEdges[3] ? 2 : 3;
}

// Gives a relative change that balanceBands adds to 1. World 0 stays within 0.36 % (0.008 * 0.45),
// while world 5 reaches 16 % (0.04 * 4) and moves in time steps. World 8 ignores depth and swells
// around two moments of the table.
float ripple (const Genome& genome, float depth, int k, float u) noexcept
{
    const auto n = (float) k;
    const auto wave = std::sin ((std::log2 (n + 1.0f) * (genome.bias (0) * 0.11f + 0.09f) + (genome.c (6) * 2.2f + 0.45f) * u) * twoPi) * depth;

    switch (genome.world)
    {
        case 1:
        case 7:  return sm (ramp (n, 64.0f, 556.0f)) * wave;
        case 5:  return sm (ramp (n, 32.0f, 388.0f)) * depth * 4.0f * std::sin ((std::floor (u * genome.t (2)) * 0.13f + n * 0.011f) * twoPi);
        case 8:  return (sm (ramp (n, 28.0f, 392.0f)) * 0.08f + 0.07f) * (gauss (u, 0.33f, 0.1f) * 0.35f + gauss (u, 0.72f, 0.12f) * 0.3f);
        default: return sm (ramp (n, 24.0f, 496.0f)) * wave * 0.45f;
    }
}

/** The phase law's own term for partial k. */
struct LawInputs
{
    // applyPhaseLaw fills this struct by position, so the order of the fields matters. u and y run
    // from 0 to 1 and centredTime from -0.5 to 0.5.
    int law;
    float n, u, x, y, kf, lf, centredTime, drift, cellFraction;
    int cellRow, cellWidth;
};

float lawTerm (const LawInputs& in, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto pt = parameters[phaseTopologyId];
    const auto mg = parameters[morphogenesisId];
    const auto es = parameters[edgeSurgeryId];
    const auto n = in.n;
    const auto u = in.u;
    const auto window = sm (ramp (n, 10.0f, 118.0f));
    // A layer value of 0.5 gives no shift; lower and higher values push in opposite directions.
    const auto lt = (in.lf * 2.0f - 1.0f) * (pt * 1.05f + 0.22f) * genome.c (4);
    const auto zt = parameters[bodyResonanceId] * genome.c (5) * in.kf * std::log2 (n + 1.0f) * (pt * 0.032f + 0.018f);

    switch (in.law)
    {
        case 0:
            return (lt * 0.16f - std::log (1.0f + n) * (pt * 0.68f + 0.12f) * (in.kf + 0.5f)) * window;
        case 1:
            // A phase proportional to n is a time shift shared by all partials, so this law slides
            // the waveform. At mg = 1 the shift runs from -0.012 to 0.012 of a cycle over the
            // table, and partial 1023 turns 2.45 radians a frame from this term alone, still below
            // pi.
            return -n * twoPi * (mg * 0.022f + 0.002f) * in.centredTime;
        case 2:
            return (std::sin (u * twoPi) * 0.45f + 1.0f) * zt + window * 0.32f * lt;
        case 3:
        {
            const auto d = latticeColumn (genome.genomeSeed, 0x46804E86u, (int) n / in.cellWidth, in.cellRow, in.cellFraction) * 0.7f + lt;
            // The power is taken of the absolute value and the sign put back, because a negative
            // base with exponent 1.35 gives NaN.
            const auto shaped = std::pow (std::abs (d), 1.35f) * (d < 0.0f ? -1.0f : 1.0f);
            return ((shaped + es * window * 0.4f * std::sin ((in.y * 3.2f + u * 1.35f) * twoPi)) * 0.82f
                    + n * 0.06f * es * std::sin (u * twoPi))
                   * window;
        }
        case 4:
            // The floor gives up to nine neighbouring field columns one common offset, so their
            // partials move as a block.
            return (std::sin ((in.y * 2.1f + u) * twoPi) * 0.12f
                    + (pt * 0.55f + 0.65f) * std::sin ((std::floor (in.x / 9.0f) * 0.071f + in.drift + genome.bias (1) * 0.31f) * twoPi)
                    + lt * 0.42f)
                   * window;
        default:
        {
            const auto ad = std::sin (((genome.c (6) * 0.45f + 0.22f) * u + in.kf * 0.4f + in.y * 0.65f) * twoPi);
            return ((ad * 0.8f + 1.0f) * zt + lt * 0.5f + ad * 0.28f * genome.c (5)) * window;
        }
    }
}
} // namespace

float worldRippleDepth (int world) noexcept
{
    static constexpr std::array<float, numWorlds> depths { 0.008f, 0.035f, 0.015f, 0.035f, 0.025f, 0.04f, 0.018f, 0.018f, 0.04f };
    return depths[(size_t) std::clamp (world, 0, numWorlds - 1)];
}

float bandGain (float share, float target, float tolerance, float strength) noexcept
{
    if (! (share > 1.0e-8f) || std::abs (share - target) <= tolerance)
        return 1.0f;

    // The square root turns an energy ratio into an amplitude gain. A share of 0.1 against a
    // target of 0.4 has ratio 4, limited to 3.2; its root is 1.79, and a strength of 0.62 makes
    // the gain 1.49.
    const auto pull = std::sqrt (std::clamp (target / std::max (share, 1.0e-8f), 0.28f, 3.2f));
    return std::clamp ((pull - 1.0f) * strength + 1.0f, 0.45f, 1.85f);
}

void balanceBands (Spectrum& spectrum, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto anchor = lowBandAnchor (parameters, genome);
    const auto depth = worldRippleDepth (genome.world);
    const auto hg = parameters[harmonicGravityId];

    for (int i = 0; i < numFrames; ++i)
    {
        const auto u = (float) i / 63.0f;
        const auto profile = bandBalanceProfile (parameters, genome, i);
        auto* magnitudes = spectrum.magnitudeRow (i);
        std::array<float, 4> energies {};

        for (int k = 1; k <= lastPartial; ++k)
            energies[(size_t) bandOf (k)] += magnitudes[k] * magnitudes[k];

        const auto total = energies[0] + energies[1] + energies[2] + energies[3];
        const auto terms = worldFrameTerms (parameters, genome, i);
        std::array<float, 4> gains;

        // All four gains come from energies measured before any partial of the frame changes.
        // Computing them inside the loop below would mix old and new levels.
        for (size_t b = 0; b < gains.size(); ++b)
            gains[b] = bandGain (energies[b] / std::max (total, 1.0e-8f), profile.targets[b], profile.tolerance, profile.strength);

        for (int k = 1; k <= lastPartial; ++k)
        {
            auto m = gains[(size_t) bandOf (k)] * magnitudes[k]
                     * (1.0f - clamp01 (profile.shapeA * worldSuppression (parameters, genome, terms, k, i)));
            m *= ripple (genome, depth, k, u) + 1.0f;

            // Comes last so that neither the gain, the carve nor the ripple can take partials 1 to
            // 18 below their floor.
            if (k <= 18)
                m = std::max (m, lowPartialFloor (genome, k, i, hg, anchor));

            magnitudes[k] = std::isfinite (m) && m > 0.0f ? m : 0.0f;
        }
    }
}

void applyPhaseLaw (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept
{
    const auto law = std::clamp (parameters.phaseLaw(), 0, 5);
    const auto pt = parameters[phaseTopologyId];
    const auto mg = parameters[morphogenesisId];
    const auto wA = genome.worldPhaseDepth;
    const auto lockDepth = (parameters[harmonicGravityId] * 0.65f + 0.35f) * std::max (genome.c (7) * 0.55f, parameters[lowBandAnchorId]);
    const auto cellWidth = std::clamp ((int) std::lround (18.0f - pt * 10.0f), 3, 28);
    // The share of the phase gathered by the blend and timbre stages that survives into the final
    // phase.
    const auto memory = wA * 0.45f + 0.25f;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto u = (float) i / 63.0f;
        const auto cells = (mg * 6.0f + 1.0f) * u;
        const auto cellRow = std::floor (cells);
        const auto genomeSweep = (genome.c (6) * 0.23f + 0.11f) * u;
        auto* phases = spectrum.phaseRow (i);
        const auto* previous = i > 0 ? spectrum.phaseRow (i - 1) : nullptr;

        for (int k = 1; k <= lastPartial; ++k)
        {
            const auto n = (float) k;
            const auto x = logBin (k);
            const auto y = (float) x / 255.0f;
            const LawInputs in { law, n, u, (float) x, y, field.layer (3, i, x), field.layer (2, i, x), u - 0.5f,
                                 (mg * 0.88f + 0.27f) * u, sm (cells - cellRow), (int) cellRow, cellWidth };
            const auto window = sm (ramp (n, 10.0f, 118.0f));
            // Pulls the lowest partials towards phase 0 and lets go by partial 32. With lockDepth
            // at 1, partials 1 to 6 end up at exactly 0 in each frame.
            const auto lock = clamp01 ((1.0f - sm (ramp (n, 6.0f, 26.0f))) * lockDepth);

            auto phase = (std::sin (((genome.bias (1) * 0.7f + 1.4f) * y + genomeSweep) * twoPi) * 0.1f
                          + genome.genomePhases[(size_t) ((x / 8) % 32)] * 0.05f)
                             * wA * genome.bodyCurve[(size_t) k] * window
                         + lawTerm (in, parameters, genome) + memory * window * phases[k];
            // The lock must scale the phase before the continuity step; scaling afterwards would
            // change the distance to the previous frame that the step has just limited.
            phase *= 1.0f - lock;

            // Takes the shortest way round from the previous frame's final phase. Values may
            // therefore grow past one turn, and frame 0 is stored as computed.
            if (previous != nullptr)
                phase = previous[k] + wrap (phase - previous[k]);

            phases[k] = std::isfinite (phase) ? phase : 0.0f;
        }

        phases[0] = phases[numPartialBins - 1] = 0.0f;
    }
}

void buildSpectrum (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept
{
    // Clears the phases, so it must come first. The next two calls gather phase offsets, and
    // balanceBands needs their finished magnitudes to measure the energies.
    buildPartialMagnitudes (spectrum, parameters, genome, field);
    blendWorldPartials (spectrum, parameters, genome, field);
    applyWorldTimbre (spectrum, parameters, genome);
    balanceBands (spectrum, parameters, genome);
    applyPhaseLaw (spectrum, parameters, genome, field);
}

} // namespace ORVANE::Generators::aion
