#include "Genesis/Planner/RouteEffect.h"

#include "Parameters/FxParameterIds.h"
#include "PlannerStateFixtures.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace plannertest;

namespace
{
MacroRouteTarget routeTo (const char* alias, float depth)
{
    return { alias, resolveRouteDestination (alias).index, depth };
}

constexpr const char* variation = "VariationOfCurrent";
constexpr const char* create = "CreateFromInit";
} // namespace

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

    const auto mixedDelay = [] { return makeState ({ { "DELAY_MIX", 0.3f }, { "DELAY_FEEDBACK", 0.2f } }); };
    const auto silentDelay = [] { return makeState ({ { "DELAY_MIX", 0.0f }, { "DELAY_FEEDBACK", 0.2f } }); };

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
        EXPECT_EQ (result.changed && result.audible, c.effective);
    }

    const auto result = probeFxRouteEffect (routeTo ("DelayFeedback", 0.2f), {}, mixedDelay(), {}, create);
    EXPECT_TRUE (result.fxTargetResolved);
    EXPECT_FLOAT_EQ (result.baseValue, 0.2f);
    EXPECT_FLOAT_EQ (result.endpointValue, 0.3f);
}

TEST (RouteEffectFx, AVariationIsProbedOverTheReferenceChain)
{
    // The reference has no reverb; the candidate switches the fixed-chain reverb on.
    const auto reference = addChain (makeState ({ { "DELAY_MIX", 0.0f } }), { { "Distortion", 0 }, { "Delay", 2 } });
    const auto candidate = makeState ({ { "REVERB_MIX", 0.3f }, { "REVERB_BYPASS", 0.0f } });

    const auto reverb = probeFxRouteEffect (routeTo ("ReverbMix", 0.2f), {}, candidate, reference, variation);
    EXPECT_TRUE (reverb.effective);
    EXPECT_TRUE (reverb.fxTargetResolved);
    EXPECT_FLOAT_EQ (reverb.baseValue, 0.3f);
    EXPECT_FLOAT_EQ (reverb.endpointValue, 0.5f);

    // The candidate leaves the reverb off: nothing of the type plays.
    const auto noReverb = probeFxRouteEffect (routeTo ("ReverbMix", 0.2f), {}, makeState(), reference, variation);
    EXPECT_FALSE (noReverb.fxTargetResolved);
    EXPECT_EQ (noReverb.code, routecode::fxTargetUnresolved);

    // A delay the reference keeps silent is heard only through a mix route of the same macro.
    const auto feedback = routeTo ("DelayFeedback", 0.2f);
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

TEST (RouteEffectFx, OverTheReferenceTheFirstSlotHeardDecidesAndEveryBypassedSlotIsSkipped)
{
    auto reference = addChain (makeState ({ { "REVERB_MIX", 0.4f } }),
                               { { "Reverb", 3, true, "rev-a" }, { "Reverb", 6, false, "rev-b" } });
    reference.setProperty (juce::Identifier (mapLegacyFxParamIdToSlotParamId (6, "Reverb", "REVERB_MIX")), 0.25f, nullptr);

    const auto mix = probeFxRouteEffect (routeTo ("ReverbMix", 0.5f), {}, makeState(), reference, variation);
    EXPECT_TRUE (mix.effective);
    EXPECT_FLOAT_EQ (mix.baseValue, 0.25f);   // the second slot's own value
    EXPECT_FLOAT_EQ (mix.endpointValue, 0.75f);

    // Both reverbs off: one bypassed in the chain, the other by its own bypass value.
    reference.setProperty (juce::Identifier (mapLegacyFxParamIdToSlotParamId (6, "Reverb", "REVERB_BYPASS")), 1.0f, nullptr);
    const auto off = probeFxRouteEffect (routeTo ("ReverbMix", 0.5f), {}, makeState(), reference, variation);
    EXPECT_TRUE (off.fxTargetResolved);
    EXPECT_FALSE (off.effective);
    EXPECT_EQ (off.code, routecode::fxTargetNotProcessing);
}

TEST (RouteEffect, AnLfoIsRoutedWhenSomeSlotTakesItToADestinationWithDepth)
{
    struct Case
    {
        const char* what;
        juce::ValueTree state;
        int lfo;
        bool routed;
    };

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
