/*
 * Turns parameter ids into readable names, and an EQ instance id plus band code into the lane,
 * parameter id and texts of one band parameter. listOeqInstances walks the chain in the state tree
 * and labels the modules whose binding is live; resolveOeqBandDestination looks the instance up in
 * that list, splits the code into band and kind, and lets makeOeqBandParamSuffix supply the end of
 * the id. The bandKinds table feeds both the shown names and the id suffixes, so its order fixes
 * what a code means. Nothing is cached here, so a result describes the tree as it was at the call.
 */
#include "ModulationDestinationNames.h"

#include "ModSlotState.h"

#include "FX/RorizorozStateTrees.h"
#include "Parameters/OrvaneEqLaneParameters.h"

#include <algorithm>
#include <array>

namespace
{
/** An id the display name is fixed for; matched by the end of the lower-cased id. */
struct FixedName
{
    // Must be written in lower case, because it is compared with a lower-cased key.
    const char* idSuffix;
    const char* name;
};

// The size has to match the rows: a larger one would compile and leave null pointers at the end,
// which the lookup loop would then compare against.
constexpr std::array<FixedName, 32> fixedNames { {
    { "osc1_semitone", "Osc1 Semi" },
    { "osc2_semitone", "Osc2 Semi" },
    { "osc1_fine", "Osc1 Fine" },
    { "osc2_fine", "Osc2 Fine" },
    { "osc1_level", "Osc1 Level" },
    { "osc2_level", "Osc2 Level" },
    { "osc1_pw", "Osc1 PW" },
    { "osc2_pw", "Osc2 PW" },
    { "osc1_wt_position", "Osc1 WT Position" },
    { "osc2_wt_position", "Osc2 WT Position" },
    { "osc1_sample_start", "Osc1 Sample Start" },
    { "osc2_sample_start", "Osc2 Sample Start" },
    { "osc1_unison_detune", "Osc1 Detune" },
    { "osc2_unison_detune", "Osc2 Detune" },
    { "osc1_unison_spread", "Osc1 Spread" },
    { "osc2_unison_spread", "Osc2 Spread" },
    { "osc1_unison_blend", "Osc1 Blend" },
    { "osc2_unison_blend", "Osc2 Blend" },
    { "osc1_unison_drift", "Osc1 Drift" },
    { "osc2_unison_drift", "Osc2 Drift" },
    { "osc1_mutate_smf_density", "Mutation Density" },
    { "osc2_mutate_smf_density", "Mutation Density" },
    { "osc1_mutate_smf_decay", "Mutation Decay" },
    { "osc2_mutate_smf_decay", "Mutation Decay" },
    { "osc1_mutate_smf_gain", "Mutation Gain" },
    { "osc2_mutate_smf_gain", "Mutation Gain" },
    { "osc1_dnaflux_smf_density", "DNA Flux Density" },
    { "osc2_dnaflux_smf_density", "DNA Flux Density" },
    { "osc1_dnaflux_smf_decay", "DNA Flux Decay" },
    { "osc2_dnaflux_smf_decay", "DNA Flux Decay" },
    { "osc1_dnaflux_smf_gain", "DNA Flux Gain" },
    { "osc2_dnaflux_smf_gain", "DNA Flux Gain" },
} };

/** The five band parameters a band destination code can name, in code order. */
struct BandParameterKind
{
    const char* name;
    const char* suffix;
};

constexpr int bandParameterKinds = numOeqBandParameterKinds;
constexpr int numBands = numOeqBands;
constexpr int maxBandCode = numBands * bandParameterKinds;

// Indexed by (code - 1) % 5, so moving a row changes which parameter existing codes reach.
constexpr std::array<BandParameterKind, bandParameterKinds> bandKinds { {
    { "Frequency", "freq" },
    { "Q", "q" },
    { "Gain", "gain" },
    { "Dyn Threshold", "dyn_thresh" },
    { "Dyn Amount", "dyn_amt" },
} };

// Code 0 has to be refused before any arithmetic: (0 - 1) % 5 is -1, which would index outside
// bandKinds.
bool isBandCode (int code) noexcept { return code >= 1 && code <= maxBandCode; }
} // namespace

juce::String getOeqBandParameterName (int kind)
{
    return juce::isPositiveAndBelow (kind, bandParameterKinds) ? juce::String (bandKinds[(size_t) kind].name) : juce::String();
}

