/*
 * Compresses, limits or lifts a signal, either as a whole or split into two or three bands.
 * Settings go from the raw choices and table rows through resolveParameters, which settles
 * conflicts between them and sets the smoothers' targets; process then picks the full-band or
 * split loop. Both loops take one frame of smoothed values per sample, detect a level, turn it
 * into a gain, and hand the wet and dry pair to finishSample for mix and ceiling. prepare must run
 * before process, and the block's meters are published as the last step.
 */
#include "Dynamics.h"

#include "ModuleMath.h"

#include <cmath>

namespace
{
    using P = DynamicsParameters;

    // The rows of fxtables::dynamics that the module reads as floats: the thirteen modulatable
    // settings first, then the crossovers and trims.
    namespace rows { enum : std::size_t { lowXover = 13, highXover, lowTrim, midTrim, highTrim }; }

    /** The settings the first thirteen rows resolve, in row order. */
    constexpr float P::* modulatedFields[] {
        &P::drive, &P::threshold, &P::ratio, &P::amount, &P::attack, &P::release, &P::knee,
        &P::makeup, &P::output, &P::ceiling, &P::mix, &P::scHpf, &P::upDownBalance,
    };

    // Takes the table's starting values from the default member values of DynamicsParameters, so
    // the two cannot drift apart. The order of modulatedFields has to match the rows, because
    // resolveParameters uses the same index for both.
    std::array<float, 18> initialValues() noexcept
    {
        const P defaults;
        std::array<float, 18> values {};

        for (std::size_t i = 0; i < std::size (modulatedFields); ++i)
            values[i] = defaults.*modulatedFields[i];

        values[rows::lowXover] = defaults.lowXover;
        values[rows::highXover] = defaults.highXover;
        values[rows::lowTrim] = defaults.lowTrim;
        values[rows::midTrim] = defaults.midTrim;
        values[rows::highTrim] = defaults.highTrim;
        return values;
    }

    // Smoothing time of the per-sample settings; 661 steps at 44.1 kHz.
    constexpr double rampSeconds = 0.015;
    constexpr float silentEnvelopeDb = -120.0f;
    constexpr float silenceDb = -180.0f;
    constexpr float sidechainBypassHz = 20.5f;
    constexpr float maximumUpwardDb = 24.0f;
    // Crossover movement up to this size does not trigger a new filter design, which spares the
    // trigonometry on most samples of a ramp.
    constexpr float crossoverToleranceHz = 0.25f;
    constexpr float timeToleranceMs = 1.0e-4f;

    constexpr float nepersPerDecibel = 0.11512925f;    // ln (10) / 20

    float gainFromDb (float db) noexcept
    {
        return std::exp (db * nepersPerDecibel);
    }

    /** 20 log10 (x + 1e-9), or -180 dB when that sum is 1e-9 or less. */
    float levelDb (float x) noexcept
    {
        const auto sum = x + 1.0e-9f;
        return sum <= 1.0e-9f ? silenceDb : 20.0f * std::log10 (sum);
    }

    /** A band level for the panel: -60..0 dB as 0..1. */
    float bandMeter (float peak) noexcept
    {
        // A peak of 0.1 is -20 dB and shows as 0.667. The small offset keeps the logarithm finite
        // at silence, where the clamp gives 0.
        return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (peak + 1.0e-9f) + 60.0f) / 60.0f);
    }

    // The responses that updateCrossovers can design. They share one denominator and differ only
    // in their b coefficients.
    enum class Section
    {
        lowPass,
        highPass,
        allPass
    };
} // namespace

//==============================================================================
Dynamics::Dynamics()
    : TableFxModule (fxtables::dynamics, initialValues())
{
}

Dynamics::~Dynamics() = default;

//==============================================================================
void Dynamics::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
    const auto& s = snapshot.fxSlots;
    const auto l = (size_t) chainPosition;

    // The choices are stored as they arrive. resolveParameters may override them in resolved, and
    // keeping the originals lets a chosen band mode return once the mode that overrode it is left.
    raw.mode = s.dynMode[l];
    raw.detector = s.dynDetector[l];
    raw.clip = s.dynClip[l];
    raw.autoMakeup = s.dynAutoMakeup[l];
    raw.bandMode = s.dynBandMode[l];
    raw.quality = s.dynQuality[l];
    resolveParameters();
}

