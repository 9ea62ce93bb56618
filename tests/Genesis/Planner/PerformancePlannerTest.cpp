/*
 * Verifies the plans made for performance macros and for modulation routes, before anything is
 * applied to a sound. Macro plans depend on the lane, the role, the filter layout and the prompt's
 * targets; they are flattened to text lines so a whole plan can be compared at once. Modulation
 * plans depend on a family name alone and hold two routes each. The applied counters and flags are
 * expected to stay at zero or false, since planning only records what is requested.
 */
#include "Genesis/Planner/PerformancePlanner.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// All three targets are zero, so the main table shows the base depths; the test on aggression,
// movement and wetness raises them from there.
PromptAnalysis neutralAnalysis()
{
    PromptAnalysis analysis;
    analysis.descriptors = juce::StringArray ("generated");
    analysis.aggression = 0.0f;
    analysis.movement = 0.0f;
    analysis.wetness = 0.0f;
    return analysis;
}

// The first stage is active in every plan, so twoStages decides whether there is a second one to
// balance against. The routing tells parallel from serial, which changes the sign of the balance
// depth in the plans below.
FilterPlan filterPlan (bool twoStages, bool parallel)
{
    FilterPlan plan;
    plan.enabled = plan.filterA.active = true;
    plan.filterB.active = twoStages;
    plan.routing = parallel ? routingParallel : routingSerial;
    return plan;
}

/** The plan as "role: destination depth, ..." lines, one per macro. */
juce::StringArray describe (const PerformancePlan& plan)
{
    // Depths are printed with three decimals, which hides float rounding but still shows a change
    // of 0.001. A line looks like "2 body/BODY: SubLevel 0.200", and the order of macros and
    // routes is part of the comparison.
    juce::StringArray lines;

    for (const auto& macro : plan.macros)
    {
        juce::StringArray routes;
        for (const auto& route : macro.routes)
            routes.add (route.destination + " " + juce::String (route.depth, 3));
        lines.add (juce::String (macro.macroIndex) + " " + macro.role + "/" + macro.label + ": " + routes.joinIntoString (", "));
    }

    return lines;
}
} // namespace

TEST (PerformancePlanner, AddMacroLimitsDepthsAndSkipsAMacroWithoutRoutes)
{
    PerformancePlan plan;
    // Depths are held within -0.7 to 0.7 with their sign kept: 0.9 becomes 0.7, -1.2 becomes -0.7,
    // and 0.7 sits on the limit and passes unchanged.
    plan.addMacro (3, "edge", "EDGE", { { "Filter1Drive", 0.9f }, { "DistDrive", -1.2f }, { "Cutoff1", 0.7f } });
    plan.addMacro (4, "empty", "EMPTY", {});

    // One macro, not two: the call without routes must leave no entry behind. The ASSERT also
    // protects the reference taken to element 0.
    ASSERT_EQ (plan.macros.size(), 1);
    const auto& macro = plan.macros.getReference (0);
    EXPECT_EQ (macro.macroIndex, 3);
    EXPECT_EQ (macro.requestedMacroIndex, 3);
    // A new macro carries the index it asked for, while the applied index and the route slots stay
    // 0 until something is really applied.
    EXPECT_EQ (macro.appliedMacroIndex, 0);
    EXPECT_EQ (macro.ownershipStatus, "free");
    EXPECT_FALSE (macro.macroRemapped);
    EXPECT_EQ (macro.role, "edge");
    EXPECT_EQ (macro.label, "EDGE");
    ASSERT_EQ (macro.routes.size(), 3);
    EXPECT_FLOAT_EQ (macro.routes[0].depth, 0.7f);
    EXPECT_FLOAT_EQ (macro.routes[1].depth, -0.7f);
    EXPECT_FLOAT_EQ (macro.routes[2].depth, 0.7f);
    EXPECT_FALSE (macro.routes[0].applied || macro.routes[0].reusedExisting);
    EXPECT_EQ (macro.routes[0].appliedSlot, 0);
    // addMacro itself adds up the routes, so the total is already 3 at this point.
    EXPECT_EQ (plan.routesRequested, 3);
    EXPECT_EQ (plan.macrosRequested, 0);   // the planner counts the macros once they are all added
}

