/*
 * Runs a four-pole ladder whose output blends neighbouring pole taps, with channels packed into
 * SIMD lanes. setParameters sets ramp targets; while the ramps rest, one cached design from
 * getTargetCoefficients serves a whole block, and while any of them moves, designRun writes
 * per-sample coefficients into a CoefficientRun, one chunk at a time. process, processTogether and
 * processFour handle one, two or four models with this same scheme and fall back to narrower loops
 * where the wide ones don't fit. prepare must come before processing, since it sizes the states
 * and drops the design made for the former sample rate.
 */
#include "Voice/Filters/MultiModeLadderModel.h"

#include "Voice/Filters/FilterDesign.h"
#include "Voice/Filters/EightLaneGroup.h"
#include "Voice/Filters/MultiModeLadderLanes.h"

#include <cstring>

namespace ORVANEFilters
{

namespace
{
constexpr double rampSeconds = 0.005;
constexpr float third = 1.0f / 3.0f;

/** The largest loop gain the feedback may reach at half the rate. Near half the rate each
    pole passes almost everything and the loop's delay turns the feedback in phase with the
    input there: the loop gain at half the rate is D F (e / (2 - e))^4, which at the clamp
    (0.49 of the rate) passes 1 from resonance 0.2 on without drive, and the loop breaks into
    a tone that rises until the saturator holds it, taking the signal's level down with it.
*/
constexpr float topOfBandLoopLimit = 0.8f;

/** The feedback's small-signal gain D F, held where its loop gain at half the rate would pass
    topOfBandLoopLimit: only above a third of the rate, so at common rates never. */
inline float limitFeedbackGain (float gain, float e) noexcept
{
    // A pole's gain at half the rate. With e = 0.9 it is 0.818, its fourth power 0.448, and the
    // gain is held at 0.8 / 0.448 = 1.79. With e = 0.5 the ceiling is 0.8 * 81 = 64.8, above the
    // 20 that full drive and resonance (both 1) ask for. At e = 0 the division gives infinity and
    // the gain passes unchanged.
    const auto pole = e / (2.0f - e);
    return std::min (gain, topOfBandLoopLimit / ((pole * pole) * (pole * pole)));
}

using LadderLanes = std::array<voicesimd::Float4, 4>;

using multiModeLadder::ladderSampleIn;
using multiModeLadder::PairedCoefficient;
using multiModeLadder::PolePowers;

/** ladderSampleIn in four lanes. */
template <typename Run>
inline voicesimd::Float4 processLadderSample (LadderLanes& s, voicesimd::Float4 x, const Run& run, size_t i) noexcept
{
    return ladderSampleIn (s, x, run, i, SplatOf<voicesimd::Float4> {});
}

/** One design for every sample, in the shape processLadderSample reads. */
struct SettledRun
{
    using Constant = voicesimd::Float4;

    // Already spread over the lanes, so laneValue returns them whatever the sample index is;
    // callers pass 0.
    Constant e, keep, eKeep, e2, e3, e4, halfInputGain, halfFeedbackGain;
    std::array<Constant, 4> taps;

    static Constant b (float x) noexcept { return voicesimd::broadcast (x); }

    // The powers are worked out once in a temporary that lives until the constructor it delegates
    // to has finished.
    template <typename Coefficients>
    explicit SettledRun (const Coefficients& c) noexcept
        : SettledRun (c, PolePowers (c.e, c.keep))
    {
    }

    // A PolePowers as second argument selects this constructor, because the one for two designs
    // needs both arguments to be of the same type.
    template <typename Coefficients>
    SettledRun (const Coefficients& c, const PolePowers& p) noexcept
        : e (b (c.e)), keep (b (c.keep)), eKeep (b (p.eKeep)), e2 (b (p.e2)), e3 (b (p.e3)), e4 (b (p.e4)),
          halfInputGain (b (c.halfInputGain)), halfFeedbackGain (b (c.halfFeedbackGain)),
          taps { b (c.tapWeights[0]), b (c.tapWeights[1]), b (c.tapWeights[2]), b (c.tapWeights[3]) }
    {
    }

