/*
 * Doubles and halves the sample rate with half-band filters split into a direct and a delayed path
 * of allpass sections, both of which run at the base rate. prepare designs the two cascades and
 * sizes the buffer; processUp fills that buffer and returns a view of it, and processDown halves
 * either the buffer or a block it is given. Stereo pairs go through a SIMD wavefront where one
 * fits the cascade, and through plain lanes otherwise. The group calls run matching stereo
 * resamplers side by side and hand the rest to the single calls. Section states and one delayed
 * sample per channel continue across blocks.
 */
#include "Voice/Filters/HalfBandResampler.h"

#include "Voice/ResidentPages.h"
#include "Voice/VoiceSimdWide.h"

#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace ORVANEFilters
{

namespace
{
using wavefront::maximumWavefrontSlots;
using wavefront::withWavefrontSlots;

#if defined(__SSE2__) || defined(_M_X64)
using wavefront::PairWavefront;
#endif

/** x through first-order allpass sections in z^-2 (out = a x + v, v = x - a out), for Lanes
    channels at once. */
template <size_t Lanes>
inline void runSections (const float* coefficients, size_t first, size_t last, float* const (&states)[Lanes],
                         float (&x)[Lanes]) noexcept
{
    // The sections form a chain, each feeding the next, so k must rise in order, while the lanes
    // are independent of each other. With a = 0.5 and an impulse of 1, a section gives 0.5 and
    // keeps 1 - 0.25 = 0.75; the next input of 0 gives 0.75 and keeps -0.375.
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

// Input sample i goes through both paths and becomes two outputs, the direct one at 2i and the
// delayed one at 2i + 1. This equals filtering a zero-stuffed signal at the doubled rate without
// spending work on the zeros.
template <size_t Lanes>
void upsampleLanes (const float* const (&in)[Lanes], float* const (&out)[Lanes], float* const (&states)[Lanes],
                    const float* coefficients, size_t directSections, size_t numSections, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        float direct[Lanes], delayed[Lanes];

        for (size_t lane = 0; lane < Lanes; ++lane)
            direct[lane] = delayed[lane] = in[lane][i];

        // Both paths share one coefficient list and one state array per channel: the direct path
        // owns the entries below directSections and the delayed path the rest, so the two calls
        // never touch the same state.
        runSections (coefficients, 0, directSections, states, direct);
        runSections (coefficients, directSections, numSections, states, delayed);

        for (size_t lane = 0; lane < Lanes; ++lane)
        {
            out[lane][i << 1] = direct[lane];
            out[lane][(i << 1) + 1] = delayed[lane];
        }
    }
}

// The reverse split: even input samples feed the direct path and odd ones the delayed path, and
// each pair yields one output. The value in delays must survive between blocks, or the first
// output of a block would lack its delayed half.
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
            // The old delay is read before the next line replaces it, so output i joins input 2i
            // with input 2i - 1. A steady input of 1 settles at 1 on both paths, and the half
            // brings their sum of 2 back to 1.
            out[lane][i] = (*delays[lane] + direct[lane]) * 0.5f;
            *delays[lane] = delayed[lane];
        }
    }
}

/** The longest direct path whose two registers of wavefront states still fit the processor's
    registers side by side; longer ones run a register at a time, as the two would spill. */
inline constexpr size_t maximumSlotsFourAtOnce = 4;

/** Runs a group of count (2 or 4) members: all four at once with run (two registers, 0) where
    together (j, k) holds for both twos and across them, else each two with run (one register, k)
    where it holds for them, else each member with apart (k). */
