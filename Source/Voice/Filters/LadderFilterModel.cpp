#include "Voice/Filters/LadderFilterModel.h"

#include "Voice/Filters/FilterDesign.h"
#include "Voice/Filters/EightLaneGroup.h"
#include "Voice/Filters/MultiModeLadderLanes.h"
#include "Voice/Filters/MultiModeLadderModel.h"

#include <limits>

namespace ORVANEFilters
{

namespace
{
using LadderLanes = std::array<voicesimd::Float4, 5>;

// The cutoff JUCE's ladder starts from; a freshly selected ladder glides from here.
constexpr float juceLadderDefaultCutoffHz = 200.0f;

constexpr float preDriveRange = 7.0f;
constexpr float preDriveCutoffBoost = 0.5f;
constexpr float softCurveGain = 0.8f;
constexpr float negativeHalfGain = 0.4f;

float getPreDriveGain (float drive, float cutoffHz) noexcept
{
    const auto logMinimum = std::log10 (minimumCutoffHz);
    const auto cutoffShare = (std::log10 (cutoffHz) - logMinimum) / (std::log10 (maximumCutoffHz) - logMinimum);
    return (1.0f + preDriveCutoffBoost * cutoffShare) * (1.0f + preDriveRange * drive);
}

/** Gain of the pre-drive curve at the fundamental of a quiet sine. The asymmetric curve is
    0.7 v + 0.3 |v| near rest, and |v| of a sine holds no fundamental.
*/
double getPreDriveSmallSignalGain (float drive, float cutoffHz, int character) noexcept
{
    const auto g = (double) getPreDriveGain (drive, cutoffHz);

    switch (character)
    {
        case 1:  return softCurveGain * g;
        case 2:  return 0.5 * (1.0 + negativeHalfGain) * g;
        case 3:  return juce::MathConstants<double>::halfPi * g;
        default: return g;
    }
}

template <typename Shaper>
void shapeBlock (const juce::dsp::AudioBlock<float>& block, Shaper shaper) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
            data[i] = shaper (data[i]);
    }
}

#if defined(__SSE2__) || defined(_M_X64)
/** Calls run (shape) with the pre-drive of applyPreDrive as a function of four lanes, with the
    same arithmetic in every lane as applyPreDrive's on one sample. */
template <typename Run>
ORVANE_ALWAYS_INLINE void withPreDriveLanes (float drive, float cutoffHz, int character, Run&& run) noexcept
{
    const auto g = getPreDriveGain (drive, cutoffHz);
    const FastTanhLanes tanhLanes (1.0f, 1.0f); // fastTanh itself

    switch (character)
    {
        case 1:
            run ([tanhLanes, gain = _mm_set1_ps (softCurveGain * g)] (__m128 x) noexcept ORVANE_INLINE_LAMBDA { return tanhLanes (_mm_mul_ps (gain, x)); });
            break;
        case 2:
            run ([tanhLanes, gain = _mm_set1_ps (g)] (__m128 x) noexcept ORVANE_INLINE_LAMBDA
            {
                const auto v = _mm_mul_ps (gain, x);
                const auto t = tanhLanes (v);
                const auto positive = _mm_cmpgt_ps (v, _mm_setzero_ps());
                return _mm_or_ps (_mm_and_ps (positive, t), _mm_andnot_ps (positive, _mm_mul_ps (_mm_set1_ps (negativeHalfGain), t)));
            });
            break;
        case 3:
            run ([g] (__m128 x) noexcept ORVANE_INLINE_LAMBDA
            {
                alignas (16) float lanes[4];
                _mm_store_ps (lanes, x);

                for (auto& v : lanes)
                    v = std::sin (g * v * juce::MathConstants<float>::halfPi);

                return _mm_load_ps (lanes);
            });
            break;
        default:
            run ([gain = _mm_set1_ps (g)] (__m128 x) noexcept ORVANE_INLINE_LAMBDA { return _mm_mul_ps (x, gain); });
            break;
    }
}
#endif

/*  The ladder's design, as juce::dsp::LadderFilter builds it for its default drive of 1.2 in
    LPF24 mode: input and feedback saturators with their gain compensation, the feedback
    scaled from resonance 0..1 to 0.1..1, half of the input added back against the feedback,
    and an output gain of 1.2. Each stage is (b0 + b1 z^-1) / (1 - a1 z^-1) with
    a1 = exp (-2 pi fc / fs), b0 = 0.769 (1 - a1), b1 = 0.231 (1 - a1); a1 and the feedback
    glide linearly over 50 ms towards each new setting.

    Its saturators are a smooth tanh rather than JUCE's 128-point table read with linear
    interpolation, whose corners add a faint spray of high harmonics that fold back.
*/
constexpr float ladderDrive = 1.2f;
constexpr float ladderOutputGain = 1.2f;
constexpr float ladderInputCompensation = 0.5f;
const float ladderInputGain = std::pow (ladderDrive, -2.642f) * 0.6103f + 0.3903f;
const float ladderFeedbackDrive = ladderDrive * 0.04f + 0.96f;
const float ladderFeedbackGain = std::pow (ladderFeedbackDrive, -2.642f) * 0.6103f + 0.3903f;
const GainedTanhQuotient feedbackSaturator { 0.5 * (double) ladderFeedbackDrive }; // fastTanh (drive x) as a quotient
constexpr double smoothingSeconds = 0.05;

