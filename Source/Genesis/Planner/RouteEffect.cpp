/*
 * Judges one route by comparing its destination's value without the route and at the route's
 * depth, then asking whether that difference can be heard. FX destinations are probed against the
 * slots of an effect chain; voice destinations pass the filter rules, then the oscillator and LFO
 * rules, then a plain test for change. The first refusal ends the check, so the order of the rules
 * decides which code a caller sees. Other routes of the same macro are consulted because they can
 * raise a silent level. No state is kept between calls.
 */
#include "RouteEffect.h"

#include "FxRouteResolution.h"

#include "Parameters/ParameterSnapshot.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
/** A change or a level at or below this is nothing. */
constexpr float noChange = 0.000001f;
// Switches are read as floats, so on means at or above one half; sync, warp mode and reverb bypass
// are all tested this way.
constexpr float switchOn = 0.5f;
// Slots are numbered from 1, so loops over them run up to and including this number.
constexpr int numModulationSlots = 32;
constexpr const char* variationOfCurrentMode = "VariationOfCurrent";

/** A verdict with its values; effective when the code is empty. */
RouteEffectResult verdict (const char* code, float base = 0.0f, float endpoint = 0.0f)
{
    // The FX flags keep their defaults here, so an effective voice verdict still has changed and
    // audible false. For voice destinations only effective, the code and the two values carry
    // meaning.
    RouteEffectResult result;
    result.code = code;
    result.effective = result.code.isEmpty();
    result.baseValue = base;
    result.endpointValue = endpoint;
    return result;
}

/** The mix destination whose route raises the level a route to this destination is heard at:
    distortion drive by distortion mix, delay feedback by delay mix, reverb width by reverb mix.
*/
int mixSiblingOf (int index) noexcept
{
    // Zero means no sibling; it cannot clash with a real destination, as no row of the destination
    // table uses it.
    switch (index)
    {
        case 41: return 42;
        case 49: return 50;
        case 131: return 66;
        default: return 0;
    }
}

bool isMixDestination (int index) noexcept
{
    return index == 42 || index == 50 || index == 66;
}

/** Whether a route to a module is heard: the module processes and its mix, or the mix a sibling
    route of the same macro raises it to, is above nothing. A route to the mix itself is heard
    whenever the module processes.
*/
bool isModuleAudible (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes, float mix,
                      bool processing, bool reverbBypassed)
{
    if (! processing || reverbBypassed)
        return false;

    // The current mix is not tested, because raising it from zero may be just what this route
    // does. Whether the mix moves at all is the caller's separate changed test.
    if (isMixDestination (route.destinationIndex))
        return true;

    // With a reverb mix of 0 and a sibling mix route of depth 0.2, the level reaches 0.2 and a
    // width route counts as heard. Taking the larger of mix and raised mix keeps a module heard
    // when the sibling route lowers it, since the unmoved mix still sounds. The first sibling
    // route found decides.
    if (const auto sibling = mixSiblingOf (route.destinationIndex); sibling != 0)
        for (const auto& other : macroRoutes)
            if (other.destinationIndex == sibling)
                return juce::jmax (mix, juce::jmin (1.0f, mix + other.depth)) > noChange;

    return mix > noChange;
}