template <typename Together, typename Run, typename Apart>
void runInGroups (size_t count, Together&& together, Run&& run, Apart&& apart) noexcept
{
    jassert (count == 2 || count == 4);

    // Three tests are enough for the sizes and designs of four members, since equality within both
    // twos and between their first members carries over to the rest.
    if (count == 4 && together (0, 1) && together (2, 3) && together (0, 2))
    {
        // The group count travels as a type, so that run can size its arrays and choose its
        // template at compile time.
        run (std::integral_constant<size_t, 2> {}, (size_t) 0);
        return;
    }

    // Twos are tried on their own when four do not match: if 0 and 1 agree but 2 and 3 do not, the
    // first two run together and the others one by one.
    for (size_t k = 0; k + 1 < count; k += 2)
    {
        if (together (k, k + 1))
        {
            run (std::integral_constant<size_t, 1> {}, k);
            continue;
        }

        apart (k);
        apart (k + 1);
    }
}

#if defined(__SSE2__) || defined(_M_X64)
#if ORVANE_VOICE_WIDE
 // As TwoPairWavefront's (voicesimd8's), which the wide paths require.
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

using wavefront::TwoPairWavefront;

/** Two stereo pairs' channels: pair r's left and right. */
struct TwoStereoPairs
{
    const float* in[2][2];
    float* out[2][2];
    float* states[2][2];
};

/** Each group's TwoPairWavefront over its pairs' states, built in place. */
template <size_t Slots, size_t G, size_t... Group>
std::array<TwoPairWavefront<Slots>, G> makeWaves (const float* coefficients, size_t sections, const TwoStereoPairs (&p)[G],
                                                  std::index_sequence<Group...>) noexcept
{
    // Gathers the two pairs' left states and their right states, since the wavefront takes them by
    // channel while TwoStereoPairs holds them by pair. The returned temporary is constructed
    // straight into its array element.
    const auto make = [&] (size_t g)
    {
        float* const lefts[2] { p[g].states[0][0], p[g].states[1][0] };
        float* const rights[2] { p[g].states[0][1], p[g].states[1][1] };
        return TwoPairWavefront<Slots> (coefficients, sections, lefts, rights);
    };
    return { make (Group)... };
}

/** Up-samples G (1 or 2) groups of two stereo pairs, each group in one TwoPairWavefront and the
    groups' steps side by side, so that their recursions overlap. */
template <size_t Slots, size_t G>
void upsampleTwoPairs (const float* coefficients, size_t sections, const TwoStereoPairs (&p)[G], size_t numSamples) noexcept
{
    using Wave = TwoPairWavefront<Slots>;
    auto waves = makeWaves<Slots> (coefficients, sections, p, std::make_index_sequence<G> {});

    // A sample needs Slots steps to pass through the wavefront, so the loop runs Slots - 1 steps
    // beyond the input to drain it. Four samples with three slots take six steps, and outputs 0 to
    // 3 appear at t = 2 to 5.
    for (size_t t = 0; t < numSamples + Slots - 1; ++t)
    {
        for (size_t g = 0; g < G; ++g)
        {
            const auto& q = p[g];
            // Lanes 0 and 1 are left and right for the direct path, lanes 2 and 3 the same for the
            // delayed path. Up-sampling feeds both paths the same sample, hence the repetition.
            const auto lanesOf = [&q] (size_t r, size_t s) ORVANE_INLINE_LAMBDA
            { return _mm_setr_ps (q.in[r][0][s], q.in[r][1][s], q.in[r][0][s], q.in[r][1][s]); };

            if (! waves[g].advance (t, numSamples, [&lanesOf] (size_t s) ORVANE_INLINE_LAMBDA { return Wave::combine (lanesOf (0, s), lanesOf (1, s)); }))
                continue;

            // Reached only once advance has reported a finished sample; in the first Slots - 1
            // steps this unsigned subtraction would wrap.
            const auto i = t + 1 - Slots;
            const auto lanes = waves[g].latest();

            for (size_t r = 0; r < 2; ++r)
            {
                // Pair 0 occupies the low 128 bits and pair 1 the high ones, in the order in which
                // combine was given them.
                const auto four = r == 0 ? _mm256_castps256_ps128 (lanes) : _mm256_extractf128_ps (lanes, 1);
                // Left's direct and delayed outputs side by side, then right's.
                _mm_storel_pi (reinterpret_cast<__m64*> (q.out[r][0] + (i << 1)), _mm_shuffle_ps (four, four, _MM_SHUFFLE (3, 1, 2, 0)));
                // Brings lanes 1 and 3, right's direct and delayed outputs, into the low half, the
                // only part that the store writes. They land at 2i and 2i + 1.
                _mm_storel_pi (reinterpret_cast<__m64*> (q.out[r][1] + (i << 1)), _mm_shuffle_ps (four, four, _MM_SHUFFLE (2, 0, 3, 1)));
            }
        }
    }

}

