/*
 * Builds one table frame of the Bioformant voice as a magnitude and a phase for each bin from 1 to
 * modelBins. The model's state, tract, analysis and formant set are worked out once per frame,
 * then each bin multiplies exciter, comb, grit, resonance, tilt and rolloff as a sum of
 * logarithms, while its phase is a plain sum of offsets. Breath noise is then added to those
 * finished values as complex numbers, and the energy of three bands is capped last. Randomness
 * comes from hashes of bin, frame, species and parameters, so a frame can be rebuilt alone and in
 * any order.
 */
#include "Generators/BioformantSpectrum.h"
#include "Generators/GeneratorHash.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace ORVANE::Generators
{

using namespace Bioformant;

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
constexpr float decibelsToNepers = 0.11512925f;    // ln 10 / 20
// Divides a frame index into a table position, so frames 0 to 63 cover 0 to 1 with both ends
// included.
constexpr float lastFrame = 63.0f;

float square (float x) noexcept
{
    return x * x;
}

/** 1 below the start of a ramp, 0 past its end, smooth between. */
float fallingRamp (float x, float start, float length) noexcept
{
    // The third argument is a length, not an end: start 28 and length 142 reach 0 at bin 170.
    return 1.0f - smoothStep (clamp01 ((x - start) / length));
}

/** The exciter's weighting of the grit terms. */
float gritModeWeight (int exciter, float mode2, float mode4, float mode3) noexcept
{
    switch (exciter)
    {
        case 2:  return mode2;
        case 4:  return mode4;
        case 3:  return mode3;
        default: return 1.0f;
    }
}
} // namespace

BioformantSpectrum::BioformantSpectrum (const BioformantModel& m) noexcept
    : model (m)
{
}

uint32_t BioformantSpectrum::frameSeed (int f) const noexcept
{
    // The addition wraps in 32 bits by design. Frame and parameter hash both enter, so hashes
    // built on this seed change from frame to frame.
    return mix (mix ((uint32_t) f + kappa) ^ model.getHash() ^ 0xDB474B16u);
}

