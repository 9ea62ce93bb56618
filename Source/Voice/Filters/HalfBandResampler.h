#pragma once

#include "Voice/Filters/HalfBandWavefront.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <vector>

namespace ORVANEFilters
{

/** 2x up- and down-sampling through polyphase half-band IIR filters: the design and the
    arithmetic of juce::dsp::Oversampling's half-band polyphase IIR stage, sample for sample
    and bit for bit, with the channels taken in pairs, so that the allpass chains of two
    channels overlap instead of one channel's waiting for the other's.
*/
class HalfBandResampler
{
public:
    /** Designs both filters (transition widths normalised to the doubled rate, stop bands in
        dB) and sizes the state and the buffer for numChannels channels of at most
        maximumBaseSamples samples before up-sampling. Not the audio thread.
    */
    void prepare (size_t numChannels, size_t maximumBaseSamples, float transitionUp, float stopBandUpDb,
                  float transitionDown, float stopBandDownDb);

    /** Clears both filters' state. Audio thread. */
    void reset() noexcept;

    /** Up-samples input (at most the prepared channels and samples) into the buffer and returns
        the buffer's first 2n samples of input's channels. Audio thread.
    */
    juce::dsp::AudioBlock<float> processUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Down-samples the first 2n samples of upSampled, or of the buffer when it is null, into
        the n samples of output's channels (at most the prepared channels). Audio thread.
    */
    void processDown (const juce::dsp::AudioBlock<float>& output, const juce::dsp::AudioBlock<const float>* upSampled = nullptr) noexcept;

    /** Clears the up-sampler's state alone, for a signal that reached the doubled rate another
        way meanwhile. Audio thread.
    */
    void resetUp() noexcept;

    /** processUp of count (2 or 4) resamplers of one design, each on its stereo input,
        writing each one's up-sampled block to blocks: where the processor runs eight lanes, each
        two's channels side by side in the lanes of one register, so the two cost about what
        one does, and four at once (two registers stepped together) where all four can. The
        samples and states are each resampler's own processUp's. Audio thread.
    */
    static void processUpInGroup (HalfBandResampler* const* resamplers, const juce::dsp::AudioBlock<const float>* inputs,
                                  juce::dsp::AudioBlock<float>* blocks, size_t count) noexcept;

    /** processDown of count (2 or 4) resamplers, each into its output from its upSampled block
        (or its own buffer where that is null), grouped as processUpInGroup. Audio thread. */
    static void processDownInGroup (HalfBandResampler* const* resamplers, const juce::dsp::AudioBlock<float>* outputs,
                                    const juce::dsp::AudioBlock<const float>* const* upSampled, size_t count) noexcept;

    /** Whether processUpShapeDown<Slots> runs: a prepared stereo resampler whose up- and
        down-sampler both take Slots sections on their direct paths, on a processor with SSE2.
    */
    template <size_t Slots>
    bool runsInOnePass() const noexcept;

    /** processUp on a stereo input, shape on every up-sampled sample and processDown into
        consume, in one pass over the samples, so that the recursions of both half-bands and
        whatever consume runs overlap instead of waiting on one another. shape (lanes) -> lanes
        takes the four up-sampled samples of one input sample (left and right of the first,
        then of the second) and gives them shaped; consume (i, lanes) takes output sample i,
        left in lane 0 and right in lane 1 (lanes 2 and 3 are 0), and may write it where the
        input's sample i was. The samples and states are those of processUp, shape on each
        up-sampled sample in place and processDown, to the bit. Does nothing and returns false
        unless runsInOnePass<Slots>(). Audio thread.
    */
    template <size_t Slots, typename Shape, typename Consume>
    ORVANE_ALWAYS_INLINE bool processUpShapeDown (const float* left, const float* right, size_t numSamples, Shape&& shape, Consume&& consume) noexcept;

    /** What a caller that steps the down-sampler itself (in a loop of its own, as processDown
        would) works on: the cascade's coefficients, its sections and direct sections, each
        channel's states, its delayed path's last outputs and the buffer processUp fills. */
    struct DownPath
    {
        const float* coefficients;
        size_t sections, directSections;
        float* state[2];
        float* delayed;
        const float* upSampled[2];
    };

    /** The down-sampler of a prepared stereo resampler, for stepping it as processDown does;
        finishDown() after the steps. Audio thread. */
    DownPath getDownPath() noexcept;

