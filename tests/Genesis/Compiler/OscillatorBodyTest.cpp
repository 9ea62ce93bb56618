#include "Genesis/Compiler/OscillatorBody.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
PromptAnalysis scoredAnalysis (const juce::String& prompt, int role, float brightness, float aggression, float digital,
                               float metallic)
{
    auto analysis = makeAnalysis (prompt, role);
    analysis.brightness = brightness;
    analysis.aggression = aggression;
    analysis.digital = digital;
    analysis.metallic = metallic;
    return analysis;
}

IntentParameterSpec specOf (const char* id)
{
    const auto spec = buildIntentParameterSchema().find (id);
    jassert (spec.has_value());
    return *spec;
}

float guard (const IntentCompilerContext& context, const char* id, float value)
{
    const auto spec = specOf (id);
    return applyPerceptionGuard (context, spec, value, spec.minValue, spec.maxValue);
}
} // namespace

TEST (OscillatorBody, EdgeTargetFromHarshWordsScoresGenresAndRoles)
{
    struct Case { const char* prompt; int role; float aggression, digital, metallic, edge; };
    const Case cases[] = {
        { "brutal bass", roleBass, 0, 0, 0, 1.0f },
        { "harsh", rolePad, 0, 0, 0, 1.0f },
        { "neuro bass", roleBass, 0, 0, 0, 0.88f },
        { "fm keys", roleKeys, 0, 0, 0, 0.68f },
        { "soft pad", rolePad, 0.5f, 0.25f, 0.1f, 0.36f },
        { "soft pad", rolePad, 0, 0, 3.0f, 0.72f },     // scores are clamped first
        { "impact", roleFx, 0, 0, 0, 0.58f },
        { "sweep", roleRiser, 0.9f, 0, 0, 0.648f },
        { "neurotic pad", rolePad, 0, 0, 0, 0.0f },    // whole words only
    };
    for (const auto& c : cases)
        EXPECT_NEAR (promptEdgeTarget (scoredAnalysis (c.prompt, c.role, 0.5f, c.aggression, c.digital, c.metallic)), c.edge, 1e-6)
            << c.prompt;
}

TEST (OscillatorBody, TrackerStartsFromTheClonedSeed)
{
    WavetableFixture tables ({ { 3 }, { 7 } });
    IntentCompilerContext context (&tables.view);
    context.perceptionGuardFired = true;
    const auto analysis = scoredAnalysis ("brutal", roleLead, 0.5f, 0, 0, 0);

    initOscillatorBodyTracker (context, makeSeedState ({ { "OSC1_WT_TABLE", 2.5 }, { "OSC2_WT_TABLE", 7.0 },
                                                         { "OSC1_LEVEL", 0.25 }, { "FM_DEPTH_A_B", 1.5 } }),
                               analysis);
    const auto& body = context.body;
    EXPECT_EQ (context.analysis, &analysis);
    EXPECT_FALSE (context.perceptionGuardFired);
    EXPECT_EQ (body.tableIndex[0], 2);      // halves round to even
    EXPECT_EQ (body.model[0], nullptr);     // no model for slot 2
    EXPECT_EQ (body.tableIndex[1], 7);
    ASSERT_NE (body.model[1], nullptr);
    EXPECT_EQ (body.model[1]->slot, 7);
    EXPECT_FLOAT_EQ (body.position[0], 0.5f);
    EXPECT_FLOAT_EQ (body.position[1], 0.5f);
    EXPECT_FLOAT_EQ (body.level[0], 0.25f);
    EXPECT_FLOAT_EQ (body.level[1], 1.0f);
    EXPECT_FLOAT_EQ (body.fmDepth, 1.5f);
    EXPECT_FLOAT_EQ (body.edgeTarget, 1.0f);

    initOscillatorBodyTracker (context, makeSeedState ({}), analysis);
    EXPECT_EQ (context.body.tableIndex[1], 1);
    EXPECT_FLOAT_EQ (context.body.fmDepth, 0.0f);
}