/* The input saturators' own 2x stage. It passes the ladder's output band (a quarter of its
   rate) and removes, from three quarters of it up, what would fold back into that band; what
   folds above the band the slot pair's down-sampler removes. So its transition is wide and
   its filters short. */
constexpr float saturatorTransition = 0.25f, saturatorStopBandDb = -100.0f;

/* The direct path's sections of that design, which the stage's one-pass form is built for. */
constexpr size_t saturatorStageSections = 2;
constexpr float minimumFeedback = 0.1f;

/** The poles' coefficients for a1 and the feedback k (0.1..1), in lanes of any width,
    c (x) giving x in every lane. */
template <typename Value>
struct LadderStepOf
{
    Value a1, b0, b1, b0Squared, b0Cubed, b0Fourth, inputScale, doubleFeedbackScale;
    Value lastInputScale, lastFeedbackScale; // the last pole's shares of the input and the feedback

    template <typename Constant>
    ORVANE_ALWAYS_INLINE LadderStepOf (Value poleCoefficient, Value k, Constant c) noexcept
        : a1 (poleCoefficient)
    {
        const auto g = c (1.0f) - a1;
        b0 = g * c (0.76923076923f);
        b1 = g * c (0.23076923076f);
        b0Squared = b0 * b0;
        b0Cubed = b0Squared * b0;
        b0Fourth = b0Squared * b0Squared;
        // 1 + 4 k c with c = 1/2, and twice the feedback scale -4 k g: the scalings by powers
        // of two are exact, so these are those products to the bit in fewer operations.
        static_assert (ladderInputCompensation == 0.5f);
        inputScale = c (1.0f) + (k + k);
        doubleFeedbackScale = k * c (-8.0f) * c (ladderFeedbackGain);
        lastInputScale = b0Fourth * inputScale;
        lastFeedbackScale = b0Fourth * doubleFeedbackScale;
    }
};

using FourLanes = SplatOf<voicesimd::Float4>;

/** LadderStepOf in four lanes. */
struct LadderStep : LadderStepOf<voicesimd::Float4>
{
    LadderStep (float poleCoefficient, float k) noexcept
        : LadderStep (voicesimd::broadcast (poleCoefficient), voicesimd::broadcast (k))
    {
    }

    LadderStep (voicesimd::Float4 poleCoefficient, voicesimd::Float4 k) noexcept
        : LadderStepOf (poleCoefficient, k, FourLanes {})
    {
    }
};

/** One sample of up to four channels, one per lane, dx being the input already through its
    saturator. Each pole's output is what the previous states give plus b0^n times the ladder's
    input, so that the feedback saturator, not the four poles, is all one sample waits on the
    last. The last pole, which the next sample's feedback reads, takes the saturator's quotient
    with its own gains (its share of the input waits on nothing), so that one addition follows
    the division.

    The feedback saturator is fastTanh's curve without its clamps, which do not act here: dx
    is the input saturator's output (within +-0.77) through the short half-band pair of its
    stage, the feedback adds at most 4 to the ladder's input, and each pole averages its
    input with its past (its weights are positive and sum to 1), so the saturator's argument
    stays well within the +-5 where its curve holds, and its result below 1.
*/
template <typename Value, typename Saturator, typename Constant>
ORVANE_ALWAYS_INLINE Value ladderSampleOf (std::array<Value, 5>& s, Value dx, const LadderStepOf<Value>& c,
                                           const Saturator& saturator, Constant constant) noexcept
{
    const auto pb = c.b1 * s[0] + c.a1 * s[1];
    const auto pc = c.b1 * s[1] + c.a1 * s[2] + c.b0 * pb;
    const auto pd = c.b1 * s[2] + c.a1 * s[3] + c.b0 * pc;
    const auto pe = c.b1 * s[3] + c.a1 * s[4] + c.b0 * pd;
    const auto lastFromInput = pe + c.lastInputScale * dx;
    const auto q = saturator (s[4]);
    const auto a = dx * c.inputScale + c.doubleFeedbackScale * q.product / q.square;
    s = { a, pb + c.b0 * a, pc + c.b0Squared * a, pd + c.b0Cubed * a, lastFromInput + c.lastFeedbackScale * q.product / q.square };
    return constant (ladderOutputGain) * s[4];
}

/** ladderSampleOf in four lanes. */
ORVANE_ALWAYS_INLINE voicesimd::Float4 ladderSample (LadderLanes& s, voicesimd::Float4 dx, const LadderStep& c,
                                                     const GainedTanhQuotient::Lanes& saturator) noexcept
{
    return ladderSampleOf (s, dx, c, saturator, FourLanes {});
}
} // namespace

#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")
namespace
{
/** v with its non-finite lanes made 0, as a chain's stages hand their samples on. */
ORVANE_ALWAYS_INLINE voicesimd8::Float8 finiteOrZero (voicesimd8::Float8 v) noexcept
{
    const auto largest = voicesimd8::broadcast (std::numeric_limits<float>::max());
    return voicesimd8::Float8 { _mm256_and_ps (v.v, (voicesimd8::abs (v) <= largest).v) };
}

/** Four ladders' glides (a1 or the feedback) in the lanes of registers, lane 2 m + ch
    following glide m: each lane steps as glide m's getNextValue does, to the bit. */
struct EightLaneGlides
{
    using Float8 = voicesimd8::Float8;

