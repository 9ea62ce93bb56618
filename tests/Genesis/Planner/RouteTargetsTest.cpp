/*
 * Checks the tables and arithmetic behind macro routes: from alias to destination index, from
 * index to parameter and FX module, and from a base value and depth to an endpoint. On top of
 * these sit the rules that judge an endpoint, namely whether the change is perceptible and how
 * deep a route may go. The allowlist below is a second, hand-written copy of the product's table,
 * so a change to one has to be made in the other. The last test joins the parts by working out
 * endpoints from a stored state and a list of routes.
 */
#include "Genesis/Planner/RouteEffect.h"
#include "Genesis/Planner/RouteTargets.h"

#include "Parameters/ModulationTables.h"
#include "Parameters/ParameterLayout.h"
#include "PlannerStateFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace orvane::intent;

namespace
{
// One expected row of the allowlist: the alias a plan uses, the index the modulation matrix uses
// and the parameter the index moves. The three must agree, since different functions look up each
// step.
struct AllowedDestination
{
    const char* alias;
    int index;
    const char* parameterId;
};

// The allowlist as the modulation matrix numbers it.
constexpr AllowedDestination allowlist[] = {
    { "Osc1Fine", 5, "OSC1_FINE" },         { "Osc2Fine", 6, "OSC2_FINE" },
    { "Cutoff1", 8, "FILTER1_CUTOFF" },     { "Resonance1", 9, "FILTER1_RESONANCE" },
    { "Filter1Drive", 10, "FILTER1_DRIVE" }, { "Cutoff2", 11, "FILTER2_CUTOFF" },
    { "Resonance2", 12, "FILTER2_RESONANCE" }, { "Filter2Drive", 13, "FILTER2_DRIVE" },
    { "FilterBalance", 14, "FILTER_BALANCE" }, { "OscMix", 15, "MIX" },
    { "SubLevel", 19, "SUB_LEVEL" },        { "NoiseLevel", 20, "NOISE_LEVEL" },
    { "Osc1Level", 21, "OSC1_LEVEL" },      { "Osc2Level", 22, "OSC2_LEVEL" },
    { "Unison1Detune", 23, "OSC1_UNISON_DETUNE" }, { "Unison1Spread", 24, "OSC1_UNISON_SPREAD" },
    { "Unison2Detune", 25, "OSC2_UNISON_DETUNE" }, { "Unison2Spread", 26, "OSC2_UNISON_SPREAD" },
    { "WT1Position", 33, "OSC1_WT_POSITION" }, { "WT2Position", 34, "OSC2_WT_POSITION" },
    { "Warp1Amount", 37, "OSC1_WARP_AMOUNT" }, { "Warp2Amount", 38, "OSC2_WARP_AMOUNT" },
    { "DistDrive", 41, "DIST_DRIVE" },      { "DistMix", 42, "DIST_MIX" },
    { "DelayFeedback", 49, "DELAY_FEEDBACK" }, { "DelayMix", 50, "DELAY_MIX" },
    { "LFO1_Rate", 57, "LFO1_RATE" },       { "LFO2_Rate", 58, "LFO2_RATE" },
    { "LFO3_Rate", 59, "LFO3_RATE" },       { "LFO4_Rate", 60, "LFO4_RATE" },
    { "ReverbMix", 66, "REVERB_MIX" },      { "ReverbWidth", 131, "REVERB_WIDTH" },
};

// Sets effective to true because a refused result is never perceptible; with the flag fixed, the
// verdict depends on the two values and the destination.
RouteEffectResult effectiveChange (float base, float endpoint)
{
    RouteEffectResult result;
    result.effective = true;
    result.baseValue = base;
    result.endpointValue = endpoint;
    return result;
}
} // namespace

// Follows each alias through to the real product: its index must have a display name in the
// modulation matrix and its parameter must exist in the created layout. A renamed parameter or a
// shifted matrix index fails here, with the alias in the trace.
TEST (RouteTargets, EveryAllowedAliasIsAModulationDestinationAndAParameterOfTheProduct)
{
    std::set<juce::String> parameterIds;
    for (const auto& parameter : orvane::params::createParameterList())
        parameterIds.insert (parameter->getParameterID());

    for (const auto& allowed : allowlist)
    {
        SCOPED_TRACE (allowed.alias);
        const auto lookup = resolveRouteDestination (allowed.alias);
        EXPECT_TRUE (lookup.found);
        EXPECT_EQ (lookup.index, allowed.index);
        EXPECT_EQ (parameterIdForDestination (allowed.index), allowed.parameterId);
        EXPECT_TRUE (getModDestinationDisplayName (allowed.index).isNotEmpty()) << "no modulation destination";
        EXPECT_EQ (parameterIds.count (allowed.parameterId), 1u) << "no parameter";
    }
}