/** The rules for destinations a voice plays, after the FILTER CORE rules: whether the route can
    be heard at all in this state. A code, or nothing when the route's change alone decides.
*/
const char* voiceDestinationRefusal (int index, const std::vector<MacroRouteTarget>& macroRoutes,
                                     const juce::ValueTree& state)
{
    // A missing parameter reads as the given fallback, so an oscillator without a stored level
    // counts as silent and a missing mix as centred.
    const auto value = [&state] (const juce::String& id, float fallback) { return readStateValueOr (state, id, fallback); };
    const auto engineOf = [&value] (int osc) { return juce::roundToInt (value ("OSC" + juce::String (osc) + "_ENGINE_TYPE", 0.0f)); };
    const auto ineffectiveUnless = [] (bool heard) { return heard ? nullptr : routecode::destinationIneffective; };

    switch (index)
    {
        case 5: case 6: case 15:    // fine tunes and the mix need the oscillators they move heard
        {
            const auto mix = value ("MIX", 0.5f), level1 = value ("OSC1_LEVEL", 0.0f), level2 = value ("OSC2_LEVEL", 0.0f);
            // When no route of the macro moves a value, its end equals the value passed in, so the
            // tests below then compare the same state twice.
            const auto mixEnd = endpointUnderMacroRoutes (state, macroRoutes, 15, mix);
            const auto level1End = endpointUnderMacroRoutes (state, macroRoutes, 21, level1);
            const auto level2End = endpointUnderMacroRoutes (state, macroRoutes, 22, level2);
            // The mix fades from oscillator 1 at 0 to oscillator 2 at 1, and being heard at either
            // end of the macro is enough. With mix 0.5, level 0 and a level route of depth 0.3,
            // the end gives 0.5 * 0.3 = 0.15, so oscillator 1 counts as heard.
            const bool osc1Heard = juce::jmax ((1.0f - mixEnd) * level1End, (1.0f - mix) * level1) > noChange;
            const bool osc2Heard = juce::jmax (level2End * mixEnd, level2 * mix) > noChange;
            return ineffectiveUnless (index == 5 ? osc1Heard : index == 6 ? osc2Heard : osc1Heard && osc2Heard);
        }

        case 23: case 24: case 25: case 26:     // unison detune and spread need unison
        {
            // A missing voice count refuses the route, as does a single voice, which has nothing
            // to detune or spread against.
            const auto voices = findStateValue (state, index <= 24 ? "OSC1_UNISON_VOICES" : "OSC2_UNISON_VOICES");
            return ineffectiveUnless (voices.has_value() && *voices > 1.0f);
        }

        case 33: case 34:
            return ineffectiveUnless (isWavetableEngine (engineOf (index - 32)));

        case 37: case 38:
        {
            // Destinations 37 and 38 become oscillators 1 and 2. The warp needs both an engine
            // type other than 0 and a warp mode that is stored and switched on.
            const auto osc = index - 36;
            const auto warpMode = findStateValue (state, "OSC" + juce::String (osc) + "_WARP_MODE");
            return ineffectiveUnless (engineOf (osc) != 0 && warpMode.has_value() && *warpMode >= switchOn);
        }

        case 57: case 58: case 59: case 60:
        {
            const auto lfo = index - 56;
            // Sync is tested before use, so a synced LFO gets its own code even when no slot is
            // driven by it.
            if (value ("LFO" + juce::String (lfo) + "_SYNC", 0.0f) >= switchOn)
                return routecode::lfoRateSyncNotSupported;
            return ineffectiveUnless (isLfoSourceRouted (state, lfo));
        }

        default:
            return nullptr;
    }
}

/** The FILTER CORE rules: a filter destination needs its slot planned, a linked Filter-B follows
    Filter-A, and the balance stays inside the plan's policy.
*/
const char* filterDestinationRefusal (int index, float base, float endpoint, const FilterPlan& plan)
{
    // Both flags include plan.enabled, so a disabled plan refuses every destination from 8 to 14.
    const bool filterA = plan.enabled && plan.filterA.active, filterB = plan.enabled && plan.filterB.active;

    switch (index)
    {
        case 8: case 9: case 10:
            return filterA ? nullptr : routecode::destinationIneffective;

        case 11: case 12: case 13:
            if (! filterB)
                return routecode::destinationIneffective;
            if (index == 11 && plan.link)
                return routecode::linkedCutoff2RouteForbidden;
            if (index == 12 && plan.isLinkedLowHighPair())
                return routecode::linkedBandWindowResonance2RouteForbidden;
            return nullptr;

        case 14:
            if (! (filterA && filterB))
                return routecode::destinationIneffective;
            // Both ends are tested because the macro moves between them, and two ends inside one
            // interval keep the whole path inside. A base of 0.5 with depth 0.35 ends at 0.85,
            // above the 0.82 ceiling, and is refused.
            if (! plan.isBalanceEndpointInPolicy (base) || ! plan.isBalanceEndpointInPolicy (endpoint))
                return routecode::filterBalanceEndpointOutOfPolicy;
            return nullptr;

        default:
            return nullptr;
    }
}

