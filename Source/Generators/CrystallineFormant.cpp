/*
 * Synthesises a vowel-like frame by sending a harmonic, breath and crackle mixture through
 * parallel band-pass filters. The parameters and morph position are first condensed into one set
 * of controls, which then shapes the formants, the harmonic amplitudes and each excitation sample.
 * All filters are redesigned and cleared before the sample loop, so a frame does not depend on the
 * one rendered before it. The finished frame loses its mean and is turned down if its peak is too
 * high. Rendering changes the filter members, so one object must not render two frames at once.
 */
#include "Generators/CrystallineFormant.h"
#include "Generators/GeneratorHash.h"

#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float outputPeak = 0.92f;
constexpr int maxHarmonics = 32;
constexpr int numGrains = 10;
constexpr int numVowels = 5;

// Formants F1..F4 of the vowels A, E, I, O, U in Hz.
constexpr float vowelFormantsHz[numVowels][CrystallineFormant::numFormants] {
    { 800.0f, 1150.0f, 2900.0f, 3900.0f },
    { 400.0f, 1700.0f, 2600.0f, 3600.0f },
    { 350.0f, 2200.0f, 3000.0f, 4200.0f },
    { 450.0f, 800.0f, 2830.0f, 3800.0f },
    { 325.0f, 700.0f, 2530.0f, 3500.0f },
};

constexpr float formantBaseGain[CrystallineFormant::numFormants] { 1.0f, 0.86f, 0.62f, 0.42f };
constexpr float formantQualityScale[CrystallineFormant::numFormants] { 1.18f, 1.0f, 0.82f, 0.64f };

/** Fixed per-harmonic (A) and per-grain (B) jitter, the same in every object and run. */
struct JitterTables
{
    float a0[maxHarmonics], a1[maxHarmonics], a2[maxHarmonics], a3[maxHarmonics];
    float b0[numGrains], b1[numGrains], b2[numGrains];

    JitterTables() noexcept
    {
        for (uint32_t i = 0; i < maxHarmonics; ++i)
        {
            // Each harmonic uses four neighbouring seeds, and the stride of 17 keeps them apart
            // from the next harmonic's. a0 serves as a phase in turns, while a1 to a3 are
            // recentred to act as signed deviations.
            const auto s = 0x4352464Eu + 17u * i;
            a0[i] = hashedUniform (s - 1u);
            a1[i] = 2.0f * hashedUniform (s) - 1.0f;
            a2[i] = 2.0f * hashedUniform (s + 1u) - 1.0f;
            a3[i] = 2.0f * hashedUniform (s + 2u) - 1.0f;
        }

        for (uint32_t g = 0; g < numGrains; ++g)
        {
            // Three neighbouring seeds per grain, with a stride of 29 so that grains share none.
            const auto s = 0x4352564Eu + 29u * g;
            b0[g] = hashedUniform (s - 1u);
            b1[g] = hashedUniform (s);
            b2[g] = hashedUniform (s + 1u);
        }
    }
};

const JitterTables& jitter()
{
    // Built on the first call, which C++ guarantees happens once even with several threads, and
    // read-only afterwards.
    static const JitterTables tables;
    return tables;
}

float clamp01 (float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, x);
}

float fraction (float x) noexcept
{
    return x - std::floor (x);
}

/** A smooth window that is 1 at the middle of a..b and 0 at and beyond its ends. */
float bump (float y, float a, float b) noexcept
{
    // An empty or reversed interval becomes a plain step at b.
    if (a >= b)
        return y >= b ? 1.0f : 0.0f;

    // A triangle rounded off by smoothstep. For 0.06..0.58 the middle is 0.32 and the half-width
    // 0.26, so y = 0.45 gives s = 0.5 and a result of 0.5.
    const auto s = clamp01 (1.0f - std::abs (y - (a + b) / 2.0f) / std::max ((b - a) / 2.0f, 0.00001f));
    return s * s * (3.0f - 2.0f * s);
}
} // namespace

//==============================================================================
void CrystallineFormant::Biquad::design (float frequencyHz, float quality, float rate) noexcept
{
    // Band-pass with a constant 0 dB peak.
    const auto omega = twoPi * frequencyHz / rate;
    // Positive only while the frequency lies between 0 and half the rate and quality is above 0,
    // which keeps the filter stable. The limits applied by designFormants and renderFrame ensure
    // both.
    const auto alpha = std::sin (omega) / (2.0f * quality);
    const auto norm = 1.0f + alpha;
    // All coefficients are divided by 1 + alpha, so process needs no division per sample.
    b0 = alpha / norm;
    b1 = 0.0f;
    b2 = -alpha / norm;
    a1 = -2.0f * std::cos (omega) / norm;
    a2 = (1.0f - alpha) / norm;
    // Designing also clears the memory; without this the previous frame would ring into the next
    // one.
    s1 = 0.0f;
    s2 = 0.0f;
}

