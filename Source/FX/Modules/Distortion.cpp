/*
 * Runs a block in place through gain and a shaper, then a shelf filter, then a blend with the
 * input as it was before the gain. updateParameters stores the settings and process reads them
 * once at the start of a block, so drive, tone and shaper are constant within it. prepare must
 * succeed first, because the filter and the mixer are set up there. The shapers are pure functions
 * of one sample, except the sample-and-hold pair, whose counter and held value live in the object
 * and carry over from block to block.
 */
#include "Distortion.h"


#include <cmath>

namespace
{
    // The rows of fxtables::distortion that the module reads as floats (drive in dB).
    namespace rows { enum : std::size_t { drive, tone, mix, bitDepth, rateReduce, downsample }; }

    constexpr float shelfFrequencyHz = 1000.0f;
    constexpr float shelfQ = 0.707f;
    constexpr float shelfRangeDb = 6.0f;        // tone 0..1 spans -3..+3 dB
    constexpr float holdSamplesPerUnit = 100.0f;
    constexpr float minimumBits = 4.0f;
    constexpr float maximumBits = 16.0f;

    /** tanh (x) through one exponential: within 1e-7 of the true value, as the library's own
        float tanh is, for about a third of its cost.
    */
    inline float tape (float x) noexcept
    {
        // Working on |x| keeps the exponent at or below zero, so t stays in 0..1 and a huge input
        // gives exactly +-1 instead of infinity over infinity. For x = 0.5, t = 0.3679 and the
        // quotient is 0.4621; copysign then restores the sign.
        const auto t = std::exp (-2.0f * std::abs (x));
        return std::copysign ((1.0f - t) / (1.0f + t), x);
    }

    /** sin (4 pi x): the phase folded into -pi/2..pi/2, then a seventh-order Taylor sine. */
    inline float wavefold (float x) noexcept
    {
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        constexpr float pi = juce::MathConstants<float>::pi;
        constexpr float halfPi = juce::MathConstants<float>::halfPi;

        auto phi = 2.0f * twoPi * x;
        // Subtracts the nearest whole number of turns, which leaves the phase in -pi..pi.
        phi -= twoPi * std::floor (phi / twoPi + 0.5f);

        // sin (pi - phi) equals sin (phi), so the outer quarters reflect inwards to where the
        // short series is accurate. For x = 0.2 the phase 2.513 becomes 0.628, whose sine is
        // 0.588.
        if (phi > halfPi)
            phi = pi - phi;
        else if (phi < -halfPi)
            phi = -pi - phi;

        const auto phi2 = phi * phi;
        return phi * (1.0f - phi2 * (0.16666667f - phi2 * (0.008333333f - phi2 * 0.0001984127f)));
    }
} // namespace

Distortion::Distortion()
    : TableFxModule (fxtables::distortion, { 0.0f, 0.5f, 0.0f, 16.0f, 0.0f, 0.0f })
{
    // A second-order pass-through. The per-channel filters share this state object, so it has to
    // exist before prepare creates them.
    toneFilter.state = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

//==============================================================================
void Distortion::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // NaN compares unequal to everything, so the next updateTone designs the shelf again for the
    // new sample rate.
    lastShelfDb = std::numeric_limits<float>::quiet_NaN();

    const auto used = limits.prepare (spec, maxChannels);

    if (! used)
        return;

    toneFilter.prepare (*used);

    // Starts at the current mix rather than ramping in from the mixer's own default.
    mixer.setWetMixProportion (getWetProportion());
    mixer.prepare (*used);

    // Reached only after both processors have been prepared for the same spec.
    limits.accept (*used);
}

void Distortion::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    // The clamp guarantees that the cast in shape lands on one of the seven enumerators.
    readParameterRows (snapshot);
    algorithm = juce::jlimit (0, numAlgorithms - 1, snapshot.fxSlots.distAlgo[(size_t) chainPosition]);
}

float Distortion::getWetProportion() const noexcept
{
    return juce::jlimit (0.0f, 1.0f, parameters.modulated (rows::mix));
}

//==============================================================================
void Distortion::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);

    if (block.getNumSamples() == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;

    mixer.setWetMixProportion (getWetProportion());
    // The dry copy must be taken here, since the following steps overwrite the block.
    mixer.pushDrySamples (block);

    const auto driveDb = parameters.modulated (rows::drive);
    shape (block, juce::Decibels::decibelsToGain (driveDb, -1000.0f));

    updateTone();
    toneFilter.process (juce::dsp::ProcessContextReplacing<float> (block));

    mixer.mixWetSamples (block);
}

