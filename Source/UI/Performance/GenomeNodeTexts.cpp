/*
 * Builds the texts shown for a genome node by trying sources from the most specific to the most
 * general. The value and range texts both ask first whether the parameter is a choice, then handle
 * fixed ids, then the genome's own formatting, and end in a fallback taken from the readout or the
 * entry. formatWavetableTableValue stands apart and uses an empty result to say that it has no
 * name to offer.
 */
#include "GenomeNodeTexts.h"

#include "Genome/GenomeValues.h"
#include "Parameters/ParameterValueText.h"
#include "UI/Foundation/ParameterValueFormatting.h"
#include "Wavetables/WavetableRegistry.h"

namespace orvane::performance
{
namespace
{
    const juce::AudioParameterChoice* asChoice (const juce::RangedAudioParameter* parameter)
    {
        // A null parameter passes through the cast as null. An empty choice list is refused too,
        // since choiceIndex would otherwise clamp to an upper limit of -1.
        const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter);
        return choice != nullptr && ! choice->choices.isEmpty() ? choice : nullptr;
    }

    int choiceIndex (const juce::AudioParameterChoice& choice, float value)
    {
        // The value is taken as a choice index, not as a normalised 0..1 position: 1.6 selects
        // index 2, and values beyond the list select its nearest end.
        return juce::jlimit (0, choice.choices.size() - 1, juce::roundToInt (value));
    }

    // The map writes numeric ranges as they stand in the parameter layout ("20.f..20000.f");
    // a readout shows them as "20 - 20000", and 0..1 in percent like the values it ranges.
    juce::String readableRangeText (const juce::String& text)
    {
        const auto bound = [] (juce::String t)
        {
            t = t.trim();
            // The suffix must go before the dot: "20.f" becomes "20." and then "20", whereas a dot
            // test made first would find the f at the end.
            if (t.endsWithIgnoreCase ("f"))
                t = t.dropLastCharacters (1);
            if (t.endsWithChar ('.'))
                t = t.dropLastCharacters (1);
            return t;
        };
        if (! text.contains (".."))
            return text;
        const auto low = bound (text.upToFirstOccurrenceOf ("..", false, false));
        const auto high = bound (text.fromFirstOccurrenceOf ("..", false, false));
        const auto numeric = [] (const juce::String& t) { return t.isNotEmpty() && t.containsOnly ("+-0123456789.eE"); };
        // Both bounds must look like numbers, otherwise the text is returned untouched; a missing
        // bound, as in "20..", counts as not numeric.
        if (! numeric (low) || ! numeric (high))
            return text;
        // The bounds are compared as numbers, so "0.f..1.f" and "0..1.0" both read as percent.
        if (low.getDoubleValue() == 0.0 && high.getDoubleValue() == 1.0)
            return "0% - 100%";
        return low + " - " + high;
    }
} // namespace

juce::String formatWavetableTableValue (const WavetableRegistry& registry, const juce::String& parameterId, float value)
{
    if (parameterId != "OSC1_WT_TABLE" && parameterId != "OSC2_WT_TABLE")
        return {};
    const auto n = juce::roundToInt (value);
    if (n < 1)
        return {};
    const auto entry = registry.findWavetableEntry (n);
    // Only an entry carrying the requested index is accepted, so a lookup that answers with a
    // different entry yields empty text and not another table's name.
    if (entry.index != n)
        return {};
    const auto name = wavetableEntryDisplayName (entry);
    if (name.isEmpty())
        return {};
    return entry.missing ? "Missing: " + name : name;
}

juce::String genomeNodeValueText (const GenomeEntry& entry, const GenomeReadout& readout, const juce::RangedAudioParameter* parameter)
{
    const auto value = readout.realValue;
    juce::String text;
    if (const auto* choice = asChoice (parameter))
        text = choice->choices[choiceIndex (*choice, value)];
    else if (entry.parameterId == "FILTER1_CUTOFF")
        text = formatFrequencyValue (value, false);
    else
    {
        text = formatGenomeValueText (entry.parameterId, value);
        if (text.isEmpty())
        {
            const auto formatted = formatParameterValue (entry.parameterId, value, parameter, nullptr);
            // The formatter's text counts only when it reports success and is not empty; otherwise
            // the readout's text stands in.
            text = formatted.formatted && formatted.text.isNotEmpty() ? formatted.text : readout.text;
        }
    }

    // This also catches an empty choice label. The number is the last resort, so 0.5 appears as
    // "0.500" and the node always has a value text.
    if (text.isEmpty())
        text = readout.text.isNotEmpty() ? readout.text : juce::String (value, 3);
    return text;
}

juce::String genomeNodeRangeText (const GenomeEntry& entry, const GenomeReadout& readout, const juce::RangedAudioParameter* parameter)
{
    juce::String text;
    // The index starts at 0 but is shown from 1, so the first of four choices reads "Choice 1 /
    // 4".
    if (const auto* choice = asChoice (parameter))
        text = "Choice " + juce::String (choiceIndex (*choice, readout.realValue) + 1) + " / " + juce::String (choice->choices.size());
    else if (entry.parameterId == "FILTER1_CUTOFF")
        text = "20 Hz - 20 kHz";
    else if (const auto choiceText = formatGenomeChoiceText (entry.parameterId, readout.realValue, parameter); choiceText.isNotEmpty())
        text = choiceText;
    else if (entry.parameterId == "FILTER1_ENV_AMOUNT")
        text = "-10 kHz - +10 kHz";
    else if (entry.rangeOrChoices.isNotEmpty())
        text = readableRangeText (entry.rangeOrChoices);
    else if (entry.rangeStart == 0.0f && entry.rangeEnd == 1.0f)
        text = "0% - 100%";

    // The result is empty only when the control type is empty as well.
    return text.isNotEmpty() ? text : entry.controlType;
}

} // namespace orvane::performance