// Modulation offsets change the values behind the derived gains and targets, so everything is
// resolved again after the base class has taken them in.
void Dynamics::updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept
{
    TableFxModule::updateModulatedParameters (offsets);
    resolveParameters();
}

// Turns raw choices and table values into a consistent set that the audio loops can use without
// further checks. It writes only to resolved, the smoother targets and the time constants, so it
// can be repeated at will; running it twice with the same input gives the same targets.
void Dynamics::resolveParameters() noexcept
{
    auto& r = resolved;
    r.mode = juce::jlimit (0, 4, raw.mode);
    r.detector = juce::jlimit (0, 2, raw.detector);
    r.clip = juce::jlimit (0, 2, raw.clip);
    r.autoMakeup = raw.autoMakeup;

    for (std::size_t i = 0; i < std::size (modulatedFields); ++i)
        r.*modulatedFields[i] = parameters.modulated (i);

    // Upward compression needs bands; the limiter works on the whole signal.
    r.bandMode = juce::jlimit (0, 2, raw.bandMode);

    if (r.mode == upDown && r.bandMode == fullBand)
        r.bandMode = threeBand;
    else if (r.mode == limit)
        r.bandMode = fullBand;

    // The low range ends at 400 Hz and the high one starts at 800 Hz, so the two crossovers cannot
    // meet or swap.
    r.lowXover = fxmath::limitSafely (parameters.value (rows::lowXover), 60.0f, 400.0f);
    r.highXover = fxmath::limitSafely (parameters.value (rows::highXover), 800.0f, 8000.0f);
    r.lowTrim = fxmath::limitSafely (parameters.value (rows::lowTrim), -12.0f, 12.0f);
    r.midTrim = fxmath::limitSafely (parameters.value (rows::midTrim), -12.0f, 12.0f);
    r.highTrim = fxmath::limitSafely (parameters.value (rows::highTrim), -12.0f, 12.0f);

    r.quality = raw.quality >= ecoQuality && raw.quality <= oversampledQuality ? raw.quality : highQuality;

    // Only processFullBand has an oversampled path, so a split signal falls back to high quality.
    if (r.quality == oversampledQuality && r.bandMode != fullBand)
        r.quality = highQuality;

    lowCrossoverHz.setTargetValue (r.lowXover);
    highCrossoverHz.setTargetValue (r.highXover);

    // Gives back about a third of the reduction the threshold and ratio imply. Threshold -20 dB,
    // ratio 4 and amount 1 give 0.75 x 6 = 4.5 dB. A threshold above 0 dB would turn this
    // negative, and the lower clamp makes it 0.
    const auto autoMakeupDb = r.autoMakeup ? juce::jlimit (0.0f, 12.0f, (1.0f - 1.0f / juce::jmax (r.ratio, 1.0f))
                                                                            * (-r.threshold * 0.3f) * r.amount)
                                           : 0.0f;

    // Decibel settings are converted once here and ramped as linear gains, which saves an
    // exponential per sample. Threshold, ratio, knee and amount ramp in their own units because
    // the gain computer needs them that way.
    driveGain.setTargetValue (gainFromDb (r.drive));
    outputGain.setTargetValue (gainFromDb (r.output));
    mixSmooth.setTargetValue (r.mix);
    thresholdSmooth.setTargetValue (r.threshold);
    ratioSmooth.setTargetValue (r.ratio);
    kneeSmooth.setTargetValue (r.knee);
    amountSmooth.setTargetValue (r.amount);
    ceilingGain.setTargetValue (gainFromDb (r.ceiling));
    makeupGain.setTargetValue (gainFromDb (autoMakeupDb + r.makeup));

    updateTimeConstants();
}

// Converts attack and release times to one-pole coefficients, and only when a time has really
// changed. A change of sample rate does not show in that comparison, so prepare sets the
// remembered times to -1, which no clamped time can equal.
void Dynamics::updateTimeConstants() noexcept
{
    const auto coefficient = [this] (float timeMs)
    {
        // n is the time in samples. 10 ms at 48 kHz is 480 samples and gives exp (-1 / 480) =
        // 0.9979. At one sample or less the coefficient is 0 and the envelope follows the level at
        // once.
        const auto n = (double) timeMs * 0.001 * sampleRate;
        return n > 1.0 ? (float) std::exp (-1.0 / n) : 0.0f;
    };

    const auto attack = juce::jlimit (0.1f, 250.0f, resolved.attack);
    const auto release = juce::jlimit (5.0f, 4000.0f, resolved.release);

    if (std::abs (attack - attackTimeMs) > timeToleranceMs)
    {
        attackTimeMs = attack;
        attackCoefficient = coefficient (attack);
    }

    if (std::abs (release - releaseTimeMs) > timeToleranceMs)
    {
        releaseTimeMs = release;
        releaseCoefficient = coefficient (release);
    }
}

