/*
 * Renders a stack of detuned copies of one classic waveform to stereo, four copies per SIMD
 * vector. render lets the stack settle its layout and constants for the block, picks a loop
 * compiled for the waveform and for drift on or off, and hands over to renderBlock. That loop
 * takes each lane's frequency from the stack, reads the waveform at the stored phase plus an
 * offset, advances the phase and sums the lanes through their gains. With a single group of lanes,
 * renderFourCopiesInSampleLanes does most of the block and renderBlock finishes the remainder.
 * Phases, drift state and the last wrap flag carry over between calls.
 */
#include "UnisonVaOscillator.h"

#include "PolyBlepOscillator.h"
#include "VoiceMath.h"
#include "VoiceSimd.h"

#include <cmath>

namespace
{
// Selects the last branch of laneValue: the output is 0, but phases, drift and wrap flags still
// run as for any waveform.
constexpr int silentWaveform = -1;

using namespace voicesimd;

// Correction for a step at the cycle's wrap, reaching one increment dt to each side. It runs from
// 0 up to 1 just before the wrap, then from -1 back to 0 after it. With dt 0 neither test passes
// for t in 0..1, so whatever the divisions gave is discarded and the result is 0.
inline Float4 blep (Float4 t, Float4 dt) noexcept
{
    const Float4 one = broadcast (1.0f), two = broadcast (2.0f);
    const Float4 x1 = t / dt;
    const Float4 before = two * x1 - x1 * x1 - one;
    const Float4 x2 = (t - one) / dt;
    const Float4 after = x2 * x2 + two * x2 + one;
    return select (t < dt, before, select (t > one - dt, after, broadcast (0.0f)));
}

// The counterpart of blep for a corner, where the slope jumps rather than the value: 1/3 at the
// wrap itself, falling to 0 one increment away on both sides.
inline Float4 blamp (Float4 t, Float4 dt) noexcept
{
    const Float4 one = broadcast (1.0f), third = broadcast (3.0f);
    const Float4 x1 = t / dt - one;
    const Float4 before = -x1 * x1 * x1 / third;
    const Float4 x2 = (t - one) / dt + one;
    const Float4 after = x2 * x2 * x2 / third;
    return select (t < dt, before, select (t > one - dt, after, broadcast (0.0f)));
}

/** The waveforms of PolyBlepOscillator, four copies at a time. */
template <int Waveform>
inline Float4 laneValue (Float4 p, Float4 h, Float4 pulseWidth) noexcept
{
    const Float4 one = broadcast (1.0f);

    if constexpr (Waveform == PolyBlepOscillator::saw)
    {
        // Both ends of the wrap meet at 0: just before it the ramp is 1 and blep 1, just after it
        // the ramp is -1 and blep -1.
        return broadcast (2.0f) * p - one - blep (p, h);
    }
    else if constexpr (Waveform == PolyBlepOscillator::pulse)
    {
        // Phase counted from the falling edge, so that blep sees that edge as a wrap. At width
        // 0.25, p = 0.25 gives edge 0 and the output is -1 + 1 = 0. Adding one keeps the argument
        // from going negative when p is below the width.
        const Float4 edge = fractionOf (p - pulseWidth + one);
        return select (pulseWidth > p, one, -one) + blep (p, h) - blep (edge, h);
    }
    else if constexpr (Waveform == PolyBlepOscillator::sine)
    {
        return sinCycle (p);
    }
    else if constexpr (Waveform == PolyBlepOscillator::triangle)
    {
        const Float4 half = broadcast (0.5f), eight = broadcast (8.0f);
        const Float4 h2 = minOf (h, half);
        // The phase moved by half a cycle, which puts the peak at p = 0.5 on the wrap that blamp
        // corrects. With h = 0.01 the trough at p = 0 rises from -1 to about -0.973 and the peak
        // drops by as much. Capping h at half a cycle keeps the two sides of a corner from
        // overlapping.
        const Float4 q = select (p < half, p + half, p - half);
        return one - broadcast (4.0f) * abs (p - half) + eight * h2 * blamp (p, h2) - eight * h2 * blamp (q, h2);
    }
    else
    {
        return broadcast (0.0f);
    }
}

// The result is divided by, so a zero, negative or non-finite rate is replaced. The stack gets the
// raw rate instead: at rate 0 it turns drift off while the oscillator goes on at 44100.
inline float usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
}
} // namespace

//==============================================================================
void UnisonVaOscillator::reseed (uint32_t seed) noexcept
{
    std::array<float, maxUnisonVoices> starts {};
    const int count = stack.reseed (seed, starts.data());

    // Lanes past the count keep their old phase, which is not heard because their gains are 0.
    for (int c = 0; c < count; ++c)
        phases[(size_t) c] = starts[(size_t) c];
}