float CrystallineFormant::Biquad::process (float input) noexcept
{
    const auto y = b0 * input + s1;
    // s1 needs the old s2, so these two updates cannot change places.
    s1 = b1 * input - a1 * y + s2;
    s2 = b2 * input - a2 * y;
    return y;
}

//==============================================================================
const ParameterFieldTable<CrystallineFormant, 6>& CrystallineFormant::fields()
{
    // Listing, storing, reading and snapshots all go through this table, so a new parameter needs
    // a row here and a larger size in the table type.
    static const ParameterFieldTable<CrystallineFormant, 6> table { {
        { vowelId, "Vowel (AEIOU)", 0.0f, 1.0f, 0.0f, &CrystallineFormant::vowel },
        { bandwidthId, "Bandwidth (Q)", 0.5f, 10.0f, 4.0f, &CrystallineFormant::bandwidth },
        { noiseColorId, "Noise Color", 0.0f, 1.0f, 0.5f, &CrystallineFormant::noiseColor },
        { cracklinessId, "Crackliness", 0.0f, 1.0f, 0.0f, &CrystallineFormant::crackliness },
        { formantSpreadId, "Formant Spread", 0.0f, 1.0f, 0.0f, &CrystallineFormant::formantSpread },
        { gainId, "Gain", 0.0f, 2.0f, 0.8f, &CrystallineFormant::gain },
    } };
    return table;
}

CrystallineFormant::Controls CrystallineFormant::computeControls (float position) const noexcept
{
    Controls c {};
    const auto pos = limitPosition (position);
    // The limits come first because stored values are not assumed to be in range. Everything below
    // works on these limited copies.
    const auto v = clamp01 (vowel);
    const auto nc = clamp01 (noiseColor);
    const auto cr = clamp01 (crackliness);
    const auto sp = clamp01 (formantSpread);
    // A larger bandwidth lowers narrowness and with it the filter quality: 4 gives q = 0.4 and, at
    // position 0, a narrowness of 0.6, while 10 gives 0.
    const auto q = clamp01 (bandwidth / 10.0f);

    c.pos = pos;
    // Three overlapping windows centred at 0.32, 0.61 and 0.76 give the morph an early, a middle
    // and a late phase. All three are 0 at both ends, so positions 0 and 1 differ only through
    // terms that use pos itself.
    c.w1 = bump (pos, 0.06f, 0.58f);
    c.w2 = bump (pos, 0.28f, 0.94f);
    c.w3 = bump (pos, 0.52f, 1.0f);
    // Noise colour trades voice for breath: at position 0 without spread, 0.5 gives voiced 0.69
    // and breath 0.46. The lower limit keeps some harmonic tone at every setting.
    c.voiced = juce::jlimit (0.22f, 1.0f, 0.86f - 0.34f * nc + 0.18f * sp + 0.16f * c.w1 - 0.08f * c.w3);
    c.breath = clamp01 (0.62f * nc + 0.15f + 0.14f * c.w2 + 0.1f * c.w3);
    // Both terms scale with crackliness, so this is exactly 0 when crackliness is 0. lateCrackle
    // below is not, as it keeps a share that depends on w3 alone.
    c.crackle = clamp01 ((0.78f * c.w3 + 0.22f) * cr * 0.9f + 0.1f * cr);
    c.formantShift = clamp01 (0.52f * v + 0.24f + 0.18f * sp + 0.1f * c.w2);
    c.spread = clamp01 ((0.18f * c.w2 + 0.82f) * sp);
    c.narrowness = clamp01 (0.1f * c.w1 + (1.0f - q) - 0.06f * c.w3);
    c.darkness = clamp01 (0.52f * c.narrowness + 0.2f - 0.18f * nc - 0.06f * c.w2);
    c.resonance = clamp01 (0.54f * sp + 0.18f + 0.14f * nc + 0.16f * c.w2);
    c.air = clamp01 (0.24f * sp + 0.1f + 0.2f * cr + 0.18f * c.w2 + 0.12f * nc);
    // The position drifts the vowel by about 0.15 of the cycle, with small wobbles on top. The
    // wrap makes vowel 1 land on A again, although formantShift still follows the unwrapped value.
    c.vowelPhase = fraction (v + 0.15f * pos + 0.025f * std::sin (twoPi * (0.13f * sp + pos))
                             + 0.01f * c.w2 * std::sin (twoPi * (2.0f * pos + 0.17f * nc)));
    c.lateCrackle = (0.58f * cr + 0.42f) * c.w3;
    c.lateNoise = (0.7f * nc + 0.3f) * c.w3;
    c.breathColour = clamp01 (0.44f * nc + 0.18f + 0.18f * c.w2);
    c.grit = clamp01 (0.46f * cr + 0.1f + 0.22f * c.w3);
    c.spreadTilt = clamp01 (0.48f * sp + 0.1f + 0.18f * c.w3);
    return c;
}

