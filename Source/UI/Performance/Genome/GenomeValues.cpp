/*
 * Turns a drag on a genome node into a normalised parameter value, and real parameter values into
 * short readout text. A drag adds its delta to the value held at the press, maps the sum through
 * the parameter's range, snaps it according to the control type and converts it back to 0..1. The
 * two formatters that look at the parameter id return an empty string for ids they don't handle.
 * No state is kept between calls, so each result follows from the arguments alone.
 */
#include "GenomeValues.h"

#include "Parameters/ParameterValueText.h"
#include "Wavetables/WavetableRegistry.h"

#include <cmath>

namespace orvane::performance
{
namespace
{
    constexpr float zeroDetent = 0.025f;
    constexpr float zeroBandOfRange = 0.01f;
    constexpr float minimumZeroBand = 0.0005f;
    constexpr int unisonModes = 7;
    constexpr int delayPatterns = 5;
    constexpr int maxBitDepth = 32;
    constexpr int defaultWavetableSlots = 4096;

    // Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    int roundToEven (float value) noexcept
    {
        return (int) std::nearbyint (value);
    }

    float snappedNormalised (const juce::NormalisableRange<float>& range, float value)
    {
        return range.convertTo0to1 (range.snapToLegalValue (value));
    }

    bool isOneOfIgnoringCase (const juce::String& id, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (id.equalsIgnoreCase (name))
                return true;

        return false;
    }
} // namespace

float genomeDragValue (const juce::RangedAudioParameter& parameter, const GenomeDragStart& start, float delta)
{
    const auto& range = parameter.getNormalisableRange();
    const auto d = juce::jlimit (0.0f, 1.0f, start.startValue + delta);
    float result = 0.0f;

    if (start.controlType == "stepped_enum")
    {
        // The larger of the two counts wins, so a choiceCount left at 0 still works when the
        // parameter lists its strings. With fewer than two choices the result stays 0.
        const auto n = juce::jmax (start.choiceCount, parameter.getAllValueStrings().size());

        if (n >= 2)
        {
            // The choice index doubles as the real value. On a linear 0..4 range, d = 0.6 converts
            // to 2.4, lands on choice 2 and returns 0.5.
            const auto k = juce::jlimit (0, n - 1, roundToEven (parameter.convertFrom0to1 (d)));
            result = snappedNormalised (range, (float) k);
        }
    }
    else if (start.controlType == "toggle")
    {
        // Reads only the value at the press, so further moves in the same drag can't flip it back.
        result = start.startValue >= 0.5f ? 0.0f : 1.0f;
    }
    else
    {
        auto r = range.snapToLegalValue (range.convertFrom0to1 (d));

        if (start.controlType == "bipolar")
        {
            // Zero is tested both in drag travel and in real units, because a skewed range can
            // make the two differ. For a linear -1..1 range z is 0.5 and band is 0.02, so d = 0.52
            // snaps to zero and returns 0.5.
            const auto z = juce::jlimit (0.0f, 1.0f, snappedNormalised (range, 0.0f));
            const auto band = juce::jmax (zeroBandOfRange * std::abs (range.end - range.start), minimumZeroBand);

            if (std::abs (d - z) <= zeroDetent || std::abs (r) <= band)
                r = 0.0f;
        }

        result = snappedNormalised (range, r);
    }

    return juce::jlimit (0.0f, 1.0f, result);
}

juce::String formatGenomeChoiceText (const juce::String& parameterId, float realValue,
                                     const juce::RangedAudioParameter* parameter)
{
    if (isOneOfIgnoringCase (parameterId, { "OSC1_UNISON_MODE", "OSC2_UNISON_MODE" }))
        return "Mode " + juce::String (juce::jlimit (1, unisonModes, roundToEven (realValue) + 1)) + " / "
               + juce::String (unisonModes);

    if (isOneOfIgnoringCase (parameterId, { "OSC1_WT_TABLE", "OSC2_WT_TABLE" }))
    {
        const auto slot = juce::jmax (1, roundToEven (realValue));
        const auto end = parameter != nullptr ? roundToEven (parameter->getNormalisableRange().end) : defaultWavetableSlots;
        // The total is raised to the slot if needed, so the text can't read like "Slot 70 / 64".
        return "Slot " + juce::String (slot) + " / " + juce::String (juce::jmax (slot, end));
    }

    if (parameterId.equalsIgnoreCase ("DELAY_RHYTHM") || parameterId.endsWithIgnoreCase ("_delay_rhythm"))
    {
        // The factor just under 5 keeps an input of 1.0 in the last pattern: floor (4.999) + 1 is
        // 5, while 0.3 gives floor (1.4997) + 1 = 2.
        const auto pattern = (int) std::floor (juce::jlimit (0.0f, 1.0f, realValue) * 4.999f) + 1;
        return "Pattern " + juce::String (juce::jlimit (1, delayPatterns, pattern)) + " / " + juce::String (delayPatterns);
    }

    return {};
}

juce::String formatGenomeValueText (const juce::String& parameterId, float realValue)
{
    const auto id = parameterId.trim().toLowerCase();

    for (const auto* key : { "osc1_wt_position", "osc2_wt_position", "osc1_unison_blend", "osc2_unison_blend",
                             "osc1_unison_phase_rand", "osc2_unison_phase_rand", "osc1_unison_drift", "osc2_unison_drift" })
        if (id.endsWith (key))
            return formatNormalisedPercent (realValue);

    if (id.endsWith ("dist_bitdepth"))
        return juce::String (juce::jlimit (1, maxBitDepth, roundToEven (realValue))) + " bits";

    return {};
}

juce::String formatPercentText (float value)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * 100.0f)) + "%";
}

juce::String wavetableEntryDisplayName (const WavetableRegistryEntry& entry)
{
    const auto name = entry.displayName.isNotEmpty() ? entry.displayName : entry.id;
    return (name.containsChar ('/') ? name.fromLastOccurrenceOf ("/", false, false) : name).trim();
}

} // namespace orvane::performance