//==============================================================================
void Dynamics::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The lower bound keeps the later divisions by the sample rate finite.
    sampleRate = juce::jmax (spec.sampleRate, 1.0);
    const auto steps = (int) std::floor (rampSeconds * sampleRate);

    const auto start = [steps] (Smoother& smoother, float value)
    {
        smoother.reset (steps);
        smoother.setCurrentAndTargetValue (value);
    };

    // Fixed starting points, not the resolved settings. Setting current and target together also
    // discards earlier targets, so the next resolveParameters is what starts the ramps towards the
    // settings. The crossovers do start at their resolved values.
    start (driveGain, 1.0f);
    start (outputGain, 1.0f);
    start (mixSmooth, 1.0f);
    start (thresholdSmooth, -18.0f);
    start (ratioSmooth, 4.0f);
    start (kneeSmooth, 6.0f);
    start (amountSmooth, 0.5f);
    start (ceilingGain, gainFromDb (-1.0f));
    start (makeupGain, 1.0f);
    start (lowCrossoverHz, resolved.lowXover);
    start (highCrossoverHz, resolved.highXover);
    // Impossible values, so the first advanceCrossovers is sure to design the filters.
    lastLowCrossover = lastHighCrossover = -1.0f;
    lastBandMode = -1;

    fullBandDetection = {};
    // Has to come before updateTimeConstants, which would otherwise keep coefficients worked out
    // for the previous sample rate.
    attackTimeMs = releaseTimeMs = -1.0f;
    updateTimeConstants();

    inputPeak = outputPeak = maxReductionDb = ceilingReductionDb = 0.0f;
    bandGainsDb = {};
    bandLevels = {};
    ceilingHit = false;
    blockCounter = 0;

    for (auto* sections : { &splitLow, &splitHigh, &upperLow, &upperHigh, &upperAll })
        for (auto& section : *sections)
            section.clear();

    for (auto& band : bands)
        band = {};

    updateCrossovers (resolved.lowXover, resolved.highXover);
    analyser.prepare (sampleRate);

    numChannels = juce::jmax (1, (int) spec.numChannels);
    maximumBlock = juce::jmax (1, (int) spec.maximumBlockSize);

    // Built without stages and then given one half-band stage, so it runs at twice the sample
    // rate. All memory is allocated here, because process must not allocate.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) numChannels);
    oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f,
                                       -75.0f);
    oversampler->initProcessing ((size_t) maximumBlock);
    oversampler->reset();

    workBuffer.setSize (numChannels, maximumBlock);
    // Six rows, one for each per-sample value that processFullBand keeps for its second pass.
    scratchBuffer.setSize (6, maximumBlock);
    workBuffer.clear();
    scratchBuffer.clear();

    // Seeded so that the first block does not count as a change of quality.
    lastQuality = resolved.quality;
    prepared = true;
}

