/*
 * Keeps three views of the FX chain in step: the engine's live modules, the chain, UI and
 * module-state trees under the state root, and the parameters. On loading, normaliseChainTree
 * gives the slots distinct lanes, and restoreChain rebuilds the engine from the tree and migrates
 * older module values into lane parameters. On saving, writeChainTreeFromEngine goes the other
 * way. Both directions end in syncModuleStates, which records the engine's modules and the active
 * one of each type.
 */
#include "RorizorozChainState.h"

#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/FxModuleTypes.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/FxParameterState.h"
#include "Parameters/OrvaneEqStateRepair.h"
#include "Processor/State/StagedRestore.h"
#include "Processor/State/StateMigrations.h"

#include <algorithm>
#include <array>

namespace
{
using namespace rorizoroz;

constexpr int numLanes = 8;

struct LegacyModule
{
    const char* type;
    int lane;
};

// The fixed chain assumed for a state without a chain tree: each type sits in its own lane, 0 to
// 5, which leaves lanes 6 and 7 free.
constexpr std::array<LegacyModule, 6> legacyModules { { { "Distortion", 0 }, { "EQ", 1 }, { "Delay", 2 },
                                                        { "Reverb", 3 }, { "Chorus", 4 }, { "Phaser", 5 } } };

bool isOrvaneEq (const juce::String& typeName)
{
    return typeName == orvaneEqTypeName;
}

/** The position of a module among the modules of its type, in chain order; -1 when absent. */
int findOrdinalOfModule (const RorizorozEngine& engine, const juce::String& typeName, const juce::String& moduleId)
{
    int ordinal = 0;

    for (int i = 0; i < engine.getNumModules(); ++i)
    {
        const auto& entry = engine.getEntry (i);

        if (entry.moduleType != typeName)
            continue;

        if (entry.moduleId == moduleId)
            return ordinal;

        ++ordinal;
    }

    return -1;
}

/** The id of the module at that ordinal among its type's modules; empty when there is none. */
juce::String findModuleIdAtOrdinal (const RorizorozEngine& engine, const juce::String& typeName, int ordinal)
{
    if (ordinal < 0)
        return {};

    // The ordinal counts down only on modules of the wanted type, because && skips the decrement
    // for the others. With EQ, Delay, EQ and ordinal 1, the first EQ lowers it to 0 and the second
    // EQ is returned.
    for (int i = 0; i < engine.getNumModules(); ++i)
        if (const auto& entry = engine.getEntry (i); entry.moduleType == typeName && ordinal-- == 0)
            return entry.moduleId;

    return {};
}

// Positions are shown counting from 1, so chain index 2 reads as position 3.
juce::String describeRefusedSlot (const juce::String& typeName, int chainIndex, bool chainFull)
{
    return "The FX chain's " + typeName.quoted() + " module (position " + juce::String (chainIndex + 1)
           + (chainFull ? ") could not be restored: the chain already holds "
                              + juce::String (RorizorozEngine::maxModules) + " modules."
                        : ") could not be restored: this version does not know that module.");
}
} // namespace

//==============================================================================
RorizorozChainState::RorizorozChainState (juce::AudioProcessorValueTreeState& p, Callbacks c)
    : parameters (p), callbacks (std::move (c))
{
}

// Adds only the trees that are absent; an existing chain or UI tree is kept as it is.
void RorizorozChainState::initialiseStateTrees()
{
    if (! root().getChildWithName (chainType).isValid())
        replaceChildOfSameType (root(), createDefaultRorizorozChainTree());

    if (! root().getChildWithName (uiType).isValid())
        replaceChildOfSameType (root(), createDefaultRorizorozUiTree());
}

// Resets the slot parameters, then gives each usable slot a lane of its own and copies the legacy
// parameters of its type into that lane. Slots are handled in chain order, so an earlier slot has
// first claim on a lane.
void RorizorozChainState::normaliseChainTree()
{
    orvane::params::resetRorizorozSlotParametersToDefaults (parameters);

    std::array<bool, numLanes> taken {};
    bool assigned = false;
    auto chain = root().getChildWithName (chainType);

    for (auto slot : chain)
    {
        const auto typeName = slot[typeProperty].toString();

        if (! slot.hasType (slotType) || typeName.isEmpty())
            continue;

        int lane = readLane (slot);

        // A lane that is out of range or already taken is swapped for the lowest free one.
        // Recorded lanes 0, 0, 1 become 0, 1, 2: the second slot takes lane 1, so the third has to
        // move on as well.
        if (! juce::isPositiveAndBelow (lane, numLanes) || taken[(size_t) lane])
        {
            const auto freeLane = std::find (taken.begin(), taken.end(), false);

            // With all eight lanes taken, the remaining slots keep whatever lane they recorded and
            // get no parameters copied.
            if (freeLane == taken.end())
                break;

            lane = (int) std::distance (taken.begin(), freeLane);
        }

        taken[(size_t) lane] = true;
        // The slot is a handle to shared tree data, so this writes into the chain under the root
        // although the loop variable is a copy.
        slot.setProperty (laneProperty, lane, nullptr);
        orvane::params::copyLegacyFxParametersToSlot (parameters, typeName, lane);
        assigned = true;
    }

    if (! assigned)
        rebuildLegacyChain();
}

