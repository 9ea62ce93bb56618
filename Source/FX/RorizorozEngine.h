#pragma once

#include "FXModule.h"
#include "Parameters/FxModuleTypes.h"
#include "ModularFXEngine.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/*  The FX chain: up to 8 FXModule objects processed in series on the audio thread.

    Two views of the chain. The message-side view (ChainEntry, in chain order) changes at once
    with every edit and is what the message thread reads: the rack, the panels, the chain
    state. The audio-side view (ChainSlot records and processingOrder) changes only when the
    audio thread drains the command ring, and is what the block walks. Once every queued
    command has been applied the two describe the same chain.

    Edits travel as FxCommand records through a 64-record single-producer single-consumer
    ring (at most 63 pending). No edit is ever lost: when the ring is full (the host stopped
    processing, several restores in a row) the engine stops queueing commands and keeps the
    chain the message side wants instead, with the new modules that have not reached the ring
    yet; every push, prepare and the 33 ms timer then write the fewest commands that turn the
    chain the ring leaves behind into that chain, as far as the ring has room. A newer chain
    replaces a waiting one: a waiting module that is removed again is deleted at once, on the
    message thread, so a host that never processes keeps at most one waiting chain. The audio
    side knows modules by number only (the counter in their id), so it never touches a
    juce::String.

    Modules are built, prepared and deleted only off the audio thread. A removed module goes
    back through a return ring with room for a whole chain and is deleted by the timer; a
    removal that finds the return ring full stops the drain there, and the drain of a later
    block continues from it. The audio thread takes no lock; prepare and the message thread
    share one lock around the processing setup and the waiting chain.

    The timer runs every 33 ms while a command, a waiting chain or a retired module is left,
    and every 250 ms once all three are gone: work only arrives through an edit, which brings
    the fast ticks back, or through prepare, whose retired modules can wait that long.