// Tries every slot of the type and stops at the first that is both changed and heard. Failing
// that, the flags summarise all matching slots, so changed and audible can both be true, from
// different slots, while effective stays false.
RouteEffectResult probeOverReferenceChain (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                           const juce::ValueTree& candidate, const juce::ValueTree& reference,
                                           const juce::String& type, const juce::String& id, const juce::String& mixId)
{
    RouteEffectResult result;
    auto slots = readFxChainSlotsForProbe (reference, candidate, type);
    bool anyProcessing = false, anyChanged = false, anyHeard = false;

    for (int i = 0; i < (int) slots.size(); ++i)
    {
        auto& slot = slots[(size_t) i];

        if (slot.type != type)
            continue;

        result.fxTargetResolved = true;

        // Written through the reference into the list itself, because the same list is passed to
        // the value lookups that follow.
        if (type == "Reverb")
            slot.reverbBypassed = resolveFxParameterValue (reference, candidate, slots, i, "REVERB_BYPASS") >= switchOn;

        const bool processing = ! slot.bypass && ! slot.reverbBypassed;
        const auto base = resolveFxParameterValue (reference, candidate, slots, i, id);
        const auto endpoint = fxRouteEndpoint (route.destinationIndex, base, route.depth);
        const auto mix = resolveFxParameterValue (reference, candidate, slots, i, mixId);
        const bool changed = std::abs (endpoint - base) > noChange;
        const bool heard = isModuleAudible (route, macroRoutes, mix, processing, slot.reverbBypassed);

        anyProcessing = anyProcessing || processing;
        anyChanged = anyChanged || changed;
        anyHeard = anyHeard || heard;

        // Without an effective slot, the result reports the values of the last processing slot.
        if (processing)
        {
            result.baseValue = base;
            result.endpointValue = endpoint;
        }

        if (changed && heard)
        {
            result.changed = result.audible = result.effective = true;
            result.baseValue = base;
            result.endpointValue = endpoint;
            return result;
        }
    }

    result.changed = anyChanged;
    result.audible = anyHeard;
    // The code names the earliest obstacle: no module of the type, then a module that runs but
    // gains nothing from the route, then modules that are all bypassed.
    result.code = ! result.fxTargetResolved ? routecode::fxTargetUnresolved
                  : anyProcessing           ? routecode::destinationIneffective
                                            : routecode::fxTargetNotProcessing;
    return result;
}

RouteEffectResult probeOwnChain (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                 const juce::ValueTree& candidate, const juce::String& type, const juce::String& id,
                                 const juce::String& mixId)
{
    // Unlike the probe over the reference, the first slot of the type settles the verdict and
    // later ones are not looked at. The slot is a copy, so setting its bypass flag stays local.
    for (auto slot : readFxChainSlots (candidate))
    {
        if (slot.type != type)
            continue;

        RouteEffectResult result;
        slot.reverbBypassed = isReverbSlotBypassed (candidate, slot);
        const auto mix = readFxSlotParameter (candidate, slot, mixId);
        const bool processing = ! (slot.bypass || slot.reverbBypassed);

        result.fxTargetResolved = true;
        result.baseValue = readFxSlotParameter (candidate, slot, id);
        result.endpointValue = fxRouteEndpoint (route.destinationIndex, result.baseValue, route.depth);
        result.changed = std::abs (result.endpointValue - result.baseValue) > noChange;
        result.audible = isModuleAudible (route, macroRoutes, mix, processing, slot.reverbBypassed);
        result.effective = result.changed && result.audible;

        if (! result.effective)
            result.code = processing ? routecode::destinationIneffective : routecode::fxTargetNotProcessing;

        return result;
    }

    return verdict (routecode::fxTargetUnresolved);
}
} // namespace

