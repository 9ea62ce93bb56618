/*
 * Pairs each FX module's fixed-chain ids with its per-lane suffixes and builds per-lane ids from
 * them. A type name is first turned into its table index, which selects one of the maps that
 * allMaps() builds together on the first call; an unknown name leads to the empty map, so loops
 * over it do nothing. Per-lane ids come from makeRorizorozSlotParamId, which signals a bad lane,
 * type or suffix with an empty string that callers must check.
 */
#include "FxParameterIds.h"

#include "FxModuleTypes.h"
#include "OrvaneEqLaneTable.h"

#include <array>
#include <initializer_list>

namespace
{
    constexpr int numLanes = 8;
    constexpr int numDelayTaps = 8;

    using Suffixes = std::initializer_list<const char*>;

    /** The literal suffix lists, indexed like the type table; OrvaneEQ's comes from its lane table. */
    const std::array<Suffixes, numFxModuleTypes - 1> literalSuffixes { {
        { "algo", "drive", "tone", "mix", "bitdepth", "ratereduce", "downsample" },
        { "low_gain", "mid_freq", "mid_gain", "mid_q", "high_gain" },
        { "time", "rate_sync", "sync", "ping_pong", "feedback", "tone", "mod_rate", "mod_depth", "mix", "rhythm",
          "spread", "character" },
        { "size", "algorithm", "tone", "low_decay", "character", "freeze", "ducking", "pre_delay", "width", "mix",
          "bypass" },
        { "rate", "depth", "feedback", "centre_delay", "mix" },
        { "rate", "depth", "feedback", "centre_freq", "mix" },
        { "width", "depth", "bloom", "center_lock", "skew", "precedence", "air", "anchor", "mix" },
        { "rate", "sync", "swing", "slice", "repeat", "gate", "chance", "jitter", "reverse", "spread", "mix" },
        { "focus", "span", "warp", "diffuse", "memory", "tilt", "split", "mix" },
        { "mode", "drive", "threshold", "ratio", "amount", "attack", "release", "knee", "makeup", "auto_makeup",
          "output", "ceiling", "mix", "sc_hpf", "detector", "updown_balance", "band_mode", "low_xover", "high_xover",
          "low_trim", "mid_trim", "high_trim", "clip", "quality" },
    } };

    constexpr int delayTypeIndex = (int) FxModuleType::delay;
    constexpr int reverbTypeIndex = (int) FxModuleType::reverb;
    constexpr int orvaneEqTypeIndex = (int) FxModuleType::orvaneEq;

    /** The delay's tap rows: per-lane suffix stem and fixed-chain stem, the tap number following both. */
    constexpr std::array<std::pair<const char*, const char*>, 4> delayTapStems { {
        { "tap_time_mult_", "DELAY_TAP_TIME_" },
        { "tap_level_", "DELAY_TAP_LEVEL_" },
        { "tap_pan_", "DELAY_TAP_PAN_" },
        { "tap_feedback_", "DELAY_TAP_FB_" },
    } };

    FxParamMap buildMap (int typeIndex)
    {
        FxParamMap map;

        // Has to come first: literalSuffixes holds ten lists, so OrvaneEQ's index 10 would read
        // past its end.
        if (typeIndex == orvaneEqTypeIndex)
        {
            for (const auto& spec : oeqLaneParameterSpecs)
                map.push_back ({ spec.stateKey, spec.suffix });

            return map;
        }

        const juce::String keyword (fxModuleTypes[(size_t) typeIndex].keyword);

        // Upper-casing gives the fixed id, so "bitdepth" under keyword "DIST" becomes
        // "DIST_BITDEPTH"; renaming a suffix therefore also renames the key that module states
        // store the value under.
        for (const auto* suffix : literalSuffixes[(size_t) typeIndex])
            map.push_back ({ keyword + "_" + juce::String (suffix).toUpperCase(), suffix });

        // Tap stems cannot be derived by upper-casing: "tap_feedback_3" pairs with
        // "DELAY_TAP_FB_3". The rows go tap by tap, four each, so the delay's map has 12 + 32 = 44
        // rows.
        if (typeIndex == delayTypeIndex)
            for (int tap = 1; tap <= numDelayTaps; ++tap)
                for (const auto& [suffixStem, fixedStem] : delayTapStems)
                    map.push_back ({ fixedStem + juce::String (tap), suffixStem + juce::String (tap) });

        return map;
    }

