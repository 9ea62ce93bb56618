/*
 * Runs a mono feedback delay and spreads it to stereo. process reads the line once per sample at
 * the swept base delay, sends the result through the tone filters and the saturator, and writes it
 * back with the input's mid, so every repeat is coloured again. The eight taps do not read the
 * line themselves: refreshTaps folds their levels and pans into two wet gains and their weights
 * into the loop gain, while their times go to the telemetry.
 */
#include "Delay.h"


#include <algorithm>
#include <cmath>

namespace
{
    // The rows of fxtables::delay that the module reads as floats, and their values before the
    // first snapshot.
    namespace rows { enum : std::size_t { time, feedback, mix, tone, modRate, modDepth, rhythm, spread, character }; }

    constexpr std::array<float, 9> initialValues { 250.0f, 0.25f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };

    using TapTable = std::array<float, Delay::numTaps>;

    // These hold until the first updateParameters, which replaces the times, levels and pans. The
    // feedback profile stays in use afterwards as the fallback when every tap weight is zero.
    constexpr TapTable defaultTimeMultipliers { 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
    constexpr TapTable defaultLevels { 1.0f, 0.8f, 0.65f, 0.5f, 0.4f, 0.3f, 0.22f, 0.16f };
    constexpr TapTable defaultPans { 0.0f, -0.5f, 0.5f, -1.0f, 1.0f, -0.75f, 0.75f, 0.0f };
    constexpr TapTable defaultFeedbackProfile { 1.0f, 0.85f, 0.72f, 0.61f, 0.52f, 0.44f, 0.37f, 0.31f };

    /** The tap times of the five rhythm patterns, in multiples of the base delay. */
    constexpr std::array<TapTable, 5> rhythmPatterns { {
        { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f },
        { 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f },
        { 0.75f, 1.5f, 2.25f, 3.0f, 3.75f, 4.5f, 5.25f, 6.0f },
        { 0.6666667f, 1.3333334f, 2.0f, 2.6666667f, 3.3333333f, 4.0f, 4.6666665f, 5.3333335f },
        { 0.5f, 0.8f, 1.5f, 1.8f, 2.5f, 2.8f, 3.5f, 3.8f },
    } };

    /** Tap positions across the stereo field at spread 1, left to right. */
    constexpr TapTable spreadPans { -1.0f, -0.71428573f, -0.4285714f, -0.14285713f, 0.1428572f, 0.42857146f, 0.71428573f, 1.0f };

    constexpr double attackSeconds = 0.0025;
    constexpr double releaseSeconds = 0.05;
    constexpr float denormalGuard = 1.0e-25f;
    constexpr float lfoSweepSeconds = 0.01f;       // full depth moves the read point +-10 ms
    constexpr float meterDecay = 0.95f;            // per sample
} // namespace

//==============================================================================
float Delay::CharacterSaturator::process (float x, float amount) noexcept
{
    // At or below this amount the input passes through. Clearing primed keeps the next active
    // sample from being averaged against an old input.
    if (amount <= 0.0005f)
    {
        primed = false;
        return x;
    }

    const auto b = juce::jmin (amount, 1.0f);

    // The curve g*u - qb*u^3 is rebuilt only when the amount changes. At b = 1, k and g are 1.8,
    // qb is about 1.283 and limit about 0.684, where the curve peaks near 0.82.
    if (b != curveAmount)
    {
        const auto k = 1.0f + 0.79999995f * b;
        g = k * b + (1.0f - b);
        qb = 0.22f * k * k * k * b;

        // Beyond this the cubic falls again: inside the feedback loop that would grow without end.
        limit = std::sqrt (g / (3.0f * qb));
        curveAmount = b;
    }

    const auto u = juce::jlimit (-limit, limit, x);

    auto y = g * u - qb * u * u * u;

    // The first sample after a bypass or a change of amount has no previous input on the same
    // curve, so it keeps the direct value of y.
    if (! primed || std::abs (b - lastAmount) > 0.00001f)
    {
        primed = true;
    }
    else
    {
        const auto u0 = lastInput;
        float averaged;

        // The quotient below would divide by almost zero here, so the curve is taken at the
        // midpoint of the two inputs.
        if (std::abs (u - u0) < 0.00001f)
        {
            const auto m = 0.5f * (u0 + u);
            averaged = g * m - qb * m * m * m;
        }
        else
        {
            const auto antiderivative = [this] (float v)
            {
                const auto v2 = v * v;
                return 0.5f * g * v2 - 0.25f * qb * v2 * v2;
            };

            // First-order antiderivative antialiasing: the mean of the curve between the last
            // input and this one reduces the harmonics that would fold back.
            averaged = (antiderivative (u) - antiderivative (u0)) / (u - u0);
        }

        if (std::isfinite (averaged))
            y = averaged;
    }

    lastInput = u;
    lastAmount = b;

    smoothed += 0.4f * b * (y - smoothed) + denormalGuard;

    if (! std::isfinite (smoothed))
        smoothed = y;

    // The amount also sets the blend: at 0.5 half of the unclamped input remains, at 1 only the
    // smoothed curve.
    return x + (smoothed - x) * b;
}

// Clears the signal history but keeps g, qb and limit, which depend on the amount alone.
void Delay::CharacterSaturator::reset() noexcept
{
    smoothed = 0.0f;
    lastInput = 0.0f;
    lastAmount = 0.0f;
    primed = false;
}

//==============================================================================
Delay::Delay()
    : TableFxModule (fxtables::delay, initialValues)
{
    lfo.initialise ([] (float x) { return std::sin (x); });

    // Second-order from the start, so that the filters never resize their state while running.
    for (auto* filter : { &lowPass, &highPass })
        filter->coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);