    LadderFilterModel::Glide* const* glides;
    Float8 current, target, step;
    __m256i countdown;

    explicit EightLaneGlides (LadderFilterModel::Glide* const* g) noexcept : glides (g)
    {
        current = modelLanes ([g] (int m) { return g[m]->current; });
        target = modelLanes ([g] (int m) { return g[m]->target; });
        step = modelLanes ([g] (int m) { return g[m]->step; });
        countdown = _mm256_setr_epi32 (g[0]->countdown, g[0]->countdown, g[1]->countdown, g[1]->countdown, g[2]->countdown,
                                       g[2]->countdown, g[3]->countdown, g[3]->countdown);
    }

    /** Every lane's next value: still gliding after its count steps down, the last value plus
        the step, otherwise the target. */
    ORVANE_ALWAYS_INLINE Float8 next() noexcept
    {
        const auto zero = _mm256_setzero_si256();
        countdown = _mm256_add_epi32 (countdown, _mm256_cmpgt_epi32 (countdown, zero));
        const auto gliding = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (countdown, zero));
        current.v = _mm256_blendv_ps (target.v, _mm256_add_ps (current.v, step.v), gliding);
        return current;
    }

    /** Writes the glides that were gliding back to their models. */
    void store() const noexcept
    {
        alignas (32) float values[8];
        alignas (32) int counts[8];
        _mm256_store_ps (values, current.v);
        _mm256_store_si256 (reinterpret_cast<__m256i*> (counts), countdown);

        for (size_t m = 0; m < 4; ++m)
        {
            if (glides[m]->isSmoothing())
            {
                glides[m]->current = values[2 * m];
                glides[m]->countdown = counts[2 * m];
            }
        }
    }
};

/** One sample of four stereo ladders with their eight channels in the lanes of one register:
    lane 2 m + ch is channel ch of ladder m, whose glides poles[m] and feedbacks[m] step once a
    sample. Lane for lane the arithmetic is the four-lane loop's (no operation fuses), so the
    samples are the same to the bit. Only where voicesimd8 runs; store writes the glides back.
*/
struct EightLadderLanes
{
    using Float8 = voicesimd8::Float8;

    EightLaneGlides poles, feedbacks;
    GainedTanhQuotient::LanesOf<Float8> saturator;

    EightLadderLanes (LadderFilterModel::Glide* const* p, LadderFilterModel::Glide* const* f) noexcept
        : poles (p), feedbacks (f), saturator (feedbackSaturator.inLanesOf<Float8> (EightLaneSplat {}))
    {
    }

    ORVANE_ALWAYS_INLINE Float8 step (std::array<Float8, 5>& s, Float8 x) noexcept
    {
        const LadderStepOf<Float8> ladderStep (poles.next(), feedbacks.next(), EightLaneSplat {});
        return ladderSampleOf (s, x, ladderStep, saturator, EightLaneSplat {});
    }

    void store() const noexcept
    {
        poles.store();
        feedbacks.store();
    }
};

/** The loop of four stereo ladders in eight lanes (EightLadderLanes). */
void runLaddersInEightLanes (float* const* channels, std::array<float, 5>* const* states, LadderFilterModel::Glide* const* poles,
                             LadderFilterModel::Glide* const* feedbacks, size_t numSamples) noexcept
{
    EightLadderLanes ladders (poles, feedbacks);
    processEightLaneGroup (channels, states, numSamples, [&ladders] (std::array<voicesimd8::Float8, 5>& s, voicesimd8::Float8 x, size_t) noexcept
                           { return ladders.step (s, x); });
    ladders.store();
}

/** runLaddersInEightLanes with each output, its non-finite samples made 0, copied to copies
    and filtered on through four settled "Varislope LPF" models (their designs and states in
    the same lanes), its non-finite samples made 0 too, back into channels: both recursions in
    one loop.
*/
void runLaddersThroughSettledLanes (float* const* channels, float* const* copies, std::array<float, 5>* const* states,
                                    LadderFilterModel::Glide* const* poles, LadderFilterModel::Glide* const* feedbacks,
                                    const MultiModeLadderModel::Coefficients* const* nextDesigns,
                                    std::array<float, 4>* const* nextStates, size_t numSamples) noexcept
{
    using voicesimd8::Float8;
    EightLadderLanes ladders (poles, feedbacks);
    const multiModeLadder::SettledEightLanes next (nextDesigns);
    processEightLaneChain (channels, copies, states, nextStates, numSamples,
                           [&] (std::array<Float8, 5>& s, Float8 x, size_t) noexcept { return finiteOrZero (ladders.step (s, x)); },
                           [&] (std::array<Float8, 4>& t, Float8 y, size_t) noexcept { return finiteOrZero (next.step (t, y)); });
    ladders.store();
}

/** The down-samplers of the four ladders' input stages (one design, saturatorStageSections
    sections on their direct paths), each up-sampled sample through the plain pre-drive and
    the input saturator first, stepped one output sample at a time in eight lanes: lane 2 m + ch
    of each output is channel ch of ladder m. The samples and states are those of applyPreDrive
    and applyFastTanh on the up-sampled blocks and processDownInGroup after them, to the bit.
*/
class StageDownLanes
{
public:
    using Float8 = voicesimd8::Float8;
    using Wave = wavefront::TwoPairWavefront<saturatorStageSections>;