TEST (OscillatorBody, HarshnessFollowsTheCurveOnlyWhenItIsAuthoritative)
{
    EXPECT_FLOAT_EQ (sampleBehaviourCurve ({}, 0.3f, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ (sampleBehaviourCurve ({ 0.2f, 0.4f, 1.0f }, 0.75f, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ (sampleBehaviourCurve ({ 0.2f, 0.4f, 1.0f }, 2.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (sampleBehaviourCurve ({ 0.2f, 0.4f, 1.0f }, -1.0f, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ (sampleBehaviourCurve ({ 0.6f }, 0.9f, 0.0f), 0.6f);

    auto flat = makeModel ({ 2, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    EXPECT_FLOAT_EQ (perceivedHarshness (&flat, 0.0f), 1.0f);   // the weights add up to 1
    auto rising = makeModel ({ 2, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, true });
    EXPECT_FLOAT_EQ (perceivedHarshness (&rising, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (perceivedHarshness (&rising, 1.0f), 0.59f);
    rising.curve.authoritative = false;
    EXPECT_FLOAT_EQ (perceivedHarshness (&rising, 0.0f), 0.59f);
    flat.aggregate.available = false;
    EXPECT_EQ (perceivedHarshness (&flat, 0.5f), 0.0f);
    EXPECT_EQ (perceivedHarshness (nullptr, 0.5f), 0.0f);
}

TEST (OscillatorBody, RequestedTableStaysUnlessAnotherFitsClearlyBetter)
{
    // The prompt asks for brightness 1 and no roughness; each table's score is
    // 0.34 |brightness - 1| + 0.42 roughness (+ 0.08 for a confidence of 0).
    const auto analysis = scoredAnalysis ("pad", rolePad, 1.0f, 0, 0, 0);

    struct Case
    {
        const char* name;
        float requestedBrightness, requestedConfidence;
        int expected;
    };
    const Case cases[] = {
        { "barely trusted request stays", 0.0f, 0.1f, 5 },
        { "within 0.1 of the best stays", 0.75f, 1.0f, 5 },     // 0.085 worse
        { "0.1 or more worse is replaced", 0.7f, 1.0f, 9 },     // 0.102 worse
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WavetableFixture tables ({ { 5, c.requestedBrightness, 0.0f, 0, 0, 0, 0, c.requestedConfidence }, { 9, 1.0f, 0.0f } });
        IntentCompilerContext context (&tables.view);
        context.analysis = &analysis;
        EXPECT_EQ (chooseWavetableTable (context, 5, 1, 34), c.expected);
    }

    // Hidden or missing tables are never chosen; outside the range neither; the first of equal
    // scores wins; an illegal request takes the best legal table.
    WavetableFixture tables ({ { 4, 0.0f, 1.0f }, { 6, 1.0f, 0.0f }, { 8, 1.0f, 0.0f }, { 12, 1.0f, 0.0f } },
                             { { 20, "table-20", false, true } });
    tables.view.entries[1].hidden = true;
    IntentCompilerContext context (&tables.view);
    context.analysis = &analysis;
    EXPECT_EQ (chooseWavetableTable (context, 4, 1, 34), 8);
    EXPECT_EQ (chooseWavetableTable (context, 4, 1, 10), 8);
    EXPECT_EQ (chooseWavetableTable (context, 4, 1, 7), 4);     // no better table in range
    EXPECT_EQ (chooseWavetableTable (context, 99, 1, 34), 8);
    tables.view.entries[2].present = false;
    EXPECT_EQ (chooseWavetableTable (context, 4, 1, 34), 12);
    EXPECT_EQ (chooseWavetableTable (context, 30, 13, 30), 20);  // no model in range: the first entry
    EXPECT_EQ (chooseWavetableTable (context, 30, 21, 30), 21);  // nothing in range: the lowest
    EXPECT_EQ (chooseWavetableTable (context, 4, 10, 5), 4);     // an empty range changes nothing

    context.analysis = nullptr;
    EXPECT_EQ (chooseWavetableTable (context, 4, 1, 34), 4);
    IntentCompilerContext withoutView;
    withoutView.analysis = &analysis;
    EXPECT_EQ (chooseWavetableTable (withoutView, 4, 1, 34), 4);
}

TEST (OscillatorBody, PerceptionGuardPullsHarshPositionsTowardsCalm)
{
    // Harshness along the curve: 0.41 + 0.59 x; calm region 0..0.2, so the calm position 0.1
    // sounds 0.469. A "neuro" prompt allows 0.56 + 0.38 * 0.88 = 0.8944, reached at x = 0.821.
    WavetableFixture tables ({ { 3, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, true } });
    IntentCompilerContext context (&tables.view);
    const auto neuro = scoredAnalysis ("neuro pad", rolePad, 0.5f, 0, 0, 0);
    initOscillatorBodyTracker (context, makeSeedState ({ { "OSC1_WT_TABLE", 3 } }), neuro);
    ASSERT_NEAR (context.body.edgeTarget, 0.88f, 1e-6);

    EXPECT_FLOAT_EQ (guard (context, "OSC1_WT_POSITION", 0.81f), 0.81f);
    const auto pulled = guard (context, "OSC1_WT_POSITION", 0.95f);
    EXPECT_LT (pulled, 0.95f);
    EXPECT_GT (pulled, 0.1f);
    // Full trust moves the position by (1 - 0.8 c) of the way to calm.
    EXPECT_NEAR ((0.95f - pulled) / (0.95f - 0.1f), 1.0f - 0.8f * 0.88f, 1e-5);
    // The second oscillator has no model, and other parameters are never guarded.
    EXPECT_FLOAT_EQ (guard (context, "OSC2_WT_POSITION", 0.95f), 0.95f);
    EXPECT_FLOAT_EQ (guard (context, "FILTER1_CUTOFF", 20000.0f), 20000.0f);

    // A calm region that is itself no calmer leaves the value alone.
    WavetableFixture harshCalm ({ { 3, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, true, 0.9f, 1.0f } });
    IntentCompilerContext harshCalmContext (&harshCalm.view);
    initOscillatorBodyTracker (harshCalmContext, makeSeedState ({ { "OSC1_WT_TABLE", 3 } }), neuro);
    EXPECT_FLOAT_EQ (guard (harshCalmContext, "OSC1_WT_POSITION", 0.9f), 0.9f);

    // A harsh prompt (edge 1) is never guarded.
    initOscillatorBodyTracker (context, makeSeedState ({ { "OSC1_WT_TABLE", 3 } }), scoredAnalysis ("brutal", rolePad, 0.5f, 0, 0, 0));
    EXPECT_FLOAT_EQ (guard (context, "OSC1_WT_POSITION", 0.95f), 0.95f);
}

TEST (OscillatorBody, PerceptionGuardOfLevelsAndFmUsesTheAggregateWithoutACurve)
{
    // No curve: a position write is never guarded, a level write is judged by the aggregate
    // features (harshness 1 here). A soft prompt (edge 0) allows 0.56.
    WavetableFixture tables ({ { 3, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } });
    IntentCompilerContext context (&tables.view);
    const auto soft = scoredAnalysis ("soft pad", rolePad, 0.5f, 0, 0, 0);
    initOscillatorBodyTracker (context, makeSeedState ({ { "OSC1_WT_TABLE", 3 }, { "OSC2_WT_TABLE", 3 } }), soft);
    ASSERT_FLOAT_EQ (context.body.edgeTarget, 0.0f);

    EXPECT_FLOAT_EQ (guard (context, "OSC1_WT_POSITION", 0.95f), 0.95f);

    // Level 1 sounds 1.0; the target level f a / g = 0.56, and without a curve the guard trusts
    // the model at 0.55, so the level moves 0.55 of the way: 1 - 0.55 * 0.44.
    EXPECT_NEAR (guard (context, "OSC1_LEVEL", 1.0f), 1.0f - 0.55f * 0.44f, 1e-5);
    // Even a quiet level sounds the table at 0.65 of its harshness, above the allowance.
    EXPECT_LT (guard (context, "OSC1_LEVEL", 0.1f), 0.1f);
    EXPECT_FLOAT_EQ (guard (context, "OSC1_LEVEL", 0.0f), 0.0f);

    // FM depth: o = (0.65 + 0.35 * max level) * 1 * (1 + 0.175 a) is above 0.56 for any depth.
    const auto fm = guard (context, "FM_DEPTH_A_B", 2.0f);
    EXPECT_LT (fm, 2.0f);
    EXPECT_GT (fm, 0.0f);
    EXPECT_FLOAT_EQ (guard (context, "FM_DEPTH_A_B", 0.0f), 0.0f);

    // Without behaviour data nothing is guarded.
    IntentCompilerContext bare;
    initOscillatorBodyTracker (bare, makeSeedState ({}), soft);
    for (const auto* id : { "OSC1_LEVEL", "FM_DEPTH_A_B", "OSC1_WT_POSITION", "OSC1_WT_TABLE" })
        EXPECT_FLOAT_EQ (guard (bare, id, 0.9f), 0.9f) << id;
}
