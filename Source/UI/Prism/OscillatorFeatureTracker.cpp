/*
 * Builds the frame in three steps: copy the published atomics, find the parameter pointers for
 * this state, then derive the frame. The smoothed level, the previous level and the previous
 * cutoff carry over from one update to the next, so smoothing, onsets and cutoff motion depend on
 * how often update is called.
 */
#include "OscillatorFeatureTracker.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <cmath>

namespace
{
// A parameter the state does not have reads as 0.
float valueOf (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}
} // namespace

OscillatorFeatureTracker::OscillatorFeatureTracker (int oscillatorNumber)
    : oscillator (oscillatorNumber == 2 ? 2 : 1)
{
}

OscillatorFeatureTracker::PublishedValues OscillatorFeatureTracker::readPublishedValues (const CopperWrenAudioProcessor& processor) noexcept
{
    const auto& telemetry = processor.getTelemetry();
    PublishedValues values;
    values.envelopeLevel = telemetry.getEnvelopeDisplayLevel (0);
    values.cutoffHz = telemetry.getModulatedCutoff (0);

    for (int i = 0; i < 4; ++i)
        values.lfoPhases[(size_t) i] = processor.getModulationSources().getLfoBank().getTrace (i).lastPhase.load (std::memory_order_relaxed);

    return values;
}

void OscillatorFeatureTracker::update (CopperWrenAudioProcessor& processor)
{
    update (readPublishedValues (processor), processor.getValueTreeState());
}

const OscillatorFeatureTracker::ParameterSources& OscillatorFeatureTracker::sourcesFor (juce::AudioProcessorValueTreeState& state)
{
    // The prefixed ids are looked up again only when a different state object comes in; a null
    // result is kept as well.
    if (sources.state != &state)
    {
        const juce::String prefix = oscillator == 2 ? "OSC2_" : "OSC1_";
        sources.state = &state;
        sources.fmAmount = state.getRawParameterValue ("FM_AMOUNT");
        sources.warpAmount = state.getRawParameterValue (prefix + "WARP_AMOUNT");
        sources.mutateAmount = state.getRawParameterValue (prefix + "MUTATE_AMOUNT");
        sources.unisonSpread = state.getRawParameterValue (prefix + "UNISON_SPREAD");
        sources.unisonVoices = state.getRawParameterValue (prefix + "UNISON_VOICES");
        sources.resonance1 = state.getRawParameterValue ("FILTER1_RESONANCE");
        sources.resonance2 = state.getRawParameterValue ("FILTER2_RESONANCE");
    }

    return sources;
}

void OscillatorFeatureTracker::update (const PublishedValues& published, juce::AudioProcessorValueTreeState& state)
{
    const auto& parameters = sourcesFor (state);

    const auto target = juce::jlimit (0.0f, 1.0f, published.envelopeLevel * levelGain);
    // Example: an envelope of 1 gives a target of 1.4 clipped to 1, so from rest the level goes
    // 0.15, then 0.2775.
    smoothedLevel = target * (1.0f - levelSmoothing) + smoothedLevel * levelSmoothing;
    frame.level = smoothedLevel;

    // At sensitivity 1 the first rise of 0.15 exceeds 0.06 and counts as an onset; a divisor of
    // 1.7 lowers the threshold to about 0.035. The comparison must come before previousLevel is
    // overwritten.
    frame.transient = smoothedLevel - previousLevel > onsetRise / onsetSensitivity ? 1.0f : 0.0f;
    previousLevel = smoothedLevel;

    frame.lfoPhase1 = published.lfoPhases[0];
    frame.lfoPhase2 = published.lfoPhases[1];
    frame.lfoPhase3 = published.lfoPhases[2];
    frame.lfoPhase4 = published.lfoPhases[3];

    frame.fmAmount = valueOf (parameters.fmAmount);
    frame.fmActivity = std::abs (frame.fmAmount);

    frame.warpAmount = valueOf (parameters.warpAmount);
    frame.warpActivity = std::abs (frame.warpAmount);
    frame.mutateAmount = valueOf (parameters.mutateAmount);
    frame.mutateActivity = frame.mutateAmount;

    frame.unisonSpread = valueOf (parameters.unisonSpread);
    // Without the parameter the count is 1, not the 0 valueOf would give.
    frame.unisonVoices = parameters.unisonVoices != nullptr ? (int32_t) valueOf (parameters.unisonVoices) : 1;

    const auto cutoff = published.cutoffHz;
    frame.cutoff = cutoff;
    frame.resonance = juce::jmax (valueOf (parameters.resonance1), valueOf (parameters.resonance2));

    // A move of 2500 Hz gives 0.25, and 10 kHz or more gives 1.
    frame.cutoffMotion = juce::jlimit (0.0f, 1.0f, std::abs (cutoff - previousCutoff) * cutoffMotionPerHz);
    previousCutoff = cutoff;
}
