// The genome model's relevance rules: which parameters currently shape the sound.
//
// The rules run for every mapped parameter on each tick of the performance page, so they
// compare ids in place (ASCII letter case ignored, no temporary strings) and read the
// parameters they depend on through pointers found once.

#include "GenomeModel.h"

#include <cmath>

namespace orvane::performance
{
namespace
{
    // Compared with values in the parameter's own units. The comparison in isAudible is strict, so
    // exactly 0.0005 still counts as silent.
    constexpr float audibleThreshold = 0.0005f;
    constexpr float onThreshold = 0.5f;
    // A distance on the normalised 0..1 scale, measured from the centre 0.5, not in the gain's
    // units.
    constexpr float eqNeutralTolerance = 0.0005f;
    constexpr int maxStepIndex = 16;
    // Six digits keep the running number at or below 999999, so the digit loops below cannot
    // overflow an int however long the id is.
    constexpr int maxNumberDigits = 6;

    // Engine indices of an oscillator's engine choice.
    constexpr int classicEngine = 0, wavetableEngine = 1, sampleEngine = 2;

    // In the default floating-point rounding mode halves go to the even neighbour: 0.5 gives 0,
    // 1.5 gives 2 and 2.5 gives 2.
    int roundToEven (float value) noexcept
    {
        return (int) std::nearbyint (value);
    }

    // Bytes outside A-Z pass through unchanged, so the parts of a multi-byte UTF-8 character must
    // match exactly.
    char lowerAscii (char c) noexcept
    {
        return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
    }

    // Both strings must be non-null and terminated. Testing only a for the end is enough, because
    // a shorter string has already differed at its terminator: "AB" against "ABC" compares 0 with
    // 'c' and stops.
    bool sameText (const char* a, const char* b) noexcept
    {
        for (;; ++a, ++b)
        {
            if (lowerAscii (*a) != lowerAscii (*b))
                return false;

            if (*a == 0)
                return true;
        }
    }

    // The rest of text after prefix, or nullptr when text does not begin with it.
    const char* afterPrefix (const char* text, const char* prefix, bool ignoreCase = true) noexcept
    {
        // A text shorter than the prefix fails at its own terminator, so the loop does not read
        // past the end of it.
        for (; *prefix != 0; ++text, ++prefix)
            if (ignoreCase ? lowerAscii (*text) != lowerAscii (*prefix) : *text != *prefix)
                return nullptr;

        return text;
    }

    bool isOneOf (const char* id, std::initializer_list<const char*> names) noexcept
    {
        for (const auto* name : names)
            if (sameText (id, name))
                return true;

        return false;
    }

    // A fixed list whose unused places are null.
    template <size_t size>
    bool isOneOf (const char* id, const char* const (&names)[size]) noexcept
    {
        // Aggregate initialisation leaves the places after the last listed name null, and sameText
        // would dereference them, hence the test before the call.
        for (const auto* name : names)
            if (name != nullptr && sameText (id, name))
                return true;

        return false;
    }