    setDefaultTaps();
    refreshTaps();
}

void Delay::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto used = limits.prepare (spec, maxChannels);

    if (! used)
        return;

    sampleRate = used->sampleRate;
    // Keeps the control step near 1.33 ms at any rate: 64 samples at 48 kHz, 59 at 44.1 kHz, 128
    // at 96 kHz.
    controlInterval = juce::jmax (1, juce::roundToInt (64.0 * sampleRate / 48000.0));
    controlCountdown = 0;
    lfoValue = 0.0f;
    // NaN compares unequal to everything, so the next updateToneFilters designs the filters for
    // the new sample rate even if the tone has not moved.
    lastTone = std::numeric_limits<float>::quiet_NaN();

    const juce::dsp::ProcessSpec mono { sampleRate, used->maximumBlockSize, 1 };
    line.prepare (mono);
    line.setMaximumDelayInSamples (lineLength + 1);     // JUCE 7 holds one sample less than asked

    lowPass.reset();
    highPass.reset();
    lfo.prepare (mono);

    saturator.reset();
    envelope = 0.0f;
    aboveThreshold = false;
    transientCount = 0;
    attackCoefficient = (float) std::exp (-1.0 / (sampleRate * attackSeconds));
    releaseCoefficient = (float) std::exp (-1.0 / (sampleRate * releaseSeconds));

    setDefaultTaps();
    updateFeedbackNormalisation();

    for (auto& tap : taps)
        tap = { 1.0f, (float) (1.0 / sampleRate), 0.0f, 0.0f, 1.0f, 0.0f };

    baseDelay = 4410.0f;
    refreshTaps();

    limits.accept (*used);
}

void Delay::setDefaultTaps() noexcept
{
    timeMultiplier = defaultTimeMultipliers;
    tapLevel = defaultLevels;
    tapPan = defaultPans;
    feedbackWeight = defaultFeedbackProfile;
    effectiveFeedback = defaultFeedbackProfile;
}

