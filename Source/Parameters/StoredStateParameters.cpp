#include "StoredStateParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

namespace orvane::params
{

namespace
{
const juce::Identifier lowerIdProperty { "id" };
const juce::Identifier upperIdProperty { "ID" };
const juce::Identifier lowerValueProperty { "value" };
const juce::Identifier upperValueProperty { "Value" };

bool namesParameter (const juce::ValueTree& node, const juce::String& parameterId)
{
    return node.getProperty (lowerIdProperty).toString() == parameterId
        || node.getProperty (upperIdProperty).toString() == parameterId
        || node.getType().toString() == parameterId;
}

/** The property of node that holds a parameter's value, or a null identifier. */
juce::Identifier valuePropertyOf (const juce::ValueTree& node)
{
    if (node.hasProperty (lowerValueProperty))
        return lowerValueProperty;

    if (node.hasProperty (upperValueProperty))
        return upperValueProperty;

    return {};
}
} // namespace

juce::ValueTree findParameterNode (const juce::ValueTree& tree, const juce::String& parameterId)
{
    // An empty id would match every node that lacks an "id" property.
    if (! tree.isValid() || parameterId.isEmpty())
        return {};

    // An explicit stack rather than recursion: stored trees come from files, and their depth
    // is not ours to choose. Children are pushed last-first so they pop in child order.
    std::vector<juce::ValueTree> pending;

    const auto pushChildren = [&pending] (const juce::ValueTree& node)
    {
        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    };

    pushChildren (tree);

    while (! pending.empty())
    {
        auto node = std::move (pending.back());
        pending.pop_back();

        if (namesParameter (node, parameterId))
            return node;

        pushChildren (node);
    }

    return {};
}

TreeParameterValue readParameterValueFromTree (const juce::ValueTree& tree, const juce::String& parameterId)
{
    if (! tree.isValid() || parameterId.isEmpty())
        return {};

    if (const juce::Identifier property { parameterId }; tree.hasProperty (property))
        return { static_cast<double> (tree.getProperty (property)), true };

    const auto node = findParameterNode (tree, parameterId);

    if (! node.isValid())
        return {};

    if (const auto property = valuePropertyOf (node); property.isValid())
        return { static_cast<double> (node.getProperty (property)), true };

    return {};
}

bool writeParameterValueToState (juce::ValueTree tree, const juce::String& parameterId, float value)
{
    if (! tree.isValid() || parameterId.isEmpty())
        return false;

    const juce::var stored { static_cast<double> (value) };

    if (const juce::Identifier property { parameterId }; tree.hasProperty (property))
    {
        tree.setProperty (property, stored, nullptr);
        return true;
    }

    auto node = findParameterNode (tree, parameterId);

    if (! node.isValid())
        return false;

    if (const auto property = valuePropertyOf (node); property.isValid())
    {
        node.setProperty (property, stored, nullptr);
        return true;
    }

    return false;
}

void setParameterPlainValue (juce::RangedAudioParameter* parameter, float value)
{
    // A NaN slips past both limits and would reach the parameter, the host and the audio path.
    if (parameter == nullptr || std::isnan (value))
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto limited = value < range.start ? range.start : juce::jmin (value, range.end);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (limited));
}

} // namespace orvane::params