    StageDownLanes (const HalfBandResampler::DownPath (&paths)[4], const float (&gains)[4], size_t n) noexcept
        : waves { makeWave (paths, 0), makeWave (paths, 1) },
          halfGain (voicesimd8::broadcast (0.5f * ladderDrive)),
          outputGain (voicesimd8::broadcast (ladderInputGain)),
          numSamples (n)
    {
        for (size_t g = 0; g < 2; ++g)
        {
            const auto& a = paths[2 * g];
            const auto& b = paths[2 * g + 1];
            delays[g][0] = a.delayed;
            delays[g][1] = b.delayed;
            delayed[g] = _mm256_setr_ps (a.delayed[0], a.delayed[1], 0.0f, 0.0f, b.delayed[0], b.delayed[1], 0.0f, 0.0f);
            gain[g] = { _mm256_setr_ps (gains[2 * g], gains[2 * g], gains[2 * g], gains[2 * g], gains[2 * g + 1], gains[2 * g + 1],
                                        gains[2 * g + 1], gains[2 * g + 1]) };

            for (size_t h = 0; h < 2; ++h)
                for (size_t ch = 0; ch < 2; ++ch)
                    in[g][h][ch] = paths[2 * g + h].upSampled[ch];
        }

        // The wavefront's first steps only take inputs.
        for (; step + 1 < saturatorStageSections; ++step)
            advance (nullptr);
    }

    ~StageDownLanes()
    {
        for (size_t g = 0; g < 2; ++g)
        {
            alignas (32) float lanes[8];
            _mm256_store_ps (lanes, delayed[g]);
            delays[g][0][0] = lanes[0];
            delays[g][0][1] = lanes[1];
            delays[g][1][0] = lanes[4];
            delays[g][1][1] = lanes[5];
        }
    }

    /** The next output sample of the eight channels. */
    ORVANE_ALWAYS_INLINE Float8 next() noexcept
    {
        __m256 y[2];
        advance (y);
        ++step;

        // Ladders 0 and 2, 1 and 3 side by side in each half, then the halves' middle pairs swapped.
        const auto paired = _mm256_shuffle_ps (y[0], y[1], _MM_SHUFFLE (1, 0, 1, 0));
        return { _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (paired), _MM_SHUFFLE (3, 1, 2, 0))) };
    }

private:
    static Wave makeWave (const HalfBandResampler::DownPath (&paths)[4], size_t g) noexcept
    {
        float* const lefts[2] { paths[2 * g].state[0], paths[2 * g + 1].state[0] };
        float* const rights[2] { paths[2 * g].state[1], paths[2 * g + 1].state[1] };
        return Wave (paths[0].coefficients, paths[0].sections, lefts, rights);
    }

    ORVANE_ALWAYS_INLINE __m128 lanesOf (size_t g, size_t r, size_t s) const noexcept
    {
        const auto* const* c = in[g][r];
        return _mm_setr_ps (c[0][s << 1], c[1][s << 1], c[0][(s << 1) + 1], c[1][(s << 1) + 1]);
    }

    /** One step of both wavefronts; where it finishes a sample, each group's output to y. */
    ORVANE_ALWAYS_INLINE void advance (__m256* y) noexcept
    {
        for (size_t g = 0; g < 2; ++g)
        {
            const auto input = [this, g] (size_t s) noexcept ORVANE_INLINE_LAMBDA
            {
                const Float8 x { Wave::combine (lanesOf (g, 0, s), lanesOf (g, 1, s)) };
                return fastTanhInLanes (x * gain[g], halfGain, outputGain, EightLaneSplat {}).v;
            };

            if (waves[g].advance (step, numSamples, input) && y != nullptr)
            {
                const auto lanes = waves[g].latest();
                y[g] = _mm256_mul_ps (_mm256_add_ps (delayed[g], lanes), _mm256_set1_ps (0.5f));
                delayed[g] = _mm256_permute_ps (lanes, _MM_SHUFFLE (3, 2, 3, 2));
            }
        }
    }

    Wave waves[2];
    Float8 gain[2], halfGain, outputGain;
    __m256 delayed[2];    // lanes 0, 1 and 4, 5: each channel's delayed-path output of the sample before
    float* delays[2][2] {};
    const float* in[2][2][2] {};
    size_t numSamples, step = 0;
};

