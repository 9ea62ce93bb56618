/*
 * Checks the verdict on one macro route: whether turning the macro is heard, and if not, which
 * code refuses it. Two entry points are driven here: evaluateRouteEffect, which takes any route
 * together with a filter plan, and probeFxRouteEffect, which takes FX routes and needs no plan.
 * Both read a candidate state, a reference state, a mode string and the macro's other routes,
 * because a sibling route can make an otherwise silent target heard. A result carries the code,
 * the effective flag and the base and endpoint values, so the tests compare these together. The
 * remaining tests cover the balance policy, the search for a routed LFO and the copying of a
 * result under a new code.
 */
#include "Genesis/Planner/RouteEffect.h"

#include "Parameters/FxParameterIds.h"
#include "PlannerStateFixtures.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace plannertest;

namespace
{
// Takes the index from the product's own lookup, so alias and index agree. An alias outside the
// allowlist would come back with index 0, which is why the rows that need a mismatched alias and
// index build their target by hand.
MacroRouteTarget routeTo (const char* alias, float depth)
{
    return { alias, resolveRouteDestination (alias).index, depth };
}

// The mode decides whose FX chain is probed: with create the candidate's own state supplies it,
// with variation the reference does and the candidate is laid over it.
constexpr const char* variation = "VariationOfCurrent";
constexpr const char* create = "CreateFromInit";

// The filter plan shapes that the rules tell apart. linked and linkedLowHigh both set the link but
// differ in Filter B's role; linkedLowHigh and cleanup share the high-pass role but differ in the
// link. That lets a row show whether a refusal comes from the link, the role or both together.
enum class Plan { disabled, singleStage, dual, linked, linkedLowHigh, cleanup };

// Builds the plan in stages and returns as soon as the requested kind is complete, so a simpler
// kind keeps the default values of FilterPlan for everything after its exit. The single-stage rows
// depend on this: Filter B must be inactive by default for its routes to be refused.
FilterPlan makePlan (Plan kind)
{
    FilterPlan plan;

    if (kind == Plan::disabled)
        return plan;

    plan.enabled = true;
    plan.filterA.active = true;
    plan.filterA.role = "primary_tone";
    plan.filterA.model = kind == Plan::linkedLowHigh ? "lp24_ladder" : "lp12";

    if (kind == Plan::singleStage)
        return plan;

    plan.filterB.active = true;
    // Two kinds give Filter B the cleanup role. For example, linkedLowHigh ends as lp24_ladder
    // with a linked hp12, cleanup as lp12 with an unlinked hp12, and dual as lp12 with an unlinked
    // peak.
    const bool cleanup = kind == Plan::linkedLowHigh || kind == Plan::cleanup;
    plan.filterB.model = cleanup ? "hp12" : "peak";
    plan.filterB.role = cleanup ? "highpass_cleanup" : "secondary_color";
    plan.link = kind == Plan::linked || kind == Plan::linkedLowHigh;
    return plan;
}
} // namespace