juce::String makeParameterDisplayName (const juce::String& parameterId)
{
    const auto key = parameterId.trim().toLowerCase();

    if (key.isEmpty())
        return {};

    // Compared as a whole, as is "pan" below: an end match would also catch longer ids such as
    // "delay_mix".
    if (key == "mix")
        return "Osc Mix";

    if (key == "pan")
        return "Pan";

    for (const auto& fixed : fixedNames)
        if (key.endsWith (fixed.idSuffix))
            return fixed.name;

    // Starts from the original id, not the lower-cased key, so other letters keep their case:
    // "OSC1_WARP_AMT" becomes "Osc1 WARP AMT". The prefixes must go first, since they contain the
    // underscore that the last replace removes.
    return parameterId.replace ("OSC1_", "Osc1 ")
        .replace ("OSC2_", "Osc2 ")
        .replace ("osc1_", "Osc1 ")
        .replace ("osc2_", "Osc2 ")
        .replace ("_", " ")
        .trim();
}

bool isGenericTargetLabel (const juce::String& label)
{
    const auto key = label.trim().toLowerCase();
    return key.isEmpty() || key == "parameter" || key == "target";
}

std::vector<OeqInstanceEntry> listOeqInstances (const juce::ValueTree& state)
{
    std::vector<OeqInstanceEntry> entries;
    // Without a chain child this is an invalid tree with no children, so the list comes back
    // empty.
    const auto chain = state.getChildWithName (rorizoroz::chainType);

    for (int i = 0; i < chain.getNumChildren(); ++i)
    {
        const auto slot = chain.getChild (i);

        if (! slot.hasType (rorizoroz::slotType) || slot[rorizoroz::typeProperty].toString() != rorizoroz::orvaneEqTypeName)
            continue;

        const auto instanceId = slot[rorizoroz::instanceIdProperty].toString();
        const int lane = (int) slot.getProperty (rorizoroz::laneProperty, -1);

        // A module that does not resolve takes no ordinal, so the labels stay consecutive.
        if (! isEqBindingLive (state, instanceId, lane))
            continue;

        // Counts listed modules, while i counts all slots. With another effect in slot 0 and live
        // EQs in slots 1 and 2, the second EQ gets ordinal 2 and chainPosition 2; on lane 5 its
        // label is "Orvane EQ 2 / L6".
        const auto ordinal = (int) entries.size() + 1;
        entries.push_back ({ instanceId, lane, i, "Orvane EQ " + juce::String (ordinal) + " / L" + juce::String (lane + 1) });
    }

    return entries;
}

bool resolveOeqBandDestination (const juce::ValueTree& state, const juce::String& oeqInstanceId, int bandCode,
                                OeqBandDestination& out)
{
    if (! isBandCode (bandCode))
        return false;

    const auto entries = listOeqInstances (state);
    // Takes the first entry in chain order if two modules carry the same id.
    const auto entry = std::find_if (entries.begin(), entries.end(),
                                     [&] (const OeqInstanceEntry& e) { return e.oeqInstanceId == oeqInstanceId; });

    if (entry == entries.end())
        return false;

    // Code 8 gives band 7 / 5 = 1 and kind 7 % 5 = 2, shown as "B2 Gain".
    const int band = (bandCode - 1) / bandParameterKinds;
    const int kind = (bandCode - 1) % bandParameterKinds;

    out.oeqInstanceId = entry->oeqInstanceId;
    out.lane = entry->lane;
    out.chainPosition = entry->chainPosition;
    out.instanceLabel = entry->label;
    out.bandCode = bandCode;
    out.band = band;
    out.parameterKind = kind;
    out.parameterName = bandKinds[(size_t) kind].name;
    out.parameterId = makeOeqLaneParamId ((uint32_t) entry->lane, makeOeqBandParamSuffix (bandCode));
    out.displayText = entry->label + " / B" + juce::String (band + 1) + " " + out.parameterName;
    return out.parameterId.isNotEmpty();
}

juce::String makeOeqBandParamSuffix (int bandCode)
{
    if (! isBandCode (bandCode))
        return {};

    // The band is counted from 1 in the id: code 30 gives 29 / 5 + 1 = 6 and kind 4, so
    // "b6_dyn_amt".
    return "b" + juce::String ((bandCode - 1) / bandParameterKinds + 1) + "_"
           + bandKinds[(size_t) ((bandCode - 1) % bandParameterKinds)].suffix;
}
