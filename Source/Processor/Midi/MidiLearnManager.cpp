/*
 * Binds MIDI controllers to parameters and plays their values into the host as automation
 * gestures. The audio thread only records: it stores each matching controller value in its entry's
 * atomic word, or completes an armed learn. A timer tick later commits the learn, applies the
 * recorded values and closes idle gestures. Generation numbers tie a recorded value to the binding
 * it was made for, so a value left from an older binding is dropped. Work that calls the host runs
 * between tryBeginAccess and endAccess, which lets suspend and detach wait for it.
 */
#include "MidiLearnManager.h"

#include "Platform/MessageThread.h"

#include <algorithm>
#include <array>

namespace
{
// Keys are channel index * 120 + controller, so the largest one built here is 15 * 120 + 119 =
// 1919, which fits these 11 bits.
constexpr uint64_t keyMask = 0x7FF;                         // bits 0..10 of a binding
constexpr int generationShift = 11;                         // binding: bits 11..34
constexpr uint64_t generationMask = 0xFFFFFF;               // 24 bits
constexpr uint64_t valueMask = 0x7F;                        // pending: bits 0..6
constexpr int counterShift = 7;                             // pending: bits 7..39
constexpr uint64_t counterMax = ((uint64_t) 1 << 33) - 1;
// Leaves room for 4096 more values after the point at which the timer pass starts a new
// generation, so that the counter is renewed before it runs out.
constexpr uint64_t counterRenewal = counterMax - 4096;
constexpr int pendingGenerationShift = 40;                  // pending: bits 40..63
constexpr uint64_t indexMask = 0x3FFF;                      // request: bits 0..13
constexpr int serialShift = 14;                             // request: bits 14..45
constexpr int numControllers = 120;
constexpr int numChannels = 16;
constexpr int maxNameLength = 128;

constexpr int sampleEngine = 2;

// Lets a wait notice that it was reached from inside this manager's own host call, where waiting
// for that call to finish would never end.
thread_local MidiLearnManager* managerActingOnThisThread = nullptr;

/** Marks this thread as acting for a manager while a host-visible call runs. */
struct ActingScope
{
    explicit ActingScope (MidiLearnManager* m) noexcept : previous (managerActingOnThisThread) { managerActingOnThisThread = m; }
    ~ActingScope() { managerActingOnThisThread = previous; }
    // Restored on exit, so nested scopes, even those of different managers, unwind in order.
    MidiLearnManager* previous;
};

uint64_t bindingKey (uint64_t binding) noexcept { return binding & keyMask; }
uint64_t bindingGeneration (uint64_t binding) noexcept { return (binding >> generationShift) & generationMask; }
uint64_t pendingGeneration (uint64_t pending) noexcept { return pending >> pendingGenerationShift; }
uint64_t pendingCounter (uint64_t pending) noexcept { return (pending >> counterShift) & counterMax; }
uint64_t pendingValue (uint64_t pending) noexcept { return pending & valueMask; }

uint64_t makeBinding (uint64_t key, uint64_t generation) noexcept { return (key & keyMask) | (generation << generationShift); }
// The counter makes two equal values in a row give different words: a second 64 still differs from
// the applied word and is sent again. Generation and counter are not masked here, so callers must
// keep them within 24 and 33 bits.
uint64_t makePending (uint64_t generation, uint64_t counter, uint64_t value) noexcept
{
    return (generation << pendingGenerationShift) | (counter << counterShift) | (value & valueMask);
}

// Generation 0 is skipped: 0xFFFFFF is followed by 1.
uint64_t nextGeneration (uint64_t generation) noexcept
{
    const auto next = (generation + 1) & generationMask;
    return next == 0 ? 1 : next;
}

/** The packed learned result: value in bits 0..6, key 7..17, entry index 18..31, request serial
    32..63. Unsigned throughout, since the serial fills the top bit.
*/
uint64_t makeLearnedResult (uint64_t key, uint64_t request, uint64_t value) noexcept
{
    // The request already holds index and serial side by side, so shifting it by 11 and then 7
    // puts the index at bit 18 and the serial at bit 32.
    return ((key | (request << 11)) << 7) | (value & valueMask);
}

uint64_t learnedValue (uint64_t result) noexcept { return result & valueMask; }
uint64_t learnedKey (uint64_t result) noexcept { return (result >> 7) & keyMask; }
uint64_t learnedIndex (uint64_t result) noexcept { return (result >> 18) & indexMask; }
uint64_t learnedSerial (uint64_t result) noexcept { return result >> 32; }
uint64_t requestIndex (uint64_t request) noexcept { return request & indexMask; }
uint64_t requestSerialOf (uint64_t request) noexcept { return request >> serialShift; }

int grainOscillatorOf (const juce::String& id)
{
    if (id.startsWith ("OSC1_GRAIN_"))
        return 1;
    if (id.startsWith ("OSC2_GRAIN_"))
        return 2;
    return 0;
}

bool isTrue (const std::atomic<float>* value, float threshold) noexcept
{
    return value != nullptr && value->load (std::memory_order_relaxed) >= threshold;
}

int engineType (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? (int) value->load (std::memory_order_relaxed) : 0;
}
} // namespace

