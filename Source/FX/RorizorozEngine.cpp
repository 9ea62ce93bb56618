/*
 * Runs a chain of effects whose edits are made on the message thread and applied later by the
 * audio thread. An edit changes the entry list first, then sends a command through a fixed ring;
 * the drain applies it to the slots and the processing order, which the block then walks. When the
 * ring has no room, a description of the wanted chain is kept and turned into commands as places
 * free up. Removed modules travel back through a second ring and are deleted by the timer's
 * servicing. Updating the entries before pushing matters, because the waiting chain is read from
 * them.
 */
#include "RorizorozEngine.h"

#include "Platform/MessageThread.h"

#include <algorithm>

// The two int arrays have no initialisers of their own, so they are filled with -1 here: no slot
// at any position, and no active choice for any type. The timer starts last, once that state is in
// place.
RorizorozEngine::RorizorozEngine (ModuleMaker maker)
    : moduleMaker (maker)
{
    processingOrder.fill (-1);
    activeOrdinals.fill (-1);
    startTimer (timerIntervalMs);
}

RorizorozEngine::~RorizorozEngine()
{
    // The timer is stopped before anything is torn down, so no callback can service the queues
    // while the members are being destroyed.
    stopTimer();

    // Retired modules go now; the rest are deleted with the members that own them.
    serviceQueues();
}

int RorizorozEngine::getModuleTypeIndex (const juce::String& typeName) noexcept
{
    return getFxModuleTypeIndex (typeName);
}

//==============================================================================
juce::String RorizorozEngine::addModule (int insertIndex, const juce::String& moduleType)
{
    return addModuleAtSlot (insertIndex, moduleType, -1);
}

juce::String RorizorozEngine::addModuleAtSlot (int insertIndex, const juce::String& moduleType, int preferredLane)
{
    if (numEntries >= maxModules)
        return {};

    // Each entry holds a lane of its own, so with at most seven entries here one of the eight
    // lanes is still free.
    const int lane = chooseLane (preferredLane);

    if (lane < 0)
        return {};

    auto module = moduleMaker (moduleType);

    if (module == nullptr)
        return {};

    const int typeIndex = getModuleTypeIndex (moduleType);
    // The number identifies the module in both views and in every command about it. It comes from
    // a counter that only goes up, so a late command cannot hit a newer module that took the same
    // position.
    const int moduleNumber = moduleIdCounter.fetch_add (1);
    const auto moduleId = moduleType + "_" + juce::String (moduleNumber);
    const int position = juce::jlimit (0, numEntries, insertIndex);

    // Copies from the back so that no entry is overwritten before it has moved. Inserting at 1
    // into A, B, C copies C to 3, then B to 2, and leaves 1 free for the new entry.
    for (int i = numEntries; i > position; --i)
        entries[(size_t) i] = entries[(size_t) (i - 1)];

    // The entry keeps a plain pointer while ownership goes into the command. The pointer stays
    // good as the module passes through record, waiting list and slot, because moving a unique_ptr
    // does not move the object.
    entries[(size_t) position] = { moduleId, moduleType, module.get(), false, lane, moduleNumber };
    ++numEntries;

    // The first module of a type becomes its active one. An ordinal that is already set is left as
    // it is.
    if (typeIndex >= 0 && activeOrdinals[(size_t) typeIndex] < 0)
        activeOrdinals[(size_t) typeIndex] = 0;

    FxCommand command;
    command.kind = FxCommandKind::addModule;
    command.moduleNumber = moduleNumber;
    command.typeIndex = typeIndex;
    command.index = position;
    command.lane = lane;

    {
        // One lock covers both the prepared test and the push. If prepare could run between them,
        // it would find the module neither in the ring nor in the waiting list, and the module
        // would reach the audio side without the new setup.
        const juce::ScopedLock lock (preparationLock);

        // Prepared here, before the audio side can see it; an engine that has never been
        // prepared prepares it with the rest of the chain.
        if (prepared)
            module->prepare (processSpec);

        command.module = std::move (module);
        pushCommandLocked (std::move (command));
    }

    wakeTimer();

    notifyChainChanged();
    return moduleId;
}