CrystallineFormant::FormantDesign CrystallineFormant::designFormants (float position) const noexcept
{
    // Gives the same design that renderFrame uses at this position, without touching the filters.
    return designFormants (computeControls (position));
}

CrystallineFormant::FormantDesign CrystallineFormant::designFormants (const Controls& c) const noexcept
{
    FormantDesign design;
    // Five vowels share the 0..1 phase. Phase 0.3 gives p = 1.5, halfway from E to I, so the first
    // formant is 375 Hz before the shifts.
    const auto p = 5.0f * c.vowelPhase;
    // The phase can round up to exactly 1, where p is 5 and would index past the last vowel.
    const auto vi = juce::jlimit (0, numVowels - 1, (int) std::floor (p));
    auto s = clamp01 (p - (float) vi);
    // Smoothstep flattens the blend near each vowel, so the phase lingers there and passes quickly
    // between vowels.
    s = s * s * (3.0f - 2.0f * s);
    const auto next = (vi + 1) % numVowels;   // U blends back into A
    const auto maxFrequency = 0.45f * sampleRate;

    for (int k = 0; k < numFormants; ++k)
    {
        const auto kf = (float) k;
        const auto f = vowelFormantsHz[vi][k] + (vowelFormantsHz[next][k] - vowelFormantsHz[vi][k]) * s;
        const auto upperShift = k >= 2 ? 0.026f * c.lateNoise + 0.02f * c.formantShift : 0.0f;
        // The spread term pivots between the second and third formants: a spread of 1 alone moves
        // the first down by 7.5 % and the fourth up by 7.5 %. The limits keep each frequency valid
        // for Biquad::design.
        design.frequenciesHz[(size_t) k] = juce::jlimit (60.0f, maxFrequency,
                                                         f * (1.0f + (kf - 1.5f) * (0.05f * c.spread + 0.02f * c.formantShift + 0.01f * c.w2)
                                                              + (kf - 1.0f) * 0.014f * c.spreadTilt + upperShift));

        const auto qualityShape = k < 2 ? 1.0f + 0.1f * c.w1 : 1.0f - 0.22f * c.grit - 0.1f * c.lateCrackle;
        // With narrowness 0.6 the base is 16.32, which the first formant's scale of 1.18 raises to
        // about 19.3 at position 0. Higher formants get lower scales and so wider bands.
        design.qualities[(size_t) k] = juce::jlimit (1.2f, 30.0f, (19.2f * c.narrowness + 4.8f) * formantQualityScale[k] * qualityShape
                                                                      * (1.0f - 0.08f * c.breath * kf / 3.0f));

        auto g = formantBaseGain[k];

        // The adjustments overlap by design of the ranges: the lower pair follows the voice, the
        // middle pair the air, and the upper pair loses level with darkness.
        if (k < 2)
            g *= 1.0f + 0.16f * c.voiced + 0.12f * c.w1 - 0.08f * c.breathColour;

        if (k == 1 || k == 2)
            g *= 1.0f + 0.3f * c.air + 0.14f * c.w2;

        if (k >= 2)
            g *= 1.0f - 0.32f * c.darkness + 0.14f * c.lateNoise + 0.1f * c.breath;

        if (k == 3)
            g *= 1.0f - 0.12f * c.grit;

        design.gains[(size_t) k] = g;
    }

    return design;
}