    bool isDigit (char c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    // "LFO12_RATE" after "LFO": 12 and "RATE". Nothing unless digits are followed by '_'.
    struct NumberedId
    {
        int number = -1; // -1 for a digit run too long to be a number here
        // Points into the id passed to splitNumberedId, so it is valid only as long as that string
        // is.
        const char* suffix = nullptr;
    };

    std::optional<NumberedId> splitNumberedId (const char* id, const char* prefix, bool prefixIgnoresCase) noexcept
    {
        const auto* digits = afterPrefix (id, prefix, prefixIgnoresCase);

        if (digits == nullptr || ! isDigit (*digits))
            return std::nullopt;

        const auto* end = digits;
        int number = 0;

        // The first six digits accumulate and a seventh turns the number into -1, where it stays.
        // The run is still walked to its end so that the '_' test sees the character after it.
        // Leading zeros are accepted: "LFO01_RATE" gives 1.
        for (; isDigit (*end); ++end)
            number = end - digits < maxNumberDigits ? number * 10 + (*end - '0') : -1;

        if (*end != '_')
            return std::nullopt;

        return NumberedId { end - digits <= maxNumberDigits ? number : -1, end + 1 };
    }

    enum class Region
    {
        osc,
        envelopeOrMseg,
        filter,
        modMatrix,
        fx,
        delay,
        lfo,
        arp,
        mixer,
        deltaFm,
        other
    };

    // An unlisted region falls into Region::other, which isEntryRelevant treats as relevant.
    // RORIZOROZ is listed but has the same result.
    Region regionOf (const char* region) noexcept
    {
        static constexpr std::pair<const char*, Region> names[] {
            { "RORIZOROZ", Region::other }, { "OSC", Region::osc },           { "ENV_MSEG", Region::envelopeOrMseg },
            { "FILTER", Region::filter },   { "MOD_MATRIX", Region::modMatrix }, { "FX", Region::fx },
            { "DELAY", Region::delay },     { "LFO", Region::lfo },           { "ARP", Region::arp },
            { "MIXER", Region::mixer },     { "DELTA_FM", Region::deltaFm },
        };

        for (const auto& [name, kind] : names)
            if (sameText (region, name))
                return kind;

        return Region::other;
    }

    // An envelope's mode switch, with the controls that matter in ADSR and in MSEG mode.
    struct EnvelopeModeLists
    {
        const char* modeSwitch;
        const char* adsr[7];
        // Sized for the longest list, the six names of the amp envelope; the other three envelopes
        // fill five places and leave a null.
        const char* mseg[6];
    };

    // The order of the rows matters: findRuleParameters stores each switch in rules.envelopeSwitch
    // under its row index, and isEnvelopeParameterRelevant reads it back by that same index.
    const EnvelopeModeLists envelopeModeLists[] {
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
    };

    // Each FX module's prefix and the mix that opens it; the EQ (no mix) is engaged by its gains.
    constexpr std::pair<const char*, const char*> fxMixes[] {
        { "DIST_", "DIST_MIX" },         { "EQ_", nullptr },           { "DELAY_", "DELAY_MIX" },
        { "REVERB_", "REVERB_MIX" },     { "CHORUS_", "CHORUS_MIX" },  { "PHASER_", "PHASER_MIX" },
        { "PARALLAX_", "PARALLAX_MIX" }, { "FRACTURE_", "FRACTURE_MIX" }, { "PRISM_", "PRISM_MIX" },
    };

    // Must follow the position of the "DELAY_" row in the table above, since the DELAY region
    // reads its mix through this index rather than by name.
    constexpr size_t delayMixIndex = 2; // in fxMixes

    constexpr const char* eqGains[] { "EQ_LOW_GAIN", "EQ_MID_GAIN", "EQ_HIGH_GAIN" };

    // An absent parameter gives nullopt instead of a default, which leaves each rule to decide
    // what a missing control means.
    std::optional<float> normalisedValue (const juce::RangedAudioParameter* parameter)
    {
        if (parameter == nullptr)
            return std::nullopt;

        return juce::jlimit (0.0f, 1.0f, parameter->getValue());
    }

    // The value in the parameter's units, snapped to its range's interval, so that choices and
    // switches compare on a legal step.
    std::optional<float> realValue (const juce::RangedAudioParameter* parameter)
    {
        if (const auto normalised = normalisedValue (parameter))
            return parameter->getNormalisableRange().snapToLegalValue (parameter->convertFrom0to1 (*normalised));

        return std::nullopt;
    }

    bool isAudible (float value) noexcept
    {
        return value > audibleThreshold;
    }

    // With no parameter to ask, the rule cannot tell that a control is idle, so it keeps the
    // control on the strand. isMissingOrOn follows the same principle.
    bool isMissingOrAudible (const juce::RangedAudioParameter* parameter)
    {
        const auto value = realValue (parameter);
        return ! value || isAudible (*value);
    }

    bool isMissingOrOn (const juce::RangedAudioParameter* parameter)
    {
        const auto value = realValue (parameter);
        return ! value || *value >= onThreshold;
    }
} // namespace

//==============================================================================
std::optional<ModRouteId> parseModRouteId (const juce::String& id)
{
    // The "MOD" prefix must be in capitals, while the suffix ignores case. "MOD3_DST" gives slot 3
    // and "DST"; "MOD1_ATTACK" gives nothing because its suffix is not a route's, which is how the
    // mod envelopes' ids are told apart from routes.
    const auto split = splitNumberedId (id.toRawUTF8(), "MOD", false);

    if (! split || split->number < 1 || split->number > 32 || ! isOneOf (split->suffix, { "SRC", "DST", "DEPTH" }))
        return std::nullopt;

    return ModRouteId { split->number, juce::String (split->suffix) };
}

bool GenomeEntry::isModMatrixSetting() const
{
    return sameText (region.toRawUTF8(), "MOD_MATRIX") && ! parseModRouteId (id).has_value();
}

// Finds the choice that means "not routed" by its text, after trimming and lower-casing: {
// "Cutoff", "None" } gives 1. A list without such a name gives 0, so its first choice is then
// taken as the empty one.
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

