// The genome model's relevance rules: which parameters currently shape the sound.

#include "GenomeModel.h"

#include <array>
#include <cmath>
#include <vector>

namespace orvane::performance
{
namespace
{
    constexpr float audibleThreshold = 0.0005f;
    constexpr float onThreshold = 0.5f;
    constexpr float eqNeutralTolerance = 0.0005f;
    constexpr int maxRouteSlot = 32;
    constexpr int maxStepIndex = 16;

    // Engine indices of an oscillator's engine choice.
    constexpr int classicEngine = 0, wavetableEngine = 1, sampleEngine = 2;

    int roundToEven (float value) noexcept
    {
        return (int) std::nearbyint (value);
    }

    template <typename Names>
    bool isAnyOf (const juce::String& id, const Names& names)
    {
        for (const auto* name : names)
            if (id.equalsIgnoreCase (name))
                return true;

        return false;
    }

    bool isOneOf (const juce::String& id, std::initializer_list<const char*> names) { return isAnyOf (id, names); }
    bool isOneOf (const juce::String& id, const std::vector<const char*>& names) { return isAnyOf (id, names); }

    // An envelope's mode switch, with the controls that matter in ADSR and in MSEG mode.
    struct EnvelopeModeLists
    {
        const char* modeSwitch;
        std::vector<const char*> adsr;
        std::vector<const char*> mseg;
    };

    const std::array<EnvelopeModeLists, 4>& envelopeModeLists()
    {
        static const std::array<EnvelopeModeLists, 4> lists { {
            { "AMP_MODE_SWITCH",
              { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "AMP_DELAY", "AMP_HOLD", "AMP_CURVE" },
              { "AMP_MSEG_PLAY_MODE", "AMP_MSEG_LOOP_ENABLE", "AMP_MSEG_RATE_SYNC", "MSEG_TIME_SCALE", "AMP_MSEG_TIME",
                "AMP_MSEG_RELEASE_TIME" } },
            { "FILTER_MODE_SWITCH",
              { "FILTER_ATTACK", "FILTER_DECAY", "FILTER_SUSTAIN", "FILTER_RELEASE", "FILTER_DELAY", "FILTER_HOLD",
                "FILTER_CURVE" },
              { "FILTER_MSEG_PLAY_MODE", "FILTER_MSEG_LOOP_ENABLE", "FILTER_MSEG_RATE_SYNC", "FILTER_MSEG_TIME",
                "FILTER_MSEG_RELEASE_TIME" } },
            { "MOD1_MODE_SWITCH",
              { "MOD1_ATTACK", "MOD1_DECAY", "MOD1_SUSTAIN", "MOD1_RELEASE", "MOD1_DELAY", "MOD1_HOLD", "MOD1_CURVE" },
              { "MOD1_MSEG_PLAY_MODE", "MOD1_MSEG_LOOP_ENABLE", "MOD1_MSEG_RATE_SYNC", "MOD1_MSEG_TIME",
                "MOD1_MSEG_RELEASE_TIME" } },
            { "MOD2_MODE_SWITCH",
              { "MOD2_ATTACK", "MOD2_DECAY", "MOD2_SUSTAIN", "MOD2_RELEASE", "MOD2_DELAY", "MOD2_HOLD", "MOD2_CURVE" },
              { "MOD2_MSEG_PLAY_MODE", "MOD2_MSEG_LOOP_ENABLE", "MOD2_MSEG_RATE_SYNC", "MOD2_MSEG_TIME",
                "MOD2_MSEG_RELEASE_TIME" } },
        } };
        return lists;
    }

    // Each FX module's prefix and the mix that opens it.
    struct FxMixRule
    {
        const char* prefix;
        const char* mixId; // nullptr: the EQ, engaged by its gains
    };

    constexpr std::array<FxMixRule, 9> fxMixRules { {
        { "DIST_", "DIST_MIX" },
        { "EQ_", nullptr },
        { "DELAY_", "DELAY_MIX" },
        { "REVERB_", "REVERB_MIX" },
        { "CHORUS_", "CHORUS_MIX" },
        { "PHASER_", "PHASER_MIX" },
        { "PARALLAX_", "PARALLAX_MIX" },
        { "FRACTURE_", "FRACTURE_MIX" },
        { "PRISM_", "PRISM_MIX" },
    } };

