#pragma once

#include "Voice/Filters/FilterDesign.h"
#include "Voice/Filters/EightLaneGroup.h"

#include <array>

/*  The sample step of "Varislope LPF" (MultiModeLadderModel) in lanes of any width, shared by
    its own loops and by the loops that run it behind another model.
*/
namespace ORVANEFilters::multiModeLadder
{
constexpr float tanhSaturation = 10.0f;

/** A run's coefficient for sample i, in every lane. */
template <typename Value>
ORVANE_ALWAYS_INLINE Value laneValue (const Value& constant, size_t) noexcept { return constant; }

template <size_t length>
inline voicesimd::Float4 laneValue (const std::array<float, length>& perSample, size_t i) noexcept
{
    return voicesimd::broadcast (perSample[i]);
}

/** One coefficient of two runs side by side: the first run's in lanes 0 and 1, the second's
    in lanes 2 and 3. */
template <size_t length>
struct PairedCoefficient
{
    const std::array<float, length>& first;
    const std::array<float, length>& second;
};

template <size_t length>
inline voicesimd::Float4 laneValue (const PairedCoefficient<length>& paired, size_t i) noexcept
{
    return pairOfLanes (paired.first[i], paired.second[i]);
}

/** One sample of up to four channels, one per lane: u = tanh (D (x K - s4 B)) and
    s += e (in - s) for each pole, arranged for the chain of dependent operations from one
    sample's feedback to the next (the whole cost of this filter) and equal to the plain form
    up to rounding. The drive is
    spread over input and feedback with fastTanh's halving folded into both gains. Each pole
    is taken as s (1 - e) + e in, and expanded down the cascade to a part that waits only on
    the previous sample's states plus a power of e times u: s1 = A1 + e^2 u with
    A1 = s1 (1 - e) + e (1 - e) s0, s2 = A2 + e^3 u with A2 = s2 (1 - e) + e A1, and so on.
    The four poles then follow u at once rather than one after another, and the last pole,
    which the next sample's feedback reads, takes the saturator's quotient with its own gain
    (u needs no clamp at +-1: the poles average it).
*/
template <typename Value, typename Run, typename Constant>
ORVANE_ALWAYS_INLINE Value ladderSampleIn (std::array<Value, 4>& s, Value x, const Run& run, size_t i, Constant c) noexcept
{
    const auto e = laneValue (run.e, i);
    const auto keep = laneValue (run.keep, i);
    const auto a1 = s[1] * keep + laneValue (run.eKeep, i) * s[0];
    const auto a2 = s[2] * keep + e * a1;
    const auto a3 = s[3] * keep + e * a2;
    // clampMagnitude's operations, in lanes of any width.
    constexpr float limit = 0.5f * tanhSaturation;
    const auto q = tanhOfDoubleQuotientIn (minOf (maxOf (x * laneValue (run.halfInputGain, i) - s[3] * laneValue (run.halfFeedbackGain, i),
                                                         c (-limit)),
                                                  c (limit)),
                                           c);
    const auto u = c (2.0f) * q.product / q.square;
    s[0] = s[0] * keep + e * u;
    s[1] = a1 + laneValue (run.e2, i) * u;
    s[2] = a2 + laneValue (run.e3, i) * u;
    s[3] = a3 + (c (2.0f) * laneValue (run.e4, i)) * q.product / q.square;
    return laneValue (run.taps[0], i) * s[0] + laneValue (run.taps[1], i) * s[1] + laneValue (run.taps[2], i) * s[2]
         + laneValue (run.taps[3], i) * s[3];
}

/** e (1 - e) and e^2, e^3, e^4 of a pole coefficient e with keep = 1 - e, as processLadderSample
    reads them: one definition for the settled and the ramping designs.
*/
struct PolePowers
{
    float eKeep, e2, e3, e4;

    PolePowers (float e, float keep) noexcept
        : eKeep (e * keep), e2 (e * e), e3 (e * (e * e)), e4 (e * (e * (e * e)))
    {
    }
};
} // namespace ORVANEFilters::multiModeLadder

#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

namespace ORVANEFilters::multiModeLadder
{
/** Four settled models' designs with their eight channels in the lanes of one register: lane
    2 m + ch is channel ch of model m. Lane for lane the arithmetic is the four-lane loop's (no
    operation fuses), so the samples are the same to the bit. Only where voicesimd8 runs.
*/
struct SettledEightLanes
{
    using Float8 = voicesimd8::Float8;

    Float8 e, keep, eKeep, e2, e3, e4, halfInputGain, halfFeedbackGain;
    std::array<Float8, 4> taps;

    template <typename Coefficients>
    explicit SettledEightLanes (const Coefficients* const* designs) noexcept
    {
        const PolePowers p[4] { { designs[0]->e, designs[0]->keep }, { designs[1]->e, designs[1]->keep },
                                { designs[2]->e, designs[2]->keep }, { designs[3]->e, designs[3]->keep } };
        e = modelLanes ([&] (int m) { return designs[m]->e; });
        keep = modelLanes ([&] (int m) { return designs[m]->keep; });
        eKeep = modelLanes ([&] (int m) { return p[m].eKeep; });
        e2 = modelLanes ([&] (int m) { return p[m].e2; });
        e3 = modelLanes ([&] (int m) { return p[m].e3; });
        e4 = modelLanes ([&] (int m) { return p[m].e4; });
        halfInputGain = modelLanes ([&] (int m) { return designs[m]->halfInputGain; });
        halfFeedbackGain = modelLanes ([&] (int m) { return designs[m]->halfFeedbackGain; });

        for (size_t k = 0; k < taps.size(); ++k)
            taps[k] = modelLanes ([&] (int m) { return designs[m]->tapWeights[k]; });
    }

    /** One sample of the eight channels, s their states. */
    ORVANE_ALWAYS_INLINE Float8 step (std::array<Float8, 4>& s, Float8 x) const noexcept
    {
        return ladderSampleIn (s, x, *this, 0, EightLaneSplat {});
    }
};
} // namespace ORVANEFilters::multiModeLadder

 #pragma GCC pop_options
#endif
