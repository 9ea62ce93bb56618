/*
 * Wraps interchangeable reverb engines in pre-delay, ducking, stereo width and dry/wet mixing.
 * updateParameters stores limited targets and picks the engine; process then works out the block's
 * modulated values, keeps a dry copy, renders into wetBuffer and copies that back only if a path
 * reports that it rendered. Both paths share runEngines, which owns the progress of a crossfade,
 * and the ducking follower. prepare has to come first, because it sizes the buffers and delay
 * lines that the audio code uses without allocating. Each processed block ends by feeding the
 * panel's frames, even when bypass left the audio unchanged.
 */
#include "OrvaneReverb.h"

#include "FX/Reverb/EventHorizonEngine.h"
#include "FX/Reverb/LegacyEngine.h"
#include "FX/Reverb/PrismEngine.h"
#include "FX/Reverb/SingularityEngine.h"
#include "ModuleMath.h"

#include <cmath>

namespace
{
    // The rows of fxtables::reverb that the module reads as floats.
    namespace rows { enum : std::size_t { size, tone, preDelay, width, mix, lowDecay, character, ducking }; }

    constexpr double crossfadeSeconds = 0.08;
    constexpr double maxPreDelaySeconds = 0.5;
    constexpr double duckAttackSeconds = 0.005;
    constexpr double duckReleaseSeconds = 0.1;
    constexpr double shortRampSeconds = 0.01;   // pre-delay glides
    constexpr double rampSeconds = 0.02;        // everything else

    float unit (float value) noexcept { return fxmath::limitSafely (value, 0.0f, 1.0f); }

    /** The decay curve's (low, high) factors: how much longer the lows and the highs ring than
        the mids, per algorithm.
    */
    std::pair<float, float> decayFactors (int algorithm, float lowDecay, float tone) noexcept
    {
        // Factors built with exp2 are neutral at one setting: in the default case lowDecay 0.5 and
        // tone 0.65 both give 1. The Legacy factors are linear instead, where lowDecay 0.5 gives 1
        // and tone 0.5 gives 0.95.
        switch (algorithm)
        {
            case OrvaneReverb::legacy:
                return { 0.75f + 0.5f * lowDecay, 0.65f + 0.6f * tone };
            case OrvaneReverb::eventHorizon:
                return { std::exp2 (1.5f * (lowDecay - 0.5f)), std::exp2 (1.8f * (tone - 0.65f)) };
            case OrvaneReverb::prism:
                return { std::exp2 (1.2f * (lowDecay - 0.5f)), std::exp2 (1.7f * (tone - 0.6f)) };
            default:
                return { std::exp2 (1.5f * (lowDecay - 0.5f)), std::exp2 (1.7f * (tone - 0.65f)) };
        }
    }

    /** A decay factor on the display's 0..1 scale: 1/8 of the mids' time at 0, eight times at 1. */
    float decayPosition (float factor) noexcept
    {
        // Each doubling moves the point up by a quarter: a factor of 1 reads 0.5, 2 reads 0.75 and
        // 0.5 reads 0.25. The lower limit keeps log2 away from zero, and unit holds the result
        // within 0..1.
        return unit (std::log2 (juce::jmax (factor, 0.125f)) / 4.0f + 0.5f);
    }
} // namespace

OrvaneReverb::EngineSet OrvaneReverb::makeEngines()
{
    EngineSet set;
    set[legacy] = std::make_unique<Rorizoroz::LegacyEngine>();
    set[eventHorizon] = std::make_unique<Rorizoroz::EventHorizonEngine>();
    set[prism] = std::make_unique<Rorizoroz::PrismEngine>();
    set[singularity] = std::make_unique<Rorizoroz::SingularityEngine>();
    return set;
}

OrvaneReverb::OrvaneReverb (EngineSet engineSet)
    : TableFxModule (fxtables::reverb, { 0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f }),
      engines (std::move (engineSet))
{
    // A raw pointer into engines, which keeps ownership; it may be null if the set was given
    // without a Legacy engine.
    currentEngine = engines[legacy].get();

    // Seeds the working values from the member defaults, because computeDecayCurve reads lowDecay
    // and tone from engineParameters and a curve should exist before the first block.
    engineParameters.preDelayMs = preDelayMs;
    engineParameters.mix = mix;
    engineParameters.width = width;
    engineParameters.size = size;
    engineParameters.tone = tone;
    engineParameters.lowDecay = lowDecay;
    engineParameters.character = character;
    computeDecayCurve();
}

