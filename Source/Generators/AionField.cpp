/*
 * Computes a time-by-frequency map of spectra from parameters and a genome, in four stages that
 * must run in order. Smooth layers are grown from sines and noise, reshaped by the genome's world,
 * condensed into a few normalised key spectra, and finally interpolated to one spectrum per frame.
 * Each stage reads what the one before left in the Field, whose arrays are overwritten on every
 * run. The interpolation either crossfades bin by bin or moves spectral mass along the bins.
 */
#include "Generators/AionField.h"

#include "Generators/AionMath.h"

#include <array>
#include <numeric>

namespace ORVANE::Generators::aion
{

namespace
{
// Keeps divisors above zero and gives every bin a little mass, so an empty spectrum can still pass
// through the later stages.
constexpr float floorValue = 1.0e-8f;

// The divisors 63 here and 255 below make the last of 64 rows and of 256 bins exactly 1; they have
// to follow the field's dimensions.
float rowTime (int row) noexcept { return (float) row / 63.0f; }
float binPosition (int bin) noexcept { return (float) bin / 255.0f; }

/** Divides a row by its sum and raises every value to at least the floor. */
void normaliseRow (float* row) noexcept
{
    // The floor is applied after scaling, so the sum may end slightly above 1. An all-zero row
    // becomes 1e-8 in every bin instead of dividing by zero.
    auto sum = 0.0f;

    for (int j = 0; j < numFieldBins; ++j)
        sum += row[j];

    const auto scale = 1.0f / std::max (sum, floorValue);

    for (int j = 0; j < numFieldBins; ++j)
        row[j] = std::max (row[j] * scale, floorValue);
}

/** Adds a Gaussian of the given centre, width and weight, truncated to 3 widths. */
void splat (float* out, float centre, float width, float weight) noexcept
{
    // The clamped bin only places the window; distances are measured from the true centre, so a
    // centre beyond the edge adds just the tail that reaches into the row.
    const auto c = std::clamp ((int) std::lround (centre), 0, numFieldBins - 1);
    // Width 2.7 reaches ceil(8.1) = 9 bins to each side. At least 2 bins keeps narrow peaks from
    // vanishing between bins, and at most 10 bounds the cost.
    const auto reach = std::clamp ((int) std::ceil (3.0f * width), 2, 10);
    const auto denominator = std::max (2.0f * width * width, 0.01f);

    for (int j = std::max (c - reach, 0); j <= std::min (c + reach, numFieldBins - 1); ++j)
    {
        const auto d = (float) j - centre;
        out[j] += std::exp (-(d * d) / denominator) * weight;
    }
}

/** Cumulative distribution of a row floored at 1e-8, its last entry exactly 1. */
void cumulative (const float* row, std::array<float, numFieldBins>& cdf) noexcept
{
    // The total is summed with the same floor as the running sum, so the entries rise from above 0
    // towards 1.
    auto total = 0.0f;

    for (int j = 0; j < numFieldBins; ++j)
        total += std::max (row[j], floorValue);

    auto running = 0.0f;

    for (int j = 0; j < numFieldBins; ++j)
    {
        running += std::max (row[j], floorValue);
        cdf[(size_t) j] = running / total;
    }

    // Rounding must not leave the end below 1, or a high quantile could find no bin.
    cdf.back() = 1.0f;
}

int quantileIndex (const std::array<float, numFieldBins>& cdf, float q) noexcept
{
    // Finds the first bin whose cumulative value is at least q: with entries 0.1, 0.4 and 1, q =
    // 0.3 gives bin 1. The binary search relies on the entries never falling.
    const auto found = std::lower_bound (cdf.begin(), cdf.end(), q);
    return found == cdf.end() ? numFieldBins - 1 : (int) (found - cdf.begin());
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, unlike functions that follow the current
// rounding mode.
float roundHalfAway (float x) noexcept { return std::round (x); }

// The digit in each name is the layer it acts on. The initial values change nothing, so a world
// sets only the terms it uses.
struct SculptTerms
{
    float mul4 = 1.0f, mul1 = 1.0f, add2 = 0.0f, add3 = 0.0f, add0 = 0.0f;
};

// Depends on the genome, the parameters and the place, never on the layers, so the caller may
// update the layers in any order.
SculptTerms sculptTerms (const Genome& genome, const Parameters& parameters, int row, int bin) noexcept
{
    const auto h = rowTime (row);
    const auto p = binPosition (bin);
    // The power spreads out the low bins: p = 0.1 becomes about 0.19, while 0 and 1 stay where
    // they are.
    const auto q = std::pow (p, 0.72f);
    // One value for each run of 16 bins, whereas the cycle weights below change from bin to bin
    // and repeat every 12.
    const auto v = genome.binJitter[(size_t) ((bin / 16) % 16)];
    const auto wgt = genome.cycleWeights[(size_t) (bin % 12)];
    const auto e = sm (ramp (p, 0.22f, 0.64f));
    SculptTerms s;

    switch (genome.world)
    {
        case 0:
        {
            const auto f = 0.5f * std::sin (((wgt + 5.0f) * q + h * 0.28f) * twoPi) + 0.5f;
            s.mul4 = genome.w (0) * 0.16f * f + 1.0f;
            s.mul1 = genome.w (0) * 0.2f * f * (1.0f - e) + 1.0f;
            s.add2 = e * 0.05f * f;
            break;
        }
        case 1:
        {
            // The fifth power narrows the cosine to thin peaks: halfway up, 0.5 falls to about
            // 0.03.
            const auto f = std::pow (clamp01 (0.5f * std::cos ((p * 37.0f + v * 3.0f) * twoPi) + 0.5f), 5.0f);
            s.mul4 = f * 0.62f + 0.66f;
            s.mul1 = (1.0f - e) * 0.18f + 0.52f + (f * 1.85f + 0.2f) * genome.w (1) * e;
            s.add2 = f * 0.18f * e;
            break;
        }
        case 2:
        {
            const auto f = sm (ramp (p, 0.22f, 0.6f)) * (0.5f * std::sin ((p * 18.0f + h * 1.7f + v) * twoPi) + 0.5f);
            s.mul4 = f * 0.36f + 1.0f;
            s.mul1 = genome.w (3) * 0.36f * f + 1.0f;
            s.add2 = f * 0.3f * parameters[edgeSurgeryId];
            s.add3 = -e * 0.04f;
            break;
        }
        case 3:
        {
            const auto f = std::sin ((q * genome.t (1) + h * genome.t (0)) * twoPi);
            const auto g = gauss (p, std::sin (h * twoPi * 0.37f) * 0.24f + 0.42f, 0.26f);
            s.mul4 = genome.w (7) * 0.18f * g + 1.0f;
            s.mul1 = genome.w (7) * 0.24f * f * g + 1.0f;
            s.add0 = (f * 0.5f + 0.5f) * g * 0.1f;
            break;
        }
        case 4:
        {
            const auto f = gauss (p, (0.5f * std::sin ((h * 0.23f + v) * twoPi) + 0.5f) * 0.36f + 0.2f, 0.12f);
            s.mul1 = genome.w (2) * 0.58f * f + 0.72f;
            s.add2 = f * 0.16f;
            s.add3 = genome.w (2) * 0.48f * f;
            break;
        }
        case 5:
        {
            const auto t2 = genome.t (2);
            // The divisor is held to at least 1, so a t2 of 0 cannot divide by zero.
            const auto g = ramp (0.5f * std::sin ((std::floor (t2 * h) / std::max (t2, 1.0f) * t2 + p * 12.0f) * twoPi) + 0.5f,
                                 0.18f, 0.68f);
            const auto i = sm (g);
            const auto hh = std::cos ((v * 8.0f + 18.0f) * p * twoPi);
            s.mul4 = i * 0.76f + 0.58f;
            s.mul1 = ((hh * 0.5f + 0.5f) * 0.3f + i * 0.38f) * genome.w (4) + 0.62f;
            s.add2 = i * 0.18f * e;
            break;
        }
        case 6:
        {
            const auto f = std::sin ((v * 0.12f + h * 0.31f) * twoPi);
            const auto g = gauss (p, f * genome.t (4) + genome.t (3), 0.1f);
            s.mul4 = g * 0.34f + 0.74f;
            s.mul1 = genome.w (5) * 0.54f * g + 0.78f;
            s.add2 = g * 0.05f;
            s.add3 = g * 0.16f;
            break;
        }
        case 7:
        {
            // The limit falls as t (5) rises, from 0.74 at 0 to 0.65 at 0.5, so more of the 16-bin
            // bands open.
            const auto gated = genome.bandGates[(size_t) ((bin / 16) % 16)] > 0.74f - genome.t (5) * 0.18f;
            const auto f = gated ? 1.0f : 0.0f;
            const auto hh = std::pow (clamp01 (0.5f * std::sin ((std::sqrt (p + 0.01f) * 9.0f + h * 0.21f + v) * twoPi) + 0.5f), 3.0f);
            s.mul4 = f * 0.42f + 0.44f;
            s.mul1 = (f * 0.66f * e + hh * 0.18f) * genome.w (6) + 0.38f;
            s.add3 = hh * 0.2f;
            break;
        }
        default:
        {
            const auto j = sm (ramp (h, 0.2f, 0.52000004f));
            const auto k = sm (ramp (h, 0.58f, 0.42000002f));
            const auto g = gauss (p, std::sin (h * twoPi * 0.35f) * 0.1f + genome.t (3), 0.12f);
            const auto hh = std::sin ((q * genome.t (1) + h * genome.t (0)) * twoPi);
            const auto i = std::sin ((q * 5.5f + h * 0.25f) * twoPi);
            s.mul4 = j * 0.16f + 1.0f;
            // The three parts are weighted by k, (1 - k) j and 1 - j. As j and then k go from 0 to
            // 1 along the rows, the sine i gives way to hh and hh to the Gaussian g.
            s.mul1 = g * k * 0.24f + (1.0f - k) * j * hh * 0.22f + (i * 0.5f + 0.5f) * (1.0f - j) * 0.15f + 1.0f;
            s.add2 = e * 0.08f * j;
            s.add3 = j * 0.08f;
            break;
        }
    }

    return s;
}

/** The world's profile over the bins of key n, at key time time. */
float keyWorldShape (const Genome& genome, int n, float time, int bin, float e) noexcept
{
    // Each world returns e times its own profile, so the shape can raise or lower what the layers
    // gave but adds nothing where e is 0.
    const auto p = binPosition (bin);
    const auto N = time;

    switch (genome.world)
    {
        case 0:
            return (1.0f - sm (ramp (p, 0.42f, 0.58000004f)) * 0.38f)
                   * (std::pow (pos (std::sin ((p * 10.0f + N * 0.23f) * twoPi)), 2.0f) * 0.34f + 0.72f) * e;
        case 1:
            return (sm (ramp (p, 0.22f, 0.78f)) * 0.55f + 0.72f)
                   * (std::pow (pos (std::cos (p * 54.0f + N * 5.0f + genome.partialRatios[(size_t) n])), 9.0f) * 0.98f + 0.32f) * e;
        case 2:
            // This holds for bins 0 to 45, as 45 / 255 is about 0.176; they get a constant gain
            // without the ripple of the higher bins.
            if (p < 0.18f)
                return 1.42f * e;

            return (sm (ramp (p, 0.23f, 0.52f)) * 0.5f + 0.7f)
                   * (std::pow (pos (std::sin (p * 72.0f + N * 3.0f)), 2.0f) * 0.45f + 0.82f) * e;
        case 3:
            // Only the time term of the sine carries the factor 2 pi.
            return (sm (ramp (p, 0.12f, 0.38f)) * 0.24f + 0.92f)
                   * ((std::sin ((genome.t (1) * 4.0f + 10.0f) * p + N * genome.t (0) * twoPi) * 0.5f + 0.5f) * 0.56f + 0.72f) * e;
        case 4:
        {
            const auto m = std::sin ((N * 0.18f + 0.1f) * twoPi) * 0.17f + 0.4f;
            return (gauss (p, m + 0.18f, 0.16f) * 0.52f + gauss (p, m, 0.12f) * 0.78f + 0.58f) * e;
        }
        case 5:
        {
            const auto t2 = genome.t (2);
            // Time moves in steps here: with t2 = 4, key 3 at time 3/7 gives floor(1.71) / 4 =
            // 0.25.
            const auto g = std::floor (t2 * N) / std::max (t2, 1.0f);
            return (1.0f - sm (ramp (p, 0.18f, 0.7f)) * std::pow (pos (std::sin (p * 39.0f + g * 5.0f)), 2.0f) * 0.38f) * e
                   * (std::pow (pos (std::cos (g * 9.0f + p * 80.0f)), 4.0f) * 0.96f + 0.4f);
        }
        case 6:
            return (gauss (p, std::sin (N * 0.31f * twoPi) * genome.t (4) + genome.t (3), 0.08f) * 0.92f + 0.74f
                    + gauss (p, 0.16f, 0.1f) * 0.16f) * e;
        case 7:
        {
            // Bands are 13 bins wide here, not 16 as in the sculpting, so the index wraps: bin 208
            // starts again with gate 0.
            const auto gate = genome.bandGates[(size_t) ((bin / 13) % 16)] > 0.74f ? 0.95f : 0.0f;
            return (gauss (p, 0.2f, 0.16f) * 0.22f + std::pow (pos (std::sin (std::sqrt ((float) bin + 1.0f) * 0.7f + N * 1.8f)), 3.0f) * gate
                    + 0.28f) * e;
        }
        default:
        {
            const auto c = sm (ramp (N, 0.58f, 0.3f));
            const auto wt = sm (ramp (N, 0.24f, 0.3f));
            const auto a = (1.0f - c) * wt;
            const auto z = sm (ramp (N, 0.58f, 0.32f));
            const auto u = sm (ramp (p, 0.45f, 0.55f));
            // The last two factors split what z leaves over: a weighs the sine, and (1 - z)(1 - a)
            // the falling slope. The constant 0.62 remains under all of them.
            return ((gauss (p, std::sin (N * twoPi) * 0.18f + 0.45f, 0.12f) * 1.02f + 0.58f) * z
                    + (std::sin (p * 18.0f + N * 5.0f) * 0.62f + 0.76f) * a
                    + (1.18f - u * 0.45f) * (1.0f - z) * (1.0f - a) + 0.62f) * e;
        }
    }
}
} // namespace

// Members are initialised in declaration order, so layers must stay declared before rawLayers,
// which takes its size from it. All the arrays get their full size here, and the noexcept stages
// below only write into them.
Field::Field()
    : layers ((size_t) numLayers * numFrames * numFieldBins),
      rawLayers (layers.size()),
      keys ((size_t) numKeys * numFieldBins),
      transported ((size_t) numFrames * numFieldBins)
{
}

// Fills the raw layers completely, then smooths each into field.layers. Everything that depends
// only on parameters and genome is worked out before the loops, since the body runs once for each
// row and bin.
void growField (Field& field, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto a = parameters[latentComplexityId];
    const auto b = parameters[morphogenesisId];
    const auto fertility = parameters[spectralFertilityId];
    const auto d = parameters[bodyResonanceId];
    const auto tension = parameters[transportTensionId];
    const auto chaos = parameters[chaosTemperatureId];
    const auto seed = genome.genomeSeed;

    const auto nA = a * 10.0f + 4.0f, fA = b * 7.0f + 2.0f;
    const auto nB = a * 22.0f + 12.0f, fB = b * 10.0f + 5.0f;
    const auto speed1 = genome.c (6) + 1.2f, tilt1 = genome.c (2) + 1.7f, o1 = genome.g (4) * 0.23f;
    const auto k5 = fertility * 1.8f + 2.4f, k3 = b * 1.15f + 0.45f, o2 = genome.g (5) * 0.31f;
    const auto k6 = a * 2.2f + 1.1f, k1 = b * 1.8f + 0.75f + tension * 0.7f, k2 = genome.bias (0) * 0.45f + 0.35f;
    const auto o3 = genome.g (3) * 0.17f;
    const auto bodyCentre = genome.c (5) * 0.32f + 0.13f + genome.bias (2) * 0.15f;
    const auto bodyWidth = d * 0.2f + 0.13f;
    const auto bodyGain = d * genome.c (5);
    const auto lift1 = fertility * 0.2f, lift2 = genome.c (4) * 0.15f, lift3 = b * 0.18f, scale4 = fertility * 0.52f;

    auto& raw = field.rawLayers;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto u = rowTime (i);

        for (int j = 0; j < numFieldBins; ++j)
        {
            const auto p = binPosition (j);
            const auto q = std::pow (p, 0.72f);
            const auto s1 = std::sin ((u * speed1 - q * tilt1 + o1) * twoPi);
            const auto s2 = std::sin ((std::sqrt (p) * k5 + u * u * k3 + o2) * twoPi);
            const auto s3 = std::sin ((q * k6 + u * k1 * k2 + o3) * twoPi);
            const auto noiseA = latticeNoise (seed, 0x653B5185u, p * nA, u * fA);
            const auto noiseB = latticeNoise (seed, 0x353289DDu, p * nB, u * fB);
            const auto noiseC = latticeNoise (seed, 0x4250D8E0u, 7.0f * p + 1.3f * u, 2.0f * p + 8.0f * u);
            // The weights of the three sines add up to 1, so the sines alone stay within -1..1.
            // The noise comes on top, and its last part vanishes when the chaos parameter is 0.
            const auto m = s3 * 0.43f + s1 * 0.32f + s2 * 0.25f + noiseA * 0.22f + noiseB * 0.08f + noiseC * chaos * 0.12f;
            const auto r = std::pow (clamp01 (p), 0.65f);

            // A mix of -1 or 1 gives 0.12 or 0.88, which leaves some room before the clamp
            // flattens the layer.
            raw[Field::index (0, i, j)] = clamp01 (m * 0.38f + 0.5f);
            raw[Field::index (1, i, j)] = clamp01 ((noiseA * 0.35f + m * 0.65f) * 0.44f + 0.34f + lift1 * r);
            // The subtracted term varies only below p = 0.18, about bin 46; above that the inner
            // clamp holds its argument at 1.
            raw[Field::index (2, i, j)] = clamp01 ((noiseB * 0.45f + s1) * 0.4f + 0.5f + lift2 * r
                                                   - (1.0f - sm (clamp01 (p / 0.18f))) * 0.22f);
            raw[Field::index (3, i, j)] = clamp01 (bodyGain * gauss (p, bodyCentre, bodyWidth) + 0.18f + (s2 * 0.5f + 0.5f) * 0.15f);
            raw[Field::index (4, i, j)] = clamp01 ((m * 0.5f + 0.5f) * scale4 + 0.25f + lift3 * r);
        }
    }

