#pragma once

#include "Voice/VoiceSimd.h"

#include <juce_dsp/juce_dsp.h>

#include <complex>

#include <array>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

/*  Shared building blocks of the filter models.

    Every model designs its coefficients from a cutoff in Hz. Whatever the cutoff range a
    parameter allows, a design is only stable below half the sample rate, so each model
    passes its effective cutoff (or formant frequency) through limitToStableFrequency()
    before designing, in processing and in the display response alike.
*/
namespace ORVANEFilters
{

/** Flushes denormals to zero for its lifetime, as juce::ScopedNoDenormals does, but leaves
    the floating-point control register alone when the flush is already on, as it is in the
    audio callback: writing the register stalls the pipeline, and a voice's filters start
    and end a scope for every short sub-block.
*/
class ScopedDenormalFlush
{
public:
   #if defined(__SSE2__) || defined(_M_X64)
    ScopedDenormalFlush() noexcept : previous (_mm_getcsr())
    {
        if ((previous & flushBits) != flushBits)
            _mm_setcsr (previous | flushBits);
    }

    ~ScopedDenormalFlush()
    {
        if ((previous & flushBits) != flushBits)
            _mm_setcsr (previous);
    }

private:
    static constexpr unsigned int flushBits = 0x8040; // flush-to-zero and denormals-are-zero
    unsigned int previous;
   #else
private:
    juce::ScopedNoDenormals noDenormals;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ScopedDenormalFlush)
};

/** Fraction of the sample rate that no designed cutoff may exceed. */
inline constexpr double maximumCutoffFraction = 0.49;

/** Clamps a design frequency to at most 0.49 times the sample rate (nothing happens
    while the sample rate is unknown). Any thread.
*/
inline float limitToStableFrequency (float frequencyHz, double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        return std::min (frequencyHz, (float) (sampleRate * maximumCutoffFraction));

    return frequencyHz;
}

/** g / (1 + g) for g = tan x, with x from 0 to 0.49 pi (a cutoff up to 0.49 of the sample
    rate, x = pi fc / fs): the coefficient of a one-pole low-pass, within float rounding of
    the same expression through the library tan but free of its call and range reduction.
    Taken as sin x / (sin x + cos x), which stays well conditioned where tan x grows large;
    both are Taylor polynomials whose first omitted terms lie below 5e-8 on the range.
*/
inline float onePoleCoefficientOfAngle (float x) noexcept
{
    const auto x2 = x * x;
    const auto sine = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
    const auto cosine = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24.0f + x2 * (-1.0f / 720.0f + x2 * (1.0f / 40320.0f + x2 * (-1.0f / 3628800.0f + x2 * (1.0f / 479001600.0f))))));
    return sine / (sine + cosine);
}

/** Normalised biquad coefficients b0, b1, b2, a1, a2 (a0 divided out). */
using BiquadCoefficients = std::array<float, 5>;

/** Divides a JUCE array design (b0, b1, b2, a0, a1, a2) by its a0. */
inline BiquadCoefficients normaliseBiquad (const std::array<float, 6>& design) noexcept
{
    const auto inverseA0 = 1.0f / design[3];
    return { design[0] * inverseA0, design[1] * inverseA0, design[2] * inverseA0,
             design[4] * inverseA0, design[5] * inverseA0 };
}

/** The three outputs of the trapezoidal state-variable step (SvfStepState) at a frequency,
    for a cutoff and Q: exactly the analog prototype at s = j tan (pi f / fs) / tan (pi fc / fs),
    so a display drawn from it shows the response the audio has. Display thread or any other.
*/
struct SvfResponse
{
    std::complex<double> lowPass, bandPass, highPass;
};

SvfResponse getSvfResponse (double frequencyHz, double cutoffHz, double q, double sampleRate) noexcept;