OrvaneReverb::~OrvaneReverb() = default;

//==============================================================================
void OrvaneReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A rate of zero becomes 1, so that the divisions in the ducking coefficients below stay
    // finite.
    sampleRate = juce::jmax (spec.sampleRate, 1.0);
    preparedChannels = (int) spec.numChannels;
    preparedBlockSize = (int) spec.maximumBlockSize;

    const auto resetSmoother = [this] (Smoother& smoother, double seconds, float value)
    {
        smoother.reset (sampleRate, seconds);
        smoother.setCurrentAndTargetValue (value);
    };

    // The smoothers start from fixed values, not from the current parameters; the targets set
    // afterwards make them ramp to the real settings.
    resetSmoother (preDelaySmooth, shortRampSeconds, 0.0f);
    resetSmoother (mixSmooth, rampSeconds, 0.5f);
    resetSmoother (widthSmooth, rampSeconds, 1.0f);
    resetSmoother (legacySizeSmooth, rampSeconds, 0.5f);
    resetSmoother (legacyToneSmooth, rampSeconds, 0.5f);
    resetSmoother (legacyPreDelaySmooth, shortRampSeconds, 0.0f);
    resetSmoother (legacyMixSmooth, rampSeconds, 0.3f);
    resetSmoother (legacyWidthSmooth, rampSeconds, 1.0f);

    previousEngine = nullptr;
    crossfadeRemaining = 0;
    bypassLatched = false;
    duckEnvelope = 0.0f;
    // One-pole coefficients: at 48 kHz the attack gives exp(-1/240), about 0.996, so the envelope
    // covers some 63% of a step in 240 samples. The release takes 4800 samples for the same share.
    duckAttack = (float) std::exp (-1.0 / (sampleRate * duckAttackSeconds));
    duckRelease = (float) std::exp (-1.0 / (sampleRate * duckReleaseSeconds));
    visualFill = 0;

    if (preparedChannels < 1 || preparedBlockSize < 1)
    {
        preparedChannels = preparedBlockSize = 0;   // every block passes unchanged
        return;
    }

    // Passes on the limited sample rate, so that the engines and delay lines run at the same rate
    // as the smoothers.
    const juce::dsp::ProcessSpec used { sampleRate, spec.maximumBlockSize, spec.numChannels };
    maxPreDelaySamples = (int) (sampleRate * maxPreDelaySeconds);

    for (auto* line : { &preDelayLine, &legacyPreDelayLine })
    {
        line->prepare (used);
        line->setMaximumDelayInSamples (maxPreDelaySamples + 1);   // JUCE 7 holds one sample less than asked
    }

    preDelayLine.setDelay (1.0f);

    for (auto* buffer : { &dryBuffer, &wetBuffer, &crossfadeBuffer })
    {
        buffer->setSize (preparedChannels, preparedBlockSize);
        buffer->clear();
    }

    for (auto& engine : engines)
        if (engine != nullptr)
            engine->prepare (used);
}

void OrvaneReverb::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    // Has to come first: the parameters.value calls below read the rows that this fills.
    readParameterRows (snapshot);
    const auto lane = (size_t) chainPosition;
    const auto& s = snapshot.fxSlots;

    size = unit (parameters.value (rows::size));
    tone = unit (parameters.value (rows::tone));
    preDelayMs = fxmath::limitSafely (parameters.value (rows::preDelay), 0.0f, 250.0f);
    width = unit (parameters.value (rows::width));
    mix = unit (parameters.value (rows::mix));
    lowDecay = unit (parameters.value (rows::lowDecay));
    character = unit (parameters.value (rows::character));
    ducking = unit (parameters.value (rows::ducking));
    freeze = s.reverbFreeze[lane];
    bypass = s.reverbBypass[lane];

    // Set whatever the algorithm is, as updateEngineParameters advances these three glides on
    // every processed block.
    legacySizeSmooth.setTargetValue (size);
    legacyToneSmooth.setTargetValue (tone);
    legacyPreDelaySmooth.setTargetValue (preDelayMs);

    // The limit keeps the value a valid index into engines, which selectEngine uses unchecked.
    algorithm = juce::jlimit ((int) legacy, (int) singularity, s.reverbAlgorithm[lane]);
    selectEngine();
}