void RorizorozChainState::rebuildLegacyChain()
{
    orvane::params::resetRorizorozSlotParametersToDefaults (parameters);

    for (const auto& module : legacyModules)
        orvane::params::copyLegacyFxParametersToSlot (parameters, module.type, module.lane);

    // An existing chain tree stays even if it has no usable slot; in that case only the parameters
    // take the legacy layout.
    if (! root().getChildWithName (chainType).isValid())
        replaceChildOfSameType (root(), makeLegacyRorizorozChainTree());
}

//==============================================================================
void RorizorozChainState::syncModuleStates()
{
    // Builds a fresh record for each engine module, in engine order, and swaps the whole set in at
    // the end. That order matters, since migrateLegacyModuleStates first looks for a module's
    // record by position.
    auto* engine = getEngine();

    if (engine == nullptr)
        return;

    juce::ValueTree moduleStates (moduleStatesType, { { versionProperty, 1 } });

    for (int i = 0; i < engine->getNumModules(); ++i)
    {
        const auto& entry = engine->getEntry (i);
        juce::ValueTree moduleState (moduleStateType);

        if (isOrvaneEq (entry.moduleType))
        {
            // An EQ's record starts from the one it replaces, so whatever else its panel keeps
            // there survives a capture.
            if (const auto previous = findOrvaneEqModuleStateForLane (root(), entry.lane); previous.isValid())
                moduleState = previous.createCopy();

            const auto instanceId = findOrvaneEqInstanceIdOnLane (root(), entry.lane);
            moduleState.setProperty (idProperty, entry.moduleId, nullptr);
            moduleState.setProperty (typeProperty, entry.moduleType, nullptr);
            moduleState.setProperty (laneProperty, entry.lane, nullptr);

            // Without an id for this lane, the one copied from the previous record, if any, stays
            // in place.
            if (instanceId.isNotEmpty())
                moduleState.setProperty (instanceIdProperty, instanceId, nullptr);

            if (juce::isPositiveAndBelow (entry.lane, numLanes))
                orvane::params::captureModuleStateParameters (parameters, entry.moduleType, entry.lane, moduleState);
        }
        else
        {
            moduleState.setProperty (idProperty, entry.moduleId, nullptr);
            orvane::params::captureModuleStateParameters (parameters, entry.moduleType, entry.lane, moduleState);
        }

        moduleStates.appendChild (moduleState, nullptr);
    }

    // The active module is stored as its ordinal among modules of its type, which still fits after
    // ids are renumbered. With EQ, Delay, EQ and the last EQ active, the EQ value is 1; -1 stands
    // for no active module.
    for (const auto& type : fxModuleTypes)
    {
        const juce::String typeName (type.name);
        const auto activeId = engine->getActiveModuleIdForType (typeName);
        const int ordinal = activeId.isEmpty() ? -1 : findOrdinalOfModule (*engine, typeName, activeId);
        moduleStates.setProperty (makeActiveOrdinalProperty (typeName), ordinal, nullptr);
    }

    // A capture that finds nothing new leaves the tree untouched, so saving an unchanged
    // state changes nothing.
    if (! root().getChildWithName (moduleStatesType).isEquivalentTo (moduleStates))
        replaceChildOfSameType (root(), moduleStates);
}

// Makes the module the active one of its type and copies its recorded values into the type's fixed
// parameters. For an EQ only the active module changes.
void RorizorozChainState::restoreModuleParameters (const juce::String& moduleId, const juce::String& typeName)
{
    auto* engine = getEngine();

    if (engine == nullptr || moduleId.isEmpty() || typeName.isEmpty())
        return;

    // The first capture records the values while the previous module is still active; the second
    // stores the ordinal of the newly active one.
    syncModuleStates();
    engine->setActiveModuleIdForType (typeName, moduleId);
    syncModuleStates();

    if (isOrvaneEq (typeName))
        return;

    const auto moduleState = root().getChildWithName (moduleStatesType).getChildWithProperty (idProperty, moduleId);

    if (! moduleState.isValid())
        return;

    // A parameter without a recorded value keeps its current one.
    for (const auto& id : getLegacyFxParamIds (typeName))
        if (const juce::Identifier key (id); moduleState.hasProperty (key))
            orvane::params::setParameterPlainValueSilently (parameters, id, (float) (double) moduleState[key]);
}