    /** Two models' designs side by side: the first's in lanes 0 and 1, the second's in lanes 2
        and 3. */
    template <typename Coefficients>
    SettledRun (const Coefficients& c, const Coefficients& d) noexcept
        : SettledRun (c, PolePowers (c.e, c.keep), d, PolePowers (d.e, d.keep))
    {
    }

    // The lane order here must match the order of the channel and state pointers in
    // processTogether: the first model's two channels, then the second's.
    template <typename Coefficients>
    SettledRun (const Coefficients& c, const PolePowers& p, const Coefficients& d, const PolePowers& q) noexcept
        : e (pairOfLanes (c.e, d.e)), keep (pairOfLanes (c.keep, d.keep)), eKeep (pairOfLanes (p.eKeep, q.eKeep)),
          e2 (pairOfLanes (p.e2, q.e2)), e3 (pairOfLanes (p.e3, q.e3)), e4 (pairOfLanes (p.e4, q.e4)),
          halfInputGain (pairOfLanes (c.halfInputGain, d.halfInputGain)),
          halfFeedbackGain (pairOfLanes (c.halfFeedbackGain, d.halfFeedbackGain)),
          taps { pairOfLanes (c.tapWeights[0], d.tapWeights[0]), pairOfLanes (c.tapWeights[1], d.tapWeights[1]),
                 pairOfLanes (c.tapWeights[2], d.tapWeights[2]), pairOfLanes (c.tapWeights[3], d.tapWeights[3]) }
    {
    }
};
} // namespace


#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")
namespace
{
/** Four settled models' loop with their eight channels in the lanes of one register
    (multiModeLadder::SettledEightLanes), designs[m] model m's design. Only where voicesimd8
    runs.
*/
void runSettledInEightLanes (const MultiModeLadderModel::Coefficients* const* designs, float* const* channels,
                             std::array<float, 4>* const* states, size_t numSamples) noexcept
{
    // Built once per call, so the spreading of four designs over the lanes is paid for per block
    // and not per sample.
    const multiModeLadder::SettledEightLanes run (designs);
    processEightLaneGroup (channels, states, numSamples, [&run] (std::array<voicesimd8::Float8, 4>& s, voicesimd8::Float8 x, size_t) noexcept
                           { return run.step (s, x); });
}
} // namespace
 #pragma GCC pop_options
#endif

void MultiModeLadderModel::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // The cached design is keyed by the four settings alone, not by the sample rate. Without this
    // line a change of rate with unchanged settings would keep coefficients made for the old rate.
    targetDesignValid = false;
    // Only newly added channels get the zero value here; reset below clears those that were there
    // before.
    state.resize (spec.numChannels, ChannelState {});

    // At 44100 Hz this is floor (220.5) = 220 steps. Each ramp's reset also places it on its
    // target.
    const auto steps = (int) std::floor (sampleRate * rampSeconds);

    for (auto* ramp : { &cutoffRamp, &resonanceRamp, &slopeRamp, &driveRamp })
        ramp->reset (steps);

    reset();
}

void MultiModeLadderModel::reset() noexcept
{
    for (auto& s : state)
        s.fill (0.0f);
}