//==============================================================================
void Dynamics::updateCrossovers (float lowHz, float highHz) noexcept
{
    const auto lo = juce::jlimit (60.0f, 400.0f, lowHz);
    const auto hi = juce::jlimit (800.0f, 8000.0f, highHz);
    // Two bands need a single split point, taken as the geometric mean of both crossovers: 100 Hz
    // and 2500 Hz split at 500 Hz.
    const auto split = resolved.bandMode == twoBand ? std::sqrt (lo * hi) : lo;
    const auto fs = (float) sampleRate;

    const auto design = [fs] (CrossoverBiquad& s, float frequencyHz, Section section)
    {
        // Keeps the frequency below half the sample rate, where the design would break down. At 16
        // kHz an 8 kHz crossover is moved to 7.2 kHz.
        const auto f = juce::jlimit (20.0f, juce::jmax (20.0f, 0.45f * fs), frequencyHz);
        const auto omega = juce::MathConstants<float>::twoPi * f / fs;
        const auto cosine = std::cos (omega);
        // The general form is sin (omega) / (2 Q); dividing by the square root of 2 means Q =
        // 0.707, a Butterworth section.
        const auto alpha = std::sin (omega) / juce::MathConstants<float>::sqrt2;
        const auto norm = 1.0f / (1.0f + alpha);

        switch (section)
        {
            case Section::lowPass:
                s.b0 = s.b2 = 0.5f * (1.0f - cosine) * norm;
                s.b1 = (1.0f - cosine) * norm;
                break;
            case Section::highPass:
                s.b0 = s.b2 = 0.5f * (1.0f + cosine) * norm;
                s.b1 = -(1.0f + cosine) * norm;
                break;
            case Section::allPass:
                s.b0 = (1.0f - alpha) * norm;
                s.b1 = -2.0f * cosine * norm;
                s.b2 = 1.0f;
                break;
        }

        s.a1 = -2.0f * cosine * norm;
        s.a2 = (1.0f - alpha) * norm;
    };

    // The low-pass and high-pass sections are used in pairs, in series. Each is 3 dB down at the
    // crossover, so a pair is 6 dB down, the Linkwitz-Riley shape whose two sides add up to a flat
    // level. Only coefficients are written, so the filters keep their memory while a crossover
    // moves.
    for (size_t k = 0; k < 2; ++k)
    {
        design (splitLow[k], split, Section::lowPass);
        design (splitHigh[k], split, Section::highPass);
        design (upperLow[k], hi, Section::lowPass);
        design (upperHigh[k], hi, Section::highPass);
        design (upperAll[k], hi, Section::allPass);
    }
}

// Called once per sample by processSplit, before the filters run. Both smoothers advance even when
// nothing is redesigned, or the ramps would stall. The band mode is compared as well, because
// going between two and three bands moves the first split point while the crossovers stand still.
void Dynamics::advanceCrossovers() noexcept
{
    const auto lowHz = lowCrossoverHz.getNextValue();
    const auto highHz = highCrossoverHz.getNextValue();

    if (resolved.bandMode != lastBandMode || std::abs (lowHz - lastLowCrossover) > crossoverToleranceHz
        || std::abs (highHz - lastHighCrossover) > crossoverToleranceHz)
    {
        updateCrossovers (lowHz, highHz);
        lastLowCrossover = lowHz;
        lastHighCrossover = highHz;
        lastBandMode = resolved.bandMode;
    }
}

//==============================================================================
float Dynamics::computeGainDb (float levelDb, float thresholdDb, float ratio, float kneeDb, int mode, float amount) noexcept
{
    // The limiter gets no gain from this curve; it works by the push in processFullBand and the
    // ceiling in finishSample.
    if (mode == limit)
        return 0.0f;

    const auto over = levelDb - thresholdDb;
    // These two modes widen the knee with the amount, by half at most for amounts up to 1: 6 dB
    // becomes 9 dB.
    const auto knee = mode == clean || mode == upDown ? kneeDb * (1.0f + 0.5f * amount) : kneeDb;
    const auto half = juce::jmax (knee, 0.0f) / 2.0f;
    const auto slope = 1.0f - 1.0f / juce::jmax (ratio, 1.0f);
    auto g = 0.0f;

    if (half <= 0.0f)
    {
        g = over > 0.0f ? slope * over : 0.0f;
    }
    else if (over >= half)
    {
        g = slope * over;
    }
    else if (over > -half)
    {
        // t runs from 0 to 1 across the knee. At its upper edge the expression equals slope x
        // half, so it joins the straight line without a step. With a 6 dB knee and ratio 4, 1.5 dB
        // over gives 0.74 dB instead of the 1.125 dB of a hard knee.
        const auto t = (over + half) / juce::jmax (knee, 1.0e-6f);
        g = 0.5f * slope * over * t * (t + 1.0f);
    }

    // In the lower half of the knee g is negative; the floor at 0 keeps that from becoming a
    // boost.
    return -juce::jmax (g * amount, 0.0f);
}

// Upward gain in dB for levels below the threshold, from 0 to 24.
float Dynamics::computeUpwardGainDb (float levelDb, float thresholdDb, float ratio, float amount) noexcept
{
    if (levelDb >= thresholdDb)
        return 0.0f;

    // Fades the boost from full at the threshold to none at -60 dB, so near-silence is not lifted.
    // Level -40, threshold -20, ratio 2 and amount 1 give a fade of 0.5 and a boost of 0.5 x 20 x
    // 0.5 = 5 dB. The denominator is at least 1, which covers thresholds near -60 dB.
    const auto fade = juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / juce::jmax (thresholdDb + 60.0f, 1.0f));
    const auto boost = (1.0f - 1.0f / juce::jmax (ratio, 1.0f)) * (thresholdDb - levelDb) * fade * amount;
    return juce::jmin (maximumUpwardDb, juce::jmax (0.0f, boost));
}