*/
class RorizorozEngine final : public ModularFXEngine,
                              private juce::Timer
{
public:
    static constexpr int maxModules = 8;
    static constexpr int numLanes = 8;
    static constexpr int commandRingSize = 64;
    static constexpr int returnRingSize = maxModules + 1;
    static constexpr int timerIntervalMs = 33;
    static constexpr int restingIntervalMs = 250;

    /** Makes a new, unprepared module for a type name, or nullptr. */
    using ModuleMaker = std::unique_ptr<FXModule> (*) (const juce::String& typeName);

    /** What the message thread knows of one module of the chain. */
    struct ChainEntry
    {
        juce::String moduleId;      // type name, "_" and the module number: "Delay_3"
        juce::String moduleType;
        FXModule* module = nullptr; // not owned; for reading the module's state on the message thread
        bool bypassed = false;
        int lane = -1;              // 0..7, -1 for an empty entry
        int moduleNumber = -1;      // the counter in the id
    };

    /** One of the audio side's eight places for a module. */
    struct ChainSlot
    {
        int moduleNumber = -1;
        int typeIndex = -1;
        std::unique_ptr<FXModule> module;
        bool bypassed = false;
        int lane = -1;
        bool occupied = false;
    };

    /** Builds an empty chain and starts the 33 ms timer. The maker defaults to createModule. */
    explicit RorizorozEngine (ModuleMaker moduleMaker = &RorizorozEngine::createModule);
    ~RorizorozEngine() override;

    /** Called after every edit that changes the chain, on the thread that made the edit (the
        message thread, or a thread holding the message manager's lock). Set once by the owner
        before the first edit. A plain callback and not a change broadcaster, so an engine
        built on a host's thread registers nothing with the message thread.
    */
    std::function<void()> onChainChanged;

    /** The factory: a new unprepared module for a type name of the type table, else nullptr.
        Names are compared exactly. Message thread.
    */
    static std::unique_ptr<FXModule> createModule (const juce::String& typeName);

    /** 0..10 for a type name of the type table, -1 for any other text. */
    static int getModuleTypeIndex (const juce::String& typeName) noexcept;

    //==============================================================================
    // Editing, message thread.
    juce::String addModule (int insertIndex, const juce::String& moduleType) override;
    void removeModule (const juce::String& moduleId) override;
    void moveModule (int fromIndex, int toIndex) override;
    void setModuleBypassed (const juce::String& moduleId, bool bypassed) override;

    /** Labels are the rack's own business: the engine ignores them. */
    void setModuleLabel (const juce::String&, const juce::String&, bool) override {}

    /** addModule with a preferred lane: used when it lies in 0..7 and is free, else the lowest
        free lane. Returns the new id, or empty text for a ninth module or an unknown type
        (no id is used up then).
    */
    juce::String addModuleAtSlot (int insertIndex, const juce::String& moduleType, int preferredLane);

    /** The id of the type's active module: the n-th module of the type in chain order, n being
        the type's active ordinal (a negative ordinal counts as 0); empty when there is none.
    */
    juce::String getActiveModuleIdForType (const juce::String& moduleType) const;
    FXModule* getActiveModuleForType (const juce::String& moduleType) const;

    /** Makes the module with that id the type's active one; an empty id clears the choice; an
        id no module of the type has changes nothing.
    */
    void setActiveModuleIdForType (const juce::String& moduleType, const juce::String& moduleId);

    /** The first module of the chain (in chain order) of that class, or nullptr. */
    template <typename ModuleClass>
    ModuleClass* findFirstModuleOfClass() const noexcept
    {
        for (int i = 0; i < numEntries; ++i)
            if (auto* module = dynamic_cast<ModuleClass*> (entries[(size_t) i].module))
                return module;

        return nullptr;
    }

    /** The module of the first entry with that type name and lane, or nullptr. */
    FXModule* findModule (const juce::String& moduleType, int lane) const noexcept;

    //==============================================================================
    // The message-side view, message thread.
    int getNumModules() const noexcept { return numEntries; }

    /** Entry 0..count-1 in chain order; an empty entry outside. */
    const ChainEntry& getEntry (int index) const noexcept;

    /** The position of the entry with that id, or -1. */
    int findEntryIndexById (const juce::String& moduleId) const noexcept;

    /** Commands queued and not yet applied by the audio side: those in the ring and those
        still needed to bring in the waiting chain.
    */
    int getNumPendingCommands() const;

    /** Moves the waiting chain on into the ring and deletes the modules the audio side retired.
        The timer calls it; message thread.
    */
    void serviceQueues();

    /** The timer's current interval: 33 ms while work is left, 250 ms otherwise. */
    int getServiceIntervalMs() const noexcept { return getTimerInterval(); }

    //==============================================================================
    // The audio side.

    /** Stores the processing setup, applies every pending command the rings allow, and prepares
        every module of the chain and every module still on its way to it. Called from
        prepareToPlay while no block is processed.
    */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Applies the pending commands in order. Audio thread (or prepare); no allocation, no lock. */
    void drainCommandQueue() noexcept;

    /** updateModulatedParameters on every module of the chain, bypassed ones included. Audio thread. */
    void updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept;

    /** updateParameters on every module of the chain, bypassed ones included, with the
        snapshot's currentLane set to each module's lane; the previous lane is put back.
        Audio thread.
    */
    void updateParameters (ParameterSnapshot& snapshot) noexcept;

    /** With flush-to-zero on: drains the command ring again, then processes the block in place
        through every module that is not bypassed, in processing order. Audio thread.
    */
    void processChain (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    int getProcessingCount() const noexcept { return processingCount; }

    /** The first module of that class in processing order, bypassed ones included, or nullptr.
        Audio thread.
    */
    template <typename ModuleClass>
    ModuleClass* findFirstProcessingModuleOfClass() const noexcept
    {
        for (int position = 0; position < processingCount; ++position)
            if (auto* module = dynamic_cast<ModuleClass*> (slots[(size_t) processingOrder[(size_t) position]].module.get()))
                return module;

        return nullptr;
    }

    /** The slot index at a processing position, -1 outside the chain. */
    int getProcessingSlot (int position) const noexcept;

    const ChainSlot& getSlot (int slotIndex) const noexcept { return slots[(size_t) slotIndex]; }

private:
    enum class FxCommandKind : int32_t
    {
        addModule = 0,
        removeModule = 1,
        moveModule = 2,
        setBypassed = 3
    };

    /** One record of the command ring. Moved, never copied: it owns the module it carries. */
    struct FxCommand
    {
        FxCommandKind kind = FxCommandKind::addModule;
        int moduleNumber = -1;
        int typeIndex = -1;
        int index = 0;          // add: insert position; move: from position
        int toIndex = 0;        // move: to position
        bool bypassed = false;
        int lane = -1;
        std::unique_ptr<FXModule> module;
    };

    void notifyChainChanged() const
    {
        if (onChainChanged != nullptr)
            onChainChanged();
    }

    /** One module of a chain as the command ring describes it. */
    struct ChainRecord
    {
        int moduleNumber = -1;
        int typeIndex = -1;
        int lane = -1;
        bool bypassed = false;
    };

    /** A whole chain in processing order, without the modules themselves. */
    struct ChainModel
    {
        std::array<ChainRecord, maxModules> records {};
        int count = 0;

        int find (int moduleNumber) const noexcept;

        /** What the audio side does with the command, done to this description. */
        void apply (const FxCommand& command) noexcept;
    };

    void timerCallback() override;

    /** Back to the fast ticks after an edit queued something. The editing thread, no lock held. */
    void wakeTimer();

    int chooseLane (int preferredLane) const noexcept;
    int countEntriesOfTypeBefore (int typeIndex, int position) const noexcept;
    ChainModel describeEntries() const noexcept;

    /** Queues a command whose edit the message-side view already shows, or takes it into
        the waiting chain while the ring is (or was) full. Message thread, lock held.
    */
    void pushCommandLocked (FxCommand&& command);
    void pushCommand (FxCommand&& command);
    bool writeToRingLocked (FxCommand& command);

    /** Writes commands towards the waiting chain while the ring has room. Lock held. */
    void flushWaitingChainLocked();

    /** The next command that brings the ring's chain closer to the waiting chain (its module,
        for an add, not attached), or nothing when they agree.
    */
    std::optional<FxCommand> nextCatchUpCommand (const ChainModel& from) const;
    int countCatchUpCommandsLocked() const;

    /** false only when a removal found the return ring full and must be retried. */
    bool applyCommand (FxCommand& command) noexcept;
    void applyAddModule (FxCommand& command) noexcept;
    bool applyRemoveModule (const FxCommand& command) noexcept;
    void applyMoveModule (const FxCommand& command) noexcept;
    void applyBypassModule (const FxCommand& command) noexcept;

    /** Prepares the modules carried by commands not yet applied. Lock held, no block running. */
    void preparePendingModulesLocked();

    const ModuleMaker moduleMaker;

    // Shared between the message thread and the audio thread through the two FIFOs' indices.
    std::array<FxCommand, commandRingSize> commandRecords;
    juce::AbstractFifo commandFifo { commandRingSize };
    std::array<std::unique_ptr<FXModule>, returnRingSize> retiredModules;
    juce::AbstractFifo returnFifo { returnRingSize };

    // The audio side.
    std::array<ChainSlot, maxModules> slots;
    std::array<int, maxModules> processingOrder;
    int processingCount = 0;

    // The message side; the waiting chain, spec and prepared flag also under preparationLock.
    juce::CriticalSection preparationLock;
    // ringChain: the chain once the audio side has applied the ring; while catchingUp (the
    // ring ran full) the commands are derived from waitingChain, the chain the message side
    // wants, and the new modules the ring has not taken yet wait by module number.
    ChainModel ringChain;
    ChainModel waitingChain;
    std::vector<std::pair<int, std::unique_ptr<FXModule>>> waitingModules;
    bool catchingUp = false;
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    bool prepared = false;

    std::array<ChainEntry, maxModules> entries;
    int numEntries = 0;
    std::array<int, numFxModuleTypes> activeOrdinals;
    std::atomic<int> moduleIdCounter { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozEngine)
};