void MultiModeLadderModel::takeSettingsAtOnce() noexcept
{
    for (auto* ramp : { &cutoffRamp, &resonanceRamp, &slopeRamp, &driveRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
}

// Turns settings into one sample's coefficients without touching the model, so the audio path and
// the response curve can use it with different rates. For resonance 0.5 and drive 0.5: feedback 2,
// input scale 0.8 and drive gain 3, hence halfInputGain 1.2 and, if the loop limit doesn't apply,
// halfFeedbackGain 3.
MultiModeLadderModel::Coefficients MultiModeLadderModel::makeCoefficients (float cutoffHz, float resonanceValue,
                                                                           float slopeValue, float driveValue,
                                                                           double rate) noexcept
{
    Coefficients c {};
    c.e = onePoleCoefficientOfAngle (juce::MathConstants<float>::pi * limitToStableFrequency (cutoffHz, rate) / (float) rate);
    c.keep = 1.0f - c.e;
    c.feedback = 4.0f * resonanceValue;
    c.inputScale = 1.0f - 0.4f * resonanceValue;
    c.driveGain = 4.0f * driveValue + 1.0f;
    // Both gains carry the factor 0.5 because the saturator in ladderSampleIn returns the tanh of
    // twice its argument.
    c.halfInputGain = 0.5f * c.driveGain * c.inputScale;
    c.halfFeedbackGain = 0.5f * limitFeedbackGain (c.driveGain * c.feedback, c.e);

    c.tapWeights = {};

    // Crossfades linearly between two adjacent taps, so at most two weights differ from 0 and they
    // add up to 1. Slope 0 is the first pole alone, 1/3 the second alone, and 0.5 gives s = 0.5,
    // half of the second and half of the third.
    if (slopeValue <= third)
    {
        const auto s = slopeValue / third;
        c.tapWeights[0] = 1.0f - s;
        c.tapWeights[1] = s;
    }
    else if (slopeValue <= 2.0f * third)
    {
        const auto s = (slopeValue - third) / third;
        c.tapWeights[1] = 1.0f - s;
        c.tapWeights[2] = s;
    }
    else
    {
        const auto s = (slopeValue - 2.0f * third) / third;
        c.tapWeights[2] = 1.0f - s;
        c.tapWeights[3] = s;
    }

    return c;
}

// Needs the first n entries of e and keep to be filled already, so designRun calls it last on each
// path.
void MultiModeLadderModel::fillPowers (CoefficientRun& run, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const PolePowers p (run.e[i], run.keep[i]);
        run.eKeep[i] = p.eKeep;
        run.e2[i] = p.e2;
        run.e3[i] = p.e3;
        run.e4[i] = p.e4;
    }
}

const MultiModeLadderModel::Coefficients& MultiModeLadderModel::getTargetCoefficients() noexcept
{
    // Settings mostly stay put from one block to the next: the design is redone only when they move.
    const std::array<float, 4> targets { cutoffRamp.getTargetValue(), resonanceRamp.getTargetValue(),
                                         slopeRamp.getTargetValue(), driveRamp.getTargetValue() };

    // Compares bits, not values: a NaN setting matches itself and doesn't force a new design each
    // time, while 0 and -0 count as different, which costs only one redundant design. The flag is
    // tested first because the stored settings mean nothing until a design exists.
    if (! targetDesignValid || std::memcmp (targets.data(), targetDesignSettings.data(), sizeof (targets)) != 0)
    {
        targetDesign = makeCoefficients (targets[0], targets[1], targets[2], targets[3], sampleRate);
        targetDesignSettings = targets;
        targetDesignValid = true;
    }

    // The reference points at the member, so a later call after a change of settings overwrites
    // what it shows.
    return targetDesign;
}

bool MultiModeLadderModel::isRamping() const noexcept
{
    return cutoffRamp.isSmoothing() || resonanceRamp.isSmoothing() || slopeRamp.isSmoothing() || driveRamp.isSmoothing();
}

// Fills the first n entries of the run and moves the ramps on by n samples, so it must be called
// exactly once for each chunk, in order, with n no larger than the run's capacity. It takes one of
// three paths: all settled, only the cutoff moving, or anything else.
void MultiModeLadderModel::designRun (CoefficientRun& run, int n) noexcept
{
    const auto ramping = isRamping();
    const auto settled = getTargetCoefficients();
    const auto size = (size_t) n;

    // withCutoff covers the three arrays that depend on the pole coefficient. The feedback gain is
    // among them because limitFeedbackGain reads e; the input gain and the taps don't depend on
    // the cutoff.
    const auto fillSettled = [&run, &settled, size] (bool withCutoff)
    {
        if (withCutoff)
        {
            std::fill_n (run.e.begin(), size, settled.e);
            std::fill_n (run.keep.begin(), size, settled.keep);
            std::fill_n (run.halfFeedbackGain.begin(), size, settled.halfFeedbackGain);
        }

        std::fill_n (run.halfInputGain.begin(), size, settled.halfInputGain);

        for (size_t k = 0; k < 4; ++k)
            std::fill_n (run.taps[k].begin(), size, settled.tapWeights[k]);
    };

    if (! ramping)
    {
        fillSettled (true);
        fillPowers (run, size);
        return;
    }

    if (! (resonanceRamp.isSmoothing() || slopeRamp.isSmoothing() || driveRamp.isSmoothing()))
    {
        // Usually only the cutoff moves: the other settings stay at their targets, and only the
        // cutoff's part of the design is redone, sample by sample but in one vectorised pass.
        auto& cutoffs = run.e;

        // run.e serves as scratch space for the cutoffs in Hz until the next loop replaces them.
        // Stepping the ramp carries state from one sample to the next, so it is kept out of the
        // loop that is meant to vectorise.
        for (size_t i = 0; i < size; ++i)
            cutoffs[i] = cutoffRamp.getNextValue();

        // Asking for the largest float yields the upper frequency limit itself, so the loop needs
        // only a std::min per sample instead of the full call.
        const auto limit = limitToStableFrequency (std::numeric_limits<float>::max(), sampleRate);
        const auto rate = (float) sampleRate;
        const auto feedbackGain = settled.driveGain * settled.feedback;

        for (size_t i = 0; i < size; ++i)
        {
            const auto e = onePoleCoefficientOfAngle (juce::MathConstants<float>::pi * std::min (cutoffs[i], limit) / rate);
            run.e[i] = e;
            run.keep[i] = 1.0f - e;
            run.halfFeedbackGain[i] = 0.5f * limitFeedbackGain (feedbackGain, e);
        }

        // Passing true here would overwrite the e, keep and halfFeedbackGain just computed with
        // the values of the glide's end.
        fillSettled (false);
        fillPowers (run, size);
        return;
    }

    // Any of the other settings may be moving, so the whole design is redone for each sample.
    // Ramps that already rest return their target, and the order in which the arguments are
    // evaluated doesn't matter, as each one steps a different ramp.
    for (size_t i = 0; i < size; ++i)
    {
        const auto c = makeCoefficients (cutoffRamp.getNextValue(), resonanceRamp.getNextValue(), slopeRamp.getNextValue(),
                                         driveRamp.getNextValue(), sampleRate);
        run.e[i] = c.e;
        run.keep[i] = c.keep;
        run.halfInputGain[i] = c.halfInputGain;
        run.halfFeedbackGain[i] = c.halfFeedbackGain;

        for (size_t k = 0; k < 4; ++k)
            run.taps[k][i] = c.tapWeights[k];
    }

    fillPowers (run, size);
}

void MultiModeLadderModel::processRun (const juce::dsp::AudioBlock<float>& block, size_t start, int n,
                                       const CoefficientRun& run) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), state.size());
    // The sub-block starts at start, so sample index 0 in the lanes meets entry 0 of the run.
    const auto chunk = block.getSubBlock (start, (size_t) n);

    processChannelsInLanes (chunk, numChannels, state.data(), [&run] (LadderLanes& s, voicesimd::Float4 x, size_t i) noexcept
    {
        return processLadderSample (s, x, run, i);
    });
}

