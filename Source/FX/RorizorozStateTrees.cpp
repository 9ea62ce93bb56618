/*
 * Builds, edits and searches the juce::ValueTree records that describe an FX chain. The factories
 * return free-standing trees, two helpers place children in a parent, and the last functions count
 * or search a chain's slots. A juce::ValueTree is a handle to shared data, so a parent passed by
 * value is still the caller's tree and edits show up there.
 */
#include "RorizorozStateTrees.h"

namespace rorizoroz
{
juce::Identifier makeActiveOrdinalProperty (const juce::String& typeName)
{
    return juce::Identifier ("activeOrdinal_" + typeName);
}

int readLane (const juce::ValueTree& child)
{
    return (int) child.getProperty (laneProperty, -1);
}
} // namespace rorizoroz

juce::ValueTree makeRorizorozSlotTree (const juce::String& type, const juce::String& id, bool bypassed, int lane)
{
    juce::ValueTree slot (rorizoroz::slotType);
    slot.setProperty (rorizoroz::typeProperty, type, nullptr);
    slot.setProperty (rorizoroz::idProperty, id, nullptr);
    slot.setProperty (rorizoroz::bypassProperty, bypassed ? 1 : 0, nullptr);
    slot.setProperty (rorizoroz::laneProperty, lane, nullptr);
    return slot;
}

juce::ValueTree createDefaultRorizorozChainTree()
{
    return juce::ValueTree (rorizoroz::chainType, { { rorizoroz::versionProperty, 1 } });
}

juce::ValueTree createDefaultRorizorozUiTree()
{
    return juce::ValueTree (rorizoroz::uiType, { { rorizoroz::versionProperty, 1 }, { rorizoroz::focusedIndexProperty, -1 } });
}

juce::ValueTree makeLegacyRorizorozChainTree()
{
    auto chain = createDefaultRorizorozChainTree();
    int lane = 0;

    for (const auto* type : { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser" })
        chain.appendChild (makeRorizorozSlotTree (type, {}, false, lane++), nullptr);

    return chain;
}

void replaceChildOfSameType (juce::ValueTree parent, const juce::ValueTree& newChild)
{
    // Counts down because removeChild shifts the later children forward. With children A, B, A and
    // a new A, indices 2 and 0 go, B stays, and the result is B, A.
    for (int i = parent.getNumChildren(); --i >= 0;)
        if (parent.getChild (i).getType() == newChild.getType())
            parent.removeChild (i, nullptr);

    parent.appendChild (newChild, nullptr);
}

juce::ValueTree getOrCreateVersionedChild (juce::ValueTree parent, const juce::Identifier& type)
{
    if (! parent.isValid())
        return {};

    // An existing child is returned as it stands, whatever its version.
    if (auto existing = parent.getChildWithName (type); existing.isValid())
        return existing;

    juce::ValueTree child (type, { { rorizoroz::versionProperty, 1 } });
    parent.appendChild (child, nullptr);
    return child;
}

int countChainSlots (const juce::ValueTree& chain)
{
    int count = 0;

    for (const auto& child : chain)
        count += child.hasType (rorizoroz::slotType) ? 1 : 0;

    return count;
}

juce::String findOrvaneEqInstanceIdOnLane (const juce::ValueTree& state, int lane)
{
    using namespace rorizoroz;

    // A state without a chain yields an invalid tree, so the loop body never runs. A Slot with no
    // lane reads as -1 and matches only a search for -1. An empty result can also mean a matching
    // Slot that has no instance id.
    for (const auto& slot : state.getChildWithName (chainType))
        if (slot.hasType (slotType) && slot[typeProperty].toString() == orvaneEqTypeName && readLane (slot) == lane)
            return slot[instanceIdProperty].toString();

    return {};
}
