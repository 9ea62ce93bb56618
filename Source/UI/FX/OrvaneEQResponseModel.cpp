/*
 * Evaluates biquad transfer functions on the unit circle and turns the result into decibels for
 * plotting. A dB request goes from evaluateSnapshotResponseDb through evaluateChannelResponse,
 * once per filter set, to stageResponse for each stage; all stages of one such pass share one
 * UnitDelays. buildTargetSnapshot goes the other way, from settings to a snapshot that the same
 * evaluators accept. Bad input ends in a neutral or floor value instead of an error, because the
 * functions are noexcept and have no failure result.
 */
#include "UI/FX/OrvaneEQResponseModel.h"

#include "Parameters/OrvaneEqSettings.h"

#include <algorithm>
#include <cmath>

namespace Rorizoroz
{
namespace
{
constexpr double twoPi = 6.283185307179586;

bool isPositive (double value) noexcept { return std::isfinite (value) && value > 0.0; }

double clampedOr (float value, double low, double high, double fallback) noexcept
{
    // The finite test has to come first, since clamping a NaN does not yield a value inside the
    // range. An infinity also takes the fallback, not the nearer bound.
    return std::isfinite (value) ? std::clamp ((double) value, low, high) : fallback;
}

/** e^(-jw) and its square at a frequency, w limited to half the rate. */
struct UnitDelays
{
    std::complex<double> z1, z2;