void MultiModeLadderModel::processTogether (MultiModeLadderModel& a, const juce::dsp::AudioBlock<float>& blockA,
                                            MultiModeLadderModel& b, const juce::dsp::AudioBlock<float>& blockB) noexcept
{
    // A true result ends the call. The code below relies on two channels and two states per model,
    // and on one length for both blocks.
    if (processApartUnlessLanesFit (a, blockA, a.state.size(), b, blockB, b.state.size()))
        return;

    ScopedDenormalFlush noDenormals;
    const auto numSamples = blockA.getNumSamples();
    ChannelState* const states[4] { &a.state[0], &a.state[1], &b.state[0], &b.state[1] };

    // Both have to rest for this path. If only one glides, the loop further down takes both, and
    // designRun fills the resting model's entries with constants.
    if (! a.isRamping() && ! b.isRamping())
    {
        // Both settled: each model's one design for the whole block, as its own process takes it.
        const SettledRun run { a.getTargetCoefficients(), b.getTargetCoefficients() };
        float* const channels[4] { blockA.getChannelPointer (0), blockA.getChannelPointer (1), blockB.getChannelPointer (0),
                                   blockB.getChannelPointer (1) };
        processLaneGroup (channels, states, 4, numSamples, [&run] (LadderLanes& s, voicesimd::Float4 x, size_t) noexcept
                          { return processLadderSample (s, x, run, 0); });
        return;
    }

    // The paired view below holds references to these arrays. It is bound once, sees each new
    // chunk as designRun rewrites them, and must not outlive them.
    CoefficientRun runA, runB;
    using Paired = PairedCoefficient<CoefficientRun::maxLength>;

    // Each model's run in turn, as its own process designs them (a settled run holds its
    // settled design in every sample).
    const struct
    {
        Paired e, keep, eKeep, e2, e3, e4, halfInputGain, halfFeedbackGain;
        std::array<Paired, 4> taps;
    } run { { runA.e, runB.e }, { runA.keep, runB.keep }, { runA.eKeep, runB.eKeep }, { runA.e2, runB.e2 },
            { runA.e3, runB.e3 }, { runA.e4, runB.e4 }, { runA.halfInputGain, runB.halfInputGain },
            { runA.halfFeedbackGain, runB.halfFeedbackGain },
            { { { runA.taps[0], runB.taps[0] }, { runA.taps[1], runB.taps[1] }, { runA.taps[2], runB.taps[2] },
                { runA.taps[3], runB.taps[3] } } } };

    // The last chunk may be shorter than maxLength. The filter states carry over from chunk to
    // chunk, so the split doesn't show in the output.
    for (size_t start = 0; start < numSamples; start += (size_t) CoefficientRun::maxLength)
    {
        const auto n = (int) std::min ((size_t) CoefficientRun::maxLength, numSamples - start);
        a.designRun (runA, n);
        b.designRun (runB, n);
        float* const channels[4] { blockA.getChannelPointer (0) + start, blockA.getChannelPointer (1) + start,
                                   blockB.getChannelPointer (0) + start, blockB.getChannelPointer (1) + start };
        processLaneGroup (channels, states, 4, (size_t) n, [&run] (LadderLanes& s, voicesimd::Float4 x, size_t i) noexcept
                          { return processLadderSample (s, x, run, i); });
    }
}