    // Only the part after the last underscore counts, and it must be digits up to the end of the
    // id: an ending of "_12" passes, while "_17", "_1A" and a bare "_" do not.
    const auto* digits = id.toRawUTF8() + underscore + 1;
    int value = 0, count = 0;

    // From the seventh digit on the value is forced to 17, one above the limit, so an overlong run
    // is rejected even when it is all zeros.
    for (; isDigit (digits[count]); ++count)
        value = count < maxNumberDigits ? value * 10 + (digits[count] - '0') : maxStepIndex + 1;

    return count > 0 && digits[count] == 0 && value <= maxStepIndex;
}

//==============================================================================
void GenomeModel::findRuleParameters()
{
    // Slots count from 1 and index the arrays directly. The empty choice is worked out here once,
    // because getAllValueStrings and the text search are too costly to repeat for each route on
    // each tick.
    for (int slot = 1; slot <= RuleParameters::maxRouteSlot; ++slot)
        if (auto* destination = findParameter ("MOD" + juce::String (slot) + "_DST"))
        {
            rules.routeDestination[(size_t) slot] = destination;
            rules.routeEmptyChoice[(size_t) slot] = firstEmptyChoiceIndex (destination->getAllValueStrings());
        }

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        rules.engineType[(size_t) oscillator] = findParameter ("OSC" + juce::String (oscillator) + "_ENGINE_TYPE");
        rules.dnaFluxEnable[(size_t) oscillator] = findParameter ("OSC" + juce::String (oscillator) + "_DNAFLUX_ENABLE");
    }

    // LFO numbers start at 0 here, unlike the route slots and oscillators, which start at 1.
    for (int lfo = 0; lfo <= RuleParameters::maxLfo; ++lfo)
        rules.lfoSync[(size_t) lfo] = findParameter ("LFO" + juce::String (lfo) + "_SYNC");

    for (size_t i = 0; i < rules.envelopeSwitch.size(); ++i)
        rules.envelopeSwitch[i] = findParameter (envelopeModeLists[i].modeSwitch);

    for (size_t i = 0; i < rules.eqGain.size(); ++i)
        rules.eqGain[i] = findParameter (eqGains[i]);

    // The EQ row has no mix, so its place holds null; isFxParameterRelevant checks the table's mix
    // name first and asks isEqEngaged instead.
    for (size_t i = 0; i < rules.fxMix.size(); ++i)
        rules.fxMix[i] = fxMixes[i].second != nullptr ? findParameter (fxMixes[i].second) : nullptr;

    rules.arpOn = findParameter ("ARP_ON");
    rules.subLevel = findParameter ("SUB_LEVEL");
    rules.noiseLevel = findParameter ("NOISE_LEVEL");
    rules.syncMode = findParameter ("SYNC_MODE");
    rules.deltaLevel = findParameter ("DELTA_LEVEL");
    rules.deltaAmount = findParameter ("DELTA_AMOUNT");
    rules.fmDepthDeltaA = findParameter ("FM_DEPTH_D_A");
    rules.fmDepthDeltaB = findParameter ("FM_DEPTH_D_B");
}

juce::RangedAudioParameter* GenomeModel::findLfoSync (int lfo) const
{
    // A replacement map may name LFOs the layout has not; those are looked up by name.
    if (lfo >= 0 && lfo <= RuleParameters::maxLfo)
        return rules.lfoSync[(size_t) lfo];

    // A negative number comes from a digit run that splitNumberedId found too long. Null makes the
    // LFO rules treat the sync as missing and keep the control.
    return lfo < 0 ? nullptr : findParameter ("LFO" + juce::String (lfo) + "_SYNC");
}