void OrvaneReverb::selectEngine() noexcept
{
    auto* chosen = engines[(size_t) algorithm].get();
    auto* legacyEngine = engines[legacy].get();

    if (chosen == currentEngine)
        return;

    // With no current engine and no fade running there is nothing to fade from, so the new engine
    // takes over at once.
    if (currentEngine == nullptr && crossfadeRemaining <= 0)
    {
        if (chosen != legacyEngine && chosen != nullptr)
            chosen->reset();

        currentEngine = chosen;
        previousEngine = nullptr;
        return;
    }

    // The Legacy engine keeps its tail across switches; the others start clean.
    if (chosen != legacyEngine)
    {
        // A switch during a running fade drops the engine that was fading out. It is cleared here,
        // because runEngines only sees the engine that is previous when a fade ends.
        if (previousEngine != nullptr)
            previousEngine->reset();

        if (chosen != nullptr)
            chosen->reset();
    }

    previousEngine = currentEngine;
    currentEngine = chosen;
    // At 48 kHz this is 3840 samples. A switch during a fade starts the count again at full
    // length, with the engine that was fading in now the outgoing one.
    crossfadeLength = juce::jmax (1, juce::roundToInt (crossfadeSeconds * sampleRate));
    crossfadeRemaining = crossfadeLength;
}

//==============================================================================
void OrvaneReverb::updateEngineParameters (int numSamples) noexcept
{
    auto& p = engineParameters;
    const auto modulatedMix = parameters.modulated (rows::mix, mix);
    const auto modulatedWidth = parameters.modulated (rows::width, width);

    // skip returns the value reached at the end of the block, so size, tone and pre-delay change
    // in one step per block here. The glides advance under the other algorithms too, which keeps
    // them up to date for a switch.
    const auto glidedSize = legacySizeSmooth.skip (numSamples);
    const auto glidedTone = legacyToneSmooth.skip (numSamples);
    const auto glidedPreDelay = legacyPreDelaySmooth.skip (numSamples);

    if (algorithm == legacy)
    {
        p.size = parameters.modulated (rows::size, glidedSize);
        p.tone = parameters.modulated (rows::tone, glidedTone);
        p.preDelayMs = parameters.modulated (rows::preDelay, glidedPreDelay);
    }
    else
    {
        // Kept moving, so that a later switch to Legacy starts from current values.
        legacyMixSmooth.setTargetValue (modulatedMix);
        legacyMixSmooth.skip (numSamples);
        legacyWidthSmooth.setTargetValue (modulatedWidth);
        legacyWidthSmooth.skip (numSamples);

        p.size = parameters.modulated (rows::size, size);
        p.tone = parameters.modulated (rows::tone, tone);
        p.preDelayMs = parameters.modulated (rows::preDelay, preDelayMs);
        // Only targets are set here; processNewer advances these three smoothers sample by sample.
        // On the Legacy path, processLegacy sets its own mix and width targets.
        preDelaySmooth.setTargetValue (p.preDelayMs);
        mixSmooth.setTargetValue (modulatedMix);
        widthSmooth.setTargetValue (modulatedWidth);
    }

    p.mix = modulatedMix;
    p.width = modulatedWidth;
    p.lowDecay = parameters.modulated (rows::lowDecay, lowDecay);
    p.character = parameters.modulated (rows::character, character);
    p.bypass = bypass;
    p.freeze = freeze;
    // Taken without a modulation offset, unlike the other continuous values.
    workingDucking = ducking;
    // Follows the assignments above, since the curve is drawn from the modulated lowDecay and
    // tone.
    computeDecayCurve();

    if (currentEngine != nullptr)
        currentEngine->setParameters (p);

    // During a fade the outgoing engine receives the same values as the new one, so it keeps
    // following the controls until it is dropped.
    if (previousEngine != nullptr && crossfadeRemaining > 0)
        previousEngine->setParameters (p);
}

