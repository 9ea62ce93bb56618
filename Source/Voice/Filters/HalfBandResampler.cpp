#include "Voice/Filters/HalfBandResampler.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace ORVANEFilters
{

namespace
{
/** x through first-order allpass sections in z^-2 (out = a x + v, v = x - a out), for Lanes
    channels at once. */
template <size_t Lanes>
inline void runSections (const float* coefficients, size_t first, size_t last, float* const (&states)[Lanes],
                         float (&x)[Lanes]) noexcept
{
    for (size_t k = first; k < last; ++k)
    {
        const auto alpha = coefficients[k];

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            const auto out = alpha * x[lane] + states[lane][k];
            states[lane][k] = x[lane] - alpha * out;
            x[lane] = out;
        }
    }
}

template <size_t Lanes>
void upsampleLanes (const float* const (&in)[Lanes], float* const (&out)[Lanes], float* const (&states)[Lanes],
                    const float* coefficients, size_t directSections, size_t numSections, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        float direct[Lanes], delayed[Lanes];

        for (size_t lane = 0; lane < Lanes; ++lane)
            direct[lane] = delayed[lane] = in[lane][i];

        runSections (coefficients, 0, directSections, states, direct);
        runSections (coefficients, directSections, numSections, states, delayed);

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            out[lane][i << 1] = direct[lane];
            out[lane][(i << 1) + 1] = delayed[lane];
        }
    }
}

template <size_t Lanes>
void downsampleLanes (const float* const (&in)[Lanes], float* const (&out)[Lanes], float* const (&states)[Lanes],
                      float* const (&delays)[Lanes], const float* coefficients, size_t directSections, size_t numSections,
                      size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        float direct[Lanes], delayed[Lanes];

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            direct[lane] = in[lane][i << 1];
            delayed[lane] = in[lane][(i << 1) + 1];
        }

        runSections (coefficients, 0, directSections, states, direct);
        runSections (coefficients, directSections, numSections, states, delayed);

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            out[lane][i] = (*delays[lane] + direct[lane]) * 0.5f;
            *delays[lane] = delayed[lane];
        }
    }
}

#if defined(__SSE2__) || defined(_M_X64)
/** A stereo pair's two paths through a cascade as one four-lane wavefront: the lanes are the
    left and right direct paths, then the left and right delayed paths, and in step t the
    direct path's section k takes sample t - k. So every section of one step works on its own
    sample and none waits on the section before it within a sample, where a sample at a time
    each waits on the last. Each section does the scalar arithmetic in the scalar order, so
    the samples are the same to the bit. When the delayed path has one section fewer, its
    lanes pass the first section by unchanged.
*/
template <size_t Slots>
class PairWavefront
{
public:
    PairWavefront (const float* coefficients, size_t numSections, float* leftState, float* rightState) noexcept
        : skipped (2 * Slots - numSections), left (leftState), right (rightState)
    {
        passMask = _mm_castsi128_ps (skipped > 0 ? _mm_setr_epi32 (0, 0, -1, -1) : _mm_setzero_si128());

        for (size_t k = 0; k < Slots; ++k)
        {
            const bool delayed = k >= skipped;
            const auto d = delayed ? delayedIndex (k) : 0;
            const auto delayedAlpha = delayed ? coefficients[d] : 0.0f;
            alpha[k] = _mm_setr_ps (coefficients[k], coefficients[k], delayedAlpha, delayedAlpha);
            state[k] = _mm_setr_ps (left[k], right[k], delayed ? left[d] : 0.0f, delayed ? right[d] : 0.0f);
            carry[k] = _mm_setzero_ps();
        }
    }

    ~PairWavefront()
    {
        for (size_t k = 0; k < Slots; ++k)
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, state[k]);
            left[k] = lanes[0];
            right[k] = lanes[1];

            if (k >= skipped)
            {
                left[delayedIndex (k)] = lanes[2];
                right[delayedIndex (k)] = lanes[3];
            }
        }
    }

    /** Runs numSamples samples through: input (t) gives step t's four lanes, emit (i, lanes)
        takes sample i's outputs as one vector. */
    template <typename Input, typename Emit>
    void run (size_t numSamples, Input&& input, Emit&& emit) noexcept
    {
        const auto steps = numSamples + Slots - 1;

        for (size_t t = 0; t < steps; ++t)
        {
            if (t + 1 >= Slots && t < numSamples)
                step<false> (t, numSamples, input);
            else
                step<true> (t, numSamples, input);

            if (t + 1 >= Slots)
                emit (t + 1 - Slots, carry[Slots - 1]);
        }
    }

