#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class Arpeggiator;

/** One step as the step grid shows it. */
struct ArpStepState
{
    bool enabled = true;
    float velocity = 1.0f;
    float gate = 0.5f;
    float probability = 1.0f;
    int ratchet = 1;
    float pitch = 0.0f;
    float humanizeTiming = 0.0f;
    float humanizeVelocity = 0.0f;
    double lastTriggerMs = 0.0; // high-resolution milliseconds; 0 when never fired
};

/*  A read-only view of the running arpeggiator for the step grid. The live values come from
    the arpeggiator's display atomics (the step that fired last, the note each step played and
    when); a step's on, velocity and gate come from its parameters, which the engine takes at
    the next block, so an edit shows at once and nothing is written into the audio thread's
    state. Message thread; every read is a relaxed atomic load.
*/
class ArpRuntime
{
public:
    static constexpr int numSteps = 16;

    /** The tempo source returns beats per minute (the transport's tempo). */
    ArpRuntime (const Arpeggiator& arpeggiator, juce::AudioProcessorValueTreeState& state, std::function<double()> tempoBpm);

    int getNumSteps() const noexcept { return numSteps; }

    /** The step that fired last, -1 before any. */
    int currentStep() const noexcept;

    /** The note step i played last, clamped to 0..127. */
    int stepNote (int step) const noexcept;

    /** When step i fired last, in high-resolution milliseconds (0 when never). */
    double lastTriggerMs (int step) const noexcept;

    /** The "ARP_RATE_SYNC" choice index. */
    int rateIndex() const noexcept;

    double tempoBpm() const;

    /** The step's on, velocity and gate from its parameters and its trigger time. */
    ArpStepState step (int step) const noexcept;

private:
    const Arpeggiator& arpeggiator;
    juce::RangedAudioParameter* rate = nullptr;
    std::array<juce::RangedAudioParameter*, numSteps> onParameters {}, velocityParameters {}, gateParameters {};
    std::function<double()> tempo;
};

/** Beats per step of a rate choice index (1 beat outside the table): the engine's own table. */
double arpRateBeatsPerStep (int rateIndex) noexcept;

/** The length of one step in seconds at the rate and tempo (120 BPM when the tempo is not positive). */
double arpStepPeriodSeconds (int rateIndex, double bpm) noexcept;
