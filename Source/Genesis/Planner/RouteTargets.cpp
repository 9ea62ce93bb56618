/*
 * Answers questions about route destinations from one constant table: which index an alias has,
 * which parameter and effect module lie behind an index, what value a route reaches and whether
 * the change is large enough to notice. Each row names a law for how its value moves and a measure
 * for how the change is judged, and two switches carry these out. Unknown aliases and indexes give
 * empty or neutral answers instead of errors. Small readers at the end fetch parameter values from
 * a state tree, with or without a fallback.
 */
#include "RouteTargets.h"

#include "RouteEffect.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Parameters/ModulationDepth.h"

#include <array>
#include <cmath>

namespace orvane::intent
{

namespace
{
/** How a destination's value moves under a route of depth d from base v. */
enum class EndpointLaw
{
    offset,         // v + scale d, limited to low..high
    cutoff,         // the cutoff law's depth rule
    normalised      // the depth rule over 0..1
};

/** How a change from base to endpoint is measured against the destination's threshold. */
enum class ChangeMeasure
{
    absolute,       // |endpoint - base|
    semitones,      // 12 |log2 (max (20, endpoint) / max (20, base))|
    lfoRate         // |endpoint - base|, and at least a share of the base
};

// One row of the table. Lookups return the first match, so aliases and indexes must each be
// unique.
struct RouteDestination
{
    const char* alias;
    int index;
    const char* parameterId;
    EndpointLaw law;
    // The scale is read only by the offset law, and the limits by the offset and normalised laws;
    // cutoff rows therefore hold zeros that have no effect.
    float scale, low, high;
    ChangeMeasure measure;
    // The unit follows the measure: 3 means semitones for a cutoff, while 2.4 for the distortion
    // drive is in the parameter's own unit.
    float perceptibleChange;
    const char* fxModuleType;   // nullptr for destinations a voice plays
};

// Given as both limits, this makes the clamp in endpointOf leave ordinary values alone.
constexpr float unlimited = 1.0e30f;
// The lower bound also serves as the smallest base rate when the relative threshold is worked out.
constexpr float lfoRateMinHz = 0.001f, lfoRateMaxHz = 100.0f;
/** An LFO rate change must also reach this share of the base rate to be heard. */
constexpr float lfoRateRelativeChange = 0.15f;
/** Cutoffs below the law's floor are compared as the floor. */
constexpr float cutoffFloorHz = 20.0f;
/** Changes are compared after adding this, so a threshold met in exact arithmetic is met in float. */
constexpr float changeEpsilon = 0.000001f;

constexpr auto offset = EndpointLaw::offset, cutoffLaw = EndpointLaw::cutoff, normalisedLaw = EndpointLaw::normalised;
constexpr auto absoluteChange = ChangeMeasure::absolute;

// The indexes are the modulation matrix's destination codes (ModDestinationTable).
constexpr std::array<RouteDestination, 32> routeDestinations { {
    { "Osc1Fine", 5, "OSC1_FINE", offset, 100.0f, -unlimited, unlimited, absoluteChange, 10.0f, nullptr },
    { "Osc2Fine", 6, "OSC2_FINE", offset, 100.0f, -unlimited, unlimited, absoluteChange, 10.0f, nullptr },
    { "Cutoff1", 8, "FILTER1_CUTOFF", cutoffLaw, 0, 0, 0, ChangeMeasure::semitones, 3.0f, nullptr },
    { "Resonance1", 9, "FILTER1_RESONANCE", normalisedLaw, 0, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Filter1Drive", 10, "FILTER1_DRIVE", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Cutoff2", 11, "FILTER2_CUTOFF", cutoffLaw, 0, 0, 0, ChangeMeasure::semitones, 3.0f, nullptr },
    { "Resonance2", 12, "FILTER2_RESONANCE", normalisedLaw, 0, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Filter2Drive", 13, "FILTER2_DRIVE", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "FilterBalance", 14, "FILTER_BALANCE", offset, 1, 0, 1, absoluteChange, 0.1f, nullptr },
    { "OscMix", 15, "MIX", normalisedLaw, 0, 0, 1, absoluteChange, 0.08f, nullptr },
    { "SubLevel", 19, "SUB_LEVEL", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "NoiseLevel", 20, "NOISE_LEVEL", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Osc1Level", 21, "OSC1_LEVEL", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Osc2Level", 22, "OSC2_LEVEL", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Unison1Detune", 23, "OSC1_UNISON_DETUNE", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Unison1Spread", 24, "OSC1_UNISON_SPREAD", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Unison2Detune", 25, "OSC2_UNISON_DETUNE", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Unison2Spread", 26, "OSC2_UNISON_SPREAD", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "WT1Position", 33, "OSC1_WT_POSITION", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "WT2Position", 34, "OSC2_WT_POSITION", offset, 1, 0, 1, absoluteChange, 0.08f, nullptr },
    { "Warp1Amount", 37, "OSC1_WARP_AMOUNT", offset, 1, -1, 1, absoluteChange, 0.12f, nullptr },
    { "Warp2Amount", 38, "OSC2_WARP_AMOUNT", offset, 1, -1, 1, absoluteChange, 0.12f, nullptr },
    { "DistDrive", 41, "DIST_DRIVE", offset, 24, -unlimited, unlimited, absoluteChange, 2.4f, "Distortion" },
    { "DistMix", 42, "DIST_MIX", offset, 1, 0, 1, absoluteChange, 0.1f, "Distortion" },
    { "DelayFeedback", 49, "DELAY_FEEDBACK", offset, 0.5f, 0, 0.99f, absoluteChange, 0.08f, "Delay" },
    { "DelayMix", 50, "DELAY_MIX", offset, 1, 0, 1, absoluteChange, 0.1f, "Delay" },
    { "LFO1_Rate", 57, "LFO1_RATE", offset, 20, lfoRateMinHz, lfoRateMaxHz, ChangeMeasure::lfoRate, 0.5f, nullptr },
    { "LFO2_Rate", 58, "LFO2_RATE", offset, 20, lfoRateMinHz, lfoRateMaxHz, ChangeMeasure::lfoRate, 0.5f, nullptr },
    { "LFO3_Rate", 59, "LFO3_RATE", offset, 20, lfoRateMinHz, lfoRateMaxHz, ChangeMeasure::lfoRate, 0.5f, nullptr },
    { "LFO4_Rate", 60, "LFO4_RATE", offset, 20, lfoRateMinHz, lfoRateMaxHz, ChangeMeasure::lfoRate, 0.5f, nullptr },
    { "ReverbMix", 66, "REVERB_MIX", offset, 1, 0, 1, absoluteChange, 0.1f, "Reverb" },
    { "ReverbWidth", 131, "REVERB_WIDTH", offset, 1, 0, 1, absoluteChange, 0.08f, "Reverb" },
} };

// The type names must match the module types in the table above exactly, or the mix of that module
// cannot be found.
constexpr std::array<std::pair<const char*, const char*>, 3> fxMixParameters { {
    { "Distortion", "DIST_MIX" }, { "Delay", "DELAY_MIX" }, { "Reverb", "REVERB_MIX" } } };

// Gives nullptr for an index outside the table, which callers must test before use.
const RouteDestination* findDestination (int index) noexcept
{
    for (const auto& destination : routeDestinations)
        if (destination.index == index)
            return &destination;

    return nullptr;
}

// Voice destinations also give nullptr, which is how the FX lookups below come to answer empty for
// them.
const RouteDestination* findFxDestination (int index) noexcept
{
    const auto* destination = findDestination (index);
    return destination != nullptr && destination->fxModuleType != nullptr ? destination : nullptr;
}

float endpointOf (const RouteDestination& destination, float base, float depth)
{
    switch (destination.law)
    {
        case EndpointLaw::cutoff:
            return applyCutoffModulation (base, depth);

        case EndpointLaw::normalised:
            return applyModulationDepth (base, depth, juce::NormalisableRange<float> (destination.low, destination.high));

        case EndpointLaw::offset:
            break;
    }

    // The depth is scaled into the parameter's unit before limiting. Distortion drive at 6 with
    // depth 0.25 gives 6 + 24 * 0.25 = 12; delay feedback at 0.9 with depth 0.3 would give 1.05
    // and is held at 0.99.
    return juce::jlimit (destination.low, destination.high, base + destination.scale * depth);
}

/** The change from base to endpoint in the destination's measure, and the threshold it must reach. */
std::pair<float, float> changeAndThreshold (const RouteDestination& destination, float base, float endpoint)
{
    switch (destination.measure)
    {
        case ChangeMeasure::semitones:
            // Pitch distance is used because equal steps in Hz do not sound equal. From 1000 to
            // 2000 Hz is 12 semitones and passes the threshold of 3, while 1000 to 1100 Hz is
            // about 1.65 and does not. The floor also keeps zero out of the division and the
            // logarithm.
            return { 12.0f * std::abs (std::log2 (juce::jmax (cutoffFloorHz, endpoint) / juce::jmax (cutoffFloorHz, base))),
                     destination.perceptibleChange };

        case ChangeMeasure::lfoRate:
            // The larger of the two thresholds applies. At 2 Hz the share is 0.3, so the fixed 0.5
            // holds; at 10 Hz the share of 1.5 takes over.
            return { std::abs (endpoint - base),
                     juce::jmax (destination.perceptibleChange,
                                 lfoRateRelativeChange * juce::jmax (lfoRateMinHz, std::abs (base))) };

        case ChangeMeasure::absolute:
            break;
    }

    return { std::abs (endpoint - base), destination.perceptibleChange };
}
} // namespace

RouteDestinationLookup resolveRouteDestination (const juce::String& alias)
{
    // Surrounding spaces are ignored, but the match is otherwise exact, including upper and lower
    // case.
    const auto trimmed = alias.trim();

    for (const auto& destination : routeDestinations)
        if (trimmed == destination.alias)
            return { destination.index, true };

    return {};
}

juce::String parameterIdForDestination (int index)
{
    // Covers voice and FX destinations alike, unlike fxParameterIdForDestination, which is empty
    // for voice ones.
    const auto* destination = findDestination (index);
    return destination != nullptr ? juce::String (destination->parameterId) : juce::String();
}

bool isFxDestination (int index)
{
    return findFxDestination (index) != nullptr;
}

juce::String fxParameterIdForDestination (int index)
{
    const auto* destination = findFxDestination (index);
    return destination != nullptr ? juce::String (destination->parameterId) : juce::String();
}

juce::String fxModuleTypeForDestination (int index)
{
    const auto* destination = findFxDestination (index);
    return destination != nullptr ? juce::String (destination->fxModuleType) : juce::String();
}

juce::String fxMixParameterIdForType (const juce::String& moduleType)
{
    for (const auto& [type, mixId] : fxMixParameters)
        if (moduleType == type)
            return mixId;

    return {};
}

float routeEndpointValue (int index, float base, float depth)
{
    const auto* destination = findDestination (index);
    // An unknown index returns the base, which reads as no change.
    return destination != nullptr ? endpointOf (*destination, base, depth) : base;
}

float fxRouteEndpoint (int index, float base, float depth)
{
    const auto* destination = findFxDestination (index);
    // An index that is no FX destination is treated as a plain 0 to 1 value moved by the full
    // depth, not left at its base as in routeEndpointValue.
    return destination != nullptr ? endpointOf (*destination, base, depth) : juce::jlimit (0.0f, 1.0f, base + depth);
}

float endpointUnderMacroRoutes (const juce::ValueTree& state, const std::vector<MacroRouteTarget>& routes, int index,
                                float fallback)
{
    // The first route to the destination decides; depths of several routes to it are not added up.
    for (const auto& route : routes)
    {
        if (route.destinationIndex != index)
            continue;

        const auto parameterId = parameterIdForDestination (index);
        // The base comes from the state, so the fallback matters only when the parameter is
        // missing or the index has no parameter.
        const auto base = parameterId.isNotEmpty() ? readStateValueOr (state, parameterId, fallback) : fallback;
        return routeEndpointValue (index, base, route.depth);
    }

    return fallback;
}

float macroRouteDepthLimit (int index, int routeCount)
{
    constexpr float singleRouteLimit = 0.35f, sharedRouteLimit = 0.3f, resonantLimit = 0.28f;
    // Cutoff1 gets 0.35 as the macro's only route and 0.3 when it shares the macro. Resonance1
    // gets 0.28 either way, as the lower limit wins. The result is only a ceiling; applying it is
    // left to the caller.
    const auto limit = routeCount > 1 ? sharedRouteLimit : singleRouteLimit;
    const bool resonant = index == 9 || index == 12 || index == 49;   // Resonance1, Resonance2, DelayFeedback
    return resonant ? juce::jmin (limit, resonantLimit) : limit;
}

bool isPerceptibleRouteChange (int index, const RouteEffectResult& result)
{
    const auto* destination = findDestination (index);

    // Being effective is the weaker test, so it comes first: a level going from 0.5 to 0.55 is
    // effective, yet its change of 0.05 stays under the 0.08 threshold.
    if (! result.effective || destination == nullptr)
        return false;

    const auto [change, threshold] = changeAndThreshold (*destination, result.baseValue, result.endpointValue);
    return change + changeEpsilon >= threshold;
}

std::optional<float> findStateValue (const juce::ValueTree& state, const juce::String& parameterId)
{
    // An empty optional keeps a missing parameter apart from one stored as 0, which the unison and
    // warp rules of the route check rely on.
    const auto read = readParameterValueFromState (state, parameterId);
    return read.found ? std::optional<float> (read.value) : std::nullopt;
}

float readStateValueOr (const juce::ValueTree& state, const juce::String& parameterId, float fallback)
{
    return findStateValue (state, parameterId).value_or (fallback);
}

} // namespace orvane::intent
