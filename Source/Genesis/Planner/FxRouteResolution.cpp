/*
 * Reads the effect modules from a state tree and works out which value a module uses for a
 * parameter named without a lane. Lookups go from the specific to the general: the slot's lane
 * parameter, the module's saved value, then the shared parameter. For a preview, the slots come
 * from the reference, with an assumed one appended if needed, and resolveFxParameterValue chooses
 * between the slot's own value and the candidate's. Slot indexes refer to the list the readers
 * return, so one list must serve a whole resolution. Nothing is written to the trees.
 */
#include "FxRouteResolution.h"

#include "RouteTargets.h"

#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/FxParameterIds.h"

#include <algorithm>
#include <cmath>

namespace orvane::intent
{

namespace
{
/** Values at or below this count as off. */
constexpr float silentLevel = 0.00001f;
// Inclusive: a bypass value of exactly 0.5 is on.
constexpr float switchOn = 0.5f;

std::vector<FxChainSlot> readSlotsOfChain (const juce::ValueTree& chain)
{
    std::vector<FxChainSlot> slots;

    for (const auto& child : chain)
    {
        // Children of other types are skipped, so an index in the result need not equal the
        // child's index in the tree.
        if (! child.hasType (rorizoroz::slotType))
            continue;

        FxChainSlot slot;
        slot.type = child[rorizoroz::typeProperty].toString();
        slot.id = child[rorizoroz::idProperty].toString();
        slot.namespaceLane = rorizoroz::readLane (child);
        // Read as the chain state reads it when it rebuilds the engine, so the slot plays as read.
        slot.bypass = (int) child.getProperty (rorizoroz::bypassProperty, 0) != 0;

        // A slot off lanes 0..7 is dropped, and no longer counts towards the module limit in
        // slotsCanPlayModuleType.
        if (juce::isPositiveAndBelow (slot.namespaceLane, 8))
            slots.push_back (std::move (slot));
    }

    return slots;
}

// Looks the lane up in the fixed chain itself, so the two cannot drift apart; -1 for a type the
// fixed chain lacks.
int fixedChainLaneOf (const juce::String& type)
{
    for (const auto& slot : makeLegacyFxChainSlots())
        if (slot.type == type)
            return slot.namespaceLane;

    return -1;
}

/** The value of a fixed-chain parameter whose absence means the module is off. */
float fixedChainValue (const juce::ValueTree& state, const char* id)
{
    return readStateValueOr (state, id, 0.0f);
}

bool isSilent (const std::optional<float>& value)
{
    // An absent value is not silent: clearing has to be stated by the state, unlike in
    // fixedChainValue, where absence reads as 0.
    return value.has_value() && *value <= silentLevel;
}
} // namespace

std::vector<FxChainSlot> readFxChainSlots (const juce::ValueTree& state)
{
    const auto chain = state.getChildWithName (rorizoroz::chainType);
    // An existing but empty chain gives no slots; the fixed chain stands in only when the child is
    // absent.
    return chain.isValid() ? readSlotsOfChain (chain) : makeLegacyFxChainSlots();
}

bool chainCanPlayModuleType (const juce::ValueTree& state, const juce::String& moduleType)
{
    if (! state.getChildWithName (rorizoroz::chainType).isValid())
        return true;

    return slotsCanPlayModuleType (readFxChainSlots (state), moduleType);
}

// A full chain can still play a type it already holds, since that needs no new place.
bool slotsCanPlayModuleType (const std::vector<FxChainSlot>& slots, const juce::String& moduleType)
{
    return (int) slots.size() < RorizorozEngine::maxModules
           || std::any_of (slots.begin(), slots.end(), [&moduleType] (const FxChainSlot& slot) { return slot.type == moduleType; });
}

std::vector<FxChainSlot> makeLegacyFxChainSlots()
{
    return readSlotsOfChain (makeLegacyRorizorozChainTree());
}

std::vector<FxChainSlot> readFxChainSlotsForProbe (const juce::ValueTree& reference, const juce::ValueTree& candidate,
                                                   const juce::String& type)
{
    auto slots = readFxChainSlots (reference);

    // A slot of the type in the reference is enough, even a bypassed one; nothing is then
    // appended.
    for (const auto& slot : slots)
        if (slot.type == type)
            return slots;

    // Only Distortion, Delay and Reverb can be added this way, as isFxModuleProcessing is false
    // for other types.
    if (isFxModuleProcessing (type, candidate))
    {
        FxChainSlot synthetic;
        synthetic.type = type;
        // Another module of the reference may occupy this lane, so lane parameters must not be
        // read for a synthetic slot; resolveFxParameterValue relies on the flag for that.
        synthetic.namespaceLane = fixedChainLaneOf (type);
        synthetic.synthetic = true;
        slots.push_back (std::move (synthetic));
    }

    return slots;
}

int readActiveFxOrdinal (const juce::ValueTree& state, const juce::String& type)
{
    const auto moduleStates = state.getChildWithName (rorizoroz::moduleStatesType);
    return moduleStates.isValid() ? (int) moduleStates.getProperty (rorizoroz::makeActiveOrdinalProperty (type), -1) : -1;
}

// For Delay, Reverb, Delay, ordinal 1 gives index 2, while ordinals -1 and 5 both give index 0.
int findFxSlotOfType (const std::vector<FxChainSlot>& slots, const FxChainSlot& slot, int ordinal)
{
    int first = -1, count = 0;

    for (int i = 0; i < (int) slots.size(); ++i)
    {
        if (slots[(size_t) i].type != slot.type)
            continue;

        if (first < 0)
            first = i;

        // The count advances on slots of the right type alone, and is not used for a negative
        // ordinal.
        if (ordinal >= 0 && count++ == ordinal)
            return i;
    }

    return first;
}

bool isFxModuleProcessing (const juce::String& type, const juce::ValueTree& state)
{
    if (type == "Distortion")
        return fixedChainValue (state, "DIST_MIX") > silentLevel;

    if (type == "Delay")
        return fixedChainValue (state, "DELAY_MIX") > silentLevel;

    if (type == "Reverb")
    {
        const auto mix = findStateValue (state, "REVERB_MIX");
        // An absent mix means off, while an absent bypass means not bypassed.
        return mix.has_value() && *mix > silentLevel && readStateValueOr (state, "REVERB_BYPASS", 0.0f) < switchOn;
    }

    return false;
}

bool isClearedFxParameter (const FxChainSlot& slot, const juce::String& id, const juce::ValueTree& state)
{
    // Both values must be present and silent. A delay with mix 0 but feedback 0.3 is not cleared,
    // so its parameters follow the ordinary rules.
    if (slot.type == "Delay")
        return isSilent (findStateValue (state, "DELAY_MIX")) && isSilent (findStateValue (state, "DELAY_FEEDBACK"))
               && juce::StringArray { "DELAY_MIX", "DELAY_FEEDBACK", "DELAY_SPREAD", "DELAY_TONE", "DELAY_CHARACTER" }
                      .contains (id);

    if (slot.type == "Reverb")
    {
        const auto bypass = findStateValue (state, "REVERB_BYPASS");
        // A silent mix alone is not enough; the bypass must be stored and on as well.
        return isSilent (findStateValue (state, "REVERB_MIX")) && bypass.has_value() && *bypass >= switchOn
               && juce::StringArray { "REVERB_MIX", "REVERB_BYPASS", "REVERB_FREEZE", "REVERB_SIZE", "REVERB_WIDTH" }
                      .contains (id);
    }

    return false;
}

bool isReverbSlotBypassed (const juce::ValueTree& state, const FxChainSlot& slot)
{
    if (slot.type != "Reverb")
        return false;

    // The lane's own bypass decides when it is stored, even if the shared one says otherwise.
    const auto laneId = mapLegacyFxParamIdToSlotParamId (slot.namespaceLane, slot.type, "REVERB_BYPASS");
    const auto laneValue = laneId.isNotEmpty() ? findStateValue (state, laneId) : std::nullopt;
    return laneValue.value_or (fixedChainValue (state, "REVERB_BYPASS")) >= switchOn;
}

float readFxSlotParameter (const juce::ValueTree& state, const FxChainSlot& slot, const juce::String& id)
{
    const auto laneId = mapLegacyFxParamIdToSlotParamId (slot.namespaceLane, slot.type, id);

    // An empty id means the parameter has no lane counterpart, so the search moves on to the saved
    // module values.
    if (laneId.isNotEmpty())
        if (const auto value = findStateValue (state, laneId))
            return *value;

    const auto moduleStates = state.getChildWithName (rorizoroz::moduleStatesType);
    const juce::Identifier property (id);

    // A slot without an id takes the first saved module of its type that holds the property;
    // otherwise the id must match too.
    for (const auto& module : moduleStates)
        if (module.hasType (rorizoroz::moduleStateType) && module[rorizoroz::typeProperty].toString() == slot.type
            && (slot.id.isEmpty() || module[rorizoroz::idProperty].toString() == slot.id) && module.hasProperty (property))
            return (float) module[property];

    return readStateValueOr (state, id, 0.0f);
}

float resolveFxParameterValue (const juce::ValueTree& reference, const juce::ValueTree& candidate,
                               const std::vector<FxChainSlot>& slots, int slotIndex, const juce::String& id)
{
    // Without a valid slot there is no module to ask, so the candidate's value is used, then the
    // reference's, then 0.
    if (! juce::isPositiveAndBelow (slotIndex, (int) slots.size()))
        return readStateValueOr (candidate, id, readStateValueOr (reference, id, 0.0f));

    const auto& slot = slots[(size_t) slotIndex];
    // A synthetic slot has no lane values in the reference, so the shared parameter stands for its
    // own.
    const auto own = slot.synthetic ? readStateValueOr (reference, id, 0.0f) : readFxSlotParameter (reference, slot, id);
    // Each fallback makes an absent value equal to the one before it, so a parameter the candidate
    // does not carry shows no difference and leaves the slot's own value in place.
    const auto refFixed = readStateValueOr (reference, id, own);
    const auto candFixed = readStateValueOr (candidate, id, refFixed);

    // These cases take the candidate's value without comparing. A cleared delay thus falls silent
    // in every delay slot, not just the active one, even if the shared values are equal.
    if (slot.synthetic || isClearedFxParameter (slot, id, candidate))
        return candFixed;

    // Shared parameters address one module of each type; the others keep their own values.
    if (findFxSlotOfType (slots, slot, readActiveFxOrdinal (reference, slot.type)) != slotIndex)
        return own;

    // The tolerance grows with the value: 0.0001 for values up to 10, and 0.02 around 2000, so
    // rounding in large values is not taken for a change.
    const auto tolerance = juce::jmax (0.0001f, 0.00001f * juce::jmax (std::abs (refFixed), std::abs (candFixed)));
    return std::abs (refFixed - candFixed) > tolerance ? candFixed : own;
}

} // namespace orvane::intent