// Spaces and tabs around an alias are dropped, but letter case and inner spaces count, so "
// ReverbWidth " is found and "Cutoff 1" is not. Index 0 stands for not found.
TEST (RouteTargets, AliasesAreTrimmedThenMatchedExactly)
{
    const std::pair<const char*, int> cases[] = {
        { "Cutoff1", 8 }, { "  Cutoff1\t", 8 }, { " ReverbWidth ", 131 },
        { "cutoff1", 0 }, { "CUTOFF1", 0 }, { "Cutoff 1", 0 }, { "", 0 },
        // Planned by the performance and motion planners, yet outside the allowlist.
        { "FMAmount", 0 }, { "DelayTime", 0 },
    };

    for (const auto& [alias, index] : cases)
    {
        SCOPED_TRACE (alias);
        const auto lookup = resolveRouteDestination (alias);
        EXPECT_EQ (lookup.found, index != 0);
        EXPECT_EQ (lookup.index, index);
    }

    EXPECT_TRUE (parameterIdForDestination (7).isEmpty());   // FM amount: a destination, not allowed
    EXPECT_TRUE (parameterIdForDestination (0).isEmpty());
}

// Knobs of an FX module are heard through that module's mix, so each FX destination must lead to
// its type and the type to its mix parameter. For a mix destination this leads back to itself: 50
// gives Delay, which gives DELAY_MIX again.
TEST (RouteTargets, TheSixFxDestinationsNameTheirModuleAndItsMix)
{
    const std::tuple<int, const char*, const char*, const char*> fx[] = {
        { 41, "DIST_DRIVE", "Distortion", "DIST_MIX" }, { 42, "DIST_MIX", "Distortion", "DIST_MIX" },
        { 49, "DELAY_FEEDBACK", "Delay", "DELAY_MIX" }, { 50, "DELAY_MIX", "Delay", "DELAY_MIX" },
        { 66, "REVERB_MIX", "Reverb", "REVERB_MIX" },   { 131, "REVERB_WIDTH", "Reverb", "REVERB_MIX" },
    };

    for (const auto& [index, id, type, mixId] : fx)
    {
        SCOPED_TRACE (index);
        EXPECT_TRUE (isFxDestination (index));
        EXPECT_EQ (fxParameterIdForDestination (index), id);
        EXPECT_EQ (fxModuleTypeForDestination (index), type);
        EXPECT_EQ (fxMixParameterIdForType (type), mixId);
    }

    // Counting over the whole allowlist catches a voice destination wrongly marked as FX, which
    // the six rows above would not notice.
    int fxCount = 0;
    for (const auto& allowed : allowlist)
        fxCount += isFxDestination (allowed.index) ? 1 : 0;
    EXPECT_EQ (fxCount, 6);

    EXPECT_TRUE (fxParameterIdForDestination (8).isEmpty());
    EXPECT_TRUE (fxModuleTypeForDestination (48).isEmpty());   // delay time: no FX destination of Genesis
    EXPECT_TRUE (fxMixParameterIdForType ("Chorus").isEmpty());
}