// One-pole high-pass: a constant input adds nothing new and the output decays to zero. The state
// belongs to the caller, one pair per channel and detector.
float Dynamics::sidechainHighPass (float x, float& y, float& previousInput) const noexcept
{
    y = sidechainAlpha * (y + x - previousInput);
    previousInput = x;
    return y;
}

// Measures one linked level for both channels and smooths it in dB, so the two sides get the same
// gain and the stereo image stays put. It advances the state in d and must therefore run exactly
// once per sample for each detector.
float Dynamics::detectLevelDb (float left, float right, Detection& d) const noexcept
{
    if (resolved.scHpf > sidechainBypassHz)
    {
        left = sidechainHighPass (left, d.sidechainOut[0], d.sidechainIn[0]);
        right = sidechainHighPass (right, d.sidechainOut[1], d.sidechainIn[1]);
    }

    const auto peakLevel = juce::jmax (std::abs (left), std::abs (right));
    const auto power = 0.5f * (left * left + right * right);
    float level;

    switch (resolved.detector)
    {
        case peakDetector:
            level = peakLevel;
            break;
        case rmsDetector:
            // Averages over roughly 200 samples; the blend below uses about 100. These are sample
            // counts, so the time they cover shrinks as the sample rate rises.
            d.meanSquare = 0.995f * d.meanSquare + 0.005f * power;
            level = std::sqrt (juce::jmax (d.meanSquare, 0.0f));
            break;
        default:
            d.meanSquare = 0.99f * d.meanSquare + 0.01f * power;
            level = 0.6f * peakLevel + 0.4f * std::sqrt (juce::jmax (d.meanSquare, 0.0f));
            break;
    }

    const auto db = levelDb (level);
    // A rising level uses the attack coefficient, a falling or equal one the release.
    const auto a = db > d.envelopeDb ? attackCoefficient : releaseCoefficient;
    d.envelopeDb = a * d.envelopeDb + (1.0f - a) * db;
    return d.envelopeDb;
}

float Dynamics::bandGainDb (float envelopeDb, const Frame& f) const noexcept
{
    const auto down = computeGainDb (envelopeDb, f.threshold, f.ratio, f.knee, resolved.mode, f.amount);

    if (resolved.mode != upDown)
        return down;

    const auto up = computeUpwardGainDb (envelopeDb, f.threshold, f.ratio, f.amount);
    const auto b = resolved.upDownBalance;
    // The balance weighs the two gains: -1 leaves only the downward one, +1 only the upward one, 0
    // takes half of each. Down -6 dB and up 4 dB then give -1 dB.
    return 0.5f * (1.0f - b) * down + 0.5f * (1.0f + b) * up;
}

//==============================================================================
Dynamics::Frame Dynamics::nextFrame() noexcept
{
    // Advances nine smoothers by one step, so it may be called only once per sample; a second call
    // would halve the ramp time. The order has to match the members of Frame.
    return { driveGain.getNextValue(), outputGain.getNextValue(), mixSmooth.getNextValue(),
             thresholdSmooth.getNextValue(), ratioSmooth.getNextValue(), kneeSmooth.getNextValue(),
             amountSmooth.getNextValue(), ceilingGain.getNextValue(), makeupGain.getNextValue() };
}

float Dynamics::clipSample (float x) const noexcept
{
    switch (resolved.clip)
    {
        case clipSoft: return std::tanh (x);
        case clipHard: return juce::jlimit (-1.0f, 1.0f, x);
        default: return x;
    }
}