void OrvaneReverb::computeDecayCurve() noexcept
{
    const auto [lowFactor, highFactor] = decayFactors (algorithm, engineParameters.lowDecay, engineParameters.tone);
    const auto low = decayPosition (lowFactor);
    const auto high = decayPosition (highFactor);

    // The inner points take only part of the outer points' distance from 0.5. With Event Horizon
    // and lowDecay at 1, the low factor is 2^0.75, so low is 0.6875 and the second point is 0.5 +
    // 0.175 * 0.1875, about 0.533.
    decayCurve = { { { 0.05f, low },
                     { 0.15f, 0.5f + 0.175f * (low - 0.5f) },
                     { 0.4f, 0.5f },
                     { 0.75f, 0.5f + 0.225f * (high - 0.5f) },
                     { 0.95f, high } } };
}

//==============================================================================
void OrvaneReverb::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = (int) block.getNumChannels();

    // The limits protect the work buffers, which are not resized here; after an unusable prepare
    // both are zero, so each block returns at this point.
    if (context.isBypassed || numSamples < 1 || numChannels < 1 || numSamples > preparedBlockSize
        || numChannels > preparedChannels)
        return;

    const juce::ScopedNoDenormals noDenormals;

    updateEngineParameters (numSamples);

    // The dry copy feeds the pre-delay, the ducking follower, the mix and the panel's input
    // envelope, all of which need the signal as it was before the block is overwritten.
    for (int c = 0; c < numChannels; ++c)
        dryBuffer.copyFrom (c, 0, block.getChannelPointer ((size_t) c), numSamples);

    const auto rendered = algorithm == legacy ? processLegacy (numSamples, numChannels)
                                              : processNewer (numSamples, numChannels);

    if (rendered)
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::copy (block.getChannelPointer ((size_t) c), wetBuffer.getReadPointer (c),
                                               numSamples);

    // Runs after the copy back, so the output envelope shows what leaves the module; when nothing
    // was rendered it equals the input.
    publishVisualFrame (dryBuffer, block, numSamples);
}

bool OrvaneReverb::processLegacy (int numSamples, int numChannels) noexcept
{
    // Returns without clearing the engine or the delay line, so what they hold is still there when
    // bypass ends. The newer path resets its state instead.
    if (bypass || currentEngine == nullptr)
        return false;

    // One fixed delay for the whole block: 20 ms at 48 kHz is 960 samples. The upper limit leaves
    // room for the neighbouring sample that linear interpolation reads.
    const auto delaySamples = juce::jlimit (0.0f, (float) juce::jmax (0, maxPreDelaySamples - 2),
                                            (float) (sampleRate * 0.001 * engineParameters.preDelayMs));

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* dry = dryBuffer.getReadPointer (c);
        auto* wet = wetBuffer.getWritePointer (c);

        if (delaySamples < 1.0f)
        {
            juce::FloatVectorOperations::copy (wet, dry, numSamples);
            continue;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            // Reading before writing makes a delay of 1 return the previous sample. A delay of 0
            // would hit a slot not yet written for this sample, hence the direct copy below one
            // sample.
            wet[i] = legacyPreDelayLine.popSample (c, delaySamples);
            legacyPreDelayLine.pushSample (c, dry[i]);
        }
    }

    // The dropped engine needs no reset here: selectEngine clears a newer engine when it is next
    // chosen.
    runEngines (numSamples, numChannels, false);

    legacyMixSmooth.setTargetValue (engineParameters.mix);
    legacyWidthSmooth.setTargetValue (engineParameters.width);

    if (workingDucking > 0.0f)
    {
        const auto* dry = dryBuffer.getReadPointer (0);

        for (int i = 0; i < numSamples; ++i)
        {
            // An envelope of 0.5 or more ducks by the full amount. With ducking at 0.5, an
            // envelope of 0.25 gives a gain of 0.75 and one of 0.5 gives 0.5. Only channel 0
            // drives the follower, but the gain applies to all channels.
            const auto gain = 1.0f - workingDucking * juce::jlimit (0.0f, 1.0f, 2.0f * followDucking (std::abs (dry[i])));

            for (int c = 0; c < numChannels; ++c)
                wetBuffer.getWritePointer (c)[i] *= gain;
        }
    }

    if (numChannels >= 2)
    {
        auto* left = wetBuffer.getWritePointer (0);
        auto* right = wetBuffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            // Width scales the side signal alone: 1 leaves the pair unchanged and 0 makes both
            // channels the mid. Left 1 and right 0 become 0.5 each at width 0.
            const auto mid = 0.5f * (left[i] + right[i]);
            const auto side = 0.5f * (left[i] - right[i]) * legacyWidthSmooth.getNextValue();
            left[i] = mid + side;
            right[i] = mid - side;
        }
    }
    else
    {
        // Without a stereo pair the ramp still advances by the block, so that it stays in time.
        legacyWidthSmooth.skip (numSamples);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Read once per sample outside the channel loop, because each call advances the ramp;
        // reading it per channel would shorten the ramp and give the channels different mixes.
        const auto m = legacyMixSmooth.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            auto& wet = wetBuffer.getWritePointer (c)[i];
            wet = (1.0f - m) * dryBuffer.getSample (c, i) + m * wet;
        }
    }

    return true;
}