// Depth means something different for each destination. Fine tune adds 100 cents per unit, so 80
// with depth 0.5 gives 130, and drive adds 24, so 3 with depth 0.1 gives 5.4. Resonance and mix
// move by a share of the distance left: 0.5 with depth 0.5 gives 0.75. Balance and levels add the
// depth as it is and stop at the range's end, as 0.9 plus 0.3 does at 1.0.
TEST (RouteTargets, EndpointsFollowEachDestinationsLaw)
{
    struct Case
    {
        int index;
        float base, depth, expected;
    };

    const Case cases[] = {
        { 5, 0.0f, 0.5f, 50.0f },        // cents, no limit
        { 6, 80.0f, 0.5f, 130.0f },
        { 41, 3.0f, 0.1f, 5.4f },        // drive, no limit
        { 41, 30.0f, 0.5f, 42.0f },
        { 49, 0.9f, 0.5f, 0.99f },       // feedback stops short of runaway
        { 49, 0.2f, 0.2f, 0.3f },
        { 37, -0.5f, -1.0f, -1.0f },     // warp is bipolar
        { 38, 0.5f, 1.0f, 1.0f },
        { 57, 99.0f, 1.0f, 100.0f },     // LFO rate in Hz
        { 60, 0.01f, -1.0f, 0.001f },
        { 14, 0.5f, 0.2f, 0.7f },
        { 20, 0.9f, 0.3f, 1.0f },
        { 9, 0.5f, 0.5f, 0.75f },        // depth moves towards the range end by its share
        { 12, 0.5f, -0.5f, 0.25f },
        { 15, 0.2f, 1.0f, 1.0f },
        { 8, 1000.0f, 0.0f, 1000.0f },
        { 8, 1000.0f, 1.0f, 20000.0f },  // full depth lands on the law's ends
        { 11, 1000.0f, -1.0f, 20.0f },
        { 7, 0.4f, 0.5f, 0.4f },         // outside the allowlist: unmoved
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // The tolerance grows with the expected value, about 2 Hz at 20000, and keeps a small
        // fixed part so that values near 0 can still match.
        EXPECT_NEAR (routeEndpointValue (c.index, c.base, c.depth), c.expected, std::abs (c.expected) * 1.0e-4f + 1.0e-5f);
    }

    EXPECT_NEAR (fxRouteEndpoint (41, 3.0f, 0.1f), 5.4f, 1.0e-5f);
    EXPECT_NEAR (fxRouteEndpoint (49, 0.9f, 0.5f), 0.99f, 1.0e-6f);
    EXPECT_NEAR (fxRouteEndpoint (66, 0.9f, 0.5f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (fxRouteEndpoint (8, 0.5f, 0.7f), 1.0f, 1.0e-6f);   // not an FX destination: 0..1

    // A cutoff moved halfway to the top lands halfway up the law's knob, well above its base.
    const auto halfway = routeEndpointValue (8, 1000.0f, 0.5f);
    EXPECT_GT (halfway, 1000.0f);
    EXPECT_LT (halfway, 20000.0f);
}

TEST (RouteTargets, PerceptibleChangesByDestination)
{
    struct Case
    {
        const char* what;
        int index;
        float base, endpoint;
        bool perceptible;
    };

    const Case cases[] = {
        { "cutoff 3.01 semitones", 8, 1000.0f, 1190.0f, true },
        { "cutoff 2.997 semitones", 8, 1000.0f, 1189.0f, false },
        { "cutoff down 3.01 semitones", 11, 1190.0f, 1000.0f, true },
        { "cutoff below 20 Hz compared as 20 Hz", 8, 5.0f, 20.0f, false },
        { "cutoff from below 20 Hz", 8, 5.0f, 25.3f, true },
        { "LFO rate 0.2 to 0.75", 57, 0.2f, 0.75f, true },
        { "LFO rate 4 to 4.5 (12.5 %)", 58, 4.0f, 4.5f, false },
        { "LFO rate 4 to 4.6 (15 %)", 59, 4.0f, 4.6f, true },
        { "LFO rate 0.2 to 0.6 (below 0.5)", 60, 0.2f, 0.6f, false },
        { "fine tune 10 cents", 5, 0.0f, 10.0f, true },
        { "fine tune 9.9 cents", 6, 0.0f, 9.9f, false },
        { "resonance 0.08", 9, 0.5f, 0.58f, true },
        { "resonance 0.07", 12, 0.5f, 0.43f, false },
        { "balance 0.1", 14, 0.5f, 0.6f, true },
        { "balance 0.09", 14, 0.5f, 0.59f, false },
        { "warp 0.12", 37, -0.06f, 0.06f, true },
        { "warp 0.11", 38, 0.0f, 0.11f, false },
        { "delay mix 0.1", 50, 0.0f, 0.1f, true },
        { "reverb width 0.08", 131, 0.5f, 0.58f, true },
        { "outside the allowlist", 7, 0.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isPerceptibleRouteChange (c.index, effectiveChange (c.base, c.endpoint)), c.perceptible);
    }

    // A drive route of depth 0.1 adds 2.4, exactly the threshold.
    EXPECT_TRUE (isPerceptibleRouteChange (41, effectiveChange (1.0f, routeEndpointValue (41, 1.0f, 0.1f))));
    // A depth of 0.09 adds 2.16, which falls short of 2.4.
    EXPECT_FALSE (isPerceptibleRouteChange (41, effectiveChange (1.0f, routeEndpointValue (41, 1.0f, 0.09f))));

    // Only an effective route can be heard.
    auto refused = effectiveChange (1000.0f, 4000.0f);
    // The step from 1000 to 4000 Hz is two octaves, so the cleared flag is the sole reason for the
    // verdict.
    refused.effective = false;
    EXPECT_FALSE (isPerceptibleRouteChange (8, refused));
}

// For cutoff and drive the limit drops from 0.35 to 0.3 once the macro has more than one route,
// and a count of 0 is treated like 1. Resonance and delay feedback stay at 0.28 however many
// routes there are.
TEST (RouteTargets, MacroRouteDepthLimits)
{
    const std::tuple<int, int, float> cases[] = {
        { 8, 1, 0.35f }, { 8, 2, 0.3f }, { 8, 0, 0.35f }, { 41, 3, 0.3f },
        { 9, 1, 0.28f }, { 9, 2, 0.28f }, { 12, 1, 0.28f }, { 49, 1, 0.28f }, { 49, 4, 0.28f },
    };

    for (const auto& [index, routeCount, limit] : cases)
    {
        SCOPED_TRACE (juce::String (index) + " x" + juce::String (routeCount));
        EXPECT_FLOAT_EQ (macroRouteDepthLimit (index, routeCount), limit);
    }
}

TEST (RouteTargets, EndpointUnderMacroRoutesStartsFromTheStatesValue)
{
    auto state = plannertest::makeState ({ { "MIX", 0.25f } });
    // Stored in the older form: the id under "ID" and the value under "Value".
    juce::ValueTree level ("PARAM");
    level.setProperty ("ID", "OSC2_LEVEL", nullptr);
    level.setProperty ("Value", 0.5f, nullptr);
    state.appendChild (level, nullptr);
    // A node that names the parameter but holds no value: the state holds none.
    juce::ValueTree empty ("PARAM");
    empty.setProperty ("id", "OSC1_LEVEL", nullptr);
    state.appendChild (empty, nullptr);

    // OscMix appears twice with different depths, to show which of the two counts.
    const std::vector<MacroRouteTarget> routes { { "OscMix", 15, 0.5f }, { "Osc2Level", 22, 0.3f },
                                                 { "Osc1Level", 21, 0.2f }, { "OscMix", 15, 1.0f } };

    // The stored 0.25 is used and the fallback 0.9 ignored: 0.25 plus half of the remaining 0.75
    // is 0.625. Had the second route been applied as well, the result would be 1.0.
    EXPECT_NEAR (endpointUnderMacroRoutes (state, routes, 15, 0.9f), 0.625f, 1.0e-6f);   // the first route only
    EXPECT_NEAR (endpointUnderMacroRoutes (state, routes, 22, 0.0f), 0.8f, 1.0e-6f);
    // The node without a value must not read as 0: the fallback 0.1 plus 0.2 gives 0.3, where a
    // base of 0 would give 0.2.
    EXPECT_NEAR (endpointUnderMacroRoutes (state, routes, 21, 0.1f), 0.3f, 1.0e-6f);    // base from the fallback
    EXPECT_FLOAT_EQ (endpointUnderMacroRoutes (state, routes, 20, 0.42f), 0.42f);       // no route to it
    EXPECT_FLOAT_EQ (endpointUnderMacroRoutes (state, {}, 15, 0.42f), 0.42f);

    // The same node seen through the readers: the optional is empty and the fallback comes back.
    // -1 cannot be mistaken for a stored level, and the older form of OSC2_LEVEL still yields its
    // 0.5.
    EXPECT_FALSE (findStateValue (state, "OSC1_LEVEL").has_value());
    EXPECT_FLOAT_EQ (readStateValueOr (state, "OSC1_LEVEL", -1.0f), -1.0f);
    EXPECT_FLOAT_EQ (readStateValueOr (state, "OSC2_LEVEL", -1.0f), 0.5f);
}
