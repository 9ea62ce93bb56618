#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

/*  The few parameter and state-tree changes the processor turns directly into engine work:

    - a modulation-slot parameter updates the route table;
    - switching an envelope to MSEG makes sure a usable shape is published;
    - changing an envelope's MSEG play mode re-publishes its shape from its JSON property;
    - changing an oscillator's table, forge mode or engine re-publishes the oscillators'
      tables; a changed table also ends the oscillator's forge mode and its mutation;
    - a changed MSEG JSON property re-publishes that shape, a changed slot lane or EQ instance
      re-binds the slot's EQ route, a changed Prism panel layout only tells the editor.

    Threads. Notifications arrive on the thread that made the change: the message thread for
    the editor, undo, presets and restores, a host thread (in a plug-in possibly the audio
    thread) for automation. On the message thread every reaction runs at once. Anywhere else
    only the route intake and the atomic bookkeeping of the table indices run there; the rest
    is recorded in atomic flags, without locks or allocation, and performReactions (the
    processor's timer) carries it out in the same order with the same outcome. A table change
    deferred this way does not reset the forge mode of a state that has been replaced since.
*/
class ParameterReactions
{
public:
    struct Callbacks
    {
        /** The route intake: true when the id is a modulation-slot id. Any thread, lock-free. */
        std::function<bool (const juce::String& id, float value)> updateModRoute;

        /** The remaining callbacks run on the message thread only. */
        std::function<void (int envelope, bool msegOn)> ensureMsegShapeForMode;
        std::function<void (int envelope, const juce::String& json)> publishMsegShape;
        std::function<void()> publishOscillatorWavetables;
        std::function<void (int slot)> rebindModulationSlot;
        std::function<void()> sendChangeMessage;

        /** Ends the oscillator's (1 or 2) mutation: its mutation-active flag is cleared. */
        std::function<void (int oscillator)> clearMutationActive;
    };

    static constexpr int numOscillators = 2;
    static constexpr int numEnvelopes = 4;
    static constexpr int numModulationSlots = 32;

    /** stateLoadGuard is raised while a restore runs; stateRevision advances at the start of
        every whole-state replacement. Both must outlive this object.
    */
    ParameterReactions (juce::AudioProcessorValueTreeState& parameters,
                        const std::atomic<bool>& stateLoadGuard,
                        const std::atomic<uint64_t>& stateRevision,
                        Callbacks callbacks);

    //==============================================================================
    /** A listened parameter changed to newValue (its plain value). Any thread. */
    void parameterChanged (const juce::String& parameterId, float newValue);

    /** A property of the parameter state tree or one of its children changed. Any thread,
        normally the message thread.
    */
    void propertyChanged (juce::ValueTree& tree, const juce::Identifier& property);

    /** Carries out what other threads left for the message thread. Message thread. */
    void performPendingReactions();

    bool hasPendingReactions() const noexcept;

    //==============================================================================
    /** The table index last seen for oscillator 1 or 2 (0 for another number). */
    int getCurrentTableIndex (int oscillator) const noexcept;

    /** Written by the restore after the parameters, so that the next change compares against
        the restored table. Any thread.
    */
    void setCurrentTableIndex (int oscillator, int index) noexcept;

private:
    enum class Table { none, oscillator1, oscillator2, other };

    static Table classifyTableInput (const juce::String& parameterId) noexcept;
    static int findEnvelope (const juce::String& parameterId, const char* const (&ids)[numEnvelopes]) noexcept;
    int findSlotOfProperty (const juce::Identifier& property) const noexcept;

    void reactToPlayMode (int envelope);
    void endForgeAndMutation (int oscillator);
    static void setFlag (std::atomic<uint32_t>& bits, int index) noexcept { bits.fetch_or (1u << (uint32_t) index); }

    juce::AudioProcessorValueTreeState& parameters;
    const std::atomic<bool>& stateLoadGuard;
    const std::atomic<uint64_t>& stateRevision;
    Callbacks callbacks;

    std::array<juce::Identifier, numModulationSlots> laneProperties, instanceProperties;
    std::array<juce::Identifier, numEnvelopes> msegJsonProperties;
    const juce::Identifier osc1PrismProperty { "OSC1_PRISM_UI_JSON" }, osc2PrismProperty { "OSC2_PRISM_UI_JSON" };

    std::array<std::atomic<int32_t>, numOscillators> currentTableIndex { { { 1 }, { 1 } } };
    std::array<std::atomic<bool>, numOscillators> firstTableNotificationSeen { { { false }, { false } } };

    // Work left by other threads. A pending table reset holds the state revision it was
    // raised under plus one (0: none).
    std::atomic<uint32_t> pendingModeSwitches { 0 }, pendingPlayModes { 0 }, pendingMsegJson { 0 }, pendingSlotRebinds { 0 };
    std::array<std::atomic<uint64_t>, numOscillators> pendingTableReset { { { 0 }, { 0 } } };
    std::atomic<bool> pendingTablePublication { false }, pendingChangeMessage { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterReactions)
};
