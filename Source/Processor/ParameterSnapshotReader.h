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

    The reader listens to every parameter it reads and counts the changes it hears, so a
    refresh that finds no change since the last one returns at once: a host passing small
    blocks pays for the snapshot only when something moved.
*/
class ParameterSnapshotReader  : private juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterSnapshotReader (juce::AudioProcessorValueTreeState& parameterState, ParameterSnapshot& target);
    ~ParameterSnapshotReader() override;

    /** Refreshes every parameter-fed field of the target and returns whether one of the voices'
        cached filter settings changed (cutoff, resonance, envelope amount, drive and character
        of both filters, balance, key tracking, link; a NaN counts as a change). A refresh that
        reads moves the target's valuesVersion on. The route,
        transport, macro-offset, arpeggiator-step and chain-position fields are left alone.
        One thread at a time: the audio thread, or the message thread while audio is stopped.
    */
    bool refresh() noexcept;

    /** Makes the next refresh read every value, for a value stored into a parameter's atomic
        without its listeners hearing of it. Any thread.
    */
    void invalidate() noexcept { changeCount.fetch_add (1, std::memory_order_release); }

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

    /** Any thread: the parameter state calls it after it has stored the new value. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& parameters;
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

    juce::StringArray listenedIds;
    std::atomic<uint32_t> changeCount { 1 };
    uint32_t refreshedCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ParameterSnapshotReader)
};