//==============================================================================
MidiLearnManager::MidiLearnManager (juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& state)
    : processor (owner),
      clock ([] { return juce::Time::getMillisecondCounter(); })
{
    std::vector<juce::RangedAudioParameter*> collected;

    // Only parameters that the value tree resolves to the very same object are taken, so each ID
    // in the index leads to the parameter the host knows.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID().isNotEmpty() && state.getParameter (ranged->getParameterID()) == ranged)
                collected.push_back (ranged);

    count = (int) collected.size();
    // With too many parameters the manager stays built but disabled: lookups then return -1 and no
    // index is learnable.
    enabled = count <= maxEntries;
    entries = std::make_unique<Entry[]> ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        auto& e = entries[(size_t) i];
        e.parameter = collected[(size_t) i];
        e.parameterId = e.parameter->getParameterID();
        e.name = e.parameter->getName (maxNameLength);
        e.kind = getMidiLearnParameterKind ({ e.parameterId.toRawUTF8(), e.parameterId.getNumBytesAsUTF8() });
        e.grainOscillator = grainOscillatorOf (e.parameterId);
        e.binding.store (makeBinding (unboundKey, 1));
        e.pending.store (makePending (1, 0, 0));
        // Starting with the applied word equal to the pending one means there is nothing to send
        // until a value is recorded.
        e.applied = e.pending.load();
        indexById.set (e.parameterId, i);
    }

    osc1EngineType = state.getRawParameterValue ("OSC1_ENGINE_TYPE");
    osc2EngineType = state.getRawParameterValue ("OSC2_ENGINE_TYPE");
    osc1GrainfieldEnable = state.getRawParameterValue ("OSC1_GRAINFIELD_ENABLE");
    osc2GrainfieldEnable = state.getRawParameterValue ("OSC2_GRAINFIELD_ENABLE");

    publishControllerIndex();
    startTimer (timerIntervalMs);
}

MidiLearnManager::~MidiLearnManager()
{
    detach();
}

uint32_t MidiLearnManager::now() const
{
    return clock();
}

void MidiLearnManager::setClockForTesting (std::function<uint32_t()> newClock)
{
    clock = std::move (newClock);
}

MidiLearnManager* MidiLearnManager::getManagerActingOnThisThread() noexcept
{
    return managerActingOnThisThread;
}

//==============================================================================
int MidiLearnManager::findParameterIndex (const juce::String& parameterId) const
{
    if (! enabled || parameterId.isEmpty() || ! indexById.contains (parameterId))
        return -1;

    const int index = indexById[parameterId];
    return entries[(size_t) index].kind != 0 ? index : -1;
}