void UnisonVaOscillator::restartPhases() noexcept
{
    // Overwrites the start phases that reseed has set, so it only has an effect when called after
    // it.
    for (int c = 0; c < stack.getCount(); ++c)
        phases[(size_t) c] = 0.0f;
}

void UnisonVaOscillator::scalePhases (float amount) noexcept
{
    // Amount 0 leaves the phases where they are and 1 pulls them all to 0; a phase of 0.8 with
    // amount 0.25 becomes 0.6. Taking the fraction keeps the result within a cycle for amounts
    // outside 0..1 too.
    for (int c = 0; c < stack.getCount(); ++c)
        phases[(size_t) c] = voicemath::fractionOf ((1.0f - amount) * phases[(size_t) c]);
}

//==============================================================================
void UnisonVaOscillator::renderSample (float frequency, float pulseWidth, float phaseOffset, float& left,
                                       float& right, double sampleRate) noexcept
{
    // The caller gets no wrap flag through this local, but the render loop also records it in
    // wrappedThisSample.
    uint8_t wrapped = 0;
    render (&frequency, &pulseWidth, &phaseOffset, &left, &right, &wrapped, 1, sampleRate);
}

void UnisonVaOscillator::render (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                                 float* left, float* right, uint8_t* wrapped, int numSamples,
                                 double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    // Has to come before isDrifting, the lane count and the gains are read, since it may rebuild
    // the layout they come from.
    stack.prepareBlock (sampleRate);
    const float rate = usableRate (sampleRate);
    const bool drifting = stack.isDrifting();

    // Settings that hold for the whole block pick the compiled loop here, once.
    auto run = [&] (auto waveformTag)
    {
        constexpr int w = decltype (waveformTag)::value;

        if (drifting)
            renderBlock<w, true> (frequency, pulseWidth, phaseOffset, left, right, wrapped, numSamples, rate);
        else
            renderBlock<w, false> (frequency, pulseWidth, phaseOffset, left, right, wrapped, numSamples, rate);
    };

    switch (waveform)
    {
        case PolyBlepOscillator::saw:      run (std::integral_constant<int, PolyBlepOscillator::saw> {}); break;
        case PolyBlepOscillator::pulse:    run (std::integral_constant<int, PolyBlepOscillator::pulse> {}); break;
        case PolyBlepOscillator::sine:     run (std::integral_constant<int, PolyBlepOscillator::sine> {}); break;
        case PolyBlepOscillator::triangle: run (std::integral_constant<int, PolyBlepOscillator::triangle> {}); break;
        default:                           run (std::integral_constant<int, silentWaveform> {}); break;
    }
}

// The general loop, one sample at a time over all lane groups. Silent lanes that fill up the last
// group are computed as well and add nothing through their zero gains.
template <int Waveform, bool Drifting>
void UnisonVaOscillator::renderBlock (const float* frequency, const float* pulseWidth, const float* phaseOffset,
                                      float* left, float* right, uint8_t* wrapped, int numSamples,
                                      float sampleRate) noexcept
{
    const int lanes = stack.getLaneCount();
    const Float4 invRate = broadcast (1.0f / sampleRate);
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    float* phase = phases.data();

    alignas (16) float laneFrequency[maxUnisonVoices];
    int s = 0;

    // Returns how many samples it finished, a multiple of four. Of 10 samples it does 8 and the
    // loop below continues with the last 2 from the phases and drift state it left.
    if (lanes == UnisonStack::laneWidth)
        s = renderFourCopiesInSampleLanes<Waveform, Drifting> (frequency, pulseWidth, phaseOffset, left, right, wrapped,
                                                               numSamples, sampleRate);

    for (; s < numSamples; ++s)
    {
        const Float4 offset = broadcast (voicemath::boundedOffset (phaseOffset[s]));
        const Float4 pw = broadcast (pulseWidth[s]);

        // The stack's common drift has to step before computeFrequencies reads it. The matching
        // end call moves to the next target only after every lane has used this one.
        if constexpr (Drifting)
            stack.beginDriftSample();

        stack.computeFrequencies<Drifting> (voicemath::boundedFrequency (frequency[s]), laneFrequency);

        Float4 sumL = broadcast (0.0f), sumR = broadcast (0.0f);
        Mask4 firstCycled = allOf (false);

        for (int c = 0; c < lanes; c += UnisonStack::laneWidth)
        {
            const Float4 dt = load (laneFrequency + c) * invRate;
            const Float4 current = load (phase + c);
            const Float4 summed = current + offset;
            // The offset shifts only the phase that is read, never the stored one, so it does not
            // affect the wrap flag. The clamp catches rounding at the ends of the cycle, as the
            // corrections expect 0..1. They also need a positive width, hence abs, while the phase
            // itself advances by the signed dt.
            const Float4 value = laneValue<Waveform> (clampTo (summed - floorInRange (summed), 0.0f, 1.0f), abs (dt), pw);

            Mask4 cycled;
            store (phase + c, advancePhase (current, dt, cycled));
            // The wrap flag follows copy 0 alone: the first group's mask is kept here and its
            // lowest bit is taken below.
            firstCycled = c == 0 ? cycled : firstCycled;

            sumL = sumL + value * load (gainL + c);
            sumR = sumR + value * load (gainR + c);
        }

        left[s] = sum (sumL);
        right[s] = sum (sumR);
        wrappedThisSample = (anyLane (firstCycled) & 1) != 0;
        wrapped[s] = wrappedThisSample ? 1 : 0;

        if constexpr (Drifting)
            stack.endDriftSample();
    }
}