// Writes indices 1 to modelBins and leaves index 0 alone, so both arrays need at least modelBins +
// 1 entries.
void BioformantSpectrum::buildFrameSpectrum (int f, float* magnitudes, float* phases) const noexcept
{
    const auto exciter = model.getExciterMode();
    const auto law = model.getPhaseLaw();
    const auto sp = model.getSpecies();
    const auto& profile = speciesProfile (sp);
    const auto bright = model.unitValue (brightness);
    const auto gr = model.unitValue (grit);

    const auto s = model.computeOrganismState ((float) f / lastFrame, f);
    const auto tract = model.buildTractShape (s);
    const auto info = model.analyseTract (tract, s);
    const auto set = model.buildFormantSet (tract, s, info);
    const TubeResponse tube (tract, s, info, model.unitValue (nasalBranch) * s.nasalCoupling);

    // Share of the tube in the blend with the formants, used for both level and phase. The limits
    // keep some of each in the level at every setting.
    const auto tubeWeight = juce::jlimit (0.15f, 0.9f,
                                          0.08f * info.tension + 0.12f * info.junctionRoughness + 0.05f * clamp01 ((1.05f - info.minArea) / 1.015f)
                                              + 0.03f * clamp01 ((1.08f - info.lipRatio) / 0.88f) + profile.tractWeight - 0.12f * s.roughness);

    // Brightness 0 fades the spectrum out from bin 273 to 420, brightness 1 from bin 585 to 900.
    const auto rolloffEnd = 480.0f * bright + 420.0f;
    const auto rolloffStart = 0.65f * rolloffEnd;
    const auto rolloffWidth = std::max (rolloffEnd - rolloffStart, 0.000001f);
    const auto seed = frameSeed (f);
    const auto tiltExponent = (0.65f * s.lipOpening + 0.45f) * 0.18f;
    // Only exciters 1 and 4 have a comb; a depth of 0 skips its sine in the loop.
    const auto combDepth = exciter == 1 ? profile.combDepth : (exciter == 4 ? 0.55f * profile.combDepth : 0.0f);
    const auto combRate = twoPi * (0.5f * s.tractLength * 0.22f + 0.1f);

    for (int k = 1; k <= modelBins; ++k)
    {
        const auto bin = (float) k;
        const auto g = exciterGain (k, s, exciter);
        const auto comb = combDepth != 0.0f ? 1.0f + std::sin (combRate * bin + 1.2f) * combDepth * std::exp (-0.015f * bin) : 1.0f;
        const auto r = gritGain (k, s, seed);

        const auto formants = model.formantLevelDb (k, set);
        const auto tubeAnswer = tube.at (k);
        // The blend is linear in decibels: formants at 6, tube at -4 and a weight of 0.3 give 3
        // dB.
        const auto levelDb = juce::jlimit (-13.5f, 11.0f, formants + (tubeAnswer.levelDb - formants) * tubeWeight);
        const auto tilt = std::pow (std::max (bin, 1.0f) / 64.0f, tiltExponent);
        const auto rolloff = 1.0f - smoothStep (clamp01 ((bin - rolloffStart) / rolloffWidth)) + 0.00000001f;

        // Each factor is floored before its logarithm, so a gain of 0 gives a very low level
        // instead of minus infinity.
        const auto logLevel = std::log (std::max (std::abs (r) * comb * g, 1.0e-8f)) + decibelsToNepers * levelDb
                              + std::log (std::max (tilt, 1.0e-8f)) + std::log (std::max (rolloff, 1.0e-8f));
        magnitudes[k] = std::exp (juce::jlimit (-14.0f, 6.5f, logLevel));

        auto phase = model.formantPhase (k, set, info, law) + phaseLawOffset (k, law, seed, f)
                     + tubeWeight * tubeAnswer.phase + gritPhaseJitter (k, s, exciter, seed);

        // Law 3 adds this second, smaller scatter, which vanishes at grit 0, to the random offset
        // it already gets from phaseLawOffset.
        if (law == 3)
            phase += signedUnit (mix (mix ((uint32_t) k + phi) ^ seed ^ 0x54E8401Bu)) * 0.11f * gr;

        phases[k] = wrapPi (phase);
    }

    // Needs the loop's magnitudes and phases in place, since it adds to them. The caps must follow
    // it, or breath could lift a band above its limit.
    addBreathNoise (f, set, s, info, sp, exciter, magnitudes, phases);

    capBandEnergy (magnitudes, 1, 32, 390.0f);
    capBandEnergy (magnitudes, 33, 160, 140.0f * bright + 240.0f);
    capBandEnergy (magnitudes, 161, modelBins, 190.0f * bright + 110.0f);
}