bool OrvaneReverb::processNewer (int numSamples, int numChannels) noexcept
{
    if (bypass)
    {
        // Clears the state once on entering bypass; the latch spares later bypassed blocks the
        // same work.
        if (! bypassLatched)
            bypassNewerPath();

        bypassLatched = true;
        return false;
    }

    bypassLatched = false;
    const auto maxDelay = (float) juce::jmax (0, maxPreDelaySamples - 2);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto delaySamples = juce::jlimit (0.0f, maxDelay,
                                                (float) (sampleRate * 0.001 * preDelaySmooth.getNextValue()));
        // The line is read and written even when the pre-delay is below one sample and the input
        // is used directly. Its history therefore stays current, and a glide up from zero finds
        // recent audio.
        const auto lineDelay = juce::jmax (delaySamples, 1.0f);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto input = dryBuffer.getSample (c, i);
            const auto delayed = preDelayLine.popSample (c, lineDelay);
            preDelayLine.pushSample (c, input);
            wetBuffer.setSample (c, i, delaySamples < 1.0f ? input : delayed);
        }
    }

    runEngines (numSamples, numChannels, true);

    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (numChannels >= 2 ? 1 : 0);
    auto* left = wetBuffer.getWritePointer (0);
    auto* right = numChannels >= 2 ? wetBuffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto level = right != nullptr ? 0.5f * (std::abs (dryLeft[i]) + std::abs (dryRight[i])) : std::abs (dryLeft[i]);
        // The follower runs even with ducking at 0, where the gain is 1, so its envelope is
        // already current when ducking is turned up.
        const auto g = 1.0f - workingDucking * juce::jlimit (0.0f, 1.0f, 2.0f * followDucking (level));
        const auto w = widthSmooth.getNextValue();
        const auto m = mixSmooth.getNextValue();

        if (right != nullptr)
        {
            const auto u = g * left[i];
            const auto v = g * right[i];
            // Ducking comes before width, and the mix comes last, so neither of the first two
            // touches the dry share.
            const auto side = 0.5f * (u - v) * w;
            const auto mid = 0.5f * (u + v);
            left[i] = (mid + side) * m + (1.0f - m) * dryLeft[i];
            right[i] = (mid - side) * m + (1.0f - m) * dryRight[i];
        }
        else
        {
            left[i] = g * left[i] * m + (1.0f - m) * dryLeft[i];
        }

        // Channels beyond the first pair get ducking and mix but no width, which is defined only
        // between left and right.
        for (int c = 2; c < numChannels; ++c)
        {
            auto& wet = wetBuffer.getWritePointer (c)[i];
            wet = (1.0f - m) * dryBuffer.getSample (c, i) + m * g * wet;
        }
    }

    return true;
}

void OrvaneReverb::bypassNewerPath() noexcept
{
    for (auto* engine : { currentEngine, previousEngine })
        if (engine != nullptr)
            engine->reset();

    // Ends a running fade as well, so that leaving bypass does not resume one with engines that
    // have just been cleared.
    previousEngine = nullptr;
    crossfadeRemaining = 0;
    preDelayLine.reset();
    preDelayLine.setDelay (1.0f);
    duckEnvelope = 0.0f;
    wetBuffer.clear();
    crossfadeBuffer.clear();
}

