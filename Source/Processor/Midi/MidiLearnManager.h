#pragma once

#include "Core/SharedObjectPublisher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

/*  MIDI learn: a controller (MIDI channel and controller number) moves a parameter.

    The work is split between two threads with no lock on the audio side. The audio thread
    (processMidi, at the start of every block) completes an armed learn request with the first
    controller message it sees and records, for every parameter bound to an incoming
    controller, the newest 7-bit value. The message thread (timerCallback, every 8 ms) turns a
    completed learn into a binding and applies recorded values through the host-notifying
    setter inside a change gesture, which ends 250 ms after the last value.

    Values that cross threads carry a 24-bit generation of the binding they belong to; a value
    recorded for an older generation is dropped, never applied. Every message-thread entry point
    enters through tryBeginAccess, which fails while the manager is detached or suspended by a
    state replacement; the state side waits for accesses in progress to leave.

    A controller key is (channel - 1) x 120 + controller (0..1919); 2047 means unbound.
    Controllers 120..127 (channel-mode messages) are never learned or applied.

    The audio thread finds the entries bound to a controller through an index by key, which
    the message thread rebuilds and publishes whenever a key changes; while a new index is on
    its way the audio thread checks every entry (a block already under way when a key changes
    still reads the index it began with).
*/

/** 1 continuous, 2 stepped, 0 not learnable (an id outside the learnable set). Exact and
    case-sensitive; allocates nothing.
*/
int getMidiLearnParameterKind (std::string_view parameterId) noexcept;

/** What the MIDI learn menu shows for one parameter. */
struct MidiLearnBindingInfo
{
    bool learnable = false;
    bool bound = false;
    bool learning = false;
    int32_t channel = 0;    // 1..16, 0 when unbound
    int32_t cc = -1;        // 0..119, -1 when unbound
    int32_t generation = 0;
};

class MidiLearnManager final : private juce::Timer
{
public:
    static constexpr int unboundKey = 2047;
    static constexpr int numKeys = 16 * 120;
    static constexpr int maxEntries = 16384;   // an entry index fits 14 bits
    static constexpr int timerIntervalMs = 8;
    static constexpr int idlePollIntervalMs = 32;
    static constexpr int restingIntervalMs = 250;
    static constexpr uint32_t gestureHoldMs = 249;

    /** Collects every parameter of the processor that is the parameter state's parameter of its
        id, in the processor's order, and starts the 8 ms timer. Message thread.
    */
    MidiLearnManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~MidiLearnManager() override;

    //==============================================================================
    /** Audio thread, once per block before the parameter snapshot. Never locks or waits. */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** Message thread, every 8 ms while a learn is armed, a gesture is open or values arrive,
        every 32 ms while a controller is bound, and every 250 ms while none is (the audio
        thread then records nothing): commits a completed learn and applies recorded values.
    */
    void timerCallback() override;

    /** The timer's current interval: 8 ms while busy, 32 ms while only watching for values,
        250 ms while no controller is bound.
    */
    int getTickIntervalMs() const noexcept { return getTimerInterval(); }

    //==============================================================================
    /** Entry index of a parameter id; -1 when disabled, not found or not learnable by kind. */
    int findParameterIndex (const juce::String& parameterId) const;

    /** Whether an entry can be learned now (grain parameters only while their oscillator runs
        the sample engine with its grain field on). Any thread.
    */
    bool isLearnable (int index) const noexcept;

    /** Arms a learn: the next controller message on any channel binds it. Message thread. */
    void beginLearn (int index);

    /** Unbinds an entry and cancels a learn aimed at it. Message thread. */
    void clearBinding (int index);

    /** Cancels any learn in progress. Message thread. */
    void cancelLearn();

    /** The binding of a parameter, for the menu texts. Message thread. */
    MidiLearnBindingInfo getBinding (const juce::String& parameterId) const;

    //==============================================================================
    /** Replaces every "MidiLearnMap" child of the state tree with the current map. */
    void writeMap (juce::ValueTree& stateTree) const;

    /** Takes the bindings, unapplied values and an uncommitted learn of a stored map.
        Message thread, on behalf of the state lease.
    */
    void applyMap (const juce::ValueTree& mapTree);