    // Smoothing has to wait for the full raw field, because it also reads the row after the
    // current one.
    for (int m = 0; m < numLayers; ++m)
        diffuseLayer (field, m, parameters);
}

void diffuseLayer (Field& field, int m, const Parameters& parameters) noexcept
{
    // The mix towards the blurred value runs from 0.25 to 0.97 as coherence goes from 0 to 1, so
    // some smoothing is always applied.
    const auto amount = parameters[zCoherenceId] * 0.72f + 0.25f;
    // Reads beyond an edge repeat the nearest row or bin, so callers may pass -1 or a position
    // past the end. The lambda reads the raw copy only, which keeps values already smoothed out of
    // their neighbours' blur.
    const auto v = [&] (int row, int bin)
    {
        return field.rawLayers[Field::index (m, std::clamp (row, 0, numFrames - 1), std::clamp (bin, 0, numFieldBins - 1))];
    };

    for (int i = 0; i < numFrames; ++i)
    {
        for (int j = 0; j < numFieldBins; ++j)
        {
            const auto centre = v (i, j);
            // The weights 5 + 1.44 + 1.1 + 0.48 add up to the divisor 8.02, so flat areas keep
            // their level. A lone 1 among zeros blurs to about 0.62, and with full coherence ends
            // at about 0.63.
            const auto blur = (5.0f * centre + 0.72f * (v (i - 1, j) + v (i + 1, j)) + 0.55f * (v (i, j - 1) + v (i, j + 1))
                               + 0.24f * (v (i, j - 2) + v (i, j + 2)))
                              / 8.02f;
            field.layers[Field::index (m, i, j)] = clamp01 (centre + (blur - centre) * amount);
        }
    }
}

// Changes the layers in place, so a second call would apply the world twice; growField has to
// rewrite them first.
void sculptFieldForWorld (Field& field, const Parameters& parameters, const Genome& genome) noexcept
{
    // Runs from 0.35 to 1 and scales only the change to layer 2; the other terms act in full
    // whatever the growth.
    const auto growth = parameters[morphogenesisId] * 0.65f + 0.35f;
    auto& l = field.layers;

    for (int i = 0; i < numFrames; ++i)
    {
        for (int j = 0; j < numFieldBins; ++j)
        {
            const auto terms = sculptTerms (genome, parameters, i, j);
            const auto d = ramp (binPosition (j), 0.04f, 0.16f);

            l[Field::index (1, i, j)] = clamp01 (l[Field::index (1, i, j)] * terms.mul1);
            l[Field::index (4, i, j)] = clamp01 (l[Field::index (4, i, j)] * terms.mul4);
            l[Field::index (2, i, j)] = clamp01 (l[Field::index (2, i, j)] + growth * terms.add2);
            l[Field::index (3, i, j)] = clamp01 (l[Field::index (3, i, j)] + terms.add3);
            l[Field::index (0, i, j)] = clamp01 (l[Field::index (0, i, j)] + terms.add0 - (1.0f - sm (d)) * 0.03f * genome.w (6));
        }
    }
}

// Samples the sculpted layers at evenly spaced rows and turns each sampled row into a spectrum
// that sums to 1. The equal sums let the transport stage treat two keys as distributions of the
// same mass.
void buildSpectralKeys (Field& field, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto w = genome.world;
    const auto gravity = parameters[harmonicGravityId];
    const auto pressure = parameters[inharmonicPressureId];
    const auto body = parameters[bodyResonanceId];
    const auto fertility = parameters[spectralFertilityId];
    const auto matter = parameters[stochasticMatterId];
    const auto brightness = parameters[brightnessId];
    const auto complexity = parameters[latentComplexityId];
    const auto k1 = w == 1 ? 1.18f : w == 4 ? 1.08f : 1.0f;
    const auto j1 = w == 4 ? 1.16f : w == 7 ? 1.1f : 1.0f;
    const auto i1 = w == 5 ? 1.3f : w == 3 ? 1.1f : 1.0f;

    for (int n = 0; n < numKeys; ++n)
    {
        const auto time = (float) n / 7.0f;
        // With 8 keys, time * 63 is 9 n, so the keys read rows 0, 9, 18 and so on up to 63.
        const auto row = std::clamp ((int) std::lround (time * 63.0f), 0, numFrames - 1);
        const auto o = (parameters[edgeSurgeryId] * 3.0f + 3.0f) * time;
        const auto gv = genome.g ((n + 3) % 16);
        auto* key = field.keyRow (n);

        for (int j = 0; j < numFieldBins; ++j)
        {
            const auto p = binPosition (j);
            const auto q = std::pow (p, 0.72f);
            const auto layer = [&] (int m) { return field.layer (m, row, j); };

            const auto slope = std::exp (-2.75f * q) * (gravity * genome.c (0) + 0.11f)
                               * (std::sin ((p * 6.0f + time * 0.7f) * twoPi) * 0.18f + 1.0f);
            const auto combWave = clamp01 (std::sin (((genome.c (2) * 6.0f + 3.0f) * p + (genome.c (6) + 0.9f) * time + gv * 0.2f) * twoPi) * 0.33f
                                           + 0.56f);
            // The exponent falls from 1.85 to 0.65 as c (2) goes from 0 to 1. Since combWave is at
            // most 1, a larger exponent deepens the dips between the peaks.
            const auto comb = std::pow (combWave, (1.0f - genome.c (2)) * 1.2f + 0.65f)
                              * (pressure * genome.c (1) + 0.035f) * k1 * layer (1);
            // The centre rises by 0.08 from the first key to the last, about 20 bins.
            const auto bodyTerm = gauss (p, genome.bias (2) * 0.36f + 0.18f + time * 0.08f, body * 0.16f + 0.1f)
                                  * body * j1 * genome.c (5) * layer (3);
            // The power makes this term 0 at bin 0, and layer 0 scales it by a factor from 0.35 to
            // 1.
            const auto fertile = std::pow (p, 0.35f) * fertility * layer (4) * (layer (0) * 0.65f + 0.35f);
            const auto grain = clamp01 (latticeNoise (genome.genomeSeed, 0x35FF643Du, p * (complexity * 12.0f + 7.0f), o) * 0.5f + 0.5f);

            // The brightness factor is 0.72 at bin 0 whatever the setting; at the last bin it
            // reaches 1.42 for full brightness.
            auto e = (comb + slope + bodyTerm + i1 * 0.16f * fertile + matter * genome.c (3) * grain * 0.2f)
                     * (brightness * 0.7f * std::pow (p, 0.55f) + 0.72f);

            if (w == 6)
                e *= std::pow (p, 1.25f) * 0.18f + 0.96f;
            else if (w == 2 && p < 0.16f)
                e *= 1.14f;

            // The floor goes on before the sum is taken, so scaling can shift small entries off it
            // again; cumulative therefore applies its own.
            key[j] = std::max (keyWorldShape (genome, n, time, j, e), floorValue);
        }

        const auto sum = std::accumulate (key, key + numFieldBins, 0.0f);
        const auto scale = 1.0f / std::max (sum, floorValue);

        for (int j = 0; j < numFieldBins; ++j)
            key[j] *= scale;
    }
}

// Moves mass from key a to key b instead of fading between them: each of 256 equal shares is
// located in both keys by its quantile and drawn at a point between the two. With all mass at bin
// 40 in a and at bin 80 in b, an eased value of 0.5 puts it at bin 60, before jitter and the
// world's pull. out must not overlap a or b, as it is cleared before they are read.
void transportKeys (const float* a, const float* b, float s, int mode, int frameIndex,
                    const Parameters& parameters, const Genome& genome, float* out) noexcept
{
    std::fill (out, out + numFieldBins, 0.0f);

    // Resolved here as well as in the caller, so the function also accepts mode 3 directly.
    if (mode == 3)
        mode = genome.preset.defaultTransportMode;

    std::array<float, numFieldBins> cdfA, cdfB;
    cumulative (a, cdfA);
    cumulative (b, cdfB);

    const auto tension = parameters[transportTensionId];
    // Tension sets how far the straight s bends towards the sm curve: 0.35 of the way at 0 and 0.9
    // at 1.
    const auto eased = (sm (clamp01 (s)) - s) * (tension * 0.55f + 0.35f) + s;
    // Ranges from 0.65 at full tension and coherence to 3.4 when both are 0, so it stays positive.
    const auto width = 2.7f - tension * 2.0500002f + (1.0f - parameters[zCoherenceId]) * 0.7f;
    const auto anchor = parameters[harmonicGravityId] * parameters[lowBandAnchorId];
    const auto jitterGain = tension * 9.0f + 3.0f;
    const auto splitGain = tension * parameters[spectralFertilityId];
    const auto theta = (float) frameIndex * (1.0f / 64.0f) * 0.33f * twoPi;
    const auto noiseRow = (float) frameIndex * 0.047f;
    const auto w = genome.world;

    for (int k = 0; k < numFieldBins; ++k)
    {
        // The middle of each share is used, from about 0.002 to 0.998, so the search never asks
        // for exactly 0 or 1.
        const auto quantile = ((float) k + 0.5f) / 256.0f;
        const auto from = quantileIndex (cdfA, quantile);
        const auto to = quantileIndex (cdfB, quantile);
        // The ramps below go by where the share started, not by where it has moved, so its
        // treatment stays the same between two keys.
        const auto pa = (float) from / 255.0f;

        // The jitter does not depend on s. Together with the width of the splats it means that
        // even a row at s = 0 is not an exact copy of its key.
        auto x = (float) from + (float) (to - from) * eased
                 + sm (ramp (pa, 0.16f, 0.76f)) * genome.binJitter[(size_t) ((k / 16) % 16)] * genome.worldLowGain * jitterGain;

        if (w == 1)
        {
            const auto step = genome.w (1) * 7.0f + 4.0f;
            // Pulls x part of the way to the nearest multiple of step. With w (1) = 0 the step is
            // 4 and the pull 0.18, so x = 10 aims at 12 and moves to 10.36.
            x += (sm (ramp (pa, 0.18f, 0.78f)) * genome.w (1) * 0.38f + 0.18f) * (roundHalfAway (x / step) * step - x);
        }
        else if (w == 5)
        {
            // The lower limit of 3 keeps the grid spacing positive when t (2) nears or exceeds 15.
            const auto step = std::max (15.0f - genome.t (2), 3.0f);
            x += (sm (ramp (pa, 0.14f, 0.74f)) * genome.w (4) * 0.42f + 0.12f) * (roundHalfAway (x / step) * step - x);
        }
        else if (w == 6)
        {
            // Every share is drawn towards one common bin that swings with the frame index, by at
            // most a tenth of the distance when w (5) is 1.
            x += sm (ramp (pa, 0.28f, 0.62f)) * genome.w (5) * 0.1f * ((std::sin (theta) * genome.t (4) + genome.t (3)) * 255.0f - x);
        }

        if (mode == 1)
            x += ((float) from - x) * (1.0f - sm (ramp (pa, 0.07f, 0.17f))) * anchor;

        if (mode == 2)
        {
            const auto nz = latticeNoise (genome.genomeSeed, 0x2F68B83Eu, (float) k * 0.031f, noiseRow);
            const auto displacement = std::sin (((genome.c (2) * 5.0f + 2.0f) * quantile + (float) frameIndex * 0.013f + genome.bias (1) * 0.17f) * twoPi)
                                      * sm (ramp (pa, 0.18f, 0.74f)) * splitGain * (nz * 8.0f + 2.0f);
            // The share splits 58 to 42 into two peaks on opposite sides of x. The two weights add
            // up to 1/256, the same as the single splat in the other modes.
            splat (out, x + displacement, width, 0.002265625f);
            splat (out, x - 0.62f * displacement, 1.2f * width, 0.001640625f);
        }
        else
        {
            splat (out, x, width, 1.0f / 256.0f);
        }
    }

    // A splat's sum varies with its width, and parts beyond the edges are lost, so the row has to
    // be brought back to a sum of 1.
    normaliseRow (out);
}

void buildTransportedSpectra (Field& field, const Parameters& parameters, const Genome& genome) noexcept
{
    auto mode = std::clamp (parameters.transportMode(), 0, 3);

    // Resolving the preset's choice before the loop lets a default of 0 take the plain crossfade
    // below.
    if (mode == 3)
        mode = genome.preset.defaultTransportMode;

    for (int i = 0; i < numFrames; ++i)
    {
        // Nine rows lie between neighbouring keys: row 31 gives 3.44, so it sits 0.44 of the way
        // from key 3 to key 4. The last row gives exactly 7, where both indices are held at the
        // last key and s is 0.
        const auto place = (float) (7 * i) / 63.0f;
        const auto e = std::min ((int) std::floor (place), numKeys - 1);
        const auto d = std::min (e + 1, numKeys - 1);
        const auto s = place - (float) e;
        auto* out = field.transportedRow (i);

        if (mode == 0)
        {
            const auto* from = field.keyRow (e);
            const auto* to = field.keyRow (d);
            // The weight is shared by all bins, so peaks fade in and out in place instead of
            // travelling.
            const auto weight = sm (clamp01 (s));

            for (int j = 0; j < numFieldBins; ++j)
                out[j] = from[j] + (to[j] - from[j]) * weight;
        }
        else
        {
            transportKeys (field.keyRow (e), field.keyRow (d), s, mode, i, parameters, genome, out);
        }

        normaliseRow (out);
    }
}

void buildField (Field& field, const Parameters& parameters, const Genome& genome) noexcept
{
    growField (field, parameters, genome);
    sculptFieldForWorld (field, parameters, genome);
    buildSpectralKeys (field, parameters, genome);
    buildTransportedSpectra (field, parameters, genome);
}

} // namespace ORVANE::Generators::aion