bool GenomeModel::isEntryRelevant (const GenomeEntry& entry) const
{
    // Tested before the region, so a route's source, destination and depth depend on the slot
    // alone, whatever region the map gives them.
    if (const auto route = parseModRouteId (entry.id))
        return isRouteActive (route->slot);

    switch (regionOf (entry.region.toRawUTF8()))
    {
        case Region::osc:            return isOscParameterRelevant (entry.id);
        case Region::envelopeOrMseg:
        case Region::filter:
        // The mod envelopes' controls can sit in MOD_MATRIX, so these three regions share one
        // rule; ids in none of the envelope lists come back relevant from it.
        case Region::modMatrix:      return isEnvelopeParameterRelevant (entry.id);
        case Region::fx:             return isFxParameterRelevant (entry.id);
        // The whole region hangs on DELAY_MIX, and the id is not looked at: with the mix at zero
        // even DELAY_MIX itself leaves the strand.
        case Region::delay:          return isMissingOrAudible (rules.fxMix[delayMixIndex]);
        case Region::lfo:            return isLfoParameterRelevant (entry.id);
        case Region::arp:            return isArpParameterRelevant (entry.id);
        case Region::mixer:          return isMixerParameterRelevant (entry.id);
        case Region::deltaFm:        return isDeltaFmParameterRelevant (entry.id);
        case Region::other:          break;
    }

    return true;
}

bool GenomeModel::isRouteActive (int slot) const
{
    // Keeps the array index inside 1..maxRouteSlot for any slot number a caller parsed from an id.
    if (slot < 1 || slot > RuleParameters::maxRouteSlot)
        return false;

    // Unlike the other rules, a missing parameter means inactive here: a route without a
    // destination has nothing to show. With "None" at index 0, a destination value of 0 is
    // inactive and 3 is active.
    const auto value = realValue (rules.routeDestination[(size_t) slot]);
    return value && roundToEven (*value) != rules.routeEmptyChoice[(size_t) slot];
}

bool GenomeModel::isOscEngineType (int oscillator, int engine) const
{
    // Another oscillator number, or a missing engine choice, yields nullopt and so matches every
    // engine; the controls of all engines then stay relevant.
    const auto value = oscillator == 1 || oscillator == 2 ? realValue (rules.engineType[(size_t) oscillator]) : std::nullopt;
    return ! value || roundToEven (*value) == engine;
}

bool GenomeModel::isDnaFluxEnabled (int oscillator) const
{
    return oscillator != 1 && oscillator != 2 ? true : isMissingOrOn (rules.dnaFluxEnable[(size_t) oscillator]);
}

bool GenomeModel::isEqEngaged() const
{
    for (const auto* gain : rules.eqGain)
    {
        const auto value = normalisedValue (gain);

        // A normalised gain of 0.5 is flat. 0.5004 lies within the tolerance and counts as flat,
        // 0.501 engages the EQ, and one such band is enough. A missing gain also counts as
        // engaged.
        if (! value || std::abs (*value - 0.5f) > eqNeutralTolerance)
            return true;
    }

    return false;
}

bool GenomeModel::isOscParameterRelevant (const juce::String& id) const
{
    const auto* text = id.toRawUTF8();
    const char* suffix = nullptr;
    int oscillator = 0;

    if ((suffix = afterPrefix (text, "OSC1_")) != nullptr)
        oscillator = 1;
    else if ((suffix = afterPrefix (text, "OSC2_")) != nullptr)
        oscillator = 2;
    else
        return true;

    // The selector stays relevant under each engine, since it is the control that chooses between
    // them.
    if (sameText (suffix, "ENGINE_TYPE"))
        return true;

    if (isOneOf (suffix, { "WAVE", "PW" }))
        return isOscEngineType (oscillator, classicEngine);

    if (afterPrefix (suffix, "SAMPLE_") != nullptr)
        return isOscEngineType (oscillator, sampleEngine);

    // DNAFLUX_ENABLE belongs to this group and not to the next one, so the switch stays on the
    // strand while it is off and only its dependent controls disappear.
    if (isOneOf (suffix, { "WT_TABLE", "WT_POSITION", "WARP_MODE", "WARP_AMOUNT", "MUTATE_MODE", "MUTATE_AMOUNT",
                           "MUTATE_SMF_DENSITY", "MUTATE_SMF_DECAY", "MUTATE_SMF_GAIN", "FORGE_MODE", "DNAFLUX_ENABLE" }))
        return isOscEngineType (oscillator, wavetableEngine);

    if (isOneOf (suffix, { "DNAFLUX_MODE", "DNAFLUX_AMOUNT", "DNAFLUX_SOURCE_FORGE", "DNAFLUX_SMF_DENSITY",
                           "DNAFLUX_SMF_DECAY", "DNAFLUX_SMF_GAIN" }))
        return isOscEngineType (oscillator, wavetableEngine) && isDnaFluxEnabled (oscillator);

    // Suffixes not listed above are taken as shared by the engines.
    return true;
}