/** Biquad coefficients that pass the signal unchanged. */
inline constexpr BiquadCoefficients passThroughBiquad { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

/** Linear magnitude of a JUCE array design at a frequency, evaluated in double precision
    exactly as juce::dsp::IIR::Coefficients does, without allocating a coefficient object.
    Display thread or any other.
*/
double getBiquadMagnitude (const std::array<float, 6>& design, double frequencyHz, double sampleRate) noexcept;

/** The complex response of a JUCE array design at a frequency, for displays that sum
    several sections with their phases. Display thread or any other.
*/
std::complex<double> getBiquadResponse (const std::array<float, 6>& design, double frequencyHz, double sampleRate) noexcept;

/** z^-1 at a frequency. Any thread. */
std::complex<double> getUnitDelay (double frequencyHz, double sampleRate) noexcept;

/** One sample of a transposed direct form II biquad (the arithmetic of
    juce::dsp::IIR::Filter for second-order designs), its state held as Real. */
template <typename Real>
struct BiquadStateOf
{
    Real v1 = 0, v2 = 0;

    inline float process (const BiquadCoefficients& c, float input) noexcept
    {
        const Real x = input;
        const Real output = (Real) c[0] * x + v1;
        v1 = (Real) c[1] * x - (Real) c[3] * output + v2;
        v2 = (Real) c[2] * x - (Real) c[4] * output;
        return (float) output;
    }

    /** Clears a state that has died away: below 1e-8 for float (JUCE's threshold), below
        1e-15 for double, whose quiet resonances at high rates hold states well under 1e-8. */
    void snapToZero() noexcept
    {
        if constexpr (std::is_same_v<Real, float>)
        {
            juce::dsp::util::snapToZero (v1);
            juce::dsp::util::snapToZero (v2);
        }
        else
        {
            constexpr Real threshold = 1.0e-15;
            v1 = std::abs (v1) < threshold ? Real (0) : v1;
            v2 = std::abs (v2) < threshold ? Real (0) : v2;
        }
    }
};

using BiquadState = BiquadStateOf<float>;

/** A biquad whose recursion runs in double precision, for narrow, low resonances at high
    rates, where a float recursion's rounding biases the gain well away from the resonance. */
using PreciseBiquadState = BiquadStateOf<double>;

/** Coefficients of the topology-preserving state-variable filter, computed exactly as
    juce::dsp::StateVariableTPTFilter does, so that one core can deliver its low-pass,
    band-pass and high-pass outputs at once.
*/
struct TptCoefficients
{
    float g = 0.0f, h = 1.0f, r2 = 1.0f;

    /** cutoff in Hz (below half the sample rate), resonance is JUCE's (Q, above 0). */
    void design (float cutoffHz, float resonance, double sampleRate) noexcept
    {
        g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
        r2 = (float) (1.0 / resonance);
        h = (float) (1.0 / (1.0 + r2 * g + g * g));
    }
};

/** Integrator state of one channel of a TPT state-variable filter. */
struct TptState
{
    float s1 = 0.0f, s2 = 0.0f;

    struct Outputs { float lowPass, bandPass, highPass; };

    inline Outputs process (const TptCoefficients& c, float input) noexcept
    {
        const auto highPass = c.h * (input - s1 * (c.g + c.r2) - s2);
        const auto bandPass = highPass * c.g + s1;
        s1 = highPass * c.g + bandPass;
        const auto lowPass = bandPass * c.g + s2;
        s2 = bandPass * c.g + lowPass;
        return { lowPass, bandPass, highPass };
    }

    void snapToZero() noexcept
    {
        juce::dsp::util::snapToZero (s1);
        juce::dsp::util::snapToZero (s2);
    }
};

/** The trapezoidal state-variable step of the SVF family (integrators ic1, ic2). */
struct SvfStepCoefficients
{
    float g = 0.0f, k = 2.0f, a1 = 1.0f;

    /** g = tan (pi fc / fs) in single precision, k = 1 / Q. */
    void design (float cutoffHz, float q, double sampleRate) noexcept
    {
        g = std::tan (juce::MathConstants<float>::pi * cutoffHz / (float) sampleRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
    }
};

struct SvfStepState
{
    float ic1 = 0.0f, ic2 = 0.0f;

    struct Outputs { float lowPass, bandPass, highPass; };

    inline Outputs process (const SvfStepCoefficients& c, float input) noexcept
    {
        const auto bandPass = (c.g * (input - ic2) + ic1) * c.a1;
        const auto lowPass = ic2 + c.g * bandPass;
        const auto highPass = input - lowPass - c.k * bandPass;
        ic1 = 2.0f * bandPass - ic1;
        ic2 = 2.0f * lowPass - ic2;
        return { lowPass, bandPass, highPass };
    }
};

//==============================================================================
/** Range of every filter cutoff setting, in Hz. */
inline constexpr float minimumCutoffHz = 20.0f;
inline constexpr float maximumCutoffHz = 20000.0f;

/** A cutoff setting clamped to 20..20000 Hz; a non-finite one reads as 20 kHz. */
inline float cleanCutoffHz (float hz) noexcept
{
    return std::isfinite (hz) ? juce::jlimit (minimumCutoffHz, maximumCutoffHz, hz) : maximumCutoffHz;
}

/** A setting clamped to lo..hi; a non-finite one reads as fallback. */
inline float cleanSetting (float value, float lo, float hi, float fallback) noexcept
{
    return std::isfinite (value) ? juce::jlimit (lo, hi, value) : fallback;
}

/** A character 0..3; anything else reads as 0. */
inline int cleanCharacter (int character) noexcept
{
    return character >= 0 && character <= 3 ? character : 0;
}

//==============================================================================
/** Runs fn (state, sample) -> sample over every sample of the first numChannels channels of
    a block, in place, with states[ch] as channel ch's state; fn may also take the sample's
    index in the block as a third argument. Channels go in pairs through one loop, so the two
    independent recursions overlap instead of waiting on each other.
*/
namespace detail
{
template <typename SampleFunction, typename State>
inline float callWithIndex (SampleFunction& fn, State& state, float x, size_t i) noexcept
{
    if constexpr (std::is_invocable_v<SampleFunction&, State&, float, size_t>)
        return fn (state, x, i);
    else
        return fn (state, x);
}
} // namespace detail

template <typename State, typename SampleFunction>
inline void processChannelsInPairs (const juce::dsp::AudioBlock<float>& block, size_t numChannels, State* states,
                                    SampleFunction&& fn) noexcept
{
    const auto numSamples = block.getNumSamples();
    size_t ch = 0;

    for (; ch + 1 < numChannels; ch += 2)
    {
        auto* left = block.getChannelPointer (ch);
        auto* right = block.getChannelPointer (ch + 1);
        auto leftState = states[ch];
        auto rightState = states[ch + 1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            left[i] = detail::callWithIndex (fn, leftState, left[i], i);
            right[i] = detail::callWithIndex (fn, rightState, right[i], i);
        }

        states[ch] = leftState;
        states[ch + 1] = rightState;
    }

    if (ch < numChannels)
    {
        auto* data = block.getChannelPointer (ch);
        auto state = states[ch];

        for (size_t i = 0; i < numSamples; ++i)
            data[i] = detail::callWithIndex (fn, state, data[i], i);

        states[ch] = state;
    }
}

//==============================================================================
/*  Lane-generic kernels: a recursion written once for a Value that is either float or
    voicesimd::Float4 (one channel per lane). Float4's operations round exactly as the scalar
    ones do, so both forms give the same samples bit for bit.
*/

/** A constant as a Value: itself, or the same in every lane. */
template <typename Value>
inline Value splat (float x) noexcept
{
    if constexpr (std::is_same_v<Value, float>)
        return x;
    else
        return voicesimd::broadcast (x);
}

/** A Float4 of (first, first, second, second): a setting of each of two stereo models whose
    channels share the lanes of one vector. */
inline voicesimd::Float4 pairOfLanes (float first, float second) noexcept
{
   #if ORVANE_VOICE_SSE2
    return { _mm_setr_ps (first, first, second, second) };
   #else
    return { { first, first, second, second } };
   #endif
}

/** For two stereo models that can run side by side in the lanes of one vector: when they
    cannot (a block not of two channels, blocks of different lengths, a model without the state
    of two channels), runs a.process (blockA) and b.process (blockB) and returns true. */
template <typename Model>
inline bool processApartUnlessLanesFit (Model& a, const juce::dsp::AudioBlock<float>& blockA, size_t channelStatesA,
                                        Model& b, const juce::dsp::AudioBlock<float>& blockB, size_t channelStatesB) noexcept
{
    if (blockA.getNumChannels() == 2 && blockB.getNumChannels() == 2 && channelStatesA >= 2 && channelStatesB >= 2
        && blockA.getNumSamples() == blockB.getNumSamples())
        return false;

    a.process (blockA);
    b.process (blockB);
    return true;
}

/** Runs fn (laneState, x, i) -> y over numSamples samples of up to four channels in the lanes
    of a voicesimd::Float4, in place: channels[c] and states[c] (N floats) are lane c's samples
    and state, and laneState holds the states of all lanes as N Float4s (unused lanes run on
    silence from a silent state). A recursion that waits on its own last result then costs one
    chain of vector operations for all its channels instead of one chain of scalar operations
    for each.
*/
template <size_t N, typename SampleFunction>
inline void processLaneGroup (float* const* channels, std::array<float, N>* const* states, size_t count,
                              size_t numSamples, SampleFunction&& fn) noexcept
{
    using voicesimd::Float4;
    std::array<Float4, N> s;

    for (size_t k = 0; k < N; ++k)
    {
        alignas (16) float lanes[4] {};

        for (size_t c = 0; c < count; ++c)
            lanes[c] = (*states[c])[k];

        s[k] = voicesimd::load (lanes);
    }

   #if ORVANE_VOICE_SSE2
    if (count == 2)
    {
        auto* left = channels[0];
        auto* right = channels[1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            const Float4 x { _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)) };
            const auto y = fn (s, x, i);
            _mm_store_ss (left + i, y.v);
            _mm_store_ss (right + i, _mm_shuffle_ps (y.v, y.v, _MM_SHUFFLE (1, 1, 1, 1)));
        }
    }
    else if (count == 4)
    {
        float* const c[4] { channels[0], channels[1], channels[2], channels[3] };

        for (size_t i = 0; i < numSamples; ++i)
        {
            const Float4 x { _mm_movelh_ps (_mm_unpacklo_ps (_mm_load_ss (c[0] + i), _mm_load_ss (c[1] + i)),
                                            _mm_unpacklo_ps (_mm_load_ss (c[2] + i), _mm_load_ss (c[3] + i))) };
            const auto y = fn (s, x, i);
            _mm_store_ss (c[0] + i, y.v);
            _mm_store_ss (c[1] + i, _mm_shuffle_ps (y.v, y.v, _MM_SHUFFLE (1, 1, 1, 1)));
            _mm_store_ss (c[2] + i, _mm_movehl_ps (y.v, y.v));
            _mm_store_ss (c[3] + i, _mm_shuffle_ps (y.v, y.v, _MM_SHUFFLE (3, 3, 3, 3)));
        }
    }
    else
   #endif
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            alignas (16) float lanes[4] {};

            for (size_t c = 0; c < count; ++c)
                lanes[c] = channels[c][i];

            voicesimd::store (lanes, fn (s, voicesimd::load (lanes), i));

            for (size_t c = 0; c < count; ++c)
                channels[c][i] = lanes[c];
        }
    }

    for (size_t k = 0; k < N; ++k)
    {
        alignas (16) float lanes[4];
        voicesimd::store (lanes, s[k]);

        for (size_t c = 0; c < count; ++c)
            (*states[c])[k] = lanes[c];
    }
}

