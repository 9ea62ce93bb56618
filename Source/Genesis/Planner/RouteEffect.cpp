#include "RouteEffect.h"

#include "FxRouteResolution.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
/** A change or a level at or below this is nothing. */
constexpr float noChange = 0.000001f;
constexpr float switchOn = 0.5f;
constexpr int numModulationSlots = 32;
constexpr const char* variationOfCurrentMode = "VariationOfCurrent";

RouteEffectResult refused (const char* code, float base = 0.0f, float endpoint = 0.0f)
{
    RouteEffectResult result;
    result.code = code;
    result.baseValue = base;
    result.endpointValue = endpoint;
    return result;
}

/** The mix destination whose route raises the level a route to this destination is heard at:
    distortion drive by distortion mix, delay feedback by delay mix, reverb width by reverb mix.
*/
int mixSiblingOf (int index) noexcept
{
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

    if (isMixDestination (route.destinationIndex))
        return true;

    if (const auto sibling = mixSiblingOf (route.destinationIndex); sibling != 0)
        for (const auto& other : macroRoutes)
            if (other.destinationIndex == sibling)
                return juce::jmax (mix, juce::jmin (1.0f, mix + other.depth)) > noChange;

    return mix > noChange;
}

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
    result.code = ! result.fxTargetResolved ? routecode::fxTargetUnresolved
                  : anyProcessing           ? routecode::destinationIneffective
                                            : routecode::fxTargetNotProcessing;
    return result;
}

RouteEffectResult probeOwnChain (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                 const juce::ValueTree& candidate, const juce::String& type, const juce::String& id,
                                 const juce::String& mixId)
{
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

    return refused (routecode::fxTargetUnresolved);
}
} // namespace

RouteEffectResult RouteEffectResult::withCode (const juce::String& newCode) const
{
    auto copy = *this;
    copy.code = newCode;
    return copy;
}

RouteEffectResult probeFxRouteEffect (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                      const juce::ValueTree& candidate, const juce::ValueTree& reference,
                                      const juce::String& seedMode)
{
    const bool overReference = seedMode == variationOfCurrentMode;

    if (! overReference && (! candidate.isValid() || candidate.getNumChildren() == 0))
        return refused (routecode::fxPreviewContextUnavailable);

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
        const auto prefix = "MOD" + juce::String (slot) + "_";

        if (juce::roundToInt (readStateValueOr (state, prefix + "SRC", 0.0f)) == lfo
            && juce::roundToInt (readStateValueOr (state, prefix + "DST", 0.0f)) != 0
            && std::abs (readStateValueOr (state, prefix + "DEPTH", 0.0f)) > noChange)
            return true;
    }

    return false;
}

} // namespace orvane::intent