void RorizorozEngine::removeModule (const juce::String& moduleId)
{
    const int position = findEntryIndexById (moduleId);

    if (position < 0)
        return;

    // This must be a copy, since the shift below overwrites the entry while its type and number
    // are still needed. The removed module's ordinal is also counted before the shift, while its
    // position is still valid.
    const auto removed = entries[(size_t) position];
    const int typeIndex = getModuleTypeIndex (removed.moduleType);
    const int removedOrdinal = countEntriesOfTypeBefore (typeIndex, position);

    for (int i = position; i < numEntries - 1; ++i)
        entries[(size_t) i] = entries[(size_t) (i + 1)];

    entries[(size_t) --numEntries] = {};

    if (typeIndex >= 0)
    {
        // Keeps the choice on the same module where possible. With three of a type and ordinal 2,
        // removing the first gives 1, which is still the same module. Removing the active last one
        // gives min(2, 1) = 1, the new last one; removing an active middle one keeps 1, now the
        // module that followed it.
        auto& ordinal = activeOrdinals[(size_t) typeIndex];
        const int remaining = countEntriesOfTypeBefore (typeIndex, numEntries);

        if (remaining == 0)
            ordinal = -1;
        else if (ordinal >= 0)
            ordinal = removedOrdinal < ordinal ? ordinal - 1 : juce::jmin (ordinal, remaining - 1);
    }

    FxCommand command;
    command.kind = FxCommandKind::removeModule;
    command.moduleNumber = removed.moduleNumber;
    pushCommand (std::move (command));
    notifyChainChanged();
}

void RorizorozEngine::moveModule (int fromIndex, int toIndex)
{
    if (! juce::isPositiveAndBelow (fromIndex, numEntries) || ! juce::isPositiveAndBelow (toIndex, numEntries)
        || fromIndex == toIndex)
        return;

    // The moved entry is saved because the first step of the loop overwrites it. Moving 0 to 2 in
    // A, B, C, D shifts B and C down one place and puts A at 2, giving B, C, A, D; toIndex is thus
    // the final position, counted after the move.
    const auto moved = entries[(size_t) fromIndex];
    const int step = toIndex > fromIndex ? 1 : -1;

    for (int i = fromIndex; i != toIndex; i += step)
        entries[(size_t) i] = entries[(size_t) (i + step)];

    entries[(size_t) toIndex] = moved;

    FxCommand command;
    command.kind = FxCommandKind::moveModule;
    command.index = fromIndex;
    command.toIndex = toIndex;
    pushCommand (std::move (command));
    notifyChainChanged();
}

void RorizorozEngine::setModuleBypassed (const juce::String& moduleId, bool bypassed)
{
    const int position = findEntryIndexById (moduleId);

    if (position < 0)
        return;

    auto& entry = entries[(size_t) position];
    entry.bypassed = bypassed;

    FxCommand command;
    command.kind = FxCommandKind::setBypassed;
    command.moduleNumber = entry.moduleNumber;
    command.bypassed = bypassed;
    pushCommand (std::move (command));
    notifyChainChanged();
}

//==============================================================================
juce::String RorizorozEngine::getActiveModuleIdForType (const juce::String& moduleType) const
{
    const int typeIndex = getModuleTypeIndex (moduleType);

    if (typeIndex < 0)
        return {};

    // An ordinal of -1 becomes 0, so a type without a choice gives its first module. In the loop
    // the type test comes first, so the count advances only on entries of this type.
    const int wanted = juce::jmax (0, activeOrdinals[(size_t) typeIndex]);
    int seen = 0;

    for (int i = 0; i < numEntries; ++i)
        if (entries[(size_t) i].moduleType == moduleType && seen++ == wanted)
            return entries[(size_t) i].moduleId;

    return {};
}

FXModule* RorizorozEngine::getActiveModuleForType (const juce::String& moduleType) const
{
    const int position = findEntryIndexById (getActiveModuleIdForType (moduleType));
    return position >= 0 ? entries[(size_t) position].module : nullptr;
}

