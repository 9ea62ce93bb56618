/*
 * Renders eight LFOs into the modulation buffer and leaves a lock-free trace of each for the
 * displays. Settings are stored first with setBlockSettings, then render advances each phase
 * sample by sample and writes the values. The phase, the held random value and the glide ramp live
 * in the runtimes and carry over from block to block. The runtimes are plain data for the
 * rendering thread, while traces and last outputs are atomics that other threads may read.
 */
#include "LfoBank.h"

#include "Processor/Midi/Arpeggiator.h"

#include <cmath>

namespace
{
// At 48000 Hz this makes a ramp of 2400 samples.
constexpr double glideSeconds = 0.05;

/** sin (2 pi x) for a phase x in 0..1, within 2e-7 of the true value: the phase folds onto a
    quarter turn either side of zero, where the odd Taylor polynomial up to x^11 errs by less
    than 6e-8. Inline and free of calls, so eight sine LFOs stay cheap at every sample.
*/
inline float sinOfTurns (float phase) noexcept
{
    float q = phase - 0.5f;   // sin (2 pi x) = -sin (2 pi q)
    // Folding uses the symmetry of the sine about its peaks. Phase 0.9 gives q = 0.4, folded to
    // 0.1, and -sin (2 pi 0.1) = -0.588 equals sin (2 pi 0.9).
    q = q > 0.25f ? 0.5f - q : (q < -0.25f ? -0.5f - q : q);

    const float x = q * juce::MathConstants<float>::twoPi;
    const float x2 = x * x;
    const float series = 1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f
                                   + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f)))));
    return -(x * series);
}
}

bool LfoScopeTrace::readBucket (int index, BucketValue& out) const noexcept
{
    const auto& b = buckets[(size_t) index];
    // An odd number means a write is under way. The acquire loads below keep the second look at
    // the sequence after the copies, so a newer field cannot pass unnoticed. On false, out may
    // already hold mixed values and must be dropped.
    const auto before = b.sequence.load (std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;

    out.changeCount = b.changeCount.load (std::memory_order_acquire);
    out.phase = b.phase.load (std::memory_order_acquire);
    out.value = b.value.load (std::memory_order_acquire);

    return b.sequence.load (std::memory_order_relaxed) == before;
}

//==============================================================================
float LfoBank::computeBaseRate (bool sync, int rateSyncIndex, float freeRateHz, double tempoBpm) noexcept
{
    const auto beats = getArpRateDivisionBeats (rateSyncIndex);

    // At 120 bpm two beats pass per second, so a division of half a beat gives 2 / 0.5 = 4 Hz.
    if (sync && tempoBpm > 0.0 && beats > 0.0f)
        return (float) (tempoBpm / 60.0) / beats;

    return freeRateHz;
}

float LfoBank::computeEffectiveRate (float baseRateHz, float modulationHz) noexcept
{
    // The lower limit keeps strong negative modulation from stopping the phase or running it
    // backwards.
    return juce::jlimit (minimumRateHz, maximumRateHz, baseRateHz + modulationHz);
}

void LfoBank::prepare (double sampleRate)
{
    for (auto& lfo : runtimes)
    {
        lfo.sampleRate = sampleRate;
        lfo.glide.reset ((int) std::floor (glideSeconds * sampleRate));
        // A ramp in progress jumps to its target, since its step count belonged to the previous
        // sample rate. Phases and held values are left alone.
        lfo.glide.setCurrentAndTargetValue (lfo.glide.getTargetValue());
    }
}

void LfoBank::setBlockSettings (int lfo, int shape, bool bipolar, bool envelope, float effectiveRateHz) noexcept
{
    auto& r = runtimes[(size_t) lfo];
    r.shape = shape;
    r.bipolar = bipolar;
    r.envelope = envelope;
    r.rate = effectiveRateHz;
}

void LfoBank::publishDisplaySettings() noexcept
{
    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        const auto& r = runtimes[i];
        auto& trace = traces[i];
        auto& shown = published[i];

        trace.shape.store (r.shape, std::memory_order_relaxed);
        trace.bipolar.store (r.bipolar ? 1 : 0, std::memory_order_relaxed);
        trace.envelope.store (r.envelope ? 1 : 0, std::memory_order_relaxed);

        // The published flag makes the first call count as a change even when the settings equal
        // the defaults. The rate is not compared, so modulating it does not raise the count.
        if (! shown.published || shown.shape != r.shape || shown.bipolar != r.bipolar || shown.envelope != r.envelope)
        {
            trace.changeCount.fetch_add (1, std::memory_order_relaxed);
            shown = { r.shape, r.bipolar, r.envelope, true };
        }
    }
}

void LfoBank::writeBucket (LfoScopeTrace& trace, int bucket, float phase, float value) noexcept
{
    auto& b = trace.buckets[(size_t) bucket];
    auto sequence = b.sequence.load (std::memory_order_relaxed) + 1;
    // The number must be odd during the write: from 4 it goes to 5, then to 6 once the fields are
    // stored.
    if ((sequence & 1u) == 0)
        ++sequence;

    b.sequence.store (sequence, std::memory_order_relaxed);
    b.phase.store (phase, std::memory_order_release);
    b.value.store (value, std::memory_order_release);
    // The stamp lets a reader tell a bucket drawn under the current count from one left over from
    // an earlier cycle or setting.
    b.changeCount.store (trace.changeCount.load (std::memory_order_relaxed), std::memory_order_release);
    b.sequence.store (sequence + 1, std::memory_order_release);

    trace.lastPhase.store (phase, std::memory_order_relaxed);
    trace.lastValue.store (value, std::memory_order_relaxed);
}