// Final stage shared by both loops: output gain, dry/wet mix, ceiling, meters. The ceiling comes
// after the mix, so it also holds for the dry part, even at mix 0.
void Dynamics::finishSample (Pair wet, Pair dry, float spectrumInput, float outGain, float mix, float ceiling,
                             float* left, float* right, int n) noexcept
{
    // The analyser sees the wet signal after the output gain but before mix and ceiling.
    analyser.push (spectrumInput, 0.5f * (outGain * wet.left + outGain * wet.right));

    const auto yL = dry.left + (outGain * wet.left - dry.left) * mix;
    const auto yR = dry.right + (outGain * wet.right - dry.right) * mix;

    // The ceiling is linked: the louder side sets the reduction of both.
    auto k = 1.0f;

    for (const auto y : { std::abs (yL), std::abs (yR) })
    {
        // A peak of 1.25 against a ceiling of 1 gives k = 0.8 for both sides. The reduction is
        // worked out afresh for each sample, with no release.
        if (y > ceiling && y > 1.0e-9f)
        {
            k = juce::jmin (k, ceiling / y);
            ceilingHit = true;
        }
    }

    if (k < 1.0f)
        ceilingReductionDb = juce::jmin (ceilingReductionDb, k <= 1.0e-9f ? silenceDb : 20.0f * std::log10 (k));

    // Multiplying by ceiling / y can land a rounding error above the ceiling; the clamp removes
    // it.
    const auto outL = juce::jlimit (-ceiling, ceiling, yL * k);
    const auto outR = juce::jlimit (-ceiling, ceiling, yR * k);
    left[n] = outL;

    if (right != nullptr)
        right[n] = outR;

    outputPeak = juce::jmax (outputPeak, std::abs (outL), std::abs (outR));
}

//==============================================================================
void Dynamics::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();

    if (block.getNumChannels() < 1 || numSamples < 1)
        return;

    const juce::ScopedNoDenormals noDenormals;
    analyser.setInterval (resolved.quality == ecoQuality ? DynamicsSpectrumAnalyser::ecoInterval
                                                  : DynamicsSpectrumAnalyser::defaultInterval);

    if (resolved.quality != lastQuality)
    {
        // Drops filter memory left from the last time oversampling was in use, which would
        // otherwise sound at the start of the new stretch.
        if (oversampler != nullptr)
            oversampler->reset();

        lastQuality = resolved.quality;
    }

    // Per-block values: the side chain's one-pole high-pass and the limiter's push.
    const auto fc = resolved.scHpf < 20.0f ? 20.0 : juce::jmin ((double) resolved.scHpf, 0.45 * sampleRate);
    // Time constant of the side-chain filter. 100 Hz at 48 kHz gives a coefficient of 0.987.
    const auto rc = 1.0 / (juce::MathConstants<double>::twoPi * fc);
    sidechainAlpha = (float) (rc / (rc + 1.0 / sampleRate));
    // The limiter's drive into the ceiling grows as the ceiling is lowered: -6 dB gives 5.5 dB,
    // -0.5 dB or above gives none, and 12 dB is the most.
    limitPushDb = juce::jmin (juce::jmax (-resolved.ceiling - 0.5f, 0.0f), 12.0f);

    inputPeak = outputPeak = maxReductionDb = ceilingReductionDb = 0.0f;
    ceilingHit = false;

    // Only the peak is per block. Envelopes and filter memory must continue, or the gain would
    // jump at block borders.
    for (auto& band : bands)
        band.blockPeak = 0.0f;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() >= 2 ? block.getChannelPointer (1) : nullptr;

    if (resolved.bandMode == fullBand)
        processFullBand (left, right, numSamples);
    else
        processSplit (left, right, numSamples, resolved.bandMode == threeBand);

    ++blockCounter;
    publishTelemetry();
}