// Grain parameters are learnable only while their oscillator uses the sample engine with its
// grainfield on. The answer therefore changes with the current parameter values, and callers ask
// again each time instead of storing it.
bool MidiLearnManager::isLearnable (int index) const noexcept
{
    if (! enabled || index < 0 || index >= count)
        return false;

    const auto& e = entries[(size_t) index];
    if (e.kind == 0)
        return false;

    if (e.grainOscillator == 1)
        return engineType (osc1EngineType) == sampleEngine && isTrue (osc1GrainfieldEnable, 0.5f);
    if (e.grainOscillator == 2)
        return engineType (osc2EngineType) == sampleEngine && isTrue (osc2GrainfieldEnable, 0.5f);

    return true;
}

//==============================================================================
void MidiLearnManager::processMidi (const juce::MidiBuffer& midi) noexcept
{
    // Controller values that arrive while the intake is paused are dropped, not queued. The check
    // is repeated for each message, so that a pause also takes effect in the middle of a buffer.
    if (detached.load() || intakePauseCount.load() != 0)
        return;

    // One pin for the whole buffer; without a current index every entry is checked.
    const orvane::SharedObjectPublisher<ControllerIndex>::ScopedPin pin (controllerIndex);
    const auto* byKey = controllerIndexCurrent.load() ? pin.get() : nullptr;

    for (const auto meta : midi)
    {
        if (intakePauseCount.load() != 0)
            return;

        if (meta.numBytes < 3 || (meta.data[0] & 0xF0) != 0xB0)
            continue;

        // Controllers 120 to 127 are channel mode messages such as all notes off, and can't be
        // bound.
        const int controller = meta.data[1] & 0x7F;
        if (controller >= numControllers)
            continue;

        // Status 0xB2 (channel 3) with controller 74 gives 2 * 120 + 74 = 314; dividing by 120
        // later gives back channel index 2 and controller 74.
        const auto key = (uint64_t) ((meta.data[0] & 0x0F) * numControllers + controller);
        const auto value = (uint64_t) juce::jmin (meta.data[2] & 0xFF, 127);
        int learned = -1;

        // Only the thread that swaps the armed request to 0 completes it, so one message wins.
        auto request = armedRequest.load();
        if (request != 0 && armedRequest.compare_exchange_strong (request, 0))
        {
            const auto index = (int) requestIndex (request);
            if (index < count && isLearnable (index) && requestSerialOf (request) != 0)
            {
                learnedResult.store (makeLearnedResult (key, request, value));
                // The learned entry is left out of the recording below, because commitLearned
                // pushes this same value once the new binding is in place.
                learned = index;
            }
        }

        if (byKey != nullptr)
        {
            for (auto position = byKey->first[(size_t) key]; position < byKey->first[(size_t) key + 1]; ++position)
                if (const int i = byKey->entries[position]; i != learned)
                    recordControllerValue (i, key, value);
        }
        else
        {
            for (int i = 0; i < count; ++i)
                if (i != learned)
                    recordControllerValue (i, key, value);
        }
    }
}

// Stores the value under the binding's generation, retrying when another thread changed the
// pending word in between. A word from an older generation restarts the counter at 1. At the
// counter's limit the value is dropped, since a wrapped counter could repeat a word that was
// already applied.
void MidiLearnManager::recordControllerValue (int i, uint64_t key, uint64_t value) noexcept
{
    auto& e = entries[(size_t) i];

    if (bindingKey (e.binding.load (std::memory_order_relaxed)) != key || ! isLearnable (i))
        return;

    const auto generation = bindingGeneration (e.binding.load());
    auto current = e.pending.load();

    for (;;)
    {
        uint64_t counter = 1;
        if (pendingGeneration (current) == generation)
        {
            if (pendingCounter (current) >= counterMax)
                return;
            counter = pendingCounter (current) + 1;
        }

        if (e.pending.compare_exchange_weak (current, makePending (generation, counter, value)))
        {
            // Counted after the word is stored, and with release order, so a timer pass that sees
            // the new count also sees the value.
            valueWrites.fetch_add (1, std::memory_order_release);
            return;
        }
    }
}