private:
    size_t delayedIndex (size_t slot) const noexcept { return Slots + slot - skipped; }

    template <bool partial, typename Input>
    void step (size_t t, size_t numSamples, Input& input) noexcept
    {
        const auto sectionWorks = [t, numSamples] (size_t k) { return ! partial || (t >= k && t - k < numSamples); };

        // Downwards, so that each section reads what the section before it gave in the last step.
        for (size_t k = Slots - 1; k > 0; --k)
            if (sectionWorks (k))
                carry[k] = section (k, carry[k - 1]);

        if (sectionWorks (0))
        {
            const auto x = input (t);
            const auto out = section (0, x);
            carry[0] = _mm_or_ps (_mm_and_ps (passMask, x), _mm_andnot_ps (passMask, out));
        }
    }

    __m128 section (size_t k, __m128 x) noexcept
    {
        const auto out = _mm_add_ps (_mm_mul_ps (alpha[k], x), state[k]);
        state[k] = _mm_sub_ps (x, _mm_mul_ps (alpha[k], out));
        return out;
    }

    __m128 alpha[Slots], state[Slots], carry[Slots];
    __m128 passMask;
    size_t skipped;
    float* left;
    float* right;
};

/** The longest direct path the wavefront takes; its length is a constant of each wavefront,
    so that its sections' states can stay in registers. */
constexpr size_t maximumWavefrontSlots = 16;

/** Calls run (std::integral_constant<size_t, slots>) for 1..maximumWavefrontSlots slots; false
    for any other number. */
template <size_t Slots = 1, typename Run>
bool withWavefrontSlots (size_t slots, Run&& run) noexcept
{
    if constexpr (Slots > maximumWavefrontSlots)
    {
        juce::ignoreUnused (slots, run);
        return false;
    }
    else
    {
        if (slots == Slots)
        {
            run (std::integral_constant<size_t, Slots> {});
            return true;
        }

        return withWavefrontSlots<Slots + 1> (slots, run);
    }
}
#endif
} // namespace

void HalfBandResampler::Cascade::design (float transition, float stopBandDb, size_t numChannels)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transition, stopBandDb);
    coefficients.clear();

    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    // The delayed path's first section is the delay itself.
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    // Split as the JUCE stage splits its list.
    directSections = coefficients.size() - coefficients.size() / 2;
    state.assign (numChannels * coefficients.size(), 0.0f);
}

void HalfBandResampler::Cascade::snapToZero() noexcept
{
    // juce::dsp::util::snapToZero's rule where JUCE applies it, in a form that vectorises.
   #if JUCE_INTEL
    for (auto& v : state)
        v = (v < -1.0e-8f || v > 1.0e-8f) ? v : 0.0f;
   #endif
}

std::complex<double> HalfBandResampler::Cascade::getResponse (std::complex<double> z) const
{
    // Each section is (a + z^-2) / (1 + a z^-2) at the doubled rate.
    const auto z2 = 1.0 / (z * z);
    std::complex<double> direct { 1.0 }, delayed { 1.0 };

    for (size_t k = 0; k < coefficients.size(); ++k)
    {
        const auto a = (double) coefficients[k];
        (k < directSections ? direct : delayed) *= (a + z2) / (1.0 + a * z2);
    }

    return direct + delayed / z;
}

std::complex<double> HalfBandResampler::getResponseForFrequency (double frequencyHz, double baseRate) const
{
    // Up: the zero-stuffed input (half the sine's amplitude) through the filter; down: the
    // filter with its halving, then every other sample.
    if (up.coefficients.empty())
        return 1.0;

    const auto z = std::polar (1.0, juce::MathConstants<double>::pi * frequencyHz / baseRate);
    return 0.25 * up.getResponse (z) * down.getResponse (z);
}

void HalfBandResampler::prepare (size_t numChannels, size_t maximumBaseSamples, float transitionUp, float stopBandUpDb,
                                 float transitionDown, float stopBandDownDb)
{
    up.design (transitionUp, stopBandUpDb, numChannels);
    down.design (transitionDown, stopBandDownDb, numChannels);
    downDelay.assign (numChannels, 0.0f);
    buffer.setSize ((int) numChannels, (int) (2 * maximumBaseSamples), false, true);
}

void HalfBandResampler::reset() noexcept
{
    std::fill (up.state.begin(), up.state.end(), 0.0f);
    std::fill (down.state.begin(), down.state.end(), 0.0f);
    std::fill (downDelay.begin(), downDelay.end(), 0.0f);
    buffer.clear();
}