float BioformantSpectrum::exciterGain (int k, const OrganismState& s, int exciter) const noexcept
{
    const auto gk = (float) std::max (k, 1);
    const auto br = model.unitValue (brightness);
    const auto gr = model.unitValue (grit);
    const auto mu = model.unitValue (mucosa);
    // Full up to bin 28 and gone from bin 170, so the grit terms here act on the lower bins only.
    const auto uu = fallingRamp (gk, 28.0f, 142.0f);
    const auto odd = k % 2 != 0;

    // -15 dB per octave at brightness 0, -4.5 at brightness 1.
    const auto slope = std::pow (10.0f, std::log2 (gk + 1.0e-8f) * (10.5f * br - 15.0f) * 0.05f);
    auto v = slope * (1.0f + std::exp (-0.4f * (gk - 1.0f)) * (0.47f * s.lipOpening + 0.35f))
             * (1.0f + std::exp (-0.045f * gk) * (0.7f * s.toneBrightness + 0.25f))
             * (1.0f + (1.2f - 0.38f * s.lipOpening) * (0.36f * s.noiseAmount + 0.88f) * (0.72f * uu * gr) * (0.47f * s.roughness + 0.88f) * (0.28f * mu + 0.94f))
             * (1.0f + uu * gr * (odd ? 0.18f : -0.05f));

    switch (exciter)
    {
        case 1:
            // Weakens even bins as tone brightness rises, down to 0.65 of their level at 1, which
            // leaves the odd bins dominant.
            if (! odd)
                v *= 0.65f + 0.35f * (1.0f - s.toneBrightness);
            break;

        case 2:
            // The last factor falls from 0.98 at bin 1 to 0.55 at bin 25 and stays there.
            v *= (1.0f + gr * (0.28f * std::exp (-0.018f * gk) + 0.95f * uu)) * (odd ? 1.0f : 1.18f) * (1.0f - 0.45f * std::min (0.04f * gk, 1.0f));
            break;

        case 3:
            // Falls by 0.55 dB per bin on top of the slope: bin 100 loses 58 dB, so little tone is
            // left high up.
            v *= std::pow (10.0f, (-3.0f - 0.55f * gk) * 0.05f);
            break;

        case 4:
        {
            // A ripple between 0 and 1 that repeats about every 17 bins.
            const auto w = 0.5f * std::sin (0.37f * gk + 1.7f) + 0.5f;
            v *= (1.0f + gr * (0.32f * w * std::exp (-0.011f * gk) + 0.52f * uu)) * (0.74f * w + 0.58f);
            break;
        }

        default:
            break;
    }

    return juce::jlimit (0.0f, 8.0f, v);
}

float BioformantSpectrum::gritGain (int k, const OrganismState& s, uint32_t seed) const noexcept
{
    const auto gr = model.unitValue (grit);

    if (gr == 0.0f)
        return 1.0f;

    const auto gk = (float) std::max (k, 1);
    const auto m = gritModeWeight (model.getExciterMode(), 1.36f, 1.22f, 0.62f);
    // Shared by both random terms below; their different salts give each its own draw.
    const auto hk = mix ((uint32_t) k + phi) ^ seed;
    const auto D = gr * fallingRamp (gk, 36.0f, 174.0f);
    const auto G = std::sin (1.9f * s.toneBrightness + 0.73f * gk + 0.41f * signedUnit (mix (seed ^ 0x3FA82431u)));

    // Sum of a ripple with noise on the low bins, a steady lift around 1, and a separate noise
    // that rises from bin 28 to 92 and fades from 240 to 620. The exciter weight applies to the
    // last two only. From bin 620 on the gain is exactly 1.
    const auto result = (0.22f * G + 0.3f * signedUnit (mix (hk ^ 0x1D492474u))) * (0.64f * s.roughness + 0.74f) * D * (1.18f - 0.36f * s.lipOpening)
                        + ((0.35f * s.noiseAmount + s.roughness) * 0.2f + 0.06f) * D * m + 1.0f
                        + (0.52f * s.noiseAmount + 0.8f) * gr * fallingRamp (gk, 240.0f, 380.0f) * smoothStep (clamp01 ((gk - 28.0f) / 64.0f)) * m * 0.2f
                              * signedUnit (mix (hk ^ 0xDD7A2FEBu));
    return juce::jlimit (0.42f, 1.92f, result);
}

float BioformantSpectrum::gritPhaseJitter (int k, const OrganismState& s, int exciter, uint32_t seed) const noexcept
{
    const auto gr = model.unitValue (grit);

    if (gr == 0.0f)
        return 0.0f;

    const auto gk = (float) std::max (k, 1);
    const auto m = gritModeWeight (exciter, 1.42f, 1.24f, 0.58f);
    const auto t = std::sin (1.37f * s.toneBrightness + 0.41f * gk + 0.91f * s.narrowingPlace);
    const auto j = signedUnit (mix (mix ((uint32_t) k + phi) ^ seed ^ 0x4043D46Au));
    // The sine part fades in from bin 36 to 140 and out from 320 to 740; the random part is full
    // up to bin 42 and gone by 240. Bins from 740 on get no jitter.
    const auto result = (0.085f * t * fallingRamp (gk, 320.0f, 420.0f) * smoothStep (clamp01 ((gk - 36.0f) / 104.0f))
                         + 0.24f * j * fallingRamp (gk, 42.0f, 198.0f))
                        * (0.74f * s.roughness + 0.72f) * (0.52f * s.noiseAmount + 0.78f) * (1.15f - 0.33f * s.lipOpening) * gr * m;
    return juce::jlimit (-0.46f, 0.46f, result);
}