/** processLaneGroup over every sample of the first numChannels channels of a block, four
    channels at a time, states[ch] being channel ch's state. */
template <size_t N, typename SampleFunction>
inline void processChannelsInLanes (const juce::dsp::AudioBlock<float>& block, size_t numChannels,
                                    std::array<float, N>* states, SampleFunction&& fn) noexcept
{
    for (size_t first = 0; first < numChannels; first += 4)
    {
        const auto count = std::min (numChannels - first, (size_t) 4);
        std::array<float*, 4> channels {};
        std::array<std::array<float, N>*, 4> channelStates {};

        for (size_t c = 0; c < count; ++c)
        {
            channels[c] = block.getChannelPointer (first + c);
            channelStates[c] = states + first + c;
        }

        processLaneGroup (channels.data(), channelStates.data(), count, block.getNumSamples(), fn);
    }
}

//==============================================================================
/** v clamped to -limit..limit (limit >= 0). On x86 this is one max and one min instruction:
    the compiler turns the plain comparisons into a branch, which mispredicts whenever a
    signal keeps crossing the limit.
*/
inline float clampMagnitude (float v, float limit) noexcept
{
   #if defined(__SSE2__) || defined(_M_X64)
    return _mm_cvtss_f32 (_mm_min_ss (_mm_max_ss (_mm_set_ss (v), _mm_set_ss (-limit)), _mm_set_ss (limit)));
   #else
    return juce::jlimit (-limit, limit, v);
   #endif
}