void RorizorozEngine::setActiveModuleIdForType (const juce::String& moduleType, const juce::String& moduleId)
{
    const int typeIndex = getModuleTypeIndex (moduleType);

    if (typeIndex < 0)
        return;

    auto& ordinal = activeOrdinals[(size_t) typeIndex];

    if (moduleId.isEmpty())
    {
        ordinal = -1;
        return;
    }

    // Counts modules of the same type ahead of the match: in a chain of types X, Y, X, the id of
    // the last entry gives ordinal 1.
    int seen = 0;

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries[(size_t) i];

        if (entry.moduleType != moduleType)
            continue;

        if (entry.moduleId == moduleId)
        {
            ordinal = seen;
            return;
        }

        ++seen;
    }
}

FXModule* RorizorozEngine::findModule (const juce::String& moduleType, int lane) const noexcept
{
    for (int i = 0; i < numEntries; ++i)
        if (entries[(size_t) i].moduleType == moduleType && entries[(size_t) i].lane == lane)
            return entries[(size_t) i].module;

    return nullptr;
}

const RorizorozEngine::ChainEntry& RorizorozEngine::getEntry (int index) const noexcept
{
    // A shared empty entry lets the function return a reference for a bad index too. The reference
    // to a real entry names a position, not a module, so after an edit it may show a different
    // one.
    static const ChainEntry empty;
    return juce::isPositiveAndBelow (index, numEntries) ? entries[(size_t) index] : empty;
}

int RorizorozEngine::findEntryIndexById (const juce::String& moduleId) const noexcept
{
    if (moduleId.isEmpty())
        return -1;

    for (int i = 0; i < numEntries; ++i)
        if (entries[(size_t) i].moduleId == moduleId)
            return i;

    return -1;
}

int RorizorozEngine::chooseLane (int preferredLane) const noexcept
{
    // Lanes are independent of chain order. With lanes 0, 1 and 3 taken, a preferred 3 is refused
    // and the scan gives 2; a preferred 5 is given as asked.
    std::array<bool, numLanes> used {};

    for (int i = 0; i < numEntries; ++i)
        if (juce::isPositiveAndBelow (entries[(size_t) i].lane, numLanes))
            used[(size_t) entries[(size_t) i].lane] = true;

    if (juce::isPositiveAndBelow (preferredLane, numLanes) && ! used[(size_t) preferredLane])
        return preferredLane;

    for (int lane = 0; lane < numLanes; ++lane)
        if (! used[(size_t) lane])
            return lane;

    return -1;
}

int RorizorozEngine::countEntriesOfTypeBefore (int typeIndex, int position) const noexcept
{
    int count = 0;

    for (int i = 0; i < position; ++i)
        if (getModuleTypeIndex (entries[(size_t) i].moduleType) == typeIndex)
            ++count;

    return count;
}

//==============================================================================
int RorizorozEngine::ChainModel::find (int moduleNumber) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (records[(size_t) i].moduleNumber == moduleNumber)
            return i;

    return -1;
}

// Has to give the same order as applyCommand does on the slots, because catch-up commands are
// worked out from this model. If the two differed, positions in later moves and adds would point
// at other modules.
void RorizorozEngine::ChainModel::apply (const FxCommand& command) noexcept
{
    switch (command.kind)
    {
        case FxCommandKind::addModule:
        {
            if (count >= maxModules)
                return;

            const int position = juce::jlimit (0, count, command.index);
            // The record is written just past the end, then rotated into place: adding X at 1 to
            // A, B, C gives A, B, C, X and then A, X, B, C.
            records[(size_t) count] = { command.moduleNumber, command.typeIndex, command.lane, command.bypassed };
            std::rotate (records.begin() + position, records.begin() + count, records.begin() + count + 1);
            ++count;
            return;
        }

        case FxCommandKind::removeModule:
        {
            const int position = find (command.moduleNumber);

            if (position < 0)
                return;

            // The rotation closes the gap and keeps the others in order; the removed record ends
            // up last, where it is cleared.
            std::rotate (records.begin() + position, records.begin() + position + 1, records.begin() + count);
            records[(size_t) --count] = {};
            return;
        }

        case FxCommandKind::moveModule:
        {
            const int from = command.index, to = command.toIndex;

            if (! juce::isPositiveAndBelow (from, count) || ! juce::isPositiveAndBelow (to, count) || from == to)
                return;

            const auto first = records.begin();

            // Only the span between the two positions turns. From 0 to 2, A, B, C becomes B, C, A;
            // from 2 to 0 it becomes C, A, B.
            if (from < to)
                std::rotate (first + from, first + from + 1, first + to + 1);
            else
                std::rotate (first + to, first + from, first + from + 1);

            return;
        }

        case FxCommandKind::setBypassed:
        {
            const int position = find (command.moduleNumber);

            if (position >= 0)
                records[(size_t) position].bypassed = command.bypassed;

            return;
        }
    }
}