/** runLaddersThroughSettledLanes with the ladders' inputs from their stages' down-samplers
    (StageDownLanes) rather than from channels: each run of eight samples steps the stages
    through the next run's samples beside its recursions, which wait on nothing of them.
*/
void runStagesThroughSettledLanes (StageDownLanes& stages, float* const* channels, float* const* copies,
                                   std::array<float, 5>* const* states, LadderFilterModel::Glide* const* poles,
                                   LadderFilterModel::Glide* const* feedbacks,
                                   const MultiModeLadderModel::Coefficients* const* nextDesigns,
                                   std::array<float, 4>* const* nextStates, size_t numSamples) noexcept
{
    using voicesimd8::Float8;
    EightLadderLanes ladders (poles, feedbacks);
    const multiModeLadder::SettledEightLanes next (nextDesigns);
    auto s = loadEightLaneStates (states);
    auto t = loadEightLaneStates (nextStates);
    Float8 inputs[2][8];

    for (size_t j = 0; j < std::min<size_t> (8, numSamples); ++j)
        inputs[0][j] = stages.next();

    size_t i = 0, run = 0;

    // Whole runs followed by whole runs, without a test per sample.
    for (; i + 16 <= numSamples; i += 8, run ^= 1)
    {
        Float8 x[8], y[8];

        for (size_t j = 0; j < 8; ++j)
        {
            inputs[run ^ 1][j] = stages.next();
            y[j] = finiteOrZero (ladders.step (s, inputs[run][j]));
            x[j] = finiteOrZero (next.step (t, y[j]));
        }

        storeEightLaneSamples (copies, i, y);
        storeEightLaneSamples (channels, i, x);
    }

    for (; i < numSamples; i += 8, run ^= 1)
    {
        const auto count = std::min<size_t> (8, numSamples - i);
        const auto ahead = numSamples - i > 8 ? std::min<size_t> (8, numSamples - i - 8) : 0;
        Float8 x[8], y[8];

        for (size_t j = 0; j < count; ++j)
        {
            if (j < ahead)
                inputs[run ^ 1][j] = stages.next();

            y[j] = finiteOrZero (ladders.step (s, inputs[run][j]));
            x[j] = finiteOrZero (next.step (t, y[j]));
        }

        if (count == 8)
        {
            storeEightLaneSamples (copies, i, y);
            storeEightLaneSamples (channels, i, x);
            continue;
        }

        for (size_t j = 0; j < count; ++j)
        {
            storeEightLaneSample (copies, i + j, y[j]);
            storeEightLaneSample (channels, i + j, x[j]);
        }
    }

    storeEightLaneStates (s, states);
    storeEightLaneStates (t, nextStates);
    ladders.store();
}
} // namespace
 #pragma GCC pop_options
#endif

LadderFilterModel::LadderFilterModel()
{
    state.resize (2);
    poleSmoother.reset (sampleRate, smoothingSeconds);
    feedbackSmoother.reset (sampleRate, smoothingSeconds);
    setTargets();
    reset();
}

void LadderFilterModel::setTargets() noexcept
{
    const auto fc = limitToStableFrequency (targetCutoffHz, sampleRate);
    poleSmoother.setTargetValue (std::exp (-juce::MathConstants<float>::twoPi * fc / (float) sampleRate));
    feedbackSmoother.setTargetValue (juce::jmap (resonance, minimumFeedback, 1.0f));
}

void LadderFilterModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    if (state.size() != spec.numChannels)
        state.resize (spec.numChannels);

    // Its design does not follow the rate, so preparing again for the same channels and
    // block length (as a new filter type does on the audio thread) allocates nothing.
    if (stageChannels != spec.numChannels || stageSamples != spec.maximumBlockSize)
    {
        stageChannels = spec.numChannels;
        stageSamples = spec.maximumBlockSize;
        saturatorStage.prepare (stageChannels, stageSamples, saturatorTransition, saturatorStopBandDb,
                                saturatorTransition, saturatorStopBandDb);
    }

    poleSmoother.reset (sampleRate, smoothingSeconds);
    feedbackSmoother.reset (sampleRate, smoothingSeconds);
    setTargets();
    reset();
}

void LadderFilterModel::reset() noexcept
{
    std::fill (state.begin(), state.end(), ChannelState {});
    saturatorStage.reset();
    takeSettingsAtOnce();
}

void LadderFilterModel::takeSettingsAtOnce() noexcept
{
    poleSmoother.setCurrentAndTargetValue (poleSmoother.getTargetValue());
    feedbackSmoother.setCurrentAndTargetValue (feedbackSmoother.getTargetValue());
}

void LadderFilterModel::runInputStage (const juce::dsp::AudioBlock<float>& block, size_t numChannels) noexcept
{
    // The pre-drive and the input saturator, at twice the rate: the upper harmonics they make
    // of a bright input would otherwise fold back into the band.
    if (stageSamples == 0)
    {
        applyPreDrive (block, drive, cutoff, character);

        for (size_t ch = 0; ch < numChannels; ++ch)
            applyFastTanh (block.getChannelPointer (ch), block.getNumSamples(), ladderDrive, ladderInputGain);
    }

    for (size_t start = 0; stageSamples > 0 && start < block.getNumSamples(); start += stageSamples)
    {
        const auto part = block.getSubsetChannelBlock (0, numChannels)
                              .getSubBlock (start, std::min (stageSamples, block.getNumSamples() - start));
        const auto fast = saturatorStage.processUp (part);
        applyPreDrive (fast, drive, cutoff, character);

        for (size_t ch = 0; ch < fast.getNumChannels(); ++ch)
            applyFastTanh (fast.getChannelPointer (ch), fast.getNumSamples(), ladderDrive, ladderInputGain);

        saturatorStage.processDown (part);
    }
}