/** clampMagnitude in every lane, with the same operations. */
inline voicesimd::Float4 clampMagnitude (voicesimd::Float4 v, float limit) noexcept
{
    return voicesimd::minOf (voicesimd::maxOf (v, voicesimd::broadcast (-limit)), voicesimd::broadcast (limit));
}

//==============================================================================
/** tanh for the audio path: within 2e-7 of std::tanh everywhere and never beyond +-1, at a
    fraction of its cost (the library tanh dominates a filter's per-sample budget).

    The [7/6] Pade approximant of tanh is evaluated at x/2, where it is exact to float
    precision, and doubled with tanh x = 2t / (1 + t^2), which also keeps the result within
    +-1 however large x is. One division per call; no branches.
*/
inline float fastTanhOfDouble (float y) noexcept;

inline float fastTanh (float x) noexcept
{
    constexpr float saturation = 10.0f; // tanh (10) rounds to 1 in float
    return fastTanhOfDouble (0.5f * clampMagnitude (x, saturation));
}

/** fastTanhOfDouble's quotient before its division and its clamp: tanh (2 y) = 2 product /
    square for y within +-5. The polynomials go in pairs of powers, which shortens the chain
    of dependent operations a recursive filter waits on. A recursion may fold its own gain
    into the product, so that the gain is no step of its own on the path from one sample to
    the next, and may leave out the clamp where its signal stays bounded: the quotient can
    pass +-1 by a rounding step.
*/
template <typename Value>
struct TanhQuotientOf
{
    Value product, square;
};