template <int Waveform, bool Drifting>
int UnisonVaOscillator::renderFourCopiesInSampleLanes (const float* frequency, const float* pulseWidth,
                                                       const float* phaseOffset, float* left, float* right,
                                                       uint8_t* wrapped, int numSamples, float sampleRate) noexcept
{
    // One group of four copies (up to four sounding): the phases, which each sample takes from
    // the last, step sample by sample as in renderBlock, while the waveforms and the gains,
    // which no sample waits on, run four samples at a time with a sample in each lane, copy by
    // copy. Every lane does renderBlock's arithmetic in its order, and the copies add up in
    // sum's order, so the samples are the same to the bit. A silent copy (both gains 0) adds
    // exactly +0 there, so it is left out here.
    const Float4 invRate = broadcast (1.0f / sampleRate);
    const float* gainL = stack.gainLeft.data();
    const float* gainR = stack.gainRight.data();
    float* phase = phases.data();
    constexpr int group = UnisonStack::laneWidth;
    bool sounding[group];

    // Settled once for the call, because the gains change only when the stack refreshes its
    // constants, not between samples.
    for (int c = 0; c < group; ++c)
        sounding[c] = gainL[c] != 0.0f || gainR[c] != 0.0f;

    alignas (16) float laneFrequency[maxUnisonVoices];
    alignas (16) float width[group];
    int s = 0;

    for (; s + group <= numSamples; s += group)
    {
        Float4 readPhase[group], increment[group];

        for (int k = 0; k < group; ++k)
        {
            const Float4 offset = broadcast (voicemath::boundedOffset (phaseOffset[s + k]));
            // Lane k holds the width of sample s + k, matching the lanes of the phases after the
            // transpose.
            width[k] = pulseWidth[s + k];

            if constexpr (Drifting)
                stack.beginDriftSample();

            // Frequencies are still worked out per sample, so drift targets may be used up and
            // redrawn in the middle of a group of four.
            stack.computeFrequencies<Drifting> (voicemath::boundedFrequency (frequency[s + k]), laneFrequency);

            const Float4 dt = load (laneFrequency) * invRate;
            const Float4 current = load (phase);
            const Float4 summed = current + offset;
            readPhase[k] = clampTo (summed - floorInRange (summed), 0.0f, 1.0f);
            increment[k] = abs (dt);

            Mask4 cycled;
            store (phase, advancePhase (current, dt, cycled));
            wrapped[s + k] = (anyLane (cycled) & 1) != 0 ? 1 : 0;

            if constexpr (Drifting)
                stack.endDriftSample();
        }

        // Lane k of readPhase[c] is now copy c's read phase at sample s + k.
        transpose (readPhase[0], readPhase[1], readPhase[2], readPhase[3]);
        // The increments must be turned the same way as the phases, or a copy's edges would be
        // corrected with another copy's width.
        transpose (increment[0], increment[1], increment[2], increment[3]);
        const Float4 pw = load (width);
        Float4 termL[group], termR[group];

        for (int c = 0; c < group; ++c)
        {
            // Starting from +0 and adding, as renderBlock does, matters to the bit: a product of
            // -0 would otherwise stay -0.
            termL[c] = termR[c] = broadcast (0.0f);

            if (sounding[c])
            {
                const Float4 value = laneValue<Waveform> (readPhase[c], increment[c], pw);
                termL[c] = termL[c] + value * broadcast (gainL[c]);
                termR[c] = termR[c] + value * broadcast (gainR[c]);
            }
        }

        // Float addition depends on grouping, so these brackets must stay as they are. The stores
        // are unaligned because nothing here requires the output buffers to be aligned.
        storeUnaligned (left + s, (termL[0] + termL[1]) + (termL[2] + termL[3]));
        storeUnaligned (right + s, (termR[0] + termR[1]) + (termR[2] + termR[3]));
    }

    // With fewer than four samples nothing was rendered here, and the flag is left for
    // renderBlock's loop to set.
    if (s > 0)
        wrappedThisSample = wrapped[s - 1] != 0;

    return s;
}