RorizorozEngine::ChainModel RorizorozEngine::describeEntries() const noexcept
{
    ChainModel model;

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries[(size_t) i];
        model.records[(size_t) i] = { entry.moduleNumber, getModuleTypeIndex (entry.moduleType), entry.lane, entry.bypassed };
    }

    model.count = numEntries;
    return model;
}

void RorizorozEngine::pushCommand (FxCommand&& command)
{
    {
        const juce::ScopedLock lock (preparationLock);
        pushCommandLocked (std::move (command));
    }

    wakeTimer();
}

void RorizorozEngine::wakeTimer()
{
    orvane::platform::keepTimerEvery (*this, timerIntervalMs);
}

// While catching up, a new command must not go straight into the ring even if a place is free: its
// positions refer to the message-side chain, which the ring's chain has not reached yet. The edit
// is taken in through a fresh description of the entries instead, and the flush derives what to
// send.
void RorizorozEngine::pushCommandLocked (FxCommand&& command)
{
    if (! catchingUp)
    {
        if (writeToRingLocked (command))
            return;

        // The ring is full: from now on the chain itself waits, not the commands.
        catchingUp = true;
    }

    waitingChain = describeEntries();

    // The description holds no modules, so the one carried by an add has to be kept separately,
    // under its number. It is still in the command here because a failed ring write leaves the
    // command untouched.
    if (command.kind == FxCommandKind::addModule && command.module != nullptr)
    {
        waitingModules.emplace_back (command.moduleNumber, std::move (command.module));
    }
    else if (command.kind == FxCommandKind::removeModule)
    {
        // A module that never reached the ring is replaced here, on the message thread.
        waitingModules.erase (std::remove_if (waitingModules.begin(), waitingModules.end(),
                                              [&command] (const auto& waiting) { return waiting.first == command.moduleNumber; }),
                              waitingModules.end());
    }

    flushWaitingChainLocked();
}

// Takes the command by reference and moves from it only once a place is found, so on false the
// caller still owns the module. The record is filled before finishedWrite, which is what makes it
// visible to the reader.
bool RorizorozEngine::writeToRingLocked (FxCommand& command)
{
    int start1, size1, start2, size2;
    commandFifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 + size2 == 0)
        return false;

    ringChain.apply (command);

    // The record was applied or skipped by the audio side long ago; a module an add left in it
    // is deleted here, on the message thread.
    commandRecords[(size_t) (size1 > 0 ? start1 : start2)] = std::move (command);
    commandFifo.finishedWrite (1);
    return true;
}

// Works by comparison alone and changes nothing, so the real flush and the pending count can share
// it. From 1, 2, 3 to 3, 1 (now bypassed), 4 it yields: remove 2; move 3 from 1 to 0; bypass 1;
// add 4 at 2. Removing first also makes sure an add finds room in a full chain. Lanes and types
// are not compared, as they stay fixed once a module has its number.
std::optional<RorizorozEngine::FxCommand> RorizorozEngine::nextCatchUpCommand (const ChainModel& from) const
{
    FxCommand command;

    // Modules the waiting chain no longer has leave first ...
    for (int i = 0; i < from.count; ++i)
    {
        if (waitingChain.find (from.records[(size_t) i].moduleNumber) < 0)
        {
            command.kind = FxCommandKind::removeModule;
            command.moduleNumber = from.records[(size_t) i].moduleNumber;
            return command;
        }
    }

    // ... then each position is put right in turn: by a bypass change, a move or an add.
    for (int i = 0; i < waitingChain.count; ++i)
    {
        const auto& wanted = waitingChain.records[(size_t) i];

        if (i < from.count && from.records[(size_t) i].moduleNumber == wanted.moduleNumber)
        {
            if (from.records[(size_t) i].bypassed == wanted.bypassed)
                continue;

            command.kind = FxCommandKind::setBypassed;
            command.moduleNumber = wanted.moduleNumber;
            command.bypassed = wanted.bypassed;
            return command;
        }

        // Positions before i already agree, so the module is found further back and the move goes
        // towards the front without disturbing them.
        if (const int at = from.find (wanted.moduleNumber); at >= 0)
        {
            command.kind = FxCommandKind::moveModule;
            command.index = at;
            command.toIndex = i;
            return command;
        }

        command.kind = FxCommandKind::addModule;
        command.moduleNumber = wanted.moduleNumber;
        command.typeIndex = wanted.typeIndex;
        command.index = i;
        command.lane = wanted.lane;
        command.bypassed = wanted.bypassed;
        return command;
    }

    return std::nullopt;
}