void OrvaneReverb::runEngines (int numSamples, int numChannels, bool resetDroppedEngine) noexcept
{
    const auto render = [numSamples, numChannels] (Rorizoroz::IEngine* engine, juce::AudioBuffer<float>& buffer)
    {
        auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) numSamples)
                                                          .getSubsetChannelBlock (0, (size_t) numChannels);
        // Engines work in place, so the buffer has to hold their input beforehand; a missing
        // engine yields silence instead of passing that input through.
        if (engine != nullptr)
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        else
            block.clear();
    };

    if (crossfadeRemaining <= 0)
    {
        render (currentEngine, wetBuffer);
        return;
    }

    // Both engines need the same pre-delayed input, so it is copied before the current engine
    // overwrites wetBuffer.
    for (int c = 0; c < numChannels; ++c)
        crossfadeBuffer.copyFrom (c, 0, wetBuffer, c, 0, numSamples);

    render (previousEngine, crossfadeBuffer);
    render (currentEngine, wetBuffer);

    const auto length = (float) juce::jmax (crossfadeLength, 1);

    for (int i = 0; i < numSamples; ++i)
    {
        // A linear fade: with a length of 3840 the outgoing share starts at 1 and is 0.5 when 1920
        // samples remain. If the count reaches 0 within the block, the remaining samples are the
        // new engine alone.
        const auto outgoing = crossfadeRemaining >= 1 ? (float) crossfadeRemaining / length : 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            auto& wet = wetBuffer.getWritePointer (c)[i];
            wet = outgoing * crossfadeBuffer.getSample (c, i) + (1.0f - outgoing) * wet;
        }

        crossfadeRemaining = juce::jmax (0, crossfadeRemaining - 1);
    }

    if (crossfadeRemaining == 0)
    {
        if (resetDroppedEngine && previousEngine != nullptr)
            previousEngine->reset();

        previousEngine = nullptr;
    }
}

float OrvaneReverb::followDucking (float level) noexcept
{
    // A rising level uses the fast coefficient, a falling one the slow. Call this once per sample,
    // not per channel, or the times set in prepare become shorter.
    const auto coefficient = level > duckEnvelope ? duckAttack : duckRelease;
    duckEnvelope = (1.0f - coefficient) * level + coefficient * duckEnvelope;
    return duckEnvelope;
}

//==============================================================================
void OrvaneReverb::publishVisualFrame (const juce::AudioBuffer<float>& input, const juce::dsp::AudioBlock<float>& output,
                                       int numSamples) noexcept
{
    const auto* in = input.getReadPointer (0);
    const auto* out = output.getChannelPointer (0);

    for (int done = 0; done < numSamples;)
    {
        // Takes what the block still has or what the frame still needs, whichever is less. A
        // 1500-sample block on an empty accumulator completes one frame with 1024 samples and
        // leaves 476 for the next.
        const auto take = juce::jmin (numSamples - done, visualBlockLength - visualFill);
        std::copy (in + done, in + done + take, inputAccumulator.begin() + visualFill);
        std::copy (out + done, out + done + take, outputAccumulator.begin() + visualFill);
        visualFill += take;
        done += take;

        if (visualFill < visualBlockLength)
            break;

        // Reset before the claim, so that the accumulators start afresh even when no slot is free.
        visualFill = 0;
        const auto index = visualRing.claim();

        if (index < 0)
            continue;   // the panel has three frames unread: this one is dropped

        auto& frame = visualRing.slot (index);

        for (size_t k = 0; k < (size_t) ReverbVisualFrame::envelopeLength; ++k)
        {
            frame.inputEnvelope[k] = 0.5f * (std::abs (inputAccumulator[2 * k]) + std::abs (inputAccumulator[2 * k + 1]));
            frame.outputEnvelope[k] = 0.5f * (std::abs (outputAccumulator[2 * k]) + std::abs (outputAccumulator[2 * k + 1]));
        }

        frame.sampleRate = sampleRate;
        frame.algorithm = algorithm;
        frame.decayCurve = decayCurve;
        // Publishing comes last, once each field of the slot is written, so that the panel does
        // not read a half-filled frame.
        visualRing.publish (index);
    }
}