juce::dsp::AudioBlock<float> HalfBandResampler::processUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const auto numChannels = std::min (input.getNumChannels(), (size_t) buffer.getNumChannels());
    const auto numSamples = std::min (input.getNumSamples(), (size_t) buffer.getNumSamples() / 2);
    const auto* c = up.coefficients.data();
    const auto sections = up.coefficients.size();
    size_t ch = 0;

    for (; ch + 1 < numChannels; ch += 2)
    {
        const float* const in[2] { input.getChannelPointer (ch), input.getChannelPointer (ch + 1) };
        float* const out[2] { buffer.getWritePointer ((int) ch), buffer.getWritePointer ((int) ch + 1) };
        float* const states[2] { up.stateOf (ch), up.stateOf (ch + 1) };

       #if defined(__SSE2__) || defined(_M_X64)
        const auto ranWavefront = withWavefrontSlots (up.directSections, [&] (auto slots) noexcept
        {
            PairWavefront<decltype (slots)::value> wave (c, sections, states[0], states[1]);
            wave.run (
                numSamples, [&in] (size_t t) { return _mm_setr_ps (in[0][t], in[1][t], in[0][t], in[1][t]); },
                [&out] (size_t i, __m128 lanes)
                {
                    // Left's direct and delayed outputs side by side, then right's.
                    _mm_storel_pi (reinterpret_cast<__m64*> (out[0] + (i << 1)), _mm_shuffle_ps (lanes, lanes, _MM_SHUFFLE (3, 1, 2, 0)));
                    _mm_storel_pi (reinterpret_cast<__m64*> (out[1] + (i << 1)), _mm_shuffle_ps (lanes, lanes, _MM_SHUFFLE (2, 0, 3, 1)));
                });
        });

        if (ranWavefront)
            continue;
       #endif

        upsampleLanes<2> (in, out, states, c, up.directSections, sections, numSamples);
    }

    if (ch < numChannels)
    {
        const float* const in[1] { input.getChannelPointer (ch) };
        float* const out[1] { buffer.getWritePointer ((int) ch) };
        float* const states[1] { up.stateOf (ch) };
        upsampleLanes<1> (in, out, states, c, up.directSections, sections, numSamples);
    }

    up.snapToZero();
    return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, 2 * numSamples);
}

void HalfBandResampler::processDown (const juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto numChannels = std::min (output.getNumChannels(), (size_t) buffer.getNumChannels());
    const auto numSamples = std::min (output.getNumSamples(), (size_t) buffer.getNumSamples() / 2);
    const auto* c = down.coefficients.data();
    const auto sections = down.coefficients.size();
    size_t ch = 0;

    for (; ch + 1 < numChannels; ch += 2)
    {
        const float* const in[2] { buffer.getReadPointer ((int) ch), buffer.getReadPointer ((int) ch + 1) };
        float* const out[2] { output.getChannelPointer (ch), output.getChannelPointer (ch + 1) };
        float* const states[2] { down.stateOf (ch), down.stateOf (ch + 1) };
        float* const delays[2] { &downDelay[ch], &downDelay[ch + 1] };

       #if defined(__SSE2__) || defined(_M_X64)
        const auto ranWavefront = withWavefrontSlots (down.directSections, [&] (auto slots) noexcept
        {
            PairWavefront<decltype (slots)::value> wave (c, sections, states[0], states[1]);
            // Lanes 0 and 1: each channel's delayed-path output of the sample before.
            auto delayed = _mm_setr_ps (*delays[0], *delays[1], 0.0f, 0.0f);
            const auto half = _mm_set1_ps (0.5f);
            wave.run (
                numSamples,
                [&in] (size_t t) { return _mm_setr_ps (in[0][t << 1], in[1][t << 1], in[0][(t << 1) + 1], in[1][(t << 1) + 1]); },
                [&out, &delayed, half] (size_t i, __m128 lanes)
                {
                    const auto y = _mm_mul_ps (_mm_add_ps (delayed, lanes), half);
                    _mm_store_ss (out[0] + i, y);
                    _mm_store_ss (out[1] + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
                    delayed = _mm_movehl_ps (lanes, lanes);
                });
            *delays[0] = _mm_cvtss_f32 (delayed);
            *delays[1] = _mm_cvtss_f32 (_mm_shuffle_ps (delayed, delayed, _MM_SHUFFLE (1, 1, 1, 1)));
        });

        if (ranWavefront)
            continue;
       #endif

        downsampleLanes<2> (in, out, states, delays, c, down.directSections, sections, numSamples);
    }

    if (ch < numChannels)
    {
        const float* const in[1] { buffer.getReadPointer ((int) ch) };
        float* const out[1] { output.getChannelPointer (ch) };
        float* const states[1] { down.stateOf (ch) };
        float* const delays[1] { &downDelay[ch] };
        downsampleLanes<1> (in, out, states, delays, c, down.directSections, sections, numSamples);
    }

    down.snapToZero();
}

} // namespace ORVANEFilters