// Builds the lookup with a counting sort: the entries bound to key k lie from first[k] up to, but
// not including, first[k + 1]. If entries 0, 1 and 2 have keys 5, 7 and 5, first[5] is 0, first[6]
// and first[7] are 2, first[8] is 3, and the list reads 0, 2, 1. Until a new index is out, the
// audio thread checks all entries, so a changed binding works at once.
void MidiLearnManager::publishControllerIndex()
{
    auto index = std::make_unique<ControllerIndex>();
    std::array<uint16_t, numKeys + 1> counts {};

    // Marked current before the keys are read: a key that changes meanwhile marks it stale again.
    controllerIndexCurrent.store (true);

    std::vector<int> keys ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        keys[(size_t) i] = (int) bindingKey (entries[(size_t) i].binding.load());

        // Each count goes one place above its key, so that the running sum below yields start
        // positions directly.
        if (keys[(size_t) i] < numKeys)
            ++counts[(size_t) keys[(size_t) i] + 1];
    }

    anyControllerBound = std::any_of (counts.begin(), counts.end(), [] (auto n) { return n != 0; });

    for (size_t k = 1; k < counts.size(); ++k)
        index->first[k] = (uint16_t) (index->first[k - 1] + counts[k]);

    index->entries.resize (index->first.back());
    // A copy serves as the write positions, because the published starts must stay as they are.
    auto next = index->first;

    for (int i = 0; i < count; ++i)
        if (keys[(size_t) i] < numKeys)
            index->entries[next[(size_t) keys[(size_t) i]]++] = (uint16_t) i;

    if (! controllerIndex.publish (std::move (index)))
        controllerIndexCurrent.store (false);   // every place still pinned: the next tick retries
}

//==============================================================================
bool MidiLearnManager::tryBeginAccess()
{
    if (detached.load() || suspendCount.load() != 0)
        return false;

    inUse.fetch_add (1);

    if (detached.load() || suspendCount.load() != 0)
    {
        endAccess();
        return false;
    }

    return true;
}

void MidiLearnManager::endAccess()
{
    {
        // The count drops under the mutex, so a waiter can't test it, miss the notification and
        // then sleep on.
        const std::lock_guard<std::mutex> lock (accessMutex);
        inUse.fetch_sub (1);
    }
    accessIdle.notify_all();
}

void MidiLearnManager::waitUntilIdle()
{
    // This thread's own host call still holds an access, so the wait would block on itself.
    // Callers reached this way go on while the outer pass is unfinished, which is why that pass
    // checks the flags again.
    if (managerActingOnThisThread == this)
        return;

    std::unique_lock<std::mutex> lock (accessMutex);
    accessIdle.wait (lock, [this] { return inUse.load() == 0; });
}

//==============================================================================
void MidiLearnManager::setBinding (Entry& e, int key)
{
    if ((int) bindingKey (e.binding.load()) != key)
        controllerIndexCurrent.store (false);

    const auto generation = nextGeneration (bindingGeneration (e.binding.load()));
    e.binding.store (makeBinding ((uint64_t) key, generation));
    e.pending.store (makePending (generation, 0, 0));
    e.applied = e.pending.load();
}

// Records a value for an entry whose binding was just set. Call it after setBinding, which clears
// the pending word. At the counter's limit it still stores the value, unlike the audio thread's
// path.
void MidiLearnManager::pushPendingValue (Entry& e, int value) noexcept
{
    const auto generation = bindingGeneration (e.binding.load());
    auto current = e.pending.load();

    for (;;)
    {
        const auto counter = pendingGeneration (current) == generation ? juce::jmin (pendingCounter (current) + 1, counterMax)
                                                                       : (uint64_t) 1;
        if (e.pending.compare_exchange_weak (current, makePending (generation, counter, (uint64_t) value)))
        {
            valueWrites.fetch_add (1, std::memory_order_release);
            return;
        }
    }
}