using TanhQuotient = TanhQuotientOf<float>;

/** x in every lane of a Value, as the Constant of the kernels written for lanes of any width. */
template <typename Value>
struct SplatOf
{
    ORVANE_ALWAYS_INLINE Value operator() (float x) const noexcept { return splat<Value> (x); }
};

/** tanhOfDoubleQuotient for lanes of any width, c (x) giving x in every lane. */
template <typename Value, typename Constant>
ORVANE_ALWAYS_INLINE TanhQuotientOf<Value> tanhOfDoubleQuotientIn (Value y, Constant c) noexcept
{
    const auto y2 = y * y;
    const auto y4 = y2 * y2;
    const auto n = y * ((c (135135.0f) + c (17325.0f) * y2) + y4 * (c (378.0f) + y2));
    const auto d = (c (135135.0f) + c (62370.0f) * y2) + y4 * (c (3150.0f) + c (28.0f) * y2);
    return { n * d, d * d + n * n };
}

template <typename Value>
inline TanhQuotientOf<Value> tanhOfDoubleQuotient (Value y) noexcept
{
    return tanhOfDoubleQuotientIn (y, SplatOf<Value> {});
}

/** tanhOfDoubleQuotient (gain x) for a fixed gain, with the gain folded into the polynomials'
    coefficients (and both polynomials scaled alike, which leaves the quotient's ratio alone),
    so that x goes straight into them: one multiply fewer on a recursion's path. The same curve
    up to rounding, for gain x within +-5.
*/
class GainedTanhQuotient
{
public:
    explicit GainedTanhQuotient (double gain) noexcept
    {
        // Both polynomials divided by gain^7, so that the numerator's top coefficient is 1.
        const auto g2 = gain * gain;
        const auto scale = 1.0 / (gain * g2 * g2 * g2);
        n0 = (float) (135135.0 * gain * scale);
        n1 = (float) (17325.0 * gain * g2 * scale);
        n2 = (float) (378.0 * gain * g2 * g2 * scale);
        d0 = (float) (135135.0 * scale);
        d1 = (float) (62370.0 * g2 * scale);
        d2 = (float) (3150.0 * g2 * g2 * scale);
        d3 = (float) (28.0 * g2 * g2 * g2 * scale);
    }

    TanhQuotient operator() (float x) const noexcept { return curve (x, *this); }

    /** The same curve in every lane, its coefficients broadcast once (inLanes) rather than
        for every sample of a loop. */
    template <typename Value>
    struct LanesOf
    {
        Value n0, n1, n2, d0, d1, d2, d3;

        ORVANE_ALWAYS_INLINE TanhQuotientOf<Value> operator() (Value x) const noexcept { return curve (x, *this); }
    };

    using Lanes = LanesOf<voicesimd::Float4>;

    Lanes inLanes() const noexcept
    {
        return inLanesOf<voicesimd::Float4> ([] (float x) { return voicesimd::broadcast (x); });
    }

