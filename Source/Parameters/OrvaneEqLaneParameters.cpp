/*
 * Builds the parameter ids, display names and choice lists of the ORVANE EQ lanes and appends the
 * resulting parameters to a layout list. One static table describes a single lane;
 * addOrvaneEqLaneParameters walks it once per lane, turns each row into an id and a name, and
 * picks a bool, float or choice parameter from the row's kind. The modulation destination choices
 * follow after the last lane. The choice lists and the table depend on each other, because the
 * table's choice defaults are indices into those lists.
 */
#include "OrvaneEqLaneParameters.h"

#include <utility>

namespace
{
    using Kind = OeqLaneKind;
    using Scale = OeqLaneScale;

    constexpr const char* laneIdPrefix = "rorizoroz_";
    constexpr const char* laneIdInfix = "_oeq_";
} // namespace

// Row order matters beyond the layout: OrvaneEqSettings.cpp reads defaults by position as band * 9
// + parameter, with band counted from 0. The default frequency of band 3 is thus row 2 * 9 + 1 =
// 19, 1000 Hz. Every band must keep its nine rows in the same order, with mode and output last. A
// missing row would still compile and leave a zeroed entry with a null suffix at the end.
const std::array<OeqLaneParameterSpec, numOeqLaneParameters> oeqLaneParameterSpecs { {
    { "b1_type", "OEQ_B1_TYPE", Kind::choice, Scale::choice, 0.0f, 6.0f, 2.0f },
    { "b1_freq", "OEQ_B1_FREQ", Kind::continuous, Scale::frequency, 20.0f, 20000.0f, 80.0f },
    { "b1_q", "OEQ_B1_Q", Kind::continuous, Scale::q, 0.1f, 18.0f, 0.707f },
    { "b1_gain", "OEQ_B1_GAIN", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
    { "b1_on", "OEQ_B1_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 1.0f },
    { "b1_slope", "OEQ_B1_SLOPE", Kind::choice, Scale::choice, 0.0f, 3.0f, 1.0f },
    { "b1_dyn_on", "OEQ_B1_DYN_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b1_dyn_thresh", "OEQ_B1_DYN_THRESH", Kind::continuous, Scale::linear, -60.0f, 0.0f, -12.0f },
    { "b1_dyn_amt", "OEQ_B1_DYN_AMT", Kind::continuous, Scale::linear, -1.0f, 1.0f, 0.0f },

    { "b2_type", "OEQ_B2_TYPE", Kind::choice, Scale::choice, 0.0f, 6.0f, 4.0f },
    { "b2_freq", "OEQ_B2_FREQ", Kind::continuous, Scale::frequency, 20.0f, 20000.0f, 250.0f },
    { "b2_q", "OEQ_B2_Q", Kind::continuous, Scale::q, 0.1f, 18.0f, 1.0f },
    { "b2_gain", "OEQ_B2_GAIN", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
    { "b2_on", "OEQ_B2_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 1.0f },
    { "b2_slope", "OEQ_B2_SLOPE", Kind::choice, Scale::choice, 0.0f, 3.0f, 1.0f },
    { "b2_dyn_on", "OEQ_B2_DYN_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b2_dyn_thresh", "OEQ_B2_DYN_THRESH", Kind::continuous, Scale::linear, -60.0f, 0.0f, -12.0f },
    { "b2_dyn_amt", "OEQ_B2_DYN_AMT", Kind::continuous, Scale::linear, -1.0f, 1.0f, 0.0f },

    { "b3_type", "OEQ_B3_TYPE", Kind::choice, Scale::choice, 0.0f, 6.0f, 4.0f },
    { "b3_freq", "OEQ_B3_FREQ", Kind::continuous, Scale::frequency, 20.0f, 20000.0f, 1000.0f },
    { "b3_q", "OEQ_B3_Q", Kind::continuous, Scale::q, 0.1f, 18.0f, 1.0f },
    { "b3_gain", "OEQ_B3_GAIN", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
    { "b3_on", "OEQ_B3_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 1.0f },
    { "b3_slope", "OEQ_B3_SLOPE", Kind::choice, Scale::choice, 0.0f, 3.0f, 1.0f },
    { "b3_dyn_on", "OEQ_B3_DYN_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b3_dyn_thresh", "OEQ_B3_DYN_THRESH", Kind::continuous, Scale::linear, -60.0f, 0.0f, -12.0f },
    { "b3_dyn_amt", "OEQ_B3_DYN_AMT", Kind::continuous, Scale::linear, -1.0f, 1.0f, 0.0f },

    { "b4_type", "OEQ_B4_TYPE", Kind::choice, Scale::choice, 0.0f, 6.0f, 4.0f },
    { "b4_freq", "OEQ_B4_FREQ", Kind::continuous, Scale::frequency, 20.0f, 20000.0f, 4000.0f },
    { "b4_q", "OEQ_B4_Q", Kind::continuous, Scale::q, 0.1f, 18.0f, 1.0f },
    { "b4_gain", "OEQ_B4_GAIN", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
    { "b4_on", "OEQ_B4_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 1.0f },
    { "b4_slope", "OEQ_B4_SLOPE", Kind::choice, Scale::choice, 0.0f, 3.0f, 1.0f },
    { "b4_dyn_on", "OEQ_B4_DYN_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b4_dyn_thresh", "OEQ_B4_DYN_THRESH", Kind::continuous, Scale::linear, -60.0f, 0.0f, -12.0f },
    { "b4_dyn_amt", "OEQ_B4_DYN_AMT", Kind::continuous, Scale::linear, -1.0f, 1.0f, 0.0f },

    { "b5_type", "OEQ_B5_TYPE", Kind::choice, Scale::choice, 0.0f, 6.0f, 3.0f },
    { "b5_freq", "OEQ_B5_FREQ", Kind::continuous, Scale::frequency, 20.0f, 20000.0f, 8000.0f },
    { "b5_q", "OEQ_B5_Q", Kind::continuous, Scale::q, 0.1f, 18.0f, 0.707f },
    { "b5_gain", "OEQ_B5_GAIN", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
    { "b5_on", "OEQ_B5_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 1.0f },
    { "b5_slope", "OEQ_B5_SLOPE", Kind::choice, Scale::choice, 0.0f, 3.0f, 1.0f },
    { "b5_dyn_on", "OEQ_B5_DYN_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b5_dyn_thresh", "OEQ_B5_DYN_THRESH", Kind::continuous, Scale::linear, -60.0f, 0.0f, -12.0f },
    { "b5_dyn_amt", "OEQ_B5_DYN_AMT", Kind::continuous, Scale::linear, -1.0f, 1.0f, 0.0f },

    { "b6_type", "OEQ_B6_TYPE", Kind::choice, Scale::choice, 0.0f, 6.0f, 5.0f },
    { "b6_freq", "OEQ_B6_FREQ", Kind::continuous, Scale::frequency, 20.0f, 20000.0f, 50.0f },
    { "b6_q", "OEQ_B6_Q", Kind::continuous, Scale::q, 0.1f, 18.0f, 4.0f },
    { "b6_gain", "OEQ_B6_GAIN", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
    { "b6_on", "OEQ_B6_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b6_slope", "OEQ_B6_SLOPE", Kind::choice, Scale::choice, 0.0f, 3.0f, 1.0f },
    { "b6_dyn_on", "OEQ_B6_DYN_ON", Kind::toggle, Scale::toggle, 0.0f, 1.0f, 0.0f },
    { "b6_dyn_thresh", "OEQ_B6_DYN_THRESH", Kind::continuous, Scale::linear, -60.0f, 0.0f, -12.0f },
    { "b6_dyn_amt", "OEQ_B6_DYN_AMT", Kind::continuous, Scale::linear, -1.0f, 1.0f, 0.0f },

    { "mode", "OEQ_MODE", Kind::choice, Scale::choice, 0.0f, 2.0f, 0.0f },
    { "output", "OEQ_OUTPUT", Kind::continuous, Scale::linear, -24.0f, 24.0f, 0.0f },
} };

juce::String makeOeqLaneParamId (uint32_t lane, const juce::String& suffix)
{
    // Lanes count from 0, so 0..7 pass. Because the parameter is unsigned, a negative int passed
    // by a caller wraps to a huge value and is rejected here too.
    if (lane >= (uint32_t) numOeqLanes || suffix.isEmpty())
        return {};

    // Lane 1 with "b1_freq" gives "rorizoroz_1_oeq_b1_freq".
    return laneIdPrefix + juce::String (lane) + laneIdInfix + suffix;
}

// Splits a band suffix into its digit and the key after the first underscore, then looks the key
// up in a label list. All eight lanes get identical names, so only the id tells them apart.
juce::String makeOeqLaneParamDisplayName (const OeqLaneParameterSpec& spec)
{
    const juce::String suffix (spec.suffix);

    // The two suffixes without a band part must return before the split below, which relies on the
    // "b<digit>_" form.
    if (suffix == "mode")
        return "Rorizoroz ORVANE EQ Mode";

    if (suffix == "output")
        return "Rorizoroz ORVANE EQ Output";

    static constexpr std::pair<const char*, const char*> labels[] = {
        { "type", "Type" },   { "freq", "Freq" },     { "q", "Q" },
        { "gain", "Gain" },   { "on", "On" },         { "slope", "Slope" },
        { "dyn_on", "Dyn On" }, { "dyn_thresh", "Dyn Threshold" }, { "dyn_amt", "Dyn Amount" },
    };

    // Takes exactly one character, so this works for single-digit bands only. "b1_dyn_thresh"
    // splits into "1" and "dyn_thresh", since only the first underscore counts, and ends up as
    // "Rorizoroz ORVANE EQ B1 Dyn Threshold".
    const auto band = suffix.substring (1, 2);
    const auto key = suffix.fromFirstOccurrenceOf ("_", false, false);
    juce::String label;

    // A key without a row in labels leaves the label empty, so a new band suffix needs an entry
    // there as well.
    for (const auto& [keyText, labelText] : labels)
        if (key == keyText)
            label = labelText;

    return "Rorizoroz ORVANE EQ B" + band + " " + label;
}

juce::String makeModOeqDestinationParamId (uint32_t slot)
{
    // Slots count from 1, unlike lanes, so 0 is rejected and 32 is the last one accepted.
    if (slot < 1 || slot > (uint32_t) numOeqModulationSlots)
        return {};

    return "MOD" + juce::String (slot) + "_OEQ_DST";
}

juce::StringArray makeOeqBandTypeChoiceNames()
{
    // The position in this list is the value the table stores: default 2 on band 1 means LowShelf,
    // 5 on band 6 means Notch. Reordering the names would change what those defaults select.
    return { "LowPass", "HighPass", "LowShelf", "HighShelf", "Peak", "Notch", "BandPass" };
}

juce::StringArray makeOeqSlopeChoiceNames()
{
    // Four names for the table's index range 0..3; the default 1 selects "24".
    return { "12", "24", "36", "48" };
}

juce::StringArray makeOeqModeChoiceNames()
{
    return { "Stereo", "MidOnly", "SideOnly" };
}

juce::StringArray makeOeqModDestinationChoiceNames()
{
    juce::StringArray names { "Off" };

    // Only the continuous band parameters are offered, five per band, which with "Off" makes 6 * 5
    // + 1 = 31 entries. "Band 2 Q" lands at index 7: (7 - 1) / 5 + 1 = 2 and (7 - 1) % 5 = 1.
    for (int band = 1; band <= numOeqBands; ++band)
        for (const char* parameter : { " Freq", " Q", " Gain", " Dyn Threshold", " Dyn Amount" })
            names.add ("Band " + juce::String (band) + parameter);

    return names;
}

void addOrvaneEqLaneParameters (orvane::params::ParameterList& list)
{
    using namespace orvane::params;

    // Built once here and reused by the choice rows of all lanes.
    const auto bandTypes = makeOeqBandTypeChoiceNames();
    const auto slopes = makeOeqSlopeChoiceNames();
    const auto modes = makeOeqModeChoiceNames();

    // Lane-major order puts row p of a lane at lane * 56 + p from the first parameter added here;
    // lane 2's b1_q is at 2 * 56 + 2 = 114.
    for (uint32_t lane = 0; lane < (uint32_t) numOeqLanes; ++lane)
    {
        for (const auto& spec : oeqLaneParameterSpecs)
        {
            const auto id = makeOeqLaneParamId (lane, spec.suffix);
            const auto name = makeOeqLaneParamDisplayName (spec);

            switch (spec.kind)
            {
                case Kind::toggle:
                    addBool (list, id, name, spec.defaultValue >= 0.5f);
                    break;

                case Kind::continuous:
                    // The logarithmic rows start at 20 (frequency) and 0.1 (Q), above zero as a
                    // logarithm requires. Ranges that reach zero or below, such as gain at
                    // -24..24, must stay on the linear branch.
                    addFloat (list, id, name,
                              spec.isLogarithmic() ? logarithmicRange (spec.minimum, spec.maximum)
                                                   : steppedRange (spec.minimum, spec.maximum, 0.0f),
                              spec.defaultValue);
                    break;

                case Kind::choice:
                {
                    const juce::String suffix (spec.suffix);
                    // Any choice suffix that ends in neither "_type" nor "_slope" falls through to
                    // the mode names, so a further kind of choice needs its own branch.
                    const auto& choices = suffix.endsWith ("_type")    ? bandTypes
                                        : suffix.endsWith ("_slope") ? slopes
                                                                     : modes;
                    // The table holds defaults as floats, so the index is rounded back to an int.
                    // The row's minimum and maximum are not used here; the length of the list sets
                    // the valid indices.
                    addChoice (list, id, name, choices, juce::roundToInt (spec.defaultValue));
                    break;
                }
            }
        }
    }

    const auto destinations = makeOeqModDestinationChoiceNames();

    // Starts at 1 and includes the last slot, matching the range makeModOeqDestinationParamId
    // accepts; slot 0 would yield an empty id. Default index 0 is "Off", so no slot has a
    // destination at first.
    for (uint32_t slot = 1; slot <= (uint32_t) numOeqModulationSlots; ++slot)
        addChoice (list, makeModOeqDestinationParamId (slot), numberedId ("Mod ", (int) slot, " ORVANE EQ Destination"),
                   destinations, 0);
}
