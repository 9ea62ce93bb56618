/*
 * Edits the saved state tree so that each ORVANE EQ instance keeps one slot record in the chain
 * and one matching module state, joined by instance id and lane. Adding creates the pair; removing
 * and moving first find it through resolveRorizorozParameterLane() and refuse if it is
 * inconsistent. Modulation slots are numbered properties on the state itself that refer to an
 * instance, so removing or moving one updates them too. A ValueTree is a handle to shared data, so
 * functions taking the state by value still change the caller's tree, and the null undo manager
 * keeps these edits out of any undo history.
 */
#include "OrvaneEqChainRecords.h"

#include "RorizorozStateTrees.h"

namespace
{
constexpr int maxChainSlots = 8;
constexpr int maxIdAttempts = 64;

// Slot numbers in the keys start at 1: slot 3 with "_LANE" gives "MOD3_LANE".
juce::Identifier makeModKey (int slotNumber, const char* suffix)
{
    return juce::Identifier ("MOD" + juce::String (slotNumber) + suffix);
}

// A missing property reads as an empty string, so an empty instanceId would match records that
// have no id. Callers therefore rule out an empty id first.
bool isOrvaneEqRecord (const juce::ValueTree& child, const juce::Identifier& recordType, const juce::String& instanceId)
{
    return child.hasType (recordType) && child[rorizoroz::typeProperty].toString() == rorizoroz::orvaneEqTypeName
           && child[rorizoroz::instanceIdProperty].toString() == instanceId;
}

bool isValidLane (int lane) noexcept
{
    return lane >= 0 && lane < maxChainSlots;
}
} // namespace

namespace rorizoroz
{
juce::Identifier makeModInstanceIdKey (int slotNumber) { return makeModKey (slotNumber, "_OEQ_INSTANCE_ID"); }
juce::Identifier makeModLaneKey (int slotNumber) { return makeModKey (slotNumber, "_LANE"); }
juce::Identifier makeModParamIdKey (int slotNumber) { return makeModKey (slotNumber, "_PARAM_ID"); }
juce::Identifier makeModDisplayKey (int slotNumber) { return makeModKey (slotNumber, "_DISPLAY"); }

// Either text is enough to mark the route as belonging to an EQ; both comparisons are
// case-sensitive.
bool isOeqRouteText (const juce::String& parameterId, const juce::String& displayText)
{
    return parameterId.contains ("_oeq_") || displayText.startsWith ("ORVANE EQ");
}
} // namespace rorizoroz

bool resolveRorizorozParameterLane (const juce::ValueTree& state, const juce::String& instanceId, RorizorozLaneRef& ref)
{
    // Cleared at once and filled only on success, so a failed call never leaves a stale or partial
    // reference behind.
    ref = {};

    if (! state.isValid() || instanceId.isEmpty())
        return false;

    const auto chain = state.getChildWithName (rorizoroz::chainType);
    const auto moduleStates = state.getChildWithName (rorizoroz::moduleStatesType);

    if (! chain.isValid() || ! moduleStates.isValid())
        return false;

    RorizorozLaneRef found;
    int slots = 0, states = 0, slotLane = -1, stateLane = -1;

    // The loop runs to the end instead of stopping at the first match, since duplicates have to be
    // counted to be refused.
    for (int i = 0; i < chain.getNumChildren(); ++i)
    {
        if (const auto child = chain.getChild (i); isOrvaneEqRecord (child, rorizoroz::slotType, instanceId))
        {
            found.slot = child;
            found.slotIndex = i;
            slotLane = rorizoroz::readLane (child);
            ++slots;
        }
    }

    for (int i = 0; i < moduleStates.getNumChildren(); ++i)
    {
        if (const auto child = moduleStates.getChild (i); isOrvaneEqRecord (child, rorizoroz::moduleStateType, instanceId))
        {
            found.moduleState = child;
            found.moduleStateIndex = i;
            stateLane = rorizoroz::readLane (child);
            ++states;
        }
    }

    // Only the slot's lane needs the range test, as the module state's lane has to equal it. Slot
    // lane 2 with state lane 3 fails, as does a second record with the same id.
    if (slots != 1 || states != 1 || ! isValidLane (slotLane) || stateLane != slotLane)
        return false;

    found.lane = slotLane;
    ref = found;
    return true;
}