    /** After a state replacement without a map: keeps every key, gives every entry a new
        generation and clears the learn words, dropping unapplied values and a learn in progress.
    */
    void renewAllGenerations();

    /** Ends every gesture MIDI learn has opened. Off the message thread the work is posted to
        it and not waited for (waiting there could deadlock against a state lease).
    */
    void closeOpenGestures();

    //==============================================================================
    /** Stops the manager for good: the timer stops and, unless called from inside the
        manager's own callbacks, waits for accesses in progress to leave. Called first by the
        processor's destructor; safe to call more than once.
    */
    void detach();

    /** Raised while a state lease is granted or held: the message-thread side does nothing,
        and with pauseIntake the audio intake does nothing either. suspend waits for accesses in
        progress to leave unless the calling thread is inside one of the manager's callbacks.
    */
    void suspend (bool pauseIntake);
    void resume (bool pauseIntake);

    /** The manager whose gesture or value change is running on this thread, or nullptr. */
    static MidiLearnManager* getManagerActingOnThisThread() noexcept;

    /** Replaces the millisecond clock that times gestures (for tests). */
    void setClockForTesting (std::function<uint32_t()> clock);

    bool isEnabled() const noexcept { return enabled; }

private:
    struct Entry
    {
        juce::String parameterId;
        juce::String name;
        juce::RangedAudioParameter* parameter = nullptr;
        int32_t kind = 0;
        int32_t grainOscillator = 0;             // 1 or 2 for the grain parameters of that oscillator
        std::atomic<uint64_t> binding { 0 };
        std::atomic<uint64_t> pending { 0 };
        uint64_t applied = 0;
        bool gestureOpen = false;
        uint32_t lastAppliedTime = 0;
    };

    /** The entries bound to each controller key, in entry order. Never changed once published. */
    struct ControllerIndex
    {
        std::array<uint16_t, numKeys + 1> first {};   // key k drives entries[first[k] .. first[k + 1])
        std::vector<uint16_t> entries;
        std::atomic<int32_t> pins { 0 };
        uint64_t generation = 0;
    };

    void recordControllerValue (int entryIndex, uint64_t key, uint64_t value) noexcept;
    void publishControllerIndex();

    bool tryBeginAccess();
    void endAccess();
    void waitUntilIdle();

    void applyPendingWork();
    void commitLearned();
    void applyEntry (Entry&);
    void setBinding (Entry&, int key);
    void pushPendingValue (Entry&, int value) noexcept;
    void endGesture (Entry&);
    uint64_t makeRequest (int index);

    uint32_t now() const;

    juce::AudioProcessor& processor;
    std::unique_ptr<Entry[]> entries;
    int count = 0;
    bool enabled = false;
    juce::HashMap<juce::String, int> indexById;

    const std::atomic<float>* osc1EngineType = nullptr;
    const std::atomic<float>* osc2EngineType = nullptr;
    const std::atomic<float>* osc1GrainfieldEnable = nullptr;
    const std::atomic<float>* osc2GrainfieldEnable = nullptr;

    orvane::SharedObjectPublisher<ControllerIndex> controllerIndex;
    std::atomic<bool> controllerIndexCurrent { false };   // false from a key change until its index is published
    bool anyControllerBound = false;                      // in the last index built; message thread
    std::atomic<uint64_t> armedRequest { 0 };
    std::atomic<uint64_t> currentRequest { 0 };
    std::atomic<uint64_t> learnedResult { 0 };
    uint64_t consumedResult = 0;
    std::atomic<uint32_t> valueWrites { 0 };   // values written to any entry's pending, any thread
    uint32_t valueWritesApplied = 0;           // message thread: the count its last full pass saw
    int openGestures = 0;                      // message thread
    std::atomic<uint32_t> requestSerial { 0 };
    std::atomic<int32_t> suspendCount { 0 };
    std::atomic<int32_t> intakePauseCount { 0 };
    std::atomic<bool> detached { false };
    std::atomic<bool> detachStarted { false };

    std::atomic<int32_t> inUse { 0 };
    std::mutex accessMutex;
    std::condition_variable accessIdle;

    std::function<uint32_t()> clock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiLearnManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnManager)
};