// Reports whether four models can share the eight-lane loop and, only then, fills four design
// pointers and eight state pointers. On false the caller's arrays are left as they were and must
// not be read.
bool MultiModeLadderModel::settledInEightLanes (MultiModeLadderModel* const* m, const Coefficients** designs,
                                                std::array<float, 4>** states) noexcept
{
   #if ORVANE_VOICE_WIDE
    bool fit = voicesimd8::isAvailable();

    for (size_t k = 0; k < 4; ++k)
        fit = fit && m[k]->state.size() >= 2 && ! m[k]->isRamping();

    if (! fit)
        return false;

    for (size_t k = 0; k < 4; ++k)
    {
        // Points into each model's own cache rather than copying, so the loop has to run before
        // that model's settings change again.
        designs[k] = &m[k]->getTargetCoefficients();

        // Model k's channel ch goes to slot 2 k + ch, so model 3's second channel lands in slot 7.
        // The channel pointers in processFour follow the same order.
        for (size_t ch = 0; ch < 2; ++ch)
            states[2 * k + ch] = &m[k]->state[ch];
    }

    return true;
   #else
    juce::ignoreUnused (m, designs, states);
    return false;
   #endif
}

void MultiModeLadderModel::processFour (MultiModeLadderModel* const* m, const juce::dsp::AudioBlock<float>* blocks) noexcept
{
   #if ORVANE_VOICE_WIDE
    const auto numSamples = blocks[0].getNumSamples();
    bool fit = true;

    // The wide loop runs one sample count over exactly two channels per model, so one block of
    // another shape sends all four to the pairs below.
    for (size_t k = 0; k < 4; ++k)
        fit = fit && blocks[k].getNumChannels() == 2 && blocks[k].getNumSamples() == numSamples;

    const Coefficients* designs[4];
    ChannelState* states[8];

    if (fit && settledInEightLanes (m, designs, states))
    {
        // The wide loop sets no denormal handling of its own; the fallback below gets it in
        // processTogether.
        ScopedDenormalFlush noDenormals;
        float* channels[8];

        for (size_t k = 0; k < 4; ++k)
            for (size_t ch = 0; ch < 2; ++ch)
                channels[2 * k + ch] = blocks[k].getChannelPointer (ch);

        runSettledInEightLanes (designs, channels, states, numSamples);
        return;
    }
   #endif

    processTogether (*m[0], blocks[0], *m[1], blocks[1]);
    processTogether (*m[2], blocks[2], *m[3], blocks[3]);
}