/** Down-samples G (1 or 2) groups of two stereo pairs as upsampleTwoPairs; delays[g][r][c] is
    group g's pair r's channel c's delayed-path output of the sample before. */
template <size_t Slots, size_t G>
void downsampleTwoPairs (const float* coefficients, size_t sections, const TwoStereoPairs (&p)[G], float* const (&delays)[G][2][2],
                         size_t numSamples) noexcept
{
    using Wave = TwoPairWavefront<Slots>;
    auto waves = makeWaves<Slots> (coefficients, sections, p, std::make_index_sequence<G> {});
    __m256 delayed[G]; // lanes 0, 1 and 4, 5: each channel's delayed-path output of the sample before
    const auto half = _mm256_set1_ps (0.5f);

    for (size_t g = 0; g < G; ++g)
    {
        // Picks up where the previous block stopped. The zeros fill lanes whose sums are never
        // stored.
        delayed[g] = _mm256_setr_ps (*delays[g][0][0], *delays[g][0][1], 0.0f, 0.0f, *delays[g][1][0], *delays[g][1][1], 0.0f, 0.0f);
    }

    for (size_t t = 0; t < numSamples + Slots - 1; ++t)
    {
        for (size_t g = 0; g < G; ++g)
        {
            const auto& q = p[g];
            // Here the two paths get different samples: step s takes input 2s into the direct
            // lanes and 2s + 1 into the delayed ones.
            const auto lanesOf = [&q] (size_t r, size_t s) ORVANE_INLINE_LAMBDA
            { return _mm_setr_ps (q.in[r][0][s << 1], q.in[r][1][s << 1], q.in[r][0][(s << 1) + 1], q.in[r][1][(s << 1) + 1]); };

            if (! waves[g].advance (t, numSamples, [&lanesOf] (size_t s) ORVANE_INLINE_LAMBDA { return Wave::combine (lanesOf (0, s), lanesOf (1, s)); }))
                continue;

            const auto i = t + 1 - Slots;
            const auto lanes = waves[g].latest();
            // Adds the delayed outputs of the step before to the direct outputs of this one, so it
            // has to come before delayed is replaced below. Only the lower two lanes of each half
            // hold results.
            const auto y = _mm256_mul_ps (_mm256_add_ps (delayed[g], lanes), half);
            const auto low = _mm256_castps256_ps128 (y), high = _mm256_extractf128_ps (y, 1);
            _mm_store_ss (q.out[0][0] + i, low);
            _mm_store_ss (q.out[0][1] + i, _mm_shuffle_ps (low, low, _MM_SHUFFLE (1, 1, 1, 1)));
            _mm_store_ss (q.out[1][0] + i, high);
            _mm_store_ss (q.out[1][1] + i, _mm_shuffle_ps (high, high, _MM_SHUFFLE (1, 1, 1, 1)));
            // Moves lanes 2 and 3 of each half, the delayed path's new outputs, down to where the
            // next step's direct outputs will be.
            delayed[g] = _mm256_permute_ps (lanes, _MM_SHUFFLE (3, 2, 3, 2));
        }
    }

    // Hands the last delayed outputs back to their owners, so that the next block may run grouped
    // or alone and still continue the same signal.
    for (size_t g = 0; g < G; ++g)
    {
        alignas (32) float lanes[8];
        _mm256_store_ps (lanes, delayed[g]);
        *delays[g][0][0] = lanes[0];
        *delays[g][0][1] = lanes[1];
        *delays[g][1][0] = lanes[4];
        *delays[g][1][1] = lanes[5];
    }
}

 #pragma GCC pop_options
