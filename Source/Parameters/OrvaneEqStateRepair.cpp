/*
 * Walks a saved state tree and replaces EQ lane values and modulation slot destinations that are
 * missing or fail their checks. For each lane it looks up the one matching captured module state,
 * then tries a parameter's stored value, that module state and the default in turn. Destinations
 * follow afterwards with their own validity test. Stored numbers pass through toFiniteNumber
 * before they are compared or narrowed. The tree is edited in place, because a juce::ValueTree is
 * a handle to shared data.
 */
#include "OrvaneEqStateRepair.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier chainType { "RorizorozChain" };
const juce::Identifier moduleStatesType { "RorizorozModuleStates" };
const juce::Identifier slotType { "Slot" };
const juce::Identifier moduleStateType { "ModuleState" };
const juce::Identifier typeProperty { "type" };
const juce::Identifier laneProperty { "namespaceLane" };
const juce::Identifier instanceProperty { "oeqInstanceId" };
const char* const orvaneEqType = "OrvaneEQ";

constexpr double wholeNumberTolerance = 1.0e-6;
constexpr int numEqDestinations = numOeqModDestinationChoices - 1;

/** The number a stored value reads as, without the undefined narrowing of huge values. */
std::optional<double> toFiniteNumber (const juce::var& value)
{
    // A missing property would convert to 0.0 and pass for a real zero, so absence is caught
    // before the conversion.
    if (value.isVoid() || value.isUndefined())
        return std::nullopt;

    const auto number = static_cast<double> (value);
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

/** The nearest whole number, ties to even, when the value lies within the tolerance of it. */
std::optional<double> nearWholeNumber (double value)
{
    const auto nearest = std::nearbyint (value);
    return std::abs (value - nearest) <= wholeNumberTolerance ? std::optional<double> (nearest) : std::nullopt;
}

int laneOf (const juce::ValueTree& node)
{
    // -1 stands for no lane. The clamp runs on the double because converting an out-of-range
    // double to int is undefined; 1e12 becomes 64, which still matches none of the lanes 0 to 7.
    const auto lane = node.getProperty (laneProperty, -1);
    return toFiniteNumber (lane).has_value() ? (int) std::clamp ((double) lane, -2.0, 64.0) : -1;
}

bool isValidEqDestination (const juce::var& value)
{
    const auto number = toFiniteNumber (value);
    // Rounding comes before the range test, so a value a hair below zero counts as 0, whereas
    // acceptOeqLaneValue tests the raw number against its range.
    const auto whole = number ? nearWholeNumber (*number) : std::nullopt;
    return whole && *whole >= 0.0 && *whole <= numEqDestinations;
}
} // namespace

//==============================================================================
bool varHasText (const juce::var& value)
{
    // An undefined var prints as the word "undefined", so the text test alone would accept it.
    return ! value.isVoid() && ! value.isUndefined() && value.toString().isNotEmpty();
}

bool acceptOeqLaneValue (const OeqLaneParameterSpec& spec, const juce::var& value, float& out)
{
    const auto number = toFiniteNumber (value);

    // out is written only on success, so a caller can try a second source after a refusal.
    if (! number || *number < spec.minimum || *number > spec.maximum)
        return false;

    if (spec.kind == OeqLaneKind::continuous)
    {
        out = (float) *number;
        return true;
    }

    const auto whole = nearWholeNumber (*number);

    if (! whole)
        return false;

    out = (float) *whole;
    return true;
}

juce::ValueTree findStateParamChild (const juce::ValueTree& state, const juce::String& parameterId)
{
    for (const auto& child : state)
        if (child.hasType (paramType) && child[idProperty].toString() == parameterId)
            return child;

    return {};
}

bool readStateParameterValue (const juce::ValueTree& state, const juce::String& parameterId,
                              const OeqLaneParameterSpec& spec, float& out)
{
    if (acceptOeqLaneValue (spec, state.getProperty (parameterId), out))
        return true;

    const auto child = findStateParamChild (state, parameterId);
    return child.isValid() && acceptOeqLaneValue (spec, child.getProperty (valueProperty), out);
}

void writeStateParameterValue (juce::ValueTree state, const juce::String& parameterId, float value)
{
    // readStateParameterValue prefers the root property, so an old acceptable value left there
    // would hide the one written to the child below.
    if (state.hasProperty (parameterId))
        state.setProperty (parameterId, value, nullptr);

    auto child = findStateParamChild (state, parameterId);

    if (! child.isValid())
    {
        child = juce::ValueTree (paramType, { { idProperty, parameterId } });
        state.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}

juce::ValueTree findOrvaneEqModuleStateForLane (const juce::ValueTree& state, int lane)
{
    const auto chain = state.getChildWithName (chainType);
    const auto moduleStates = state.getChildWithName (moduleStatesType);

    if (! chain.isValid() || ! moduleStates.isValid())
        return {};

    int counted = 0;
    juce::String instanceId;

    for (const auto& slot : chain)
    {
        if (! slot.hasType (slotType) || slot[typeProperty].toString() != orvaneEqType || laneOf (slot) != lane)
            continue;

        // One slot without an id on this lane ends the search, even if another slot there has one.
        if (! varHasText (slot[instanceProperty]))
            return {};

        ++counted;
        instanceId = slot[instanceProperty].toString();
    }

    if (counted != 1)
        return {};

    juce::ValueTree found;
    int matches = 0;

    for (const auto& moduleState : moduleStates)
    {
        if (moduleState.hasType (moduleStateType) && moduleState[typeProperty].toString() == orvaneEqType
            && varHasText (moduleState[instanceProperty]) && moduleState[instanceProperty].toString() == instanceId
            && laneOf (moduleState) == lane)
        {
            found = moduleState;
            ++matches;
        }
    }

    // Two matching states are treated like none: the result is invalid and the caller falls back
    // to defaults.
    return matches == 1 ? found : juce::ValueTree();
}

void sanitiseOrvaneEqStateValues (juce::ValueTree state)
{
    if (! state.isValid())
        return;

    for (int lane = 0; lane < numOeqLanes; ++lane)
    {
        const auto moduleState = findOrvaneEqModuleStateForLane (state, lane);

        for (const auto& spec : oeqLaneParameterSpecs)
        {
            const auto id = makeOeqLaneParamId ((uint32_t) lane, spec.suffix);
            float value = 0.0f;

            if (readStateParameterValue (state, id, spec, value))
            {
                // A value found only as a root property is copied into a new PARAM child, so the
                // parameter also exists in the form JUCE stores.
                if (! findStateParamChild (state, id).isValid())
                    writeStateParameterValue (state, id, value);

                continue;
            }

            const juce::Identifier stateKey (spec.stateKey);

            // An invalid moduleState has no properties, so a lane without a captured state lands
            // on the default here.
            if (! (moduleState.hasProperty (stateKey) && acceptOeqLaneValue (spec, moduleState[stateKey], value)))
                value = spec.defaultValue;

            writeStateParameterValue (state, id, value);
        }
    }

    for (uint32_t slot = 1; slot <= (uint32_t) numOeqModulationSlots; ++slot)
    {
        const auto id = makeModOeqDestinationParamId (slot);

        // A missing child yields a void value, which fails the test. Unlike the lane values, the
        // child is consulted before the root property.
        if (isValidEqDestination (findStateParamChild (state, id).getProperty (valueProperty)))
            continue;

        const auto rootValue = state.getProperty (id);
        // A root value of 2.9999999 passes the test and is written as 3.
        writeStateParameterValue (state, id, isValidEqDestination (rootValue) ? (float) std::nearbyint ((double) rootValue) : 0.0f);
    }
}