void MidiLearnManager::endGesture (Entry& e)
{
    if (! e.gestureOpen)
        return;

    // The flag and count change before the host is called, so a call that comes back into the
    // manager finds the gesture closed and doesn't end it twice.
    e.gestureOpen = false;
    --openGestures;
    const ActingScope acting (this);
    e.parameter->endChangeGesture();
}

uint64_t MidiLearnManager::makeRequest (int index)
{
    uint32_t serial = requestSerial.fetch_add (1) + 1;
    // Serial 0 is skipped when the number wraps, because a request of 0 stands for no learn.
    while (serial == 0)
        serial = requestSerial.fetch_add (1) + 1;

    return ((uint64_t) serial << serialShift) | (uint64_t) index;
}

//==============================================================================
void MidiLearnManager::commitLearned()
{
    const auto result = learnedResult.load();
    if (result == 0 || result == consumedResult)
        return;

    const auto request = currentRequest.load();
    const auto index = (int) learnedIndex (result);

    const bool matches = enabled && request != 0 && learnedSerial (result) == requestSerialOf (request)
                         && (uint64_t) index == requestIndex (request) && isLearnable (index);
    if (! matches)
    {
        consumedResult = result;
        return;
    }

    auto& e = entries[(size_t) index];
    const auto bindingBefore = e.binding.load();
    endGesture (e);

    // Ending the gesture calls into the host, which may have changed things meanwhile: try again
    // next tick rather than commit over them.
    if (detached.load() || suspendCount.load() != 0 || currentRequest.load() != request || e.binding.load() != bindingBefore)
        return;

    // The binding comes first, since it resets the pending word; the value pushed afterwards then
    // moves the parameter to the controller's position.
    setBinding (e, (int) learnedKey (result));
    publishControllerIndex();
    pushPendingValue (e, (int) learnedValue (result));
    consumedResult = result;

    auto expected = request;
    // Clears the request only if it is still the one just committed.
    currentRequest.compare_exchange_strong (expected, 0);
    armedRequest.store (0);
}

void MidiLearnManager::applyEntry (Entry& e)
{
    const auto pending = e.pending.load();
    if (pending == e.applied)
        return;

    const auto binding = e.binding.load();
    // A value for an unbound entry or an older generation is marked as applied without reaching
    // the parameter.
    if (bindingKey (binding) == unboundKey || pendingGeneration (pending) != bindingGeneration (binding))
    {
        e.applied = pending;
        return;
    }

    const ActingScope acting (this);

    if (! e.gestureOpen)
    {
        e.gestureOpen = true;
        ++openGestures;
        e.parameter->beginChangeGesture();
        // The host may have changed the binding during the call. The value is then left unapplied,
        // and the open gesture keeps later passes running.
        if (e.binding.load() != binding)
            return;
    }

    auto v = (float) pendingValue (pending) / 127.0f;
    // Entries of kind 2 are snapped to a legal value. For a linear range of 0 to 3 in steps of 1,
    // controller value 64 gives 0.504, which is 1.51 in the range, snaps to 2 and is sent as
    // 0.667.
    if (e.kind == 2)
    {
        const auto& range = e.parameter->getNormalisableRange();
        v = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (v)));
    }

    e.parameter->setValueNotifyingHost (v);
    // Marks the word read at the top, not the latest one, so a value recorded during the host call
    // still counts as new.
    e.applied = pending;
    e.lastAppliedTime = now();
}

void MidiLearnManager::timerCallback()
{
    applyPendingWork();

    if (detached.load())
        return;

    // With no learn armed, no gesture left open and every written value applied, the timer only
    // watches for the next controller value, which the slower poll notices soon enough. With no
    // controller bound either, the audio thread has nothing to record, and every change that
    // gives it something (a learn, a restored map) starts the fast ticks from this thread.
    const auto busy = currentRequest.load() != 0 || openGestures != 0
                      || valueWrites.load (std::memory_order_acquire) != valueWritesApplied;
    // A stale index rules out the resting rate, because a failed publication is retried by a tick.
    const auto resting = ! busy && ! anyControllerBound && controllerIndexCurrent.load();
    const auto interval = busy ? timerIntervalMs : (resting ? restingIntervalMs : idlePollIntervalMs);

    orvane::platform::keepTimerEvery (*this, interval);
}