void Delay::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
    const auto lane = (size_t) chainPosition;
    const auto& s = snapshot.fxSlots;

    pingPong = s.delayPingPong[lane];

    for (size_t t = 0; t < (size_t) numTaps; ++t)
    {
        tapLevel[t] = s.delayTapLevel[t][lane];
        feedbackWeight[t] = s.delayTapFeedback[t][lane];
    }

    rhythm = parameters.modulated (rows::rhythm);
    spread = parameters.modulated (rows::spread);

    const auto tempo = snapshot.transport.tempo;

    // At 120 bpm a division of one beat gives 0.5 s, or 24000 samples at 48 kHz. Without a tempo
    // the time in milliseconds is used, even with sync on.
    if (s.delaySync[lane] && tempo > 0.0)
        baseDelay = (float) (60.0 / tempo * fxmath::getSyncDivisionBeats (s.delayRateSync[lane]) * sampleRate);
    else
        baseDelay = (float) (sampleRate * 0.001 * parameters.modulated (rows::time));

    baseDelay = fxmath::limitSafely (baseDelay, 1.0f, maxReadDelay);

    // When all weights are zero the default profile steps in, so zeroing the taps does not stop
    // the repeats; the feedback parameter does.
    const auto anyWeight = std::any_of (feedbackWeight.begin(), feedbackWeight.end(),
                                        [] (float w) { return std::abs (w) > 0.00001f; });
    effectiveFeedback = anyWeight ? feedbackWeight : defaultFeedbackProfile;
    updateFeedbackNormalisation();

    // floor (rhythm x 4.999): 0.2 still selects the first pattern, 1.0 the last.
    const auto pattern = juce::jlimit (0, 4, (int) std::floor (rhythm * 4.999f));
    timeMultiplier = rhythmPatterns[(size_t) pattern];

    const auto width = fxmath::limitSafely (spread, 0.0f, 1.0f);

    for (size_t t = 0; t < (size_t) numTaps; ++t)
    {
        const auto pan = width * spreadPans[t];
        // Ping-pong keeps each tap's distance from the centre and sets only the side, even indices
        // left and odd ones right: at full spread, index 1 moves from -0.714 to 0.714.
        tapPan[t] = pingPong ? (t % 2 == 0 ? -std::abs (pan) : std::abs (pan)) : pan;
    }

    refreshTaps();
}

void Delay::updateFeedbackNormalisation() noexcept
{
    auto sum = 0.0f;

    for (const auto weight : effectiveFeedback)
        if (weight > 0.0f)
            sum += weight;

    feedbackNormalisation = sum > 1.0f ? 1.0f / sum : 1.0f;
}

// Must run after any change to the tap arrays, baseDelay or the effective feedback. It rebuilds
// the three sums from zero but leaves tap.meter alone, so the meters run on through parameter
// changes.
void Delay::refreshTaps() noexcept
{
    wetGainLeft = wetGainRight = feedbackShareSum = 0.0f;

    for (size_t t = 0; t < (size_t) numTaps; ++t)
    {
        auto& tap = taps[t];
        tap.delaySamples = fxmath::limitSafely (juce::jmax (timeMultiplier[t], 0.01f) * baseDelay, 1.0f, maxReadDelay);
        tap.delaySeconds = (float) (tap.delaySamples / juce::jmax (sampleRate, 1.0));
        tap.level = fxmath::limitSafely (tapLevel[t], 0.0f, 1.0f);
        tap.pan = fxmath::limitSafely (tapPan[t], -1.0f, 1.0f);
        tap.feedbackShare = fxmath::limitSafely (effectiveFeedback[t], 0.0f, 1.0f);

        // Equal-power pan: -1 hard left, +1 hard right.
        const auto angle = (tap.pan * 0.5f + 0.5f) * juce::MathConstants<float>::halfPi;
        // A centred tap adds 0.707 per side. The taps add up without scaling, so two centred taps
        // at level 1 give 1.414.
        wetGainLeft += std::cos (angle) * tap.level;
        wetGainRight += std::sin (angle) * tap.level;
        feedbackShareSum += tap.feedbackShare;
    }
}