float BioformantSpectrum::phaseLawOffset (int k, int law, uint32_t seed, int f) const noexcept
{
    const auto bin = (float) k;

    switch (law)
    {
        // Phase proportional to the bin shifts the waveform in time: about 5 samples of a
        // 2048-point frame one way at frame 0, none midway, and the same the other way at frame
        // 63.
        case 0:  return wrapPi (((float) f / lastFrame - 0.5f) * bin * (-twoPi) * 0.0048f);   // a delay that turns across the table
        case 1:  return wrapPi (0.62f * std::sin (0.087f * bin) + 0.18f * 0.0021f * bin);
        case 2:  return wrapPi (0.23999631f * bin);
        // Grit widens the scatter from 0.6 pi either way at 0 to the full pi at 1. The seed holds
        // the frame, so the pattern is new in each one.
        default: return wrapPi (signedUnit (mix (mix ((uint32_t) k + phi) ^ mix ((uint32_t) f + kappa) ^ seed))
                                * (0.4f * model.unitValue (grit) + 0.6f) * pi);
    }
}

void BioformantSpectrum::addBreathNoise (int f, const FormantSet& set, const OrganismState& s, const TractAnalysis& info, int sp, int exciter,
                                         float* magnitudes, float* phases) const noexcept
{
    const auto bm = model.unitValue (breathMix);
    const auto tu = model.unitValue (turbulence);

    // Breath mix 0 always leaves here, whatever the turbulence; turbulence 0 alone does not, as
    // the 0.2 keeps some breath.
    if ((tu + 0.2f) * bm < 0.0001f)
        return;

    const auto& profile = speciesProfile (sp);
    const auto c = juce::jlimit (0.08f, 0.94f,
                                 0.18f * s.lipOpening - 0.1f + profile.breathCentre + (0.16f * s.noiseAmount + 0.22f) * (s.narrowingPlace - 0.5f)
                                     + (0.14f * info.tension + 0.12f) * (info.minAreaPlace - 0.5f) + (0.18f * tu - 0.05f)
                                     + 0.14f * (info.reflectionCentre - 0.5f));
    // Moves 64 percent of the way from the set's centre to the one just computed: 0.4 towards 0.6
    // gives 0.528.
    const auto t = juce::jlimit (0.08f, 0.94f, set.breathCentre + (c - set.breathCentre) * 0.64f);

    // Stays 0 up to a noise amount of 0.18 and is full from 0.86; the 0.46 added below keeps a
    // base level of breath even at 0.
    const auto w = smoothStep (clamp01 ((s.noiseAmount - 0.18f) / 0.68f));
    const auto amount = juce::jlimit (0.0f, 1.55f,
                                      (0.98f * tu + 0.22f) * bm * (0.78f * w * (0.8f * t + 0.62f) * (0.48f * info.junctionRoughness + 0.82f) + 0.46f)
                                          * (1.2f - 0.52f * s.lipOpening) * (1.0f + 0.34f * model.unitValue (nasalBranch) * s.nasalCoupling)
                                          * (exciter == 3 ? 1.34f : 1.0f));

    const auto bandWidth = std::max (0.28f - 0.13f * clamp01 (0.35f * info.junctionRoughness + s.noiseAmount), 0.05f);
    const auto slope = juce::jlimit (0.12f, 1.15f, 0.7f * t + 0.22f + 0.18f * tu - 0.1f * s.lipOpening);
    const auto frame = (float) f / lastFrame;
    const auto speciesSalt = (uint32_t) sp * 0x045D9F3Bu;

    for (int k = firstBreathBin; k <= modelBins; ++k)
    {
        const auto bin = (float) k;
        const auto d = clamp01 (bin / (float) modelBins);
        // The frame is left out on purpose of this hash: each bin keeps its noise level and base
        // phase across the table, and only the slow sines and the changing state move them.
        const auto hb = mix ((uint32_t) k + phi) ^ speciesSalt ^ model.getHash();
        const auto N = clamp01 ((bin - 648.0f) / 252.0f);
        const auto P = clamp01 ((bin - 34.0f) / 156.0f);
        const auto Rr = clamp01 ((bin - 55.0f) / 95.0f);
        const auto Sr = clamp01 ((bin - 96.0f) / 164.0f);

        // The mean of two draws gathers around 0.5, so very weak and very strong bins are rarer
        // than with one draw.
        const auto G = clamp01 ((unit (mix (hb ^ 0x411FDDADu)) + unit (mix (hb ^ 0x11EC22ACu))) / 2.0f);
        // Turbulence lowers the exponent and evens out the noise: a draw of 0.5 becomes 0.57 at
        // turbulence 0 and 0.69 at 1.
        const auto noise = std::pow (G, 0.82f - 0.28f * tu);

        // The bell is centred at 0.4 t + 0.26 of the range, so t = 0.5 puts it at bin 414. The
        // fades take the level to 0 at bin 900 and hold it down below bin 190.
        const auto level = juce::jlimit (0.0f, 1.15f,
                                         (0.1f * std::sin (twoPi * (0.013f * bin + 0.17f * t + frame)) + 0.9f) * (0.28f * smoothStep (Sr) + 0.72f)
                                             * (0.16f * tu + 0.84f) * amount * noise * std::pow (std::max (d, 0.0001f), slope)
                                             * (0.72f * std::exp (-square ((d - (0.4f * t + 0.26f)) / bandWidth)) + 0.7f)
                                             * std::exp (decibelsToNepers * model.breathResonanceDb (k, set, info, t)) * (1.0f - smoothStep (N))
                                             * (0.84f * smoothStep (P) + 0.16f) * (1.0f - (1.0f - smoothStep (Rr)) * 0.52f * bm * (1.0f - 0.35f * tu)));

        const auto q = std::sin (twoPi * (0.031f * bin + (0.74f * tu + 0.36f) * frame + t)) * (0.105f * tu + 0.035f)
                       + twoPi * unit (mix (hb ^ 0x3D11F6BDu));

        const auto X = magnitudes[k];
        const auto p = phases[k];
        // Tone and breath add as vectors, so they reinforce or cancel by their phases, and the
        // stored phase must be replaced with the magnitude.
        const auto re = X * std::cos (p) + level * std::cos (q);
        const auto im = X * std::sin (p) + level * std::sin (q);
        // The length of a sum cannot exceed the sum of the lengths; the minimum holds that against
        // rounding.
        magnitudes[k] = std::min (std::sqrt (re * re + im * im), X + level);
        phases[k] = std::atan2 (im, re);
    }
}

void BioformantSpectrum::capBandEnergy (float* magnitudes, int first, int last, float limit) noexcept
{
    last = std::min (last, numBins - 1);
    double sum = 0.0;

    for (int k = first; k <= last; ++k)
        sum += (double) magnitudes[k] * (double) magnitudes[k];

    // The limit applies to the sum of squares, hence the square root: a sum of 1560 against 390
    // halves each bin. Quieter bands are left as they are, and phases never change.
    if (sum > (double) limit && sum > 1.0e-8)
    {
        const auto scale = (float) std::sqrt ((double) limit / sum);

        for (int k = first; k <= last; ++k)
            magnitudes[k] *= scale;
    }
}

} // namespace ORVANE::Generators
