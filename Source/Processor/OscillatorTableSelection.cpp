/*
 * Keeps each oscillator's table index and the registry id stored beside it in agreement. An
 * editor's choice writes both and then hands the tables on through the callbacks. A restore turns
 * the id back into an index, or rewrites the id from the index when the id leads nowhere, and a
 * save refreshes the ids in the saved copy from its indices. The registry has to load a table
 * before the live index is moved to it.
 */
#include "OscillatorTableSelection.h"

#include "Parameters/StoredStateParameters.h"

namespace
{
bool isOscillator (int oscillator) noexcept
{
    return oscillator == 1 || oscillator == 2;
}

float plainValueOf (const juce::RangedAudioParameter& parameter)
{
    // getValue is normalised to 0..1 while the callers work in table indices, so the value goes
    // back through the parameter's own range.
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

OscillatorTableSelection::OscillatorTableSelection (juce::AudioProcessorValueTreeState& s, WavetableRegistry& r, Callbacks c)
    : state (s), registry (r), callbacks (std::move (c))
{
}

juce::String OscillatorTableSelection::tableParameterId (int oscillator)
{
    return "OSC" + juce::String (oscillator) + "_WT_TABLE";
}

juce::Identifier OscillatorTableSelection::stableIdProperty (int oscillator)
{
    return oscillator == 1 ? juce::Identifier ("OSC1_WT_STABLE_ID") : juce::Identifier ("OSC2_WT_STABLE_ID");
}

juce::RangedAudioParameter* OscillatorTableSelection::tableParameter (int oscillator) const
{
    return state.getParameter (tableParameterId (oscillator));
}

juce::String OscillatorTableSelection::getOscillatorWavetableStableId (int oscillator) const
{
    if (! isOscillator (oscillator))
        return {};

    return state.state.getProperty (stableIdProperty (oscillator)).toString();
}

void OscillatorTableSelection::setOscillatorWavetableStableId (int oscillator, const juce::String& id)
{
    if (! isOscillator (oscillator))
        return;

    if (id.isEmpty())
        state.state.removeProperty (stableIdProperty (oscillator), nullptr);
    else
        state.state.setProperty (stableIdProperty (oscillator), id, nullptr);
}

void OscillatorTableSelection::setOscillatorWavetable (int oscillator, int index)
{
    if (! isOscillator (oscillator))
        return;

    // Indices start at 1, and the inner jmax keeps the range valid for an empty bank: with 120
    // tables, 500 becomes 120; with none, every index becomes 1.
    index = juce::jlimit (1, juce::jmax (registry.getBankSize(), 1), index);

    if (! registry.ensureWavetableLoaded (index))
        return;

    if (auto* parameter = tableParameter (oscillator))
    {
        if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr)
        {
            // The gesture brackets the choice even when the index stays the same, but a value is
            // sent only when it differs.
            parameter->beginChangeGesture();

            if (plainValueOf (*parameter) != (float) index)
                parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));

            parameter->endChangeGesture();
        }
        else
        {
            orvane::params::setParameterPlainValue (parameter, (float) index);
        }
    }

    // Stored before the callbacks run, so they already find the new id in place.
    setOscillatorWavetableStableId (oscillator, registry.findWavetableEntry (index).id);

    if (callbacks.assignGeneratedTable != nullptr)
        callbacks.assignGeneratedTable (oscillator, index);

    if (callbacks.publish != nullptr)
        callbacks.publish();

    if (callbacks.selectionChanged != nullptr)
        callbacks.selectionChanged();
}

void OscillatorTableSelection::hydrateWavetablesFromStableIds()
{
    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        auto* parameter = tableParameter (oscillator);
        const auto id = getOscillatorWavetableStableId (oscillator);

        if (id.isNotEmpty())
        {
            const int index = registry.findWavetableIndexById (id);

            // An index of 0 or below counts as an unknown id; both that and a failed load fall
            // through to the index below.
            if (index > 0 && registry.ensureWavetableLoaded (index))
            {
                if (parameter != nullptr && plainValueOf (*parameter) != (float) index)
                    orvane::params::setParameterPlainValue (parameter, (float) index);

                continue;
            }
        }

        // No id, an unknown one or a table that will not load: keep playing what the index
        // names and make the id say so.
        const int current = parameter != nullptr ? (int) plainValueOf (*parameter) : 1;
        const auto entry = registry.findWavetableEntry (current);

        // An index without a registry id leaves the old stored id as it is.
        if (entry.id.isNotEmpty())
            setOscillatorWavetableStableId (oscillator, entry.id);
    }
}

// A ValueTree copy refers to the same underlying node, so writing to this by-value argument
// changes the caller's tree.
void OscillatorTableSelection::writeStableIdsOfIndices (juce::ValueTree savedState) const
{
    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        const auto stored = orvane::params::readParameterValueFromTree (savedState, tableParameterId (oscillator));

        if (! stored.found)
            continue;

        const auto id = registry.findWavetableEntry (juce::roundToInt (stored.value)).id;

        // A leftover id would win over the index on the next restore, so an index without an id
        // removes it.
        if (id.isEmpty())
            savedState.removeProperty (stableIdProperty (oscillator), nullptr);
        else
            savedState.setProperty (stableIdProperty (oscillator), id, nullptr);
    }
}