void RorizorozChainState::applyModuleStateToLaneParameters (juce::AudioProcessorValueTreeState& parameters,
                                                            const juce::String& typeName, int lane,
                                                            const juce::ValueTree& moduleState)
{
    if (! juce::isPositiveAndBelow (lane, numLanes))
        return;

    // Each row pairs the fixed id under which the value was recorded with the suffix that, with
    // lane and type, forms the id of the lane's parameter. Rows without a recorded value or a
    // resulting id are passed over.
    for (const auto& row : getRorizorozModuleParamMap (typeName))
    {
        const juce::Identifier key (row.fixedChainId);

        if (! moduleState.hasProperty (key))
            continue;

        if (const auto id = makeRorizorozSlotParamId (lane, typeName, row.suffix); id.isNotEmpty())
            orvane::params::setParameterPlainValueSilently (parameters, id, (float) (double) moduleState[key]);
    }
}

bool RorizorozChainState::stateHasLaneParameters()
{
    const auto& property = StagedRestore::loadedHadLaneParamsProperty;

    // A flag stored on the root decides the matter; the tree is searched only without it, and one
    // marker id found anywhere is enough.
    if (root().hasProperty (property))
        return (bool) root()[property];

    for (const auto* marker : StateMigrations::laneParameterIds)
        if (orvane::params::valueTreeContainsId (root(), marker))
            return true;

    return false;
}

// Copies recorded module values into lane parameters if the state has none of its own, then brings
// back the active module of each type. The modules must already be in the engine, because lanes
// and ordinals are looked up there.
void RorizorozChainState::migrateLegacyModuleStates()
{
    auto* engine = getEngine();
    const auto moduleStates = root().getChildWithName (moduleStatesType);

    if (engine == nullptr || ! moduleStates.isValid())
        return;

    if (! stateHasLaneParameters() && engine->getNumModules() > 0)
    {
        bool applied = false;

        for (int i = 0; i < engine->getNumModules(); ++i)
        {
            const auto entry = engine->getEntry (i);

            if (entry.moduleId.isEmpty() || entry.moduleType.isEmpty())
                continue;

            // By position when the types agree, so a state whose module ids were renumbered
            // still finds its values; by id otherwise.
            auto candidate = moduleStates.getChild (i);

            // A position past the last record yields an invalid tree, which fails hasType and so
            // falls through to the search by id.
            if (! (candidate.hasType (moduleStateType) && candidate[typeProperty].toString() == entry.moduleType))
            {
                candidate = {};

                for (const auto& child : moduleStates)
                {
                    if (child.hasType (moduleStateType) && child[idProperty].toString() == entry.moduleId)
                    {
                        candidate = child;
                        break;
                    }
                }
            }

            if (candidate.isValid())
            {
                applyModuleStateToLaneParameters (parameters, entry.moduleType, entry.lane, candidate);
                applied = true;
            }
        }

        // One refresh after the loop covers the values of all modules, and it is skipped if no
        // record was found.
        if (applied && callbacks.refreshParameterSnapshot)
            callbacks.refreshParameterSnapshot();
    }

    for (const auto& type : fxModuleTypes)
    {
        const juce::String typeName (type.name);
        // A type without a stored ordinal reads as -1, for which findModuleIdAtOrdinal gives an
        // empty id, so that type ends up with no active module.
        const int ordinal = (int) moduleStates.getProperty (makeActiveOrdinalProperty (typeName), -1);
        engine->setActiveModuleIdForType (typeName, findModuleIdAtOrdinal (*engine, typeName, ordinal));
    }

    // This has to come last: it rewrites the records and ordinals from the engine, so the stored
    // ones must have been applied by then.
    syncModuleStates();
}