// Runs one route per row through evaluateRouteEffect in create mode. An empty code means the route
// passed all the rules; otherwise the code names the rule that stopped it. When a rule is added or
// moved, rows that break more than one rule may change their code even though they stay refused.
TEST (RouteEffect, TheFirstRuleThatRefusesARouteGivesItsCode)
{
    struct Case
    {
        const char* what;
        MacroRouteTarget route;
        // The macro's other routes, without the route under test; the loop below adds that one
        // itself.
        std::vector<MacroRouteTarget> siblings;
        juce::ValueTree candidate;
        Plan plan;
        const char* code;   // empty: effective
    };

    // A balance of 0.5 is the middle of the policy tests: a depth of 0.2 ends at 0.7, which a dual
    // plan accepts and a cleanup plan refuses, while a depth of 0.05 ends at 0.55 and passes both.
    const auto filters = [] { return makeState ({ { "FILTER1_CUTOFF", 1000.0f }, { "FILTER2_CUTOFF", 2000.0f },
                                                  { "FILTER2_RESONANCE", 0.2f }, { "FILTER_BALANCE", 0.5f } }); };
    // Mix and both levels decide together whether an oscillator is heard. At mix 1.0 oscillator 1
    // is out whatever its level, and an OscMix sibling of depth -0.5 brings the mix to 0.5 and the
    // oscillator back. In the same way an Osc2Level sibling of depth 0.3 lifts a level of 0 to
    // 0.3.
    const auto oscillators = [] (float mix, float level1, float level2)
    { return makeState ({ { "MIX", mix }, { "OSC1_LEVEL", level1 }, { "OSC2_LEVEL", level2 } }); };
    // Modulation slot 4 takes source 3, which is LFO 3, to destination 8, the Filter-A cutoff.
    // With depth 0 the slot carries nothing, so the LFO counts as unrouted and a change of its
    // rate cannot be heard.
    const auto lfo3 = [] (float sync, float depth)
    { return makeState ({ { "LFO3_SYNC", sync }, { "LFO3_RATE", 2.0f }, { "MOD4_SRC", 3.0f }, { "MOD4_DST", 8.0f },
                          { "MOD4_DEPTH", depth } }); };

    // The first four rows show that alias and index must both be allowed and belong together:
    // Cutoff1 with index 7 is refused just as FMAmount is. Absent values matter further down:
    // without a voice count or an engine type the route is refused, yet without a MIX value
    // oscillator 2 still counts as heard. The last two rows show that FX routes do not depend on
    // the filter plan, and that a root without children gives no context to probe.
    const Case cases[] = {
        { "an alias outside the allowlist", { "FMAmount", 7, 0.3f }, {}, makeState(), Plan::dual, routecode::destinationNotAllowlisted },
        { "an alias in another letter case", { "cutoff1", 8, 0.3f }, {}, filters(), Plan::dual, routecode::destinationNotAllowlisted },
        { "no destination index", { "Cutoff1", 0, 0.3f }, {}, filters(), Plan::dual, routecode::destinationNotAllowlisted },
        { "an index outside the allowlist", { "Cutoff1", 7, 0.3f }, {}, filters(), Plan::dual, routecode::destinationNotAllowlisted },

        { "Filter-A cutoff", routeTo ("Cutoff1", 0.3f), {}, filters(), Plan::singleStage, "" },
        { "Filter-A cutoff without a plan", routeTo ("Cutoff1", 0.3f), {}, filters(), Plan::disabled, routecode::destinationIneffective },
        { "Filter-B cutoff in one stage", routeTo ("Cutoff2", 0.3f), {}, filters(), Plan::singleStage, routecode::destinationIneffective },
        { "Filter-B drive in one stage", routeTo ("Filter2Drive", 0.3f), {}, filters(), Plan::singleStage, routecode::destinationIneffective },
        { "Filter-B cutoff in two stages", routeTo ("Cutoff2", 0.3f), {}, filters(), Plan::dual, "" },
        { "Filter-B cutoff while linked", routeTo ("Cutoff2", 0.3f), {}, filters(), Plan::linked, routecode::linkedCutoff2RouteForbidden },
        { "Filter-B resonance while linked", routeTo ("Resonance2", 0.2f), {}, filters(), Plan::linked, "" },
        { "Filter-B resonance of a linked band window", routeTo ("Resonance2", 0.2f), {}, filters(), Plan::linkedLowHigh,
          routecode::linkedBandWindowResonance2RouteForbidden },
        { "balance 0.5 to 0.7", routeTo ("FilterBalance", 0.2f), {}, filters(), Plan::dual, "" },
        { "balance 0.5 to 0.7 behind a cleanup", routeTo ("FilterBalance", 0.2f), {}, filters(), Plan::cleanup,
          routecode::filterBalanceEndpointOutOfPolicy },
        { "balance 0.5 to 0.55 behind a cleanup", routeTo ("FilterBalance", 0.05f), {}, filters(), Plan::cleanup, "" },
        { "balance from outside the policy", routeTo ("FilterBalance", 0.2f), {}, makeState ({ { "FILTER_BALANCE", 0.05f } }),
          Plan::dual, routecode::filterBalanceEndpointOutOfPolicy },
        { "balance in one stage", routeTo ("FilterBalance", 0.2f), {}, filters(), Plan::singleStage, routecode::destinationIneffective },

        { "mix with a silent oscillator 2", routeTo ("OscMix", 0.2f), {}, oscillators (0.5f, 0.8f, 0.0f), Plan::dual,
          routecode::destinationIneffective },
        { "mix with oscillator 2 raised by the macro", routeTo ("OscMix", 0.2f), { routeTo ("Osc2Level", 0.3f) },
          oscillators (0.5f, 0.8f, 0.0f), Plan::dual, "" },
        { "fine tune of a heard oscillator 1", routeTo ("Osc1Fine", 0.3f), {}, oscillators (0.5f, 0.8f, 0.0f), Plan::dual, "" },
        { "fine tune of a silent oscillator 1", routeTo ("Osc1Fine", 0.3f), {}, oscillators (0.5f, 0.0f, 0.8f), Plan::dual,
          routecode::destinationIneffective },
        { "fine tune of oscillator 1 mixed out", routeTo ("Osc1Fine", 0.3f), {}, oscillators (1.0f, 0.8f, 0.8f), Plan::dual,
          routecode::destinationIneffective },
        { "fine tune of oscillator 1 mixed back in by the macro", routeTo ("Osc1Fine", 0.3f), { routeTo ("OscMix", -0.5f) },
          oscillators (1.0f, 0.8f, 0.8f), Plan::dual, "" },
        { "fine tune of oscillator 2 at the default mix", routeTo ("Osc2Fine", 0.3f), {}, makeState ({ { "OSC2_LEVEL", 0.5f } }),
          Plan::dual, "" },

        { "unison detune with four voices", routeTo ("Unison1Detune", 0.2f), {}, makeState ({ { "OSC1_UNISON_VOICES", 4.0f } }),
          Plan::dual, "" },
        { "unison spread with one voice", routeTo ("Unison2Spread", 0.2f), {}, makeState ({ { "OSC2_UNISON_VOICES", 1.0f } }),
          Plan::dual, routecode::destinationIneffective },
        { "unison detune without a voice count", routeTo ("Unison2Detune", 0.2f), {}, makeState(), Plan::dual,
          routecode::destinationIneffective },
        { "wavetable position of a wavetable engine", routeTo ("WT1Position", 0.2f), {}, makeState ({ { "OSC1_ENGINE_TYPE", 1.0f } }),
          Plan::dual, "" },
        { "wavetable position of the analogue engine", routeTo ("WT1Position", 0.2f), {},
          makeState ({ { "OSC1_ENGINE_TYPE", 0.0f } }), Plan::dual, routecode::destinationIneffective },
        { "wavetable position of the sample engine", routeTo ("WT2Position", 0.2f), {},
          makeState ({ { "OSC2_ENGINE_TYPE", 2.0f } }), Plan::dual, routecode::destinationIneffective },
        { "wavetable position without an engine", routeTo ("WT2Position", 0.2f), {}, makeState(), Plan::dual,
          routecode::destinationIneffective },
        { "warp with a warp mode", routeTo ("Warp1Amount", 0.2f), {},
          makeState ({ { "OSC1_ENGINE_TYPE", 1.0f }, { "OSC1_WARP_MODE", 1.0f } }), Plan::dual, "" },
        { "warp without a warp mode", routeTo ("Warp2Amount", 0.2f), {}, makeState ({ { "OSC2_ENGINE_TYPE", 1.0f } }),
          Plan::dual, routecode::destinationIneffective },
        { "warp of the analogue engine", routeTo ("Warp1Amount", 0.2f), {},
          makeState ({ { "OSC1_ENGINE_TYPE", 0.0f }, { "OSC1_WARP_MODE", 1.0f } }), Plan::dual, routecode::destinationIneffective },

        { "rate of a synced LFO that modulates", routeTo ("LFO3_Rate", 0.1f), {}, lfo3 (1.0f, 0.5f), Plan::dual,
          routecode::lfoRateSyncNotSupported },
        { "rate of a free LFO that modulates", routeTo ("LFO3_Rate", 0.1f), {}, lfo3 (0.0f, 0.5f), Plan::dual, "" },
        { "rate of an LFO that modulates nothing", routeTo ("LFO3_Rate", 0.1f), {}, lfo3 (0.0f, 0.0f), Plan::dual,
          routecode::destinationIneffective },

        { "sub level already at its top", routeTo ("SubLevel", 0.2f), {}, makeState ({ { "SUB_LEVEL", 1.0f } }), Plan::dual,
          routecode::destinationIneffective },
        { "sub level with room", routeTo ("SubLevel", 0.2f), {}, makeState ({ { "SUB_LEVEL", 0.5f } }), Plan::dual, "" },
        { "noise level of depth 0", routeTo ("NoiseLevel", 0.0f), {}, makeState ({ { "NOISE_LEVEL", 0.5f } }), Plan::dual,
          routecode::destinationIneffective },

        { "an FX destination is probed", routeTo ("DelayMix", 0.2f), {}, makeState ({ { "DELAY_MIX", 0.3f } }), Plan::disabled, "" },
        { "an FX destination without a context", routeTo ("DelayMix", 0.2f), {}, juce::ValueTree ("PARAMS_V2"), Plan::dual,
          routecode::fxPreviewContextUnavailable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto macro = c.siblings;
        // The route goes in front of its siblings because the first route to a destination is the
        // one that counts when an endpoint under the macro is worked out. The copy keeps the table
        // row unchanged.
        macro.insert (macro.begin(), c.route);
        const auto result = evaluateRouteEffect (c.route, macro, c.candidate, {}, create, makePlan (c.plan));
        EXPECT_EQ (result.code, c.code);
        // Ties the flag to the code: a result is effective exactly when its code is empty, so
        // neither can drift from the other.
        EXPECT_EQ (result.effective, juce::String (c.code).isEmpty());
    }
}

// A refusal still reports where the route would have gone, so a caller can explain it or correct
// the depth. Here 0.5 plus 0.2 gives 0.7, above the 0.60 a cleanup plan allows, and both numbers
// survive the refusal.
TEST (RouteEffect, ARefusedVoiceRouteStillCarriesItsBaseAndEndpoint)
{
    const auto state = makeState ({ { "FILTER_BALANCE", 0.5f } });
    const auto route = routeTo ("FilterBalance", 0.2f);
    const auto result = evaluateRouteEffect (route, { route }, state, {}, variation, makePlan (Plan::cleanup));
    EXPECT_EQ (result.code, routecode::filterBalanceEndpointOutOfPolicy);
    EXPECT_FLOAT_EQ (result.baseValue, 0.5f);
    EXPECT_FLOAT_EQ (result.endpointValue, 0.7f);
    // A voice route has no FX module to find, so this flag stays false whatever the verdict.
    EXPECT_FALSE (result.fxTargetResolved);

    // Absent values read as 0.
    const auto sub = evaluateRouteEffect (routeTo ("SubLevel", 0.25f), {}, makeState(), {}, create, makePlan (Plan::dual));
    // The macro list is empty in this call, so the endpoint comes from the route passed in and not
    // from a search of the macro: 0 plus 0.25 is 0.25.
    EXPECT_TRUE (sub.effective);
    EXPECT_FLOAT_EQ (sub.baseValue, 0.0f);
    EXPECT_FLOAT_EQ (sub.endpointValue, 0.25f);
    // 19 is the destination index of SubLevel; the perceptibility rule goes by index, not by
    // alias.
    EXPECT_TRUE (isPerceptibleRouteChange (19, sub));
}

// The range is 0.12 to 0.82 with a colouring Filter B and 0.12 to 0.60 with a cleanup one, ends
// included. The value 0.61 separates the two: dual accepts it and linkedLowHigh refuses it.
// Without a second stage even the centre value 0.5 is outside the policy.
TEST (RouteEffect, TheBalancePolicyDependsOnFilterBsRole)
{
    const std::tuple<Plan, float, bool> cases[] = {
        { Plan::dual, 0.12f, true },    { Plan::dual, 0.1199f, false }, { Plan::dual, 0.82f, true },
        { Plan::dual, 0.8201f, false }, { Plan::dual, 0.61f, true },    { Plan::cleanup, 0.60f, true },
        { Plan::cleanup, 0.6001f, false }, { Plan::cleanup, 0.12f, true }, { Plan::linkedLowHigh, 0.61f, false },
        { Plan::singleStage, 0.5f, false }, { Plan::disabled, 0.5f, false },
    };

    for (const auto& [plan, value, inPolicy] : cases)
    {
        // The trace prints the plan as its position in the enum, counted from 0, so dual shows as
        // 2. Reordering the enum changes these messages but not the checks.
        SCOPED_TRACE (juce::String ((int) plan) + " at " + juce::String (value));
        EXPECT_EQ (makePlan (plan).isBalanceEndpointInPolicy (value), inPolicy);
    }

    // The plan stays enabled and Filter B keeps its role, so the active flag alone makes the
    // policy refuse 0.5.
    auto inactive = makePlan (Plan::dual);
    inactive.filterB.active = false;
    EXPECT_FALSE (inactive.isBalanceEndpointInPolicy (0.5f));
}

// In create mode an FX route has to clear several hurdles: a context to probe, a module of the
// right type, a module that is not bypassed, a value that moves, and a mix that lets it be heard.
// Each of these has a row that fails there, with its own code or the shared
// destinationIneffective.
TEST (RouteEffectFx, ACandidatesOwnChainDecidesWhetherAnFxRouteIsHeard)
{
    struct Case
    {
        const char* what;
        juce::ValueTree candidate;
        MacroRouteTarget route;
        std::vector<MacroRouteTarget> siblings;
        bool effective;
        const char* code;
    };

    // The two states differ in the mix alone, so a different verdict on the same feedback route
    // can come only from whether the delay is heard.
    const auto mixedDelay = [] { return makeState ({ { "DELAY_MIX", 0.3f }, { "DELAY_FEEDBACK", 0.2f } }); };
    const auto silentDelay = [] { return makeState ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.2f } }); };

    // A state without a chain child still offers its delay, reverb and distortion, while an
    // explicit chain offers just its slots: one holding a reverb leaves the delay unresolved.
    // Bypass counts from either place, the slot's flag or the REVERB_BYPASS value. Feedback at
    // 0.99 is refused because it already sits at its limit and cannot move, and a DelayMix sibling
    // of depth 0.15 lifts a silent delay from 0 to 0.15, enough for the feedback to be heard.
    const Case cases[] = {
        { "feedback over a mixed delay", mixedDelay(), routeTo ("DelayFeedback", 0.2f), {}, true, "" },
        { "feedback over a silent delay", silentDelay(), routeTo ("DelayFeedback", 0.2f), {}, false,
          routecode::destinationIneffective },
        { "feedback raised into hearing by a mix route", silentDelay(), routeTo ("DelayFeedback", 0.2f),
          { routeTo ("DelayMix", 0.15f) }, true, "" },
        { "a mix route of depth 0 raises nothing", silentDelay(), routeTo ("DelayFeedback", 0.2f),
          { routeTo ("DelayMix", 0.0f) }, false, routecode::destinationIneffective },
        { "the mix itself is heard whenever the delay processes", silentDelay(), routeTo ("DelayMix", 0.2f), {}, true, "" },
        { "feedback already at its top", makeState ({ { "DELAY_MIX", 0.3f }, { "DELAY_FEEDBACK", 0.99f } }),
          routeTo ("DelayFeedback", 0.3f), {}, false, routecode::destinationIneffective },
        { "a chain without a delay", addChain (makeState ({ { "DELAY_MIX", 0.5f } }), { { "Reverb", 0 } }),
          routeTo ("DelayMix", 0.2f), {}, false, routecode::fxTargetUnresolved },
        { "a bypassed delay", addChain (makeState ({ { "DELAY_MIX", 0.5f } }), { { "Delay", 0, true } }),
          routeTo ("DelayMix", 0.2f), {}, false, routecode::fxTargetNotProcessing },
        { "a bypassed reverb", makeState ({ { "REVERB_MIX", 0.5f }, { "REVERB_BYPASS", 1.0f } }), routeTo ("ReverbMix", 0.2f),
          {}, false, routecode::fxTargetNotProcessing },
        { "reverb width over a mixed reverb", makeState ({ { "REVERB_MIX", 0.5f }, { "REVERB_WIDTH", 0.5f } }),
          routeTo ("ReverbWidth", 0.2f), {}, true, "" },
        { "drive over an unmixed distortion", makeState ({ { "DIST_MIX", 0.0f } }), routeTo ("DistDrive", 0.1f), {}, false,
          routecode::destinationIneffective },
        { "drive raised into hearing", makeState ({ { "DIST_MIX", 0.0f } }), routeTo ("DistDrive", 0.1f),
          { routeTo ("DistMix", 0.2f) }, true, "" },
        { "no context to probe", juce::ValueTree ("PARAMS_V2"), routeTo ("DelayMix", 0.2f), {}, false,
          routecode::fxPreviewContextUnavailable },
        { "an invalid state", juce::ValueTree(), routeTo ("DelayMix", 0.2f), {}, false,
          routecode::fxPreviewContextUnavailable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto macro = c.siblings;
        macro.insert (macro.begin(), c.route);
        const auto result = probeFxRouteEffect (c.route, macro, c.candidate, {}, create);
        EXPECT_EQ (result.effective, c.effective);
        EXPECT_EQ (result.code, c.code);
        // The verdict needs both halves: the value must move and the module must be heard. The
        // refused rows each lack at least one of them.
        EXPECT_EQ (result.changed && result.audible, c.effective);
    }

    // The macro list may be empty here too. A depth of 0.2 moves the feedback by 0.1, from 0.2 to
    // 0.3, and not by the full depth.
    const auto result = probeFxRouteEffect (routeTo ("DelayFeedback", 0.2f), {}, mixedDelay(), {}, create);
    EXPECT_TRUE (result.fxTargetResolved);
    EXPECT_FLOAT_EQ (result.baseValue, 0.2f);
    EXPECT_FLOAT_EQ (result.endpointValue, 0.3f);
}

