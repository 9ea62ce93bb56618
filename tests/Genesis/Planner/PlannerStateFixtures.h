#pragma once

#include "FX/RorizorozStateTrees.h"

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>
#include <utility>

/*  Small parameter states for the planner's tests, in the stored layout: each value in a
    "PARAM" child of a "PARAMS_V2" root, the FX chain in "RorizorozChain" and the modules' saved
    values in "RorizorozModuleStates".
*/
namespace plannertest
{
using Values = std::initializer_list<std::pair<const char*, float>>;

struct SlotSpec
{
    const char* type;
    int lane;
    bool bypass = false;
    const char* id = "";
};

inline void setValues (juce::ValueTree& state, Values values)
{
    for (const auto& [id, value] : values)
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", value, nullptr);
        state.appendChild (param, nullptr);
    }
}

inline juce::ValueTree makeState (Values values = {})
{
    juce::ValueTree state ("PARAMS_V2");
    setValues (state, values);
    return state;
}

inline juce::ValueTree addChain (juce::ValueTree state, std::initializer_list<SlotSpec> slots)
{
    auto chain = createDefaultRorizorozChainTree();

    for (const auto& spec : slots)
        chain.appendChild (makeRorizorozSlotTree (spec.type, spec.id, spec.bypass, spec.lane), nullptr);

    state.appendChild (chain, nullptr);
    return state;
}

/** The module states child, created on first use. */
inline juce::ValueTree moduleStatesOf (juce::ValueTree state)
{
    return getOrCreateVersionedChild (state, rorizoroz::moduleStatesType);
}

inline void setActiveOrdinal (juce::ValueTree state, const char* type, int ordinal)
{
    moduleStatesOf (state).setProperty (rorizoroz::makeActiveOrdinalProperty (type), ordinal, nullptr);
}

inline void addModuleState (juce::ValueTree state, const char* type, const char* id, Values values)
{
    juce::ValueTree module (rorizoroz::moduleStateType);
    module.setProperty (rorizoroz::typeProperty, type, nullptr);
    module.setProperty (rorizoroz::idProperty, id, nullptr);

    for (const auto& [name, value] : values)
        module.setProperty (juce::Identifier (name), value, nullptr);

    moduleStatesOf (state).appendChild (module, nullptr);
}
} // namespace plannertest
