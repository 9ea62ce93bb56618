#pragma once

#include "RouteTargets.h"

#include "Genesis/Engine/GenesisPlanRecords.h"

/*  The route check: whether one macro or modulation route Genesis writes makes an audible,
    allowed difference in the candidate's state, and if not, a stable reason code. The patch
    compiler accepts, re-targets, deepens or drops routes by the verdict.

    Pure functions over read-only trees; any thread but the audio thread.
*/
namespace orvane::intent
{

/** The route check's verdict on one route. */
struct RouteEffectResult
{
    bool fxTargetResolved = false;  // FX destinations: a module of the destination's type was found
    bool changed = false;           // FX destinations: some module's endpoint differs from its base
    bool audible = false;           // FX destinations: some module would be heard
    bool effective = false;
    juce::String code;              // empty when effective, else one of the route codes
    float baseValue = 0.0f;         // the destination's value without the route
    float endpointValue = 0.0f;     // its value at full route depth

    /** A copy with the code replaced. */
    RouteEffectResult withCode (const juce::String& newCode) const;
};

/** The route codes. */
namespace routecode
{
inline constexpr const char* destinationNotAllowlisted = "destination_not_allowlisted";
inline constexpr const char* destinationIneffective = "destination_ineffective";
inline constexpr const char* linkedCutoff2RouteForbidden = "linked_cutoff2_route_forbidden";
inline constexpr const char* linkedBandWindowResonance2RouteForbidden = "linked_bandwindow_resonance2_route_forbidden";
inline constexpr const char* filterBalanceEndpointOutOfPolicy = "filter_balance_endpoint_out_of_policy";
inline constexpr const char* lfoRateSyncNotSupported = "lfo_rate_sync_not_supported";
inline constexpr const char* fxPreviewContextUnavailable = "fx_preview_context_unavailable";
inline constexpr const char* fxTargetUnresolved = "fx_target_unresolved";
inline constexpr const char* fxTargetNotProcessing = "fx_target_not_processing";
} // namespace routecode

/** The route check of one route: the route's alias and destination index, the other routes of
    its macro (which may make an oscillator or a module heard), the candidate's state, the
    reference it is previewed over, the request's seed mode text ("VariationOfCurrent" probes
    FX over the reference's chain) and the candidate's FILTER CORE plan. The first rule that
    refuses the route gives the code; the result carries the destination's base and endpoint.
*/
RouteEffectResult evaluateRouteEffect (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                       const juce::ValueTree& candidate, const juce::ValueTree& reference,
                                       const juce::String& seedMode, const FilterPlan& filterPlan);

/** The FX part of the route check: the route's module in the chain that will play the candidate
    (the reference's chain for "VariationOfCurrent", else the candidate's own) and whether the
    route changes a module that is heard. macroRoutes are the routes of the route's macro, whose
    mix routes may make a silent module heard.
*/
RouteEffectResult probeFxRouteEffect (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes,
                                      const juce::ValueTree& candidate, const juce::ValueTree& reference,
                                      const juce::String& seedMode);

/** Whether LFO n (1..4) drives some modulation slot with a destination and a depth. */
bool isLfoSourceRouted (const juce::ValueTree& state, int lfo);

} // namespace orvane::intent