float CrystallineFormant::excitation (const Controls& c, int j, float t, const float* harmonicAmplitudes,
                                      const float* harmonicOffsets, int numHarmonics, float amplitudeSum) const noexcept
{
    const auto& tables = jitter();

    // Harmonic layer.
    float harmonic = 0.0f;

    if (amplitudeSum > 0.000001f)
    {
        // Harmonic numbers are whole, so each partial completes full cycles in the frame and joins
        // up at its ends. Dividing by the amplitude sum holds the layer within about 1.1 however
        // many harmonics there are.
        float sum = 0.0f;

        for (int i = 1; i <= numHarmonics; ++i)
            sum += harmonicAmplitudes[i - 1] * std::sin (twoPi * ((float) i * t + harmonicOffsets[i - 1]));

        harmonic = 1.1f * sum / amplitudeSum;
    }

    // Breath layer: a few slow partials and a hash of the sample index, the same in every frame.
    const auto h = (uint32_t) (j >> 4) * 37u + 13u * (uint32_t) j + 0x4352864Du;
    const auto pos = c.pos;
    const auto noise = ((0.08f * c.breathColour + 0.26f) * std::sin (twoPi * (3.0f * t + 0.11f * pos + 0.17f))
                        + 0.22f * std::sin (twoPi * (7.0f * t + 0.19f * pos + 0.41f))
                        + (0.18f * c.breath + 0.14f + 0.1f * c.lateNoise) * std::sin (twoPi * (17.0f * t + 0.3f * pos + 0.63f))
                        + (0.1f * c.lateNoise + 0.1f) * std::sin (twoPi * (23.0f * t + 0.09f * pos + 0.29f))
                        + (0.12f * c.lateNoise + 0.04f) * std::sin (twoPi * (29.0f * t + 0.07f * pos + 0.11f))
                        + (0.045f * c.breath + 0.035f + 0.04f * c.lateNoise) * (2.0f * hashedUniform (h) - 1.0f))
                       * (0.18f * c.lateNoise + 0.42f + 0.08f * c.w2) * (1.0f - 0.16f * c.voiced);

    // Crackle layer: ten short grains at fixed places that creep with the position.
    float crackle = 0.0f;

    // With crackliness 0 the grains can still be computed late in the morph. They then reach the
    // output only through the grit and w2 products in the final sum.
    if (c.crackle > 0.00001f || c.lateCrackle > 0.00001f)
    {
        // A width in fractions of the frame: 0.025 without crackle and 0.009 at full crackle, less
        // up to 0.003 late in the morph. The minimum keeps the divisions by width bounded.
        const auto width = std::max ((1.0f - c.crackle) * 0.016f + 0.009f - 0.003f * c.lateCrackle, 0.0035f);
        float sum = 0.0f;
        float weightSum = 0.0f;

        for (int g = 0; g < numGrains; ++g)
        {
            const auto b0 = tables.b0[g];
            const auto b1 = tables.b1[g];
            const auto b2 = tables.b2[g];
            const auto centre = fraction (b0 + (0.12f * b2 + 0.07f) * pos + 0.014f * c.lateCrackle * std::sin (twoPi * (b1 + pos)));
            // The shortest signed distance around the frame. For t = 0.95 and centre 0.05 it is
            // -0.1 and not 0.9, so a grain near one end continues at the other.
            const auto d = (t - centre) - std::floor (t - centre + 0.5f);
            const auto weight = (0.55f * b1 + 0.7f) * (0.16f * c.air + 0.12f + 0.2f * c.lateCrackle);
            const auto gf = (float) g;
            const auto shape = std::sin (twoPi * ((gf + 2.0f) * d / width + b1)) + 0.22f * std::sin (twoPi * ((gf + 8.0f) * d + b2))
                               + 0.18f * std::sin (twoPi * ((0.03f * b0 + 0.17f) * pos + (0.5f * gf + 13.0f) * t + b2));
            sum += shape * std::exp (-(d * d) / (width * width)) * weight;
            weightSum += weight;
        }

        // Dividing by the weights makes this an average of the grains, so the level does not grow
        // with their number.
        crackle = weightSum > 0.000001f ? 1.05f * sum / weightSum : 0.0f;
    }

    // The products add tones that none of the layers has alone, and tanh keeps the filter input
    // within -1..1.
    return std::tanh (0.92f * (noise * c.breath + harmonic * c.voiced + crackle * c.crackle + 0.1f * c.breathColour * harmonic * noise
                               + 0.06f * c.grit * noise * crackle + 0.04f * c.w2 * harmonic * crackle));
}