void MidiLearnManager::applyPendingWork()
{
    if (! tryBeginAccess())
        return;

    commitLearned();

    if (! controllerIndexCurrent.load())
        publishControllerIndex();

    // Taken before the pass, so a value written during it is looked at again next tick. With
    // no value written since the last full pass and no gesture left to close, a pass over the
    // entries would find nothing to do.
    const auto writes = valueWrites.load (std::memory_order_acquire);

    if (writes == valueWritesApplied && openGestures == 0)
    {
        endAccess();
        return;
    }

    int i = 0;

    for (; i < count; ++i)
    {
        // Host calls in this loop can lead to a suspend or detach, so the flags are read before
        // each entry.
        if (detached.load() || suspendCount.load() != 0)
            break;

        auto& e = entries[(size_t) i];

        // Values for an entry that is not learnable now are discarded, so they don't jump in later
        // when its engine is switched back.
        if (! isLearnable (i))
        {
            endGesture (e);
            e.applied = e.pending.load();
            continue;
        }

        applyEntry (e);

        const auto binding = e.binding.load();
        const auto pending = e.pending.load();
        // Near the counter's limit the same key gets a new generation, which restarts the counter
        // at 0.
        if (bindingKey (binding) != unboundKey && pendingGeneration (pending) == bindingGeneration (binding)
            && pendingCounter (pending) >= counterRenewal)
        {
            endGesture (e);
            setBinding (e, (int) bindingKey (binding));
        }

        // A gesture stays open while values keep coming, so one turn of a knob reaches the host as
        // a single gesture.
        if (e.gestureOpen && now() - e.lastAppliedTime > gestureHoldMs)
            endGesture (e);
    }

    // A pass that was cut short leaves the count as it was, so the next tick goes over the entries
    // again.
    if (i == count)
        valueWritesApplied = writes;

    endAccess();
}

//==============================================================================
void MidiLearnManager::beginLearn (int index)
{
    if (! isLearnable (index) || ! tryBeginAccess())
        return;

    const auto request = makeRequest (index);
    // The current request is stored before it is armed, because the audio thread can complete it
    // as soon as it is armed.
    currentRequest.store (request);
    armedRequest.store (request);
    endAccess();

    // The learned controller is committed within a fast tick.
    if (! detached.load())
        startTimer (timerIntervalMs);
}

void MidiLearnManager::clearBinding (int index)
{
    // Learnability is not required, so a grain parameter's binding can be removed while its engine
    // is off.
    if (index < 0 || index >= count || ! tryBeginAccess())
        return;

    auto& e = entries[(size_t) index];
    const auto bindingBefore = e.binding.load();
    endGesture (e);

    // Ending the gesture calls the host; if the binding changed meanwhile, the newer one is kept.
    if (e.binding.load() == bindingBefore)
    {
        setBinding (e, unboundKey);
        publishControllerIndex();
    }

    const auto request = currentRequest.load();
    if (request != 0 && (int) requestIndex (request) == index)
    {
        currentRequest.store (0);
        armedRequest.store (0);
    }

    endAccess();
}

void MidiLearnManager::cancelLearn()
{
    if (! tryBeginAccess())
        return;

    currentRequest.store (0);
    armedRequest.store (0);
    endAccess();
}