int clearOeqInstanceFromModulationSlots (juce::ValueTree state, const juce::String& instanceId)
{
    // Without the empty-id test, every modulation slot that has no instance id would count as a
    // match.
    if (! state.isValid() || instanceId.isEmpty())
        return 0;

    int cleared = 0;

    for (int n = 1; n <= rorizoroz::numModulationSlots; ++n)
    {
        const auto instanceKey = rorizoroz::makeModInstanceIdKey (n);

        if (state[instanceKey].toString() != instanceId)
            continue;

        state.removeProperty (instanceKey, nullptr);

        const auto paramKey = rorizoroz::makeModParamIdKey (n), displayKey = rorizoroz::makeModDisplayKey (n);

        // The parameter and display text go only if they describe an EQ route; any other text in
        // the slot is kept. The slot counts as cleared either way.
        if (rorizoroz::isOeqRouteText (state[paramKey].toString(), state[displayKey].toString()))
        {
            state.removeProperty (paramKey, nullptr);
            state.removeProperty (displayKey, nullptr);
        }

        ++cleared;
    }

    return cleared;
}

bool writeModSlotLaneProperties (juce::ValueTree state, int slotIndex, const juce::String& instanceId)
{
    RorizorozLaneRef ref;

    // Everything is checked before the first write, so a refusal leaves the modulation slot as it
    // was.
    if (! state.isValid() || ! juce::isPositiveAndBelow (slotIndex, rorizoroz::numModulationSlots)
        || ! resolveRorizorozParameterLane (state, instanceId, ref))
        return false;

    // The index starts at 0 but the keys at 1, so index 0 writes the MOD1 properties. The lane
    // comes from the resolved records, not from the caller.
    state.setProperty (rorizoroz::makeModInstanceIdKey (slotIndex + 1), instanceId, nullptr);
    state.setProperty (rorizoroz::makeModLaneKey (slotIndex + 1), ref.lane, nullptr);
    return true;
}

bool isNamespaceLaneTaken (const juce::ValueTree& state, int lane, const juce::String& instanceId)
{
    // An impossible lane is reported as taken, so callers that want a free lane refuse it without
    // a test of their own.
    if (! isValidLane (lane))
        return true;

    for (const auto& child : state.getChildWithName (rorizoroz::chainType))
    {
        if (! child.hasType (rorizoroz::slotType) || rorizoroz::readLane (child) != lane)
            continue;

        // An instance does not block its own lane, which lets a move keep the lane and change only
        // the position. With an empty id nothing is exempt, as a new slot needs.
        const bool isTheInstance = instanceId.isNotEmpty() && isOrvaneEqRecord (child, rorizoroz::slotType, instanceId);

        if (! isTheInstance)
            return true;
    }

    return false;
}

bool isOeqInstanceIdInUse (const juce::ValueTree& state, const juce::String& instanceId)
{
    if (! state.isValid() || instanceId.isEmpty())
        return false;

    // Wider than isOrvaneEqRecord() on purpose: a child of any type in either list blocks the id.
    for (const auto& type : { rorizoroz::chainType, rorizoroz::moduleStatesType })
        for (const auto& child : state.getChildWithName (type))
            if (child[rorizoroz::instanceIdProperty].toString() == instanceId)
                return true;

    return false;
}