// Works on the undivided signal, in one pass or, with an oversampled clipper, in two. The first
// pass then stops before the clipper, and the second finishes the samples once the whole block has
// been clipped.
void Dynamics::processFullBand (float* left, float* right, int numSamples) noexcept
{
    // The work buffers hold maximumBlock samples, so a longer block is clipped at the normal rate
    // instead. With the clipper off there is nothing to oversample.
    const auto twoPass = resolved.quality == oversampledQuality && prepared && oversampler != nullptr && resolved.clip != clipOff
                      && numSamples <= maximumBlock;
    const auto glueMode = resolved.mode == glue;
    const auto limitMode = resolved.mode == limit;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto f = nextFrame();
        const auto xL = left[n];
        // Mono is treated as two equal channels, which leaves the linked detector's result the
        // same as for one.
        const auto xR = right != nullptr ? right[n] : xL;
        const auto dL = f.driveGain * xL;
        const auto dR = f.driveGain * xR;
        const auto spectrumInput = 0.5f * (dL + dR);
        inputPeak = juce::jmax (inputPeak, std::abs (dL), std::abs (dR));

        const auto gainDb = computeGainDb (detectLevelDb (dL, dR, fullBandDetection), f.threshold, f.ratio, f.knee, resolved.mode,
                                           f.amount);
        maxReductionDb = juce::jmin (maxReductionDb, gainDb);
        const auto gain = gainFromDb (gainDb);
        auto wL = gain * dL;
        auto wR = gain * dR;

        if (glueMode)
        {
            // Blends in up to 15 % of a tanh curve at amount 1. Its slope at zero is 1, so quiet
            // samples pass almost unchanged while 1.0 becomes 0.94.
            const auto z = 0.15f * f.amount;
            wL = (1.0f - z) * wL + z * (2.0f / 3.0f) * std::tanh (1.5f * wL);
            wR = (1.0f - z) * wR + z * (2.0f / 3.0f) * std::tanh (1.5f * wR);
        }

        wL *= f.makeupGain;
        wR *= f.makeupGain;

        if (limitMode)
        {
            const auto push = gainFromDb (f.amount * limitPushDb);
            wL *= push;
            wR *= push;
        }

        if (twoPass)
        {
            workBuffer.setSample (0, n, wL);

            if (workBuffer.getNumChannels() >= 2)
                workBuffer.setSample (1, n, wR);

            // The smoothers have already moved on by the second pass, so this sample's dry input,
            // gains and analyser input are stored beside the wet signal.
            for (const auto& [channel, value] : { std::pair { 0, xL }, { 1, xR }, { 2, f.outputGain }, { 3, f.mix },
                                                 { 4, f.ceilingGain }, { 5, spectrumInput } })
                scratchBuffer.setSample (channel, n, value);

            continue;
        }

        finishSample ({ clipSample (wL), clipSample (wR) }, { xL, xR }, spectrumInput, f.outputGain, f.mix,
                      f.ceilingGain, left, right, n);
    }

    if (twoPass)
    {
        applyOversampledClip (numSamples);
        const auto* wetL = workBuffer.getReadPointer (0);
        // With a single prepared channel both sides read the same wet signal.
        const auto* wetR = workBuffer.getReadPointer (workBuffer.getNumChannels() >= 2 ? 1 : 0);

        for (int n = 0; n < numSamples; ++n)
        {
            const auto sample = [this, n] (int channel) { return scratchBuffer.getSample (channel, n); };
            finishSample ({ wetL[n], wetR[n] }, { sample (0), sample (1) }, sample (5), sample (2), sample (3),
                          sample (4), left, right, n);
        }
    }

    // Band meters read zero here, so values from an earlier split block do not linger.
    bandGainsDb = {};
    bandLevels = {};
}

// Clips workBuffer in place at twice the sample rate, so that much of the distortion above the
// original band is filtered out on the way down instead of folding back. Requires a prepared
// oversampler and at most maximumBlock samples.
void Dynamics::applyOversampledClip (int numSamples) noexcept
{
    auto block = juce::dsp::AudioBlock<float> (workBuffer).getSubBlock (0, (size_t) numSamples);
    auto up = oversampler->processSamplesUp (block);

    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        auto* samples = up.getChannelPointer (c);

        for (size_t i = 0; i < up.getNumSamples(); ++i)
            samples[i] = clipSample (samples[i]);
    }

    oversampler->processSamplesDown (block);
}