MidiLearnBindingInfo MidiLearnManager::getBinding (const juce::String& parameterId) const
{
    MidiLearnBindingInfo info;
    const int index = findParameterIndex (parameterId);

    // An unknown or currently unlearnable parameter gets the default info, even if a binding is
    // stored for it.
    if (index < 0 || ! isLearnable (index))
        return info;

    const auto binding = entries[(size_t) index].binding.load();
    const auto key = (int) bindingKey (binding);
    const auto request = currentRequest.load();

    info.learnable = true;
    info.bound = key != unboundKey;
    info.generation = (int32_t) bindingGeneration (binding);
    info.learning = request != 0 && (int) requestIndex (request) == index;

    if (info.bound)
    {
        info.channel = key / numControllers + 1;
        info.cc = key % numControllers;
    }

    return info;
}

//==============================================================================
void MidiLearnManager::writeMap (juce::ValueTree& stateTree) const
{
    // Old maps are removed first, so saving twice leaves a single one; going backwards keeps the
    // remaining indices valid.
    for (int i = stateTree.getNumChildren(); --i >= 0;)
        if (stateTree.getChild (i).hasType ("MidiLearnMap"))
            stateTree.removeChild (i, nullptr);

    juce::ValueTree map ("MidiLearnMap");
    map.setProperty ("version", 1, nullptr);

    if (enabled)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto& e = entries[(size_t) i];
            if (e.kind == 0)
                continue;

            // The audio thread may record a value meanwhile; read the pair again until stable.
            uint64_t binding, pending;
            do
            {
                binding = e.binding.load();
                pending = e.pending.load();
            } while (binding != e.binding.load());

            const auto key = (int) bindingKey (binding);
            if (key == unboundKey)
                continue;

            juce::ValueTree child ("Binding");
            child.setProperty ("parameterId", e.parameterId, nullptr);
            child.setProperty ("channel", key / numControllers + 1, nullptr);
            child.setProperty ("cc", key % numControllers, nullptr);

            // A value not yet sent to the parameter is saved with its binding, so that it isn't
            // lost between recording and the next tick.
            if (isLearnable (i) && pending != e.applied && pendingGeneration (pending) == bindingGeneration (binding))
                child.setProperty ("pendingValue7", (int) pendingValue (pending), nullptr);

            map.appendChild (child, nullptr);
        }

        const auto result = learnedResult.load();
        const auto request = currentRequest.load();
        const auto index = (int) learnedIndex (result);

        // A learn that the audio thread has completed but no tick has committed is saved as well,
        // under the same conditions that commitLearned sets.
        if (result != 0 && result != consumedResult && request != 0 && learnedSerial (result) == requestSerialOf (request)
            && (uint64_t) index == requestIndex (request) && isLearnable (index))
        {
            const auto key = (int) learnedKey (result);
            juce::ValueTree child ("PendingLearn");
            child.setProperty ("parameterId", entries[(size_t) index].parameterId, nullptr);
            child.setProperty ("channel", key / numControllers + 1, nullptr);
            child.setProperty ("cc", key % numControllers, nullptr);
            child.setProperty ("value7", (int) learnedValue (result), nullptr);
            map.appendChild (child, nullptr);
        }
    }

    stateTree.appendChild (map, nullptr);
}

namespace
{
/** The key of a stored channel and controller, or -1 when either is out of range. */
int storedKey (const juce::ValueTree& child)
{
    if (! child.hasProperty ("channel") || ! child.hasProperty ("cc"))
        return -1;

    const int channel = child["channel"];
    const int cc = child["cc"];

    if (channel < 1 || channel > numChannels || cc < 0 || cc >= numControllers)
        return -1;

    return (channel - 1) * numControllers + cc;
}
} // namespace