void Delay::updateToneFilters (float newTone) noexcept
{
    if (newTone == lastTone)
        return;

    float lowPassHz = 20000.0f, highPassHz = 20.0f;

    // The lower half moves the low-pass, the upper half the high-pass: tone 0.25 gives a low-pass
    // at 4250 Hz, tone 1 a high-pass at 2000 Hz. The other filter rests at its 20 Hz or 20 kHz
    // end.
    if (newTone < 0.5f)
        lowPassHz = 500.0f + 15000.0f * newTone;
    else
        highPassHz = 20.0f + 3960.0f * (newTone - 0.5f);

    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    *lowPass.coefficients = Design::makeLowPass (sampleRate, fxmath::limitDesignFrequency (lowPassHz, sampleRate));
    *highPass.coefficients = Design::makeHighPass (sampleRate, fxmath::limitDesignFrequency (highPassHz, sampleRate));
    lastTone = newTone;
}

//==============================================================================
void Delay::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);
    const auto numSamples = block.getNumSamples();

    if (numSamples == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;

    updateToneFilters (parameters.modulated (rows::tone));
    const auto wet = parameters.modulated (rows::mix);
    const auto loopGain = parameters.modulated (rows::feedback) * feedbackNormalisation
                          * feedbackShareSum;
    const auto rateHz = parameters.modulated (rows::modRate);
    const auto depth = parameters.modulated (rows::modDepth);
    const auto amount = parameters.modulated (rows::character);

    // The oscillator steps once per control interval, so it runs that many times faster.
    lfo.setFrequency (rateHz * (float) controlInterval, true);
    const auto sweepSamples = depth * lfoSweepSeconds * (float) sampleRate;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;
    // Every tap's meter follows the same |y| scaled by its level: one follower for level 1,
    // started at 0, gives each meter as its decayed old value plus level times that.
    auto unitMeter = 0.0f;

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto inLeft = left[i];
        const auto inRight = right != nullptr ? right[i] : inLeft;
        const auto mid = 0.5f * (inLeft + inRight);

        // Transient detector on the input's mid.
        const auto level = std::abs (mid);
        const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
        envelope = (1.0f - coefficient) * level + coefficient * envelope + denormalGuard;

        if (! std::isfinite (envelope))
            envelope = 0.0f;

        const auto above = envelope > transientThreshold;
        // Counts only the upward crossing, so a level that stays above the threshold adds one.
        transientCount += above && ! aboveThreshold ? 1 : 0;
        aboveThreshold = above;

        if (controlCountdown < 1)
        {
            lfoValue = lfo.processSample (0.0f);
            controlCountdown = controlInterval;
        }

        --controlCountdown;

        // At 48 kHz full depth moves the read point by 480 samples either way; the clamp keeps it
        // at least one sample back and within maxReadDelay.
        const auto readDelay = juce::jlimit (1.0f, maxReadDelay, sweepSamples * lfoValue + baseDelay);
        auto y = line.popSample (0, readDelay);
        y = highPass.processSample (lowPass.processSample (y));
        y = saturator.process (y, amount);

        unitMeter = meterDecay * unitMeter + (1.0f - meterDecay) * std::abs (y);

        auto written = y * loopGain + mid;

        // A non-finite input must not stay in the loop: the line gets silence instead.
        if (! std::isfinite (written))
        {
            written = 0.0f;
            saturator.reset();
        }

        line.pushSample (0, written);

        // A mono block uses the left gain alone, and channels past the second are left as they
        // came in.
        left[i] = (1.0f - wet) * inLeft + wet * y * wetGainLeft;

        if (right != nullptr)
            right[i] = (1.0f - wet) * inRight + wet * y * wetGainRight;
    }

    const auto blockDecay = std::pow (meterDecay, (float) numSamples);

    for (size_t t = 0; t < (size_t) numTaps; ++t)
    {
        auto& tap = taps[t];
        // Over 64 samples the old meter shrinks to 0.95^64, about 0.0375. Only the telemetry copy
        // is limited to 0..1, not the stored meter.
        tap.meter = blockDecay * tap.meter + tap.level * unitMeter + denormalGuard;
        telemetry[t] = { tap.delaySeconds, juce::jlimit (0.0f, 1.0f, tap.meter), tap.pan };
    }
}