void CrystallineFormant::renderFrame (float position, juce::AudioBuffer<float>& output)
{
    const auto numSamples = output.getNumSamples();

    if (numSamples <= 0 || output.getNumChannels() <= 0)
        return;

    const auto& tables = jitter();
    const auto c = computeControls (position);
    const auto design = designFormants (c);
    const auto maxFrequency = 0.45f * sampleRate;

    // The formant filters take the first slots and the resonators the ones after them; the mix in
    // the sample loop relies on this order.
    for (int k = 0; k < numFormants; ++k)
        filters[(size_t) k].design (design.frequenciesHz[(size_t) k], design.qualities[(size_t) k], sampleRate);

    const auto resonatorQuality = juce::jlimit (1.1f, 12.0f, (1.0f - 0.18f * c.spread - 0.16f * c.grit) * (4.8f * c.narrowness + 2.6f));

    for (int r = 0; r < numResonators; ++r)
    {
        const auto rf = (float) r;
        // Each resonator starts from the geometric mean of two neighbouring formants: 800 and 1150
        // Hz give about 959 Hz.
        const auto between = std::sqrt (std::max (design.frequenciesHz[(size_t) r] * design.frequenciesHz[(size_t) r + 1], 1.0f));
        const auto lateShift = r == 2 ? 0.015f * c.lateNoise : 0.0f;
        const auto frequency = juce::jlimit (60.0f, maxFrequency,
                                             between * (1.0f + (rf - 1.0f) * 0.03f * c.spread + (rf - 0.5f) * 0.016f * c.spreadTilt + lateShift));
        filters[(size_t) (numFormants + r)].design (frequency, resonatorQuality, sampleRate);
    }

    // The harmonic layer's amplitudes and phase offsets hold for the whole frame.
    const auto numHarmonics = juce::jlimit (12, maxHarmonics,
                                            (int) std::nearbyint (20.0f * (0.32f * c.voiced + 0.26f * c.air + 0.18f * c.spread + 0.24f * c.w2) + 12.0f));
    // The exponent of the amplitude falloff. Harmonic 8 has about 0.2 of the first one's level at
    // 0.78, but only about 0.017 at 1.95, before the other factors.
    const auto rolloff = juce::jlimit (0.78f, 1.95f, 1.88f - 0.34f * c.w2 - 0.2f * c.spread + 0.18f * c.darkness);
    float amplitudes[maxHarmonics] {};
    float offsets[maxHarmonics] {};
    float amplitudeSum = 0.0f;

    for (int i = 1; i <= numHarmonics; ++i)
    {
        const auto n = (size_t) i - 1;
        const auto fi = (float) i;
        // The harmonic's place in the series from 0 to 1, so the emphasis around 0.26 and 0.72
        // keeps its relative place when the number of harmonics changes.
        const auto r = (float) (i - 1) / (float) std::max (numHarmonics - 1, 1);
        const auto a = std::pow (fi, -rolloff) * (1.0f + 0.26f * c.w1 * std::exp (-14.0f * (r - 0.26f) * (r - 0.26f)))
                       * (1.0f + 0.18f * c.air * std::exp (-9.0f * (r - 0.72f) * (r - 0.72f)))
                       * (1.0f + 0.1f * tables.a2[n] * (0.65f * c.w2 + 0.35f) * r)
                       * (1.0f + 0.06f * tables.a3[n] * (0.75f * c.spread + 0.25f))
                       * std::exp (-(0.62f * c.darkness + 1.02f) * r * r);
        // Offsets are in turns. The lowest eight harmonics move by at most about a thousandth of a
        // turn over the morph, which holds the waveform's basic shape steady.
        auto offset = tables.a0[n] + 0.0013f * tables.a1[n] * c.pos;

        // Higher harmonics drift further, growing with the square root of their number, so
        // movement shows in the upper spectrum first.
        if (i > 8)
            offset += 0.0018f * c.lateNoise * std::sin (twoPi * (tables.a0[n] + c.pos))
                      + std::sqrt (fi) * (0.0085f * c.w2 + 0.0025f + 0.0045f * c.spread) * (0.2f * tables.a3[n] + 1.0f) * tables.a1[n] * c.pos;

        amplitudes[n] = a;
        offsets[n] = offset;
        // excitation divides by this sum, so it must cover exactly the harmonics that are passed
        // on.
        amplitudeSum += std::abs (a);
    }

    // These levels depend on the controls alone and are worked out once, outside the sample loop.
    const auto resonatorLevel = 0.20000002f * c.resonance + 0.16f + 0.06f * c.w2 + 0.04f * c.grit;
    const auto outerGain = 0.86f + 0.2f * c.air + 0.08f * c.w2 - 0.1f * c.darkness + 0.05f * c.lateNoise;
    const auto lowGain = 1.0f + 0.12f * c.voiced + 0.08f * c.w1 - 0.06f * c.breath;
    const auto highGain = 1.0f + 0.16f * c.lateNoise + 0.08f * c.breath - 0.08f * c.darkness;
    const auto resonatorGain = resonatorLevel * (1.0f - 0.14f * c.darkness + 0.06f * c.lateNoise);
    // A small share of the excitation bypasses the filters. Given the limits of voiced and breath
    // it stays above 0.03.
    const auto directGain = 0.05f + 0.05f * c.voiced - 0.03f * c.breath;
    const auto& g = design.gains;
    auto* out = output.getWritePointer (0);

    for (int j = 0; j < numSamples; ++j)
    {
        const auto t = (float) j / (float) numSamples;
        const auto e = excitation (c, j, t, amplitudes, offsets, numHarmonics, amplitudeSum);
        float y[numFormants + numResonators];

        // The filters run in parallel on the same input, and each must see the samples in order
        // because it carries its memory forward.
        for (size_t f = 0; f < filters.size(); ++f)
            y[f] = filters[f].process (e);

        const auto mixed = outerGain * ((g[0] * y[0] + g[1] * y[1]) * lowGain + (g[2] * y[2] + g[3] * y[3]) * highGain
                                        + resonatorGain * (0.92f * y[4] + 1.1f * y[5] + 0.92f * y[6]))
                           + directGain * e;
        // The gain comes before the peak check, so it sets the level only until the frame reaches
        // outputPeak; beyond that the excess is scaled away again.
        out[j] = mixed * gain;
    }

    double sum = 0.0;

    for (int j = 0; j < numSamples; ++j)
        sum += out[j];

    const auto mean = (float) (sum / numSamples);
    float peak = 0.0f;

    for (int j = 0; j < numSamples; ++j)
    {
        const auto x = out[j] - mean;
        // One non-finite sample makes the mean non-finite too, so the whole frame becomes silence
        // and not just that sample.
        out[j] = std::isfinite (x) ? x : 0.0f;
        peak = std::max (peak, std::abs (out[j]));
    }

    // Only turns down: a peak of 1.84 is halved, while a quiet frame keeps its level.
    if (peak > outputPeak)
        juce::FloatVectorOperations::multiply (out, outputPeak / peak, numSamples);
}