// Each written command also updates ringChain, so the next comparison starts from the new state.
// Catching up ends only when a comparison finds no difference; if the last command needed fills
// the ring, the flag stays set until a later flush finds a free place and confirms it.
void RorizorozEngine::flushWaitingChainLocked()
{
    while (catchingUp && commandFifo.getFreeSpace() > 0)
    {
        auto command = nextCatchUpCommand (ringChain);

        if (command.has_value() && command->kind == FxCommandKind::addModule)
        {
            const auto waiting = std::find_if (waitingModules.begin(), waitingModules.end(),
                                               [&command] (const auto& w) { return w.first == command->moduleNumber; });

            // Every module of the waiting chain that is not in the ring's chain waits here.
            jassert (waiting != waitingModules.end());

            if (waiting == waitingModules.end())
                command.reset();
            else
            {
                command->module = std::move (waiting->second);
                waitingModules.erase (waiting);
            }
        }

        if (! command.has_value())
        {
            catchingUp = false;
            waitingModules.clear();
            return;
        }

        writeToRingLocked (*command);
    }
}

int RorizorozEngine::countCatchUpCommandsLocked() const
{
    if (! catchingUp)
        return 0;

    // Plays the remaining commands on a copy, so counting neither writes to the ring nor takes a
    // waiting module.
    auto chain = ringChain;
    int count = 0;

    // Each command puts one position right or removes one module, so this ends.
    while (const auto command = nextCatchUpCommand (chain))
    {
        chain.apply (*command);
        ++count;
    }

    return count;
}

int RorizorozEngine::getNumPendingCommands() const
{
    const juce::ScopedLock lock (preparationLock);
    return commandFifo.getNumReady() + countCatchUpCommandsLocked();
}

void RorizorozEngine::serviceQueues()
{
    {
        const juce::ScopedLock lock (preparationLock);
        flushWaitingChainLocked();
    }

    int start1, size1, start2, size2;
    // The ready modules may wrap round the end of the ring: with nine places, three starting at 7
    // lie in 7 and 8, then 0. Each pointer is reset before finishedRead hands the places back,
    // because the audio side expects an empty pointer where it writes. The preparation lock is not
    // needed here, since only this function reads the return ring.
    const int ready = returnFifo.getNumReady();
    returnFifo.prepareToRead (ready, start1, size1, start2, size2);

    for (int i = 0; i < size1; ++i)
        retiredModules[(size_t) (start1 + i)].reset();

    for (int i = 0; i < size2; ++i)
        retiredModules[(size_t) (start2 + i)].reset();

    returnFifo.finishedRead (size1 + size2);
}

void RorizorozEngine::timerCallback()
{
    serviceQueues();

    // Looks again after servicing, since the audio thread may have retired a module meanwhile.
    // Commands still in the ring count as work too, because a removal among them will later send
    // back a module to delete.
    bool workLeft = returnFifo.getNumReady() > 0;

    {
        const juce::ScopedLock lock (preparationLock);
        workLeft = workLeft || catchingUp || commandFifo.getNumReady() > 0;
    }

    orvane::platform::keepTimerEvery (*this, workLeft ? timerIntervalMs : restingIntervalMs);
}