    // The number after a prefix of letters, up to the next '_': "LFO12_RATE" -> 12, "RATE".
    std::optional<std::pair<int, juce::String>> splitNumberedId (const juce::String& id, const juce::String& prefix,
                                                                 bool prefixIgnoresCase)
    {
        if (! (prefixIgnoresCase ? id.startsWithIgnoreCase (prefix) : id.startsWith (prefix)))
            return std::nullopt;

        const auto rest = id.substring (prefix.length());
        const auto underscore = rest.indexOfChar ('_');

        if (underscore <= 0 || ! rest.substring (0, underscore).containsOnly ("0123456789"))
            return std::nullopt;

        // Long digit runs are no slot; keep them from overflowing the conversion.
        const auto digits = rest.substring (0, underscore);
        const auto number = digits.length() <= 6 ? digits.getIntValue() : -1;
        return std::make_pair (number, rest.substring (underscore + 1));
    }
} // namespace

//==============================================================================
std::optional<ModRouteId> parseModRouteId (const juce::String& id)
{
    const auto split = splitNumberedId (id, "MOD", false);

    if (! split || split->first < 1 || split->first > maxRouteSlot)
        return std::nullopt;

    if (! isOneOf (split->second, { "SRC", "DST", "DEPTH" }))
        return std::nullopt;

    return ModRouteId { split->first, split->second };
}

bool GenomeEntry::isModMatrixSetting() const
{
    return region.equalsIgnoreCase ("MOD_MATRIX") && ! parseModRouteId (id).has_value();
}

int firstEmptyChoiceIndex (const juce::StringArray& choices)
{
    for (int i = 0; i < choices.size(); ++i)
    {
        const auto text = choices[i].trim().toLowerCase();

        if (text == "none" || text == "off" || text == "no destination" || text == "no dest" || text == "disabled")
            return i;
    }

    return 0;
}

bool isIndexedStepId (const juce::String& id)
{
    const auto underscore = id.lastIndexOfChar ('_');

    if (underscore < 0)
        return false;

    const auto digits = id.substring (underscore + 1);
    return digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() <= 6
           && digits.getIntValue() <= maxStepIndex;
}

//==============================================================================
bool GenomeModel::isMissingOrAudible (const juce::String& id) const
{
    const auto value = readRealValue (id);
    return ! value || *value > audibleThreshold;
}

bool GenomeModel::isMissingOrOn (const juce::String& id) const
{
    const auto value = readRealValue (id);
    return ! value || *value >= onThreshold;
}

bool GenomeModel::isEntryRelevant (const GenomeEntry& entry) const
{
    const auto& region = entry.region;

    if (const auto route = parseModRouteId (entry.id))
        return isRouteActive (route->slot);

    if (region.equalsIgnoreCase ("OSC"))
        return isOscParameterRelevant (entry.id);

    if (region.equalsIgnoreCase ("ENV_MSEG") || region.equalsIgnoreCase ("FILTER") || entry.isModMatrixSetting())
        return isEnvelopeParameterRelevant (entry.id);

    if (region.equalsIgnoreCase ("FX"))
        return isFxParameterRelevant (entry.id);

    if (region.equalsIgnoreCase ("DELAY"))
        return isMissingOrAudible ("DELAY_MIX");

    if (region.equalsIgnoreCase ("LFO"))
        return isLfoParameterRelevant (entry.id);

    if (region.equalsIgnoreCase ("ARP"))
        return isArpParameterRelevant (entry.id);

    if (region.equalsIgnoreCase ("MIXER"))
        return isMixerParameterRelevant (entry.id);

    if (region.equalsIgnoreCase ("DELTA_FM"))
        return isDeltaFmParameterRelevant (entry.id);

    return true;
}

bool GenomeModel::isRouteActive (int slot) const
{
    const auto* destination = findParameter ("MOD" + juce::String (slot) + "_DST");

    if (destination == nullptr)
        return false;

    const auto value = readRealValue (destination->getParameterID());
    return roundToEven (*value) != firstEmptyChoiceIndex (destination->getAllValueStrings());
}

bool GenomeModel::isOscEngineType (int oscillator, int engine) const
{
    const auto value = readRealValue ("OSC" + juce::String (oscillator) + "_ENGINE_TYPE");
    return ! value || roundToEven (*value) == engine;
}

bool GenomeModel::isDnaFluxEnabled (int oscillator) const
{
    return isMissingOrOn ("OSC" + juce::String (oscillator) + "_DNAFLUX_ENABLE");
}

bool GenomeModel::isEqEngaged() const
{
    for (const auto* gain : { "EQ_LOW_GAIN", "EQ_MID_GAIN", "EQ_HIGH_GAIN" })
    {
        const auto value = readNormalisedValue (gain);

        if (! value || std::abs (*value - 0.5f) > eqNeutralTolerance)
            return true;
    }

    return false;
}

bool GenomeModel::isOscParameterRelevant (const juce::String& id) const
{
    int oscillator = 0;

    if (id.startsWithIgnoreCase ("OSC1_"))
        oscillator = 1;
    else if (id.startsWithIgnoreCase ("OSC2_"))
        oscillator = 2;
    else
        return true;

    const auto suffix = id.substring (5);

    if (suffix.equalsIgnoreCase ("ENGINE_TYPE"))
        return true;

    if (isOneOf (suffix, { "WAVE", "PW" }))
        return isOscEngineType (oscillator, classicEngine);

    if (suffix.startsWithIgnoreCase ("SAMPLE_"))
        return isOscEngineType (oscillator, sampleEngine);

    if (isOneOf (suffix, { "WT_TABLE", "WT_POSITION", "WARP_MODE", "WARP_AMOUNT", "MUTATE_MODE", "MUTATE_AMOUNT",
                           "MUTATE_SMF_DENSITY", "MUTATE_SMF_DECAY", "MUTATE_SMF_GAIN", "FORGE_MODE", "DNAFLUX_ENABLE" }))
        return isOscEngineType (oscillator, wavetableEngine);

    if (isOneOf (suffix, { "DNAFLUX_MODE", "DNAFLUX_AMOUNT", "DNAFLUX_SOURCE_FORGE", "DNAFLUX_SMF_DENSITY",
                           "DNAFLUX_SMF_DECAY", "DNAFLUX_SMF_GAIN" }))
        return isOscEngineType (oscillator, wavetableEngine) && isDnaFluxEnabled (oscillator);

    return true;
}

bool GenomeModel::isEnvelopeParameterRelevant (const juce::String& id) const
{
    for (const auto& lists : envelopeModeLists())
    {
        if (id.equalsIgnoreCase (lists.modeSwitch))
            return true;

        const auto inAdsr = isOneOf (id, lists.adsr);

        if (inAdsr || isOneOf (id, lists.mseg))
        {
            const auto mode = readRealValue (lists.modeSwitch);

            if (! mode)
                return true;

            const auto isMseg = roundToEven (*mode) == 1;
            return inAdsr ? ! isMseg : isMseg;
        }
    }

    return true;
}

bool GenomeModel::isFxParameterRelevant (const juce::String& id) const
{
    for (const auto& rule : fxMixRules)
        if (id.startsWithIgnoreCase (rule.prefix))
            return rule.mixId != nullptr ? isMissingOrAudible (rule.mixId) : isEqEngaged();

    return true;
}

bool GenomeModel::isLfoParameterRelevant (const juce::String& id) const
{
    const auto split = splitNumberedId (id, "LFO", true);

    if (! split)
        return true;

    const auto syncId = "LFO" + id.substring (3, id.indexOfChar ('_')) + "_SYNC";

    if (split->second.equalsIgnoreCase ("RATE"))
    {
        const auto sync = readRealValue (syncId);
        return ! sync || *sync < onThreshold;
    }

    if (split->second.equalsIgnoreCase ("RATE_SYNC"))
        return isMissingOrOn (syncId);

    return true;
}

bool GenomeModel::isArpParameterRelevant (const juce::String& id) const
{
    if (isIndexedStepId (id))
        return false;

    if (id.equalsIgnoreCase ("ARP_ON"))
        return true;

    if (isOneOf (id, { "ARP_MODE", "ARP_OCTAVES", "ARP_RATE_SYNC", "ARP_GATE", "ARP_SWING" }))
        return isMissingOrOn ("ARP_ON");

    return true;
}

bool GenomeModel::isMixerParameterRelevant (const juce::String& id) const
{
    if (id.equalsIgnoreCase ("SUB_WAVE"))
        return isMissingOrAudible ("SUB_LEVEL");

    if (id.equalsIgnoreCase ("NOISE_COLOR"))
        return isMissingOrAudible ("NOISE_LEVEL");

    return true;
}

bool GenomeModel::isDeltaFmParameterRelevant (const juce::String& id) const
{
    if (id.equalsIgnoreCase ("SYNC_AMOUNT"))
    {
        const auto mode = readRealValue ("SYNC_MODE");
        return ! mode || roundToEven (*mode) != 0;
    }

    if (isOneOf (id, { "DELTA_WAVE", "DELTA_RATIO", "DELTA_FEEDBACK" }))
    {
        const auto level = readRealValue ("DELTA_LEVEL");
        const auto amount = readRealValue ("DELTA_AMOUNT");
        const auto depthA = readRealValue ("FM_DEPTH_D_A");
        const auto depthB = readRealValue ("FM_DEPTH_D_B");

        if (! level || ! amount || ! depthA || ! depthB)
            return true;

        const auto audible = [] (float value) { return value > audibleThreshold; };
        const auto silent = ! audible (*level) && (! audible (*amount) || (! audible (*depthA) && ! audible (*depthB)));
        return ! silent;
    }

    return true;
}

} // namespace orvane::performance