// Empties the engine, refills it from the chain tree and returns one message for each slot the
// engine turned down. A valid chain tree without slots gives an empty chain; only an absent tree
// brings in the legacy modules.
juce::StringArray RorizorozChainState::restoreChain()
{
    auto* engine = getEngine();

    if (engine == nullptr)
        return {};

    juce::StringArray refused;
    const auto chain = root().getChildWithName (chainType);

    // The ids are collected before anything is removed, since removing modules while walking them
    // by index would shift the ones still to come.
    juce::StringArray moduleIds;

    for (int i = 0; i < engine->getNumModules(); ++i)
    {
        const auto& entry = engine->getEntry (i);

        if (isOrvaneEq (entry.moduleType))
            if (auto* eq = dynamic_cast<ORVANE::DSP::OrvaneEQ*> (engine->findModule (entry.moduleType, entry.lane)))
                eq->clearTelemetry();

        moduleIds.add (entry.moduleId);
    }

    for (const auto& id : moduleIds)
        engine->removeModule (id);

    if (chain.isValid())
    {
        // Counts accepted modules and serves as the insertion index, so a refused slot leaves no
        // gap: if position 1 of 0, 1, 2 is refused, position 2 is added at index 1. The message
        // still names the position in the tree.
        int added = 0;

        for (int position = 0; position < chain.getNumChildren(); ++position)
        {
            const auto slot = chain.getChild (position);
            const auto typeName = slot[typeProperty].toString();

            if (! slot.hasType (slotType) || typeName.isEmpty())
                continue;

            const auto id = engine->addModuleAtSlot (added, typeName, readLane (slot));

            if (id.isNotEmpty())
            {
                engine->setModuleBypassed (id, (int) slot.getProperty (bypassProperty, 0) != 0);
                ++added;
            }
            else
            {
                refused.add (describeRefusedSlot (typeName, position, engine->getNumModules() >= RorizorozEngine::maxModules));
            }
        }
    }
    else
    {
        for (const auto& module : legacyModules)
            engine->addModuleAtSlot (engine->getNumModules(), module.type, module.lane);
    }

    // Runs once the modules are in place, as it works on the engine's entries.
    migrateLegacyModuleStates();
    return refused;
}

void RorizorozChainState::writeChainTreeFromEngine (const juce::ValueTree& uiTree)
{
    auto* engine = getEngine();

    if (engine == nullptr)
        return;

    // The old trees stay under the root until the loop is done, because the instance ids of the
    // EQs are looked up in them.
    const auto previousChain = root().getChildWithName (chainType);
    auto chain = createDefaultRorizorozChainTree();

    for (int i = 0; i < engine->getNumModules(); ++i)
    {
        const auto& entry = engine->getEntry (i);
        auto slot = makeRorizorozSlotTree (entry.moduleType, entry.moduleId, entry.bypassed, entry.lane);

        if (isOrvaneEq (entry.moduleType) && juce::isPositiveAndBelow (entry.lane, numLanes))
            if (const auto instanceId = resolveOrvaneEqInstanceId (previousChain, entry.moduleId, i, entry.lane);
                instanceId.isNotEmpty())
                slot.setProperty (instanceIdProperty, instanceId, nullptr);

        chain.appendChild (slot, nullptr);
    }

    replaceChildOfSameType (root(), chain);

    // A valid UI tree from the caller replaces the stored one; otherwise the stored one stays, or
    // a default is made if there is none.
    if (uiTree.isValid())
        replaceChildOfSameType (root(), uiTree);
    else if (! root().getChildWithName (uiType).isValid())
        replaceChildOfSameType (root(), createDefaultRorizorozUiTree());

    // Follows the chain's replacement, so the EQ instance ids it looks up under the root come from
    // the new chain.
    syncModuleStates();
}

// Looks for the EQ's instance id first in its own slot of the previous chain, then on its lane,
// then in that lane's module state. An empty result makes the caller leave the property off the
// slot.
juce::String RorizorozChainState::resolveOrvaneEqInstanceId (const juce::ValueTree& previousChain, const juce::String& moduleId,
                                                             int position, int lane)
{
    juce::String instanceId;
    int recordedLane = -1;

    for (const auto& slot : previousChain)
    {
        if (slot.hasType (slotType) && isOrvaneEq (slot[typeProperty].toString()) && slot[idProperty].toString() == moduleId)
        {
            instanceId = slot[instanceIdProperty].toString();
            recordedLane = instanceId.isNotEmpty() ? readLane (slot) : -1;
            break;
        }
    }

    if (instanceId.isEmpty())
    {
        instanceId = findOrvaneEqInstanceIdOnLane (root(), lane);

        if (instanceId.isEmpty())
            instanceId = findOrvaneEqModuleStateForLane (root(), lane)[instanceIdProperty].toString();

        // An id found through the lane already belongs there, so the check below returns it
        // without a move.
        recordedLane = lane;
    }

    if (instanceId.isEmpty() || recordedLane < 0 || recordedLane == lane)
        return instanceId;

    // The module has changed lanes, say from 2 to 5, so its instance has to follow. If there is no
    // callback or it reports failure, the id is dropped rather than written for a lane the
    // instance did not reach.
    return callbacks.moveOrvaneEqInstance && callbacks.moveOrvaneEqInstance (instanceId, position, lane) ? instanceId
                                                                                                         : juce::String();
}