void LadderFilterModel::runInputStagesInGroup (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks, size_t count) noexcept
{
    // The stages' resamplers side by side in the lanes (HalfBandResampler::processUpInGroup).
    jassert (count == 2 || count == 4);
    const auto stageSamples = m[0]->stageSamples;
    bool same = stageSamples != 0;

    for (size_t k = 1; k < count; ++k)
        same = same && m[k]->stageSamples == stageSamples;

    if (! same)
    {
        if (count == 4 && m[0]->stageSamples == m[1]->stageSamples && m[2]->stageSamples == m[3]->stageSamples)
        {
            runInputStagesInGroup (m, blocks, 2);
            runInputStagesInGroup (m + 2, blocks + 2, 2);
            return;
        }

        for (size_t k = 0; k < count; ++k)
            m[k]->runInputStage (blocks[k], 2);

        return;
    }

    const auto numSamples = blocks[0].getNumSamples();
    HalfBandResampler* stages[4] {};

    for (size_t k = 0; k < count; ++k)
        stages[k] = &m[k]->saturatorStage;

    for (size_t start = 0; start < numSamples; start += stageSamples)
    {
        const auto length = std::min (stageSamples, numSamples - start);
        juce::dsp::AudioBlock<float> parts[4], fast[4];
        juce::dsp::AudioBlock<const float> inputs[4];
        const juce::dsp::AudioBlock<const float>* fromBuffers[4] {};

        for (size_t k = 0; k < count; ++k)
            inputs[k] = parts[k] = blocks[k].getSubsetChannelBlock (0, 2).getSubBlock (start, length);

        HalfBandResampler::processUpInGroup (stages, inputs, fast, count);

        for (size_t k = 0; k < count; ++k)
        {
            const auto& model = *m[k];
            applyPreDrive (fast[k], model.drive, model.cutoff, model.character);

            for (size_t ch = 0; ch < fast[k].getNumChannels(); ++ch)
                applyFastTanh (fast[k].getChannelPointer (ch), fast[k].getNumSamples(), ladderDrive, ladderInputGain);
        }

        HalfBandResampler::processDownInGroup (stages, parts, fromBuffers, count);
    }
}

bool LadderFilterModel::stagesRunInLoop (LadderFilterModel* const* m, size_t numSamples) noexcept
{
    // One part of the input stage (as runInputStage takes them), the plain pre-drive, an even
    // length (applyFastTanh takes a block's last two samples one by one otherwise) and one
    // design of the stage's direct path's length.
    const auto first = m[0]->saturatorStage.getDownPath();
    bool fit = numSamples % 2 == 0 && first.directSections == saturatorStageSections;

    for (size_t k = 0; k < 4; ++k)
    {
        const auto path = m[k]->saturatorStage.getDownPath();
        fit = fit && m[k]->stageSamples != 0 && numSamples <= m[k]->stageSamples && m[k]->character == 0
           && path.sections == first.sections && path.directSections == first.directSections
           && std::equal (path.coefficients, path.coefficients + path.sections, first.coefficients);
    }

    return fit;
}

void LadderFilterModel::runStagesUp (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks) noexcept
{
    HalfBandResampler* stages[4] {};
    juce::dsp::AudioBlock<const float> inputs[4];
    juce::dsp::AudioBlock<float> fast[4];

    for (size_t k = 0; k < 4; ++k)
    {
        stages[k] = &m[k]->saturatorStage;
        inputs[k] = blocks[k].getSubsetChannelBlock (0, 2);
    }

    HalfBandResampler::processUpInGroup (stages, inputs, fast, 4);
}

void LadderFilterModel::processTogether (LadderFilterModel& a, const juce::dsp::AudioBlock<float>& blockA,
                                         LadderFilterModel& b, const juce::dsp::AudioBlock<float>& blockB) noexcept
{
    if (processApartUnlessLanesFit (a, blockA, a.state.size(), b, blockB, b.state.size()))
        return;

    ScopedDenormalFlush noDenormals;
    const auto numSamples = blockA.getNumSamples();
    LadderFilterModel* const models[2] { &a, &b };
    const juce::dsp::AudioBlock<float> blocks[2] { blockA, blockB };
    runInputStagesInGroup (models, blocks, 2);

    // Each ladder's glides step as in its own process (a settled glide gives its value again).
    const auto saturator = feedbackSaturator.inLanes();
    auto polesA = a.poleSmoother, polesB = b.poleSmoother;
    auto feedbacksA = a.feedbackSmoother, feedbacksB = b.feedbackSmoother;
    float* const channels[4] { blockA.getChannelPointer (0), blockA.getChannelPointer (1), blockB.getChannelPointer (0),
                               blockB.getChannelPointer (1) };
    ChannelState* const states[4] { &a.state[0], &a.state[1], &b.state[0], &b.state[1] };

    processLaneGroup (channels, states, 4, numSamples, [&] (LadderLanes& s, voicesimd::Float4 dx, size_t) noexcept
    {
        const auto poleA = polesA.getNextValue(), poleB = polesB.getNextValue();
        const auto feedbackA = feedbacksA.getNextValue(), feedbackB = feedbacksB.getNextValue();
        const LadderStep step (pairOfLanes (poleA, poleB), pairOfLanes (feedbackA, feedbackB));
        return ladderSample (s, dx, step, saturator);
    });

    a.poleSmoother = polesA;
    b.poleSmoother = polesB;
    a.feedbackSmoother = feedbacksA;
    b.feedbackSmoother = feedbacksB;
}