// Replaces all bindings: entries the map doesn't name become unbound, and for a parameter named
// twice the later key wins. The map is read completely before anything changes. Pending values of
// grain parameters are restored only if the engine and grainfield values already allow it, so
// those should be in place first.
void MidiLearnManager::applyMap (const juce::ValueTree& mapTree)
{
    std::vector<int> newKeys ((size_t) count, unboundKey);
    std::vector<int> restoredValues ((size_t) count, -1);
    juce::ValueTree pendingLearn;

    for (const auto& child : mapTree)
    {
        if (child.hasType ("Binding"))
        {
            const int index = findParameterIndex (child["parameterId"].toString());
            const int key = storedKey (child);
            if (index < 0 || key < 0)
                continue;

            newKeys[(size_t) index] = key;
            if (child.hasProperty ("pendingValue7"))
                restoredValues[(size_t) index] = juce::jlimit (0, 127, (int) child["pendingValue7"]);
        }
        else if (child.hasType ("PendingLearn"))
        {
            pendingLearn = child;
        }
    }

    // Any learn in progress is dropped before the keys change, so its result can't be committed
    // over the restored map.
    armedRequest.store (0);
    currentRequest.store (0);
    learnedResult.store (0);
    consumedResult = 0;

    for (int i = 0; i < count; ++i)
        setBinding (entries[(size_t) i], newKeys[(size_t) i]);

    publishControllerIndex();

    // Values are pushed only after all bindings are set, because setBinding would clear them.
    for (int i = 0; i < count; ++i)
        if (newKeys[(size_t) i] != unboundKey && restoredValues[(size_t) i] >= 0 && isLearnable (i))
            pushPendingValue (entries[(size_t) i], restoredValues[(size_t) i]);

    if (pendingLearn.isValid())
    {
        const int index = findParameterIndex (pendingLearn["parameterId"].toString());
        const int key = storedKey (pendingLearn);

        if (index >= 0 && key >= 0 && isLearnable (index))
        {
            // Rebuilds the saved learn as if the audio thread had just finished it. It gets a new
            // serial, since none is saved, and stays unarmed because its controller is known; the
            // next tick commits it.
            const auto request = makeRequest (index);
            const auto value = (uint64_t) juce::jlimit (0, 127, (int) pendingLearn["value7"]);
            currentRequest.store (request);
            armedRequest.store (0);
            consumedResult = 0;
            learnedResult.store (makeLearnedResult ((uint64_t) key, request, value));
        }
    }

    // The restored values and learn are applied within a fast tick, whatever the rate was.
    if (! detached.load())
        orvane::platform::keepTimerEvery (*this, timerIntervalMs);
}

// Keeps each key but voids values recorded so far and any learn in progress. The controller index
// stays valid, as no key changes.
void MidiLearnManager::renewAllGenerations()
{
    for (int i = 0; i < count; ++i)
        setBinding (entries[(size_t) i], (int) bindingKey (entries[(size_t) i].binding.load()));

    armedRequest.store (0);
    currentRequest.store (0);
    learnedResult.store (0);
    consumedResult = 0;
}

void MidiLearnManager::closeOpenGestures()
{
    // Gestures are closed on the message thread. From another thread the call is posted, with a
    // weak reference in case the manager is gone when it runs.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::WeakReference<MidiLearnManager> weak (this);
        juce::MessageManager::callAsync ([weak]
        {
            if (auto* manager = weak.get())
                manager->closeOpenGestures();
        });
        return;
    }

    for (int i = 0; i < count; ++i)
        endGesture (entries[(size_t) i]);
}

//==============================================================================
void MidiLearnManager::detach()
{
    // Only the first call does the work, so the destructor may follow an explicit detach.
    if (detachStarted.exchange (true))
        return;

    // The flag goes up before the wait, so no new access can begin, and gestures close last, when
    // no pass can open another.
    detached.store (true);
    stopTimer();
    waitUntilIdle();
    closeOpenGestures();
}

void MidiLearnManager::suspend (bool pauseIntake)
{
    // Suspensions nest by count, and each needs a resume with the same argument, or the intake
    // count no longer balances. The count is raised before waiting, so a running pass stops at its
    // next entry.
    suspendCount.fetch_add (1);
    if (pauseIntake)
        intakePauseCount.fetch_add (1);

    waitUntilIdle();
}

void MidiLearnManager::resume (bool pauseIntake)
{
    if (pauseIntake)
        intakePauseCount.fetch_sub (1);
    suspendCount.fetch_sub (1);
}