// Splits the driven signal, gives each band in use its own detector and gain, then sums the bands
// with their trims. The limiter's push is absent because resolveParameters forces that mode to
// full band.
void Dynamics::processSplit (float* left, float* right, int numSamples, bool threeBands) noexcept
{
    const auto lowGain = gainFromDb (resolved.lowTrim);
    const auto midGain = gainFromDb (resolved.midTrim);
    const auto highGain = gainFromDb (resolved.highTrim);
    const auto glueMode = resolved.mode == glue;
    // Maps the loop index to a band slot. Two bands use slots 0 and 2, so low and high keep their
    // own detector state when the band count changes.
    const std::array<size_t, 3> used { 0, threeBands ? 1u : 2u, 2 };
    const auto numBands = threeBands ? 3 : 2;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto f = nextFrame();
        advanceCrossovers();

        const auto xL = left[n];
        const auto xR = right != nullptr ? right[n] : xL;
        const std::array<float, 2> driven { f.driveGain * xL, f.driveGain * xR };
        const auto spectrumInput = 0.5f * (driven[0] + driven[1]);
        inputPeak = juce::jmax (inputPeak, std::abs (driven[0]), std::abs (driven[1]));

        // [band][channel]: low, mid, high; in two bands the mid stays unused.
        std::array<std::array<float, 2>, 3> split {};

        for (size_t c = 0; c < 2; ++c)
        {
            // Each section is run for each channel with that channel's index, as the two channels
            // need separate filter memory.
            const auto lower = splitLow[1].process (splitLow[0].process (driven[c], c), c);
            const auto upper = splitHigh[1].process (splitHigh[0].process (driven[c], c), c);

            if (threeBands)
            {
                split[0][c] = upperAll[1].process (upperAll[0].process (lower, c), c);
                split[1][c] = upperLow[1].process (upperLow[0].process (upper, c), c);
                split[2][c] = upperHigh[1].process (upperHigh[0].process (upper, c), c);
            }
            else
            {
                split[0][c] = lower;
                split[2][c] = upper;
            }
        }

        for (int k = 0; k < numBands; ++k)
        {
            const auto b = used[(size_t) k];
            auto& band = bands[b];
            auto& signal = split[b];
            band.blockPeak = juce::jmax (band.blockPeak, std::abs (signal[0]), std::abs (signal[1]));

            // Detection reads the band before its gain is applied, so the compressor is
            // feed-forward.
            const auto gainDb = bandGainDb (detectLevelDb (signal[0], signal[1], band), f);
            band.lastGainDb = gainDb;
            const auto gain = gainFromDb (gainDb);

            for (auto& x : signal)
            {
                x *= gain;

                if (glueMode)
                {
                    const auto z = 0.15f * f.amount;
                    x = (1.0f - z) * x + z * (2.0f / 3.0f) * std::tanh (1.5f * x);
                }
            }

            if (gainDb < 0.0f)
                maxReductionDb = juce::jmin (maxReductionDb, gainDb);
        }

        // Trims act after compression and so do not shift a band's level against its threshold;
        // makeup is common to all bands.
        const auto sum = [&] (size_t c)
        { return (split[0][c] * lowGain + split[1][c] * (threeBands ? midGain : 0.0f) + split[2][c] * highGain) * f.makeupGain; };

        finishSample ({ clipSample (sum (0)), clipSample (sum (1)) }, { xL, xR }, spectrumInput, f.outputGain, f.mix,
                      f.ceilingGain, left, right, n);
    }

    for (size_t b = 0; b < 3; ++b)
    {
        const auto inUse = b != 1 || threeBands;
        // The gain shown is that of the block's last sample, while the level comes from the peak
        // of the whole block.
        bandGainsDb[b] = inUse ? bands[b].lastGainDb : 0.0f;
        bandLevels[b] = inUse ? bandMeter (bands[b].blockPeak) : 0.0f;
    }
}

void Dynamics::publishTelemetry() noexcept
{
    // A negative slot means none was available; this block's record is then dropped. blockCounter
    // has already been increased, so a reader can tell that blocks were skipped.
    const auto slot = telemetry.claim();

    if (slot < 0)
        return;

    auto& t = telemetry.slot (slot);
    t.mode = resolved.mode;
    t.detector = resolved.detector;
    t.reservedFlag = false;
    t.ceilingHit = ceilingHit;
    t.multiband = resolved.bandMode != fullBand;
    t.inputPeakDb = levelDb (inputPeak);
    t.outputPeakDb = levelDb (outputPeak);

    // Reports the loudest band in use. In two bands the middle slot is left out, since its
    // envelope is not being updated.
    if (resolved.bandMode == fullBand)
        t.envelopeDb = fullBandDetection.envelopeDb;
    else if (resolved.bandMode == twoBand)
        t.envelopeDb = juce::jmax (bands[0].envelopeDb, bands[2].envelopeDb);
    else
        t.envelopeDb = juce::jmax (bands[0].envelopeDb, bands[1].envelopeDb, bands[2].envelopeDb);

    t.maxGainReductionDb = maxReductionDb;
    t.ceilingReductionDb = ceilingReductionDb;
    t.thresholdDb = resolved.threshold;
    t.ceilingDb = resolved.ceiling;
    t.mix = resolved.mix;
    t.amount = resolved.amount;
    t.bandGainDb = bandGainsDb;
    t.bandLevel = bandLevels;
    t.inputSpectrumDb = analyser.getInputSpectrumDb();
    t.outputSpectrumDb = analyser.getOutputSpectrumDb();
    t.blockCounter = blockCounter;
    // Comes last, once the record has been filled in completely.
    telemetry.publish (slot);
}