void MultiModeLadderModel::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    ScopedDenormalFlush noDenormals;

    if (! isRamping())
    {
        // Settled: one design serves the whole block.
        const auto c = getTargetCoefficients();
        const SettledRun run { c };

        processChannelsInLanes (block, std::min (block.getNumChannels(), state.size()), state.data(),
                                [&run] (LadderLanes& s, voicesimd::Float4 x, size_t) noexcept { return processLadderSample (s, x, run, 0); });
        return;
    }

    CoefficientRun run;
    const auto numSamples = block.getNumSamples();

    // Each chunk asks designRun afresh, so once the ramps arrive the remaining chunks take its
    // cheaper settled path.
    for (size_t start = 0; start < numSamples; start += (size_t) CoefficientRun::maxLength)
    {
        const auto n = (int) std::min ((size_t) CoefficientRun::maxLength, numSamples - start);
        designRun (run, n);
        processRun (block, start, n, run);
    }
}

void MultiModeLadderModel::setParameters (float cutoffHz, float newResonance, float newDrive, int character,
                                          float) noexcept
{
    cutoff = cutoffHz;
    resonance = newResonance;
    drive = newDrive;
    // Maps character 0, 1, 2 and 3 to slopes 0, 1/3, 2/3 and 1, which select the first to the
    // fourth pole's tap. A change glides through the blends in between.
    slope = (float) character / 3.0f;

    // The audio follows the ramps, while getResponseForFrequency reads the plain members and so
    // shows the new settings at once.
    cutoffRamp.setTargetValue (cutoff);
    resonanceRamp.setTargetValue (resonance);
    driveRamp.setTargetValue (drive);
    slopeRamp.setTargetValue (slope);
}

StereoResponse MultiModeLadderModel::getResponseForFrequency (double frequencyHz, double displayRate) const
{
    // The small-signal response: the saturator has slope 1 at rest, so the pole input is
    // u = D (K x - F z^-1 s4), each pole is P = e / (1 - (1 - e) z^-1) and the output mixes
    // the taps P u .. P^4 u.
    const auto c = makeCoefficients (cutoff, resonance, slope, drive, displayRate);
    const auto pole = (double) c.e / (1.0 - (double) c.keep * getUnitDelay (frequencyHz, displayRate));
    std::complex<double> power { 1.0 }, taps;

    // After the loop power holds P^4, the path to the last pole, which the feedback term below
    // depends on.
    for (const auto weight : c.tapWeights)
    {
        power *= pole;
        taps += (double) weight * power;
    }

    // The factors of 2 undo the halving in makeCoefficients. At 0 Hz every pole is 1, so resonance
    // 0.5 without drive gives 0.8 / (1 + 2) = 0.267 while the loop limit isn't reached.
    const auto loop = 1.0 + 2.0 * (double) c.halfFeedbackGain * getUnitDelay (frequencyHz, displayRate) * power;
    return StereoResponse::mono (2.0 * (double) c.halfInputGain * taps / loop);
}

void MultiModeLadderModel::restoreInitialState() noexcept
{
    cutoff = 1000.0f;
    resonance = 0.0f;
    slope = 1.0f;
    drive = 0.0f;

    // The ramps rest at 0 from here, so the next setParameters glides up from 0 unless
    // takeSettingsAtOnce follows it.
    for (auto* ramp : { &cutoffRamp, &resonanceRamp, &slopeRamp, &driveRamp })
        ramp->setCurrentAndTargetValue (0.0f);

    targetDesignValid = false;
    reset();
}

} // namespace ORVANEFilters