#endif

#endif
} // namespace

// Flattens the designed structure into one coefficient per section, direct path first. The first
// path takes the odd one out: five coefficients split into 5 - 2 = 3 direct and 2 delayed.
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
    // One state per section and channel, so two channels of five sections need ten. Assigning
    // zeros also drops the history of an earlier design.
    state.assign (numChannels * coefficients.size(), 0.0f);
}

// Runs once after a block instead of per sample. Without it a recursion fading into silence could
// linger in denormal values, which are slow to compute with on Intel processors.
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
    // Both products start at 1, so a path without sections passes its input unchanged.
    std::complex<double> direct { 1.0 }, delayed { 1.0 };

    for (size_t k = 0; k < coefficients.size(); ++k)
    {
        const auto a = (double) coefficients[k];
        (k < directSections ? direct : delayed) *= (a + z2) / (1.0 + a * z2);
    }

    // The division by z is the delayed path's one-sample lag at the doubled rate. At z = 1 both
    // paths give 1 and the sum is 2; at z = -1 they cancel to 0, which is the low-pass behaviour.
    return direct + delayed / z;
}

std::complex<double> HalfBandResampler::getResponseForFrequency (double frequencyHz, double baseRate) const
{
    // Up: the zero-stuffed input (half the sine's amplitude) through the filter; down: the
    // filter with its halving, then every other sample.
    if (up.coefficients.empty())
        return 1.0;

    // The angle is 2 pi f over the doubled rate, so one 2 cancels: 12 kHz at a base rate of 48 kHz
    // gives pi / 4.
    const auto z = std::polar (1.0, juce::MathConstants<double>::pi * frequencyHz / baseRate);
    // The quarter is the zero-stuffing's half times the down-sampler's half. At 0 Hz both cascades
    // respond with 2, so the round trip comes to 0.25 * 2 * 2 = 1.
    return 0.25 * up.getResponse (z) * down.getResponse (z);
}

// Must run before any processing, since the buffer's size bounds what the other methods handle: a
// maximum of 512 base samples gives 1024 per channel, and processUp takes no more than 512 at a
// time.
void HalfBandResampler::prepare (size_t numChannels, size_t maximumBaseSamples, float transitionUp, float stopBandUpDb,
                                 float transitionDown, float stopBandDownDb)
{
    up.design (transitionUp, stopBandUpDb, numChannels);
    down.design (transitionDown, stopBandDownDb, numChannels);
    downDelay.assign (numChannels, 0.0f);
    buffer.setSize ((int) numChannels, (int) (2 * maximumBaseSamples), false, true);
    makeResident (buffer);
}

// Clears the signal history of both directions but keeps the designs, so processing can go on
// without another prepare.
void HalfBandResampler::reset() noexcept
{
    std::fill (up.state.begin(), up.state.end(), 0.0f);
    std::fill (down.state.begin(), down.state.end(), 0.0f);
    std::fill (downDelay.begin(), downDelay.end(), 0.0f);
    buffer.clear();
}