TEST (PerformancePlanner, EachLanePlansItsRowOfMacros)
{
    struct Case
    {
        const char* what;
        VariationLane lane;
        GenesisSoundRole role;
        FilterPlan filters;
        const char* strategy;
        juce::StringArray macros;
        int routes;
    };

    // The descriptor "dry" is the only difference from the neutral prompt, so any change in the
    // plan comes from that word.
    auto dry = neutralAnalysis();
    dry.descriptors = juce::StringArray ("dry");
    // With two stages the balance depth is positive for parallel and negative for serial routing,
    // as in 0.200 against -0.180 for the richer body. With one stage another macro takes the same
    // number, so the ones after it do not shift. A bass gets more SubLevel than a lead, 0.200
    // against 0.120 in the safe core. The last row shows that an unknown lane still reports the
    // safe core strategy but plans no macros.
    const Case cases[] = {
        { "safe core bass", laneSafeCore, roleBass, filterPlan (false, false), "performance_safecore",
          { "1 brightness/BRIGHTNESS: Cutoff1 0.220", "2 body/BODY: SubLevel 0.200" }, 2 },
        { "safe core lead", laneSafeCore, roleLead, filterPlan (false, false), "performance_safecore",
          { "1 brightness/BRIGHTNESS: Cutoff1 0.220", "2 body/BODY: SubLevel 0.120" }, 2 },
        { "richer body, parallel stages", laneHarmonicBody, roleBass, filterPlan (true, true), "performance_harmonicbody",
          { "1 body/BODY: SubLevel 0.240, Filter1Drive 0.100", "2 topology/TOPOLOGY: FilterBalance 0.200", "3 air/AIR: NoiseLevel 0.120" },
          4 },
        { "richer body, serial stages", laneHarmonicBody, roleLead, filterPlan (true, false), "performance_harmonicbody",
          { "1 body/BODY: SubLevel 0.140, Filter1Drive 0.100", "2 topology/TOPOLOGY: FilterBalance -0.180",
            "3 air/AIR: NoiseLevel 0.120" },
          4 },
        { "richer body, one stage", laneHarmonicBody, roleLead, filterPlan (false, false), "performance_harmonicbody",
          { "1 body/BODY: SubLevel 0.140, Filter1Drive 0.100", "2 brightness/BRIGHTNESS: Cutoff1 0.180", "3 air/AIR: NoiseLevel 0.120" },
          4 },
        { "living motion", laneMotionMatrix, rolePad, filterPlan (true, true), "performance_motionmatrix",
          { "1 motion/MOTION: WT1Position 0.180, LFO1_Rate 0.100", "2 brightness/BRIGHTNESS: Cutoff1 0.180",
            "3 body/BODY: SubLevel 0.140", "4 level/LEVEL: Osc1Level 0.120" },
          5 },
        { "polished space", laneFxDepth, rolePad, filterPlan (false, false), "performance_fxdepth",
          { "1 space/SPACE: ReverbMix 0.140, ReverbWidth 0.140", "2 echo/ECHO: DelayMix 0.140, DelayFeedback 0.120",
            "3 drive/DRIVE: DistMix 0.120, DistDrive 0.140" },
          6 },
        { "playable shape, serial stages", lanePerformanceShape, roleLead, filterPlan (true, false), "performance_performanceshape",
          { "1 brightness/BRIGHTNESS: Cutoff1 0.240", "2 bite/BITE: Resonance1 0.120, Filter1Drive 0.100",
            "3 topology/TOPOLOGY: FilterBalance -0.160", "4 weight/WEIGHT: SubLevel 0.120, Osc1Level 0.100",
            "5 air/AIR: NoiseLevel 0.100" },
          7 },
        { "playable shape, one stage", lanePerformanceShape, roleLead, filterPlan (false, false), "performance_performanceshape",
          { "1 brightness/BRIGHTNESS: Cutoff1 0.240", "2 bite/BITE: Resonance1 0.120, Filter1Drive 0.100",
            "3 body/BODY: SubLevel 0.140", "4 weight/WEIGHT: SubLevel 0.120, Osc1Level 0.100", "5 air/AIR: NoiseLevel 0.100" },
          7 },
        { "character edge, two stages", laneExperimentalEdge, roleLead, filterPlan (true, true), "performance_experimentaledge",
          { "1 edge/EDGE: Filter1Drive 0.180, DistDrive 0.160", "2 tension/TENSION: Resonance1 0.140",
            "3 character/CHARACTER: Filter2Drive 0.160", "4 texture/TEXTURE: NoiseLevel 0.120" },
          5 },
        { "character edge, one stage", laneExperimentalEdge, roleLead, filterPlan (false, false), "performance_experimentaledge",
          { "1 edge/EDGE: Filter1Drive 0.180, DistDrive 0.160", "2 tension/TENSION: Resonance1 0.140",
            "3 brightness/BRIGHTNESS: Cutoff1 0.180", "4 texture/TEXTURE: NoiseLevel 0.120" },
          5 },
        { "a lane outside the six", (VariationLane) 7, roleLead, filterPlan (true, true), "performance_safecore", {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto plan = planPerformanceMacros (neutralAnalysis(), c.role, c.lane, c.filters);
        EXPECT_EQ (plan.strategyId, c.strategy);
        EXPECT_EQ (describe (plan), c.macros);
        // The macro count must match the number of lines, and the route count is the sum over all
        // macros: the playable shape has 1 + 2 + 1 + 2 + 1 = 7.
        EXPECT_EQ (plan.macrosRequested, c.macros.size());
        EXPECT_EQ (plan.routesRequested, c.routes);
        // Three counters are added together so that one check covers them all; as counts they can
        // only sum to 0 if each is 0.
        EXPECT_EQ (plan.macrosApplied + plan.routesApplied + plan.routesSkipped, 0);
    }

    // A dry prompt's polished space keeps to the dry voice.
    EXPECT_EQ (describe (planPerformanceMacros (dry, roleLead, laneFxDepth, filterPlan (false, false))),
               juce::StringArray ({ "1 brightness/BRIGHTNESS: Cutoff1 0.180", "2 body/BODY: SubLevel 0.120",
                                    "3 air/AIR: NoiseLevel 0.100" }));
}

TEST (PerformancePlanner, DepthsFollowAggressionMovementAndWetness)
{
    // All three targets are at 1 together, so the lines below fix the depths at the top of the
    // range but do not show which target moves which depth.
    auto analysis = neutralAnalysis();
    analysis.aggression = 1.0f;
    analysis.movement = 1.0f;
    analysis.wetness = 1.0f;

    // Against the neutral table Filter1Drive goes from 0.180 to 0.280 and Resonance1 from 0.140 to
    // 0.240. DistDrive, Cutoff1 and NoiseLevel keep their depths, so not every route reacts.
    EXPECT_EQ (describe (planPerformanceMacros (analysis, roleLead, laneExperimentalEdge, filterPlan (false, false))),
               juce::StringArray ({ "1 edge/EDGE: Filter1Drive 0.280, DistDrive 0.160", "2 tension/TENSION: Resonance1 0.240",
                                    "3 brightness/BRIGHTNESS: Cutoff1 0.180", "4 texture/TEXTURE: NoiseLevel 0.120" }));
    // Both routes of this macro rise by 0.100, from 0.120 and 0.100 in the neutral table.
    EXPECT_EQ (describe (planPerformanceMacros (analysis, roleLead, lanePerformanceShape, filterPlan (false, false)))[1],
               "2 bite/BITE: Resonance1 0.220, Filter1Drive 0.200");
    // WT1Position rises by 0.080, from 0.180 to 0.260, while the LFO1_Rate route stays at 0.100.
    EXPECT_EQ (describe (planPerformanceMacros (analysis, roleLead, laneMotionMatrix, filterPlan (false, false)))[0],
               "1 motion/MOTION: WT1Position 0.260, LFO1_Rate 0.100");
    // Only ReverbMix moves, from 0.140 to 0.240; ReverbWidth in the same macro does not.
    EXPECT_EQ (describe (planPerformanceMacros (analysis, roleLead, laneFxDepth, filterPlan (false, false)))[0],
               "1 space/SPACE: ReverbMix 0.240, ReverbWidth 0.140");

    // Targets beyond 0..1 count as their limit.
    analysis.aggression = 5.0f;
    // The result equals the one for a target of 1. If the depth went on rising by 0.100 per unit,
    // a target of 5 would give 0.640, which is still under the 0.7 limit in addMacro, so that
    // limit could not hide a missing clamp on the target.
    EXPECT_EQ (describe (planPerformanceMacros (analysis, roleLead, laneExperimentalEdge, filterPlan (false, false)))[1],
               "2 tension/TENSION: Resonance1 0.240");
}

TEST (PerformancePlanner, EachMotionFamilyPlansItsTwoRoutes)
{
    // Each row is the requested family, the family stored in the plan, and the roles of the first
    // and second route. The last three rows show the fallback: "none", an empty name and "Neuro"
    // with a capital all become evolving, so family names are matched with their case.
    const std::tuple<const char*, const char*, const char*, const char*> families[] = {
        { "alive", "alive", "breathing_filter", "subtle_wavetable_wander" },
        { "human", "human", "analog_fine_drift", "velocity_filter_touch" },
        { "wobbling", "wobbling", "clocked_filter_wobble", "clocked_wavetable_pulse" },
        { "neuro", "neuro", "neuro_filter_motion", "neuro_warp_motion" },
        { "psychedelic", "psychedelic", "psychedelic_filter_steps", "psychedelic_echo_build" },
        { "cinematic", "cinematic", "cinematic_space_gesture", "cinematic_spectral_drift" },
        { "organic", "organic", "organic_filter_wander", "organic_velocity_air" },
        { "glitch", "glitch", "glitch_wavetable_steps", "glitch_delay_steps" },
        { "industrial", "industrial", "industrial_drive_pulse", "industrial_fm_motion" },
        { "liquid", "liquid", "liquid_filter_flow", "liquid_wavetable_flow" },
        { "metallic", "metallic", "metallic_fm_strike", "metallic_spectral_shimmer" },
        { "evolving", "evolving", "evolving_wavetable_morph", "evolving_filter_morph" },
        { "none", "evolving", "evolving_wavetable_morph", "evolving_filter_morph" },
        { "Neuro", "evolving", "evolving_wavetable_morph", "evolving_filter_morph" },
        { "", "evolving", "evolving_wavetable_morph", "evolving_filter_morph" },
    };

    for (const auto& [family, stored, first, second] : families)
    {
        SCOPED_TRACE (family);
        ModulationPlan plan;
        plan.planForFamily (family);
        // The plan records the family it actually used, not the name it was given, so a reader of
        // the plan can see when the fallback took over.
        EXPECT_EQ (plan.routeFamily, stored);
        EXPECT_EQ (plan.clocking, "role_family_calibrated");
        EXPECT_EQ (plan.modSlotPolicy, "hybrid");
        EXPECT_EQ (plan.allocationMode, "create_mod1_8_variation_empty_first");
        EXPECT_EQ (plan.routesRequested, 2);
        // Stops this test before the indexing below if a family planned fewer than two routes.
        ASSERT_EQ (plan.routes.size(), 2);
        EXPECT_EQ (plan.routes[0].role, first);
        EXPECT_EQ (plan.routes[1].role, second);
        // Preferred slots count from 1 and follow the order of the routes, so swapping two routes
        // also swaps the slots they ask for.
        EXPECT_EQ (plan.routes[0].preferredSlot, 1);
        EXPECT_EQ (plan.routes[1].preferredSlot, 2);
    }

    // Role names alone would not catch a wrong depth or clock, so one synced and one
    // envelope-driven route are checked in detail as well.
    ModulationPlan wobble;
    wobble.planForFamily ("wobbling");
    const auto& clocked = wobble.routes.getReference (0);
    EXPECT_EQ (clocked.source, "LFO3");
    EXPECT_EQ (clocked.destination, "Cutoff1");
    EXPECT_FLOAT_EQ (clocked.depth, 0.38f);
    EXPECT_EQ (clocked.clocking, "sync");
    EXPECT_EQ (clocked.polarity, "unipolar");
    // A synced route takes its timing from the division, so its rate in Hz is 0.
    EXPECT_FLOAT_EQ (clocked.rateHz, 0.0f);
    EXPECT_EQ (clocked.syncDivision, 9);
    EXPECT_EQ (clocked.shape, 0);

    ModulationPlan metallic;
    metallic.planForFamily ("metallic");
    const auto& strike = metallic.routes.getReference (0);
    EXPECT_EQ (strike.source, "ModEnv1");
    EXPECT_EQ (strike.destination, "FMAmount");
    EXPECT_EQ (strike.clocking, "envelope");
    // A route clocked by an envelope has no division, marked by -1. Zero would not do as the mark
    // if it can be a real division, so test for a negative value.
    EXPECT_EQ (strike.syncDivision, -1);
    const auto& shimmer = metallic.routes.getReference (1);
    // The second route of the same plan has a rate in Hz of its own, which shows that clocking is
    // set per route and not per family.
    EXPECT_FLOAT_EQ (shimmer.rateHz, 0.7f);
    EXPECT_EQ (shimmer.polarity, "bipolar");
}