// In variation mode the chain comes from the reference, while the candidate can still switch on a
// reverb that the reference lacks and supply its values.
TEST (RouteEffectFx, AVariationIsProbedOverTheReferenceChain)
{
    // The reference has no reverb; the candidate switches the fixed-chain reverb on.
    const auto reference = addChain (makeState ({ { "DELAY_MIX", 0.0f } }), { { "Distortion", 0 }, { "Delay", 2 } });
    const auto candidate = makeState ({ { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 0.0f } });

    const auto reverb = probeFxRouteEffect (routeTo ("ReverbMix", 0.2f), {}, candidate, reference, variation);
    EXPECT_TRUE (reverb.effective);
    EXPECT_TRUE (reverb.fxTargetResolved);
    // The base is the candidate's 0.3, since the reference holds no reverb mix; adding the depth
    // of 0.2 gives 0.5.
    EXPECT_FLOAT_EQ (reverb.baseValue, 0.3f);
    EXPECT_FLOAT_EQ (reverb.endpointValue, 0.5f);

    // The candidate leaves the reverb off: nothing of the type plays.
    const auto noReverb = probeFxRouteEffect (routeTo ("ReverbMix", 0.2f), {}, makeState(), reference, variation);
    EXPECT_FALSE (noReverb.fxTargetResolved);
    EXPECT_EQ (noReverb.code, routecode::fxTargetUnresolved);

    // A delay the reference keeps silent is heard only through a mix route of the same macro.
    const auto feedback = routeTo ("DelayFeedback", 0.2f);
    // The feedback value does move, but the reference's delay mix is 0. That is the case where
    // changed is true and audible is false, and the route is refused for the second reason alone.
    // A DelayMix route of depth 0.1 in the same macro then turns the verdict round.
    const auto silent = probeFxRouteEffect (feedback, { feedback }, makeState(), reference, variation);
    EXPECT_FALSE (silent.effective);
    EXPECT_TRUE (silent.changed);
    EXPECT_FALSE (silent.audible);
    EXPECT_EQ (silent.code, routecode::destinationIneffective);
    EXPECT_TRUE (probeFxRouteEffect (feedback, { feedback, routeTo ("DelayMix", 0.1f) }, makeState(), reference, variation)
                     .effective);

    // An empty candidate is fine here: the reference supplies the chain.
    EXPECT_EQ (probeFxRouteEffect (feedback, {}, juce::ValueTree(), reference, variation).code,
               routecode::destinationIneffective);
}

