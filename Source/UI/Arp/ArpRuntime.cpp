/*
 * Answers the step grid's questions about a running arpeggiator: which step fired last, with what
 * note and when, and how a step is set. The constructor looks the parameters up once, and later
 * reads go through the stored pointers, so the parameter state must outlive this object, as must
 * the arpeggiator it refers to.
 */
#include "ArpRuntime.h"

#include "Processor/Midi/Arpeggiator.h"

namespace
{
juce::RangedAudioParameter* find (juce::AudioProcessorValueTreeState& state, const juce::String& prefix, int n)
{
    return state.getParameter (prefix + juce::String (n));
}

float plainValue (const juce::RangedAudioParameter* p, float fallback) noexcept
{
    return p != nullptr ? p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p->getValue())) : fallback;
}
} // namespace

ArpRuntime::ArpRuntime (const Arpeggiator& a, juce::AudioProcessorValueTreeState& state, std::function<double()> tempoBpm)
    : arpeggiator (a), rate (state.getParameter ("ARP_RATE_SYNC")), tempo (std::move (tempoBpm))
{
    for (int i = 0; i < numSteps; ++i)
    {
        // Parameter IDs count from 1 and the arrays from 0, so entry 0 holds ARP_STEP_1.
        onParameters[(size_t) i] = find (state, "ARP_STEP_", i + 1);
        velocityParameters[(size_t) i] = find (state, "ARP_VEL_", i + 1);
        gateParameters[(size_t) i] = find (state, "ARP_GATE_", i + 1);
    }
}

int ArpRuntime::currentStep() const noexcept
{
    return arpeggiator.getPlayingStep();
}

int ArpRuntime::stepNote (int i) const noexcept
{
    return juce::jlimit (0, 127, arpeggiator.getLastStepNote (i));
}

double ArpRuntime::lastTriggerMs (int i) const noexcept
{
    return arpeggiator.getLastTriggerTime (i) * 1000.0;
}

int ArpRuntime::rateIndex() const noexcept
{
    return rate != nullptr ? juce::roundToInt (plainValue (rate, 0.0f)) : -1;
}

double ArpRuntime::tempoBpm() const
{
    return tempo ? tempo() : 120.0;
}

ArpStepState ArpRuntime::step (int i) const noexcept
{
    ArpStepState s;

    if (! juce::isPositiveAndBelow (i, numSteps))
        return s;

    const auto index = (size_t) i;
    // A missing parameter counts as on; otherwise a plain value of 0.5 or more is on.
    s.enabled = plainValue (onParameters[index], 1.0f) >= 0.5f;
    s.velocity = plainValue (velocityParameters[index], 0.8f);
    s.gate = plainValue (gateParameters[index], 0.5f);
    s.lastTriggerMs = lastTriggerMs (i);
    return s;
}

double arpRateBeatsPerStep (int rateIndex) noexcept
{
    return (double) getArpRateDivisionBeats (rateIndex);
}

double arpStepPeriodSeconds (int rateIndex, double bpm) noexcept
{
    // A step of 0.25 beats at 120 BPM lasts 0.25 * 60 / 120 = 0.125 seconds.
    return arpRateBeatsPerStep (rateIndex) * 60.0 / (bpm > 0.0 ? bpm : 120.0);
}