bool GenomeModel::isEnvelopeParameterRelevant (const juce::String& id) const
{
    const auto* text = id.toRawUTF8();

    for (size_t i = 0; i < std::size (envelopeModeLists); ++i)
    {
        const auto& lists = envelopeModeLists[i];

        if (sameText (text, lists.modeSwitch))
            return true;

        // An id is looked for in both lists of the row, and the first row that holds it decides;
        // later rows are not consulted.
        const auto inAdsr = isOneOf (text, lists.adsr);

        if (inAdsr || isOneOf (text, lists.mseg))
        {
            const auto mode = realValue (rules.envelopeSwitch[i]);

            if (! mode)
                return true;

            // Only the value 1 selects MSEG; any other mode counts as ADSR, so exactly one of the
            // two lists is relevant while the switch exists.
            const auto isMseg = roundToEven (*mode) == 1;
            return inAdsr ? ! isMseg : isMseg;
        }
    }

    return true;
}

bool GenomeModel::isFxParameterRelevant (const juce::String& id) const
{
    const auto* text = id.toRawUTF8();

    // The module's mix carries the module's prefix too, so DIST_MIX at zero removes itself along
    // with the other DIST_ controls.
    for (size_t i = 0; i < std::size (fxMixes); ++i)
        if (afterPrefix (text, fxMixes[i].first) != nullptr)
            return fxMixes[i].second != nullptr ? isMissingOrAudible (rules.fxMix[i]) : isEqEngaged();

    return true;
}

bool GenomeModel::isLfoParameterRelevant (const juce::String& id) const
{
    const auto split = splitNumberedId (id.toRawUTF8(), "LFO", true);

    if (! split)
        return true;

    if (sameText (split->suffix, "RATE"))
    {
        // RATE and RATE_SYNC split at the same 0.5: below it the free rate shows, from it upwards
        // the synced one. If the LFO has no sync parameter, both show.
        const auto sync = realValue (findLfoSync (split->number));
        return ! sync || *sync < onThreshold;
    }

    if (sameText (split->suffix, "RATE_SYNC"))
        return isMissingOrOn (findLfoSync (split->number));

    return true;
}

bool GenomeModel::isArpParameterRelevant (const juce::String& id) const
{
    // Checked before everything else in this region: the numbered steps stay off the strand
    // whether or not the arpeggiator runs.
    if (isIndexedStepId (id))
        return false;

    const auto* text = id.toRawUTF8();

    if (sameText (text, "ARP_ON"))
        return true;

    if (isOneOf (text, { "ARP_MODE", "ARP_OCTAVES", "ARP_RATE_SYNC", "ARP_GATE", "ARP_SWING" }))
        return isMissingOrOn (rules.arpOn);

    return true;
}

bool GenomeModel::isMixerParameterRelevant (const juce::String& id) const
{
    const auto* text = id.toRawUTF8();

    if (sameText (text, "SUB_WAVE"))
        return isMissingOrAudible (rules.subLevel);

    if (sameText (text, "NOISE_COLOR"))
        return isMissingOrAudible (rules.noiseLevel);

    // The levels that open the two rules above end here themselves, so SUB_LEVEL and NOISE_LEVEL
    // remain relevant at zero.
    return true;
}

bool GenomeModel::isDeltaFmParameterRelevant (const juce::String& id) const
{
    const auto* text = id.toRawUTF8();

    if (sameText (text, "SYNC_AMOUNT"))
    {
        const auto mode = realValue (rules.syncMode);
        return ! mode || roundToEven (*mode) != 0;
    }

    if (isOneOf (text, { "DELTA_WAVE", "DELTA_RATIO", "DELTA_FEEDBACK" }))
    {
        const auto level = realValue (rules.deltaLevel);
        const auto amount = realValue (rules.deltaAmount);
        const auto depthA = realValue (rules.fmDepthDeltaA);
        const auto depthB = realValue (rules.fmDepthDeltaB);

        // One missing value is enough to keep the controls, because silence can only be concluded
        // from all four.
        if (! level || ! amount || ! depthA || ! depthB)
            return true;

        // The oscillator is heard directly through its level, or as a modulator, which needs the
        // amount and at least one depth. Level 0, amount 0.4 and depths 0 and 0.2 is not silent;
        // with both depths at 0 it is, and likewise with amount 0 and any depths.
        const auto silent = ! isAudible (*level) && (! isAudible (*amount) || (! isAudible (*depthA) && ! isAudible (*depthB)));
        return ! silent;
    }

    return true;
}

} // namespace orvane::performance