void LadderFilterModel::processFour (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks) noexcept
{
    if (runInEightLanes (m, blocks, nullptr, nullptr))
        return;

    processTogether (*m[0], blocks[0], *m[1], blocks[1]);
    processTogether (*m[2], blocks[2], *m[3], blocks[3]);
}

bool LadderFilterModel::processFourThrough (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks,
                                            const juce::dsp::AudioBlock<float>* copies, MultiModeLadderModel* const* next) noexcept
{
    for (size_t k = 0; k < 4; ++k)
        if (copies[k].getNumChannels() != 2 || copies[k].getNumSamples() != blocks[0].getNumSamples())
            return false;

    return runInEightLanes (m, blocks, copies, next);
}

bool LadderFilterModel::runInEightLanes (LadderFilterModel* const* m, const juce::dsp::AudioBlock<float>* blocks,
                                         const juce::dsp::AudioBlock<float>* copies, MultiModeLadderModel* const* next) noexcept
{
   #if ORVANE_VOICE_WIDE
    const auto numSamples = blocks[0].getNumSamples();
    bool fit = voicesimd8::isAvailable();

    for (size_t k = 0; k < 4; ++k)
        fit = fit && blocks[k].getNumChannels() == 2 && m[k]->state.size() >= 2 && blocks[k].getNumSamples() == numSamples;

    const MultiModeLadderModel::Coefficients* nextDesigns[4];
    std::array<float, 4>* nextStates[8];

    if (! fit || (next != nullptr && ! MultiModeLadderModel::settledInEightLanes (next, nextDesigns, nextStates)))
        return false;

    ScopedDenormalFlush noDenormals;
    const bool stagesInLoop = next != nullptr && stagesRunInLoop (m, numSamples);

    if (stagesInLoop)
        runStagesUp (m, blocks);
    else
        runInputStagesInGroup (m, blocks, 4);

    float* channels[8];
    float* copyChannels[8] {};
    ChannelState* states[8];
    Glide* poles[4];
    Glide* feedbacks[4];

    for (size_t k = 0; k < 4; ++k)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            channels[2 * k + ch] = blocks[k].getChannelPointer (ch);
            copyChannels[2 * k + ch] = copies != nullptr ? copies[k].getChannelPointer (ch) : nullptr;
            states[2 * k + ch] = &m[k]->state[ch];
        }

        poles[k] = &m[k]->poleSmoother;
        feedbacks[k] = &m[k]->feedbackSmoother;
    }

    if (stagesInLoop)
    {
        HalfBandResampler::DownPath paths[4];
        float gains[4];

        for (size_t k = 0; k < 4; ++k)
        {
            paths[k] = m[k]->saturatorStage.getDownPath();
            gains[k] = getPreDriveGain (m[k]->drive, m[k]->cutoff);
        }

        {
            StageDownLanes stages (paths, gains, numSamples);
            runStagesThroughSettledLanes (stages, channels, copyChannels, states, poles, feedbacks, nextDesigns, nextStates, numSamples);
        }

        for (size_t k = 0; k < 4; ++k)
            m[k]->saturatorStage.finishDown();
    }
    else if (next == nullptr)
    {
        runLaddersInEightLanes (channels, states, poles, feedbacks, numSamples);
    }
    else
    {
        runLaddersThroughSettledLanes (channels, copyChannels, states, poles, feedbacks, nextDesigns, nextStates, numSamples);
    }

    return true;
   #else
    juce::ignoreUnused (m, blocks, copies, next);
    return false;
   #endif
}

bool LadderFilterModel::processStereoInOnePass (const juce::dsp::AudioBlock<float>& block) noexcept
{
   #if defined(__SSE2__) || defined(_M_X64)
    if (block.getNumChannels() < 2 || state.size() < 2 || stageSamples == 0
        || ! saturatorStage.runsInOnePass<saturatorStageSections>())
        return false;

    const auto saturator = feedbackSaturator.inLanes();
    const FastTanhLanes inputSaturator (ladderDrive, ladderInputGain);
    const bool gliding = poleSmoother.isSmoothing() || feedbackSmoother.isSmoothing();
    const LadderStep settled (poleSmoother.getCurrentValue(), feedbackSmoother.getCurrentValue());
    auto poles = poleSmoother;
    auto feedbacks = feedbackSmoother;
    LadderLanes s;

    for (size_t k = 0; k < s.size(); ++k)
        s[k] = { _mm_setr_ps (state[0][k], state[1][k], 0.0f, 0.0f) };

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    // The input stage's parts as runInputStage takes them, each in one pass with the ladder.
    for (size_t start = 0; start < block.getNumSamples(); start += stageSamples)
    {
        const auto length = std::min (stageSamples, block.getNumSamples() - start);

        withPreDriveLanes (drive, cutoff, character, [&] (auto preDrive) noexcept ORVANE_INLINE_LAMBDA
        {
            const auto shape = [&preDrive, &inputSaturator] (__m128 x) noexcept ORVANE_INLINE_LAMBDA { return inputSaturator (preDrive (x)); };
            const auto ladder = [&] (size_t i, __m128 dx) noexcept ORVANE_INLINE_LAMBDA
            {
                const auto y = gliding ? ladderSample (s, { dx }, LadderStep (poles.getNextValue(), feedbacks.getNextValue()), saturator)
                                       : ladderSample (s, { dx }, settled, saturator);
                _mm_store_ss (left + start + i, y.v);
                _mm_store_ss (right + start + i, _mm_shuffle_ps (y.v, y.v, _MM_SHUFFLE (1, 1, 1, 1)));
            };

            // The ladder takes each sample one step after the stage gave it, so that the work of
            // one step waits on nothing else of the same step.
            auto waiting = _mm_setzero_ps();
            const auto takeAfterTheNext = [&] (size_t i, __m128 dx) noexcept ORVANE_INLINE_LAMBDA
            {
                if (i > 0)
                    ladder (i - 1, waiting);

                waiting = dx;
            };

            if (saturatorStage.processUpShapeDown<saturatorStageSections> (left + start, right + start, length, shape, takeAfterTheNext)
                && length > 0)
                ladder (length - 1, waiting);
        });
    }

    for (size_t k = 0; k < s.size(); ++k)
    {
        alignas (16) float lanes[4];
        voicesimd::store (lanes, s[k]);
        state[0][k] = lanes[0];
        state[1][k] = lanes[1];
    }

    poleSmoother = poles;
    feedbackSmoother = feedbacks;
    return true;
   #else
    juce::ignoreUnused (block);
    return false;
   #endif
}

void LadderFilterModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;
    const auto numChannels = std::min (block.getNumChannels(), state.size());

    // A stereo ladder runs its input stage and its loop in one pass over the samples.
    if (numChannels == 2 && processStereoInOnePass (block))
        return;

    runInputStage (block, numChannels);

    const auto saturator = feedbackSaturator.inLanes();

    if (! poleSmoother.isSmoothing() && ! feedbackSmoother.isSmoothing())
    {
        const LadderStep step (poleSmoother.getCurrentValue(), feedbackSmoother.getCurrentValue());
        processChannelsInLanes (block, numChannels, state.data(),
                                [&] (LadderLanes& s, voicesimd::Float4 dx, size_t) noexcept { return ladderSample (s, dx, step, saturator); });
        return;
    }

    // Gliding: every channel takes each step of the shared glides (each group of four
    // channels replays them from where the block started).
    auto poles = poleSmoother;
    auto feedbacks = feedbackSmoother;

    processChannelsInLanes (block, numChannels, state.data(), [&] (LadderLanes& s, voicesimd::Float4 dx, size_t i) noexcept
    {
        if (i == 0)
        {
            poles = poleSmoother;
            feedbacks = feedbackSmoother;
        }

        const LadderStep step (poles.getNextValue(), feedbacks.getNextValue());
        return ladderSample (s, dx, step, saturator);
    });

    poleSmoother = poles;
    feedbackSmoother = feedbacks;
}

void LadderFilterModel::applyPreDrive (const juce::dsp::AudioBlock<float>& block, float drive, float cutoffHz,
                                       int character) noexcept
{
    const auto g = getPreDriveGain (drive, cutoffHz);

    switch (character)
    {
        case 1:
            shapeBlock (block, [g] (float x) { return fastTanh (softCurveGain * g * x); });
            break;
        case 2:
            shapeBlock (block, [g] (float x)
            {
                const auto v = g * x;
                return v > 0.0f ? fastTanh (v) : negativeHalfGain * fastTanh (v);
            });
            break;
        case 3:
            shapeBlock (block, [g] (float x) { return std::sin (g * x * juce::MathConstants<float>::halfPi); });
            break;
        default:
            block.multiplyBy (g);
            break;
    }
}

void LadderFilterModel::setParameters (float cutoffHz, float newResonance, float newDrive, int newCharacter,
                                       float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    character = newCharacter;

    targetCutoffHz = cutoff;
    setTargets();
}

StereoResponse LadderFilterModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The small-signal response of the pre-drive and the ladder.
    const auto a1 = std::exp (-juce::MathConstants<double>::twoPi * limitToStableFrequency (cutoff, displayRate) / displayRate);
    const auto z = getUnitDelay (frequencyHz, displayRate);
    const auto stage = (1.0 - a1) * (0.76923076923 + 0.23076923076 * z) / (1.0 - a1 * z);
    const auto cascade = std::pow (stage, 4);
    const auto feedback = juce::jmap ((double) resonance, 0.1, 1.0) * 4.0;
    const auto input = (double) ladderInputGain * ladderDrive;
    const auto loop = 1.0 + feedback * ladderFeedbackGain * ladderFeedbackDrive * z * cascade;
    const auto ladder = ladderOutputGain * input * (1.0 + feedback * ladderInputCompensation) * cascade / loop;
    const auto saturators = saturatorStage.getResponseForFrequency (frequencyHz, displayRate);
    return StereoResponse::mono (getPreDriveSmallSignalGain (drive, cutoff, character) * saturators * ladder);
}

void LadderFilterModel::restoreInitialState() noexcept
{
    cutoff = 20000.0f;
    resonance = 0.0f;
    drive = 0.0f;
    character = 0;
    targetCutoffHz = juceLadderDefaultCutoffHz;
    setTargets();
    reset();
}

} // namespace ORVANEFilters