//==============================================================================
void RorizorozEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    const juce::ScopedLock lock (preparationLock);

    processSpec = spec;
    prepared = true;

    // Bring in everything queued so far, as far as the return ring lets removals through.
    for (;;)
    {
        // Moving commands from the waiting chain to the ring leaves this sum unchanged; only
        // applying them lowers it. With 63 in the ring and 10 to catch up, it goes 73, 10, 0. An
        // unchanged sum means a removal is stuck on a full return ring, so another round would not
        // help.
        const int pendingBefore = commandFifo.getNumReady() + countCatchUpCommandsLocked();
        flushWaitingChainLocked();
        drainCommandQueue();

        const int pendingAfter = commandFifo.getNumReady() + countCatchUpCommandsLocked();

        if (pendingAfter == 0 || pendingAfter == pendingBefore)
            break;
    }

    // Runs after the drain so that modules just taken in are included. Modules prepared earlier
    // are prepared again, as the setup may have changed.
    for (int position = 0; position < processingCount; ++position)
        if (auto& module = slots[(size_t) processingOrder[(size_t) position]].module)
            module->prepare (processSpec);

    preparePendingModulesLocked();
}

void RorizorozEngine::preparePendingModulesLocked()
{
    int start1, size1, start2, size2;
    // The records are only looked at: without a finishedRead they stay queued for the audio side.
    // This covers adds that sit behind a removal the drain could not finish.
    commandFifo.prepareToRead (commandFifo.getNumReady(), start1, size1, start2, size2);

    const auto prepareCarried = [this] (FxCommand& command)
    {
        if (command.kind == FxCommandKind::addModule && command.module != nullptr)
            command.module->prepare (processSpec);
    };

    for (int i = 0; i < size1; ++i)
        prepareCarried (commandRecords[(size_t) (start1 + i)]);

    for (int i = 0; i < size2; ++i)
        prepareCarried (commandRecords[(size_t) (start2 + i)]);

    for (auto& waiting : waitingModules)
        waiting.second->prepare (processSpec);
}

// Commands are applied strictly in order, since positions in adds and moves count on the ones
// before. Only applied commands are released: if the third of five is a removal that finds no
// return place, two are released and the next drain starts at that removal.
void RorizorozEngine::drainCommandQueue() noexcept
{
    int start1, size1, start2, size2;
    commandFifo.prepareToRead (commandFifo.getNumReady(), start1, size1, start2, size2);

    int applied = 0;

    const auto applyRun = [this, &applied] (int start, int size) noexcept
    {
        for (int i = 0; i < size; ++i)
        {
            if (! applyCommand (commandRecords[(size_t) (start + i)]))
                return false;

            ++applied;
        }

        return true;
    };

    // The second run holds the later commands, so it is skipped when the first one stopped early;
    // otherwise they would overtake the stopped removal.
    if (applyRun (start1, size1))
        applyRun (start2, size2);

    commandFifo.finishedRead (applied);
}

bool RorizorozEngine::applyCommand (FxCommand& command) noexcept
{
    switch (command.kind)
    {
        case FxCommandKind::addModule:      applyAddModule (command); return true;
        case FxCommandKind::removeModule:   return applyRemoveModule (command);
        case FxCommandKind::moveModule:     applyMoveModule (command); return true;
        case FxCommandKind::setBypassed:    applyBypassModule (command); return true;
    }

    return true;
}

void RorizorozEngine::applyAddModule (FxCommand& command) noexcept
{
    if (command.module == nullptr)
        return;

    // The slot is simply the first free one and says nothing about chain position. A module stays
    // in its slot until removal; inserting and moving only shift the indices in processingOrder,
    // so no module changes place.
    for (int slotIndex = 0; slotIndex < maxModules; ++slotIndex)
    {
        auto& slot = slots[(size_t) slotIndex];

        if (slot.occupied)
            continue;

        slot.moduleNumber = command.moduleNumber;
        slot.typeIndex = command.typeIndex;
        slot.module = std::move (command.module);
        slot.bypassed = command.bypassed;
        slot.lane = command.lane;
        slot.occupied = true;

        const int position = juce::jlimit (0, processingCount, command.index);

        for (int i = processingCount; i > position; --i)
            processingOrder[(size_t) i] = processingOrder[(size_t) (i - 1)];

        processingOrder[(size_t) position] = slotIndex;
        ++processingCount;
        return;
    }

    // No free slot (the views disagree): the module stays in its record, and the message
    // thread deletes it when it next writes there.
}