// The returned block is a view of the internal buffer, so the next processUp overwrites it.
// Changing it in place and then calling processDown without a source is enough to bring the result
// back down.
juce::dsp::AudioBlock<float> HalfBandResampler::processUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const auto numChannels = std::min (input.getNumChannels(), (size_t) buffer.getNumChannels());
    // Input beyond the prepared size is left out instead of overrunning the buffer, so the
    // returned block can be shorter than twice the input.
    const auto numSamples = std::min (input.getNumSamples(), (size_t) buffer.getNumSamples() / 2);
    const auto* c = up.coefficients.data();
    const auto sections = up.coefficients.size();
    size_t ch = 0;

    // Adding 1 on the left keeps the test right for zero channels, where an unsigned numChannels -
    // 1 would wrap.
    for (; ch + 1 < numChannels; ch += 2)
    {
        const float* const in[2] { input.getChannelPointer (ch), input.getChannelPointer (ch + 1) };
        float* const out[2] { buffer.getWritePointer ((int) ch), buffer.getWritePointer ((int) ch + 1) };
        float* const states[2] { up.stateOf (ch), up.stateOf (ch + 1) };

       #if defined(__SSE2__) || defined(_M_X64)
        // Turns the run-time number of direct sections into a compile-time slot count for the
        // wavefront. A false result means that the pair still has to be processed, by the plain
        // lanes below.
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

    // An odd channel count leaves one over: of three channels, 0 and 1 run as a pair and 2 runs
    // here with a single lane.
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

// Forgets the up-sampling history alone; the down-sampling states, the delayed samples and the
// buffer stay as they are.
void HalfBandResampler::resetUp() noexcept
{
    std::fill (up.state.begin(), up.state.end(), 0.0f);
}

void HalfBandResampler::processDown (const juce::dsp::AudioBlock<float>& output, const juce::dsp::AudioBlock<const float>* upSampled) noexcept
{
    // Without a source block the whole prepared buffer counts as available, not just the part that
    // the last processUp filled, so the output's length decides how much of it is read.
    const auto sourceChannels = upSampled != nullptr ? upSampled->getNumChannels() : (size_t) buffer.getNumChannels();
    const auto sourceSamples = upSampled != nullptr ? upSampled->getNumSamples() : (size_t) buffer.getNumSamples();
    const auto numChannels = std::min ({ output.getNumChannels(), (size_t) buffer.getNumChannels(), sourceChannels });
    // Each output needs two source samples, so an odd one at the end of the source is ignored.
    const auto numSamples = std::min (output.getNumSamples(), sourceSamples / 2);
    const auto source = [this, upSampled] (size_t ch) noexcept
    { return upSampled != nullptr ? upSampled->getChannelPointer (ch) : buffer.getReadPointer ((int) ch); };
    const auto* c = down.coefficients.data();
    const auto sections = down.coefficients.size();
    size_t ch = 0;

    for (; ch + 1 < numChannels; ch += 2)
    {
        const float* const in[2] { source (ch), source (ch + 1) };
        float* const out[2] { output.getChannelPointer (ch), output.getChannelPointer (ch + 1) };
        float* const states[2] { down.stateOf (ch), down.stateOf (ch + 1) };
        // Pointers instead of copies, so that either implementation below updates the carried
        // samples in place.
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
                    // Uses the delayed outputs of the sample before, and so must precede their
                    // replacement at the end of this lambda.
                    const auto y = _mm_mul_ps (_mm_add_ps (delayed, lanes), half);
                    _mm_store_ss (out[0] + i, y);
                    _mm_store_ss (out[1] + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
                    // Moves the delayed path's lanes 2 and 3 down to 0 and 1, ready to meet the
                    // next direct outputs.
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
        const float* const in[1] { source (ch) };
        float* const out[1] { output.getChannelPointer (ch) };
        float* const states[1] { down.stateOf (ch) };
        float* const delays[1] { &downDelay[ch] };
        downsampleLanes<1> (in, out, states, delays, c, down.directSections, sections, numSamples);
    }

    down.snapToZero();
}

// Decides whether two resamplers may share one set of SIMD registers. Builds without the wide
// paths answer false, which sends the group calls to the single ones.
bool HalfBandResampler::canRunTogether (const HalfBandResampler& a, size_t channelsA, size_t samplesA, const HalfBandResampler& b,
                                        size_t channelsB, size_t samplesB) noexcept
{
   #if ORVANE_VOICE_WIDE
    // The grouped loops neither clamp lengths nor handle odd channels, as the single calls do, so
    // exactly two channels and a length within the buffer are required here.
    const auto fits = [] (const HalfBandResampler& r, size_t channels, size_t samples)
    { return channels == 2 && r.buffer.getNumChannels() >= 2 && samples <= (size_t) r.buffer.getNumSamples() / 2; };

    // The objects must differ, as one resampler's states cannot serve two signals at once.
    // Coefficients are compared by value because a grouped run reads only the first member's. The
    // slot limit and the processor check come last, after the cheaper size tests have had their
    // chance to fail.
    return &a != &b && fits (a, channelsA, samplesA) && fits (b, channelsB, samplesB) && samplesA == samplesB
        && a.up.coefficients == b.up.coefficients && a.down.coefficients == b.down.coefficients
        && a.up.directSections == b.up.directSections && a.down.directSections == b.down.directSections
        && a.up.directSections <= maximumWavefrontSlots && a.down.directSections <= maximumWavefrontSlots
        && voicesimd8::isAvailable();
   #else
    juce::ignoreUnused (a, channelsA, samplesA, b, channelsB, samplesB);
    return false;
   #endif
}

// Exposes the first two channels as pointers into this object's own storage. A later prepare may
// reallocate that storage, so the result should be fetched again after it.
HalfBandResampler::DownPath HalfBandResampler::getDownPath() noexcept
{
    jassert (buffer.getNumChannels() >= 2);
    return { down.coefficients.data(), down.coefficients.size(), down.directSections, { down.stateOf (0), down.stateOf (1) },
             downDelay.data(), { buffer.getReadPointer (0), buffer.getReadPointer (1) } };
}

// Gives each member the result that processUp would, with the blocks viewing each resampler's own
// buffer. Members that cannot share a run fall back to processUp itself, with its clamping.
void HalfBandResampler::processUpInGroup (HalfBandResampler* const* r, const juce::dsp::AudioBlock<const float>* inputs,
                                          juce::dsp::AudioBlock<float>* blocks, size_t count) noexcept
{
    const auto together = [&] (size_t j, size_t k)
    {
        return canRunTogether (*r[j], inputs[j].getNumChannels(), inputs[j].getNumSamples(), *r[k], inputs[k].getNumChannels(),
                               inputs[k].getNumSamples());
    };

    const auto run = [&] (auto groups, size_t first)
    {
       #if ORVANE_VOICE_WIDE
        constexpr size_t G = decltype (groups)::value;
        const auto numSamples = inputs[first].getNumSamples();
        TwoStereoPairs pairs[G];

        // Member first + 2g + h becomes pair h of group g: with four members from 0, member 2 is
        // the first pair of the second group.
        for (size_t g = 0; g < G; ++g)
            for (size_t h = 0; h < 2; ++h)
            {
                auto& resampler = *r[first + 2 * g + h];
                const auto& input = inputs[first + 2 * g + h];
                pairs[g].in[h][0] = input.getChannelPointer (0);
                pairs[g].in[h][1] = input.getChannelPointer (1);
                pairs[g].out[h][0] = resampler.buffer.getWritePointer (0);
                pairs[g].out[h][1] = resampler.buffer.getWritePointer (1);
                pairs[g].states[h][0] = resampler.up.stateOf (0);
                pairs[g].states[h][1] = resampler.up.stateOf (1);
            }

        // The first member's coefficients stand for all of them, which is sound only because
        // canRunTogether compared them.
        const auto& design = r[first]->up;
        withWavefrontSlots (design.directSections, [&] (auto slots) noexcept
        {
            constexpr auto S = decltype (slots)::value;

            // Above four slots the two groups run one after the other: five slots lead to two
            // calls with one group each, four slots to a single call with both.
            if constexpr (G == 2 && S > maximumSlotsFourAtOnce)
            {
                for (const auto& two : pairs)
                {
                    const TwoStereoPairs one[1] { two };
                    upsampleTwoPairs<S, 1> (design.coefficients.data(), design.coefficients.size(), one, numSamples);
                }
            }
            else
            {
                upsampleTwoPairs<S, G> (design.coefficients.data(), design.coefficients.size(), pairs, numSamples);
            }
        });

        // States are per resampler, so each member has to be snapped on its own, as processUp does
        // at its end.
        for (size_t k = first; k < first + 2 * G; ++k)
        {
            r[k]->up.snapToZero();
            blocks[k] = juce::dsp::AudioBlock<float> (r[k]->buffer).getSubsetChannelBlock (0, 2).getSubBlock (0, 2 * numSamples);
        }
       #else
        juce::ignoreUnused (groups, first); // never called: nothing runs together
       #endif
    };

    runInGroups (count, together, run, [&] (size_t k) { blocks[k] = r[k]->processUp (inputs[k]); });
}

void HalfBandResampler::processDownInGroup (HalfBandResampler* const* r, const juce::dsp::AudioBlock<float>* outputs,
                                            const juce::dsp::AudioBlock<const float>* const* upSampled, size_t count) noexcept
{
    // A supplied source must hold two channels and twice the output's length, 512 samples for 256
    // outputs. Without a source the buffer is read, and canRunTogether has already checked its
    // size.
    const auto covers = [&] (size_t k)
    {
        const auto* up = upSampled[k];
        return up == nullptr || (up->getNumChannels() >= 2 && up->getNumSamples() >= 2 * outputs[k].getNumSamples());
    };
    const auto together = [&] (size_t j, size_t k)
    {
        return canRunTogether (*r[j], outputs[j].getNumChannels(), outputs[j].getNumSamples(), *r[k], outputs[k].getNumChannels(),
                               outputs[k].getNumSamples())
            && covers (j) && covers (k);
    };

    const auto run = [&] (auto groups, size_t first)
    {
       #if ORVANE_VOICE_WIDE
        constexpr size_t G = decltype (groups)::value;
        const auto numSamples = outputs[first].getNumSamples();
        TwoStereoPairs pairs[G];
        // Points at each resampler's own carried samples, so the grouped run leaves them where
        // processDown would look for them.
        float* delays[G][2][2];

        for (size_t g = 0; g < G; ++g)
            for (size_t h = 0; h < 2; ++h)
            {
                const auto k = first + 2 * g + h;
                auto& resampler = *r[k];
                // Chosen per member, so one group can mix resamplers that read their own buffer
                // with others that read a supplied block.
                const auto source = [&] (size_t ch) noexcept
                { return upSampled[k] != nullptr ? upSampled[k]->getChannelPointer (ch) : resampler.buffer.getReadPointer ((int) ch); };

                for (size_t ch = 0; ch < 2; ++ch)
                {
                    pairs[g].in[h][ch] = source (ch);
                    pairs[g].out[h][ch] = outputs[k].getChannelPointer (ch);
                    pairs[g].states[h][ch] = resampler.down.stateOf (ch);
                    delays[g][h][ch] = &resampler.downDelay[ch];
                }
            }

        const auto& design = r[first]->down;
        withWavefrontSlots (design.directSections, [&] (auto slots) noexcept
        {
            constexpr auto S = decltype (slots)::value;

            if constexpr (G == 2 && S > maximumSlotsFourAtOnce)
            {
                // Splitting the run means splitting the delays as well: each pass gets the four
                // pointers of its own group, in the same pair and channel order.
                for (size_t g = 0; g < 2; ++g)
                {
                    const TwoStereoPairs one[1] { pairs[g] };
                    float* const oneDelays[1][2][2] { { { delays[g][0][0], delays[g][0][1] }, { delays[g][1][0], delays[g][1][1] } } };
                    downsampleTwoPairs<S, 1> (design.coefficients.data(), design.coefficients.size(), one, oneDelays, numSamples);
                }
            }
            else
            {
                downsampleTwoPairs<S, G> (design.coefficients.data(), design.coefficients.size(), pairs, delays, numSamples);
            }
        });

        for (size_t k = first; k < first + 2 * G; ++k)
            r[k]->down.snapToZero();
       #else
        juce::ignoreUnused (groups, first); // never called: nothing runs together
       #endif
    };

    // Members left on their own go through processDown, which copes with short sources and other
    // channel counts by taking the smallest size.
    runInGroups (count, together, run, [&] (size_t k) { r[k]->processDown (outputs[k], upSampled[k]); });
}

} // namespace ORVANEFilters