    const std::array<FxParamMap, numFxModuleTypes>& allMaps()
    {
        // Initialising the static in one step keeps concurrent first calls from seeing a
        // half-built array, and references into it stay valid until program exit.
        static const auto maps = []
        {
            std::array<FxParamMap, numFxModuleTypes> built;

            for (int i = 0; i < numFxModuleTypes; ++i)
                built[(size_t) i] = buildMap (i);

            return built;
        }();

        return maps;
    }

    // getRorizorozModuleParamMap returns a reference, so its failure case needs an object that
    // outlives the call.
    const FxParamMap& emptyMap()
    {
        static const FxParamMap empty;
        return empty;
    }

    bool isLane (int lane) noexcept
    {
        // The cast turns a negative lane into a huge number, so one comparison rejects both -1 and
        // 8.
        return (unsigned int) lane < (unsigned int) numLanes;
    }
} // namespace

// No row of the type table has a blank prefix, so an empty result can only mean an unrecognised
// name; makeRorizorozSlotParamId relies on that.
juce::String getRorizorozModuleParamPrefix (const juce::String& typeName)
{
    const auto* type = findFxModuleType (typeName);
    return type != nullptr ? juce::String (type->prefix) : juce::String();
}

juce::String makeRorizorozSlotParamId (int lane, const juce::String& typeName, const juce::String& suffix)
{
    if (! isLane (lane))
        return {};

    const auto prefix = getRorizorozModuleParamPrefix (typeName);

    if (prefix.isEmpty() || suffix.isEmpty())
        return {};

    // Lane 3, "Delay" and "tap_pan_2" give "rorizoroz_3_delay_tap_pan_2". The suffix is not looked
    // up in the map, so a misspelt one still yields an id.
    return "rorizoroz_" + juce::String (lane) + "_" + prefix + "_" + suffix;
}

const FxParamMap& getRorizorozModuleParamMap (const juce::String& typeName)
{
    const auto index = getFxModuleTypeIndex (typeName);
    return index >= 0 ? allMaps()[(size_t) index] : emptyMap();
}

juce::String mapLegacyFxParamIdToSlotParamId (int lane, const juce::String& typeName, const juce::String& fixedChainId)
{
    for (const auto& row : getRorizorozModuleParamMap (typeName))
        if (row.fixedChainId == fixedChainId)
            return makeRorizorozSlotParamId (lane, typeName, row.suffix);

    return {};
}

std::vector<juce::String> getRorizorozSlotParamIds (const juce::String& typeName, int lane)
{
    const auto& map = getRorizorozModuleParamMap (typeName);
    std::vector<juce::String> ids;
    ids.reserve (map.size());

    for (const auto& row : map)
    {
        auto id = makeRorizorozSlotParamId (lane, typeName, row.suffix);

        // With a lane outside 0..7 every id comes back empty, so the result is an empty list
        // rather than a list of blanks.
        if (id.isNotEmpty())
            ids.push_back (std::move (id));
    }

    return ids;
}

// For reverb the literal list must name the same eleven ids as its map; a suffix added to the map
// has to be added here too, or lane-less captures would miss it.
std::vector<juce::String> getLegacyFxParamIds (const juce::String& typeName)
{
    const auto index = getFxModuleTypeIndex (typeName);

    if (index < 0 || index == orvaneEqTypeIndex)
        return {};

    // The lane-less chain kept the reverb's values in the order its panel showed them.
    if (index == reverbTypeIndex)
        return { "REVERB_SIZE", "REVERB_TONE", "REVERB_PRE_DELAY", "REVERB_WIDTH", "REVERB_MIX", "REVERB_ALGORITHM",
                 "REVERB_LOW_DECAY", "REVERB_CHARACTER", "REVERB_FREEZE", "REVERB_DUCKING", "REVERB_BYPASS" };

    std::vector<juce::String> ids;

    for (const auto& row : allMaps()[(size_t) index])
        ids.push_back (row.fixedChainId);

    return ids;
}

const juce::StringArray& getRorizorozLaneResetTypes()
{
    static const auto types = []
    {
        juce::StringArray names;

        for (int i = 0; i < numFxModuleTypes; ++i)
            if (i != orvaneEqTypeIndex)
                names.add (fxModuleTypes[(size_t) i].name);

        return names;
    }();

    return types;
}