void Distortion::updateTone() noexcept
{
    // Tone 0.5 gives 0 dB, a flat shelf; 0.75 gives +1.5 dB. The design is skipped while the gain
    // is unchanged. New values are written into the shared state object rather than replacing it,
    // so the channel filters pick them up.
    const auto toneAmount = parameters.modulated (rows::tone);
    const auto shelfDb = (toneAmount - 0.5f) * shelfRangeDb;

    if (shelfDb == lastShelfDb)
        return;

    *toneFilter.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        sampleRate, fxmath::limitDesignFrequency (shelfFrequencyHz, sampleRate), shelfQ,
        juce::Decibels::decibelsToGain (shelfDb, -1000.0f));
    lastShelfDb = shelfDb;
}

template <typename Shaper>
void Distortion::shapeChannels (juce::dsp::AudioBlock<float>& block, float gain, Shaper shaper) noexcept
{
    const auto numSamples = block.getNumSamples();

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);

        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = shaper (samples[i] * gain);
    }
}

void Distortion::shape (juce::dsp::AudioBlock<float>& block, float gain) noexcept
{
    switch ((Algorithm) algorithm)
    {
        case Algorithm::tape:
            shapeChannels (block, gain, tape);
            break;

        case Algorithm::tube:
            shapeChannels (block, gain, [] (float x)
            {
                // The slope at zero is 0.5, so quiet signals come out at half level, while loud
                // ones approach +-1: x = 2 gives 0.5.
                const auto h = 0.5f * x;
                return h / (std::abs (h) + 1.0f);
            });
            break;

        case Algorithm::diode:
            shapeChannels (block, gain, [] (float x) { return juce::jlimit (-0.8f, 0.8f, x); });
            break;

        case Algorithm::hardClip:
            shapeChannels (block, gain, [] (float x) { return juce::jlimit (-1.0f, 1.0f, x); });
            break;

        case Algorithm::bitCrush:
        {
            const auto bits = parameters.value (rows::bitDepth);
            const auto downsample = parameters.value (rows::downsample);
            // jlimit lets NaN through, as its comparisons are all false, hence the finite test
            // first. Fractional bit depths are kept and give a fractional level count.
            const auto safeBits = juce::jlimit (minimumBits, maximumBits, std::isfinite (bits) ? bits : maximumBits);
            const auto holdSamples = juce::jlimit (0.0f, 1.0f, std::isfinite (downsample) ? downsample : 0.0f);
            sampleAndHold (block, gain, holdSamples * holdSamplesPerUnit + 1.0f, std::exp2 (safeBits));
            break;
        }

        case Algorithm::rateReduce:
        {
            const auto rateReduce = parameters.value (rows::rateReduce);
            const auto holdSamples = juce::jlimit (0.0f, 1.0f, std::isfinite (rateReduce) ? rateReduce : 0.0f);
            sampleAndHold (block, gain, holdSamples * holdSamplesPerUnit + 1.0f, 0.0f);
            break;
        }

        case Algorithm::wavefold:
            shapeChannels (block, gain, wavefold);
            break;
    }
}

// Serves both BitCrush and RateReduce, which therefore share the counter and the held value. A
// fractional hold length acts as the next whole one: 1.5 refreshes on every second sample.
void Distortion::sampleAndHold (juce::dsp::AudioBlock<float>& block, float gain, float holdSamples, float levels) noexcept
{
    const auto steps = levels - 1.0f;   // 0: no quantising (RateReduce)
    const auto numSamples = block.getNumSamples();

    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        auto counter = holdCounter[channel];
        auto held = heldSample[channel];

        for (size_t i = 0; i < numSamples; ++i)
        {
            if (counter >= holdSamples)
            {
                counter = 0.0f;
                held = samples[i] * gain;
            }

            // Rounds to multiples of 1 / steps. At 4 bits steps is 15, so 0.5 becomes 8 / 15 =
            // 0.533.
            samples[i] = steps > 0.0f ? std::round (steps * held) / steps : held;
            counter += 1.0f;
        }

        // Written back so that a hold longer than the block goes on in the next one.
        holdCounter[channel] = counter;
        heldSample[channel] = held;
    }
}