RouteEffectResult RouteEffectResult::withCode (const juce::String& newCode) const
{
    // Only the code is replaced; effective is not derived again from it.
    auto copy = *this;
    copy.code = newCode;
    return copy;
}

RouteEffectResult evaluateRouteEffect (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                       const juce::ValueTree& candidate, const juce::ValueTree& reference,
                                       const juce::String& seedMode, const FilterPlan& filterPlan)
{
    const auto index = route.destinationIndex;

    // The alias only has to be known, while every rule below goes by the index, so callers must
    // fill the two consistently.
    if (! resolveRouteDestination (route.destination).found || index == 0)
        return verdict (routecode::destinationNotAllowlisted);

    if (isFxDestination (index))
        return probeFxRouteEffect (route, macroRoutes, candidate, reference, seedMode);

    const auto parameterId = parameterIdForDestination (index);

    if (parameterId.isEmpty())
        return verdict (routecode::destinationNotAllowlisted);

    const auto base = readStateValueOr (candidate, parameterId, 0.0f);
    const auto endpoint = routeEndpointValue (index, base, route.depth);

    // Refusals carry base and endpoint too, so a caller can see the values behind the code.
    if (const auto* code = filterDestinationRefusal (index, base, endpoint, filterPlan))
        return verdict (code, base, endpoint);

    if (const auto* code = voiceDestinationRefusal (index, macroRoutes, candidate))
        return verdict (code, base, endpoint);

    // This catches routes with no room left: a level of 1 with depth 0.3 is limited back to 1 and
    // changes nothing.
    if (std::abs (endpoint - base) <= noChange)
        return verdict (routecode::destinationIneffective, base, endpoint);

    return verdict ("", base, endpoint);
}

RouteEffectResult probeFxRouteEffect (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                      const juce::ValueTree& candidate, const juce::ValueTree& reference,
                                      const juce::String& seedMode)
{
    const bool overReference = seedMode == variationOfCurrentMode;

    // Probing the candidate's own chain needs a tree with content; over the reference chain an
    // empty candidate is let through.
    if (! overReference && (! candidate.isValid() || candidate.getNumChildren() == 0))
        return verdict (routecode::fxPreviewContextUnavailable);

    const auto type = fxModuleTypeForDestination (route.destinationIndex);
    const auto id = fxParameterIdForDestination (route.destinationIndex);
    const auto mixId = fxMixParameterIdForType (type);

    return overReference ? probeOverReferenceChain (route, macroRoutes, candidate, reference, type, id, mixId)
                         : probeOwnChain (route, macroRoutes, candidate, type, id, mixId);
}

bool isLfoSourceRouted (const juce::ValueTree& state, int lfo)
{
    for (int slot = 1; slot <= numModulationSlots; ++slot)
    {
        // A slot counts when its source number equals the LFO number, its destination is not 0 and
        // its depth is nonzero in either direction. Missing parameters read as 0 and so leave the
        // slot unused.
        const auto prefix = "MOD" + juce::String (slot) + "_";

        if (juce::roundToInt (readStateValueOr (state, prefix + "SRC", 0.0f)) == lfo
            && juce::roundToInt (readStateValueOr (state, prefix + "DST", 0.0f)) != 0
            && std::abs (readStateValueOr (state, prefix + "DEPTH", 0.0f)) > noChange)
            return true;
    }

    return false;
}

bool FilterPlan::isBalanceEndpointInPolicy (float value) const
{
    constexpr float lowest = 0.12f, highestBehindCleanup = 0.60f, highest = 0.82f, widening = 0.000001f;

    if (! (enabled && filterA.active && filterB.active))
        return false;

    // A balance of 0.7 passes with an ordinary Filter-B but is refused when Filter-B has the
    // cleanup role. The small widening keeps values on a bound from failing through float
    // rounding.
    const auto top = filterB.role == "highpass_cleanup" ? highestBehindCleanup : highest;
    return value >= lowest - widening && value <= top + widening;
}

} // namespace orvane::intent