    /** What processDown does to the down-sampler's state after its samples. Audio thread. */
    void finishDown() noexcept { down.snapToZero(); }

    /** What up-sampling and down-sampling again does to a quiet sine of frequencyHz at
        baseRate: both half-bands' small-signal response. Not the audio thread. */
    std::complex<double> getResponseForFrequency (double frequencyHz, double baseRate) const;

private:
    struct Cascade
    {
        std::vector<float> coefficients; // the direct path's sections, then the delayed path's
        size_t directSections = 0;
        std::vector<float> state;        // per channel, one value per section

        void design (float transition, float stopBandDb, size_t numChannels);
        float* stateOf (size_t channel) noexcept { return state.data() + channel * coefficients.size(); }
        void snapToZero() noexcept;

        /** A0 (z^2) + z^-1 A1 (z^2) at z, the half-band as one filter at the doubled rate. */
        std::complex<double> getResponse (std::complex<double> z) const;
    };

    static bool canRunTogether (const HalfBandResampler& a, size_t channelsA, size_t samplesA, const HalfBandResampler& b,
                                size_t channelsB, size_t samplesB) noexcept;

    Cascade up, down;
    std::vector<float> downDelay; // per channel, the delayed path's last output
    juce::AudioBuffer<float> buffer;
};

//==============================================================================
template <size_t Slots>
bool HalfBandResampler::runsInOnePass() const noexcept
{
   #if defined(__SSE2__) || defined(_M_X64)
    return buffer.getNumChannels() >= 2 && up.directSections == Slots && down.directSections == Slots
        && Slots <= wavefront::maximumWavefrontSlots;
   #else
    return false;
   #endif
}

template <size_t Slots, typename Shape, typename Consume>
ORVANE_ALWAYS_INLINE bool HalfBandResampler::processUpShapeDown (const float* left, const float* right, size_t numSamples, Shape&& shape,
                                            Consume&& consume) noexcept
{
    if (! runsInOnePass<Slots>())
        return false;

   #if defined(__SSE2__) || defined(_M_X64)
    {
        // Each up-sampled sample goes to the down-sampler's wavefront as soon as it is shaped,
        // and the down-sampler's outputs on to consume as soon as they are done.
        wavefront::PairWavefront<Slots> upWave (up.coefficients.data(), up.coefficients.size(), up.stateOf (0), up.stateOf (1));
        wavefront::PairWavefront<Slots> downWave (down.coefficients.data(), down.coefficients.size(), down.stateOf (0),
                                                  down.stateOf (1));
        const auto upInput = [left, right] (size_t t) noexcept ORVANE_INLINE_LAMBDA { return _mm_setr_ps (left[t], right[t], left[t], right[t]); };
        auto shaped = _mm_setzero_ps();
        const auto downInput = [&shaped] (size_t) noexcept ORVANE_INLINE_LAMBDA { return shaped; };
        auto delayed = _mm_setr_ps (downDelay[0], downDelay[1], 0.0f, 0.0f); // the delayed path's last outputs
        const auto half = _mm_set1_ps (0.5f);
        const auto upSteps = upWave.numSteps (numSamples);
        const auto steps = upSteps + Slots - 1;

        for (size_t t = 0; t < steps; ++t)
        {
            if (t < upSteps && upWave.advance (t, numSamples, upInput))
                shaped = shape (upWave.latest());

            if (t + 1 < Slots)
                continue;

            const auto d = t + 1 - Slots; // the down-sampler's step, on the sample just shaped

            if (downWave.advance (d, numSamples, downInput))
            {
                const auto lanes = downWave.latest();
                const auto y = _mm_mul_ps (_mm_add_ps (delayed, lanes), half);
                delayed = _mm_movehl_ps (lanes, lanes);
                consume (d + 1 - Slots, _mm_movelh_ps (y, _mm_setzero_ps()));
            }
        }

        downDelay[0] = _mm_cvtss_f32 (delayed);
        downDelay[1] = _mm_cvtss_f32 (_mm_shuffle_ps (delayed, delayed, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    up.snapToZero();
    down.snapToZero();
    return true;
   #else
    juce::ignoreUnused (left, right, numSamples, shape, consume);
    return false;
   #endif
}

} // namespace ORVANEFilters
