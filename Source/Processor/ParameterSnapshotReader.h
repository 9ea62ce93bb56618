#pragma once

#include "Parameters/ParameterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <vector>

/** Fills a ParameterSnapshot from a parameter state.

    Every parameter's value atomic is looked up once, here, at construction; refresh then
    reads them with no id look-up, no string and no allocation, so it may run on the audio
    thread. The parameter state must outlive this object.
*/
class ParameterSnapshotReader
{
public:
    ParameterSnapshotReader (const juce::AudioProcessorValueTreeState& parameterState, ParameterSnapshot& target);

    /** Refreshes every parameter-fed field of the target and returns whether one of the voices'
        cached filter settings changed (cutoff, resonance, envelope amount, drive and character
        of both filters, balance, key tracking, link; a NaN counts as a change). The route,
        transport, macro-offset, arpeggiator-step and chain-position fields are left alone.
        One thread at a time: the audio thread, or the message thread while audio is stopped.
    */
    bool refresh() noexcept;

    /** Number of parameter ids the snapshot asked for that the parameter state does not hold. */
    int getNumMissingParameters() const noexcept { return numMissing; }

private:
    using Source = const std::atomic<float>*;

    struct FloatBinding { Source source; float* target; };
    struct IntBinding { Source source; int* target; int minimum; int maximum; };
    struct BoolBinding { Source source; bool* target; };

    /** A continuous ORVANE EQ value with its range and its last valid reading. */
    struct EqContinuous { Source source; float* target; float minimum; float maximum; float defaultValue; float lastValid; bool hasLastValid; };

    /** An integer or switch ORVANE EQ value, stored as an int or as value >= 0.5. */
    struct EqWhole { Source source; int* intTarget; bool* boolTarget; float minimum; float maximum; float defaultValue; };

    Source find (const juce::String& id);
    void bind (const juce::String& id, float& target);
    void bind (const juce::String& id, int& target, int minimum = std::numeric_limits<int>::min(), int maximum = std::numeric_limits<int>::max());
    void bind (const juce::String& id, bool& target);

    void bindOscillator (int number, OscillatorSnapshot&);
    void bindEnvelopes();
    void bindFilters();
    void bindArpeggiator();
    void bindFixedEffects();
    void bindFxSlots();
    void bindOrvaneEqLanes();
    void bindGlobals();

    void readOrvaneEqLanes() noexcept;
    void deriveOscillatorFields() noexcept;

    const juce::AudioProcessorValueTreeState& parameters;
    ParameterSnapshot& snapshot;

    std::vector<FloatBinding> floats;
    std::vector<IntBinding> ints;
    std::vector<BoolBinding> bools;
    std::vector<EqContinuous> eqContinuous;
    std::vector<EqWhole> eqWhole;
    std::array<Source, ParameterSnapshot::numOscillators> forgeModeSources {};
    std::array<Source, ParameterSnapshot::numEqLanes> eqModeSources {};
    std::array<Source, ParameterSnapshot::numEqLanes> eqOutputSources {};
    std::array<float, ParameterSnapshot::numEqLanes> eqOutputLastValid {};
    std::array<bool, ParameterSnapshot::numEqLanes> eqOutputHasLastValid {};
    int numMissing = 0;

    JUCE_DECLARE_NON_COPYABLE (ParameterSnapshotReader)
};
