/*
 * Moves FX parameter values between the live parameter state and module state trees, and writes
 * single values in their own units. Captures walk a type's id rows, read each parameter and store
 * its value under the fixed-chain id. Reset and lane seeding walk the same maps and end in
 * setParameterPlainValueSilently, which updates parameter, raw value and stored node itself;
 * setParameterPlainValueClamped is the path that notifies the host. Two recursive searches report
 * whether an id occurs in a document or tree.
 */
#include "FxParameterState.h"

#include "FxParameterIds.h"
#include "StoredStateParameters.h"

#include <cmath>

namespace orvane::params
{

namespace
{
    const juce::Identifier typeProperty { "type" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    constexpr float normalisedTolerance = 1.0e-6f;

    /** A parameter's current value in its own units. */
    double plainValueOf (const juce::RangedAudioParameter& parameter)
    {
        return (double) parameter.convertFrom0to1 (parameter.getValue());
    }

    // For a range of -12 to 24, 30 gives 24 and -20 gives -12. A NaN would fail both comparisons
    // and come out unchanged, so the caller has to reject it first.
    float clampToRange (const juce::NormalisableRange<float>& range, float value) noexcept
    {
        return value < range.start ? range.start : juce::jmin (value, range.end);
    }
} // namespace

void captureModuleStateParameters (const juce::AudioProcessorValueTreeState& parameters, const juce::String& typeName,
                                   int lane, juce::ValueTree& moduleState)
{
    moduleState.setProperty (typeProperty, typeName, nullptr);

    // As unsigned, -1 is also above 7, so a single test sends every lane outside 0..7 to the
    // lane-less capture. For OrvaneEQ that capture has no ids, and the state then receives only
    // its type.
    if ((unsigned int) lane > 7u)
    {
        captureLegacyModuleStateParameters (parameters, typeName, moduleState);
        return;
    }

    for (const auto& row : getRorizorozModuleParamMap (typeName))
    {
        const auto id = makeRorizorozSlotParamId (lane, typeName, row.suffix);

        // A parameter that is not found writes nothing, so a value already held under that key in
        // moduleState stays.
        if (auto* parameter = id.isNotEmpty() ? parameters.getParameter (id) : nullptr)
            moduleState.setProperty (row.fixedChainId, plainValueOf (*parameter), nullptr);
    }
}

void captureLegacyModuleStateParameters (const juce::AudioProcessorValueTreeState& parameters,
                                         const juce::String& typeName, juce::ValueTree& moduleState)
{
    moduleState.setProperty (typeProperty, typeName, nullptr);

    for (const auto& id : getLegacyFxParamIds (typeName))
        captureLegacyParameterValue (parameters, id, moduleState);
}

void captureLegacyParameterValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& fixedChainId,
                                  juce::ValueTree& moduleState)
{
    if (auto* parameter = parameters.getParameter (fixedChainId))
        moduleState.setProperty (fixedChainId, plainValueOf (*parameter), nullptr);
}

void resetRorizorozSlotParametersToDefaults (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& typeName : getRorizorozLaneResetTypes())
    {
        for (int lane = 0; lane < 8; ++lane)
        {
            for (const auto& id : getRorizorozSlotParamIds (typeName, lane))
            {
                // getDefaultValue is normalised while the setter takes own units: a threshold of
                // -60 to 0 with default -18 reads 0.7 and converts back to -18. Each parameter
                // supplies its own default, so a slot's first tap feedback returns to 1.0, not the
                // module-wide 0.5.
                if (auto* parameter = parameters.getParameter (id))
                    setParameterPlainValueSilently (parameters, id, parameter->convertFrom0to1 (parameter->getDefaultValue()));
            }
        }
    }
}

void copyLegacyFxParametersToSlot (juce::AudioProcessorValueTreeState& parameters, const juce::String& typeName, int lane)
{
    for (const auto& row : getRorizorozModuleParamMap (typeName))
    {
        const auto id = makeRorizorozSlotParamId (lane, typeName, row.suffix);

        if (id.isEmpty())
            continue;

        if (auto* fixed = parameters.getParameter (row.fixedChainId))
        {
            // convertFrom0to1 goes through the range's own conversion function when it has one.
            const auto normalised = juce::jlimit (0.0f, 1.0f, fixed->getValue());
            // The value crosses in its own units, so the setter limits and normalises it by the
            // lane parameter's own range.
            setParameterPlainValueSilently (parameters, id, fixed->getNormalisableRange().convertFrom0to1 (normalised));
        }
    }
}

void setParameterPlainValueSilently (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                                     float plainValue)
{
    auto* parameter = parameters.getParameter (parameterId);

    if (parameter == nullptr || std::isnan (plainValue))
        return;

    const auto clamped = clampToRange (parameter->getNormalisableRange(), plainValue);
    // setValue reaches no listener, and the raw value normally follows through one, so it is
    // stored by hand next. That must happen before the node is written, because the node's change
    // is compared with the raw value.
    parameter->setValue (parameter->convertTo0to1 (clamped));

    if (auto* raw = parameters.getRawParameterValue (parameterId))
        raw->store (clamped);

    // The stored state is written too, or the next capture would miss the value. The parameter
    // state reads the change back into the parameter but finds the raw value already equal, so
    // neither the host nor any listener hears of it.
    auto node = parameters.state.getChildWithProperty (idProperty, parameterId);

    if (node.isValid())
        node.setProperty (valueProperty, clamped, nullptr);
}

void setParameterPlainValueClamped (juce::RangedAudioParameter* parameter, double plainValue)
{
    if (parameter == nullptr || std::isnan (plainValue))
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto limited = (float) juce::jlimit ((double) range.start, (double) range.end, plainValue);

    // Over a linear range of 60 units the tolerance is 0.00006, so writing back a value just read
    // does not trouble the host again.
    if (std::abs (parameter->convertTo0to1 (limited) - parameter->getValue()) > normalisedTolerance)
        setParameterPlainValue (parameter, limited);
}

void setParameterPlainValueClamped (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                                    float plainValue)
{
    // An unknown id gives a null pointer, which the other overload ignores.
    setParameterPlainValueClamped (parameters.getParameter (parameterId), (double) plainValue);
}

bool isBoolParameterOn (const juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
{
    const auto* raw = parameters.getRawParameterValue (parameterId);
    // An unknown id reads as off, and so does exactly 0.5.
    return raw != nullptr && raw->load() > 0.5f;
}

bool xmlContainsId (const juce::XmlElement& element, const juce::String& id)
{
    if (element.getTagName() == id || element.getStringAttribute ("id") == id || element.getStringAttribute ("ID") == id
        || element.hasAttribute (id))
        return true;

    for (const auto* child : element.getChildIterator())
        if (xmlContainsId (*child, id))
            return true;

    return false;
}

// Looks only at the "id" property, so a value stored under a property named "DIST_DRIVE" is not
// found here, whereas xmlContainsId matches attribute names too.
bool valueTreeContainsId (const juce::ValueTree& tree, const juce::String& id)
{
    if (! tree.isValid())
        return false;

    if (tree.getProperty (idProperty).toString() == id)
        return true;

    for (const auto& child : tree)
        if (valueTreeContainsId (child, id))
            return true;

    return false;
}

} // namespace orvane::params