    UnitDelays (double sampleRate, double frequencyHz) noexcept
    {
        // At a rate of 48000 and 12000 Hz, omega is pi / 2, so z1 is about -j and z2 about -1.
        // Frequencies past half the rate stay at omega = pi instead of folding back.
        const auto omega = twoPi * std::min (frequencyHz, sampleRate / 2.0) / sampleRate;
        z1 = { std::cos (omega), -std::sin (omega) };
        z2 = z1 * z1;
    }
};

bool isEvaluable (double sampleRate, double frequencyHz) noexcept
{
    return isPositive (sampleRate) && std::isfinite (frequencyHz) && frequencyHz >= 0.0;
}

std::complex<double> stageResponse (const ORVANE::DSP::BiquadCoefficients& c, const UnitDelays& z) noexcept
{
    // One is the neutral factor, so a bad stage drops out of the cascade's product without
    // disturbing the others.
    if (! c.isFinite())
        return { 1.0, 0.0 };

    // The leading denominator coefficient is taken as 1, so the coefficients must already be
    // normalised by a0.
    const auto denominator = 1.0 + c.a1 * z.z1 + c.a2 * z.z2;
    const auto size = std::hypot (denominator.real(), denominator.imag());

    // A zero here makes the whole cascade's product zero, which evaluateSnapshotResponseDb then
    // reports as floorDb.
    if (! std::isfinite (size) || size <= 1.0e-18)
        return { 0.0, 0.0 };

    const auto response = (c.b0 + c.b1 * z.z1 + c.b2 * z.z2) / denominator;
    return std::isfinite (response.real()) && std::isfinite (response.imag()) ? response : std::complex<double> {};
}
} // namespace

std::complex<double> evaluateBiquadResponse (const ORVANE::DSP::BiquadCoefficients& c, double sampleRate,
                                             double frequencyHz) noexcept
{
    if (! isEvaluable (sampleRate, frequencyHz))
        return { 1.0, 0.0 };

    return stageResponse (c, UnitDelays (sampleRate, frequencyHz));
}

std::complex<double> evaluateChannelResponse (const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& snapshot, double frequencyHz,
                                              OrvaneEQFilterSet set) noexcept
{
    std::complex<double> response (1.0, 0.0);

    // Every stage is transparent at a rate or frequency that cannot be evaluated.
    if (! isEvaluable (snapshot.sampleRate, frequencyHz))
        return response;

    const UnitDelays z (snapshot.sampleRate, frequencyHz);

    for (const auto& band : snapshot.bands)
    {
        const auto& filter = set == OrvaneEQFilterSet::target ? band.currentSection : band.previousSection;

        // This is the filter set's own flag, not the band's, so a band can count in one set and
        // not in the other.
        if (! filter.enabled)
            continue;

        // The limit keeps the index inside the stage array; a count of zero or less runs no stage.
        for (int stage = 0; stage < std::min (filter.stageCount, ORVANE::DSP::OrvaneEQBandExport::maxStages); ++stage)
            response *= stageResponse (filter.stages[(size_t) stage], z);
    }

    return response;
}

double evaluateSnapshotResponseDb (const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& snapshot, double frequencyHz,
                                   double floorDb) noexcept
{
    auto response = evaluateChannelResponse (snapshot, frequencyHz, OrvaneEQFilterSet::target);

    if (snapshot.crossfading)
    {
        const auto weight = std::clamp ((double) snapshot.crossfadeProgress, 0.0, 1.0);
        // Mixing before taking the magnitude keeps the phase: responses of 1 and -1 at weight 0.5
        // cancel to 0, where averaged magnitudes would give 1.
        response = weight * response
                 + (1.0 - weight) * evaluateChannelResponse (snapshot, frequencyHz, OrvaneEQFilterSet::previous);
    }

    const auto magnitude = std::abs (response) * std::pow (10.0, (double) snapshot.outputGainDb / 20.0);

    // This must precede the logarithm, because std::max would hand a NaN first argument straight
    // back.
    if (! std::isfinite (magnitude) || magnitude <= 0.0)
        return floorDb;

    return std::max (20.0 * std::log10 (magnitude), floorDb);
}

ORVANE::DSP::OrvaneEQAnalyzerSnapshot buildTargetSnapshot (const ORVANE::DSP::OrvaneEQ::BandSettings& settings,
                                                           double sampleRate) noexcept
{
    using namespace ORVANE::DSP;

    const auto fs = isPositive (sampleRate) ? sampleRate : 48000.0;
    // A rate of 48000 gives 20000 Hz, while 44100 gives 19845 Hz.
    const auto highestDesignFrequency = std::min (0.45 * fs, 20000.0);
    const auto defaults = makeDefaultOrvaneEQBandSettings();

    OrvaneEQAnalyzerSnapshot snapshot;
    snapshot.sampleRate = fs;
    snapshot.currentMode = snapshot.previousMode = std::clamp (settings.mode, 0, 2);
    snapshot.outputGainDb = (float) clampedOr (settings.output, -24.0, 24.0, 0.0);
    snapshot.crossfading = false;
    snapshot.crossfadeProgress = 1.0f;

    for (size_t i = 0; i < snapshot.bands.size(); ++i)
    {
        const auto& setting = settings.bands[i];
        const auto& fallback = defaults.bands[i];
        auto& band = snapshot.bands[i];

        const auto type = juce::isPositiveAndBelow (setting.type, numOrvaneEQBandTypes) ? setting.type : fallback.type;
        const auto slope = juce::isPositiveAndBelow (setting.slope, 4) ? setting.slope : fallback.slope;
        const auto frequency = clampedOr (setting.frequency, 20.0, 20000.0, fallback.frequency);
        // The 20 Hz minimum is applied last and so wins over the upper limit when a very low rate
        // pushes that limit under 20.
        const auto designFrequency = std::max (std::min (frequency, highestDesignFrequency), 20.0);
        const auto q = clampedOr (setting.q, 0.1, 18.0, fallback.q);
        const auto gain = clampedOr (setting.gain, -24.0, 24.0, 0.0);

        band.enabled = setting.on;
        band.type = type;
        band.slope = slope;
        band.frequency = (float) designFrequency;
        band.q = (float) q;
        band.staticGain = (float) gain;
        band.dynamicGain = 0.0f;
        band.effectiveGain = (float) gain;
        band.dynamicThreshold = setting.dynamicThreshold;
        band.dynamicAmount = setting.dynamicAmount;

        auto& filter = band.currentSection;
        filter.enabled = setting.on;
        filter.type = type;
        filter.slope = slope;
        filter.stageCount = OrvaneEQFilterBank::stageCountFor (type, slope, setting.on);

        BiquadCoefficients designed;
        // A band that is off skips the design, and `designed` then keeps its default coefficients.
        const auto valid = setting.on && designBandBiquad (type, fs, designFrequency, q, gain, designed);

        // Each slot is written, so slots past stageCount hold default coefficients and the used
        // ones share one design.
        for (size_t stage = 0; stage < filter.stages.size(); ++stage)
            filter.stages[stage] = valid && (int) stage < filter.stageCount ? designed : BiquadCoefficients {};

        // Both sets are equal, so evaluating either one of this snapshot gives the same curve.
        band.previousSection = filter;
    }

    return snapshot;
}
} // namespace Rorizoroz
