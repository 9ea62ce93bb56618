/*
 * Translates between fixed-chain parameter ids and the per-lane ids of chain modules, in both
 * directions. A fixed id is first mapped to a module type and suffix, the lanes holding that type
 * are found, and lane, type and suffix are joined into the slot id that is read or written. Some
 * functions work on a state tree and its own chain, others on the live engine.
 * IntentFxMaterializer serves one live preview: requestModules has to run before project, because
 * project looks at the types inserted so far to decide whether an unchanged value must still reach
 * a lane. Its checks and failures collect in the caller's IntentPreviewVerification.
 */
#include "IntentFxProjection.h"

#include "FX/RorizorozEngine.h"
#include "Genesis/Planner/FxRouteResolution.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/StoredStateParameters.h"

#include <algorithm>

namespace orvane::intent
{
namespace
{
/** A value Genesis treats as off: a mix at or below it asks for no module. */
constexpr double silentLevel = 0.00001;

/** A projected value at or below it counts as cleared. */
constexpr float clearedLevel = 0.0001f;

// The order decides which type wins should a fixed-chain id stand in more than one type's map,
// because the lookup returns at its first hit.
const juce::StringArray& getMappingSearchTypes()
{
    static const juce::StringArray types { "Distortion", "EQ", "Delay", "Reverb", "Chorus",
                                           "Phaser", "Parallax", "Fracture", "Prism", "Dynamics" };
    return types;
}

// Shorter than the search list: Parallax, Fracture, Prism and Dynamics modules are not read back
// into the fixed-chain ids by the seed capture.
const juce::StringArray& getSeedTypes()
{
    static const juce::StringArray types { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser" };
    return types;
}

/** The lane an inserted module asks for; -1 leaves the choice to the engine. */
int getPreferredLane (const juce::String& moduleType)
{
    // The position in this list is the lane number, so reordering the names would move inserted
    // modules. Delay gives 2 and Phaser 5; a type not listed, such as Prism, gives the -1 of
    // indexOf.
    static const juce::StringArray preferred { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser" };
    return preferred.indexOf (moduleType);
}

orvane::params::TreeParameterValue readCandidate (const juce::ValueTree& candidate, const char* parameterId)
{
    return orvane::params::readParameterValueFromTree (candidate, parameterId);
}

// A missing value is not the same as silence: a candidate without DELAY_FEEDBACK fails this test
// and so cannot ask for a delay clear.
bool isHeldAtMost (const orvane::params::TreeParameterValue& value, double limit)
{
    return value.found && value.value <= limit;
}

// Module order and lane are separate numbers: the id is looked up to get the index, and the entry
// at that index tells the lane. An unknown id gives -1.
int findLaneOfModule (const RorizorozEngine& engine, const juce::String& moduleId)
{
    const auto index = engine.findEntryIndexById (moduleId);
    return index >= 0 ? engine.getEntry (index).lane : -1;
}
} // namespace

//==============================================================================
std::optional<FxParamMapping> findRorizorozParamMapping (const juce::String& parameterId)
{
    for (const auto& type : getMappingSearchTypes())
        for (const auto& row : getRorizorozModuleParamMap (type))
            if (row.fixedChainId == parameterId)
                return FxParamMapping { type, row.suffix };

    return std::nullopt;
}

juce::Array<int> collectProjectionSlots (const RorizorozEngine* engine, const juce::String& moduleType, bool allInstances)
{
    juce::Array<int> positions;

    // Without an engine the list is empty, so loops over the result do nothing and ensureModule
    // goes on to its own engine check.
    if (engine == nullptr)
        return positions;

    const auto activeId = engine->getActiveModuleIdForType (moduleType);
    int firstLane = -1;
    bool anyOfType = false;

    for (int i = 0; i < engine->getNumModules(); ++i)
    {
        const auto& entry = engine->getEntry (i);

        if (entry.moduleType != moduleType)
            continue;

        // Remembers the lane of the first module of the type in engine order, the fallback when no
        // active module is found.
        if (! anyOfType)
            firstLane = entry.lane;

        anyOfType = true;

        // The active id is tested for being empty first, so a type without an active module cannot
        // match an entry whose own id is empty.
        if (allInstances || (activeId.isNotEmpty() && activeId == entry.moduleId))
            positions.addIfNotAlreadyThere (entry.lane);
    }

    // With Delay modules on lanes 2 and 6 and none active, allInstances gives 2 and 6, while a
    // single-module request falls back to 2 here.
    if (positions.isEmpty() && anyOfType)
        positions.add (firstLane);

    return positions;
}

bool candidateValueExceeds (const juce::ValueTree& candidate, const juce::String& parameterId, double threshold)
{
    const auto value = orvane::params::readParameterValueFromTree (candidate, parameterId);
    return value.found && value.value > threshold;
}

//==============================================================================
FxClearRequests FxClearRequests::read (const juce::ValueTree& candidate)
{
    const auto reverbBypass = readCandidate (candidate, "REVERB_BYPASS");

    FxClearRequests requests;
    // Both values have to be silent: DELAY_MIX 0 with DELAY_FEEDBACK 0.3 is no clear request, and
    // neither is DELAY_MIX 0 alone.
    requests.delay = isHeldAtMost (readCandidate (candidate, "DELAY_MIX"), silentLevel)
                     && isHeldAtMost (readCandidate (candidate, "DELAY_FEEDBACK"), silentLevel);
    requests.reverb = isHeldAtMost (readCandidate (candidate, "REVERB_MIX"), silentLevel)
                      && reverbBypass.found && reverbBypass.value >= 0.5;
    return requests;
}

// A set flag covers just the ids listed for its type. With delay set, DELAY_TONE is covered, but a
// Delay id outside the list is projected like an ordinary value.
bool FxClearRequests::covers (const juce::String& moduleType, const juce::String& parameterId) const
{
    static const juce::StringArray delayIds { "DELAY_MIX", "DELAY_FEEDBACK", "DELAY_SPREAD", "DELAY_TONE", "DELAY_CHARACTER" };
    static const juce::StringArray reverbIds { "REVERB_MIX", "REVERB_BYPASS", "REVERB_FREEZE", "REVERB_SIZE", "REVERB_WIDTH" };

    if (moduleType == "Delay")
        return delay && delayIds.contains (parameterId);

    if (moduleType == "Reverb")
        return reverb && reverbIds.contains (parameterId);

    return false;
}

juce::StringArray findRequestedModuleTypes (const juce::ValueTree& candidate)
{
    const auto reverbBypass = readCandidate (candidate, "REVERB_BYPASS");
    // The array order is the order in which modules are later inserted, so it settles which type
    // gets the last free place. A missing REVERB_BYPASS counts as not bypassed: REVERB_MIX 0.3
    // alone asks for a reverb, while REVERB_MIX 0.3 with REVERB_BYPASS 1 does not.
    const std::pair<const char*, bool> requests[] = {
        { "Distortion", candidateValueExceeds (candidate, "DIST_MIX", silentLevel) },
        { "Delay", candidateValueExceeds (candidate, "DELAY_MIX", silentLevel) },
        { "Reverb", candidateValueExceeds (candidate, "REVERB_MIX", silentLevel) && ! (reverbBypass.found && reverbBypass.value >= 0.5) },
        { "Chorus", candidateValueExceeds (candidate, "CHORUS_MIX", silentLevel) },
        { "Phaser", candidateValueExceeds (candidate, "PHASER_MIX", silentLevel) },
    };

    juce::StringArray types;

    for (const auto& [type, wanted] : requests)
        if (wanted)
            types.add (type);

    return types;
}

// A type is added when the state's mix asks for it and one of its ids is among writtenIds, so a
// mix that was merely present already adds nothing. The ValueTree parameter is a handle to shared
// data: the caller's own tree changes.
juce::StringArray addRequestedModulesToChain (juce::ValueTree state, const juce::StringArray& writtenIds)
{
    juce::StringArray written;
    auto chain = state.getChildWithName (rorizoroz::chainType);

    if (! chain.isValid())
        return written;

    const auto requested = findRequestedModuleTypes (state);
    auto slots = readFxChainSlots (state); // kept up to date with the slots added below

    for (const auto& id : writtenIds)
    {
        const auto mapping = findRorizorozParamMapping (id);

        if (! mapping.has_value() || ! requested.contains (mapping->moduleType))
            continue;

        const auto& type = mapping->moduleType;

        // The slot list includes modules added earlier in this call. When both DELAY_MIX and
        // DELAY_FEEDBACK were written, the second id finds a Delay there and adds no duplicate.
        if (! slotsCanPlayModuleType (slots, type)
            || std::any_of (slots.begin(), slots.end(), [&type] (const FxChainSlot& slot) { return slot.type == type; }))
            continue;

        // Lanes are compared, not places in the chain, because the lane is what goes into the
        // per-lane parameter ids; two modules on one lane would share them.
        const auto taken = [&slots] (int lane)
        { return std::any_of (slots.begin(), slots.end(), [lane] (const FxChainSlot& slot) { return slot.namespaceLane == lane; }); };

        auto lane = getPreferredLane (type);

        // The loop has no body; it just stops at the lowest free lane. If a Delay wants lane 2 and
        // lanes 0, 1 and 2 are taken, it gets 3. With no lane free it ends at maxModules and the
        // type is skipped below.
        if (lane < 0 || taken (lane))
            for (lane = 0; lane < RorizorozEngine::maxModules && taken (lane); ++lane) {}

        if (lane >= RorizorozEngine::maxModules)
            continue;

        chain.appendChild (makeRorizorozSlotTree (type, {}, false, lane), nullptr);
        // Keeps the local list in step with the tree, so the following ids see this type as
        // present and its lane as taken.
        FxChainSlot added;
        added.type = type;
        added.namespaceLane = lane;
        slots.push_back (added);

        // The new module plays the whole of its type's fixed-chain values, not only the written ones.
        for (const auto& row : getRorizorozModuleParamMap (type))
        {
            const auto value = readCandidate (state, row.fixedChainId.toRawUTF8());
            const auto slotId = makeRorizorozSlotParamId (lane, type, row.suffix);

            // An id is reported when its value was found, the type has a slot parameter for the
            // suffix and the write succeeded; the other rows are passed over silently.
            if (value.found && slotId.isNotEmpty() && orvane::params::writeParameterValueToState (state, slotId, (float) value.value))
                written.addIfNotAlreadyThere (slotId);
        }
    }

    return written;
}

juce::StringArray projectWrittenFxOntoChainModules (juce::ValueTree state, const juce::StringArray& writtenIds)
{
    juce::StringArray projected;
    // The slots are read once, at entry. Modules from addRequestedModulesToChain must already be
    // in the state if they are to receive values here.
    const auto slots = readFxChainSlots (state);

    for (const auto& id : writtenIds)
    {
        const auto mapping = findRorizorozParamMapping (id);
        const auto value = readCandidate (state, id.toRawUTF8());

        if (! mapping.has_value() || ! value.found)
            continue;

        for (const auto& slot : slots)
        {
            if (slot.type != mapping->moduleType)
                continue;

            // Two Delay slots on lanes 2 and 5 both receive a written DELAY_MIX, each under the id
            // built from its own lane.
            const auto slotId = makeRorizorozSlotParamId (slot.namespaceLane, slot.type, mapping->suffix);

            if (slotId.isNotEmpty() && orvane::params::writeParameterValueToState (state, slotId, (float) value.value))
                projected.addIfNotAlreadyThere (slotId);
        }
    }

    return projected;
}

juce::StringArray findFxWritesNotPlayed (juce::AudioProcessorValueTreeState& parameters, const RorizorozEngine* engine,
                                         const juce::ValueTree& candidate, const juce::StringArray& writtenIds)
{
    // A scratch tree holding the expected values as properties named by per-lane id, so that
    // findParametersNotLive can compare lanes although the candidate itself speaks in fixed-chain
    // ids.
    juce::ValueTree played ("Played");
    juce::StringArray playedIds;

    for (const auto& id : writtenIds)
    {
        const auto mapping = findRorizorozParamMapping (id);
        const auto value = readCandidate (candidate, id.toRawUTF8());

        if (! mapping.has_value() || ! value.found)
            continue;

        // Asks for every instance, so one module that differs is reported even when the active one
        // plays the right value.
        for (const auto lane : collectProjectionSlots (engine, mapping->moduleType, true))
        {
            if (const auto slotId = makeRorizorozSlotParamId (lane, mapping->moduleType, mapping->suffix); slotId.isNotEmpty())
            {
                played.setProperty (slotId, value.value, nullptr);
                playedIds.addIfNotAlreadyThere (slotId);
            }
        }
    }

    return findParametersNotLive (parameters, played, playedIds);
}

//==============================================================================
juce::ValueTree captureSeedFromModules (juce::ValueTree copy, juce::AudioProcessorValueTreeState& parameters,
                                        const RorizorozEngine* engine)
{
    if (engine == nullptr)
        return copy;

    for (const auto& type : getSeedTypes())
    {
        const auto activeId = engine->getActiveModuleIdForType (type);
        int lane = -1;
        bool found = false;

        for (int i = 0; i < engine->getNumModules(); ++i)
        {
            const auto& entry = engine->getEntry (i);

            if (entry.moduleType != type)
                continue;

            const bool isActive = activeId.isNotEmpty() && activeId == entry.moduleId;

            // The first module of the type sets the lane, and the active one overrides it and ends
            // the search. With reverbs on lanes 3 and 6 and the second active, the result is 6.
            if (! found || isActive)
                lane = entry.lane;

            found = true;

            if (isActive)
                break;
        }

        // A type the chain lacks leaves the copy's fixed-chain values as they were.
        if (! found)
            continue;

        for (const auto& row : getRorizorozModuleParamMap (type))
        {
            const auto slotId = makeRorizorozSlotParamId (lane, type, row.suffix);
            float value = 0.0f;
            juce::String ignored;

            // A live value that cannot be read leaves the copy's own value in place; the error
            // text is dropped because a partial seed is still returned.
            if (slotId.isNotEmpty() && readLiveParameterValue (parameters, slotId, value, ignored))
                orvane::params::writeParameterValueToState (copy, row.fixedChainId, value);
        }
    }

    return copy;
}

//==============================================================================
IntentFxMaterializer::IntentFxMaterializer (juce::AudioProcessorValueTreeState& p, RorizorozEngine* e,
                                            IntentPreviewVerification& v, juce::StringArray& inserted)
    : parameters (p), engine (e), verification (v), insertedModuleIds (inserted)
{
}

bool IntentFxMaterializer::ensureModule (const juce::String& moduleType)
{
    // Any module of the type will do here, so a single lane is enough to ask for.
    if (! collectProjectionSlots (engine, moduleType, false).isEmpty())
        return true;

    // The failure concerns a module and not a parameter, so it is filed under a composed id such
    // as "Rorizoroz:Delay".
    const auto failedId = "Rorizoroz:" + moduleType;

    if (engine == nullptr)
    {
        verification.recordFailure (failedId, "Cannot materialise requested " + moduleType + ": Rorizoroz engine is unavailable.");
        return false;
    }

    // A full chain has no place for the module: nothing of its type is played and the word
    // that asked for it is reported left out, as for a new sound whose chain is full.
    if (engine->getNumModules() >= RorizorozEngine::maxModules)
    {
        verification.materializedChecks.add ("no room for Rorizoroz module " + moduleType + "; left out");
        return true;
    }

    // The position is the end of the chain, while the last argument is the wished lane; the two
    // are independent, and -1 lets the engine pick.
    const auto moduleId = engine->addModuleAtSlot (engine->getNumModules(), moduleType, getPreferredLane (moduleType));

    if (moduleId.isEmpty())
    {
        verification.recordFailure (failedId, "Cannot materialise requested " + moduleType + ": no Rorizoroz slot is available.");
        return false;
    }

    // The first list belongs to the caller and outlives this object, so the modules can be removed
    // later. The second lasts for this preview and steers project.
    insertedModuleIds.addIfNotAlreadyThere (moduleId);
    insertedTypes.addIfNotAlreadyThere (moduleType);

    // The engine already holds the module; the parameter state needs the matching slot too. A
    // state without a chain gets the default one first, and the handle is fetched again because
    // the old one was invalid.
    auto chain = parameters.state.getChildWithName (rorizoroz::chainType);

    if (! chain.isValid())
    {
        replaceChildOfSameType (parameters.state, createDefaultRorizorozChainTree());
        chain = parameters.state.getChildWithName (rorizoroz::chainType);
    }

    // The lane is read back from the engine by module id, as the engine may have chosen another
    // than the preferred one.
    chain.appendChild (makeRorizorozSlotTree (moduleType, moduleId, false, findLaneOfModule (*engine, moduleId)), nullptr);

    verification.materializedChecks.add ("inserted Rorizoroz module " + moduleType + "=" + moduleId);
    return true;
}

bool IntentFxMaterializer::requestModules (const juce::ValueTree& candidate, const std::function<bool()>& isSuperseded)
{
    for (const auto& type : findRequestedModuleTypes (candidate))
    {
        // The result is not needed here: a failure is already recorded in the verification, and
        // the remaining types are still tried.
        ensureModule (type);

        if (isSuperseded())
            return false;
    }

    return true;
}

// Looks at this preview's types and not at the caller's longer-lived list, so a module inserted by
// an earlier preview counts as an existing one.
bool IntentFxMaterializer::mapsToInsertedType (const juce::String& parameterId) const
{
    const auto mapping = findRorizorozParamMapping (parameterId);
    return mapping.has_value() && insertedTypes.contains (mapping->moduleType);
}

bool IntentFxMaterializer::project (const juce::String& fixedChainId, float target, bool neededChange, bool fixedChainWriteVerified,
                                    bool candidateWrites, const FxClearRequests& clears, juce::StringArray& writtenIds,
                                    const std::function<bool()>& isSuperseded)
{
    const auto mapping = findRorizorozParamMapping (fixedChainId);

    // An id without a module type has nothing to project; true tells the caller to carry on.
    if (! mapping.has_value())
        return true;

    const auto& type = mapping->moduleType;
    const bool clearProjection = clears.covers (type, fixedChainId);

    // The modules play their own per-lane values: a value the candidate writes reaches every
    // module of its type even where the fixed-chain control already held it.
    const bool everyModule = clearProjection || candidateWrites;

    // When the fixed-chain write failed, the modules are left alone, so the lanes do not take on a
    // value that the fixed chain did not.
    if (neededChange && ! fixedChainWriteVerified)
        return true;

    // An unchanged value still goes to a freshly inserted type, whose lane may hold other values
    // than the fixed chain.
    if (! neededChange && ! everyModule && ! insertedTypes.contains (type))
        return true;

    for (const auto lane : collectProjectionSlots (engine, type, everyModule))
    {
        const auto slotId = makeRorizorozSlotParamId (lane, type, mapping->suffix);

        if (slotId.isEmpty())
            continue;

        const bool verified = writeAndVerifyParameter (parameters, slotId, target, verification);

        // Asked straight after the write and before the id is noted, so no further lane is touched
        // once newer state has taken over.
        if (isSuperseded())
            return false;

        float value = 0.0f;
        juce::String ignored;

        if (! verified)
            continue;

        writtenIds.addIfNotAlreadyThere (slotId);

        // Reads the live value back, so the check line and the cleared tests below rest on what
        // the parameter holds and not on the target.
        if (! readLiveParameterValue (parameters, slotId, value, ignored))
            continue;

        verification.materializedChecks.add (fixedChainId + "=>" + slotId + "=" + formatTransactionValue (value));
        verification.rorizorozProjectionApplied = true;

        if (! clearProjection)
            continue;

        // One verified lane at or below 0.0001 sets the flag. DELAY_TONE and DELAY_CHARACTER are
        // written by a clear too, but say nothing about silence.
        if (type == "Delay" && juce::StringArray { "DELAY_MIX", "DELAY_FEEDBACK", "DELAY_SPREAD" }.contains (fixedChainId)
            && value <= clearedLevel)
            verification.rorizorozDelayCleared = true;

        // Either sign is enough: a silent mix, or a bypass that reads back as on.
        if (type == "Reverb" && ((fixedChainId == "REVERB_MIX" && value <= clearedLevel) || (fixedChainId == "REVERB_BYPASS" && value >= 0.5f)))
            verification.rorizorozReverbCleared = true;
    }

    return true;
}

} // namespace orvane::intent