void LfoBank::renderLfo (int lfo, float* channel, int numSamples) noexcept
{
    // Choosing the shape here makes it a template argument, so the sample loop has no shape
    // branch. An unknown shape renders a constant: 0 when bipolar, 0.5 when unipolar.
    switch (runtimes[(size_t) lfo].shape)
    {
        case sine:           renderLfoShape<sine> (lfo, channel, numSamples); break;
        case saw:            renderLfoShape<saw> (lfo, channel, numSamples); break;
        case square:         renderLfoShape<square> (lfo, channel, numSamples); break;
        case triangle:       renderLfoShape<triangle> (lfo, channel, numSamples); break;
        case sampleAndHold:  renderLfoShape<sampleAndHold> (lfo, channel, numSamples); break;
        case sampleAndGlide: renderLfoShape<sampleAndGlide> (lfo, channel, numSamples); break;
        default:             renderLfoShape<-1> (lfo, channel, numSamples); break;
    }
}

template <int shape>
void LfoBank::renderLfoShape (int lfo, float* channel, int numSamples) noexcept
{
    auto& r = runtimes[(size_t) lfo];
    auto& trace = traces[(size_t) lfo];

    // Before prepare the sample rate is 0; the phase then stands still instead of dividing by
    // zero.
    const float increment = r.sampleRate > 0.0 ? r.rate / (float) r.sampleRate : 0.0f;
    const bool envelope = r.envelope;
    const bool bipolar = r.bipolar;
    constexpr bool drawsValues = shape == sampleAndHold || shape == sampleAndGlide;
    float phase = r.phase;
    int lastBucket = -1;

    for (int s = 0; s < numSamples; ++s)
    {
        const float oldPhase = phase;
        bool wrapped = false;

        if (envelope)
        {
            // The phase stops at exactly 1 and never wraps here, so the random shapes draw no new
            // value in envelope mode.
            if (phase < 1.0f)
                phase = juce::jmin (phase + increment, 1.0f);
        }
        else
        {
            phase += increment;
            if (phase >= 1.0f)
            {
                // One subtraction suffices while the increment is below 1. An LFO switched out of
                // envelope mode at phase 1 wraps on its next sample.
                phase -= 1.0f;
                wrapped = true;

                if constexpr (drawsValues)
                {
                    r.heldValue = 2.0f * r.random.nextFloat() - 1.0f;
                    if constexpr (shape == sampleAndGlide)
                        r.glide.setTargetValue (r.heldValue);
                }
            }
        }

        float raw = 0.0f;
        if constexpr (shape == sine)                raw = sinOfTurns (phase);
        else if constexpr (shape == saw)            raw = 2.0f * phase - 1.0f;
        else if constexpr (shape == square)         raw = phase < 0.5f ? 1.0f : -1.0f;
        else if constexpr (shape == triangle)       raw = 1.0f - 4.0f * std::abs (phase - 0.5f);
        else if constexpr (shape == sampleAndHold)  raw = r.heldValue;
        else if constexpr (shape == sampleAndGlide) raw = r.glide.getNextValue();

        float value;
        // A unipolar saw is the phase itself; other shapes map -1..1 onto 0..1, so 0 becomes 0.5.
        if constexpr (shape == saw)
            value = bipolar ? raw : phase;
        else
            value = bipolar ? raw : (raw + 1.0f) * 0.5f;

        channel[s] = value;

        const float displayPhase = juce::jlimit (0.0f, 1.0f, phase);
        // Counted before the bucket is written, so the first bucket after a wrap already carries
        // the new count.
        if (! envelope && (wrapped || oldPhase > displayPhase))
            trace.changeCount.fetch_add (1, std::memory_order_relaxed);

        // Phase 0.5 falls in bucket 128. A finished envelope at phase 1 would give 256, hence the
        // limit to 255.
        const int bucket = juce::jmin ((int) (displayPhase * (float) LfoScopeTrace::numBuckets), LfoScopeTrace::numBuckets - 1);
        // Writing on entry to a bucket and at the block's end keeps the cost low, yet refreshes a
        // slow or held LFO in every block.
        if (bucket != lastBucket || s == numSamples - 1)
        {
            writeBucket (trace, bucket, displayPhase, value);
            lastBucket = bucket;
        }
    }

    r.phase = phase;
}

void LfoBank::render (juce::AudioBuffer<float>& modulationSources, int numSamples) noexcept
{
    // Returning here leaves phases and buffer untouched, and guarantees that a last sample exists
    // to be kept below.
    if (numSamples <= 0 || modulationSources.getNumChannels() < numLfos)
        return;

    // The LFOs never read each other, so each runs through the whole block in turn: the same
    // samples as interleaving them, with one LFO's state in registers at a time.
    for (int i = 0; i < numLfos; ++i)
    {
        float* channel = modulationSources.getWritePointer (i);
        renderLfo (i, channel, numSamples);
        lastOutput[(size_t) i].store (channel[numSamples - 1], std::memory_order_relaxed);
    }
}

void LfoBank::retriggerEnvelopes() noexcept
{
    for (auto& r : runtimes)
    {
        // Free-running LFOs keep their phase when a note arrives.
        if (! r.envelope)
            continue;

        r.phase = 0.0f;
        r.glide.setCurrentAndTargetValue (0.0f);
    }
}