    /** inLanes for lanes of any width, constant (x) giving x in every lane. */
    template <typename Value, typename Constant>
    ORVANE_ALWAYS_INLINE LanesOf<Value> inLanesOf (Constant constant) const noexcept
    {
        return { constant (n0), constant (n1), constant (n2), constant (d0), constant (d1), constant (d2), constant (d3) };
    }

private:
    template <typename Value, typename Coefficients>
    static ORVANE_ALWAYS_INLINE TanhQuotientOf<Value> curve (Value x, const Coefficients& c) noexcept
    {
        const auto x2 = x * x;
        const auto x4 = x2 * x2;
        const auto n = x * ((c.n0 + c.n1 * x2) + x4 * (c.n2 + x2));
        const auto d = (c.d0 + c.d1 * x2) + x4 * (c.d2 + c.d3 * x2);
        return { n * d, d * d + n * n };
    }

    float n0, n1, n2, d0, d1, d2, d3;
};

/** tanh (2 y) for y within +-5, the core of fastTanh() for callers that can fold the halving
    into their own gains. */
inline float fastTanhOfDouble (float y) noexcept
{
    const auto q = tanhOfDoubleQuotient (y);
    return clampMagnitude (2.0f * q.product / q.square, 1.0f);
}

/** outputGain x fastTanh (inputGain x x) in every lane of a Value (voicesimd::Float4 or
    voicesimd8::Float8), given halfGain = 0.5 inputGain and gain = outputGain in every lane and
    c (constant) making a constant of every lane: the scalar form's samples, lane by lane. */
template <typename Value, typename Constant>
ORVANE_ALWAYS_INLINE Value fastTanhInLanes (Value x, Value halfGain, Value gain, Constant&& c) noexcept
{
    const auto y = minOf (maxOf (x * halfGain, c (-5.0f)), c (5.0f));
    const auto y2 = y * y;
    const auto y4 = y2 * y2;
    const auto n = y * ((c (135135.0f) + c (17325.0f) * y2) + y4 * (c (378.0f) + y2));
    const auto d = (c (135135.0f) + c (62370.0f) * y2) + y4 * (c (3150.0f) + c (28.0f) * y2);
    const auto t = ((c (2.0f) * n) * d) / (d * d + n * n);
    return gain * minOf (maxOf (t, c (-1.0f)), c (1.0f));
}

#if defined(__SSE2__) || defined(_M_X64)
/** fastTanhInLanes on four lanes, for saturators outside a recursion. */
class FastTanhLanes
{
public:
    FastTanhLanes (float inputGain, float outputGain) noexcept
        : halfGain (voicesimd::broadcast (0.5f * inputGain)), gain (voicesimd::broadcast (outputGain))
    {
    }

    ORVANE_ALWAYS_INLINE __m128 operator() (__m128 x) const noexcept
    {
        return fastTanhInLanes (voicesimd::Float4 { x }, halfGain, gain, [] (float v) noexcept { return voicesimd::broadcast (v); }).v;
    }

private:
    voicesimd::Float4 halfGain, gain;
};
#endif

/** data[i] = outputGain x fastTanh (inputGain x data[i]) over an array: the same curve, eight
    or four samples at a time, for saturators outside a recursion. Audio thread. */
void applyFastTanh (float* data, size_t numSamples, float inputGain, float outputGain) noexcept;

//==============================================================================
/** Odd cubic soft clip y - y^3/3, reaching +-2/3 at |y| = 1 and held there beyond: the bare
    cubic turns back above 1 and grows with the cube of a loud input. */
inline float cubicSoftClip (float y) noexcept
{
    const auto x = clampMagnitude (y, 1.0f);
    return x - x * x * x / 3.0f;
}

/** tanh for positive values, a harder tanh at half height for negative ones. */
inline float asymmetricTanh (float y) noexcept
{
    return y > 0.0f ? fastTanh (y) : 0.5f * fastTanh (2.0f * y);
}

/** Position on a three-point equal-power morph: for m below 0.5 the crossfade runs from
    the first to the middle point (secondHalf false), above it from the middle to the last;
    angle runs 0..pi/2 within each half. */
struct MorphAngle
{
    bool secondHalf;
    float angle;
};

inline MorphAngle getMorphAngle (float m) noexcept
{
    if (m < 0.5f)
        return { false, m * 2.0f * juce::MathConstants<float>::halfPi };

    return { true, (m - 0.5f) * 2.0f * juce::MathConstants<float>::halfPi };
}

} // namespace ORVANEFilters
