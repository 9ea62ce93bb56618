#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

/*  The destinations Genesis may route macros and modulation to, by alias ("Cutoff1",
    "DelayMix", ...): which modulation destination and parameter each alias means, the value it
    reaches under a route, how deep a macro route may go and which changes count as heard.

    Only the 32 aliases of the table in RouteTargets.cpp are allowed; every other alias is
    outside the allowlist. Pure functions over values and read-only state trees: any thread but
    the audio thread (texts and trees); nothing here writes to a state.
*/
namespace orvane::intent
{

struct RouteEffectResult;

/** One resolved route of a macro or a modulation plan. */
struct MacroRouteTarget
{
    juce::String destination;   // the alias
    int destinationIndex = 0;   // the modulation destination code
    float depth = 0.0f;         // bipolar, -1..1
};

/** An alias resolved against the allowlist. */
struct RouteDestinationLookup
{
    int index = 0;
    bool found = false;
};

/** The alias with its outer blanks trimmed, matched exactly (case matters). */
RouteDestinationLookup resolveRouteDestination (const juce::String& alias);

/** The parameter id of an allowed destination index; empty for any other index. */
juce::String parameterIdForDestination (int index);

/** The six destinations played by an FX module: distortion drive and mix, delay feedback and
    mix, reverb mix and width.
*/
bool isFxDestination (int index);

/** parameterIdForDestination for the FX destinations only; empty for every other index. */
juce::String fxParameterIdForDestination (int index);

/** The FX module type that plays an FX destination ("Distortion", "Delay", "Reverb"); empty
    for every other index.
*/
juce::String fxModuleTypeForDestination (int index);

/** The mix parameter's fixed-chain id of an FX module type ("DIST_MIX", "DELAY_MIX",
    "REVERB_MIX"); empty for every other type.
*/
juce::String fxMixParameterIdForType (const juce::String& moduleType);

/** The value an allowed destination reaches when a route of the depth is applied to the base
    value, in the parameter's own units (cents, Hz, Hz of an LFO, 0..1). An index outside the
    allowlist keeps its base.
*/
float routeEndpointValue (int index, float base, float depth);

/** routeEndpointValue for the FX destinations; any other index moves by the depth inside 0..1. */
float fxRouteEndpoint (int index, float base, float depth);

/** The endpoint of the index under the first of the routes that targets it, from the state's
    value of its parameter (fallback when the state holds none); fallback when no route targets
    the index.
*/
float endpointUnderMacroRoutes (const juce::ValueTree& state, const std::vector<MacroRouteTarget>& routes, int index,
                                float fallback);

/** The deepest a macro route may go: 0.35 in a macro of one route, 0.3 in one of more; the
    resonances and the delay feedback at most 0.28 either way.
*/
float macroRouteDepthLimit (int index, int routeCount);

/** True when the result is effective and its change from base to endpoint reaches the index's
    perceptible change (3 semitones for cutoffs, 10 cents for fine tune, a share of the rate for
    LFO rates, a fixed amount for the others).
*/
bool isPerceptibleRouteChange (int index, const RouteEffectResult& result);

/** readParameterValueFromState's value, or fallback when the state holds none. */
float readStateValueOr (const juce::ValueTree& state, const juce::String& parameterId, float fallback);

/** readParameterValueFromState's value; nothing when the state holds none. */
std::optional<float> findStateValue (const juce::ValueTree& state, const juce::String& parameterId);

} // namespace orvane::intent