juce::String addOrvaneEqSlotToChainState (juce::ValueTree state, int chainIndex, int lane)
{
    if (! state.isValid() || isNamespaceLaneTaken (state, lane, {}))
        return {};

    auto chain = getOrCreateVersionedChild (state, rorizoroz::chainType);
    auto moduleStates = getOrCreateVersionedChild (state, rorizoroz::moduleStatesType);

    if (! chain.isValid() || ! moduleStates.isValid() || countChainSlots (chain) >= maxChainSlots)
        return {};

    juce::String instanceId;

    // Stops at the first unused id and gives up after 64 tries, so the loop is bounded.
    for (int attempt = 0; attempt < maxIdAttempts && instanceId.isEmpty(); ++attempt)
        if (const auto candidate = juce::Uuid().toString(); candidate.isNotEmpty() && ! isOeqInstanceIdInUse (state, candidate))
            instanceId = candidate;

    if (instanceId.isEmpty())
        return {};

    auto slot = makeRorizorozSlotTree (rorizoroz::orvaneEqTypeName, {}, false, lane);
    slot.setProperty (rorizoroz::instanceIdProperty, instanceId, nullptr);

    // Carries the same type name, id and lane as the slot; if one differed,
    // resolveRorizorozParameterLane() would reject the new pair.
    juce::ValueTree moduleState (rorizoroz::moduleStateType);
    moduleState.setProperty (rorizoroz::typeProperty, rorizoroz::orvaneEqTypeName, nullptr);
    moduleState.setProperty (rorizoroz::idProperty, juce::String(), nullptr);
    moduleState.setProperty (rorizoroz::laneProperty, lane, nullptr);
    moduleState.setProperty (rorizoroz::instanceIdProperty, instanceId, nullptr);

    // The index is clamped to the insert positions: with three children, 99 appends and -1 inserts
    // at the front. The module state is simply appended, because the pair is matched by id and not
    // by position.
    chain.addChild (slot, juce::jlimit (0, chain.getNumChildren(), chainIndex), nullptr);
    moduleStates.appendChild (moduleState, nullptr);
    return instanceId;
}

bool removeOrvaneEqSlotFromChainState (juce::ValueTree state, const juce::String& instanceId, int* detachedSlots)
{
    RorizorozLaneRef ref;

    if (! resolveRorizorozParameterLane (state, instanceId, ref))
        return false;

    auto chain = ref.slot.getParent();
    auto moduleStates = ref.moduleState.getParent();

    if (! chain.isValid() || ! moduleStates.isValid())
        return false;

    // Clearing the modulation slots changes only properties, so both resolved indices still hold.
    // They belong to different parents, so removing the first record does not shift the second.
    const int detached = clearOeqInstanceFromModulationSlots (state, instanceId);
    chain.removeChild (ref.slotIndex, nullptr);
    moduleStates.removeChild (ref.moduleStateIndex, nullptr);

    // Written only on success; a refused call leaves the caller's value untouched.
    if (detachedSlots != nullptr)
        *detachedSlots = detached;

    return true;
}

bool moveOrvaneEqSlotInChainState (juce::ValueTree state, const juce::String& instanceId, int chainIndex, int lane,
                                   int* rewrittenSlots)
{
    RorizorozLaneRef ref;

    if (! resolveRorizorozParameterLane (state, instanceId, ref) || ! isValidLane (lane)
        || isNamespaceLaneTaken (state, lane, instanceId))
        return false;

    auto chain = state.getChildWithName (rorizoroz::chainType);

    if (! chain.isValid())
        return false;

    // Both records change together, since a pair with differing lanes no longer resolves. ref.lane
    // is a plain copy and still holds the old lane for the comparison below.
    ref.slot.setProperty (rorizoroz::laneProperty, lane, nullptr);
    ref.moduleState.setProperty (rorizoroz::laneProperty, lane, nullptr);

    // The slot is already in the chain, so the last valid target is one below the child count:
    // with four children, 99 becomes 3. The clamp also matters for negative values, which
    // moveChild() would take as the end of the list.
    if (const int target = juce::jlimit (0, chain.getNumChildren() - 1, chainIndex); target != ref.slotIndex)
        chain.moveChild (ref.slotIndex, target, nullptr);

    int rewritten = 0;

    // Modulation slots store the lane but not the chain position, so a move within the same lane
    // rewrites none and reports 0.
    if (lane != ref.lane)
    {
        for (int n = 1; n <= rorizoroz::numModulationSlots; ++n)
        {
            if (state[rorizoroz::makeModInstanceIdKey (n)].toString() == instanceId)
            {
                state.setProperty (rorizoroz::makeModLaneKey (n), lane, nullptr);
                ++rewritten;
            }
        }
    }

    if (rewrittenSlots != nullptr)
        *rewrittenSlots = rewritten;

    return true;
}
