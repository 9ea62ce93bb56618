/*
 * Gives each of the nine worlds its own partials, timbre and carving. blendWorldPartials computes
 * a complete set of world partials per frame, matches its energy to the spectrum built so far and
 * crossfades the two; applyWorldTimbre then reshapes the result and shifts its phases. Both first
 * call worldFrameTerms, which works out the moving centres of a frame once so that the partial
 * loops can share them. The per-world switches have to agree with it: a case may read only the
 * arrays that worldFrameTerms fills for that world. worldSuppression serves the blend here and the
 * band balance later.
 */
#include "Generators/AionWorldTimbre.h"

#include "Generators/AionMath.h"

namespace ORVANE::Generators::aion
{

namespace
{
float square (float x) noexcept { return x * x; }

// Frame 0 gives 0 and frame 63 gives exactly 1, so the divisor has to remain numFrames - 1.
float frameTime (int i) noexcept { return (float) i / 63.0f; }

/** The world-3 carve of dark, anchored, infertile settings. */
bool isDarkWorld3 (const Parameters& parameters, float anchorAbove, float brightnessBelow, float fertilityBelow) noexcept
{
    return parameters[lowBandAnchorId] > anchorAbove && parameters[brightnessId] < brightnessBelow
           && parameters[spectralFertilityId] < fertilityBelow;
}

/** The stepped time of world 5: the table's time held in t2 steps. */
float steppedTime (const Genome& genome, float u) noexcept
{
    // With t (2) at 8, a time of 0.3 becomes floor (2.4) / 8 = 0.25, and 1 is reached only in the
    // last frame. The lower limit of 1 guards the division.
    return std::floor (genome.t (2) * u) / std::max (genome.t (2), 1.0f);
}

// Carries the result of both stages, but the phase means different things: from worldPartialShape
// it is a target the blend moves towards, from worldTimbre an amount to add.
struct Amplitude
{
    float magnitude, phase;
};

// Gives the unscaled level and phase target of one world partial. The overall level matters
// little, because blendWorldPartials matches the frame's energy afterwards; what counts is the
// balance between partials. Results may be negative or non-finite here, and worldPartial sorts
// that out.
Amplitude worldPartialShape (const Parameters& parameters, const Genome& genome, const Field& field,
                             const BlendShape& shape, const WorldFrameTerms& terms, int k, int i) noexcept
{
    const auto n = (float) k;
    const auto u = frameTime (i);
    const auto x = logBin (k);
    const auto j = (float) x / 255.0f;
    const auto e = std::log2 (n + 1.0f);
    // These three weights split the range: l fades out between partials 18 and 72, m fades in
    // between 48 and 640, and ae is a band that opens from 40 to 96 and closes from 420 to 820.
    const auto l = 1.0f - sm (ramp (n, 18.0f, 54.0f));
    const auto m = sm (ramp (n, 48.0f, 592.0f));
    const auto ae = (1.0f - sm (ramp (n, 420.0f, 400.0f))) * sm (ramp (n, 40.0f, 56.0f));
    const auto hf = parameters[spectralFertilityId] + 0.6f;
    const auto hg = parameters[harmonicGravityId];
    const auto bt = parameters[brightnessId];
    const auto es = parameters[edgeSurgeryId];
    const auto br = parameters[bodyResonanceId];
    const auto ip = parameters[inharmonicPressureId];
    // Uses the anchor slider directly, while the stages that enforce the floor use lowBandAnchor,
    // which can be higher.
    const auto floorK = lowPartialFloor (genome, k, i, hg, parameters[lowBandAnchorId]);
    // The raw field value, not scaled to the row's peak as in buildPartialMagnitudes, so the
    // field's level affects its weight against the other terms.
    const auto tr = field.transportedRow (i)[x];
    const auto layer = [&] (int index) { return field.layer (index, i, x); };

    switch (genome.world)
    {
        case 0:
        {
            // The weights repeat every 12 partials and change the series by up to 16 % times the
            // weight.
            const auto cycle = std::sin ((n * 0.021f + u * 0.19f) * twoPi) * genome.cycleWeights[(size_t) (k % 12)] * 0.16f + 1.0f;
            const auto sweep = square (pos (std::sin ((u * 0.17f + j * 9.0f) * twoPi))) * 0.36f + 0.8f;
            // The exponent goes from 1.4 at brightness 0 to 1.05 at brightness 1, so a bright
            // setting keeps more of the upper series.
            const auto series = (hg * 1.25f + 0.2f) / std::pow (n, (1.0f - bt) * 0.35f + 1.05f);
            const auto o = (gauss (j, 0.24f, 0.2f) * shape.edge * 0.045f * layer (0) + cycle * sweep * series)
                           * (1.0f - smoothstepBetween (0.52f, 1.0f, j) * 0.72f);
            return { o, std::sin ((j * 1.4f + u * 0.23f) * twoPi) * shape.phase * 0.1f };
        }
        case 1:
        {
            // Larger than any distance that can occur, so the first centre replaces it.
            auto nearest = 1000000.0f;
            auto comb = 0.0f;

            for (const auto centre : terms.combCentres)
            {
                const auto d = n - centre;
                nearest = std::min (nearest, std::abs (d));
                comb += (ip * 0.06f + 0.018f) / ((shape.comb * 0.16f + 0.018f) * d * d + 1.0f);
            }

            // The last factor depends on the distance to the closest centre: 0.32 within 0.6
            // partials, rising to 1.18 from 6.5 partials on.
            const auto o = ((bt + 0.4f) * tr * 0.01f + (m * 0.8f + 1.0f) * comb) * (sm (ramp (nearest, 0.6f, 5.9f)) * 0.86f + 0.32f);
            return { o, (std::sin (n * 0.027f + u * 3.0f) * 0.12f + e * 0.16f) * m * shape.phase };
        }
        case 2:
        {
            const auto ripple = square (clamp01 (std::sin ((es * 0.03f + 0.12f) * n + u * 8.0f) * 0.5f + 0.5f));
            // The floor carries the low partials, at 2.2 times its value up to partial 18 and at
            // its plain value from 72 on. The ripple is faded in by m, so it has no part below
            // partial 48.
            const auto o = ripple * m * (es * 0.105f + 0.02f) / std::pow (n * 0.004f + 1.0f, 0.34f) * (shape.edge * 0.4f + 1.0f)
                           + floorK * (l * 1.2f + 1.0f);
            return { o, (std::sin (n * 0.024f + u * 6.0f) * 0.55f + layer (2) * 0.34f) * m * shape.phase };
        }
        case 3:
        {
            const auto p = std::sin (u * genome.t (0) * twoPi + e * genome.t (1) + genome.bias (0)) * 0.5f + 0.5f;
            const auto q = gauss (j, std::sin (u * twoPi * 0.19f) * 0.22f + 0.22f, 0.3f);
            // The dark branch leaves out the field and rests on 1.6 to 2.4 times the floor, with
            // faint additions. The other branch takes only 2.5 to 5 % of the floor and lets the
            // field and the moving peak q shape the sound.
            const auto o = isDarkWorld3 (parameters, 0.86f, 0.42f, 0.46f)
                               ? q * 0.02f * (1.0f - m) + p * 0.006f * ae + (l * 0.8f + 1.6f) * floorK
                               : hf * 0.04f * q * (p * 0.6f + 0.8f) + (layer (0) * 0.5f + 1.0f) * tr * 0.045f + floorK * 0.025f * (l + 1.0f);
            return { o, shape.phase * 0.22f * p * m };
        }
        case 4:
        {
            auto nearness = 0.0f;
            auto resonance = 0.0f;

            for (size_t f = 0; f < terms.formantLog.size(); ++f)
            {
                // Despite its name, a larger width makes the resonance narrower, because it
                // multiplies the squared distance in the denominator. Distances are taken in log2,
                // so each formant spans a similar musical interval wherever it sits.
                const auto width = terms.formantWidth[f];
                nearness += 1.0f / (square (e - terms.formantNear[f]) * width * 1.8f + 1.0f);
                resonance += (shape.body * 0.06f + 0.018f) / (width * square (e - terms.formantLog[f]) + 1.0f);
            }

            nearness *= 0.1f;
            // Partials just above a formant, around 1.33 times its centre, are lowered by at most
            // 22 %, and only within the band ae.
            const auto o = (floorK * 0.03f + (layer (3) + 0.7f) * resonance) * (1.0f - clamp01 (nearness) * 0.22f * ae);
            return { o, (std::sin (2.0f * u + e * 2.1f) * 0.18f + layer (3) * 0.24f) * shape.phase };
        }
        case 5:
        {
            const auto s5 = steppedTime (genome, u);
            auto comb = 0.0f;

            // worldFrameTerms fills 12 comb centres for this world, so the two bounds must stay
            // equal.
            for (size_t r = 0; r < 12; ++r)
            {
                const auto d = n - terms.combCentres[r];
                comb += (es * 0.04f + 0.02f) / (d * d * 0.035f + 1.0f);
            }

            // The stepped time holds the notches still within a step and moves them when the next
            // one starts.
            const auto o = ((shape.fertility + 0.4f) * tr * 0.02f + comb)
                           * (1.0f - sm (ramp (n, 28.0f, 532.0f)) * square (pos (std::sin (s5 * 13.0f + n * 0.045f))) * 0.55f);
            return { o, std::sin (n * 0.035f + s5 * 9.0f) * shape.phase * 0.22f * m };
        }
        case 6:
        {
            // A narrow peak that sweeps around column position t (3) by up to t (4). The magnitude
            // below sets it on a steady series of slope 1.12, so the low partials remain when the
            // peak moves away.
            const auto q = gauss (j, std::sin ((genome.bias (0) * 0.08f + u * 0.33f) * twoPi) * genome.t (4) + genome.t (3), 0.075f);
            const auto o = (smoothstepBetween (44.0f, 420.0f, n) * 0.6f + 0.4f) * (bt * 0.09f + 0.026f) * q
                           + (hg * 0.65f + 0.16f) / std::pow (n, 1.12f) * (l * 0.7f + 1.0f);
            return { o, std::sin (2.0f * j + u * twoPi) * shape.phase * 0.08f * q };
        }
        case 7:
        {
            const auto v = std::pow (pos (std::sin ((ip * 0.6f + 1.1f) * std::sqrt (n) + u * 2.1f)), 5.0f);
            const auto upper = std::pow (pos (std::sin (std::sqrt (n) * 1.45f + u * 1.7f)), 4.0f);
            // One gate covers 31 partials and is either open or shut. Two combs over the square
            // root of n are multiplied with it, so a partial stands out only where both peak and
            // the gate is open.
            const auto gate = genome.bandGates[(size_t) ((k / 31) % 16)] > 0.72f ? 1.0f : 0.0f;
            const auto o = br * 0.01f * gauss (j, 0.24f, 0.18f)
                           + smoothstepBetween (42.0f, 760.0f, n) * (br * 0.05f + 0.012f) * upper * gate * v + floorK * 0.01f;
            return { o, std::sin (e * 1.9f + u) * shape.phase * 0.12f * v };
        }
        default:
        {
            // World 8 hands over between three sounds. v opens from 0.22 to 0.48 and closes from
            // 0.56 to 0.74, while ab opens from 0.58 to 0.92. The body fades under both, the glow
            // follows v and the peak follows ab. At time 0.5, v is 1 and ab is 0, so the body is
            // gone and the peak has not begun.
            const auto v = (1.0f - sm (ramp (u, 0.56f, 0.18f))) * sm (ramp (u, 0.22f, 0.26f));
            const auto ab = sm (ramp (u, 0.58f, 0.34000003f));
            const auto y = sm (ramp (j, 0.5f, 0.5f));
            const auto body = (hg + 0.2f) / std::pow (n, 1.05f) * (1.0f - v) * (1.0f - ab) * (1.0f - y * 0.45f);
            const auto glow = (std::sin (e * genome.t (1) + u * 4.0f) * 0.5f + 0.5f) * hf * 0.035f * v;
            const auto peak = gauss (j, std::sin (u * twoPi) * 0.17f + 0.46f, 0.1f);
            const auto o = sm (ramp (u, 0.36f, 0.26f)) * (1.0f - ab) * 0.028f
                               / (square (e - std::log2 (genome.formantCentres[2] + 1.0f)) * 6.0f + 1.0f)
                           + glow + body + peak * 0.065f * ab;
            return { o, (std::sin (2.0f * e + u) * v * 0.2f + std::sin (j * 8.0f) * ab * 0.1f) * shape.phase };
        }
    }
}

/** The timbre stage's magnitude change and phase increment of partial k in frame i. */
Amplitude worldTimbre (const Parameters& parameters, const Genome& genome, const WorldFrameTerms& terms, int k, int i, float r) noexcept
{
    // r arrives as the partial's current magnitude. The factors scale what is there, whereas the
    // added terms give level even to a partial at 0. Nothing is limited here; applyWorldTimbre
    // applies the floor and removes unusable values.
    const auto n = (float) k;
    const auto u = frameTime (i);
    const auto e = std::log2 (n + 1.0f);
    const auto xb = (float) logBin (k) / 255.0f;
    const auto wA = genome.worldPhaseDepth;
    const auto hg = parameters[harmonicGravityId];
    const auto bt = parameters[brightnessId];
    const auto br = parameters[bodyResonanceId];
    const auto es = parameters[edgeSurgeryId];

    switch (genome.world)
    {
        case 0:
        {
            const auto q = square (pos (std::sin (((genome.cycleWeights[(size_t) (k % 12)] + 2.0f) * e + u * 0.17f) * twoPi)));
            r *= (1.0f - sm (ramp (n, 120.0f, 600.0f))) * hg * genome.w (0) * q + 1.0f;

            // Adds a little to partials 1, 4, 7 and so on up to 94.
            if (k <= 96 && k % 3 == 1)
                r += genome.w (0) * 0.012f * hg / std::pow (n, 0.72f);

            return { r, sm (ramp (n, 32.0f, 224.0f)) * wA * 0.05f * q };
        }
        case 1:
        {
            auto sum = 0.0f;

            // Distances are measured in units of each centre's own width, so the high, wide
            // centres reach over more partials than the low ones.
            for (size_t m = 0; m < terms.ratioCentres.size(); ++m)
                sum += 1.0f / (genome.w (1) * 52.0f * square ((n - terms.ratioCentres[m]) / terms.ratioWidths[m]) + 1.0f);

            const auto inside = clamp01 (0.28f * sum);
            // Partials away from the centres drop to 76 % and those well inside rise to as much as
            // 128 %.
            r = (inside * 0.52f + 0.76f) * r;
            r += sm (ramp (n, 18.0f, 742.0f)) * (parameters[inharmonicPressureId] * 0.105f + 0.014f) * genome.w (1) * inside;
            return { r, wA * 0.16f * inside * e };
        }
        case 2:
        {
            const auto gs = sm (ramp (n, 48.0f, 336.0f)) * (std::sin (n * 0.17f + u * 9.0f) * 0.35f + 0.65f);
            // Each run of 17 partials has its own phase offset, which breaks the sine into
            // separate groups.
            const auto ak = square (pos (std::sin (n * 0.091f + u * 7.0f + genome.genomePhases[(size_t) ((k / 17) % 32)])));
            r *= es * genome.w (3) * gs * (ak * 0.52f + 0.18f) + 1.0f;
            return { r, (std::sin (n * 0.013f) * 0.05f + ak * 0.22f) * es * wA * gs };
        }
        case 3:
        {
            const auto gv = std::sin (u * genome.t (0) * twoPi + e * genome.t (1));
            const auto f = gauss (xb, gv * 0.22f + 0.42f, 0.24f);
            // gv changes sign over time and partial, so this factor raises some partials and
            // lowers others; the added term below is smooth and ignores that sign.
            r *= parameters[spectralFertilityId] * genome.w (7) * 0.28f * gv * f + 1.0f;
            r += genome.w (7) * 0.02f * f * (bt + 0.6f) / std::sqrt (n);
            return { r, wA * 0.12f * f * gv };
        }
        case 4:
        {
            auto sum = 0.0f;

            for (size_t m = 0; m < terms.timbreLog.size(); ++m)
                sum += 1.0f / (square (e - terms.timbreLog[m]) * (br * 1.2f + 1.4f) * genome.formantWidths[m] + 1.0f);

            const auto f = clamp01 (0.22f * sum);
            // The scale runs from 0.88 between the formants to 1.24 on them.
            r = (f * 0.36f + 0.88f) * r;
            r += br * genome.w (2) * (f * 0.132f + 0.024f) / std::pow (n, 0.34f);
            return { r, wA * 0.28f * f * (br + 0.4f) };
        }
        case 5:
        {
            const auto s5 = steppedTime (genome, u);
            const auto aq = square (pos (std::sin ((s5 * genome.t (2) + xb * 11.0f) * twoPi)));
            const auto ar = std::pow (pos (std::cos (n * 0.073f + s5 * 5.0f)), 3.0f);
            r *= sm (ramp (n, 16.0f, 664.0f)) * (ar * 0.34f + aq * 0.2f) * genome.w (4) + 1.0f;

            // ar is a cubed cosine, so it is under 0.18 wherever the cosine is below about 0.56.
            // Those gaps between the teeth lose 28 %, but partials up to 28 are spared.
            if (ar < 0.18f && k > 28)
                r *= 0.72f;

            return { r, sm (ramp (n, 48.0f, 464.0f)) * wA * 0.14f * aq };
        }
        case 6:
        {
            const auto o = gauss (xb, std::sin (u * 0.31f * twoPi) * genome.t (4) + genome.t (3), 0.07f);
            // Away from the moving peak the partials are lowered to 88 %. The sweep is the one
            // worldSuppression uses for this world, so the carve leaves this peak standing.
            r *= (bt * 0.62f + 0.28f) * genome.w (5) * o + 0.88f;
            r += sm (ramp (n, 96.0f, 524.0f)) * genome.w (5) * 0.009f * o;
            return { r, wA * 0.04f * o };
        }
        case 7:
        {
            // The same runs of 23 partials as in worldSuppression, though the threshold here is
            // fixed at 0.7.
            const auto gate = genome.bandGates[(size_t) ((k / 23) % 16)] > 0.7f ? 1.0f : 0.0f;
            const auto t = square (pos (std::sin (std::sqrt (n) * 1.9f + u * 1.3f))) * gate;
            const auto comb = 1.0f / (square (n - genome.partialRatios[(size_t) (k % 16)] * 18.0f) * 0.14f + 1.0f) + 0.45f;
            // The level falls from 82 % at partial 24 and below to 58 % from 720 on.
            r *= (1.0f - sm (ramp (n, 24.0f, 696.0f))) * 0.24f + 0.58f;
            r += sm (ramp (n, 116.0f, 644.0f)) * (t * 0.05f + 0.004f) * genome.w (6) * comb;
            return { r, wA * 0.08f * t };
        }
        default:
        {
            const auto o = sm (ramp (u, 0.2f, 0.38f));
            const auto n8 = sm (ramp (u, 0.72f, 0.27999997f));
            const auto m8 = sm (ramp (u, 0.18f, 0.54f));
            const auto l8 = sm (ramp (u, 0.58f, 0.42000002f));
            // Weights for three stretches of the table: at fades with o between 0.2 and 0.58, aq
            // climbs until 0.72 and is back at 0 at the end, and l8 opens from 0.58 to the end.
            const auto aq = (1.0f - n8) * m8;
            const auto at = square (pos (std::sin ((e * 4.5f + u * 0.15f) * twoPi)));
            const auto ar = std::sin (u * genome.t (0) * twoPi + e * genome.t (1));
            const auto as = gauss (xb, genome.t (3), 0.13f);
            r *= (1.0f - o) * 0.22f * at + 1.0f + aq * 0.28f * ar + l8 * 0.32f * as;
            return { r, (as * l8 + ar * aq) * wA * 0.08f };
        }
    }
}
} // namespace

// Starts from one set of formulas for all worlds, then replaces the few values a world needs to
// differ in. Values a case does not name keep the common formula, so a change above reaches those
// worlds as well.
BlendShape worldBlendShape (const Parameters& parameters, const Genome& genome) noexcept
{
    const auto sf = parameters[spectralFertilityId];
    const auto ip = parameters[inharmonicPressureId];
    const auto es = parameters[edgeSurgeryId];
    const auto br = parameters[bodyResonanceId];
    const auto pt = parameters[phaseTopologyId];

    BlendShape b { sf * 0.72f + 0.2f,
                   ip * 0.44f + 0.18f + es * 0.2f,
                   es * 0.54f + 0.16f,
                   br * 0.72f + 0.18f,
                   (1.0f - parameters[harmonicGravityId]) * 0.55f + 0.1f + parameters[stochasticMatterId] * 0.15f,
                   pt * 0.76f + 0.18f };

    switch (genome.world)
    {
        case 0: b.edge = parameters[morphogenesisId] * 0.25f + 0.28f; break;
        case 1: b.comb = ip * 0.3f + 0.66f; b.phase = pt * 0.42f + 0.52f; b.fertility = sf * 0.34f + 0.28f; break;
        case 2: b.edge = es * 0.3f + 0.66f; b.phase = pt * 0.4f + 0.58f; b.fertility = sf * 0.3f + 0.4f; break;
        case 3: b.suppression = 0.22f; b.fertility = sf * 0.5f + 0.46f; break;
        case 4: b.body = br * 0.3f + 0.7f; b.comb = br * 0.28f + 0.42f; break;
        case 5: b.comb = parameters[chaosTemperatureId] * 0.22f + 0.72f; b.edge = es * 0.34f + 0.56f; break;
        case 6: b.edge = es * 0.2f + 0.12f; b.phase = pt * 0.28f + 0.18f; b.fertility = sf * 0.3f + 0.3f; break;
        case 7: b.comb = 0.78f; b.suppression = 0.72f; b.fertility = sf * 0.25f + 0.16f; break;
        default: b.phase = pt * 0.46f + 0.36f; b.fertility = sf * 0.48f + 0.36f; break;
    }

    return b;
}

// The share of a frame's energy taken from the world's partials. It is the same in each frame
// except in world 8, where it grows over the table from about 0.46 to about 0.82.
float worldBlendAmount (const Parameters& parameters, const Genome& genome, int i) noexcept
{
    const auto u = frameTime (i);
    float amount;

    switch (genome.world)
    {
        case 0: amount = parameters[morphogenesisId] * 0.1f + 0.4f; break;
        case 1: amount = parameters[inharmonicPressureId] * 0.14f + 0.66f; break;
        case 2: amount = parameters[edgeSurgeryId] * 0.16f + 0.58f; break;
        case 3:
            // Compares only the anchor and the brightness, unlike isDarkWorld3, so the fertility
            // slider has no say in whether 0.7 is used.
            amount = parameters[lowBandAnchorId] > 0.86f && parameters[brightnessId] < 0.42f ? 0.7f
                                                                                              : parameters[spectralFertilityId] * 0.17f + 0.48f;
            break;
        case 4: amount = parameters[bodyResonanceId] * 0.14f + 0.66f; break;
        case 5: amount = parameters[chaosTemperatureId] * 0.13f + 0.72f; break;
        case 6: amount = parameters[brightnessId] * 0.18f + 0.52f; break;
        // Runs against the slider: a fertility of 0 gives 0.88 and a fertility of 1 gives 0.76.
        case 7: amount = (1.0f - parameters[spectralFertilityId]) * 0.12f + 0.76f; break;
        default: amount = gauss (u, 0.5f, 0.2f) * 0.1f + sm (ramp (u, 0.18f, 0.74f)) * 0.35999998f + 0.46f; break;
    }

    return std::clamp (amount, 0.28f, 0.9f);
}

// Only worlds 1, 4 and 5 fill anything, and only the arrays their own cases read. A case for
// another world that needs one of these arrays has to fill it here first.
WorldFrameTerms worldFrameTerms (const Parameters& parameters, const Genome& genome, int i) noexcept
{
    const auto u = frameTime (i);
    WorldFrameTerms terms;

    switch (genome.world)
    {
        case 1:
            for (int r = 0; r < 16; ++r)
            {
                const auto rf = (float) r;
                // The centres lie 2.7 partials apart before their ratio and drift by at most 3 %.
                // For r = 2 and a ratio of 1 that is 10.4, give or take 0.31.
                terms.combCentres[(size_t) r] = (std::sin (((rf * 0.017f + 0.11f) * u + genome.binJitter[(size_t) r]) * twoPi) * 0.03f + 1.0f)
                                                * (rf * 2.7f + 5.0f) * genome.partialRatios[(size_t) r];

                const auto ratio = genome.partialRatios[(size_t) r];
                const auto centre = (std::sin ((ratio * 0.07f + u * 0.31f) * twoPi) * 0.08f + 1.0f) * (genome.bias (0) * 2.0f + 5.0f) * ratio;
                terms.ratioCentres[(size_t) r] = centre;
                // The width is 6 % of the centre but at least 2 partials, so low centres still
                // catch a partial: a centre of 20 gets 2 and one of 100 gets 6.
                terms.ratioWidths[(size_t) r] = std::max (centre * 0.06f, 2.0f);
            }
            break;

        case 4:
        {
            const auto br = parameters[bodyResonanceId];

            for (int f = 0; f < 6; ++f)
            {
                const auto ff = (float) f;
                const auto centre = (std::sin (((ff * 0.021f + 0.1f) * u + ff * 0.17f) * twoPi) * 0.15f + 1.0f) * genome.formantCentres[(size_t) f];
                // The centres are stored as log2 (centre + 1), the same scale as e in the code
                // that reads them. Using another scale on one side would move the formants.
                terms.formantNear[(size_t) f] = std::log2 (centre * 1.33f + 1.0f);
                terms.formantLog[(size_t) f] = std::log2 (centre + 1.0f);
                terms.formantWidth[(size_t) f] = (br * 1.4f + 1.2f) * genome.formantWidths[(size_t) f];
            }

            for (int m = 0; m < 5; ++m)
            {
                const auto mf = (float) m;
                // The carve and the timbre follow the same five formants with their own slower
                // drifts of 10 %, so the two sets of centres do not coincide exactly.
                const auto carved = (std::sin ((mf * 0.02f + 0.12f) * u * twoPi) * 0.1f + 1.0f) * genome.formantCentres[(size_t) m];
                terms.suppressionLog[(size_t) m] = std::log2 (carved + 1.0f);

                const auto emphasised = (std::sin (((mf * 0.03f + 0.13f) * u + genome.genomePhases[(size_t) m] * 0.07f) * twoPi) * 0.1f + 1.0f)
                                        * genome.formantCentres[(size_t) m];
                terms.timbreLog[(size_t) m] = std::log2 (emphasised + 1.0f);
            }
            break;
        }

        case 5:
        {
            const auto s5 = steppedTime (genome, u);

            for (int r = 0; r < 12; ++r)
            {
                const auto rf = (float) r;
                // The factor cycles through 1, 1.2, 1.4 and 1.6, which makes the spacing uneven.
                // For r = 5 the centre is 1.2 * 41 = 49.2, moved by at most 4 %.
                terms.combCentres[(size_t) r] = (std::sin (rf + s5 * twoPi) * 0.04f + 1.0f) * ((float) (r % 4) * 0.2f + 1.0f) * (rf * 7.0f + 6.0f);
            }
            break;
        }

        default:
            break;
    }

    return terms;
}

// Works out the frame's terms again on each call, so a loop over partials should make them once
// and use the other overload.
float worldSuppression (const Parameters& parameters, const Genome& genome, int k, int i) noexcept
{
    return worldSuppression (parameters, genome, worldFrameTerms (parameters, genome, i), k, i);
}

// Says how much of partial k to take away, from 0 for nothing to 1 for all. Callers scale it down
// further: balanceBands by the profile's shapeA, worldPartial by the shape's suppression times
// 0.26.
float worldSuppression (const Parameters& parameters, const Genome& genome, const WorldFrameTerms& terms, int k, int i) noexcept
{
    const auto n = (float) k;
    const auto v = frameTime (i);
    const auto e = std::log2 (n + 1.0f);
    float value;

    switch (genome.world)
    {
        case 0:
            value = smoothstepBetween (128.0f, 720.0f, n) * 0.2f * (std::sin ((v * 0.11f + e * 4.0f) * twoPi) * 0.5f + 0.5f);
            break;
        case 1:
            // The seventh power leaves narrow teeth untouched and carves the space between them by
            // up to 0.72, with a slower wave adding up to 0.18.
            value = sm (ramp (n, 48.0f, 672.0f))
                    * ((1.0f - std::pow (pos (std::cos (v * 3.2f + n * 0.41f)), 7.0f)) * 0.72f + square (std::sin (n * 0.017f)) * 0.18f);
            break;
        case 2:
            value = smoothstepBetween (64.0f, 620.0f, n) * (1.0f - square (pos (std::sin (n * 0.115f + v * 7.0f)))) * 0.38f;
            break;
        case 3:
            // These are the thresholds bandBalanceProfile uses, so the dark band targets and the
            // dark carve switch together.
            value = isDarkWorld3 (parameters, 0.85f, 0.45f, 0.48f)
                        ? smoothstepBetween (46.0f, 360.0f, n) * 0.72f
                        : (1.0f - (std::sin (v * genome.t (0) * twoPi + e * genome.t (1)) * 0.5f + 0.5f)) * smoothstepBetween (96.0f, 760.0f, n) * 0.22f;
            break;
        case 4:
        {
            auto sum = 0.0f;

            for (size_t m = 0; m < terms.suppressionLog.size(); ++m)
                sum += 1.0f / (square (e - terms.suppressionLog[m]) * genome.formantWidths[m] * 1.65f + 1.0f);

            // The carve is strongest between the formants and reaches 0 where the summed
            // resonances are 4 or more.
            value = sm (ramp (n, 28.0f, 392.0f)) * (1.0f - clamp01 (0.25f * sum)) * 0.56f;
            break;
        }
        case 5:
            value = smoothstepBetween (42.0f, 700.0f, n)
                    * (square (pos (std::sin (n * 0.043f + v * 4.0f))) * 0.2f
                       + (1.0f - std::pow (pos (std::cos (std::floor (v * genome.t (2)) * 1.7f + n * 0.092f)), 4.0f)) * 0.62f);
            break;
        case 6:
            // Spares a peak slightly wider than the one worldTimbre raises, 0.085 against 0.07.
            value = (1.0f - gauss ((float) logBin (k) / 255.0f, std::sin (v * twoPi * 0.31f) * genome.t (4) + genome.t (3), 0.085f))
                    * smoothstepBetween (72.0f, 720.0f, n) * 0.45f;
            break;
        case 7:
        {
            const auto gated = genome.bandGates[(size_t) ((k / 23) % 16)] > 0.78f - genome.t (5) * 0.18f;
            // A shut gate carves its whole run by 0.78. An open one lets the comb peaks take that
            // down to 0.23.
            value = smoothstepBetween (22.0f, 760.0f, n)
                    * (0.78f - std::pow (pos (std::sin (std::sqrt (n) * 1.7f + v * 1.1f)), 3.0f) * (gated ? 0.55f : 0.0f));
            break;
        }
        default:
        {
            const auto a = sm (ramp (v, 0.22f, 0.32000002f));
            const auto b = sm (ramp (v, 0.62f, 0.27999997f));
            const auto u = (1.0f - b) * a;
            const auto c = sm (ramp (v, 0.58f, 0.32f));
            // Three carve strengths replace one another: 0.26 at the start, 0.16 around the middle
            // and a wave of up to 0.34 at the end.
            value = ((1.0f - c) * (1.0f - u) * 0.26f + u * 0.16f + c * 0.34f * square (std::sin (n * 0.013f))) * sm (ramp (n, 70.0f, 670.0f));
            break;
        }
    }

    return clamp01 (value);
}

WorldPartial worldPartial (const Parameters& parameters, const Genome& genome, const Field& field,
                           const BlendShape& shape, const WorldFrameTerms& terms, int k, int i) noexcept
{
    const auto raw = worldPartialShape (parameters, genome, field, shape, terms, k, i);
    // Fertility scales the level from 0.72 upwards. The carve is mild at this point: with world
    // 7's suppression of 0.72 it removes at most 19 %.
    auto amplitude = raw.magnitude * (shape.fertility * 0.62f + 0.72f)
                     * (1.0f - clamp01 (worldSuppression (parameters, genome, terms, k, i) * shape.suppression * 0.26f));

    // Negative, tiny and non-finite levels all become 1e-8, so a bad partial cannot spoil the
    // energy sum of its frame.
    if (! (std::isfinite (amplitude) && amplitude > 1.0e-8f))
        amplitude = 1.0e-8f;

    return { amplitude, std::isfinite (raw.phase) ? raw.phase : 0.0f };
}

// Needs two passes over the partials, because the gain depends on the energy of the whole frame
// and must be known before the first magnitude changes.
void blendWorldPartials (Spectrum& spectrum, const Parameters& parameters, const Genome& genome, const Field& field) noexcept
{
    const auto shape = worldBlendShape (parameters, genome);
    const auto bodyFactor = worldBodyFactor (parameters, genome);
    std::array<WorldPartial, numPartialBins> world;

    for (int i = 0; i < numFrames; ++i)
    {
        auto* magnitudes = spectrum.magnitudeRow (i);
        auto* phases = spectrum.phaseRow (i);
        const auto terms = worldFrameTerms (parameters, genome, i);
        auto worldEnergy = 0.0f;
        auto energy = 0.0f;

        for (int k = 1; k <= lastPartial; ++k)
        {
            world[(size_t) k] = worldPartial (parameters, genome, field, shape, terms, k, i);
            worldEnergy += square (world[(size_t) k].amplitude);
            energy += square (magnitudes[k]);
        }

        // The root turns the energy ratio into an amplitude gain, and the limits keep it between
        // 0.42 and 2.83. When the ratio lies outside them, the world's partials stay quieter or
        // louder than the frame they are mixed into.
        const auto gain = std::sqrt (std::clamp (energy / std::max (worldEnergy, 1.0e-8f), 0.18f, 8.0f));
        const auto amount = worldBlendAmount (parameters, genome, i);
        const auto phaseMix = clamp01 (amount * (shape.phase * 0.5f + 0.35f));

        for (int k = 1; k <= lastPartial; ++k)
        {
            const auto& partial = world[(size_t) k];
            // Low partials take less of the world's sound where the body factor is high. In world
            // 2, with a body factor of 1 and an amount of 0.58, partials up to 8 get 0.58 * 0.66 =
            // 0.38 and those from 36 on get the full 0.58.
            const auto mixWeight = std::clamp (amount * (1.0f - bodyFactor * (1.0f - sm (ramp ((float) k, 8.0f, 28.0f))) * 0.34f), 0.12f, 0.92f);
            const auto m = magnitudes[k];
            // Crossfades energies instead of amplitudes. With m = 3, a scaled world level of 4 and
            // a weight of 0.5 the result is the root of 12.5, about 3.54. The outer max catches
            // rounding below 0.
            magnitudes[k] = std::sqrt (std::max (0.0f, m * m + mixWeight * (square (gain * partial.amplitude) - m * m)));
            // Moves part of the way along the shorter arc, so the mix does not swing through a
            // full turn.
            phases[k] += phaseMix * wrap (partial.phaseOffset - phases[k]);
        }

        magnitudes[0] = magnitudes[numPartialBins - 1] = 0.0f;
        phases[0] = phases[numPartialBins - 1] = 0.0f;
    }
}

void applyWorldTimbre (Spectrum& spectrum, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto anchor = lowBandAnchor (parameters, genome);
    const auto hg = parameters[harmonicGravityId];

    for (int i = 0; i < numFrames; ++i)
    {
        auto* magnitudes = spectrum.magnitudeRow (i);
        auto* phases = spectrum.phaseRow (i);
        const auto terms = worldFrameTerms (parameters, genome, i);

        for (int k = 1; k <= lastPartial; ++k)
        {
            auto [r, increment] = worldTimbre (parameters, genome, terms, k, i, magnitudes[k]);

            // A world's factor may lower the partials, so the floor is applied after it.
            if (k <= 18)
                r = std::max (r, lowPartialFloor (genome, k, i, hg, anchor));

            magnitudes[k] = std::isfinite (r) && r > 0.0f ? r : 0.0f;
            // Keeps the phase within one turn. applyPhaseLaw multiplies it by a fraction, and a
            // leftover full turn would then change the result.
            phases[k] = wrap (phases[k] + increment);
        }
    }
}

} // namespace ORVANE::Generators::aion