// Two slots of one type sit in the chain, so the probe has to choose. It passes over the bypassed
// rev-a and reads rev-b, and reports the module as not processing once neither is left.
TEST (RouteEffectFx, OverTheReferenceTheFirstSlotHeardDecidesAndEveryBypassedSlotIsSkipped)
{
    auto reference = addChain (makeState ({ { "REVERB_MIX", 0.4f } }),
                               { { "Reverb", 3, true, "rev-a" }, { "Reverb", 6, false, "rev-b" } });
    // Slot values are properties on the state's root, under an id built from the slot's lane, here
    // 6. This one takes precedence over the shared REVERB_MIX of 0.4, so a base of 0.4 in the
    // result would mean the wrong value was read.
    reference.setProperty (juce::Identifier (mapLegacyFxParamIdToSlotParamId (6, "Reverb", "REVERB_MIX")), 0.25f, nullptr);

    const auto mix = probeFxRouteEffect (routeTo ("ReverbMix", 0.5f), {}, makeState(), reference, variation);
    EXPECT_TRUE (mix.effective);
    EXPECT_FLOAT_EQ (mix.baseValue, 0.25f);   // the second slot's own value
    EXPECT_FLOAT_EQ (mix.endpointValue, 0.75f);

    // Both reverbs off: one bypassed in the chain, the other by its own bypass value.
    reference.setProperty (juce::Identifier (mapLegacyFxParamIdToSlotParamId (6, "Reverb", "REVERB_BYPASS")), 1.0f, nullptr);
    // The same reference tree has been changed in place, so the checks on mix have to come before
    // this step. The target is still resolved because reverb slots exist; being switched off is
    // reported separately from being absent.
    const auto off = probeFxRouteEffect (routeTo ("ReverbMix", 0.5f), {}, makeState(), reference, variation);
    EXPECT_TRUE (off.fxTargetResolved);
    EXPECT_FALSE (off.effective);
    EXPECT_EQ (off.code, routecode::fxTargetNotProcessing);
}