bool RorizorozEngine::applyRemoveModule (const FxCommand& command) noexcept
{
    for (int position = 0; position < processingCount; ++position)
    {
        auto& slot = slots[(size_t) processingOrder[(size_t) position]];

        if (! slot.occupied || slot.moduleNumber != command.moduleNumber)
            continue;

        int start1, size1, start2, size2;
        // A return place is secured before the slot is touched. On false the chain is exactly as
        // it was, so the module keeps processing and the same command can be tried again.
        returnFifo.prepareToWrite (1, start1, size1, start2, size2);

        if (size1 + size2 == 0)
            return false;

        auto& retired = retiredModules[(size_t) (size1 > 0 ? start1 : start2)];
        jassert (retired == nullptr);
        retired = std::move (slot.module);
        returnFifo.finishedWrite (1);

        slot.moduleNumber = -1;
        slot.typeIndex = -1;
        slot.bypassed = false;
        slot.lane = -1;
        slot.occupied = false;

        for (int i = position; i < processingCount - 1; ++i)
            processingOrder[(size_t) i] = processingOrder[(size_t) (i + 1)];

        processingOrder[(size_t) --processingCount] = -1;
        return true;
    }

    // A number that is not in the chain counts as done; returning false would hold up every
    // command behind it.
    return true;
}

// Shifts slot indices just as moveModule shifts entries, so the same pair of positions gives the
// same order on both sides. Positions outside the current chain leave it as it is.
void RorizorozEngine::applyMoveModule (const FxCommand& command) noexcept
{
    const int from = command.index;
    const int to = command.toIndex;

    if (! juce::isPositiveAndBelow (from, processingCount) || ! juce::isPositiveAndBelow (to, processingCount) || from == to)
        return;

    const int moved = processingOrder[(size_t) from];
    const int step = to > from ? 1 : -1;

    for (int i = from; i != to; i += step)
        processingOrder[(size_t) i] = processingOrder[(size_t) (i + step)];

    processingOrder[(size_t) to] = moved;
}

void RorizorozEngine::applyBypassModule (const FxCommand& command) noexcept
{
    for (auto& slot : slots)
    {
        if (slot.occupied && slot.moduleNumber == command.moduleNumber)
        {
            slot.bypassed = command.bypassed;
            return;
        }
    }
}

//==============================================================================
void RorizorozEngine::updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept
{
    for (int position = 0; position < processingCount; ++position)
        if (auto* module = slots[(size_t) processingOrder[(size_t) position]].module.get())
            module->updateModulatedParameters (offsets);
}

void RorizorozEngine::updateParameters (ParameterSnapshot& snapshot) noexcept
{
    // One snapshot serves the whole chain, so the lane is written into it before each call for the
    // module to read its own. The old value goes back at the end, so the caller finds the field
    // unchanged.
    const int previousLane = snapshot.currentFxChainPosition;

    for (int position = 0; position < processingCount; ++position)
    {
        const auto& slot = slots[(size_t) processingOrder[(size_t) position]];

        if (slot.module != nullptr)
        {
            snapshot.currentFxChainPosition = slot.lane;
            slot.module->updateParameters (snapshot);
        }
    }

    snapshot.currentFxChainPosition = previousLane;
}

void RorizorozEngine::processChain (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // Draining comes before the walk because it can change both the order and the count; neither
    // changes during the loop, so a block runs through one fixed chain.
    drainCommandQueue();

    for (int position = 0; position < processingCount; ++position)
    {
        const auto& slot = slots[(size_t) processingOrder[(size_t) position]];

        if (slot.module != nullptr && ! slot.bypassed)
            slot.module->process (context);
    }
}

// getSlot does not check its index, so test the result for -1 before passing it on.
int RorizorozEngine::getProcessingSlot (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, processingCount) ? processingOrder[(size_t) position] : -1;
}