juce::String CrystallineFormant::getName() const
{
    return "Crystalline Formant";
}

void CrystallineFormant::mutate (float amount)
{
    amount = limitMutationAmount (amount);
    juce::Random random;

    const auto u1 = random.nextFloat();
    // At amount 1 the vowel moves by at most 0.09 either way. It stops at 0 and 1 instead of
    // wrapping, and each call starts from the current value, so changes accumulate.
    vowel = clamp01 (vowel + (u1 - 0.5f) * 0.18f * amount);
    const auto u2 = random.nextFloat();
    // Mutation keeps to 1..10, narrower than the listed range, so a stored 0.5 rises to at least
    // 1. The gain is left out of mutation to keep the level.
    bandwidth = juce::jlimit (1.0f, 10.0f, bandwidth + (u2 - 0.5f) * 1.2f * amount);
    const auto u3 = random.nextFloat();
    noiseColor = clamp01 (noiseColor + (u3 - 0.5f) * 0.18f * amount);
    const auto u4 = random.nextFloat();
    crackliness = clamp01 (crackliness + (u4 - 0.5f) * 0.24f * amount);
    const auto u5 = random.nextFloat();
    formantSpread = clamp01 (formantSpread + (u5 - 0.5f) * 0.18f * amount);
}

std::vector<IGenerator::ParameterInfo> CrystallineFormant::getParameterInfos() const
{
    return describeFields (fields());
}

void CrystallineFormant::setParameterById (int id, float value)
{
    storeField (*this, fields(), id, value);
}

float CrystallineFormant::getParameterById (int id) const
{
    return readField (*this, fields(), id);
}

std::vector<IGenerator::ParameterSnapshot> CrystallineFormant::getParameterSnapshot() const
{
    return snapshotFields (*this, fields());
}

void CrystallineFormant::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    applySnapshotsById (snapshots);
}

std::unique_ptr<IGenerator> createCrystallineFormant()
{
    return std::make_unique<CrystallineFormant>();
}

} // namespace ORVANE::Generators