// A slot counts when its source is the LFO asked for, its destination is not 0 and its depth is
// more than a trace in either direction. All three must hold in one slot.
TEST (RouteEffect, AnLfoIsRoutedWhenSomeSlotTakesItToADestinationWithDepth)
{
    struct Case
    {
        const char* what;
        juce::ValueTree state;
        int lfo;
        bool routed;
    };

    // Slots 1 and 32 check that the search reaches both numbers. A stored source of 2.9 must round
    // to 3, as cutting it off would give LFO 2. A depth of -0.2 counts by its size, while 0.000001
    // is treated as none, and an absent depth reads as none too.
    const Case cases[] = {
        { "slot 1", makeState ({ { "MOD1_SRC", 3.0f }, { "MOD1_DST", 8.0f }, { "MOD1_DEPTH", 0.4f } }), 3, true },
        { "slot 32, negative depth", makeState ({ { "MOD32_SRC", 2.0f }, { "MOD32_DST", 66.0f }, { "MOD32_DEPTH", -0.2f } }), 2,
          true },
        { "a stored source of 2.9 rounds to 3", makeState ({ { "MOD5_SRC", 2.9f }, { "MOD5_DST", 8.0f }, { "MOD5_DEPTH", 0.4f } }),
          3, true },
        { "another LFO", makeState ({ { "MOD1_SRC", 3.0f }, { "MOD1_DST", 8.0f }, { "MOD1_DEPTH", 0.4f } }), 4, false },
        { "no destination", makeState ({ { "MOD1_SRC", 3.0f }, { "MOD1_DST", 0.0f }, { "MOD1_DEPTH", 0.4f } }), 3, false },
        { "no depth", makeState ({ { "MOD1_SRC", 3.0f }, { "MOD1_DST", 8.0f }, { "MOD1_DEPTH", 0.000001f } }), 3, false },
        { "depth absent", makeState ({ { "MOD1_SRC", 3.0f }, { "MOD1_DST", 8.0f } }), 3, false },
        { "nothing routed", makeState(), 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isLfoSourceRouted (c.state, c.lfo), c.routed);
    }
}

// withCode returns a changed copy and leaves the original alone. It does not touch the effective
// flag, so the copy holds a refusal code while effective is still true; code that turns a result
// into a refusal has to set the flag itself.
TEST (RouteEffect, WithCodeReplacesOnlyTheCode)
{
    RouteEffectResult result;
    result.effective = true;
    result.baseValue = 0.2f;
    result.endpointValue = 0.4f;

    const auto coded = result.withCode (routecode::destinationIneffective);
    EXPECT_EQ (coded.code, routecode::destinationIneffective);
    EXPECT_TRUE (coded.effective);
    EXPECT_FLOAT_EQ (coded.baseValue, 0.2f);
    EXPECT_FLOAT_EQ (coded.endpointValue, 0.4f);
    EXPECT_TRUE (result.code.isEmpty());
}
